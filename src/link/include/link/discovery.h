// Finds the attached instruments and identifies them, follows them as they are plugged in and
// removed, and asks again those that did not answer. It reports what it finds and owns no
// list, no text and no choice: those are its host's.
#pragma once

#include "link/device_monitor.h"
#include "link/kadrel_types.h"
#include "link/port_assoc.h"
#include "link/port_diff.h"
#include "link/port_enum.h"

#include <QElapsedTimer>
#include <QObject>
#include <array>
#include <optional>

class IKadrel;
class QTimer;

class TPortDiscovery : public QObject
{
    Q_OBJECT
public:
    // How long an instrument may take to answer the identification request.
    static constexpr int IdentifyTimeoutMs = 2000;
    // How long after the last device-change message of a burst the ports are compared.
    static constexpr int DevChangeDelayMs = 200;
    // When a port that did not answer is asked again, after each try that failed; it is
    // asked at every device change too, until it answers or is gone.
    static constexpr std::array<int, 3> RetryDelaysMs = {2000, 5000, 10000};

    // While one is held, device changes wait: a handler that runs the event loop (a
    // question, an identification) must not have the instruments change under it. A change
    // that came meanwhile is handled once the outermost hold ends.
    class THold
    {
    public:
        explicit THold(TPortDiscovery& discovery);
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TPortDiscovery& m_discovery;
    };

    explicit TPortDiscovery(QObject* parent = nullptr);
    ~TPortDiscovery() override;

    // Ports named by the user whose USB identity is unknown; see TPortEnumerator.
    void SetExtraPorts(const QStringList& paths);
    void SetSysfsRoot(const QString& root);
    // The language instruments plugged in later are named in.
    void SetLanguage(TLang lang) { m_lang = lang; }
    // Starts following device changes.
    void StartMonitoring();

    QStringList EnumPorts() const;
    // Start-up discovery: reports every answering instrument; returns how many ports are
    // present, answering or not.
    int ScanPorts();
    // A device-change message: the ports are compared once a burst of messages has ended.
    void OnDeviceChange();
    void DevChangeTimerTimer();
    TPortDiff DiffPorts() const;
    void PortChanged(const QString& port, bool added);

signals:
    // An instrument answered: present at start-up, plugged in, or silent before. A port
    // plugged in that does not answer comes without a name and with type devUnknown.
    void instrumentAppeared(const TKadrelPortAssoc& instrument);
    // The port went, with whatever was on it.
    void instrumentGone(const QString& port);

private:
    // A present port whose instrument did not answer (or that could not be opened).
    struct TSilentPort {
        QString Port;
        int Retries = 0;   // timed tries made so far
        qint64 DueMs = -1; // when the next timed try is due; -1 when none is left
    };

    // The instrument on `port`, or nothing when the port cannot be opened or does not answer
    // in time. The port is closed again either way.
    std::optional<TKadrelPortAssoc> Identify(const QString& port, TLang lang);
    bool WaitForIdentity(IKadrel& driver);
    int KnownPortCount() const;
    void LeaveHold();
    void AddSilentPort(const QString& port);
    void ForgetSilentPort(const QString& port);
    void ScheduleRetry();
    // Asks the silent ports whose timed try is due.
    void RetryDuePorts();
    // Asks a silent port again; true when it answered and is reported now.
    bool RetryPort(const QString& port);

    TPortEnumerator m_ports;
    TDeviceMonitor m_monitor;
    TLang m_lang = ruRU;
    QTimer* m_devChangeTimer;
    // Ports plugged in since the start-up, answering or not, and those that answered then.
    QStringList m_known;
    // Present ports the start-up scan left out because they did not answer.
    QStringList m_unlisted;
    QList<TSilentPort> m_silent;
    QTimer* m_retryTimer;
    QElapsedTimer m_clock;
    int m_holds = 0;
    bool m_changePending = false;
    bool m_retryPending = false;
};
