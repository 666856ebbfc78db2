/*
 * Answers requests from a reporting program on a pseudo-terminal as an instrument would. The line
 * hands received bytes to a frame assembler. Each whole request then passes the fault checks, the
 * command switch builds a reply from the info, the archive memory, the name table or the clock,
 * and deliver adds faults and passes it to the shaper. A count of replies and a timer since
 * setFaults drive every fault that depends on a reply number or a time. Both reset together in
 * setFaults.
 */
#include "sim/kadrel_simulator.h"

#include "link/kadrel_base.h"
#include "models/archive_file.h"
#include "models/model_table.h"
#include "sim/archive_generator.h"
#include "sim/pty_line.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace kadrel::sim
{

namespace
{

// The reply to the identification request: the record from byte 8, then padding up to the
// checksum word, so that all 65 bytes arrive intact.
constexpr int DevInfoReplySize = (8 + int(sizeof(TKadrelInfo)) + 3) / 4 * 4 + 4;
// Acknowledgements carry no payload, only the fixed frame around it.
constexpr int AckReplySize = 12;
// A request shorter than this cannot hold a command byte and the two words at bytes 4 to 7 that
// page and delete requests read.
constexpr int MinRequestSize = 12;
// The page reply announces its record count in a single byte.
constexpr int MaxPageRecords = 255;

// The serial number printed as A005: letter 1, number 5.
constexpr uint16_t DefaultSerialNumber = 1 << 11 | 5;

template <size_t N> void setText(uint8_t (&field)[N], const char* text)
{
    // The field is zero-filled first; a text as long as the field or longer fills it with no
    // terminating zero.
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(N, std::strlen(text)));
}

TKadrelInfo defaultInfo(TKadrelType model)
{
    // Starts all zero, so fields not set below are zero.
    TKadrelInfo info{};
    info.StrictVersion = 1;
    info.DevType = model;
    info.DevVersion = 2;
    info.SerialNumber = DefaultSerialNumber;
    setText(info.SoftVersion, "1.0.6");
    setText(info.HardVersion, "KADREL-1 rev.3");
    setText(info.MakeDate, "14.03.2023");
    return info;
}

uint16_t wordAt(const QByteArray& frame, int offset)
{
    // The caller must have checked the frame length; no bounds are checked here.
    return qFromLittleEndian<uint16_t>(frame.constData() + offset);
}

// An archive record of the raw bytes only, for reading archive files.
struct RawRecord : TArchEntry {
    // Raw hands the reader this buffer of one record size to fill.
    explicit RawRecord(int size) : bytes(size_t(size)) {}
    uint8_t* Raw() override { return bytes.data(); }
    std::vector<uint8_t> bytes;
};

} // namespace

QByteArray FalseStart(int frameBytes)
{
    QByteArray bytes("\x13\x80\x00\x00\x5a\xa5\x3c", 7);
    // The length word at bytes 2 to 3 is frameBytes minus 2, so a falseStart of 20 writes 18. The
    // other bytes stay as given.
    qToLittleEndian<uint16_t>(uint16_t(frameBytes - 2), bytes.data() + 2);
    return bytes;
}

KadrelSimulator::KadrelSimulator(TKadrelType model, QObject* parent)
    : QObject(parent), m_model(model), m_line(new PtyLine(this)),
      m_shaper(new LineShaper(*m_line, this)), m_info(defaultInfo(model)),
      m_memory(ModelInfo(model) ? ModelInfo(model)->RecordSize : 0),
      m_nameTable(InstrumentNameTable(model))
{
    // Started here so that answerAfterMs is measured from construction when setFaults is never
    // called.
    m_sinceFaults.start();
    // A model without a ModelInfo entry gets record size 0, so archive and delete requests go
    // unanswered.
    connect(m_line, &PtyLine::received, this, &KadrelSimulator::onReceived);
    connect(m_line, &PtyLine::hungUp, this, &KadrelSimulator::hungUp);
}

KadrelSimulator::~KadrelSimulator() = default;

bool KadrelSimulator::open()
{
    return m_line->open();
}

bool KadrelSimulator::isOpen() const
{
    return m_line->isOpen();
}

QString KadrelSimulator::errorString() const
{
    return m_line->errorString();
}

QString KadrelSimulator::portName() const
{
    return m_line->portName();
}

bool KadrelSimulator::setLinkPath(const QString& path)
{
    return m_line->setLinkPath(path);
}

QString KadrelSimulator::linkPath() const
{
    return m_line->linkPath();
}

void KadrelSimulator::hangUp()
{
    // Pending and held reply bytes are dropped first, so nothing reaches the line after it closes.
    m_shaper->clear();
    m_heldReply.clear();
    m_line->hangUp();
}

