/*
 * Hands the registry a factory that creates a new BARLABELS with the given parent.
 */
#include "LabelScreens.h"

#include "BARLABELS.h"
#include "mainwindow/ScreenRegistry.h"

void registerLabelScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N1C"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new BARLABELS(parent); });
}
