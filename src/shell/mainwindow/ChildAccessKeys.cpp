#include "ChildAccessKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace
{

// The text whose "&" letter is the control's access key; empty for a control without one.
QString accessText(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->buddy() ? label->text() : QString();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->isCheckable() ? group->title() : QString();
    return QString();
}

// What the access key does: a button is pressed (a check box ticked or cleared), a label gives the
// focus to its buddy.
void use(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->buddy()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    control->setFocus(Qt::ShortcutFocusReason);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->click();
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setChecked(!group->isChecked());
}

} // namespace

ChildAccessKeys::ChildAccessKeys(QWidget* mainWindow, QMdiArea* area)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_area(area)
{
    qApp->installEventFilter(this);
}

QWidget* ChildAccessKeys::controlFor(const QKeyEvent& key) const
{
    if (!m_area || (key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return nullptr;
    const QMdiSubWindow* window = m_area->activeSubWindow();
    QWidget* form = window ? window->widget() : nullptr;
    if (!form)
        return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key.key())));
    for (QWidget* control : form->findChildren<QWidget*>()) {
        const QString text = accessText(control);
        if (!text.isEmpty() && control->isVisible() && control->isEnabled() &&
            QKeySequence::mnemonic(text) == pressed)
            return control;
    }
    return nullptr;
}

bool ChildAccessKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget || !m_mainWindow || widget->window() != m_mainWindow)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* control = controlFor(*key);
    if (!control)
        return false;
    // Accepting the override keeps the menu bar's shortcut from being tried; the key press that follows
    // works the control.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        use(control);
    return true;
}
