/*
 * Turns a library location text into an engine with a file path or a connection string, supplies
 * the default file library, and gives a text for messages; Parse throws on text of neither form,
 * and Describe gives the sqlite: form back unchanged while it hides the password in the postgres:
 * form.
 */
#include "library/library_location.h"

#include "library/library_error.h"
#include "models/user_folder.h"

#include <QRegularExpression>

namespace
{

const QLatin1String SqlitePrefix("sqlite:");
const QLatin1String PostgresPrefix("postgres:");
const QLatin1String DefaultFileName("Library.sqlite");

} // namespace

TLibraryLocation TLibraryLocation::Parse(const QString& text)
{
    // A bare "sqlite:" with no path falls through to the error, while "postgres:" with nothing
    // after it is accepted.
    if (text.startsWith(SqlitePrefix) && text.size() > SqlitePrefix.size())
        return Sqlite(text.mid(SqlitePrefix.size()));
    if (text.startsWith(PostgresPrefix))
        return Postgres(text.mid(PostgresPrefix.size()));
    throw TLibraryError(
        QStringLiteral("'%1' names no library; write sqlite:PATH or postgres:CONNINFO").arg(text));
}

TLibraryLocation TLibraryLocation::Default()
{
    return Sqlite(ProgramFolderIn(UserDocumentsFolder()) + u'/' + DefaultFileName);
}

TLibraryLocation TLibraryLocation::Sqlite(const QString& path)
{
    TLibraryLocation location;
    location.Engine = TLibraryEngine::Sqlite;
    location.Path = path;
    return location;
}

TLibraryLocation TLibraryLocation::Postgres(const QString& connInfo)
{
    TLibraryLocation location;
    location.Engine = TLibraryEngine::Postgres;
    location.ConnInfo = connInfo.trimmed();
    return location;
}

QString TLibraryLocation::Describe() const
{
    if (Engine == TLibraryEngine::Sqlite)
        return SqlitePrefix + Path;
    // Matches a quoted value with backslash escapes or an unquoted run up to whitespace, so
    // "host=a password='x y'" becomes "host=a password=***".
    static const QRegularExpression password(
        QStringLiteral(R"(password\s*=\s*('(?:[^'\\]|\\.)*'|\S*))"));
    QString shown = ConnInfo;
    shown.replace(password, QStringLiteral("password=***"));
    return PostgresPrefix + shown;
}
