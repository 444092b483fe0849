/*
 * Keeps one table from menu item name to screen kind and factory, folding each name passed in to
 * capitals.
 */
#include "ScreenRegistry.h"

#include <QHash>

namespace ScreenRegistry
{

namespace
{
QHash<QString, Entry>& entries()
{
    // Built at the first call, so a registration made during static initialisation finds it ready.
    static QHash<QString, Entry> registered;
    return registered;
}
} // namespace

void registerScreen(const QString& menuItem, ScreenKind kind, Factory factory)
{
    entries().insert(menuItem.toUpper(), Entry{kind, std::move(factory)});
}

void unregisterScreen(const QString& menuItem)
{
    entries().remove(menuItem.toUpper());
}

void clear()
{
    entries().clear();
}

std::optional<Entry> find(const QString& menuItem)
{
    const auto it = entries().constFind(menuItem.toUpper());
    if (it == entries().constEnd())
        return std::nullopt;
    return *it;
}

} // namespace ScreenRegistry
