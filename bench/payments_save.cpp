// Times, on a shop ten years old (50,000 members, 2 million ledger rows):
// - the save of an advance receipt against the bare transaction that writes the same rows: the counter
//   update and one insert;
// - the save of a five-line balance receipt against the bare transaction writing the same rows: the
//   counter update, the five rows and the blacklist update;
// - a member's open items against one indexed point query, and the balance window's member lookup
//   against one scan of the ledger.
//
// Run by hand: bench_payments_save [sqlite|postgres] [members] [ledger rows] [saves]
// PostgreSQL: a test server named by KZ4_TEST_PG_SERVER ("host:port") and KZ4_TEST_PG_PASSWORD, as
// scripts/pg-test-server prints them; the benchmark makes its own database there and drops it again.
#include "Clock.h"
#include "Connection.h"
#include "SqlValue.h"
#include "advance/AdvanceReceipts.h"
#include "balance/BalanceCollection.h"
#include "lookup/LookupQuery.h"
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

double millisecondsOf(QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void printRatio(const char* what, const std::vector<double>& measured, const char* against,
                const std::vector<double>& reference)
{
    const double m = median(measured);
    const double r = median(reference);
    std::printf("%s: median %.3f ms; %s: median %.3f ms; ratio %.2f (%zu runs each)\n", what, m, against, r,
                r > 0 ? m / r : 0.0, measured.size());
}

// Balance receipts of five open items each, on members spread over the shop.
void benchBalanceReceipts(Connection& db, int members, int saves)
{
    const QDate date(2024, 3, 15);
    std::vector<double> load;
    std::vector<double> point;
    std::vector<double> save;
    std::vector<double> bare;
    qint64 next = db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toLongLong();
    QElapsedTimer timer;
    for (int i = 0; i < saves; ++i) {
        const QString member = QStringLiteral("C%1").arg(1 + (i * 137 + 7) % members);
        timer.start();
        QList<CollectionLine> lines = BalanceCollection::openLines(db, member);
        load.push_back(millisecondsOf(timer));

        timer.start();
        db.query(QStringLiteral("SELECT * FROM RECDETL WHERE FRECNO = ?"), {QString::number(i * 977 + 5)});
        point.push_back(millisecondsOf(timer));

        if (lines.size() < 5)
            continue;
        lines = lines.mid(0, 5);
        for (CollectionLine& line : lines)
            line.paid = Money::fromPaise(100);
        CollectionSave request;
        request.header = {QString(), date, member, QStringLiteral("ADMIN")};
        request.lines = lines;
        timer.start();
        if (BalanceCollection::save(db, request).outcome != CollectionSaveResult::Outcome::Saved)
            std::printf("balance save refused for %s\n", qPrintable(member));
        save.push_back(millisecondsOf(timer));
        next += 2;

        // The same rows written bare.
        QStringList groups;
        QVariantList params;
        for (const CollectionLine& line : lines) {
            groups << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'B', 'ADMIN')");
            params << QString::number(next) << SqlValue::date(date) << line.item.docNo << member
                   << line.item.mediaType << line.item.mediaCode << QVariant::fromValue(line.amount)
                   << QVariant::fromValue(line.payable) << QVariant::fromValue(line.paid)
                   << QVariant::fromValue(line.balance());
        }
        timer.start();
        {
            Transaction t(db);
            db.execute(QStringLiteral("UPDATE CONTROL SET FRECNO = ?"), {QString::number(next)});
            db.execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                                      "FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, "
                                      "FUSERNAME) VALUES ") +
                           groups.join(QLatin1String(", ")),
                       params);
            db.execute(QStringLiteral("UPDATE MASCUST SET FDELETED = NULL WHERE FCUSTCODE = ?"), {member});
            t.commit();
        }
        bare.push_back(millisecondsOf(timer));
    }
    printRatio("5-line balance save", save, "bare transaction", bare);
    printRatio("open items load", load, "indexed point query", point);

    std::vector<double> lookup;
    std::vector<double> scan;
    for (int i = 0; i < 5; ++i) {
        timer.start();
        runLookup(db, BalanceCollection::memberLookup(true));
        lookup.push_back(millisecondsOf(timer));
        timer.start();
        db.scalar(QStringLiteral("SELECT SUM(FPAID) FROM RECDETL"));
        scan.push_back(millisecondsOf(timer));
    }
    printRatio("member lookup (adding)", lookup, "one ledger scan", scan);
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
        benchBalanceReceipts(*db, members, saves);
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
