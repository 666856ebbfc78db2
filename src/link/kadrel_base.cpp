#include "link/kadrel_base.h"

#include "link/com_port.h"
#include "link/lang_text.h"
#include "link/reply_deadlines.h"

#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace
{

const TLangText DevFamily = {"Кадрель-1.", "Kadrel-1."};
// Indexed by device type 1 to 5.
const TLangText DevCodeNames[6] = {
    {"", ""}, {"АН", "AN"}, {"ТЛ", "TL"}, {"ФХ", "FX"}, {"КМ", "QM"}, {"ЕГ", "EG"},
};

} // namespace

const QStringList SerialLetters = {" ", "A", "B", "C", "D", "E", "F", "G", "H", "J", "K", "L",
                                   "M", "N", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y"};

uint64_t MinuteKey(const TKadrelDateTime& time)
{
    const auto key = [](int8_t value) {
        return uint64_t(uint8_t(value) ^ 0x80);
    };
    return key(time.Year) << 32 | key(time.Month) << 24 | key(time.Day) << 16 |
           key(time.Hour) << 8 | key(time.Minute);
}

TKadrelDateTime DateTimeOfMinuteKey(uint64_t key)
{
    const auto field = [key](int shift) {
        return int8_t(uint8_t((key >> shift) & 0xFF) ^ 0x80);
    };
    return {field(0), field(8), field(16), field(24), field(32)};
}

uint64_t ArchOrderKey(const TArchBase& base)
{
    return MinuteKey(base.DateTime) << 16 | uint64_t(base.Num);
}

int CompareArchRecords(const TArchBase& a, const TArchBase& b)
{
    const uint64_t keyA = ArchOrderKey(a);
    const uint64_t keyB = ArchOrderKey(b);
    return keyA == keyB ? 0 : keyA > keyB ? -1 : 1;
}

float MPaToKgs(float value)
{
    return float(static_cast<long double>(value) * 10.19716212978L);
}

float KNToKgs(float value)
{
    return float(static_cast<long double>(value) * 101.972L);
}

namespace
{

void deletePortLater(kadrel::ComPort* port)
{
    // The port may be the sender of the signal whose handler released the driver.
    if (port)
        port->deleteLater();
}

} // namespace

TKadrelBase::TKadrelBase()
    : fComPort(new kadrel::ComPort, &deletePortLater),
      fReplies(new kadrel::ReplyDeadlines(fComPort.get()))
{
    fDevInfo.DevType = devUnknown;
    fDevInfo.DevVersion = 0;
    QObject::connect(fComPort.get(), &kadrel::ComPort::frameReceived, fComPort.get(),
                     [this](const QByteArray& frame) {
                         // A callback may drop the last reference to this driver.
                         const auto keepAlive = weak_from_this().lock();
                         ComPortRxBuf(frame);
                     });
    QObject::connect(fComPort.get(), &kadrel::ComPort::error, fComPort.get(), [this] {
        const auto keepAlive = weak_from_this().lock();
        ComPortException();
    });
    QObject::connect(fReplies, &kadrel::ReplyDeadlines::repeat, fComPort.get(),
                     [this](const QByteArray& frame) { fComPort->write(frame); });
    QObject::connect(fReplies, &kadrel::ReplyDeadlines::unanswered, fComPort.get(),
                     [this](uint8_t command) {
                         const auto keepAlive = weak_from_this().lock();
                         ReplyMissing(command);
                     });
}

TKadrelBase::~TKadrelBase()
{
    ClearArchive();
    QObject::disconnect(fReplies, nullptr, nullptr, nullptr);
    fReplies->clear();
    QObject::disconnect(fComPort.get(), nullptr, nullptr, nullptr);
    fComPort->close();
}

bool TKadrelBase::Connect(const QString& Port)
{
    if (Port == fComPort->portName()) {
        StopWaiting();
        fComPort->close();
        fComPort->open();
        SendDevInfoRequest();
        return true;
    }
    fDevInfo.DevType = devUnknown;
    if (!kadrel::ComPort::probe(Port))
        return false;
    // A driver that merges a second instrument still holds the first one's port.
    StopWaiting();
    fComPort->close();
    fComPort->setPortName(Port);
    fComPort->open();
    SendDevInfoRequest();
    return true;
}

void TKadrelBase::Disconnect()
{
    StopWaiting();
    fComPort->close();
}

void TKadrelBase::SetReplyTimeout(int ms)
{
    fReplies->setMarginMs(ms);
}

void TKadrelBase::SynchronyzeClock()
{
    SendClockWrite();
}

void TKadrelBase::ReadArchive()
{
    // A read that did not reach its total (ended by an empty page or a head elsewhere, or
    // still running) counted records that never came; the new one counts from those held.
    fReplies->forget(kadrel::cmdArchPage);
    fArchTotal = uint16_t(fArchive.size());
    fArchStart = fArchTotal;
    fReadIndexes.reset();
    SendArchHeadRequest();
}

void TKadrelBase::ReadMaterials()
{
    SendMatReadRequest();
}

int RecordCount(const IKadrel& driver)
{
    const auto* base = dynamic_cast<const TKadrelBase*>(&driver);
    return base ? int(base->Archive().size()) : 0;
}

QString SerialNumberText(uint16_t serialNumber, const QString& unknownLetter)
{
    const int letter = serialNumber >> 11;
    const QString prefix = letter == 0                     ? QString()
                           : letter < SerialLetters.size() ? SerialLetters[letter]
                                                           : unknownLetter;
    return prefix + QString::asprintf("%.3d", serialNumber & 0x7FF);
}

QString TKadrelBase::GetDevName()
{
    const uint8_t type = fDevInfo.DevType;
    if (type == devUnknown)
        return QString();
    QString name = TextIn(DevFamily, fLang);
    // Types and letters beyond the tables come from newer instruments; they are shown as "?".
    name += type <= devEG ? TextIn(DevCodeNames[type], fLang) : QStringLiteral("?");
    name += QStringLiteral(" № ");
    const int letter = fDevInfo.SerialNumber >> 11;
    name += letter < SerialLetters.size() ? SerialLetters[letter] : QStringLiteral("?");
    name += QString::asprintf("%.3d", fDevInfo.SerialNumber & 0x7FF);
    return name;
}

QString TKadrelBase::GetPortName()
{
    return fComPort->isOpen() ? fComPort->portName() : QStringLiteral("COM?");
}

QString TKadrelBase::GetComment(int Index)
{
    if (Index < 0 || Index >= int(fArchive.size()))
        return QString();
    return fArchive[Index]->UserComment;
}

void TKadrelBase::SetComment(int Index, const QString& Value)
{
    if (Index >= 0 && Index < int(fArchive.size()))
        fArchive[Index]->UserComment = Value;
}

void TKadrelBase::RemoveResults(int Start, int Count, bool FromDevice)
{
    const int size = int(fArchive.size());
    if (FromDevice) {
        // The instrument is asked to delete only records the list holds, and the list loses
        // exactly those; a range reaching outside it is refused whole.
        if (Count <= 0 || Start < 0 || Start >= size || Count > size - Start)
            return;
        SendResultDelete(fArchive[Start]->Base().AbsIndex, uint16_t(Count));
        fArchive.erase(fArchive.begin() + Start, fArchive.begin() + Start + Count);
        fArchTotal = uint16_t(fArchive.size());
        return;
    }
    if (Start >= 0 && Start < size) {
        const int removed = std::clamp(Count, 0, size - Start);
        fArchive.erase(fArchive.begin() + Start, fArchive.begin() + Start + removed);
    }
    fArchTotal = uint16_t(fArchive.size());
    Raise(otResultDelete);
}

TArchDupStat TKadrelBase::RemoveDuplicates()
{
    const int before = int(fArchive.size());
    // The records are sorted by their keys, taken once, rather than by comparing records
    // through their pointers, which is several times slower for a merge of two full archives.
    std::vector<std::pair<uint64_t, uint32_t>> order;
    order.reserve(fArchive.size());
    for (size_t i = 0; i < fArchive.size(); ++i)
        order.emplace_back(ArchOrderKey(fArchive[i]->Base()), uint32_t(i));
    // Duplicates stay in list order among themselves.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    // Of a run of duplicates the one that came last stays, as the freshest image of the
    // instrument's record; it carries the comment of the first of them that has one, so a
    // comment typed on a record is never dropped by merging it with a copy that has none.
    // The ones that go are released with the old list.
    TArchiveList kept;
    kept.reserve(fArchive.capacity());
    for (size_t first = 0; first < order.size();) {
        size_t last = first;
        while (last + 1 < order.size() && order[last + 1].first == order[first].first)
            ++last;
        TArchEntry& survivor = *fArchive[order[last].second];
        for (size_t i = first; i < last; ++i) {
            const QString& comment = fArchive[order[i].second]->UserComment;
            if (!comment.isEmpty()) {
                survivor.UserComment = comment;
                break;
            }
        }
        kept.push_back(std::move(fArchive[order[last].second]));
        first = last + 1;
    }
    fArchive = std::move(kept);
    fArchTotal = uint16_t(fArchive.size());

    TArchDupStat stat;
    stat.Duplicates = before - int(fArchive.size());
    stat.Uniquie = int(fArchive.size());
    stat.New = int(fArchLastReaded) - stat.Duplicates;
    // Every removed duplicate is reported as a removal, as a removal one by one would.
    for (int i = 0; i < stat.Duplicates; ++i)
        Raise(otResultDelete);
    return stat;
}

void TKadrelBase::Raise(TOperationType op)
{
    if (fComCallback) {
        // The callback may replace itself (a new callback set from inside it).
        const TCmdCompleteEvent callback = fComCallback;
        callback(op);
    }
}

void TKadrelBase::ComPortException()
{
    StopWaiting();
    Raise(otDevDisconnected);
}

void TKadrelBase::ReplyMissing(uint8_t command)
{
    switch (command) {
    case kadrel::cmdArchHead:
    case kadrel::cmdArchPage:
        EndRead();
        fFailedOperation = otArchReadComplete;
        break;
    case kadrel::cmdMatRead:
        fFailedOperation = otMatRead;
        break;
    case kadrel::cmdMatWrite:
        fFailedOperation = otMatWrite;
        break;
    case kadrel::cmdClockWrite:
        fFailedOperation = otClockWrite;
        break;
    default:
        fFailedOperation = otDevConnect;
        break;
    }
    Raise(otNoAnswer);
}

bool TKadrelBase::IsReading() const
{
    return fReplies->isWaiting(kadrel::cmdArchHead) || fReplies->isWaiting(kadrel::cmdArchPage);
}

void TKadrelBase::EndRead()
{
    fReplies->forget(kadrel::cmdArchHead);
    fReplies->forget(kadrel::cmdArchPage);
    // What the read expects is what it received, so its counters tell how far it came.
    fArchTotal = uint16_t(fArchive.size());
}

void TKadrelBase::StopWaiting()
{
    if (IsReading())
        EndRead();
    fReplies->clear();
}

void TKadrelBase::ComPortRxBuf(const QByteArray& frame)
{
    if (!kadrel::isAcceptable(frame))
        return;
    const uint8_t command = uint8_t(frame[3]);
    switch (command) {
    case kadrel::cmdDevInfo:
        if (frame.size() < kadrel::minimumReplySize(command, 0, 0) || !fReplies->take(command))
            return;
        std::memcpy(&fDevInfo, frame.constData() + 8, sizeof fDevInfo);
        Raise(otDevConnect);
        break;
    case kadrel::cmdMatWrite:
        if (fReplies->take(command))
            Raise(otMatWrite);
        break;
    case kadrel::cmdResultDelete:
        Raise(otResultDelete);
        break;
    case kadrel::cmdClockWrite:
        if (fReplies->take(command))
            Raise(otClockWrite);
        break;
    default:
        ReceiveModelReply(frame);
        break;
    }
}

void TKadrelBase::ReceiveModelReply(const QByteArray& frame)
{
    const int recordSize = RecordSize();
    if (recordSize == 0)
        return;
    const uint8_t command = uint8_t(frame[3]);
    if (frame.size() < kadrel::minimumReplySize(command, recordSize, NameTableSize()))
        return;
    switch (command) {
    case kadrel::cmdMatRead:
        if (!fReplies->take(command))
            return;
        std::memcpy(NameTable(), frame.constData() + 4, NameTableSize());
        Raise(otMatRead);
        break;
    case kadrel::cmdArchHead:
        if (fReplies->take(command))
            ReceiveArchHead(frame);
        break;
    case kadrel::cmdArchPage:
        ReceiveArchPage(frame);
        break;
    default:
        break;
    }
}

std::unique_ptr<TArchEntry> TKadrelBase::EntryFrom(const QByteArray& frame, int offset) const
{
    auto entry = NewEntry();
    std::memcpy(entry->Raw(), frame.constData() + offset, RecordSize());
    return entry;
}

void TKadrelBase::ReceiveArchHead(const QByteArray& frame)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.constData());
    fArchHead = qFromLittleEndian<uint16_t>(bytes + 4);
    fArchTotal = uint16_t(fArchStart + qFromLittleEndian<uint16_t>(bytes + 6));
    fArchive.reserve(fArchTotal);
    auto entry = EntryFrom(frame, 8);
    if (entry->Base().AbsIndex != fArchHead) {
        Raise(otArchReadComplete);
        return;
    }
    fReadIndexes.set(fArchHead);
    fArchive.push_back(std::move(entry));
    if (fArchTotal <= 1) {
        fArchStart = 0;
        Raise(otArchReadComplete);
        return;
    }
    SendArchPageRequest();
}

