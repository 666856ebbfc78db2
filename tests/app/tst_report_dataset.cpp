// The report's data set and commands: field values, the rows Print and Selected report cover,
// "Nothing to print", the template of each model and option, and comments as stored.
#include "app/report_commands.h"
#include "common/report_fixture.h"
#include "models/messages.h"
#include "report/report_dataset.h"

#include <QtTest>

// Registering these types lets addColumn and QFETCH carry them in test tables, as printRange_data
// and templateChoice_data do.
Q_DECLARE_METATYPE(TKadrelType)
Q_DECLARE_METATYPE(IPrompts::TAnswer)

namespace
{

// Each fixture archive holds six records; grid row 0 holds the titles and record i sits in grid
// row i + 1, so the comment read at grid row 3 is "record 2".
constexpr int Records = 6;

// Collects every status text a report command reports; the sink's lambda captures this, so a
// TStatus must outlive every call that uses its sink.
struct TStatus {
    QStringList Texts;
    TShowStatus Sink()
    {
        return [this](const QString& text) {
            Texts << text;
        };
    }
};

} // namespace

class TestReportDataSet : public QObject
{
    Q_OBJECT

    TReportArchive an;
    TReportArchive tl;

private slots:
    void initTestCase()
    {
        an = MakeReportArchive(devAN, Records);
        tl = MakeReportArchive(devTL, Records, enUS);
        // Only the AN archive gets comments; the "record i" texts let the DataComment rows show
        // which record a grid row maps to.
        for (int i = 0; i < Records; ++i)
            an.Driver->SetComment(i, QStringLiteral("record %1").arg(i));
    }

