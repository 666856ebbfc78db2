/*
 * Carries out writes to the measurement library away from the window's thread. TWindowLibrary owns
 * a worker moved to its own QThread. Each request copies what it needs on the calling thread and
 * then posts a lambda to the worker as a queued call. Add stores a snapshot of a range of records
 * and SetComment updates the comment of one stored record. Failures come back to the window's
 * thread through the failed signal. Requests run one after another on the single worker thread,
 * and Wait returns once every request posted so far has run.
 */
#include "app/window_library.h"

#include "app/library_settings.h"
#include "app/window_texts.h"
#include "document/prompts.h"
#include "library/library_error.h"
#include "link/kadrel_base.h"
#include "models/archive_file.h"
#include "models/driver_factory.h"
#include "models/kadrel_model.h"
#include "models/model_table.h"

#include <QCoreApplication>
#include <QThread>
#include <memory>

// Lives on the library's thread: the connection is made, used and closed there only.
class TWindowLibrary::TWorker : public QObject
{
public:
    // The library at `location`, opened on first use and again after it failed.
    TLibrary& Open(const TLibraryLocation& location)
    {
        // A location that differs in engine, path or connection info drops the old connection
        // before a new one is opened. Each request therefore talks to the library named by the
        // location it captured.
        if (m_library && !SameLocation(m_library->Location(), location))
            m_library.reset();
        if (!m_library)
            m_library = std::make_unique<TLibrary>(location);
        return *m_library;
    }

    // After a failure the connection is made anew: a server may have come back.
    void Forget() { m_library.reset(); }

private:
    static bool SameLocation(const TLibraryLocation& a, const TLibraryLocation& b)
    {
        return a.Engine == b.Engine && a.Path == b.Path && a.ConnInfo == b.ConnInfo;
    }

    std::unique_ptr<TLibrary> m_library;
};

namespace
{

// The records as they are now, in a driver of their own that the library's thread reads
// while the window goes on changing its own.
std::shared_ptr<TModelDriver> SnapshotOf(IKadrel& driver, int first, int count)
{
    // Returns null, so nothing is stored, unless four things hold: the driver is a TKadrelBase,
    // its model is known, that model has a nonzero record size, and the range lies inside the
    // archive. For example, first 2 and count 3 on a four-entry archive gives 5 > 4 and is
    // refused.
    const auto* base = dynamic_cast<const TKadrelBase*>(&driver);
    const TModelInfo* model = ModelInfo(driver.GetDevType());
    if (!base || !model || model->RecordSize == 0 || first < 0 || count <= 0 ||
        first + count > int(base->Archive().size()))
        return nullptr;
    // The chosen entries are written out as raw bytes with their comments and then loaded into a
    // new driver of the same model. The copy is therefore built from bytes alone, not from the
    // window's entry objects.
    TArchiveFileBuilder builder(base->DevInfo(), model->RecordSize);
    for (int i = first; i < first + count; ++i) {
        const TArchEntry& entry = *base->Archive()[size_t(i)];
        builder.Add(entry.Raw(), entry.UserComment);
    }
    auto copy = std::dynamic_pointer_cast<TModelDriver>(CreateModelDriver(model->Type));
    // Null is also returned when the created driver is not a TModelDriver or the bytes fail to
    // load.
    if (!copy || !copy->LoadFromBytes(builder.Bytes()))
        return nullptr;
    return copy;
}

} // namespace

