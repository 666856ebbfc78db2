#include "app/close_on_signals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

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

    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signalNumber : HandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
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
    m_received = true;
    // The event loops end first, open dialogs' among them, so that no message box a closing
    // window shows can wait for an answer.
    QCoreApplication::quit();
    // Windows of their own, not dialogs: those have ended with their loops, and one that
    // refused to close must not keep the main window from saving its settings.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && !window->parentWidget())
            window->close();
    }
}
