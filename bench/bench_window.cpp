/*
 * Drives a real main window through its flows, with every prompt answered by TBenchPrompts, and
 * times each step from the command to the next paint of the widget that shows its result.
 * TPaintWatch sees paint events program-wide through an application event filter, so a step is
 * done once the watched viewport has painted. TStallProbe samples the event loop during the PDF
 * export. The steps run in a fixed order on one window, each using the state the one before left,
 * and a failure returns at once with its step named.
 */
#include "bench/bench_window.h"

#include "app/general.h"
#include "app/record_tables_view.h"
#include "document/archive_session.h"
#include "app/report_page_view.h"
#include "app/report_preview.h"
#include "document/prompts.h"
#include "link/kadrel_driver.h"
#include "link/kadrel_error.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProgressDialog>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kadrel::bench
{

namespace
{

// Any wait for a paint gives up after 120 s, and the step counts as a failure.
constexpr int PaintTimeoutMs = 120000;
// The stall probe ticks every 10 ms, so gaps much shorter than that are not resolved.
constexpr int StallProbeMs = 10;

// Answers every question with Yes and every file dialog with the file prepared for it.
class TBenchPrompts : public IPrompts
{
public:
    QString SaveFile;
    QString LastError;

    // Answering Yes to every question lets each command run on without waiting for a click.
    TAnswer Ask(const QString&) override { return Yes; }
    // Changes are never saved on the way: the flows measured start from their own files.
    TAnswer AskOrCancel(const QString&) override { return No; }
    void ShowError(const QString& message) override { LastError = message; }
    // No open dialog is answered with a file; the flows open the archive through the session
    // directly.
    QString ChooseOpenFile(const QString&, const QString&) override { return QString(); }
    QString ChooseSaveFile(const QString&, int&, const QString&, const QString&) override
    {
        return SaveFile;
    }
};

// Notices the paint events of the widgets it is told about, anywhere in the program.
class TPaintWatch : public QObject
{
public:
    explicit TPaintWatch(std::function<bool(const QWidget*)> matches)
        : m_matches(std::move(matches))
    {
        // Installed on the application, so it sees events for every object, including windows made
        // after it.
        qApp->installEventFilter(this);
    }
    ~TPaintWatch() override { qApp->removeEventFilter(this); }

    void Reset() { m_painted = false; }

    // Runs the event loop until a watched widget has painted; the paint is over on return.
    bool Wait()
    {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(PaintTimeoutMs);
        while (!m_painted && deadline.isActive())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        return m_painted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only records the paint and returns false, so the widget still paints as usual.
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            m_matches(static_cast<const QWidget*>(watched)))
            m_painted = true;
        return false;
    }

private:
    std::function<bool(const QWidget*)> m_matches;
    bool m_painted = false;
};

double Seconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

// Watches the event loop while a long command runs: the longest time it went unserved and
// whether a progress window showed.
class TStallProbe : public QObject
{
public:
    explicit TStallProbe(QWidget* progressOwner) : m_owner(progressOwner)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        // Each tick records the gap since the previous one: if the export holds the loop for 1.5
        // s, the next tick sees about 1.5 s. It also looks for a visible progress dialog anywhere
        // under the owner.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, Seconds(m_sinceLast));
            m_sinceLast.start();
            const auto* progress = m_owner->findChild<QProgressDialog*>();
            m_progressShown = m_progressShown || (progress && progress->isVisible());
        });
        m_sinceLast.start();
        m_timer.start(StallProbeMs);
    }

    // Up to now, the time since the last service included.
    double Longest() const { return std::max(m_longest, Seconds(m_sinceLast)); }
    bool ProgressShown() const { return m_progressShown; }

private:
    QWidget* m_owner;
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    double m_longest = 0;
    bool m_progressShown = false;
};

void Trigger(TMainForm& window, const char* action)
{
    // A command is reached through its action's object name and triggered as a click would trigger
    // it.
    window.findChild<QAction*>(QString::fromLatin1(action))->trigger();
}

} // namespace

