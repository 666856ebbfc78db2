// kadrel-cli print: the report of the whole archive printed as the window's preview prints it,
// through a printer whose output is a PDF file: the pages a printer is given.
#include "cli/archive_report.h"
#include "cli/cli_common.h"
#include "cli/commands.h"

#include "report/report_export.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <numeric>

namespace cli
{

int runPrint(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prints the report of archive files (the first opened, the others merged into it,\n"
        "duplicates removed) as the window's Print does, through a printer that writes PDF:\n"
        "OUT holds the pages a printer is given. An existing OUT is replaced.");
    parser.addPositionalArgument("files", "Archive files.", "FILE...");
    parser.addOption({"out", "The PDF file to write.", "OUT"});
    parser.addOption({"comments", "The report layout with the records' comments."});
    addHeaderOption(parser);
    addReportStatistics(parser);
    addLanguageAndUnit(parser);
    parseOrFail(parser, arguments, 1, -1);
    const QString out = requiredValue(parser, "out");
    const ReportStatisticsOptions statistics = reportStatisticsOf(parser);
    const TLang lang = languageOf(parser);
    const TReportHeader header = reportHeaderOf(parser);
    const QStringList files = parser.positionalArguments();
    const IKadrelPtr driver = openArchives(files, lang, unitOf(parser));
    const std::unique_ptr<TReportLayout> report =
        wholeArchiveReport(*driver, lang, parser.isSet("comments"), header, statistics);
    requireNotInput({out}, files);

    // The printer writes its file as it goes; OUT is replaced only by the whole of it.
    QTemporaryDir scratch;
    const QString printed = scratch.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    std::vector<int> pages(size_t(report->PageCount()));
    std::iota(pages.begin(), pages.end(), 0);
    QFile file(printed);
    if (!scratch.isValid() ||
        PrintReport(*report, printer, pages, [](int, int) { return true; }) !=
            TExportResult::Written ||
        !file.open(QIODevice::ReadOnly))
        throw Failure{ExitCannotWrite, QStringLiteral("cannot print into a temporary file")};
    writeFile(out, file.readAll());
    return ExitOk;
}

} // namespace cli
