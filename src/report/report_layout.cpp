#include "report/report_layout.h"

#include "report/text_widths.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace
{

constexpr double MmPerInch = 25.4;

QFont ReportFont(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// A line of a wrapped text: where it starts in the text and how many characters it holds.
struct TSpan {
    qsizetype Start;
    qsizetype Length;
};

// How a text that does not fit on one line of its column is printed: its lines, and the size
// of their font.
struct TWrap {
    std::vector<TSpan> Spans;
    double PointSize;
};

bool IsBlank(QChar ch)
{
    return ch.isSpace();
}

// The lines of one paragraph (text without line breaks) from `start` to `end` within `widthPx`:
// each line as many whole words as fit, broken at blanks, which are left out at the break; a
// word wider than a whole line is broken inside, after as many characters as fit (at least one).
void WrapParagraph(const QString& text, qsizetype start, qsizetype end,
                   const QFontMetricsF& metrics, double widthPx, std::vector<TSpan>& spans)
{
    auto fits = [&](qsizetype from, qsizetype to) {
        return metrics.horizontalAdvance(text.mid(from, to - from)) <= widthPx;
    };
    qsizetype from = start;
    for (;;) {
        qsizetype lineEnd = end;
        if (!fits(from, end)) {
            lineEnd = -1;
            for (qsizetype i = from + 1; i <= end; ++i) {
                const bool wordEnd = i == end || (IsBlank(text[i]) && !IsBlank(text[i - 1]));
                if (!wordEnd)
                    continue;
                if (!fits(from, i))
                    break;
                lineEnd = i;
            }
            if (lineEnd < 0) {
                lineEnd = from + 1;
                while (lineEnd < end && !IsBlank(text[lineEnd]) && fits(from, lineEnd + 1))
                    ++lineEnd;
            }
        }
        qsizetype length = lineEnd - from;
        while (length > 0 && IsBlank(text[from + length - 1]))
            --length;
        spans.push_back({from, length});
        from = lineEnd;
        while (from < end && IsBlank(text[from]))
            ++from;
        if (from >= end)
            return;
    }
}

// The lines of `text` within `widthPx`: each CR, LF or CR LF ends a line; longer lines break at
// blanks. Texts that differ only in digits the font sets alike break at the same places.
std::vector<TSpan> WrapSpans(const QString& text, const QFont& font, const QPaintDevice* device,
                             double widthPx)
{
    const QFontMetricsF metrics(font, device);
    std::vector<TSpan> spans;
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        WrapParagraph(text, start, end, metrics, widthPx, spans);
        if (end == text.size())
            return spans;
        start =
            end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
}

// A text of a column that wraps, set in the data font or, when its widest word is wider than
// the column, in the size that fits that word, down to the smallest readable size.
TWrap WrapAtBlanks(const QString& text, TTextWidths& dataWidths, const QPaintDevice* device,
                   double widthPx)
{
    double widest = 0;
    for (qsizetype i = 0; i < text.size();) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        qsizetype end = i;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        if (end > i)
            widest = std::max(widest, dataWidths.Width(text.mid(i, end - i)));
        i = end;
    }
    QFont font = ReportDataFont();
    if (widest > widthPx) {
        // Rounded down to a tenth of a point, so that the word fits at the size chosen.
        const double fitting = std::floor(font.pointSizeF() * widthPx / widest * 10) / 10;
        font.setPointSizeF(std::max(fitting, ReportSmallestPointSize));
    }
    return {WrapSpans(text, font, device, widthPx), font.pointSizeF()};
}

QStringList Lines(const QString& text, const std::vector<TSpan>& spans)
{
    QStringList lines;
    lines.reserve(qsizetype(spans.size()));
    for (const TSpan& span : spans)
        lines << text.mid(span.Start, span.Length);
    return lines;
}

QImage MeasuringDevice(double dpi)
{
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / MmPerInch * 1000));
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

QStringList WrapReportText(const QString& text, const QFont& font, const QPaintDevice* device,
                           double widthPx)
{
    return Lines(text, WrapSpans(text, font, device, widthPx));
}

QFont ReportTitleFont()
{
    return ReportFont(14, true);
}

QFont ReportHeaderFont()
{
    return ReportFont(9, true);
}

QFont ReportDataFont()
{
    return ReportFont(9, false);
}

TReportLayout::TReportLayout(TReportDocument document, double measureDpi)
    : m_document(std::move(document)), m_pageLayout(m_document.Template().PageLayout()),
      m_measureDpi(measureDpi)
{
    MeasureRows(measureDpi);
    Paginate();
}

void TReportLayout::SetPageLayout(const QPageLayout& pageLayout)
{
    m_pageLayout = pageLayout;
    Paginate();
}

int TReportLayout::RowLines(int row) const
{
    const auto found = m_rowLines.find(row);
    return found == m_rowLines.end() ? 1 : found->second;
}

QStringList TReportLayout::CellLines(int row, int col) const
{
    const auto found = m_wrapped.find(qint64(row) * m_document.ColumnCount() + col);
    if (found != m_wrapped.end())
        return found->second.Lines;
    return QStringList{m_document.Cell(row, col)};
}

