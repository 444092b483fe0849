/*
 * Ties menu keys to the member windows and installs the placeholder picture. Registration only
 * stores factories; a window is built when its factory is called with a parent. Keys differ in
 * kind, child or modal.
 */
#include "MemberScreens.h"

#include "MASCUST.h"
#include "MemberPhotos.h"
#include "cancel/MASCUSTCAN.h"
#include "mainwindow/ScreenRegistry.h"
#include "search/CUSTSEARCH.h"
#include "search/PENDCDSEARCH.h"

void registerMemberScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N15"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MASCUST(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("n27"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MASCUSTCAN(parent); });
    // Shared by N24 and N281, so both keys open the same search window, each call building a new
    // one.
    const ScreenRegistry::Factory customerSearch = [](QWidget* parent) -> QWidget* {
        return new CUSTSEARCH(parent);
    };
    ScreenRegistry::registerScreen(QStringLiteral("N24"), ScreenKind::Modal, customerSearch);
    ScreenRegistry::registerScreen(QStringLiteral("N281"), ScreenKind::Modal, customerSearch);
    ScreenRegistry::registerScreen(QStringLiteral("N26"), ScreenKind::Modal,
                                   [](QWidget* parent) -> QWidget* { return new PENDCDSEARCH(parent); });
}

void installMemberFiles()
{
    MemberPhotos::installPlaceholder();
}
