/*
 * Settles who gets a key before Qt tries the shortcuts. The application-wide filter sees a
 * ShortcutOverride ahead of the widget it is meant for; when the key belongs to a menu item and
 * the widget to the main window, the event is stopped there, so the widget cannot accept it.
 */
#include "MenuShortcutPriority.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

MenuShortcutPriority::MenuShortcutPriority(QWidget* mainWindow, QList<QAction*> items)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_items(std::move(items))
{
    qApp->installEventFilter(this);
}

bool MenuShortcutPriority::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || !m_mainWindow || widget->window() != m_mainWindow)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped so that Ctrl+5 typed on the keypad equals a shortcut set as
    // Ctrl+5.
    const QKeySequence keys(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    if (!isMenuShortcut(keys))
        return false;
    // Not accepted: the shortcut is tried next. Should no enabled item take it, the key press still
    // reaches the box as usual.
    event->ignore();
    return true;
}

bool MenuShortcutPriority::isMenuShortcut(const QKeySequence& keys) const
{
    for (const QAction* item : m_items) {
        if (!item->shortcut().isEmpty() && item->shortcut() == keys)
            return true;
    }
    return false;
}
