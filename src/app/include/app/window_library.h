// The window's side of the measurement library: records that arrive and comments typed in the
// window go into the library on a thread of its own, in the order they were handed over, so a
// read of a full archive is on show at once and the window stays responsive while the
// library takes it. A library that cannot be opened or written is reported, never in the way.
#pragma once

#include "library/library.h"

#include <QObject>
#include <QString>
#include <memory>

class IKadrel;
class QThread;

class TWindowLibrary : public QObject
{
    Q_OBJECT

public:
    explicit TWindowLibrary(QObject* parent = nullptr);
    // Waits for what was handed over to be written.
    ~TWindowLibrary() override;

    // Where what is handed over from now on goes.
    void SetLocation(const TLibraryLocation& location);
    const TLibraryLocation& Location() const { return m_location; }

    // Adds the driver's records `first` to `first + count - 1`, as they are now.
    void Add(IKadrel& driver, int first, int count, const TRecordSource& source);
    // The comment of the driver's record `index` becomes `text` in the library, when the
    // library holds that record.
    void SetComment(IKadrel& driver, int index, const QString& text);

    // Blocks until everything handed over has been written and its signal delivered.
    void Wait();

signals:
    // An Add or a comment could not be written: the library's reason, one line.
    void failed(const QString& reason);

private:
    class TWorker;

    TLibraryLocation m_location;
    QThread* m_thread = nullptr;
    TWorker* m_worker = nullptr;
};

class IPrompts;
struct TLibrarySettings;

// Opens the library of `settings` on this thread. A server that wants a password it was not
// given asks for one through `prompts`, and `password` keeps it for this run (it is never
// written anywhere). Throws TLibraryError.
std::unique_ptr<TLibrary> ConnectLibrary(const TLibrarySettings& settings,
                                         const QString& configFolder, QString& password,
                                         IPrompts& prompts, TLang lang);

// The note the status bar adds after its text when the library was not written, in language
// `lang`.
QString LibraryNotUpdatedNote(const QString& reason, TLang lang);
