// Archives as CSV for spreadsheets (RFC 4180, with a choice of separator): one row per record
// with the cells of the record table, the comment and the probe rows, under a header row.
#pragma once

#include "link/kadrel_driver.h"

#include <QByteArray>
#include <QLocale>
#include <QStringList>
#include <optional>

class TStringGrid;

enum class TCsvSeparator { Comma, Semicolon, Tab };

// "comma", "semicolon", "tab": the names kadrel-cli takes.
QString CsvSeparatorName(TCsvSeparator separator);
std::optional<TCsvSeparator> CsvSeparatorNamed(const QString& name);

// What a spreadsheet of `locale` splits fields at when it opens a CSV file: the semicolon
// where numbers are written with a decimal comma, the comma elsewhere.
TCsvSeparator CsvSeparatorOf(const QLocale& locale);

// The header of a row per record: the record table's columns, the comment, and the probe
// table's columns of every probe with its number, "F, kN(1)".
QStringList RecordRowHeader(const TStringGrid& basic, const TStringGrid& probes, TLang lang);

// UTF-8 with a byte-order mark and CR LF line ends; every row has the header's width. A field
// holding the separator, a quote or a line break is quoted, inner quotes doubled. The comment
// keeps its lines, joined by CR LF inside its quoted field.
QByteArray ArchiveCsv(IKadrel& driver, TLang lang, TCsvSeparator separator = TCsvSeparator::Comma);
