// The window on an instrument that loses, delays or never sends replies: a read resumes and
// completes whole, a read whose instrument stops answering ends with its records on show and
// says so, every other silent operation has its own status text, and an instrument that
// starts answering only a while after it was attached is listed and read.
#include "reliability_fixture.h"

#include "models/driver_factory.h"
#include "models/string_grid.h"

#include <QComboBox>

namespace
{

QString BackupFolderOf(TKadrelType model)
{
    return QLatin1String(ModelInfo(model)->Code) + QStringLiteral("-A005");
}

} // namespace

class TestLinkRecovery : public QObject
{
    Q_OBJECT

    std::unique_ptr<TRig> m_rig;

    QComboBox* instrumentList() const
    {
        return m_rig->Window->findChild<QComboBox*>(QStringLiteral("sDevSelectBox"));
    }

private slots:
    void init() { m_rig = std::make_unique<TRig>(); }
    void cleanup() { m_rig.reset(); }

    void readRecovers_data()
    {
        QTest::addColumn<TKadrelType>("model");
        QTest::addColumn<bool>("autoClock");
        QTest::addColumn<int>("dropReply");
        QTest::addColumn<int>("delayReply");
        QTest::addColumn<int>("falseStart");
        // Replies count from 1: the scan's identification, the connection's, (the clock's,)
        // the head, then the pages of 10, 10 and 4 records.
        QTest::newRow("the head reply lost") << devAN << false << 3 << 0 << 0;
        QTest::newRow("the first page lost") << devAN << false << 4 << 0 << 0;
        QTest::newRow("a middle page lost") << devAN << false << 5 << 0 << 0;
        QTest::newRow("the last page lost") << devAN << false << 6 << 0 << 0;
        QTest::newRow("the clock acknowledgement lost") << devAN << true << 3 << 0 << 0;
        QTest::newRow("a page later than its deadline") << devAN << false << 0 << 5 << 0;
        for (TKadrelType model : {devAN, devTL, devEG, devFX}) {
            for (int announced : {12, 1024}) {
                QTest::addRow("%s, noise announcing %d bytes before every reply",
                              ModelInfo(model)->Code, announced)
                    << model << false << 0 << 0 << announced;
            }
        }
    }

    // The read completes with every record once, the summary of a faultless read, and one
    // backup.
    void readRecovers()
    {
        QFETCH(TKadrelType, model);
        QFETCH(bool, autoClock);
        QFETCH(int, dropReply);
        QFETCH(int, delayReply);
        QFETCH(int, falseStart);
        if (autoClock)
            m_rig->writeSettings("[Settings]\r\nLanguage=1\r\nAutoClock=1\r\n");
        KadrelSimulator* instrument = m_rig->addInstrument(model, SerialA(5), 25, 1);
        SimFaults faults;
        faults.dropReply = dropReply;
        faults.delayReply = delayReply;
        faults.delayMs = 4000; // past the deadline of a page, 3.1 s
        faults.falseStart = falseStart;
        instrument->setFaults(faults);

        m_rig->start();
        QVERIFY(m_rig->waitForArchives(1));
        // Copies of the replies asked for twice arrive meanwhile and change nothing.
        QTest::qWait(500);
        QCOMPARE(m_rig->status(),
                 QStringLiteral("Archive readed: 0 duplicate, 25 unique, 25 new entries. "));
        QCOMPARE(m_rig->events(otArchReadComplete), 1);
        QCOMPARE(m_rig->events(otNoAnswer), 0);
        const int size = instrument->recordSize();
        QCOMPARE(HeldRecords(ShownDriver(), size), instrument->memory().bytes());
        QCOMPARE(m_rig->Window->Tables().BasicCells().RowCount(), 26);
        QVERIFY(m_rig->tablesShown());
        const QStringList backups = m_rig->backups(BackupFolderOf(model));
        QCOMPARE(backups.size(), 1);
        if (autoClock) {
            QVERIFY(instrument->clock().isValid());
            QCOMPARE(m_rig->Window->StatusLog.count("Clock synced successfully"), 1);
        }
    }

