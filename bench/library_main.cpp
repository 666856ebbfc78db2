// kadrel_bench_library: the measurement library at size, on SQLite and on a local PostgreSQL
// server: importing a full archive, a search with statistics over a million records, and the
// size of an SQLite library of a million records. Prints a table with the machine it ran on.
#include "bench/bench_support.h"
#include "bench/bench_table.h"
#include "tests/library/pg_server.h"

#include "library/library.h"
#include "library/library_error.h"
#include "models/archive_file.h"
#include "models/driver_factory.h"
#include "models/kadrel_model.h"
#include "models/model_table.h"
#include "sim/archive_generator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

using namespace kadrel::bench;

namespace
{

// Given as the target of the build row, which has no set figure to meet.
constexpr double NoTarget = std::numeric_limits<double>::quiet_NaN();
// The size of one generated archive, and the size of each archive the large library is built from;
// e.g. 1,000,000 records take 15 full archives (983,025) and one of 16,975.
constexpr int ArchiveRecords = 65535;
// Every 20th record carries a comment of its own, as in the window's benchmarks.
constexpr int CommentEvery = 20;

struct TOptions {
    int Runs = 3;
    int LibraryRecords = 1000000;
    // The leading :: picks the constant above, since inside the class the bare name would find
    // this member.
    int ArchiveRecords = ::ArchiveRecords;
    QStringList Engines = {QStringLiteral("sqlite"), QStringLiteral("postgres")};
};

[[noreturn]] void Fail(const QString& message)
{
    // Ends the process with code 1 after the message; std::exit does not unwind the stack, so
    // locals such as the temporary folder are not destroyed.
    std::fprintf(stderr, "kadrel_bench_library: %s\n", qPrintable(message));
    std::exit(1);
}

void Progress(const QString& text)
{
    // Progress goes to stderr so that stdout holds only the final report.
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

TOptions ParseOptions(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Measures the measurement library: importing an archive, a search with statistics "
        "over a large library and the size of its SQLite file; prints a table."));
    parser.addHelpOption();
    parser.addOptions({
        {"runs", "Runs of every measure (default 3).", "count", "3"},
        {"library-records", "Records of the large library (default 1000000).", "count", "1000000"},
        {"engines", "sqlite, postgres or both (default both).", "list", "sqlite,postgres"},
        {"quick", "A short run that only shows that every measure works: an archive of 1000 "
                  "records, a library of 20000, one run."},
    });
    parser.process(app);
    TOptions options;
    // --quick sets one run, a library of 20,000 and an archive of 1000 while keeping the engines;
    // --runs and --library-records given with it still override its values.
    if (parser.isSet("quick"))
        options = TOptions{1, 20000, 1000, options.Engines};
    if (parser.isSet("runs"))
        options.Runs = std::max(1, parser.value("runs").toInt());
    if (parser.isSet("library-records"))
        options.LibraryRecords = std::max(1, parser.value("library-records").toInt());
    // Engines always come from the option's value, whose default names both; names are lowercased
    // and empty entries dropped, so "SQLite,,Postgres" gives sqlite and postgres.
    options.Engines = parser.value("engines").toLower().split(u',', Qt::SkipEmptyParts);
    for (const QString& engine : options.Engines)
        if (engine != "sqlite" && engine != "postgres")
            Fail(QStringLiteral("unknown engine %1").arg(engine));
    return options;
}

// Instrument A001, A002 and so on.
uint16_t SerialOf(int number)
{
    // Sets bit 11 over the number, e.g. 3 gives 2051; numbers below 2048 stay distinct.
    return uint16_t(1 << 11 | number);
}

// A driver holding `count` generated AN records of instrument `serial`, as a file would bring
// them: every 20th record with a comment of its own.
std::shared_ptr<TModelDriver> ArchiveDriver(uint16_t serial, int count, quint32 seed)
{
    // Records are generated as one block and cut at RecordSize steps, with record i starting at i
    // × RecordSize.
    const int size = ModelInfo(devAN)->RecordSize;
    const QByteArray records =
        kadrel::sim::GenerateRecords(devAN, count, seed, kadrel::sim::InstrumentNameTable(devAN));
    TKadrelInfo info{};
    info.DevType = devAN;
    info.SerialNumber = serial;
    TArchiveFileBuilder builder(info, size);
    for (int i = 0; i < count; ++i)
        builder.Add(reinterpret_cast<const uint8_t*>(records.constData()) + qsizetype(i) * size,
                    i % CommentEvery == 0
                        ? QStringLiteral("Захватка %1, ось Б\rповторить через %2 суток")
                              .arg(i % 17 + 1)
                              .arg(i)
                        : QString());
    // The archive goes through the file builder and LoadFromBytes, as a file would; a load failure
    // ends the process.
    auto driver = std::dynamic_pointer_cast<TModelDriver>(CreateModelDriver(devAN));
    if (!driver->LoadFromBytes(builder.Bytes()))
        Fail(QStringLiteral("generated archive cannot be loaded"));
    return driver;
}

