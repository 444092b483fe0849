#include "CatalogueScreens.h"

#include "mainwindow/ScreenRegistry.h"
#include "media/MASMEDIA.h"

void registerCatalogueScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N14"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MASMEDIA(parent); });
}
