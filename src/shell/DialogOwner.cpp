/*
 * Picks the parent for a window about to open, and gives activation back to that parent once a
 * modal window hides. The second part is a single event filter on the application object, so the
 * dialogs need do nothing for it.
 */
#include "DialogOwner.h"

#include "mainwindow/MdiMainMenu.h"
#include "startup/FrmFlash.h"

#include <QApplication>
#include <QEvent>

QWidget* dialogOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // The splash stays on top of every other window: what the start-up asks must stand in front of it.
    if (FrmFlash* splash = FrmFlash::current(); splash && splash->isVisible())
        return splash;
    return MdiMainMenu::instance();
}

namespace
{

const char* const FocusReturnName = "FocusReturn";

class FocusReturn : public QObject
{
public:
    explicit FocusReturn(QObject* parent) : QObject(parent) { setObjectName(FocusReturnName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        const auto* closed = static_cast<const QWidget*>(watched);
        if (!closed->isWindow() || !closed->isModal() || !closed->parentWidget())
            return false;
        if (QWidget* owner = closed->parentWidget()->window(); owner->isVisible())
            owner->activateWindow();
        // False even after acting: the hide event must still reach the dialog itself.
        return false;
    }
};

} // namespace

void returnFocusToOwners()
{
    // The filter is found again by its object name, so a second call installs no second one.
    if (!qApp->findChild<QObject*>(FocusReturnName, Qt::FindDirectChildrenOnly))
        qApp->installEventFilter(new FocusReturn(qApp));
}
