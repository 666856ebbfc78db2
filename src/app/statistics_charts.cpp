/*
 * Draws two Qt charts for a statistics sample: a histogram of its finite values and a scatter of
 * values over time, each with a dashed line at the required value when one is set. The series and
 * axes are made once when the widget is built, and Show then replaces only their data and ranges.
 * MakeHistogram bins the values, and Show turns the bins into a step outline that an area series
 * fills. Records are split by their marks into counted and below points, placed in time by
 * TLocalTimes and thinned by Downsample. Padded widens every axis range. Clear is Show with an
 * empty sample.
 */
#include "app/statistics_charts.h"

#include "app/window_texts.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHash>
#include <QLegend>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace
{

const QColor BarColor(70, 130, 180);
const QColor CountedColor(40, 90, 160);
const QColor BelowColor(200, 30, 30);

QChart* NewChart()
{
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    QFont title = chart->titleFont();
    title.setBold(true);
    chart->setTitleFont(title);
    return chart;
}

QChartView* NewView(QChart* chart, const char* name, QWidget* parent)
{
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing, true);
    view->setMinimumSize(220, 140);
    return view;
}

QPen RequiredPen()
{
    QPen pen(BelowColor);
    pen.setWidthF(1.5);
    pen.setStyle(Qt::DashLine);
    return pen;
}

// Milliseconds since the epoch of the local time a record was taken at; nothing for a head
// that holds no calendar date. Midnight is looked up once per day: there are far fewer days
// than records, and a conversion of local time costs a time zone lookup.
class TLocalTimes
{
public:
    std::optional<qint64> Of(const TKadrelDateTime& at)
    {
        // An hour or minute out of range means the head holds no usable time.
        if (at.Hour < 0 || at.Hour > 23 || at.Minute < 0 || at.Minute > 59)
            return std::nullopt;
        // Records of one day mostly follow one another.
        const int day = (uint8_t(at.Year) << 16) | (uint8_t(at.Month) << 8) | uint8_t(at.Day);
        // m_last tells the first call apart from a real cached key that happens to equal the
        // initial m_lastDay of 0.
        if (!m_last || day != m_lastDay) {
            auto found = m_midnights.constFind(day);
            if (found == m_midnights.constEnd()) {
                // Years are counted from 2000. Invalid dates are cached as empty too, so each bad
                // day is checked only once.
                const QDate date(at.Year + 2000, at.Month, at.Day);
                found = m_midnights.insert(
                    day, date.isValid() ? std::optional<qint64>(
                                              QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch())
                                        : std::nullopt);
            }
            m_lastDay = day;
            m_last = true;
            m_lastMidnight = *found;
        }
        if (!m_lastMidnight)
            return std::nullopt;
        // For example, 14:30 adds 870 minutes × 60000 = 52,200,000 ms to that day's midnight.
        return *m_lastMidnight + (at.Hour * 60 + at.Minute) * qint64(60000);
    }

private:
    // Midnight in milliseconds for each packed day key, or empty when the date is invalid.
    QHash<int, std::optional<qint64>> m_midnights;
    bool m_last = false;
    int m_lastDay = 0;
    std::optional<qint64> m_lastMidnight;
};

// An axis range holding `low` to `high`, a little wider, never empty.
std::pair<double, double> Padded(double low, double high, double emptyHalfWidth)
{
    // Also taken when either bound is NaN; equal bounds 5 and 5 with a half width of 1 give 4 to
    // 6.
    if (!(high > low))
        return {low - emptyHalfWidth, high + emptyHalfWidth};
    // Five percent on each side: 10 to 20 becomes 9.5 to 20.5.
    const double pad = (high - low) * 0.05;
    return {low - pad, high + pad};
}

} // namespace

