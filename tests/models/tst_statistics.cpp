// The statistics of records: the figures worked by hand (one record, all equal, values that
// are not numbers, a spread small beside the mean, 65535 records), the records below a
// required number or class, the class of the mean, reading the required value, and the
// samples the drivers of every model give: their values as the record table shows them, the
// records of a list or a date range.
#include "models/kadrel_an.h"
#include "models/kadrel_eg.h"
#include "models/kadrel_fx.h"
#include "models/kadrel_tl.h"
#include "models/statistics.h"
#include "objmodel_fixture.h"
#include "statistics_fixture.h"

#include <QtTest>
#include <cmath>

namespace
{

using Marks = QList<int>;

// Converts each mark to int so the whole list can be compared with the rows of `required_data`,
// which hold the mark values as ints.
Marks marksOf(const TStatistics& stats)
{
    Marks marks;
    for (TStatMark mark : stats.Marks)
        marks << int(mark);
    return marks;
}

// A figure against its value worked by hand; NAN expects no value.
bool agrees(const std::optional<double>& figure, double expected)
{
    // A NaN never compares equal to anything, so an expected NaN is handled first and asks only
    // that the figure is absent.
    if (std::isnan(expected))
        return !figure;
    // The tolerance is 1e-12 of the expected value, and never below 1e-12 itself: 32768 allows
    // 3.2768e-8, while 0 allows 1e-12.
    return figure && std::fabs(*figure - expected) <= 1e-12 * std::max(1.0, std::fabs(expected));
}

// On failure, prints the figure's own expression, its value to 17 significant digits (or "none"
// when it is absent) and the expected value, so that near misses can be read in the log.
#define CHECK_FIGURE(figure, expected)                                                             \
    QVERIFY2(agrees(figure, expected),                                                             \
             qPrintable(QStringLiteral("%1 is %2, expected %3")                                    \
                            .arg(#figure)                                                          \
                            .arg(figure ? QString::number(*figure, 'g', 17) : QString("none"))     \
                            .arg(expected, 0, 'g', 17)))

// The record number is set to the day, so tests can tell records apart by `Base.Num`. The date
// ranges of `selection_data` read the last date field, 24, as 2024.
template <class TArch> void setDay(TArch& rec, int day, int month = 1)
{
    rec.Base.Num = uint16_t(day);
    rec.Base.DateTime = {30, 10, int8_t(day), int8_t(month), 24};
}

// Heavy concrete, anchor 24 x 48, R = x: one probe of `force` newtons gives force / 1000 x 0.9
// MPa.
TArchAN anRecord(float force, int day)
{
    // Value-initialised, so every field not set below is zero.
    TArchAN rec{};
    setDay(rec, day);
    rec.Conditions = 0x01;
    rec.Material.Ax[1] = 1;
    // A single probe, so the record's value comes from this one force.
    rec.ProbeCount = 1;
    rec.Results[0].Force = force;
    return rec;
}

// 50 x 50 mm: N / 2500 MPa.
TArchTL tlRecord(float force, int day)
{
    TArchTL rec{};
    setDay(rec, day);
    rec.Geometry = 50u << 1 | 50u << 16;
    putProbes(rec, {force});
    return rec;
}

// 40 x 40 mm: N / 1600 MPa, shown in kPa.
TArchEG egRecord(float force, int day)
{
    TArchEG rec{};
    setDay(rec, day);
    rec.W = 40;
    rec.L = 40;
    putProbes(rec, {force});
    return rec;
}

// No size is set: the driver shows the force itself, so 2000 N gives 2 kN in `driverValues_data`.
TArchFX fxRecord(float force, int day)
{
    TArchFX rec{};
    setDay(rec, day);
    putProbes(rec, {force});
    return rec;
}

// Records of forces 1, 2 and 3 times `force` taken on 3, 4 and 5 January, then one without
// probes on 6 January, in a driver of `TDriver` showing `unit`.
template <class TDriver, class TMake>
std::shared_ptr<TTestable<TDriver>> driverOf(TMake make, float force, TDimensionType unit)
{
    // Appends the k-th record with day k + 2. Its record number is therefore k + 2 and its index k
    // - 1: forces 1x, 2x, 3x sit at indices 0 to 2, numbers 3 to 5.
    auto driver = newDriver<TDriver>(enUS, unit);
    for (int k = 1; k <= 3; ++k)
        driver->Append(make(force * float(k), k + 2));
    // The fourth record is made like the first but with no probes, so it has no value.
    // `driverValues` expects it to read as NaN and count once in `LeftOut`.
    auto empty = make(force, 6);
    empty.ProbeCount = 0;
    driver->Append(empty);
    return driver;
}

} // namespace

// Registers the types so that QTest columns and QFETCH can hold them.
Q_DECLARE_METATYPE(TStatSample)
Q_DECLARE_METATYPE(std::shared_ptr<TModelDriver>)

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    // `minAt` and `maxAt` are indices into `values`, with -1 where there is no minimum or maximum.
    // A NaN in a double column means the figure must be absent.
    void figures_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("minAt");
        QTest::addColumn<int>("maxAt");
        QTest::addColumn<double>("range");

