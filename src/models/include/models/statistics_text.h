// The texts of the statistics in Russian and English, and the figures written as the record
// table writes numbers: values in the general form with 5 digits, V and the share below the
// required value in the fixed form, a figure that has no value as a dash.
#pragma once

#include "models/statistics.h"

#include <QLocale>
#include <QString>
#include <vector>

enum TStatText : uint8_t {
    stTitle,   // the heading of the figures
    stValues,  // what the figures are of: the record table's title of the value
    stCount,   // n
    stLeftOut, // records without a value
    stMean,
    stMinimum,
    stMaximum,
    stRange,
    stDeviation, // S
    stVariation, // V, %
    stMeanClass, // model AN
    stRequired,
    stBelow,      // records below the required value
    stBelowShare, // their share of n
    StatTextCount
};

QString StatText(TStatText id, TLang lang);

// What a figure without a value (S of one record, the mean of none) is written as.
QString NoValueText();

// One line of the figures: its caption, its value, and a note (the record of the minimum or
// maximum as "05.01.2024 09:07, № 3", the class a required value was given as).
struct TStatRow {
    TStatText Id;
    QString Caption;
    QString Value;
    QString Note;
};

// The figures one row each, for a screen, a printed page or kadrel-cli, in this order:
// values (`valuesTitle`, the driver's MeanTitle), n, left out, mean, minimum, maximum, range,
// S, V; the class of the mean for model AN; the required value, the records below it and
// their share when one was given.
std::vector<TStatRow> StatisticsRows(const TStatistics& stats, const QString& valuesTitle,
                                     TLang lang, const QLocale& locale = QLocale());
