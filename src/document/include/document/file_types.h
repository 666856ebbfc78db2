// Archive files as the dialogs offer them: the filter lists of the open and save dialogs and
// the device type a file's extension names.
#pragma once

#include <QString>

// Caption and pattern pairs separated by vertical bars. The open list starts with an entry of
// all types; entry t of the save list is device type t.
extern const QString ArchiveOpenFilter;
extern const QString ArchiveSaveFilter;

// The extension of the n-th pattern of a filter list, ".kadrel1an" for (ArchiveSaveFilter, 1).
QString FilterExtension(const QString& filter, int n);

// The device type whose extension the path ends in, compared exactly; 0 (devUnknown) when it
// names none. The extension is what follows the path's last full stop; a path without one
// is its own extension and matches nothing.
int FileDeviceType(const QString& path);