        const double none = NAN;
        QTest::newRow("no records")
            << Values{} << 0 << 0 << none << none << none << -1 << -1 << none;
        // S needs at least two values, so one record has a mean and a range of 0 but no S or V.
        QTest::newRow("one record: no S")
            << Values{27.5} << 1 << 0 << 27.5 << none << none << 0 << 0 << 0.0;
        QTest::newRow("all equal: S 0")
            << Values{12.25, 12.25, 12.25, 12.25} << 4 << 0 << 12.25 << 0.0 << 0.0 << 0 << 0 << 0.0;
        // The deviations from 12 are -2 and 2, so S^2 = (4 + 4) / (2 - 1) = 8. The divisor is the
        // count less one.
        QTest::newRow("two") << Values{10, 14} << 2 << 0 << 12.0 << std::sqrt(8.0)
                             << std::sqrt(8.0) / 12 * 100 << 0 << 1 << 4.0;
        // Deviations from 29 are 0, -4, 4, -2, 2. Their squares sum to 40, and 40 / 4 = 10. The
        // minimum, 25, is at index 1 and the maximum, 33, at index 2.
        QTest::newRow("five") << Values{29, 25, 33, 27, 31} << 5 << 0 << 29.0 << std::sqrt(10.0)
                              << std::sqrt(10.0) / 29 * 100 << 1 << 2 << 8.0;
        // Mean 5, squares 0 + 4 x 4 = 16, and 16 / 4 = 4, so S = 2 and V = 2 / 5 = 40 %. Both 3
        // and 7 occur twice, and the first index of each (1 and 2) is kept.
        QTest::newRow("ties: the first record")
            << Values{5, 3, 7, 3, 7} << 5 << 0 << 5.0 << 2.0 << 40.0 << 1 << 2 << 4.0;
        // NaN and both infinities count in `LeftOut`, yet the indices still point into the full
        // list: 20 is at 1, 30 at 3. Deviations are ±5, so S^2 = 50 / 1.
        QTest::newRow("not numbers left out")
            << Values{NAN, 20, INFINITY, 30, -INFINITY} << 2 << 3 << 25.0 << std::sqrt(50.0)
            << std::sqrt(50.0) / 25 * 100 << 1 << 3 << 10.0;
        QTest::newRow("only not numbers")
            << Values{NAN, NAN} << 0 << 2 << none << none << none << -1 << -1 << none;
        // Both values count, but V is not given for a mean of zero.
        QTest::newRow("zero mean: no V")
            << Values{-1, 1} << 2 << 0 << 0.0 << std::sqrt(2.0) << none << 0 << 1 << 2.0;
        // A negative mean also gives no V. The minimum, -4, is at index 1 and the maximum, -2, at
        // index 0.
        QTest::newRow("negative mean: no V")
            << Values{-2, -4} << 2 << 0 << -3.0 << std::sqrt(2.0) << none << 1 << 0 << 2.0;
        // Summing squares and subtracting the square of the sum loses every digit here.
        QTest::newRow("spread small beside the mean")
            << Values{1e6, 1e6 + 0.0625, 1e6 + 0.125} << 3 << 0 << 1e6 + 0.0625 << 0.0625
            << 0.0625 / (1e6 + 0.0625) * 100 << 0 << 2 << 0.125;

