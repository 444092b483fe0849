#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The main window's menu: every item with its name (which is also its permission key), caption, shortcut
// and what choosing it does.
enum class MenuCommand {
    Submenu,       // a menu of further items
    Screen,        // opens the screen registered under the item's name (ScreenRegistry)
    None,          // does nothing, by design
    Backup,        // backs the database up
    WindowList,    // lists the open child windows
    AlternateKeys, // the fourteen command items
    HelpSearch,    // opens the help page
    Exit           // ends the program after asking
};

struct MenuEntry {
    QString name;
    QString caption;
    QKeySequence shortcut;
    MenuCommand command = MenuCommand::None;
    QList<MenuEntry> items; // of a submenu
    bool separated = false; // a separator between every two of its items
};

// The menu bar's entries, left to right.
const QList<MenuEntry>& mainMenuLayout();
