// How the texts of the record and probe tables become typed cells of a workbook: which columns
// hold dates, times and numbers, and for a number the value and the number format that shows
// it exactly as the table does.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <vector>

enum class TColumnKind : uint8_t { Text, Date, Time, Number };

struct TTableKinds {
    std::vector<TColumnKind> Records;
    std::vector<TColumnKind> Probes;
};

// The kinds of the columns of model `devType`'s record and probe tables; columns beyond them
// (and every column of a model without tables) are texts.
const TTableKinds& TableKinds(int devType);

// How a number is written: its decimals, and the exponent's style where it has one ("E05" and
// "E-05" of the general form, "E+05" of the exponent form).
struct TNumberForm {
    enum TExponent : uint8_t { NoExponent, SignWhenNegative, SignAlways };
    uint8_t Decimals = 0;
    TExponent Exponent = NoExponent;

    // The spreadsheets' number format that writes numbers this way: "0.00", "0.0000E-00".
    QByteArray Format() const;
};

struct TShownNumber {
    double Value = 0;
    TNumberForm Form;
};

// A finite number as the tables write it: an optional minus sign, digits, `decimalPoint` and
// further digits, an optional exponent. Anything else ("NAN", "INF", "B 20", the empty text)
// is no number.
std::optional<TShownNumber> ShownNumber(const QString& text, QChar decimalPoint);

// "31.01.2024", a calendar date.
std::optional<QDate> ShownDate(const QString& text);
// "09:05", a time of day.
std::optional<QTime> ShownTime(const QString& text);
