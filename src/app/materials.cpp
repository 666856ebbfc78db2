/*
 * Dialog that edits the instrument's material names and coefficients in a grid. Execute attaches
 * the driver for one modal run; each show fills the grid from the driver, sizes the dialog to fit
 * the grid and starts watching key presses to mark the form as changed. Saving commits any open
 * cell editor, writes the grid through the driver and closes; closing any other way asks whether
 * to write, but only when changes were made. Execute returns true only after the grid has been
 * applied without an error.
 */
#include "app/materials.h"

#include "app/string_grid_model.h"
#include "app/trans.h"
#include "document/prompts.h"
#include "link/kadrel_driver.h"
#include "link/kadrel_error.h"
#include "models/messages.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

// Cell editing in the names grid: the open editor can hand its text to the grid before the
// table is taken over, the rows the user may not edit look like fixed rows, and texts are
// drawn with the narrow margins of a string grid, so that a coefficient fills its column
// instead of being cut short.
class TMatCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The style draws the cell with its text removed, so background, selection and focus come
        // from it; the text is then drawn with a 2 px margin on each side, in the palette's text
        // or highlighted-text colour.
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        const bool selected = cell.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(cell.rect.adjusted(CellMargin, 0, -CellMargin, 0),
                          int(cell.displayAlignment), text);
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only the newest editor is kept; the QPointer becomes null once that editor is destroyed,
        // so a closed editor is never committed.
        m_editor = editor;
        return editor;
    }

    // A cell being typed into holds its text in the editor until the editor closes; the
    // driver reads the grid, so the text goes there first.
    void CommitOpenEditor()
    {
        // With no editor open this does nothing.
        if (m_editor)
            emit commitData(m_editor);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Cells without the editable flag get the button colour as their background.
        if (!(index.flags() & Qt::ItemIsEditable))
            option->backgroundBrush = option->palette.button();
    }

private:
    static constexpr int CellMargin = 2;
    mutable QPointer<QWidget> m_editor;
};

namespace
{

// Stroke and fill colour shared by the drawn icons.
const QColor Ink(0x2b, 0x4a, 0x6f);

// Each icon is drawn into a transparent, antialiased 32 by 32 pixmap; the toolbar shows it at 24
// by 24.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

QIcon CheckMarkIcon()
{
    // A tick made of two strokes with round ends and joins.
    return DrawnIcon([](QPainter& p) {
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x3a), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath mark;
        mark.moveTo(6, 17);
        mark.lineTo(13, 24);
        mark.lineTo(26, 8);
        p.drawPath(mark);
    });
}

QIcon UndoIcon()
{
    return DrawnIcon([](QPainter& p) {
        p.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree: the arc starts at 90 degrees and runs 200
        // degrees clockwise, and the filled triangle drawn next is its arrowhead.
        p.drawArc(QRectF(7, 8, 20, 18), 90 * 16, -200 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Ink);
        QPainterPath head;
        head.moveTo(5, 8);
        head.lineTo(17, 1);
        head.lineTo(17, 15);
        head.closeSubpath();
        p.drawPath(head);
    });
}

QIcon ExitIcon()
{
    // A door with a knob, and an arrow pointing right away from it.
    return DrawnIcon([](QPainter& p) {
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(0xc8, 0xa0, 0x6e));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setBrush(Ink);
        p.drawEllipse(QRectF(13, 15, 3, 3));
        p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(17, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
    });
}

} // namespace

