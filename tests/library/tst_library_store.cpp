// The measurement library on SQLite and on a real PostgreSQL server: its tables made and
// brought up from every earlier version, records added once, comment history, hostile texts
// and the searches.
#include "library_fixture.h"

#include "library/library_database.h"
#include "library/library_schema.h"
#include "library/system_user.h"
#include "link/kadrel_base.h"

#include <cmath>

// Registering the filter type lets QTest::addColumn<TLibraryFilter> and QFETCH in filters_data and
// filters carry whole filters as row data.
Q_DECLARE_METATYPE(TLibraryFilter)

namespace
{

// Keeps the order Find returned, so a comparison with an expected list checks both which records
// matched and their order; no records give an empty list.
QList<uint16_t> numsOf(const std::vector<TLibraryRecord>& records)
{
    QList<uint16_t> nums;
    for (const TLibraryRecord& record : records)
        nums << record.Num;
    return nums;
}

// A record in the tables of `version` (1 or later), written as that version's program wrote
// it: names have their folded form from version 3 on.
void insertRecord(TLibraryDatabase& db, int version, const QByteArray& wire, const TArchBase& base)
{
    // Each of the tables instruments, imports and names gets exactly one row in a fresh database,
    // so the scalar subqueries in the records insert below each yield that single id.
    const TKadrelInfo info = identification(devAN, SerialA005);
    db.Run("INSERT INTO instruments (model, serial, identification) VALUES (?, ?, ?)",
           {int(devAN), int(SerialA005),
            QByteArray(reinterpret_cast<const char*>(&info), int(sizeof info))});
    db.Run("INSERT INTO imports (kind, path, imported_at, user_name)"
           " VALUES ('file', '/old.kadrel1an', '2024-01-02T03:04:05.000Z', 'ivanova')");
    // Written in capitals so that the lower-case search "бетон тяж" after migration finds it only
    // if matching ignores case; for versions 1 and 2, which have no folded column, the upgrade
    // must supply the folded form itself.
    const QString name = QStringLiteral("БЕТОН Тяжелый");
    if (version >= 3)
        db.Run("INSERT INTO names (name, folded) VALUES (?, ?)", {name, SearchForm(name)});
    else
        db.Run("INSERT INTO names (name) VALUES (?)", {name});
    // The fixed main_value 30 and probe_count 1 only fill the row; minute_key and num come from
    // the record's own header, as the key the library later matches against.
    db.Run("INSERT INTO records (instrument_id, minute_key, num, name_id, main_value,"
           " probe_count, wire, import_id) VALUES ((SELECT id FROM instruments), ?, ?,"
           " (SELECT id FROM names), 30, 1, ?, (SELECT id FROM imports))",
           {qint64(MinuteKey(base.DateTime)), int(base.Num), wire});
}

} // namespace

class TestLibraryStore : public QObject
{
    Q_OBJECT

private:
    // Supplies a fresh library location for each test; AddEngineRows in initTestCase_data makes
    // every slot run once per engine row.
    TEngineRig m_rig;

private slots:
    void initTestCase_data() { TEngineRig::AddEngineRows(); }

    // Rows run from 0 to one below LatestSchemaVersion(), because the latest version is where
    // every migration ends rather than a starting point.
    void migratesFromEachVersion_data()
    {
        QTest::addColumn<int>("version");
        for (int version = 0; version < LatestSchemaVersion(); ++version)
            QTest::addRow("from %d", version) << version;
    }

