// The settings file: any content is read without harm, and every value read is written back
// and read again unchanged, whatever else the file holds.
//
// Input: the file.
#include "fuzz_support.h"

#include "document/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

// One temporary folder for the whole process, made on the first call. It goes in /dev/shm when
// that is writable, or in the system's temporary folder otherwise.
QString DocumentsFolder()
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/kadrel-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/kadrel-fuzz-XXXXXX"));
    return dir.path();
}

// Compares each settings field that the round trip must keep.
bool SameValues(const TSettings& a, const TSettings& b)
{
    return a.Placement == b.Placement && a.VertSplitter == b.VertSplitter &&
           a.HorizSplitter == b.HorizSplitter && a.SkinEnable == b.SkinEnable &&
           a.Language == b.Language && a.Dimension == b.Dimension && a.AutoClock == b.AutoClock &&
           a.PrintComments == b.PrintComments && a.ReportHeader == b.ReportHeader &&
           a.StatisticsPane == b.StatisticsPane && a.PrintStatistics == b.PrintStatistics;
}

} // namespace

// Creates the application object once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnsureApplication();
    return 0;
}

// Writes the input bytes, unchanged, as the settings file, truncating whatever the last input
// left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TSettingsStore store(DocumentsFolder());
    QDir().mkpath(store.GetConfigFolder());
    {
        QFile file(store.GetConfigFileName());
        fuzz::Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "settings written");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    TSettings first;
    // Loading must succeed for any content. Only a missing file may fail.
    fuzz::Require(store.LoadConfig(first), "an existing file is read");
    QRect normal;
    Qt::WindowStates state;
    // A placement that decodes as usable must have a positive width and height.
    if (ReadPlacement(first.Placement, normal, state))
        fuzz::Require(normal.width() > 0 && normal.height() > 0, "a usable placement has a size");

    // The values read are saved and read again, and the second read must equal the first.
    store.SaveConfig(first);
    TSettings second;
    fuzz::Require(store.LoadConfig(second), "the rewritten file is read");
    fuzz::Require(SameValues(first, second), "values read are written back unchanged");
    return 0;
}
