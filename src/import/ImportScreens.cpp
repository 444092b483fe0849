/*
 * Ties the menu code N4A to a function that makes a new IMPORTFILE window under the parent it is
 * given.
 */
#include "ImportScreens.h"

#include "IMPORTFILE.h"
#include "mainwindow/ScreenRegistry.h"

void registerImportScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N4A"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new IMPORTFILE(parent); });
}
