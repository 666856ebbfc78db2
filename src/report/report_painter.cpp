/*
 * Paints one page of a laid-out report on a QPainter, converting the layout's millimetres to
 * device pixels with the painter's logical DPI. PaintPage works top to bottom: on the first page
 * the header block and title, then the column header when there is a table to head, the page's row
 * slices, the statistics, the collected frame lines, the signatures on the last page and a
 * page-number footer. Drawing helpers append their grid lines to a shared list, so DrawFrames
 * strokes them in one pass after the text. TMeasuredFont caches text widths per font, and DataFont
 * keeps one per reduced point size for shrunk wrapped cells.
 */
#include "report/report_painter.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{

constexpr double MmPerInch = 25.4;

} // namespace

// The font is resolved against the device, so widths match what the painter draws there.
TMeasuredFont::TMeasuredFont(const QFont& font, const QPaintDevice* device)
    : m_font(font, device), m_metrics(m_font, device)
{
}

// Widths are memoised by text: each distinct string is measured once for the object's life.
double TMeasuredFont::Width(const QString& text)
{
    auto found = m_widths.constFind(text);
    if (found != m_widths.constEnd())
        return *found;
    const double width = m_metrics.horizontalAdvance(text);
    m_widths.insert(text, width);
    return width;
}

// Pixel scales and fonts are fixed at construction, so the painter must keep the same device for
// this object's lifetime.
TReportPainter::TReportPainter(const TReportLayout& layout, QPainter& painter)
    : m_layout(layout), m_doc(layout.Document()), m_painter(painter),
      m_pxPerMmX(painter.device()->logicalDpiX() / MmPerInch),
      m_pxPerMmY(painter.device()->logicalDpiY() / MmPerInch),
      m_titleFont(ReportTitleFont(), painter.device()),
      m_headerFont(ReportHeaderFont(), painter.device()),
      m_dataFont(ReportDataFont(), painter.device())
{
}

void TReportPainter::PaintPage(int index)
{
    const QPageLayout& page = m_layout.PageLayout();
    const QRectF paper = page.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    const double left = margins.left();
    const double contentWidth = paper.width() - margins.left() - margins.right();

    m_painter.save();
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setPen(Qt::black);
    double top = margins.top();
    const TReportHeaderBlock& block = m_doc.HeaderBlock();
    const std::vector<TReportSlice>& slices = m_layout.Page(index).Slices;
    // Only the first page carries the header block and title; top moves down by the same amounts
    // Paginate took from that page's room.
    if (index == 0) {
        PaintReportHeader(m_painter, block, m_layout.HeaderGeometry(), left, top);
        top += m_layout.HeaderGeometry().HeightMm;
        DrawTitle(top, left, contentWidth);
        top += ReportBand::TitleHeight + ReportBand::DateHeight + ReportBand::TitleGap;
    }
    QVector<QLineF> frames;
    const TReportPage& content = m_layout.Page(index);
    // A page that holds only the statistics or the signatures has no table to head.
    if (!slices.empty() || (index == 0 && !content.Statistics))
        top += DrawHeader(top, left, frames);
    for (const TReportSlice& slice : slices) {
        DrawSlice(slice, top, left, frames);
        top += slice.HeightMm;
    }
    // Below table rows the statistics sit a gap lower; on a page of their own they start right at
    // top.
    if (content.Statistics && m_doc.Statistics()) {
        DrawStatistics(*m_doc.Statistics(),
                       content.Slices.empty() ? top : top + ReportStatisticsBand::Gap, left,
                       frames);
        top += ReportStatisticsHeightMm(*m_doc.Statistics());
    }
    DrawFrames(frames);
    // The signatures go just below whatever was drawn last on the final page.
    if (block.Signatures && index == m_layout.PageCount() - 1)
        PaintSignatures(m_painter, block.Lang, left, top, m_doc.Template().TableWidthMm());

    // The footer is pinned above the bottom margin and reads page over pages, e.g. 2 / 5.
    const QRectF footer(X(left), Y(paper.height() - margins.bottom() - ReportBand::FooterHeight),
                        X(contentWidth), Y(ReportBand::FooterHeight));
    DrawFittedLine(footer, QStringLiteral("%1 / %2").arg(index + 1).arg(m_layout.PageCount()),
                   m_dataFont, Qt::AlignHCenter);
    m_painter.restore();
}

void TReportPainter::DrawTitle(double topMm, double leftMm, double widthMm)
{
    DrawFittedLine(QRectF(X(leftMm), Y(topMm), X(widthMm), Y(ReportBand::TitleHeight)),
                   m_doc.Title(), m_titleFont, Qt::AlignHCenter);
    DrawFittedLine(QRectF(X(leftMm), Y(topMm + ReportBand::TitleHeight), X(widthMm),
                          Y(ReportBand::DateHeight)),
                   m_doc.DateLine(), m_dataFont, Qt::AlignHCenter);
}

