// kadrel_sim: one simulated instrument on a pseudo-terminal, for trying the program without
// a device. Prints the port (and the link) and runs until interrupted.
#include "models/model_table.h"
#include "sim/kadrel_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using kadrel::sim::KadrelSimulator;
using kadrel::sim::SimFaults;

namespace
{

// Both ends of a Unix socket pair: the signal handler writes to end 0 and a socket notifier
// watches end 1; -1 means not yet created.
int signalPipe[2] = {-1, -1};

// Only writes one byte, since write() may be called from a signal handler and Qt calls may not;
// the byte wakes the event loop through the notifier.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[0], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the link is removed on the way out.
void quitOnSignals(QCoreApplication& app)
{
    // If the pair cannot be made, no handler is installed and the signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    // Once end 1 has data the notifier quits the event loop, so app.exec() returns and main
    // unwinds normally.
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Compares the code, ignoring case, with the Code of each model from devAN through devEG; a code
// that matches none gives devUnknown.
TKadrelType modelByCode(const QString& code)
{
    for (int type = devAN; type <= devEG; ++type) {
        if (code.compare(QLatin1String(ModelInfo(type)->Code), Qt::CaseInsensitive) == 0)
            return TKadrelType(type);
    }
    return devUnknown;
}

// Prints the message after the program's name on standard error and ends the process with status
// 2, never returning.
[[noreturn]] void fail(const QString& message)
{
    QTextStream(stderr) << "kadrel_sim: " << message << '\n';
    std::exit(2);
}

// Ends the program unless the option parses as an integer within [low, high]; for example
// --page-size 0 or --page-size x both stop with "--page-size takes a number from 1 to 255".
int intOption(const QCommandLineParser& parser, const QString& name, int low, int high)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        fail(QStringLiteral("--%1 takes a number from %2 to %3").arg(name).arg(low).arg(high));
    return value;
}

// Noise as a line picks up when a device resets: anything but the start byte of a frame.
QByteArray noise(int count)
{
    QByteArray bytes(count, '\0');
    // The modulo keeps each byte between 0x11 and 0x70, and the step of 37 spreads neighbours
    // apart: bytes 0, 1 and 2 are 0x11, 0x36 and 0x5B.
    for (int i = 0; i < count; ++i)
        bytes[i] = char(0x11 + (i * 37) % 0x60);
    return bytes;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kadrel_sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulates one KADREL-1 instrument on a pseudo-terminal. Prints the port path (and the "
        "link path) on standard output and answers the program until interrupted."));
    parser.addHelpOption();
    parser.addOptions({
        {"model", "Instrument model: an, tl, eg, fx or qm (default an, or the file's).", "model"},
        {"serial", "Serial number: letter and number such as A005, or a number (default A005).",
         "serial", "A005"},
        {"count", "Records to generate, 0 to 65535 (default 100).", "count", "100"},
        {"seed", "Seed of the generated archive (default 1).", "seed", "1"},
        {"file", "Archive file whose records the instrument holds.", "file"},
        {"page-size", "Records per page reply, 1 to 255 (default 10).", "records", "10"},
        {"link", "Path of a symbolic link to the port.", "path"},
        {"chunk", "Send replies in chunks of this many bytes.", "bytes"},
        {"gap", "Pause between chunks, milliseconds.", "ms", "0"},
        {"garbage", "Bytes of noise before every reply.", "bytes"},
        {"false-start",
         "Noise with a start byte and the length of a frame of this many bytes (8 to 24492, a "
         "multiple of 4) before every reply.",
         "bytes"},
        {"join", "Hold the K-th reply back and send it with the next.", "K"},
        {"drop", "Never send the K-th reply.", "K"},
        {"delay-reply", "Send the K-th reply late (see --delay), the ones after it behind it.",
         "K"},
        {"delay", "How late the reply of --delay-reply comes, milliseconds (default 2000).", "ms",
         "2000"},
        {"silent", "Read requests and never answer."},
        {"answer-after", "Leave requests unanswered for this many milliseconds after the start.",
         "ms"},
        {"mute-after", "Answer K requests, then read requests and never answer.", "K"},
        {"hang-up-after", "Unplug at the first request after K replies.", "K"},
        {"wire-pace", "Send at the pace of the 115200-baud wire (11520 bytes per second)."},
        {"head-mismatch", "Announce a head other than the head record's position."},
        {"verbose", "Print every request on standard error."},
    });
    parser.process(app);

