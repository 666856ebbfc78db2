// kadrel-cli library: archive files added to the measurement library, and its records listed
// and exported.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/export_formats.h"
#include "cli/library_options.h"
#include "cli/statistics_output.h"

#include "library/library_table_model.h"
#include "models/comment_text.h"
#include "models/driver_factory.h"
#include "models/kadrel_model.h"
#include "models/messages.h"
#include "models/model_table.h"

#include <QDateTime>
#include <QFileInfo>
#include <map>

namespace cli
{

namespace
{

// The most records an archive holds: its counters are 16 bits wide.
constexpr qint64 MaxArchiveRecords = 65535;

// Printed by runLibrary for --help or -h. The subcommand names here are the keys of Subcommands.
const char LibraryUsage[] =
    "Usage: kadrel-cli library SUBCOMMAND [OPTIONS]\n"
    "\n"
    "Subcommands:\n"
    "  import  add archive files to the library\n"
    "  list    print the library's records as tab-separated text\n"
    "  export  write the library's records as an archive file, CSV, JSON or a report\n"
    "  stats   print the statistics of the library's records\n"
    "\n"
    "Run kadrel-cli library SUBCOMMAND --help for its options.\n";

// The command has no --lang or --unit, so each file is opened on its own with English and MPa
// before its records go to AddRecords. The line for a file is written as soon as that file is
// added, so files before a failing one have already been added and reported.
int runImport(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Adds the records of archive files to the library, each file in one transaction, and\n"
        "prints what each added. Records already there stay as they are; a comment the\n"
        "record has not had adds a version of it.");
    parser.addPositionalArgument("files", "Archive files.", "FILE...");
    addLibraryOption(parser);
    parseOrFail(parser, arguments, 1, -1);
    const QStringList files = parser.positionalArguments();
    const std::unique_ptr<TLibrary> library = openLibrary(parser);
    for (const QString& file : files) {
        const IKadrelPtr driver = openArchives({file}, enUS, dtMPa);
        // A reference dynamic_cast throws std::bad_cast instead of yielding null when the driver
        // is not a TModelDriver.
        auto& records = dynamic_cast<TModelDriver&>(*driver);
        const TRecordSource source{TSourceKind::File, QFileInfo(file).absoluteFilePath(),
                                   QDateTime::currentDateTimeUtc()};
        const TImportResult result =
            libraryCall([&] { return library->AddRecords(records, source); });
        writeOut(QStringLiteral("%1: %2 records, %3 added, %4 comment versions added\n")
                     .arg(file)
                     .arg(result.Records)
                     .arg(result.Added)
                     .arg(result.CommentVersions));
    }
    return ExitOk;
}

// A cell of tab-separated text: the comment's lines joined, no tab or line break inside.
QString plainCell(const QString& text)
{
    // Characters are replaced one for one, so "a\r\nb" becomes "a  b" with two spaces and keeps
    // its length.
    QString cell = text;
    for (QChar& c : cell) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return cell;
}

int runList(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prints the library's records that match, newest first, as tab-separated text under a\n"
        "header line: model, instrument, date, time, number, name, main value (MPa, or kN for\n"
        "FX), probes, newest comment and the file or port they came from.");
    addLibraryOption(parser);
    addFilterOptions(parser);
    parser.addOption({"limit", "Print at most this many records.", "COUNT"});
    parseOrFail(parser, arguments, 0, 0);
    const TLibraryFilter filter = filterOf(parser);
    // -1 means no limit. A limit of 0 is accepted and prints only the header line.
    qint64 limit = -1;
    if (parser.isSet("limit")) {
        bool ok = false;
        limit = parser.value("limit").toLongLong(&ok);
        if (!ok || limit < 0)
            throw Failure{ExitUsage, QStringLiteral("--limit must be a count of records")};
    }
    const std::unique_ptr<TLibrary> library = openLibrary(parser);
    TLibraryTableModel table(*library);
    libraryCall([&] { table.SetFilter(filter); });

