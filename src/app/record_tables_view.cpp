/*
 * Shows the archive's records in a row grid beside a detail grid and an editable comment pane,
 * filling all three from the session's driver. Session signals drive it: loadingShown hides the
 * tables, recordsChanged refills the record grid and shows one record, valuesChanged refills both
 * grids in place, and editsWanted writes a changed comment back. Grid rows are numbered from 1,
 * and the record under row n has index n - 1 in the driver and the session. The selection, the
 * splitter sizes and the record the comment pane belongs to are kept in members, so that refills
 * put the user back where they were.
 */
#include "app/record_tables_view.h"

#include "app/fit_columns.h"
#include "app/string_grid_model.h"
#include "document/archive_session.h"
#include "models/comment_text.h"
#include "models/messages.h"
#include "models/table_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace
{

// Both grids are read-only and select whole rows. Rows have a fixed height of one text line plus 6
// pixels, and the grid's own actions serve as its context menu.
QTableView* makeGrid(const char* name, StringGridModel* model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return grid;
}

// Splitter positions from a hand-edited file stay within what a window can show.
bool SaneSize(int value)
{
    // Example: 300 passes, while 30 or 5000 are ignored by SetSplitterSizes.
    return value >= 40 && value <= 2000;
}

} // namespace

TRecordTablesView::TRecordTablesView(TArchiveSession& session, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    // The models are pointed at the member tables m_basic and m_detail, so those tables must stay
    // in place until the destructor detaches the models.
    m_basicModel = new StringGridModel(this);
    m_detailModel = new StringGridModel(this);
    m_basicModel->setGrid(&m_basic);
    m_detailModel->setGrid(&m_detail);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detailSplitter = new QSplitter(Qt::Horizontal, this);
    m_detailSplitter->setObjectName("DetailSplitter");
    m_detailSplitter->setChildrenCollapsible(false);
    layout->addWidget(m_detailSplitter);
    m_basicGrid = makeGrid("BasicGrid", m_basicModel, m_detailSplitter);
    m_basicGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);

    m_detailPanel = new QWidget(m_detailSplitter);
    m_detailPanel->setObjectName("DetailPanel");
    auto* panelLayout = new QVBoxLayout(m_detailPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_commentSplitter = new QSplitter(Qt::Vertical, m_detailPanel);
    m_commentSplitter->setObjectName("CommentSplitter");
    m_commentSplitter->setChildrenCollapsible(false);
    m_detailGrid = makeGrid("DetailGrid", m_detailModel, m_commentSplitter);
    m_detailGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_commentMemo = new QPlainTextEdit(m_commentSplitter);
    m_commentMemo->setObjectName("CommentMemo");
    m_commentMemo->installEventFilter(this);
    panelLayout->addWidget(m_commentSplitter);

    m_detailSplitter->addWidget(m_basicGrid);
    m_detailSplitter->addWidget(m_detailPanel);
    // Extra width from resizing goes to the record grid; the detail panel keeps its width.
    m_detailSplitter->setStretchFactor(0, 1);
    m_detailSplitter->setStretchFactor(1, 0);
    connect(m_detailSplitter, &QSplitter::splitterMoved, this, [this] {
        // A dragged width counts as the user's choice from then on, and it stops FitDetailPanel
        // from resizing the panel per device type.
        m_detailWidth = m_detailPanel->width();
        m_detailWidthChosen = true;
        FitColumns(m_basicGrid);
        FitColumns(m_detailGrid);
    });
    connect(m_commentSplitter, &QSplitter::splitterMoved, this,
            [this] { m_commentHeight = m_commentMemo->height(); });
    connect(m_basicGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid current index, as when the selection is cleared, changes nothing.
                if (current.isValid())
                    RowSelected(current.row() + 1);
            });
    connect(m_basicGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TRecordTablesView::selectionChanged);

    connect(&session, &TArchiveSession::loadingShown, this, &TRecordTablesView::ShowLoading);
    connect(&session, &TArchiveSession::recordsChanged, this, &TRecordTablesView::ShowRecords);
    connect(&session, &TArchiveSession::valuesChanged, this, &TRecordTablesView::ShowValues);
    connect(&session, &TArchiveSession::editsWanted, this, &TRecordTablesView::StoreComment);
    // The tables stay hidden until the session reports records outside of a load.
    ShowLoading();
}

