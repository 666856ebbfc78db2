// The main window's instrument side: completion events of the driver and the commands that
// talk to the instrument.
#include "app/dev_select_box.h"
#include "app/general.h"
#include "document/archive_backup.h"

#include "link/kadrel_base.h"
#include "models/messages.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>

void TMainForm::OperationCompleted(TOperationType op)
{
    if (!ActiveDriver)
        return;
    switch (op) {
    case otDevConnect:
        m_statusPanel1->setText(ActiveDriver->GetDevName());
        if (smClockAuto->isChecked()) {
            ActiveDriver->SynchronyzeClock();
            isReadAfterClockWrite = true;
        } else {
            ActionReadExecute();
        }
        break;
    case otArchReadContinue:
        ProgressBarLoad->setMaximum(ActiveDriver->GetArchExpected());
        ProgressBarLoad->setValue(ActiveDriver->GetArchReceived());
        break;
    case otArchReadComplete:
        ShowReadSummary();
        break;
    case otMatRead:
        SetStatusText(Message(msgTitlesReaded, Config.Lang));
        ShowMaterials();
        break;
    case otMatWrite:
        SetStatusText(Message(msgTitlesWrited, Config.Lang));
        break;
    case otClockWrite:
        SetStatusText(Message(msgClockSynced, Config.Lang));
        if (isReadAfterClockWrite)
            ActionReadExecute();
        isReadAfterClockWrite = false;
        break;
    case otResultDelete:
        SetStatusText(Message(msgResultsRemoved, Config.Lang));
        break;
    case otDevDisconnected:
        // An instrument lost in the middle of a read leaves the records that came on show,
        // to be saved; otherwise the window stays as it is.
        AddReadToLibrary();
        ShowHeldRecords();
        break;
    case otNoAnswer:
        ShowNoAnswer(ActiveDriver->GetFailedOperation());
        break;
    }
}

void TMainForm::ShowHeldRecords()
{
    const auto* driver = dynamic_cast<const TKadrelBase*>(ActiveDriver.get());
    if (DetailSplitter->isHidden() && driver && !driver->Archive().empty())
        ShowReadRecords();
}

void TMainForm::ShowNoAnswer(TOperationType failed)
{
    const int lang = Config.Lang;
    switch (failed) {
    case otArchReadComplete:
        // The read ends as an unplugged one does: what came is on show and can be saved.
        SetStatusText(Message(msgNoAnswerRead, lang) +
                      QString::number(ActiveDriver->GetArchReceived()));
        AddReadToLibrary();
        ShowReadRecords();
        return;
    case otClockWrite:
        // The read that was to follow the clock is not started on an instrument this silent.
        isReadAfterClockWrite = false;
        SetStatusText(Message(msgNoAnswerClock, lang));
        break;
    case otMatRead:
        SetStatusText(Message(msgNoAnswerTitlesRead, lang));
        break;
    case otMatWrite:
        SetStatusText(Message(msgNoAnswerTitlesWrite, lang));
        break;
    default:
        SetStatusText(Message(msgNoAnswerConnect, lang));
        break;
    }
    // Records merged before this instrument was chosen come back from behind the loading view.
    ShowHeldRecords();
}

void TMainForm::ShowReadRecords()
{
    ShowTables();
    UpdateBasicGrid();
    FitBasicGrid();
    ShowRecord(1);
}

void TMainForm::ShowReadSummary()
{
    AddReadToLibrary();
    const TArchDupStat stat = ActiveDriver->RemoveDuplicates();
    // Records read into an archive that also holds another file's or instrument's records
    // make a new archive, which is not saved anywhere yet.
    if (Config.isLoadTypeFile)
        m_modified = true;
    const QString backupNote = BackupCompletedRead(*ActiveDriver, SettingsFolder(), Config.Lang);
    SetStatusText(
        DuplicateSummary(msgArchiveReaded, stat.Duplicates, stat.Uniquie, stat.New, Config.Lang) +
        u' ' + backupNote);
    ShowReadRecords();
    emit archiveShown();
}

bool TMainForm::DeviceReady()
{
    if (sDevSelectBox->ItemIndex() < 0 || !ActiveDriver) {
        SetStatusText(Message(msgDeviceNotSelected, Config.Lang));
        return false;
    }
    return true;
}

void TMainForm::ActionReadExecute()
{
    if (!DeviceReady())
        return;
    ShowLoading();
    SetStatusText(Message(msgArchiveReading, Config.Lang));
    m_readFirst = RecordCount(*ActiveDriver);
    m_readPort = ActiveDriver->GetPortName();
    ActiveDriver->ReadArchive();
}

void TMainForm::ActionClockExecute()
{
    if (DeviceReady())
        ActiveDriver->SynchronyzeClock();
}

void TMainForm::ActionNamesExecute()
{
    if (DeviceReady())
        ActiveDriver->ReadMaterials();
}

void TMainForm::ActionDeleteResultsExecute()
{
    if (!ActiveDriver)
        return;
    const int start = SelectionTop() - 1;
    const int count = SelectionBottom() - SelectionTop() + 1;
    const int held = RecordCount(*ActiveDriver);
    ActiveDriver->RemoveResults(start, count, !Config.isLoadTypeFile);
    if (RecordCount(*ActiveDriver) != held)
        m_modified = true;
    UpdateBasicGrid();
    FitBasicGrid();
    ShowRecord(start + 1);
}
