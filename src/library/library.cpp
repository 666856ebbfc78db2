/*
 * Implements the library's reads and comment edits over one TLibraryDatabase. Each search turns
 * its TLibraryFilter into one bound SQL condition and appends it after shared join fragments, so
 * counts, listings, model lists, statistics and archive export all see the same matches. Listings
 * and exports follow ArchiveOrder, and Find pages by resuming strictly after the last row it
 * returned. The constructor brings the schema up to the latest version before any other call can
 * run. Imports go to ImportRecords, and SetComment reads the newest version and adds the next one
 * inside a single write transaction.
 */
#include "library/library.h"

#include "library/library_columns.h"
#include "library/library_database.h"
#include "library/library_error.h"
#include "library/library_import.h"
#include "library/library_schema.h"
#include "library/system_user.h"
#include "link/kadrel_base.h"
#include "models/archive_file.h"
#include "models/kadrel_model.h"
#include "models/model_table.h"

#include <QSqlQuery>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// The columns of a listed record, over records "r", instruments "i", names "n", imports "s"
// and the newest comment "c".
const QLatin1String
    RecordColumns("SELECT r.id, i.model, i.serial, r.minute_key, r.num, n.name, r.main_value,"
                  " r.probe_count, c.body, s.kind, s.path, s.imported_at");
// The newest comment is the one with the largest id for the record. LEFT JOIN keeps records that
// have no comment; their c.body is NULL and reads back as an empty comment.
const QLatin1String RecordJoins(
    " FROM records r JOIN instruments i ON i.id = r.instrument_id"
    " JOIN names n ON n.id = r.name_id JOIN imports s ON s.id = r.import_id"
    " LEFT JOIN comments c ON c.id = (SELECT MAX(v.id) FROM comments v WHERE v.record_id = r.id)");
// Joins only the two tables that FilterCondition names outside its subqueries, so counts and
// statistics skip the name, import and comment joins.
const QLatin1String MatchJoins(" FROM records r JOIN instruments i ON i.id = r.instrument_id");
// Newest first. The id breaks ties between records with the same minute and number, such as one
// key on two instruments. This makes the order total, which Find's paging relies on.
const QLatin1String ArchiveOrder(" ORDER BY r.minute_key DESC, r.num DESC, r.id DESC");

// Reads one row of RecordColumns by position, so the column order there and here must match.
// DateTime is rebuilt from the minute key instead of being read from its own column.
TLibraryRecord recordOf(const QSqlQuery& query)
{
    TLibraryRecord record;
    record.Id = query.value(0).toLongLong();
    record.Model = TKadrelType(query.value(1).toInt());
    record.Serial = query.value(2).toInt();
    record.MinuteKey = query.value(3).toLongLong();
    record.DateTime = DateTimeOfMinuteKey(quint64(record.MinuteKey));
    record.Num = uint16_t(query.value(4).toUInt());
    record.Name = query.value(5).toString();
    record.MainValue = MainValueOf(query.value(6));
    record.ProbeCount = query.value(7).toInt();
    record.Comment = CommentOfBody(query.value(8).toByteArray());
    record.SourceKind = SourceKindOf(query.value(9).toString());
    record.SourcePath = query.value(10).toString();
    record.AddedAt = TimeOfText(query.value(11).toString());
    return record;
}