// Where new libraries of one engine are made.
class TEngine
{
public:
    // Keeps a reference to the folder, which must outlive the engine; main's folder does.
    TEngine(const QString& name, QTemporaryDir& folder) : m_name(name), m_folder(folder) {}

    // Any name other than sqlite shows as PostgreSQL; ParseOptions admits only these two names.
    QString Name() const { return m_name == "sqlite" ? "SQLite" : "PostgreSQL"; }

    TLibraryLocation NewLibrary()
    {
        // Each SQLite library is a new numbered file in the temporary folder: library-1.sqlite,
        // library-2.sqlite and so on.
        if (m_name == "sqlite")
            return TLibraryLocation::Sqlite(
                m_folder.filePath(QStringLiteral("library-%1.sqlite").arg(++m_count)));
        // The PostgreSQL server starts on the first request and is kept for the engine's life;
        // every call then makes a new database on it.
        if (!m_server) {
            m_server = std::make_unique<TPgServer>();
            if (!m_server->Start())
                Fail(QStringLiteral("PostgreSQL: ") + m_server->Error());
        }
        const QString database = m_server->CreateDatabase();
        if (database.isEmpty())
            Fail(QStringLiteral("PostgreSQL: no database: ") + m_server->Error());
        return TLibraryLocation::Postgres(m_server->ConnInfo(database));
    }

private:
    QString m_name;
    QTemporaryDir& m_folder;
    int m_count = 0;
    std::unique_ptr<TPgServer> m_server;
};

void MeasureImport(TEngine& engine, const TOptions& options, TResultTable& table)
{
    TTableRow& row =
        table.Add(QStringLiteral("Import an archive of %1 records into a new library, %2")
                      .arg(options.ArchiveRecords)
                      .arg(engine.Name()),
                  QStringLiteral("AN"), QStringLiteral("s"), TBetter::Lower,
                  engine.Name() == "SQLite" ? 2.0 : 5.0, 2);
    // The driver is built once, outside the timing, and each run imports it into a fresh library,
    // so every run starts from an empty one.
    const auto driver = ArchiveDriver(SerialOf(1), options.ArchiveRecords, 7);
    for (int run = 0; run < options.Runs; ++run) {
        TLibrary library(engine.NewLibrary());
        QElapsedTimer timer;
        timer.start();
        const TImportResult result = library.AddRecords(*driver, {TSourceKind::File, "bench", {}});
        // Only AddRecords is timed; the note keeps the counts of the last run.
        row.Runs.Add(timer.nsecsElapsed() / 1e9);
        row.Note =
            QStringLiteral("%1 added, %2 comments").arg(result.Added).arg(result.CommentVersions);
        Progress(
            QStringLiteral("import %1: %2 s").arg(engine.Name()).arg(timer.nsecsElapsed() / 1e9));
    }
}

// A library of `records` AN records: full archives of instruments A001, A002 and so on, each
// its own measurements.
TLibraryLocation BuildLargeLibrary(TEngine& engine, const TOptions& options, TResultTable& table)
{
    const TLibraryLocation location = engine.NewLibrary();
    TLibrary library(location);
    QElapsedTimer timer;
    timer.start();
    int added = 0;
    // Each pass adds one archive of a new instrument with seed 100 + k, the last archive cut to
    // what is left. The loop ends only if archives keep adding records. Generation happens inside
    // the loop, so the timed build includes making the archives.
    for (int k = 1; added < options.LibraryRecords; ++k) {
        const int count = std::min(ArchiveRecords, options.LibraryRecords - added);
        added += library
                     .AddRecords(*ArchiveDriver(SerialOf(k), count, quint32(100 + k)),
                                 {TSourceKind::File, QStringLiteral("A%1").arg(k), {}})
                     .Added;
        Progress(QStringLiteral("%1: %2 records").arg(engine.Name()).arg(added));
    }
    // The row is added after the build so its label carries the count actually added; the build
    // runs once whatever Runs is.
    TTableRow& row =
        table.Add(QStringLiteral("Build a library of %1 records, archive by archive, %2")
                      .arg(added)
                      .arg(engine.Name()),
                  QStringLiteral("AN"), QStringLiteral("s"), TBetter::Lower, NoTarget, 0);
    row.Runs.Add(timer.nsecsElapsed() / 1e9);
    return location;
}

