// The main window's archive files: Open, Save, Save as, merging, files that cannot be read,
// and the file named on the command line.
#include "document/file_types.h"
#include "window_fixture.h"

#include "app/trans.h"
#include "link/frame.h"

namespace
{

// The error for a file that cannot be read is this prefix followed directly by the file's path.
const QString Unreadable = QStringLiteral("Файл не читается или испорчен: ");
const QString Saved = QStringLiteral("Файл сохранен");
const QString OverwriteQuestion = QStringLiteral("Выбранный файл существует. Перезаписать?");
const QString MergeQuestion = QStringLiteral("Объединить результаты из файлов/приборов?");

// Builds the status shown after Open from its three counts; a fresh file of 7 records gives
// OpenedSummary(0, 7, 7), and the same file merged again gives (7, 7, 0).
QString OpenedSummary(int duplicates, int unique, int added)
{
    return QStringLiteral("Файл открыт: %1 повторяющихся, %2 уникальных, %3 новых записей.")
        .arg(duplicates)
        .arg(unique)
        .arg(added);
}

// The archive extension for model is taken from ArchiveSaveFilter, so test files carry the names
// the window itself offers.
QString Extension(int model)
{
    return FilterExtension(ArchiveSaveFilter, model);
}

} // namespace

// Each slot builds its own fixture, so the current file, prompts and tables never carry over
// between data rows.
class TestMainWindowFiles : public QObject
{
    Q_OBJECT

