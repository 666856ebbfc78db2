/*
 * Turns a TLibraryFilter into an AND of SQL conditions, one per field given, with every value
 * bound in the same order as its placeholder. It also provides the conversions those conditions
 * compare against. Clock moments become minute keys, and text becomes the case-folded search form
 * stored in the names and comments columns. Serial numbers are parsed from and written as their
 * display text.
 */
#include "library/library_filter.h"

#include "link/kadrel_base.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{

const QLatin1String UnknownSerialText("unknown");
constexpr int MaxSerialNumber = 0x7FF;

// A LIKE pattern that finds `text` anywhere, its own wildcards taken literally.
QString containsPattern(const QString& text)
{
    // Searches the folded form, so any case of letters matches the stored folded columns. The
    // backslash is doubled first so that the escapes added next for % and _ are not escaped again.
    // E.g. "5%_a" becomes "%5\%\_a%".
    QString escaped = SearchForm(text);
    escaped.replace(u'\\', QLatin1String("\\\\"));
    escaped.replace(u'%', QLatin1String("\\%"));
    escaped.replace(u'_', QLatin1String("\\_"));
    return u'%' + escaped + u'%';
}

int8_t clampedYear(int year)
{
    // The clock keeps year - 2000 in a signed byte, so years before 1872 become 1872 and years
    // after 2127 become 2127.
    return int8_t(std::clamp(year - 2000, -128, 127));
}

} // namespace

qint64 MinuteKeyOf(const QDateTime& at)
{
    const QDate date = at.date();
    const QTime time = at.time();
    // Seconds and milliseconds are dropped, and the date and time are taken in the moment's own
    // time spec, with no zone conversion.
    const TKadrelDateTime clock{int8_t(time.minute()), int8_t(time.hour()), int8_t(date.day()),
                                int8_t(date.month()), clampedYear(date.year())};
    return qint64(MinuteKey(clock));
}

QString SearchForm(const QString& text)
{
    QString folded = text.toCaseFolded();
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded[i];
        // NUL becomes a blank, a valid high-low surrogate pair is kept, and any other surrogate
        // becomes U+FFFD.
        if (c.isNull()) {
            folded[i] = u' ';
        } else if (c.isHighSurrogate() && i + 1 < folded.size() && folded[i + 1].isLowSurrogate()) {
            // Steps over the low half of a valid pair, so it is not taken for a lone surrogate.
            ++i;
        } else if (c.isSurrogate()) {
            folded[i] = QChar::ReplacementCharacter;
        }
    }
    return folded;
}

TSqlCondition FilterCondition(const TLibraryFilter& filter)
{
    QStringList parts;
    QVariantList values;
    if (filter.Model) {
        parts << QStringLiteral("i.model = ?");
        values << int(*filter.Model);
    }
    if (filter.Serial) {
        parts << QStringLiteral("i.serial = ?");
        values << *filter.Serial;
    }
    if (filter.From) {
        parts << QStringLiteral("r.minute_key >= ?");
        // Both bounds are inclusive minute keys, so To at 10:05 keeps records from 10:05.
        values << MinuteKeyOf(*filter.From);
    }
    if (filter.To) {
        parts << QStringLiteral("r.minute_key <= ?");
        values << MinuteKeyOf(*filter.To);
    }
    if (!filter.Name.isEmpty()) {
        parts << QStringLiteral(
            "r.name_id IN (SELECT n.id FROM names n WHERE n.folded LIKE ? ESCAPE '\\')");
        values << containsPattern(filter.Name);
    }
    if (!filter.Comment.isEmpty()) {
        // Only each record's newest comment version is searched. A record whose older comment
        // matched but whose newest does not is left out.
        parts << QStringLiteral(
            "r.id IN (SELECT c.record_id FROM comments c WHERE c.folded LIKE ? ESCAPE '\\'"
            " AND c.id = (SELECT MAX(v.id) FROM comments v WHERE v.record_id = c.record_id))");
        values << containsPattern(filter.Comment);
    }
    if (parts.isEmpty())
        return {QStringLiteral("1 = 1"), {}};
    return {parts.join(QLatin1String(" AND ")), values};
}

std::optional<int> ParseSerialText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(UnknownSerialText, Qt::CaseInsensitive) == 0)
        return UnknownSerial;
    static const QRegularExpression form(QStringLiteral("^([A-Za-z]?)([0-9]{1,4})$"));
    const QRegularExpressionMatch match = form.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    int letter = 0;
    if (!match.captured(1).isEmpty()) {
        // Index 0 is the blank letter, which is written without a letter, so a letter found at 0
        // or not found at all is refused.
        letter = int(SerialLetters.indexOf(match.captured(1).toUpper()));
        if (letter <= 0)
            return std::nullopt;
    }
    const int number = match.captured(2).toInt();
    // The number has 11 bits, at most 2047, so "3000" is refused.
    if (number > MaxSerialNumber)
        return std::nullopt;
    // The letter index sits above the 11 number bits. E.g. a letter at index 2 with number 12
    // gives 2 << 11 | 12 = 4108.
    return letter << 11 | number;
}

QString SerialText(int serial)
{
    return serial == UnknownSerial ? QString(UnknownSerialText)
                                   : SerialNumberText(uint16_t(serial));
}
