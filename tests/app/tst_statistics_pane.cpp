// The statistics pane in the real window: the figures of the selected records, or of all of
// them while one row is selected, following the records, the units and the language; the
// required value as a number or a class and an entry that is neither; the marks of the records
// below it; the pane and the report option kept between runs; and the statistics block that
// ends the reports only while the option is on.
#include "window_fixture.h"

#include "app/report_preview.h"
#include "app/statistics_pane.h"
#include "models/kadrel_model.h"
#include "models/statistics_text.h"
#include "report/report_export.h"
#include "report/report_statistics.h"

#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <numeric>

namespace
{

const QColor MarkColor(200, 30, 30);

// Looks the pane up by object name among the window's children; findChild yields a null pointer
// when no such child exists, so callers rely on the window always creating it.
TStatisticsPane* Pane(const TWindowFixture& fx)
{
    return fx.Window->findChild<TStatisticsPane*>("StatisticsPane");
}

// The figures the pane shows, a caption, value and note a row.
QList<QStringList> PaneFigures(const TWindowFixture& fx)
{
    // The loop reads the first three columns of every row and expects an item in each cell,
    // because a missing item would be dereferenced.
    const auto* table = fx.Window->findChild<QTableWidget*>("StatisticsFigures");
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < 3; ++col)
            cells << table->item(row, col)->text();
        rows << cells;
    }
    return rows;
}

// Turns computed rows into the same caption, value and note triples that PaneFigures reads, so a
// single QCOMPARE checks the whole table.
QList<QStringList> AsLists(const std::vector<TStatRow>& rows)
{
    QList<QStringList> lists;
    for (const TStatRow& row : rows)
        lists << QStringList{row.Caption, row.Value, row.Note};
    return lists;
}

// The figures of the records the window shows at `indices` (all of them when empty), worked
// out by an independent driver loaded from what the window shows.
std::vector<TStatRow> ExpectedRows(TWindowFixture& fx, std::vector<int> indices,
                                   const std::optional<TRequired>& required, TLang lang = ruRU,
                                   TDimensionType unit = dtMPa)
{
    // The expected figures come from a second driver loaded from an archive saved from what the
    // window shows, in the asked language and unit, so they do not depend on the pane's own state.
    const IKadrelPtr driver = LoadedDriver(
        ShownDriver()->GetDevType(), fx.saveShownArchive(QStringLiteral("shown")), lang, unit);
    // A reference dynamic_cast throws std::bad_cast if the driver is not a TModelDriver, which
    // makes a wrong driver type fail loudly.
    auto& model = dynamic_cast<TModelDriver&>(*driver);
    // An empty list stands for every record: with 12 records iota fills the indices 0 to 11.
    if (indices.empty()) {
        indices.resize(size_t(model.RecCount()));
        std::iota(indices.begin(), indices.end(), 0);
    }
    // The statistics are computed from the chosen records and the required value, then formatted
    // with the model's mean title and the language.
    return StatisticsRows(ComputeStatistics(StatSample(model, indices), required),
                          model.MeanTitle(), lang);
}

// Opens a generated archive of `model`, the pane on show.
void OpenWithPane(TWindowFixture& fx, TKadrelType model, int records, quint32 seed = 3)
{
    // The seed is part of the file name, so archives made with different seeds in one fixture do
    // not overwrite each other.
    const QString archive =
        fx.file(QStringLiteral("archive%1").arg(seed) + ModelInfo(model)->Extension);
    WriteArchive(archive, model, Records(model, records, seed));
    fx.start({archive});
    // The pane starts hidden, so triggering the action once shows it; the QVERIFY returns from
    // this helper early if it did not.
    fx.trigger("smStatisticsPane");
    QVERIFY(Pane(fx)->isVisible());
}

// Rows here are one-based, as RowEdge's row - 1 shows. A plain click on top and a shift-click on
// bottom select the block between them.
void SelectRows(const TWindowFixture& fx, int top, int bottom)
{
    fx.clickRow(fx.basicGrid(), top);
    // When top equals bottom only one row is selected, which the pane treats as all records.
    if (bottom != top)
        fx.clickRow(fx.basicGrid(), bottom, 0, Qt::ShiftModifier);
}

