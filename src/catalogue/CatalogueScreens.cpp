#include "CatalogueScreens.h"

#include "mainwindow/ScreenRegistry.h"
#include "media/MASMEDIA.h"
#include "search/MEDIASEARCH.h"

void registerCatalogueScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N14"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MASMEDIA(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N23"), ScreenKind::Modal,
                                   [](QWidget* parent) -> QWidget* { return new MEDIASEARCH(parent); });
}