// Each heading is fitted into one line of its column; vertical rules go at every column boundary,
// horizontal rules at top and bottom, and the band's fixed height is returned for the caller to
// advance by.
double TReportPainter::DrawHeader(double topMm, double leftMm, QVector<QLineF>& frames)
{
    const auto& columns = m_doc.Template().Columns;
    const double y0 = Y(topMm);
    const double y1 = Y(topMm + ReportBand::HeaderHeight);
    double x = leftMm;
    frames << QLineF(X(x), y0, X(x), y1);
    for (int col = 0; col < int(columns.size()); ++col) {
        const double width = columns[size_t(col)].WidthMm;
        DrawFittedLine(QRectF(X(x), y0, X(width), y1 - y0), m_doc.HeaderText(col), m_headerFont,
                       Qt::AlignHCenter);
        x += width;
        frames << QLineF(X(x), y0, X(x), y1);
    }
    frames << QLineF(X(leftMm), y0, X(x), y0) << QLineF(X(leftMm), y1, X(x), y1);
    return ReportBand::HeaderHeight;
}

// A cell of a column that wraps shows its lines of the slice, centred vertically when they all
// lie in the slice; the parts of a cell split over pages start at the top. The one line of any
// other cell is centred in its cell, or in the first line of a row split over pages.
void TReportPainter::DrawSlice(const TReportSlice& slice, double topMm, double leftMm,
                               QVector<QLineF>& frames)
{
    const auto& columns = m_doc.Template().Columns;
    const double y0 = Y(topMm);
    const double y1 = Y(topMm + slice.HeightMm);
    const double lineHeight = Y(m_layout.LineHeightMm());
    const double padX = X(ReportBand::CellPadX);
    // True when the slice holds all of the row's lines, that is, the row is not split over pages.
    const bool wholeRow = slice.FirstLine == 0 && slice.LineCount == m_layout.RowLines(slice.Row);
    // With comments on, the last column is the comment column and is left-aligned; -1 matches no
    // column.
    const int commentColumn = m_doc.Template().WithComments ? int(columns.size()) - 1 : -1;

    double x = leftMm;
    frames << QLineF(X(x), y0, X(x), y1);
    for (int col = 0; col < int(columns.size()); ++col) {
        const TReportColumn& column = columns[size_t(col)];
        const QRectF cell(X(x), y0, X(column.WidthMm), y1 - y0);
        const Qt::Alignment align = col == commentColumn ? Qt::AlignLeft : Qt::AlignHCenter;
        // A non-wrapping cell of a split row is drawn only in the first slice, within one padded
        // line's height; later slices leave it blank.
        if (!column.Wraps) {
            if (wholeRow)
                DrawFittedLine(cell, m_doc.Cell(slice.Row, col), m_dataFont, align);
            else if (slice.FirstLine == 0)
                DrawFittedLine(
                    QRectF(cell.topLeft(),
                           QSizeF(cell.width(), lineHeight + 2 * Y(ReportBand::CellPadY))),
                    m_doc.Cell(slice.Row, col), m_dataFont, align);
        } else {
            // A cell with no stored lines comes back as its one raw text at the data font's size.
            const QStringList lines = m_layout.CellLines(slice.Row, col);
            TMeasuredFont& font = DataFont(m_layout.CellPointSize(slice.Row, col));
            const double ascent = font.Metrics().ascent();
            const double glyphs = ascent + font.Metrics().descent();
            const int from = slice.FirstLine;
            const int to = std::min(int(lines.size()), slice.FirstLine + slice.LineCount);
            const bool whole = from == 0 && to == int(lines.size());
            // A cell whose lines all lie in this slice is centred as a block; otherwise lines
            // start one pad below the top, so parts continue line by line across pages.
            double lineTop = whole ? cell.top() + (cell.height() - to * lineHeight) / 2
                                   : cell.top() + Y(ReportBand::CellPadY);
            m_painter.setFont(font.Font());
            for (int i = from; i < to; ++i, lineTop += lineHeight) {
                const QString& line = lines[i];
                const double textX = align == Qt::AlignLeft
                                         ? cell.left() + padX
                                         : cell.left() + (cell.width() - font.Width(line)) / 2;
                m_painter.drawText(QPointF(textX, lineTop + (lineHeight - glyphs) / 2 + ascent),
                                   line);
            }
        }
        x += column.WidthMm;
        frames << QLineF(X(x), y0, X(x), y1);
    }
    frames << QLineF(X(leftMm), y1, X(x), y1);
}

