/*
 * Builds an archive's CSV text. The header comes from the title rows of the record and probe
 * grids. Each record then gets one row, read from the same grids after the driver refills them. A
 * field is quoted only when it must be, and the rows are joined by the chosen separator.
 */
#include "exports/archive_csv.h"

#include "link/kadrel_base.h"
#include "models/comment_text.h"
#include "models/messages.h"
#include "models/records.h"
#include "models/string_grid.h"

namespace
{

const QLatin1String LineEnd("\r\n");

// Comma, and any value outside the enum, ends up at the comma after the switch.
QChar SeparatorChar(TCsvSeparator separator)
{
    switch (separator) {
    case TCsvSeparator::Semicolon:
        return u';';
    case TCsvSeparator::Tab:
        return u'\t';
    case TCsvSeparator::Comma:
        break;
    }
    return u',';
}

QString CsvField(const QString& text, QChar separator)
{
    // A field with no separator, quote or line break stays bare; otherwise `say "hi"` becomes
    // `"say ""hi"""`.
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Pads a short list with empty fields up to `width`; a longer list is not cut here.
QString CsvRow(QStringList fields, int width, QChar separator)
{
    while (fields.size() < width)
        fields.append(QString());
    for (QString& field : fields)
        field = CsvField(field, separator);
    return fields.join(separator) + LineEnd;
}

} // namespace

QString CsvSeparatorName(TCsvSeparator separator)
{
    switch (separator) {
    case TCsvSeparator::Semicolon:
        return QStringLiteral("semicolon");
    case TCsvSeparator::Tab:
        return QStringLiteral("tab");
    case TCsvSeparator::Comma:
        break;
    }
    return QStringLiteral("comma");
}

// The name must match one of CsvSeparatorName's names exactly, so "Tab" or any other text gives
// nullopt.
std::optional<TCsvSeparator> CsvSeparatorNamed(const QString& name)
{
    for (TCsvSeparator separator :
         {TCsvSeparator::Comma, TCsvSeparator::Semicolon, TCsvSeparator::Tab}) {
        if (name == CsvSeparatorName(separator))
            return separator;
    }
    return std::nullopt;
}

TCsvSeparator CsvSeparatorOf(const QLocale& locale)
{
    return locale.decimalPoint() == QLatin1String(",") ? TCsvSeparator::Semicolon
                                                       : TCsvSeparator::Comma;
}

QStringList RecordRowHeader(const TStringGrid& basic, const TStringGrid& probes, TLang lang)
{
    QStringList header;
    for (int c = 0; c < basic.ColCount(); ++c)
        header << basic.Cell(c, 0);
    header << Message(msgComment, lang);
    // Probe columns repeat once per probe: were MaxProbes 5, 3 record columns and 2 probe columns
    // give 3 + 1 + 10 = 14 fields.
    for (int probe = 1; probe <= MaxProbes; ++probe) {
        for (int c = 0; c < probes.ColCount(); ++c)
            header << probes.Cell(c, 0) + u'(' + QString::number(probe) + u')';
    }
    return header;
}

QByteArray ArchiveCsv(IKadrel& driver, TLang lang, TCsvSeparator separator)
{
    const QChar split = SeparatorChar(separator);
    TStringGrid basic;
    driver.UpdateBasicGrid(basic);
    TStringGrid probes;
    // Record 0's probe grid is read here only for the header's titles; each record refills it
    // below.
    driver.UpdateDetailGrid(probes, 0);

    const QStringList header = RecordRowHeader(basic, probes, lang);
    const int width = int(header.size());

    QString text = CsvRow(header, width, split);
    const int count = RecordCount(driver);
    for (int record = 0; record < count; ++record) {
        QStringList fields;
        for (int c = 0; c < basic.ColCount(); ++c)
            fields << basic.Cell(c, record + 1);
        // The CR LF joins make CsvField quote the comment.
        fields << CommentTextToLines(driver.GetComment(record)).join(LineEnd);
        driver.UpdateDetailGrid(probes, record);
        for (int row = 1; row < probes.RowCount(); ++row) {
            for (int c = 0; c < probes.ColCount(); ++c)
                fields << probes.Cell(c, row);
        }
        // mid drops probe fields past the header's width; CsvRow pads rows that have fewer.
        text += CsvRow(fields.mid(0, width), width, split);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
