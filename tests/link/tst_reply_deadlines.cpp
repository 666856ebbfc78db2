// Requests whose reply is lost, late or never comes, against a simulated instrument through a
// real serial port: every kind of request is sent again, the same frame, once its deadline
// has passed; a late reply is used once; after three repeats the operation ends with
// otNoAnswer, and a read ends with the records that came and counters that say so.
#include "link/frame.h"
#include "link/reply_deadlines.h"
#include "sim/kadrel_simulator.h"
#include "test_model.h"

#include <QElapsedTimer>
#include <QtEndian>
#include <QtTest>

using namespace kadrel;
using namespace kadrel::sim;

namespace
{

class TestModel : public TTestModel
{
public:
    void WriteTable(const QByteArray& table) { SendFrame(matWriteRequest(table)); }
    QByteArray Records() const
    {
        QByteArray bytes;
        for (const auto& entry : fArchive)
            bytes.append(reinterpret_cast<const char*>(entry->Raw()), 96);
        return bytes;
    }
};

// The operations a request can belong to, as the tests start them.
enum Operation { opConnect, opRead, opClock, opNamesRead, opNamesWrite };

// Short margins keep the waits short; the deadlines stay above the replies' wire time.
constexpr int MarginMs = 300;
constexpr int Timeout = 30000;

} // namespace

class TestReplyDeadlines : public QObject
{
    Q_OBJECT

    struct Request {
        QByteArray frame;
        qint64 atMs;
    };

    std::unique_ptr<KadrelSimulator> sim;
    std::shared_ptr<TestModel> driver;
    QList<TOperationType> events;
    QList<QPair<int, int>> progress;
    QList<Request> requests;
    QElapsedTimer clock;

    // A driver on a simulated AN instrument of 25 records in pages of 10, identified unless
    // the faults are for the identification.
    void start(const SimFaults& faults, Operation op)
    {
        sim = std::make_unique<KadrelSimulator>(devAN);
        sim->generateArchive(25, 3);
        QVERIFY(sim->open());
        clock.start();
        connect(sim.get(), &KadrelSimulator::requestReceived, this,
                [this](const QByteArray& frame) {
                    requests.append({frame, clock.elapsed()});
                });
        driver = std::make_shared<TestModel>();
        driver->SetReplyTimeout(MarginMs);
        driver->SetCallback([this](TOperationType event) {
            events << event;
            if (event == otArchReadContinue)
                progress << qMakePair(int(driver->GetArchExpected()),
                                      int(driver->GetArchReceived()));
        });
        if (op != opConnect) {
            QVERIFY(driver->Connect(sim->portName()));
            QTRY_COMPARE_WITH_TIMEOUT(events.count(otDevConnect), 1, Timeout);
            events.clear();
            requests.clear();
        }
        sim->setFaults(faults);
        switch (op) {
        case opConnect:
            QVERIFY(driver->Connect(sim->portName()));
            break;
        case opRead:
            driver->ReadArchive();
            break;
        case opClock:
            driver->SynchronyzeClock();
            break;
        case opNamesRead:
            driver->ReadMaterials();
            break;
        case opNamesWrite:
            driver->WriteTable(QByteArray(288, 'n'));
            break;
        }
    }

    QList<Request> requestsOf(uint8_t command) const
    {
        QList<Request> found;
        for (const Request& request : requests)
            if (uint8_t(request.frame[3]) == command)
                found << request;
        return found;
    }

    static TOperationType completion(Operation op)
    {
        const TOperationType events[] = {otDevConnect, otArchReadComplete, otClockWrite, otMatRead,
                                         otMatWrite};
        return events[op];
    }

    static int deadlineMs(uint8_t command, int requestBytes)
    {
        ReplyDeadlines deadlines;
        deadlines.setMarginMs(MarginMs);
        return deadlines.deadlineMs(requestBytes, largestReplySize(command, 96, 288));
    }

