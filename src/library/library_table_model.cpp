/*
 * Shows the library records that match a filter as a flat Qt table, filled lazily: SetFilter
 * counts the matches and clears the rows, then each fetchMore asks the library for one more page
 * after the last row held and appends it. Every cell is plain text formatted from a
 * TLibraryRecord, and a separate role gives the record id. A failed fetch ends the fetching and
 * keeps its message instead of throwing into the view.
 */
#include "library/library_table_model.h"

#include "library/library_error.h"
#include "link/lang_text.h"
#include "models/cell_text.h"
#include "models/model_table.h"
#include "models/number_format.h"

namespace
{

// The column titles, in the order of the columns.
const TLangText Titles[TLibraryTableModel::ColumnCount] = {
    {"Модель", "Model"},
    {"Прибор", "Instrument"},
    {"Дата", "Date"},
    {"Время", "Time"},
    {"№", "№"},
    {"Название", "Name"},
    {"Среднее", "Mean"},
    {"Испытаний", "Probes"},
    {"Комментарий", "Comment"},
    {"Источник", "Source"},
};

} // namespace

TLibraryTableModel::TLibraryTableModel(TLibrary& library, TLang lang, QObject* parent)
    : QAbstractTableModel(parent), m_library(library), m_lang(lang)
{
}

void TLibraryTableModel::SetFilter(const TLibraryFilter& filter)
{
    // The count is taken before the reset, so a throw from Count leaves the old filter and rows in
    // place.
    const qint64 count = m_library.Count(filter);
    beginResetModel();
    m_filter = filter;
    m_rows.clear();
    m_matchCount = count;
    // With no matches the view never asks for a page.
    m_atEnd = count == 0;
    m_fetchError.clear();
    endResetModel();
}

int TLibraryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TLibraryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool TLibraryTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void TLibraryTableModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    std::vector<TLibraryRecord> page;
    try {
        // The last row held tells Find where to go on; null asks for the first page.
        page = m_library.Find(m_filter, PageRows, m_rows.empty() ? nullptr : &m_rows.back());
    } catch (const TLibraryError& error) {
        // The rows already fetched stay; the message is kept for the caller, and no further page
        // is asked for until the filter is set again.
        m_atEnd = true;
        m_fetchError = error.message();
        return;
    }
    // A full page leaves fetching open even if it was the last one; the next call then gets an
    // empty page, marks the end and adds nothing.
    m_atEnd = int(page.size()) < PageRows;
    if (page.empty())
        return;
    const int first = int(m_rows.size());
    // The new rows take positions first to first + n - 1; e.g. 100 rows held plus a page of 50
    // inserts rows 100 to 149.
    beginInsertRows(QModelIndex(), first, first + int(page.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(page.begin()),
                  std::make_move_iterator(page.end()));
    endInsertRows();
}

QVariant TLibraryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return QVariant();
    const TLibraryRecord& record = m_rows[size_t(index.row())];
    // The id comes back for any column of the row.
    if (role == RecordIdRole)
        return record.Id;
    if (role == Qt::DisplayRole)
        return Text(record, index.column());
    return QVariant();
}

QVariant TLibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= ColumnCount)
        return QVariant();
    return TextIn(Titles[section], m_lang);
}

QString TLibraryTableModel::Text(const TLibraryRecord& record, int column) const
{
    // An archive header carrying only Num and DateTime lets the date, time and number be drawn by
    // the same cell formatters as archive rows.
    TArchBase base{};
    base.Num = record.Num;
    base.DateTime = record.DateTime;
    switch (column) {
    case ColModel: {
        const TModelInfo* model = ModelInfo(record.Model);
        // A model the program does not know shows as an empty cell.
        return model ? QLatin1String(model->Code) : QString();
    }
    case ColInstrument:
        return SerialText(record.Serial);
    case ColDate:
        return DateCell(base);
    case ColTime:
        return TimeCell(base);
    case ColNum:
        return NumCell(base);
    case ColName:
        return record.Name;
    case ColMainValue:
        return FormatGeneral(record.MainValue, 5);
    case ColProbes:
        return QString::number(record.ProbeCount);
    case ColComment:
        return record.Comment;
    case ColSource:
        return record.SourcePath;
    default:
        return QString();
    }
}
