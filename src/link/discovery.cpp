/*
 * Finds instruments on serial ports and follows them as ports come and go, reporting each through
 * instrumentAppeared and instrumentGone. A port is identified by connecting a fresh TKadrelBase
 * and running a nested event loop until the driver reports a device type or IdentifyTimeoutMs
 * passes. Device-change messages restart a single-shot timer, and each timeout compares the
 * remembered ports with the present ones and handles one difference. Ports that do not answer go
 * into m_silent and are asked again after RetryDelaysMs and at device changes. While a THold is
 * alive, both timeouts only set a pending flag, which LeaveHold acts on once the last hold ends.
 */
#include "link/discovery.h"

#include "link/kadrel_base.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

TPortDiscovery::THold::THold(TPortDiscovery& discovery) : m_discovery(discovery)
{
    // Holds nest: only the count is kept, so inner holds of PortChanged or RetryPort inside
    // ScanPorts are allowed.
    ++m_discovery.m_holds;
}

TPortDiscovery::THold::~THold()
{
    // Releasing the outermost hold may restart the timers for work that was put off meanwhile.
    m_discovery.LeaveHold();
}

TPortDiscovery::TPortDiscovery(QObject* parent)
    : QObject(parent), m_devChangeTimer(new QTimer(this)), m_retryTimer(new QTimer(this))
{
    m_devChangeTimer->setObjectName(QStringLiteral("DevChangeTimer"));
    m_devChangeTimer->setSingleShot(true);
    m_devChangeTimer->setInterval(DevChangeDelayMs);
    connect(m_devChangeTimer, &QTimer::timeout, this, &TPortDiscovery::DevChangeTimerTimer);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &TPortDiscovery::RetryDuePorts);
    // Every TSilentPort::DueMs is a time in milliseconds on this clock.
    m_clock.start();
    connect(&m_monitor, &TDeviceMonitor::deviceChanged, this, &TPortDiscovery::OnDeviceChange);
}

TPortDiscovery::~TPortDiscovery() = default;

void TPortDiscovery::SetExtraPorts(const QStringList& paths)
{
    m_ports.SetExtraPorts(paths);
    // The monitor watches the list as the enumerator holds it after taking the new paths.
    m_monitor.SetWatchedPorts(m_ports.ExtraPorts());
}

void TPortDiscovery::SetSysfsRoot(const QString& root)
{
    m_ports.SetSysfsRoot(root);
}

void TPortDiscovery::StartMonitoring()
{
    m_monitor.Start();
}

QStringList TPortDiscovery::EnumPorts() const
{
    return m_ports.EnumPorts();
}

int TPortDiscovery::ScanPorts()
{
    // Each identification runs the event loop; the hold keeps device changes and retries waiting
    // until the whole scan ends.
    const THold hold(*this);
    m_known.clear();
    m_unlisted.clear();
    m_silent.clear();
    const QStringList ports = EnumPorts();
    for (const QString& port : ports) {
        // Start-up names stay Russian whatever the interface language.
        if (const auto assoc = Identify(port, ruRU)) {
            m_known.append(port);
            emit instrumentAppeared(*assoc);
        } else {
            m_unlisted.append(port);
            AddSilentPort(port);
        }
    }
    // Includes ports that did not answer, so a caller can tell "no ports" from "no instruments".
    return int(ports.size());
}

void TPortDiscovery::OnDeviceChange()
{
    // Restarting the single-shot timer moves its deadline on, so a burst of messages gives one
    // comparison 200 ms after the last message.
    m_devChangeTimer->start();
}

void TPortDiscovery::DevChangeTimerTimer()
{
    m_devChangeTimer->stop();
    if (m_holds > 0) {
        // LeaveHold restarts the timer, so the comparison runs once nothing holds the discovery
        // any more.
        m_changePending = true;
        return;
    }
    // Taken before PortChanged, so a port that becomes silent in this run is not retried straight
    // away.
    QStringList silentBefore;
    for (const TSilentPort& silent : std::as_const(m_silent))
        silentBefore.append(silent.Port);
    const TPortDiff diff = DiffPorts();
    if (diff.Change != 0) {
        const int knownBefore = KnownPortCount();
        // Example: two ports plugged in together. The first run adds one, the count goes from 2 to
        // 3 and a difference remains, so the timer runs again and the second run adds the other.
        PortChanged(diff.Port, diff.Change > 0);
        // Several ports changed in one burst: the next one is handled in a run of its own. A
        // run that changed nothing is not repeated, so this cannot go round forever.
        if (KnownPortCount() != knownBefore && DiffPorts().Change != 0)
            m_devChangeTimer->start();
    }
    // A device change may be what a silent instrument was waiting for. A port that has just
    // failed in this run is not asked twice.
    for (const QString& port : std::as_const(silentBefore)) {
        const bool stillSilent =
            std::any_of(m_silent.cbegin(), m_silent.cend(),
                        [&port](const TSilentPort& s) { return s.Port == port; });
        // A port that PortChanged removed or identified in this run is no longer in m_silent and
        // is skipped.
        if (stillSilent)
            RetryPort(port);
    }
}

TPortDiff TPortDiscovery::DiffPorts() const
{
    // Ports the start-up left out are known too; otherwise one of them would balance the
    // count against a known port that went, and that removal would pass unnoticed.
    return ::DiffPorts(m_known + m_unlisted, EnumPorts());
}

