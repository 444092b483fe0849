#include "AdminScreens.h"
#include "CatalogueScreens.h"
#include "Clock.h"
#include "CollectionReportScreens.h"
#include "MastersScreens.h"
#include "MemberScreens.h"
#include "PaymentScreens.h"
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
    registerPaymentScreens();
    registerAdminScreens();
    registerCollectionReportScreens();
    return runProgram();
}