double TReportLayout::CellPointSize(int row, int col) const
{
    const auto found = m_wrapped.find(qint64(row) * m_document.ColumnCount() + col);
    if (found != m_wrapped.end())
        return found->second.PointSize;
    return ReportDataFont().pointSizeF();
}

double TReportLayout::SliceHeightMm(int row, int firstLine, int lineCount) const
{
    const double wrapped = lineCount * m_lineHeightMm + 2 * ReportBand::CellPadY;
    if (firstLine == 0 && lineCount == RowLines(row))
        return std::max(ReportBand::RowHeight, wrapped);
    return wrapped;
}

// Only the columns that wrap are measured; there a cell that fits on one line costs one width
// measurement and nothing is stored for it.
void TReportLayout::MeasureRows(double measureDpi)
{
    const QImage device = MeasuringDevice(measureDpi);
    const double pxPerMm = device.logicalDpiY() / MmPerInch;

    const QFontMetricsF metrics(ReportDataFont(), &device);
    m_lineHeightMm = metrics.lineSpacing() / pxPerMm;

    const auto& columns = m_document.Template().Columns;
    std::vector<int> wrapping;
    for (int col = 0; col < int(columns.size()); ++col)
        if (columns[size_t(col)].Wraps)
            wrapping.push_back(col);
    if (wrapping.empty())
        return;

    // Names repeat from row to row, and texts share their digit patterns: each distinct text
    // or pattern is measured once.
    TTextWidths widths([&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    const int cols = m_document.ColumnCount();
    // A text too wide for its column there wraps alike in every row, and so do texts of one
    // digit pattern.
    std::vector<QHash<QString, TWrap>> wrapsByPattern(static_cast<size_t>(cols));
    for (int row = 0; row < m_document.RowCount(); ++row) {
        int rowLines = 1;
        for (int col : wrapping) {
            const QString& text = m_document.Cell(row, col);
            if (text.isEmpty())
                continue;
            const double width =
                (columns[size_t(col)].WidthMm - 2 * ReportBand::CellPadX) * pxPerMm;
            if (!HasLineBreak(text) && widths.Width(text) <= width)
                continue;
            QHash<QString, TWrap>& wraps = wrapsByPattern[size_t(col)];
            const QString pattern = widths.Pattern(text);
            auto wrap = wraps.constFind(pattern);
            if (wrap == wraps.constEnd())
                wrap = wraps.insert(pattern, WrapAtBlanks(text, widths, &device, width));
            rowLines = std::max(rowLines, int(wrap->Spans.size()));
            m_wrapped.emplace(qint64(row) * cols + col,
                              TWrappedCell{Lines(text, wrap->Spans), wrap->PointSize});
        }
        if (rowLines > 1)
            m_rowLines.emplace(row, rowLines);
    }
}

// Rows go whole onto the page they fit on; a row taller than an empty page is split between
// lines over as many pages as it needs.
void TReportLayout::Paginate()
{
    m_pages.clear();
    const QRectF paper = m_pageLayout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = m_pageLayout.margins(QPageLayout::Millimeter);
    const double bodyHeight = paper.height() - margins.top() - margins.bottom() -
                              ReportBand::HeaderHeight - ReportBand::FooterHeight;
    const double titleHeight =
        ReportBand::TitleHeight + ReportBand::DateHeight + ReportBand::TitleGap;
    // At least one line per page, however small the paper.
    const double minimumRoom = ReportBand::RowHeight;
    const TReportHeaderBlock& block = m_document.HeaderBlock();
    const QImage device = MeasuringDevice(m_measureDpi);
    m_header = LayOutReportHeader(block, m_document.Template().TableWidthMm(),
                                  bodyHeight - titleHeight - minimumRoom, &device);

    m_pages.emplace_back();
    double room = std::max(bodyHeight - titleHeight - m_header.HeightMm, minimumRoom);
    auto newPage = [&] {
        m_pages.emplace_back();
        room = std::max(bodyHeight, minimumRoom);
    };

    for (int row = 0; row < m_document.RowCount(); ++row) {
        const int lines = RowLines(row);
        int first = 0;
        while (first < lines) {
            const int rest = lines - first;
            const double height = SliceHeightMm(row, first, rest);
            if (height <= room + 1e-9) {
                m_pages.back().Slices.push_back({row, first, rest, height});
                room -= height;
                break;
            }
            if (!m_pages.back().Slices.empty()) {
                newPage();
                continue;
            }
            const int fit = std::max(
                1, int(std::floor((room - 2 * ReportBand::CellPadY) / m_lineHeightMm + 1e-9)));
            const int count = std::min(fit, rest);
            const double part = SliceHeightMm(row, first, count);
            m_pages.back().Slices.push_back({row, first, count, part});
            room -= part;
            first += count;
            if (first < lines)
                newPage();
        }
    }
    if (const auto& statistics = m_document.Statistics()) {
        const double height = ReportStatisticsHeightMm(*statistics);
        if (height > room + 1e-9 && !m_pages.back().Slices.empty()) {
            // The block's own page has no table header.
            m_pages.emplace_back();
            room = bodyHeight + ReportBand::HeaderHeight;
        }
        m_pages.back().Statistics = true;
        room -= height;
    }
    // The signatures come last, after the statistics.
    if (block.Signatures && room < ReportHeaderBand::SignatureHeight - 1e-9)
        newPage();
}
