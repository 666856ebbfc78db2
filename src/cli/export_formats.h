// The formats kadrel-cli writes an archive in: CSV, JSON and Excel workbooks for programs, and
// the report of the whole archive as PDF, PNG pages, HTML or plain text.
#pragma once

#include "cli/archive_report.h"
#include "exports/archive_csv.h"
#include "link/kadrel_driver.h"

#include <QStringList>

namespace cli
{

// "csv, json, xlsx, pdf, png, html or txt".
QString exportFormatList();
bool isExportFormat(const QString& format);

struct ExportOptions {
    QString format;
    QString out;
    TLang lang = enUS;
    TDimensionType unit = dtMPa;
    // Reports: the layout with the records' comments, and the statistics block.
    bool comments = false;
    TCsvSeparator separator = TCsvSeparator::Comma;
    // Reports: the header above the title.
    TReportHeader header;
    ReportStatisticsOptions statistics;
};

// Writes the driver's archive to `options.out`, never over one of the files in `inputs`.
// Fails with ExitBadInput for a model without a report and ExitCannotWrite when the file
// cannot be written.
void writeExport(IKadrel& driver, const ExportOptions& options, const QStringList& inputs);

} // namespace cli
