// The data of the statistics charts: the histogram's bins, worked by hand, and the time series
// cut down to a bounded number of points that keeps every stretch's extremes.
#include "app/statistics_charts.h"

#include <QtTest>
#include <cmath>
#include <numeric>

Q_DECLARE_METATYPE(std::vector<int>)

namespace
{

TStatSample Sample(const QList<double>& values)
{
    TStatSample sample;
    for (const double value : values) {
        TStatRecord record;
        record.Value = value;
        record.Index = int(sample.Records.size());
        sample.Records.push_back(record);
    }
    return sample;
}

} // namespace

class TestStatisticsCharts : public QObject
{
    Q_OBJECT

private slots:
    void histogram_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<std::vector<int>>("counts");
        QTest::newRow("no value") << QList<double>{NAN} << 0.0 << 0.0 << std::vector<int>{};
        QTest::newRow("one value: a bin of width 1 around it")
            << QList<double>{5} << 4.5 << 5.5 << std::vector<int>{1};
        QTest::newRow("equal values")
            << QList<double>{3, 3, 3} << 2.5 << 3.5 << std::vector<int>{3};
        // n = 4: 1 + log2 4 = 3 bins of width 1, the greatest value in the last.
        QTest::newRow("four values")
            << QList<double>{4, 1, 3, 2} << 1.0 << 4.0 << std::vector<int>{1, 1, 2};
        // n = 3 (the value that is not a number left out): 1 + ceil(log2 3) = 3 bins.
        QTest::newRow("a value left out")
            << QList<double>{0, 10, NAN, 10} << 0.0 << 10.0 << std::vector<int>{1, 0, 2};
        // n = 5: 4 bins of width 2.
        QTest::newRow("a bin edge")
            << QList<double>{0, 2, 2, 7.9, 8} << 0.0 << 8.0 << std::vector<int>{1, 2, 0, 2};
    }

    void histogram()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(std::vector<int>, counts);
        const THistogram histogram = MakeHistogram(Sample(values));
        QCOMPARE(histogram.Counts, counts);
        if (!counts.empty()) {
            QCOMPARE(histogram.Low, low);
            QCOMPARE(histogram.High, high);
        }
    }

    // An archive's worth of values gets at most MaxBins bins holding every value.
    void histogramOfManyValues()
    {
        QList<double> values;
        for (int i = 0; i < 65535; ++i)
            values << std::sin(i) * 10 + 25;
        const THistogram histogram = MakeHistogram(Sample(values));
        QCOMPARE(int(histogram.Counts.size()), 17);
        QCOMPARE(std::accumulate(histogram.Counts.begin(), histogram.Counts.end(), 0), 65535);
    }

    void downsample_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<int>("maxPoints");
        QTest::addColumn<QList<QPointF>>("kept");
        QTest::newRow("few points: all, in time order")
            << QList<QPointF>{{3, 1}, {1, 5}, {2, 2}} << 4
            << QList<QPointF>{{1, 5}, {2, 2}, {3, 1}};
        // Two stretches of four: each keeps its least and greatest value, in time order.
        QTest::newRow("two stretches")
            << QList<QPointF>{{1, 5}, {2, 9}, {3, 1}, {4, 4}, {5, 7}, {6, 2}, {7, 2}, {8, 8}} << 4
            << QList<QPointF>{{2, 9}, {3, 1}, {6, 2}, {8, 8}};
        QTest::newRow("one stretch: its extremes") << QList<QPointF>{{1, 3}, {2, 3}, {3, 0}, {4, 6}}
                                                   << 2 << QList<QPointF>{{3, 0}, {4, 6}};
    }

    void downsample()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(int, maxPoints);
        QFETCH(QList<QPointF>, kept);
        QCOMPARE(Downsample(points, maxPoints), kept);
    }
};

QTEST_MAIN(TestStatisticsCharts)
#include "tst_statistics_charts.moc"
