// The table of library matches for Qt's item views: pages fetched as the view asks, in
// archive order, past 65535 rows, and a new search starting over.
#include "library_fixture.h"

#include "library/library_table_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

class TestLibraryTableModel : public QObject
{
    Q_OBJECT

private:
    // Gives each test a fresh location; AddEngineRows makes every slot run once per engine row.
    TEngineRig m_rig;

private slots:
    void initTestCase_data() { TEngineRig::AddEngineRows(); }

    void fetchesPagesPastAnArchive()
    {
        TLibrary library(m_rig.NewLocation());
        // More rows than one archive holds: two instruments with the same generated records.
        constexpr int PerInstrument = 35000;
        library.AddRecords(*generatedDriver(devAN, SerialA005, PerInstrument, 5), fileSource("/a"));
        library.AddRecords(*generatedDriver(devAN, SerialB017, PerInstrument, 5), fileSource("/b"));

        TLibraryTableModel table(library);
        QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
        // SetFilter counts the matches but loads no rows; rows arrive only through fetchMore.
        table.SetFilter({});
        QCOMPARE(table.MatchCount(), 2 * PerInstrument);
        QCOMPARE(table.rowCount(), 0);
        QVERIFY(table.canFetchMore({}));
        table.fetchMore({});
        QCOMPARE(table.rowCount(), TLibraryTableModel::PageRows);
        while (table.canFetchMore({}))
            table.fetchMore({});
        QCOMPARE(table.rowCount(), 2 * PerInstrument);
        // One rowsInserted per page: the rounded-up quotient of 70000 by PageRows.
        QCOMPARE(inserted.count(), (2 * PerInstrument + TLibraryTableModel::PageRows - 1) /
                                       TLibraryTableModel::PageRows);

        // Rows in archive order, each minute's two instruments side by side.
        for (int row = 1; row < table.rowCount(); ++row) {
            const TLibraryRecord& previous = table.Record(row - 1);
            const TLibraryRecord& current = table.Record(row);
            // Newest minute first. Each minute and number occurs once per instrument, so equal
            // neighbours are allowed.
            QVERIFY(previous.MinuteKey > current.MinuteKey ||
                    (previous.MinuteKey == current.MinuteKey && previous.Num >= current.Num));
        }
        const std::vector<TLibraryRecord> newest = library.Find({}, 1);
        // RecordIdRole yields the library id; row 0 must be the single newest record Find returns.
        QCOMPARE(table.data(table.index(0, 0), TLibraryTableModel::RecordIdRole).toLongLong(),
                 newest.front().Id);
    }

    // Qt's checks of a model, at every page fetched. (Its checks run fetchMore while a reset
    // is being announced, so it watches the model from after the search on.)
    void passesTheModelTester()
    {
        TLibrary library(m_rig.NewLocation());
        library.AddRecords(*generatedDriver(devTL, SerialA005, 2500, 4), fileSource("/tl"));
        TLibraryTableModel table(library);
        table.SetFilter({});
        QAbstractItemModelTester tester(&table,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Every fetchMore inserts a page that the tester checks as it arrives.
        while (table.canFetchMore({}))
            table.fetchMore({});
        QCOMPARE(table.rowCount(), 2500);
    }

    void showsTheRecordsColumns()
    {
        TLibrary library(m_rig.NewLocation());
        library.AddRecords(
            *driverOf(devFX, identification(devFX, SerialA005),
                      {{12, at(2024, 6, 14, 16, 5), "Анкер M12", {5000, 7000}, "затянут", 1}}),
            fileSource("/site/a005.kadrel1fx"));
        // With ruRU the date is written day first with dots and the headers are in Russian.
        TLibraryTableModel table(library, ruRU);
        table.SetFilter({});
        table.fetchMore({});
        QCOMPARE(table.rowCount(), 1);
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column)
            cells << table.data(table.index(0, column)).toString();
        // The probe count is 2, from the two forces; the value is compared with the default
        // locale's rendering of 6.0.
        QCOMPARE(cells,
                 (QStringList{"FX", "A005", "14.06.2024", "16:05", "12", "Анкер M12",
                              QLocale().toString(6.0), "2", "затянут", "/site/a005.kadrel1fx"}));
        QCOMPARE(table.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Модель"));
    }

    void startsOverForANewSearch()
    {
        TLibrary library(m_rig.NewLocation());
        library.AddRecords(*generatedDriver(devTL, SerialA005, 1500, 2), fileSource("/tl"));
        library.AddRecords(*generatedDriver(devEG, SerialA005, 20, 2), fileSource("/eg"));
        TLibraryTableModel table(library);
        table.SetFilter({});
        table.fetchMore({});
        QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
        TLibraryFilter eg;
        eg.Model = devEG;
        table.SetFilter(eg);
        // A new filter resets the model once, drops every loaded row and recounts the matches.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(table.MatchCount(), 20);
        table.fetchMore({});
        QCOMPARE(table.rowCount(), 20);
        // All 20 rows fit in one page, so nothing is left to fetch.
        QVERIFY(!table.canFetchMore({}));
        QCOMPARE(table.data(table.index(19, TLibraryTableModel::ColModel)).toString(),
                 QStringLiteral("EG"));
    }
};

QTEST_GUILESS_MAIN(TestLibraryTableModel)
#include "tst_library_table_model.moc"
