/*
 * Ties five menu item codes to the factories of the member report windows. Registering only hands
 * the factories over: a window is built when its factory is called, under the parent passed to it.
 * The code is the only link between a menu item and its window, so two swapped codes would still
 * compile and open the wrong report.
 */
#include "MemberReportScreens.h"

#include "homedelivery/HOMEDELLIST.h"
#include "mainwindow/ScreenRegistry.h"
#include "memberlist/MASCUSTLIST.h"
#include "pending/CUSTWISEPEND.h"
#include "registrations/MASCUSTCANLIST.h"
#include "walkin/CUSTWALKIN.h"

// The member history window (HISTCUSTWISE) is on no menu, as designed.
void registerMemberReportScreens()
{
    // The written-out QWidget* return type gives the factories one signature, whatever class each
    // of them builds.
    ScreenRegistry::registerScreen(QStringLiteral("N165"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MASCUSTLIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N3A"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MASCUSTCANLIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N3C"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new HOMEDELLIST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N33"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new CUSTWISEPEND(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N3D"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new CUSTWALKIN(parent); });
}