std::optional<uint16_t> KadrelSimulator::parseSerialNumber(const QString& text)
{
    bool ok = false;
    // Base 0 accepts a plain decimal number and a 0x prefix; any value above 0xFFFF is rejected
    // instead of truncated.
    const uint number = text.toUInt(&ok, 0);
    if (ok)
        return number <= 0xFFFF ? std::optional<uint16_t>(uint16_t(number)) : std::nullopt;
    if (text.size() < 2 || text[0] == u' ')
        return std::nullopt;
    const int letter = int(SerialLetters.indexOf(text.left(1).toUpper()));
    const uint rest = text.mid(1).toUInt(&ok, 10);
    if (letter < 0 || !ok || rest > 0x7FF)
        return std::nullopt;
    // The letter's index goes into the top five bits and the number into the low eleven, which is
    // why rest may not exceed 0x7FF (2047).
    return uint16_t(letter << 11 | rest);
}

void KadrelSimulator::generateArchive(int count, quint32 seed)
{
    // The head is count minus 1 and positions count down from it, so 100 records occupy AbsIndex
    // 99 down to 0.
    setRecords(GenerateRecords(m_model, count, seed, m_nameTable), uint16_t(count - 1));
}

bool KadrelSimulator::loadArchiveFile(const QString& fileName)
{
    const int size = recordSize();
    // A model without a record size cannot read any file.
    if (size == 0)
        return false;
    TKadrelInfo info{};
    TArchiveList records;
    if (!ReadArchiveFile(
            fileName, size, [size] { return std::make_unique<RawRecord>(size); }, info, records))
        return false;
    // A file keeps the order the program showed; the instrument holds its newest first.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return CompareArchRecords(a->Base(), b->Base()) < 0;
    });
    QByteArray bytes;
    bytes.reserve(qsizetype(records.size()) * size);
    for (const auto& record : records)
        bytes.append(reinterpret_cast<const char*>(record->Raw()), size);
    m_info = info;
    m_info.DevType = m_model;
    // The newest record's AbsIndex becomes the head; an empty file sets head 0 over an empty
    // memory.
    setRecords(bytes, records.empty() ? 0 : records.front()->Base().AbsIndex);
    return true;
}

void KadrelSimulator::setRecords(const QByteArray& newestFirst, uint16_t head)
{
    m_memory.assign(newestFirst, head);
}

void KadrelSimulator::setPageSize(int records)
{
    // Values outside 1 to 255 are clamped, so a page's count always fits its single count byte.
    m_pageSize = std::clamp(records, 1, MaxPageRecords);
}

void KadrelSimulator::setNameTable(const QByteArray& table)
{
    // The table keeps the model's size whatever is given.
    const int size = nameTableSize();
    m_nameTable = table.left(size);
    // Shorter input is padded with zeros: a 10-byte table given 4 bytes gets 6 zeros.
    m_nameTable.append(QByteArray(size - int(m_nameTable.size()), '\0'));
}

void KadrelSimulator::setFaults(const SimFaults& faults)
{
    // A reply still held back for joining goes out now rather than never.
    if (!m_heldReply.isEmpty()) {
        // It goes out under the old timing with no wire wait for a request.
        m_shaper->send(m_heldReply, 0);
        m_heldReply.clear();
    }
    m_faults = faults;
    // Reply numbers and times in the new faults count from here.
    m_sinceFaults.start();
    m_repliesSinceFaults = 0;
    m_shaper->setTiming(faults.timing);
}

void KadrelSimulator::onReceived(const QByteArray& bytes)
{
    for (const QByteArray& frame : m_assembler.feed(bytes)) {
        handleRequest(frame);
        // A request that hung up the line ends the loop; frames still assembled are dropped.
        if (!isOpen())
            return;
    }
}

void KadrelSimulator::handleRequest(const QByteArray& frame)
{
    // Counted and signalled before any fault check, so muted and spoiled requests still appear.
    ++m_requestCount;
    m_requestBytes += frame.size();
    emit requestReceived(frame);
    // hangUpAfter 0 unplugs on the very first request. Dropped and held replies count too, because
    // deliver numbers them before dropping or holding.
    if (m_faults.hangUpAfter >= 0 && m_repliesSinceFaults >= m_faults.hangUpAfter) {
        hangUp();
        return;
    }
    const bool mute = m_faults.silent || m_sinceFaults.elapsed() < m_faults.answerAfterMs ||
                      (m_faults.muteAfter >= 0 && m_repliesSinceFaults >= m_faults.muteAfter);
    // A request spoiled on the way, or too short for any command, is not understood, so not
    // answered.
    if (mute || frame.size() < MinRequestSize ||
        !checksumHolds(frame.constData(), int(frame.size())))
        return;
    const QByteArray reply = answer(frame);
    if (!reply.isEmpty())
        deliver(reply, int(frame.size()));
}

