/*
 * A dock pane with statistics for a table's records, either all of them or the selected rows,
 * checked against an optional required value that the user types in. The owner calls ShowSelection
 * with the driver and the selected row range. While hidden, the pane only marks itself stale and
 * asks for new data through refreshWanted once shown again. Recompute builds the sample, computes
 * the statistics and fills the figures table, the charts and the below marks. The marks are stored
 * by record index and read through IsBelow by the delegate that MarkRowsIn installs in a table
 * view. Edits to the required value and language changes also end in refreshWanted.
 */
#include "app/statistics_pane.h"

#include "app/statistics_charts.h"
#include "app/window_texts.h"
#include "models/kadrel_an.h"
#include "models/kadrel_model.h"
#include "models/statistics_text.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <numeric>

namespace
{

const QColor MarkColor(200, 30, 30);
constexpr int MarkWidth = 4;

// The rows of the records below the required value get a mark at their left edge, over the
// selection's colour too, so a marked record shows also inside a selected block.
class TBelowMarkDelegate : public QStyledItemDelegate
{
public:
    // Keeps a reference to the pane, so the pane must outlive the view that owns this delegate.
    TBelowMarkDelegate(const TStatisticsPane& pane, QObject* parent)
        : QStyledItemDelegate(parent), m_pane(pane)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Only column 0 gets the mark, one per row, and the view's row number is taken as the
        // record index.
        if (index.column() == 0 && m_pane.IsBelow(index.row()))
            painter->fillRect(
                QRect(option.rect.left(), option.rect.top(), MarkWidth, option.rect.height()),
                MarkColor);
    }

private:
    const TStatisticsPane& m_pane;
};

QTableWidgetItem* FigureItem(const QString& text, Qt::Alignment alignment)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

TStatisticsPane::TStatisticsPane(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("StatisticsPane"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    toggleViewAction()->setObjectName(QStringLiteral("smStatisticsPane"));

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* requiredRow = new QHBoxLayout;
    m_requiredLabel = new QLabel(content);
    m_required = new QLineEdit(content);
    m_required->setObjectName(QStringLiteral("RequiredEdit"));
    m_required->setClearButtonEnabled(true);
    m_requiredLabel->setBuddy(m_required);
    requiredRow->addWidget(m_requiredLabel);
    requiredRow->addWidget(m_required, 1);
    layout->addLayout(requiredRow);
    m_requiredState = new QLabel(content);
    m_requiredState->setObjectName(QStringLiteral("RequiredState"));
    m_requiredState->setStyleSheet(QStringLiteral("color: #c81e1e;"));
    m_requiredState->hide();
    layout->addWidget(m_requiredState);
    m_scope = new QLabel(content);
    m_scope->setObjectName(QStringLiteral("StatisticsScope"));
    layout->addWidget(m_scope);

    // The figures as tall as their rows where there is room, the charts taking the rest.
    m_body = new QBoxLayout(QBoxLayout::TopToBottom);
    m_figures = new QTableWidget(0, 3, content);
    m_figures->setObjectName(QStringLiteral("StatisticsFigures"));
    m_figures->horizontalHeader()->hide();
    m_figures->verticalHeader()->hide();
    m_figures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_figures->setSelectionMode(QAbstractItemView::NoSelection);
    m_figures->setFocusPolicy(Qt::NoFocus);
    m_figures->setWordWrap(false);
    m_figures->setShowGrid(false);
    // Rows are the font's height plus 4 pixels.
    m_figures->verticalHeader()->setDefaultSectionSize(m_figures->fontMetrics().height() + 4);
    m_figures->horizontalHeader()->setStretchLastSection(true);
    m_figures->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Its rows set its height; the pane's width comes from the charts.
    m_figures->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    m_charts = new TStatisticsCharts(content);
    m_body->addWidget(m_figures, 0);
    m_body->addWidget(m_charts, 1);
    layout->addLayout(m_body, 1);
    setWidget(content);

    m_printStatistics = new QAction(this);
    m_printStatistics->setObjectName(QStringLiteral("smPrintStatistics"));
    m_printStatistics->setCheckable(true);

    // Any edit asks for a refresh; the text is parsed during Recompute, not here.
    connect(m_required, &QLineEdit::textChanged, this, [this] { emit refreshWanted(); });
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible && m_stale) {
            emit refreshWanted();
        } else if (!visible) {
            // Hidden, the pane no longer follows the records: its marks go with it.
            m_stale = true;
            SetMarks(TStatSample{});
        }
    });
    connect(this, &QDockWidget::dockLocationChanged, this, &TStatisticsPane::ApplyOrientation);
    // A floating pane is laid out as if docked at the right, with figures and charts stacked.
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating)
            ApplyOrientation(Qt::RightDockWidgetArea);
    });

    ApplyTexts();
    m_charts->Clear(m_lang);
}

QAction* TStatisticsPane::ToggleAction() const
{
    return toggleViewAction();
}

// Along the bottom or the top, the figures and the charts stand side by side.
void TStatisticsPane::ApplyOrientation(Qt::DockWidgetArea area)
{
    const bool wide = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    m_body->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_charts->SetOrientation(wide ? Qt::Horizontal : Qt::Vertical);
}

void TStatisticsPane::ApplyLanguage(TLang lang)
{
    if (lang == m_lang)
        return;
    m_lang = lang;
    ApplyTexts();
    // Marked stale either way; a hidden pane picks up the change when it is next shown.
    m_stale = true;
    if (isVisible())
        emit refreshWanted();
}

