// Times the phone book over the benchmark shop's members: the window opened and its list of every member
// with a 10-character mobile number filled, beside the bare statement of the same rows read to its end and
// the best statement written for them, with a checksum of the lines each gives.
// Run by hand (offscreen by default): bench_phone_book [shop options, see ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "FreedMemory.h"
#include "ProgramState.h"
#include "ResultRows.h"
#include "ShopGenerator.h"
#include "TakingTurns.h"
#include "sms/PHONEBOOK.h"
#include "sms/PhoneBookModel.h"

#include <QApplication>

#include <cstdio>

namespace
{

// A phone book line made of a statement's row: the number, the member code and the name, 5 blanks apart.
ResultRows::Row statementLine(const RowStream& row)
{
    const QString gap(5, QLatin1Char(' '));
    return {row.text(0) + gap + row.text(1) + gap + row.text(2)};
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseArguments(app.arguments().mid(1), {});
    ownDbConnection(ShopGenerator::openShop(options));
    Connection& db = *DbConnection;
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));

    const QString sql = PhoneBookModel::statement();
    // The best statement found reads the members in code order from the code index; the window's own
    // statement is written the same way.
    const QString bestSql =
        QStringLiteral("SELECT FMOBILE, FCUSTCODE, FCUSTNAME FROM MASCUST WHERE FMOBILE IS NOT "
                       "NULL AND LENGTH(RTRIM(FMOBILE)) = 10 ORDER BY FCUSTCODE");
    qint64 rows = 0;
    int lines = 0;
    QList<ResultRows::Row> shown;
    const QList<double> ms = takingTurnsMedianMs({
        [&] {
            PHONEBOOK book;
            book.show();
            QApplication::processEvents();
            lines = book.model()->rowCount();
            if (shown.isEmpty()) {
                for (int i = 0; i < lines; ++i)
                    shown << ResultRows::Row{book.model()->index(i).data().toString()};
            }
        },
        [&] { rows = BenchProbe::readAll(db, sql, {}); },
        [&] { BenchProbe::readAll(db, bestSql, {}); },
    });
    BenchTiming::printHeader();
    BenchTiming::printBestLine(QStringLiteral("phone book opens (%1 of %2 rows)").arg(lines).arg(rows), ms[0],
                               ms[1], ms[2],
                               {ResultRows::checksum(shown), ResultRows::checksum(db, sql, {}, statementLine),
                                ResultRows::checksum(db, bestSql, {}, statementLine)},
                               lines);
    return 0;
}
