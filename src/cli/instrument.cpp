/*
 * Turns the driver's callback events into blocking waits. The constructor routes every event to
 * onEvent, and await runs a local QEventLoop until onEvent sees the awaited operation, a
 * disconnect or otNoAnswer. It then throws Failure unless the operation arrived. m_disconnected is
 * never cleared, so after an unplug every later await throws without running the loop. identify
 * builds on this with a bare TKadrelBase.
 */
#include "cli/instrument.h"

#include "cli/cli_common.h"
#include "link/kadrel_base.h"
#include "link/port_enum.h"
#include "link/port_name.h"
#include "link/reply_deadlines.h"

#include <QEventLoop>
#include <QFileInfo>

namespace cli
{

namespace
{

// Why a port could not be opened: it is not there, or another program holds it.
QString unavailable(const QString& port)
{
    // System port names are checked against the port listing, and any other port is checked as a
    // path on disk.
    const bool present = IsSystemPortName(port) ? ListedPortName(port).has_value()
                                                : QFileInfo::exists(PortLocation(port));
    if (!present)
        return QStringLiteral("%1: no such port").arg(port);
    return QStringLiteral("%1: the port is busy or not accessible").arg(port);
}

} // namespace

InstrumentLink::InstrumentLink(IKadrelPtr driver, const QString& port, int timeoutMs)
    : m_driver(std::move(driver)), m_port(port), m_timeoutMs(timeoutMs)
{
    // Only TKadrelBase drivers get the reply timeout; any other driver keeps its own.
    if (const auto base = std::dynamic_pointer_cast<TKadrelBase>(m_driver))
        base->SetReplyTimeout(timeoutMs);
    m_driver->SetCallback([this](TOperationType op) { onEvent(op); });
}

InstrumentLink::~InstrumentLink()
{
    // The callback is detached so the driver cannot call onEvent on a destroyed link.
    m_driver->SetCallback(nullptr);
}

void InstrumentLink::connect()
{
    if (!m_driver->Connect(m_port))
        throw Failure{ExitInstrument, unavailable(m_port)};
    await(otDevConnect);
}

void InstrumentLink::await(TOperationType op)
{
    // The flags are reset for each wait, so events from an earlier wait do not end this one.
    m_awaited = op;
    m_arrived = false;
    m_unanswered = false;
    // Every request the driver sends is answered, repeated or given up in bounded time.
    if (!m_disconnected) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    // With m_awaited cleared, events between waits set neither m_arrived nor m_unanswered.
    m_awaited.reset();
    if (m_disconnected)
        throw Failure{
            ExitInstrument,
            QStringLiteral("%1: the port failed or the instrument was unplugged").arg(m_port)};
    // Reaching this line means the loop ended on otNoAnswer. With Repeats 3 and timeoutMs 500, the
    // message reads "asked 4 times 0.5 s apart".
    if (!m_arrived)
        throw Failure{ExitInstrument,
                      QStringLiteral("%1: the instrument did not answer, asked %2 times %3 s apart")
                          .arg(m_port)
                          .arg(1 + kadrel::ReplyDeadlines::Repeats)
                          .arg(m_timeoutMs / 1000.0)};
}

void InstrumentLink::onEvent(TOperationType op)
{
    // The observer sees every event, including those outside a wait, before any flag changes.
    if (m_observer)
        m_observer(op);
    if (op == otDevDisconnected)
        m_disconnected = true;
    if (m_awaited && op == *m_awaited)
        m_arrived = true;
    if (m_awaited && op == otNoAnswer)
        m_unanswered = true;
    if (m_loop && (m_arrived || m_disconnected || m_unanswered))
        m_loop->quit();
}

TIdentity identify(const QString& port, int timeoutMs, TLang lang)
{
    const auto bare = std::make_shared<TKadrelBase>();
    bare->SetLang(lang);
    InstrumentLink link(bare, port, timeoutMs);
    link.connect();
    return TIdentity{bare->DevInfo(), bare->GetDevName()};
}

std::optional<TIdentity> tryIdentify(const QString& port, int timeoutMs, TLang lang)
{
    try {
        TIdentity identity = identify(port, timeoutMs, lang);
        // A port that connects but reports devUnknown counts as no instrument, the same as a
        // failure.
        if (identity.Info.DevType == devUnknown)
            return std::nullopt;
        return identity;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

} // namespace cli
