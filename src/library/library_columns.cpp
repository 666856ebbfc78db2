/*
 * Converts values between their in-memory form and the library's column form. Comments become
 * little-endian UTF-16 bytes, source kinds fixed words, times UTC ISO text, and main values
 * doubles or NULL.
 */
#include "library/library_columns.h"

#include "library/library_database.h"

#include <cmath>
#include <limits>

namespace
{

const QLatin1String ReadKind("read");
const QLatin1String FileKind("file");

} // namespace

QByteArray CommentBody(const QString& comment)
{
    QByteArray body(reinterpret_cast<const char*>(comment.utf16()), 2 * comment.size());
    // On big-endian hosts the two bytes of each code unit are swapped into little-endian order.
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (qsizetype i = 0; i + 1 < body.size(); i += 2)
            std::swap(body[i], body[i + 1]);
    }
    return body;
}

QString CommentOfBody(const QByteArray& body)
{
    // A trailing odd byte is dropped, since size / 2 rounds down.
    QString comment(body.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < comment.size(); ++i)
        comment[i] = QChar(uint8_t(body[2 * i]) | uint8_t(body[2 * i + 1]) << 8);
    return comment;
}

QString SourceKindText(TSourceKind kind)
{
    return kind == TSourceKind::InstrumentRead ? ReadKind : FileKind;
}

TSourceKind SourceKindOf(const QString& text)
{
    // Any text other than "read" is taken as a file.
    return text == ReadKind ? TSourceKind::InstrumentRead : TSourceKind::File;
}

QString TimeText(const QDateTime& at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime TimeOfText(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QVariant MainValueColumn(float value)
{
    // Infinities become NULL as well as NaN.
    return std::isfinite(value) ? QVariant(double(value)) : NullDouble();
}

double MainValueOf(const QVariant& column)
{
    return column.isNull() ? std::numeric_limits<double>::quiet_NaN() : column.toDouble();
}
