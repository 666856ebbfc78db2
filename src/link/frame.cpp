/*
 * Builds and checks the instrument's frames. Each frame holds a start byte, the frame size minus 2
 * as a little-endian 16-bit value in bytes 1–2, the command in byte 3 and the payload from byte 4,
 * and ends with a checksum word. The checksum is CRC-32 with polynomial 0x04C11DB7 over
 * little-endian 32-bit words, fed most significant bit first, starting from all ones with no final
 * inversion. FrameAssembler cuts a byte stream into frames. While it is in step, a frame is taken
 * by its length alone; after any byte has been thrown away, a frame must pass the checksum.
 */
#include "link/frame.h"

#include <QtEndian>
#include <array>

namespace kadrel
{

namespace
{

// Remainders of i * x^32 modulo the polynomial 0x04C11DB7, for a nibble i.
constexpr std::array<uint32_t, 16> makeNibbleTable()
{
    std::array<uint32_t, 16> table{};
    for (uint32_t i = 0; i < 16; ++i) {
        // The nibble goes into the top four bits and is shifted out one bit at a time.
        uint32_t crc = i << 28;
        for (int bit = 0; bit < 4; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint32_t, 16> NibbleTable = makeNibbleTable();
// Entry 1 must equal the polynomial itself.
static_assert(NibbleTable[1] == 0x04C11DB7u && NibbleTable[15] == 0x384FBDBDu);

int lengthField(const QByteArray& bytes, int at)
{
    // Byte at+1 is the low byte. For example, 0x0A and 0x00 give 10, which is a 12-byte frame. The
    // caller must have at+2 inside the buffer.
    return uint8_t(bytes[at + 1]) | (uint8_t(bytes[at + 2]) << 8);
}

bool isPossibleFrameSize(int size)
{
    // Whole words only, because the checksum runs over 32-bit words.
    return size >= MinFrameSize && size % 4 == 0 && size <= MaxFrameSize;
}

} // namespace

uint32_t CalcCRC(const uint8_t* words, int count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i) {
        crc ^= qFromLittleEndian<uint32_t>(words + 4 * i);
        for (int step = 0; step < 8; ++step)
            crc = (crc << 4) ^ NibbleTable[crc >> 28];
    }
    return crc;
}

QByteArray buildFrame(uint8_t command, int size, const QByteArray& payload)
{
    // Zero-filled, so payload bytes not supplied stay zero.
    QByteArray frame(size, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(frame.data());
    bytes[0] = FrameStart;
    qToLittleEndian<uint16_t>(uint16_t(size - 2), bytes + 1);
    bytes[3] = command;
    // Room between the 4 header bytes and the checksum word; a longer payload is cut off. For
    // example, size 12 leaves 4 bytes.
    const int room = size - 8;
    std::copy_n(payload.constData(), std::min<int>(room, payload.size()), frame.data() + 4);
    // The checksum covers every word but the last; for example, a 12-byte frame gives 2 words.
    qToLittleEndian<uint32_t>(CalcCRC(bytes, (size - 4) / 4), bytes + size - 4);
    return frame;
}

QByteArray devInfoRequest()
{
    return buildFrame(cmdDevInfo, 12);
}

QByteArray matReadRequest()
{
    return buildFrame(cmdMatRead, 12);
}

QByteArray matWriteRequest(const QByteArray& nameTable)
{
    return buildFrame(cmdMatWrite, MatWriteFrameSize, nameTable);
}

QByteArray archHeadRequest()
{
    return buildFrame(cmdArchHead, 12);
}

QByteArray archPageRequest(uint16_t lastAbsIndex)
{
    QByteArray payload(2, '\0');
    qToLittleEndian<uint16_t>(lastAbsIndex, payload.data());
    return buildFrame(cmdArchPage, 12, payload);
}

QByteArray resultDeleteRequest(uint16_t absIndex, uint16_t count)
{
    QByteArray payload(4, '\0');
    qToLittleEndian<uint16_t>(absIndex, payload.data());
    qToLittleEndian<uint16_t>(count, payload.data() + 2);
    return buildFrame(cmdResultDelete, 12, payload);
}

QByteArray clockWriteRequest(const QDateTime& localTime)
{
    const QTime time = localTime.time();
    const QDate date = localTime.date();
    // One byte each, with the year counted from 2000. The 16-byte frame has 8 bytes of room, so
    // the last two stay zero.
    const char payload[6] = {char(time.second()), char(time.minute()), char(time.hour()),
                             char(date.day()),    char(date.month()),  char(date.year() - 2000)};
    return buildFrame(cmdClockWrite, 16, QByteArray(payload, sizeof payload));
}

bool isAcceptable(const QByteArray& block)
{
    const int n = block.size();
    // The block's real size must match its length field plus 2 and be whole words.
    return n > 0 && n % 4 == 0 && n >= 3 && n == lengthField(block, 0) + 2;
}

bool checksumHolds(const char* frame, int size)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
    // The stored checksum is the last word, read little-endian.
    return CalcCRC(bytes, (size - 4) / 4) == qFromLittleEndian<uint32_t>(bytes + size - 4);
}

int minimumReplySize(uint8_t command, int recordSize, int nameTableSize)
{
    switch (command) {
    case cmdDevInfo:
        // Smallest reply size for each command; other commands need only the 4 header bytes.
        return 8 + 65;
    case cmdMatRead:
        return 4 + nameTableSize;
    case cmdArchHead:
        return 8 + recordSize;
    case cmdArchPage:
        return 5;
    default:
        return 4;
    }
}

int largestReplySize(uint8_t command, int recordSize, int nameTableSize)
{
    // Whole words, the checksum word after the payload.
    const auto frameOf = [](int payloadEnd) {
        // Rounds the payload end up to a word and adds the checksum word; for example, 8 + 65 = 73
        // becomes 76 + 4 = 80.
        return (payloadEnd + 3) / 4 * 4 + 4;
    };
    switch (command) {
    case cmdDevInfo:
        return frameOf(8 + 65);
    case cmdMatRead:
        return frameOf(4 + nameTableSize);
    case cmdArchHead:
        return frameOf(8 + recordSize);
    case cmdArchPage:
        return frameOf(8 + 255 * recordSize);
    default:
        // Other replies are one 12-byte frame at most.
        return 12;
    }
}

std::vector<QByteArray> FrameAssembler::feed(const QByteArray& bytes)
{
    std::vector<QByteArray> frames;
    // Bytes left over from earlier calls stay at the front.
    m_buffer.append(bytes);
    for (;;) {
        const int start = int(m_buffer.indexOf(char(FrameStart)));
        // Bytes before the start byte are noise; with no start byte at all, everything is dropped.
        skip(start < 0 ? int(m_buffer.size()) : start);
        // The length field needs three bytes to be read.
        if (m_buffer.size() < 3)
            break;
        const int size = lengthField(m_buffer, 0) + 2;
        if (!isPossibleFrameSize(size)) {
            // An impossible size means this start byte was noise.
            skip(1);
            continue;
        }
        if (m_buffer.size() >= size) {
            if (m_inStep || checksumHolds(m_buffer.constData(), size)) {
                frames.push_back(m_buffer.left(size));
                m_buffer.remove(0, size);
                // A frame taken puts the assembler back in step.
                m_inStep = true;
            } else {
                // A failing checksum drops only the start byte, and the search goes on from the
                // next byte.
                skip(1);
            }
            continue;
        }
        // In step, an incomplete frame is a reply still arriving. After noise it may be a
        // start byte in the noise: a whole frame further on shows that it was.
        const int next = m_inStep ? -1 : findCheckedFrame(1);
        // With no checked frame further on, the assembler waits for more bytes.
        if (next < 0)
            break;
        skip(next);
    }
    return frames;
}

void FrameAssembler::markStalled()
{
    // With nothing waiting, the assembler stays in step, so the next reply is taken by its length
    // alone.
    if (!m_buffer.isEmpty())
        m_inStep = false;
}

void FrameAssembler::reset()
{
    m_buffer.clear();
    // After a reset, the next frame is trusted by its length alone.
    m_inStep = true;
}

void FrameAssembler::skip(int count)
{
    if (count <= 0)
        return;
    m_buffer.remove(0, count);
    // Throwing away any byte means the stream is out of step.
    m_inStep = false;
}

int FrameAssembler::findCheckedFrame(int from) const
{
    const int available = int(m_buffer.size());
    // Each candidate start needs three bytes, so that its length field can be read.
    for (int at = int(m_buffer.indexOf(char(FrameStart), from)); at >= 0 && at + 3 <= available;
         at = int(m_buffer.indexOf(char(FrameStart), at + 1))) {
        const int size = lengthField(m_buffer, at) + 2;
        if (isPossibleFrameSize(size) && at + size <= available &&
            checksumHolds(m_buffer.constData() + at, size))
            return at;
    }
    return -1;
}

} // namespace kadrel
