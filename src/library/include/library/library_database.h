// One open connection to a measurement library, the few things the two engines write
// differently, and the write transaction that lets one writer in at a time.
#pragma once

#include "library/library_location.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

class TLibraryDatabase
{
public:
    // Opens the connection; throws TLibraryError saying why it cannot. SQLite files are put in
    // write-ahead-log mode, so readers and one writer of several programs work at once.
    explicit TLibraryDatabase(const TLibraryLocation& location);
    ~TLibraryDatabase();
    TLibraryDatabase(const TLibraryDatabase&) = delete;
    TLibraryDatabase& operator=(const TLibraryDatabase&) = delete;

    TLibraryEngine Engine() const { return m_location.Engine; }
    const TLibraryLocation& Location() const { return m_location; }

    // The engine's form of table definitions: "{id}" becomes the type of a generated key
    // column and "{blob}" the type of a byte column.
    QString Dialect(const QString& sql) const;

    // A statement to bind values to; throws TLibraryError when the engine refuses it.
    QSqlQuery Prepare(const QString& sql);
    // Runs a prepared statement with the values bound to it, or a statement without values.
    void Exec(QSqlQuery& query);
    void Exec(const QString& sql);
    // Runs `sql` with `values` bound in order.
    QSqlQuery Run(const QString& sql, const QVariantList& values = {});

    // Throws TLibraryError for `error`, naming the library.
    [[noreturn]] void Fail(const QSqlError& error) const;

private:
    void OpenSqlite();
    void OpenPostgres();

    TLibraryLocation m_location;
    QString m_connectionName;
    QSqlDatabase m_db;
};

// A write transaction: on SQLite it takes the file's write lock at once (waiting for another
// program's transaction to end), on PostgreSQL a lock every program of this library shares, so
// imports and schema changes run one after the other. Rolled back unless committed.
class TWriteTransaction
{
public:
    explicit TWriteTransaction(TLibraryDatabase& db);
    ~TWriteTransaction();
    TWriteTransaction(const TWriteTransaction&) = delete;
    TWriteTransaction& operator=(const TWriteTransaction&) = delete;

    void Commit();

private:
    void RollBack();

    TLibraryDatabase& m_db;
    bool m_open = true;
};

// A null value of a column of type double, for values that are not a number.
QVariant NullDouble();
