#include "ReturnScreens.h"

#include "RETURNS.h"
#include "mainwindow/ScreenRegistry.h"

void registerReturnScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("RETURNS"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new RETURNS(parent); });
}