    void migratesFromEachVersion()
    {
        QFETCH(int, version);
        const TLibraryLocation location = m_rig.NewLocation();
        const TTestRecord old{7, at(2024, 1, 2, 9, 30), "БЕТОН Тяжелый", {30000}, {}, 7};
        const QByteArray wire = wireOf(devAN, old);
        {
            TLibraryDatabase db(location);
            // Builds the tables only up to `version`; version 0 has no records table, so nothing
            // is inserted for it.
            MigrateSchema(db, version);
            QCOMPARE(SchemaVersion(db), version);
            // The wire image is read as a TArchBase to take Num and DateTime exactly as the record
            // carries them.
            if (version >= 1)
                insertRecord(db, version, wire,
                             *reinterpret_cast<const TArchBase*>(wire.constData()));
            // The comments table exists from version 2 on. The body is the 16 bytes of "old note"
            // in two-byte little-endian characters, and the check below expects it back as that
            // text.
            if (version >= 2)
                db.Run("INSERT INTO comments (record_id, body, folded, written_at, user_name)"
                       " VALUES ((SELECT id FROM records), ?, 'old note', "
                       "'2024-01-02T03:04:05.000Z', 'ivanova')",
                       {QByteArray("o\0l\0d\0 \0n\0o\0t\0e\0", 16)});
        }

        // Opening the library upgrades the tables, as the check in the next block confirms.
        TLibrary library(location);
        {
            TLibraryDatabase db(location);
            QCOMPARE(SchemaVersion(db), LatestSchemaVersion());
        }
        // A version-0 database had nowhere to keep a record, so none carries over.
        const qint64 expected = version >= 1 ? 1 : 0;
        QCOMPARE(library.Count({}), expected);
        TLibraryFilter byName;
        byName.Name = "бетон тяж";
        QCOMPARE(library.Count(byName), expected);
        if (version >= 2) {
            QCOMPARE(library.Find({}, 10).front().Comment, QStringLiteral("old note"));
            TLibraryFilter byComment;
            // Upper case against the stored folded "old note": the comment search must ignore
            // case.
            byComment.Comment = "NOTE";
            QCOMPARE(library.Count(byComment), 1);
        }

        // The record of the earlier version is the one the instrument gives again.
        const TDriverPtr again = driverOf(devAN, identification(devAN, SerialA005), {old});
        // The record has the same instrument, minute and number as the migrated one, so for
        // versions 1 and up nothing is added; from version 0 it is the first record.
        const TImportResult result = library.AddRecords(*again, fileSource("/again.kadrel1an"));
        QCOMPARE(result.Added, version >= 1 ? 0 : 1);
        QCOMPARE(library.Count({}), 1);
    }

    // The first block creates a library at the latest version and then raises its stored version
    // by one; opening it again must throw a TLibraryError whose message contains "newer".
    void refusesNewerVersion()
    {
        const TLibraryLocation location = m_rig.NewLocation();
        {
            TLibrary library(location);
            TLibraryDatabase db(location);
            // No WHERE clause: this relies on schema_version holding a single row.
            db.Run("UPDATE schema_version SET version = ?", {LatestSchemaVersion() + 1});
        }
        try {
            TLibrary library(location);
            QFAIL("a library of a newer version was opened");
        } catch (const TLibraryError& error) {
            QVERIFY2(error.message().contains("newer"), qPrintable(error.message()));
        }
    }

