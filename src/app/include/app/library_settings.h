// Which measurement library the window uses and whether it adds what arrives: kept in the
// settings file's own section, the password of a server never among them.
#pragma once

#include "library/library_location.h"

#include <QString>

struct TLibrarySettings {
    // Every record read or opened goes into the library.
    bool AutoAdd = true;
    TLibraryEngine Engine = TLibraryEngine::Sqlite;
    // The SQLite file; empty for Library.sqlite beside the settings.
    QString File;
    QString Host;
    int Port = 5432;
    QString Database;
    QString User;

    // Whether both name the same library, whatever else differs.
    bool SameLibrary(const TLibrarySettings& other) const;
};

// The settings of the file at `iniPath`; a missing file, section or key leaves its default.
TLibrarySettings LoadLibrarySettings(const QString& iniPath);
// Writes the section, keeping everything else in the file; throws KadrelError.
void SaveLibrarySettings(const QString& iniPath, const TLibrarySettings& settings);

// The library the settings name; `configFolder` holds the default SQLite file. A password,
// when given, goes into the connection string of this run only.
TLibraryLocation LibraryLocationOf(const TLibrarySettings& settings, const QString& configFolder,
                                   const QString& password = QString());
// libpq's form of a value in a key=value string: quoted where it holds blanks, quotes or
// backslashes, or is empty.
QString ConnInfoValue(const QString& value);
