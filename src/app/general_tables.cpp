// The main window's tables: filling them from the driver, the row selection, the comment
// pane, units and language, and copying to the clipboard.
#include "models/comment_text.h"
#include "app/fit_columns.h"
#include "app/general.h"
#include "app/statistics_pane.h"
#include "app/string_grid_model.h"
#include "app/window_library.h"

#include "models/messages.h"
#include "models/table_text.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTextDocument>

void TMainForm::UpdateBasicGrid()
{
    const int top = SelectionTop();
    const int bottom = SelectionBottom();
    ActiveDriver->UpdateBasicGrid(m_basic);
    m_basicModel->refresh();
    // The selection stays where it was, as far as the new table reaches.
    SelectRows(top, bottom);
    UpdateStatistics();
}

void TMainForm::UpdateDetailGrid(int index)
{
    ActiveDriver->UpdateDetailGrid(m_detail, index);
    m_detailModel->refresh();
}

void TMainForm::FitBasicGrid()
{
    FitColumns(BasicGrid);
}

void TMainForm::FitDetailGrid()
{
    FitColumns(DetailGrid);
}

int TMainForm::SelectionTop() const
{
    return SelectedGridRows(BasicGrid).first;
}

int TMainForm::SelectionBottom() const
{
    return SelectedGridRows(BasicGrid).second;
}

void TMainForm::SelectRows(int top, int bottom)
{
    const int lastRow = std::max(m_basic.RowCount() - 1, 1);
    top = std::clamp(top, 1, lastRow);
    bottom = std::clamp(bottom, top, lastRow);
    QItemSelectionModel* selection = BasicGrid->selectionModel();
    const QSignalBlocker blocker(selection);
    const QModelIndex first = m_basicModel->index(top - 1, 0);
    const QModelIndex last = m_basicModel->index(bottom - 1, std::max(m_basic.ColCount() - 1, 0));
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void TMainForm::BasicGridSelectCell(int row)
{
    if (!ActiveDriver || row == lastSelectRow)
        return;
    UpdateDetailGrid(row - 1);
    FitDetailGrid();
    ShowComment(row - 1);
    lastSelectRow = row;
}

void TMainForm::ShowComment(int index)
{
    m_commentIndex = index;
    CommentMemo->setPlainText(CommentPaneText(CommentTextToLines(ActiveDriver->GetComment(index))));
}

void TMainForm::StoreComment()
{
    // A range selected from its top row down shows the comment of its bottom row, and a
    // deletion or a read moves records under the selection: the text goes back to the
    // record it was shown for, not to the selection's top row. A pane the user did not
    // touch stores nothing, so a comment is not rewritten merely by being looked at.
    QTextDocument* pane = CommentMemo->document();
    if (!ActiveDriver || m_commentIndex < 0 || !pane->isModified())
        return;
    pane->setModified(false);
    const QString text = CommentLinesToText(CommentPaneLines(CommentMemo->toPlainText()));
    if (text == ActiveDriver->GetComment(m_commentIndex))
        return;
    ActiveDriver->SetComment(m_commentIndex, text);
    m_modified = true;
    if (smLibraryAutoAdd->isChecked())
        m_library->SetComment(*ActiveDriver, m_commentIndex, text);
}

void TMainForm::ShowRecord(int row)
{
    SelectRows(row, row);
    row = SelectionTop();
    BasicGrid->scrollTo(m_basicModel->index(row - 1, 0));
    UpdateDetailGrid(row - 1);
    FitDetailGrid();
    FitDetailPanel();
    ShowComment(row - 1);
    lastSelectRow = row;
    UpdateStatistics();
}

void TMainForm::FitDetailPanel()
{
    const int model = ActiveDriver->GetDevType();
    if (m_detailWidthChosen || model == m_detailFittedModel || DetailSplitter->isHidden())
        return;
    m_detailFittedModel = model;
    m_detailWidth = std::max(InitialDetailWidth, FittedViewWidth(DetailGrid));
    const int total = DetailSplitter->width() - DetailSplitter->handleWidth();
    DetailSplitter->setSizes({std::max(total - m_detailWidth, 1), m_detailWidth});
    FitBasicGrid();
    FitDetailGrid();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CommentMemo) {
        if (event->type() == QEvent::FocusOut)
            StoreComment();
        // Ctrl+C belongs to Copy selected also while the comment pane has the focus.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::DimensionChange()
{
    Config.Dimension = smDimKgs->isChecked() ? 1 : 0;
    if (!ActiveDriver)
        return;
    ActiveDriver->SetDimension(TDimensionType(Config.Dimension));
    UpdateBasicGrid();
    UpdateDetailGrid(SelectionTop() - 1);
    FitBasicGrid();
    FitDetailGrid();
}

void TMainForm::LanguageChange()
{
    Config.Lang = smLangEn->isChecked() ? 1 : 0;
    if (ActiveDriver) {
        ActiveDriver->SetLang(TLang(Config.Lang));
        UpdateBasicGrid();
        UpdateDetailGrid(SelectionTop() - 1);
    }
    ApplyLanguage(Config.Lang);
    m_statisticsPane->ApplyLanguage(Config.Lang);
    ApplyDialogsLanguage(Config.Lang);
    // Headers and names change length with the language.
    FitBasicGrid();
    FitDetailGrid();
    SetStatusText(Message(msgLanguageChanged, Config.Lang));
}

void TMainForm::CopyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    SetStatusText(Message(msgResultsCopied, Config.Lang));
}

void TMainForm::ActionCopyTableExecute()
{
    if (ActiveDriver)
        CopyToClipboard(CopyRowsWithDetails(*ActiveDriver, m_basic, 1, m_basic.RowCount() - 1,
                                            Message(msgComment, Config.Lang)));
}

void TMainForm::ActionCopySelectedExecute()
{
    if (ActiveDriver)
        CopyToClipboard(CopyRowsWithDetails(*ActiveDriver, m_basic, SelectionTop(),
                                            SelectionBottom() - SelectionTop() + 1,
                                            Message(msgComment, Config.Lang)));
}

void TMainForm::ActionCopyDetailsExecute()
{
    if (ActiveDriver)
        CopyToClipboard(CopyRows(m_detail, 0, m_detail.RowCount()));
}