TRecordTablesView::~TRecordTablesView()
{
    // Disconnected first, so that tearing down the grid cannot call RowSelected on a view that is
    // being destroyed.
    disconnect(m_basicGrid->selectionModel(), nullptr, this, nullptr);
    // The cells are members and go before the base class hides views still on show; the
    // views must not read them then.
    m_basicModel->setGrid(nullptr);
    m_detailModel->setGrid(nullptr);
}

void TRecordTablesView::ShowLoading()
{
    m_detailSplitter->hide();
}

void TRecordTablesView::ShowTables()
{
    // The comment index is reset so that a StoreComment before the next ShowComment writes nothing
    // back to an earlier record.
    m_commentMemo->clear();
    m_commentIndex = -1;
    m_detailSplitter->show();
    // Splitter sizes need the real widget sizes, which exist only once the widgets are shown, so
    // they are restored once, at the first showing.
    if (!m_splittersRestored) {
        m_splittersRestored = true;
        RestoreSplitters();
    }
}

void TRecordTablesView::ShowRecords(int row)
{
    // Closed: the tables stay behind the loading view as they were.
    if (!m_session.Driver()) {
        emit selectionChanged();
        return;
    }
    // KeepRow stands for the current top selected row, read before the grid is refilled.
    if (row == TArchiveSession::KeepRow)
        row = SelectionTop();
    // During a load the tables are filled but stay hidden.
    if (!m_session.IsLoading())
        ShowTables();
    FillBasicGrid();
    FitColumns(m_basicGrid);
    ShowRecord(row);
}

void TRecordTablesView::ShowValues()
{
    if (!m_session.Driver())
        return;
    FillBasicGrid();
    // The detail grid follows the top selected row: with rows 3 to 5 selected, it shows record
    // index 2.
    FillDetailGrid(SelectionTop() - 1);
    // Headers and names change length with the unit and the language.
    FitColumns(m_basicGrid);
    FitColumns(m_detailGrid);
    emit selectionChanged();
}

void TRecordTablesView::FillBasicGrid()
{
    // The selection is read before the table is rebuilt so that it can be put back afterwards.
    const int top = SelectionTop();
    const int bottom = SelectionBottom();
    m_session.Driver()->UpdateBasicGrid(m_basic);
    m_basicModel->refresh();
    // The selection stays where it was, as far as the new table reaches.
    SelectRows(top, bottom);
}

void TRecordTablesView::FillDetailGrid(int index)
{
    m_session.Driver()->UpdateDetailGrid(m_detail, index);
    m_detailModel->refresh();
}

int TRecordTablesView::SelectionTop() const
{
    return SelectedGridRows(m_basicGrid).first;
}

int TRecordTablesView::SelectionBottom() const
{
    return SelectedGridRows(m_basicGrid).second;
}

void TRecordTablesView::SelectRows(int top, int bottom)
{
    // Clamping keeps both ends inside rows 1 to RowCount - 1, and keeps at least row 1 even when
    // there are no records. Example: with 11 table rows, a request for 5 to 40 selects 5 to 10,
    // and a request for 0 to 0 selects row 1.
    const int lastRow = std::max(m_basic.RowCount() - 1, 1);
    top = std::clamp(top, 1, lastRow);
    bottom = std::clamp(bottom, top, lastRow);
    QItemSelectionModel* selection = m_basicGrid->selectionModel();
    // Signals are blocked so that setting the selection in code neither runs RowSelected nor emits
    // selectionChanged; callers that need selectionChanged emit it themselves.
    const QSignalBlocker blocker(selection);
    const QModelIndex first = m_basicModel->index(top - 1, 0);
    const QModelIndex last = m_basicModel->index(bottom - 1, std::max(m_basic.ColCount() - 1, 0));
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void TRecordTablesView::ShowRecord(int row)
{
    SelectRows(row, row);
    // Read back, because SelectRows may have clamped the requested row.
    row = SelectionTop();
    m_basicGrid->scrollTo(m_basicModel->index(row - 1, 0));
    FillDetailGrid(row - 1);
    FitColumns(m_detailGrid);
    FitDetailPanel();
    ShowComment(row - 1);
    // Remembering the shown row lets RowSelected skip that row when the grid reports it again.
    m_lastSelectRow = row;
    emit selectionChanged();
}

void TRecordTablesView::RowSelected(int row)
{
    // Repeated reports of the row already shown do not refill the detail grid or reload the
    // comment.
    if (!m_session.Driver() || row == m_lastSelectRow)
        return;
    FillDetailGrid(row - 1);
    FitColumns(m_detailGrid);
    ShowComment(row - 1);
    m_lastSelectRow = row;
}

void TRecordTablesView::ShowComment(int index)
{
    m_commentIndex = index;
    m_commentMemo->setPlainText(CommentPaneText(CommentTextToLines(m_session.Comment(index))));
}

void TRecordTablesView::StoreComment()
{
    // A range selected from its top row down shows the comment of its bottom row, and a
    // deletion or a read moves records under the selection: the text goes back to the
    // record it was shown for, not to the selection's top row. A pane the user did not
    // touch stores nothing, so a comment is not rewritten merely by being looked at.
    QTextDocument* pane = m_commentMemo->document();
    if (m_commentIndex < 0 || !pane->isModified())
        return;
    // Cleared before storing, so a second call, such as a focus-out followed by editsWanted,
    // writes nothing more.
    pane->setModified(false);
    m_session.SetComment(m_commentIndex,
                         CommentLinesToText(CommentPaneLines(m_commentMemo->toPlainText())));
}

bool TRecordTablesView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_commentMemo) {
        if (event->type() == QEvent::FocusOut)
            StoreComment();
        // Ctrl+C belongs to Copy selected also while the comment pane has the focus.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            // Ignoring the override and filtering the event out keeps the memo from taking the
            // key, which leaves it to the Copy selected shortcut.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TRecordTablesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the record grid is refitted; the detail panel keeps its width on resize through its
    // zero stretch factor.
    FitColumns(m_basicGrid);
}

