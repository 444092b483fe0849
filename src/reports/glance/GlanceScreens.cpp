#include "GlanceScreens.h"

#include "GLANCE.h"
#include "mainwindow/ScreenRegistry.h"

void registerGlanceScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N3G"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new GLANCE(parent); });
}
