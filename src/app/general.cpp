/*
 * Builds the main window and wires its parts: the archive session, port discovery, record tables,
 * instrument selector and chooser, status bar, statistics pane, menus, and the export, library and
 * dialog helpers. Menu actions are bound in BindCommands, where most run through RunCommand:
 * pending edits are collected first, and a KadrelError is shown in the error box. Commands that
 * may ask questions also hold device discovery. Start runs once after construction; it opens the
 * first file given and begins watching ports. A close can be refused by the session, and settings
 * are saved only after the session has released its archive.
 */
#include "app/general.h"

#include "app/about.h"
#include "app/appearance_dialog.h"
#include "app/dev_select_box.h"
#include "app/export_commands.h"
#include "app/help.h"
#include "app/icons.h"
#include "app/instrument_chooser.h"
#include "app/lang_form.h"
#include "app/main_actions.h"
#include "app/main_library.h"
#include "app/main_status_bar.h"
#include "app/materials.h"
#include "app/qt_prompts.h"
#include "app/record_tables_view.h"
#include "app/report_commands.h"
#include "app/report_header_dialog.h"
#include "app/skins.h"
#include "app/statistics_pane.h"
#include "app/trans.h"
#include "app/window_library.h"
#include "document/archive_session.h"
#include "link/discovery.h"
#include "link/kadrel_error.h"
#include "models/driver_factory.h"
#include "models/kadrel_model.h"
#include "models/messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QTableView>

namespace
{

const QSize InitialClientSize(923, 541);

} // namespace

// The options may supply prompts and a language chooser; when they leave them empty, Qt dialogs
// and the language form are used.
TMainForm::TMainForm(const TStartupOptions& options, QWidget* parent)
    : QMainWindow(parent),
      m_prompts(options.prompts ? options.prompts : std::make_shared<QtPrompts>()),
      m_documentsFolder(options.documentsFolder),
      m_chooseLanguage(options.chooseLanguage ? options.chooseLanguage
                                              : [] { return TLanguageForm::Choose(); }),
      m_pendingFiles(options.files)
{
    setObjectName("MainForm");
    setWindowTitle("KADREL-1.Connect");
    setMinimumSize(800, 600);
    setMaximumSize(2560, 1440);

    m_session = new TArchiveSession(*m_prompts, &CreateModelDriver, this);
    m_discovery = new TPortDiscovery(this);
    m_discovery->SetExtraPorts(options.ports);
    m_tables = new TRecordTablesView(*m_session, this);
    setCentralWidget(m_tables);
    m_devSelectBox = new TDevSelectBox(this);
    m_chooser = new TInstrumentChooser(*m_discovery, *m_session, *m_devSelectBox, this);
    // A choice made in the selector goes through RunCommand, just like a menu command.
    connect(m_devSelectBox, &TDevSelectBox::chosen, this,
            [this] { RunCommand([this] { m_chooser->UserChose(); }); });
    m_statusBar = new TMainStatusBar(*m_session, this);
    setStatusBar(m_statusBar);

    m_statisticsPane = new TStatisticsPane(this);
    addDockWidget(Qt::RightDockWidgetArea, m_statisticsPane);
    m_statisticsPane->hide();
    // The pane marks rows in the basic grid. Its own refresh request and any change of the table
    // selection both recompute the statistics.
    m_statisticsPane->MarkRowsIn(m_tables->BasicGrid());
    connect(m_statisticsPane, &TStatisticsPane::refreshWanted, this, &TMainForm::UpdateStatistics);
    connect(m_tables, &TRecordTablesView::selectionChanged, this, &TMainForm::UpdateStatistics);
    // The pane takes its width from the record table, whose columns fit what is left.
    connect(m_statisticsPane, &QDockWidget::visibilityChanged, m_tables,
            &TRecordTablesView::FitTables);

    m_actions = new TMainActions(*this);
    m_actions->BuildMenus(m_devSelectBox);
    m_actions->BuildPopUps(m_tables->BasicGrid(), m_tables->DetailGrid());
    // Toggling the automatic clock goes straight to the session, not through RunCommand.
    connect(Action("smClockAuto"), &QAction::toggled, m_session, &TArchiveSession::SetAutoClock);
    // The window starts at 923 by 541, grown to the 800 by 600 minimum, which gives 923 by 600.
    resize(InitialClientSize.expandedTo(minimumSize()));

    m_matForm = new TMatForm(*m_prompts, this);
    m_aboutBox = new TAboutBox(this);
    m_exports = std::make_unique<TExportCommands>(*m_session, *m_prompts, m_reportHeader);
    // The library opens archives through ShowLibraryArchive, which shows them in this window.
    m_library = new TMainLibrary(*m_session, *m_prompts, *Action("smLibraryAutoAdd"), *this,
                                 [this](int model, const QByteArray& archive) {
                                     return ShowLibraryArchive(model, archive);
                                 });
    connect(m_library, &TMainLibrary::failed, this, [this](const QString& reason) {
        m_statusBar->AppendNote(LibraryNotUpdatedNote(reason, m_session->Language()));
    });
    BindCommands();
    connect(m_session, &TArchiveSession::namesRead, this, &TMainForm::ShowNames);
    connect(m_session, &TArchiveSession::archiveShown, this, &TMainForm::archiveShown);
}

