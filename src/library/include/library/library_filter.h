// What the user searches the library for, and that search as an SQL condition whose values
// are all bound parameters.
#pragma once

#include "link/kadrel_types.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>

// The serial number of records whose instrument is not known: files whose identification
// record is empty or names another model.
constexpr int UnknownSerial = -1;

// Every field left empty matches every record; the fields given must all match.
struct TLibraryFilter {
    std::optional<TKadrelType> Model;
    // The instrument's serial number word, or UnknownSerial.
    std::optional<int> Serial;
    // Measured at or after `From` and at or before `To`, to the minute, as the instrument's
    // clock wrote it.
    std::optional<QDateTime> From;
    std::optional<QDateTime> To;
    // Found in the material's or object's name, whatever the case of the letters.
    QString Name;
    // Found in the record's newest comment, whatever the case of the letters.
    QString Comment;
};

// An SQL condition over the records "r" joined to their instruments "i", with its values.
struct TSqlCondition {
    QString Sql;
    QVariantList Values;
};

// "1 = 1" for an empty filter.
TSqlCondition FilterCondition(const TLibraryFilter& filter);

// The minute key of a moment on the instrument's clock; years beyond the clock's are brought
// to its first or last.
qint64 MinuteKeyOf(const QDateTime& at);

// Text as the library searches it: case folded, NUL made a blank and a lone surrogate the
// replacement character, which every text column holds alike.
QString SearchForm(const QString& text);

// "A005" as the display name writes it, the blank letter of number 0 left out, or "unknown":
// the serial number word. Letters are taken in either case.
std::optional<int> ParseSerialText(const QString& text);
// The serial number word as text: "A005", or "unknown" for UnknownSerial.
QString SerialText(int serial);