// Non-finite values are skipped in both passes. The bin count is ceil(log2 n) + 1, held between 1
// and MaxBins; for n = 100 that is 7 + 1 = 8. When all values are equal, one bin of width 1 is
// centred on them.
THistogram MakeHistogram(const TStatSample& sample)
{
    THistogram histogram;
    int n = 0;
    double low = INFINITY;
    double high = -INFINITY;
    for (const TStatRecord& record : sample.Records) {
        if (!std::isfinite(record.Value))
            continue;
        ++n;
        low = std::min(low, record.Value);
        high = std::max(high, record.Value);
    }
    if (n == 0)
        return histogram;
    int bins = std::clamp(int(std::ceil(std::log2(double(n)))) + 1, 1, MaxBins);
    if (!(high > low)) {
        bins = 1;
        low -= 0.5;
        high += 0.5;
    }
    histogram.Low = low;
    histogram.High = high;
    histogram.Counts.assign(size_t(bins), 0);
    const double width = (high - low) / bins;
    for (const TStatRecord& record : sample.Records) {
        if (!std::isfinite(record.Value))
            continue;
        // The clamp sends the highest value, which would land at index bins, into the last bin;
        // for example, low 0, high 10 and 2 bins put 10 in bin 1.
        const int bin = std::clamp(int((record.Value - low) / width), 0, bins - 1);
        ++histogram.Counts[size_t(bin)];
    }
    return histogram;
}

// Sorts the points by x, keeping the order of equal x. Once there are more than maxPoints, it cuts
// them into maxPoints / 2 stretches of about equal length and keeps only the lowest and highest
// point of each, so spikes survive. For example, 1000 points with a limit of 200 give 100
// stretches of 10 and at most 200 points, still in x order.
QList<QPointF> Downsample(QList<QPointF> points, int maxPoints)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    if (points.size() <= maxPoints)
        return points;
    // At least one stretch, so a limit below 2 still yields one or two points.
    const int stretches = std::max(maxPoints / 2, 1);
    QList<QPointF> kept;
    kept.reserve(2 * stretches);
    const qsizetype total = points.size();
    for (int s = 0; s < stretches; ++s) {
        const qsizetype from = total * s / stretches;
        const qsizetype to = total * (s + 1) / stretches;
        if (from >= to)
            continue;
        const auto [least, greatest] =
            std::minmax_element(points.cbegin() + from, points.cbegin() + to,
                                [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        // The pair goes out in x order, and a stretch whose lowest and highest point are the same
        // element adds it once.
        if (least->x() <= greatest->x()) {
            kept << *least;
            if (greatest != least)
                kept << *greatest;
        } else {
            kept << *greatest << *least;
        }
    }
    return kept;
}

TStatisticsCharts::TStatisticsCharts(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatisticsCharts"));
    BuildHistogram();
    BuildTimeChart();
    auto* layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_histogramView);
    layout->addWidget(m_timeView);
}

void TStatisticsCharts::BuildHistogram()
{
    m_histogram = NewChart();
    m_histogram->legend()->hide();
    // The line holds the step outline, and the area series built on it fills beneath it.
    m_bars = new QLineSeries(m_histogram);
    m_barArea = new QAreaSeries(m_bars);
    m_barArea->setColor(BarColor);
    m_barArea->setBorderColor(BarColor.darker(140));
    m_histogramRequired = new QLineSeries;
    m_histogramRequired->setPen(RequiredPen());
    m_histogram->addSeries(m_barArea);
    m_histogram->addSeries(m_histogramRequired);
    m_histogramX = new QValueAxis;
    m_histogramX->setLabelFormat(QStringLiteral("%g"));
    m_histogramY = new QValueAxis;
    m_histogramY->setLabelFormat(QStringLiteral("%d"));
    m_histogram->addAxis(m_histogramX, Qt::AlignBottom);
    m_histogram->addAxis(m_histogramY, Qt::AlignLeft);
    // Both series are added to the chart before being attached, and each needs both axes.
    for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(m_barArea),
                                    static_cast<QAbstractSeries*>(m_histogramRequired)}) {
        series->attachAxis(m_histogramX);
        series->attachAxis(m_histogramY);
    }
    m_histogramView = NewView(m_histogram, "HistogramChart", this);
}

