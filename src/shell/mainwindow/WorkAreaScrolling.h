#pragma once

#include <QObject>
#include <QPointer>

class QMdiArea;
class QWidget;

// Child windows that do not fit the main window's work area: the work area shows scroll bars while a
// child window (maximised ones included, which keep the size their controls need) is larger than it, and
// the control that takes the focus is scrolled into view. One place for every child window; it lives as
// long as the work area.
class WorkAreaScrolling : public QObject
{
public:
    explicit WorkAreaScrolling(QMdiArea* area);

    // Scrolls the work area so that the control (inside one of its child windows) can be seen, as much
    // of it as fits, its top-left corner first.
    void scrollIntoView(const QWidget* control);

private:
    void focusChanged(QWidget* now);

    QPointer<QMdiArea> m_area;
};
