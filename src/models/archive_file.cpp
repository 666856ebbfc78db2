/*
 * Writes and reads archive files through an in-memory image. WriteArchiveFile sizes the buffer,
 * fills it through TArchiveFileBuilder and hands it to WriteWholeFile. ReadArchiveFile loads the
 * file and parses it with ArchiveParser, whose cursor only moves forward. Records are copied as
 * recordSize raw bytes, so the writer and the reader must agree on that size and on the entry type
 * newEntry creates. Parsing fills locals first, so a failed read leaves the caller's info and
 * records unchanged.
 */
#include "models/archive_file.h"

#include "link/kadrel_error.h"
#include "models/whole_file.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <limits>
#include <new>

namespace
{

constexpr qsizetype InfoBytes = qsizetype(sizeof(TKadrelInfo));
constexpr qsizetype CountBytes = 4;

void appendInt32(QByteArray& out, qint32 value)
{
    char bytes[CountBytes];
    qToLittleEndian(value, bytes);
    out.append(bytes, CountBytes);
}

QByteArray encode(const TKadrelInfo& info, const TArchiveList& records, int recordSize)
{
    qsizetype total = 0;
    for (const auto& record : records)
        total += recordSize + CountBytes + 2 * record->UserComment.size();
    TArchiveFileBuilder builder(info, recordSize, total);
    for (const auto& record : records)
        builder.Add(record->Raw(), record->UserComment);
    return builder.Bytes();
}

// The system's reason for the file's last failure. Some failures, replacing the old file
// among them, come without one (only the generic "Unknown error"); then `fallback` says what
// did not happen.
KadrelError fileError(const char* what, const QString& fileName, const QString& reason)
{
    // The message reads "what name: reason", with the name in the platform's separators.
    return KadrelError(QStringLiteral("%1 %2: %3")
                           .arg(QLatin1String(what), QDir::toNativeSeparators(fileName), reason));
}

// Reads the container from memory; every count is checked against the bytes that remain
// before anything is allocated for it.
class ArchiveParser
{
public:
    explicit ArchiveParser(const QByteArray& bytes)
        : m_data(bytes.constData()), m_left(bytes.size())
    {
    }

    bool parse(int recordSize, const TEntryFactory& newEntry, TKadrelInfo& info,
               TArchiveList& records)
    {
        if (!take(&info, InfoBytes))
            return false;
        qint32 count = 0;
        if (!takeInt32(count))
            return false;
        // A zero or negative count reads as an empty archive, and any bytes after it are ignored.
        if (count <= 0)
            return true;
        // Every record takes at least recordSize + 4 bytes, so an impossible count is refused
        // before reserve allocates for it; e.g. 1000 bytes left with recordSize 96 allow at most
        // 10 records.
        if (count > m_left / (recordSize + CountBytes))
            return false;
        records.reserve(size_t(count));
        for (qint32 i = 0; i < count; ++i) {
            auto entry = newEntry();
            qint32 length = 0;
            if (!take(entry->Raw(), recordSize) || !takeInt32(length))
                return false;
            if (length > 0) {
                // At two bytes per code unit, this bound guarantees that the take below succeeds,
                // which is why its result goes unchecked.
                if (length > m_left / 2)
                    return false;
                QString comment(length, Qt::Uninitialized);
                take(comment.data(), 2 * qsizetype(length));
                entry->UserComment = std::move(comment);
            }
            records.push_back(std::move(entry));
        }
        return true;
    }

private:
    bool take(void* to, qsizetype count)
    {
        // A short buffer fails without moving the cursor.
        if (count > m_left)
            return false;
        std::memcpy(to, m_data, size_t(count));
        m_data += count;
        m_left -= count;
        return true;
    }

    bool takeInt32(qint32& value)
    {
        char bytes[CountBytes];
        if (!take(bytes, CountBytes))
            return false;
        value = qFromLittleEndian<qint32>(bytes);
        return true;
    }

    const char* m_data;
    qsizetype m_left;
};

} // namespace

TArchiveFileBuilder::TArchiveFileBuilder(const TKadrelInfo& info, int recordSize,
                                         qsizetype recordBytes)
    : m_recordSize(recordSize)
{
    m_bytes.reserve(InfoBytes + CountBytes + recordBytes);
    m_bytes.append(reinterpret_cast<const char*>(&info), InfoBytes);
    // Placeholder for the count, which Bytes() writes over at offset InfoBytes.
    appendInt32(m_bytes, 0);
}

void TArchiveFileBuilder::Add(const uint8_t* raw, const QString& comment)
{
    m_bytes.append(reinterpret_cast<const char*>(raw), m_recordSize);
    appendInt32(m_bytes, qint32(comment.size()));
    // Code units exactly as held, little-endian like the host.
    m_bytes.append(reinterpret_cast<const char*>(comment.utf16()), 2 * comment.size());
    ++m_count;
}

QByteArray TArchiveFileBuilder::Bytes() const
{
    // Patches a copy, so Add may still follow, and a later Bytes() reports the new count.
    QByteArray bytes = m_bytes;
    qToLittleEndian(m_count, bytes.data() + InfoBytes);
    return bytes;
}

void WriteArchiveFile(const QString& fileName, const TKadrelInfo& info, const TArchiveList& records,
                      int recordSize)
{
    const QByteArray bytes = encode(info, records, recordSize);
    const TWholeFileWrite written = WriteWholeFile(fileName, bytes);
    if (!written)
        throw fileError(written.Stage == TWholeFileWrite::NotCreated ? "Cannot create file"
                                                                     : "Cannot write file",
                        fileName, written.Reason);
}

bool ReadArchiveFile(const QString& fileName, int recordSize, const TEntryFactory& newEntry,
                     TKadrelInfo& info, TArchiveList& records)
{
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Larger files are refused, and so is a short readAll below.
        if (file.size() > std::numeric_limits<qint32>::max())
            return false;
        const QByteArray bytes = file.readAll();
        if (bytes.size() != file.size())
            return false;
        return ReadArchiveFile(bytes, recordSize, newEntry, info, records);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ReadArchiveFile(const QByteArray& bytes, int recordSize, const TEntryFactory& newEntry,
                     TKadrelInfo& info, TArchiveList& records)
{
    try {
        TKadrelInfo readInfo{};
        TArchiveList loaded;
        if (!ArchiveParser(bytes).parse(recordSize, newEntry, readInfo, loaded))
            return false;

        // The only allocation that can fail happens here, before info or records change; the
        // pushes below then fit without reallocating.
        records.reserve(records.size() + loaded.size());
        info = readInfo;
        for (auto& entry : loaded)
            records.push_back(std::move(entry));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
