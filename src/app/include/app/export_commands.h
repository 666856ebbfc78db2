// The exports for spreadsheets: the archive on show as an Excel workbook or as CSV with the
// separator the user picks, beside the archive file on show, written whole or not at all.
#pragma once

#include <QString>
#include <functional>

class IPrompts;
class TArchiveSession;
struct TReportHeader;

class TExportCommands
{
public:
    // The workbook's header rows come from `header` as it is when exporting.
    TExportCommands(TArchiveSession& session, IPrompts& prompts, const TReportHeader& header);

    // Each throws KadrelError when the file cannot be written.
    void ExportExcel();
    void ExportCsv();

private:
    // The file an export goes to, asked with the overwrite question as Save as asks it; empty
    // when there is nothing to export or the user cancelled.
    QString ChooseFile(const QString& filter, int& filterIndex);
    // Writes `content` as the file's whole content; throws KadrelError naming the file and why.
    void Write(const QString& path, const std::function<QByteArray()>& content);

    TArchiveSession& m_session;
    IPrompts& m_prompts;
    const TReportHeader& m_header;
};
