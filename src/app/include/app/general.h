// The main window: it builds the widgets and the commands, and wires them to the archive
// session, the record tables and the instrument choice, which hold the behaviour.
#pragma once

#include "document/prompts.h"
#include "document/report_header.h"
#include "link/kadrel_types.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class TAboutBox;
class TArchiveSession;
class TDevSelectBox;
class TExportCommands;
class TInstrumentChooser;
class TLibraryWindow;
class TMainActions;
class TMainLibrary;
class TMainStatusBar;
class TMatForm;
class TPortDiscovery;
class TRecordTablesView;
class TSettingsStore;
class TStatisticsPane;
struct TReportRange;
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
    // Asks for the language on the first run; the language dialog when empty.
    std::function<TLang()> chooseLanguage;
};

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(const TStartupOptions& options, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Loads the settings (asking for the language on the first run) before the window shows.
    void LoadSettings();
    // The rest of start-up once the window shows: the file on the command line, the scan of
    // attached instruments and the following of hot-plug.
    void Start();

    // What the window hosts.
    TArchiveSession& Session() { return *m_session; }
    TRecordTablesView& Tables() { return *m_tables; }
    TMainStatusBar& StatusBar() { return *m_statusBar; }
    TMainLibrary& MainLibrary() { return *m_library; }

signals:
    // An archive read from an instrument is on show.
    void archiveShown();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // What the commands of the menus, the toolbar and the pop-up menus run.
    void BindCommands();
    QAction* Action(const char* name) const;
    void Guarded(const std::function<void()>& command);
    // Runs a user's command, with the comment being typed stored into its record first.
    void RunCommand(const std::function<void()>& command);
    TSettingsStore SettingsStore() const;
    QString SettingsFolder() const;
    void SaveSettings();
    void Report(const TReportRange& range);
    void ChangeLanguage();
    void ChangeDimension();
    void ApplyLanguage(TLang lang);
    void ApplyAppearance();
    void EditReportHeader();
    // Puts an archive from the library on show, raising this window when it is.
    bool ShowLibraryArchive(int model, const QByteArray& archive);
    void ShowNames();
    void UpdateStatistics();

    std::shared_ptr<IPrompts> m_prompts;
    QString m_documentsFolder;
    std::function<TLang()> m_chooseLanguage;
    QStringList m_pendingFiles;
    bool m_started = false;
    TArchiveSession* m_session = nullptr;
    TPortDiscovery* m_discovery = nullptr;
    TRecordTablesView* m_tables = nullptr;
    TDevSelectBox* m_devSelectBox = nullptr;
    TInstrumentChooser* m_chooser = nullptr;
    TMainStatusBar* m_statusBar = nullptr;
    TStatisticsPane* m_statisticsPane = nullptr;
    TMainLibrary* m_library = nullptr;
    std::unique_ptr<TExportCommands> m_exports;
    TMatForm* m_matForm = nullptr;
    TAboutBox* m_aboutBox = nullptr;
    TMainActions* m_actions = nullptr;
    // The window's texts are in this language; the session's may be ahead while it changes.
    TLang m_shownLang = ruRU;
    QString m_skin = "Fusion";
    bool m_skinEnable = true;
    TReportHeader m_reportHeader;
};
