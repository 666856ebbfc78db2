/*
 * Builds and paints the block above a report's table: an optional logo beside a two-column table
 * of caption and value rows, plus the signature blanks. PrepareReportHeaderBlock gathers the rows
 * and loads the logo once. LayOutReportHeader turns the block into millimetre geometry for a given
 * width and height limit, wrapping rows and cutting them short so they fit. PaintReportHeader
 * draws that geometry at a page position, converting millimetres to device pixels through the
 * painter's logical DPI. TReportLogo holds either SVG bytes or a decoded image, never both, and
 * can paint itself or export itself as a data URL.
 */
#include "report/report_header_block.h"

#include "report/report_layout.h"
#include "report/report_texts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace
{

constexpr double MmPerInch = 25.4;
// Pictures are kept no larger than this many pixels high: far finer than print needs at
// 30 mm, and a huge photograph stays small in every PDF.
constexpr int LogoMaxPixels = 1200;
// Lengths in millimetres: the rule after the name caption, the rule after the date caption, and
// the space before the next field.
constexpr double SignatureNameRule = 60;
constexpr double SignatureDateRule = 35;
constexpr double SignatureGap = 10;

// Pixels per millimetre on each axis; x() and y() convert millimetre lengths to device pixels,
// e.g. at 300 dpi 10 mm becomes about 118 px.
struct TMm {
    double X;
    double Y;
    double x(double mm) const { return mm * X; }
    double y(double mm) const { return mm * Y; }
};

// Derived from the device's logical DPI; at 96 dpi this gives about 3.78 px per mm on each axis.
TMm PixelsPerMm(const QPaintDevice* device)
{
    return {device->logicalDpiX() / MmPerInch, device->logicalDpiY() / MmPerInch};
}

// Lines of text from the top of `cell`, each `lineHeight` pixels high.
void DrawLines(QPainter& painter, const QRectF& cell, const QStringList& lines, const QFont& font,
               double lineHeight, double padX, double padY)
{
    // Each line's glyph box (ascent plus descent) is centred in its lineHeight slot, with the
    // baseline one ascent below the box's top; e.g. lineHeight 40, ascent 30 and descent 8 put the
    // baseline 31 px below the slot's top.
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    double top = cell.top() + padY;
    const double glyphs = metrics.ascent() + metrics.descent();
    for (const QString& line : lines) {
        painter.drawText(
            QPointF(cell.left() + padX, top + (lineHeight - glyphs) / 2 + metrics.ascent()), line);
        top += lineHeight;
    }
}

void DrawCrispLines(QPainter& painter, const QVector<QLineF>& lines, double widthPx)
{
    // Endpoints are rounded to whole pixels and antialiasing is off, so thin rules come out sharp;
    // the pen is at least one pixel wide, and square caps close the corners where lines meet.
    QVector<QLineF> snapped;
    for (const QLineF& line : lines)
        snapped << QLineF(std::round(line.x1()), std::round(line.y1()), std::round(line.x2()),
                          std::round(line.y2()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, std::round(widthPx)));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLines(snapped);
    painter.restore();
}

} // namespace

bool TReportLogo::Load(const QString& path, QString& error)
{
    *this = TReportLogo();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A drawing stays a drawing, also where Qt's image plugins could turn it into pixels.
    const bool svgNamed =
        QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
    // Files named .svg, or whose content starts with '<' after whitespace, are tried only as SVG;
    // one that does not render gives an error rather than falling through to the image readers.
    if (svgNamed || bytes.trimmed().startsWith('<')) {
        QSvgRenderer renderer(bytes);
        if (renderer.isValid() && !renderer.defaultSize().isEmpty()) {
            m_svg = bytes;
            // The view box gives the drawing's proportions when present, otherwise its default
            // size.
            m_natural = renderer.viewBoxF().isEmpty() ? QSizeF(renderer.defaultSize())
                                                      : renderer.viewBoxF().size();
            return true;
        }
        error = QStringLiteral("not a valid SVG drawing");
        return false;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Turns the picture upright according to the orientation stored in it, as JPEG photographs
    // often carry.
    reader.setAutoTransform(true);
    if (reader.canRead()) {
        const QSize size = reader.size();
        // Example: a 4000×3000 photograph is read at 1600×1200; pictures up to the limit are read
        // at full size.
        if (size.height() > LogoMaxPixels)
            reader.setScaledSize(size.scaled(size.width(), LogoMaxPixels, Qt::KeepAspectRatio));
        m_image = reader.read();
    }
    // Covers both data the reader does not recognise and a read that fails.
    if (m_image.isNull() || m_image.size().isEmpty()) {
        m_image = QImage();
        // The reader's own message is used only when it recognised the data and has something to
        // say.
        error = reader.errorString().isEmpty() || !reader.canRead()
                    ? QStringLiteral("not a PNG, JPEG or SVG picture")
                    : reader.errorString();
        return false;
    }
    // For bitmaps the natural size is in pixels, for drawings in SVG units; FittedSize uses only
    // its proportions.
    m_natural = m_image.size();
    return true;
}

// Largest size with the logo's proportions inside box, e.g. natural 400×200 in a 40×30 box gives
// 40×20; empty when there is no logo.
QSizeF TReportLogo::FittedSize(const QSizeF& box) const
{
    if (IsNull())
        return QSizeF();
    return m_natural.scaled(box, Qt::KeepAspectRatio);
}

void TReportLogo::Paint(QPainter& painter, const QRectF& target) const
{
    if (!m_svg.isEmpty()) {
        // The renderer is rebuilt from the stored bytes on each paint, and KeepAspectRatio keeps
        // the drawing from being stretched to target.
        QSvgRenderer renderer(m_svg);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, target);
    } else if (!m_image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // PaintReportHeader passes a rectangle from FittedSize, so the image keeps its proportions
        // here.
        painter.drawImage(target, m_image);
        painter.restore();
    }
}

