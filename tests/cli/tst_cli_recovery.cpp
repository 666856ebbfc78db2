// kadrel-cli on instruments that lose or delay replies: each request waits --timeout beyond
// its wire time, is sent again up to three times, and the archive file holds every record
// once; an instrument silent through all four ends the command.
#include "cli_fixture.h"

#include "sim/kadrel_simulator.h"

#include <QTemporaryDir>
#include <QtTest>

using kadrel::sim::KadrelSimulator;
using kadrel::sim::SimFaults;

class TestCliRecovery : public QObject
{
    Q_OBJECT

private slots:
    void readCompletesThroughLostReplies_data()
    {
        QTest::addColumn<bool>("syncClock");
        QTest::addColumn<int>("dropReply");
        QTest::addColumn<int>("delayReply");
        // Replies count from 1: two identifications, (the clock,) the head, then the pages.
        QTest::newRow("the head reply lost") << false << 3 << 0;
        QTest::newRow("a page lost") << false << 5 << 0;
        QTest::newRow("the clock acknowledgement lost") << true << 3 << 0;
        QTest::newRow("a page later than its deadline") << false << 0 << 4;
    }

    void readCompletesThroughLostReplies()
    {
        QFETCH(bool, syncClock);
        QFETCH(int, dropReply);
        QFETCH(int, delayReply);
        KadrelSimulator sim(devEG);
        QVERIFY(sim.open());
        sim.generateArchive(25, 8);
        SimFaults faults;
        faults.dropReply = dropReply;
        faults.delayReply = delayReply;
        faults.delayMs = 3000; // a page's deadline here: 1.9 s of wire time and 0.3 s
        sim.setFaults(faults);
        QTemporaryDir folder;

        QStringList arguments = {"read",         "--port",    sim.portName(), "--out",
                                 "eg.kadrel1eg", "--timeout", "0.3"};
        if (syncClock)
            arguments << "--sync-clock";
        const CliRun run = runCli(arguments, folder.path());
        QVERIFY(run.finished);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        QCOMPARE(run.outText().split(u'\n').first(),
                 "Archive readed: 0 duplicate, 25 unique, 25 new entries.");
        QCOMPARE(readBytes(folder.filePath("eg.kadrel1eg")),
                 archiveBytes(sim.info(), sim.memory().bytes(), 84));
        QCOMPARE(sim.clock().isValid(), syncClock);
    }

    void silentInstrumentIsAskedFourTimes()
    {
        KadrelSimulator sim(devFX);
        QVERIFY(sim.open());
        SimFaults faults;
        faults.silent = true;
        sim.setFaults(faults);
        const CliRun run = runCli({"info", "--port", sim.portName(), "--timeout", "0.2"});
        QVERIFY(run.finished);
        QCOMPARE(run.status, 3);
        QCOMPARE(run.errLines(),
                 QStringList{"kadrel-cli: " + sim.portName() +
                             ": the instrument did not answer, asked 4 times 0.2 s apart"});
        QCOMPARE(sim.requestCount(), 4);
    }
};

QTEST_GUILESS_MAIN(TestCliRecovery)
#include "tst_cli_recovery.moc"
