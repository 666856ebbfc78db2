// The report of the whole archive for kadrel-cli's export and print, prepared as the window's
// Print command prepares it.
#pragma once

#include "document/report_header.h"
#include "link/kadrel_driver.h"
#include "models/statistics.h"
#include "report/report_layout.h"

#include <QCommandLineParser>
#include <QStringList>
#include <memory>

namespace cli
{

// The statistics block that ends a report: --statistics, and --required counted against.
struct ReportStatisticsOptions {
    bool print = false;
    QString required;
};
void addReportStatistics(QCommandLineParser& parser);
ReportStatisticsOptions reportStatisticsOf(const QCommandLineParser& parser);

// The text of --required as a required value: a number in the unit on show, or where
// `strengthClasses` a class such as "B 20". Fails with ExitUsage for any other text.
TRequired requiredOf(const QString& text, bool strengthClasses);

// The report of every record `driver` holds, in `lang`, with or without the comment column,
// headed by `header` and ending with the statistics block when `statistics` asks for it. Fails
// with ExitBadInput when there is nothing to report. A header logo that cannot be read is named
// on standard error, and the report goes without it.
std::unique_ptr<TReportLayout> wholeArchiveReport(IKadrel& driver, TLang lang, bool comments,
                                                  const TReportHeader& header = {},
                                                  const ReportStatisticsOptions& statistics = {});

// --header FILE: the report header from the section the settings file keeps it in.
void addHeaderOption(QCommandLineParser& parser);
// The header of --header, or none without it. Fails with ExitBadInput when the file cannot be
// read or has no such section.
TReportHeader reportHeaderOf(const QCommandLineParser& parser);

// Fails with ExitCannotWrite when one of `outputs` is one of the archive files `inputs`, so that
// no output takes the place of an archive it was made from.
void requireNotInput(const QStringList& outputs, const QStringList& inputs);

} // namespace cli
