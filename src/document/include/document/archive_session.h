// The archive on show as a document: the current driver with its records, where they came
// from, whether they changed since they were saved, and the policies that act on them:
// choosing an instrument or a file (with the merge question), connecting, setting the clock
// and reading, opening, merging, saving, deleting, the read summary and the automatic backup.
// It knows no widget; a window shows what it reports through its signals.
#pragma once

#include "document/prompts.h"
#include "link/kadrel_driver.h"
#include "link/port_assoc.h"

#include <QObject>
#include <QString>
#include <functional>

class TArchiveSession : public QObject
{
    Q_OBJECT
public:
    // The model driver for a device type, or nothing when the type has none.
    using TDriverFactory = std::function<IKadrelPtr(int devType)>;
    // What the record table keeps selected when the records change.
    static constexpr int KeepRow = -1;

    TArchiveSession(IPrompts& prompts, TDriverFactory driverFactory, QObject* parent = nullptr);
    ~TArchiveSession() override;

    TLang Language() const { return m_lang; }
    // The records' texts and the status texts from now on.
    void SetLanguage(TLang lang);
    TDimensionType Dimension() const { return m_dimension; }
    void SetDimension(TDimensionType dimension);
    // Whether connecting to an instrument sets its clock before the read.
    bool AutoClock() const { return m_autoClock; }
    void SetAutoClock(bool on) { m_autoClock = on; }
    // The settings folder: the backups go below it, and on the first run the save dialog
    // starts in it.
    void SetConfigFolder(const QString& folder, bool firstRun);
    QString ConfigFolder() const { return m_configFolder; }

    // The current driver; null while nothing is on show.
    IKadrel* Driver() const { return m_driver.get(); }
    const IKadrelPtr& SharedDriver() const { return m_driver; }
    int RecordCount() const;
    // The file Save writes to without asking; empty when there is none.
    QString FileName() const { return m_fileName; }
    // Whether the records on show changed since they were last saved or opened: comments,
    // merged files or instruments, deleted records. A read alone is in its backup.
    bool IsModified() const { return m_modified; }
    // Whether the records on show are not all from the connected instrument (a file, a merge
    // or an unplugged instrument): deletions stay local, and no instrument replaces them by
    // itself.
    bool IsLoadTypeFile() const { return m_loadTypeFile; }
    // The port of the instrument chosen for the records on show; empty when none is.
    QString InstrumentPort() const { return m_instrumentPort; }
    // Whether the tables wait for records behind the loading view.
    bool IsLoading() const { return m_loading; }

    // Asks whoever edits the records (the comment pane) to hand in what is being typed.
    void CollectEdits();

    // The user chose an instrument. False when the user kept the records on show (the
    // choice is then undone), or the type has no driver.
    bool ChooseInstrument(const TKadrelPortAssoc& instrument);
    // The instrument on `port` went away. True when the records on show came from it: they
    // stay to be saved.
    bool InstrumentGone(const QString& port);

    // Opens an archive file, or merges it into the records on show, and makes it the current
    // file; throws KadrelError. False, leaving everything as it was, when the file's model has
    // no driver or the user kept the records on show.
    bool OpenFile(const QString& path);
    // Puts archive bytes (a file's content) on show as Open does, with no current file and
    // nothing reported as arrived. The identification is made one of `model` when it is not.
    bool OpenBytes(int model, const QByteArray& bytes);
    // The commands of the File menu; errors are thrown as KadrelError.
    void Open();
    void Save();
    void SaveAs();
    // Close: false when the user kept the records on show.
    bool Close();
    // Changes not saved are offered for saving before the records on show go. False when the
    // user keeps them (Cancel, or a save cancelled or failed), which stops the command.
    bool ReleaseArchive();

    // The commands of the instrument.
    void Read();
    void SyncClock();
    void ReadNames();
    // Deletes `count` records from list index `start`; on the instrument too while the
    // records are all its own.
    void DeleteRecords(int start, int count);

    QString Comment(int index) const;
    // A comment the user changed; the same text changes nothing.
    void SetComment(int index, const QString& text);

    // A text for the message panel.
    void ShowStatus(const QString& text);
    // "Готов." in the message panel and "Не подключен" in the instrument's.
    void ShowReady();

signals:
    // A driver event, as it arrives and before the session acts on it.
    void operationCompleted(TOperationType op);
    // The message panel's text.
    void statusChanged(const QString& text);
    // The instrument panel's text: the instrument's name, or "Не подключен".
    void instrumentTextChanged(const QString& text);
    // The tables go and the progress shows at 0.
    void loadingShown();
    void progressChanged(int received, int expected);
    // The records changed: the tables are refilled and table row `row` (the header is row 0;
    // KeepRow for the row selected before) is the one row selected and shown.
    void recordsChanged(int row);
    // The values on show changed (unit, language): the tables are refilled.
    void valuesChanged();
    // The chosen instrument changed; an empty port for none.
    void instrumentChanged(const QString& port);
    // The name table arrived: the names editor is to open.
    void namesRead();
    // An archive read from an instrument was put on show.
    void archiveShown();
    // What is being typed is to be handed in now (see CollectEdits).
    void editsWanted();
    // Records `first` to `first + count - 1` arrived from an instrument on `origin` (a port)
    // or from a file (`origin` is its absolute path).
    void recordsArrived(int first, int count, const QString& origin, bool fromInstrument);
    // The user changed the comment of record `index`.
    void commentChanged(int index, const QString& text);

private:
    // What choosing a device type did: a new driver, the records kept for a merge, nothing
    // for a type without a driver, or nothing because the user kept the records on show.
    enum class TChoice { Created, Merged, NoDriver, Kept };
    TChoice Choose(int devType);
    void Install(IKadrelPtr driver);
    bool OpenArchive(int type, const std::function<bool(IKadrel&)>& load, const QString& unreadable,
                     const QString& path);
    void OperationCompleted(TOperationType op);
    void ShowNoAnswer(TOperationType failed);
    bool DeviceReady();
    void ShowRecords(int row);
    void ShowReadSummary();
    void ShowHeldRecords();
    void ShowLoading();
    void ReportRead();
    void SetInstrument(const QString& port);
    bool SaveToCurrentFile();
    bool ChooseAndSave();
    void SaveArchive(const QString& path);

    IPrompts& m_prompts;
    TDriverFactory m_driverFactory;
    IKadrelPtr m_driver;
    TLang m_lang = ruRU;
    TDimensionType m_dimension = dtMPa;
    bool m_autoClock = true;
    QString m_configFolder;
    bool m_firstRun = false;
    QString m_fileName;     // the current file: Save writes here without asking
    QString m_saveFileName; // the name last entered in the save dialog
    QString m_instrumentPort;
    bool m_modified = false;
    bool m_loadTypeFile = false;
    bool m_readAfterClockWrite = false;
    bool m_loading = true;
    // The first record of the read in progress and its port; -1 while none runs.
    int m_readFirst = -1;
    QString m_readPort;
};