void TStatisticsCharts::BuildTimeChart()
{
    m_time = NewChart();
    m_time->legend()->setAlignment(Qt::AlignBottom);
    // Points as points, the required value as a line.
    m_time->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    m_counted = new QScatterSeries;
    m_counted->setMarkerSize(5);
    m_counted->setColor(CountedColor);
    m_counted->setBorderColor(CountedColor);
    m_below = new QScatterSeries;
    m_below->setMarkerSize(6);
    m_below->setColor(BelowColor);
    m_below->setBorderColor(BelowColor);
    m_timeRequired = new QLineSeries;
    m_timeRequired->setPen(RequiredPen());
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(m_counted), static_cast<QAbstractSeries*>(m_below),
          static_cast<QAbstractSeries*>(m_timeRequired)})
        m_time->addSeries(series);
    m_timeX = new QDateTimeAxis;
    // The time axis labels show dates only, as values span days.
    m_timeX->setFormat(QStringLiteral("dd.MM.yy"));
    m_timeX->setTickCount(4);
    m_timeY = new QValueAxis;
    m_timeY->setLabelFormat(QStringLiteral("%g"));
    m_time->addAxis(m_timeX, Qt::AlignBottom);
    m_time->addAxis(m_timeY, Qt::AlignLeft);
    // At this point the chart holds exactly the three series added above.
    for (QAbstractSeries* series : m_time->series()) {
        series->attachAxis(m_timeX);
        series->attachAxis(m_timeY);
    }
    m_timeView = NewView(m_time, "TimeChart", this);
}

