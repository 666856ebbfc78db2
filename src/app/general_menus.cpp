// The main window's commands: a table of actions with their captions, shortcuts, icons and
// what they run, the main menu, the toolbar and the tables' pop-up menus.
#include "app/about.h"
#include "app/dev_select_box.h"
#include "app/export_commands.h"
#include "app/general.h"
#include "app/help.h"
#include "app/icons.h"
#include "app/main_library.h"
#include "app/record_tables_view.h"
#include "app/report_commands.h"
#include "app/report_header_dialog.h"
#include "app/statistics_pane.h"
#include "document/archive_session.h"
#include "link/discovery.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

namespace
{

// Toolbar icons are drawn 8 pixels smaller than this, i.e. 24 by 24.
constexpr int ToolButtonHeight = 32;
// Marks a command without an icon; a TIconId value is never negative here.
constexpr int NoIcon = -1;

// One command of the menus, the toolbar or a pop-up menu. Captions are Russian; the window's
// translation turns them English.
struct TCommand {
    // Becomes the action's object name, by which Action() and the menus find it later.
    const char* Name;
    const char* Caption;
    // An empty string gives the action no shortcut.
    const char* Shortcut;
    int Icon; // a TIconId, or NoIcon
    // Null for pure check items; triggering them runs nothing, and their checked state is read
    // elsewhere.
    std::function<void()> Run;
};

} // namespace

