/*
 * Writes a driver's whole archive as one CSV text. The header takes the basic grid's column
 * titles, adds a comment column, and then repeats the detail grid's columns once for each of
 * MaxProbes probes. One row follows for each record.
 */
#include "cli/archive_csv.h"

#include "cli/cli_common.h"

#include "models/comment_text.h"
#include "link/kadrel_base.h"
#include "models/messages.h"
#include "models/records.h"
#include "models/string_grid.h"

namespace cli
{

namespace
{

const QLatin1String LineEnd("\r\n");

// A field is quoted only when it holds a comma, a quote or a line break, and inner quotes are
// doubled. For example, a"b becomes "a""b".
QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') &&
        !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvRow(QStringList fields, int width)
{
    // Short rows are padded with empty fields, so every line has the header's column count.
    while (fields.size() < width)
        fields.append(QString());
    for (QString& field : fields)
        field = csvField(field);
    return fields.join(u',') + LineEnd;
}

} // namespace

QByteArray archiveCsv(IKadrel& driver, TLang lang)
{
    TStringGrid basic;
    driver.UpdateBasicGrid(basic);
    TStringGrid probes;
    // The detail grid of record 0 supplies the probe column titles.
    driver.UpdateDetailGrid(probes, 0);

    QStringList header;
    for (int c = 0; c < basic.ColCount(); ++c)
        header << basic.Cell(c, 0);
    header << Message(msgComment, lang);
    // Each detail title T becomes T(1) up to T(MaxProbes).
    for (int probe = 1; probe <= MaxProbes; ++probe) {
        for (int c = 0; c < probes.ColCount(); ++c)
            header << probes.Cell(c, 0) + u'(' + QString::number(probe) + u')';
    }
    const int width = int(header.size());

    QString text = csvRow(header, width);
    const int count = RecordCount(driver);
    for (int record = 0; record < count; ++record) {
        QStringList fields;
        for (int c = 0; c < basic.ColCount(); ++c)
            fields << basic.Cell(c, record + 1);
        // A comment of several lines is joined with CRLF and ends up inside one quoted field.
        fields << CommentTextToLines(driver.GetComment(record)).join(LineEnd);
        driver.UpdateDetailGrid(probes, record);
        for (int row = 1; row < probes.RowCount(); ++row) {
            for (int c = 0; c < probes.ColCount(); ++c)
                fields << probes.Cell(c, row);
        }
        // Probe values beyond the header's width are cut off, and records with fewer probes are
        // padded with empty fields.
        text += csvRow(fields.mid(0, width), width);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace cli
