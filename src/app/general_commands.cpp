// The main window's commands that open other windows: reports, the names editor, help, the
// About box and the appearance.
#include "app/about.h"
#include "app/appearance_dialog.h"
#include "app/general.h"
#include "app/help.h"
#include "app/icons.h"
#include "app/library_window.h"
#include "app/materials.h"
#include "app/report_commands.h"
#include "app/report_header_dialog.h"
#include "app/skins.h"
#include "app/statistics_pane.h"
#include "app/trans.h"

#include <QAction>
#include <QMenu>

// Bundles what a report needs: the active driver, the record table's cells, the language, whether
// comments and statistics are printed, the header, and what the statistics pane requires for this
// driver.
TReportSource TMainForm::ReportSource()
{
    return {ActiveDriver.get(),
            &m_basic,
            Config.Lang,
            smPrintComments->isChecked(),
            m_reportHeader,
            m_statisticsPane->PrintStatisticsAction()->isChecked(),
            m_statisticsPane->RequiredFor(ActiveDriver.get())};
}

void TMainForm::ActionPrintExecute()
{
    // Print first asks through the prompts which rows to print, given the selection and the
    // table's row count; the selected report below takes the selection as it stands.
    const TReportRange range = PrintReportRange(SelectionTop(), SelectionBottom(),
                                                m_basic.RowCount(), *m_prompts, Config.Lang);
    ShowRangeReport(
        ReportSource(), range, [this](const QString& text) { SetStatusText(text); }, *m_prompts,
        this);
}

void TMainForm::ActionSelectedReportExecute()
{
    ShowRangeReport(
        ReportSource(), SelectedReportRange(SelectionTop(), SelectionBottom()),
        [this](const QString& text) { SetStatusText(text); }, *m_prompts, this);
}

void TMainForm::ShowMaterials()
{
    // The form gets the current language each time, before it is shown.
    m_matForm->ApplyLanguage(Config.Lang);
    m_matForm->Execute();
}

void TMainForm::ActionHelpExecute()
{
    ShowHelp(Config.Lang);
}

void TMainForm::ActionAboutExecute()
{
    m_aboutBox->ApplyLanguage(Config.Lang);
    m_aboutBox->exec();
}

void TMainForm::ActionAppearanceExecute()
{
    TAppearanceDialog dialog(m_skin, m_skinEnable, Config.Lang, this);
    // The dialog reports each choice as it is made, so the skin applies while the dialog is still
    // open; the status bar is fitted again after each one.
    connect(&dialog, &TAppearanceDialog::skinChosen, this, [this](const QString& skin, bool on) {
        m_skin = skin;
        m_skinEnable = on;
        ApplySkin(m_skin, m_skinEnable);
        FitStatusBar();
    });
    dialog.exec();
}

void TMainForm::ActionReportHeaderExecute()
{
    TReportHeaderDialog dialog(m_reportHeader, *m_prompts, Config.Lang, this);
    // A cancelled dialog leaves the header as it was.
    if (dialog.exec() == QDialog::Accepted)
        m_reportHeader = dialog.Header();
}

void TMainForm::ApplyLanguage(int value)
{
    // m_curLang is the language the form's texts are in, and CurLang reports it; value 1 gives
    // "EN", any other value "RU".
    if (value == m_curLang)
        return;
    TranslateForm(this, value == 1 ? "EN" : "RU");
    m_curLang = value;
    m_languageMenu->setIcon(KadrelIcon(value == 1 ? TIconId::FlagEnglish : TIconId::FlagRussian));
}

// The library window gets the language only once it exists, because the pointer stays null until
// then.
void TMainForm::ApplyDialogsLanguage(int value)
{
    m_matForm->ApplyLanguage(value);
    m_aboutBox->ApplyLanguage(value);
    if (m_libraryWindow)
        m_libraryWindow->ApplyLanguage(value);
    ApplyQtLanguage(value);
}
