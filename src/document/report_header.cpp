/*
 * Turns a report header into captioned table rows, reads the instrument's name and serial number
 * from a driver, and moves a TReportHeader to and from its section of a TProfileFile.
 * ReportHeaderRows drops an empty header and blank fields, captions the rest through DocumentText,
 * and prints a valid-until date it can parse in the report's language. Text fields go through
 * ProfileText when written and ProfileTextValue when read; TProfileFile::Value strips the
 * enclosing quotes in between, so line breaks and blanks at the ends survive a save and a load.
 */
#include "document/report_header.h"

#include "document/document_texts.h"
#include "document/settings_ini.h"
#include "document/settings_keys.h"
#include "link/kadrel_base.h"

#include <QDate>
#include <QLocale>

namespace
{

// A valid-until date in the report's language, as the report's own date line writes dates;
// a text that is no date is printed as the user wrote it.
QString CertificateDate(const QString& text, TLang lang)
{
    // Tried as ISO (YYYY-MM-DD) first, then as d.M.yyyy, which also accepts a day or month without
    // a leading zero. The text is trimmed only for parsing and is returned untrimmed when neither
    // pattern fits.
    QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!date.isValid())
        return text;
    // QLocale::c() keeps the system locale out of the result, so only the language's format string
    // shapes the date.
    return QLocale::c().toString(date, DocumentText(dtDateFormat, lang));
}

// A text of blanks only counts as empty, both for IsEmpty and for which rows appear.
bool Filled(const QString& text)
{
    return !text.trimmed().isEmpty();
}

QString Read(const TProfileFile& file, const char* key)
{
    // A missing key reads as an empty string, so a section lacking some keys still loads the
    // others.
    const std::optional<QByteArray> value = file.Value(SettingsKeys::ReportHeader, key);
    return value ? ProfileTextValue(*value) : QString();
}

} // namespace

// LogoPath counts here although it never becomes a row, so a header holding only a logo is not
// empty.
bool TReportHeader::IsEmpty() const
{
    for (const QString* field :
         {&Organization, &SecondLine, &LogoPath, &Object, &Location, &Operator, &Standard,
          &CertificateNumber, &CertificateValidUntil, &Notes})
        if (Filled(*field))
            return false;
    return true;
}

bool TReportHeader::operator==(const TReportHeader& other) const
{
    // Every field is compared exactly, Signatures included; unlike IsEmpty, blanks and surrounding
    // spaces make two headers differ.
    return Organization == other.Organization && SecondLine == other.SecondLine &&
           LogoPath == other.LogoPath && Object == other.Object && Location == other.Location &&
           Operator == other.Operator && Standard == other.Standard &&
           CertificateNumber == other.CertificateNumber &&
           CertificateValidUntil == other.CertificateValidUntil && Notes == other.Notes &&
           Signatures == other.Signatures;
}

std::vector<TReportHeaderRow> ReportHeaderRows(const TReportHeader& header, TLang lang,
                                               const QString& instrumentName,
                                               const QString& serialNumber)
{
    std::vector<TReportHeaderRow> rows;
    // For an empty header even the instrument's name and serial number are left out, so the report
    // gets no header table at all.
    if (header.IsEmpty())
        return rows;
    // Adds a row only for a non-blank value; the value itself is kept untrimmed.
    const auto add = [&](TDocumentText caption, const QString& value) {
        if (Filled(value))
            rows.push_back({DocumentText(caption, lang), value});
    };
    add(dtHeaderOrganization, header.Organization);
    add(dtHeaderSecondLine, header.SecondLine);
    add(dtHeaderObject, header.Object);
    add(dtHeaderLocation, header.Location);
    add(dtHeaderInstrument, instrumentName);
    add(dtHeaderSerialNumber, serialNumber);
    add(dtHeaderCertificate, header.CertificateNumber);
    // Checked first so that blank text never reaches CertificateDate, which would return it as it
    // is.
    if (Filled(header.CertificateValidUntil))
        add(dtHeaderValidUntil, CertificateDate(header.CertificateValidUntil, lang));
    add(dtHeaderStandard, header.Standard);
    add(dtHeaderOperator, header.Operator);
    add(dtHeaderNotes, header.Notes);
    return rows;
}

QString InstrumentDisplayName(IKadrel& driver)
{
    return driver.GetDevName();
}

