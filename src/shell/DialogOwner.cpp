#include "DialogOwner.h"

#include "mainwindow/MdiMainMenu.h"
#include "startup/FrmFlash.h"

#include <QApplication>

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