    QStringList header;
    for (int column = 0; column < table.columnCount(); ++column)
        header << table.headerData(column, Qt::Horizontal).toString();
    writeOut(header.join(u'\t') + u'\n');
    // Rows are fetched lazily: when row reaches rowCount, more are fetched, and the loop ends when
    // nothing more is available or a fetch adds no rows. With --limit 3, rows 0, 1 and 2 are
    // printed.
    for (int row = 0; limit < 0 || row < limit; ++row) {
        if (row == table.rowCount()) {
            if (!table.canFetchMore({}))
                break;
            table.fetchMore({});
            // A fetch reports its error through FetchError instead of throwing, so the error is
            // checked after each fetchMore.
            if (!table.FetchError().isEmpty())
                throw Failure{ExitLibrary, table.FetchError()};
            if (row == table.rowCount())
                break;
        }
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column) {
            QString text = table.data(table.index(row, column)).toString();
            // The comment cell's lines are joined with " / ", and plainCell then removes any tab
            // or break that remains.
            if (column == TLibraryTableModel::ColComment)
                text = CommentTextToLines(text).join(QLatin1String(" / "));
            cells << plainCell(text);
        }
        writeOut(cells.join(u'\t') + u'\n');
    }
    return ExitOk;
}

int runLibraryExport(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes the library's records that match, all of one model, as an archive file of\n"
        "that model (each record with its newest comment), as CSV or JSON, or as the report\n"
        "of them: PDF, PNG page images, an HTML table or plain text. An existing OUT is\n"
        "replaced, an archive file only with --force.");
    addLibraryOption(parser);
    addFilterOptions(parser);
    parser.addOption({"to", "The format: archive, " + exportFormatList() + ".", "FORMAT"});
    parser.addOption({"out", "The file to write.", "OUT"});
    parser.addOption({"force", "Replace an archive file that exists."});
    parser.addOption({"comments", "Reports: the layout with the records' comments."});
    addLanguageAndUnit(parser);
    parseOrFail(parser, arguments, 0, 0);
    ExportOptions options;
    options.format = requiredValue(parser, "to");
    options.out = requiredValue(parser, "out");
    options.lang = languageOf(parser);
    options.unit = unitOf(parser);
    options.comments = parser.isSet("comments");
    // "archive" is known only to this command, so it is checked apart from isExportFormat.
    const bool archive = options.format == "archive";
    if (!archive && !isExportFormat(options.format))
        throw Failure{ExitUsage, QStringLiteral("--to must be archive, ") + exportFormatList()};
    TLibraryFilter filter = filterOf(parser);

    const std::unique_ptr<TLibrary> library = openLibrary(parser);
    // singleModel sets filter.Model, which is dereferenced below without a check.
    filter.Model = singleModel(*library, filter);
    const qint64 count = libraryCall([&] { return library->Count(filter); });
    // Counting first means that, for example, 65,536 matches fail before any archive bytes are
    // built.
    if (count > MaxArchiveRecords)
        throw Failure{ExitUsage, QStringLiteral("%1 records match, and an archive holds at most "
                                                "%2; narrow the search")
                                     .arg(count)
                                     .arg(MaxArchiveRecords)};
    // Archive bytes are built for every format. The other formats load them back into a new
    // driver, so a report or CSV holds what an archive file of these records would hold.
    const QByteArray bytes = libraryCall([&] { return library->Archive(filter, *filter.Model); });
    if (archive) {
        // The extension and existence checks run only for an archive, so --force matters only
        // here.
        requireModelExtension(options.out, *filter.Model);
        requireNewFile(options.out, parser.isSet("force"));
        writeFile(options.out, bytes);
        return ExitOk;
    }
    const IKadrelPtr driver = CreateModelDriver(*filter.Model);
    driver->SetLang(options.lang);
    driver->SetDimension(options.unit);
    if (!dynamic_cast<TModelDriver&>(*driver).LoadFromBytes(bytes))
        throw Failure{ExitLibrary, QStringLiteral("the library's records cannot be read")};
    // Duplicates are removed as openArchives removes them, and the summary is not used.
    driver->RemoveDuplicates();
    // The file list is empty because no archive file was read.
    writeExport(*driver, options, {});
    return ExitOk;
}

