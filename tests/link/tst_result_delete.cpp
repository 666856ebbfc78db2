// Deleting results on the instrument: only a range the list holds whole is asked for, with
// the AbsIndex of its first record and its exact count; any other range sends nothing and
// leaves the list as it was.
#include "link/frame.h"
#include "sim/kadrel_simulator.h"
#include "test_model.h"

#include <QtTest>

using namespace kadrel::sim;

namespace
{

// The simulated archive holds this many records, and every row's range is judged against it: a
// range is sent only when start >= 0, count >= 1 and start + count <= Records.
constexpr int Records = 10;
constexpr int Timeout = 10000;

} // namespace

class TestResultDelete : public QObject
{
    Q_OBJECT

private slots:
    // For example, "reaching past the end" asks for 8 + 3 = 11 records out of 10, so nothing may
    // be sent.
    void onlyRecordsHeldAreDeleted_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("sent");
        QTest::newRow("three in the middle") << 2 << 3 << true;
        QTest::newRow("all") << 0 << Records << true;
        QTest::newRow("the last one") << Records - 1 << 1 << true;
        QTest::newRow("none") << 2 << 0 << false;
        QTest::newRow("a negative count") << 2 << -1 << false;
        QTest::newRow("a negative start") << -1 << 2 << false;
        QTest::newRow("starting at the end") << Records << 1 << false;
        QTest::newRow("reaching past the end") << Records - 2 << 3 << false;
        // 70000 does not fit the uint16_t count that the request frame carries.
        QTest::newRow("a count beyond any list") << 0 << 70000 << false;
    }

    void onlyRecordsHeldAreDeleted()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(bool, sent);
        KadrelSimulator sim(devAN);
        sim.generateArchive(Records, 4);
        QVERIFY(sim.open());
        TTestModel driver;
        QList<TOperationType> events;
        driver.SetCallback([&events](TOperationType op) { events << op; });
        QVERIFY(driver.Connect(sim.portName()));
        driver.ReadArchive();
        // The whole archive has to be read first, because the driver deletes only records its list
        // already holds.
        QTRY_VERIFY_WITH_TIMEOUT(events.contains(otArchReadComplete), Timeout);
        const QList<uint16_t> before = driver.Nums();
        // The AbsIndex is read only for rows that send a request; in the other rows start may be
        // negative or past the end, and indexing the list there would go out of range.
        const uint16_t firstAbsIndex = sent ? driver.Archive()[size_t(start)]->Base().AbsIndex : 0;
        QList<QByteArray> requests;
        // The request spy is connected after the read, so it records only what RemoveResults
        // sends.
        connect(&sim, &KadrelSimulator::requestReceived,
                [&requests](const QByteArray& frame) { requests << frame; });
        events.clear();

        driver.RemoveResults(start, count, true);
        // A fixed wait is used because, in the refused rows, no event ever arrives that could be
        // waited for.
        QTest::qWait(300);
        if (!sent) {
            QVERIFY(requests.isEmpty());
            QVERIFY(events.isEmpty());
            QCOMPARE(driver.Nums(), before);
            QCOMPARE(sim.memory().count(), Records);
            return;
        }
        QCOMPARE(requests.size(), 1);
        // The whole frame is compared: it must name the first record's AbsIndex and the exact
        // count.
        QCOMPARE(requests[0], kadrel::resultDeleteRequest(firstAbsIndex, uint16_t(count)));
        QCOMPARE(events, QList<TOperationType>{otResultDelete});
        QList<uint16_t> left = before;
        // For start 2 and count 3, the numbers that remain are those at positions 0, 1 and 5 to 9.
        left.remove(start, count);
        QCOMPARE(driver.Nums(), left);
        QCOMPARE(sim.memory().count(), Records - count);
    }
};

QTEST_GUILESS_MAIN(TestResultDelete)
#include "tst_result_delete.moc"
