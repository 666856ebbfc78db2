// The statistics block of the reports: below the last row where the last page has room for
// it, else on a page of its own without the table's header; the rows before it laid out as
// without it; its figures in the HTML export.
#include "common/report_fixture.h"

#include "report/report_export.h"
#include "report/report_painter.h"
#include "report/report_source.h"
#include "report/report_statistics.h"

#include <QPainter>

namespace
{

constexpr double Dpi = 100;

std::unique_ptr<TReportLayout> Report(const TReportArchive& archive, bool statistics,
                                      bool comments = false)
{
    TReportSource source{archive.Driver.get(), &archive.BasicGrid, ruRU, comments, {}, statistics};
    return PrepareRangeReport(source, {1, archive.BasicGrid.RowCount() - 1}, [](const QString&) {});
}

QImage Page(const TReportLayout& layout, int page)
{
    const QSizeF paper = layout.PageLayout().fullRect(QPageLayout::Millimeter).size();
    QImage image(int(paper.width() / 25.4 * Dpi), int(paper.height() / 25.4 * Dpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(Dpi / 0.0254));
    image.setDotsPerMeterY(int(Dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    TReportPainter(layout, painter).PaintPage(page);
    return image;
}

// Whether anything is drawn on the vertical line `xMm` between `fromMm` and `toMm`.
bool InkedAt(const QImage& page, double xMm, double fromMm, double toMm)
{
    const int x = int(xMm / 25.4 * Dpi);
    for (int y = int(fromMm / 25.4 * Dpi); y <= int(toMm / 25.4 * Dpi); ++y) {
        if (page.pixelColor(x, y) != Qt::white)
            return true;
    }
    return false;
}

} // namespace

class TestReportStatistics : public QObject
{
    Q_OBJECT

private slots:
    void placement_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<bool>("ownPage");
        // Page 1 of the portrait report holds 237 mm of rows of 5 mm; the block of model AN
        // without a required value takes 62 mm.
        QTest::newRow("one record") << 1 << false << false;
        QTest::newRow("the block fills page 1 exactly") << 35 << false << false;
        QTest::newRow("one record more") << 36 << false << true;
        QTest::newRow("page 1 full") << 47 << false << true;
        QTest::newRow("one row on page 2") << 48 << false << false;
        QTest::newRow("landscape, with comments, one record") << 1 << true << false;
        QTest::newRow("landscape, with comments, many pages") << 300 << true << false;
    }

    void placement()
    {
        QFETCH(int, records);
        QFETCH(bool, comments);
        QFETCH(bool, ownPage);
        const TReportArchive archive = MakeReportArchive(devAN, records);
        const auto off = Report(archive, false, comments);
        const auto on = Report(archive, true, comments);

        if (!comments || records == 1)
            QCOMPARE(on->PageCount(), off->PageCount() + (ownPage ? 1 : 0));
        const int last = on->PageCount() - 1;
        for (int page = 0; page <= last; ++page) {
            QCOMPARE(on->Page(page).Statistics, page == last);
            if (page < off->PageCount()) {
                const auto& a = off->Page(page).Slices;
                const auto& b = on->Page(page).Slices;
                QCOMPARE(b.size(), a.size());
                for (size_t i = 0; i < a.size(); ++i)
                    QCOMPARE(b[i].Row, a[i].Row);
            }
        }
        QCOMPARE(on->Page(last).Slices.empty(), on->PageCount() > off->PageCount());

        // The table's header runs across the whole table; the block is narrower, so right of
        // it the header band of a page of the block alone stays blank.
        const QMarginsF margins = on->PageLayout().margins(QPageLayout::Millimeter);
        const double right = margins.left() + on->Document().Template().TableWidthMm() - 5;
        const double headerTop = last == 0 ? margins.top() + 17 : margins.top();
        const QImage page = Page(*on, last);
        QCOMPARE(InkedAt(page, right, headerTop, headerTop + ReportBand::HeaderHeight),
                 !on->Page(last).Slices.empty());
    }

    void html()
    {
        const TReportArchive archive = MakeReportArchive(devTL, 12);
        QTemporaryDir dir;
        QString error;
        for (const bool statistics : {false, true}) {
            const auto report = Report(archive, statistics);
            const QString file = dir.filePath(statistics ? "on.html" : "off.html");
            QCOMPARE(ExportReport(
                         *report, TExportFormat::Html, file, [](int, int) { return true; }, error),
                     TExportResult::Written);
            QFile read(file);
            QVERIFY(read.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(read.readAll());
            QCOMPARE(html.contains(QStringLiteral("<h2>Статистика</h2>")), statistics);
            if (statistics) {
                for (const TStatRow& row : report->Document().Statistics()->Rows)
                    QVERIFY2(html.contains(
                                 QStringLiteral("<tr><td>%1</td><td>%2</td>")
                                     .arg(row.Caption.toHtmlEscaped(), row.Value.toHtmlEscaped())),
                             qPrintable(row.Caption));
            }
        }
    }
};

QTEST_MAIN(TestReportStatistics)
#include "tst_report_statistics.moc"
