#include "WorkAreaScrolling.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace
{

const char* const KeptWhole = "kzKeptWhole";

// Grows the child window to what its controls need; it may stay larger.
void fitToControls(QMdiSubWindow* window)
{
    const QSize needed = window->minimumSizeHint();
    if (needed.isValid() && window->minimumSize() != needed)
        window->setMinimumSize(needed);
}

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
}

void WorkAreaScrolling::keepWhole(QMdiSubWindow* window)
{
    if (window->property(KeptWhole).toBool())
        return;
    window->setProperty(KeptWhole, true);
    window->installEventFilter(this);
    if (QWidget* form = window->widget())
        form->installEventFilter(this);
    fitToControls(window);
}

bool WorkAreaScrolling::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::WindowStateChange:
    case QEvent::PolishRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange: {
        auto* window = qobject_cast<QMdiSubWindow*>(watched);
        if (!window)
            window = qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(watched)->parentWidget());
        if (window)
            fitToControls(window);
        break;
    }
    default:
        break;
    }
    return false;
}

void WorkAreaScrolling::focusChanged(QWidget* now)
{
    if (now && m_area && m_area->viewport()->isAncestorOf(now))
        scrollIntoView(now);
}

void WorkAreaScrolling::scrollIntoView(const QWidget* control)
{
    if (!m_area)
        return;
    QWidget* viewport = m_area->viewport();
    const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
    const int dx = shiftInto(shown.left(), shown.right(), viewport->width());
    const int dy = shiftInto(shown.top(), shown.bottom(), viewport->height());
    if (dx != 0)
        m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->value() + dx);
    if (dy != 0)
        m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->value() + dy);
}