    void addsEachRecordOnce()
    {
        TLibrary library(m_rig.NewLocation());
        const TKadrelInfo a005 = identification(devAN, SerialA005);
        // newest and copy share number 3 and the same minute, so they are one measurement; older,
        // number 2, is another.
        const TTestRecord newest{3, at(2024, 5, 1, 10, 0), "Бетон", {30000, 32000}, {}, 40};
        const TTestRecord older{2, at(2024, 5, 1, 10, 0), "Бетон", {28000}, {}, 39};
        TTestRecord copy = newest;
        copy.AbsIndex = 90;
        copy.Forces = {31000};
        // Two copies of one measurement: the one read last stays, as in the record list.
        const TDriverPtr first = driverOf(devAN, a005, {newest, older, copy});
        TImportResult result = library.AddRecords(*first, fileSource("/first.kadrel1an"));
        // Records counts distinct measurements: the three list entries make 2.
        QCOMPARE(result.Records, 2);
        QCOMPARE(result.Added, 2);

        // The same file again adds nothing and records no comment versions.
        result = library.AddRecords(*first, fileSource("/first.kadrel1an"));
        QCOMPARE(result.Added, 0);
        QCOMPARE(result.CommentVersions, 0);

        const TTestRecord later{4, at(2024, 5, 2, 8, 15), "Кирпич", {}, {}, 41};
        const TDriverPtr second = driverOf(devAN, a005, {later, newest});
        // Only number 4 is new; newest is already stored, even though this source is an instrument
        // read and not a file.
        result = library.AddRecords(*second, {TSourceKind::InstrumentRead, "/dev/ttyACM0", {}});
        QCOMPARE(result.Added, 1);

        // The same keys from another instrument, and from a file that names none, are other
        // measurements.
        const TDriverPtr other = driverOf(devAN, identification(devAN, SerialB017), {newest});
        QCOMPARE(library.AddRecords(*other, fileSource("/b017.kadrel1an")).Added, 1);
        const TDriverPtr anonymous = driverOf(devAN, TKadrelInfo{}, {newest});
        QCOMPARE(library.AddRecords(*anonymous, fileSource("/none.kadrel1an")).Added, 1);
        // The identification names FX while the driver is AN: the counts below show this record
        // stored under UnknownSerial, next to the anonymous one.
        const TDriverPtr wrongModel = driverOf(devAN, identification(devFX, SerialA005), {older});
        QCOMPARE(library.AddRecords(*wrongModel, fileSource("/fx.kadrel1an")).Added, 1);

        // 3 for AN A005 (numbers 4, 3, 2), one for B017, one anonymous and one with the
        // mismatching identification.
        QCOMPARE(library.Count({}), 6);
        std::vector<TLibraryInstrument> instruments = library.Instruments();
        QCOMPARE(int(instruments.size()), 3);
        // UnknownSerial comes first in the list and holds the anonymous record and the mismatched
        // one.
        QCOMPARE(instruments[0].Serial, UnknownSerial);
        QCOMPARE(instruments[0].Records, 2);
        QCOMPARE(instruments[1].Serial, int(SerialA005));
        QCOMPARE(instruments[1].Records, 3);

        TLibraryFilter ofA005;
        ofA005.Serial = SerialA005;
        const std::vector<TLibraryRecord> found = library.Find(ofA005, 10);
        // Newest first: number 4 from May 2, then numbers 3 and 2, which share a minute, higher
        // number first.
        QCOMPARE(numsOf(found), (QList<uint16_t>{4, 3, 2}));
        const TLibraryRecord& record = found[1];
        QCOMPARE(record.Model, devAN);
        QCOMPARE(record.Name, QStringLiteral("Бетон"));
        QCOMPARE(record.ProbeCount, 1);
        // Index 2 of the first driver is copy, so the stored main value is the copy's, the one
        // read last.
        QCOMPARE(record.MainValue, double(first->StoredMean(2)));
        QCOMPARE(record.DateTime.Day, int8_t(1));
        QCOMPARE(record.DateTime.Minute, int8_t(0));
        QCOMPARE(record.SourcePath, QStringLiteral("/first.kadrel1an"));
        QCOMPARE(record.SourceKind, TSourceKind::File);
        QCOMPARE(found[0].SourceKind, TSourceKind::InstrumentRead);
        // Number 4 had no forces, so it has no probes and its main value is NaN rather than zero.
        QCOMPARE(found[0].ProbeCount, 0);
        QVERIFY(std::isnan(found[0].MainValue));

        // The wire images come back byte for byte: the copy read last of the duplicates.
        const TDriverPtr back = driverOfBytes(devAN, library.Archive(ofA005, devAN));
        QCOMPARE(back->RecCount(), 3);
        QCOMPARE(rawOf(*back, devAN, 1), wireOf(devAN, copy));
        QCOMPARE(rawOf(*back, devAN, 2), wireOf(devAN, older));
        // A copy: the field is packed, and QCOMPARE takes its arguments by reference.
        const auto serial = back->DevInfo().SerialNumber;
        QCOMPARE(serial, SerialA005);
        // Records of several instruments come without an identification.
        QCOMPARE(driverOfBytes(devAN, library.Archive({}, devAN))->DevInfo().DevType, devUnknown);
    }

