#include "library/library_import.h"

#include "library/library_columns.h"
#include "library/library_database.h"
#include "library/library_error.h"
#include "library/system_user.h"
#include "link/kadrel_base.h"
#include "models/kadrel_an.h"
#include "models/kadrel_eg.h"
#include "models/kadrel_fx.h"
#include "models/kadrel_tl.h"
#include "models/model_table.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace
{

// Rows per INSERT: few round trips to a server, far below either engine's limit of values
// per statement.
constexpr int RowsPerInsert = 256;
constexpr int RecordColumns = 8;
constexpr int CommentColumns = 6;

// A record as it goes into the library.
struct TIncoming {
    qint64 MinuteKey = 0;
    int Num = 0;
    QByteArray Wire;
    QString Name;
    QVariant MainValue;
    int ProbeCount = 0;
    QString Comment;

    quint64 Key() const { return quint64(MinuteKey) << 16 | quint64(Num); }
};

// The records in archive key order, one per key: as when duplicates are removed from a
// list, the copy read last stays, with the first comment any of the copies had.
std::vector<TIncoming> incomingRecords(TModelDriver& driver, int first, int count, int recordSize)
{
    std::vector<std::pair<quint64, int>> order;
    order.reserve(size_t(count));
    for (int i = first; i < first + count; ++i)
        order.emplace_back(ArchOrderKey(driver.Archive()[size_t(i)]->Base()), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<TIncoming> records;
    records.reserve(order.size());
    for (size_t k = 0; k < order.size();) {
        size_t end = k;
        QString comment;
        while (end < order.size() && order[end].first == order[k].first) {
            const QString& copyComment = driver.Archive()[size_t(order[end].second)]->UserComment;
            if (comment.isEmpty())
                comment = copyComment;
            ++end;
        }
        const int index = order[end - 1].second;
        const TArchEntry& entry = *driver.Archive()[size_t(index)];
        TIncoming record;
        record.MinuteKey = qint64(MinuteKey(entry.Base().DateTime));
        record.Num = entry.Base().Num;
        record.Wire = QByteArray(reinterpret_cast<const char*>(entry.Raw()), recordSize);
        record.Name = driver.NameOf(index);
        record.MainValue = MainValueColumn(driver.StoredMean(index));
        record.ProbeCount = driver.ProbeCountOf(index);
        record.Comment = comment;
        records.push_back(std::move(record));
        k = end;
    }
    return records;
}

// "(?, ?, ?), (?, ?, ?)": `rows` rows of `columns` placeholders.
QString placeholders(int rows, int columns)
{
    QString row = u'(' + QStringLiteral("?, ").repeated(columns - 1) + QStringLiteral("?)");
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all << row;
    return all.join(QLatin1String(", "));
}

// Runs `insert` (its text ending in the VALUES keyword) over `count` rows in batches, `bind`
// binding the values of row i; returns the rows the engine added.
template <class TBind>
int insertRows(TLibraryDatabase& db, const QString& insert, const QString& tail, int columns,
               int count, const TBind& bind)
{
    std::map<int, QSqlQuery> statements;
    int added = 0;
    for (int start = 0; start < count; start += RowsPerInsert) {
        const int rows = std::min(RowsPerInsert, count - start);
        auto found = statements.find(rows);
        if (found == statements.end())
            found = statements
                        .emplace(rows, db.Prepare(insert + u' ' + placeholders(rows, columns) +
                                                  u' ' + tail))
                        .first;
        QSqlQuery& statement = found->second;
        for (int i = start; i < start + rows; ++i)
            bind(statement, i);
        db.Exec(statement);
        added += std::max(0, statement.numRowsAffected());
    }
    return added;
}

qint64 singleId(TLibraryDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = db.Run(sql, values);
    if (!query.next())
        throw TLibraryError(QStringLiteral("library %1: a row just written cannot be read back")
                                .arg(db.Location().Describe()));
    return query.value(0).toLongLong();
}

qint64 instrumentId(TLibraryDatabase& db, TKadrelType model, const TKadrelInfo& info)
{
    const int serial = info.DevType == model ? int(info.SerialNumber) : UnknownSerial;
    const QByteArray identification(reinterpret_cast<const char*>(&info), int(sizeof info));
    db.Run(QStringLiteral("INSERT INTO instruments (model, serial, identification) VALUES (?, ?, ?)"
                          " ON CONFLICT (model, serial) DO NOTHING"),
           {int(model), serial, identification});
    return singleId(db, QStringLiteral("SELECT id FROM instruments WHERE model = ? AND serial = ?"),
                    {int(model), serial});
}

QHash<QString, qint64> nameIds(TLibraryDatabase& db, const std::vector<TIncoming>& records)
{
    QHash<QString, qint64> ids;
    QSqlQuery insert = db.Prepare(QStringLiteral(
        "INSERT INTO names (name, folded) VALUES (?, ?) ON CONFLICT (name) DO NOTHING"));
    QSqlQuery select = db.Prepare(QStringLiteral("SELECT id FROM names WHERE name = ?"));
    for (const TIncoming& record : records) {
        if (ids.contains(record.Name))
            continue;
        insert.addBindValue(record.Name);
        insert.addBindValue(SearchForm(record.Name));
        db.Exec(insert);
        select.addBindValue(record.Name);
        db.Exec(select);
        if (!select.next())
            throw TLibraryError(QStringLiteral("library %1: a name just written cannot be read")
                                    .arg(db.Location().Describe()));
        ids.insert(record.Name, select.value(0).toLongLong());
        select.finish();
    }
    return ids;
}

// The record ids and the bodies of every comment version of the instrument's records in the
// key range of `records`, by key.
struct TStoredRecord {
    qint64 Id = 0;
    QList<QByteArray> Bodies;
};

QHash<quint64, TStoredRecord> storedRecords(TLibraryDatabase& db, qint64 instrument,
                                            const std::vector<TIncoming>& records)
{
    QSqlQuery query = db.Run(QStringLiteral("SELECT r.id, r.minute_key, r.num, c.body"
                                            " FROM records r LEFT JOIN comments c"
                                            " ON c.record_id = r.id WHERE r.instrument_id = ?"
                                            " AND r.minute_key BETWEEN ? AND ?"),
                             {instrument, records.front().MinuteKey, records.back().MinuteKey});
    QHash<quint64, TStoredRecord> stored;
    while (query.next()) {
        const quint64 key = quint64(query.value(1).toLongLong()) << 16 | query.value(2).toUInt();
        TStoredRecord& record = stored[key];
        record.Id = query.value(0).toLongLong();
        if (!query.value(3).isNull())
            record.Bodies.append(query.value(3).toByteArray());
    }
    return stored;
}

int addCommentVersions(TLibraryDatabase& db, qint64 instrument, qint64 importId,
                       const TRecordSource& source, const std::vector<TIncoming>& records)
{
    const bool anyComment = std::any_of(records.begin(), records.end(),
                                        [](const TIncoming& r) { return !r.Comment.isEmpty(); });
    if (!anyComment)
        return 0;
    const auto stored = storedRecords(db, instrument, records);
    struct TVersion {
        qint64 RecordId;
        QByteArray Body;
        QString Folded;
    };
    std::vector<TVersion> versions;
    for (const TIncoming& record : records) {
        if (record.Comment.isEmpty())
            continue;
        const auto found = stored.constFind(record.Key());
        if (found == stored.constEnd())
            continue;
        // A text the record has had before is no news: an older file opened again does not
        // take back a comment changed since.
        const QByteArray body = CommentBody(record.Comment);
        if (!found->Bodies.contains(body))
            versions.push_back({found->Id, body, SearchForm(record.Comment)});
    }
    const QString writtenAt =
        TimeText(source.At.isValid() ? source.At : QDateTime::currentDateTimeUtc());
    const QString user = SystemUserName();
    insertRows(
        db,
        QStringLiteral("INSERT INTO comments"
                       " (record_id, body, folded, written_at, user_name, import_id) VALUES"),
        QString(), CommentColumns, int(versions.size()), [&](QSqlQuery& query, int i) {
            const TVersion& version = versions[size_t(i)];
            query.addBindValue(version.RecordId);
            query.addBindValue(version.Body);
            query.addBindValue(version.Folded);
            query.addBindValue(writtenAt);
            query.addBindValue(user);
            query.addBindValue(importId);
        });
    return int(versions.size());
}

// Rows the planner's statistics of the records counted, 0 when it has none.
double analyzedRows(TLibraryDatabase& db)
{
    try {
        if (db.Engine() == TLibraryEngine::Postgres) {
            QSqlQuery query = db.Run(
                QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = 'records'::regclass"));
            return query.next() ? std::max(0.0, query.value(0).toDouble()) : 0;
        }
        QSqlQuery query = db.Run(QStringLiteral(
            "SELECT stat FROM sqlite_stat1 WHERE tbl = 'records' AND idx = 'records_order'"));
        return query.next() ? query.value(0).toString().section(u' ', 0, 0).toDouble() : 0;
    } catch (const TLibraryError&) {
        // No statistics table yet: nothing was ever analyzed.
        return 0;
    }
}

// The planner chooses between reading the matches by name and reading them in archive order
// by how many records a name holds; without statistics it sorts half a million matches to
// list the first thousand. They are taken anew whenever the records have doubled since.
void refreshStatistics(TLibraryDatabase& db)
{
    constexpr double FewRecords = 10000;
    QSqlQuery newest = db.Run(QStringLiteral("SELECT MAX(id) FROM records"));
    const double records = newest.next() ? newest.value(0).toDouble() : 0;
    newest.finish();
    if (records <= FewRecords || records <= 2 * analyzedRows(db))
        return;
    // On PostgreSQL a vacuum also marks the pages all visible, so the figures of matches come
    // from the index alone. The small tables are analyzed too: they stay below the server's
    // own threshold, and without their statistics it guesses a name search finds a handful of
    // records and sorts all of half a million matches, each joined in full, for the first page.
    db.Exec(db.Engine() == TLibraryEngine::Postgres
                ? QStringLiteral("VACUUM ANALYZE records, names, instruments, imports")
                : QStringLiteral("ANALYZE records"));
}

} // namespace

TKadrelType ModelOfDriver(const TModelDriver& driver)
{
    if (dynamic_cast<const TKadrelAN*>(&driver))
        return devAN;
    if (dynamic_cast<const TKadrelTL*>(&driver))
        return devTL;
    if (dynamic_cast<const TKadrelEG*>(&driver))
        return devEG;
    if (dynamic_cast<const TKadrelFX*>(&driver))
        return devFX;
    return devUnknown;
}

TImportResult ImportRecords(TLibraryDatabase& db, TModelDriver& driver, int first, int count,
                            const TRecordSource& source)
{
    const TKadrelType model = ModelOfDriver(driver);
    const TModelInfo* info = ModelInfo(model);
    if (!info || first < 0 || count < 0 || first + count > driver.RecCount())
        throw TLibraryError(QStringLiteral("no records of a known model to add to the library"));
    const std::vector<TIncoming> records = incomingRecords(driver, first, count, info->RecordSize);

    TImportResult result;
    result.Records = int(records.size());
    TWriteTransaction transaction(db);
    const qint64 instrument = instrumentId(db, model, driver.DevInfo());
    const QDateTime at = source.At.isValid() ? source.At : QDateTime::currentDateTimeUtc();
    const qint64 importId =
        singleId(db,
                 QStringLiteral("INSERT INTO imports (kind, path, imported_at, user_name)"
                                " VALUES (?, ?, ?, ?) RETURNING id"),
                 {SourceKindText(source.Kind), source.Path, TimeText(at), SystemUserName()});
    const QHash<QString, qint64> names = nameIds(db, records);
    result.Added = insertRows(
        db,
        QStringLiteral("INSERT INTO records (instrument_id, minute_key, num, name_id, main_value,"
                       " probe_count, wire, import_id) VALUES"),
        QStringLiteral("ON CONFLICT (instrument_id, minute_key, num) DO NOTHING"), RecordColumns,
        int(records.size()), [&](QSqlQuery& query, int i) {
            const TIncoming& record = records[size_t(i)];
            query.addBindValue(instrument);
            query.addBindValue(record.MinuteKey);
            query.addBindValue(record.Num);
            query.addBindValue(names.value(record.Name));
            query.addBindValue(record.MainValue);
            query.addBindValue(record.ProbeCount);
            query.addBindValue(record.Wire);
            query.addBindValue(importId);
        });
    if (!records.empty())
        result.CommentVersions =
            addCommentVersions(db, instrument, importId, {source.Kind, source.Path, at}, records);
    transaction.Commit();
    if (result.Added > 0)
        refreshStatistics(db);
    return result;
}
