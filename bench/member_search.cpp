// Times the member searches and the cancellation load on a shop ten years old (50,000 members, 100,000
// discs, 2 million loans of which one in 199 still out): the customer search for a two-letter
// name fragment against one scan of MASCUST with the same filter, the pending-media search for one month
// against the bare read of that month's open loans on IX_CIRCULATE_FDOI, and the cancellation's member
// load (member, balance and discs out).
//
// Run by hand: bench_member_search [sqlite|postgres] [members] [loans] [runs]
// PostgreSQL: a test server named by KZ4_TEST_PG_SERVER ("host:port") and KZ4_TEST_PG_PASSWORD, as
// scripts/pg-test-server prints them; the benchmark makes its own database there and drops it again.
#include "Clock.h"
#include "Connection.h"
#include "SqlValue.h"
#include "cancel/CancellationData.h"
#include "search/CustomerSearchData.h"
#include "search/PendingSearchData.h"
#include "startup/SchemaBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

const QString BenchDatabase = QStringLiteral("kz4_member_search_bench");

std::unique_ptr<Connection> serverDatabase(bool fresh)
{
    ConnectionSettings admin = ConnectionSettings::server(qEnvironmentVariable("KZ4_TEST_PG_SERVER"),
                                                          qEnvironmentVariable("KZ4_TEST_PG_PASSWORD"));
    admin.databaseName = QStringLiteral("postgres");
    auto db = Connection::open(admin);
    db->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(BenchDatabase));
    if (fresh)
        db->execute(QStringLiteral("CREATE DATABASE %1").arg(BenchDatabase));
    ConnectionSettings bench = admin;
    bench.databaseName = BenchDatabase;
    return fresh ? Connection::open(bench) : nullptr;
}

QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) ")
        .arg(count);
}

// Members named from eight first names, with a mobile and one or two categories; discs; loans spread
// over the members and ten years, one in 199 still out; a ledger row for one loan in ten.
void fill(Connection& db, int members, int loans)
{
    Transaction t(db);
    db.execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD'), ('V', 'VCD')"));
    db.execute(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES ('EN', 'English')"));
    db.execute(
        numbers(members) +
            QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE, FDEPOSIT, FDOM) "
                           "SELECT 'C' || I, CASE I % 8 WHEN 0 THEN 'RAJESH ' WHEN 1 THEN 'ANITA ' "
                           "WHEN 2 THEN 'KIRAN ' WHEN 3 THEN 'SUNIL ' WHEN 4 THEN 'MEENA ' "
                           "WHEN 5 THEN 'PRAKASH ' WHEN 6 THEN 'JOHN ' ELSE 'DEEPA ' END || 'MEMBER ' || I, "
                           "'98' || (10000000 + I), 500, ? FROM N"),
        {SqlValue::date(QDate(2015, 1, 1))});
    db.execute(numbers(members) +
               QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) SELECT 'C' || I, 'D' FROM N"));
    db.execute(numbers(members / 3) +
               QStringLiteral("INSERT INTO MEMTYPE (FCUSTCODE, FCATCODE) SELECT 'C' || (I * 3), 'V' FROM N"));
    db.execute(numbers(100000) + QStringLiteral("INSERT INTO MASMEDIA (FMEDIACODE, FMEDIATYPE, FMEDIANAME, "
                                                "FLANGCODE, FACTOR) SELECT 'M' || I, 'D', 'MOVIE ' || I, "
                                                "'EN', 'ACTOR' FROM N"));
    const QString issued = db.dialect().addDays(QStringLiteral("?"), QStringLiteral("(I % 3650)"));
    db.execute(
        numbers(loans) +
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FDOR, "
                           "FRENT) SELECT '' || (I / 3), 'C' || (1 + ((I % 65536) * 7919 + I / 65536) % %2), "
                           "'D', 'M' || (1 + I % 100000), %1, "
                           "CASE WHEN I % 199 = 0 THEN NULL ELSE %1 END, 10 FROM N")
                .arg(issued)
                .arg(members),
        {SqlValue::date(QDate(2014, 1, 1)), SqlValue::date(QDate(2014, 1, 1))});
    db.execute(numbers(loans / 10) +
               QStringLiteral("INSERT INTO RECDETL (FRECNO, FCUSTCODE, FENTMODE, FAMOUNT, FPAID, FDISCOUNT) "
                              "SELECT '' || I, 'C' || (1 + (I * 7919) % %1), 'D', 30, 20, 0 FROM N")
                   .arg(members));
    t.commit();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Milliseconds of each run of the work.
