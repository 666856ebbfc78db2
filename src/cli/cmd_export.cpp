// kadrel-cli export: archive files as CSV or JSON, or as the report of the whole archive.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/export_formats.h"

namespace cli
{

int runExport(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Exports archive files (the first opened, the others merged into it, duplicates\n"
        "removed) as CSV or JSON, or as the report of the whole archive: PDF, PNG page\n"
        "images (the first page OUT, page n with _n before the extension), an HTML table\n"
        "or plain text. An existing OUT is replaced.");
    parser.addPositionalArgument("files", "Archive files.", "FILE...");
    parser.addOption({"to", "The format: csv, json, pdf, png, html or txt.", "FORMAT"});
    parser.addOption({"out", "The file to write.", "OUT"});
    parser.addOption({"comments", "Reports: the layout with the records' comments."});
    addReportStatistics(parser);
    addLanguageAndUnit(parser);
    parseOrFail(parser, arguments, 1, -1);
    ExportOptions options;
    options.format = requiredValue(parser, "to");
    options.out = requiredValue(parser, "out");
    options.lang = languageOf(parser);
    options.unit = unitOf(parser);
    options.comments = parser.isSet("comments");
    options.statistics = reportStatisticsOf(parser);
    if (!isExportFormat(options.format))
        throw Failure{ExitUsage, QStringLiteral("--to must be ") + exportFormatList()};

    const QStringList files = parser.positionalArguments();
    const IKadrelPtr driver = openArchives(files, options.lang, options.unit);
    writeExport(*driver, options, files);
    return ExitOk;
}

} // namespace cli
