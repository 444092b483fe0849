#include "AdminScreens.h"
#include "CatalogueScreens.h"
#include "Clock.h"
#include "MastersScreens.h"
#include "MemberScreens.h"
#include "StartupSequence.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    Clock::cacheLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Discovane"));
    registerMastersScreens();
    registerCatalogueScreens();
    registerMemberScreens();
    registerAdminScreens();
    return runProgram();
}