// The colour at the left edge of a record-table row, where the mark is drawn.
QColor RowEdge(const TWindowFixture& fx, int row)
{
    // The one-based row becomes a zero-based model index. scrollTo brings the row into the
    // viewport so visualRect and the grab both see it.
    QTableView* grid = fx.basicGrid();
    const QModelIndex index = grid->model()->index(row - 1, 0);
    grid->scrollTo(index);
    const QRect cell = grid->visualRect(index);
    // Samples the pixel one step in from the left edge at the row's vertical centre.
    return grid->viewport()->grab().toImage().pixelColor(1, cell.center().y());
}

// The progress callback always returns true, so the export runs to the end. On failure a single
// line carrying the error is returned, so the mismatch shows up in the comparison.
QStringList TextExport(const TReportLayout& report, const QString& path)
{
    QString error;
    if (ExportReport(
            report, TExportFormat::Text, path, [](int, int) { return true; }, error) !=
        TExportResult::Written)
        return {QStringLiteral("not written: ") + error};
    QString text = QString::fromUtf8(FileBytes(path));
    // Drops the byte-order mark before the text is split into CRLF-separated lines.
    text.remove(QChar(0xFEFF));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The date line tells the second the report was made.
    lines.removeAt(1);
    return lines;
}

} // namespace

