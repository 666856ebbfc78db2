// kadrel_connect as a program: --help and --version answered without any display, and SIGINT
// or SIGTERM ending it as closing its window does: settings saved, the demonstration's
// instruments stopped and their folder removed, exit status 0.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace
{

constexpr int WaitMs = 30000;
const QString SettingsPath = QStringLiteral("Documents/Norvent/KADREL-1/Kadrel-1.ini");

// The program's environment: its own home and temporary folder, on the offscreen platform.
QProcessEnvironment programEnvironment(const QString& home, const QString& temp)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", QDir(home).filePath(".config"));
    environment.insert("TMPDIR", temp);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

// True once the process has handlers of its own for SIGINT and SIGTERM.
bool catchesStopSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            const qulonglong caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            const qulonglong wanted = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
            return (caught & wanted) == wanted;
        }
    }
    return false;
}

// Everything in `folder`, dangling links and hidden files included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

} // namespace

class TestConnectProgram : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << "--help"
                                << "--snapshot <FOLDER>";
        QTest::newRow("-h") << "-h"
                            << "--port <PATH>";
        QTest::newRow("--version") << "--version"
                                   << "kadrel_connect " KADREL_VERSION "\n";
    }

    void answersWithoutDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QTemporaryDir home;
        QTemporaryDir temp;
        QProcessEnvironment environment = programEnvironment(home.path(), temp.path());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(KADREL_CONNECT_PROGRAM, {option});
        QVERIFY(program.waitForFinished(WaitMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(QString::fromLocal8Bit(program.readAllStandardOutput()).contains(expected),
                 qPrintable(expected));
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), QString());
        QCOMPARE(entries(temp.path()), QStringList());
    }

    void closesOnSignal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signalNumber");
        // Without settings the program asks for the language before its window shows.
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("demonstration, SIGTERM") << QStringList{"--demo"} << SIGTERM << false;
        QTest::newRow("demonstration, SIGINT") << QStringList{"--demo"} << SIGINT << false;
        QTest::newRow("no demonstration, SIGTERM") << QStringList{} << SIGTERM << false;
        QTest::newRow("language question, SIGTERM") << QStringList{"--demo"} << SIGTERM << true;
    }

    void closesOnSignal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, signalNumber);
        QFETCH(bool, firstRun);
        const bool demo = arguments.contains("--demo");
        QTemporaryDir home;
        QTemporaryDir temp;
        const QString settings = QDir(home.path()).filePath(SettingsPath);
        if (!firstRun) {
            QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
            QFile ini(settings);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Settings]\r\nLanguage=1\r\n");
        }

        QProcess program;
        program.setProcessEnvironment(programEnvironment(home.path(), temp.path()));
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(KADREL_CONNECT_PROGRAM, arguments);
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(catchesStopSignals(program.processId()), WaitMs);
        // The demonstration's instruments are linked in a folder of their own; a run without
        // them makes none.
        const auto instrumentLinks = [&] {
            const QStringList folders = entries(temp.path());
            return folders.size() == 1 ? entries(temp.filePath(folders[0])) : QStringList();
        };
        if (demo)
            QTRY_COMPARE_WITH_TIMEOUT(instrumentLinks().size(), 4, WaitMs);
        else
            QCOMPARE(entries(temp.path()), QStringList());

        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        QVERIFY(program.waitForFinished(WaitMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(entries(temp.path()), QStringList());

        QFile ini(settings);
        if (firstRun) {
            // Nothing was settled: the next start asks again.
            QVERIFY(!ini.exists());
        } else {
            // Written by the window as it closed.
            QVERIFY(ini.open(QIODevice::ReadOnly));
            const QByteArray text = ini.readAll();
            QVERIFY2(text.contains("Placement=") && text.contains("Language=1"), text.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestConnectProgram)
#include "tst_connect_program.moc"
