/*
 * Starts kadrel_connect against two simulated instruments and measures how long it takes to first
 * ask them, its CPU share while idle, and whether it ends cleanly on SIGTERM; it also runs a
 * separate memory program and parses the three figures it prints. TSimProcess wraps one simulator
 * process and counts the requests it logs on standard error. RunEventLoop drives Qt's event loop
 * so those counts update while the benchmark waits. Each figures struct starts with Ok false, and
 * only the last step of a run that passes sets it.
 */
#include "bench/bench_process.h"

#include "bench/bench_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace kadrel::bench
{

namespace
{

// Used both for the simulator printing its first line and for the program's first request to any
// instrument; 20 s each.
constexpr int StartTimeoutMs = 20000;
// An instrument counts as quiet once 2 s have passed since its last logged request.
constexpr int QuietMs = 2000;
// Bounds the wait for quiet, the wait for the program to exit after SIGTERM, and the wait for the
// memory program to finish.
constexpr int SettleTimeoutMs = 60000;

// Runs the event loop for `ms`, or until `done` holds when given.
void RunEventLoop(int ms, const std::function<bool()>& done = {})
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(ms);
    // No slot quits the loop: the single-shot deadline's own timer event wakes processEvents, and
    // once it has fired isActive turns false. `done` is checked after each batch of events, so it
    // sees state changed by the handlers those events ran.
    while (deadline.isActive() && !(done && done()))
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

// One kadrel_sim instrument that reports every request it hears.
class TSimProcess
{
public:
    // The simulator starts at once; QProcess reads its output only while events are processed, so
    // the counters below change only inside RunEventLoop.
    TSimProcess(const QString& model, const QString& link)
    {
        m_process.start(QStringLiteral(KADREL_SIM_PROGRAM),
                        {QStringLiteral("--model"), model, QStringLiteral("--link"), link,
                         QStringLiteral("--verbose")});
        QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] {
            const QByteArray text = m_process.readAllStandardError();
            // Counts every occurrence of the word in the chunk read, so a chunk holding three
            // request lines adds three, and restarts the clock the quiet check reads.
            m_requests += int(text.count("request"));
            m_lastRequest.start();
        });
    }
    // Asks the simulator to end and blocks until it does, up to QProcess's default wait of 30 s.
    ~TSimProcess()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }

    // True once the instrument is on its port.
    bool WaitReady()
    {
        // Readiness is a full line on the simulator's standard output; the line is left unread, so
        // the same check can be repeated after the loop.
        RunEventLoop(StartTimeoutMs, [this] { return m_process.canReadLine(); });
        return m_process.canReadLine();
    }
    int Requests() const { return m_requests; }
    qint64 MsSinceLastRequest() const
    {
        // Returns -1 before any request has been heard, and the quiet check treats that as not
        // quiet, since -1 is below QuietMs.
        return m_lastRequest.isValid() ? m_lastRequest.elapsed() : -1;
    }

private:
    QProcess m_process;
    int m_requests = 0;
    QElapsedTimer m_lastRequest;
};

