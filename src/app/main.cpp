#include "AdminScreens.h"
#include "CatalogueScreens.h"
#include "CirculationReportScreens.h"
#include "Clock.h"
#include "CollectionReportScreens.h"
#include "CommandLineAnswers.h"
#include "DesignedFonts.h"
#include "FreedMemory.h"
#include "GlanceScreens.h"
#include "GraphicalDesktop.h"
#include "ImportScreens.h"
#include "IssueScreens.h"
#include "LabelScreens.h"
#include "MastersScreens.h"
#include "MemberPhotos.h"
#include "MemberReportScreens.h"
#include "MemberScreens.h"
#include "OneLineBoxes.h"
#include "PaymentScreens.h"
#include "PrivateFiles.h"
#include "ProgramFolder.h"
#include "ProgramIcon.h"
#include "ProgramState.h"
#include "ReservationScreens.h"
#include "ReturnScreens.h"
#include "SessionBus.h"
#include "ShopMoveScreens.h"
#include "StartupSequence.h"
#include "TypeAheadHold.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <optional>

namespace
{

// What the program keeps in a shop's folder (the settings file, the embedded database and its side files,
// the folders of backups, photos, printouts and the help page, the main window's picture), and the files
// it writes there: report and receipt files ("REP001.Prn", "Recpt.prn", ...) with the lock files of the
// report files, the web export, spreadsheets and label documents, the charts and labels saved under the
// names it proposes.
const QStringList ShopEntries = {
    QStringLiteral("Quellbar.INI"),  QStringLiteral("KZ4.db"),         QStringLiteral("KZ4.db-wal"),
    QStringLiteral("KZ4.db-shm"),    QStringLiteral("KZ4.db-journal"), QStringLiteral("Bkp"),
    QStringLiteral("Photos"),        QStringLiteral("KZ4Tmp"),         QStringLiteral("help"),
    QStringLiteral("backpic.jpg"),   QStringLiteral("*.prn"),          QStringLiteral("REP???.Prn.lock"),
    QStringLiteral("WEBEXPORT.csv"), QStringLiteral("*.xlsx"),         QStringLiteral("*.odt"),
    QStringLiteral("Glance_*"),      QStringLiteral("Labels_*")};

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

void nameProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Discovane"));
    QCoreApplication::setApplicationVersion(programVersionText());
}

// What the command line asks for.
struct CommandLine {
    QString folder;
    bool install = false;
    // Set where the program ends at once with this code: the help, the version, a wrong command line.
    std::optional<int> exitCode;
};

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The counter program of a DVD/VCD rental shop."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption folder(
        QStringLiteral("folder"),
        QStringLiteral("The shop's folder: settings file, embedded database, reports, photos and backups. "
                       "Default: the program's own folder where the user may write, otherwise "
                       "$XDG_DATA_HOME/discovane (~/.local/share/discovane)."),
        QStringLiteral("DIR"));
    const QCommandLineOption install(QStringLiteral("install"),
                                     QStringLiteral("Write the files the program keeps in the shop's folder "
                                                    "where they are missing, then end."));
    parser.addOption(folder);
    parser.addOption(install);

    CommandLine line;
    line.exitCode = CommandLineAnswers::parse(parser, arguments, help, version, QStringLiteral("discovane"));
    line.folder = parser.value(folder);
    line.install = parser.isSet(install);
    return line;
}

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Makes the program folder where it does not exist yet (its user's alone), takes the rights of others
// from what an older version left there, and makes it the program's; false, with the reason on the error
// output, when it cannot be made.
bool settleProgramFolder(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Cannot make the program folder %s.\n", qPrintable(folder));
        return false;
    }
    if (folder == ProgramFolder::dataFolder(ProgramFolder::dataHome()))
        PrivateFiles::tightenFolder(folder);
    else
        PrivateFiles::tightenEntries(folder, ShopEntries);
    ProgramFolder::set(folder);
    return true;
}

// The command line's answers that need no window: the help, the version, errors and "--install" (writes
// the files, then ends). Empty where the program goes on to its windows, with the folder it is to use.
std::optional<int> answerWithoutWindows(int argc, char* argv[], QString* folder)
{
    QCoreApplication app(argc, argv);
    nameProgram();
    const CommandLine line = readCommandLine(QCoreApplication::arguments());
    if (line.exitCode)
        return line.exitCode;
    *folder = ProgramFolder::chosenAtStart(line.folder);
    if (line.install)
        return settleProgramFolder(*folder) && writeProgramFiles() ? 0 : 1;
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    PrivateFiles::keep();
    QString folder;
    if (const std::optional<int> exitCode = answerWithoutWindows(argc, argv, &folder))
        return *exitCode;
    const QStringList commandLine = argumentsOf(argc, argv);
    if (const QString missing = GraphicalDesktop::missing(commandLine); !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return 1;
    }
    SessionBus::startNone();
    std::optional<GraphicalDesktop::OpeningGuard> opening(std::in_place);
    QApplication app(argc, argv);
    opening.reset();
    nameProgram();
    // The desktop entry the package installs: task lists match the windows to it, and so to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.discovane.Discovane"));
    QApplication::setWindowIcon(ProgramIcon::icon());
    if (!settleProgramFolder(folder))
        return 1;
    DesignedFonts::substitute();
    OneLineBoxes::install();
    TypeAheadHold::install();
    registerMastersScreens();
    registerCatalogueScreens();
    registerLabelScreens();
    registerMemberScreens();
    registerIssueScreens();
    registerReturnScreens();
    registerPaymentScreens();
    registerAdminScreens();
    registerCollectionReportScreens();
    registerCirculationReportScreens();
    registerMemberReportScreens();
    registerGlanceScreens();
    registerReservationScreens();
    registerImportScreens();
    registerShopMoveScreens();
    // A program folder made without "--install" gets them at the start; a folder that cannot take them
    // does not stop the program.
    writeProgramFiles();
    return runProgram(commandLine);
}