TMainForm::~TMainForm()
{
    // The base class hides the pane and the tables while it closes the window, when this
    // object is no longer a main window that could answer.
    disconnect(m_statisticsPane, nullptr, this, nullptr);
    disconnect(m_tables, nullptr, this, nullptr);
    // No instrument is reported to a window that is going.
    disconnect(m_discovery, nullptr, nullptr, nullptr);
}

void TMainForm::Start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_pendingFiles.isEmpty()) {
        // Only the first of the pending files is opened.
        const QString file = m_pendingFiles.first();
        // A file that fails to open shows its error, and start-up goes on with discovery.
        Guarded([&] { m_session->OpenFile(file); });
    }
    m_discovery->SetLanguage(m_session->Language());
    m_discovery->StartMonitoring();
    m_chooser->Scan();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // When the session does not release its archive, the window stays open and the settings are
    // not saved.
    if (!m_session->ReleaseArchive()) {
        event->ignore();
        return;
    }
    // A failure to save the settings is shown but does not stop the close.
    Guarded([this] { SaveSettings(); });
    event->accept();
}

void TMainForm::Guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const KadrelError& error) {
        m_prompts->ShowError(error.message());
    }
}

void TMainForm::RunCommand(const std::function<void()>& command)
{
    Guarded([&] {
        // Pending edits are stored inside the guard, so a failure while storing them is also shown
        // and the command is skipped.
        m_session->CollectEdits();
        command();
    });
}

bool TMainForm::ShowLibraryArchive(int model, const QByteArray& archive)
{
    bool shown = false;
    RunCommand([&] {
        // Discovery is held while the archive opens, because opening may ask questions that run
        // the event loop.
        const TPortDiscovery::THold hold(*m_discovery);
        shown = m_session->OpenBytes(model, archive);
    });
    // The window is raised only on success, so a refused open leaves the focus where it was.
    if (shown) {
        raise();
        activateWindow();
    }
    return shown;
}

void TMainForm::Report(const TReportRange& range)
{
    IKadrel* driver = m_session->Driver();
    // Gathers what the report needs: the driver, the shown cells, the language, whether comments
    // and statistics are printed, the header, and the statistics the pane requires for this
    // driver.
    const TReportSource source(driver, &m_tables->BasicCells(), m_session->Language(),
                               Action("smPrintComments")->isChecked(), m_reportHeader,
                               m_statisticsPane->PrintStatisticsAction()->isChecked(),
                               m_statisticsPane->RequiredFor(driver));
    ShowRangeReport(
        source, range, [this](const QString& text) { m_session->ShowStatus(text); }, *m_prompts,
        this);
}

void TMainForm::ShowNames()
{
    m_matForm->ApplyLanguage(m_session->Language());
    m_matForm->Execute(*m_session->Driver());
}

void TMainForm::UpdateStatistics()
{
    // The cast gives null when no archive is loaded or when the driver is not a TModelDriver, and
    // the pane receives that null.
    m_statisticsPane->ShowSelection(dynamic_cast<TModelDriver*>(m_session->Driver()),
                                    m_tables->SelectionTop(), m_tables->SelectionBottom());
}

void TMainForm::ChangeDimension()
{
    // The kgs action decides; any other state means MPa.
    m_session->SetDimension(Action("smDimKgs")->isChecked() ? dtkgs : dtMPa);
}

void TMainForm::ChangeLanguage()
{
    // English only when its action is checked, otherwise Russian.
    const TLang lang = Action("smLangEn")->isChecked() ? enUS : ruRU;
    // The session, discovery and window texts all switch before the status message, so that
    // message is written in the new language.
    m_session->SetLanguage(lang);
    m_discovery->SetLanguage(lang);
    ApplyLanguage(lang);
    m_session->ShowStatus(Message(msgLanguageChanged, lang));
}

