/*
 * Holds the file-dialog filters of the archive file types and derives from them each type's
 * extension. These filters are also used to derive a device type from a file name.
 */
#include "document/file_types.h"

const QString ArchiveOpenFilter = QStringLiteral(
    "All Kadrel-1 Files|*.kadrel1??|Kadrel-1.AN File|*.kadrel1an|Kadrel-1.TL File|*.kadrel1tl|"
    "Kadrel-1.FX File|*.kadrel1fx|Kadrel-1.QM File|*.kadrel1qm|Kadrel-1.EG File|*.kadrel1eg");
const QString ArchiveSaveFilter = QStringLiteral(
    "Kadrel-1.AN File|*.kadrel1an|Kadrel-1.TL File|*.kadrel1tl|Kadrel-1.FX File|*.kadrel1fx|"
    "Kadrel-1.QM File|*.kadrel1qm|Kadrel-1.EG File|*.kadrel1eg");

// Drops everything up to the n-th '*', then keeps what comes before the next '|'. E.g. n = 1 on
// ArchiveSaveFilter gives ".kadrel1an". With n = 0 the first caption is kept.
QString FilterExtension(const QString& filter, int n)
{
    QString rest = filter;
    for (int i = 0; i < n; ++i)
        rest.remove(0, rest.indexOf(QLatin1Char('*')) + 1);
    return rest.left(rest.indexOf(QLatin1Char('|')));
}

int FileDeviceType(const QString& path)
{
    const int dot = int(path.lastIndexOf(u'.'));
    const QString extension = u'.' + (dot < 0 ? path : path.mid(dot + 1));
    for (int type = 1; type <= 5; ++type) {
        if (extension == FilterExtension(ArchiveOpenFilter, type + 1))
            return type;
    }
    return 0;
}