    void keepsCommentHistory()
    {
        TLibrary library(m_rig.NewLocation());
        const TKadrelInfo info = identification(devFX, SerialA005);
        TTestRecord record{1, at(2024, 3, 3, 12, 0), "Анкер", {5000}, "first", 1};
        const TTestRecord plain{2, at(2024, 3, 3, 12, 5), "Анкер", {5100}, {}, 2};
        const TDriverPtr firstFile = driverOf(devFX, info, {record, plain});
        // Only record 1 has a comment, so one version is written; plain has none.
        QCOMPARE(library.AddRecords(*firstFile, fileSource("/a.kadrel1fx")).CommentVersions, 1);
        QCOMPARE(library.AddRecords(*firstFile, fileSource("/a.kadrel1fx")).CommentVersions, 0);

        record.Comment = "second";
        const TDriverPtr secondFile = driverOf(devFX, info, {record});
        // A new text for the same record from another file adds a second version.
        QCOMPARE(library.AddRecords(*secondFile, fileSource("/b.kadrel1fx")).CommentVersions, 1);
        // An instrument read brings no comments, and an older file brings no news.
        record.Comment.clear();
        QCOMPARE(library.AddRecords(*driverOf(devFX, info, {record}), fileSource("/c")).Added, 0);
        // Re-reading the first file does not restore "first" as the current text; the history
        // below still has "second" on top.
        QCOMPARE(library.AddRecords(*firstFile, fileSource("/a.kadrel1fx")).CommentVersions, 0);

        TArchBase key{};
        key.Num = 1;
        key.DateTime = record.At;
        // The record is found by model, serial, number and minute.
        const std::optional<qint64> id = library.FindRecord(devFX, SerialA005, key);
        QVERIFY(id);
        std::vector<TCommentVersion> history = library.CommentHistory(*id);
        QCOMPARE(int(history.size()), 2);
        // History is newest first: index 0 holds the current text.
        QCOMPARE(history[0].Text, QStringLiteral("second"));
        QCOMPARE(history[1].Text, QStringLiteral("first"));
        QCOMPARE(history[0].UserName, SystemUserName());
        QCOMPARE(history[0].WrittenAt, QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC));
        QCOMPARE(library.Find({}, 10).back().Comment, QStringLiteral("second"));