QByteArray KadrelSimulator::answer(const QByteArray& frame)
{
    const int size = int(frame.size());
    const int tableSize = nameTableSize();
    // Byte 3 is the command; MinRequestSize guarantees it exists.
    switch (uint8_t(frame[3])) {
    case cmdDevInfo: {
        // Four bytes before the record put it at byte 8 of the reply frame.
        QByteArray payload(4, '\0');
        payload.append(reinterpret_cast<const char*>(&m_info), sizeof m_info);
        return buildFrame(cmdDevInfo, DevInfoReplySize, payload);
    }
    case cmdMatRead:
        return tableSize > 0 ? buildFrame(cmdMatRead, 4 + tableSize + 4, m_nameTable)
                             : QByteArray();
    case cmdMatWrite:
        // The request must carry a whole table; a short one is ignored without an acknowledgement.
        if (tableSize == 0 || size < 4 + tableSize + 4)
            return {};
        m_nameTable = frame.mid(4, tableSize);
        return buildFrame(cmdMatWrite, AckReplySize);
    case cmdArchHead:
        return recordSize() > 0 ? headReply() : QByteArray();
    case cmdArchPage:
        return recordSize() > 0 ? pageReply(wordAt(frame, 4)) : QByteArray();
    case cmdResultDelete:
        if (recordSize() == 0)
            return {};
        // The first word is the AbsIndex to start deleting at, the second the count. The
        // acknowledgement is sent even when nothing was removed.
        m_memory.remove(wordAt(frame, 4), wordAt(frame, 6));
        return buildFrame(cmdResultDelete, AckReplySize);
    case cmdClockWrite: {
        if (size < 16)
            return {};
        const auto* b = reinterpret_cast<const uint8_t*>(frame.constData());
        // Bytes 4 to 9 are seconds, minutes, hours, day, month and year after 2000.
        m_clock = QDateTime(QDate(2000 + b[9], b[8], b[7]), QTime(b[6], b[5], b[4]));
        return buildFrame(cmdClockWrite, AckReplySize);
    }
    default:
        return {};
    }
}

QByteArray KadrelSimulator::headReply() const
{
    const int size = recordSize();
    QByteArray payload(4, '\0');
    if (m_memory.isEmpty()) {
        // No records: an erased record (all ones), whose position 0xFFFF is never the
        // announced head 0, so the reader takes nothing.
        payload.append(QByteArray(size, char(0xFF)));
        // The frame length is 12 plus the record: a four-byte payload header and eight bytes of
        // framing.
        return buildFrame(cmdArchHead, 12 + size, payload);
    }
    const uint16_t head = m_memory.head();
    // With headMismatch the announced head is one above the record that follows.
    qToLittleEndian<uint16_t>(m_faults.headMismatch ? uint16_t(head + 1) : head, payload.data());
    // MaxRecords keeps the count within the 16-bit word.
    qToLittleEndian<uint16_t>(uint16_t(m_memory.count()), payload.data() + 2);
    payload.append(m_memory.record(0));
    return buildFrame(cmdArchHead, 12 + size, payload);
}

QByteArray KadrelSimulator::pageReply(uint16_t lastHeld) const
{
    const int size = recordSize();
    // The page starts just below the last record the reader holds; head() + 1 starts it at the
    // head. With 30 records, a page size of 10 and lastHeld at position 9, this sends positions 10
    // to 19.
    const int from = m_memory.positionAfter(lastHeld);
    // Past the end, n is 0 and the reply carries no records.
    const int n = std::clamp(m_memory.count() - from, 0, m_pageSize);
    QByteArray payload(4, '\0');
    payload[0] = char(n);
    payload.append(m_memory.bytes().mid(qsizetype(from) * size, qsizetype(n) * size));
    return buildFrame(cmdArchPage, 12 + n * size, payload);
}

void KadrelSimulator::deliver(const QByteArray& reply, int requestSize)
{
    // Every reply gets a number, even one that is then dropped or held.
    const int number = ++m_repliesSinceFaults;
    if (number == m_faults.dropReply)
        return;
    QByteArray bytes = m_faults.garbage;
    if (m_faults.falseStart > 0)
        bytes += FalseStart(m_faults.falseStart);
    bytes += reply;
    // The held bytes keep their own garbage and false start, so a joined pair carries two
    // preludes.
    if (number == m_faults.joinReply) {
        m_heldReply = bytes;
        return;
    }
    bytes.prepend(m_heldReply);
    m_heldReply.clear();
    m_replyBytes += bytes.size();
    // A joined pair is delayed only when the reply it rides with is the delayed one.
    m_shaper->send(bytes, requestSize, number == m_faults.delayReply ? m_faults.delayMs : 0);
}

} // namespace kadrel::sim