int runLibraryStats(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prints the statistics of the main values of the library's records that match, all of\n"
        "one model, as kadrel-cli stats prints those of files: text, one figure a line, or\n"
        "JSON. Minimum and maximum name their records by date, time and number; their index is\n"
        "the place in the list of matches, newest first, as library list prints it.");
    addLibraryOption(parser);
    addFilterOptions(parser);
    parser.addOption({"required",
                      "A required value in the unit of the record table, or for model AN a "
                      "strength class (\"B 20\"): the records below it are counted.",
                      "VALUE|CLASS"});
    parser.addOption({"json", "JSON with English keys instead of text."});
    addLanguageAndUnit(parser);
    parseOrFail(parser, arguments, 0, 0);
    const TLang lang = languageOf(parser);
    const TDimensionType unit = unitOf(parser);
    TLibraryFilter filter = filterOf(parser);

    const std::unique_ptr<TLibrary> library = openLibrary(parser);
    filter.Model = singleModel(*library, filter);
    const IKadrelPtr driver = CreateModelDriver(*filter.Model);
    driver->SetLang(lang);
    driver->SetDimension(unit);
    auto& model = dynamic_cast<TModelDriver&>(*driver);

    // Stored keeps the value as the library holds it, and Value converts it to the chosen unit.
    // Index is the place in the order MainValues returns, so the minimum and maximum can be named
    // by that place.
    TStatSample sample;
    sample.Unit = unit;
    sample.StrengthClasses = *filter.Model == devAN;
    const std::vector<TLibraryValue> values =
        libraryCall([&] { return library->MainValues(filter); });
    sample.Records.reserve(values.size());
    for (const TLibraryValue& value : values) {
        TStatRecord record;
        record.Stored = float(value.MainValue);
        record.Value = model.InUnit(record.Stored);
        record.Index = int(sample.Records.size());
        record.Base.Num = value.Num;
        record.Base.DateTime = value.DateTime;
        sample.Records.push_back(record);
    }
    const TStatistics stats =
        ComputeStatistics(sample, requiredOption(parser, sample.StrengthClasses));
    writeStatistics(stats, model, unit, lang, parser.isSet("json"));
    return ExitOk;
}

// Each name maps to its handler. std::map::find matches names exactly, so "List" is unknown.
const std::map<QString, int (*)(const QStringList&)> Subcommands = {
    {"import", runImport},
    {"list", runList},
    {"export", runLibraryExport},
    {"stats", runLibraryStats},
};

} // namespace

int runLibrary(const QStringList& arguments)
{
    // arguments[0] names the command and arguments[1] the subcommand, or nothing when only the
    // command was given.
    const QString subcommand = arguments.size() > 1 ? arguments[1] : QString();
    // --help is recognized here only as the first argument after the command; "library list
    // --help" reaches the list handler.
    if (subcommand == "--help" || subcommand == "-h") {
        writeOut(QLatin1String(LibraryUsage));
        return ExitOk;
    }
    const auto found = Subcommands.find(subcommand);
    if (found == Subcommands.end())
        throw Failure{ExitUsage, subcommand.isEmpty()
                                     ? QStringLiteral("no library subcommand given; see "
                                                      "kadrel-cli library --help")
                                     : QStringLiteral("unknown library subcommand '%1'; see "
                                                      "kadrel-cli library --help")
                                           .arg(subcommand)};
    // The subcommand is folded into the first element, so for arguments (A, list, --limit, 5) the
    // handler gets (A list, --limit, 5), and parseOrFail's help names both.
    QStringList rest = arguments.mid(1);
    rest[0] = arguments[0] + u' ' + subcommand;
    return found->second(rest);
}

} // namespace cli
