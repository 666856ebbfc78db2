/*
 * Builds a printable report for a span of archive rows, or nothing. It checks that there is a
 * driver, a received archive and a grid, then picks the page template for the instrument type and
 * the comment setting. It fills a document from a data set limited to the range, adds the header
 * block, and adds statistics when requested. Problems are reported through showStatus.
 */
#include "report/report_source.h"

#include "link/kadrel_driver.h"
#include "models/messages.h"
#include "report/report_dataset.h"
#include "report/report_statistics.h"

std::unique_ptr<TReportLayout> PrepareRangeReport(const TReportSource& source,
                                                  const TReportRange& range,
                                                  const TShowStatus& showStatus,
                                                  const QDateTime& created)
{
    // With no driver, no received archive or no grid, the user gets the nothing-to-print message
    // and no layout.
    if (!source.Driver || source.Driver->GetArchReceived() == 0 || !source.BasicGrid) {
        showStatus(Message(msgNothingToPrint, source.Lang));
        return nullptr;
    }
    const TReportTemplate* layout =
        ChooseReportTemplate(source.Driver->GetDevType(), source.PrintComments);
    // An instrument type without a template gives no layout and no status message.
    if (!layout)
        return nullptr;
    TKadrelDataSet dataSet(*source.BasicGrid, source.Driver, source.Lang);
    dataSet.SetRange(range.First, range.Count);
    TReportDocument document = TReportDocument::Prepare(*layout, dataSet, created);
    QString logoError;
    document.SetHeaderBlock(
        PrepareReportHeaderBlock(source.Header, *source.Driver, source.Lang, logoError));
    // An unreadable logo is only reported; the report is still built with whatever header block
    // came back.
    if (!logoError.isEmpty())
        showStatus(logoError);
    if (source.PrintStatistics)
        document.SetStatistics(MakeReportStatistics(*source.Driver, range.First, range.Count,
                                                    source.Lang, source.Required));
    return std::make_unique<TReportLayout>(std::move(document));
}
