#include "AdminScreens.h"
#include "CatalogueScreens.h"
#include "CirculationReportScreens.h"
#include "Clock.h"
#include "CollectionReportScreens.h"
#include "DesignedFonts.h"
#include "GlanceScreens.h"
#include "IssueScreens.h"
#include "MastersScreens.h"
#include "MemberPhotos.h"
#include "MemberReportScreens.h"
#include "MemberScreens.h"
#include "OneLineBoxes.h"
#include "PaymentScreens.h"
#include "ReturnScreens.h"
#include "StartupSequence.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace
{

// Writes the files the program expects beside itself where they are missing; false, with the reason on
// the error output, when one cannot be written.
bool writeProgramFiles()
{
    try {
        installMemberFiles();
    } catch (const MemberPhotos::PhotoFileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    return true;
}

// "--install": writes those files, then ends.
int installProgramFiles(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return writeProgramFiles() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--install") == 0)
        return installProgramFiles(argc, argv);
    Clock::cacheLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Discovane"));
    DesignedFonts::substitute();
    OneLineBoxes::install();
    registerMastersScreens();
    registerCatalogueScreens();
    registerMemberScreens();
    registerIssueScreens();
    registerReturnScreens();
    registerPaymentScreens();
    registerAdminScreens();
    registerCollectionReportScreens();
    registerCirculationReportScreens();
    registerMemberReportScreens();
    registerGlanceScreens();
    // A program folder made without "--install" gets them at the start; a folder that cannot take them
    // does not stop the program.
    writeProgramFiles();
    return runProgram();
}
