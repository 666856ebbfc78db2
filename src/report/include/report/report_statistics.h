// The block that ends a report with the option "Печатать статистику": the statistics of the
// records the report prints, in its language and unit, with the required value when one is
// given. It is laid out below the last row, or on a page of its own when the last page has no
// room for it, as a framed table of three columns: caption, value, note.
#pragma once

#include "models/statistics.h"
#include "models/statistics_text.h"

#include <optional>
#include <vector>

class IKadrel;

struct TReportStatistics {
    QString Title;
    std::vector<TStatRow> Rows;
};

// Band sizes of the block, in millimetres.
namespace ReportStatisticsBand
{
constexpr double Gap = 5; // between the table and the block
constexpr double TitleHeight = 7;
constexpr double CaptionWidth = 50;
constexpr double ValueWidth = 30;
constexpr double NoteWidth = 45;
} // namespace ReportStatisticsBand

// The figures of the records of record-table rows `firstRow` to `firstRow + rowCount - 1` (the
// header is row 0); nothing for a driver without the statistics' reading of records.
std::optional<TReportStatistics> MakeReportStatistics(IKadrel& driver, int firstRow, int rowCount,
                                                      TLang lang,
                                                      const std::optional<TRequired>& required);

// The height of the block on paper, the gap above it included.
double ReportStatisticsHeightMm(const TReportStatistics& block);

// The block as lines of text: a blank line, the title, then one line per figure with its
// caption, value and note (when it has one) separated by TAB.
QStringList ReportStatisticsLines(const TReportStatistics& block);
