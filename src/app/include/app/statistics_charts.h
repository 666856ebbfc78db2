// The statistics pane's two charts: a histogram of the values and the values over time, each
// with the required value as a line. The work per update is bounded whatever the number of
// records: the histogram has at most MaxBins bins, and the time chart draws at most
// MaxTimePoints points per series, keeping each stretch's least and greatest value.
#pragma once

#include "models/statistics.h"

#include <QList>
#include <QPointF>
#include <QWidget>

class QAreaSeries;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

// Counts of values in equal bins from Low to High; the last bin holds High.
struct THistogram {
    double Low = 0;
    double High = 0;
    std::vector<int> Counts;
};

constexpr int MaxBins = 30;
// About one stretch per pixel column of a chart of usual width.
constexpr int MaxTimePoints = 600;

// The bins of the finite values of `sample`: Sturges' number of them (1 + log2 n), at most
// MaxBins; a single value, or many equal ones, gets one bin of width 1 around it.
THistogram MakeHistogram(const TStatSample& sample);

// The points of a time chart, x in milliseconds since the epoch of the local time the record
// was taken at, in time order; beyond `maxPoints`, the points are cut into stretches of equal
// count and each keeps its least and greatest value.
QList<QPointF> Downsample(QList<QPointF> points, int maxPoints);

class TStatisticsCharts : public QWidget
{
    Q_OBJECT
public:
    explicit TStatisticsCharts(QWidget* parent = nullptr);

    // `valuesTitle` names the values and their unit ("R, MPa").
    void Show(const TStatSample& sample, const TStatistics& stats, const QString& valuesTitle,
              TLang lang);
    void Clear(TLang lang);
    // Side by side in a wide pane, one above the other in a tall one.
    void SetOrientation(Qt::Orientation orientation);

    // Wide enough for the dates of the time axis and the notes of the figures above.
    QSize sizeHint() const override { return QSize(440, 480); }

    QChartView* HistogramView() const { return m_histogramView; }
    QChartView* TimeView() const { return m_timeView; }

private:
    void BuildHistogram();
    void BuildTimeChart();
    void ApplyTexts(const QString& valuesTitle, TLang lang);

    bool m_textsApplied = false;
    TLang m_textsLang = ruRU;
    QString m_textsTitle;

    QChartView* m_histogramView = nullptr;
    QChartView* m_timeView = nullptr;

    QChart* m_histogram = nullptr;
    QLineSeries* m_bars = nullptr;
    QAreaSeries* m_barArea = nullptr;
    QLineSeries* m_histogramRequired = nullptr;
    QValueAxis* m_histogramX = nullptr;
    QValueAxis* m_histogramY = nullptr;

    QChart* m_time = nullptr;
    QScatterSeries* m_counted = nullptr;
    QScatterSeries* m_below = nullptr;
    QLineSeries* m_timeRequired = nullptr;
    QDateTimeAxis* m_timeX = nullptr;
    QValueAxis* m_timeY = nullptr;
};
