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
    // The window's connections are warmed up once a user who may open it has signed in.
    SignedInTasks::add(QStringLiteral("N3G"), [] {
        const MdiMainMenu* main = MdiMainMenu::instance();
        const QAction* item = main ? main->menuItem(QStringLiteral("N3G")) : nullptr;
        if (item && item->isEnabled() && DbConnection)
            GlanceReader::warmUp(DbConnection->settings(), Clock::today());
    });
}
