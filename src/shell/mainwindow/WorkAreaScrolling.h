#pragma once

#include <QObject>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Child windows that do not fit the main window's work area: a child window never shrinks below what
// its controls need (maximised ones included), the work area shows scroll bars while the active window
// is larger than it, and the control that takes the focus is scrolled into view. One place for every
// child window; it lives as long as the work area.
class WorkAreaScrolling : public QObject
{
public:
    explicit WorkAreaScrolling(QMdiArea* area);

    // Keeps the child window at least as large as its controls need, from now on.
    void keepWhole(QMdiSubWindow* window);
    // Scrolls the work area so that the control (inside one of its child windows) can be seen, as much
    // of it as fits, its top-left corner first.
    void scrollIntoView(const QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged(QWidget* now);

    QPointer<QMdiArea> m_area;
};