void TMainForm::ApplyLanguage(TLang lang)
{
    // Form texts are translated again only when the language differs from the one shown. The pane,
    // the dialogs, the library and Qt's own texts are updated on every call.
    if (lang != m_shownLang) {
        TranslateForm(this, lang);
        m_shownLang = lang;
        m_actions->LanguageMenu()->setIcon(
            KadrelIcon(lang == enUS ? TIconId::FlagEnglish : TIconId::FlagRussian));
    }
    m_statisticsPane->ApplyLanguage(lang);
    m_matForm->ApplyLanguage(lang);
    m_aboutBox->ApplyLanguage(lang);
    m_library->ApplyLanguage(lang);
    ApplyQtLanguage(lang);
}

void TMainForm::EditReportHeader()
{
    TReportHeaderDialog dialog(m_reportHeader, *m_prompts, m_session->Language(), this);
    // The header changes only when the dialog is accepted; a cancelled dialog leaves it untouched.
    if (dialog.exec() == QDialog::Accepted)
        m_reportHeader = dialog.Header();
}

void TMainForm::ApplyAppearance()
{
    TAppearanceDialog dialog(m_skin, m_skinEnable, m_session->Language(), this);
    // Each change in the dialog applies the skin at once, and it is kept even though Close is the
    // only button.
    connect(&dialog, &TAppearanceDialog::skinChosen, this, [this](const QString& skin, bool on) {
        m_skin = skin;
        m_skinEnable = on;
        ApplySkin(m_skin, m_skinEnable);
    });
    dialog.exec();
}

QAction* TMainForm::Action(const char* name) const
{
    return m_actions->Action(name);
}

void TMainForm::BindCommands()
{
    // Each runs as a user's command: the comment being typed is stored first, and an error
    // goes to the error box.
    const auto command = [this](std::function<void()> run) {
        // The command is moved into the returned lambda, which outlives this call.
        return [this, run = std::move(run)] {
            RunCommand(run);
        };
    };
    // Questions asked on the way run the event loop; device changes wait until they end.
    const auto holding = [this](std::function<void()> run) {
        return [this, run = std::move(run)] {
            // Device changes wait while the hold exists; it ends when run returns or throws.
            const TPortDiscovery::THold hold(*m_discovery);
            run();
        };
    };
    TArchiveSession& session = *m_session;
    // Open is wrapped as command(holding(...)): edits are collected and errors caught on the
    // outside, while discovery is held only around the open itself.
    m_actions->Bind({
        {"ActionOpen", command(holding([&session] { session.Open(); }))},
        {"ActionSave", command([&session] { session.Save(); })},
        {"ActionSaveAs", command([&session] { session.SaveAs(); })},
        {"ActionPrint", command([this] {
             // Print asks for its range using the selection and the row count; Report then builds
             // the source and shows it.
             Report(PrintReportRange(m_tables->SelectionTop(), m_tables->SelectionBottom(),
                                     m_tables->BasicCells().RowCount(), *m_prompts,
                                     m_session->Language()));
         })},
        {"ActionExportExcel", command([this] { m_exports->ExportExcel(); })},
        {"ActionExportCsv", command([this] { m_exports->ExportCsv(); })},
        {"ActionClose", command([&session] { session.Close(); })},
        {"ActionExit",
         [this] {
             // Exit skips RunCommand and only closes the window, so it passes through closeEvent
             // like any other close.
             close();
         }},
        {"ActionRead", command([&session] { session.Read(); })},
        {"ActionNames", command([&session] { session.ReadNames(); })},
        {"ActionClock", command([&session] { session.SyncClock(); })},
        {"ActionCopyTable", command([this] { m_tables->CopyTable(); })},
        {"ActionCopySelected", command([this] { m_tables->CopySelected(); })},
        {"ActionSelectedReport", command([this] {
             Report(SelectedReportRange(m_tables->SelectionTop(), m_tables->SelectionBottom()));
         })},
        {"ActionDeleteResults", command([this] { m_tables->DeleteSelected(); })},
        {"ActionCopyDetails", command([this] { m_tables->CopyDetails(); })},
        {"ActionAppearance", command([this] { ApplyAppearance(); })},
        {"ActionReportHeader", command([this] { EditReportHeader(); })},
        {"ActionHelp", command([this] { ShowHelp(m_session->Language()); })},
        {"ActionAbout", command([this] { m_aboutBox->exec(); })},
        {"ActionLibrary", command([this] { m_library->ShowWindow(); })},
        {"ActionLibrarySettings", command([this] { m_library->EditSettings(); })},
        {"smDimMPa", command([this] { ChangeDimension(); })},
        {"smDimKgs", command([this] { ChangeDimension(); })},
        {"smLangRu", command([this] { ChangeLanguage(); })},
        {"smLangEn", command([this] { ChangeLanguage(); })},
    });
}