    // A file of `model` with `count` records opened through the open dialog.
    static QString openArchive(TWindowFixture& fx, TKadrelType model, int count,
                               const QString& name = QStringLiteral("archive"))
    {
        // The records come from seed 5 and carry serial A003, which is also what status field 1
        // later shows.
        const QString path = fx.file(name + Extension(model));
        WriteArchive(path, model, Records(model, count, 5), "A003");
        fx.Prompts->OpenFiles << path;
        fx.trigger("ActionOpen");
        return path;
    }

private slots:
    void open_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("AN") << int(devAN);
        QTest::newRow("TL") << int(devTL);
        QTest::newRow("FX") << int(devFX);
        QTest::newRow("EG") << int(devEG);
    }

    void open()
    {
        QFETCH(int, model);
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();

        const QString path = openArchive(fx, TKadrelType(model), 7);

        // Open must offer exactly the archive filter.
        QCOMPARE(fx.Prompts->OpenFilters, QStringList{ArchiveOpenFilter});
        QCOMPARE(fx.Prompts->Errors, QStringList());
        QCOMPARE(fx.status(0), OpenedSummary(0, 7, 7));
        // The same file is loaded into a separate driver, so the expected device name and grid do
        // not come from the window under test.
        const IKadrelPtr expected = LoadedDriver(model, path);
        QCOMPARE(fx.status(1), expected->GetDevName());
        TStringGrid basic;
        expected->UpdateBasicGrid(basic);
        QCOMPARE(AllRows(window.Tables().BasicCells()), AllRows(basic));
        QVERIFY(fx.tablesShown());
        // After a successful Open, the session must hold the path and record that it was loaded
        // from a file.
        QCOMPARE(window.Session().FileName(), path);
        QVERIFY(window.Session().IsLoadTypeFile());
    }

    // Save writes the file on show, without a question.
    void saveOpenedFile()
    {
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        const QString path = openArchive(fx, devAN, 7);
        // Deleting row 2 leaves 6 of the 7 records, so the count of 6 on disk shows that Save
        // wrote what is on show to the same path.
        fx.clickRow(fx.basicGrid(), 2);
        fx.trigger("ActionDeleteResults");

        fx.trigger("ActionSave");

        QCOMPARE(fx.status(), Saved);
        QCOMPARE(fx.Prompts->Questions, QStringList());
        // No save dialog is shown, because the session already has a file name.
        QCOMPARE(fx.Prompts->SaveFilters, QStringList());
        QCOMPARE(RecordCount(path, devAN), 6);
        QCOMPARE(window.Session().FileName(), path);
    }

    // typed is the name returned by the dialog, chosenFilter is the filter index it returns, and
    // written is the file expected. In these rows index 0 adds the model's own extension to a name
    // without a full stop and keeps a name that has one; 3 and 4 switch to the FX and QM
    // extensions.
    void saveAs_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("chosenFilter");
        QTest::addColumn<QString>("written");
        QTest::newRow("EG, no full stop") << int(devEG) << "out" << 0 << "out.kadrel1eg";
        QTest::newRow("EG, own extension") << int(devEG) << "out.dat" << 0 << "out.dat";
        QTest::newRow("AN, no full stop") << int(devAN) << "out" << 0 << "out.kadrel1an";
        QTest::newRow("FX, no full stop") << int(devFX) << "out" << 0 << "out.kadrel1fx";
        QTest::newRow("TL, filter switched to FX") << int(devTL) << "out" << 3 << "out.kadrel1fx";
        QTest::newRow("AN, filter switched to QM") << int(devAN) << "out" << 4 << "out.kadrel1qm";
    }

    void saveAs()
    {
        QFETCH(int, model);
        QFETCH(QString, typed);
        QFETCH(int, chosenFilter);
        QFETCH(QString, written);
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        openArchive(fx, TKadrelType(model), 5);
        fx.Prompts->SaveFiles << fx.file(typed);
        fx.Prompts->ChosenFilterIndex = chosenFilter;

        fx.trigger("ActionSaveAs");

        QCOMPARE(fx.Prompts->SaveFilters, QStringList{ArchiveSaveFilter});
        // The dialog is offered the filter index equal to the model's number.
        QCOMPARE(fx.Prompts->OfferedFilterIndexes, QList<int>{model});
        QCOMPARE(fx.Prompts->Questions, QStringList());
        QCOMPARE(fx.status(), Saved);
        QCOMPARE(RecordCount(fx.file(written), model), 5);
        QCOMPARE(window.Session().FileName(), fx.file(written));
        // Where an extension was added, no file may exist under the bare typed name.
        if (typed != written)
            QVERIFY(!QFileInfo::exists(fx.file(typed)));
    }

    // records is the count expected in the existing file afterwards: 7 once overwritten by the
    // opened archive, 3 when it is left alone.
    void overwrite_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("records");
        QTest::newRow("yes") << int(IPrompts::Yes) << 7;
        QTest::newRow("no") << int(IPrompts::No) << 3;
        QTest::newRow("dismissed") << int(IPrompts::Closed) << 3;
    }

    void overwrite()
    {
        QFETCH(int, answer);
        QFETCH(int, records);
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        const QString opened = openArchive(fx, devAN, 7);
        const QString existing = fx.file("existing.kadrel1an");
        // The existing file holds 3 records from seed 9, so its count tells it apart from the 7 on
        // show.
        WriteArchive(existing, devAN, Records(devAN, 3, 9));
        // The bytes are kept so that a refusal can be checked byte for byte.
        const QByteArray before = FileBytes(existing);
        const QString status = fx.status();
        fx.Prompts->SaveFiles << existing;
        fx.Prompts->Answers << IPrompts::TAnswer(answer);

        fx.trigger("ActionSaveAs");

        QCOMPARE(fx.Prompts->Questions, QStringList{OverwriteQuestion});
        QCOMPARE(RecordCount(existing, devAN), records);
        if (answer == IPrompts::Yes) {
            QCOMPARE(fx.status(), Saved);
            QCOMPARE(window.Session().FileName(), existing);
        } else {
            QCOMPARE(FileBytes(existing), before);
            QCOMPARE(fx.status(), status);
            QCOMPARE(window.Session().FileName(), opened);
        }
    }

    // Yes and a dismissed box both merge, so all 7 records are duplicates and none are new; No
    // replaces the records, giving 7 new. The table has 8 rows in each case, one more than the 7
    // records, as every archive loaded in these tests has one row more than its record count.
    void merge_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("rows");
        QTest::newRow("yes") << int(IPrompts::Yes) << OpenedSummary(7, 7, 0) << 8;
        QTest::newRow("dismissed") << int(IPrompts::Closed) << OpenedSummary(7, 7, 0) << 8;
        QTest::newRow("no") << int(IPrompts::No) << OpenedSummary(0, 7, 7) << 8;
    }

    // The same file opened twice.
    void merge()
    {
        QFETCH(int, answer);
        QFETCH(QString, summary);
        QFETCH(int, rows);
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        const QString path = openArchive(fx, devAN, 7);
        // The answer is queued before the second Open, for the merge question it asks.
        fx.Prompts->Answers << IPrompts::TAnswer(answer);

        fx.Prompts->OpenFiles << path;
        fx.trigger("ActionOpen");

        QCOMPARE(fx.Prompts->Questions, QStringList{MergeQuestion});
        QCOMPARE(fx.status(), summary);
        QCOMPARE(window.Tables().BasicCells().RowCount(), rows);
        QCOMPARE(window.Session().FileName(), path);
    }

    // Another model's file replaces the records on show without a question.
    void openOtherModel()
    {
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        openArchive(fx, devAN, 7);

        // The second archive is of another model, so no merge question is expected and the 4 TL
        // records, shown as 5 rows, replace the AN ones.
        const QString path = openArchive(fx, devTL, 4);

        QCOMPARE(fx.Prompts->Questions, QStringList());
        QCOMPARE(fx.status(), OpenedSummary(0, 4, 4));
        QCOMPARE(int(ShownDriver()->GetDevType()), int(devTL));
        QCOMPARE(window.Tables().BasicCells().RowCount(), 5);
        QCOMPARE(window.Session().FileName(), path);
    }

    // A null contents value means a valid archive is written under a name the window refuses
    // (capital letters, or no extension). QByteArray("") is empty but not null, so the "empty" row
    // writes a zero-byte file through the raw branch.
    void unreadable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        const QByteArray damaged("not an archive");
        QTest::newRow("capital letters") << "archive.KADREL1AN" << QByteArray();
        QTest::newRow("no full stop") << "archive" << QByteArray();
        QTest::newRow("damaged") << "archive.kadrel1an" << damaged;
        QTest::newRow("empty") << "archive.kadrel1an" << QByteArray("");
    }

    void unreadable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        const QString path = fx.file(name);
        // isNull(), not isEmpty(), tells the valid-archive rows from the raw-content rows.
        if (contents.isNull()) {
            WriteArchive(path, devAN, Records(devAN, 4, 5));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        fx.Prompts->OpenFiles << path;

        fx.trigger("ActionOpen");

        QCOMPARE(fx.Prompts->Errors, QStringList{Unreadable + path});
        // A failed first Open leaves the status at its initial text, hides the tables and sets no
        // file name.
        QCOMPARE(fx.status(), QStringLiteral("Готов."));
        QVERIFY(!fx.tablesShown());
        QCOMPARE(window.Session().FileName(), QString());
    }

    // A file of model QM, which has no driver, changes nothing: no message, the records and
    // the current file stay, and Save goes on writing the file on show.
    void openModelWithoutDriver()
    {
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        const QString opened = openArchive(fx, devAN, 7);
        const QString status = fx.status();
        const QList<QStringList> rows = AllRows(window.Tables().BasicCells());
        // The file carries the QM extension but holds arbitrary text.
        const QString other = fx.file("other.kadrel1qm");
        {
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("records of another model");
        }
        const QByteArray otherBytes = FileBytes(other);
        fx.Prompts->OpenFiles << other;

        fx.trigger("ActionOpen");

        QCOMPARE(fx.Prompts->Errors, QStringList());
        QCOMPARE(fx.Prompts->Questions, QStringList());
        QCOMPARE(fx.status(), status);
        QCOMPARE(AllRows(window.Tables().BasicCells()), rows);
        QCOMPARE(window.Session().FileName(), opened);
        // Save still targets the AN archive: the QM file is untouched, and the AN file keeps its 7
        // records.
        fx.trigger("ActionSave");
        QCOMPARE(fx.status(), Saved);
        QCOMPARE(FileBytes(other), otherBytes);
        QCOMPARE(RecordCount(opened, devAN), 7);
    }

    // A damaged file of the model on show changes nothing on show, asks nothing, and leaves
    // no current file, so Save asks for a name rather than writing the file that failed or
    // the one opened before.
    void failedLoad()
    {
        TWindowFixture fx;
        TLoggedMainForm& window = fx.start();
        const QString good = openArchive(fx, devAN, 7);
        const QByteArray goodBytes = FileBytes(good);
        const QList<QStringList> rows = AllRows(window.Tables().BasicCells());
        // The damaged file is the first 100 bytes of a good archive of the same model.
        const QString damaged = fx.file("damaged.kadrel1an");
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(goodBytes.left(100));
        }
        fx.Prompts->OpenFiles << damaged;

        fx.trigger("ActionOpen");

        QCOMPARE(fx.Prompts->Errors, QStringList{Unreadable + damaged});
        QCOMPARE(fx.Prompts->Questions, QStringList());
        // The file name is cleared even though the earlier records stay on show.
        QCOMPARE(window.Session().FileName(), QString());
        QCOMPARE(AllRows(window.Tables().BasicCells()), rows);
        QVERIFY(fx.tablesShown());

        const QString rescued = fx.file("rescued.kadrel1an");
        fx.Prompts->SaveFiles << rescued;
        fx.trigger("ActionSave");
        // One save dialog shows that Save asked for a name.
        QCOMPARE(fx.Prompts->SaveFilters.size(), 1);
        QCOMPARE(RecordCount(rescued, devAN), 7);
        // Neither the earlier file nor the damaged one was written by Save.
        QCOMPARE(FileBytes(good), goodBytes);
        QCOMPARE(FileBytes(damaged), goodBytes.left(100));
    }

    // The attached instrument is either of the file's model or of another one.
    void commandLineFile_data()
    {
        QTest::addColumn<int>("instrumentModel");
        QTest::newRow("instrument of the file's model") << int(devAN);
        QTest::newRow("instrument of another model") << int(devTL);
    }

    // The file opens at start-up, and the attached instrument is listed but not connected.
    void commandLineFile()
    {
        QFETCH(int, instrumentModel);
        TWindowFixture fx;
        const QString path = fx.file("archive.kadrel1an");
        WriteArchive(path, devAN, Records(devAN, 6, 5), "A003");
        KadrelSimulator* instrument = fx.addInstrument(TKadrelType(instrumentModel), "A001", 4);
        QList<int> requests;
        // The byte at index 3 of each request frame is recorded. Giving the instrument as the
        // connection's context removes the lambda along with the instrument, while requests lives
        // until the slot returns.
        QObject::connect(instrument, &KadrelSimulator::requestReceived, instrument,
                         [&](const QByteArray& frame) { requests << int(uint8_t(frame.at(3))); });

        // The path is handed to start() as if it were named on the command line.
        TLoggedMainForm& window = fx.start({path});

        QCOMPARE(fx.status(0), OpenedSummary(0, 6, 6));
        // Status field 1 shows the file's serial A003, not the instrument's A001.
        QCOMPARE(fx.status(1), QStringLiteral("Кадрель-1.АН № A003"));
        QCOMPARE(window.Session().FileName(), path);
        QCOMPARE(fx.devSelectBox()->count(), 1);
        // The instrument is listed, but an index of -1 means none is selected.
        QCOMPARE(fx.devSelectBox()->currentIndex(), -1);
        QTest::qWait(300);
        // After 300 ms the only request sent is cmdDevInfo, so no archive read was started.
        QCOMPARE(requests, QList<int>{kadrel::cmdDevInfo});
        QCOMPARE(fx.Shown->count(), 0);
        // The table holds the file's 6 records as 7 rows, not records from the instrument.
        QCOMPARE(window.Tables().BasicCells().RowCount(), 7);
    }

    void unreadableCommandLineFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("damaged") << "archive.kadrel1an";
        // A .txt file is refused by its extension, whatever its contents.
        QTest::newRow("unknown extension") << "archive.txt";
    }

    // The failure is reported and the attached instrument is still listed and connected.
    void unreadableCommandLineFile()
    {
        QFETCH(QString, name);
        TWindowFixture fx;
        const QString path = fx.file(name);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not an archive");
        }
        fx.addInstrument(devAN, "A001", 4);

        TLoggedMainForm& window = fx.start({path});

        QCOMPARE(fx.Prompts->Errors, QStringList{Unreadable + path});
        QCOMPARE(fx.devSelectBox()->count(), 1);
        // Even though the file failed, the instrument is connected and its archive is read; status
        // field 1 and the 5-row table come from it.
        QVERIFY(fx.waitForArchives(1));
        QCOMPARE(fx.status(1), QStringLiteral("Кадрель-1.АН № A001"));
        QCOMPARE(window.Tables().BasicCells().RowCount(), 5);
        QCOMPARE(window.Session().FileName(), QString());
    }
};

// QTEST_MAIN generates main() to run the private slots; the .moc include supplies the meta-object
// code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestMainWindowFiles)
#include "tst_main_window_files.moc"
