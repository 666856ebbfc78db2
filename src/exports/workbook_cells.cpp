/*
 * Turns the texts that the record and probe tables show into typed values for workbook cells. A
 * fixed table per model says which columns hold dates, times or numbers. A parser checks that a
 * text has a table's exact shape before converting it, and keeps the number of decimals and the
 * exponent style so a number format can show the value as the table did.
 */
#include "exports/workbook_cells.h"

#include "link/kadrel_types.h"

#include <charconv>

namespace
{

// Short names keep each model's kind table on one line.
constexpr TColumnKind Tx = TColumnKind::Text;
constexpr TColumnKind Dt = TColumnKind::Date;
constexpr TColumnKind Tm = TColumnKind::Time;
constexpr TColumnKind Nm = TColumnKind::Number;

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits from `at` on; moves `at` past them.
int SkipDigits(const QString& text, qsizetype& at)
{
    const qsizetype start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return int(at - start);
}

// Two digits from `at`, or -1.
int TwoDigits(const QString& text, qsizetype at)
{
    // -1 marks a text that is too short or not digits, and callers reject the whole text on it.
    if (at + 2 > text.size() || !IsDigit(text[at]) || !IsDigit(text[at + 1]))
        return -1;
    return text[at].digitValue() * 10 + text[at + 1].digitValue();
}

} // namespace

const TTableKinds& TableKinds(int devType)
{
    // The columns as the drivers fill them: date, time, number, the main value and its spread
    // first, then each model's own.
    static const TTableKinds an = {{Dt, Tm, Nm, Nm, Nm, Tx, Tx, Tx, Tx, Tx, Nm, Nm, Nm},
                                   {Nm, Nm, Nm, Nm, Tx}};
    static const TTableKinds tl = {{Dt, Tm, Nm, Nm, Nm, Tx, Tx}, {Nm, Nm, Nm}};
    static const TTableKinds eg = {{Dt, Tm, Nm, Nm, Nm, Tx, Tx, Nm, Nm}, {Nm, Nm, Nm}};
    static const TTableKinds fx = {{Dt, Tm, Nm, Nm, Nm, Tx, Nm}, {Nm, Nm}};
    // An unknown model gets empty kind lists.
    static const TTableKinds none;
    switch (devType) {
    case devAN:
        return an;
    case devTL:
        return tl;
    case devEG:
        return eg;
    case devFX:
        return fx;
    default:
        return none;
    }
}

QByteArray TNumberForm::Format() const
{
    // Decimals 2 with SignWhenNegative gives "0.00E-00"; no decimals gives "0" with no point.
    QByteArray format("0");
    if (Decimals > 0)
        format += '.' + QByteArray(Decimals, '0');
    if (Exponent == SignWhenNegative)
        format += "E-00";
    else if (Exponent == SignAlways)
        format += "E+00";
    return format;
}

std::optional<TShownNumber> ShownNumber(const QString& text, QChar decimalPoint)
{
    TShownNumber number;
    qsizetype at = 0;
    // The shape is checked by hand before from_chars reads the text: "-1,50E+03" with a comma
    // point passes with Decimals 2 and SignAlways.
    if (at < text.size() && text[at] == u'-')
        ++at;
    if (SkipDigits(text, at) == 0)
        return std::nullopt;
    if (at < text.size() && text[at] == decimalPoint) {
        ++at;
        const int decimals = SkipDigits(text, at);
        // A point with no digits after it, as in "1,", makes no number; neither do more than 30
        // decimals.
        if (decimals == 0 || decimals > 30)
            return std::nullopt;
        number.Form.Decimals = uint8_t(decimals);
    }
    if (at < text.size() && (text[at] == u'E' || text[at] == u'e')) {
        ++at;
        number.Form.Exponent = TNumberForm::SignWhenNegative;
        if (at < text.size() && text[at] == u'+') {
            number.Form.Exponent = TNumberForm::SignAlways;
            ++at;
        } else if (at < text.size() && text[at] == u'-') {
            ++at;
        }
        if (SkipDigits(text, at) == 0)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;

    // Only ASCII is left: the text with a full stop for the locale's separator.
    QByteArray ascii = text.toLatin1();
    // toLatin1 gives one byte per character, so the point's index in the text is its index in
    // `ascii`, even for a non-ASCII point.
    const qsizetype point = text.indexOf(decimalPoint);
    if (point >= 0)
        ascii[point] = '.';
    const char* end = ascii.constData() + ascii.size();
    const auto read = std::from_chars(ascii.constData(), end, number.Value);
    // An exponent beyond double's range, such as "1E999", is an error of from_chars, so only
    // finite values are returned.
    if (read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return number;
}

std::optional<QDate> ShownDate(const QString& text)
{
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return std::nullopt;
    const int day = TwoDigits(text, 0);
    const int month = TwoDigits(text, 3);
    // "2024" is read as century 20 and year 24, giving 20 * 100 + 24.
    const int century = TwoDigits(text, 6);
    const int year = TwoDigits(text, 8);
    if (day < 0 || month < 0 || century < 0 || year < 0)
        return std::nullopt;
    // Spreadsheets count days from 1900 on.
    const QDate date(century * 100 + year, month, day);
    // QDate rejects dates like "30.02.2023".
    if (!date.isValid() || date.year() < 1900)
        return std::nullopt;
    return date;
}

std::optional<QTime> ShownTime(const QString& text)
{
    if (text.size() != 5 || text[2] != u':')
        return std::nullopt;
    // A -1 from TwoDigits makes the QTime invalid, as do "24:00" and "12:60"; seconds are always
    // zero.
    const QTime time(TwoDigits(text, 0), TwoDigits(text, 3));
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}
