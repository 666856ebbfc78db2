// Where a measurement library lives: an SQLite file on this computer or a database on a
// PostgreSQL server, written "sqlite:PATH" or "postgres:CONNINFO".
#pragma once

#include <QString>

enum class TLibraryEngine { Sqlite, Postgres };

struct TLibraryLocation {
    TLibraryEngine Engine = TLibraryEngine::Sqlite;
    // The SQLite file.
    QString Path;
    // libpq's key=value connection string ("host=lab dbname=kadrel user=ivanova"); a password
    // comes from libpq's own password or service file, never from here.
    QString ConnInfo;

    // "sqlite:PATH" or "postgres:CONNINFO"; throws TLibraryError for anything else.
    static TLibraryLocation Parse(const QString& text);
    // "Library.sqlite" in the program's folder of the user's documents.
    static TLibraryLocation Default();
    static TLibraryLocation Sqlite(const QString& path);
    static TLibraryLocation Postgres(const QString& connInfo);

    // For messages: the file, or the connection string without a password in it.
    QString Describe() const;
};
