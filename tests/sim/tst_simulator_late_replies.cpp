// The simulated instrument's faults of timing and noise as a bare serial port sees them: a
// reply sent late with the ones after it behind it, an instrument that answers only some time
// after it was plugged in or stops answering after some replies, and noise announcing a frame
// before every reply.
#include "raw_port.h"

#include "sim/kadrel_simulator.h"

#include <QElapsedTimer>
#include <QtTest>
#include <memory>

using namespace kadrel;
using namespace kadrel::sim;

class TestSimulatorLateReplies : public QObject
{
    Q_OBJECT

private:
    // The simulator with the faults set and a port open on it.
    bool start(const SimFaults& faults)
    {
        sim = std::make_unique<KadrelSimulator>(devTL);
        sim->generateArchive(30, 5);
        sim->setFaults(faults);
        if (!sim->open())
            return false;
        port = std::make_unique<RawPort>(sim->portName());
        return port->open();
    }

    std::unique_ptr<KadrelSimulator> sim;
    std::unique_ptr<RawPort> port;

private slots:
    void cleanup()
    {
        port.reset();
        sim.reset();
    }

    void delayedReplyKeepsTheOrder()
    {
        SimFaults faults;
        faults.delayReply = 1;
        faults.delayMs = 1000;
        QVERIFY(start(faults));
        QElapsedTimer clock;
        clock.start();
        port->send(devInfoRequest());
        port->send(archHeadRequest());
        QTRY_VERIFY(!port->frames.empty());
        QVERIFY2(clock.elapsed() >= 980, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE(port->frames.size(), size_t(2));
        QCOMPARE(uint8_t(port->frames[0][3]), uint8_t(cmdDevInfo));
        QCOMPARE(uint8_t(port->frames[1][3]), uint8_t(cmdArchHead));

        // Only that reply is late.
        clock.restart();
        QVERIFY(!port->exchange(matReadRequest()).isEmpty());
        QVERIFY(clock.elapsed() < 500);
    }

    void answersOnlyAfterAWhile()
    {
        SimFaults faults;
        faults.answerAfterMs = 600;
        QVERIFY(start(faults));
        port->send(devInfoRequest());
        QTRY_COMPARE(sim->requestCount(), 1);
        QTest::qWait(100);
        QVERIFY(port->frames.empty());
        QTest::qWait(600);
        QVERIFY(!port->exchange(devInfoRequest()).isEmpty());
    }

    void stopsAnsweringAfterSomeReplies()
    {
        SimFaults faults;
        faults.muteAfter = 2;
        QVERIFY(start(faults));
        QVERIFY(!port->exchange(devInfoRequest()).isEmpty());
        QVERIFY(!port->exchange(archHeadRequest()).isEmpty());
        port->send(archPageRequest(29));
        QTRY_COMPARE(sim->requestCount(), 3);
        QTest::qWait(200);
        QCOMPARE(port->frames.size(), size_t(2));
    }

    void falseStartBeforeEveryReply_data()
    {
        QTest::addColumn<int>("announced");
        QTest::newRow("shorter than the reply") << 12;
        QTest::newRow("longer than the reply") << 1024;
    }

    // The noise precedes each reply unchanged; the port layer's reassembly still finds every
    // reply whole.
    void falseStartBeforeEveryReply()
    {
        QFETCH(int, announced);
        SimFaults faults;
        faults.falseStart = announced;
        QVERIFY(start(faults));
        port->send(devInfoRequest());
        port->send(archHeadRequest());
        QTRY_COMPARE(port->frames.size(), size_t(2));
        const QByteArray noise = FalseStart(announced);
        QCOMPARE(noise.count(char(FrameStart)), 1);
        QCOMPARE(port->received, noise + port->frames[0] + noise + port->frames[1]);
        QCOMPARE(uint8_t(port->frames[1][3]), uint8_t(cmdArchHead));
    }
};

QTEST_GUILESS_MAIN(TestSimulatorLateReplies)
#include "tst_simulator_late_replies.moc"
