// Report exports: the PDF's text page by page, page images and their names, the HTML table and
// the plain text, files replaced only with consent and only by a complete export.
#include "app/report_output.h"
#include "common/report_fixture.h"
#include "report/report_export.h"
#include "report/report_source.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

// Registering these types lets QTest::addColumn and QFETCH carry them in data rows.
Q_DECLARE_METATYPE(TKadrelType)
Q_DECLARE_METATYPE(TExportFormat)
Q_DECLARE_METATYPE(IPrompts::TAnswer)

namespace
{

// A progress callback that returns true at every step, so the export runs to its end. Returning
// false cancels the export, as cancelKeepsTheFile shows.
const TReportProgress Ignore = [](int, int) {
    return true;
};

// Builds a Russian-language report of `count` records starting at record `first`, with or without
// the comments column. The empty lambda discards the status texts that preparation reports.
std::unique_ptr<TReportLayout> Prepare(const TReportArchive& archive, bool comments, int first,
                                       int count)
{
    return PrepareRangeReport({archive.Driver.get(), &archive.BasicGrid, ruRU, comments},
                              {first, count}, [](const QString&) {});
}

// A file that cannot be opened reads as an empty array, so a missing file fails the caller's
// comparison instead of stopping here.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from the function it sits in, which is why this helper returns void. A failure
// ends this helper, not the calling test.
void WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The text of each page in the order it was drawn.
QStringList PdfPages(const QString& fileName)
{
    // -raw keeps the order of the content stream, and "-" sends the text to standard output
    // instead of a file.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {"-raw", "-enc", "UTF-8", fileName, "-"});
    // On a timeout after 60 s or a non-zero exit the list is empty, so a later page-count
    // comparison fails instead of the page loop passing with nothing to check.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // pdftotext ends every page with a form feed. For example "p1\fp2\f" splits into "p1", "p2"
    // and an empty piece, and that empty last piece is dropped below, leaving two pages.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The record numbers of the rows printed on a page, top to bottom.
QStringList RowNumbers(const QString& page)
{
    // Matches a line that starts with a date in dd.mm.yyyy form and a time in hh:mm form, and
    // captures the number after them. In "dd.mm.yyyy hh:mm 42 …" the capture is "42".
    // MultilineOption makes ^ match at the start of every line of the page.
    static const QRegularExpression row(
        QStringLiteral("^\\s*\\d\\d\\.\\d\\d\\.\\d{4}\\s+\\d\\d:\\d\\d\\s+(\\d+)\\s"),
        QRegularExpression::MultilineOption);
    QStringList numbers;
    for (auto match = row.globalMatch(page); match.hasNext();)
        numbers << match.next().captured(1);
    return numbers;
}

// The words of page `page` (from 1) of a PDF with their boxes, in points.
QList<QPair<QString, QRectF>> PdfWords(const QString& fileName, int page)
{
    QProcess process;
    // -bbox writes an HTML listing with one element per word, and -f/-l limit it to the one page
    // asked for.
    process.start(QStringLiteral("pdftotext"), {"-bbox", "-f", QString::number(page), "-l",
                                                QString::number(page), fileName, "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // The four coordinates must appear in the order xMin, yMin, xMax, yMax, as pdftotext writes
    // them. They give the top-left and bottom-right corners, measured from the page's top-left.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<QPair<QString, QRectF>> words;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

// Ten pixels per millimetre.
constexpr int RenderDpi = 254;

// Page `page` (from 1) of a PDF as poppler renders it, in shades of grey.
QImage RenderPdfPage(const QString& pdf, int page, const QString& prefix)
{
    QProcess process;
    // -singlefile makes pdftoppm write exactly prefix + ".png", with no page-number suffix, which
    // is why the name below can be built directly.
    process.start(QStringLiteral("pdftoppm"),
                  {"-gray", "-r", QString::number(RenderDpi), "-f", QString::number(page), "-l",
                   QString::number(page), "-singlefile", "-png", pdf, prefix});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // Grayscale8 gives one byte per pixel, which is what PageGeometry's constScanLine(y)[x] reads.
    // A failed render or a missing file gives a null image.
    return QImage(prefix + ".png").convertToFormat(QImage::Format_Grayscale8);
}

// Where a rendered page has ink, in millimetres from the paper's top-left corner: the frame's
// vertical and horizontal lines, told from text by dark runs longer than any glyph, and the
// box around everything printed, the page number included.
struct TPageGeometry {
    // The x positions of the vertical frame lines, left to right, in millimetres.
    QList<double> Vertical;
    // The y positions of the horizontal frame lines, top to bottom, in millimetres.
    QList<double> Horizontal;
    // Stays a null rectangle when the page has no dark pixel at all.
    QRectF Ink;
};

// Neighbouring pixel lines of one frame line count once, at their middle.
QList<double> LineCentres(const QList<int>& pixels)
{
    // 254 / 25.4 = 10 pixels per millimetre.
    const double pxPerMm = RenderDpi / 25.4;
    QList<double> centres;
    // `pixels` arrives in ascending order, because PageGeometry appends rows and columns while
    // scanning forward. Each run of consecutive indices therefore forms one group.
    for (int i = 0; i < pixels.size();) {
        int j = i;
        while (j + 1 < pixels.size() && pixels[j + 1] == pixels[j] + 1)
            ++j;
        // Pixel k covers the span [k, k+1), hence the +1 for the far edge of the last pixel.
        // Pixels 100, 101 and 102 give (100 + 102 + 1) / 2 = 101.5 px, which is 10.15 mm.
        centres << (pixels[i] + pixels[j] + 1) / 2.0 / pxPerMm;
        i = j + 1;
    }
    return centres;
}

TPageGeometry PageGeometry(const QImage& image)
{
    const double pxPerMm = RenderDpi / 25.4;
    // With 10 px per mm this is 120 px. A vertical dark run that long counts as a frame line,
    // while any glyph is shorter.
    const int verticalRun = int(12 * pxPerMm);   // rows are 5 mm, the header 15 mm
    // 500 px. A row with a horizontal dark run at least this long holds a horizontal frame line.
    const int horizontalRun = int(50 * pxPerMm); // the table is 195 or 277 mm wide
    const int w = image.width();
    const int h = image.height();
    auto dark = [&](int x, int y) {
        // Any byte below 128, that is darker than mid-grey, counts as ink.
        return image.constScanLine(y)[x] < 128;
    };
    // columnRun holds the length of the dark run now going down each column and is reset by a
    // light pixel. longestInColumn keeps the longest run each column ever reached, so a single
    // pass over the rows finds both kinds of line.
    std::vector<int> columnRun(size_t(w), 0);
    std::vector<int> longestInColumn(size_t(w), 0);
    QList<int> rows;
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < w; ++x) {
            if (!dark(x, y)) {
                run = 0;
                columnRun[size_t(x)] = 0;
                continue;
            }
            // `run` is the horizontal run in this row. It is reset by any light pixel, just as the
            // column runs are.
            longest = std::max(longest, ++run);
            longestInColumn[size_t(x)] =
                std::max(longestInColumn[size_t(x)], ++columnRun[size_t(x)]);
            // The bounding box takes in every dark pixel, text and the page number included.
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        if (longest >= horizontalRun)
            rows << y;
    }
    QList<int> columns;
    for (int x = 0; x < w; ++x)
        if (longestInColumn[size_t(x)] >= verticalRun)
            columns << x;
    TPageGeometry geometry;
    geometry.Vertical = LineCentres(columns);
    geometry.Horizontal = LineCentres(rows);
    // `right` stays -1 only when no dark pixel was found. The width uses right + 1 - left, so a
    // single dark pixel gives a box 0.1 mm wide.
    if (right >= 0)
        geometry.Ink = QRectF(left / pxPerMm, top / pxPerMm, (right + 1 - left) / pxPerMm,
                              (bottom + 1 - top) / pxPerMm);
    return geometry;
}

// Formats positions with one decimal, separated by spaces, for failure messages. For example,
// 12.34 and 20 give "12.3 20.0".
QString Millimetres(const QList<double>& positions)
{
    QStringList texts;
    for (double position : positions)
        texts << QString::number(position, 'f', 1);
    return texts.join(' ');
}

// Both lists of positions alike within `tolerance` millimetres.
bool SamePositions(const QList<double>& a, const QList<double>& b, double tolerance)
{
    // Differing counts, such as one missing or one extra frame line, fail at once. Otherwise the
    // positions are compared index by index, so their order matters.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

} // namespace

// Every test writes its files into `dir`, a temporary directory that is removed together with the
// test object. Data rows of one test reuse the same file names.
class TestReportExport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Only joins the name to the temporary directory. Subfolders in `name`, as in
    // unwritableFolder, are not created.
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    // Every page repeats the column titles and numbers itself "N / M"; the rows come in
    // order, each once; the title only on the first page.
    void pdfPages_data()
    {
        QTest::addColumn<TKadrelType>("model");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        // 65535 makes the archive number its records downward from 65535, as numbersFitTheirCells
        // checks, giving the widest record numbers.
        QTest::addColumn<int>("newestNumber");

        QTest::newRow("AN whole archive") << devAN << false << 1 << 120 << 0;
        QTest::newRow("AN block with comments") << devAN << true << 5 << 70 << 0;
        QTest::newRow("AN with comments, the highest record numbers")
            << devAN << true << 1 << 70 << 65535;
        QTest::newRow("TL with comments") << devTL << true << 1 << 90 << 0;
        QTest::newRow("EG") << devEG << false << 3 << 60 << 0;
        QTest::newRow("FX with comments") << devFX << true << 1 << 40 << 0;
    }

    void pdfPages()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QFETCH(TKadrelType, model);
        QFETCH(bool, comments);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, newestNumber);

        // The archive holds five records more than the range ends at, so there are records after
        // the range that must not be printed. For example, first 5 and count 70 give 80 records.
        TReportArchive archive = MakeReportArchive(model, first + count + 5, ruRU, newestNumber);
        // The comment holds a \r between its two lines, plus apostrophes. Both are checked below
        // when the comments column is printed.
        archive.Driver->SetComment(first, "'two words'\rsecond");
        const auto report = Prepare(archive, comments, first, count);
        QVERIFY(report);
        // A report of more than one page is needed to exercise the repeated column titles and the
        // page numbering.
        QVERIFY(report->PageCount() > 1);
        const QString file = path("pages.pdf");
        QString error;
        QCOMPARE(ExportReport(*report, TExportFormat::Pdf, file, Ignore, error),
                 TExportResult::Written);

        const QStringList pages = PdfPages(file);
        // A failed pdftotext returns no pages, so this comparison fails instead of the loop below
        // checking nothing.
        QCOMPARE(pages.size(), report->PageCount());
        const TReportDocument& doc = report->Document();
        QStringList printed;
        for (int p = 0; p < pages.size(); ++p) {
            const QString& page = pages[p];
            for (int col = 0; col < doc.ColumnCount(); ++col)
                QVERIFY2(page.contains(doc.HeaderText(col)), qPrintable(doc.HeaderText(col)));
            // Page numbering uses the total count: the second page of three must contain "2 / 3".
            QVERIFY(page.contains(QStringLiteral("%1 / %2").arg(p + 1).arg(pages.size())));
            QCOMPARE(page.contains("Измеренные значения прочности"), p == 0);
            // The numbers of all pages are collected in order. Comparing them with the archive
            // then catches a dropped, doubled or reordered row, including one at a page break.
            printed << RowNumbers(page);
        }
        QStringList expected;
        for (int row = first; row < first + count; ++row)
            expected << archive.BasicGrid.Cell(2, row);
        QCOMPARE(printed, expected);
        // The comment of record `first`, in report row 1, keeps its two lines and apostrophes.
        if (comments) {
            QVERIFY(pages[0].contains("'two words'"));
            // The text "'two words'" and "second" must sit on consecutive lines. The \r therefore
            // became a line break inside the cell rather than being dropped or joined.
            QVERIFY(pages[0].contains(QRegularExpression("'two words'[^\\n]*\\n[^\\n]*second")));
        }
    }

    // Printing goes through the same pages; here to the printer's PDF output.
    void printChosenPages()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        // 100 TL records with comments give exactly four pages (asserted below), so the chosen
        // pages 1 and 3 are not neighbours.
        const TReportArchive archive = MakeReportArchive(devTL, 100);
        const auto report = Prepare(archive, true, 1, 100);
        QCOMPARE(report->PageCount(), 4);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("printed.pdf"));
        int steps = 0;
        QCOMPARE(
            PrintReport(*report, printer, {0, 2}, [&](int, int total) { return ++steps <= total; }),
            TExportResult::Written);
        // The callback was called once per printed page.
        QCOMPARE(steps, 2);
        const QStringList pages = PdfPages(path("printed.pdf"));
        QCOMPARE(pages.size(), 2);
        // Printed pages keep the numbering of the whole report, so "1 / 4" and "3 / 4" appear
        // rather than "1 / 2" and "2 / 2".
        QVERIFY(pages[0].contains("1 / 4"));
        QVERIFY(pages[0].contains("Измеренные значения прочности"));
        QVERIFY(pages[1].contains("3 / 4"));
        QCOMPARE(RowNumbers(pages[1]).first(),
                 archive.BasicGrid.Cell(2, report->Page(2).Slices.front().Row + 1));
    }

    // A printed page has the exported page's geometry: the printer's page layout places
    // nothing a second time. Printed through QPrinter into a PDF, the printer set up as the
    // preview sets it up, or left by a print dialog with other paper and margins.
    void printedAsExported_data()
    {
        QTest::addColumn<bool>("comments");
        QTest::addColumn<bool>("otherPaper");
        QTest::newRow("portrait") << false << false;
        QTest::newRow("landscape") << true << false;
        QTest::newRow("landscape, printer left on Letter with wide margins") << true << true;
    }

    void printedAsExported()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm is not installed");
        QFETCH(bool, comments);
        QFETCH(bool, otherPaper);
        const TReportArchive archive = MakeReportArchive(devAN, 120);
        const auto report = Prepare(archive, comments, 1, 120);
        QVERIFY(report->PageCount() > 2);
        QString error;
        QCOMPARE(ExportReport(*report, TExportFormat::Pdf, path("exported.pdf"), Ignore, error),
                 TExportResult::Written);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("printed.pdf"));
        // Letter paper with 25 mm margins stands for a printer left in another setup. The printed
        // pages must still match the exported ones, so printing must not depend on the layout
        // found on the printer.
        printer.setPageLayout(otherPaper
                                  ? QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter)
                                  : report->PageLayout());
        // Prints the first two pages, {0, 1}, which are compared one by one with pages 1 and 2 of
        // the exported PDF.
        QCOMPARE(PrintReport(*report, printer, {0, 1}, Ignore), TExportResult::Written);

        const TReportTemplate& layout = report->Document().Template();
        const QMarginsF margins = layout.MarginsMm;
        const QSizeF paper = report->PageLayout().fullRect(QPageLayout::Millimeter).size();
        // At 10 px per mm this allows 2 pixels of difference.
        constexpr double Tolerance = 0.2;
        for (int page = 1; page <= 2; ++page) {
            const QImage exportedImage = RenderPdfPage(path("exported.pdf"), page, path("e"));
            const QImage printedImage = RenderPdfPage(path("printed.pdf"), page, path("p"));
            // Equal pixel sizes mean the printed page has the exported paper size and orientation.
            QCOMPARE(printedImage.size(), exportedImage.size());
            const TPageGeometry exported = PageGeometry(exportedImage);
            const TPageGeometry printed = PageGeometry(printedImage);
            QVERIFY2(
                SamePositions(printed.Vertical, exported.Vertical, Tolerance),
                qPrintable(Millimetres(printed.Vertical) + " | " + Millimetres(exported.Vertical)));
            QVERIFY2(SamePositions(printed.Horizontal, exported.Horizontal, Tolerance),
                     qPrintable(Millimetres(printed.Horizontal) + " | " +
                                Millimetres(exported.Horizontal)));
            // The four edges go into lists so that SamePositions and Millimetres can compare and
            // print them like the line positions.
            const QList<double> inkEdges = {printed.Ink.left(), printed.Ink.top(),
                                            printed.Ink.right(), printed.Ink.bottom()};
            const QList<double> exportedEdges = {exported.Ink.left(), exported.Ink.top(),
                                                 exported.Ink.right(), exported.Ink.bottom()};
            QVERIFY2(SamePositions(inkEdges, exportedEdges, Tolerance),
                     qPrintable(Millimetres(inkEdges) + " | " + Millimetres(exportedEdges)));

            // The table's edges and columns where the template puts them, the header and the
            // rows as high, and the page number above the bottom margin.
            QList<double> columnEdges{margins.left()};
            // The expected vertical lines are the left margin followed by the running sum of the
            // column widths. For example, a 10 mm margin and widths 20 and 30 give lines at 10, 30
            // and 60.
            for (const TReportColumn& column : layout.Columns)
                columnEdges << columnEdges.back() + column.WidthMm;
            QVERIFY2(SamePositions(printed.Vertical, columnEdges, Tolerance),
                     qPrintable(Millimetres(printed.Vertical)));
            // Only page 2 is checked here, because page 1 has the title above its table. On page 2
            // the frame must start at the top margin, with lines below the column header band and
            // below each of the first two rows.
            if (page == 2) {
                const double top = margins.top();
                const double header = top + ReportBand::HeaderHeight;
                const QList<double> expected{top, header, header + ReportBand::RowHeight,
                                             header + 2 * ReportBand::RowHeight};
                // Only the first four horizontal lines are compared. Lines further down are left
                // to the comparison with the exported page above.
                QVERIFY2(SamePositions(printed.Horizontal.mid(0, 4), expected, Tolerance),
                         qPrintable(Millimetres(printed.Horizontal)));
            }
            // Everything printed, the page number included, must end above the bottom margin.
            QVERIFY(printed.Ink.bottom() <= paper.height() - margins.bottom());
        }
    }

    // A record number too wide for its column is set smaller, whole on its row, within its
    // cell's frame and not below the smallest readable size.
    void numbersFitTheirCells_data()
    {
        QTest::addColumn<bool>("comments");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }

    void numbersFitTheirCells()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QFETCH(bool, comments);
        // PDF coordinates are in points, 72 per inch, and an inch is 25.4 mm, so 1 mm is about
        // 2.835 points.
        constexpr double PointsPerMm = 72 / 25.4;
        // Thirty records numbered 65535 down to 65506, all five digits wide.
        const TReportArchive archive = MakeReportArchive(devAN, 30, ruRU, 65535);
        const auto report = Prepare(archive, comments, 1, 30);
        // One page, so every record number must be among the words of page 1.
        QCOMPARE(report->PageCount(), 1);
        QString error;
        QCOMPARE(ExportReport(*report, TExportFormat::Pdf, path("numbers.pdf"), Ignore, error),
                 TExportResult::Written);
        const auto words = PdfWords(path("numbers.pdf"), 1);
        QVERIFY(!words.isEmpty());

        const TReportTemplate& layout = report->Document().Template();
        // Column 2, the record-number column, starts after the left margin and the widths of
        // columns 0 and 1, converted to points.
        const double left =
            (layout.MarginsMm.left() + layout.Columns[0].WidthMm + layout.Columns[1].WidthMm) *
            PointsPerMm;
        const double right = left + layout.Columns[2].WidthMm * PointsPerMm;
        // Word boxes are as high as their font's ascent and descent: the times, set in the
        // data font, give the box of one point.
        const QString time = archive.BasicGrid.Cell(1, 1);
        // The box height per point of font size. If the time occurs more than once, the last match
        // is used.
        double perPoint = 0;
        for (const auto& word : words)
            if (word.first == time)
                perPoint = word.second.height() / ReportDataFont().pointSizeF();
        // perPoint stays 0 when the time was not found, which would make every size below
        // meaningless.
        QVERIFY(perPoint > 0);
        for (int row = 1; row <= 30; ++row) {
            const QString number = archive.BasicGrid.Cell(2, row);
            // Confirms the numbering the size checks rely on: row 1 is 65535 and row 30 is 65506.
            QCOMPARE(number, QString::number(65536 - row));
            int found = 0;
            for (const auto& word : words) {
                if (word.first != number)
                    continue;
                ++found;
                // The whole word box must lie between the column's left and right edges.
                QVERIFY2(word.second.left() >= left && word.second.right() <= right,
                         qPrintable(number));
                // Height divided by perPoint gives the font size in points. The 0.05 allows for
                // rounding in pdftotext's coordinates.
                QVERIFY(word.second.height() / perPoint >= ReportSmallestPointSize - 0.05);
                // Strictly smaller than the data font, so the number was in fact set smaller.
                QVERIFY(word.second.height() / perPoint < ReportDataFont().pointSizeF());
            }
            // Exactly one word equals the number, so it was neither split across lines nor printed
            // twice.
            QCOMPARE(found, 1);
        }
    }

    void imageNames_data()
    {
        QTest::addColumn<TExportFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("files");

        // The first page keeps the given name. Later pages get "_N" before the extension.
        QTest::newRow("one page") << TExportFormat::Png << "r.png" << 1 << QStringList{"r.png"};
        QTest::newRow("three pages") << TExportFormat::Png << "/a/r.png" << 3
                                     << QStringList{"/a/r.png", "/a/r_2.png", "/a/r_3.png"};
        // The page number is zero-padded to the number of digits in the page count, so 12 pages
        // give "_02" up to "_12". The dot in the folder name is not taken for an extension.
        QTest::newRow("padded to the page count")
            << TExportFormat::Jpeg << "/a.b/r.jpg" << 12
            << QStringList{"/a.b/r.jpg",    "/a.b/r_02.jpg", "/a.b/r_03.jpg", "/a.b/r_04.jpg",
                           "/a.b/r_05.jpg", "/a.b/r_06.jpg", "/a.b/r_07.jpg", "/a.b/r_08.jpg",
                           "/a.b/r_09.jpg", "/a.b/r_10.jpg", "/a.b/r_11.jpg", "/a.b/r_12.jpg"};
        // Without an extension the suffix goes at the end of the name.
        QTest::newRow("no extension")
            << TExportFormat::Png << "/a.b/r" << 2 << QStringList{"/a.b/r", "/a.b/r_2"};
        // A PDF holds every page, so it has one name whatever the page count.
        QTest::newRow("PDF is one file")
            << TExportFormat::Pdf << "r.pdf" << 5 << QStringList{"r.pdf"};
    }

    void imageNames()
    {
        QFETCH(TExportFormat, format);
        QFETCH(QString, name);
        QFETCH(int, pages);
        QFETCH(QStringList, files);
        QCOMPARE(ExportFileNames(format, name, pages), files);
    }

    void images_data()
    {
        QTest::addColumn<TExportFormat>("format");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("PNG, portrait")
            << TExportFormat::Png << false << "an.png" << QSize(1240, 1754);
        QTest::newRow("JPEG, landscape")
            << TExportFormat::Jpeg << true << "an.jpg" << QSize(1754, 1240);
    }

    void images()
    {
        QFETCH(TExportFormat, format);
        QFETCH(bool, comments);
        QFETCH(QString, name);
        QFETCH(QSize, size);

        const TReportArchive archive = MakeReportArchive(devAN, 60);
        const auto report = Prepare(archive, comments, 1, 60);
        QString error;
        QCOMPARE(ExportReport(*report, format, path(name), Ignore, error), TExportResult::Written);
        // The export's files are found through ExportFileNames, so the export and this function
        // must name pages alike.
        const QStringList files = ExportFileNames(format, path(name), report->PageCount());
        QCOMPARE(files.size(), report->PageCount());
        for (const QString& file : files) {
            const QImage image(file);
            QCOMPARE(image.size(), size);
            // Every page has its header, rows and footer printed.
            int dark = 0;
            // Every second pixel in both directions is sampled, a quarter of the page. More than
            // 2000 samples darker than mid-grey means the page has content drawn, not just a blank
            // background.
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    dark += qGray(image.pixel(x, y)) < 128;
            QVERIFY(dark > 2000);
        }
    }

    void html()
    {
        TReportArchive archive = MakeReportArchive(devTL, 4);
        // A comment with HTML special characters, apostrophes and a \r line break.
        archive.Driver->SetComment(1, "'a < b & c'\rnext");
        const auto report = Prepare(archive, true, 1, 4);
        QString error;
        QCOMPARE(ExportReport(*report, TExportFormat::Html, path("r.html"), Ignore, error),
                 TExportResult::Written);
        const QString html = QString::fromUtf8(ReadAll(path("r.html")));
        // One table for the whole report. Five rows are the title row plus four records, and eight
        // "<th " cells are the seven data columns plus Комментарий.
        QCOMPARE(html.count("<table>"), 1);
        QCOMPARE(html.count("<tr>"), 5);
        QCOMPARE(html.count("<th "), 8);
        QVERIFY(html.contains("<h1>Измеренные значения прочности</h1>"));
        QVERIFY(html.contains(">Комментарий</th>"));
        // '<' and '&' become entities, apostrophes stay as they are, and the \r becomes <br>
        // inside a cell of class "comment".
        QVERIFY(html.contains("<td class=\"comment\">'a &lt; b &amp; c'<br>next</td>"));
        // Cell(5, 4) is a value of the last record, written in a plain cell.
        QVERIFY(html.contains("<td>" + archive.BasicGrid.Cell(5, 4) + "</td>"));
    }

    void text()
    {
        TReportArchive archive = MakeReportArchive(devFX, 3);
        archive.Driver->SetComment(0, "'two words'\rsecond");
        const auto report = Prepare(archive, true, 1, 3);
        QString error;
        QCOMPARE(ExportReport(*report, TExportFormat::Text, path("r.txt"), Ignore, error),
                 TExportResult::Written);
        const QByteArray bytes = ReadAll(path("r.txt"));
        // The file starts with the UTF-8 byte order mark EF BB BF, which mid(3) strips before
        // decoding.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
        // Title, creation line and a blank line, then one line of column titles, three record
        // lines, and an empty piece after the final CRLF: 3 + 1 + 3 + 1 = 8.
        QCOMPARE(lines.size(), 3 + 1 + 3 + 1);
        QCOMPARE(lines[0], QString("Измеренные значения прочности"));
        QVERIFY(lines[1].startsWith("( отчет создан "));
        QCOMPARE(lines[2], QString());
        QCOMPARE(lines[3].split('\t').size(), 8);
        QCOMPARE(lines[3].split('\t').back(), QString("Комментарий"));
        QStringList first;
        for (int col = 0; col < 7; ++col)
            first << archive.BasicGrid.Cell(col, 1);
        // The comment's \r turns into a space, so each record stays on one line and its fields
        // stay tab-separated.
        first << "'two words' second";
        QCOMPARE(lines[4], first.join('\t'));
        // The file ends with CRLF, which leaves an empty last piece.
        QCOMPARE(lines.back(), QString());
    }

    // Whatever the format, an existing target is replaced only after Yes.
    void overwrite_data()
    {
        QTest::addColumn<TExportFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<IPrompts::TAnswer>("answer");
        QTest::addColumn<bool>("replaced");

        QTest::newRow("PDF, No") << TExportFormat::Pdf << "o.pdf"
                                 << "o.pdf" << IPrompts::No << false;
        // Closing the question box counts like No.
        QTest::newRow("HTML, box closed") << TExportFormat::Html << "o.html"
                                          << "o.html" << IPrompts::Closed << false;
        // Exporting to o.png with only o_2.png present must still ask, about page 2's file, so
        // every page's file is checked, not just the name given.
        QTest::newRow("page 2 of the images, No") << TExportFormat::Png << "o.png"
                                                  << "o_2.png" << IPrompts::No << false;
        QTest::newRow("text, Yes") << TExportFormat::Text << "o.txt"
                                   << "o.txt" << IPrompts::Yes << true;
    }

    void overwrite()
    {
        QFETCH(TExportFormat, format);
        QFETCH(QString, name);
        QFETCH(QString, existing);
        QFETCH(IPrompts::TAnswer, answer);
        QFETCH(bool, replaced);

        // A directory of its own, so the entry list below shows only what this export left.
        QTemporaryDir target;
        const QByteArray kept = "kept";
        WriteAll(target.filePath(existing), kept);
        const TReportArchive archive = MakeReportArchive(devAN, 60);
        const auto report = Prepare(archive, false, 1, 60);
        TScriptPrompts prompts;
        // One scripted answer, for the one question expected.
        prompts.Answers = {answer};
        const TExportResult result =
            TReportOutput(prompts, ruRU, nullptr).Export(*report, format, target.filePath(name));

        // The question names the existing file with native separators, which is not always the
        // name that was passed in.
        const QString question = QStringLiteral("Файл %1 существует. Перезаписать?")
                                     .arg(QDir::toNativeSeparators(target.filePath(existing)));
        // Exactly one question, even when only one of several page files exists.
        QCOMPARE(prompts.Questions, QStringList{question});
        QCOMPARE(result, replaced ? TExportResult::Written : TExportResult::Declined);
        // The old content survives exactly when the answer was not Yes.
        QCOMPARE(ReadAll(target.filePath(existing)) == kept, !replaced);
        if (!replaced)
            QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{existing});
    }

    void noQuestionForNewFile()
    {
        const TReportArchive archive = MakeReportArchive(devAN, 3);
        const auto report = Prepare(archive, false, 1, 3);
        TScriptPrompts prompts;
        QCOMPARE(TReportOutput(prompts, enUS, nullptr)
                     .Export(*report, TExportFormat::Pdf, path("new.pdf")),
                 TExportResult::Written);
        // With no file in the way no question is asked.
        QVERIFY(prompts.Questions.isEmpty());
        // "%PDF" is the header every PDF file starts with.
        QVERIFY(ReadAll(path("new.pdf")).startsWith("%PDF"));
    }

    // A cancelled export leaves the previous file as it was, not a truncated one.
    void cancelKeepsTheFile_data()
    {
        QTest::addColumn<TExportFormat>("format");
        QTest::newRow("PDF") << TExportFormat::Pdf;
        QTest::newRow("HTML") << TExportFormat::Html;
        QTest::newRow("text") << TExportFormat::Text;
    }

    void cancelKeepsTheFile()
    {
        QFETCH(TExportFormat, format);
        // 1200 records give the export enough progress steps for the callback to stop it partway.
        const TReportArchive archive = MakeReportArchive(devAN, 1200);
        const auto report = Prepare(archive, false, 1, 1200);
        const QString file = path("cancelled");
        WriteAll(file, "previous");
        int calls = 0;
        QString error;
        const TExportResult result = ExportReport(
            *report, format, file, [&](int, int) { return ++calls < 2; }, error);
        QCOMPARE(result, TExportResult::Cancelled);
        // The old file is byte for byte as before, so a cancelled export must not have written
        // into it.
        QCOMPARE(ReadAll(file), QByteArray("previous"));
    }

    void unwritableFolder()
    {
        const TReportArchive archive = MakeReportArchive(devAN, 3);
        const auto report = Prepare(archive, false, 1, 3);
        // The subfolders do not exist and nothing creates them, so the file cannot be opened for
        // writing.
        const QString file = path("missing/folder/r.pdf");
        QString error;
        QCOMPARE(ExportReport(*report, TExportFormat::Pdf, file, Ignore, error),
                 TExportResult::Failed);
        // A failure must come with a reason in `error`.
        QVERIFY(!error.isEmpty());

        TScriptPrompts prompts;
        // Through TReportOutput the same failure reaches the user as exactly one error prompt. In
        // English it names the native path, followed by the reason after ": ".
        QCOMPARE(TReportOutput(prompts, enUS, nullptr).Export(*report, TExportFormat::Html, file),
                 TExportResult::Failed);
        QCOMPARE(prompts.Errors.size(), 1);
        QVERIFY(prompts.Errors[0].startsWith("Cannot write the file " +
                                             QDir::toNativeSeparators(file) + ": "));
    }
};

// QTEST_MAIN provides main() and runs each private slot. The moc include is needed because a
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestReportExport)
#include "tst_report_export.moc"
