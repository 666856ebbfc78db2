#include "library/library_schema.h"

#include "library/library_database.h"
#include "library/library_error.h"

#include <QSqlQuery>
#include <functional>
#include <vector>

namespace
{

// Version 1: instruments, imports, names and records. A record is kept once per instrument,
// date and time to the minute and Num; its wire image is stored as it came.
const char* const RecordTables[] = {
    "CREATE TABLE instruments ("
    " id {id},"
    " model INTEGER NOT NULL,"
    " serial INTEGER NOT NULL,"
    " identification {blob} NOT NULL,"
    " UNIQUE (model, serial))",

    "CREATE TABLE imports ("
    " id {id},"
    " kind TEXT NOT NULL,"
    " path TEXT NOT NULL,"
    " imported_at TEXT NOT NULL,"
    " user_name TEXT NOT NULL)",

    "CREATE TABLE names ("
    " id {id},"
    " name TEXT NOT NULL UNIQUE)",

    "CREATE TABLE records ("
    " id {id},"
    " instrument_id BIGINT NOT NULL REFERENCES instruments (id),"
    " minute_key BIGINT NOT NULL,"
    " num INTEGER NOT NULL,"
    " name_id BIGINT NOT NULL REFERENCES names (id),"
    " main_value DOUBLE PRECISION,"
    " probe_count INTEGER NOT NULL,"
    " wire {blob} NOT NULL,"
    " import_id BIGINT NOT NULL REFERENCES imports (id),"
    " UNIQUE (instrument_id, minute_key, num))",
};

// Version 2: the comment history. Versions are only ever added; the newest is the one shown.
const char* const CommentTables[] = {
    "CREATE TABLE comments ("
    " id {id},"
    " record_id BIGINT NOT NULL REFERENCES records (id),"
    " body {blob} NOT NULL,"
    " folded TEXT NOT NULL,"
    " written_at TEXT NOT NULL,"
    " user_name TEXT NOT NULL,"
    " import_id BIGINT REFERENCES imports (id))",

    "CREATE INDEX comments_record ON comments (record_id, id)",
};

// Version 3: names searched without regard to case, and records listed newest first without
// sorting the whole table. SQL's lower() folds only Latin letters on SQLite, so the names are
// folded here, alike on both engines.
const char* const SearchColumns[] = {
    "ALTER TABLE names ADD COLUMN folded TEXT",
    "CREATE INDEX records_order ON records (minute_key, num, id)",
};

// Version 4: the figures of matches found by name (and instrument) read from an index that
// holds the values, rather than from the whole records with their wire images.
const char* const ValueIndex[] = {
    "CREATE INDEX records_values ON records (name_id, instrument_id, main_value)",
};

template <size_t N> void runAll(TLibraryDatabase& db, const char* const (&statements)[N])
{
    for (const char* statement : statements)
        db.Exec(db.Dialect(QLatin1String(statement)));
}

void foldNames(TLibraryDatabase& db)
{
    QSqlQuery names = db.Run(QStringLiteral("SELECT id, name FROM names"));
    std::vector<std::pair<qint64, QString>> found;
    while (names.next())
        found.emplace_back(names.value(0).toLongLong(), names.value(1).toString());
    QSqlQuery update = db.Prepare(QStringLiteral("UPDATE names SET folded = ? WHERE id = ?"));
    for (const auto& [id, name] : found) {
        update.addBindValue(name.toCaseFolded());
        update.addBindValue(id);
        db.Exec(update);
    }
}

// Step n brings a library from version n - 1 to version n.
const std::vector<std::function<void(TLibraryDatabase&)>>& Steps()
{
    static const std::vector<std::function<void(TLibraryDatabase&)>> steps = {
        [](TLibraryDatabase& db) { runAll(db, RecordTables); },
        [](TLibraryDatabase& db) { runAll(db, CommentTables); },
        [](TLibraryDatabase& db) {
            runAll(db, SearchColumns);
            foldNames(db);
        },
        [](TLibraryDatabase& db) { runAll(db, ValueIndex); },
    };
    return steps;
}

void setVersion(TLibraryDatabase& db, int from, int to)
{
    if (from == 0)
        db.Run(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {to});
    else
        db.Run(QStringLiteral("UPDATE schema_version SET version = ?"), {to});
}

void requireKnown(TLibraryDatabase& db, int version)
{
    if (version > LatestSchemaVersion())
        throw TLibraryError(QStringLiteral("library %1 is of version %2, made by a newer program; "
                                           "this one knows versions up to %3")
                                .arg(db.Location().Describe())
                                .arg(version)
                                .arg(LatestSchemaVersion()));
}

} // namespace

int LatestSchemaVersion()
{
    return int(Steps().size());
}

int SchemaVersion(TLibraryDatabase& db)
{
    QSqlQuery query = db.Run(QStringLiteral("SELECT COUNT(*) FROM schema_version"));
    query.next();
    if (query.value(0).toInt() == 0)
        return 0;
    query = db.Run(QStringLiteral("SELECT version FROM schema_version"));
    query.next();
    return query.value(0).toInt();
}

void MigrateSchema(TLibraryDatabase& db, int version)
{
    for (;;) {
        TWriteTransaction transaction(db);
        db.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version "
                               "(version INTEGER NOT NULL)"));
        const int current = SchemaVersion(db);
        requireKnown(db, current);
        if (current >= version) {
            transaction.Commit();
            return;
        }
        Steps()[size_t(current)](db);
        setVersion(db, current, current + 1);
        transaction.Commit();
    }
}
