/*
 * Exports the open session's archive to a workbook or a CSV file. Each export gets its path from
 * ChooseFile, which refuses when no driver is loaded and offers the shown file's folder and base
 * name. It adds the chosen filter's extension when the name has none and asks before overwriting
 * an existing file. Write then builds the content and writes it whole. It reports success in the
 * status bar, or throws a KadrelError that names the path and the reason.
 */
#include "app/export_commands.h"

#include "app/window_texts.h"
#include "document/archive_session.h"
#include "document/file_types.h"
#include "report/workbook_header.h"

#include "exports/archive_csv.h"
#include "exports/archive_workbook.h"
#include "link/kadrel_error.h"
#include "models/messages.h"
#include "models/whole_file.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <iterator>

namespace
{

// The save dialog's entries; entry n of the CSV list is separator n - 1 of this order.
const TCsvSeparator CsvEntries[] = {TCsvSeparator::Comma, TCsvSeparator::Semicolon,
                                    TCsvSeparator::Tab};

// "Файл не записан: <path>: <reason>".
QString NotWritten(const QString& path, const QString& reason, TLang lang)
{
    return WindowText(wtFileNotWritten, lang).arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

TExportCommands::TExportCommands(TArchiveSession& session, IPrompts& prompts,
                                 const TReportHeader& header)
    : m_session(session), m_prompts(prompts), m_header(header)
{
}

void TExportCommands::ExportExcel()
{
    int filterIndex = 1;
    const QString path =
        ChooseFile(WindowText(wtWorkbookFilter, m_session.Language()), filterIndex);
    if (path.isEmpty())
        return;
    // ChooseFile returns an empty path when there is no driver, so a driver is present by this
    // point.
    IKadrel& driver = *m_session.Driver();
    Write(path, [this, &driver] {
        return ArchiveWorkbook(driver, WorkbookHeaderRows(m_header, driver));
    });
}

void TExportCommands::ExportCsv()
{
    const TCsvSeparator preferred = CsvSeparatorOf(QLocale());
    int filterIndex = 1;
    // Preselects the entry that matches the locale's separator; for example, a locale that prefers
    // semicolons gives index 2.
    for (int entry = 0; entry < int(std::size(CsvEntries)); ++entry) {
        if (CsvEntries[entry] == preferred)
            filterIndex = entry + 1;
    }
    const QString path = ChooseFile(WindowText(wtCsvFilter, m_session.Language()), filterIndex);
    if (path.isEmpty())
        return;
    // When the dialog returns an index outside the list, the locale's separator is used.
    const TCsvSeparator separator = filterIndex >= 1 && filterIndex <= int(std::size(CsvEntries))
                                        ? CsvEntries[filterIndex - 1]
                                        : preferred;
    IKadrel& driver = *m_session.Driver();
    const TLang lang = m_session.Language();
    Write(path, [&driver, lang, separator] { return ArchiveCsv(driver, lang, separator); });
}

QString TExportCommands::ChooseFile(const QString& filter, int& filterIndex)
{
    if (!m_session.Driver()) {
        m_session.ShowStatus(Message(msgNothingToSave, m_session.Language()));
        return QString();
    }
    // Beside the archive file on show, under its name, when there is one.
    QString offered;
    if (!m_session.FileName().isEmpty()) {
        const QFileInfo shown(m_session.FileName());
        offered = shown.dir().filePath(shown.completeBaseName());
    }
    QString path = m_prompts.ChooseSaveFile(filter, filterIndex, offered, QString());
    if (path.isEmpty())
        return QString();
    // Only a name with no dot at all gets the extension: "data" gains the filter's extension,
    // while "data.v2" stays as typed.
    if (!QFileInfo(path).fileName().contains(u'.'))
        path += FilterExtension(filter, filterIndex);
    if (QFileInfo::exists(path) &&
        m_prompts.Ask(Message(msgOverwrite, m_session.Language())) != IPrompts::Yes)
        return QString();
    return path;
}

void TExportCommands::Write(const QString& path, const std::function<QByteArray()>& content)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TWholeFileWrite written;
    try {
        // An error while building the content becomes a failed write, so the cursor is restored
        // before the throw below.
        written = WriteWholeFile(path, content());
    } catch (const KadrelError& error) {
        written = {TWholeFileWrite::NotWritten, error.message()};
    }
    QGuiApplication::restoreOverrideCursor();
    if (!written)
        throw KadrelError(NotWritten(path, written.Reason, m_session.Language()));
    m_session.ShowStatus(Message(msgFileSaved, m_session.Language()));
}
