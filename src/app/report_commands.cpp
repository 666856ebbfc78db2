/*
 * Chooses the rows a report covers and opens the prepared report in a preview window. Ranges use
 * grid rows from 1, and the whole archive is rows 1 to rowCount - 1.
 */
#include "app/report_commands.h"

#include "app/report_preview.h"
#include "document/prompts.h"
#include "link/kadrel_driver.h"
#include "models/messages.h"
#include "report/report_statistics.h"

TReportRange PrintReportRange(int top, int bottom, int rowCount, IPrompts& prompts, TLang lang)
{
    const TReportRange whole{1, rowCount - 1};
    if (top == bottom)
        return whole;
    // Only No falls back to the whole archive; Yes and a dismissed box keep the selection.
    // Example: rows 3 to 5 give first 3, count 3.
    if (prompts.Ask(Message(msgReportSelected, lang)) == IPrompts::No)
        return whole;
    return SelectedReportRange(top, bottom);
}

TReportRange SelectedReportRange(int top, int bottom)
{
    return {top, bottom - top + 1};
}

TReportPreview* ShowRangeReport(const TReportSource& source, const TReportRange& range,
                                const TShowStatus& showStatus, IPrompts& prompts, QWidget* parent)
{
    std::unique_ptr<TReportLayout> report = PrepareRangeReport(source, range, showStatus);
    if (!report)
        return nullptr;
    auto* preview = new TReportPreview(std::move(report), prompts, source.Lang, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    return preview;
}
