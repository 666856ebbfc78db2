// The report engine's layout: rows per page, the title band on the first page only, rows that
// grow with wrapped names and comments while other texts keep one line, rows taller than a page
// split between lines, new paper.
#include "common/report_fixture.h"
#include "report/report_source.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

// Registers the model type with Qt's meta-type system so the test data tables below can hold a
// column of it and QFETCH can read it back.
Q_DECLARE_METATYPE(TKadrelType)

namespace
{

// Height left for rows on a page, title band excluded.
double BodyHeight(const QPageLayout& page)
{
    // Height in millimetres between the top and bottom margins, less the header and footer bands;
    // the caller takes off the title band itself, and only for the first page.
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    return page.fullRect(QPageLayout::Millimeter).height() - margins.top() - margins.bottom() -
           ReportBand::HeaderHeight - ReportBand::FooterHeight;
}

// Reports rows 1 to `rows` of the basic grid in the ruRU locale, with or without the comment
// column; the string callback does nothing here. With `rows` 0 the range is {1, 0}, which the "no
// rows" case expects to give one empty page.
std::unique_ptr<TReportLayout> Prepare(const TReportArchive& archive, bool comments, int rows)
{
    return PrepareRangeReport({archive.Driver.get(), &archive.BasicGrid, ruRU, comments}, {1, rows},
                              [](const QString&) {});
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    // Every line of every row is printed once, in order; no page overflows; the first page
    // leaves room for the title band.
    void pagination_data()
    {
        QTest::addColumn<TKadrelType>("model");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<int>("rows");
        // Index of the row given a many-line comment, or -1 for none; `tallLines` is its line
        // count.
        QTest::addColumn<int>("tallRow");
        QTest::addColumn<int>("tallLines");
        // Whole rows expected on each page; an empty list skips that check.
        QTest::addColumn<QList<int>>("rowsPerPage");
        QTest::addColumn<int>("newestNumber");

        // The first page holds three rows fewer than the others (47 against 50), the room the
        // title band takes: 47 + 50 + 23 = 120.
        QTest::newRow("AN, 120 rows")
            << devAN << false << 120 << -1 << 0 << QList<int>{47, 50, 23} << 0;
        QTest::newRow("AN, exactly one page")
            << devAN << false << 47 << -1 << 0 << QList<int>{47} << 0;
        QTest::newRow("AN, one row more")
            << devAN << false << 48 << -1 << 0 << QList<int>{47, 1} << 0;
        QTest::newRow("no rows") << devAN << false << 0 << -1 << 0 << QList<int>{0} << 0;
        // Rows 0 to 24 fill the first page; row 25, at 12 lines, does not fit in what is left, so
        // it moves whole to the second page with the 15 rows from 25 to 39.
        QTest::newRow("TL comments, a tall comment moves to the next page")
            << devTL << true << 40 << 25 << 12 << QList<int>{25, 15} << 0;
        // A 150-line comment is taller than a page, so it must be split; the per-page counts are
        // not checked.
        QTest::newRow("EG comments, a comment taller than a page")
            << devEG << true << 30 << 3 << 150 << QList<int>{} << 0;
        // One line per row, as for every other model, however long the record numbers.
        QTest::newRow("AN comments, the highest record numbers")
            << devAN << true << 80 << -1 << 0 << QList<int>{31, 34, 15} << 65535;
        QTest::newRow("TL comments, the highest record numbers")
            << devTL << true << 80 << -1 << 0 << QList<int>{31, 34, 15} << 65535;
    }

    void pagination()
    {
        QFETCH(TKadrelType, model);
        QFETCH(bool, comments);
        QFETCH(int, rows);
        QFETCH(int, tallRow);
        QFETCH(int, tallLines);
        QFETCH(QList<int>, rowsPerPage);
        QFETCH(int, newestNumber);

        // The archive always has at least one record, even when the report covers none.
        TReportArchive archive = MakeReportArchive(model, std::max(rows, 1), ruRU, newestNumber);
        if (tallRow >= 0) {
            QStringList lines;
            for (int i = 0; i < tallLines; ++i)
                lines << QStringLiteral("line%1").arg(i);
            // Lines are joined with '\r', which ends a line in a cell (see wrappingOfLikeTexts),
            // so the row should have exactly `tallLines` lines.
            archive.Driver->SetComment(tallRow, lines.join('\r'));
        }
        const auto report = Prepare(archive, comments, rows);
        QVERIFY(report);
        if (tallRow >= 0)
            QCOMPARE(report->RowLines(tallRow), tallLines);

        const double body = BodyHeight(report->PageLayout());
        // The title, date and gap bands that sit on the first page only.
        const double title =
            ReportBand::TitleHeight + ReportBand::DateHeight + ReportBand::TitleGap;
        int row = 0;
        int line = 0;
        QList<int> counted;
        // Each slice must pick up at the row and line where the one before it stopped. A row
        // counts as whole on the page where its last line lands, so a split row is counted on its
        // final page only.
        for (int p = 0; p < report->PageCount(); ++p) {
            double used = 0;
            int whole = 0;
            for (const TReportSlice& slice : report->Page(p).Slices) {
                QCOMPARE(slice.Row, row);
                QCOMPARE(slice.FirstLine, line);
                // A slice may be taller than its lines, but never shorter.
                QVERIFY(slice.HeightMm >= slice.LineCount * report->LineHeightMm());
                used += slice.HeightMm;
                line += slice.LineCount;
                if (line == report->RowLines(row)) {
                    ++row;
                    line = 0;
                    ++whole;
                }
            }
            // The 1e-6 allows for rounding in the sum of the heights.
            QVERIFY2(used <= body - (p == 0 ? title : 0) + 1e-6, qPrintable(QString::number(p)));
            counted << whole;
        }
        QCOMPARE(row, rows);
        if (!rowsPerPage.isEmpty())
            QCOMPARE(counted, rowsPerPage);
        if (tallLines > 0) {
            // The tall row spans more than one page exactly when its full height is more than a
            // page's body. The body here ignores the title band.
            const double tallHeight = report->SliceHeightMm(tallRow, 0, tallLines);
            const bool split = tallHeight > body;
            int pagesOfTall = 0;
            for (int p = 0; p < report->PageCount(); ++p)
                for (const TReportSlice& slice : report->Page(p).Slices)
                    pagesOfTall += slice.Row == tallRow;
            QCOMPARE(pagesOfTall > 1, split);
        }
    }

    // Only names and comments wrap, at blanks; a word wider than its column sets the cell
    // smaller, down to the smallest readable size, and only a word too wide even then is
    // broken. Numbers, dates, times, classes and conditions keep one line whatever their width.
    void cellLines_data()
    {
        // Column 11 is the comment, which is set through the driver; the other columns are written
        // into grid row 1, the first row the report covers.
        QTest::addColumn<int>("col"); // of model AN's template with comments, 11 the comment
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<bool>("smaller");
        QTest::addColumn<bool>("wordsWhole");

        // Forty wide Cyrillic letters. Twenty make a material name wider than its column that
        // still fits once the font is smaller, so it stays on one line.
        const QString wide = QString("Ж").repeated(40);
        QTest::newRow("record number") << 2 << "65535" << false << false << true;
        QTest::newRow("date and time") << 0 << "14.06.2024 16:20:00" << false << false << true;
        QTest::newRow("class") << 5 << "B 27.5 / B 30" << false << false << true;
        QTest::newRow("condition") << 9 << "24 x 48 mm, 16 x 35 mm" << false << false << true;
        QTest::newRow("material of words")
            << 6 << "Бетон тяжелый мелкозернистый на гранитном щебне" << true << false << true;
        QTest::newRow("material of one word") << 6 << wide.left(20) << false << true << true;
        QTest::newRow("comment of words")
            << 11 << QString("Отрыв по клеевому слою, ").repeated(8) << true << false << true;
        QTest::newRow("comment of lines and words")
            << 11 << "'first line'\r" + QString("word ").repeated(40) << true << false << true;
        QTest::newRow("comment with a word wider than the column")
            << 11 << "см. " + wide + " далее" << true << true << true;
        // A 300-letter word does not fit even at the smallest size, so it is broken and its words
        // no longer match the text.
        QTest::newRow("comment of one word too wide at the smallest size")
            << 11 << QString("ABCDEFGHIJ").repeated(30) << true << true << false;
    }

    void cellLines()
    {
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        QFETCH(bool, smaller);
        QFETCH(bool, wordsWhole);

        TReportArchive archive = MakeReportArchive(devAN, 2);
        if (col == 11)
            archive.Driver->SetComment(0, text);
        else
            archive.BasicGrid.SetCell(col, 1, text);
        const auto report = Prepare(archive, true, 2);
        QVERIFY(report);
        const TReportColumn& column = report->Document().Template().Columns[size_t(col)];
        const QStringList lines = report->CellLines(0, col);
        const double size = report->CellPointSize(0, col);
        QCOMPARE(lines.size() > 1, wraps);
        QCOMPARE(report->RowLines(0), int(lines.size()));
        // Only a row of more than one line grows past the one-line row height.
        QCOMPARE(report->Page(0).Slices[0].HeightMm > ReportBand::RowHeight, wraps);
        QCOMPARE(size < ReportDataFont().pointSizeF(), smaller);
        QVERIFY(size >= ReportSmallestPointSize);
        // The other cells of the row keep their one line.
        QCOMPARE(report->CellLines(0, col == 0 ? 1 : 0).size(), 1);
        // A column that does not wrap keeps the text exactly, on one line.
        if (!column.Wraps) {
            QCOMPARE(lines, QStringList{text});
            return;
        }

        // Lines are measured at 1200 dpi. The room is the column width less the padding on both
        // sides, turned into pixels: 25.4 mm gives 1200 px. Half a pixel is allowed for rounding.
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(int(1200 / 0.0254));
        device.setDotsPerMeterY(int(1200 / 0.0254));
        QFont font = ReportDataFont();
        font.setPointSizeF(size);
        const QFontMetricsF metrics(font, &device);
        const double room =
            (column.WidthMm - 2 * ReportBand::CellPadX) * device.logicalDpiX() / 25.4;
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= room + 0.5, qPrintable(line));
        // With every blank removed, the lines put together must equal the text: wrapping drops or
        // adds nothing but blanks.
        const QRegularExpression blanks("\\s+");
        QString joined = lines.join(QString());
        QCOMPARE(joined.remove(blanks), QString(text).remove(blanks));
        QStringList words;
        for (const QString& line : lines)
            words << line.split(blanks, Qt::SkipEmptyParts);
        // The word lists match only when no word was broken across lines.
        QCOMPARE(words == text.split(blanks, Qt::SkipEmptyParts), wordsWhole);
    }

