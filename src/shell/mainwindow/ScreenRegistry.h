#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// How a menu item shows its screen: as a child window inside the main window (the handler returns at
// once) or as a modal dialog (the handler waits until it closes).
enum class ScreenKind { Child, Modal };

// The screens the main window's menu opens, registered by the libraries that build them (or by tests),
// so the main window need not know them. A menu item whose screen is not registered does nothing.
namespace ScreenRegistry
{

// Makes a new screen. The parent is the main window; a child screen is then placed in a child window of
// the main window's work area, a modal screen must be a QDialog and is deleted when it has closed.
using Factory = std::function<QWidget*(QWidget* parent)>;

struct Entry {
    ScreenKind kind = ScreenKind::Child;
    Factory factory;
};

// Registers the screen of a menu item, by the item's name (without regard to case: "n27" and "N27" are
// one item). A later registration of the same item replaces the earlier one.
void registerScreen(const QString& menuItem, ScreenKind kind, Factory factory);
void unregisterScreen(const QString& menuItem);
void clear();

std::optional<Entry> find(const QString& menuItem);

} // namespace ScreenRegistry
