/*
 * Builds the sentence that tells the operator which code table is empty and where to fill it.
 * message() looks up the noun and menu item name for the table, then searches the main menu's own
 * layout for that item, so the captions shown follow the menu when it is changed. A table without
 * words, or an item name absent from the menu, ends in std::logic_error.
 */
#include "EmptyCodeTable.h"

#include "mainwindow/MainMenuLayout.h"

#include <QStringList>

#include <stdexcept>

namespace EmptyCodeTable
{

namespace
{

struct Words {
    const char* noun;
    const char* menuItem; // the name of the item that opens the table's window
};

Words wordsOf(Table table)
{
    switch (table) {
    case Table::MediaCategory:
        return {"media category", "N19"};
    case Table::MovieType:
        return {"movie type", "N11"};
    case Table::Language:
        return {"language", "N12"};
    case Table::RentRate:
        return {"rent rate", "N1A"};
    case Table::Prefix:
        return {"prefix", "N17"};
    case Table::Profession:
        return {"profession", "N1B"};
    }
    throw std::logic_error("a code table without words");
}

QString shownCaption(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// The captions from the menu bar down to the item, as the clerk reads them.
bool findPath(const QList<MenuEntry>& entries, const QString& name, QStringList& path)
{
    for (const MenuEntry& entry : entries) {
        path << shownCaption(entry.caption);
        // Depth-first search: the path holds the captions of the branch being tried, and on
        // success it is left as it stands, menu first and item last.
        if (entry.name == name || findPath(entry.items, name, path))
            return true;
        // A branch without the item takes its caption off again, otherwise captions of menus
        // already passed over would stay in the path.
        path.removeLast();
    }
    return false;
}

} // namespace

QString message(Table table)
{
    const Words words = wordsOf(table);
    QStringList path;
    if (!findPath(mainMenuLayout(), QLatin1String(words.menuItem), path))
        throw std::logic_error("the main menu lacks the item of a code table");
    return QStringLiteral("No %1 is set up yet: make one in %2")
        .arg(QLatin1String(words.noun), path.join(QLatin1String(", ")));
}

} // namespace EmptyCodeTable