QString TReportLogo::DataUrl() const
{
    // SVG bytes go out as they were read; a bitmap is re-encoded as PNG whatever its source
    // format.
    if (!m_svg.isEmpty())
        return QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(m_svg.toBase64());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    m_image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// A logo that fails to load leaves the block without one and reports a translated message through
// logoError, naming the path with the platform's separators; logoError is untouched otherwise.
TReportHeaderBlock PrepareReportHeaderBlock(const TReportHeader& header, IKadrel& driver,
                                            TLang lang, QString& logoError)
{
    TReportHeaderBlock block;
    block.Lang = lang;
    block.Signatures = header.Signatures;
    block.Rows = ReportHeaderRows(header, lang, InstrumentDisplayName(driver),
                                  InstrumentSerialNumber(driver));
    // A blank or whitespace-only path means no logo and produces no error.
    const QString logo = header.LogoPath.trimmed();
    QString error;
    if (!logo.isEmpty() && !block.Logo.Load(logo, error))
        logoError = ReportText(rtLogoNotRead, lang).arg(QDir::toNativeSeparators(logo), error);
    return block;
}

// The logo is capped by room, maxHeightMm less the gap kept below, and the table starts to its
// right. Rows are laid in order, each cut to the lines that still fit; the first row without room
// for even one line ends the table, dropping it and all later rows.
TReportHeaderGeometry LayOutReportHeader(const TReportHeaderBlock& block, double widthMm,
                                         double maxHeightMm, const QPaintDevice* device)
{
    TReportHeaderGeometry geometry;
    if (!block.HasBlock())
        return geometry;
    const TMm px = PixelsPerMm(device);
    geometry.LineHeightMm = QFontMetricsF(ReportDataFont(), device).lineSpacing() / px.Y;
    const double room = std::max(0.0, maxHeightMm - ReportHeaderBand::GapBelow);
    geometry.LogoMm = block.Logo.FittedSize(
        QSizeF(ReportHeaderBand::LogoMaxWidth, std::min(ReportHeaderBand::LogoHeight, room)));
    if (!geometry.LogoMm.isEmpty())
        geometry.TableLeftMm = geometry.LogoMm.width() + ReportHeaderBand::LogoGap;
    // The value column takes what the logo and caption column leave, but never less than 10 mm, so
    // a narrow width can yield a table wider than widthMm.
    geometry.ValueWidthMm =
        std::max(widthMm - geometry.TableLeftMm - ReportHeaderBand::CaptionWidth, 10.0);

    const double padX = 2 * ReportBand::CellPadX;
    const double padY = 2 * ReportBand::CellPadY;
    double tableHeight = 0;
    for (int i = 0; i < int(block.Rows.size()); ++i) {
        const TReportHeaderRow& row = block.Rows[size_t(i)];
        TReportHeaderGeometry::TRow laid;
        laid.CaptionLines = WrapReportText(row.Caption, ReportDataFont(), device,
                                           (ReportHeaderBand::CaptionWidth - padX) * px.X);
        laid.ValueLines = WrapReportText(row.Value, ReportDataFont(), device,
                                         (geometry.ValueWidthMm - padX) * px.X);
        int lines = int(std::max(laid.CaptionLines.size(), laid.ValueLines.size()));
        const double left = room - tableHeight;
        // Lines that fit in the remaining room after cell padding; the small epsilon keeps an
        // exact fit from being lost to rounding. Example: left 12, padY 2, line height 4 gives
        // 2.5, so 2 lines.
        const int fitting = int(std::floor((left - padY) / geometry.LineHeightMm + 1e-9));
        if (fitting < 1)
            break;
        lines = std::min(lines, fitting);
        laid.CaptionLines = laid.CaptionLines.mid(0, lines);
        laid.ValueLines = laid.ValueLines.mid(0, lines);
        // A row is at least RowHeight tall, like a one-line table row, unless less room is left
        // than that.
        laid.HeightMm =
            std::max(std::min(ReportBand::RowHeight, left), lines * geometry.LineHeightMm + padY);
        tableHeight += laid.HeightMm;
        geometry.Rows.push_back(laid);
    }
    // The band is as tall as the taller of table and logo, plus the gap below.
    geometry.HeightMm =
        std::max(tableHeight, geometry.LogoMm.height()) + ReportHeaderBand::GapBelow;
    return geometry;
}

void PaintReportHeader(QPainter& painter, const TReportHeaderBlock& block,
                       const TReportHeaderGeometry& geometry, double leftMm, double topMm)
{
    // Zero height is what LayOutReportHeader returns when there is no block, so nothing is drawn
    // then.
    if (geometry.HeightMm <= 0)
        return;
    const TMm px = PixelsPerMm(painter.device());
    painter.save();
    painter.setPen(Qt::black);
    if (!geometry.LogoMm.isEmpty())
        block.Logo.Paint(painter, QRectF(px.x(leftMm), px.y(topMm), px.x(geometry.LogoMm.width()),
                                         px.y(geometry.LogoMm.height())));

    // x0, x1 and x2 are the table's left edge, the caption/value boundary and the right edge, in
    // millimetres.
    const double x0 = leftMm + geometry.TableLeftMm;
    const double x1 = x0 + ReportHeaderBand::CaptionWidth;
    const double x2 = x1 + geometry.ValueWidthMm;
    const double lineHeight = px.y(geometry.LineHeightMm);
    const double padX = px.x(ReportBand::CellPadX);
    QVector<QLineF> frames;
    double y = topMm;
    for (int i = 0; i < int(geometry.Rows.size()); ++i) {
        const TReportHeaderGeometry::TRow& row = geometry.Rows[size_t(i)];
        const double bottom = y + row.HeightMm;
        // Centred vertically like the table's one-line cells.
        const int lines = int(std::max(row.CaptionLines.size(), row.ValueLines.size()));
        // Splits the row's spare height equally above and below its lines, e.g. a 20 px row of two
        // 8 px lines gets 2 px above.
        const double padY = (px.y(row.HeightMm) - lines * lineHeight) / 2;
        DrawLines(painter, QRectF(px.x(x0), px.y(y), px.x(x1 - x0), px.y(row.HeightMm)),
                  row.CaptionLines, ReportDataFont(), lineHeight, padX, padY);
        DrawLines(painter, QRectF(px.x(x1), px.y(y), px.x(x2 - x1), px.y(row.HeightMm)),
                  row.ValueLines, ReportDataFont(), lineHeight, padX, padY);
        // One rule above each row; the rule under the last row and the three verticals are added
        // after the loop.
        frames << QLineF(px.x(x0), px.y(y), px.x(x2), px.y(y));
        y = bottom;
    }
    if (!geometry.Rows.empty()) {
        frames << QLineF(px.x(x0), px.y(y), px.x(x2), px.y(y));
        for (const double x : {x0, x1, x2})
            frames << QLineF(px.x(x), px.y(topMm), px.x(x), px.y(y));
        DrawCrispLines(painter, frames, px.x(ReportBand::FrameWidth));
    }
    painter.restore();
}

// Draws a captioned blank for the tester's name, then one for the date, on one baseline; each rule
// starts 1 mm after its caption, is cut short at the right edge, and the next field starts
// SignatureGap mm after it.
void PaintSignatures(QPainter& painter, TLang lang, double leftMm, double topMm, double widthMm)
{
    const TMm px = PixelsPerMm(painter.device());
    const QFont font = ReportDataFont();
    const QFontMetricsF metrics(font, painter.device());
    // The blanks to sign on lie near the band's foot, under room for a hand-written name.
    const double baseline = px.y(topMm + ReportHeaderBand::SignatureHeight - 3);
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(font);
    double x = px.x(leftMm);
    const double right = px.x(leftMm + widthMm);
    QVector<QLineF> rules;
    const auto field = [&](const QString& caption, double ruleMm) {
        painter.drawText(QPointF(x, baseline), caption);
        x += metrics.horizontalAdvance(caption) + px.x(1);
        const double end = std::min(x + px.x(ruleMm), right);
        // The rule sits half a millimetre below the baseline the caption stands on.
        rules << QLineF(x, baseline + px.y(0.5), end, baseline + px.y(0.5));
        x = end + px.x(SignatureGap);
    };
    field(SignatureTestedBy(lang), SignatureNameRule);
    field(SignatureDate(lang), SignatureDateRule);
    DrawCrispLines(painter, rules, px.x(ReportBand::FrameWidth));
    painter.restore();
}
