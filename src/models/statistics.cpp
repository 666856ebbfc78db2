/*
 * Collects a sample of record means from a model driver, parses the required value a user types,
 * and computes the sample's statistics. Each sample record holds the driver's mean as stored and
 * the same mean in the unit on show. Counts, extremes, deviation and plain-number comparisons use
 * the shown value. Class comparisons and the mean class use the stored value.
 */
#include "models/statistics.h"

#include "link/kadrel_error.h"
#include "models/an_calc.h"
#include "models/kadrel_an.h"
#include "models/kadrel_model.h"
#include "models/number_format.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace
{

// A sum of many values as good as exact, rounded once at the end (Neumaier's compensated
// summation): tens of thousands of values of differing size lose nothing to the order.
class TCompensatedSum
{
public:
    void Add(double value)
    {
        const double sum = m_sum + value;
        // The carry collects what the rounded sum drops, taken from the larger operand's side.
        // Adding 1e16 and then 1 twice gives 1e16 + 2, where plain addition would stay at 1e16.
        m_carry +=
            std::fabs(m_sum) >= std::fabs(value) ? (m_sum - sum) + value : (value - sum) + m_sum;
        m_sum = sum;
    }
    double Value() const { return m_sum + m_carry; }

private:
    double m_sum = 0;
    double m_carry = 0;
};

TStatSample EmptySample(TModelDriver& driver, size_t capacity)
{
    TStatSample sample;
    sample.Unit = driver.GetDimension();
    // Strength classes are offered only for samples drawn from a TKadrelAN driver.
    sample.StrengthClasses = dynamic_cast<const TKadrelAN*>(&driver) != nullptr;
    sample.Records.reserve(capacity);
    return sample;
}

void Take(TModelDriver& driver, int index, TStatSample& sample)
{
    TStatRecord record;
    record.Stored = driver.StoredMean(index);
    record.Value = driver.InUnit(record.Stored);
    record.Index = index;
    record.Base = driver.Archive()[size_t(index)]->Base();
    sample.Records.push_back(record);
}

QDate DateOf(const TKadrelDateTime& at)
{
    // Archive years count from 2000; an impossible day or month gives an invalid date.
    return QDate(at.Year + 2000, at.Month, at.Day);
}

// The threshold of a class in the unit on show: the class table's kgf/cm2, or MPa.
double ClassInUnit(double kgs, TDimensionType unit)
{
    // 1 kgf/cm² is 0.0980665 MPa, so a threshold of 100 becomes 9.80665 under MPa.
    return unit == dtkgs ? kgs : kgs * 9.80665 / 100;
}

} // namespace

TStatSample StatSample(TModelDriver& driver)
{
    const int count = driver.RecCount();
    TStatSample sample = EmptySample(driver, size_t(count));
    for (int i = 0; i < count; ++i)
        Take(driver, i, sample);
    return sample;
}

TStatSample StatSample(TModelDriver& driver, const std::vector<int>& indices)
{
    TStatSample sample = EmptySample(driver, indices.size());
    for (const int i : indices) {
        // Indices outside the archive are skipped; a repeated index is taken again.
        if (i >= 0 && i < driver.RecCount())
            Take(driver, i, sample);
    }
    return sample;
}

TStatSample StatSample(TModelDriver& driver, const QDate& from, const QDate& to)
{
    // With both bounds null, every record is taken, even one without a valid date. Otherwise,
    // records without a valid date are left out, and a null bound leaves that side open.
    if (from.isNull() && to.isNull())
        return StatSample(driver);
    const int count = driver.RecCount();
    TStatSample sample = EmptySample(driver, size_t(count));
    for (int i = 0; i < count; ++i) {
        const QDate date = DateOf(driver.Archive()[size_t(i)]->Base().DateTime);
        if (date.isValid() && (from.isNull() || date >= from) && (to.isNull() || date <= to))
            Take(driver, i, sample);
    }
    return sample;
}

