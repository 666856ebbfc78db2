// Archives as JSON for programs: the instrument's identification and every record with its
// fields decoded, its probes, the values computed from them and its comment.
#pragma once

#include "link/kadrel_driver.h"
#include "models/statistics.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace cli
{

// Strengths and means are given in the unit the tables show for `unit` (the "units" member
// names them); values that are not numbers are null. "statistics" holds those of every record.
QJsonDocument archiveJson(IKadrel& driver, TDimensionType unit);

// The unit of the records' main value: MPa, kgf/cm², kPa (model EG), kN or kgf (model FX).
QString meanUnit(IKadrel& driver, TDimensionType unit);

// The figures of `stats`, every key always present and null where a figure has no value;
// `unit` names the unit of the values.
QJsonObject statisticsJson(const TStatistics& stats, const QString& unit);

} // namespace cli