void TStatisticsCharts::SetOrientation(Qt::Orientation orientation)
{
    // layout() is the QBoxLayout made in the constructor, so the cast holds.
    static_cast<QBoxLayout*>(layout())->setDirection(
        orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void TStatisticsCharts::ApplyTexts(const QString& valuesTitle, TLang lang)
{
    // A text set anew lays the chart out anew, even when it is the same.
    if (m_textsApplied && lang == m_textsLang && valuesTitle == m_textsTitle)
        return;
    // The flag makes the first call always set the texts, whatever the stored language and title
    // are.
    m_textsApplied = true;
    m_textsLang = lang;
    m_textsTitle = valuesTitle;
    m_histogram->setTitle(WindowText(wtChartDistribution, lang));
    m_histogramX->setTitleText(valuesTitle);
    m_histogramY->setTitleText(WindowText(wtChartRecords, lang));
    m_time->setTitle(WindowText(wtChartOverTime, lang));
    m_timeY->setTitleText(valuesTitle);
    m_counted->setName(WindowText(wtChartValues, lang));
    m_below->setName(WindowText(wtChartBelow, lang));
    m_timeRequired->setName(WindowText(wtChartRequired, lang));
}

void TStatisticsCharts::Clear(TLang lang)
{
    // An empty sample gives no bars and no points; the time axis is then centred on the current
    // moment.
    Show(TStatSample{}, TStatistics{}, QString(), lang);
}

void TStatisticsCharts::Show(const TStatSample& sample, const TStatistics& stats,
                             const QString& valuesTitle, TLang lang)
{
    ApplyTexts(valuesTitle, lang);

    // The histogram: one step of the outline per bin.
    const THistogram histogram = MakeHistogram(sample);
    QList<QPointF> outline;
    int most = 0;
    // For example, Low 0, High 10 and counts 3 and 5 give (0,0), (0,3), (5,3), (5,5), (10,5),
    // (10,0).
    if (!histogram.Counts.empty()) {
        const double width = (histogram.High - histogram.Low) / double(histogram.Counts.size());
        outline.reserve(qsizetype(histogram.Counts.size()) * 2 + 2);
        outline << QPointF(histogram.Low, 0);
        for (size_t bin = 0; bin < histogram.Counts.size(); ++bin) {
            const double left = histogram.Low + width * double(bin);
            const int count = histogram.Counts[bin];
            outline << QPointF(left, count) << QPointF(left + width, count);
            most = std::max(most, count);
        }
        outline << QPointF(histogram.High, 0);
    }
    m_bars->replace(outline);
    double low = histogram.Low;
    double high = histogram.High;
    // The required value widens the x range so its line stays visible; with no bins the range is
    // that value alone, which Padded widens by 1 on each side.
    if (stats.Required) {
        low = histogram.Counts.empty() ? *stats.Required : std::min(low, *stats.Required);
        high = histogram.Counts.empty() ? *stats.Required : std::max(high, *stats.Required);
    }
    const auto [xLow, xHigh] = Padded(low, high, 1);
    m_histogramX->setRange(xLow, xHigh);
    m_histogramX->setTickCount(5);
    m_histogramX->applyNiceNumbers();
    // At least 1, so the y axis never spans 0 to 0. Up to 5, there is one tick per count so labels
    // are whole numbers: a top of 3 gives ticks 0, 1, 2, 3.
    const int top = std::max(most, 1);
    m_histogramY->setRange(0, top);
    if (top <= 5) {
        m_histogramY->setTickCount(top + 1);
    } else {
        m_histogramY->setTickCount(5);
        m_histogramY->applyNiceNumbers();
    }
    QList<QPointF> requiredLine;
    if (stats.Required)
        requiredLine << QPointF(*stats.Required, 0) << QPointF(*stats.Required, top);
    m_histogramRequired->replace(requiredLine);

    // The values over time, the records below the required value apart.
    QList<QPointF> counted;
    QList<QPointF> below;
    TLocalTimes times;
    double least = INFINITY;
    double greatest = -INFINITY;
    // Marks run parallel to Records, and the loop stops at the shorter of the two.
    for (size_t i = 0; i < sample.Records.size() && i < stats.Marks.size(); ++i) {
        if (stats.Marks[i] == smLeftOut)
            continue;
        const TStatRecord& record = sample.Records[i];
        const std::optional<qint64> at = times.Of(record.Base.DateTime);
        if (!at)
            continue;
        (stats.Marks[i] == smBelow ? below : counted) << QPointF(double(*at), record.Value);
        // The y range is taken from every plotted value before thinning, so points that Downsample
        // drops still fall inside it.
        least = std::min(least, record.Value);
        greatest = std::max(greatest, record.Value);
    }
    counted = Downsample(std::move(counted), MaxTimePoints);
    below = Downsample(std::move(below), MaxTimePoints);
    // Downsample leaves each list sorted by x, so front and back are its earliest and latest
    // points.
    double first = INFINITY;
    double last = -INFINITY;
    for (const QList<QPointF>* points : {&counted, &below}) {
        if (!points->isEmpty()) {
            first = std::min(first, points->front().x());
            last = std::max(last, points->back().x());
        }
    }
    // With no dated points, the axis centres on the present; Padded then spans a day, 12 hours on
    // each side.
    if (!std::isfinite(first)) {
        first = double(QDateTime::currentMSecsSinceEpoch());
        last = first;
    }
    const auto [from, to] = Padded(first, last, 12 * 3600 * 1000.0);
    m_counted->replace(counted);
    m_below->replace(below);
    m_timeX->setRange(QDateTime::fromMSecsSinceEpoch(qint64(from)),
                      QDateTime::fromMSecsSinceEpoch(qint64(to)));
    QList<QPointF> requiredOverTime;
    if (stats.Required) {
        // The required line spans the whole padded time range and widens the y range to include
        // itself.
        requiredOverTime << QPointF(from, *stats.Required) << QPointF(to, *stats.Required);
        least = std::min(least, *stats.Required);
        greatest = std::max(greatest, *stats.Required);
    }
    m_timeRequired->replace(requiredOverTime);
    // With neither values nor a required value, the y axis shows 0 to 1 before padding.
    if (!std::isfinite(least)) {
        least = 0;
        greatest = 1;
    }
    const auto [yLow, yHigh] = Padded(least, greatest, 1);
    m_timeY->setRange(yLow, yHigh);
    m_timeY->applyNiceNumbers();
}
