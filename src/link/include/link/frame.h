// Frames of the instrument's serial protocol: checksum, request builders, the acceptance rule
// and the reassembly of a byte stream into frames.
//
// Frame layout (both directions, little-endian, a whole number of 4-byte words):
//
//   offset  size  field
//   0       1     start byte 0x80
//   1       2     length = total frame length - 2
//   3       1     command code (the reply carries the request's code)
//   4       N-8   payload
//   N-4     4     checksum over bytes 0 .. N-5 (CalcCRC), verified only after noise
//
//   code  command          request                        reply payload
//   1     cmdDevInfo       12 bytes                       TKadrelInfo at byte 8
//   3     cmdMatRead       12 bytes                       name table from byte 4
//   4     cmdMatWrite      304 bytes, table from byte 4   -
//   5     cmdArchHead      12 bytes                       head AbsIndex @4, count @6, record @8
//   6     cmdArchPage      12 bytes, last AbsIndex @4     n @4, n records from byte 8
//   7     cmdResultDelete  12 bytes, AbsIndex @4, n @6    -
//   8     cmdClockWrite    16 bytes, s m h D M Y-2000 @4  -
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <vector>

namespace kadrel
{

enum Command : uint8_t {
    cmdDevInfo = 1,
    cmdMatRead = 3,
    cmdMatWrite = 4,
    cmdArchHead = 5,
    cmdArchPage = 6,
    cmdResultDelete = 7,
    cmdClockWrite = 8,
};

constexpr uint8_t FrameStart = 0x80;
constexpr int MinFrameSize = 8;
// The largest page an instrument can send: 255 records of the largest model (96 bytes).
constexpr int MaxFrameSize = 12 + 255 * 96;
constexpr int MatWriteFrameSize = 304;
// 115200 baud with 8N1 framing: ten bit times per byte.
constexpr int WireBytesPerSecond = 11520;

// Checksum over `count` little-endian 32-bit words: CRC-32/MPEG-2 with each word's bytes fed
// most significant first.
uint32_t CalcCRC(const uint8_t* words, int count);

// A frame of `size` bytes with the given command, payload copied from byte 4 (cut or
// zero-padded to fit) and the checksum in the last word.
QByteArray buildFrame(uint8_t command, int size, const QByteArray& payload = {});

QByteArray devInfoRequest();
QByteArray matReadRequest();
QByteArray matWriteRequest(const QByteArray& nameTable);
QByteArray archHeadRequest();
QByteArray archPageRequest(uint16_t lastAbsIndex);
QByteArray resultDeleteRequest(uint16_t absIndex, uint16_t count);
QByteArray clockWriteRequest(const QDateTime& localTime);

// The receiver's acceptance rule: a non-empty block whose size is a multiple of 4 and equals
// its length field + 2. The start byte and the checksum are not examined.
bool isAcceptable(const QByteArray& block);

// Whether the last word of a whole frame of `size` bytes holds the checksum of the others.
bool checksumHolds(const char* frame, int size);

// The number of bytes a reply with this command code must hold to be read without running
// past its end; 0 for codes that carry nothing to read. `recordSize` and `nameTableSize` are
// the model's; the page size is checked against the record count separately.
int minimumReplySize(uint8_t command, int recordSize, int nameTableSize);

// The largest reply an instrument can send to a request with this command: a page of 255
// records, the name table, the identification record, or an acknowledgement.
int largestReplySize(uint8_t command, int recordSize, int nameTableSize);

// Cuts complete frames off a byte stream by their length field. A frame that starts right
// where the one before it ended (or starts the stream) is taken as it is, its checksum
// unread, as the acceptance rule has it. Bytes that were not a frame, or a pause in the middle
// of a frame, put the assembler out of step: until a frame's checksum holds again, a start
// byte whose frame fails the checksum is passed over one byte at a time, and an incomplete one
// gives way to a whole frame found further on, so that a start byte and a length in noise, or
// a frame whose tail was lost, cannot swallow the reply behind them.
class FrameAssembler
{
public:
    // Appends received bytes and returns every frame completed by them, in order.
    std::vector<QByteArray> feed(const QByteArray& bytes);
    // True while an incomplete frame waits for more bytes.
    bool hasPartial() const { return !m_buffer.isEmpty(); }
    // No byte came for a while in the middle of a frame: its tail may have been lost. Its
    // bytes stay, since the tail may still come, but frames are checked from here on.
    void markStalled();
    // Forgets everything received, as for a port opened anew.
    void reset();

private:
    // Drops `count` bytes that were not a frame.
    void skip(int count);
    // The offset of the first start byte after `from` that begins a whole frame whose
    // checksum holds, or -1.
    int findCheckedFrame(int from) const;

    QByteArray m_buffer;
    bool m_inStep = true;
};

} // namespace kadrel
