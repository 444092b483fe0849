/*
 * Gives ScreenRegistry a code, a kind and a factory for each of four catalogue windows, three
 * registered as child screens and the search as a modal one.
 */
#include "CatalogueScreens.h"

#include "mainwindow/ScreenRegistry.h"
#include "media/MASMEDIA.h"
#include "prefixes/PREFIXDET.h"
#include "rates/RENTDET.h"
#include "search/MEDIASEARCH.h"

void registerCatalogueScreens()
{
    // A window is constructed when its lambda is called with a parent, not by the lambda being
    // written here.
    ScreenRegistry::registerScreen(QStringLiteral("N14"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MASMEDIA(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N17"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new PREFIXDET(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N1A"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new RENTDET(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N23"), ScreenKind::Modal,
                                   [](QWidget* parent) -> QWidget* { return new MEDIASEARCH(parent); });
}