void TKadrelBase::ReceiveArchPage(const QByteArray& frame)
{
    const int count = uint8_t(frame[4]);
    const int recordSize = RecordSize();
    if (frame.size() < 8 + count * recordSize)
        return;
    const auto absIndexAt = [&frame, recordSize](int i) {
        return qFromLittleEndian<uint16_t>(frame.constData() + 8 + i * recordSize + 2);
    };
    // A page that starts with a record this read already brought is a late copy of one used
    // before, whose request was repeated; it would add its records twice.
    if (count > 0 && fReadIndexes.test(absIndexAt(0))) {
        fReplies->discard(kadrel::cmdArchPage);
        return;
    }
    if (!fReplies->take(kadrel::cmdArchPage))
        return;
    if (count == 0) {
        Raise(otArchReadComplete);
        return;
    }
    for (int i = 0; i < count; ++i) {
        fReadIndexes.set(absIndexAt(i));
        fArchive.push_back(EntryFrom(frame, 8 + i * recordSize));
    }
    if (uint16_t(fArchive.size()) == fArchTotal) {
        fArchLastReaded = uint16_t(fArchTotal - fArchStart);
        fArchStart = 0;
        Raise(otArchReadComplete);
        return;
    }
    Raise(otArchReadContinue);
    SendArchPageRequest();
}

