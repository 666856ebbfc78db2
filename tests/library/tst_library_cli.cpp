// kadrel-cli's library commands run as a program on both engines: import, list and export
// against the files they came from, wrong usage, the default library beside the settings, and
// imports killed, run side by side, or cut off by a server that stops.
#include "library_fixture.h"

#include "cli/cli_fixture.h"

#include <QRandomGenerator>
#include <csignal>

namespace
{

// Runs kadrel-cli as a separate program against libraries made by TEngineRig, so every test
// function here runs once on SQLite and once on PostgreSQL unless it skips one row. Each test
// writes archives into the rig's temporary folder, either the small hand-made ones of
// writeSmallFiles or slices of m_large, which is generated once per program. It then checks the
// program's status and printed lines, or opens the library itself through countOf. Programs left
// running in the background are parented to a local QObject, and waitForFirstLine lets a test act
// as soon as the first file's report has been printed.
const QString AnFile = QStringLiteral("a005.kadrel1an");
const QString FxFile = QStringLiteral("b017.kadrel1fx");

// `count` generated records of model AN from `first` on, every tenth with a comment.
QByteArray generatedFile(uint16_t serial, const QByteArray& records, int first, int count)
{
    // The slice is cut by record size, so `first` = 15000 takes bytes from 15000 × RecordSize on
    // and never needs a record count check of its own.
    const int size = ModelInfo(devAN)->RecordSize;
    QList<QByteArray> wires;
    QStringList comments;
    for (int i = first; i < first + count; ++i) {
        wires << records.mid(i * size, size);
        // Comments follow the absolute index, not the position in the file: two slices sharing
        // records give those records the same comments. Records 0..99 get 10 notes (0, 10, …, 90).
        comments << (i % 10 == 0 ? QStringLiteral("note %1").arg(i) : QString());
    }
    return archiveBytes(identification(devAN, serial), devAN, wires, comments);
}

QProcess* startCli(const QStringList& arguments, QObject* parent)
{
    // Started but not waited for; the process object is deleted with `parent`, which the callers
    // keep on the stack until they are done with it.
    auto* process = new QProcess(parent);
    process->start(QStringLiteral(KADREL_CLI_PROGRAM), arguments);
    return process;
}

// Waits until the program has printed its first line.
bool waitForFirstLine(QProcess& process)
{
    QByteArray out;
    // peek leaves the bytes in the process's buffer, so whatever reads the output later still gets
    // the first line; false when no output comes within 60 s.
    while (!out.contains('\n')) {
        if (!process.waitForReadyRead(60000))
            return false;
        out += process.peek(4096);
    }
    return true;
}

qint64 countOf(const TLibraryLocation& location, std::optional<int> serial = std::nullopt)
{
    // A new TLibrary per call, so the count is read from what the engine holds and not from a
    // program's own state; with no serial the filter matches every record.
    TLibrary library(location);
    TLibraryFilter filter;
    filter.Serial = serial;
    return library.Count(filter);
}

QString describe(const TLibraryLocation& location)
{
    // The "sqlite:PATH" or "postgres:CONNINFO" form that --library takes, as the unknown-engine
    // message in refusesWrongUsage names it.
    return location.Engine == TLibraryEngine::Sqlite ? "sqlite:" + location.Path
                                                     : "postgres:" + location.ConnInfo;
}

} // namespace

class TestLibraryCli : public QObject
{
    Q_OBJECT

private:
    TEngineRig m_rig;
    QByteArray m_large;
    // A multiple of three, so concurrentImportsOverlap splits it into thirds of 15000 with nothing
    // left over.
    static constexpr int LargeRecords = 45000;

    // Every file a test writes lands in the rig's temporary folder, which disappears when the
    // program ends.
    QString path(const QString& name) const { return m_rig.Folder() + u'/' + name; }

