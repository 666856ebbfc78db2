// Statistics of a set of records on their main value (the mean strength; for model FX the mean
// force) in the unit the record table shows it: n, mean, minimum and maximum with their
// records, range, sample standard deviation S, coefficient of variation V, the records below
// a required value and, for model AN, the class of the mean.
//
// Two steps, both plain functions on value types: StatSample takes the records out of a driver
// in one pass (all of them, a list of them or those of a date range), ComputeStatistics turns
// a sample into figures. A sample can as well be filled from elsewhere (a store of
// measurements): each record needs its stored value, its value in the unit on show as the
// driver's InUnit gives it, and its head. The figures are written by StatisticsRows
// (statistics_text.h).
#pragma once

#include "link/kadrel_types.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

class TModelDriver;

// One record as the statistics take it.
struct TStatRecord {
    double Value = 0; // in the unit on show; not finite for a record outside the data model
    float Stored = 0; // as the model stores it: MPa, or kN for model FX
    int Index = -1;   // the record's position in the driver's list
    TArchBase Base{}; // number, place in memory, date and time
};

struct TStatSample {
    TDimensionType Unit = dtMPa;
    // The values are strengths of model AN, which have classes.
    bool StrengthClasses = false;
    std::vector<TStatRecord> Records;
};

// Every record of the driver, in list order.
TStatSample StatSample(TModelDriver& driver);
// The records at `indices`, in that order; indices outside the list are passed over.
TStatSample StatSample(TModelDriver& driver, const std::vector<int>& indices);
// The records taken from day `from` to day `to`, both included, in list order. A null date
// leaves that end open; with two null dates every record is taken, else a record whose date
// is no calendar date is not.
TStatSample StatSample(TModelDriver& driver, const QDate& from, const QDate& to);

// A required value: a number in the unit on show, or a strength class of model AN, whose
// threshold is the class table's.
struct TRequired {
    double Value = 0; // used when Class is empty
    QString Class;    // "B 20", as the class table writes it
};

// The user's text as a required value: a number with the locale's decimal separator or a full
// stop, or where `strengthClasses` a class written "B 20", "B20", "b 22,5" or with the
// Cyrillic letter В. Nothing for any other text, the empty text included.
std::optional<TRequired> ParseRequired(const QString& text, bool strengthClasses,
                                       const QLocale& locale = QLocale());

// How a record of the sample was counted.
enum TStatMark : uint8_t {
    smLeftOut, // its value is not a finite number
    smCounted, // counted, and not below the required value (or none was given)
    smBelow,   // counted, and below the required value
};

struct TStatistics {
    bool StrengthClasses = false; // the sample's: MeanClass and RequiredClass apply
    int Count = 0;                // n: the records with a finite value
    int LeftOut = 0;              // the records without one
    // From one record on. Of several records with the least or the greatest value, Min and
    // Max are the first in the sample.
    std::optional<double> Mean;
    std::optional<TStatRecord> Min;
    std::optional<TStatRecord> Max;
    std::optional<double> Range;
    // From two records on: S with divisor n - 1; V = S / mean x 100, percent, for a positive
    // mean only.
    std::optional<double> S;
    std::optional<double> V;
    // Model AN, from one record on: StrengthClass of the mean strength in MPa, whatever the
    // unit on show.
    QString MeanClass;

    // With a required value: the value in the unit on show (for a class its threshold), the
    // class if it was given as one, the records below it and their share of n (0 to 1, from
    // one record on).
    std::optional<double> Required;
    QString RequiredClass;
    int Below = 0;
    std::optional<double> BelowShare;

    // One mark per record of the sample, in its order.
    std::vector<TStatMark> Marks;
};

// The figures of `sample`, in double precision from the values as given. A record is below a
// number when its value is less than it, and below a class when its own class (StrengthClass
// of its stored strength) is a lower one. A class the class table does not hold, or one
// given for a sample without classes, counts as no required value.
TStatistics ComputeStatistics(const TStatSample& sample,
                              const std::optional<TRequired>& required = std::nullopt);
