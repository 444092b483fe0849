/*
 * Connects six menu identifiers with the collection report windows they open. Each registration
 * passes ScreenRegistry a small factory function, so registering builds no window; one is created
 * when its factory is called with a parent.
 */
#include "CollectionReportScreens.h"

#include "advance/CUSTADVLIST.h"
#include "balance/BALLIST.h"
#include "daily/DAILYCOLL.h"
#include "homedelivery/HDLIST.h"
#include "ledger/CUSTLEDG.h"
#include "mainwindow/ScreenRegistry.h"
#include "mediawise/MEDIAWISEPROF.h"

void registerCollectionReportScreens()
{
    // Spelling out the QWidget* return type gives the six factories the same signature, although
    // each creates a different class. A further window needs its header included above and an
    // identifier of its own.
    ScreenRegistry::registerScreen(QStringLiteral("N35"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new DAILYCOLL(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N36"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new HDLIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N39"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MEDIAWISEPROF(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N3B"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new BALLIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N3F"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new CUSTADVLIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N3E"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new CUSTLEDG(parent); });
}
