/*
 * Enters seven circulation screens in the ScreenRegistry, each under a code of its own and with a
 * function that builds it. No window is made here: a screen comes into being when its function is
 * called, and each call makes a new one under the parent it is given.
 */
#include "CirculationReportScreens.h"

#include "homedelivery/HDISSUELIST.h"
#include "issued/ISSUEDDATEWISE.h"
#include "listing/MASMEDIALIST.h"
#include "mainwindow/ScreenRegistry.h"
#include "media/MediaIssuesForm.h"
#include "returned/RETURNDATEWISE.h"
#include "webexport/EXPORTWEB.h"

void registerCirculationReportScreens()
{
    // The return type is spelled out so that each function yields a plain QWidget pointer,
    // whatever class it builds.
    ScreenRegistry::registerScreen(QStringLiteral("N31"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new ISSUEDDATEWISE(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N32"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new RETURNDATEWISE(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N37"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new HDISSUELIST(parent); });
    // The entries do not follow the order of their numbers, so look through the whole list before
    // adding a code.
    ScreenRegistry::registerScreen(QStringLiteral("N34"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MEDIAHIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N38"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MEDIAWISELIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N164"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MASMEDIALIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N29"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new EXPORTWEB(parent); });
}
