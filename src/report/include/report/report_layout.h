// The report laid out on pages: band sizes and fonts, the height of every row (the wrapped
// lines of its names and comment in the templates with comments) and the split of the rows
// into pages. Lengths are millimetres, so one layout paints on a printer, a PDF or an image
// alike.
#pragma once

#include "report/report_document.h"

#include <QFont>
#include <QPageLayout>
#include <QStringList>
#include <unordered_map>
#include <vector>

// Band sizes, in millimetres.
namespace ReportBand
{
constexpr double TitleHeight = 8;
constexpr double DateHeight = 6;
constexpr double TitleGap = 3;
constexpr double HeaderHeight = 15;
constexpr double RowHeight = 5;
constexpr double FooterHeight = 8;
constexpr double CellPadX = 1;
constexpr double CellPadY = 0.5;
constexpr double FrameWidth = 0.2;
} // namespace ReportBand

// Fonts asked for by family "Arial"; scaled glyph metrics, so that text measured at one
// resolution fits the same at any other.
QFont ReportTitleFont();
QFont ReportHeaderFont();
QFont ReportDataFont();

// The smallest size, in points, a text too wide for its cell is set in; still read easily on
// paper. A text too wide even then is clipped at its cell's frame, or, in a column that wraps,
// broken inside a word.
constexpr double ReportSmallestPointSize = 5;

// The lines of `text` set in `font` on `device` within `widthPx`: each CR, LF or CR LF ends a
// line, longer lines break at blanks, and a word wider than a whole line inside.
QStringList WrapReportText(const QString& text, const QFont& font, const QPaintDevice* device,
                           double widthPx);

// A row, or the part of a tall row, printed on one page: lines [FirstLine, FirstLine + LineCount)
// of each cell.
struct TReportSlice {
    int Row;
    int FirstLine;
    int LineCount;
    double HeightMm;
};

struct TReportPage {
    std::vector<TReportSlice> Slices;
    // The statistics block follows the slices; a page of the block alone has no table header.
    bool Statistics = false;
};

class TReportLayout
{
public:
    // Measures every row of `document`; `measureDpi` is the resolution the texts are measured
    // at. Then paginates on the template's paper.
    explicit TReportLayout(TReportDocument document, double measureDpi = 1200);

    const TReportDocument& Document() const { return m_document; }

    // The paper and margins the pages are split for; changing them paginates again.
    const QPageLayout& PageLayout() const { return m_pageLayout; }
    void SetPageLayout(const QPageLayout& pageLayout);

    int PageCount() const { return int(m_pages.size()); }
    const TReportPage& Page(int index) const { return m_pages[size_t(index)]; }

    // Line pitch of the data font.
    double LineHeightMm() const { return m_lineHeightMm; }
    // The number of printed lines of a row: 1 unless its cells wrap.
    int RowLines(int row) const;
    // The lines of one cell: its wrapped lines, or the cell text as its one line.
    QStringList CellLines(int row, int col) const;
    // The size of a wrapped cell's font: the data font's, or smaller where a word of the cell
    // is wider than its column. Lines keep the data font's pitch whatever their size.
    double CellPointSize(int row, int col) const;
    // Height of lines [first, first + count) of a row, its cells' padding included.
    double SliceHeightMm(int row, int firstLine, int lineCount) const;

    // The header block above the title of page 1, across the table's width; its height is 0
    // without one. The signatures, when asked for, follow the last row on the last page.
    const TReportHeaderGeometry& HeaderGeometry() const { return m_header; }

private:
    void MeasureRows(double measureDpi);
    void Paginate();

    TReportDocument m_document;
    QPageLayout m_pageLayout;
    double m_measureDpi;
    TReportHeaderGeometry m_header;
    double m_lineHeightMm = 0;
    // A wrapped cell: its lines and their font size.
    struct TWrappedCell {
        QStringList Lines;
        double PointSize;
    };

    // Only for rows with more than one line: lines per row; only for the cells that wrap or
    // hold line breaks: their lines.
    std::unordered_map<int, int> m_rowLines;
    std::unordered_map<qint64, TWrappedCell> m_wrapped;
    std::vector<TReportPage> m_pages;
};
