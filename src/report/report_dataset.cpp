/*
 * Reads a report's fields, by name, from the record table and the driver, one record at a time.
 * SetRange picks the block of grid rows and First rewinds to its first record. The caller then
 * steps with Next until Eof, asking GetValue for each field of the current record. Grid row 0
 * holds the column titles, so data rows are read at m_firstLine plus the record number.
 */
#include "report/report_dataset.h"

#include "link/kadrel_driver.h"
#include "models/messages.h"
#include "models/string_grid.h"

// The driver may be null; comment fields then read as empty.
TKadrelDataSet::TKadrelDataSet(const TStringGrid& basicGrid, IKadrel* driver, TLang lang)
    : m_grid(basicGrid), m_driver(driver), m_lang(lang)
{
}

void TKadrelDataSet::SetRange(int firstLine, int linesTotal)
{
    m_firstLine = firstLine;
    m_linesTotal = linesTotal;
}

void TKadrelDataSet::First()
{
    // Each rewind takes the record count from the range last set, so SetRange has to come before
    // First.
    m_recordCount = m_linesTotal;
    m_recNo = 0;
}

bool TKadrelDataSet::Eof() const
{
    return m_recNo >= m_linesTotal;
}

QString TKadrelDataSet::GetValue(const QString& name) const
{
    if (name == QLatin1String("msgReportTitle"))
        return Message(msgReportTitle, m_lang);
    if (name == QLatin1String("msgReportDate"))
        return Message(msgReportDate, m_lang);
    const QLatin1String comment("Comment");
    const QLatin1String title("Title");
    const QLatin1String data("Data");
    if (name.startsWith(title)) {
        // The comment test comes first because a comment field's name carries no column number.
        if (name.contains(comment))
            return Message(msgComment, m_lang);
        // For example, "Title3" reads column 3 of grid row 0.
        return GridCell(name.mid(title.size()), 0);
    }
    if (name.startsWith(data)) {
        if (name.contains(comment))
            return m_driver ? m_driver->GetComment(m_firstLine + m_recNo - 1) : QString();
        return GridCell(name.mid(data.size()), m_firstLine + m_recNo);
    }
    return QStringLiteral("Unknown field");
}

// A column number that is not one, or lies beyond the grid, reads as an empty cell.
QString TKadrelDataSet::GridCell(const QString& digits, int row) const
{
    bool ok = false;
    const int col = digits.toInt(&ok);
    if (!ok || col < 0 || col >= m_grid.ColCount())
        return QString();
    return m_grid.Cell(col, row);
}