// A home folder whose settings file holds the language, so that no question is asked.
QProcessEnvironment ProgramEnvironment(const QString& home)
{
    // The settings file goes under the Documents folder of the scratch home; WriteOnly truncates a
    // file left from an earlier run, and a failed open is ignored.
    const QString settings = QDir(home).filePath(QStringLiteral("Documents/Norvent/KADREL-1"));
    QDir().mkpath(settings);
    QFile ini(QDir(settings).filePath(QStringLiteral("Kadrel-1.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Settings]\r\nLanguage=1\r\n");
    QDir().mkpath(QDir(home).filePath(QStringLiteral(".config")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program open its window without a display, and HOME and the
    // XDG folders point its settings and documents into the scratch home.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QDir(home).filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"),
                       QDir(home).filePath(QStringLiteral("Documents")));
    return environment;
}

} // namespace

// Each simulator gets a link path under scratch/ports, which is passed to the program as one
// --port argument, in the order an, fx.
TProgramFigures RunProgramIdle(const QString& scratchFolder, double idleSeconds)
{
    TProgramFigures figures;
    const QString links = QDir(scratchFolder).filePath(QStringLiteral("ports"));
    QDir().mkpath(links);
    std::vector<std::unique_ptr<TSimProcess>> instruments;
    QStringList arguments;
    for (const QString& model : {QStringLiteral("an"), QStringLiteral("fx")}) {
        const QString link = QDir(links).filePath(model);
        instruments.push_back(std::make_unique<TSimProcess>(model, link));
        // Returning here destroys the instruments vector, which terminates any simulator already
        // started.
        if (!instruments.back()->WaitReady()) {
            figures.Failure = QStringLiteral("kadrel_sim did not start");
            return figures;
        }
        arguments << QStringLiteral("--port") << link;
    }
    // Sums the requests heard by both simulators; like quiet, it reads counters that change only
    // while the event loop runs.
    const auto requests = [&] {
        int count = 0;
        for (const auto& instrument : instruments)
            count += instrument->Requests();
        return count;
    };
    // True only when every instrument has heard at least one request and none for 2 s; e.g. last
    // requests 2500 ms and 1200 ms ago give false.
    const auto quiet = [&] {
        for (const auto& instrument : instruments)
            if (instrument->MsSinceLastRequest() < QuietMs)
                return false;
        return true;
    };

    // Declared after the instruments, so on any return the program is destroyed before the
    // simulators it talks to.
    QProcess program;
    program.setProcessEnvironment(
        ProgramEnvironment(QDir(scratchFolder).filePath(QStringLiteral("home"))));
    // The program's output goes straight to the benchmark's own channels.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(KADREL_CONNECT_PROGRAM), arguments);
    RunEventLoop(StartTimeoutMs, [&] { return requests() > 0; });
    // Startup spans from process start to the first request either instrument logs, or the full 20
    // s when none comes.
    figures.StartupSeconds = double(clock.nsecsElapsed()) / 1e9;
    if (requests() == 0) {
        figures.Failure = QStringLiteral("kadrel_connect asked no instrument");
        return figures;
    }
    RunEventLoop(SettleTimeoutMs, quiet);
    if (!quiet()) {
        figures.Failure = QStringLiteral("kadrel_connect kept talking to the instruments");
        return figures;
    }
    // ProcCpuSeconds is read before and after a plain wait with no stop condition; e.g. 0.06 s of
    // CPU over 12 s gives 0.5 %. The clock restarts first, so the settling time is not in the
    // divisor.
    const qint64 pid = program.processId();
    const double before = ProcCpuSeconds(pid);
    clock.start();
    RunEventLoop(int(idleSeconds * 1000));
    const double cpu = ProcCpuSeconds(pid) - before;
    figures.IdleCpuPercent = cpu / (double(clock.nsecsElapsed()) / 1e9) * 100;
    // Checked after the idle measure, so a program that ended during it fails even though its CPU
    // figure was taken.
    if (program.state() != QProcess::Running) {
        figures.Failure = QStringLiteral("kadrel_connect ended early");
        return figures;
    }
    // SIGTERM closes the window as the user would.
    program.terminate();
    // Passes only for a normal exit with code 0 within 60 s; a crash, a nonzero code or a timeout
    // fails.
    if (!program.waitForFinished(SettleTimeoutMs) || program.exitStatus() != QProcess::NormalExit ||
        program.exitCode() != 0) {
        figures.Failure = QStringLiteral("kadrel_connect did not end normally on SIGTERM");
        return figures;
    }
    figures.Ok = true;
    return figures;
}

TMemoryFigures MeasureWindowMemory(const QString& archive)
{
    TMemoryFigures figures;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // An empty archive path starts the memory program with no arguments.
    process.start(QStringLiteral(KADREL_BENCH_MEMORY_PROGRAM),
                  archive.isEmpty() ? QStringList() : QStringList{archive});
    // A timeout or nonzero exit leaves Ok false; stderr is forwarded to the console, while stdout
    // is kept for parsing.
    if (!process.waitForFinished(SettleTimeoutMs) || process.exitCode() != 0)
        return figures;
    // Expects space-separated fields in the order peak kB, resident kB, rows; e.g. "52000 48000
    // 65535" gives PeakKb 52000, ResidentKb 48000 and Rows 65535. Fewer than three fields leaves
    // Ok false.
    const QStringList fields =
        QString::fromLatin1(process.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() < 3)
        return figures;
    figures.PeakKb = fields[0].toLongLong();
    figures.ResidentKb = fields[1].toLongLong();
    figures.Rows = fields[2].toInt();
    figures.Ok = true;
    return figures;
}

} // namespace kadrel::bench
