#include "WorkAreaScrolling.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace
{

// How far a range [low, high] must move to lie within [0, room): its start first when it is larger.
int shiftInto(int low, int high, int room)
{
    if (high - low + 1 > room || low < 0)
        return low;
    if (high >= room)
        return high - room + 1;
    return 0;
}

} // namespace

WorkAreaScrolling::WorkAreaScrolling(QMdiArea* area) : QObject(area), m_area(area)
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    connect(area, &QMdiArea::subWindowActivated, this, &WorkAreaScrolling::windowActivated);
}

bool WorkAreaScrolling::isShownOnFocus(const QWidget* widget) const
{
    return widget && m_area && m_area->viewport()->isAncestorOf(widget) &&
           !qobject_cast<const QMdiSubWindow*>(widget) &&
           !qobject_cast<const QMdiSubWindow*>(widget->parentWidget());
}

void WorkAreaScrolling::focusChanged(QWidget* now)
{
    if (isShownOnFocus(now))
        scrollIntoView(now);
}

// The first activation of a window just opened: the work area shows its top (the window that was in front
// may have left it scrolled), then the control holding the focus, if any.
void WorkAreaScrolling::windowActivated(QMdiSubWindow* window)
{
    if (!window || !m_area || m_opened.contains(window))
        return;
    m_opened.insert(window);
    connect(window, &QObject::destroyed, this, [this, window] { m_opened.remove(window); });
    m_area->horizontalScrollBar()->setValue(0);
    m_area->verticalScrollBar()->setValue(0);
    if (const QWidget* focused = QApplication::focusWidget(); isShownOnFocus(focused))
        scrollIntoView(focused);
}

void WorkAreaScrolling::scrollIntoView(const QWidget* control)
{
    if (!m_area)
        return;
    const QWidget* viewport = m_area->viewport();
    const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
    const int dx = shiftInto(shown.left(), shown.right(), viewport->width());
    const int dy = shiftInto(shown.top(), shown.bottom(), viewport->height());
    if (dx != 0)
        m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->value() + dx);
    if (dy != 0)
        m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->value() + dy);
}
