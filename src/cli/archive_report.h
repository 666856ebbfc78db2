// The report of the whole archive for kadrel-cli's export and print, prepared as the window's
// Print command prepares it.
#pragma once

#include "app/report_layout.h"
#include "link/kadrel_driver.h"

#include <QStringList>
#include <memory>

namespace cli
{

// The report of every record `driver` holds, in `lang`, with or without the comment column.
// Fails with ExitBadInput when there is nothing to report.
std::unique_ptr<TReportLayout> wholeArchiveReport(IKadrel& driver, TLang lang, bool comments);

// Fails with ExitCannotWrite when one of `outputs` is one of the archive files `inputs`, so that
// no output takes the place of an archive it was made from.
void requireNotInput(const QStringList& outputs, const QStringList& inputs);

} // namespace cli