qint64 countOf(TLibraryDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = db.Run(sql, values);
    // An empty result gives 0.
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace

TLibrary::TLibrary(const TLibraryLocation& location)
    : m_db(std::make_unique<TLibraryDatabase>(location))
{
    int version = 0;
    // A failure here leaves version at 0, which sends the call on to MigrateSchema to make the
    // tables.
    try {
        version = SchemaVersion(*m_db);
    } catch (const TLibraryError&) {
        // A new library has no tables yet; any other fault shows again when they are made.
    }
    // Any other version, a newer one included, goes to MigrateSchema. It throws for a library
    // newer than this program knows.
    if (version != LatestSchemaVersion())
        MigrateSchema(*m_db);
}

TLibrary::~TLibrary() = default;

const TLibraryLocation& TLibrary::Location() const
{
    return m_db->Location();
}

TImportResult TLibrary::AddRecords(TModelDriver& driver, int first, int count,
                                   const TRecordSource& source)
{
    return ImportRecords(*m_db, driver, first, count, source);
}

TImportResult TLibrary::AddRecords(TModelDriver& driver, const TRecordSource& source)
{
    // All of the driver's records, from index 0.
    return AddRecords(driver, 0, driver.RecCount(), source);
}

qint64 TLibrary::Count(const TLibraryFilter& filter)
{
    const TSqlCondition where = FilterCondition(filter);
    return countOf(*m_db,
                   QStringLiteral("SELECT COUNT(*)") + MatchJoins + QStringLiteral(" WHERE ") +
                       where.Sql,
                   where.Values);
}

std::vector<TLibraryRecord> TLibrary::Find(const TLibraryFilter& filter, int limit,
                                           const TLibraryRecord* after)
{
    TSqlCondition where = FilterCondition(filter);
    // Keyset paging: keeps only rows after `after` in ArchiveOrder, that is, a smaller minute key,
    // or the same key and a smaller num, or both the same and a smaller id. Each key is bound
    // twice, once for < and once for =. E.g. after (500, num 3, id 40), the row (500, 3, 39) is
    // kept and (500, 4, 12) is not.
    if (after) {
        where.Sql += QStringLiteral(" AND (r.minute_key < ? OR (r.minute_key = ? AND (r.num < ?"
                                    " OR (r.num = ? AND r.id < ?))))");
        where.Values << after->MinuteKey << after->MinuteKey << int(after->Num) << int(after->Num)
                     << after->Id;
    }
    where.Values << limit;
    // The limit is bound last because LIMIT ? follows every placeholder of the condition.
    QSqlQuery query = m_db->Run(RecordColumns + RecordJoins + QStringLiteral(" WHERE ") +
                                    where.Sql + ArchiveOrder + QStringLiteral(" LIMIT ?"),
                                where.Values);
    std::vector<TLibraryRecord> records;
    while (query.next())
        records.push_back(recordOf(query));
    return records;
}

// Sorts by the stored integer model, which is the device type order.
std::vector<TKadrelType> TLibrary::ModelsOf(const TLibraryFilter& filter)
{
    const TSqlCondition where = FilterCondition(filter);
    QSqlQuery query =
        m_db->Run(QStringLiteral("SELECT DISTINCT i.model") + MatchJoins +
                      QStringLiteral(" WHERE ") + where.Sql + QStringLiteral(" ORDER BY i.model"),
                  where.Values);
    std::vector<TKadrelType> models;
    while (query.next())
        models.push_back(TKadrelType(query.value(0).toInt()));
    return models;
}

// LEFT JOIN keeps instruments without records, and COUNT(r.id) counts those as 0 because it skips
// NULLs.
std::vector<TLibraryInstrument> TLibrary::Instruments()
{
    QSqlQuery query =
        m_db->Run(QStringLiteral("SELECT i.model, i.serial, COUNT(r.id) FROM instruments i"
                                 " LEFT JOIN records r ON r.instrument_id = i.id"
                                 " GROUP BY i.id, i.model, i.serial ORDER BY i.model, i.serial"));
    std::vector<TLibraryInstrument> instruments;
    while (query.next())
        instruments.push_back({TKadrelType(query.value(0).toInt()), query.value(1).toInt(),
                               query.value(2).toLongLong()});
    return instruments;
}

QByteArray TLibrary::Archive(const TLibraryFilter& filter, TKadrelType model)
{
    const TModelInfo* info = ModelInfo(model);
    // A model with no record size cannot be laid out as an archive file.
    if (!info || info->RecordSize == 0)
        throw TLibraryError(QStringLiteral("the library keeps no records of this model"));
    TLibraryFilter ofModel = filter;
    // The given model replaces any model already in the filter.
    ofModel.Model = model;
    const TSqlCondition where = FilterCondition(ofModel);

    TKadrelInfo identification{};
    QSqlQuery instruments = m_db->Run(QStringLiteral("SELECT DISTINCT i.serial, i.identification") +
                                          MatchJoins + QStringLiteral(" WHERE ") + where.Sql,
                                      where.Values);
    // Counts distinct (serial, identification) pairs and keeps the identification of the last one
    // with a known serial. The header takes it only when there is exactly one pair and its length
    // equals TKadrelInfo. Two instruments, or one unknown instrument, leave identification
    // value-initialised.
    int found = 0;
    QByteArray only;
    while (instruments.next()) {
        ++found;
        if (instruments.value(0).toInt() != UnknownSerial)
            only = instruments.value(1).toByteArray();
    }
    if (found == 1 && only.size() == int(sizeof identification))
        std::memcpy(&identification, only.constData(), sizeof identification);

    TArchiveFileBuilder builder(identification, info->RecordSize);
    QSqlQuery records = m_db->Run(
        QStringLiteral("SELECT r.wire, c.body") + MatchJoins +
            QStringLiteral(" LEFT JOIN comments c ON c.id = (SELECT MAX(v.id) FROM comments v"
                           " WHERE v.record_id = r.id) WHERE ") +
            where.Sql + ArchiveOrder,
        where.Values);
    while (records.next()) {
        const QByteArray wire = records.value(0).toByteArray();
        // Every stored wire image must be exactly the model's record size, because the builder
        // reads that many bytes from it.
        if (wire.size() != info->RecordSize)
            throw TLibraryError(QStringLiteral("library %1 holds a record of the wrong size")
                                    .arg(m_db->Location().Describe()));
        builder.Add(reinterpret_cast<const uint8_t*>(wire.constData()),
                    CommentOfBody(records.value(1).toByteArray()));
    }
    return builder.Bytes();
}

// Matches the instrument and the archive key (minute key plus number); empty when no record
// matches.
std::optional<qint64> TLibrary::FindRecord(TKadrelType model, int serial, const TArchBase& key)
{
    QSqlQuery query =
        m_db->Run(QStringLiteral("SELECT r.id") + MatchJoins +
                      QStringLiteral(" WHERE i.model = ? AND i.serial = ? AND r.minute_key = ?"
                                     " AND r.num = ?"),
                  {int(model), serial, qint64(MinuteKey(key.DateTime)), int(key.Num)});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

// Unlike FindRecord, this spans every serial of the model, UnknownSerial included, in id order.
std::vector<qint64> TLibrary::FindRecords(TKadrelType model, const TArchBase& key)
{
    QSqlQuery query = m_db->Run(QStringLiteral("SELECT r.id") + MatchJoins +
                                    QStringLiteral(" WHERE i.model = ? AND r.minute_key = ?"
                                                   " AND r.num = ? ORDER BY r.id"),
                                {int(model), qint64(MinuteKey(key.DateTime)), int(key.Num)});
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    return ids;
}

std::vector<TCommentVersion> TLibrary::CommentHistory(qint64 recordId)
{
    QSqlQuery query = m_db->Run(QStringLiteral("SELECT body, written_at, user_name FROM comments"
                                               " WHERE record_id = ? ORDER BY id DESC"),
                                {recordId});
    std::vector<TCommentVersion> versions;
    while (query.next())
        versions.push_back({CommentOfBody(query.value(0).toByteArray()),
                            TimeOfText(query.value(1).toString()), query.value(2).toString()});
    return versions;
}

// The check and the insert share one write transaction, so two programs cannot both add the same
// version. With no earlier version, an empty text adds nothing. Otherwise the new body is compared
// byte for byte with the newest one. E.g. newest "ok" and text "ok" gives false; text "" adds a
// version that clears the comment.
bool TLibrary::SetComment(qint64 recordId, const QString& text)
{
    TWriteTransaction transaction(*m_db);
    QSqlQuery newest = m_db->Run(
        QStringLiteral("SELECT body FROM comments WHERE record_id = ? ORDER BY id DESC LIMIT 1"),
        {recordId});
    const QByteArray body = CommentBody(text);
    const bool hasNewest = newest.next();
    // Returning here leaves the transaction uncommitted, so its destructor rolls it back.
    if (hasNewest ? newest.value(0).toByteArray() == body : text.isEmpty())
        return false;
    // Releases the read's pending result before more statements run on the same connection.
    newest.finish();
    // Adds a version only for a record id the library actually holds.
    if (countOf(*m_db, QStringLiteral("SELECT COUNT(*) FROM records WHERE id = ?"), {recordId}) ==
        0)
        throw TLibraryError(QStringLiteral("library %1 holds no record %2")
                                .arg(m_db->Location().Describe())
                                .arg(recordId));
    // The folded search form is stored beside the body for FilterCondition's LIKE. import_id is
    // NULL because this version comes from the user, not from an import.
    m_db->Run(QStringLiteral("INSERT INTO comments (record_id, body, folded, written_at,"
                             " user_name, import_id) VALUES (?, ?, ?, ?, ?, NULL)"),
              {recordId, body, SearchForm(text), TimeText(QDateTime::currentDateTimeUtc()),
               SystemUserName()});
    transaction.Commit();
    return true;
}

// COUNT(r.main_value) skips the NULLs that stand for values that are not numbers, so NotNumbers is
// all matches minus that count.
TLibrarySummary TLibrary::Summarize(const TLibraryFilter& filter)
{
    const TSqlCondition where = FilterCondition(filter);
    const QString matches = MatchJoins + QStringLiteral(" WHERE ") + where.Sql;
    // PostgreSQL's own spread of doubles is updated value by value (Youngs and Cramer), so it
    // loses nothing to cancellation in the one pass; SQLite has none.
    const bool spreadInSql = m_db->Engine() == TLibraryEngine::Postgres;
    QSqlQuery figures = m_db->Run(
        QStringLiteral("SELECT COUNT(*), COUNT(r.main_value), AVG(r.main_value),"
                       " MIN(r.main_value), MAX(r.main_value)") +
            (spreadInSql ? QStringLiteral(", STDDEV_SAMP(r.main_value)") : QString()) + matches,
        where.Values);
    TLibrarySummary summary;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!figures.next())
        return summary;
    summary.Records = figures.value(0).toLongLong();
    const qint64 values = figures.value(1).toLongLong();
    summary.NotNumbers = summary.Records - values;
    // E.g. 10 matches with 3 NULL main values give Records 10, NotNumbers 3, and mean, min and max
    // over the other 7. With no values, these three are NAN.
    summary.Mean = values > 0 ? figures.value(2).toDouble() : nan;
    summary.Min = values > 0 ? figures.value(3).toDouble() : nan;
    summary.Max = values > 0 ? figures.value(4).toDouble() : nan;
    summary.StdDev = nan;
    if (values > 1 && spreadInSql) {
        summary.StdDev = figures.value(5).toDouble();
    } else if (values > 1) {
        // The deviations from the mean, summed in a second pass, lose nothing to cancellation.
        QVariantList bound = {summary.Mean, summary.Mean};
        // The mean is bound twice ahead of the condition's values because its two placeholders
        // come first in the statement.
        bound << where.Values;
        QSqlQuery spread = m_db->Run(
            QStringLiteral("SELECT SUM((r.main_value - ?) * (r.main_value - ?))") + matches, bound);
        // NULL main values drop out of SUM. Dividing by n - 1 gives the sample deviation: 5 values
        // whose squared deviations sum to 8 give sqrt(8 / 4) ≈ 1.414.
        if (spread.next())
            summary.StdDev = std::sqrt(spread.value(0).toDouble() / double(values - 1));
    }
    return summary;
}

// Uses the same order as Find, and values that are not numbers read back as NAN.
std::vector<TLibraryValue> TLibrary::MainValues(const TLibraryFilter& filter)
{
    const TSqlCondition where = FilterCondition(filter);
    QSqlQuery query =
        m_db->Run(QStringLiteral("SELECT r.minute_key, r.num, r.main_value") + MatchJoins +
                      QStringLiteral(" WHERE ") + where.Sql + ArchiveOrder,
                  where.Values);
    std::vector<TLibraryValue> values;
    while (query.next())
        values.push_back({DateTimeOfMinuteKey(quint64(query.value(0).toLongLong())),
                          uint16_t(query.value(1).toUInt()), MainValueOf(query.value(2))});
    return values;
}