    // Every request of the operation in order, each repeat the same frame as the one it
    // stands for and sent no sooner than its deadline (timers may fire 5 % early).
    void expectRepeats(uint8_t command, int lostReplyOf, int repeats)
    {
        const QList<Request> sent = requestsOf(command);
        QVERIFY(sent.size() > lostReplyOf + repeats - 1);
        const Request& original = sent[lostReplyOf];
        const int deadline = deadlineMs(command, int(original.frame.size()));
        for (int i = 1; i <= repeats; ++i) {
            const Request& repeat = sent[lostReplyOf + i];
            QCOMPARE(repeat.frame, original.frame);
            QVERIFY2(repeat.atMs - original.atMs >= i * deadline * 95 / 100,
                     qPrintable(QString("repeat %1 after %2 ms, deadline %3 ms")
                                    .arg(i)
                                    .arg(repeat.atMs - original.atMs)
                                    .arg(deadline)));
        }
    }

    // A read that ended normally: every record once, the progress as without faults.
    void expectWholeRead()
    {
        QCOMPARE(events, (QList<TOperationType>{otArchReadContinue, otArchReadContinue,
                                                otArchReadComplete}));
        QCOMPARE(progress, (QList<QPair<int, int>>{{25, 11}, {25, 21}}));
        QCOMPARE(driver->Records(), sim->memory().bytes());
        QCOMPARE(driver->ArchLastReaded(), uint16_t(25));
        QCOMPARE(driver->ArchStart(), uint16_t(0));
    }

private slots:
    void cleanup()
    {
        driver.reset();
        sim.reset();
        events.clear();
        progress.clear();
        requests.clear();
    }

