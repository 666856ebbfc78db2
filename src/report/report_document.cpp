/*
 * Builds the printable contents of a report from a data set: the title, a date line stamped with
 * the creation time, the column headers, and the cells record after record, one per template
 * column. The header block is attached later and shared by every copy of the document.
 */
#include "report/report_document.h"

#include "document/document_texts.h"
#include "report/report_dataset.h"

#include <QLocale>
#include <algorithm>

namespace
{

// The date as it is usually written in the report's language, whatever the system's locale:
// 11.12.2026 or 11 Dec 2026.
QString ReportDate(const QDate& date, TLang lang)
{
    // The C locale keeps month names and digits independent of the system's locale; only the
    // format string depends on the language.
    return QLocale::c().toString(date, DocumentText(dtDateFormat, lang));
}

} // namespace

TReportDocument TReportDocument::Prepare(const TReportTemplate& layout, TKadrelDataSet& dataSet,
                                         const QDateTime& created)
{
    TReportDocument doc;
    doc.m_template = &layout;
    doc.m_title = dataSet.GetValue(QStringLiteral("msgReportTitle"));
    // For example, this gives "( <date caption> 11.12.2026, 14:05:09)", with the time always in
    // 24-hour form.
    doc.m_dateLine =
        QStringLiteral("( ") + dataSet.GetValue(QStringLiteral("msgReportDate")) +
        QLatin1Char(' ') + ReportDate(created.date(), dataSet.Lang()) + QStringLiteral(", ") +
        QLocale::c().toString(created.time(), QStringLiteral("HH:mm:ss")) + QLatin1Char(')');

    // First must come before the reserve, because it sets the record count the reserve sizes for.
    // The headers come from grid row 0 whatever the range.
    dataSet.First();
    for (const TReportColumn& column : layout.Columns)
        doc.m_headers.push_back(dataSet.GetValue(column.TitleField));
    // The count is clamped at 0 so that a negative range cannot turn into a huge size_t.
    doc.m_cells.reserve(size_t(std::max(dataSet.RecordCount(), 0)) * layout.Columns.size());
    for (; !dataSet.Eof(); dataSet.Next()) {
        for (const TReportColumn& column : layout.Columns)
            doc.m_cells.push_back(dataSet.GetValue(column.DataField));
        ++doc.m_rowCount;
    }
    return doc;
}

void TReportDocument::SetHeaderBlock(TReportHeaderBlock block)
{
    // The block is held const behind a shared pointer, so copies of the document share one logo
    // and one set of rows.
    m_headerBlock = std::make_shared<const TReportHeaderBlock>(std::move(block));
}
