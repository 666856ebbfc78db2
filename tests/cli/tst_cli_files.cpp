// kadrel-cli on archive files: the table equals the window's Copy table after the same opens
// and merges, merge writes one file of one model, and wrong usage, unreadable input and
// unwritable output end with their statuses and one error line.
#include "cli_archives.h"
#include "cli_fixture.h"

#include "models/driver_factory.h"
#include "models/messages.h"
#include "models/string_grid.h"
#include "models/table_text.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace cliarchives;

// Runs kadrel-cli on archives written once into a temporary folder, and checks each run's status,
// standard output and error lines against what the library's drivers produce or against fixed
// texts.
class TestCliFiles : public QObject
{
    Q_OBJECT

private:
    // Folder shared by every slot for the object's whole life, so files written by initTestCase
    // and by earlier slots (merged.kadrel1an, cut.kadrel1an) stay on disk for later ones.
    QTemporaryDir m_dir;

    // The name is not checked, so it may name a file that does not exist, which the failure rows
    // rely on.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Keeps the order of the names, since the first file is opened and the rest are merged into
    // it.
    QStringList paths(const QStringList& names) const
    {
        QStringList result;
        for (const QString& name : names)
            result << path(name);
        return result;
    }

    // Copy table in the window after opening the first file and merging the others (merge
    // answered Yes; a file of another model replaces what was open).
    static QString windowCopyTable(const QStringList& files, TLang lang, TDimensionType unit)
    {
        // Null until the first file; after that its model decides whether the next file merges
        // into it or replaces it.
        IKadrelPtr driver;
        for (const QString& file : files) {
            // The model comes from the text after the last dot, with the dot put back:
            // an1.kadrel1an gives .kadrel1an.
            const TKadrelType type = ModelByExtension(u'.' + file.section(u'.', -1));
            // A fresh driver for the first file and for each change of model drops the records
            // loaded so far, as the window does for a file of another model; language and unit are
            // set only on a fresh driver.
            if (!driver || driver->GetDevType() != type) {
                driver = CreateModelDriver(type);
                driver->SetLang(lang);
                driver->SetDimension(unit);
            }
            // An empty result marks a load failure, which tableIsCopyTable turns into a failed
            // check.
            if (!driver->LoadFromFile(file))
                return QString();
            // Duplicates go after each load, so records shared by an1 and an2 appear once, as in
            // the merged row.
            driver->RemoveDuplicates();
        }
        TStringGrid basic;
        driver->UpdateBasicGrid(basic);
        // The copied rows run from 1 to the grid's last row, leaving row 0 out; the no-records row
        // still has to yield a non-empty text.
        return CopyRowsWithDetails(*driver, basic, 1, basic.RowCount() - 1,
                                   Message(msgComment, lang));
    }

    // Loads the file into an AN driver, which matches the .kadrel1an files the merge tests write;
    // -1 for a file that fails to load makes the compare against 18 or 12 fail.
    static int recordsIn(const QString& file)
    {
        const IKadrelPtr driver = CreateModelDriver(devAN);
        if (!driver->LoadFromFile(file))
            return -1;
        return driver->GetArchReceived();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Writes the set of archives once; the failures slot also derives cut, QM and renamed
        // copies from an1 and empty.
        QVERIFY(writeArchives(QDir(m_dir.path())));
    }

    // The lang and unit columns build the expected table while the options drive the program, so
    // each row keeps them matching; rows without options rely on the program's defaults being
    // English and MPa.
    void tableIsCopyTable_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("lang");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("options");

