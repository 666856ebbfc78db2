// How values are written into the library's columns and read back, alike on both engines.
#pragma once

#include "library/library.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// A comment's UTF-16 code units exactly as held, little-endian, as archive files store them:
// no text column of PostgreSQL holds a NUL or a lone surrogate.
QByteArray CommentBody(const QString& comment);
QString CommentOfBody(const QByteArray& body);

// "read" or "file".
QString SourceKindText(TSourceKind kind);
TSourceKind SourceKindOf(const QString& text);

// Times are kept as UTC text in ISO 8601 with milliseconds, which sorts as it reads.
QString TimeText(const QDateTime& at);
QDateTime TimeOfText(const QString& text);

// A main value that is not a number is stored as NULL.
QVariant MainValueColumn(float value);
double MainValueOf(const QVariant& column);
