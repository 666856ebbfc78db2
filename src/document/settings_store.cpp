/*
 * Packs a window placement into its 44-byte record and back, and moves TSettings to and from the
 * profile file in the config folder. LoadConfig reads each key through TProfileFile::Value and
 * parses numbers with profileInteger. A missing or unparseable optional key leaves its member as
 * the caller had it, while a plain member falls back to 0 or false. SaveConfig loads the existing
 * file first and sets only its own keys, so other sections stay; the placement goes out as 88
 * uppercase hex digits. The header section is written only when it holds something or is already
 * in the file.
 */
#include "document/settings_store.h"

#include "document/settings_ini.h"
#include "document/settings_keys.h"
#include "link/lang_text.h"
#include "models/user_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace
{

// Each field is 4 bytes at offset 4*index, so fieldLeft starts at byte 28.
enum TPlacementField {
    fieldLength,
    fieldFlags,
    fieldShowState,
    fieldMinX,
    fieldMinY,
    fieldMaxX,
    fieldMaxY,
    fieldLeft,
    fieldTop,
    fieldRight,
    fieldBottom
};

int32_t field(const TPlacementRecord& record, TPlacementField index)
{
    return qFromLittleEndian<int32_t>(record.data() + 4 * index);
}

void setField(TPlacementRecord& record, TPlacementField index, int32_t value)
{
    qToLittleEndian(value, record.data() + 4 * index);
}

// Takes over the bytes of the leading pairs of hexadecimal digits; the rest keeps its content.
void readPlacementHex(const QByteArray& hex, TPlacementRecord& record)
{
    // Stops at the first pair that is not two hex digits, or before a lone last digit, leaving the
    // later bytes as they were. A value of 10 hex digits fills bytes 0 to 4.
    for (int i = 0; i < PlacementSize && 2 * i + 1 < hex.size(); ++i) {
        const int high = HexDigitValue(hex[2 * i]);
        const int low = HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return;
        record[size_t(i)] = uint8_t(high * 16 + low);
    }
}

QByteArray placementHex(const TPlacementRecord& record)
{
    // 44 bytes give 88 hex digits.
    return QByteArray(reinterpret_cast<const char*>(record.data()), PlacementSize)
        .toHex()
        .toUpper();
}

// A decimal number with an optional sign, or 0x (0X) and hexadecimal digits, within 32 bits.
std::optional<int> profileInteger(const std::optional<QByteArray>& value)
{
    if (!value || value->isEmpty())
        return std::nullopt;
    const QByteArray& text = *value;
    // "0x" needs at least one digit after it; "0x" alone falls to the decimal path and is rejected
    // at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint32_t result = 0;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const int digit = HexDigitValue(text[i]);
            // Rejects a digit that would carry the value past 32 bits; 0xFFFFFFFF still fits and
            // gives -1 after the cast to int32_t.
            if (digit < 0 || result > 0x0FFFFFFF)
                return std::nullopt;
            result = result * 16 + uint32_t(digit);
        }
        return int32_t(result);
    }
    const bool negative = text[0] == '-';
    const qsizetype first = negative || text[0] == '+' ? 1 : 0;
    if (first == text.size())
        return std::nullopt;
    int64_t result = 0;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        result = result * 10 + (text[i] - '0');
        // The cap of INT32_MAX+1 lets -2147483648 parse while its positive form is rejected below,
        // and it keeps the 64-bit sum from growing unbounded.
        if (result > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        result = -result;
    if (result > INT32_MAX)
        return std::nullopt;
    return int(result);
}

std::optional<bool> profileBoolean(const std::optional<QByteArray>& value)
{
    // Any non-zero integer is true; words such as "yes" count as missing.
    if (const std::optional<int> number = profileInteger(value))
        return *number != 0;
    return std::nullopt;
}

QByteArray booleanText(bool value)
{
    return value ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

} // namespace

TPlacementRecord MakePlacement(const QRect& normal, Qt::WindowStates state)
{
    TPlacementRecord record{};
    setField(record, fieldLength, PlacementSize);
    int32_t showState = ShowNormal;
    int32_t flags = 0;
    if (state & Qt::WindowMinimized) {
        showState = ShowMinimized;
        // A minimised window that was maximised or full screen gets the restore flag; in other
        // states full screen is stored as maximised.
        if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
            flags = RestoreToMaximized;
    } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        showState = ShowMaximized;
    }
    setField(record, fieldFlags, flags);
    setField(record, fieldShowState, showState);
    // These four positions are set to -1; ReadPlacement never reads them.
    for (TPlacementField unused : {fieldMinX, fieldMinY, fieldMaxX, fieldMaxY})
        setField(record, unused, -1);
    setField(record, fieldLeft, normal.left());
    setField(record, fieldTop, normal.top());
    // Right is one past the last column: a window 800 wide at x 100 stores 100 and 900, where
    // QRect::right() would give 899.
    setField(record, fieldRight, normal.left() + normal.width());
    setField(record, fieldBottom, normal.top() + normal.height());
    return record;
}

