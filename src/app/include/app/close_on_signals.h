// SIGINT and SIGTERM end the window program the way closing its window does: the main window
// gets its close event (where it saves its settings), open dialogs end, and the event loop
// returns, so that everything main() set up is released on the way out (the demonstration's
// instruments and their folder among them). A window that stays open keeps the program
// running, as with its close button. A second signal while the windows close ends the program
// at once, for a close that waits for an answer nobody gives.
#pragma once

#include <QObject>

class QSocketNotifier;

class TCloseOnSignals : public QObject
{
    Q_OBJECT
public:
    // Handles the signals from now on; they take effect once an event loop runs. One object
    // at a time.
    explicit TCloseOnSignals(QObject* parent = nullptr);
    // Gives the signals their default effect back.
    ~TCloseOnSignals() override;

    // True once a signal has closed the windows and ended the event loop; one started after
    // that would not end by itself.
    bool Received() const { return m_received; }

private:
    void Close();

    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
};