TWindowFigures RunWindowFlows(const QString& archive, TReportRun report,
                              const QString& scratchFolder)
{
    TWindowFigures figures;
    auto prompts = std::make_shared<TBenchPrompts>();
    const QString documents = QDir(scratchFolder).filePath(QStringLiteral("documents"));
    QDir(documents).removeRecursively();
    QDir().mkpath(documents);
    TStartupOptions options;
    options.prompts = prompts;
    options.documentsFolder = documents;
    // A fixed language, so no language question is asked at start.
    options.chooseLanguage = [] {
        return enUS;
    };

    // Each run starts as the program does: a new window.
    auto window = std::make_unique<TMainForm>(options);
    window->LoadSettings();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        figures.Failure = QStringLiteral("the window was not shown");
        return figures;
    }
    window->Start();
    // Handles pending events once before the first measure, so work queued during start is not
    // timed with the open.
    QCoreApplication::processEvents();

    // Table cells paint in the view's viewport, not in the view itself, so the viewport is the
    // widget watched.
    const QWidget* grid = window->findChild<QTableView*>(QStringLiteral("BasicGrid"))->viewport();
    TPaintWatch gridPainted([grid](const QWidget* widget) { return widget == grid; });
    // Resets the watch, runs the command, then waits for the grid to paint; a KadrelError fails
    // the step without waiting. LastError is never cleared here, so once any error is recorded,
    // every later step also reports failure.
    const auto timed = [&](const std::function<void()>& command, double& seconds) {
        gridPainted.Reset();
        QElapsedTimer clock;
        clock.start();
        try {
            command();
        } catch (const KadrelError& error) {
            prompts->ShowError(error.message());
            return false;
        }
        const bool painted = gridPainted.Wait();
        seconds = Seconds(clock);
        return painted && prompts->LastError.isEmpty();
    };

    if (!timed([&] { window->Session().OpenFile(archive); }, figures.OpenSeconds)) {
        figures.Failure = QStringLiteral("open: ") + prompts->LastError;
        return figures;
    }
    // One less than the row count is taken as the number of rows for the merge figure.
    const int rows = window->Tables().BasicCells().RowCount() - 1;
    // Opens the same archive a second time; this is the merge that is timed.
    if (!timed([&] { window->Session().OpenFile(archive); }, figures.MergeSeconds)) {
        figures.Failure = QStringLiteral("merge: ") + prompts->LastError;
        return figures;
    }
    // E.g. 101 rows after the first open give rows 100; if the table still has 101 rows after the
    // second open, duplicates are 2·100 − 100 = 100.
    figures.MergeDuplicates = 2 * rows - (window->Tables().BasicCells().RowCount() - 1);
    if (!timed([&] { Trigger(*window, "smDimKgs"); }, figures.UnitSeconds) ||
        !timed([&] { Trigger(*window, "smLangRu"); }, figures.LanguageSeconds)) {
        figures.Failure = QStringLiteral("units or language: ") + prompts->LastError;
        return figures;
    }

    // Copying is timed without a paint wait; CopyChars is the length of the clipboard text in
    // UTF-16 units.
    QElapsedTimer clock;
    clock.start();
    Trigger(*window, "ActionCopyTable");
    figures.CopySeconds = Seconds(clock);
    figures.CopyChars = QGuiApplication::clipboard()->text().size();

    // The statistics pane, shown on two records, then given every record at once.
    auto* table = window->findChild<QTableView*>(QStringLiteral("BasicGrid"));
    const QWidget* timeChart =
        window->findChild<QChartView*>(QStringLiteral("TimeChart"))->viewport();
    TPaintWatch chartPainted([timeChart](const QWidget* widget) { return widget == timeChart; });
    // Two rows are selected first so the pane opens on a small selection, and its first paint is
    // not timed.
    table->selectRow(0);
    table->selectionModel()->select(table->model()->index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Trigger(*window, "smStatisticsPane");
    if (!chartPainted.Wait()) {
        figures.Failure = QStringLiteral("the statistics pane was not painted");
        return figures;
    }
    // Reset before the timed step, so only a paint after every row is selected ends the wait.
    chartPainted.Reset();
    clock.start();
    table->selectAll();
    if (!chartPainted.Wait()) {
        figures.Failure = QStringLiteral("the statistics of every record were not painted");
        return figures;
    }
    figures.StatisticsSeconds = Seconds(clock);
    Trigger(*window, "smStatisticsPane");

    if (report == TReportRun::None) {
        // With no report, the window is destroyed here and the run counts as done.
        window.reset();
        figures.Ok = true;
        return figures;
    }
    const bool withComments = report == TReportRun::WithComments;
    // The comments option is triggered only when its checked state differs from the one asked for.
    if (window->findChild<QAction*>(QStringLiteral("smPrintComments"))->isChecked() != withComments)
        Trigger(*window, "smPrintComments");
    window->Tables().SelectRows(1, 1);
    // Pages are matched by parent: any widget whose parent is a report page view counts, so the
    // first painted page ends the wait.
    TPaintWatch pagePainted([](const QWidget* widget) {
        return qobject_cast<const TReportPageView*>(widget->parentWidget()) != nullptr;
    });
    clock.start();
    Trigger(*window, "ActionPrint");
    if (!pagePainted.Wait()) {
        figures.Failure = QStringLiteral("the report preview showed no page");
        return figures;
    }
    figures.PreviewSeconds = Seconds(clock);
    auto* preview = window->findChild<TReportPreview*>();
    figures.ReportPages = preview->Report().PageCount();

    prompts->SaveFile = QDir(scratchFolder).filePath(QStringLiteral("report.pdf"));
    // Any PDF left from an earlier run is removed first, so the file written comes from this
    // export.
    QFile::remove(prompts->SaveFile);
    {
        // The probe lives only in this block, so its timer stops before the preview closes;
        // Longest is read right after ExportAs returns and includes the gap still open then.
        TStallProbe probe(preview);
        clock.start();
        const TExportResult result = preview->ExportAs(TExportFormat::Pdf);
        figures.PdfSeconds = Seconds(clock);
        figures.PdfLongestStallSeconds = probe.Longest();
        figures.PdfProgressShown = probe.ProgressShown();
        if (result != TExportResult::Written) {
            figures.Failure = QStringLiteral("PDF export: ") + prompts->LastError;
            return figures;
        }
    }
    preview->close();
    window.reset();
    // Flushes the deleteLater requests left by the window's destruction before returning.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    figures.Ok = true;
    return figures;
}

} // namespace kadrel::bench
