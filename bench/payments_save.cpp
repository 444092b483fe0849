// Times the save of an advance receipt on a shop ten years old (50,000 members, 2 million ledger rows)
// against the bare transaction that writes the same rows: the counter update and one insert.
//
// Run by hand: bench_payments_save [sqlite|postgres] [members] [ledger rows] [saves]
// PostgreSQL: a test server named by KZ4_TEST_PG_SERVER ("host:port") and KZ4_TEST_PG_PASSWORD, as
// scripts/pg-test-server prints them; the benchmark makes its own database there and drops it again.
#include "Clock.h"
#include "Connection.h"
#include "SqlValue.h"
#include "advance/AdvanceReceipts.h"
#include "startup/SchemaBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

const QString BenchDatabase = QStringLiteral("kz4_payments_bench");

std::unique_ptr<Connection> serverDatabase(bool fresh)
{
    const QString server = qEnvironmentVariable("KZ4_TEST_PG_SERVER");
    const QString password = qEnvironmentVariable("KZ4_TEST_PG_PASSWORD");
    ConnectionSettings admin = ConnectionSettings::server(server, password);
    admin.databaseName = QStringLiteral("postgres");
    if (fresh) {
        auto db = Connection::open(admin);
        db->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(BenchDatabase));
        db->execute(QStringLiteral("CREATE DATABASE %1").arg(BenchDatabase));
    }
    ConnectionSettings bench = admin;
    bench.databaseName = BenchDatabase;
    return Connection::open(bench);
}

QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) ")
        .arg(count);
}

// Members, and a ledger of returns ("D", eight in ten), later payments ("B") and advances ("A") spread
// over the members and ten years, a few rows to a receipt.
void fill(Connection& db, int members, int ledgerRows)
{
    Transaction t(db);
    db.execute(numbers(members) +
               QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME, FMOBILE) "
                              "SELECT 'C' || I, 'MEMBER ' || I, '98' || (10000000 + I) FROM N"));
    const QString date = db.dialect().addDays(QStringLiteral("?"), QStringLiteral("(I % 3650)"));
    db.execute(numbers(ledgerRows) +
                   QStringLiteral(
                       "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                       "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) "
                       "SELECT '' || (I / 3), %1, "
                       "CASE WHEN I % 10 = 9 THEN 'XXXX' ELSE '' || (I / 4) END, "
                       "'C' || (1 + ((I % 65536) * 7919 + I / 65536) % %2), "
                       "CASE WHEN I % 10 = 9 THEN 'X' ELSE 'D' END, "
                       "CASE WHEN I % 10 = 9 THEN 'X' ELSE 'M' || (I % 100000) END, "
                       "30, 30, 0, CASE WHEN I % 10 = 8 THEN 30 ELSE 20 END, 10, "
                       "CASE I % 10 WHEN 9 THEN 'A' WHEN 8 THEN 'B' ELSE 'D' END, 'ADMIN' FROM N")
                       .arg(date)
                       .arg(members),
               {SqlValue::date(QDate(2014, 1, 1))});
    db.execute(QStringLiteral("UPDATE CONTROL SET FRECNO = ?"), {QString::number(ledgerRows)});
    t.commit();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    const bool postgres = argc > 1 && QByteArray(argv[1]) == "postgres";
    const int members = argc > 2 ? atoi(argv[2]) : 50000;
    const int ledgerRows = argc > 3 ? atoi(argv[3]) : 2000000;
    const int saves = argc > 4 ? atoi(argv[4]) : 300;

    QTemporaryDir temporary;
    try {
        auto db = postgres ? serverDatabase(true)
                           : Connection::open(
                                 ConnectionSettings::embedded(temporary.filePath(QStringLiteral("KZ4.db"))));
        QElapsedTimer build;
        build.start();
        buildSchema(*db);
        insertDefaultControlRow(*db);
        fill(*db, members, ledgerRows);
        db->execute(QStringLiteral("ANALYZE"));
        std::printf("%s: %lld members, %lld ledger rows, ready in %.1f s\n", postgres ? "postgres" : "sqlite",
                    db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASCUST")).toLongLong(),
                    db->scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL")).toLongLong(),
                    double(build.elapsed()) / 1000);

        const QDate date(2024, 3, 15);
        const Money amount = Money::fromPaise(50000);
        std::vector<double> advance;
        std::vector<double> bare;
        qint64 next = db->scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toLongLong();
        QElapsedTimer timer;
        for (int i = 0; i < saves; ++i) {
            const QString member = QStringLiteral("C%1").arg(1 + (i * 131) % members);
            timer.start();
            {
                Transaction t(*db);
                AdvanceReceipts::add(t, {QString(), date, member, QStringLiteral("ADMIN")}, amount);
                t.commit();
            }
            advance.push_back(double(timer.nsecsElapsed()) / 1e6);
            next += 2;

            // The same rows written bare: the counter set and the advance row inserted.
            timer.start();
            {
                Transaction t(*db);
                db->execute(QStringLiteral("UPDATE CONTROL SET FRECNO = ?"), {QString::number(next)});
                db->execute(
                    QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                                   "FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, "
                                   "FUSERNAME) VALUES (?, ?, 'XXXX', ?, 'X', 'X', ?, ?, 0, ?, 0, 'A', ?)"),
                    {QString::number(next), SqlValue::date(date), member, QVariant::fromValue(amount),
                     QVariant::fromValue(amount), QVariant::fromValue(amount), QStringLiteral("ADMIN")});
                t.commit();
            }
            bare.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const double saved = median(advance);
        const double plain = median(bare);
        std::printf(
            "advance save: median %.3f ms; bare transaction: median %.3f ms; ratio %.2f (%d saves each)\n",
            saved, plain, plain > 0 ? saved / plain : 0.0, saves);
        if (postgres) {
            db.reset();
            serverDatabase(false).reset();
            auto admin = Connection::open([] {
                ConnectionSettings s = ConnectionSettings::server(
                    qEnvironmentVariable("KZ4_TEST_PG_SERVER"), qEnvironmentVariable("KZ4_TEST_PG_PASSWORD"));
                s.databaseName = QStringLiteral("postgres");
                return s;
            }());
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(BenchDatabase));
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
