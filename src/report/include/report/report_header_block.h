// The report header as a report prints it: its rows in the report's language, the logo read
// once, and the signature lines; laid out above the title of page 1 and painted there.
#pragma once

#include "document/report_header.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QStringList>
#include <vector>

class IKadrel;
class QPainter;
class QPaintDevice;
class QRectF;

// A logo picture: a raster image, or an SVG drawing kept as drawing so that a PDF gets it sharp.
class TReportLogo
{
public:
    // Reads a PNG, JPEG or SVG file. False, with the reason in `error` and nothing held, when
    // the file cannot be read or is no such picture.
    bool Load(const QString& path, QString& error);

    bool IsNull() const { return m_natural.isEmpty(); }
    // Its size within `box`, its proportions kept.
    QSizeF FittedSize(const QSizeF& box) const;
    void Paint(QPainter& painter, const QRectF& target) const;
    // The picture as a data URL, for a page that carries it inside itself.
    QString DataUrl() const;

private:
    QImage m_image;
    QByteArray m_svg;
    QSizeF m_natural;
};

// What a report prints of the header.
struct TReportHeaderBlock {
    std::vector<TReportHeaderRow> Rows;
    TReportLogo Logo;
    bool Signatures = false;
    TLang Lang = ruRU;

    // The block above the title: any header field filled.
    bool HasBlock() const { return !Rows.empty() || !Logo.IsNull(); }
};

// The block of `header` for the archive `driver` holds. A logo that cannot be read leaves the
// block without it and puts the message for the user, in `lang`, into `logoError`.
TReportHeaderBlock PrepareReportHeaderBlock(const TReportHeader& header, IKadrel& driver,
                                            TLang lang, QString& logoError);

// Sizes of the block, in millimetres.
namespace ReportHeaderBand
{
constexpr double LogoHeight = 30;
constexpr double LogoMaxWidth = 70;
constexpr double LogoGap = 4;
constexpr double CaptionWidth = 46;
constexpr double GapBelow = 4;
constexpr double SignatureHeight = 16;
} // namespace ReportHeaderBand

// The block laid out across the width of the table.
struct TReportHeaderGeometry {
    struct TRow {
        QStringList CaptionLines;
        QStringList ValueLines;
        double HeightMm;
    };
    // The whole block with the gap below it; 0 without a block.
    double HeightMm = 0;
    QSizeF LogoMm;
    // From the left edge of the table.
    double TableLeftMm = 0;
    double ValueWidthMm = 0;
    double LineHeightMm = 0;
    std::vector<TRow> Rows;
};

// Lays out `block` over `widthMm`, measured on `device`. Values wrap at blanks and at their line
// breaks; the block is never taller than `maxHeightMm`: lines beyond it are left out.
TReportHeaderGeometry LayOutReportHeader(const TReportHeaderBlock& block, double widthMm,
                                         double maxHeightMm, const QPaintDevice* device);

// Paints the block with its top left corner at (`leftMm`, `topMm`) of the page; the painter's
// device has its origin at the paper's corner.
void PaintReportHeader(QPainter& painter, const TReportHeaderBlock& block,
                       const TReportHeaderGeometry& geometry, double leftMm, double topMm);

// Paints "Tested by: ______ Date: ______" in the band of `widthMm` starting at `topMm`.
void PaintSignatures(QPainter& painter, TLang lang, double leftMm, double topMm, double widthMm);
