// The library's tables, made and brought up to date by the program: the version a library is
// at lives in its table schema_version, and each later version is reached by one step in a
// transaction of its own.
#pragma once

class TLibraryDatabase;

// The version this program writes.
int LatestSchemaVersion();

// The version of the library's tables; 0 for a database without them.
int SchemaVersion(TLibraryDatabase& db);

// Applies the steps up to `version`, each in one write transaction, skipping those another
// program has applied meanwhile. Throws TLibraryError for a library of a newer version than
// this program knows, and when a step fails (that step leaves nothing behind).
void MigrateSchema(TLibraryDatabase& db, int version = LatestSchemaVersion());
