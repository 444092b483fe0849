// Times the phone book over the benchmark shop's members: the window opened and its list of every member
// with a 10-character mobile number filled, beside the bare statement of the same rows read to its end.
// Run by hand (offscreen by default): bench_phone_book [shop options, see ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "ProgramState.h"
#include "ShopGenerator.h"
#include "sms/PHONEBOOK.h"
#include "sms/PhoneBookModel.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    QApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseArguments(app.arguments().mid(1));
    ownDbConnection(ShopGenerator::openShop(options));
    Connection& db = *DbConnection;
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));

    const int runs = 7;
    qint64 rows = 0;
    const double bare = BenchTiming::medianMs(runs, [&] {
        rows = BenchProbe::readAll(
            db,
            QStringLiteral("SELECT FMOBILE, FCUSTCODE, FCUSTNAME FROM MASCUST WHERE FMOBILE IS NOT NULL "
                           "AND LENGTH(RTRIM(FMOBILE)) = 10 ORDER BY FCUSTCODE"),
            {});
    });
    int lines = 0;
    const double opened = BenchTiming::medianMs(runs, [&] {
        PHONEBOOK book;
        book.show();
        QApplication::processEvents();
        lines = book.model()->rowCount();
    });
    BenchTiming::printHeader();
    BenchTiming::printLine(QStringLiteral("phone book opens (%1 of %2 rows)").arg(lines).arg(rows), opened,
                           bare);
    return 0;
}
