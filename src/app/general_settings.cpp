// The main window's settings: read once before the window shows, written once when it
// closes, with the language asked for on the first run.
#include "app/general.h"
#include "app/main_library.h"
#include "app/record_tables_view.h"
#include "app/skins.h"
#include "app/statistics_pane.h"
#include "app/window_placement.h"
#include "document/archive_session.h"
#include "document/settings_store.h"

#include <QAction>

TSettingsStore TMainForm::SettingsStore() const
{
    // An empty documents folder leaves the store at its default location.
    return m_documentsFolder.isEmpty() ? TSettingsStore() : TSettingsStore(m_documentsFolder);
}

QString TMainForm::SettingsFolder() const
{
    return SettingsStore().GetConfigFolder();
}

void TMainForm::LoadSettings()
{
    TSettings settings;
    // The current placement and the built-in size are taken before loading, so a missing or
    // unusable placement falls back to centring at the built-in size.
    settings.Placement = WindowPlacement(this);
    const QSize builtInSize = size();
    const bool loaded = SettingsStore().LoadConfig(settings);
    // Without a placement of its own on some screen, the window is where the user sees it.
    if (!loaded || !settings.HasPlacement || !ApplyPlacement(this, settings.Placement))
        CentreOnPrimaryScreen(this, builtInSize);
    // Defaults used when no configuration was loaded.
    TLang lang = ruRU;
    TDimensionType dimension = dtMPa;
    if (loaded) {
        m_tables->SetSplitterSizes(settings.VertSplitter, settings.HorizSplitter);
        m_skin = settings.Skin.value_or(m_skin);
        m_skinEnable = settings.SkinEnable.value_or(m_skinEnable);
        lang = settings.Language;
        // Any non-zero stored value means kgf/cm², matching the 1 or 0 SaveSettings writes.
        dimension = settings.Dimension != 0 ? dtkgs : dtMPa;
        Action("smClockAuto")->setChecked(settings.AutoClock);
        Action("smPrintComments")->setChecked(settings.PrintComments);
        m_reportHeader = settings.ReportHeader;
        m_statisticsPane->PrintStatisticsAction()->setChecked(settings.PrintStatistics);
        m_statisticsPane->setVisible(settings.StatisticsPane);
    } else {
        // Only on the first run, when no configuration was loaded, is the user asked for the
        // language.
        lang = m_chooseLanguage();
    }
    // `!loaded` tells the session whether this is the first run.
    m_session->SetConfigFolder(SettingsFolder(), !loaded);
    m_session->SetLanguage(lang);
    m_session->SetDimension(dimension);
    m_library->SetConfigFolder(SettingsFolder());
    // Library settings are kept in the same configuration file, read separately.
    m_library->SetSettings(LoadLibrarySettings(SettingsStore().GetConfigFileName()));
    // The menu checks are brought in line with the chosen units and language.
    Action(dimension == dtMPa ? "smDimMPa" : "smDimKgs")->setChecked(true);
    Action(lang == ruRU ? "smLangRu" : "smLangEn")->setChecked(true);
    ApplySkin(m_skin, m_skinEnable);
    ApplyLanguage(lang);
    m_session->ShowReady();
}

void TMainForm::SaveSettings()
{
    TSettings settings;
    settings.Placement = WindowPlacement(this);
    settings.VertSplitter = m_tables->DetailWidth();
    settings.HorizSplitter = m_tables->CommentHeight();
    settings.Skin = m_skin;
    settings.SkinEnable = m_skinEnable;
    settings.Language = m_session->Language();
    // Stored as 1 for kgf/cm² and 0 for MPa.
    settings.Dimension = m_session->Dimension() == dtkgs ? 1 : 0;
    settings.AutoClock = Action("smClockAuto")->isChecked();
    settings.PrintComments = Action("smPrintComments")->isChecked();
    settings.ReportHeader = m_reportHeader;
    // Visibility relative to the window, so the pane's state is recorded correctly even once the
    // window itself is no longer shown.
    settings.StatisticsPane = m_statisticsPane->isVisibleTo(this);
    settings.PrintStatistics = m_statisticsPane->PrintStatisticsAction()->isChecked();
    SettingsStore().SaveConfig(settings);
    // Written after the main configuration, into the same file.
    SaveLibrarySettings(SettingsStore().GetConfigFileName(), m_library->CurrentSettings());
}
