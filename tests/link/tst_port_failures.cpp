// One failure of the instrument's port, one report: a port that cannot be opened again, a
// write to a line whose instrument has gone, a hang-up while a reply is awaited and a command
// to a closed port each raise otDevDisconnected exactly once, and nothing is sent again
// afterwards.
#include "link/frame.h"
#include "sim/kadrel_simulator.h"
#include "test_model.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace kadrel::sim;

namespace
{

enum Failure { failReopen, failWrite, failHangUp, failClosedPort };

constexpr int Timeout = 10000;

} // namespace

class TestPortFailures : public QObject
{
    Q_OBJECT

private slots:
    void oneFailureOneReport_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("the port cannot be opened again") << int(failReopen);
        QTest::newRow("a write after the instrument went") << int(failWrite);
        QTest::newRow("a hang-up while a reply is awaited") << int(failHangUp);
        QTest::newRow("a command to a closed port") << int(failClosedPort);
    }

    void oneFailureOneReport()
    {
        QFETCH(int, failure);
        QTemporaryDir dir;
        const QString link = dir.filePath("ttyKADREL");
        KadrelSimulator sim(devAN);
        sim.generateArchive(5, 1);
        QVERIFY(sim.open());
        QVERIFY(sim.setLinkPath(link));
        QSignalSpy requests(&sim, &KadrelSimulator::requestReceived);

        TTestModel driver;
        QList<TOperationType> events;
        driver.SetCallback([&events](TOperationType op) { events << op; });
        if (failure != failClosedPort) {
            QVERIFY(driver.Connect(link));
            QTRY_COMPARE_WITH_TIMEOUT(events, QList<TOperationType>{otDevConnect}, Timeout);
            events.clear();
        }

        switch (failure) {
        case failReopen:
            // Gone before the event loop could tell: reopening fails, and so does the
            // identification request that Connect sends after it.
            sim.hangUp();
            QVERIFY(driver.Connect(link));
            break;
        case failWrite:
            sim.hangUp();
            driver.SynchronyzeClock();
            break;
        case failHangUp: {
            SimFaults faults;
            faults.hangUpAfter = 1; // the head answered, the first page request unplugs
            sim.setFaults(faults);
            driver.ReadArchive();
            break;
        }
        case failClosedPort:
            driver.SynchronyzeClock();
            driver.ReadMaterials();
            break;
        }

        QTRY_VERIFY_WITH_TIMEOUT(events.contains(otDevDisconnected), Timeout);
        const int sent = int(requests.size());
        // Past every deadline a request could have had: no repeat and no second report.
        QTest::qWait(1500);
        QCOMPARE(events.count(otDevDisconnected), 1);
        QCOMPARE(events.count(otNoAnswer), 0);
        QCOMPARE(int(requests.size()), sent);
        QCOMPARE(driver.GetPortName(), QStringLiteral("COM?"));
    }
};

QTEST_GUILESS_MAIN(TestPortFailures)
#include "tst_port_failures.moc"
