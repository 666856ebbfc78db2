// The requests that wait for a reply, each with a deadline: the wire time of the request and
// of the largest reply it can bring, plus a margin. A request not answered by its deadline is
// sent again, the same frame, up to three times; then it is given up. Every frame sent may
// still bring its reply after the request was answered by another copy or given up, so the
// replies owed are counted and such a late copy is known and not used twice.
#pragma once

#include <QByteArray>
#include <QObject>
#include <array>
#include <map>

namespace kadrel
{

class ReplyDeadlines : public QObject
{
    Q_OBJECT
public:
    static constexpr int Repeats = 3;
    static constexpr int DefaultMarginMs = 1000;

    explicit ReplyDeadlines(QObject* parent = nullptr);

    // How long beyond the wire time a request waits for its reply.
    void setMarginMs(int ms) { m_marginMs = ms; }
    int deadlineMs(int requestBytes, int replyBytes) const;

    // `frame` went out and waits for a reply of at most `largestReply` bytes; it replaces a
    // request of the same command still waiting.
    void sent(const QByteArray& frame, int largestReply);
    bool isWaiting(uint8_t command) const { return m_waiting.count(command) > 0; }
    // A reply with this command arrived. True when it is to be used: a request waits for it,
    // or no frame sent could have brought it. False for a late copy of a reply already used.
    // The request waiting for it waits no longer.
    bool take(uint8_t command);
    // A reply recognised by its content as a copy of one already used.
    void discard(uint8_t command);
    // Stops waiting for `command`; its replies still owed stay counted.
    void forget(uint8_t command);
    // Nothing waits and nothing owed can arrive any more: the port was closed or failed.
    void clear();

signals:
    // The deadline passed: the same frame is to be sent again.
    void repeat(const QByteArray& frame);
    // The request with this command went out 1 + Repeats times without a reply.
    void unanswered(uint8_t command);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Waiting {
        QByteArray frame;
        int timerId = 0;
        int repeats = 0;
    };

    void owedOneLess(uint8_t command);

    std::map<uint8_t, Waiting> m_waiting;
    std::array<int, 256> m_owed{};
    int m_marginMs = DefaultMarginMs;
};

} // namespace kadrel