void TPortDiscovery::PortChanged(const QString& port, bool added)
{
    // Identify runs the event loop, so further device changes must wait.
    const THold hold(*this);
    // Whether added or removed, the port is no longer one the start-up scan left out.
    m_unlisted.removeAll(port);
    if (added) {
        // A port that cannot be opened or does not answer is reported all the same, without a
        // name or a type: its entry does nothing when chosen. It is asked again later.
        m_known.append(port);
        // Later instruments are named in m_lang, unlike the start-up scan.
        const auto identified = Identify(port, m_lang);
        if (identified)
            ForgetSilentPort(port);
        else
            AddSilentPort(port);
        // A silent port is reported with an empty name and devUnknown.
        emit instrumentAppeared(identified.value_or(TKadrelPortAssoc{port, QString(), devUnknown}));
        return;
    }
    ForgetSilentPort(port);
    m_known.removeAll(port);
    emit instrumentGone(port);
}

std::optional<TKadrelPortAssoc> TPortDiscovery::Identify(const QString& port, TLang lang)
{
    // A new driver for each try, living only for this call.
    const auto driver = std::make_shared<TKadrelBase>();
    driver->SetLang(lang);
    // When Connect fails, no wait is made.
    if (!driver->Connect(port) || !WaitForIdentity(*driver))
        return std::nullopt;
    return TKadrelPortAssoc{port, driver->GetDevName(), TKadrelType(driver->GetDevType())};
}

bool TPortDiscovery::WaitForIdentity(IKadrel& driver)
{
    // The loop ends on the deadline or on a connect, disconnect or no-answer callback.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    driver.SetCallback([&loop](TOperationType op) {
        if (op == otDevConnect || op == otDevDisconnected || op == otNoAnswer)
            loop.quit();
    });
    deadline.start(IdentifyTimeoutMs);
    // The type may already be known when this is reached; running the loop then would wait out the
    // whole deadline.
    if (driver.GetDevType() == devUnknown)
        loop.exec();
    // The callback holds a reference to the local loop, so it must not outlive this call.
    driver.SetCallback(nullptr);
    // Success is judged by the device type alone, whatever ended the loop; a timeout leaves
    // devUnknown and gives false.
    return driver.GetDevType() != devUnknown;
}

int TPortDiscovery::KnownPortCount() const
{
    return int(m_known.size() + m_unlisted.size());
}

void TPortDiscovery::LeaveHold()
{
    // Only the outermost release acts on pending work.
    if (--m_holds > 0)
        return;
    if (m_changePending) {
        m_changePending = false;
        m_devChangeTimer->start();
    }
    if (m_retryPending) {
        m_retryPending = false;
        // A zero interval runs the due retries on the next turn of the event loop.
        m_retryTimer->start(0);
    }
}

void TPortDiscovery::AddSilentPort(const QString& port)
{
    // Removing first keeps the port listed once; it starts over at zero tries, with the first try
    // due 2000 ms from now.
    ForgetSilentPort(port);
    m_silent.append({port, 0, m_clock.elapsed() + RetryDelaysMs[0]});
    ScheduleRetry();
}

void TPortDiscovery::ForgetSilentPort(const QString& port)
{
    m_silent.removeIf([&port](const TSilentPort& silent) { return silent.Port == port; });
    ScheduleRetry();
}

void TPortDiscovery::ScheduleRetry()
{
    // The timer is aimed at the earliest DueMs among ports with tries left. Example: dues of 5000
    // and 7000 at clock 4000 give start(1000); an overdue port gives 0.
    qint64 next = -1;
    for (const TSilentPort& silent : std::as_const(m_silent)) {
        if (silent.DueMs >= 0 && (next < 0 || silent.DueMs < next))
            next = silent.DueMs;
    }
    if (next < 0)
        m_retryTimer->stop();
    else
        m_retryTimer->start(int(std::max<qint64>(0, next - m_clock.elapsed())));
}

void TPortDiscovery::RetryDuePorts()
{
    if (m_holds > 0) {
        m_retryPending = true;
        return;
    }
    // Collected first, because RetryPort changes m_silent.
    QStringList due;
    for (const TSilentPort& silent : std::as_const(m_silent)) {
        if (silent.DueMs >= 0 && silent.DueMs <= m_clock.elapsed())
            due.append(silent.Port);
    }
    for (const QString& port : std::as_const(due)) {
        if (RetryPort(port))
            continue;
        for (TSilentPort& silent : m_silent) {
            if (silent.Port != port)
                continue;
            ++silent.Retries;
            // After failures one, two and three, Retries is 1, 2 and 3, giving delays of 5000 ms,
            // 10000 ms and then -1 (no timed try left). Device changes still retry the port.
            silent.DueMs = silent.Retries < int(RetryDelaysMs.size())
                               ? m_clock.elapsed() + RetryDelaysMs[size_t(silent.Retries)]
                               : -1;
        }
    }
    ScheduleRetry();
}

bool TPortDiscovery::RetryPort(const QString& port)
{
    const THold hold(*this);
    // A port that is gone is not asked; its removal is left to the device-change comparison.
    if (!EnumPorts().contains(port))
        return false;
    const auto assoc = Identify(port, m_lang);
    if (!assoc)
        return false;
    // Reported as if just plugged in.
    ForgetSilentPort(port);
    // Moving the port from m_unlisted to m_known leaves KnownPortCount unchanged.
    m_unlisted.removeAll(port);
    if (!m_known.contains(port))
        m_known.append(port);
    emit instrumentAppeared(*assoc);
    return true;
}
