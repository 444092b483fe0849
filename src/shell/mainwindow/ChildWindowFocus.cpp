/*
 * Picks the control of an MDI child window that should get the keyboard focus, and moves the focus
 * there when needed. entryControl only chooses; focusInto first checks that no usable control of
 * the form already holds it.
 */
#include "ChildWindowFocus.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace ChildWindowFocus
{

namespace
{

bool canTakeFocus(const QWidget* control)
{
    return control && control->isVisible() && control->isEnabled();
}

} // namespace

QWidget* entryControl(const QMdiSubWindow* window)
{
    QWidget* form = window ? window->widget() : nullptr;
    if (!form)
        return nullptr;
    if (QWidget* last = form->focusWidget(); last && last != form && canTakeFocus(last))
        return last;
    if (form->focusPolicy() != Qt::NoFocus)
        return form;
    // The focus chain is a ring that also runs through widgets outside the form, hence the
    // ancestor test and the stop on coming back to the form.
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (form->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && canTakeFocus(w))
            return w;
    }
    return form;
}

void focusInto(const QMdiSubWindow* window)
{
    const QWidget* form = window ? window->widget() : nullptr;
    if (!form)
        return;
    const QWidget* held = window->window()->focusWidget();
    if (held && (held == form || form->isAncestorOf(held)) && canTakeFocus(held))
        return;
    if (QWidget* control = entryControl(window))
        control->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace ChildWindowFocus