    // Comments that differ only in their digits break at the same places, each line keeping
    // its own digits; every kind of line end ends a line, the last one an empty line.
    void wrappingOfLikeTexts()
    {
        // Two 301-character comments that differ only in their digits. The third uses \r\n, \n and
        // \r as line ends, and its final \r should give an empty last line.
        const QStringList comments = {"N" + QString("1234567890").repeated(30),
                                      "N" + QString("9876543210").repeated(30), "a\r\nb\nc\rd\r"};
        TReportArchive archive = MakeReportArchive(devFX, 3);
        for (int row = 0; row < 3; ++row)
            archive.Driver->SetComment(row, comments[row]);
        const auto report = Prepare(archive, true, 3);
        QVERIFY(report);
        // The comment column is the last column of the template.
        const int commentCol = report->Document().ColumnCount() - 1;
        const QStringList first = report->CellLines(0, commentCol);
        const QStringList second = report->CellLines(1, commentCol);
        QVERIFY(first.size() > 1);
        // Joining with nothing must give the comment back, so a break inside the long word loses
        // no character.
        QCOMPARE(first.join(QString()), comments[0]);
        QCOMPARE(second.join(QString()), comments[1]);
        // Equal line counts and equal lengths on each line show that both comments break at the
        // same places.
        QCOMPARE(second.size(), first.size());
        for (int i = 0; i < first.size(); ++i)
            QCOMPARE(second[i].size(), first[i].size());
        QCOMPARE(report->CellLines(2, commentCol), (QStringList{"a", "b", "c", "d", ""}));
    }

    void otherPaper()
    {
        const TReportArchive archive = MakeReportArchive(devAN, 120);
        const auto report = Prepare(archive, false, 120);
        QCOMPARE(report->PageCount(), 3);
        QPageLayout a5 = report->PageLayout();
        a5.setPageSize(QPageSize(QPageSize::A5));
        // Setting the smaller A5 page lays the report out again, so the same 120 rows need more
        // pages.
        report->SetPageLayout(a5);
        QVERIFY(report->PageCount() > 3);
        // No row here has more than one line, so each slice is one whole row and the slices add up
        // to 120.
        int rows = 0;
        for (int p = 0; p < report->PageCount(); ++p)
            rows += int(report->Page(p).Slices.size());
        QCOMPARE(rows, 120);
    }
};

QTEST_MAIN(TestReportLayout)
#include "tst_report_layout.moc"
