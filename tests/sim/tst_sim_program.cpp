// The kadrel_sim program as scripts and demonstrations use it: the port and the link on
// standard output, an instrument answering on them, a clean end on SIGTERM, and refused
// options.
#include "raw_port.h"

#include "link/kadrel_types.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace kadrel;

class TestSimProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersAndEndsCleanly()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath("ttyKADREL");
        QProcess sim;
        sim.start(KADREL_SIM_PROGRAM,
                  {"--model", "fx", "--serial", "C017", "--count", "30", "--link", link});
        QVERIFY(sim.waitForStarted());
        // peek leaves the output unread, so the two readLine calls below still get the port name
        // first and the link path second.
        QTRY_VERIFY(sim.peek(4096).count('\n') >= 2);
        const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QCOMPARE(QString::fromLocal8Bit(sim.readLine()).trimmed(), link);
        // The link must be a symbolic link to the port printed on the first line.
        QCOMPARE(QFileInfo(link).symLinkTarget(), port);

        RawPort raw(link);
        QVERIFY(raw.open());
        raw.send(devInfoRequest());
        raw.send(archHeadRequest());
        QTRY_COMPARE(raw.frames.size(), size_t(2));
        // The instrument data is read from byte 8 of the first reply onwards.
        const auto* info = reinterpret_cast<const TKadrelInfo*>(raw.frames[0].constData() + 8);
        QCOMPARE(info->DevType, uint8_t(devFX));
        // The expected value is 3 << 11 | 17 = 6144 + 17 = 6161, compared as 16 bits.
        QCOMPARE(uint16_t(info->SerialNumber), uint16_t(3 << 11 | 17));
        // The archive-head reply is 12 + 76 = 88 bytes long, and its byte 6 must equal the 30
        // given as --count.
        QCOMPARE(raw.frames[1].size(), 12 + 76);
        QCOMPARE(uint8_t(raw.frames[1][6]), uint8_t(30));

        ::kill(pid_t(sim.processId()), SIGTERM);
        QVERIFY(sim.waitForFinished());
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    void refusedOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown model") << QStringList{"--model", "xx"};
        QTest::newRow("serial letter O") << QStringList{"--serial", "O001"};
        QTest::newRow("too many records") << QStringList{"--count", "65536"};
        QTest::newRow("page of 256") << QStringList{"--page-size", "256"};
        QTest::newRow("false start of no frame size") << QStringList{"--false-start", "10"};
        QTest::newRow("missing file") << QStringList{"--file", "/nonexistent/a.kadrel1an"};
        QTest::newRow("file of no model") << QStringList{"--file", "archive.txt"};
    }

    void refusedOptions()
    {
        QFETCH(QStringList, arguments);
        QProcess sim;
        sim.start(KADREL_SIM_PROGRAM, arguments);
        QVERIFY(sim.waitForFinished());
        // Every refused option must give exit code 2, nothing on standard output, and a message on
        // standard error starting with the program's name.
        QCOMPARE(sim.exitCode(), 2);
        QVERIFY(sim.readAllStandardOutput().isEmpty());
        QVERIFY(sim.readAllStandardError().startsWith("kadrel_sim: "));
    }
};

QTEST_GUILESS_MAIN(TestSimProgram)
#include "tst_sim_program.moc"
