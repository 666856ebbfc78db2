// The statistics as kadrel-cli prints them, for the records of files and of the library alike.
#pragma once

#include "cli/cli_common.h"

#include "models/statistics.h"

#include <QCommandLineParser>
#include <optional>

class TModelDriver;

namespace cli
{

// One figure a line, caption, value and note separated by TAB.
QString statisticsText(const TStatistics& stats, const QString& valuesTitle, TLang lang);

// Writes the figures as text or JSON, their title and unit those of `driver`'s model.
void writeStatistics(const TStatistics& stats, TModelDriver& driver, TDimensionType unit,
                     TLang lang, bool json);
// The --required option read for a sample with or without classes; fails with ExitUsage for
// a value that is not understood.
std::optional<TRequired> requiredOption(const QCommandLineParser& parser, bool strengthClasses);

} // namespace cli