    // After the third repeat of a page without a reply the read ends: the records that came
    // are on show and can be saved; Read then reads the whole archive again.
    void readGivesUp()
    {
        KadrelSimulator* instrument = m_rig->addInstrument(devAN, SerialA(5), 25, 1);
        SimFaults faults;
        faults.muteAfter = 4; // both identifications, the head and the first page
        instrument->setFaults(faults);
        const QByteArray firstEleven = instrument->memory().bytes().left(11 * 96);

        m_rig->start();
        QVERIFY(m_rig->waitFor([this] { return m_rig->events(otNoAnswer) > 0; }));
        QCOMPARE(m_rig->status(),
                 QStringLiteral("The instrument does not answer; records read: 11"));
        QCOMPARE(m_rig->events(otNoAnswer), 1);
        QCOMPARE(m_rig->events(otArchReadComplete), 0);
        QVERIFY(m_rig->tablesShown());
        QCOMPARE(m_rig->Window->Tables().BasicCells().RowCount(), 12);
        QCOMPARE(HeldRecords(ShownDriver(), 96), firstEleven);
        QVERIFY(m_rig->backups(BackupFolderOf(devAN)).isEmpty());

        const QString saved = m_rig->file("partial.kadrel1an");
        m_rig->Prompts->SaveFiles << saved;
        m_rig->trigger("ActionSaveAs");
        QCOMPARE(m_rig->Prompts->Errors, QStringList());
        QCOMPARE(m_rig->status(), QStringLiteral("File saved"));
        IKadrelPtr copy = CreateModelDriver(devAN);
        QVERIFY(copy->LoadFromFile(saved));
        QCOMPARE(HeldRecords(copy, 96), firstEleven);

        instrument->setFaults({});
        m_rig->trigger("ActionRead");
        QVERIFY(m_rig->waitForArchives(1));
        QCOMPARE(m_rig->status(),
                 QStringLiteral("Archive readed: 11 duplicate, 25 unique, 14 new entries. "));
        QCOMPARE(HeldRecords(ShownDriver(), 96), instrument->memory().bytes());
        QCOMPARE(m_rig->backups(BackupFolderOf(devAN)).size(), 1);
    }

