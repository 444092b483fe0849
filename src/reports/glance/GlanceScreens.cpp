#include "GlanceScreens.h"

#include "Clock.h"
#include "GLANCE.h"
#include "GlanceReader.h"
#include "ProgramState.h"
#include "SignedInTasks.h"
#include "mainwindow/MdiMainMenu.h"
#include "mainwindow/ScreenRegistry.h"

#include <QAction>

void registerGlanceScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N3G"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new GLANCE(parent); });
    // On the embedded database the window's connections are warmed up once a user who may open it has
    // signed in: they open files of this machine. On the server they are opened at the window's first read:
    // a sign-in opens no connection that the session may never use.
    SignedInTasks::add(QStringLiteral("N3G"), [] {
        const MdiMainMenu* main = MdiMainMenu::instance();
        const QAction* item = main ? main->menuItem(QStringLiteral("N3G")) : nullptr;
        if (item && item->isEnabled() && DbConnection &&
            GlanceReader::warmedUpAtSignIn(DbConnection->settings()))
            GlanceReader::warmUp(DbConnection->settings(), Clock::today());
    });
}
