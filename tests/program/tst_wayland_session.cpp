// kadrel_connect in a Wayland-only session: no X display, no platform named, only a Wayland
// compositor (weston on its headless backend, started and stopped by the test). The
// demonstration connects, reads, and saves its archive and a picture of its window. Skipped
// where weston is missing or cannot start.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

constexpr int WaitMs = 60000;
const QString Socket = QStringLiteral("kadrel-test");

} // namespace

class TestWaylandSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString weston = QStandardPaths::findExecutable("weston");
        if (weston.isEmpty())
            QSKIP("weston is not installed (Debian package weston)");
        QVERIFY(m_runtime.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_compositor.setProcessEnvironment(environment);
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        m_compositor.start(weston, {"--backend=headless-backend.so", "--socket=" + Socket,
                                    "--idle-time=0", "--no-config"});
        const QString socket = m_runtime.filePath(Socket);
        const bool listening = QTest::qWaitFor(
            [&] { return QFile::exists(socket) || m_compositor.state() == QProcess::NotRunning; },
            WaitMs);
        if (!listening || !QFile::exists(socket)) {
            const QByteArray log = m_compositor.readAll().trimmed();
            QSKIP(qPrintable("weston did not start: " + log.mid(log.lastIndexOf('\n') + 1)));
        }
    }

    void cleanupTestCase()
    {
        if (m_compositor.state() == QProcess::NotRunning)
            return;
        m_compositor.terminate();
        m_compositor.waitForFinished();
    }

    void demonstrationRuns()
    {
        QTemporaryDir home;
        QTemporaryDir snapshot;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With neither an X display nor a platform named, Wayland is the only platform that
        // can start.
        environment.remove("DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        environment.insert("WAYLAND_DISPLAY", Socket);
        environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        environment.insert("XDG_SESSION_TYPE", "wayland");
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", QDir(home.path()).filePath(".config"));
        // The headless compositor has no seat (no keyboard, no pointer), and Qt 6.4's own
        // Wayland text input then reads a missing input device as soon as the instrument list
        // opens. Any other input method avoids that; sessions with a keyboard need nothing.
        environment.insert("QT_IM_MODULE", "compose");

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(KADREL_CONNECT_PROGRAM, {"--demo", "--snapshot", snapshot.path()});
        QVERIFY(program.waitForFinished(WaitMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFileInfo(snapshot.filePath("demo.kadrel1an")).size() > 0);
        const QImage picture(snapshot.filePath("window.png"));
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() >= 800 && picture.height() >= 600);
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_compositor;
};

QTEST_GUILESS_MAIN(TestWaylandSession)
#include "tst_wayland_session.moc"
