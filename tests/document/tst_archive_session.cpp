// The archive session without a window: connect, clock and read against simulated
// instruments, what counts as a change not saved and the question before such changes go,
// opening, merging and deleting, and what is reported as arrived for the library.
#include "common/archive_files.h"
#include "common/scripted_prompts.h"
#include "document/archive_session.h"
#include "link/kadrel_error.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using kadrel::sim::KadrelSimulator;

namespace
{

// Generous: instruments answer through pseudo-terminals, and the sanitizer build runs several
// times slower.
constexpr int WaitMs = 30000;

} // namespace

// Each test gets a new temporary folder, scripted prompts and session from init, and cleanup takes
// them down again, so no answer, status or file is carried from one test into the next.
class TestArchiveSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The session is built with a reference to these prompts, so they must outlive it; cleanup
    // resets the session before the prompts for that reason.
    std::unique_ptr<TScriptedPrompts> m_prompts;
    std::unique_ptr<TArchiveSession> m_session;
    // Owns every simulator so that its pseudo-terminal stays open while the session talks to it;
    // cleanup clears it only after the session is gone.
    std::vector<std::unique_ptr<KadrelSimulator>> m_sims;
    // Every statusChanged text in the order it came, emptied in init; tests read either the last
    // text or whether a text came at all.
    QStringList m_statuses;

    // Valid only between init and cleanup, while the temporary folder exists.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // An archive file of `model` with `count` generated records.
    QString archive(const QString& name, TKadrelType model, int count, quint32 seed = 1)
    {
        // The same model, count and seed give the same records, so a second file made with another
        // seed, as in the merge row, holds different records.
        WriteArchive(path(name), model, Records(model, count, seed));
        return path(name);
    }

    // A simulator of `model` holding `records` generated records, ready for the session to connect
    // to through its port name.
    KadrelSimulator* instrument(TKadrelType model, int records, quint32 seed = 1)
    {
        auto sim = std::make_unique<KadrelSimulator>(model);
        // Without a pseudo-terminal no instrument test can run, so qFatal ends the whole run
        // rather than failing one test.
        if (!sim->open())
            qFatal("pseudo-terminal: %s", qPrintable(sim->errorString()));
        // Every simulator here has the same serial, which is why connectClockRead finds its backup
        // under the folder named AN-A005.
        sim->setSerialNumber(SerialNumber("A005"));
        sim->generateArchive(records, seed);
        m_sims.push_back(std::move(sim));
        // The raw pointer stays valid until cleanup, because m_sims keeps ownership.
        return m_sims.back().get();
    }

    // Chooses the instrument and waits until its archive is on show.
    bool readFrom(KadrelSimulator* sim, TKadrelType model)
    {
        // The spy is made before ChooseInstrument so that an archiveShown emitted inside that call
        // is still counted.
        QSignalSpy shown(m_session.get(), &TArchiveSession::archiveShown);
        if (!m_session->ChooseInstrument({sim->portName(), QStringLiteral("instrument"), model}))
            return false;
        // wait only reports an emission after it begins, so an archive already shown during
        // ChooseInstrument is caught by count, though only once the wait has timed out.
        return shown.wait(WaitMs) || shown.count() > 0;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_prompts = std::make_unique<TScriptedPrompts>();
        // Drivers are made through CreateModelDriver, and every question the session asks goes to
        // the scripted prompts.
        m_session = std::make_unique<TArchiveSession>(*m_prompts, &CreateModelDriver);
        // Keeps the configuration, and the Backup folder under it, inside the temporary folder.
        m_session->SetConfigFolder(path("config"), false);
        // Fixes the status texts and questions to the English ones that the tests compare against.
        m_session->SetLanguage(enUS);
        m_statuses.clear();
        connect(m_session.get(), &TArchiveSession::statusChanged, this,
                [this](const QString& text) { m_statuses << text; });
    }

    void cleanup()
    {
        // Reset in reverse order of dependency: the session first, then the simulators it talks to
        // and the prompts it refers to, then the folder.
        m_session.reset();
        m_sims.clear();
        m_prompts.reset();
        m_dir.reset();
    }

    // Connecting sets the clock and then reads; the read is backed up and reported once for
    // the library, and a read alone leaves nothing unsaved.
    void connectClockRead_data()
    {
        QTest::addColumn<bool>("autoClock");
        // With automatic clocking on, otClockWrite must be among the operations and "Clock synced
        // successfully" among the statuses; without it neither may appear.
        QTest::newRow("clock set first") << true;
        QTest::newRow("read at once") << false;
    }

    void connectClockRead()
    {
        QFETCH(bool, autoClock);
        m_session->SetAutoClock(autoClock);
        KadrelSimulator* sim = instrument(devAN, 30);
        QList<TOperationType> events;
        // Collects operationCompleted in the order emitted, so both the first and the last
        // operation can be checked.
        connect(m_session.get(), &TArchiveSession::operationCompleted, this,
                [&events](TOperationType op) { events << op; });
        QSignalSpy arrived(m_session.get(), &TArchiveSession::recordsArrived);
        QSignalSpy loading(m_session.get(), &TArchiveSession::loadingShown);

        QVERIFY(readFrom(sim, devAN));

        // The sequence must begin with the connection and end with the completed read, whether or
        // not the clock was written between them.
        QCOMPARE(events.first(), otDevConnect);
        QCOMPARE(events.contains(otClockWrite), autoClock);
        QCOMPARE(events.last(), otArchReadComplete);
        QCOMPARE(m_statuses.contains("Clock synced successfully"), autoClock);
        QVERIFY(m_statuses.last().startsWith("Archive readed: "));
        QCOMPARE(m_session->RecordCount(), 30);
        QCOMPARE(arrived.count(), 1);
        // The single report covers the whole read: it starts at 0, counts 30 records, names the
        // simulator's port and carries true as its last argument.
        QCOMPARE(arrived.first().at(0).toInt(), 0);
        QCOMPARE(arrived.first().at(1).toInt(), 30);
        QCOMPARE(arrived.first().at(2).toString(), sim->portName());
        QCOMPARE(arrived.first().at(3).toBool(), true);
        QVERIFY(loading.count() >= 1);
        QVERIFY(!m_session->IsLoading());
        // A fresh read is not a change that needs saving, so closing after it asks nothing.
        QVERIFY(!m_session->IsModified());
        QVERIFY(!m_session->IsLoadTypeFile());
        // Exactly one backup file is written for this read.
        QCOMPARE(QDir(path("config/Backup/AN-A005")).entryList(QDir::Files).size(), 1);
    }

    // The instrument lost in the middle of a read: what came stays, for saving, and only
    // that is reported as arrived.
    void instrumentGoneDuringRead()
    {
        // With the clock left alone, the read starts as soon as the instrument has answered.
        m_session->SetAutoClock(false);
        KadrelSimulator* sim = instrument(devTL, 200);
        kadrel::sim::SimFaults faults;
        // The simulator hangs up after 5 of the exchanges, so the read of 200 records ends part
        // way through.
        faults.hangUpAfter = 5;
        sim->setFaults(faults);
        QSignalSpy arrived(m_session.get(), &TArchiveSession::recordsArrived);
        QSignalSpy shown(m_session.get(), &TArchiveSession::recordsChanged);
        QVERIFY(m_session->ChooseInstrument({sim->portName(), "instrument", devTL}));

        // Waits for recordsChanged instead of using readFrom, which waits for archiveShown.
        QTRY_VERIFY_WITH_TIMEOUT(shown.count() > 0, WaitMs);
        const int held = m_session->RecordCount();
        // Only part of the archive came, so the count lies strictly between 0 and 200.
        QVERIFY(held > 0 && held < 200);
        QCOMPARE(arrived.count(), 1);
        // The report covers what actually arrived, not the 200 records the instrument held.
        QCOMPARE(arrived.first().at(1).toInt(), held);
        QVERIFY(!m_session->IsLoading());

        // Reporting the port as gone turns the records into ones held as if from a file, with no
        // instrument port, and keeps every record that arrived.
        QVERIFY(m_session->InstrumentGone(sim->portName()));
        QCOMPARE(m_statuses.last(), "Device disconnected");
        QVERIFY(m_session->IsLoadTypeFile());
        QCOMPARE(m_session->InstrumentPort(), QString());
        QCOMPARE(m_session->RecordCount(), held);
    }

    // Which changes are offered for saving before the records on show go.
    void changesNotSaved_data()
    {
        // The test branches on this text: a prefix of "comment" types a comment, and a suffix of
        // "save" saves, so "comment, save" does both.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("modified");
        QTest::newRow("opened") << "none" << false;
        QTest::newRow("comment typed") << "comment" << true;
        // Setting a comment to the value it already has is not a change.
        QTest::newRow("same comment again") << "same comment" << false;
        QTest::newRow("file merged") << "merge" << true;
        QTest::newRow("records deleted") << "delete" << true;
        // DeleteRecords takes a start and a count, so a count of 0 removes nothing and leaves
        // nothing unsaved.
        QTest::newRow("nothing deleted") << "delete none" << false;
        // Starting at 8 with a count of 5 reaches past the last of the 10 records, yet it still
        // counts as a change.
        QTest::newRow("range past the end") << "delete past the end" << true;
        QTest::newRow("saved after a comment") << "comment, save" << false;
    }

    void changesNotSaved()
    {
        QFETCH(QString, change);
        QFETCH(bool, modified);
        const QString file = archive("shown.kadrel1an", devAN, 10);
        QVERIFY(m_session->OpenFile(file));
        if (change.startsWith("comment"))
            m_session->SetComment(2, "typed");
        if (change == "same comment")
            m_session->SetComment(2, m_session->Comment(2));
        if (change == "merge") {
            // Opening a second file of the same model while records are on show asks whether to
            // merge, and Yes merges.
            m_prompts->Answers << IPrompts::Yes;
            QVERIFY(m_session->OpenFile(archive("other.kadrel1an", devAN, 5, 7)));
        }
        if (change == "delete")
            m_session->DeleteRecords(0, 3);
        if (change == "delete none")
            m_session->DeleteRecords(3, 0);
        if (change == "delete past the end")
            m_session->DeleteRecords(8, 5);
        if (change.endsWith("save"))
            m_session->Save();
        QCOMPARE(m_session->IsModified(), modified);

        // Forgets the merge question so that only the question asked by Close is counted.
        m_prompts->Questions.clear();
        // No lets any changes go, so Close succeeds with or without them.
        m_prompts->Answers = {IPrompts::No};
        QVERIFY(m_session->Close());
        // The question comes only when something is unsaved.
        QCOMPARE(m_prompts->Questions.size(), modified ? 1 : 0);
        // A successful Close leaves no driver.
        QVERIFY(!m_session->Driver());
    }

    // The question before changes go: Yes saves them, No lets them go, Cancel (or a save
    // the user did not finish) keeps everything on show. The records come without a file, as
    // from the library, so Yes asks for one.
    void questionBeforeChangesGo_data()
    {
        QTest::addColumn<IPrompts::TAnswer>("answer");
        QTest::addColumn<bool>("fileNamed");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("yes") << IPrompts::Yes << true << true << true;
        // With no save file queued the save dialog returns nothing, so the save is unfinished and
        // everything stays on show.
        QTest::newRow("yes, save dialog cancelled") << IPrompts::Yes << false << false << false;
        QTest::newRow("no") << IPrompts::No << true << true << false;
        QTest::newRow("cancel") << IPrompts::Cancel << true << false << false;
        // A closed question box behaves like Cancel.
        QTest::newRow("box closed") << IPrompts::Closed << true << false << false;
    }

    void questionBeforeChangesGo()
    {
        QFETCH(IPrompts::TAnswer, answer);
        QFETCH(bool, fileNamed);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        QFile file(archive("library.kadrel1an", devAN, 10));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Records loaded from bytes have no file name, which is why Yes has to ask for one.
        QVERIFY(m_session->OpenBytes(devAN, file.readAll()));
        QCOMPARE(m_session->FileName(), QString());
        QVERIFY(!m_session->IsModified());
        m_session->SetComment(4, "typed");
        if (fileNamed)
            m_prompts->SaveFiles << path("kept.kadrel1an");

        m_prompts->Answers = {answer};
        QCOMPARE(m_session->Close(), closed);

        // Whatever the answer, exactly this one question is asked.
        QCOMPARE(m_prompts->Questions, QStringList{"Save changes to the archive?"});
        QCOMPARE(QFileInfo::exists(path("kept.kadrel1an")), saved);
        if (saved)
            QCOMPARE(LoadedDriver(devAN, path("kept.kadrel1an"))->GetComment(4), "typed");
        // A driver remains exactly when the close was refused.
        QCOMPARE(bool(m_session->Driver()), !closed);
        if (!closed) {
            QCOMPARE(m_session->Comment(4), "typed");
            QVERIFY(m_session->IsModified());
        }
    }

    // A file that cannot be read changes nothing of what is on show.
    void unreadableFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The first row has the right extension but broken contents; the second has an extension
        // the session does not read.
        QTest::newRow("not an archive") << "broken.kadrel1an" << QByteArray("not an archive");
        QTest::newRow("unknown extension") << "notes.txt" << QByteArray("anything");
    }

    void unreadableFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString file = archive("shown.kadrel1an", devAN, 10);
        QVERIFY(m_session->OpenFile(file));
        m_session->SetComment(0, "kept");
        // Holds the shared driver so that the test can show the same object is still on show after
        // the failed open.
        const IKadrelPtr shown = m_session->SharedDriver();
        QFile broken(path(name));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(bytes);
        broken.close();
        QSignalSpy changed(m_session.get(), &TArchiveSession::recordsChanged);

        // The failure reaches the caller as a KadrelError thrown from OpenFile.
        QVERIFY_THROWS_EXCEPTION(KadrelError, m_session->OpenFile(path(name)));

        QCOMPARE(m_session->SharedDriver(), shown);
        QCOMPARE(m_session->RecordCount(), 10);
        QCOMPARE(m_session->Comment(0), "kept");
        // The unsaved comment survives, so the failed open neither saved it nor let it go.
        QVERIFY(m_session->IsModified());
        QCOMPARE(changed.count(), 0);
        // No question about unsaved changes was asked for a file that could not be read.
        QVERIFY(m_prompts->Questions.isEmpty());
    }

    // Records deleted from a file stay deleted only on show, and the records after them move
    // up under the selection.
    void deletionFromAFile()
    {
        // A Kadrel-1.TL archive with six records, saved under the matching .kadrel1tl extension.
        const QString file = archive("shown.kadrel1tl", devTL, 6);
        QVERIFY(m_session->OpenFile(file));
        // Marks record 3, which the deletion should move up to index 1.
        m_session->SetComment(3, "moves up");
        QSignalSpy changed(m_session.get(), &TArchiveSession::recordsChanged);

        // Removes the records at 1 and 2, so the six become four and the old record 3 becomes
        // record 1.
        m_session->DeleteRecords(1, 2);

        QCOMPARE(m_session->RecordCount(), 4);
        QCOMPARE(m_session->Comment(1), "moves up");
        QCOMPARE(changed.count(), 1);
        // Exactly one recordsChanged is emitted for the deletion, and its first argument is 2.
        QCOMPARE(changed.first().at(0).toInt(), 2);
        // The file on disk still holds all six records.
        QCOMPARE(RecordCount(file, devTL), 6);
    }
};

// A core application without widgets is enough, since the session and simulators need only the
// event loop.
QTEST_GUILESS_MAIN(TestArchiveSession)
#include "tst_archive_session.moc"