    // english picks enUS over ruRU, first is the grid row where the range starts and recNo the
    // number of Next calls after First. Data fields read Cell(column, first + recNo) and Title
    // fields read Cell(column, 0).
    void fields_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        const TStringGrid& g = an.BasicGrid;
        QTest::newRow("title") << false << 1 << 0 << "msgReportTitle"
                               << "Измеренные значения прочности";
        QTest::newRow("date") << false << 1 << 0 << "msgReportDate"
                              << "отчет создан";
        QTest::newRow("title english") << true << 1 << 0 << "msgReportTitle"
                                       << "Measured strength values";
        QTest::newRow("Title0") << false << 1 << 0 << "Title0"
                                << "Дата";
        QTest::newRow("Title3") << false << 1 << 0 << "Title3"
                                << "R, МПа";
        QTest::newRow("Title11") << false << 1 << 0 << "Title11" << g.Cell(11, 0);
        QTest::newRow("TitleComment") << false << 1 << 2 << "TitleComment"
                                      << "Комментарий";
        // Title7Comment gives the comment caption rather than grid column 7's title, so the digits
        // before Comment do not select a grid column.
        QTest::newRow("Comment anywhere") << false << 1 << 0 << "Title7Comment"
                                          << "Комментарий";
        QTest::newRow("TitleComment english") << true << 1 << 0 << "TitleComment"
                                              << "Comment";
        QTest::newRow("Data0 row 0") << false << 1 << 0 << "Data0" << g.Cell(0, 1);
        // first 3 plus two Next calls lands on grid row 5, hence Cell(6, 5).
        QTest::newRow("Data6 from row 3") << false << 3 << 2 << "Data6" << g.Cell(6, 5);
        QTest::newRow("Data10") << false << 2 << 0 << "Data10" << g.Cell(10, 2);
        QTest::newRow("DataComment row 0") << false << 1 << 0 << "DataComment"
                                           << "record 0";
        QTest::newRow("DataComment from row 2") << false << 2 << 1 << "DataComment"
                                                << "record 2";
        // first 0 is the title row, which has no record and so no comment.
        QTest::newRow("DataComment before the first record") << false << 0 << 0 << "DataComment"
                                                             << "";
        // Names the grid cannot supply read as empty, while names outside the Data/Title/Comment
        // scheme, lower-case ones included, give "Unknown field".
        QTest::newRow("beyond the grid's columns") << false << 1 << 0 << "Data13"
                                                   << "";
        QTest::newRow("title beyond the grid") << false << 1 << 0 << "Title40"
                                               << "";
        // first 6 plus one Next is grid row 7, past record row 6, and reads as empty.
        QTest::newRow("beyond the grid's rows") << false << Records << 1 << "Data0"
                                                << "";
        QTest::newRow("unknown") << false << 1 << 0 << "Foo"
                                 << "Unknown field";
        QTest::newRow("case matters") << false << 1 << 0 << "data0"
                                      << "Unknown field";
        QTest::newRow("empty name") << false << 1 << 0 << ""
                                    << "Unknown field";
    }

    void fields()
    {
        QFETCH(bool, english);
        QFETCH(int, first);
        QFETCH(int, recNo);
        QFETCH(QString, field);
        QFETCH(QString, expected);

        TKadrelDataSet dataSet(an.BasicGrid, an.Driver.get(), english ? enUS : ruRU);
        // The count is Records in every row, so for a late first the range runs past the grid and
        // those rows read as empty.
        dataSet.SetRange(first, Records);
        dataSet.First();
        for (int i = 0; i < recNo; ++i)
            dataSet.Next();
        // RecNo counts from 0 at the range's first row, not from the grid's top.
        QCOMPARE(dataSet.RecNo(), recNo);
        QCOMPARE(dataSet.GetValue(field), expected);
    }

    void columnBeyondTheGrid()
    {
        // The TL table has 7 columns; a template may name more.
        QCOMPARE(tl.BasicGrid.ColCount(), 7);
        TKadrelDataSet dataSet(tl.BasicGrid, tl.Driver.get(), enUS);
        dataSet.SetRange(1, 1);
        dataSet.First();
        QCOMPARE(dataSet.GetValue("Data6"), tl.BasicGrid.Cell(6, 1));
        // Data7 and Title11 lie past TL's last column 6 and read as empty.
        QCOMPARE(dataSet.GetValue("Data7"), QString());
        QCOMPARE(dataSet.GetValue("Title11"), QString());
    }

    void rowsRunToTheTotal()
    {
        TKadrelDataSet dataSet(an.BasicGrid, an.Driver.get(), ruRU);
        // Range rows 2 to 4: RecordCount is the given count 3, and Eof turns true after the third
        // Next rather than at the grid's end.
        dataSet.SetRange(2, 3);
        dataSet.First();
        QCOMPARE(dataSet.RecordCount(), 3);
        QStringList nums;
        for (; !dataSet.Eof(); dataSet.Next())
            nums << dataSet.GetValue("Data2");
        QCOMPARE(nums, (QStringList{an.BasicGrid.Cell(2, 2), an.BasicGrid.Cell(2, 3),
                                    an.BasicGrid.Cell(2, 4)}));
    }

    // A block (top below bottom) is asked about; Yes or a closed box prints rows top to bottom, 4
    // - 2 + 1 = 3 of them, while No or a single-row selection prints the whole archive from row 1,
    // Records rows.
    void printRange_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<IPrompts::TAnswer>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");

        QTest::newRow("block, Yes") << 2 << 4 << IPrompts::Yes << true << 2 << 3;
        QTest::newRow("block, box closed") << 2 << 4 << IPrompts::Closed << true << 2 << 3;
        QTest::newRow("block, No") << 2 << 4 << IPrompts::No << true << 1 << Records;
        QTest::newRow("one row") << 3 << 3 << IPrompts::Yes << false << 1 << Records;
    }

    void printRange()
    {
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(IPrompts::TAnswer, answer);
        QFETCH(bool, asked);
        QFETCH(int, first);
        QFETCH(int, count);

        TScriptPrompts prompts;
        // The scripted prompt returns the queued answer and records each question text in
        // Questions, so a row that is not asked expects an empty list.
        prompts.Answers = {answer};
        const TReportRange range =
            PrintReportRange(top, bottom, an.BasicGrid.RowCount(), prompts, ruRU);
        QCOMPARE(range.First, first);
        QCOMPARE(range.Count, count);
        const QStringList question{
            "Сформировать отчет по выделенному блоку? (\"Нет\" - по всему архиву)"};
        QCOMPARE(prompts.Questions, asked ? question : QStringList());
    }

    void selectedRange_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("count");
        // Unlike PrintReportRange, the selection is taken as is without a question: First is top
        // and Count is bottom - top + 1, so 5 to 5 gives 1.
        QTest::newRow("one row") << 5 << 5 << 1;
        QTest::newRow("block") << 2 << 4 << 3;
    }

    void selectedRange()
    {
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, count);
        const TReportRange range = SelectedReportRange(top, bottom);
        QCOMPARE(range.First, top);
        QCOMPARE(range.Count, count);
    }

    // Rows 2 to 4 answered Yes: three rows from grid row 2, with the comment of record 1.
    void printedBlock()
    {
        TScriptPrompts prompts;
        const TReportRange range = PrintReportRange(2, 4, an.BasicGrid.RowCount(), prompts, ruRU);
        TStatus status;
        const auto report =
            PrepareRangeReport({an.Driver.get(), &an.BasicGrid, ruRU, true}, range, status.Sink());
        QVERIFY(report);
        const TReportDocument& doc = report->Document();
        // Report row r holds grid row r + 2; columns 0 to 10 copy the grid and column 11 is the
        // comment, so report row 0 carries "record 1".
        QCOMPARE(doc.RowCount(), 3);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 11; ++col)
                QCOMPARE(doc.Cell(row, col), an.BasicGrid.Cell(col, row + 2));
        QCOMPARE(doc.Cell(0, 11), QString("record 1"));
        QCOMPARE(doc.Cell(2, 11), QString("record 3"));
        // A report that succeeds reports no status text.
        QVERIFY(status.Texts.isEmpty());
    }

    void nothingToPrint_data()
    {
        QTest::addColumn<bool>("withDriver");
        QTest::addColumn<TLang>("lang");
        QTest::addColumn<QString>("status");
        QTest::newRow("no driver") << false << ruRU << "Нечего печатать";
        QTest::newRow("empty archive") << true << ruRU << "Нечего печатать";
        QTest::newRow("empty archive, English") << true << enUS << "Nothing to print";
    }

    void nothingToPrint()
    {
        QFETCH(bool, withDriver);
        QFETCH(TLang, lang);
        QFETCH(QString, status);

        // An archive straight from CreateModelDriver has no records, so its grid gives nothing to
        // print, as does a source with no driver.
        const IKadrelPtr empty = CreateModelDriver(devAN);
        TStringGrid grid;
        empty->UpdateBasicGrid(grid);
        TStatus shown;
        const TReportSource source{withDriver ? empty.get() : nullptr, &grid, lang, false};
        // Both cases fail with exactly one status text, in the source's language.
        QVERIFY(!PrepareRangeReport(source, {1, 1}, shown.Sink()));
        QCOMPARE(shown.Texts, QStringList{status});
        TScriptPrompts prompts;
        // ShowRangeReport fails on the same source too; its status texts are not checked again.
        QVERIFY(!ShowRangeReport(source, {1, 1}, shown.Sink(), prompts, nullptr));
    }

    // A device type without a template (here QM, read from its file) shows and says nothing.
    void typeWithoutTemplate()
    {
        const int size = ModelInfo(devAN)->RecordSize;
        TArchiveList list;
        // One zero-filled record of AN's record size, written with the QM type in the file header.
        list.push_back(std::make_unique<TRawEntry>(QByteArray(size, '\0')));
        TKadrelInfo info{};
        info.DevType = devQM;
        QTemporaryDir dir;
        WriteArchiveFile(dir.filePath("qm"), info, list, size);
        const IKadrelPtr driver = CreateModelDriver(devAN);
        // The AN driver loads the file yet reports the type stored in it, QM.
        QVERIFY(driver->LoadFromFile(dir.filePath("qm")));
        QCOMPARE(int(driver->GetDevType()), int(devQM));

        TStringGrid grid;
        driver->UpdateBasicGrid(grid);
        TStatus shown;
        // Unlike an empty archive, a type without a template fails without any status text.
        QVERIFY(!PrepareRangeReport({driver.get(), &grid, ruRU, true}, {1, 1}, shown.Sink()));
        QVERIFY(shown.Texts.isEmpty());
    }

    // A4 is 210 x 297 mm: portrait with 10 mm left and 5 mm right margins leaves 195 mm of table,
    // landscape with 10 mm on both sides leaves 277 mm. Comment layouts add a DataComment column
    // after the grid columns; AN also gains a grid column, 10 becoming 11.
    void templateChoice_data()
    {
        QTest::addColumn<TKadrelType>("model");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<int>("gridColumns");
        QTest::addColumn<double>("tableWidth");

        const auto portrait = QPageLayout::Portrait;
        const auto landscape = QPageLayout::Landscape;
        QTest::newRow("AN") << devAN << false << "frxReportAN" << portrait << 10 << 195.0;
        QTest::newRow("AN comments")
            << devAN << true << "frxReportAN_comment" << landscape << 11 << 277.0;
        QTest::newRow("TL") << devTL << false << "frxReportTL" << portrait << 7 << 195.0;
        QTest::newRow("TL comments")
            << devTL << true << "frxReportTL_comment" << landscape << 7 << 277.0;
        QTest::newRow("EG") << devEG << false << "frxReportEG" << portrait << 9 << 195.0;
        QTest::newRow("EG comments")
            << devEG << true << "frxReportEG_comment" << landscape << 9 << 277.0;
        QTest::newRow("FX") << devFX << false << "frxReportFX" << portrait << 7 << 195.0;
        QTest::newRow("FX comments")
            << devFX << true << "frxReportFX_comment" << landscape << 7 << 277.0;
    }

    void templateChoice()
    {
        QFETCH(TKadrelType, model);
        QFETCH(bool, comments);
        QFETCH(QString, name);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(int, gridColumns);
        QFETCH(double, tableWidth);

        // Three records and range {1, 3} cover the whole archive.
        const TReportArchive archive = MakeReportArchive(model, 3);
        TStatus shown;
        const auto report = PrepareRangeReport(
            {archive.Driver.get(), &archive.BasicGrid, ruRU, comments}, {1, 3}, shown.Sink());
        QVERIFY(report);
        const TReportTemplate& layout = report->Document().Template();
        QCOMPARE(layout.Name, name);
        QCOMPARE(report->PageLayout().orientation(), orientation);
        QCOMPARE(report->PageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(layout.TableWidthMm(), tableWidth);
        QCOMPARE(int(layout.Columns.size()), gridColumns + (comments ? 1 : 0));
        for (int c = 0; c < gridColumns; ++c)
            QCOMPARE(layout.Columns[size_t(c)].DataField, QString("Data%1").arg(c));
        if (comments)
            QCOMPARE(layout.Columns.back().DataField, QString("DataComment"));
        const QMarginsF margins = report->PageLayout().margins(QPageLayout::Millimeter);
        // QMarginsF takes left, top, right, bottom, so without comments the 5 mm margin is on the
        // right and with comments it is on top.
        QCOMPARE(margins, comments ? QMarginsF(10, 5, 10, 10) : QMarginsF(10, 10, 5, 10));
    }

    void columnWidths()
    {
        // The AN comment layout: eleven grid columns, then an 82 mm comment column; the twelve
        // widths add up to 277, the landscape table width checked in templateChoice.
        const std::vector<double> expected{20, 14, 8, 16, 13, 12, 40, 15, 19, 19, 19, 82};
        const TReportTemplate* layout = ChooseReportTemplate(devAN, true);
        QVERIFY(layout);
        std::vector<double> widths;
        for (const TReportColumn& column : layout->Columns)
            widths.push_back(column.WidthMm);
        QCOMPARE(widths, expected);
        // A type with no template yields a null pointer instead of a layout.
        QVERIFY(!ChooseReportTemplate(devUnknown, false));
        QVERIFY(!ChooseReportTemplate(0x81, false));
    }

    // The comment goes to the report in its stored form: quoted lines, doubled apostrophes, CR.
    void commentAsStored()
    {
        // Lines are separated by CR alone; the cell keeps the text verbatim, CellLines splits it
        // on CR without unquoting, and RowLines counts the three lines.
        const QString stored = "'two words'\r'it''s'\rend";
        an.Driver->SetComment(0, stored);
        TStatus shown;
        const auto report =
            PrepareRangeReport({an.Driver.get(), &an.BasicGrid, ruRU, true}, {1, 1}, shown.Sink());
        QVERIFY(report);
        QCOMPARE(report->Document().Cell(0, 11), stored);
        QCOMPARE(report->CellLines(0, 11), (QStringList{"'two words'", "'it''s'", "end"}));
        QCOMPARE(report->RowLines(0), 3);
        // Restores initTestCase's comment for the slots that follow.
        an.Driver->SetComment(0, "record 0");
    }

    // The date and time as usual in the report's language, whatever the locale.
    void titleBand_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<TLang>("lang");
        QTest::addColumn<QDateTime>("created");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dateLine");

        // Each language's date form stays the same under the C, en_US and ru_RU locales: Russian
        // writes 11.12.2026, English 11 Dec 2026.
        const QDateTime created(QDate(2026, 12, 11), QTime(18, 40, 38));
        const QString russian = "( отчет создан 11.12.2026, 18:40:38)";
        const QString english = "( report created on 11 Dec 2026, 18:40:38)";
        for (const char* locale : {"C", "en_US", "ru_RU"}) {
            QTest::addRow("Russian, %s locale", locale)
                << locale << ruRU << created << "Измеренные значения прочности" << russian;
            QTest::addRow("English, %s locale", locale)
                << locale << enUS << created << "Measured strength values" << english;
        }
        // The first of March shows the padding: Russian pads day and month to 01.03, English
        // writes the day as 1; the time is padded to 09:05:07 in both.
        const QDateTime firstOfMarch(QDate(2026, 3, 1), QTime(9, 5, 7));
        QTest::newRow("Russian, the first of a month")
            << "en_US" << ruRU << firstOfMarch << "Измеренные значения прочности"
            << "( отчет создан 01.03.2026, 09:05:07)";
        QTest::newRow("English, the first of a month")
            << "ru_RU" << enUS << firstOfMarch << "Measured strength values"
            << "( report created on 1 Mar 2026, 09:05:07)";
    }

    void titleBand()
    {
        QFETCH(QString, locale);
        QFETCH(TLang, lang);
        QFETCH(QDateTime, created);
        QFETCH(QString, title);
        QFETCH(QString, dateLine);

        const QLocale saved;
        // The report is built under a changed default locale, and the saved one is restored before
        // any check, because a failing check returns at once and would leave the locale changed
        // for later rows.
        QLocale::setDefault(QLocale(locale));
        TStatus shown;
        // The extra argument fixes the creation time, so the date line can be compared exactly.
        const auto report = PrepareRangeReport({an.Driver.get(), &an.BasicGrid, lang, false},
                                               {1, 2}, shown.Sink(), created);
        QLocale::setDefault(saved);
        QVERIFY(report);
        QCOMPARE(report->Document().Title(), title);
        QCOMPARE(report->Document().DateLine(), dateLine);
    }
};

// The moc output is included after QTEST_MAIN because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestReportDataSet)
#include "tst_report_dataset.moc"