// Finds an action by its object name among the window's direct children; findChild gives nullptr
// for an unknown name.
QAction* TMainForm::Action(const char* name) const
{
    return findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void TMainForm::CreateActions()
{
    TArchiveSession& session = *m_session;
    // Wraps a command so that port discovery is held while it runs. The hold is a scoped object,
    // released when the command returns or throws.
    const auto hold = [this](const std::function<void()>& command) {
        return [this, command] {
            const TPortDiscovery::THold held(*m_discovery);
            command();
        };
    };
    // The table is local, but each Run is copied into its action's connection, so it outlives this
    // function. `session` refers to *m_session, which must outlive the actions.
    const TCommand commands[] = {
        {"ActionOpen", "Открыть", "Ctrl+O", int(TIconId::Open),
         hold([&session] { session.Open(); })},
        {"ActionSave", "Сохранить", "Ctrl+S", int(TIconId::Save),
         [&session] {
             session.Save();
         }},
        {"ActionSaveAs", "Сохранить как...", "", NoIcon,
         [&session] {
             session.SaveAs();
         }},
        {"ActionPrint", "Печать...", "Ctrl+P", int(TIconId::Print),
         [this] {
             // The printed range comes from the selected rows and the record table's row count.
             Report(PrintReportRange(SelectionTop(), SelectionBottom(),
                                     m_tables->BasicCells().RowCount(), *m_prompts,
                                     m_session->Language()));
         }},
        {"ActionExportExcel", "Экспорт в Excel...", "", NoIcon,
         [this] {
             m_exports->ExportExcel();
         }},
        {"ActionExportCsv", "Экспорт в CSV...", "", NoIcon,
         [this] {
             m_exports->ExportCsv();
         }},
        {"ActionClose", "Закрыть", "", int(TIconId::Close),
         [&session] {
             session.Close();
         }},
        {"ActionExit", "Выход", "Alt+F4", NoIcon,
         [this] {
             close();
         }},
        {"ActionRead", "Чтение из прибора", "", int(TIconId::Read),
         [&session] {
             session.Read();
         }},
        {"ActionNames", "Редактирование названий", "", int(TIconId::Names),
         [&session] {
             session.ReadNames();
         }},
        {"ActionClock", "Синхронизация времени", "", int(TIconId::Clock),
         [&session] {
             session.SyncClock();
         }},
        {"ActionCopyTable", "Копировать таблицу", "", NoIcon,
         [this] {
             m_tables->CopyTable();
         }},
        {"ActionCopySelected", "Копировать выделенное", "Ctrl+C", NoIcon,
         [this] {
             m_tables->CopySelected();
         }},
        {"ActionSelectedReport", "Отчет по выделенному", "", NoIcon,
         [this] {
             Report(SelectedReportRange(SelectionTop(), SelectionBottom()));
         }},
        {"ActionDeleteResults", "Удалить результаты", "", NoIcon,
         [this] {
             m_tables->DeleteSelected();
         }},
        {"ActionCopyDetails", "Копировать таблицу", "", NoIcon,
         [this] {
             m_tables->CopyDetails();
         }},
        {"ActionAppearance", "Внешний вид...", "", NoIcon,
         [this] {
             ApplyAppearance();
         }},
        {"ActionReportHeader", "Шапка отчета...", "", NoIcon,
         [this] {
             TReportHeaderDialog dialog(m_reportHeader, *m_prompts, m_session->Language(), this);
             // The report header changes only when the dialog is accepted.
             if (dialog.exec() == QDialog::Accepted)
                 m_reportHeader = dialog.Header();
         }},
        {"ActionHelp", "Вызов справки", "F1", NoIcon,
         [this] {
             ShowHelp(m_session->Language());
         }},
        {"ActionAbout", "О программе", "", NoIcon,
         [this] {
             m_aboutBox->exec();
         }},
        {"ActionLibrary", "Библиотека", "Ctrl+L", NoIcon,
         [this] {
             m_library->ShowWindow();
         }},
        {"ActionLibrarySettings", "Библиотека...", "", NoIcon,
         [this] {
             m_library->EditSettings();
         }},
        {"smDimMPa", "MPa", "", NoIcon,
         [this] {
             // Both unit items run the same handler, which reads which item of the exclusive group
             // is checked; the two language items work the same way.
             ChangeDimension();
         }},
        {"smDimKgs", "кгс/см2", "", NoIcon,
         [this] {
             ChangeDimension();
         }},
        {"smLangRu", "Русский", "", NoIcon,
         [this] {
             ChangeLanguage();
         }},
        {"smLangEn", "English", "", NoIcon,
         [this] {
             ChangeLanguage();
         }},
        {"smClockAuto", "Автоустановка часов", "", NoIcon, nullptr},
        {"smPrintComments", "Печатать комментарии", "", NoIcon, nullptr},
        {"smLibraryAutoAdd", "Добавлять в библиотеку", "", NoIcon, nullptr},
    };
    // Each action is parented to the window, which is what lets Action() find it as a direct
    // child.
    for (const TCommand& command : commands) {
        auto* action = new QAction(QString::fromUtf8(command.Caption), this);
        action->setObjectName(QLatin1String(command.Name));
        // The tooltip repeats the caption unless changed after the loop.
        action->setToolTip(action->text());
        action->setShortcut(QKeySequence(QLatin1String(command.Shortcut)));
        if (command.Icon != NoIcon)
            action->setIcon(KadrelIcon(TIconId(command.Icon)));
        // Triggering goes through RunCommand, which receives a copy of the command's function.
        if (command.Run)
            connect(action, &QAction::triggered, this,
                    [this, run = command.Run] { RunCommand(run); });
    }
    // These tooltips differ from the captions, so they are set after the loop.
    Action("ActionPrint")->setToolTip("Напечатать отчёт");
    Action("ActionSelectedReport")->setToolTip(QString());
    // Ctrl+C copies the selected records anywhere in the window, the comment pane included.
    Action("ActionCopySelected")->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window itself is what lets its window-wide shortcut work.
    addAction(Action("ActionCopySelected"));
    // Each pair becomes an exclusive, checkable group with its first item checked as the default;
    // LoadSettings later checks the saved choice.
    for (const auto& group :
         {std::pair("smDimMPa", "smDimKgs"), std::pair("smLangRu", "smLangEn")}) {
        auto* exclusive = new QActionGroup(this);
        for (const char* name : {group.first, group.second})
            exclusive->addAction(Action(name))->setCheckable(true);
        Action(group.first)->setChecked(true);
    }
    for (const char* name : {"smClockAuto", "smPrintComments", "smLibraryAutoAdd"})
        Action(name)->setCheckable(true);
    // Connected before the check is set, so the session receives the initial true through the
    // toggled signal.
    connect(Action("smClockAuto"), &QAction::toggled, m_session, &TArchiveSession::SetAutoClock);
    Action("smClockAuto")->setChecked(true);
    Action("smLibraryAutoAdd")->setChecked(true);
}

void TMainForm::CreateMenus()
{
    // Collects actions by name in the order given, for the menus and the toolbar.
    const auto actions = [this](std::initializer_list<const char*> names) {
        QList<QAction*> list;
        for (const char* name : names)
            list << Action(name);
        return list;
    };
    QMenu* file = menuBar()->addMenu("Файл");
    file->setObjectName("mmFile");
    // The Library command sits in the File menu, after Open.
    file->addActions(actions({"ActionOpen", "ActionLibrary", "ActionSave", "ActionSaveAs",
                              "ActionPrint", "ActionExportExcel", "ActionExportCsv"}));
    file->addSeparator();
    file->addActions(actions({"ActionClose", "ActionExit"}));

    QMenu* device = menuBar()->addMenu("Прибор");
    device->setObjectName("mmDevice");
    device->addActions(actions({"ActionRead", "ActionNames", "ActionClock"}));

    QMenu* parameters = menuBar()->addMenu("Параметры");
    parameters->setObjectName("mmParameters");
    QMenu* units = parameters->addMenu("Единицы измерения прочности");
    units->setObjectName("mmUnits");
    units->addActions(actions({"smDimMPa", "smDimKgs"}));
    // Kept as a member; it starts with the Russian flag icon.
    m_languageMenu = parameters->addMenu("Язык(Language)");
    m_languageMenu->setObjectName("mmLanguage");
    m_languageMenu->setIcon(KadrelIcon(TIconId::FlagRussian));
    m_languageMenu->addActions(actions({"smLangRu", "smLangEn"}));
    parameters->addActions(actions({"smClockAuto", "smPrintComments"}));
    // These actions belong to the statistics pane rather than to the command table.
    parameters->addActions({m_statisticsPane->PrintStatisticsAction(), Action("ActionReportHeader"),
                            m_statisticsPane->ToggleAction(), Action("ActionAppearance")});
    parameters->addSeparator();
    parameters->addActions(actions({"smLibraryAutoAdd", "ActionLibrarySettings"}));

    QMenu* help = menuBar()->addMenu("Справка");
    help->setObjectName("mmHelp");
    help->addActions(actions({"ActionHelp", "ActionAbout"}));

    auto* toolBar = addToolBar("MainToolBar");
    toolBar->setObjectName("MainToolBar");
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setIconSize(QSize(ToolButtonHeight - 8, ToolButtonHeight - 8));
    toolBar->addActions(actions({"ActionOpen", "ActionSave", "ActionPrint", "ActionClose"}));
    // The instrument list sits between the file commands and the instrument commands.
    toolBar->addWidget(m_devSelectBox);
    toolBar->addActions(actions({"ActionRead", "ActionNames", "ActionClock"}));
    // Without the view toggle and the context menu, the user cannot hide the toolbar.
    toolBar->toggleViewAction()->setVisible(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    // The record table carries four commands and the probe table one, for their pop-up menus.
    m_tables->BasicGrid()->addActions(actions(
        {"ActionCopyTable", "ActionCopySelected", "ActionSelectedReport", "ActionDeleteResults"}));
    m_tables->DetailGrid()->addAction(Action("ActionCopyDetails"));
}