void TStatisticsPane::ApplyTexts()
{
    setWindowTitle(WindowText(wtStatTitle, m_lang));
    // After the title, which the toggle's text otherwise follows.
    toggleViewAction()->setText(WindowText(wtStatToggle, m_lang));
    m_printStatistics->setText(WindowText(wtStatPrint, m_lang));
    m_requiredLabel->setText(WindowText(wtStatRequired, m_lang));
}

std::optional<TRequired> TStatisticsPane::RequiredFor(const IKadrel* driver) const
{
    // Strength classes are accepted only for a driver of type TKadrelAN.
    return Required(dynamic_cast<const TKadrelAN*>(driver) != nullptr);
}

std::optional<TRequired> TStatisticsPane::Required(bool strengthClasses) const
{
    // A blank field means no required value, not an invalid one.
    if (m_required->text().trimmed().isEmpty())
        return std::nullopt;
    return ParseRequired(m_required->text(), strengthClasses);
}

bool TStatisticsPane::IsBelow(int index) const
{
    // Any index outside the stored marks counts as not below.
    return index >= 0 && size_t(index) < m_belowByIndex.size() && m_belowByIndex[size_t(index)];
}

void TStatisticsPane::MarkRowsIn(QTableView* view)
{
    m_markedView = view;
    // The delegate is parented to the view, so it goes with the view; the view is kept so that
    // SetMarks can repaint it.
    view->setItemDelegate(new TBelowMarkDelegate(*this, view));
}

void TStatisticsPane::ShowSelection(TModelDriver* driver, int top, int bottom)
{
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    // Both top and bottom are 1-based row numbers.
    Recompute(driver, top, bottom);
}

void TStatisticsPane::Recompute(TModelDriver* driver, int top, int bottom)
{
    m_stale = false;
    if (!driver || driver->RecCount() == 0) {
        m_classes = false;
        m_stats = TStatistics{};
        m_valuesTitle.clear();
        m_scope->setText(WindowText(wtStatNoRecords, m_lang));
        m_figures->setRowCount(0);
        ShowRequiredState();
        SetMarks(TStatSample{});
        m_charts->Clear(m_lang);
        return;
    }
    const int count = driver->RecCount();
    // Clamped into the record range; for example, top 0 gives first 0, and bottom 500 with 100
    // records gives last 99.
    const int first = std::clamp(top - 1, 0, count - 1);
    const int last = std::clamp(bottom - 1, first, count - 1);
    // A range of one row is treated as no selection, so it shows all the records.
    const bool all = first == last;
    TStatSample sample;
    if (all) {
        sample = StatSample(*driver);
    } else {
        std::vector<int> indices(size_t(last - first + 1));
        std::iota(indices.begin(), indices.end(), first);
        sample = StatSample(*driver, indices);
    }
    m_classes = sample.StrengthClasses;
    // The required value is parsed in the mode the sample calls for, classes or plain numbers.
    m_stats = ComputeStatistics(sample, Required(m_classes));
    m_valuesTitle = driver->MeanTitle();
    m_scope->setText(WindowText(all ? wtStatAllRecords : wtStatSelectedRecords, m_lang)
                         .arg(sample.Records.size()));
    ShowRequiredState();
    ShowFigures(m_valuesTitle);
    SetMarks(sample);
    m_charts->Show(sample, m_stats, m_valuesTitle, m_lang);
}

void TStatisticsPane::ShowRequiredState()
{
    m_required->setPlaceholderText(
        WindowText(m_classes ? wtStatNumberOrClassHint : wtStatNumberHint, m_lang));
    // Invalid only when there is text that fails to parse in the current mode.
    m_requiredInvalid = !m_required->text().trimmed().isEmpty() && !Required(m_classes);
    m_requiredState->setText(
        m_requiredInvalid ? WindowText(m_classes ? wtStatNotNumberOrClass : wtStatNotNumber, m_lang)
                          : QString());
    m_requiredState->setVisible(m_requiredInvalid);
    m_required->setStyleSheet(m_requiredInvalid ? QStringLiteral("color: #c81e1e;") : QString());
}

void TStatisticsPane::ShowFigures(const QString& valuesTitle)
{
    const std::vector<TStatRow> rows = StatisticsRows(m_stats, valuesTitle, m_lang);
    m_figures->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const TStatRow& row = rows[size_t(i)];
        auto* caption = FigureItem(row.Caption, Qt::AlignLeft);
        auto* value = FigureItem(row.Value, Qt::AlignRight);
        auto* note = FigureItem(row.Note, Qt::AlignLeft);
        // These rows turn red only when at least one record is below.
        if ((row.Id == stBelow || row.Id == stBelowShare) && m_stats.Below > 0) {
            for (QTableWidgetItem* item : {caption, value, note})
                item->setForeground(MarkColor);
        }
        m_figures->setItem(i, 0, caption);
        m_figures->setItem(i, 1, value);
        m_figures->setItem(i, 2, note);
    }
    m_figures->resizeColumnsToContents();
}

void TStatisticsPane::SetMarks(const TStatSample& sample)
{
    // Remembered so that removing every mark still triggers a repaint.
    const bool hadMarks = !m_belowByIndex.empty();
    m_belowByIndex.clear();
    if (m_stats.Below > 0) {
        for (size_t i = 0; i < sample.Records.size() && i < m_stats.Marks.size(); ++i) {
            if (m_stats.Marks[i] != smBelow)
                continue;
            // The record's Index is its row in the driver; the flags grow to fit the largest one
            // seen.
            const size_t index = size_t(sample.Records[i].Index);
            if (index >= m_belowByIndex.size())
                m_belowByIndex.resize(index + 1, 0);
            m_belowByIndex[index] = 1;
        }
    }
    // Repaints only when marks were shown before or are shown now.
    if (m_markedView && (hadMarks || !m_belowByIndex.empty()))
        m_markedView->viewport()->update();
}