    void silentOperationSays_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("autoClock");
        QTest::addColumn<int>("muteAfter");
        QTest::addColumn<QString>("command"); // run once the archive is on show
        QTest::addColumn<QString>("text");
        QTest::newRow("identification")
            << 1 << false << 1 << QString() << "The instrument does not answer; not connected";
        QTest::newRow("archive head, in Russian")
            << 0 << false << 2 << QString() << "Прибор не отвечает; прочитано записей: 0";
        QTest::newRow("clock, in Russian")
            << 0 << true << 2 << QString() << "Прибор не отвечает; часы не синхронизованы";
        QTest::newRow("name table read") << 1 << false << -1 << "names read"
                                         << "The instrument does not answer; titles not read";
        QTest::newRow("name table write, in Russian") << 0 << false << -1 << "names write"
                                                      << "Прибор не отвечает; названия не записаны";
    }

    void silentOperationSays()
    {
        QFETCH(int, language);
        QFETCH(bool, autoClock);
        QFETCH(int, muteAfter);
        QFETCH(QString, command);
        QFETCH(QString, text);
        m_rig->writeSettings(QStringLiteral("[Settings]\r\nLanguage=%1\r\nAutoClock=%2\r\n")
                                 .arg(language)
                                 .arg(autoClock ? 1 : 0)
                                 .toLatin1());
        KadrelSimulator* instrument = m_rig->addInstrument(devTL, SerialA(5), 8, 1);
        SimFaults faults;
        faults.muteAfter = muteAfter;
        instrument->setFaults(faults);

        m_rig->start();
        if (!command.isEmpty()) {
            QVERIFY(m_rig->waitForArchives(1));
            SimFaults silent;
            silent.silent = true;
            instrument->setFaults(silent);
            if (command == "names read") {
                m_rig->trigger("ActionNames");
            } else {
                TStringGrid names;
                ShownDriver()->UpdateMaterialsGrid(names);
                ShownDriver()->ApplyMaterials(names);
            }
        }
        QVERIFY(m_rig->waitFor([this] { return m_rig->events(otNoAnswer) > 0; }));
        QCOMPARE(m_rig->status(), text);
        QTest::qWait(300);
        QCOMPARE(m_rig->events(otNoAnswer), 1);
        // A clock that was not confirmed starts no read.
        if (autoClock)
            QCOMPARE(m_rig->events(otArchReadComplete) + m_rig->events(otArchReadContinue), 0);
    }

    // Chosen again to merge, the instrument does not answer: the records held before come
    // back from behind the loading view.
    void mergeWithSilentInstrument()
    {
        KadrelSimulator* instrument = m_rig->addInstrument(devTL, SerialA(5), 8, 1);
        m_rig->start();
        QVERIFY(m_rig->waitForArchives(1));
        SimFaults silent;
        silent.silent = true;
        instrument->setFaults(silent);

        m_rig->Prompts->Answers << IPrompts::Yes;
        QComboBox* list = instrumentList();
        list->setCurrentIndex(0);
        emit list->activated(0);
        QCOMPARE(m_rig->Prompts->Questions, QStringList{"Merge results from files/devices?"});
        QVERIFY(!m_rig->tablesShown());
        QVERIFY(m_rig->waitFor([this] { return m_rig->events(otNoAnswer) > 0; }));
        QCOMPARE(m_rig->status(), QStringLiteral("The instrument does not answer; not connected"));
        QVERIFY(m_rig->tablesShown());
        QCOMPARE(HeldRecords(ShownDriver(), 84), instrument->memory().bytes());
        QCOMPARE(m_rig->Window->Tables().BasicCells().RowCount(), 9);
    }

    void lateInstrumentIsListed_data()
    {
        QTest::addColumn<bool>("atStartUp");
        QTest::newRow("attached at start-up") << true;
        QTest::newRow("plugged in while nothing is on show") << false;
    }

    // An instrument that starts answering 6 s after it was attached is asked again until it
    // answers, then listed and read as if just plugged in; it is not asked all the while.
    void lateInstrumentIsListed()
    {
        QFETCH(bool, atStartUp);
        KadrelSimulator* instrument =
            m_rig->addInstrument(devFX, SerialA(3), 12, atStartUp ? 1 : 0);
        QElapsedTimer sinceAttached;
        int askedWhileMute = 0;
        connect(instrument, &KadrelSimulator::requestReceived, instrument,
                [&] { askedWhileMute += sinceAttached.elapsed() < 6000; });
        SimFaults faults;
        faults.answerAfterMs = 6000;
        if (atStartUp) {
            instrument->setFaults(faults);
            sinceAttached.start();
        }
        m_rig->start();
        if (!atStartUp) {
            QTest::qWait(300);
            instrument->setFaults(faults);
            sinceAttached.start();
            QVERIFY(QFile::link(instrument->portName(), m_rig->port(1)));
        }

        QVERIFY(m_rig->waitForArchives(1));
        QVERIFY(sinceAttached.elapsed() >= 6000);
        QComboBox* list = instrumentList();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->itemText(0), QStringLiteral("Kadrel-1.FX № A003"));
        QCOMPARE(HeldRecords(ShownDriver(), 76), instrument->memory().bytes());
        // Each wait asks twice (a request and its repeat); the waits come 2 s apart and at
        // device changes, which pseudo-terminals opened elsewhere on the machine make too. A
        // port polled meanwhile would be asked dozens of times.
        QVERIFY2(askedWhileMute >= 2 && askedWhileMute <= 12,
                 qPrintable(QString::number(askedWhileMute)));
    }
};

QTEST_MAIN(TestLinkRecovery)
#include "tst_link_recovery.moc"
