/*
 * Builds the main window's actions, menus, toolbar and table pop-ups from constant tables. The
 * constructor creates each action of ActionTable as a child of this object, makes the unit and
 * language pairs exclusive and sets the starting check states. Bind, BuildMenus and BuildPopUps
 * all find actions by object name through Action, which searches the window's children, so the
 * constructor has to run before any of them. BuildMenus creates the submenus before the menu bar,
 * because the menu bar's entries look the submenus up by name.
 */
#include "app/main_actions.h"

#include "app/icons.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <vector>

namespace
{

// Tool buttons are sized from this height; their icons get 8 px less, 24 by 24.
constexpr int ToolButtonHeight = 32;
// Marks an action without an icon; the spec keeps the icon as an int so this value can sit beside
// the TIconId values.
constexpr int NoIcon = -1;

// One action: its object name, by which Action finds it later, its UTF-8 caption, its shortcut
// text (empty for none) and its icon.
struct TActionSpec {
    const char* Name;
    const char* Caption;
    const char* Shortcut;
    int Icon; // a TIconId, or NoIcon
};

// Each Name here must differ from every other object name in the window, since a lookup by name
// returns only one child.
const TActionSpec ActionTable[] = {
    {"ActionOpen", "Открыть", "Ctrl+O", int(TIconId::Open)},
    {"ActionSave", "Сохранить", "Ctrl+S", int(TIconId::Save)},
    {"ActionSaveAs", "Сохранить как...", "", NoIcon},
    {"ActionPrint", "Печать...", "Ctrl+P", int(TIconId::Print)},
    {"ActionExportExcel", "Экспорт в Excel...", "", NoIcon},
    {"ActionExportCsv", "Экспорт в CSV...", "", NoIcon},
    {"ActionClose", "Закрыть", "", int(TIconId::Close)},
    {"ActionExit", "Выход", "Alt+F4", NoIcon},
    {"ActionRead", "Чтение из прибора", "", int(TIconId::Read)},
    {"ActionNames", "Редактирование названий", "", int(TIconId::Names)},
    {"ActionClock", "Синхронизация времени", "", int(TIconId::Clock)},
    {"ActionCopyTable", "Копировать таблицу", "", NoIcon},
    {"ActionCopySelected", "Копировать выделенное", "Ctrl+C", NoIcon},
    {"ActionSelectedReport", "Отчет по выделенному", "", NoIcon},
    {"ActionDeleteResults", "Удалить результаты", "", NoIcon},
    {"ActionCopyDetails", "Копировать таблицу", "", NoIcon},
    {"ActionAppearance", "Внешний вид...", "", NoIcon},
    {"ActionReportHeader", "Шапка отчета...", "", NoIcon},
    {"ActionHelp", "Вызов справки", "F1", NoIcon},
    {"ActionAbout", "О программе", "", NoIcon},
    {"ActionLibrary", "Библиотека", "Ctrl+L", NoIcon},
    {"ActionLibrarySettings", "Библиотека...", "", NoIcon},
    {"smDimMPa", "MPa", "", NoIcon},
    {"smDimKgs", "кгс/см2", "", NoIcon},
    {"smLangRu", "Русский", "", NoIcon},
    {"smLangEn", "English", "", NoIcon},
    {"smClockAuto", "Автоустановка часов", "", NoIcon},
    {"smPrintComments", "Печатать комментарии", "", NoIcon},
    {"smLibraryAutoAdd", "Добавлять в библиотеку", "", NoIcon},
};

// Pairs of which one is checked, the first to begin with.
const std::pair<const char*, const char*> ExclusiveTable[] = {{"smDimMPa", "smDimKgs"},
                                                              {"smLangRu", "smLangEn"}};
// On and off, with what they start as.
const std::pair<const char*, bool> CheckableTable[] = {
    {"smClockAuto", true}, {"smPrintComments", false}, {"smLibraryAutoAdd", true}};

// A menu's entries: action names, "-" for a separator, ">name" for the submenu of that name.
struct TMenuSpec {
    const char* Name;
    const char* Caption;
    // Entries in display order, read by BuildMenus with the prefix rules above.
    std::vector<const char*> Entries;
};

// The menu bar's menus, left to right.
const TMenuSpec MenuTable[] = {
    {"mmFile",
     "Файл",
     {"ActionOpen", "ActionLibrary", "ActionSave", "ActionSaveAs", "ActionPrint",
      "ActionExportExcel", "ActionExportCsv", "-", "ActionClose", "ActionExit"}},
    {"mmDevice", "Прибор", {"ActionRead", "ActionNames", "ActionClock"}},
    {"mmParameters",
     "Параметры",
     {">mmUnits", ">mmLanguage", "smClockAuto", "smPrintComments", "smPrintStatistics",
      "ActionReportHeader", "smStatisticsPane", "ActionAppearance", "-", "smLibraryAutoAdd",
      "ActionLibrarySettings"}},
    {"mmHelp", "Справка", {"ActionHelp", "ActionAbout"}},
};

// Built before the menu bar so that its ">" entries can find them; BuildMenus takes the second
// entry as the language menu, so the order matters.
const TMenuSpec SubmenuTable[] = {
    {"mmUnits", "Единицы измерения прочности", {"smDimMPa", "smDimKgs"}},
    {"mmLanguage", "Язык(Language)", {"smLangRu", "smLangEn"}},
};

// The toolbar's buttons; "|" is where the instrument list goes.
const char* const ToolBarTable[] = {"ActionOpen", "ActionSave", "ActionPrint", "ActionClose",
                                    "|",          "ActionRead", "ActionNames", "ActionClock"};

} // namespace

