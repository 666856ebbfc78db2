/*
 * Finds the documents folder, falling back to the home folder when Qt reports none, and appends
 * the program's fixed subfolder path to a given folder.
 */
#include "models/user_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace
{

const char ProgramFolder[] = "Norvent/KADREL-1";

} // namespace

QString UserDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString ProgramFolderIn(const QString& documentsFolder)
{
    return documentsFolder + QLatin1Char('/') + QLatin1String(ProgramFolder);
}
