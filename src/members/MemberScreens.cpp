#include "MemberScreens.h"

#include "MASCUST.h"
#include "MemberPhotos.h"
#include "mainwindow/ScreenRegistry.h"

void registerMemberScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N15"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new MASCUST(parent); });
}

void installMemberFiles()
{
    MemberPhotos::installPlaceholder();
}