class TestStatisticsPane : public QObject
{
    Q_OBJECT

private slots:
    // The rows given are one-based; a single selected row yields the all-records scope.
    void figuresFollowSelection_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<QString>("scope");
        QTest::newRow("AN, one row: all records") << int(devAN) << 4 << 4 << "Все записи: 12";
        QTest::newRow("AN, rows 2 to 6") << int(devAN) << 2 << 6 << "Выделенные записи: 5";
        QTest::newRow("TL, the first three rows") << int(devTL) << 1 << 3 << "Выделенные записи: 3";
        QTest::newRow("EG, the last row: all records")
            << int(devEG) << 12 << 12 << "Все записи: 12";
        QTest::newRow("FX, rows 7 to 12") << int(devFX) << 7 << 12 << "Выделенные записи: 6";
    }

    void figuresFollowSelection()
    {
        QFETCH(int, model);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(QString, scope);
        TWindowFixture fx;
        OpenWithPane(fx, TKadrelType(model), 12);

        SelectRows(fx, top, bottom);

        // For a block the indices are zero-based: rows 2 to 6 give five indices starting at 1,
        // that is 1 to 5. For a single row the list stays empty, so ExpectedRows takes every
        // record.
        std::vector<int> indices;
        if (top != bottom) {
            indices.resize(size_t(bottom - top + 1));
            std::iota(indices.begin(), indices.end(), top - 1);
        }
        QCOMPARE(PaneFigures(fx), AsLists(ExpectedRows(fx, indices, std::nullopt)));
        QCOMPARE(fx.Window->findChild<QLabel*>("StatisticsScope")->text(), scope);
    }

    // The pane comes on show with the figures of what is selected then, asked for once; it
    // follows a merge, a deletion, the units and closing the archive.
    void followsRecords()
    {
        TWindowFixture fx;
        const QString first = fx.file("first.kadrel1an");
        const QString second = fx.file("second.kadrel1an");
        WriteArchive(first, devAN, Records(devAN, 10, 4));
        WriteArchive(second, devAN,
                     Records(devAN, 6, 9, QDateTime(QDate(2023, 3, 1), QTime(9, 0))));
        fx.start({first});
        TStatisticsPane* pane = Pane(fx);
        QVERIFY(!pane->isVisible());
        // Counts refreshWanted emissions, so the test can check that showing the pane asks for
        // figures exactly once.
        QSignalSpy wanted(pane, &TStatisticsPane::refreshWanted);

        fx.trigger("smStatisticsPane");
        QCOMPARE(wanted.count(), 1);
        // Every one of the 10 records is either counted or left out.
        QCOMPARE(pane->Statistics().Count + pane->Statistics().LeftOut, 10);
        QCOMPARE(PaneFigures(fx), AsLists(ExpectedRows(fx, {}, std::nullopt)));

        // Yes answers the prompt raised by opening a second archive, and the expected 16 rows are
        // its 6 records merged with the first 10. RowCount() - 1 is compared, not RowCount().
        fx.Prompts->Answers << IPrompts::Yes;
        fx.Prompts->OpenFiles << second;
        fx.trigger("ActionOpen");
        QCOMPARE(fx.Window->Tables().BasicCells().RowCount() - 1, 16);
        QCOMPARE(PaneFigures(fx), AsLists(ExpectedRows(fx, {}, std::nullopt)));

        // Deleting the record at row 3 leaves 15 rows, and the figures must follow.
        fx.clickRow(fx.basicGrid(), 3);
        fx.trigger("ActionDeleteResults");
        QCOMPARE(fx.Window->Tables().BasicCells().RowCount() - 1, 15);
        QCOMPARE(PaneFigures(fx), AsLists(ExpectedRows(fx, {}, std::nullopt)));

        // After the switch to kgs the expected figures are worked out in dtkgs too.
        fx.trigger("smDimKgs");
        QCOMPARE(PaneFigures(fx), AsLists(ExpectedRows(fx, {}, std::nullopt, ruRU, dtkgs)));

        // No answers the prompt on closing; afterwards the figures table is empty and the scope
        // label shows the no-records text.
        fx.Prompts->Answers << IPrompts::No;
        fx.trigger("ActionClose");
        QVERIFY(PaneFigures(fx).isEmpty());
        QCOMPARE(fx.Window->findChild<QLabel*>("StatisticsScope")->text(),
                 QStringLiteral("Нет записей"));
    }

    // For AN both numbers and classes are accepted, while a TL class is rejected as not a number;
    // an empty field is valid and sets no required value.
    void required_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("text");
        // The state shown under the field; empty for a value it takes.
        QTest::addColumn<QString>("state");
        QTest::newRow("AN, a number") << int(devAN) << "20"
                                      << "";
        QTest::newRow("AN, a number with a fraction") << int(devAN) << "19.5"
                                                      << "";
        QTest::newRow("AN, a class") << int(devAN) << "B 20"
                                     << "";
        QTest::newRow("AN, a class in Cyrillic, run together") << int(devAN) << "в22,5"
                                                               << "";
        QTest::newRow("AN, above every record") << int(devAN) << "1000"
                                                << "";
        QTest::newRow("AN, a class the table lacks") << int(devAN) << "B 21"
                                                     << "Не число и не класс";
        QTest::newRow("AN, a word") << int(devAN) << "high"
                                    << "Не число и не класс";
        QTest::newRow("TL, a number") << int(devTL) << "1.5"
                                      << "";
        QTest::newRow("TL, a class") << int(devTL) << "B 20"
                                     << "Не число";
        QTest::newRow("FX, nothing") << int(devFX) << ""
                                     << "";
    }

    void required()
    {
        QFETCH(int, model);
        QFETCH(QString, text);
        QFETCH(QString, state);
        TWindowFixture fx;
        OpenWithPane(fx, TKadrelType(model), 30);
        TStatisticsPane* pane = Pane(fx);
        SelectRows(fx, 2, 20);

        auto* edit = fx.Window->findChild<QLineEdit*>("RequiredEdit");
        edit->setText(text);

        // A non-empty state marks an invalid entry. The required value is empty both for an empty
        // field and for an invalid one, otherwise it is parsed with classes allowed for AN only.
        const bool invalid = !state.isEmpty();
        const std::optional<TRequired> required =
            text.isEmpty() || invalid ? std::nullopt : ParseRequired(text, model == devAN);
        QCOMPARE(pane->RequiredInvalid(), invalid);
        // isVisibleTo(pane) checks the label relative to the pane, whatever the state of the
        // top-level window.
        QCOMPARE(fx.Window->findChild<QLabel*>("RequiredState")->isVisibleTo(pane), invalid);
        QCOMPARE(fx.Window->findChild<QLabel*>("RequiredState")->text(), state);
        // Rows 2 to 20 give the 19 zero-based indices 1 to 19.
        std::vector<int> indices(19);
        std::iota(indices.begin(), indices.end(), 1);
        const std::vector<TStatRow> expected = ExpectedRows(fx, indices, required);
        QCOMPARE(PaneFigures(fx), AsLists(expected));
        // The figures carry a required-value row exactly when a required value was taken.
        const bool hasRequiredRow =
            std::any_of(expected.begin(), expected.end(),
                        [](const TStatRow& row) { return row.Id == stRequired; });
        QCOMPARE(hasRequiredRow, required.has_value());

        // The records below it are marked in the record table, those of the selection only,
        // inside the selected block too.
        const TStatistics& stats = pane->Statistics();
        // All 30 model indices are checked. Marks is indexed by position in the selection, so
        // model index 5 reads Marks[4], and indices outside the selection must never count as
        // below.
        int marked = 0;
        for (int index = 0; index < 30; ++index) {
            const bool inSelection = index >= 1 && index <= 19;
            const bool below = inSelection && stats.Marks[size_t(index - 1)] == smBelow;
            QCOMPARE(pane->IsBelow(index), below);
            marked += below ? 1 : 0;
        }
        // The number of marked records must equal the Below count of the statistics.
        QCOMPARE(marked, stats.Below);
        // Rows 1, 2 and 10 are one-based while IsBelow takes zero-based indices. Row 1 lies
        // outside the selection, so its edge must never show the mark colour.
        for (const int row : {1, 2, 10}) {
            const bool below = pane->IsBelow(row - 1);
            QCOMPARE(RowEdge(fx, row) == MarkColor, below);
        }
    }

    // A number or a class reaches the figures as typed, key by key, and clearing the field
    // takes the required value away.
    void requiredTyped()
    {
        TWindowFixture fx;
        OpenWithPane(fx, devAN, 15);
        auto* edit = fx.Window->findChild<QLineEdit*>("RequiredEdit");

        // keyClicks sends the keys one at a time, so every intermediate text passes through the
        // field before the figures are compared for the full class.
        QTest::keyClicks(edit, "B 25");
        QCOMPARE(PaneFigures(fx), AsLists(ExpectedRows(fx, {}, TRequired{0, "B 25"})));
        edit->clear();
        QCOMPARE(PaneFigures(fx), AsLists(ExpectedRows(fx, {}, std::nullopt)));
        // Once the field is cleared, no record counts as below.
        QVERIFY(!Pane(fx)->IsBelow(0));
    }

    void language()
    {
        TWindowFixture fx;
        OpenWithPane(fx, devAN, 8);
        fx.Window->findChild<QLineEdit*>("RequiredEdit")->setText("B 15");
        TStatisticsPane* pane = Pane(fx);
        // A class is expected to parse to a zero value together with its name.
        const TRequired required{0, "B 15"};

        // After switching to English, the pane title, both actions, the scope, the figures and the
        // histogram title must all follow.
        fx.trigger("smLangEn");
        QCOMPARE(pane->windowTitle(), QStringLiteral("Statistics"));
        QCOMPARE(fx.action("smStatisticsPane")->text(), QStringLiteral("Statistics pane"));
        QCOMPARE(fx.action("smPrintStatistics")->text(), QStringLiteral("Print statistics"));
        QCOMPARE(fx.Window->findChild<QLabel*>("StatisticsScope")->text(),
                 QStringLiteral("All records: 8"));
        QCOMPARE(PaneFigures(fx), AsLists(ExpectedRows(fx, {}, required, enUS)));
        QCOMPARE(fx.Window->findChild<QChartView*>("HistogramChart")->chart()->title(),
                 QStringLiteral("Distribution of values"));

        // Switching back to Russian is checked on the time chart rather than the histogram.
        fx.trigger("smLangRu");
        QCOMPARE(pane->windowTitle(), QStringLiteral("Статистика"));
        QCOMPARE(fx.action("smStatisticsPane")->text(), QStringLiteral("Панель статистики"));
        QCOMPARE(fx.action("smPrintStatistics")->text(), QStringLiteral("Печатать статистику"));
        QCOMPARE(PaneFigures(fx), AsLists(ExpectedRows(fx, {}, required, ruRU)));
        QCOMPARE(fx.Window->findChild<QChartView*>("TimeChart")->chart()->title(),
                 QStringLiteral("Значения по времени"));
    }

    // Hidden and off on the first run; what the user chose comes back with the next run.
    void rememberedAcrossRuns()
    {
        TWindowFixture fx;
        fx.start();
        QVERIFY(!Pane(fx)->isVisible());
        QVERIFY(!fx.action("smStatisticsPane")->isChecked());
        QVERIFY(!fx.action("smPrintStatistics")->isChecked());

        // The first pass turns both options on and the second turns them off; each action is
        // triggered only when its state differs. Closing the window writes the settings file,
        // which is checked for both keys before a restart restores them.
        for (const bool on : {true, false}) {
            if (fx.action("smStatisticsPane")->isChecked() != on)
                fx.trigger("smStatisticsPane");
            if (fx.action("smPrintStatistics")->isChecked() != on)
                fx.trigger("smPrintStatistics");
            fx.Window->close();
            const QString ini = QString::fromUtf8(FileBytes(fx.settingsFile()));
            QVERIFY(ini.contains(QStringLiteral("StatisticsPane=%1").arg(on ? 1 : 0)));
            QVERIFY(ini.contains(QStringLiteral("PrintStatistics=%1").arg(on ? 1 : 0)));

            fx.start();
            QCOMPARE(Pane(fx)->isVisible(), on);
            QCOMPARE(fx.action("smStatisticsPane")->isChecked(), on);
            QCOMPARE(fx.action("smPrintStatistics")->isChecked(), on);
        }
    }

    // A single selected row stands for the whole archive, the same as in the pane.
    void reportBlock_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<QString>("required");
        QTest::addColumn<bool>("paneShown");
        QTest::newRow("selected report, a class")
            << "ActionSelectedReport" << 3 << 9 << "B 15" << true;
        QTest::newRow("print, the whole archive, a number")
            << "ActionPrint" << 5 << 5 << "20" << true;
        QTest::newRow("print, no required value") << "ActionPrint" << 1 << 1 << "" << true;
        QTest::newRow("selected report, the pane hidden")
            << "ActionSelectedReport" << 1 << 25 << "B 20" << false;
    }

    // Off, the report is the record table alone; on, the same table followed by the figures
    // of the records it printed, with the pane's required value.
    void reportBlock()
    {
        QFETCH(QString, command);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(QString, required);
        QFETCH(bool, paneShown);
        TWindowFixture fx;
        OpenWithPane(fx, devAN, 40);
        fx.Window->findChild<QLineEdit*>("RequiredEdit")->setText(required);
        // OpenWithPane showed the pane, so triggering the action again hides it; the required
        // value typed into it is still expected to reach the report.
        if (!paneShown)
            fx.trigger("smStatisticsPane");
        SelectRows(fx, top, bottom);

        QList<QStringList> texts;
        QList<const TReportLayout*> reports;
        // Off comes first, then on. Each command opens another preview, so one preview is expected
        // and then two, and the last one found is taken as the new one.
        for (const bool on : {false, true}) {
            if (fx.action("smPrintStatistics")->isChecked() != on)
                fx.trigger("smPrintStatistics");
            fx.trigger(command.toLatin1().constData());
            const auto previews = fx.Window->findChildren<TReportPreview*>();
            QCOMPARE(previews.size(), on ? 2 : 1);
            const TReportLayout& report = previews.back()->Report();
            // Pointers to the reports are kept because the previews that own them stay open until
            // the end of the test.
            reports << &report;
            texts << TextExport(report, fx.file(on ? "on.txt" : "off.txt"));
        }

        const TReportLayout& off = *reports[0];
        const TReportLayout& on = *reports[1];
        // With the option off, neither the document nor any page carries statistics; with it on,
        // the last page does.
        QVERIFY(!off.Document().Statistics());
        for (int page = 0; page < off.PageCount(); ++page)
            QVERIFY(!off.Page(page).Statistics);
        QVERIFY(on.Document().Statistics());
        QVERIFY(on.Page(on.PageCount() - 1).Statistics);

        // A block selection gives zero-based indices from top - 1. A single row is widened to all
        // 40 records, matching what the report prints.
        std::vector<int> indices(size_t(bottom - top + 1));
        std::iota(indices.begin(), indices.end(), top - 1);
        if (top == bottom) {
            indices.resize(40);
            std::iota(indices.begin(), indices.end(), 0);
        }
        const std::optional<TRequired> value =
            required.isEmpty() ? std::nullopt : ParseRequired(required, true, QLocale::c());
        // The block expected at the end of the report is built from the statistics title text and
        // the figures of the printed records.
        const TReportStatistics block{StatText(stTitle, ruRU), ExpectedRows(fx, indices, value)};
        QCOMPARE(AsLists(on.Document().Statistics()->Rows), AsLists(block.Rows));
        // The text export: the same table, then the block.
        QStringList expected = texts[0];
        QCOMPARE(expected.takeLast(), QString());
        expected << ReportStatisticsLines(block) << QString();
        QCOMPARE(texts[1], expected);
    }
};

QTEST_MAIN(TestStatisticsPane)
#include "tst_statistics_pane.moc"
