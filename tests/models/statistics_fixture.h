// Samples of the statistics tests, made from values as the record table would show them.
#pragma once

#include "link/kadrel_driver.h"
#include "models/statistics.h"

#include <QList>

using Values = QList<double>;

// Values in the unit on show, the record at position i taken on day i + 1 of January 2024
// with the number i + 1.
inline TStatSample sampleOf(const Values& values, bool strengthClasses = false,
                            TDimensionType unit = dtMPa)
{
    TStatSample sample;
    sample.Unit = unit;
    sample.StrengthClasses = strengthClasses;
    for (int i = 0; i < values.size(); ++i) {
        TStatRecord record;
        record.Value = values[i];
        record.Stored = float(values[i]);
        record.Index = i;
        record.Base.Num = uint16_t(i + 1);
        record.Base.DateTime = {0, 12, int8_t(i + 1), 1, 24};
        sample.Records.push_back(record);
    }
    return sample;
}

// Strengths of model AN as stored, in MPa, shown in `unit`.
inline TStatSample strengthsOf(const QList<float>& strengths, TDimensionType unit)
{
    Values values;
    for (float r : strengths)
        values << (unit == dtkgs ? double(MPaToKgs(r)) : double(r));
    TStatSample sample = sampleOf(values, true, unit);
    for (int i = 0; i < strengths.size(); ++i)
        sample.Records[size_t(i)].Stored = strengths[i];
    return sample;
}