        // 1 to n: mean (n + 1) / 2, S^2 = n (n + 1) / 12.
        const int n = 65535;
        // 65535 records is the most whose numbers fit the uint16_t that `setDay` and `fullArchive`
        // cast `Base.Num` to. The ramp runs from index 0 (value 1) to index n - 1 (value n), so
        // the range is n - 1.
        Values ramp;
        for (int k = 1; k <= n; ++k)
            ramp << k;
        const double s = std::sqrt(double(n) * (n + 1) / 12);
        QTest::newRow("65535 records")
            << ramp << n << 0 << 32768.0 << s << s / 32768 * 100 << 0 << n - 1 << double(n - 1);
    }

    void figures()
    {
        QFETCH(Values, values);
        QFETCH(int, count);
        QFETCH(int, leftOut);
        QFETCH(double, mean);
        QFETCH(double, s);
        QFETCH(double, v);
        QFETCH(int, minAt);
        QFETCH(int, maxAt);
        QFETCH(double, range);

        // No required value is given, so only the plain figures are checked here.
        const TStatistics stats = ComputeStatistics(sampleOf(values));

        QCOMPARE(stats.Count, count);
        QCOMPARE(stats.LeftOut, leftOut);
        CHECK_FIGURE(stats.Mean, mean);
        CHECK_FIGURE(stats.S, s);
        CHECK_FIGURE(stats.V, v);
        CHECK_FIGURE(stats.Range, range);
        // An absent minimum or maximum is written as -1, to match the data rows.
        QCOMPARE(stats.Min ? stats.Min->Index : -1, minAt);
        QCOMPARE(stats.Max ? stats.Max->Index : -1, maxAt);
        // `sampleOf` numbers records from 1 by their position, left-out values included: in the
        // not-numbers row, the minimum at index 1 has number 2.
        if (stats.Min) {
            QCOMPARE(stats.Min->Value, values[minAt]);
            QCOMPARE(int(stats.Min->Base.Num), minAt + 1);
            QCOMPARE(int(stats.Max->Base.Num), maxAt + 1);
        }
        // `sampleOf` samples have no strength classes, so no class of the mean is ever given for
        // them.
        QVERIFY(stats.MeanClass.isEmpty());
    }

    void required_data()
    {
        QTest::addColumn<TStatSample>("sample");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("required");
        QTest::addColumn<int>("below");
        QTest::addColumn<double>("share");
        QTest::addColumn<Marks>("marks");

        // The marks are held as ints, matching what `marksOf` yields.
        const int out = smLeftOut;
        const int kept = smCounted;
        const int low = smBelow;
        // 24.999 sits just below 25 to show that a value below the required one by a hair counts
        // as below. The NaN shows that a left-out record keeps its own mark.
        const TStatSample values = sampleOf({20, 25, 24.999, NAN, 30});
        // With nothing required, no record is marked below, and the share is absent.
        QTest::newRow("none") << values << QString() << double(NAN) << 0 << double(NAN)
                              << Marks{kept, kept, kept, out, kept};
        // 20 and 24.999 are below 25, and 25 itself is not. That is 2 of the 4 values counted, so
        // the share is 0.5.
        QTest::newRow("a number: equal is not below")
            << values << "25" << 25.0 << 2 << 0.5 << Marks{low, kept, low, out, kept};
        QTest::newRow("above every record")
            << values << "100" << 100.0 << 4 << 1.0 << Marks{low, low, low, out, low};
        // No value is counted, so the share is absent rather than a division by zero.
        QTest::newRow("no records")
            << sampleOf({NAN}) << "25" << 25.0 << 0 << double(NAN) << Marks{out};

        // The least strength of class B 20 and the float below it; B 20 is 261.93 kgf/cm2.
        const float b20 = 0x1.9afc26p+4f;
        const float b15 = 0x1.9afc24p+4f;
        const QList<float> strengths = {27.0f, b20, b15, NAN, 3.0f};
        // 27 and the least B 20 strength meet the class. The float just below it and 3 do not, so
        // 2 of 4 are below whatever unit is shown.
        const Marks byClass = {kept, kept, low, out, low};
        // The required value in MPa is 261.93 x 9.80665 / 100, about 25.687, the figure
        // `tst_statistics_text` prints.
        QTest::newRow("a class, MPa") << strengthsOf(strengths, dtMPa) << "B 20"
                                      << 261.93 * 9.80665 / 100 << 2 << 0.5 << byClass;
        QTest::newRow("a class, kgf/cm2")
            << strengthsOf(strengths, dtkgs) << "B 20" << 261.93 << 2 << 0.5 << byClass;
        // A class asked of a sample without strength classes gives no required value, no records
        // below and no share.
        QTest::newRow("a class in a model without classes")
            << sampleOf({27.0, double(b20)}) << "B 20" << double(NAN) << 0 << double(NAN)
            << Marks{kept, kept};
    }

    void required()
    {
        QFETCH(TStatSample, sample);
        QFETCH(QString, text);
        QFETCH(double, required);
        QFETCH(int, below);
        QFETCH(double, share);
        QFETCH(Marks, marks);

        std::optional<TRequired> given;
        // Text starting with 'B' is passed as a class with value 0, other text as a number. Empty
        // text passes nothing at all.
        if (!text.isEmpty())
            given = text.startsWith(u'B') ? TRequired{0, text} : TRequired{text.toDouble(), {}};
        const TStatistics stats = ComputeStatistics(sample, given);

        CHECK_FIGURE(stats.Required, required);
        // The class is echoed only when it was resolved. In a model without classes, `Required` is
        // absent and the class stays empty.
        QCOMPARE(stats.RequiredClass, stats.Required && text.startsWith(u'B') ? text : QString());
        QCOMPARE(stats.Below, below);
        CHECK_FIGURE(stats.BelowShare, share);
        QCOMPARE(marksOf(stats), marks);
    }

    // Whatever the unit on show, the class is that of the mean strength in MPa.
    void meanClass_data()
    {
        QTest::addColumn<TStatSample>("sample");
        QTest::addColumn<QString>("meanClass");

        // The mean of 27, 29.41 and 25.2 is 81.61 / 3, about 27.20 MPa, with the NaN left out.
        // That is above B 20's least of about 25.687 MPa.
        const QList<float> strengths = {27.0f, 29.41f, 25.2f, NAN};
        QTest::newRow("MPa") << strengthsOf(strengths, dtMPa) << "B 20";
        QTest::newRow("kgf/cm2") << strengthsOf(strengths, dtkgs) << "B 20";
        QTest::newRow("below every class") << strengthsOf({1.0f, 2.0f}, dtMPa) << "???";
        // With no counted value there is no mean, and so no class.
        QTest::newRow("no records") << strengthsOf({NAN}, dtMPa) << "";
        QTest::newRow("a model without classes") << sampleOf({27, 29.41, 25.2}) << "";
    }

    void meanClass()
    {
        QFETCH(TStatSample, sample);
        QFETCH(QString, meanClass);
        QCOMPARE(ComputeStatistics(sample).MeanClass, meanClass);
    }

    void parseRequired_data()
    {
        QTest::addColumn<QString>("text");
        // `classes` says whether the model has strength classes. `comma` picks a Russian locale,
        // whose decimal separator is a comma, instead of the C locale.
        QTest::addColumn<bool>("classes");
        QTest::addColumn<bool>("comma");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("requiredClass");

        QTest::newRow("number") << "25" << false << false << true << 25.0 << "";
        QTest::newRow("blanks around") << " 25.5 " << false << false << true << 25.5 << "";
        QTest::newRow("decimal comma") << "25,5" << false << true << true << 25.5 << "";
        // A full stop is still read when the locale's separator is a comma.
        QTest::newRow("full stop with a comma locale")
            << "25.5" << false << true << true << 25.5 << "";
        // In the C locale, a comma is not read as a decimal separator.
        QTest::newRow("comma without a comma locale")
            << "25,5" << false << false << false << 0.0 << "";
        QTest::newRow("exponent") << "2.5E1" << true << false << true << 25.0 << "";
        // A plain number is accepted even where classes are allowed.
        QTest::newRow("number for model AN") << "30" << true << false << true << 30.0 << "";
        QTest::newRow("class") << "B 20" << true << false << true << 0.0 << "B 20";
        // Classes are written back in one form: "B", one blank, and the number with a full stop. A
        // Cyrillic letter, a small letter, a missing blank and a comma are all accepted on input.
        QTest::newRow("class without blank") << "B20" << true << false << true << 0.0 << "B 20";
        QTest::newRow("Cyrillic letter") << "В 20" << true << false << true << 0.0 << "B 20";
        QTest::newRow("small Cyrillic letter") << "в25" << true << false << true << 0.0 << "B 25";
        QTest::newRow("class with a comma") << "b 22,5" << true << false << true << 0.0 << "B 22.5";
        QTest::newRow("class with a full stop")
            << " B 12.5 " << true << false << true << 0.0 << "B 12.5";
        // Only classes in the model's list are accepted, so B 21 fails.
        QTest::newRow("no such class") << "B 21" << true << false << false << 0.0 << "";
        QTest::newRow("class of another model") << "B 20" << false << false << false << 0.0 << "";
        QTest::newRow("empty") << "" << true << false << false << 0.0 << "";
        QTest::newRow("text") << "high" << true << false << false << 0.0 << "";
        // A number beyond the range of a double is rejected.
        QTest::newRow("beyond a double") << "1e999" << false << false << false << 0.0 << "";
    }

    void parseRequired()
    {
        QFETCH(QString, text);
        QFETCH(bool, classes);
        QFETCH(bool, comma);
        QFETCH(bool, valid);
        QFETCH(double, value);
        QFETCH(QString, requiredClass);

        // The value is compared only for numbers, since a class carries its strength elsewhere and
        // the data rows hold 0 for it.
        const std::optional<TRequired> required =
            ParseRequired(text, classes,
                          comma ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale(QLocale::C));
        QCOMPARE(bool(required), valid);
        if (required) {
            QCOMPARE(required->Class, requiredClass);
            if (requiredClass.isEmpty())
                QCOMPARE(required->Value, value);
        }
    }

    // The values of every model as its record table shows them (MPa or kgf/cm2, kPa for model
    // EG, kN or kgf for model FX) under the title of their column. Forces of 1, 2 and 3 times
    // the first.
    void driverValues_data()
    {
        QTest::addColumn<std::shared_ptr<TModelDriver>>("driver");
        QTest::addColumn<Values>("values");
        QTest::addColumn<bool>("strengthClasses");

        // Per `anRecord`'s comment, 30000 N gives 30000 / 1000 x 0.9 = 27 MPa, so the three
        // records are 27, 54 and 81.
        QTest::newRow("AN, MPa") << std::shared_ptr<TModelDriver>(
                                        driverOf<TKadrelAN>(anRecord, 30000, dtMPa))
                                 << Values{27, 54, 81} << true;
        QTest::newRow("AN, kgf/cm2")
            << std::shared_ptr<TModelDriver>(driverOf<TKadrelAN>(anRecord, 30000, dtkgs))
            << Values{MPaToKgs(27), MPaToKgs(54), MPaToKgs(81)} << true;
        // 5000 N over 2500 mm2 is 2 MPa.
        QTest::newRow("TL, MPa") << std::shared_ptr<TModelDriver>(
                                        driverOf<TKadrelTL>(tlRecord, 5000, dtMPa))
                                 << Values{2, 4, 6} << false;
        // 800 N over 1600 mm2 is 0.5 MPa, which model EG shows as 500 kPa under `dtMPa`.
        QTest::newRow("EG, kPa") << std::shared_ptr<TModelDriver>(
                                        driverOf<TKadrelEG>(egRecord, 800, dtMPa))
                                 << Values{500, 1000, 1500} << false;
        QTest::newRow("EG, kgf/cm2")
            << std::shared_ptr<TModelDriver>(driverOf<TKadrelEG>(egRecord, 800, dtkgs))
            << Values{MPaToKgs(0.5), MPaToKgs(1), MPaToKgs(1.5)} << false;
        // Only model AN has strength classes, so only its rows expect `StrengthClasses`.
        QTest::newRow("FX, kN") << std::shared_ptr<TModelDriver>(
                                       driverOf<TKadrelFX>(fxRecord, 2000, dtMPa))
                                << Values{2, 4, 6} << false;
        QTest::newRow("FX, kgf") << std::shared_ptr<TModelDriver>(
                                        driverOf<TKadrelFX>(fxRecord, 2000, dtkgs))
                                 << Values{KNToKgs(2), KNToKgs(4), KNToKgs(6)} << false;
    }

    void driverValues()
    {
        QFETCH(std::shared_ptr<TModelDriver>, driver);
        QFETCH(Values, values);
        QFETCH(bool, strengthClasses);

        const TStatSample sample = StatSample(*driver);
        QCOMPARE(sample.Unit, driver->GetDimension());
        QCOMPARE(sample.StrengthClasses, strengthClasses);
        // The record without probes is kept in the sample, as the fourth.
        QCOMPARE(int(sample.Records.size()), 4);
        for (int i = 0; i < 3; ++i) {
            const TStatRecord& record = sample.Records[size_t(i)];
            QCOMPARE(record.Value, values[i]);
            // The sample's value must equal what the record table shows for that row, whatever the
            // model and unit.
            QCOMPARE(record.Value, driver->MeanInUnit(i));
            QCOMPARE(record.Index, i);
            // Record numbers follow the days 3 to 5 that `driverOf` gave.
            QCOMPARE(int(record.Base.Num), i + 3);
        }
        QVERIFY(std::isnan(sample.Records[3].Value));
        TStringGrid basic;
        driver->UpdateBasicGrid(basic);
        // The title the statistics use is the heading of the mean's column in the record table.
        QCOMPARE(driver->MeanTitle(), basic.Cell(3, 0));

        const TStatistics stats = ComputeStatistics(sample);
        QCOMPARE(stats.Count, 3);
        // The record without probes is the one left out. The minimum and maximum are the 1x and 3x
        // records, numbers 3 and 5.
        QCOMPARE(stats.LeftOut, 1);
        CHECK_FIGURE(stats.Mean, (values[0] + values[1] + values[2]) / 3);
        QCOMPARE(int(stats.Min->Base.Num), 3);
        QCOMPARE(int(stats.Max->Base.Num), 5);
    }

    void selection_data()
    {
        QTest::addColumn<QList<int>>("indices");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("taken");

        const QDate none;
        // {-1} marks a row that selects by date rather than by a list of indices.
        const QList<int> all = {-1};
        // With both dates null, every record is taken, the one with month 13 (index 4) included.
        QTest::newRow("all") << all << none << none << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("listed, in their order")
            << QList<int>{3, 0} << none << none << QList<int>{3, 0};
        // The driver holds indices 0 to 4, so -1, 5 and 99 are passed over, and only 2 is taken.
        QTest::newRow("outside the list passed over")
            << QList<int>{-1, 2, 5, 99} << none << none << QList<int>{2};
        QTest::newRow("none listed") << QList<int>{} << none << none << QList<int>{};
        // Index i holds day i + 3, so 4 and 5 January are indices 1 and 2.
        QTest::newRow("days, both included")
            << all << QDate(2024, 1, 4) << QDate(2024, 1, 5) << QList<int>{1, 2};
        // From 5 January on takes indices 2 and 3, and not index 4, whose date is not a calendar
        // date.
        QTest::newRow("from a day on") << all << QDate(2024, 1, 5) << none << QList<int>{2, 3};
        QTest::newRow("up to a day") << all << none << QDate(2024, 1, 3) << QList<int>{0};
        QTest::newRow("no day") << all << QDate(2024, 2, 1) << QDate(2024, 2, 2) << QList<int>{};
    }

    // Records of 3 to 6 January, then one whose date is no calendar date (month 13), which a
    // date range never takes.
    void selection()
    {
        QFETCH(QList<int>, indices);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, taken);

        const auto driver = driverOf<TKadrelFX>(fxRecord, 2000, dtMPa);
        // A fifth record, index 4, on day 7 with month 13.
        TArchFX odd = fxRecord(1000, 7);
        odd.Base.DateTime.Month = 13;
        driver->Append(odd);

        TStatSample sample;
        // StatSample is called in its date form or its index form, according to the data row.
        if (indices == QList<int>{-1})
            sample = StatSample(*driver, from, to);
        else
            sample = StatSample(*driver, std::vector<int>(indices.begin(), indices.end()));
        QList<int> got;
        for (const TStatRecord& record : sample.Records) {
            got << record.Index;
            QCOMPARE(record.Value, driver->MeanInUnit(record.Index));
        }
        QCOMPARE(got, taken);
    }

    // A full archive of model FX through its driver: forces of 1 to 65535 kN.
    void fullArchive()
    {
        const int n = 65535;
        auto driver = newDriver<TKadrelFX>(enUS, dtMPa);
        // The records are appended in descending order: index i holds k = n - i, so the smallest
        // value, 1 kN, is at index n - 1 with record number 1.
        for (int k = n; k >= 1; --k) {
            TArchFX rec = fxRecord(float(k) * 1000, 1);
            rec.Base.Num = uint16_t(k);
            driver->Append(rec);
        }
        // Values 1 to 1000 kN lie below 1000.5, which makes 1000 records below.
        const TStatistics stats = ComputeStatistics(StatSample(*driver), TRequired{1000.5, {}});

        QCOMPARE(stats.Count, n);
        // An exact comparison: the mean of 1 to 65535 is exactly 32768.
        QCOMPARE(*stats.Mean, 32768.0);
        const double s = std::sqrt(double(n) * (n + 1) / 12);
        CHECK_FIGURE(stats.S, s);
        CHECK_FIGURE(stats.V, s / 32768 * 100);
        QCOMPARE(int(stats.Min->Base.Num), 1);
        QCOMPARE(stats.Min->Index, n - 1);
        QCOMPARE(int(stats.Max->Base.Num), n);
        QCOMPARE(stats.Below, 1000);
        QCOMPARE(int(stats.Marks.size()), n);
        // Index n - 1000 holds 1000 kN, which is below. Index n - 1001 holds 1001 kN, which is
        // counted.
        QCOMPARE(stats.Marks[size_t(n - 1000)], smBelow);
        QCOMPARE(stats.Marks[size_t(n - 1001)], smCounted);
    }
};

// Runs the tests with a core application, so no display is needed.
QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