std::vector<double> timed(int runs, const std::function<void(int)>& work)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        work(i);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

void report(const char* what, const std::vector<double>& measured, const std::vector<double>& bare)
{
    const double m = median(measured);
    const double b = median(bare);
    std::printf("%-34s %8.2f ms   bare %8.2f ms   ratio %.2f\n", what, m, b, b > 0 ? m / b : 0);
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    const bool postgres = argc > 1 && QByteArray(argv[1]) == "postgres";
    const int members = argc > 2 ? atoi(argv[2]) : 50000;
    const int loans = argc > 3 ? atoi(argv[3]) : 2000000;
    const int runs = argc > 4 ? atoi(argv[4]) : 15;

    QTemporaryDir temporary;
    try {
        auto db = postgres ? serverDatabase(true)
                           : Connection::open(
                                 ConnectionSettings::embedded(temporary.filePath(QStringLiteral("KZ4.db"))));
        QElapsedTimer build;
        build.start();
        buildSchema(*db);
        insertDefaultControlRow(*db);
        fill(*db, members, loans);
        db->execute(QStringLiteral("ANALYZE"));
        std::printf(
            "%s: %lld members, %lld loans (%lld out), ready in %.1f s\n", postgres ? "postgres" : "sqlite",
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST")).toLongLong(),
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE")).toLongLong(),
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FDOR IS NULL")).toLongLong(),
            double(build.elapsed()) / 1000);

        // The customer search for "ra" in the name, any type, against one scan of MASCUST.
        const CustomerSearchCriteria criteria{QStringLiteral("All"), QString(), QStringLiteral("ra"),
                                              QString()};
        qsizetype found = 0;
        const auto search =
            timed(runs, [&](int) { found = CustomerSearchData::search(*db, criteria).size(); });
        const QString scan =
            QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FPHONER, FPHONEO, FMOBILE, FSUSPEND "
                           "FROM MASCUST WHERE ") +
            db->dialect().like(QStringLiteral("FCUSTNAME")) +
            QStringLiteral(" ORDER BY FCUSTNAME, FCUSTCODE");
        const auto bareScan = timed(runs, [&](int) { db->query(scan, {QStringLiteral("%ra%")}); });
        std::printf("customer search \"ra\": %lld members\n", qlonglong(found));
        report("customer search", search, bareScan);

        // The pending-media search for one month against the bare range read of its open loans.
        const PendingDateRange month{QDate(2020, 3, 1), QDate(2020, 3, 31)};
        const auto pending = timed(runs, [&](int) { found = searchPendingMedia(*db, month).size(); });
        const auto bareRange = timed(runs, [&](int) {
            db->query(QStringLiteral("SELECT FMEDIACODE, FMEDIATYPE, FCUSTCODE, FDOI, FRENT FROM CIRCULATE "
                                     "WHERE FDOI >= ? AND FDOI < ? AND FDOR IS NULL ORDER BY FDOI"),
                      {SqlValue::date(month.from), SqlValue::date(month.to.addDays(1))});
        });
        std::printf("pending-media search March 2020: %lld discs out\n", qlonglong(found));
        report("pending-media search", pending, bareRange);

        // The cancellation's member load for members spread over the register.
        const auto load = timed(runs * 20, [&](int i) {
            CancellationData::loadActiveMember(*db, QStringLiteral("C%1").arg(1 + (i * 7919) % members));
        });
        std::printf("%-34s %8.2f ms   slowest %.2f ms\n", "cancellation load", median(load),
                    *std::max_element(load.begin(), load.end()));
        if (postgres) {
            db.reset();
            serverDatabase(false);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