    // --model wins; without it the file's extension decides, and with neither the model stays
    // devAN.
    TKadrelType model = devAN;
    const QString file = parser.value("file");
    if (parser.isSet("model")) {
        model = modelByCode(parser.value("model"));
        if (model == devUnknown)
            fail(QStringLiteral("unknown model %1").arg(parser.value("model")));
    } else if (!file.isEmpty()) {
        // The suffix comes without its dot, so one is put back: archive.kadrel1an is looked up as
        // .kadrel1an.
        model = ModelByExtension(QLatin1Char('.') + QFileInfo(file).suffix());
        if (model == devUnknown)
            fail(QStringLiteral("cannot tell the model of %1; give --model").arg(file));
    }

    KadrelSimulator sim(model);
    // A file supplies the records; otherwise a model whose recordSize is above 0 gets --count
    // records generated from --seed, and one with size 0 gets none.
    if (!file.isEmpty()) {
        if (!sim.loadArchiveFile(file))
            fail(QStringLiteral("cannot read archive file %1").arg(file));
    } else if (sim.recordSize() > 0) {
        sim.generateArchive(intOption(parser, "count", 0, 65535),
                            quint32(parser.value("seed").toUInt()));
    }
    // The serial is set when given, or when there is no file and the default A005 applies; with a
    // file and no --serial, none is set here.
    if (parser.isSet("serial") || file.isEmpty()) {
        const auto serial = KadrelSimulator::parseSerialNumber(parser.value("serial"));
        if (!serial)
            fail(QStringLiteral("invalid serial number %1").arg(parser.value("serial")));
        sim.setSerialNumber(*serial);
    }
    sim.setPageSize(intOption(parser, "page-size", 1, 255));

    SimFaults faults;
    // Chunking is on only when --chunk is given, while the gap is always applied and defaults to
    // 0.
    if (parser.isSet("chunk"))
        faults.timing.chunkBytes = intOption(parser, "chunk", 1, 1 << 20);
    faults.timing.chunkGapMs = intOption(parser, "gap", 0, 60000);
    faults.timing.wirePaced = parser.isSet("wire-pace");
    if (parser.isSet("garbage"))
        faults.garbage = noise(intOption(parser, "garbage", 0, 4096));
    // The length is first held to the frame size range and then checked for a multiple of 4, so an
    // in-range value such as 10 fails with its own message.
    if (parser.isSet("false-start")) {
        faults.falseStart =
            intOption(parser, "false-start", kadrel::MinFrameSize, kadrel::MaxFrameSize);
        if (faults.falseStart % 4 != 0)
            fail(QStringLiteral("--false-start takes a multiple of 4"));
    }
    if (parser.isSet("join"))
        faults.joinReply = intOption(parser, "join", 1, 1 << 30);
    if (parser.isSet("drop"))
        faults.dropReply = intOption(parser, "drop", 1, 1 << 30);
    // --delay is read only together with --delay-reply, so on its own it is never checked.
    if (parser.isSet("delay-reply")) {
        faults.delayReply = intOption(parser, "delay-reply", 1, 1 << 30);
        faults.delayMs = intOption(parser, "delay", 0, 600000);
    }
    if (parser.isSet("answer-after"))
        faults.answerAfterMs = intOption(parser, "answer-after", 0, 1 << 30);
    if (parser.isSet("mute-after"))
        faults.muteAfter = intOption(parser, "mute-after", 0, 1 << 30);
    if (parser.isSet("hang-up-after"))
        faults.hangUpAfter = intOption(parser, "hang-up-after", 0, 1 << 30);
    faults.silent = parser.isSet("silent");
    faults.headMismatch = parser.isSet("head-mismatch");
    sim.setFaults(faults);

    // The port is opened before the link to it is made; either failure prints the simulator's
    // error and exits.
    if (!sim.open())
        fail(sim.errorString());
    if (parser.isSet("link") && !sim.setLinkPath(parser.value("link")))
        fail(sim.errorString());

    // The port goes first and the link on its own line; the flush lets a process reading the pipe
    // see both before the event loop starts.
    QTextStream out(stdout);
    out << sim.portName() << '\n';
    if (!sim.linkPath().isEmpty())
        out << sim.linkPath() << '\n';
    out.flush();

    if (parser.isSet("verbose")) {
        // Each request frame goes to standard error as hex bytes separated by spaces.
        QObject::connect(&sim, &KadrelSimulator::requestReceived, [](const QByteArray& frame) {
            QTextStream(stderr) << "request " << frame.toHex(' ') << '\n';
        });
    }
    QObject::connect(&sim, &KadrelSimulator::hungUp,
                     [] { QTextStream(stderr) << "kadrel_sim: hung up\n"; });

    // Installed last, so a signal during setup still ends the process at once.
    quitOnSignals(app);
    return app.exec();
}
