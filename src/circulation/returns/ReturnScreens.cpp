/*
 * Ties each return window to the key it is opened by; the registry gets a function, so a window is
 * built only when that function is called.
 */
#include "ReturnScreens.h"

#include "RETURN1.h"
#include "RETURNS.h"
#include "mainwindow/ScreenRegistry.h"

void registerReturnScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N22"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new RETURN1(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("RETURNS"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new RETURNS(parent); });
}