QString InstrumentSerialNumber(IKadrel& driver)
{
    // Only a driver derived from TKadrelBase carries device info; any other driver, or one whose
    // device type is still devUnknown, gives no serial number.
    const auto* base = dynamic_cast<const TKadrelBase*>(&driver);
    if (!base || base->DevInfo().DevType == devUnknown)
        return QString();
    return SerialNumberText(base->DevInfo().SerialNumber);
}

QString SignatureLine(TLang lang)
{
    return DocumentText(dtSignatureLine, lang);
}

QString SignatureTestedBy(TLang lang)
{
    return DocumentText(dtSignatureTestedBy, lang);
}

QString SignatureDate(TLang lang)
{
    return DocumentText(dtSignatureDate, lang);
}

bool HasReportHeader(const TProfileFile& file)
{
    return file.HasSection(SettingsKeys::ReportHeader);
}

TReportHeader ReadReportHeader(const TProfileFile& file)
{
    using namespace SettingsKeys;
    TReportHeader header;
    header.Organization = Read(file, HeaderOrganization);
    header.SecondLine = Read(file, HeaderSecondLine);
    header.LogoPath = Read(file, HeaderLogo);
    header.Object = Read(file, HeaderObject);
    header.Location = Read(file, HeaderLocation);
    header.Operator = Read(file, HeaderOperator);
    header.Standard = Read(file, HeaderStandard);
    header.CertificateNumber = Read(file, HeaderCertificate);
    header.CertificateValidUntil = Read(file, HeaderCertificateValidUntil);
    header.Notes = Read(file, HeaderNotes);
    bool number = false;
    // Trimmed so that " 1 " counts. A text that is no integer, a missing key or 0 leaves the
    // signature lines off.
    const int signatures = Read(file, HeaderSignatures).trimmed().toInt(&number);
    header.Signatures = number && signatures != 0;
    return header;
}

void WriteReportHeader(TProfileFile& file, const TReportHeader& header)
{
    using namespace SettingsKeys;
    const auto write = [&file](const char* key, const QString& value) {
        // Every text field is written quoted and escaped, so SetValue stores one line per key
        // whatever the text holds.
        file.SetValue(ReportHeader, key, ProfileText(value));
    };
    write(HeaderOrganization, header.Organization);
    write(HeaderSecondLine, header.SecondLine);
    write(HeaderLogo, header.LogoPath);
    write(HeaderObject, header.Object);
    write(HeaderLocation, header.Location);
    write(HeaderOperator, header.Operator);
    write(HeaderStandard, header.Standard);
    write(HeaderCertificate, header.CertificateNumber);
    write(HeaderCertificateValidUntil, header.CertificateValidUntil);
    write(HeaderNotes, header.Notes);
    // Written unquoted; ProfileTextValue on the read side leaves the digits as they are.
    file.SetValue(ReportHeader, HeaderSignatures,
                  header.Signatures ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

QByteArray ProfileText(const QString& text)
{
    // Escaping works on the UTF-8 bytes, so letters beyond ASCII pass through unchanged. For
    // example, a tab followed by a\b is written as "\ta\\b", quotes included.
    const QByteArray bytes = text.toUtf8();
    QByteArray line;
    line.reserve(bytes.size() + 2);
    line += '"';
    for (const char c : bytes) {
        // The unsigned view keeps UTF-8 bytes above 0x7F from being taken for control characters
        // where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\')
            line += "\\\\";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\t')
            line += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            line += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            line += c;
    }
    line += '"';
    return line;
}

QString ProfileTextValue(const QByteArray& value)
{
    // An escape it does not know, or \x without two hex digits after it, is kept as a literal
    // backslash and the following characters are read normally: \x1 at the end of the value keeps
    // all three characters.
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        // A backslash as the last character has nothing to escape and is copied as it is.
        if (c != '\\' || i + 1 >= value.size()) {
            bytes += c;
            continue;
        }
        if (next == '\\' || next == 'r' || next == 'n' || next == 't') {
            bytes += next == '\\' ? '\\' : next == 'r' ? '\r' : next == 'n' ? '\n' : '\t';
            ++i;
        } else if (next == 'x' && i + 3 < value.size() && HexDigitValue(value[i + 2]) >= 0 &&
                   HexDigitValue(value[i + 3]) >= 0) {
            // Two hex digits make one byte: \x41 gives 4*16+1 = 65.
            bytes += char(HexDigitValue(value[i + 2]) * 16 + HexDigitValue(value[i + 3]));
            i += 3;
        } else {
            bytes += c;
        }
    }
    // Decoded only after every escape is resolved, since an \xHH escape may be one byte of a
    // multi-byte UTF-8 character.
    return QString::fromUtf8(bytes);
}