    // Three AN records of A005, two with comments, and two FX records of B017.
    void writeSmallFiles()
    {
        // Listed newest first with AbsIndex equal to Num. The comments and one name carry quotes,
        // semicolons, SQL fragments and a carriage return, so they must be stored as data and come
        // back as written. The CR shows up in the listing as " / ".
        const QList<TTestRecord> an = {
            {3, at(2024, 5, 1, 10, 0), "Бетон", {30000, 31000}, "'first; line'\rsecond", 3},
            {2, at(2024, 5, 1, 9, 0), "Бетон", {29000}, {}, 2},
            {1, at(2024, 4, 30, 17, 45), "O'Brien; --", {28000}, "x'); DROP TABLE records;--", 1}};
        QList<QByteArray> wires;
        QStringList comments;
        for (const TTestRecord& record : an) {
            wires << wireOf(devAN, record);
            comments << record.Comment;
        }
        QVERIFY(writeBytes(
            path(AnFile), archiveBytes(identification(devAN, SerialA005), devAN, wires, comments)));
        const QList<TTestRecord> fx = {{8, at(2024, 6, 1, 8, 0), "Анкер", {5000}, {}, 8},
                                       {7, at(2024, 6, 1, 7, 0), "Анкер", {6000}, {}, 7}};
        wires.clear();
        for (const TTestRecord& record : fx)
            wires << wireOf(devFX, record);
        QVERIFY(writeBytes(path(FxFile),
                           archiveBytes(identification(devFX, SerialB017), devFX, wires)));
    }

private slots:
    // Global rows: every test function below runs once per engine row.
    void initTestCase_data() { TEngineRig::AddEngineRows(); }

    void initTestCase()
    {
        // Seed 9 gives the same records every run, and every test slices the same bytes from it.
        m_large = kadrel::sim::GenerateRecords(devAN, LargeRecords, 9,
                                               kadrel::sim::InstrumentNameTable(devAN));
    }

