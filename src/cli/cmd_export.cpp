// kadrel-cli export: archive files as CSV, JSON or an Excel workbook, or as the report of the
// whole archive.
#include "cli/archive_report.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/export_formats.h"

namespace cli
{

// Collects every option into ExportOptions and checks it before any archive is opened, then merges
// all files into one driver and passes that driver and the file list to writeExport.
int runExport(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Exports archive files (the first opened, the others merged into it, duplicates\n"
        "removed) as CSV, JSON or an Excel workbook (xlsx), or as the report of the whole\n"
        "archive: PDF, PNG page images (the first page OUT, page n with _n before the\n"
        "extension), an HTML table or plain text. An existing OUT is replaced.");
    parser.addPositionalArgument("files", "Archive files.", "FILE...");
    parser.addOption({"to", "The format: csv, json, xlsx, pdf, png, html or txt.", "FORMAT"});
    parser.addOption({"out", "The file to write.", "OUT"});
    parser.addOption({"comments", "Reports: the layout with the records' comments."});
    parser.addOption(
        {"separator", "CSV: the field separator, comma (default), semicolon or tab.", "SEPARATOR"});
    addHeaderOption(parser);
    addReportStatistics(parser);
    addLanguageAndUnit(parser);
    // At least one file and no upper limit; --help ends the process here.
    parseOrFail(parser, arguments, 1, -1);
    ExportOptions options;
    options.format = requiredValue(parser, "to");
    options.out = requiredValue(parser, "out");
    options.lang = languageOf(parser);
    options.unit = unitOf(parser);
    options.comments = parser.isSet("comments");
    // The header and statistics options are read for every format, so an unreadable header file or
    // --required without --statistics stops the command even for csv.
    options.header = reportHeaderOf(parser);
    options.statistics = reportStatisticsOf(parser);
    // The format is checked only after all options have been read, so an earlier option error is
    // reported first.
    if (!isExportFormat(options.format))
        throw Failure{ExitUsage, QStringLiteral("--to must be ") + exportFormatList()};
    // An unknown separator name is reported before a wrong format, so "--separator pipe --to json"
    // fails on the name.
    if (parser.isSet("separator")) {
        const auto separator = CsvSeparatorNamed(parser.value("separator"));
        if (!separator)
            throw Failure{ExitUsage, QStringLiteral("--separator must be comma, semicolon or tab")};
        if (options.format != "csv")
            throw Failure{ExitUsage, QStringLiteral("--separator applies to --to csv only")};
        options.separator = *separator;
    }

    const QStringList files = parser.positionalArguments();
    // Archives are opened only after all option checks, so a usage error never reads a file.
    const IKadrelPtr driver = openArchives(files, options.lang, options.unit);
    writeExport(*driver, options, files);
    return ExitOk;
}

} // namespace cli
