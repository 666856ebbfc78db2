// The main window: it hosts the instrument list, the record and probe tables and the comment
// pane, turns the driver's completion events into status texts, progress and tables, and runs
// the user's commands through the units that define them.
#pragma once

#include "app/library_settings.h"
#include "document/report_header.h"
#include "link/discovery.h"
#include "link/discovery_host.h"
#include "link/prompts.h"
#include "models/string_grid.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QTableView;
class QTimer;
class StringGridModel;
class TDevSelectBox;
class TMatForm;
class TAboutBox;
class TLibraryWindow;
class TSettingsStore;
class TWindowLibrary;
class TStatisticsPane;
struct TReportSource;

// What the program was started with.
struct TStartupOptions {
    // The command line's arguments; the first one is an archive file to open.
    QStringList files;
    // Ports named with --port.
    QStringList ports;
    // Answers questions and dialogs; the window's own message boxes when empty.
    std::shared_ptr<IPrompts> prompts;
    // Where the settings folder lives; the user's documents folder when empty.
    QString documentsFolder;
    // Asks for the language on the first run (0 Russian, 1 English); the language dialog
    // when empty.
    std::function<int()> chooseLanguage;
};

class TMainForm : public QMainWindow, public IDiscoveryHost
{
    Q_OBJECT
public:
    struct TConfig {
        QByteArray Placement;
        int Lang = 0;
        int Dimension = 0;
        bool isLoadTypeFile = false;
    };