// The actions are parented to this object, which the window owns, so they live as long as the
// window and are reached by its recursive child search.
TMainActions::TMainActions(QMainWindow& window) : QObject(&window), m_window(window)
{
    for (const TActionSpec& spec : ActionTable) {
        auto* action = new QAction(QString::fromUtf8(spec.Caption), this);
        action->setObjectName(QLatin1String(spec.Name));
        action->setToolTip(action->text());
        // An empty shortcut string gives an empty key sequence, so the action gets no shortcut.
        action->setShortcut(QKeySequence(QLatin1String(spec.Shortcut)));
        if (spec.Icon != NoIcon)
            action->setIcon(KadrelIcon(TIconId(spec.Icon)));
    }
    // These two replace the tooltip copied from the caption; the report on selected records gets
    // none.
    Action("ActionPrint")->setToolTip("Напечатать отчёт");
    Action("ActionSelectedReport")->setToolTip(QString());
    // Ctrl+C copies the selected records anywhere in the window, the comment pane included.
    Action("ActionCopySelected")->setShortcutContext(Qt::WindowShortcut);
    // A window-wide shortcut works only once the action belongs to a widget of that window; adding
    // it to the window itself covers all of the window's children.
    window.addAction(Action("ActionCopySelected"));
    // Each pair becomes a group, which by default lets only one of its actions be checked;
    // checking the first gives the starting state, MPa and Russian.
    for (const auto& [first, second] : ExclusiveTable) {
        auto* group = new QActionGroup(this);
        for (const char* name : {first, second})
            group->addAction(Action(name))->setCheckable(true);
        Action(first)->setChecked(true);
    }
    // Independent toggles whose starting state comes from the table, e.g. automatic clock on and
    // printing comments off.
    for (const auto& [name, checked] : CheckableTable) {
        Action(name)->setCheckable(true);
        Action(name)->setChecked(checked);
    }
}

// Searches all of the window's descendants by object name and type; the result is null when
// nothing matches.
QAction* TMainActions::Action(const char* name) const
{
    return m_window.findChild<QAction*>(QLatin1String(name));
}

// With this object as the connection context, the connections end when it is destroyed.
void TMainActions::Bind(
    std::initializer_list<std::pair<const char*, std::function<void()>>> commands)
{
    for (const auto& [name, run] : commands)
        connect(Action(name), &QAction::triggered, this, run);
}

// instrumentList is placed in the toolbar where the "|" entry stands, and the toolbar becomes its
// parent.
void TMainActions::BuildMenus(QWidget* instrumentList)
{
    QList<QMenu*> submenus;
    // Submenus are parented to the window so that the findChild lookup below can find them by
    // name.
    for (const TMenuSpec& spec : SubmenuTable) {
        auto* menu = new QMenu(QString::fromUtf8(spec.Caption), &m_window);
        menu->setObjectName(QLatin1String(spec.Name));
        for (const char* entry : spec.Entries)
            menu->addAction(Action(entry));
        submenus << menu;
    }
    // The second submenu is mmLanguage; its pointer is kept and it starts with the Russian flag.
    m_languageMenu = submenus.at(1);
    m_languageMenu->setIcon(KadrelIcon(TIconId::FlagRussian));
    for (const TMenuSpec& spec : MenuTable) {
        QMenu* menu = m_window.menuBar()->addMenu(QString::fromUtf8(spec.Caption));
        menu->setObjectName(QLatin1String(spec.Name));
        for (const char* entry : spec.Entries) {
            // A '-' entry adds a separator; '>' adds the submenu named by the rest, e.g.
            // ">mmUnits" looks up "mmUnits"; anything else is an action name.
            if (entry[0] == '-')
                menu->addSeparator();
            else if (entry[0] == '>')
                menu->addMenu(m_window.findChild<QMenu*>(QLatin1String(entry + 1)));
            else
                menu->addAction(Action(entry));
        }
    }

    QToolBar* toolBar = m_window.addToolBar("MainToolBar");
    toolBar->setObjectName("MainToolBar");
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setIconSize(QSize(ToolButtonHeight - 8, ToolButtonHeight - 8));
    for (const char* entry : ToolBarTable) {
        if (entry[0] == '|')
            toolBar->addWidget(instrumentList);
        else
            toolBar->addAction(Action(entry));
    }
    // Hiding the toggle action and blocking the context menu leave the user no way to switch the
    // toolbar off.
    toolBar->toggleViewAction()->setVisible(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
}

// The records table gets four actions and the probe table one; whether they show as a pop-up
// depends on each widget's context menu policy.
void TMainActions::BuildPopUps(QWidget* recordTable, QWidget* probeTable)
{
    for (const char* name :
         {"ActionCopyTable", "ActionCopySelected", "ActionSelectedReport", "ActionDeleteResults"})
        recordTable->addAction(Action(name));
    probeTable->addAction(Action("ActionCopyDetails"));
}
