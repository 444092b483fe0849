#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Child windows that do not fit the main window's work area: the work area shows scroll bars while a
// child window (maximised ones included, which keep the size their controls need) is larger than it. A
// window opens showing its top; after that the work area scrolls only to bring a control that takes the
// focus into view (a window's own form taking the focus, as an idle record window does, is no such
// control). One place for every child window; it lives as long as the work area.
class WorkAreaScrolling : public QObject
{
public:
    explicit WorkAreaScrolling(QMdiArea* area);

    // Scrolls the work area so that the control (inside one of its child windows) can be seen, as much
    // of it as fits, its top-left corner first.
    void scrollIntoView(const QWidget* control);

private:
    void focusChanged(QWidget* now);
    void windowActivated(QMdiSubWindow* window);
    // A control of a child window that the work area brings into view when it takes the focus.
    bool isShownOnFocus(const QWidget* widget) const;

    QPointer<QMdiArea> m_area;
    QSet<const QMdiSubWindow*> m_opened; // the child windows activated since they opened
};
