// The captions and messages of the report preview and the report exports in Russian and
// English.
#pragma once

#include "link/lang_text.h"

enum TReportText {
    rtPreviewTitle,
    rtFirstPage,
    rtPreviousPage,
    rtNextPage,
    rtLastPage,
    rtPageOf,
    rtFitWidth,
    rtWholePage,
    rtZoom,
    rtPrint,
    rtPageSetup,
    rtExport,
    rtExportPdf,
    rtExportPng,
    rtExportJpeg,
    rtExportHtml,
    rtExportText,
    rtClose,
    rtOverwrite,
    rtExporting,
    rtPrinting,
    rtCancel,
    rtWriteFailed,
    rtPrintFailed,
    rtLogoNotRead,
    ReportTextCount
};

// Text `id` in language `lang`; empty for an id beyond the table. rtPageOf takes the page count
// as %1; rtOverwrite the file name; rtWriteFailed and rtLogoNotRead the file name and the reason.
QString ReportText(int id, TLang lang);