// The block's title above its table; in the table the captions and notes at the left, the
// values centred as the table's numbers are, every row one line.
void TReportPainter::DrawStatistics(const TReportStatistics& block, double topMm, double leftMm,
                                    QVector<QLineF>& frames)
{
    using namespace ReportStatisticsBand;
    const double widths[] = {CaptionWidth, ValueWidth, NoteWidth};
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignLeft};
    double widthMm = 0;
    for (const double width : widths)
        widthMm += width;
    DrawFittedLine(QRectF(X(leftMm), Y(topMm), X(widthMm), Y(TitleHeight)), block.Title,
                   m_headerFont, Qt::AlignLeft);
    double y = topMm + TitleHeight;
    frames << QLineF(X(leftMm), Y(y), X(leftMm + widthMm), Y(y));
    for (const TStatRow& row : block.Rows) {
        const QString texts[] = {row.Caption, row.Value, row.Note};
        double x = leftMm;
        frames << QLineF(X(x), Y(y), X(x), Y(y + ReportBand::RowHeight));
        for (int col = 0; col < 3; ++col) {
            const QRectF cell(X(x), Y(y), X(widths[col]), Y(ReportBand::RowHeight));
            DrawFittedLine(cell, texts[col], m_dataFont, aligns[col]);
            x += widths[col];
            frames << QLineF(X(x), Y(y), X(x), Y(y + ReportBand::RowHeight));
        }
        y += ReportBand::RowHeight;
        frames << QLineF(X(leftMm), Y(y), X(x), Y(y));
    }
}

// Sizes are keyed in tenths of a point, the step WrapAtBlanks rounds to, so each reduced size is
// built once and reused.
TMeasuredFont& TReportPainter::DataFont(double pointSize)
{
    if (pointSize == m_dataFont.Font().pointSizeF())
        return m_dataFont;
    const int tenths = int(std::lround(pointSize * 10));
    auto found = m_smallerDataFonts.find(tenths);
    if (found == m_smallerDataFonts.end()) {
        QFont font = ReportDataFont();
        font.setPointSizeF(pointSize);
        found = m_smallerDataFonts.try_emplace(tenths, font, m_painter.device()).first;
    }
    return found->second;
}

// Text wider than the padded room is shrunk in proportion, not below ReportSmallestPointSize; e.g.
// 120 px in 100 px of room at 9 pt is drawn at 7.5 pt when that is allowed. If it still overflows,
// it is left-aligned and clipped to the cell.
void TReportPainter::DrawFittedLine(const QRectF& cell, const QString& text, TMeasuredFont& font,
                                    Qt::Alignment horizontal)
{
    if (text.isEmpty())
        return;
    const double room = cell.width() - 2 * X(ReportBand::CellPadX);
    double width = font.Width(text);
    QFont used = font.Font();
    double ascent = font.Metrics().ascent();
    double descent = font.Metrics().descent();
    // room > 0 keeps a cell narrower than its padding from giving a zero or negative scale.
    if (width > room && room > 0) {
        used.setPointSizeF(std::max(used.pointSizeF() * room / width, ReportSmallestPointSize));
        const QFontMetricsF shrunk(used, m_painter.device());
        width = shrunk.horizontalAdvance(text);
        ascent = shrunk.ascent();
        descent = shrunk.descent();
    }
    const bool clip = width > room;
    const double x = horizontal == Qt::AlignLeft || clip ? cell.left() + X(ReportBand::CellPadX)
                                                         : cell.left() + (cell.width() - width) / 2;
    // The glyph box is centred vertically in the cell, whatever size was chosen.
    const double baseline = cell.top() + (cell.height() - (ascent + descent)) / 2 + ascent;
    m_painter.setFont(used);
    if (clip) {
        m_painter.save();
        m_painter.setClipRect(cell, Qt::IntersectClip);
        m_painter.drawText(QPointF(x, baseline), text);
        m_painter.restore();
    } else {
        m_painter.drawText(QPointF(x, baseline), text);
    }
}

// Frames are drawn once per page, crisp: whole device pixels, no smoothing.
void TReportPainter::DrawFrames(const QVector<QLineF>& frames)
{
    // Rounding after collection puts lines shared by neighbouring cells on the same pixel row or
    // column, so they overlap exactly.
    QVector<QLineF> snapped;
    snapped.reserve(frames.size());
    for (const QLineF& line : frames)
        snapped << QLineF(std::round(line.x1()), std::round(line.y1()), std::round(line.x2()),
                          std::round(line.y2()));
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    // At least one pixel wide, so the frames stay visible on low-resolution devices.
    pen.setWidthF(std::max(1.0, std::round(X(ReportBand::FrameWidth))));
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    m_painter.drawLines(snapped);
    m_painter.restore();
}