void TRecordTablesView::FitTables()
{
    FitColumns(m_basicGrid);
    FitColumns(m_detailGrid);
}

void TRecordTablesView::FitDetailPanel()
{
    // The panel is sized once per device type, from the detail grid's fitted width but no narrower
    // than InitialDetailWidth. It is never sized after the user has set a width, or while the
    // tables are hidden and have no real size. Example: a splitter 1000 wide with a 5-pixel handle
    // and a fitted width of 320, above InitialDetailWidth, gets sizes 675 and 320.
    const int model = m_session.Driver()->GetDevType();
    if (m_detailWidthChosen || model == m_detailFittedModel || m_detailSplitter->isHidden())
        return;
    m_detailFittedModel = model;
    m_detailWidth = std::max(InitialDetailWidth, FittedViewWidth(m_detailGrid));
    const int total = m_detailSplitter->width() - m_detailSplitter->handleWidth();
    m_detailSplitter->setSizes({std::max(total - m_detailWidth, 1), m_detailWidth});
    FitTables();
}

void TRecordTablesView::SetSplitterSizes(std::optional<int> detailWidth,
                                         std::optional<int> commentHeight)
{
    // The values take effect only at the first RestoreSplitters; a sane detail width counts as the
    // user's choice, so FitDetailPanel leaves it alone.
    if (detailWidth && SaneSize(*detailWidth)) {
        m_detailWidth = *detailWidth;
        m_detailWidthChosen = true;
    }
    if (commentHeight && SaneSize(*commentHeight))
        m_commentHeight = *commentHeight;
}

void TRecordTablesView::RestoreSplitters()
{
    const int width = m_detailSplitter->width();
    // Example: a splitter 900 wide with a detail width of 300 gets 600 and 300; the first part
    // never drops below 1.
    m_detailSplitter->setSizes({std::max(width - m_detailWidth, 1), m_detailWidth});
    const int height = m_commentSplitter->height();
    m_commentSplitter->setSizes({std::max(height - m_commentHeight, 1), m_commentHeight});
}

void TRecordTablesView::CopyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    m_session.ShowStatus(Message(msgResultsCopied, m_session.Language()));
}

void TRecordTablesView::CopyTable()
{
    if (IKadrel* driver = m_session.Driver())
        CopyToClipboard(CopyRowsWithDetails(*driver, m_basic, 1, m_basic.RowCount() - 1,
                                            Message(msgComment, m_session.Language())));
}

void TRecordTablesView::CopySelected()
{
    if (IKadrel* driver = m_session.Driver())
        CopyToClipboard(CopyRowsWithDetails(*driver, m_basic, SelectionTop(),
                                            SelectionBottom() - SelectionTop() + 1,
                                            Message(msgComment, m_session.Language())));
}

void TRecordTablesView::CopyDetails()
{
    if (m_session.Driver())
        CopyToClipboard(CopyRows(m_detail, 0, m_detail.RowCount()));
}

void TRecordTablesView::DeleteSelected()
{
    // Grid row top maps to record index top - 1, so rows 3 to 5 delete 3 records starting at index
    // 2.
    m_session.DeleteRecords(SelectionTop() - 1, SelectionBottom() - SelectionTop() + 1);
}
