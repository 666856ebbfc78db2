// The matches of a library search as a table for Qt's item views: rows are fetched page by
// page as the view scrolls to them, so a search of a million matches opens at once.
#pragma once

#include "library/library.h"

#include <QAbstractTableModel>

class TLibraryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn {
        ColModel,
        ColInstrument,
        ColDate,
        ColTime,
        ColNum,
        ColName,
        ColMainValue,
        ColProbes,
        ColComment,
        ColSource,
        ColumnCount
    };
    // The record's id under this role, for the comment history and the records' Open.
    static constexpr int RecordIdRole = Qt::UserRole;

    // Reads `library`, which must outlive the model.
    explicit TLibraryTableModel(TLibrary& library, TLang lang = enUS, QObject* parent = nullptr);

    // Shows the matches of `filter` from the first page on. Throws TLibraryError when the
    // library cannot be read.
    void SetFilter(const TLibraryFilter& filter);
    const TLibraryFilter& Filter() const { return m_filter; }
    // All matches, fetched or not.
    qint64 MatchCount() const { return m_matchCount; }
    const TLibraryRecord& Record(int row) const { return m_rows[size_t(row)]; }
    // Why the last page could not be fetched; empty while every page came.
    const QString& FetchError() const { return m_fetchError; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // Appends the next page; a library that cannot be read ends the table where it is and
    // leaves its reason in FetchError.
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int PageRows = 1000;

private:
    QString Text(const TLibraryRecord& record, int column) const;

    TLibrary& m_library;
    TLang m_lang;
    TLibraryFilter m_filter;
    std::vector<TLibraryRecord> m_rows;
    qint64 m_matchCount = 0;
    bool m_atEnd = true;
    QString m_fetchError;
};
