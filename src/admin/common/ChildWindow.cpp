#include "ChildWindow.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace ChildWindow
{

namespace
{

QMdiSubWindow* subWindowOf(QWidget* form)
{
    return qobject_cast<QMdiSubWindow*>(form->parentWidget());
}

// Waits for the form's first show, then follows the work area's activations.
class ActivationWatcher : public QObject
{
public:
    ActivationWatcher(QWidget* form, std::function<void()> activated)
        : QObject(form), m_form(form), m_activated(std::move(activated))
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_form && event->type() == QEvent::Show && !m_connected) {
            m_connected = true;
            QMdiSubWindow* window = subWindowOf(m_form);
            QMdiArea* area = window ? window->mdiArea() : nullptr;
            if (!area) {
                m_activated();
                return false;
            }
            connect(area, &QMdiArea::subWindowActivated, this, [this, window](QMdiSubWindow* active) {
                if (!active)
                    return;
                const bool front = active == window;
                if (front && !m_inFront)
                    m_activated();
                m_inFront = front;
            });
            if (area->activeSubWindow() == window && !m_inFront) {
                m_inFront = true;
                m_activated();
            }
        }
        return false;
    }

private:
    QWidget* m_form;
    std::function<void()> m_activated;
    bool m_connected = false;
    bool m_inFront = false;
};

// Centres the form's child window in the work area at the form's first show.
class Centring : public QObject
{
public:
    explicit Centring(QWidget* form) : QObject(form), m_form(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_form || event->type() != QEvent::Show)
            return false;
        m_form->removeEventFilter(this);
        QMdiSubWindow* window = subWindowOf(m_form);
        QMdiArea* area = window ? window->mdiArea() : nullptr;
        if (area && !window->isMaximized()) {
            const QSize room = area->viewport()->size();
            const QSize size = window->size();
            window->move(std::max(0, (room.width() - size.width()) / 2),
                         std::max(0, (room.height() - size.height()) / 2));
        }
        deleteLater();
        return false;
    }

private:
    QWidget* m_form;
};

} // namespace

void centreWhenShown(QWidget* form)
{
    new Centring(form);
}

void onActivation(QWidget* form, std::function<void()> activated)
{
    new ActivationWatcher(form, std::move(activated));
}

void close(QWidget* form)
{
    if (QMdiSubWindow* window = subWindowOf(form))
        window->close();
    else
        form->close();
}

} // namespace ChildWindow