        QTest::newRow("one file with comments")
            << QStringList{"an1.kadrel1an"} << "C" << int(enUS) << int(dtMPa) << QStringList{};
        QTest::newRow("merged, shared records once")
            << QStringList{"an1.kadrel1an", "an2.kadrel1an"} << "C" << int(enUS) << int(dtMPa)
            << QStringList{};
        // The files come in reverse order, so the table starts from an2 and merges an1 into it.
        QTest::newRow("Russian, kgf, decimal comma")
            << QStringList{"an2.kadrel1an", "an1.kadrel1an"} << "ru_RU.UTF-8" << int(ruRU)
            << int(dtkgs) << QStringList{"--lang", "ru", "--unit", "kgs"};
        QTest::newRow("EG") << QStringList{"eg.kadrel1eg"} << "C" << int(enUS) << int(dtkgs)
                            << QStringList{"--unit", "kgs"};
        QTest::newRow("FX") << QStringList{"fx.kadrel1fx"} << "C" << int(ruRU) << int(dtMPa)
                            << QStringList{"--lang", "ru"};
        QTest::newRow("no records")
            << QStringList{"empty.kadrel1an"} << "C" << int(enUS) << int(dtMPa) << QStringList{};
    }

    void tableIsCopyTable()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, locale);
        QFETCH(int, lang);
        QFETCH(int, unit);
        QFETCH(QStringList, options);

        // The default locale is set while the expected table is built, so number formatting such
        // as the decimal comma for ru_RU matches the child started with the same locale; it is
        // reset to C so later rows start from C.
        QLocale::setDefault(QLocale(locale));
        const QString expected = windowCopyTable(paths(files), TLang(lang), TDimensionType(unit));
        QLocale::setDefault(QLocale::c());
        QVERIFY(!expected.isEmpty());

        const CliRun run = runCli(QStringList{"table"} + paths(files) + options, {}, locale);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 0);
        // The whole output must equal the expected table, and nothing may go to standard error.
        QCOMPARE(run.outText(), expected);
        QVERIFY(run.err.isEmpty());
    }

    void mergeWritesOneArchive()
    {
        const QString out = path("merged.kadrel1an");
        const CliRun run =
            runCli({"merge", path("an1.kadrel1an"), path("an2.kadrel1an"), "--out", out});
        QCOMPARE(run.status, 0);
        // an1 alone holds 12 records (see mergeReplacesOnlyWithForce), and an2 adds 6 new ones, so
        // 12 + 6 = 18.
        QCOMPARE(recordsIn(out), 18);
        const QStringList lines = run.outText().split(u'\n', Qt::SkipEmptyParts);
        // Three non-empty lines; the first is not checked, the second reports an2's merge (6 of
        // its records already there, 6 new, 18 in all) and the third the saved file.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1], path("an2.kadrel1an") + ": 6 duplicate, 18 unique, 6 new entries.");
        QCOMPARE(lines[2], "File saved: " + out);

        // The merged file keeps what the first file's comments were.
        const CliRun table = runCli({"table", out});
        // The expected text has a comma and double quotes inside, so comment text that was split
        // or escaped on the way through the file would fail.
        QVERIFY(table.outText().contains("'first, \"quoted\" line' second"));
    }

    void mergeReplacesOnlyWithForce()
    {
        const QString out = path("existing.kadrel1an");
        // An existing file must stop the merge with status 4 and keep its bytes; only --force
        // replaces it.
        QVERIFY(writeBytes(out, "keep me"));
        const CliRun refused = runCli({"merge", path("an1.kadrel1an"), "--out", out});
        QCOMPARE(refused.status, 4);
        QCOMPARE(refused.errLines().size(), 1);
        QCOMPARE(readBytes(out), QByteArray("keep me"));

        const CliRun forced = runCli({"merge", path("an1.kadrel1an"), "--out", out, "--force"});
        QCOMPARE(forced.status, 0);
        // After --force the file holds an1's 12 records alone.
        QCOMPARE(recordsIn(out), 12);
    }

    // Status 1 rows are wrong usage, status 2 rows are input files that cannot be used, and the
    // status 4 row is output that cannot be written.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");

        QTest::newRow("no command") << QStringList{} << 1;
        QTest::newRow("unknown command") << QStringList{"plot"} << 1;
        QTest::newRow("unknown option") << QStringList{"table", "--colour", "a.kadrel1an"} << 1;
        QTest::newRow("table without files") << QStringList{"table"} << 1;
        QTest::newRow("wrong language") << QStringList{"table", "--lang", "de", "a.kadrel1an"} << 1;
        QTest::newRow("wrong unit") << QStringList{"table", "--unit", "psi", "a.kadrel1an"} << 1;
        QTest::newRow("export without --to")
            << QStringList{"export", "a.kadrel1an", "--out", "a.csv"} << 1;
        QTest::newRow("export to an unknown format")
            << QStringList{"export", "a.kadrel1an", "--to", "xls", "--out", "a.xls"} << 1;
        QTest::newRow("print without --out") << QStringList{"print", "a.kadrel1an"} << 1;
        QTest::newRow("merge without --out") << QStringList{"merge", "a.kadrel1an"} << 1;
        // A .kadrel1tl name for a merge of AN archives is wrong usage, and no m.kadrel1tl may
        // appear.
        QTest::newRow("merge into another model's extension")
            << QStringList{"merge", "@an1.kadrel1an", "--out", "@m.kadrel1tl"} << 1;
        QTest::newRow("read without --port") << QStringList{"read"} << 1;
        QTest::newRow("read with a wrong timeout")
            << QStringList{"read", "--port", "/dev/null", "--timeout", "soon"} << 1;
        QTest::newRow("missing file") << QStringList{"table", "@absent.kadrel1an"} << 2;
        QTest::newRow("extension of no model") << QStringList{"table", "@an1.txt"} << 2;
        // The bytes are an1's; only the capital letters of the extension make the file refused.
        QTest::newRow("extension in capitals") << QStringList{"table", "@an1.KADREL1AN"} << 2;
        QTest::newRow("truncated file") << QStringList{"table", "@cut.kadrel1an"} << 2;
        // a.kadrel1qm carries the bytes of empty.kadrel1an, so status 2 comes from its extension.
        QTest::newRow("model without driver") << QStringList{"table", "@a.kadrel1qm"} << 2;
        QTest::newRow("merge into a missing folder")
            << QStringList{"merge", "@an1.kadrel1an", "--out", "@none/m.kadrel1an"} << 4;
    }

    // Paths starting with @ are in the test's folder, which holds a truncated archive and a
    // file with the QM extension besides the usual ones.
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        // Before every row: cut keeps the first 300 bytes of an1, a.kadrel1qm copies the empty
        // archive, and an1.txt and an1.KADREL1AN copy an1 under names no model accepts.
        QVERIFY(writeBytes(path("cut.kadrel1an"), readBytes(path("an1.kadrel1an")).left(300)));
        QVERIFY(writeBytes(path("a.kadrel1qm"), readBytes(path("empty.kadrel1an"))));
        QVERIFY(writeBytes(path("an1.txt"), readBytes(path("an1.kadrel1an"))));
        QVERIFY(writeBytes(path("an1.KADREL1AN"), readBytes(path("an1.kadrel1an"))));
        // Arguments starting with @ become paths in the shared folder; the others are passed as
        // given.
        for (QString& argument : arguments) {
            if (argument.startsWith(u'@'))
                argument = path(argument.mid(1));
        }

        const CliRun run = runCli(arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.status, status);
        // Each failure must leave standard output empty, write exactly one error line with the
        // program's prefix, and create neither merge output.
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.errLines().size(), 1);
        QVERIFY2(run.err.startsWith("kadrel-cli: "), run.err.constData());
        QVERIFY(!QFileInfo::exists(path("m.kadrel1an")));
        QVERIFY(!QFileInfo::exists(path("m.kadrel1tl")));
    }

    // Files of two models cannot be merged: every command that opens several files refuses
    // them whole instead of keeping only the last model's records.
    void twoModelsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("table") << QStringList{"table", "@an1.kadrel1an", "@tl.kadrel1tl"};
        // The AN files come first and TL last, yet the message names an1 and tl, not an2: the
        // first file and the first file of the other model.
        QTest::newRow("table, the other model last")
            << QStringList{"table", "@an1.kadrel1an", "@an2.kadrel1an", "@tl.kadrel1tl"};
        QTest::newRow("export") << QStringList{"export", "@an1.kadrel1an", "@tl.kadrel1tl", "--to",
                                               "csv",    "--out",          "@m.csv"};
        QTest::newRow("merge") << QStringList{"merge", "@an1.kadrel1an", "@tl.kadrel1tl", "--out",
                                              "@m.kadrel1an"};
        QTest::newRow("stats") << QStringList{"stats", "@an1.kadrel1an", "@tl.kadrel1tl"};
    }

    void twoModelsRefused()
    {
        QFETCH(QStringList, arguments);
        for (QString& argument : arguments) {
            if (argument.startsWith(u'@'))
                argument = path(argument.mid(1));
        }

        const CliRun run = runCli(arguments);

        QVERIFY(run.finished);
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        // The whole error text is compared, newline included.
        QCOMPARE(run.err, QStringLiteral("kadrel-cli: %1 and %2 are not archives of one model\n")
                              .arg(path("an1.kadrel1an"), path("tl.kadrel1tl"))
                              .toUtf8());
        // Export and merge must not leave an output file behind.
        QVERIFY(!QFileInfo::exists(path("m.csv")));
        QVERIFY(!QFileInfo::exists(path("m.kadrel1an")));
    }

    void help_data()
    {
        QTest::addColumn<QString>("command");
        // The same list is repeated in programHelpListsEveryCommand; both change together when a
        // command is added.
        for (const char* command :
             {"ports", "info", "read", "clock", "table", "export", "print", "merge", "stats"})
            QTest::newRow(command) << command;
    }

    void help()
    {
        QFETCH(QString, command);
        // read and print exit 0 here without --port or --out, so --help is answered before a
        // command checks its required options.
        const CliRun run = runCli({command, "--help"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.outText().startsWith("Usage: kadrel-cli " + command + " [options]"),
                 run.out.constData());
        QVERIFY(run.err.isEmpty());
    }

    void programHelpListsEveryCommand()
    {
        const CliRun run = runCli({"--help"});
        QCOMPARE(run.status, 0);
        for (const char* command :
             {"ports", "info", "read", "clock", "table", "export", "print", "merge", "stats"})
            QVERIFY(run.outText().contains(QStringLiteral("\n  %1 ").arg(command)));
    }
};

QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_cli_files.moc"
