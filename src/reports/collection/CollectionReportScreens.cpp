#include "CollectionReportScreens.h"

#include "daily/DAILYCOLL.h"
#include "homedelivery/HDLIST.h"
#include "mainwindow/ScreenRegistry.h"
#include "mediawise/MEDIAWISEPROF.h"

void registerCollectionReportScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N35"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new DAILYCOLL(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N36"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new HDLIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N39"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MEDIAWISEPROF(parent); });
}