bool ReadPlacement(const TPlacementRecord& record, QRect& normal, Qt::WindowStates& state)
{
    const int32_t left = field(record, fieldLeft);
    const int32_t top = field(record, fieldTop);
    // 64 bits keep right minus left from overflowing when the stored values are far apart.
    const int64_t width = int64_t(field(record, fieldRight)) - left;
    const int64_t height = int64_t(field(record, fieldBottom)) - top;
    if (field(record, fieldLength) != PlacementSize || width <= 0 || height <= 0 ||
        width > INT32_MAX || height > INT32_MAX)
        return false;
    normal = QRect(left, top, int(width), int(height));
    state = Qt::WindowNoState;
    const int32_t showState = field(record, fieldShowState);
    if (showState == ShowMaximized)
        state = Qt::WindowMaximized;
    else if (showState == ShowMinimized)
        state = field(record, fieldFlags) & RestoreToMaximized
                    ? Qt::WindowMinimized | Qt::WindowMaximized
                    : Qt::WindowMinimized;
    return true;
}

TSettingsStore::TSettingsStore(const QString& documentsFolder) : m_documentsFolder(documentsFolder)
{
}

QString TSettingsStore::DocumentsFolder()
{
    return UserDocumentsFolder();
}

QString TSettingsStore::GetConfigFolder() const
{
    return ProgramFolderIn(m_documentsFolder);
}

QString TSettingsStore::GetConfigFileName() const
{
    return GetConfigFolder() + QLatin1Char('/') + QLatin1String(SettingsKeys::FileName);
}

bool TSettingsStore::LoadConfig(TSettings& settings) const
{
    using namespace SettingsKeys;
    const QString path = GetConfigFileName();
    // On the first run nothing is read and the caller's values stay.
    if (!QFileInfo::exists(path)) {
        // When the folder cannot be made, this run goes on and saving at the end reports it.
        QDir().mkpath(GetConfigFolder());
        return false;
    }
    TProfileFile file;
    // The result is not checked: a file that exists but cannot be read acts as empty, and every
    // key reads as missing.
    file.Load(path);
    // Any value, even one that is not hex, marks the placement as present; ReadPlacement later
    // judges it by its length and rectangle.
    if (const std::optional<QByteArray> hex = file.Value(Gui, Placement)) {
        readPlacementHex(*hex, settings.Placement);
        settings.HasPlacement = true;
    }
    if (const std::optional<int> width = profileInteger(file.Value(Gui, VertSplitter)))
        settings.VertSplitter = *width;
    if (const std::optional<int> height = profileInteger(file.Value(Gui, HorizSplitter)))
        settings.HorizSplitter = *height;
    // Taken as raw UTF-8 after Value strips enclosing quotes; backslash escapes are not decoded
    // here.
    if (const std::optional<QByteArray> skin = file.Value(Gui, Skin))
        settings.Skin = QString::fromUtf8(*skin);
    if (const std::optional<bool> enabled = profileBoolean(file.Value(Gui, SkinEnable)))
        settings.SkinEnable = *enabled;
    settings.StatisticsPane = profileBoolean(file.Value(Gui, StatisticsPane)).value_or(false);
    // A missing or unparseable language reads as index 0, which LangFromIndex maps.
    settings.Language = LangFromIndex(profileInteger(file.Value(Settings, Language)).value_or(0));
    settings.Dimension = profileInteger(file.Value(Settings, Dimension)).value_or(0);
    settings.AutoClock = profileBoolean(file.Value(Settings, AutoClock)).value_or(false);
    settings.PrintComments = profileBoolean(file.Value(Settings, PrintComments)).value_or(false);
    settings.PrintStatistics =
        profileBoolean(file.Value(Settings, PrintStatistics)).value_or(false);
    // Read even without the section, giving an empty header with Signatures off.
    settings.ReportHeader = ReadReportHeader(file);
    return true;
}

void TSettingsStore::SaveConfig(const TSettings& settings) const
{
    using namespace SettingsKeys;
    const QString path = GetConfigFileName();
    TProfileFile file;
    // Loading first is what keeps the other sections and keys; without a file the contents start
    // empty.
    file.Load(path);
    // Written whether or not HasPlacement is set.
    file.SetValue(Gui, Placement, placementHex(settings.Placement));
    // Optional keys are written only when set, so a key the window never filled keeps whatever the
    // file held.
    if (settings.VertSplitter)
        file.SetValue(Gui, VertSplitter, QByteArray::number(*settings.VertSplitter));
    if (settings.HorizSplitter)
        file.SetValue(Gui, HorizSplitter, QByteArray::number(*settings.HorizSplitter));
    if (settings.Skin)
        file.SetValue(Gui, Skin, settings.Skin->toUtf8());
    if (settings.SkinEnable)
        file.SetValue(Gui, SkinEnable, booleanText(*settings.SkinEnable));
    file.SetValue(Gui, StatisticsPane, booleanText(settings.StatisticsPane));
    file.SetValue(Settings, Language, QByteArray::number(LangIndex(settings.Language)));
    file.SetValue(Settings, Dimension, QByteArray::number(settings.Dimension));
    file.SetValue(Settings, AutoClock, booleanText(settings.AutoClock));
    file.SetValue(Settings, PrintComments, booleanText(settings.PrintComments));
    file.SetValue(Settings, PrintStatistics, booleanText(settings.PrintStatistics));
    // A file gets the header's section once there is a header to keep.
    if (!settings.ReportHeader.IsEmpty() || settings.ReportHeader.Signatures ||
        HasReportHeader(file))
        WriteReportHeader(file, settings.ReportHeader);
    // A write failure leaves SaveConfig as the KadrelError that Save throws.
    file.Save(path);
}
