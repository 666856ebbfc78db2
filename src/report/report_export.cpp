/*
 * Writes a laid-out report as a PDF, as PNG or JPEG images with one file per page, as an HTML page
 * or as tab-separated text, and prints chosen pages on a paged device. Every file goes through
 * QSaveFile, so the target is replaced only when it is committed, and a failure or cancel before
 * that leaves any earlier file as it was. A progress callback that returns false cancels. PDF,
 * images and printing paint with TReportPainter on a device whose origin is the paper's corner.
 * HTML and text are built straight from the document's cells, header block, statistics and
 * signature line.
 */
#include "report/report_export.h"

#include "report/report_painter.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPagedPaintDevice>
#include <QSaveFile>
#include <QTextStream>
#include <cmath>

namespace
{

// HTML and text report progress after every 500 rows. A 1200-row report calls back at 500 and
// 1000, and never at its last row.
constexpr int RowsPerProgressStep = 500;
constexpr int JpegQuality = 90;

const char* ImageFormat(TExportFormat format)
{
    // Any format other than PNG gives JPEG; this is only called for the image formats.
    return format == TExportFormat::Png ? "PNG" : "JPEG";
}

bool IsImage(TExportFormat format)
{
    return format == TExportFormat::Png || format == TExportFormat::Jpeg;
}

// The same paper without margins: the painter places the bands from the paper's corner.
QPageLayout MarginlessLayout(const QPageLayout& page)
{
    QPageLayout bare = page;
    // setMargins refuses margins below the minimum ones, so the minimum is cleared first.
    bare.setMinimumMargins(QMarginsF());
    bare.setMargins(QMarginsF());
    return bare;
}

bool Open(QSaveFile& file, QString& error)
{
    if (file.open(QIODevice::WriteOnly))
        return true;
    // The failure reason goes to the caller's `error`, which is then shown to the user as it is.
    error = file.errorString();
    return false;
}

TExportResult Commit(QSaveFile& file, QString& error)
{
    if (file.commit())
        return TExportResult::Written;
    error = file.errorString();
    return TExportResult::Failed;
}

TExportResult WritePdf(const TReportLayout& layout, const QString& fileName,
                       const TReportProgress& progress, QString& error)
{
    QSaveFile file(fileName);
    if (!Open(file, error))
        return TExportResult::Failed;
    QPdfWriter writer(&file);
    writer.setCreator(QStringLiteral("KADREL-1.Connect"));
    writer.setTitle(layout.Document().Title());
    // The PDF page is the whole paper with no margins; TReportPainter places the report's margins
    // itself.
    writer.setPageLayout(MarginlessLayout(layout.PageLayout()));
    QPainter painter(&writer);
    TReportPainter pages(layout, painter);
    const int count = layout.PageCount();
    for (int page = 0; page < count; ++page) {
        // The writer starts with one page already open, so a new page is added only before the
        // second page and each one after it.
        if (page > 0)
            writer.newPage();
        pages.PaintPage(page);
        if (!progress(page + 1, count)) {
            // Painting ends before the temporary file is dropped, and the previous file is left as
            // it was.
            painter.end();
            file.cancelWriting();
            return TExportResult::Cancelled;
        }
    }
    painter.end();
    return Commit(file, error);
}

QImage RenderPage(const TReportLayout& layout, int page, double dpi)
{
    const QSizeF paperMm = layout.PageLayout().fullRect(QPageLayout::Millimeter).size();
    // Paper millimetres are turned into pixels. For example, 210 mm of A4 at 300 dpi is 210 / 25.4
    // × 300 = 2480.3, rounded to 2480 pixels.
    const QSize size(int(std::lround(paperMm.width() / 25.4 * dpi)),
                     int(std::lround(paperMm.height() / 25.4 * dpi)));
    QImage image(size, QImage::Format_RGB32);
    // The resolution is stored on the image so that the painter converts millimetres at the same
    // dpi the image was sized for. At 300 dpi this is 11811 dots per metre.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, so the paper is filled white before anything is painted
    // on it.
    image.fill(Qt::white);
    QPainter painter(&image);
    TReportPainter(layout, painter).PaintPage(page);
    return image;
}

TExportResult WriteImages(const TReportLayout& layout, TExportFormat format,
                          const QString& fileName, const TReportProgress& progress, QString& error)
{
    const int count = layout.PageCount();
    // The first page keeps the chosen name; the others get a numbered suffix.
    const QStringList files = ExportFileNames(format, fileName, count);
    for (int page = 0; page < count; ++page) {
        // Each page is a file of its own, committed before progress is asked. A cancel or failure
        // therefore keeps the pages already written.
        QSaveFile file(files[page]);
        if (!Open(file, error))
            return TExportResult::Failed;
        const QImage image = RenderPage(layout, page, ReportImageDpi);
        if (!image.save(&file, ImageFormat(format),
                        format == TExportFormat::Jpeg ? JpegQuality : -1)) {
            error = file.errorString();
            return TExportResult::Failed;
        }
        if (Commit(file, error) != TExportResult::Written)
            return TExportResult::Failed;
        if (!progress(page + 1, count))
            return TExportResult::Cancelled;
    }
    return TExportResult::Written;
}

QString HtmlCell(const QString& text)
{
    // The text is escaped before the line breaks are replaced, so the inserted <br> tags are not
    // escaped. CR LF is replaced first so that it gives one <br> and not two.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

// The header's rows as a table of captions and values, the logo in a cell of its own at the
// left, inside the page so that the file stands alone.
void WriteHtmlHeader(QTextStream& out, const TReportHeaderBlock& block)
{
    out << "<table class=\"header\">\n";
    // There is at least one table row, so a logo with no header rows still has a row to sit in.
    // The logo cell spans every row.
    const size_t rows = std::max<size_t>(block.Rows.size(), 1);
    for (size_t i = 0; i < rows; ++i) {
        out << "<tr>";
        if (i == 0 && !block.Logo.IsNull()) {
            // The logo is fitted in the same 70 × 30 mm box as on paper, and its size is written
            // in millimetres for the browser.
            const QSizeF size = block.Logo.FittedSize(
                QSizeF(ReportHeaderBand::LogoMaxWidth, ReportHeaderBand::LogoHeight));
            out << "<td class=\"logo\" rowspan=\"" << rows << "\"><img src=\""
                << block.Logo.DataUrl() << "\" alt=\"\" style=\"width: " << size.width()
                << "mm; height: " << size.height() << "mm\"></td>";
        }
        if (i < block.Rows.size())
            out << "<th>" << HtmlCell(block.Rows[i].Caption) << "</th><td>"
                << HtmlCell(block.Rows[i].Value) << "</td>";
        out << "</tr>\n";
    }
    out << "</table>\n";
}

// One table, the columns as wide as on paper.
TExportResult WriteHtml(const TReportLayout& layout, const QString& fileName,
                        const TReportProgress& progress, QString& error)
{
    const TReportDocument& doc = layout.Document();
    const auto& columns = doc.Template().Columns;
    // This is the index of the last column; in the templates with comments it is the comment
    // column, which is aligned left.
    const int last = doc.ColumnCount() - 1;
    QSaveFile file(fileName);
    if (!Open(file, error))
        return TExportResult::Failed;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << HtmlCell(doc.Title()) << "</title>\n<style>\n"
        << "body { font-family: Arial, sans-serif; font-size: 9pt; }\n"
        << "h1 { font-size: 14pt; text-align: center; margin: 0; }\n"
        << "p { text-align: center; margin: 0 0 3mm 0; }\n"
        << "table { border-collapse: collapse; table-layout: fixed; }\n"
        << "th, td { border: 1px solid black; padding: 0.5mm 1mm; text-align: center; }\n"
        << "th { white-space: nowrap; height: 15mm; }\n"
        << "td.comment { text-align: left; }\n";
    // The statistics styles are written only when the document has a statistics block.
    if (doc.Statistics())
        out << "h2 { font-size: 9pt; margin: 5mm 0 1mm 0; }\n"
            << "table.statistics td { text-align: left; }\n";
    const TReportHeaderBlock& block = doc.HeaderBlock();
    // The header styles are written only when the header has rows or a logo.
    if (block.HasBlock())
        out << "table.header { margin-bottom: 4mm; }\n"
            << "table.header th { height: auto; font-weight: normal; text-align: left; "
               "vertical-align: top; width: "
            << ReportHeaderBand::CaptionWidth << "mm; }\n"
            << "table.header td { text-align: left; }\n"
            << "table.header td.logo { border: none; padding: 0 4mm 0 0; vertical-align: top; }\n";
    if (block.Signatures)
        out << "p.signatures { text-align: left; margin: 8mm 0 0 0; }\n";
    out << "</style>\n</head>\n<body>\n";
    if (block.HasBlock())
        WriteHtmlHeader(out, block);
    out << "<h1>" << HtmlCell(doc.Title()) << "</h1>\n<p>" << HtmlCell(doc.DateLine())
        << "</p>\n<table>\n<thead>\n<tr>";
    // The column widths come from the template, so the HTML table keeps the paper's proportions.
    for (int col = 0; col <= last; ++col)
        out << "<th style=\"width: " << columns[size_t(col)].WidthMm << "mm\">"
            << HtmlCell(doc.HeaderText(col)) << "</th>";
    out << "</tr>\n</thead>\n<tbody>\n";
    const bool commentLast = doc.Template().WithComments;
    for (int row = 0; row < doc.RowCount(); ++row) {
        out << "<tr>";
        for (int col = 0; col <= last; ++col)
            out << (commentLast && col == last ? "<td class=\"comment\">" : "<td>")
                << HtmlCell(doc.Cell(row, col)) << "</td>";
        out << "</tr>\n";
        if ((row + 1) % RowsPerProgressStep == 0 && !progress(row + 1, doc.RowCount())) {
            // A cancelled export drops the partly written file.
            file.cancelWriting();
            return TExportResult::Cancelled;
        }
    }
    out << "</tbody>\n</table>\n";
    if (const auto& statistics = doc.Statistics()) {
        // Each statistic is one row of three cells: caption, value and note. A missing note gives
        // an empty cell.
        out << "<h2>" << HtmlCell(statistics->Title) << "</h2>\n<table class=\"statistics\">\n";
        for (const TStatRow& row : statistics->Rows)
            out << "<tr><td>" << HtmlCell(row.Caption) << "</td><td>" << HtmlCell(row.Value)
                << "</td><td>" << HtmlCell(row.Note) << "</td></tr>\n";
        out << "</table>\n";
    }
    if (block.Signatures)
        out << "<p class=\"signatures\">" << HtmlCell(SignatureLine(block.Lang)) << "</p>\n";
    out << "</body>\n</html>\n";
    // The stream buffers its output, so it is flushed before the commit; otherwise the tail of the
    // page could miss the file.
    out.flush();
    return Commit(file, error);
}

QString TextCell(QString text)
{
    // CR LF is replaced first so that it becomes one space, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Tabs in a cell become spaces so that a cell can never spill into the next column.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// UTF-8 with a byte order mark, so that spreadsheets recognise the Cyrillic letters; lines end
// with CR LF; one line per row, cells separated by TAB, line breaks in a cell become spaces.
TExportResult WriteText(const TReportLayout& layout, const QString& fileName,
                        const TReportProgress& progress, QString& error)
{
    const TReportDocument& doc = layout.Document();
    QSaveFile file(fileName);
    if (!Open(file, error))
        return TExportResult::Failed;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out.setGenerateByteOrderMark(true);
    const QLatin1String eol("\r\n");
    const TReportHeaderBlock& block = doc.HeaderBlock();
    for (const TReportHeaderRow& row : block.Rows)
        out << TextCell(row.Caption) << '\t' << TextCell(row.Value) << eol;
    // The blank line after the header follows only when there are header rows; the logo has no
    // text form.
    if (!block.Rows.empty())
        out << eol;
    out << doc.Title() << eol << doc.DateLine() << eol << eol;
    for (int col = 0; col < doc.ColumnCount(); ++col)
        out << (col > 0 ? "\t" : "") << TextCell(doc.HeaderText(col));
    out << eol;
    for (int row = 0; row < doc.RowCount(); ++row) {
        for (int col = 0; col < doc.ColumnCount(); ++col)
            out << (col > 0 ? "\t" : "") << TextCell(doc.Cell(row, col));
        out << eol;
        if ((row + 1) % RowsPerProgressStep == 0 && !progress(row + 1, doc.RowCount())) {
            file.cancelWriting();
            return TExportResult::Cancelled;
        }
    }
    if (const auto& statistics = doc.Statistics()) {
        // The statistics lines begin with a blank line of their own, which separates them from the
        // rows.
        for (const QString& line : ReportStatisticsLines(*statistics))
            out << line << eol;
    }
    if (block.Signatures)
        out << eol << SignatureLine(block.Lang) << eol;
    out.flush();
    return Commit(file, error);
}

} // namespace

QStringList ExportFileNames(TExportFormat format, const QString& fileName, int pageCount)
{
    // PDF, HTML and text always give one file, and so does an image export of one page.
    if (!IsImage(format) || pageCount <= 1)
        return {fileName};
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // For example, "report.png" with 12 pages gives report.png, then report_02.png to
    // report_12.png, the numbers padded to 2 digits. A name without a suffix, such as "report",
    // gives report_02 and so on.
    const QString stem =
        suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    const QString dotSuffix = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    const int digits = int(QString::number(pageCount).size());
    QStringList names{fileName};
    for (int page = 2; page <= pageCount; ++page)
        names << stem + QLatin1Char('_') +
                     QStringLiteral("%1").arg(page, digits, 10, QLatin1Char('0')) + dotSuffix;
    return names;
}

TExportResult ExportReport(const TReportLayout& layout, TExportFormat format,
                           const QString& fileName, const TReportProgress& progress, QString& error)
{
    switch (format) {
    case TExportFormat::Pdf:
        return WritePdf(layout, fileName, progress, error);
    case TExportFormat::Png:
    case TExportFormat::Jpeg:
        return WriteImages(layout, format, fileName, progress, error);
    case TExportFormat::Html:
        return WriteHtml(layout, fileName, progress, error);
    case TExportFormat::Text:
        return WriteText(layout, fileName, progress, error);
    }
    // This is reached only for a value outside the enumeration.
    return TExportResult::Failed;
}

TExportResult PrintReport(const TReportLayout& layout, QPagedPaintDevice& device,
                          const std::vector<int>& pages, const TReportProgress& progress)
{
    // In full-page mode the device leaves the painter's origin at the paper's corner, so the
    // report's margins are applied once, by the painter, as on the exported pages. The
    // device's own margins stay: a printer refuses a page layout whose margins are narrower
    // than those it can print in, and in full-page mode they move nothing. The paper is set
    // by its size and orientation alone.
    QPageLayout fullPage = device.pageLayout();
    fullPage.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(fullPage);
    device.setPageSize(layout.PageLayout().pageSize());
    device.setPageOrientation(layout.PageLayout().orientation());
    QPainter painter;
    // A device that cannot be opened for painting gives Failed with an empty reason.
    if (!painter.begin(&device))
        return TExportResult::Failed;
    TReportPainter painterOfPages(layout, painter);
    const int count = int(pages.size());
    // `pages` holds page indices chosen by the caller, printed in the order given. Progress counts
    // printed pages, not page numbers.
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            device.newPage();
        painterOfPages.PaintPage(pages[size_t(i)]);
        if (!progress(i + 1, count))
            return TExportResult::Cancelled;
    }
    painter.end();
    return TExportResult::Written;
}
