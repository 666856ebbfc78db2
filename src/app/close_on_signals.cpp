#include "app/close_on_signals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

// The signals reach the event loop through a socket pair, which only Unix offers; elsewhere the
// program ends on them as it always would.
#ifdef Q_OS_UNIX

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr int HandledSignals[] = {SIGINT, SIGTERM};

// The handler only writes to this socket pair; the event loop reads the other end.
int signalSocket[2] = {-1, -1};

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[1], &byte, 1);
    errno = savedErrno;
}

// Each handler is used once and then gives way to the default effect, so that a second signal
// ends a program whose close waits for something.
void handleSignals()
{
    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signalNumber : HandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TCloseOnSignals::TCloseOnSignals(QObject* parent) : QObject(parent)
{
    Q_ASSERT(signalSocket[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSocket) != 0) {
        std::fprintf(stderr, "kadrel_connect: SIGINT and SIGTERM will not save the settings: %s\n",
                     std::strerror(errno));
        return;
    }
    m_notifier = new QSocketNotifier(signalSocket[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TCloseOnSignals::Close);
    handleSignals();
}

TCloseOnSignals::~TCloseOnSignals()
{
    if (!m_notifier)
        return;
    for (int signalNumber : HandledSignals)
        std::signal(signalNumber, SIG_DFL);
    delete m_notifier;
    for (int& end : signalSocket) {
        ::close(end);
        end = -1;
    }
}

void TCloseOnSignals::Close()
{
    char bytes[16];
    while (::read(signalSocket[0], bytes, sizeof bytes) > 0) {
    }
    // Windows of their own, not dialogs: those end with the event loops below. A window may
    // ask first, about changes not saved for instance, and the user may keep it open; then
    // the program goes on and the next signal is handled the same way.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && !window->parentWidget() && !window->close()) {
            handleSignals();
            return;
        }
    }
    m_received = true;
    // Also ends the loops of dialogs still open, so that nothing waits for an answer.
    QCoreApplication::quit();
}

#else

TCloseOnSignals::TCloseOnSignals(QObject* parent) : QObject(parent) {}

TCloseOnSignals::~TCloseOnSignals() = default;

#endif