// What the library window does for a search: the count of matches, their first page and the
// statistics of their main values.
void MeasureSearch(const QString& what, const TLibraryFilter& filter,
                   const TLibraryLocation& location, const QString& engine, const TOptions& options,
                   TResultTable& table)
{
    TLibrary library(location);
    TTableRow& row = table.Add(QStringLiteral("Search %1 with statistics, library of %2 "
                                              "records, %3")
                                   .arg(what)
                                   .arg(options.LibraryRecords)
                                   .arg(engine),
                               QStringLiteral("AN"), QStringLiteral("ms"), TBetter::Lower, 300, 0);
    // Each run times Count, Find with 1000 and Summarize together, in milliseconds, against a
    // target of 300.
    for (int run = 0; run < options.Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const qint64 count = library.Count(filter);
        const std::vector<TLibraryRecord> page = library.Find(filter, 1000);
        const TLibrarySummary summary = library.Summarize(filter);
        row.Runs.Add(timer.nsecsElapsed() / 1e6);
        row.Note =
            QStringLiteral("%1 matches, mean %2 MPa").arg(count).arg(summary.Mean, 0, 'f', 3);
        // The page is built only so that its cost is included in the timing.
        Q_UNUSED(page);
    }
}

void MeasureLargeLibrary(TEngine& engine, const TOptions& options, TResultTable& table)
{
    const TLibraryLocation location = BuildLargeLibrary(engine, options, table);
    // Every test of one instrument in the year before its newest measurement.
    TLibraryFilter instrumentYear;
    instrumentYear.Model = devAN;
    // The third instrument exists only when the library holds more than two archives; in a quick
    // run of 20,000 records only the first archive is built, and this search counts 0.
    instrumentYear.Serial = SerialOf(3);
    instrumentYear.To = kadrel::sim::DefaultNewestMeasurement();
    // To holds the newest generated measurement, and From the same moment a year earlier.
    instrumentYear.From = instrumentYear.To->addYears(-1);
    MeasureSearch(QStringLiteral("of one instrument's year"), instrumentYear, location,
                  engine.Name(), options, table);
    // A material's records across every instrument, by a part of its name.
    TLibraryFilter byName;
    byName.Model = devAN;
    byName.Name = QStringLiteral("тяж");
    MeasureSearch(QStringLiteral("by a part of the name"), byName, location, engine.Name(), options,
                  table);
    // Only SQLite has a single file to measure, so PostgreSQL rows end with the searches.
    if (location.Engine != TLibraryEngine::Sqlite)
        return;
    // The file alone, its write-ahead log folded in as closing the last connection does.
    const qint64 bytes = QFileInfo(location.Path).size();
    TTableRow& size = table.Add(
        QStringLiteral("SQLite file of a library of %1 records").arg(options.LibraryRecords),
        QStringLiteral("AN"), QStringLiteral("MB"), TBetter::Lower, 400, 1);
    // Bytes are shown in megabytes of 10^6 bytes, against a target of 400.
    size.Runs.Add(bytes / 1e6);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const TOptions options = ParseOptions(app);
    QTemporaryDir folder;
    if (!folder.isValid())
        Fail(QStringLiteral("no temporary folder"));
    TResultTable table;
    // Load averages taken before and after all the measures, so a busy machine shows in the
    // report.
    const QString loadBefore = LoadAverages();
    try {
        // Engines run in the order given, each with its own TEngine.
        for (const QString& name : options.Engines) {
            TEngine engine(name, folder);
            MeasureImport(engine, options, table);
            MeasureLargeLibrary(engine, options, table);
        }
    } catch (const TLibraryError& error) {
        // A library error anywhere ends the run with its message, before any table is printed.
        Fail(error.message());
    }
    std::printf("Machine: %s\n\n", qPrintable(MachineDescription()));
    std::printf("Load average (1, 5, 15 min): %s before, %s after\n\n", qPrintable(loadBefore),
                qPrintable(LoadAverages()));
    std::printf("%s", qPrintable(table.Markdown()));
    return table.AllMeasured() ? 0 : 1;
}
