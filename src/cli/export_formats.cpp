#include "cli/export_formats.h"

#include "cli/archive_csv.h"
#include "cli/archive_json.h"
#include "cli/cli_common.h"

#include "app/report_commands.h"
#include "app/report_export.h"
#include "models/string_grid.h"

#include <QFileInfo>
#include <map>

namespace cli
{

namespace
{

const std::map<QString, TExportFormat> ReportFormats = {
    {"pdf", TExportFormat::Pdf},
    {"png", TExportFormat::Png},
    {"html", TExportFormat::Html},
    {"txt", TExportFormat::Text},
};

// An export must not put its text in place of an archive it was made from.
void requireNotInput(const QStringList& outputs, const QStringList& inputs)
{
    for (const QString& output : outputs) {
        const QFileInfo out(output);
        for (const QString& input : inputs) {
            if (out.exists() && out.canonicalFilePath() == QFileInfo(input).canonicalFilePath())
                throw Failure{
                    ExitCannotWrite,
                    QStringLiteral("%1 is an input file; choose another --out").arg(output)};
        }
    }
}

void exportReport(IKadrel& driver, TExportFormat format, const ExportOptions& options,
                  const QStringList& inputs)
{
    TStringGrid basic;
    driver.UpdateBasicGrid(basic);
    const TReportSource source{&driver, &basic, options.lang, options.comments};
    QString status;
    const std::unique_ptr<TReportLayout> report = PrepareRangeReport(
        source, {1, basic.RowCount() - 1}, [&status](const QString& text) { status = text; });
    if (!report)
        throw Failure{ExitBadInput,
                      status.isEmpty() ? QStringLiteral("this model has no report") : status};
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
    return QStringLiteral("csv, json, pdf, png, html or txt");
}

bool isExportFormat(const QString& format)
{
    return format == "csv" || format == "json" || ReportFormats.count(format) > 0;
}

void writeExport(IKadrel& driver, const ExportOptions& options, const QStringList& inputs)
{
    const auto report = ReportFormats.find(options.format);
    if (report != ReportFormats.end()) {
        exportReport(driver, report->second, options, inputs);
        return;
    }
    requireNotInput({options.out}, inputs);
    if (options.format == "csv")
        writeFile(options.out, archiveCsv(driver, options.lang));
    else
        writeFile(options.out, archiveJson(driver, options.unit).toJson());
}

} // namespace cli