void TKadrelBase::SendFrame(const QByteArray& frame)
{
    const auto command = uint8_t(frame[3]);
    // A deletion is never sent twice: its acknowledgement may be what was lost, and a second
    // request would delete the next records. A closed port reports the write as a failure.
    if (fComPort->isOpen() && command != kadrel::cmdResultDelete)
        fReplies->sent(frame, kadrel::largestReplySize(command, RecordSize(), NameTableSize()));
    fComPort->write(frame);
}

void TKadrelBase::SendDevInfoRequest()
{
    SendFrame(kadrel::devInfoRequest());
}

void TKadrelBase::SendMatReadRequest()
{
    SendFrame(kadrel::matReadRequest());
}

void TKadrelBase::SendArchHeadRequest()
{
    SendFrame(kadrel::archHeadRequest());
}

void TKadrelBase::SendArchPageRequest()
{
    const uint16_t last =
        fArchive.empty() ? uint16_t(fArchHead + 1) : fArchive.back()->Base().AbsIndex;
    SendFrame(kadrel::archPageRequest(last));
}

void TKadrelBase::SendResultDelete(uint16_t absIndex, uint16_t count)
{
    SendFrame(kadrel::resultDeleteRequest(absIndex, count));
}

void TKadrelBase::SendClockWrite()
{
    SendFrame(kadrel::clockWriteRequest(QDateTime::currentDateTime()));
}

void TKadrelBase::ClearArchive()
{
    while (!fArchive.empty())
        fArchive.pop_back();
}
