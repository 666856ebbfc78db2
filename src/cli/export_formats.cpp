/*
 * Writes an archive in a format chosen by its lowercase name. pdf, png, html and txt build the
 * whole-archive report layout and pass it to ExportReport, while csv, json and xlsx are serialized
 * straight from the driver and stored with writeFile. Both paths first check that no output file
 * is one of the inputs; report formats check every name ExportFileNames derives from the page
 * count. Write and build failures become Failure with ExitCannotWrite.
 */
#include "cli/export_formats.h"

#include "cli/archive_json.h"
#include "cli/archive_report.h"
#include "cli/cli_common.h"

#include "exports/archive_workbook.h"
#include "link/kadrel_error.h"
#include "report/report_export.h"
#include "report/workbook_header.h"

#include <QDir>
#include <map>

namespace cli
{

namespace
{

// The keys are matched exactly, so "PDF" is not a report format. isExportFormat and
// exportFormatList use the same lowercase names.
const std::map<QString, TExportFormat> ReportFormats = {
    {"pdf", TExportFormat::Pdf},
    {"png", TExportFormat::Png},
    {"html", TExportFormat::Html},
    {"txt", TExportFormat::Text},
};

void exportReport(IKadrel& driver, TExportFormat format, const ExportOptions& options,
                  const QStringList& inputs)
{
    const std::unique_ptr<TReportLayout> report = wholeArchiveReport(
        driver, options.lang, options.comments, options.header, options.statistics);
    // The page count is known only after the layout is built, so a multi-file export checks every
    // name it will write.
    requireNotInput(ExportFileNames(format, options.out, report->PageCount()), inputs);
    QString error;
    const TExportResult result = ExportReport(
        *report, format, options.out, [](int, int) { return true; }, error);
    if (result != TExportResult::Written)
        throw Failure{ExitCannotWrite,
                      QStringLiteral("cannot write %1: %2").arg(options.out, error)};
}

} // namespace

QString exportFormatList()
{
    return QStringLiteral("csv, json, xlsx, pdf, png, html or txt");
}

bool isExportFormat(const QString& format)
{
    return format == "csv" || format == "json" || format == "xlsx" ||
           ReportFormats.count(format) > 0;
}

void writeExport(IKadrel& driver, const ExportOptions& options, const QStringList& inputs)
{
    const auto report = ReportFormats.find(options.format);
    if (report != ReportFormats.end()) {
        exportReport(driver, report->second, options, inputs);
        return;
    }
    requireNotInput({options.out}, inputs);
    // The last branch writes JSON for any format not matched above, so callers must pass the
    // format through isExportFormat first.
    if (options.format == "csv") {
        writeFile(options.out, ArchiveCsv(driver, options.lang, options.separator));
    } else if (options.format == "xlsx") {
        QByteArray workbook;
        try {
            // The workbook is built fully in memory, so a build error leaves the output file
            // untouched.
            workbook = ArchiveWorkbook(driver, WorkbookHeaderRows(options.header, driver));
        } catch (const KadrelError& error) {
            throw Failure{ExitCannotWrite,
                          QStringLiteral("cannot write %1: %2")
                              .arg(QDir::toNativeSeparators(options.out), error.message())};
        }
        writeFile(options.out, workbook);
    } else {
        writeFile(options.out, archiveJson(driver, options.unit).toJson());
    }
}

} // namespace cli
