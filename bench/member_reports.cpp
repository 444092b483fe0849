// Times the walk-in history and the pending list over every member and every date of a shop ten years
// old, each beside its bare statement read to its end.
//
// Run by hand: bench_member_reports [shop generator options, see bench/ShopGenerator.h]
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ShopGenerator.h"
#include "pending/PendingListReport.h"
#include "walkin/WalkInHistoryReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// A statement read to its end, every value fetched.
qint64 readAll(Connection& db, const QString& sql, const QVariantList& params)
{
    qint64 count = 0;
    RowStream rows = db.stream(sql, params);
    const int columns = int(rows.fieldNames().size());
    while (rows.next()) {
        for (int i = 0; i < columns; ++i)
            rows.value(i);
        ++count;
    }
    return count;
}

ReportDates dates(const QDate& from, const QDate& to)
{
    return {from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy")), from, to};
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseArguments(app.arguments().mid(1));
    QTemporaryDir folder;
    ProgramFolder::set(folder.path());
    ownDbConnection(ShopGenerator::openShop(options));
    Connection& db = *DbConnection;
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    const QString path = folder.filePath(QStringLiteral("REP001.Prn"));
    const int runs = 3;
    const QString from = QStringLiteral("0");
    const QString to = QStringLiteral("ZZZZZZZZ");

    BenchTiming::printHeader();

    const WalkInHistoryReport walkIn(db, {from, to});
    qint64 walkInRows = 0;
    const double bareWalkIn =
        BenchTiming::medianMs(runs, [&] { walkInRows = readAll(db, walkIn.statement(), walkIn.params()); });
    BenchTiming::printLine(QStringLiteral("walk-in history, every member"),
                           BenchTiming::medianMs(runs, [&] { walkIn.write(path); }), bareWalkIn);
    std::printf("(%lld rows, %lld bytes written)\n", walkInRows, QFileInfo(path).size());

    const QDate first = db.scalar(QStringLiteral("SELECT MIN(FDOI) FROM CIRCULATE")).toDateTime().date();
    const QDate last = db.scalar(QStringLiteral("SELECT MAX(FDOI) FROM CIRCULATE")).toDateTime().date();
    for (const bool pendingOnly : {false, true}) {
        const PendingListReport pending(db,
                                        {dates(first, last), from, to, QStringLiteral("All"), pendingOnly});
        qint64 pendingRows = 0;
        const double bare = BenchTiming::medianMs(
            runs, [&] { pendingRows = readAll(db, pending.statement(), pending.params()); });
        BenchTiming::printLine(pendingOnly ? QStringLiteral("pending list, every member, pending only")
                                           : QStringLiteral("pending list, every member, all dates"),
                               BenchTiming::medianMs(runs, [&] { pending.write(path); }), bare);
        std::printf("(%lld rows, %lld bytes written)\n", pendingRows, QFileInfo(path).size());
    }
    QFile::remove(path);
    return 0;
}
