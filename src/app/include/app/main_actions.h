// The main window's commands as actions: their captions, shortcuts and icons from one table,
// the checkable ones and their groups, the main menu, the toolbar and the tables' pop-up
// menus. Captions are Russian; the window's translation turns them English. What a command
// runs is the window's to bind.
#pragma once

#include <QObject>
#include <functional>
#include <initializer_list>
#include <utility>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

class TMainActions : public QObject
{
    Q_OBJECT
public:
    explicit TMainActions(QMainWindow& window);

    // The window's action of this object name, its own or a pane's.
    QAction* Action(const char* name) const;
    // Runs each command when its action is triggered.
    void Bind(std::initializer_list<std::pair<const char*, std::function<void()>>> commands);
    // The main menu and the toolbar, with the instrument list among the toolbar's buttons;
    // the panes' actions must exist by then.
    void BuildMenus(QWidget* instrumentList);
    // The pop-up menus of the record table and of the probe table.
    void BuildPopUps(QWidget* recordTable, QWidget* probeTable);
    QMenu* LanguageMenu() const { return m_languageMenu; }

private:
    QMainWindow& m_window;
    QMenu* m_languageMenu = nullptr;
};
