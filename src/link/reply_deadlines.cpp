/*
 * Tracks the replies owed for each command byte. sent() starts a repeating timer for the frame,
 * take() settles an arriving reply, and timerEvent resends the frame up to Repeats times before
 * reporting it unanswered. m_owed counts the replies still expected, repeats included, while
 * m_waiting holds at most one live frame and timer per command; clear() resets both.
 */
#include "link/reply_deadlines.h"

#include "link/frame.h"

#include <QTimerEvent>

namespace kadrel
{

ReplyDeadlines::ReplyDeadlines(QObject* parent) : QObject(parent) {}

int ReplyDeadlines::deadlineMs(int requestBytes, int replyBytes) const
{
    // Wire time rounded up to whole milliseconds: 30 bytes at 960 bytes per second gives
    // ceil(31.25) = 32 ms, and the margin is added on top.
    const qint64 wireMs =
        (qint64(requestBytes + replyBytes) * 1000 + WireBytesPerSecond - 1) / WireBytesPerSecond;
    return int(wireMs) + m_marginMs;
}

void ReplyDeadlines::sent(const QByteArray& frame, int largestReply)
{
    // The command byte sits at index 3; a new send replaces any timer still running for that
    // command, while the owed count keeps growing.
    const auto command = uint8_t(frame[3]);
    forget(command);
    ++m_owed[command];
    // The timer runs on after its first deadline: every tick is one more repeat.
    const int timerId = startTimer(deadlineMs(int(frame.size()), largestReply));
    m_waiting[command] = Waiting{frame, timerId, 0};
}

bool ReplyDeadlines::take(uint8_t command)
{
    const auto waiting = m_waiting.find(command);
    if (waiting != m_waiting.end()) {
        killTimer(waiting->second.timerId);
        m_waiting.erase(waiting);
        owedOneLess(command);
        return true;
    }
    // With no frame waiting, a reply nothing owes is accepted, while one answering an earlier send
    // or repeat is counted off and reported as false.
    if (m_owed[command] == 0)
        return true;
    owedOneLess(command);
    return false;
}

void ReplyDeadlines::discard(uint8_t command)
{
    owedOneLess(command);
}

void ReplyDeadlines::forget(uint8_t command)
{
    const auto waiting = m_waiting.find(command);
    if (waiting == m_waiting.end())
        return;
    killTimer(waiting->second.timerId);
    m_waiting.erase(waiting);
}

void ReplyDeadlines::clear()
{
    for (const auto& [command, waiting] : m_waiting)
        killTimer(waiting.timerId);
    m_waiting.clear();
    m_owed.fill(0);
}

void ReplyDeadlines::timerEvent(QTimerEvent* event)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        Waiting& waiting = it->second;
        if (waiting.timerId != event->timerId())
            continue;
        const uint8_t command = it->first;
        if (waiting.repeats < Repeats) {
            ++waiting.repeats;
            // Each repeat owes one more reply, so take() can tell answers to earlier copies apart.
            ++m_owed[command];
            emit repeat(waiting.frame);
        } else {
            killTimer(waiting.timerId);
            // erase invalidates the iterator, which is why the loop returns right after instead of
            // advancing it.
            m_waiting.erase(it);
            emit unanswered(command);
        }
        return;
    }
}

void ReplyDeadlines::owedOneLess(uint8_t command)
{
    if (m_owed[command] > 0)
        --m_owed[command];
}

} // namespace kadrel
