#include "document/archive_session.h"

#include "document/archive_backup.h"
#include "document/file_types.h"
#include "link/kadrel_base.h"
#include "link/kadrel_error.h"
#include "models/kadrel_model.h"
#include "models/messages.h"

#include <QFileInfo>
#include <cstring>

TArchiveSession::TArchiveSession(IPrompts& prompts, TDriverFactory driverFactory, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_driverFactory(std::move(driverFactory))
{
}

TArchiveSession::~TArchiveSession()
{
    // A driver held elsewhere must not report to a session that is gone.
    if (m_driver)
        m_driver->SetCallback(nullptr);
}

void TArchiveSession::SetLanguage(TLang lang)
{
    m_lang = lang;
    if (!m_driver)
        return;
    m_driver->SetLang(lang);
    emit valuesChanged();
}

void TArchiveSession::SetDimension(TDimensionType dimension)
{
    m_dimension = dimension;
    if (!m_driver)
        return;
    m_driver->SetDimension(dimension);
    emit valuesChanged();
}

void TArchiveSession::SetConfigFolder(const QString& folder, bool firstRun)
{
    m_configFolder = folder;
    m_firstRun = firstRun;
}

int TArchiveSession::RecordCount() const
{
    return m_driver ? ::RecordCount(*m_driver) : 0;
}

void TArchiveSession::CollectEdits()
{
    emit editsWanted();
}

void TArchiveSession::ShowStatus(const QString& text)
{
    emit statusChanged(text);
}

void TArchiveSession::ShowReady()
{
    ShowStatus(Message(msgReady, m_lang));
    emit instrumentTextChanged(Message(msgNotConnected, m_lang));
}

void TArchiveSession::SetInstrument(const QString& port)
{
    m_instrumentPort = port;
    emit instrumentChanged(port);
}

void TArchiveSession::ShowLoading()
{
    // The records go out of reach: what is being typed stays with its record.
    CollectEdits();
    m_loading = true;
    emit loadingShown();
}

void TArchiveSession::ShowRecords(int row)
{
    m_loading = false;
    emit recordsChanged(row);
}

// Choosing and connecting

bool TArchiveSession::ChooseInstrument(const TKadrelPortAssoc& instrument)
{
    switch (Choose(instrument.DevType)) {
    case TChoice::Kept:
        // The list goes back to the instrument the records on show came from.
        emit instrumentChanged(m_instrumentPort);
        return false;
    case TChoice::NoDriver:
        return false;
    case TChoice::Created:
    case TChoice::Merged:
        break;
    }
    SetInstrument(instrument.Port);
    ShowLoading();
    m_fileName.clear();
    m_saveFileName.clear();
    // Held here: a hang-up reported from inside Connect must not release the driver.
    const IKadrelPtr driver = m_driver;
    if (!driver->Connect(instrument.Port))
        ShowStatus(Message(msgPortBusy, m_lang));
    return true;
}

bool TArchiveSession::InstrumentGone(const QString& port)
{
    if (!m_driver || port.isEmpty() ||
        (port != m_instrumentPort && m_driver->GetPortName() != port))
        return false;
    ShowStatus(Message(msgDeviceDisconnected, m_lang));
    m_loadTypeFile = true;
    SetInstrument(QString());
    // The records stay for saving. The port goes: the device behind it is gone, and while it
    // stays open it would keep the name locked against the instrument's return.
    m_driver->Disconnect();
    return true;
}

TArchiveSession::TChoice TArchiveSession::Choose(int devType)
{
    IKadrelPtr driver = m_driverFactory ? m_driverFactory(devType) : nullptr;
    if (!driver) {
        m_loadTypeFile = false;
        return TChoice::NoDriver;
    }
    if (m_driver && m_driver->GetDevType() == devType &&
        m_prompts.Ask(Message(msgMerge, m_lang)) != IPrompts::No) {
        m_loadTypeFile = true;
        return TChoice::Merged;
    }
    // The records on show go with their driver: changes not saved yet are offered first.
    if (m_driver && !ReleaseArchive())
        return TChoice::Kept;
    m_loadTypeFile = false;
    Install(std::move(driver));
    return TChoice::Created;
}

void TArchiveSession::Install(IKadrelPtr driver)
{
    if (m_driver)
        m_driver->SetCallback(nullptr);
    // Replacing the driver releases the previous one, its records and its port.
    m_driver = std::move(driver);
    m_readAfterClockWrite = false;
    m_readFirst = -1;
    m_driver->SetLang(m_lang);
    m_driver->SetDimension(m_dimension);
    m_driver->SetCallback([this](TOperationType op) { OperationCompleted(op); });
}

// Events of the driver

void TArchiveSession::OperationCompleted(TOperationType op)
{
    if (!m_driver)
        return;
    emit operationCompleted(op);
    switch (op) {
    case otDevConnect:
        emit instrumentTextChanged(m_driver->GetDevName());
        if (m_autoClock) {
            m_driver->SynchronyzeClock();
            m_readAfterClockWrite = true;
        } else {
            Read();
        }
        break;
    case otArchReadContinue:
        emit progressChanged(m_driver->GetArchReceived(), m_driver->GetArchExpected());
        break;
    case otArchReadComplete:
        ShowReadSummary();
        break;
    case otMatRead:
        ShowStatus(Message(msgTitlesReaded, m_lang));
        emit namesRead();
        break;
    case otMatWrite:
        ShowStatus(Message(msgTitlesWrited, m_lang));
        break;
    case otClockWrite:
        ShowStatus(Message(msgClockSynced, m_lang));
        if (m_readAfterClockWrite)
            Read();
        m_readAfterClockWrite = false;
        break;
    case otResultDelete:
        ShowStatus(Message(msgResultsRemoved, m_lang));
        break;
    case otDevDisconnected:
        // An instrument lost in the middle of a read leaves the records that came on show,
        // to be saved; otherwise everything stays as it is.
        ReportRead();
        ShowHeldRecords();
        break;
    case otNoAnswer:
        ShowNoAnswer(m_driver->GetFailedOperation());
        break;
    }
}

void TArchiveSession::ShowNoAnswer(TOperationType failed)
{
    switch (failed) {
    case otArchReadComplete:
        // The read ends as an unplugged one does: what came is on show and can be saved.
        ShowStatus(Message(msgNoAnswerRead, m_lang) + QString::number(m_driver->GetArchReceived()));
        ReportRead();
        ShowRecords(1);
        return;
    case otClockWrite:
        // The read that was to follow the clock is not started on an instrument this silent.
        m_readAfterClockWrite = false;
        ShowStatus(Message(msgNoAnswerClock, m_lang));
        break;
    case otMatRead:
        ShowStatus(Message(msgNoAnswerTitlesRead, m_lang));
        break;
    case otMatWrite:
        ShowStatus(Message(msgNoAnswerTitlesWrite, m_lang));
        break;
    default:
        ShowStatus(Message(msgNoAnswerConnect, m_lang));
        break;
    }
    // Records merged before this instrument was chosen come back from behind the loading view.
    ShowHeldRecords();
}

void TArchiveSession::ShowHeldRecords()
{
    if (m_loading && RecordCount() > 0)
        ShowRecords(1);
}

void TArchiveSession::ReportRead()
{
    const int first = m_readFirst;
    m_readFirst = -1;
    const int count = RecordCount() - first;
    if (first >= 0 && count > 0)
        emit recordsArrived(first, count, m_readPort, true);
}

void TArchiveSession::ShowReadSummary()
{
    ReportRead();
    const TArchDupStat stat = m_driver->RemoveDuplicates();
    // Records read into an archive that also holds another file's or instrument's records
    // make a new archive, which is not saved anywhere yet.
    if (m_loadTypeFile)
        m_modified = true;
    const QString backupNote = BackupCompletedRead(*m_driver, m_configFolder, m_lang);
    ShowStatus(DuplicateSummary(msgArchiveReaded, stat.Duplicates, stat.Uniquie, stat.New, m_lang) +
               u' ' + backupNote);
    ShowRecords(1);
    emit archiveShown();
}

// Commands of the instrument

bool TArchiveSession::DeviceReady()
{
    if (m_instrumentPort.isEmpty() || !m_driver) {
        ShowStatus(Message(msgDeviceNotSelected, m_lang));
        return false;
    }
    return true;
}

void TArchiveSession::Read()
{
    if (!DeviceReady())
        return;
    ShowLoading();
    ShowStatus(Message(msgArchiveReading, m_lang));
    m_readFirst = RecordCount();
    m_readPort = m_driver->GetPortName();
    m_driver->ReadArchive();
}

void TArchiveSession::SyncClock()
{
    if (DeviceReady())
        m_driver->SynchronyzeClock();
}

void TArchiveSession::ReadNames()
{
    if (DeviceReady())
        m_driver->ReadMaterials();
}

void TArchiveSession::DeleteRecords(int start, int count)
{
    if (!m_driver)
        return;
    CollectEdits();
    const int held = RecordCount();
    m_driver->RemoveResults(start, count, !m_loadTypeFile);
    if (RecordCount() != held)
        m_modified = true;
    ShowRecords(start + 1);
}

QString TArchiveSession::Comment(int index) const
{
    return m_driver ? m_driver->GetComment(index) : QString();
}

void TArchiveSession::SetComment(int index, const QString& text)
{
    if (!m_driver || index < 0 || text == m_driver->GetComment(index))
        return;
    m_driver->SetComment(index, text);
    m_modified = true;
    emit commentChanged(index, text);
}

// Files

bool TArchiveSession::OpenFile(const QString& path)
{
    const QString unreadable = Message(msgFileUnreadable, m_lang) + path;
    const int type = FileDeviceType(path);
    if (type == devUnknown)
        throw KadrelError(unreadable);
    if (!OpenArchive(
            type, [&path](IKadrel& driver) { return driver.LoadFromFile(path); }, unreadable, path))
        return false;
    m_fileName = path;
    return true;
}

bool TArchiveSession::OpenBytes(int model, const QByteArray& bytes)
{
    // Records of several instruments come without an identification: the archive is still
    // one of this model, so that merging, saving and reports treat it as such.
    QByteArray archive = bytes;
    TKadrelInfo info{};
    if (archive.size() >= int(sizeof info)) {
        std::memcpy(&info, archive.constData(), sizeof info);
        if (info.DevType != model) {
            info = TKadrelInfo{};
            info.DevType = uint8_t(model);
            std::memcpy(archive.data(), &info, sizeof info);
        }
    }
    return OpenArchive(
        model,
        [&archive](IKadrel& driver) {
            auto* records = dynamic_cast<TModelDriver*>(&driver);
            return records && records->LoadFromBytes(archive);
        },
        Message(msgFileUnreadable, m_lang), QString());
}

bool TArchiveSession::OpenArchive(int type, const std::function<bool(IKadrel&)>& load,
                                  const QString& unreadable, const QString& path)
{
    CollectEdits();
    // A file that cannot be read changes nothing: it is tried on a driver of its own before
    // the records on show are merged with it or replaced by it.
    const IKadrelPtr trial = m_driverFactory ? m_driverFactory(type) : nullptr;
    if (trial && !load(*trial)) {
        m_fileName.clear();
        throw KadrelError(unreadable);
    }
    const TChoice choice = Choose(type);
    if (choice != TChoice::Created && choice != TChoice::Merged)
        return false;
    // A file merged into the records on show makes an archive not saved anywhere yet; a file
    // opened alone is its own saved copy.
    m_modified = m_loadTypeFile;
    SetInstrument(QString());
    // After a failed load there is no current file, so Save asks for a name; the tables show
    // what Save would write: the records of a merge, none when the file was to replace them.
    m_fileName.clear();
    const int first = RecordCount();
    if (!load(*m_driver)) {
        emit recordsChanged(KeepRow);
        throw KadrelError(unreadable);
    }
    if (!path.isEmpty() && RecordCount() > first)
        emit recordsArrived(first, RecordCount() - first, QFileInfo(path).absoluteFilePath(),
                            false);
    const TArchDupStat stat = m_driver->RemoveDuplicates();
    ShowStatus(DuplicateSummary(msgFileOpened, stat.Duplicates, stat.Uniquie, stat.New, m_lang));
    m_loadTypeFile = true;
    ShowRecords(KeepRow);
    emit instrumentTextChanged(m_driver->GetDevName());
    return true;
}

void TArchiveSession::Open()
{
    const QString path = m_prompts.ChooseOpenFile(ArchiveOpenFilter, m_fileName);
    if (!path.isEmpty())
        OpenFile(path);
}

void TArchiveSession::Save()
{
    CollectEdits();
    if (!m_driver) {
        ShowStatus(Message(msgNothingToSave, m_lang));
        return;
    }
    SaveToCurrentFile();
}

void TArchiveSession::SaveAs()
{
    CollectEdits();
    if (!m_driver) {
        ShowStatus(Message(msgNothingToSave, m_lang));
        return;
    }
    m_saveFileName.clear();
    ChooseAndSave();
}

bool TArchiveSession::SaveToCurrentFile()
{
    if (m_fileName.isEmpty())
        return ChooseAndSave();
    SaveArchive(m_fileName);
    return true;
}

bool TArchiveSession::ChooseAndSave()
{
    int filterIndex = m_driver->GetDevType() & 0x7F;
    const QString folder = m_firstRun ? m_configFolder : QString();
    QString path = m_prompts.ChooseSaveFile(ArchiveSaveFilter, filterIndex, m_saveFileName, folder);
    if (path.isEmpty())
        return false;
    if (!path.contains(u'.'))
        path += FilterExtension(ArchiveSaveFilter, filterIndex);
    m_saveFileName = path;
    if (QFileInfo::exists(path) && m_prompts.Ask(Message(msgOverwrite, m_lang)) != IPrompts::Yes)
        return false;
    SaveArchive(path);
    return true;
}

void TArchiveSession::SaveArchive(const QString& path)
{
    m_driver->SaveToFile(path);
    m_fileName = path;
    m_modified = false;
    ShowStatus(Message(msgFileSaved, m_lang));
}

bool TArchiveSession::ReleaseArchive()
{
    CollectEdits();
    if (!m_driver || !m_modified)
        return true;
    switch (m_prompts.AskOrCancel(Message(msgSaveChanges, m_lang))) {
    case IPrompts::Yes:
        try {
            if (!SaveToCurrentFile())
                return false;
        } catch (const KadrelError& error) {
            m_prompts.ShowError(error.message());
            return false;
        }
        break;
    case IPrompts::No:
        break;
    default:
        return false;
    }
    m_modified = false;
    return true;
}

bool TArchiveSession::Close()
{
    if (!ReleaseArchive())
        return false;
    m_fileName.clear();
    m_saveFileName.clear();
    SetInstrument(QString());
    ShowLoading();
    if (m_driver)
        m_driver->SetCallback(nullptr);
    m_driver.reset();
    emit recordsChanged(KeepRow);
    ShowReady();
    return true;
}