    void lostReplyIsAskedForAgain_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("dropReply");
        QTest::addColumn<int>("lostReplyOf"); // which request of that command lost its reply
        QTest::newRow("identification") << int(opConnect) << int(cmdDevInfo) << 1 << 0;
        QTest::newRow("archive head") << int(opRead) << int(cmdArchHead) << 1 << 0;
        QTest::newRow("first page") << int(opRead) << int(cmdArchPage) << 2 << 0;
        QTest::newRow("last page") << int(opRead) << int(cmdArchPage) << 4 << 2;
        QTest::newRow("clock") << int(opClock) << int(cmdClockWrite) << 1 << 0;
        QTest::newRow("name table read") << int(opNamesRead) << int(cmdMatRead) << 1 << 0;
        QTest::newRow("name table write") << int(opNamesWrite) << int(cmdMatWrite) << 1 << 0;
    }

    void lostReplyIsAskedForAgain()
    {
        QFETCH(int, op);
        QFETCH(int, command);
        QFETCH(int, dropReply);
        QFETCH(int, lostReplyOf);
        SimFaults faults;
        faults.dropReply = dropReply;
        start(faults, Operation(op));
        const TOperationType done = completion(Operation(op));
        QTRY_COMPARE_WITH_TIMEOUT(events.count(done), 1, Timeout);
        expectRepeats(uint8_t(command), lostReplyOf, 1);
        if (op == opRead) {
            expectWholeRead();
            // The page repeat names the last record held, so nothing is skipped or doubled.
            const QList<Request> pages = requestsOf(cmdArchPage);
            QCOMPARE(pages.size(), 3 + (command == cmdArchPage ? 1 : 0));
        } else {
            QCOMPARE(events, QList<TOperationType>{done});
        }
        if (op == opNamesWrite)
            QCOMPARE(sim->nameTable(), QByteArray(288, 'n'));
        if (op == opClock)
            QVERIFY(sim->clock().isValid());
    }

    void lateReplyIsUsedOnce_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("delayReply");
        QTest::addColumn<int>("lateReplyOf"); // which request of that command is answered late
        QTest::addColumn<int>("deadlinesPassed");
        QTest::addColumn<bool>("joined");
        QTest::newRow("identification past one deadline")
            << int(opConnect) << int(cmdDevInfo) << 1 << 0 << 1 << false;
        QTest::newRow("head past two deadlines")
            << int(opRead) << int(cmdArchHead) << 1 << 0 << 2 << false;
        QTest::newRow("head joined to its repeat's reply")
            << int(opRead) << int(cmdArchHead) << 1 << 0 << 1 << true;
        QTest::newRow("first page past one deadline")
            << int(opRead) << int(cmdArchPage) << 2 << 0 << 1 << false;
        QTest::newRow("last page past one deadline, copy after the end")
            << int(opRead) << int(cmdArchPage) << 4 << 2 << 1 << false;
        QTest::newRow("clock past one deadline")
            << int(opClock) << int(cmdClockWrite) << 1 << 0 << 1 << false;
        QTest::newRow("name table past two deadlines")
            << int(opNamesRead) << int(cmdMatRead) << 1 << 0 << 2 << false;
    }

    // The late reply answers the request; the replies to its repeats, which follow it, are
    // copies and change nothing.
    void lateReplyIsUsedOnce()
    {
        QFETCH(int, op);
        QFETCH(int, command);
        QFETCH(int, delayReply);
        QFETCH(int, lateReplyOf);
        QFETCH(int, deadlinesPassed);
        QFETCH(bool, joined);
        SimFaults faults;
        if (joined) {
            faults.joinReply = delayReply;
        } else {
            faults.delayReply = delayReply;
            faults.delayMs = deadlineMs(uint8_t(command), 12) * deadlinesPassed +
                             deadlineMs(uint8_t(command), 12) / 2;
        }
        start(faults, Operation(op));
        const TOperationType done = completion(Operation(op));
        QTRY_COMPARE_WITH_TIMEOUT(events.count(done), 1, Timeout);
        // Long enough for every copy to arrive.
        QTest::qWait(deadlineMs(uint8_t(command), 12) + 500);
        expectRepeats(uint8_t(command), lateReplyOf, deadlinesPassed);
        if (op == opRead)
            expectWholeRead();
        else
            QCOMPARE(events, QList<TOperationType>{done});
        QCOMPARE(events.count(otNoAnswer), 0);
    }

    void unansweredRequestIsGivenUp_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("muteAfter");
        QTest::addColumn<int>("recordsRead");
        QTest::newRow("identification") << int(opConnect) << int(cmdDevInfo) << 0 << 0;
        QTest::newRow("archive head") << int(opRead) << int(cmdArchHead) << 0 << 0;
        QTest::newRow("a page") << int(opRead) << int(cmdArchPage) << 2 << 11;
        QTest::newRow("clock") << int(opClock) << int(cmdClockWrite) << 0 << 0;
        QTest::newRow("name table read") << int(opNamesRead) << int(cmdMatRead) << 0 << 0;
        QTest::newRow("name table write") << int(opNamesWrite) << int(cmdMatWrite) << 0 << 0;
    }

    void unansweredRequestIsGivenUp()
    {
        QFETCH(int, op);
        QFETCH(int, command);
        QFETCH(int, muteAfter);
        QFETCH(int, recordsRead);
        SimFaults faults;
        faults.muteAfter = muteAfter;
        start(faults, Operation(op));
        QTRY_COMPARE_WITH_TIMEOUT(events.count(otNoAnswer), 1, Timeout);
        QCOMPARE(driver->GetFailedOperation(), completion(Operation(op)));
        const int lostReplyOf = int(requestsOf(uint8_t(command)).size()) - 4;
        QVERIFY(lostReplyOf >= 0);
        expectRepeats(uint8_t(command), lostReplyOf, ReplyDeadlines::Repeats);
        // Nothing more is sent, and nothing else is raised.
        const int sent = int(requests.size());
        QTest::qWait(deadlineMs(uint8_t(command), 12) + 300);
        QCOMPARE(int(requests.size()), sent);
        QCOMPARE(events.count(otNoAnswer), 1);
        QCOMPARE(events.count(completion(Operation(op))), 0);
        if (op != opRead)
            return;

        // The read ended with what came; the next one starts from there, and its counters and
        // summary are those of a read of the whole archive into a list of `recordsRead`.
        QCOMPARE(int(driver->Archive().size()), recordsRead);
        QCOMPARE(int(driver->GetArchReceived()), recordsRead);
        QCOMPARE(int(driver->GetArchExpected()), recordsRead);
        QCOMPARE(driver->Records(), sim->memory().bytes().left(recordsRead * 96));
        sim->setFaults({});
        events.clear();
        progress.clear();
        driver->ReadArchive();
        QTRY_COMPARE_WITH_TIMEOUT(events.count(otArchReadComplete), 1, Timeout);
        QCOMPARE(progress, (QList<QPair<int, int>>{{25, 11}, {25, 21}}));
        const TArchDupStat stat = driver->RemoveDuplicates();
        QCOMPARE(stat.Duplicates, recordsRead);
        QCOMPARE(stat.Uniquie, 25);
        QCOMPARE(stat.New, 25 - recordsRead);
        QCOMPARE(driver->Records(), sim->memory().bytes());
    }
};

QTEST_GUILESS_MAIN(TestReplyDeadlines)
#include "tst_reply_deadlines.moc"
