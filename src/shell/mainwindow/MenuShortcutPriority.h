#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeySequence;
class QWidget;

// Menu shortcuts win over the text boxes. A line edit claims some Ctrl keys for its own editing before
// the shortcuts are tried (on X11 Ctrl+U deletes the line, and a box may claim any key); for a
// key that is the shortcut of one of the given menu items, no widget of the main window gets that claim,
// so the key reaches its item whatever box has the focus. Dialogs of their own keep their boxes' keys.
// Installed on the application; it lives as long as its parent.
class MenuShortcutPriority : public QObject
{
public:
    MenuShortcutPriority(QWidget* mainWindow, QList<QAction*> items);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isMenuShortcut(const QKeySequence& keys) const;

    QPointer<QWidget> m_mainWindow;
    QList<QAction*> m_items;
};
