// kadrel-cli print: the report of the whole archive printed as the window's preview prints it,
// onto a PDF writer set up as the printer is: the pages a printer is given.
#include "cli/archive_report.h"
#include "cli/cli_common.h"
#include "cli/commands.h"

#include "report/report_export.h"

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <numeric>

namespace cli
{

namespace
{

// A printer in high resolution writes PDF at this resolution.
constexpr int PrintResolutionDpi = 1200;

} // namespace

int runPrint(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prints the report of archive files (the first opened, the others merged into it,\n"
        "duplicates removed) as the window's Print does, in full-page mode into a PDF file:\n"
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

    // The writer writes its file as it goes; OUT is replaced only by the whole of it.
    QTemporaryDir scratch;
    const QString printed = scratch.filePath(QStringLiteral("printed.pdf"));
    std::vector<int> pages(size_t(report->PageCount()));
    std::iota(pages.begin(), pages.end(), 0);
    TExportResult printedResult = TExportResult::Failed;
    if (scratch.isValid()) {
        QPdfWriter writer(printed);
        writer.setResolution(PrintResolutionDpi);
        writer.setTitle(report->Document().Title());
        printedResult = PrintReport(*report, writer, pages, [](int, int) { return true; });
    }
    QFile file(printed);
    if (printedResult != TExportResult::Written || !file.open(QIODevice::ReadOnly))
        throw Failure{ExitCannotWrite, QStringLiteral("cannot print into a temporary file")};
    writeFile(out, file.readAll());
    return ExitOk;
}

} // namespace cli
