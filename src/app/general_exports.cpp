// The main window's exports for spreadsheets: the archive on show as an Excel workbook or as
// CSV with the separator the user picks, written whole or not at all.
#include "app/general.h"
#include "app/trans.h"
#include "report/workbook_header.h"

#include "exports/archive_csv.h"
#include "exports/archive_workbook.h"
#include "link/kadrel_error.h"
#include "models/messages.h"
#include "models/whole_file.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <iterator>

namespace
{

// The save dialog's entries; entry n of the CSV list is separator n - 1 of this order.
const TCsvSeparator CsvEntries[] = {TCsvSeparator::Comma, TCsvSeparator::Semicolon,
                                    TCsvSeparator::Tab};

QString WorkbookFilter(int lang)
{
    return lang == ruRU ? QStringLiteral("Книга Excel|*.xlsx")
                        : QStringLiteral("Excel workbook|*.xlsx");
}

QString CsvFilter(int lang)
{
    return lang == ruRU
               ? QStringLiteral("CSV, разделитель запятая|*.csv|CSV, разделитель точка с "
                                "запятой|*.csv|Текст, разделитель табуляция|*.txt")
               : QStringLiteral("CSV, comma separated|*.csv|CSV, semicolon separated|*.csv|"
                                "Text, tab separated|*.txt");
}

// "Файл не записан: <path>: <reason>".
QString NotWritten(const QString& path, const QString& reason, int lang)
{
    return (lang == ruRU ? QStringLiteral("Файл не записан: %1: %2")
                         : QStringLiteral("The file was not written: %1: %2"))
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

void TMainForm::ActionExportExcelExecute()
{
    int filterIndex = 1;
    const QString path = ChooseExportFile(WorkbookFilter(Config.Lang), filterIndex);
    if (path.isEmpty())
        return;
    WriteExport(path, [this] {
        return ArchiveWorkbook(*ActiveDriver, WorkbookHeaderRows(m_reportHeader, *ActiveDriver));
    });
}

void TMainForm::ActionExportCsvExecute()
{
    const TCsvSeparator preferred = CsvSeparatorOf(QLocale());
    int filterIndex = 1;
    // Preselects the entry of the locale's separator; for Semicolon, array index 1 gives
    // filterIndex 2, and with no match it stays 1, the comma.
    for (int entry = 0; entry < int(std::size(CsvEntries)); ++entry) {
        if (CsvEntries[entry] == preferred)
            filterIndex = entry + 1;
    }
    const QString path = ChooseExportFile(CsvFilter(Config.Lang), filterIndex);
    if (path.isEmpty())
        return;
    // An index the dialog returns outside 1..3 falls back to the locale's separator.
    const TCsvSeparator separator = filterIndex >= 1 && filterIndex <= int(std::size(CsvEntries))
                                        ? CsvEntries[filterIndex - 1]
                                        : preferred;
    // The separator is captured by value, and the CSV is built only inside WriteExport.
    WriteExport(path, [this, separator] {
        return ArchiveCsv(*ActiveDriver, TLang(Config.Lang), separator);
    });
}

QString TMainForm::ChooseExportFile(const QString& filter, int& filterIndex)
{
    // With no driver there is nothing to export; the empty result tells the caller to stop.
    if (!ActiveDriver) {
        SetStatusText(Message(msgNothingToSave, Config.Lang));
        return QString();
    }
    // Beside the archive file on show, under its name, when there is one.
    QString offered;
    // For "/data/a.b.arc" the offer is "/data/a.b": completeBaseName drops only the last suffix.
    if (!m_fileName.isEmpty()) {
        const QFileInfo shown(m_fileName);
        offered = shown.dir().filePath(shown.completeBaseName());
    }
    QString path = m_prompts->ChooseSaveFile(filter, filterIndex, offered, QString());
    if (path.isEmpty())
        return QString();
    // Only the file name is checked for a full stop, so a dotted folder name does not keep the
    // chosen entry's extension from being added.
    if (!QFileInfo(path).fileName().contains(u'.'))
        path += FilterExtension(filter, filterIndex);
    // A "no" to the overwrite question cancels, just as an empty path does.
    if (QFileInfo::exists(path) &&
        m_prompts->Ask(Message(msgOverwrite, Config.Lang)) != IPrompts::Yes)
        return QString();
    return path;
}

void TMainForm::WriteExport(const QString& path, const std::function<QByteArray()>& content)
{
    // The cursor is restored before anything is thrown, so a failure never leaves it waiting.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TWholeFileWrite written;
    try {
        // Building the content also runs inside the try, so a KadrelError from it is reported like
        // a failed write, with the path put in front by NotWritten.
        written = WriteWholeFile(path, content());
    } catch (const KadrelError& error) {
        written = {TWholeFileWrite::NotWritten, error.message()};
    }
    QApplication::restoreOverrideCursor();
    // The status text changes only on success; a failure goes to the caller as a KadrelError.
    if (!written)
        throw KadrelError(NotWritten(path, written.Reason, Config.Lang));
    SetStatusText(Message(msgFileSaved, Config.Lang));
}