        // Typed in the window: a change adds a version, clearing included; no change adds none.
        QVERIFY(!library.SetComment(*id, "second"));
        QVERIFY(library.SetComment(*id, QString()));
        QVERIFY(!library.SetComment(*id, QString()));
        history = library.CommentHistory(*id);
        QCOMPARE(int(history.size()), 3);
        QCOMPARE(history[0].Text, QString());
        QCOMPARE(library.Find({}, 10).back().Comment, QString());
        // The same key under another serial is a different instrument, so nothing is found.
        QVERIFY(!library.FindRecord(devFX, SerialB017, key));
        // An id that matches no record throws rather than returning false.
        QVERIFY_THROWS_EXCEPTION(TLibraryError, library.SetComment(*id + 1000, "x"));
    }

    // Each row pairs a name with a comment that must survive storage, searching and the archive
    // image unchanged: quotes, SQL fragments, LIKE wildcards with backslashes, an embedded NUL,
    // characters outside the BMP, lone surrogates and line breaks.
    void keepsHostileTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("comment");
        QTest::newRow("quotes") << "O'Brien \"B25\""
                                << "it's \"fine\"'; '";
        QTest::newRow("sql") << "x';DROP TABLE names"
                             << "'); DELETE FROM records; -- \\ $1 ?";
        QTest::newRow("wildcards") << "100%_\\"
                                   << "50% _of_ \\all\\";
        QTest::newRow("nul") << "Бетон" << QString("before") + QChar(0) + "after";
        QTest::newRow("non-BMP") << "Кирпич" << QString::fromUtf8("𝄞 bass \xF0\x9F\x98\x80");
        QTest::newRow("lone surrogate") << "Ёж" << QString(QChar(0xD800)) + "z" + QChar(0xDFFF);
        QTest::newRow("lines") << "-- \t ;"
                               << "'first line'\r'second\r\nline'";
    }

    void keepsHostileTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, comment);
        TLibrary library(m_rig.NewLocation());
        const TKadrelInfo info = identification(devAN, SerialA005);
        const TTestRecord hostile{1, at(2024, 2, 2, 2, 2), name, {20000}, comment, 1};
        const TTestRecord plain{2, at(2024, 2, 2, 2, 3), "plain", {20000}, "plain", 2};
        const TDriverPtr driver = driverOf(devAN, info, {hostile, plain});
        // The source path itself holds a quote, a semicolon and double quotes.
        QCOMPARE(library.AddRecords(*driver, fileSource("/it's; a \"file\".kadrel1an")).Added, 2);

        TLibraryFilter byName;
        byName.Name = name;
        std::vector<TLibraryRecord> found = library.Find(byName, 10);
        // Exactly one match: if the name search took % or _ as wildcards, "100%_\\" would also
        // match "plain".
        QCOMPARE(int(found.size()), 1);
        QCOMPARE(found[0].Name, name);
        QCOMPARE(found[0].Comment, comment);
        QCOMPARE(found[0].SourcePath, QStringLiteral("/it's; a \"file\".kadrel1an"));
        TLibraryFilter byComment;
        byComment.Comment = comment;
        // The whole comment used as a search text must find only record 1.
        QCOMPARE(numsOf(library.Find(byComment, 10)), QList<uint16_t>{1});

        // Newest first, so index 0 is plain (02:03) and index 1 is the hostile record (02:02),
        // whose bytes and comment must come back unchanged.
        const TDriverPtr back = driverOfBytes(devAN, library.Archive({}, devAN));
        QCOMPARE(back->RecCount(), 2);
        QCOMPARE(rawOf(*back, devAN, 1), wireOf(devAN, hostile));
        QCOMPARE(back->GetComment(1), comment);
        // Searching with these texts must not have changed the stored records: both are still
        // there.
        QCOMPARE(library.Count({}), 2);
    }

    void filters_data()
    {
        QTest::addColumn<TLibraryFilter>("filter");
        QTest::addColumn<QList<uint16_t>>("nums");
        const auto filter = [](auto set) {
            TLibraryFilter f;
            set(f);
            return f;
        };
        // The six records that filters() stores, newest first; bounds are inclusive to the minute,
        // and name and comment matches ignore case, also in Cyrillic.
        QTest::newRow("all") << TLibraryFilter{} << QList<uint16_t>{6, 5, 4, 3, 2, 1};
        QTest::newRow("model FX") << filter([](TLibraryFilter& f) { f.Model = devFX; })
                                  << QList<uint16_t>{6, 5};
        QTest::newRow("model TL") << filter([](TLibraryFilter& f) { f.Model = devTL; })
                                  << QList<uint16_t>{};
        // The serial filter spans models: A005 has the AN records 1 to 3 and FX record 6.
        QTest::newRow("instrument A005") << filter([](TLibraryFilter& f) { f.Serial = SerialA005; })
                                         << QList<uint16_t>{6, 3, 2, 1};
        QTest::newRow("instrument unknown")
            << filter([](TLibraryFilter& f) { f.Serial = UnknownSerial; }) << QList<uint16_t>{4};
        QTest::newRow("AN of A005") << filter([](TLibraryFilter& f) {
            f.Model = devAN;
            f.Serial = SerialA005;
        }) << QList<uint16_t>{3, 2, 1};
        // From 10:30 includes record 2, stored at 10:30.
        QTest::newRow("from, to the minute") << filter([](TLibraryFilter& f) {
            f.From = QDateTime(QDate(2024, 3, 1), QTime(10, 30));
        }) << QList<uint16_t>{6, 5, 4, 3, 2};
        QTest::newRow("until, to the minute")
            << filter([](TLibraryFilter& f) { f.To = QDateTime(QDate(2024, 3, 1), QTime(10, 30)); })
            << QList<uint16_t>{2, 1};
        QTest::newRow("date range") << filter([](TLibraryFilter& f) {
            f.From = QDateTime(QDate(2024, 3, 1), QTime(10, 31));
            f.To = QDateTime(QDate(2024, 12, 31), QTime(23, 59));
        }) << QList<uint16_t>{4, 3};
        QTest::newRow("name, other case")
            << filter([](TLibraryFilter& f) { f.Name = "БЕТОН"; }) << QList<uint16_t>{3, 2, 1};
        // "кер" is inside "Анкер" and "Маркер".
        QTest::newRow("name, part")
            << filter([](TLibraryFilter& f) { f.Name = "кер"; }) << QList<uint16_t>{6, 5};
        QTest::newRow("name, Latin case")
            << filter([](TLibraryFilter& f) { f.Name = "hilti"; }) << QList<uint16_t>{5};
        // A literal underscore occurs in no name.
        QTest::newRow("name, wildcard taken literally")
            << filter([](TLibraryFilter& f) { f.Name = "_"; }) << QList<uint16_t>{};
        // Finds "Трещина у края" on record 1 and "трещина" on record 4.
        QTest::newRow("comment") << filter([](TLibraryFilter& f) { f.Comment = "ТРЕЩИНА"; })
                                 << QList<uint16_t>{4, 1};
        // Record 3's current comment is "checked", so its earlier "draft" is not searched.
        QTest::newRow("comment, only an older version")
            << filter([](TLibraryFilter& f) { f.Comment = "draft"; }) << QList<uint16_t>{};
        QTest::newRow("everything") << filter([](TLibraryFilter& f) {
            f.Model = devAN;
            f.Serial = SerialA005;
            f.From = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
            f.To = QDateTime(QDate(2024, 3, 1), QTime(10, 30));
            f.Name = "тяж";
            f.Comment = "трещ";
        }) << QList<uint16_t>{1};
    }

    void filters()
    {
        QFETCH(TLibraryFilter, filter);
        QFETCH(QList<uint16_t>, nums);
        TLibrary library(m_rig.NewLocation());
        const TKadrelInfo anA005 = identification(devAN, SerialA005);
        library.AddRecords(
            *driverOf(devAN, anA005,
                      {{1, at(2024, 3, 1, 10, 29), "Бетон тяжелый", {1}, "Трещина у края", 1},
                       {2, at(2024, 3, 1, 10, 30), "Бетон тяжелый", {1}, {}, 2},
                       {3, at(2024, 3, 1, 10, 31), "Бетон легкий", {1}, "draft", 3}}),
            fileSource("/an.kadrel1an"));
        // Record 3's comment changed since: only its newest text is searched.
        library.AddRecords(
            *driverOf(devAN, anA005,
                      {{3, at(2024, 3, 1, 10, 31), "Бетон легкий", {1}, "checked", 3}}),
            fileSource("/an2.kadrel1an"));
        library.AddRecords(*driverOf(devAN, TKadrelInfo{},
                                     {{4, at(2024, 6, 1, 8, 0), "Кирпич", {1}, "трещина", 1}}),
                           fileSource("/anonymous.kadrel1an"));
        library.AddRecords(*driverOf(devFX, identification(devFX, SerialB017),
                                     {{5, at(2025, 1, 1, 0, 0), "Анкер HILTI", {1}, {}, 1}}),
                           fileSource("/b017.kadrel1fx"));
        library.AddRecords(*driverOf(devFX, identification(devFX, SerialA005),
                                     {{6, at(2025, 1, 1, 0, 1), "Маркер", {1}, {}, 1}}),
                           fileSource("/a005.kadrel1fx"));

        QCOMPARE(numsOf(library.Find(filter, 100)), nums);
        // Count must agree with the number of matches Find returned for every filter.
        QCOMPARE(library.Count(filter), nums.size());
    }

    void pagesInArchiveOrder()
    {
        TLibrary library(m_rig.NewLocation());
        // Two instruments with records of the same minutes and numbers.
        const TDriverPtr a = generatedDriver(devTL, SerialA005, 300, 11);
        const TDriverPtr b = generatedDriver(devTL, SerialB017, 300, 11);
        library.AddRecords(*a, fileSource("/a"));
        library.AddRecords(*b, fileSource("/b"));
        const std::vector<TLibraryRecord> all = library.Find({}, 1000);
        QCOMPARE(int(all.size()), 600);
        std::vector<TLibraryRecord> paged;
        while (paged.size() < all.size()) {
            // The last record received is the cursor. With pages of 7, the 600 rows take 86 pages
            // (85 full and one of 5), and the empty-page check stops the loop if paging stalls.
            const std::vector<TLibraryRecord> page =
                library.Find({}, 7, paged.empty() ? nullptr : &paged.back());
            QVERIFY(!page.empty());
            paged.insert(paged.end(), page.begin(), page.end());
        }
        // A cursor at the last record yields an empty page.
        QVERIFY(library.Find({}, 7, &paged.back()).empty());
        for (size_t i = 0; i < all.size(); ++i) {
            // Each paged row must be the same record as in the single query: no tie between the
            // two instruments may be skipped or repeated.
            QCOMPARE(paged[i].Id, all[i].Id);
            if (i > 0) {
                TArchBase previous{}, current{};
                previous.Num = all[i - 1].Num;
                previous.DateTime = all[i - 1].DateTime;
                current.Num = all[i].Num;
                current.DateTime = all[i].DateTime;
                // Neighbouring rows never compare above 0 under CompareArchRecords, the comparison
                // of archive order.
                QVERIFY(CompareArchRecords(previous, current) <= 0);
            }
        }
    }

    void summarizes()
    {
        TLibrary library(m_rig.NewLocation());
        const TDriverPtr driver = generatedDriver(devEG, SerialA005, 500, 3);
        // And one record without probes, whose value is no number.
        const TDriverPtr empty = driverOf(devAN, identification(devAN, SerialA005),
                                          {{1, at(2024, 1, 1, 0, 0), "x", {}, {}, 1}});
        library.AddRecords(*driver, fileSource("/eg"));
        library.AddRecords(*empty, fileSource("/an"));

        // The expected figures come from each generated record's StoredMean; the standard
        // deviation divides by n - 1, 499 for 500 records.
        double sum = 0, low = INFINITY, high = -INFINITY;
        for (int i = 0; i < driver->RecCount(); ++i) {
            const double value = driver->StoredMean(i);
            sum += value;
            low = std::min(low, value);
            high = std::max(high, value);
        }
        const double mean = sum / driver->RecCount();
        double squares = 0;
        for (int i = 0; i < driver->RecCount(); ++i)
            squares += std::pow(driver->StoredMean(i) - mean, 2);
        TLibraryFilter eg;
        eg.Model = devEG;
        const TLibrarySummary summary = library.Summarize(eg);
        QCOMPARE(summary.Records, 500);
        QCOMPARE(summary.NotNumbers, 0);
        // QCOMPARE compares doubles fuzzily, so the library's arithmetic may differ from this loop
        // in the last bits.
        QCOMPARE(summary.Mean, mean);
        QCOMPARE(summary.Min, low);
        QCOMPARE(summary.Max, high);
        QCOMPARE(summary.StdDev, std::sqrt(squares / 499));

        TLibraryFilter an;
        an.Model = devAN;
        const TLibrarySummary none = library.Summarize(an);
        // The record without probes is counted in Records but as a NotNumber, and with no numeric
        // value its Mean and StdDev are NaN.
        QCOMPARE(none.Records, 1);
        QCOMPARE(none.NotNumbers, 1);
        QVERIFY(std::isnan(none.Mean) && std::isnan(none.StdDev));
    }
};

QTEST_GUILESS_MAIN(TestLibraryStore)
#include "tst_library_store.moc"
