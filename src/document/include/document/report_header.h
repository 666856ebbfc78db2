// The lab's details that head every report: who tested what, where, by which method and with
// which verified instrument, the lab's logo, and whether the report ends with lines to sign.
// Kept in a section of its own of the settings file; kadrel-cli reads the same section from a
// file of its own.
#pragma once

#include "link/kadrel_types.h"

#include <QString>
#include <vector>

class IKadrel;
class TProfileFile;

struct TReportHeader {
    QString Organization;
    // An address or an accreditation.
    QString SecondLine;
    // A PNG, JPEG or SVG picture.
    QString LogoPath;
    QString Object;
    // The element or the location tested.
    QString Location;
    QString Operator;
    // The test standard or method.
    QString Standard;
    // The instrument's verification certificate: its number and the last day it is valid, as
    // typed; a date written YYYY-MM-DD or DD.MM.YYYY is printed in the report's language.
    QString CertificateNumber;
    QString CertificateValidUntil;
    QString Notes;
    // The report ends with "Tested by: ____ Date: ____".
    bool Signatures = false;

    // No field filled; the option Signatures is not a field.
    bool IsEmpty() const;
    bool operator==(const TReportHeader& other) const;
};

// One line of the header's table: its caption and its value, in the report's language.
struct TReportHeaderRow {
    QString Caption;
    QString Value;
};

// The rows of a header in language `lang`: the filled fields in
// the order of the dialog, with the instrument's display name and serial number after the
// object's rows; an empty instrument name or serial number is left out. The logo is no row.
// None for an empty header.
std::vector<TReportHeaderRow> ReportHeaderRows(const TReportHeader& header, TLang lang,
                                               const QString& instrumentName,
                                               const QString& serialNumber);

// The display name and the serial number of the instrument an archive comes from; empty where
// the archive names none.
QString InstrumentDisplayName(IKadrel& driver);
QString InstrumentSerialNumber(IKadrel& driver);

// "Испытания провел: ____ Дата: ____" or "Tested by: ____ Date: ____".
QString SignatureLine(TLang lang);
// Its two captions, for pages that draw the blanks as lines.
QString SignatureTestedBy(TLang lang);
QString SignatureDate(TLang lang);

// The header's section of a profile file: whether there is one, and its keys. Values keep any
// text: line breaks, blanks at the ends, quotes, '=', ';', '[' and any letters.
bool HasReportHeader(const TProfileFile& file);
TReportHeader ReadReportHeader(const TProfileFile& file);
void WriteReportHeader(TProfileFile& file, const TReportHeader& header);

// A text as one line of a profile file, and back: a backslash, CR, LF, TAB and the other
// control characters are written as backslash escapes (\\, \r, \n, \t, \xHH), and the whole
// value is quoted so that blanks and quotes at its ends stay. A backslash before any other
// character is read as it is, and an unquoted value as written.
QByteArray ProfileText(const QString& text);
QString ProfileTextValue(const QByteArray& value);
