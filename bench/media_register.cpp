// Times the media register "Media Details . . ." over the benchmark shop: opening it (the browse list of
// codes), each browse move (one disc read by its code), and coming back to it from another window, each
// beside the bare statement that does the same reading.
// Run by hand (offscreen by default): bench_media_register [shop options, see ShopGenerator.h]
#include "BenchTiming.h"
#include "CatalogueScreens.h"
#include "Clock.h"
#include "FreedMemory.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ShopGenerator.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandTarget.h"
#include "mainwindow/MdiMainMenu.h"
#include "mainwindow/ScreenRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseArguments(app.arguments().mid(1), {});
    QTemporaryDir folder;
    ProgramFolder::set(folder.path());
    Messages::setHandler([](const Messages::Message& m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return Messages::Answer::Ok;
    });
    ownDbConnection(ShopGenerator::openShop(options));
    Connection& db = *DbConnection;
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    CurrentUser = QStringLiteral("ADMIN");
    registerCatalogueScreens();
    MdiMainMenu* main = MdiMainMenu::load();
    main->show();

    const int runs = 7;
    const QString codes = QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA ORDER BY FMEDIATYPE, FMEDIACODE");
    const QString disc = QStringLiteral("SELECT * FROM MASMEDIA WHERE FMEDIACODE = ?");
    std::printf("media register, median of %d\n", runs);
    BenchTiming::printHeader();

    // Opening: the window is made and activated, its browse list read.
    const double open = BenchTiming::medianMs(runs, [&] {
        main->openScreen(QStringLiteral("N14"));
        QApplication::processEvents();
        if (ActiveChild)
            DispatchCommand(QStringLiteral("exit"));
    });
    BenchTiming::printLine(QStringLiteral("open (browse list of every code)"), open,
                           BenchTiming::medianMs(runs, [&] { db.query(codes); }));

    main->openScreen(QStringLiteral("N14"));
    QApplication::processEvents();
    const QString lastCode = db.query(codes).rows().constLast().value(0).toString();
    const QString firstCode = db.query(codes).rows().constFirst().value(0).toString();
    // The same reading done bare: the disc by its code and the names of its category, movie type and
    // language.
    const double bareRead = BenchTiming::medianMs(runs, [&] {
        const Recordset row = db.query(disc, {lastCode});
        db.query(QStringLiteral("SELECT * FROM MASCAT WHERE FCATCODE = ?"),
                 {row.text(QStringLiteral("FMEDIATYPE"))});
        db.query(QStringLiteral("SELECT * FROM MOVIETYPE WHERE FMOVIETYPE = ?"),
                 {row.text(QStringLiteral("FMOVIETYPE"))});
        db.query(QStringLiteral("SELECT * FROM MASLANG WHERE FLANGCODE = ?"),
                 {row.text(QStringLiteral("FLANGCODE"))});
    });
    for (const char* word : {"last", "first"}) {
        const double ms = BenchTiming::medianMs(runs, [&] { DispatchCommand(QString::fromLatin1(word)); });
        BenchTiming::printLine(
            QStringLiteral("browse \"%1\" (disc and its three names)").arg(QLatin1String(word)), ms,
            bareRead);
    }
    DispatchCommand(QStringLiteral("first"));
    const double next = BenchTiming::medianMs(runs, [&] { DispatchCommand(QStringLiteral("next")); });
    BenchTiming::printLine(QStringLiteral("browse \"next\" (disc and its three names)"), next, bareRead);
    DispatchCommand(QStringLiteral("first"));
    const auto* shown =
        ActiveChild ? ActiveChild->formWidget()->findChild<QLineEdit*>(QStringLiteral("text0")) : nullptr;
    std::printf("first disc shown: %s (expected %s)\n", shown ? qPrintable(shown->text()) : "-",
                qPrintable(firstCode));

    // Coming back from another window gives the list back without reading it.
    const double back = BenchTiming::medianMs(runs, [&] {
        main->openScreen(QStringLiteral("N17"));
        QApplication::processEvents();
        main->openScreen(QStringLiteral("N14"));
        QApplication::processEvents();
    });
    BenchTiming::printLine(QStringLiteral("switch to the prefixes and back"), back,
                           BenchTiming::medianMs(runs, [&] { db.query(codes); }), 1.0);
    MdiMainMenu::unload();
    ScreenRegistry::clear();
    return 0;
}
