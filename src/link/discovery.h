// Finds the attached instruments, lists them in the host's instrument list, follows them as
// they are plugged in and removed, asks again those that did not answer, and turns the user's
// choice into a connected model driver (ActiveDriver).
#pragma once

#include "link/device_monitor.h"
#include "link/discovery_host.h"
#include "link/kadrel_driver.h"
#include "link/port_diff.h"
#include "link/port_enum.h"

#include <QElapsedTimer>
#include <QObject>
#include <array>
#include <functional>
#include <optional>

class QTimer;

class TPortDiscovery : public QObject
{
    Q_OBJECT
public:
    // The model driver for a device type, or nothing when the type has none.
    using TDriverFactory = std::function<IKadrelPtr(int devType)>;

    // How long an instrument may take to answer the identification request.
    static constexpr int IdentifyTimeoutMs = 2000;
    // How long after the last device-change message of a burst the ports are compared.
    static constexpr int DevChangeDelayMs = 200;
    // When a port that did not answer is asked again, after each try that failed; it is
    // asked at every device change too, until it answers or is gone.
    static constexpr std::array<int, 3> RetryDelaysMs = {2000, 5000, 10000};

    TPortDiscovery(IDiscoveryHost& host, TDriverFactory driverFactory, QObject* parent = nullptr);
    ~TPortDiscovery() override;

    // Ports named by the user whose USB identity is unknown; see TPortEnumerator.
    void SetExtraPorts(const QStringList& paths);
    void SetSysfsRoot(const QString& root);
    // Starts following device changes.
    void StartMonitoring();

    QStringList EnumPorts() const;
    // Start-up discovery: lists every answering instrument and, unless a file is on show,
    // selects and connects the first one.
    void ScanPorts();
    // A device-change message: the ports are compared once a burst of messages has ended.
    void OnDeviceChange();
    void DevChangeTimerTimer();
    TPortDiff DiffPorts() const;
    void PortChanged(const QString& port, bool added);
    // The user chose an entry of the instrument list.
    void sDevSelectBoxChange();
    // Prepares ActiveDriver for an instrument or a file of this type, asking whether to merge
    // when the current driver is of the same type. False when the type has no driver.
    bool SelectDevice(int devType);
    bool CreateDriver(int devType);

private:
    class TBusy;

    // A present port whose instrument did not answer (or that could not be opened).
    struct TSilentPort {
        QString Port;
        int Retries = 0;   // timed tries made so far
        qint64 DueMs = -1; // when the next timed try is due; -1 when none is left
    };
    // What choosing a device type did: a new driver, the records kept for a merge, nothing
    // for a type without a driver, or nothing because the user kept the records on show.
    enum class TChoice { Created, Merged, NoDriver, Kept };
    TChoice Choose(int devType);
    void Install(IKadrelPtr driver);
    // The entry of the instrument the current driver is connected to, -1 for none.
    int ConnectedEntry() const;

    // The instrument on `port`, or nothing when the port cannot be opened or does not answer
    // in time. The port is closed again either way.
    std::optional<TKadrelPortAssoc> Identify(const QString& port, TLang lang);
    bool WaitForIdentity(IKadrel& driver);
    void RemoveEntry(int index);
    bool IsActiveDriverPort(const QString& port) const;
    int KnownPortCount() const;
    void LeaveBusy();
    // Adds an entry for an instrument that has just answered, choosing it when nothing else
    // is chosen and no file is on show.
    void ListPort(const TKadrelPortAssoc& assoc);
    void AddSilentPort(const QString& port);
    void ForgetSilentPort(const QString& port);
    void ScheduleRetry();
    // Asks the silent ports whose timed try is due.
    void RetryDuePorts();
    // Asks a silent port again; true when it answered and is listed now.
    bool RetryPort(const QString& port);

    IDiscoveryHost& m_host;
    TDriverFactory m_driverFactory;
    TPortEnumerator m_ports;
    TDeviceMonitor m_monitor;
    QTimer* m_devChangeTimer;
    // Present ports the start-up scan left out because they did not answer.
    QStringList m_unlisted;
    QList<TSilentPort> m_silent;
    QTimer* m_retryTimer;
    QElapsedTimer m_clock;
    int m_busy = 0;
    bool m_changePending = false;
    bool m_retryPending = false;
    // The driver connected by the last choice and its port: after a hang-up the port layer
    // may have closed the port and no longer tell its name.
    std::weak_ptr<IKadrel> m_connectedDriver;
    QString m_connectedPort;
};
