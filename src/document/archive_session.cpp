#include "document/archive_session.h"

#include "document/archive_backup.h"
#include "link/kadrel_base.h"
#include "models/messages.h"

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