    void importsListsAndExports()
    {
        writeSmallFiles();
        const QString library = describe(m_rig.NewLocation());
        CliRun run =
            runCli({"library", "import", path(AnFile), path(FxFile), "--library", library});
        QVERIFY2(run.status == 0, run.err.constData());
        // Each file gets one line: its records, the records new to the library and the new comment
        // versions; only two AN records carry a comment.
        QCOMPARE(run.outText(), path(AnFile) + ": 3 records, 3 added, 2 comment versions added\n" +
                                    path(FxFile) +
                                    ": 2 records, 2 added, 0 comment versions added\n");
        // A second import of the same file adds neither records nor comment versions, since both
        // are matched against what the library already holds.
        run = runCli({"library", "import", path(AnFile), "--library", library});
        QCOMPARE(run.outText(), path(AnFile) + ": 3 records, 0 added, 0 comment versions added\n");

        run = runCli({"library", "list", "--library", library, "--model", "an", "--limit", "2"});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.outText().split(u'\n', Qt::SkipEmptyParts);
        // One header line plus the two rows that --limit allows.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("Model\tInstrument\tDate\tTime\t№\tName\tMean\tProbes\t"
                                          "Comment\tSource"));
        // The newest AN record (Num 3, 10:00 on 01.05.2024) comes first. Column 6, the mean, is
        // skipped; the rest is compared from column 7 on.
        QCOMPARE(lines[1].split(u'\t').mid(0, 6),
                 (QStringList{"AN", "A005", "01.05.2024", "10:00", "3", "Бетон"}));
        QCOMPARE(
            lines[1].split(u'\t').mid(7),
            (QStringList{"2", "first; line / second", QFileInfo(path(AnFile)).absoluteFilePath()}));

        // The archive written back is the file merged on its own: same identification, the
        // same records and comments in archive order.
        run = runCli({"merge", path(AnFile), "--out", path("merged.kadrel1an"), "--force"});
        // The file merged on its own is the reference the library's archive export must equal byte
        // for byte.
        QCOMPARE(run.status, 0);
        run = runCli({"library", "export", "--library", library, "--instrument", "a005", "--to",
                      "archive", "--out", path("back.kadrel1an"), "--force"});
        QVERIFY2(run.status == 0, run.err.constData());
        QCOMPARE(readBytes(path("back.kadrel1an")), readBytes(path("merged.kadrel1an")));

        // For each format, the library's export of the AN records must equal the export of the
        // file they came from.
        for (const QString format : {"csv", "json"}) {
            run = runCli({"export", path(AnFile), "--to", format, "--out", path("file." + format)});
            QCOMPARE(run.status, 0);
            run = runCli({"library", "export", "--library", library, "--model", "AN", "--to",
                          format, "--out", path("library." + format)});
            QVERIFY2(run.status == 0, run.err.constData());
            QCOMPARE(readBytes(path("library." + format)), readBytes(path("file." + format)));
        }
        run = runCli({"library", "export", "--library", library, "--model", "FX", "--to", "pdf",
                      "--out", path("fx.pdf")});
        QVERIFY2(run.status == 0, run.err.constData());
        QVERIFY(readBytes(path("fx.pdf")).startsWith("%PDF"));

        run = runCli(
            {"library", "export", "--library", library, "--to", "csv", "--out", path("both.csv")});
        // Without --model the matches span AN and FX, which one export cannot hold: status 1.
        QCOMPARE(run.status, 1);
        QCOMPARE(run.errLines(), QStringList{"kadrel-cli: the matches are of models AN, FX; "
                                             "choose one with --model"});
        run = runCli({"library", "export", "--library", library, "--name", "nothing", "--to", "csv",
                      "--out", path("none.csv")});
        // A filter that matches nothing is status 2, apart from the status 1 of wrong usage.
        QCOMPARE(run.status, 2);
    }

    // The library's statistics of a file's records are the figures stats prints for the file,
    // whatever the options, the records being listed in the same order.
    void statsAsOfTheFile_data()
    {
        QTest::addColumn<QStringList>("fileOptions");
        QTest::addColumn<QStringList>("libraryOptions");
        QTest::addColumn<QString>("locale");
        QTest::newRow("text") << QStringList{} << QStringList{} << "C";
        QTest::newRow("JSON, below a class") << QStringList{"--json", "--required", "B 15"}
                                             << QStringList{"--json", "--required", "B 15"} << "C";
        // The range is taken from the generator's newest measurement, so that it falls inside the
        // generated records and leaves some out at both ends.
        const QDate newest = kadrel::sim::DefaultNewestMeasurement().date();
        const QString from = newest.addDays(-40).toString(Qt::ISODate);
        const QString to = newest.addDays(-5).toString(Qt::ISODate);
        // The library command ends the range with --until where stats of a file uses --to; "150,5"
        // is read with the Russian decimal comma.
        QTest::newRow("Russian, kgf/cm², below a value, some days")
            << QStringList{"--lang", "ru",     "--unit", "kgs",  "--required",
                           "150,5",  "--from", from,     "--to", to}
            << QStringList{"--lang", "ru",     "--unit", "kgs",     "--required",
                           "150,5",  "--from", from,     "--until", to}
            << "ru_RU.UTF-8";
    }

    void statsAsOfTheFile()
    {
        QFETCH(QStringList, fileOptions);
        QFETCH(QStringList, libraryOptions);
        QFETCH(QString, locale);
        const QString file = path("stats.kadrel1an");
        // The first 4000 generated records, with a note on every tenth.
        QVERIFY(writeBytes(file, generatedFile(SerialA005, m_large, 0, 4000)));
        const QString library = describe(m_rig.NewLocation());
        QCOMPARE(runCli({"library", "import", file, "--library", library}).status, 0);
        // Both runs get the same locale as runCli's third argument, so numbers are printed alike.
        const CliRun expected = runCli(QStringList{"stats", file} + fileOptions, {}, locale);
        QVERIFY2(expected.status == 0, expected.err.constData());
        const CliRun run =
            runCli(QStringList{"library", "stats", "--library", library, "--instrument", "A005"} +
                       libraryOptions,
                   {}, locale);
        QVERIFY2(run.status == 0, run.err.constData());
        QCOMPARE(run.outText(), expected.outText());
    }

    void statsOfOneModel()
    {
        // Only the SQLite row runs; the command's output does not depend on the engine.
        if (TEngineRig::RowIsPostgres())
            QSKIP("the same on both engines");
        writeSmallFiles();
        const QString library = describe(m_rig.NewLocation());
        QCOMPARE(
            runCli({"library", "import", path(AnFile), path(FxFile), "--library", library}).status,
            0);
        CliRun run = runCli({"library", "stats", "--library", library});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.errLines(), QStringList{"kadrel-cli: the matches are of models AN, FX; "
                                             "choose one with --model"});
        run = runCli({"library", "stats", "--library", library, "--model", "FX"});
        QVERIFY2(run.status == 0, run.err.constData());
        // Two FX records, so the count row reads n 2.
        QVERIFY2(run.outText().startsWith("Values\tF, kN\nn\t2\n"), run.out.constData());
        // A class such as "B 15" is accepted for AN above, but FX takes only a number for
        // --required.
        run = runCli(
            {"library", "stats", "--library", library, "--model", "FX", "--required", "B 20"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.errLines(), QStringList{"kadrel-cli: --required must be a number"});
        run = runCli({"library", "stats", "--library", library, "--name", "nothing"});
        QCOMPARE(run.status, 2);
    }

    void refusesWrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("no subcommand") << QStringList{"library"} << 1
                                       << "no library subcommand given; see kadrel-cli library "
                                          "--help";
        QTest::newRow("unknown subcommand") << QStringList{"library", "drop"} << 1
                                            << "unknown library subcommand 'drop'; see "
                                               "kadrel-cli library --help";
        QTest::newRow("unknown engine")
            << QStringList{"library", "list", "--library", "mysql:lab"} << 1
            << "'mysql:lab' names no library; write sqlite:PATH or postgres:CONNINFO";
        QTest::newRow("unknown model") << QStringList{"library", "list", "--model", "QM"} << 1
                                       << "--model must be AN, TL, EG or FX";
        QTest::newRow("bad serial") << QStringList{"library", "list", "--instrument", "Z005"} << 1
                                    << "--instrument must be a serial number such as A005, or "
                                       "unknown";
        QTest::newRow("bad date") << QStringList{"library", "list", "--from", "2024-13-01"} << 1
                                  << "--from must be a date (2024-06-30) or a date and time "
                                     "(2024-06-30T14:05)";
        QTest::newRow("bad format")
            << QStringList{"library", "export", "--to", "xls", "--out", "x"} << 1
            << "--to must be archive, csv, json, xlsx, pdf, png, html or txt";
        QTest::newRow("unreadable file")
            << QStringList{"library", "import", "missing.kadrel1an"} << 2
            << "The file is unreadable or corrupted:missing.kadrel1an";
    }

    void refusesWrongUsage()
    {
        if (TEngineRig::RowIsPostgres())
            QSKIP("the same on both engines");
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, error);
        // Commands given without --library get a fresh one, so no row touches the default library
        // beside the settings. The bare "library" row has one argument and is left as it is.
        if (arguments.size() > 1 && !arguments.contains("--library"))
            arguments << "--library" << describe(m_rig.NewLocation());
        // Run in the rig's folder, so the relative name "missing.kadrel1an" is looked up there and
        // is printed as given.
        const CliRun run = runCli(arguments, m_rig.Folder());
        QCOMPARE(run.status, status);
        QCOMPARE(run.errLines(), QStringList{"kadrel-cli: " + error});
    }

    void reportsAServerItCannotReach()
    {
        if (!TEngineRig::RowIsPostgres())
            QSKIP("PostgreSQL only");
        const CliRun run = runCli({"library", "list", "--library",
                                   "postgres:host=" + m_rig.Folder() + " port=1 dbname=none"});
        // A library that cannot be reached is status 5, with a single line naming the library.
        QCOMPARE(run.status, 5);
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.errLines()[0].startsWith("kadrel-cli: library postgres:host="),
                 run.err.constData());
    }

    void keepsTheDefaultLibraryBesideTheSettings()
    {
        if (TEngineRig::RowIsPostgres())
            QSKIP("the default library is an SQLite file");
        writeSmallFiles();
        const QString home = path("home");
        const QByteArray oldHome = qgetenv("HOME");
        // HOME and XDG_CONFIG_HOME point into the test folder for this one run and are reset right
        // after it, before any check that could end the test.
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
        const CliRun run = runCli({"library", "import", path(AnFile)});
        qputenv("HOME", oldHome);
        qunsetenv("XDG_CONFIG_HOME");
        QVERIFY2(run.status == 0, run.err.constData());
        // The default library is made under the redirected home, which proves it follows HOME.
        const QString file = home + "/Documents/Norvent/KADREL-1/Library.sqlite";
        QVERIFY(QFile::exists(file));
        QCOMPARE(countOf(TLibraryLocation::Sqlite(file)), 3);
    }

    // Killed at a random moment: the files imported before stay whole, the one cut off leaves
    // nothing, and importing again completes the library.
    void killedImportKeepsWholeFiles()
    {
        const TLibraryLocation location = m_rig.NewLocation();
        QStringList arguments = {"library", "import", "--library", describe(location)};
        // Serial k+1 per file: file 0 holds 100 records, the other three 45000 each, so each
        // file's share can be counted apart.
        for (int k = 0; k < 4; ++k) {
            const QString file = path(QStringLiteral("part%1.kadrel1an").arg(k));
            QVERIFY(writeBytes(
                file, generatedFile(uint16_t(k + 1), m_large, 0, k == 0 ? 100 : LargeRecords)));
            arguments << file;
        }
        QObject owner;
        QProcess* importing = startCli(arguments, &owner);
        // The first line reports file 0, so its 100 records are in the library before the kill.
        QVERIFY(waitForFirstLine(*importing));
        // From 0 to 1499 ms, printed so that a failing run can be told apart and repeated.
        const int delay = int(QRandomGenerator::global()->bounded(1500));
        qInfo("killed %d ms after the first file", delay);
        QThread::msleep(ulong(delay));
        ::kill(pid_t(importing->processId()), SIGKILL);
        importing->waitForFinished();

        QCOMPARE(countOf(location, 1), 100);
        bool cut = false;
        // Each later file must hold all or nothing, and once one holds nothing so must every one
        // after it. For example 45000, 0, 0 passes, while 0, 45000, 0 fails.
        for (int serial = 2; serial <= 4; ++serial) {
            const qint64 count = countOf(location, serial);
            QVERIFY2(count == (cut ? 0 : count) && (count == 0 || count == LargeRecords),
                     qPrintable(QStringLiteral("instrument %1 holds %2").arg(serial).arg(count)));
            cut = cut || count == 0;
        }
        // The same files again: records already there are matched and skipped, so the total is 100
        // + 3 × 45000 = 135100.
        const CliRun again = runCli(arguments);
        QVERIFY2(again.status == 0, again.err.constData());
        QCOMPARE(countOf(location), 100 + 3 * LargeRecords);
    }

    // Two programs import archives that share a third of their records at once: each record
    // and each comment is there once.
    void concurrentImportsOverlap()
    {
        const TLibraryLocation location = m_rig.NewLocation();
        // older holds records 0..29999 and newer 15000..44999, so 15000..29999 are in both.
        const int third = LargeRecords / 3;
        QVERIFY(
            writeBytes(path("older.kadrel1an"), generatedFile(SerialA005, m_large, 0, 2 * third)));
        QVERIFY(writeBytes(path("newer.kadrel1an"),
                           generatedFile(SerialA005, m_large, third, 2 * third)));
        // The library made first, so that both programs find its tables.
        countOf(location);
        QObject owner;
        QProcess* one = startCli(
            {"library", "import", path("older.kadrel1an"), "--library", describe(location)},
            &owner);
        QProcess* two = startCli(
            {"library", "import", path("newer.kadrel1an"), "--library", describe(location)},
            &owner);
        QVERIFY(one->waitForFinished(120000) && two->waitForFinished(120000));
        QVERIFY2(one->exitCode() == 0, one->readAllStandardError().constData());
        QVERIFY2(two->exitCode() == 0, two->readAllStandardError().constData());
        const QString out = one->readAllStandardOutput() + two->readAllStandardOutput();

        // 45000 distinct records, each once.
        QCOMPARE(countOf(location), 3 * third);
        const QRegularExpression added(QStringLiteral("(\\d+) added, (\\d+) comment"));
        int records = 0, comments = 0;
        // The "added" figures of both programs are summed; the totals equal the distinct counts
        // only if no record or comment was counted by both programs.
        for (auto match = added.globalMatch(out); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            records += found.captured(1).toInt();
            comments += found.captured(2).toInt();
        }
        QCOMPARE(records, 3 * third);
        // Every tenth of 45000 absolute indexes carries a note: 4500 comments.
        QCOMPARE(comments, 3 * third / 10);
    }

    // The server stops during an import: one clear error, nothing of the file cut off, and the
    // next import after it starts again succeeds.
    void serverStoppedDuringImport()
    {
        if (!TEngineRig::RowIsPostgres())
            QSKIP("PostgreSQL only");
        // A server of this test's own, so stopping it leaves the rig's shared server running for
        // the other tests.
        TPgServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        const QString database = server.CreateDatabase();
        QVERIFY(!database.isEmpty());
        const TLibraryLocation location = TLibraryLocation::Postgres(server.ConnInfo(database));
        QStringList arguments = {"library", "import", "--library", describe(location)};
        for (int k = 0; k < 4; ++k) {
            const QString file = path(QStringLiteral("stop%1.kadrel1an").arg(k));
            QVERIFY(writeBytes(
                file, generatedFile(uint16_t(k + 1), m_large, 0, k == 0 ? 100 : LargeRecords)));
            arguments << file;
        }
        QObject owner;
        QProcess* importing = startCli(arguments, &owner);
        QVERIFY(waitForFirstLine(*importing));
        // A fast shutdown once the first file is reported, while later files are still being
        // written.
        server.Stop();
        QVERIFY(importing->waitForFinished(60000));
        // The same status 5 a server out of reach gives.
        QCOMPARE(importing->exitCode(), 5);
        const QStringList errors =
            QString::fromUtf8(importing->readAllStandardError()).trimmed().split(u'\n');
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith("kadrel-cli: library postgres:host="), qPrintable(errors[0]));

        // The same cluster and database start again, so what was written before the stop can be
        // counted.
        QVERIFY2(server.StartAgain(), qPrintable(server.Error()));
        for (int serial = 2; serial <= 4; ++serial) {
            const qint64 count = countOf(location, serial);
            // Each large file is either whole or absent, never cut off.
            QVERIFY(count == 0 || count == LargeRecords);
        }
        const CliRun again = runCli(arguments);
        QVERIFY2(again.status == 0, again.err.constData());
        QCOMPARE(countOf(location), 100 + 3 * LargeRecords);
    }
};

// Needs no GUI application object.
QTEST_GUILESS_MAIN(TestLibraryCli)
#include "tst_library_cli.moc"