// Neither the thread nor the worker has a Qt parent; the destructor deletes both.
TWindowLibrary::TWindowLibrary(QObject* parent)
    : QObject(parent), m_thread(new QThread), m_worker(new TWorker)
{
    m_thread->setObjectName(QStringLiteral("library"));
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

TWindowLibrary::~TWindowLibrary()
{
    // Forget runs on the library's thread and the destructor waits for it. It is queued behind any
    // requests still pending, so those finish before the connection closes.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->Forget(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // The worker is deleted only after the thread has finished, so no queued call can still be
    // running in it.
    delete m_worker;
    delete m_thread;
}

void TWindowLibrary::SetLocation(const TLibraryLocation& location)
{
    // Only requests posted after this call use the new location, because each request copies the
    // location when it is posted.
    m_location = location;
}

void TWindowLibrary::Add(IKadrel& driver, int first, int count, const TRecordSource& source)
{
    std::shared_ptr<TModelDriver> records = SnapshotOf(driver, first, count);
    // An unsupported driver or a bad range makes the whole call do nothing, without signalling
    // failure.
    if (!records)
        return;
    TRecordSource stamped = source;
    // A source without a time is stamped here, on the posting thread, with the current UTC time.
    // It therefore records when the request was made, not when it ran.
    if (!stamped.At.isValid())
        stamped.At = QDateTime::currentDateTimeUtc();
    QMetaObject::invokeMethod(
        m_worker,
        [this, worker = m_worker, location = m_location, records, stamped]() mutable {
            QString error;
            try {
                worker->Open(location).AddRecords(*records, stamped);
            } catch (const TLibraryError& failure) {
                // A TLibraryError drops the connection, so the next request connects again.
                worker->Forget();
                error = failure.message();
            }
            // The copy goes back to be released on the window's thread, which made it.
            QMetaObject::invokeMethod(
                this,
                [this, records = std::move(records), error] {
                    if (!error.isEmpty())
                        emit failed(error);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TWindowLibrary::SetComment(IKadrel& driver, int index, const QString& text)
{
    const auto* base = dynamic_cast<const TKadrelBase*>(&driver);
    const TModelInfo* model = ModelInfo(driver.GetDevType());
    if (!base || !model || index < 0 || index >= int(base->Archive().size()))
        return;
    const TKadrelInfo& info = base->DevInfo();
    // The serial number is used only when the type in the device info matches the model. Otherwise
    // the lookup is done under UnknownSerial.
    const int serial = info.DevType == model->Type ? int(info.SerialNumber) : UnknownSerial;
    // Only the entry's TArchBase is copied to the worker; it serves as the key for finding the
    // stored record.
    const TArchBase key = base->Archive()[size_t(index)]->Base();
    QMetaObject::invokeMethod(
        m_worker,
        [this, worker = m_worker, location = m_location, type = model->Type, serial, key, text] {
            QString error;
            try {
                TLibrary& library = worker->Open(location);
                // Records merged from several instruments are on show under the last one's
                // identification: a key no other instrument has is found under its own.
                std::optional<qint64> id = library.FindRecord(type, serial, key);
                if (!id) {
                    const std::vector<qint64> ids = library.FindRecords(type, key);
                    // When two or more records share the key the match is ambiguous, so no comment
                    // is written. Finding no record at all is just as silent.
                    if (ids.size() == 1)
                        id = ids.front();
                }
                if (id)
                    library.SetComment(*id, text);
            } catch (const TLibraryError& failure) {
                worker->Forget();
                error = failure.message();
            }
            if (!error.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, error] { emit failed(error); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TWindowLibrary::Wait()
{
    // An empty call queued behind all earlier requests returns once they have run. Dispatching the
    // queued calls aimed at this object then delivers any failed signals before Wait returns.
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QString LibraryNotUpdatedNote(const QString& reason, TLang lang)
{
    return WindowText(wtLibNotUpdated, lang) + reason;
}

// Opens the library named by the settings, passing `password` for a server login. A prompt appears
// only when a Postgres server refuses for want of a right password. Every other failure, and an
// empty answer, rethrows the first error. A typed password that opens the library is written back
// to `password`. If the typed password fails too, that second error propagates and `password` is
// left unchanged.
std::unique_ptr<TLibrary> ConnectLibrary(const TLibrarySettings& settings,
                                         const QString& configFolder, QString& password,
                                         IPrompts& prompts, TLang lang)
{
    try {
        return std::make_unique<TLibrary>(LibraryLocationOf(settings, configFolder, password));
    } catch (const TLibraryError& error) {
        // libpq's words for a server that wants a password it was not given, or another one.
        const bool wantsPassword =
            settings.Engine == TLibraryEngine::Postgres &&
            (error.message().contains(QLatin1String("no password supplied")) ||
             error.message().contains(QLatin1String("password authentication failed")));
        if (!wantsPassword)
            throw;
        // Placeholders keep the prompt readable when the user or the host is not set in the
        // settings.
        const QString user = settings.User.isEmpty() ? QStringLiteral("?") : settings.User;
        const QString typed = prompts.AskPassword(
            WindowText(wtLibPassword, lang)
                .arg(user, settings.Host.isEmpty() ? QStringLiteral("localhost") : settings.Host));
        if (typed.isEmpty())
            throw;
        auto library = std::make_unique<TLibrary>(LibraryLocationOf(settings, configFolder, typed));
        password = typed;
        return library;
    }
}
