#include "DialogOwner.h"

#include "mainwindow/MdiMainMenu.h"

#include <QApplication>

QWidget* dialogOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return MdiMainMenu::instance();
}
