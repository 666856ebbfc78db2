/*
 * Builds the statistics block printed under a report table, measures its height in millimetres and
 * renders it as text lines.
 */
#include "report/report_statistics.h"

#include "models/kadrel_model.h"
#include "report/report_layout.h"

#include <numeric>

std::optional<TReportStatistics> MakeReportStatistics(IKadrel& driver, int firstRow, int rowCount,
                                                      TLang lang,
                                                      const std::optional<TRequired>& required)
{
    // Statistics exist only for drivers that are a TModelDriver; any other driver gives no block.
    auto* model = dynamic_cast<TModelDriver*>(&driver);
    if (!model)
        return std::nullopt;
    // The row range is 1-based and the sample indices are 0-based, so firstRow 5 with rowCount 3
    // gives indices 4, 5, 6. A negative count gives an empty sample.
    std::vector<int> indices(size_t(std::max(rowCount, 0)));
    std::iota(indices.begin(), indices.end(), firstRow - 1);
    const TStatistics stats = ComputeStatistics(StatSample(*model, indices), required);
    return TReportStatistics{StatText(stTitle, lang),
                             StatisticsRows(stats, model->MeanTitle(), lang)};
}

double ReportStatisticsHeightMm(const TReportStatistics& block)
{
    // The height is a fixed gap and title plus one table row height per statistics row.
    return ReportStatisticsBand::Gap + ReportStatisticsBand::TitleHeight +
           double(block.Rows.size()) * ReportBand::RowHeight;
}

QStringList ReportStatisticsLines(const TReportStatistics& block)
{
    // The leading empty string puts a blank line between the table text and the statistics title.
    QStringList lines{QString(), block.Title};
    for (const TStatRow& row : block.Rows) {
        QString line = row.Caption + u'\t' + row.Value;
        if (!row.Note.isEmpty())
            line += u'\t' + row.Note;
        lines << line;
    }
    return lines;
}