std::optional<TRequired> ParseRequired(const QString& text, bool strengthClasses,
                                       const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (strengthClasses) {
        // The letter B, Latin or Cyrillic, either case, then the class's number.
        static const QRegularExpression classText(
            QStringLiteral("^[BbВв]\\s*(\\d+(?:[.,]\\d+)?)$"));
        const QRegularExpressionMatch match = classText.match(trimmed);
        if (match.hasMatch()) {
            TRequired required;
            // Turns "в25,5" into "B 25.5" and "B25" into "B 25". A class missing from the table
            // fails at once, without being tried as a number.
            required.Class = QStringLiteral("B ") + match.captured(1).replace(u',', u'.');
            if (!ClassThreshold(required.Class))
                return std::nullopt;
            return required;
        }
    }
    // A plain number is tried in the user's locale, then in the C locale, so "2.5" still reads
    // where the comma is the decimal sign. Infinite or NaN values are refused.
    for (const QLocale& form : {locale, QLocale::c()}) {
        try {
            const double value = ReadFloat(trimmed, form);
            if (std::isfinite(value))
                return TRequired{value, QString()};
        } catch (const KadrelError&) {
        }
    }
    return std::nullopt;
}

TStatistics ComputeStatistics(const TStatSample& sample, const std::optional<TRequired>& required)
{
    TStatistics stats;
    stats.StrengthClasses = sample.StrengthClasses;
    const std::vector<TStatRecord>& records = sample.Records;
    stats.Marks.assign(records.size(), smLeftOut);

    // A record is below a class when its class strength does not reach the class's threshold,
    // exactly as StrengthClass reads the table.
    std::optional<double> classKgs;
    // A class counts only for samples with strength classes. A class given for any other sample
    // leaves Required unset, so no record is marked below.
    if (required && !required->Class.isEmpty() && sample.StrengthClasses)
        classKgs = ClassThreshold(required->Class);
    if (classKgs) {
        stats.Required = ClassInUnit(*classKgs, sample.Unit);
        stats.RequiredClass = required->Class;
    } else if (required && required->Class.isEmpty()) {
        stats.Required = required->Value;
    }

    TCompensatedSum sum;
    TCompensatedSum storedSum;
    const TStatRecord* least = nullptr;
    const TStatRecord* greatest = nullptr;
    for (size_t i = 0; i < records.size(); ++i) {
        const TStatRecord& record = records[i];
        // A record without a finite value keeps its smLeftOut mark and adds only to LeftOut.
        if (!std::isfinite(record.Value)) {
            ++stats.LeftOut;
            continue;
        }
        ++stats.Count;
        sum.Add(record.Value);
        storedSum.Add(record.Stored);
        if (!least || record.Value < least->Value)
            least = &record;
        if (!greatest || record.Value > greatest->Value)
            greatest = &record;
        // Against a class, the record's stored mean is turned into a class strength and compared
        // with the threshold in kgf/cm². Against a plain number, the shown value is compared.
        bool below = false;
        if (classKgs)
            below = ClassStrength(record.Stored) < *classKgs;
        else if (stats.Required)
            below = record.Value < *stats.Required;
        stats.Marks[i] = below ? smBelow : smCounted;
        stats.Below += below ? 1 : 0;
    }
    if (stats.Count == 0)
        return stats;

    const double n = stats.Count;
    const double mean = sum.Value() / n;
    stats.Mean = mean;
    stats.Min = *least;
    stats.Max = *greatest;
    stats.Range = greatest->Value - least->Value;
    if (sample.StrengthClasses)
        stats.MeanClass = StrengthClass(float(storedSum.Value() / n));
    if (stats.Required)
        stats.BelowShare = stats.Below / n;
    // The deviation needs at least two values; a single record still gets its mean, extremes and
    // below share.
    if (stats.Count < 2)
        return stats;

    // Squared deviations from the computed mean, less the part its rounding adds: the sum of
    // the deviations is zero for the exact mean (the corrected two-pass algorithm).
    TCompensatedSum squares;
    TCompensatedSum deviations;
    for (const TStatRecord& record : records) {
        if (!std::isfinite(record.Value))
            continue;
        const double d = record.Value - mean;
        squares.Add(d * d);
        deviations.Add(d);
    }
    const double drift = deviations.Value();
    const double sumOfSquares = std::max(0.0, squares.Value() - drift * drift / n);
    // S divides by n − 1: the values 10, 12 and 14 give squares summing to 8, so S = 2 and V =
    // 16.67. V stays unset when the mean is not above zero.
    const double s = std::sqrt(sumOfSquares / (n - 1));
    stats.S = s;
    if (mean > 0)
        stats.V = s / mean * 100;
    return stats;
}
