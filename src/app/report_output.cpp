/*
 * Writes a prepared report to files or a printer behind a progress dialog and reports failures
 * through IPrompts. Export first asks once about overwriting when any file it would write already
 * exists, then runs ExportReport. Print names the print job after the report's title and runs
 * PrintReport. Both pass a progress callback from TProgressWindow, whose Cancel button stops the
 * run.
 */
#include "app/report_output.h"

#include "document/prompts.h"
#include "report/report_texts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressDialog>

namespace
{

// Long runs only: the dialog appears when the work takes longer than this.
constexpr int ProgressDelayMs = 500;

// A progress dialog that lets the event loop run between steps; it blocks the other windows
// so none of them can close the report under the running export.
class TProgressWindow
{
public:
    TProgressWindow(const QString& label, const QString& cancel, QWidget* parent)
        : m_dialog(label, cancel, 0, 1, parent)
    {
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(ProgressDelayMs);
        // Without auto reset, the dialog does not reset itself when done reaches total.
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }

    TReportProgress Callback()
    {
        return [this](int done, int total) {
            // The range starts at 0 to 1 and takes its real total from each step.
            m_dialog.setMaximum(total);
            m_dialog.setValue(done);
            // Processing events repaints the dialog and delivers a click on Cancel; returning
            // false asks the work to stop.
            QApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

TReportOutput::TReportOutput(IPrompts& prompts, TLang lang, QWidget* parent)
    : m_prompts(prompts), m_lang(lang), m_parent(parent)
{
}

TExportResult TReportOutput::Export(const TReportLayout& layout, TExportFormat format,
                                    const QString& fileName)
{
    // The file names depend on the format and the page count; the first one that exists prompts,
    // and one Yes covers them all.
    for (const QString& file : ExportFileNames(format, fileName, layout.PageCount())) {
        if (!QFileInfo::exists(file))
            continue;
        const QString question =
            ReportText(rtOverwrite, m_lang).arg(QDir::toNativeSeparators(file));
        // Any answer but Yes, including closing the box, gives Declined and writes nothing.
        if (m_prompts.Ask(question) != IPrompts::Yes)
            return TExportResult::Declined;
        break;
    }
    TProgressWindow progress(ReportText(rtExporting, m_lang), ReportText(rtCancel, m_lang),
                             m_parent);
    QString error;
    const TExportResult result = ExportReport(layout, format, fileName, progress.Callback(), error);
    if (result == TExportResult::Failed)
        m_prompts.ShowError(
            ReportText(rtWriteFailed, m_lang).arg(QDir::toNativeSeparators(fileName), error));
    return result;
}

TExportResult TReportOutput::Print(const TReportLayout& layout, QPrinter& printer,
                                   const std::vector<int>& pages)
{
    TProgressWindow progress(ReportText(rtPrinting, m_lang), ReportText(rtCancel, m_lang),
                             m_parent);
    printer.setDocName(layout.Document().Title());
    const TReportProgress carryOn = progress.Callback();
    const TExportResult result =
        PrintReport(layout, printer, pages, [&printer, &carryOn](int done, int total) {
            if (carryOn(done, total))
                return true;
            printer.abort();
            return false;
        });
    if (result == TExportResult::Failed)
        m_prompts.ShowError(ReportText(rtPrintFailed, m_lang));
    return result;
}
