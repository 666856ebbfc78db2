// The report commands of the main window: which rows Print and Selected report cover, and
// showing the report of a block of record-table rows.
#pragma once

#include "report/report_source.h"

class IPrompts;
class QWidget;
class TReportPreview;

// Print: a block of several selected rows is reported when the user does not answer No to
// the question; No, or a single selected row, reports the whole archive.
TReportRange PrintReportRange(int top, int bottom, int rowCount, IPrompts& prompts, TLang lang);
// Selected report: the selected rows, without a question.
TReportRange SelectedReportRange(int top, int bottom);

// Prepares the report and shows it in a new preview window, which deletes itself when
// closed; null when there is nothing to show.
TReportPreview* ShowRangeReport(const TReportSource& source, const TReportRange& range,
                                const TShowStatus& showStatus, IPrompts& prompts, QWidget* parent);
