// The records on show: the record table, the probe table of the record shown and its comment
// pane, side by side. Exactly one row is selected after the records change, and it is the
// row whose probes and comment are shown; the comment typed goes back to the record it was
// shown for. The tables are filled by the session's driver.
#pragma once

#include "models/string_grid.h"

#include <QWidget>
#include <optional>

class QPlainTextEdit;
class QSplitter;
class QTableView;
class StringGridModel;
class TArchiveSession;

class TRecordTablesView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int InitialDetailWidth = 185;
    static constexpr int InitialCommentHeight = 237;

    explicit TRecordTablesView(TArchiveSession& session, QWidget* parent = nullptr);
    ~TRecordTablesView() override;

    const TStringGrid& BasicCells() const { return m_basic; }
    const TStringGrid& DetailCells() const { return m_detail; }
    QTableView* BasicGrid() const { return m_basicGrid; }
    QTableView* DetailGrid() const { return m_detailGrid; }

    // The selected range of record rows, in table rows (the header is row 0).
    int SelectionTop() const;
    int SelectionBottom() const;
    void SelectRows(int top, int bottom);

    // Puts the comment pane's text into the record it was shown for, if the user changed it.
    void StoreComment();

    // The commands on the tables.
    void CopyTable();
    void CopySelected();
    void CopyDetails();
    void DeleteSelected();

    // The detail panel's width and the comment pane's height as the user left them; a width
    // given here counts as the user's.
    int DetailWidth() const { return m_detailWidth; }
    int CommentHeight() const { return m_commentHeight; }
    void SetSplitterSizes(std::optional<int> detailWidth, std::optional<int> commentHeight);
    // The columns fitted to the room they have again.
    void FitTables();

signals:
    // The records on show or their selection changed.
    void selectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowLoading();
    void ShowTables();
    void ShowRecords(int row);
    void ShowValues();
    void ShowRecord(int row);
    void RowSelected(int row);
    void ShowComment(int index);
    void FillBasicGrid();
    void FillDetailGrid(int index);
    void FitDetailPanel();
    void RestoreSplitters();
    void CopyToClipboard(const QString& text);

    TArchiveSession& m_session;
    TStringGrid m_basic;
    TStringGrid m_detail;
    StringGridModel* m_basicModel = nullptr;
    StringGridModel* m_detailModel = nullptr;
    QSplitter* m_detailSplitter = nullptr;
    QSplitter* m_commentSplitter = nullptr;
    QWidget* m_detailPanel = nullptr;
    QTableView* m_basicGrid = nullptr;
    QTableView* m_detailGrid = nullptr;
    QPlainTextEdit* m_commentMemo = nullptr;

    int m_lastSelectRow = 0;
    // The record whose comment the pane shows, -1 for none: leaving the pane stores its text
    // there, also when the selection or the records have changed since.
    int m_commentIndex = -1;
    int m_detailWidth = InitialDetailWidth;
    int m_commentHeight = InitialCommentHeight;
    // Set once the width came from the user: the settings file or the splitter.
    bool m_detailWidthChosen = false;
    int m_detailFittedModel = 0;
    bool m_splittersRestored = false;
};