// The window hints leave only a title and a close button and ask for a fixed size.
TMatForm::TMatForm(IPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_prompts(prompts), m_model(new StringGridModel(this)),
      m_delegate(new TMatCellDelegate(this)), m_view(new QTableView(this)),
      m_toolBar(new QToolBar(this))
{
    setObjectName(QStringLiteral("MatForm"));
    setWindowTitle(QStringLiteral("Названия"));

    m_toolBar->setObjectName(QStringLiteral("sToolBar1"));
    m_toolBar->setFixedHeight(ToolBarHeight);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The three toolbar commands: write to the instrument, restore the factory names, leave.
    connect(AddAction("ActionSave", CheckMarkIcon(), QStringLiteral("Записать в прибор")),
            &QAction::triggered, this, &TMatForm::ActionSaveExecute);
    connect(AddAction("ActionDefault", UndoIcon(), QStringLiteral("Восстановить заводские")),
            &QAction::triggered, this, &TMatForm::ActionDefaultExecute);
    connect(AddAction("ActionCancel", ExitIcon(), QStringLiteral("Выход")), &QAction::triggered,
            this, &TMatForm::ActionCancelExecute);

    // The model edits m_grid in place; the driver fills and reads the same grid.
    m_model->setEditable(true);
    m_model->setGrid(&m_grid);
    m_view->setObjectName(QStringLiteral("MaterialsGrid"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setShowGrid(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing any key in a selected cell starts editing it.
    m_view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->verticalHeader()->hide();
    // Every row has the fixed height RowHeight, so FitToGrid can add the rows up.
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = m_view->horizontalHeader();
    header->setFixedHeight(RowHeight);
    header->setMinimumSectionSize(1);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Columns keep the widths taken from the grid; with stretching off, the last one is not
    // widened to fill the view.
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
}

// The grid goes before the child widgets, which may still ask the model about it.
TMatForm::~TMatForm()
{
    m_model->setGrid(nullptr);
}

QAction* TMatForm::AddAction(const char* name, const QIcon& icon, const QString& text)
{
    auto* action = new QAction(icon, text, this);
    action->setObjectName(QLatin1String(name));
    m_toolBar->addAction(action);
    return action;
}

bool TMatForm::Execute(IKadrel& driver)
{
    // The result is reset first so that an earlier save does not carry over; the driver is
    // attached only while the dialog runs.
    m_execResult = false;
    SetDriver(&driver);
    exec();
    SetDriver(nullptr);
    return m_execResult;
}

void TMatForm::ApplyLanguage(TLang lang)
{
    // Nothing is translated again when the language is unchanged.
    if (lang == m_lang)
        return;
    TranslateForm(this, lang);
    m_lang = lang;
}

void TMatForm::showEvent(QShowEvent* event)
{
    // The grid is filled on each show, so it reflects the driver; the flag is cleared after
    // filling, so a freshly filled grid counts as unchanged.
    FillGrid();
    FitToGrid();
    m_isChanged = false;
    // The filter is application-wide so that key presses going to the cell editors, which are
    // children of the view, are seen too; hideEvent removes it.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
    // Centred after the base show, so that the frame geometry used is the shown one.
    CentreOnParent();
}

void TMatForm::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

// Any key that reaches the grid or its cell editor counts as an edit, also keys that only move
// between cells.
bool TMatForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == m_view || m_view->isAncestorOf(widget)))
            m_isChanged = true;
    }
    return QDialog::eventFilter(watched, event);
}

void TMatForm::ActionSaveExecute()
{
    // A failed write leaves the form open with the edits. The flag is cleared before close so that
    // the closing path, which reaches reject, does not ask again.
    if (!ApplyGrid())
        return;
    m_execResult = true;
    m_isChanged = false;
    close();
}

void TMatForm::ActionDefaultExecute()
{
    // The driver's materials are reset and the grid is reloaded from them; the form counts as
    // changed, so leaving asks whether to write the defaults.
    if (m_driver)
        m_driver->ResetMaterials();
    FillGrid();
    m_isChanged = true;
}

void TMatForm::ActionCancelExecute()
{
    // Leaving through this button drops the changes without asking.
    m_isChanged = false;
    close();
}

void TMatForm::reject()
{
    // Reached by Escape, the close button and close(). With changes and the answer Yes the grid is
    // written first; any other answer closes without writing, and m_execResult keeps what was set
    // before.
    if (m_isChanged && m_prompts.Ask(Message(msgWriteChanges, m_lang)) == IPrompts::Yes) {
        // A rejected cell keeps the form open, so that the answer Yes never loses the edits.
        if (!ApplyGrid())
            return;
        m_execResult = true;
    }
    QDialog::reject();
}

void TMatForm::FillGrid()
{
    // Without a driver the grid keeps its contents; the model and the column widths are refreshed
    // in either case.
    if (m_driver)
        m_driver->UpdateMaterialsGrid(m_grid);
    m_model->refresh();
    ApplyGridColumnWidths(m_view, m_grid);
}

bool TMatForm::ApplyGrid()
{
    // The open editor is committed even without a driver, so the grid always holds the text typed
    // so far.
    m_delegate->CommitOpenEditor();
    if (!m_driver)
        return false;
    // A write error is shown to the user and returned as false, so that callers keep the form
    // open.
    try {
        m_driver->ApplyMaterials(m_grid);
    } catch (const KadrelError& error) {
        m_prompts.ShowError(error.message());
        return false;
    }
    return true;
}

// The client area takes exactly the grid's columns and rows, the header row included, with
// the toolbar above and a small margin below.
void TMatForm::FitToGrid()
{
    // E.g. columns of 80, 60 and 60 px give a width of 200; the height is the header's RowHeight
    // plus each row, then the toolbar and the bottom margin.
    int width = 0;
    for (int col = 0; col < m_model->columnCount(); ++col)
        width += m_view->columnWidth(col);
    int height = RowHeight;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_view->rowHeight(row);
    setFixedSize(width, height + ToolBarHeight + BottomMargin);
}

void TMatForm::CentreOnParent()
{
    // Without a parent the position chosen by the window system stays.
    if (QWidget* owner = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->window()->frameGeometry().center());
        move(frame.topLeft());
    }
}