    explicit TMainForm(const TStartupOptions& options, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Loads the settings (asking for the language on the first run) before the window shows.
    void LoadSettings();
    // The rest of start-up once the window shows: the file on the command line, the scan of
    // attached instruments and the following of hot-plug.
    void Start();

    // IDiscoveryHost
    TLang ConfigLang() const override { return TLang(Config.Lang); }
    TDimensionType ConfigDimension() const override { return TDimensionType(Config.Dimension); }
    bool IsLoadTypeFile() const override { return Config.isLoadTypeFile; }
    void SetLoadTypeFile(bool value) override { Config.isLoadTypeFile = value; }
    int CurLang() const override { return m_curLang; }
    void SetStatusText(const QString& text) override;
    IDevSelectBox& DevSelectBox() override;
    void ClearDialogFileNames() override;
    void ShowLoading() override;
    bool ReleaseArchive() override;
    void OperationCompleted(TOperationType op) override;
    IPrompts& Prompts() override { return *m_prompts; }

    void ShowTables();
    // Opens an archive file, or merges it into the records on show; throws KadrelError.
    // False when the file's model has no driver, which leaves everything as it was.
    bool OpenArchiveFile(const QString& path);
    void ApplyLanguage(int value);

    // Commands, each checking its own preconditions.
    void ActionOpenExecute();
    void ActionSaveExecute();
    void ActionSaveAsExecute();
    void ActionPrintExecute();
    void ActionExportExcelExecute();
    void ActionExportCsvExecute();
    void ActionCloseExecute();
    void ActionReadExecute();
    void ActionNamesExecute();
    void ActionClockExecute();
    void ActionCopyTableExecute();
    void ActionCopySelectedExecute();
    void ActionSelectedReportExecute();
    void ActionDeleteResultsExecute();
    void ActionCopyDetailsExecute();
    void ActionAppearanceExecute();
    void ActionReportHeaderExecute();
    void ActionHelpExecute();
    void ActionAboutExecute();
    void ActionLibraryExecute();
    void ActionLibrarySettingsExecute();
    void DimensionChange();
    void LanguageChange();

    QString StatusText(int panel) const;
    QString CurrentFileName() const { return m_fileName; }
    // Whether the archive on show holds changes not saved since it was last saved or opened:
    // comments, merged files or instruments, deleted records. A read alone is in its backup.
    bool IsModified() const { return m_modified; }
    TPortDiscovery& Discovery() { return *m_discovery; }
    const TStringGrid& BasicGridCells() const { return m_basic; }
    const TStringGrid& DetailGridCells() const { return m_detail; }
    // The selected range of record rows, in table rows (the header is row 0).
    int SelectionTop() const;
    int SelectionBottom() const;
    void SelectRows(int top, int bottom);

    // The measurement library the window adds to, and the settings that name it.
    TWindowLibrary& Library() { return *m_library; }
    const TLibrarySettings& LibrarySettings() const { return m_librarySettings; }
    void SetLibrarySettings(const TLibrarySettings& settings);
    // The Library window, once opened.
    TLibraryWindow* LibraryWindow() const { return m_libraryWindow; }
    // Puts an archive file's content on show as if that file was opened, with the question
    // before records not saved are replaced; nothing of it is added to the library again.
    // False when the user kept what was on show.
    bool OpenArchiveBytes(int model, const QByteArray& bytes);

    TConfig Config;

signals:
    // An archive read from an instrument is on show.
    void archiveShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateActions();
    void CreateMenus();
    QAction* MakeAction(const char* name, const QString& caption,
                        const QKeySequence& shortcut = {});
    void SaveSettings();
    TSettingsStore SettingsStore() const;
    QString SettingsFolder() const;
    void RestoreSplitters();
    void Guarded(const std::function<void()>& command);
    // Runs a user's command, with the comment being typed stored into its record first.
    void RunCommand(const std::function<void()>& command);
    bool DeviceReady();
    void ShowMaterials();
    // Saves to the current file, or asks for one; false when the user cancelled.
    bool Save();
    bool ChooseAndSave();
    TReportSource ReportSource();
    void ApplyDialogsLanguage(int value);

    void UpdateBasicGrid();
    void UpdateDetailGrid(int index);
    void FitBasicGrid();
    void FitDetailGrid();
    void BasicGridSelectCell(int row);
    // Puts the comment pane's text into the record it was shown for, if the user changed it.
    void StoreComment();
    void ShowComment(int index);
    // Selects exactly this table row and shows its probes and comment.
    void ShowRecord(int row);
    // Until the user moves the splitter, the probe table of each model gets the room it needs.
    void FitDetailPanel();
    void FitStatusBar();
    // The statistics pane beside the record table, following its selection.
    void CreateStatisticsPane();
    void UpdateStatistics();
    // The records read from the instrument on show, the first one selected.
    void ShowReadRecords();
    void ShowReadSummary();
    // The records the driver holds, when the loading view hides them.
    void ShowHeldRecords();
    // An instrument that left a request unanswered through its repeats.
    void ShowNoAnswer(TOperationType failed);
    void SaveArchive(const QString& path);
    // The file an export goes to, asked with the overwrite question as Save as asks it; empty
    // when there is nothing to export or the user cancelled.
    QString ChooseExportFile(const QString& filter, int& filterIndex);
    // Writes `content` as the file's whole content; throws KadrelError naming the file and why.
    void WriteExport(const QString& path, const std::function<QByteArray()>& content);
    // Puts records on show as Open does: `load` appends them to a driver of model `type`;
    // `path` is the file they come from, empty for records the library already holds.
    bool OpenArchive(int type, const std::function<bool(IKadrel&)>& load, const QString& unreadable,
                     const QString& path);
    void CopyToClipboard(const QString& text);
    // The records the current read brought, into the library when the option is on.
    void AddReadToLibrary();
    void AddFileToLibrary(int first, const QString& path);
    // The library's failure, after the status text.
    void ShowLibraryFailure(const QString& reason);
    // The library of the settings, with the password entered in this run.
    TLibraryLocation LibraryLocation() const;

    std::shared_ptr<IPrompts> m_prompts;
    std::unique_ptr<TPortDiscovery> m_discovery;
    QString m_documentsFolder;
    std::function<int()> m_chooseLanguage;
    QStringList m_pendingFiles;
    bool m_firstRun = false;
    bool m_started = false;
    bool m_splittersRestored = false;
    static constexpr int InitialDetailWidth = 185;
    int m_detailWidth = InitialDetailWidth;
    // Set once the width came from the user: the settings file or the splitter.
    bool m_detailWidthChosen = false;
    int m_detailFittedModel = 0;
    int m_commentHeight = 237;
    TMatForm* m_matForm = nullptr;
    TAboutBox* m_aboutBox = nullptr;
    TWindowLibrary* m_library = nullptr;
    TLibrarySettings m_librarySettings;
    // Entered when a server asked for it; kept for this run only.
    QString m_libraryPassword;
    TLibraryWindow* m_libraryWindow = nullptr;
    // The first record of the read in progress; -1 while none runs.
    int m_readFirst = -1;
    QString m_readPort;
    TStatisticsPane* m_statisticsPane = nullptr;

    TStringGrid m_basic;
    TStringGrid m_detail;
    StringGridModel* m_basicModel = nullptr;
    StringGridModel* m_detailModel = nullptr;

    QTableView* BasicGrid = nullptr;
    QTableView* DetailGrid = nullptr;
    QPlainTextEdit* CommentMemo = nullptr;
    TDevSelectBox* sDevSelectBox = nullptr;
    QProgressBar* ProgressBarLoad = nullptr;
    QLabel* m_statusPanel0 = nullptr;
    QLabel* m_statusPanel1 = nullptr;
    QSplitter* DetailSplitter = nullptr;
    QSplitter* CommentSplitter = nullptr;
    QWidget* DetailPanel = nullptr;
    QMenu* m_languageMenu = nullptr;

    QAction* ActionOpen = nullptr;
    QAction* ActionSave = nullptr;
    QAction* ActionSaveAs = nullptr;
    QAction* ActionPrint = nullptr;
    QAction* ActionExportExcel = nullptr;
    QAction* ActionExportCsv = nullptr;
    QAction* ActionClose = nullptr;
    QAction* ActionExit = nullptr;
    QAction* ActionRead = nullptr;
    QAction* ActionNames = nullptr;
    QAction* ActionClock = nullptr;
    QAction* ActionCopyTable = nullptr;
    QAction* ActionCopySelected = nullptr;
    QAction* ActionSelectedReport = nullptr;
    QAction* ActionDeleteResults = nullptr;
    QAction* ActionCopyDetails = nullptr;
    QAction* ActionAppearance = nullptr;
    QAction* ActionReportHeader = nullptr;
    QAction* ActionHelp = nullptr;
    QAction* ActionAbout = nullptr;
    QAction* smDimMPa = nullptr;
    QAction* smDimKgs = nullptr;
    QAction* smLangRu = nullptr;
    QAction* smLangEn = nullptr;
    QAction* smClockAuto = nullptr;
    QAction* smPrintComments = nullptr;
    QAction* smLibraryAutoAdd = nullptr;
    QAction* ActionLibrary = nullptr;
    QAction* ActionLibrarySettings = nullptr;

    int lastSelectRow = 0;
    // The record whose comment the pane shows, -1 for none: leaving the pane stores its text
    // there, also when the selection or the records have changed since.
    int m_commentIndex = -1;
    bool isReadAfterClockWrite = false;
    bool m_modified = false;
    int m_curLang = 0;
    QString m_fileName;     // the current file: Save writes here without asking
    QString m_saveFileName; // the name last entered in the save dialog
    QString m_skin = "Fusion";
    bool m_skinEnable = true;
    TReportHeader m_reportHeader;
};
