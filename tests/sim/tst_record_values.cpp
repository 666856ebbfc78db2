// What every model tells of its records besides the tables (main value, name, probe count)
// agrees with what its record and probe tables show, in both units.
#include "models/archive_file.h"
#include "models/driver_factory.h"
#include "models/kadrel_model.h"
#include "models/model_table.h"
#include "models/number_format.h"
#include "models/string_grid.h"
#include "sim/archive_generator.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{

// A record as raw bytes, only to be written to an archive file.
struct TRawRecord : TArchEntry {
    explicit TRawRecord(QByteArray bytes) : Bytes(std::move(bytes)) {}
    // Raw hands out the buffer of Bytes itself, so the pointer stays usable only while this record
    // lives and Bytes is not reassigned.
    uint8_t* Raw() override { return reinterpret_cast<uint8_t*>(Bytes.data()); }
    QByteArray Bytes;
};

// A driver of `model` holding `count` generated records.
IKadrelPtr DriverWithRecords(TKadrelType model, int count, TDimensionType unit,
                             const QString& folder)
{
    // RecordSize is the stride used below to cut the generated bytes into separate records.
    const int size = ModelInfo(model)->RecordSize;
    const QByteArray records =
        kadrel::sim::GenerateRecords(model, count, 3, kadrel::sim::InstrumentNameTable(model),
                                     kadrel::sim::DefaultNewestMeasurement());
    TArchiveList list;
    // The condition at + size <= records.size() drops any trailing piece shorter than one record,
    // so only whole records reach the archive; 60 records of size S give exactly 60 entries.
    for (int at = 0; at + size <= records.size(); at += size)
        list.push_back(std::make_unique<TRawRecord>(records.mid(at, size)));
    // The header is value-initialised with every other field zero; only the model is filled in.
    TKadrelInfo info{};
    info.DevType = model;
    const QString file = folder + QStringLiteral("/archive") + ModelInfo(model)->Extension;
    WriteArchiveFile(file, info, list, size);
    IKadrelPtr driver = CreateModelDriver(model);
    driver->SetDimension(unit);
    // qFatal ends the whole test run, not just the current data row, when the written archive
    // cannot be read back.
    if (!driver->LoadFromFile(file))
        qFatal("cannot load %s", qPrintable(file));
    return driver;
}

} // namespace

class TestRecordValues : public QObject
{
    Q_OBJECT

private slots:
    void agreeWithTables_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("nameColumn");
        // Each model comes with the basic grid column that holds its record name: 6 for AN, 5 for
        // the other three.
        for (const auto& [model, code, nameColumn] :
             {std::tuple{devAN, "AN", 6}, {devTL, "TL", 5}, {devEG, "EG", 5}, {devFX, "FX", 5}}) {
            // Two rows per model, one for each unit, give eight rows in all.
            QTest::addRow("%s, MPa", code) << int(model) << int(dtMPa) << nameColumn;
            QTest::addRow("%s, kgf", code) << int(model) << int(dtkgs) << nameColumn;
        }
    }

    void agreeWithTables()
    {
        QFETCH(int, model);
        QFETCH(int, unit);
        QFETCH(int, nameColumn);
        QTemporaryDir folder;
        const IKadrelPtr driver =
            DriverWithRecords(TKadrelType(model), 60, TDimensionType(unit), folder.path());
        // A reference dynamic_cast throws std::bad_cast instead of yielding null if the driver is
        // not a TModelDriver.
        auto& values = dynamic_cast<TModelDriver&>(*driver);
        TStringGrid basic;
        driver->UpdateBasicGrid(basic);

        QCOMPARE(values.RecCount(), 60);
        for (int i = 0; i < values.RecCount(); ++i) {
            // Grid row 0 is the header, so record i sits on row i + 1; column 3 holds the main
            // value, which must match MeanInUnit formatted by FormatGeneral with 5.
            QCOMPARE(FormatGeneral(values.MeanInUnit(i), 5), basic.Cell(3, i + 1));
            QCOMPARE(values.NameOf(i), basic.Cell(nameColumn, i + 1));
            TStringGrid detail;
            driver->UpdateDetailGrid(detail, i);
            // The detail grid likewise has one header row, so the probe count is its row count
            // minus one.
            QCOMPARE(values.ProbeCountOf(i), detail.RowCount() - 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordValues)
#include "tst_record_values.moc"
