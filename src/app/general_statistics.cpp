// The main window's statistics pane: docked beside the record table, hidden until the user
// shows it, and told of every change of the records or of their selection.
#include "app/general.h"
#include "app/statistics_pane.h"

#include "models/kadrel_model.h"

#include <QItemSelectionModel>
#include <QTableView>

void TMainForm::CreateStatisticsPane()
{
    m_statisticsPane = new TStatisticsPane(this);
    addDockWidget(Qt::RightDockWidgetArea, m_statisticsPane);
    m_statisticsPane->hide();
    m_statisticsPane->MarkRowsIn(BasicGrid);
    connect(m_statisticsPane, &TStatisticsPane::refreshWanted, this, &TMainForm::UpdateStatistics);
    // The pane takes its width from the record table, whose columns fit what is left.
    connect(m_statisticsPane, &QDockWidget::visibilityChanged, this, [this] { FitBasicGrid(); });
    connect(BasicGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainForm::UpdateStatistics);
}

void TMainForm::UpdateStatistics()
{
    m_statisticsPane->ShowSelection(dynamic_cast<TModelDriver*>(ActiveDriver.get()), SelectionTop(),
                                    SelectionBottom());
}
