// The report preview: shown by ShowRangeReport in the interface language, page navigation,
// zoom, the page drawn on screen, and exports through the file dialog with its filter.
#include "app/qt_prompts.h"
#include "app/report_commands.h"
#include "app/report_page_view.h"
#include "app/report_preview.h"
#include "common/report_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

Q_DECLARE_METATYPE(TExportFormat)

class TestReportPreview : public QObject
{
    Q_OBJECT

    TReportArchive archive = MakeReportArchive(devAN, 120);
    // Shared by every test row; exportAs clears Filters and sets SaveFile before each export, then
    // reads back the recorded filter and checks that Questions stayed empty.
    TScriptPrompts prompts;

    // Opens a preview over records 1 to 120 of the fixture archive and ignores the string
    // callback. The caller owns the result: captions lets close() delete it, while the other tests
    // switch off WA_DeleteOnClose and hold it in a unique_ptr.
    TReportPreview* show(TLang lang)
    {
        return ShowRangeReport(
            {archive.Driver.get(), &archive.BasicGrid, lang, false}, {1, 120},
            [](const QString&) {}, prompts, nullptr);
    }

private slots:
    void captions_data()
    {
        QTest::addColumn<TLang>("lang");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pageOf");
        // With 120 records the preview is expected to show three pages, so the page label reads
        // "of 3" in the chosen language.
        QTest::newRow("Russian") << ruRU << "Предварительный просмотр"
                                 << "из 3";
        QTest::newRow("English") << enUS << "Preview"
                                 << "of 3";
    }

    void captions()
    {
        QFETCH(TLang, lang);
        QFETCH(QString, title);
        QFETCH(QString, pageOf);
        // QPointer becomes null once the widget is deleted, which is how the end of the test sees
        // that closing destroyed the preview.
        QPointer<TReportPreview> preview = show(lang);
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), title);
        QStringList labels;
        for (QLabel* label : preview->findChildren<QLabel*>())
            labels << label->text();
        // Joining every label text with '|' puts all of them in the failure message when the page
        // label is not found.
        QVERIFY2(labels.contains(pageOf), qPrintable(labels.join('|')));
        preview->close();
        // Deletion on close is deferred to the event loop, so the check has to poll until the
        // pointer clears.
        QTRY_VERIFY(!preview);
    }

    void navigation()
    {
        std::unique_ptr<TReportPreview> preview(show(ruRU));
        preview->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* pageBox = preview->findChild<QSpinBox*>();
        QVERIFY(pageBox);
        // CurrentPage counts from 0 while the spin box counts from 1, so setting the box to 2
        // selects page index 1.
        QCOMPARE(preview->CurrentPage(), 0);
        QCOMPARE(pageBox->maximum(), 3);

        pageBox->setValue(2);
        QCOMPARE(preview->CurrentPage(), 1);
        // Requests outside the range are clamped: 99 gives the last index, 2, with the box at 3,
        // and -4 gives index 0 with the box at 1.
        preview->SetCurrentPage(99);
        QCOMPARE(preview->CurrentPage(), 2);
        QCOMPARE(pageBox->value(), 3);
        preview->SetCurrentPage(-4);
        QCOMPARE(preview->CurrentPage(), 0);
        QCOMPARE(pageBox->value(), 1);
    }

    // The page on show is drawn, and the whole-page zoom needs no scrolling.
    void pageOnScreen()
    {
        std::unique_ptr<TReportPreview> preview(show(ruRU));
        preview->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* view = preview->findChild<TReportPageView*>();
        QVERIFY(view);
        auto* zoom = preview->findChild<QComboBox*>();
        QVERIFY(zoom);
        // Entry 1 of the zoom box is the whole-page mode, which must fit the page without a
        // vertical scroll range.
        zoom->setCurrentIndex(1);
        QCOMPARE(view->ZoomMode(), TReportPageView::WholePage);
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);

        // Every second pixel in each direction is sampled. More than 1000 near-white samples (gray
        // above 250) show the paper, and more than 100 dark ones (below 100) show drawn content.
        const QImage shot = view->viewport()->grab().toImage();
        int white = 0;
        int dark = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) {
                const int gray = qGray(shot.pixel(x, y));
                white += gray > 250;
                dark += gray < 100;
            }
        QVERIFY(white > 1000);
        QVERIFY(dark > 100);

        // The last zoom entry is a percentage large enough that the page needs vertical scrolling.
        zoom->setCurrentIndex(zoom->count() - 1);
        QCOMPARE(view->ZoomMode(), TReportPageView::Percent);
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
    }

    // A name typed without an extension gets the format's; an empty name exports nothing.
    void exportAs_data()
    {
        QTest::addColumn<TExportFormat>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("filter");
        QTest::newRow("PDF") << TExportFormat::Pdf << "out"
                             << "out.pdf"
                             << "PDF (*.pdf)";
        // The typed ".htm" is kept even though the filter offers only "*.html"; the extension is
        // appended only when none was typed.
        QTest::newRow("HTML, own extension") << TExportFormat::Html << "out.htm"
                                             << "out.htm"
                                             << "HTML (*.html)";
        QTest::newRow("JPEG") << TExportFormat::Jpeg << "out"
                              << "out.jpg"
                              << "JPEG (*.jpg)";
        // An empty name makes SaveFile a null string, the same as a dialog closed without a
        // choice.
        QTest::newRow("cancelled") << TExportFormat::Text << ""
                                   << ""
                                   << "TXT (*.txt)";
    }

    void exportAs()
    {
        QFETCH(TExportFormat, format);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, filter);

        QTemporaryDir dir;
        std::unique_ptr<TReportPreview> preview(show(enUS));
        preview->setAttribute(Qt::WA_DeleteOnClose, false);
        prompts.Filters.clear();
        // Names are placed inside the temporary folder, so written files go away with it.
        prompts.SaveFile = typed.isEmpty() ? QString() : dir.filePath(typed);
        const TExportResult result = preview->ExportAs(format);
        // The file dialog shows the format's one pattern once.
        QCOMPARE(prompts.Filters.size(), 1);
        QCOMPARE(QtNameFilters(prompts.Filters.front()), QStringList{filter});
        if (written.isEmpty()) {
            QCOMPARE(result, TExportResult::Cancelled);
            // A cancelled export must leave the folder empty, not even holding an empty file.
            QVERIFY(QDir(dir.path()).isEmpty());
        } else {
            QCOMPARE(result, TExportResult::Written);
            QVERIFY(QFileInfo::exists(dir.filePath(written)));
        }
        // None of these exports may ask the user anything.
        QVERIFY(prompts.Questions.isEmpty());
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
