// The per-user folder of the program's own files: the settings file and the measurement library
// live there, for the window and kadrel-cli alike.
#pragma once

#include <QString>

// The user's documents folder, or the home folder where the system names none.
QString UserDocumentsFolder();

// The program's folder inside a documents folder: "<documents>/Norvent/KADREL-1".
QString ProgramFolderIn(const QString& documentsFolder);
