// The statistics pane: a dock beside the record table with the figures of the selected records
// (of all of them while one row or none is selected), the required value the user enters, and
// the charts. It also marks, in the record table, the rows of the records below the required
// value, and holds the report option "Печатать статистику".
//
// The pane works only while it is on show: hidden, it notes that its figures are stale and
// asks for them again (refreshWanted) when it shows.
#pragma once

#include "link/kadrel_types.h"
#include "models/statistics.h"

#include <QDockWidget>
#include <QPointer>
#include <optional>
#include <vector>

class IKadrel;
class QAction;
class QLabel;
class QLineEdit;
class QBoxLayout;
class QTableView;
class QTableWidget;
class TModelDriver;
class TStatisticsCharts;

class TStatisticsPane : public QDockWidget
{
    Q_OBJECT
public:
    explicit TStatisticsPane(QWidget* parent = nullptr);

    // The records of table rows `top` to `bottom` (the header is row 0), or every record when
    // they are one row; nothing without a driver. Figured at once while the pane is on show.
    void ShowSelection(TModelDriver* driver, int top, int bottom);
    void ApplyLanguage(TLang lang);

    // The required value entered, for the records of `driver` (a class only for model AN);
    // nothing while the field is empty or holds no value.
    std::optional<TRequired> RequiredFor(const IKadrel* driver) const;
    // Whether the required field holds text that is neither a number nor (for model AN) a class.
    bool RequiredInvalid() const { return m_requiredInvalid; }
    // Whether the record at `index` was figured and lies below the required value.
    bool IsBelow(int index) const;
    // The figures on show.
    const TStatistics& Statistics() const { return m_stats; }

    // Draws a mark at the left edge of the rows of `view` whose records lie below the required
    // value; the view's texts and columns stay as they are.
    void MarkRowsIn(QTableView* view);

    // The pane's toggle in the Parameters menu.
    QAction* ToggleAction() const;
    // The report option: reports end with the statistics of the records they print.
    QAction* PrintStatisticsAction() const { return m_printStatistics; }

signals:
    // The figures are wanted for the current selection: the pane has come on show with stale
    // ones, or the required value changed.
    void refreshWanted();

private:
    void Recompute(TModelDriver* driver, int top, int bottom);
    std::optional<TRequired> Required(bool strengthClasses) const;
    void ShowFigures(const QString& valuesTitle);
    void ShowRequiredState();
    void SetMarks(const TStatSample& sample);
    void ApplyOrientation(Qt::DockWidgetArea area);
    void ApplyTexts();

    TLang m_lang = ruRU;
    bool m_stale = true;
    bool m_classes = false;
    bool m_requiredInvalid = false;
    TStatistics m_stats;
    QString m_valuesTitle;
    // By record index: 1 for a record below the required value.
    std::vector<uint8_t> m_belowByIndex;
    // The window may take its table away before the pane.
    QPointer<QTableView> m_markedView;

    QLabel* m_requiredLabel = nullptr;
    QLineEdit* m_required = nullptr;
    QLabel* m_requiredState = nullptr;
    QLabel* m_scope = nullptr;
    QTableWidget* m_figures = nullptr;
    QBoxLayout* m_body = nullptr;
    TStatisticsCharts* m_charts = nullptr;
    QAction* m_printStatistics = nullptr;
};
