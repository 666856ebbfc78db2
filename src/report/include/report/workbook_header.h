// The report header as the caption rows the workbook's instrument sheet ends with, in the
// workbook's language: the same rows the reports' header block shows.
#pragma once

#include "document/report_header.h"
#include "exports/archive_workbook.h"

TCaptionRows WorkbookHeaderRows(const TReportHeader& header, IKadrel& driver);
