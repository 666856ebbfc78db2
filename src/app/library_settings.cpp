/*
 * Moves the library's settings between the INI file's Library section and TLibrarySettings, and
 * turns them into a TLibraryLocation. LoadLibrarySettings keeps a field as constructed when its
 * key is absent or unusable, and SaveLibrarySettings writes every key back as a single line.
 * LibraryLocationOf gives SQLite a file path, falling back to Library.sqlite in the config folder
 * when none is set, or gives PostgreSQL a connection string of key=value pairs quoted by
 * ConnInfoValue.
 */
#include "app/library_settings.h"

#include "document/settings_ini.h"
#include "document/settings_keys.h"

namespace
{

// The engine names as written to the file. Reading matches the Postgres name in any letter case
// and leaves Engine as constructed for any other text.
const QLatin1String SqliteName("sqlite");
const QLatin1String PostgresName("postgres");
const QLatin1String DefaultFileName("Library.sqlite");

// A line break would end the key's line and start another in the file.
QByteArray lineOf(const QString& text)
{
    QString line = text;
    line.remove(u'\r');
    line.remove(u'\n');
    return line.toUtf8();
}

// An absent key comes back empty, and the readers below take it as a blank value.
QString textOf(const TProfileFile& file, const char* key)
{
    return QString::fromUtf8(file.Value(SettingsKeys::Library, key).value_or(QByteArray()));
}

} // namespace

// Only the fields that locate the library are compared, so two settings that differ in AutoAdd
// alone are the same library.
bool TLibrarySettings::SameLibrary(const TLibrarySettings& other) const
{
    return Engine == other.Engine && File == other.File && Host == other.Host &&
           Port == other.Port && Database == other.Database && User == other.User;
}

TLibrarySettings LoadLibrarySettings(const QString& iniPath)
{
    using namespace SettingsKeys;
    TLibrarySettings settings;
    TProfileFile file;
    // A file that cannot be loaded gives the settings as constructed.
    if (!file.Load(iniPath))
        return settings;
    const QString autoAdd = textOf(file, LibraryAutoAdd).trimmed();
    // Only an exact "0" turns adding off; "1", blank or any other text leaves AutoAdd as
    // constructed.
    if (autoAdd == QLatin1String("0"))
        settings.AutoAdd = false;
    if (textOf(file, LibraryEngine).trimmed().compare(PostgresName, Qt::CaseInsensitive) == 0)
        settings.Engine = TLibraryEngine::Postgres;
    settings.File = textOf(file, LibraryFile);
    settings.Host = textOf(file, LibraryHost);
    bool ok = false;
    const int port = textOf(file, LibraryPort).toInt(&ok);
    // A port that is not a number or lies outside 1..65535, such as "0" or "70000", leaves the
    // constructed port.
    if (ok && port > 0 && port <= 65535)
        settings.Port = port;
    settings.Database = textOf(file, LibraryDatabase);
    settings.User = textOf(file, LibraryUser);
    return settings;
}

void SaveLibrarySettings(const QString& iniPath, const TLibrarySettings& settings)
{
    using namespace SettingsKeys;
    TProfileFile file;
    // Loaded first so that the library's values below are set on what the file already holds.
    file.Load(iniPath);
    file.SetValue(Library, LibraryAutoAdd, settings.AutoAdd ? "1" : "0");
    file.SetValue(Library, LibraryEngine,
                  settings.Engine == TLibraryEngine::Postgres ? QByteArray(PostgresName.data())
                                                              : QByteArray(SqliteName.data()));
    file.SetValue(Library, LibraryFile, lineOf(settings.File));
    file.SetValue(Library, LibraryHost, lineOf(settings.Host));
    file.SetValue(Library, LibraryPort, QByteArray::number(settings.Port));
    file.SetValue(Library, LibraryDatabase, lineOf(settings.Database));
    file.SetValue(Library, LibraryUser, lineOf(settings.User));
    file.Save(iniPath);
}

// Returns the value bare when it is non-empty and has no space, tab, quote, backslash or equals
// sign. Otherwise it wraps the value in single quotes with backslashes and quotes escaped: it's
// becomes 'it\'s', my db becomes 'my db', and an empty value becomes ''.
QString ConnInfoValue(const QString& value)
{
    const bool plain = !value.isEmpty() && !value.contains(u' ') && !value.contains(u'\'') &&
                       !value.contains(u'\\') && !value.contains(u'\t') && !value.contains(u'=');
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(u'\\', QLatin1String("\\\\"));
    quoted.replace(u'\'', QLatin1String("\\'"));
    return u'\'' + quoted + u'\'';
}

TLibraryLocation LibraryLocationOf(const TLibrarySettings& settings, const QString& configFolder,
                                   const QString& password)
{
    if (settings.Engine == TLibraryEngine::Sqlite)
        return TLibraryLocation::Sqlite(settings.File.trimmed().isEmpty()
                                            ? configFolder + u'/' + DefaultFileName
                                            : settings.File.trimmed());
    // Fields blank after trimming are left out, and the port, being a number, always goes in.
    // Example: host "db", port 5432, a blank database and user "lab" give "host=db port=5432
    // user=lab".
    QStringList parts;
    const auto add = [&parts](const char* key, const QString& value) {
        if (!value.trimmed().isEmpty())
            parts << QLatin1String(key) + u'=' + ConnInfoValue(value.trimmed());
    };
    add("host", settings.Host);
    add("port", QString::number(settings.Port));
    add("dbname", settings.Database);
    add("user", settings.User);
    // The password is quoted but not trimmed, so its spaces are kept.
    if (!password.isEmpty())
        parts << QStringLiteral("password=") + ConnInfoValue(password);
    return TLibraryLocation::Postgres(parts.join(u' '));
}
