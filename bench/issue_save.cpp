// Times the issue save on a ten-year shop: 50,000 members, 100,000 discs, 2,000,000 issue lines and
// 2,000,000 ledger rows, with every index of the schema. A 5-line document saved through the issue save is
// compared with the bare transaction that writes the same rows (counter, 5 disc updates, 5 inserts) through
// the same connection; also timed: accepting a member (both balances) and each dues printout of a member
// with ten years of loans. The data is made by a few set-based statements.
//
// Run by hand: bench_issue_save [saves] [folder for the embedded database]
// With KZ4_TEST_PG_SERVER (host:port) and KZ4_TEST_PG_PASSWORD set, it runs on that server as well, in a
// database "kz4_bench_issue" that it creates and drops.
#include "AdvanceBalance.h"
#include "Connection.h"
#include "DuesPrintouts.h"
#include "IssueChecks.h"
#include "IssueDocument.h"
#include "Messages.h"
#include "OutstandingBalance.h"
#include "ProgramState.h"
#include "SqlValue.h"
#include "startup/SchemaBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

constexpr int Members = 50000;
constexpr int Discs = 100000;
constexpr int Loans = 2000000;
constexpr int Open = 20000; // the latest loans are still out
constexpr int LoansPerDay = Loans / 3650;

// "N(I)": the numbers 1 to ? (bound).
const QString Numbers =
    QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) ");

void timed(const char* what, const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    std::printf("  %-44s %8.1f s\n", what, timer.elapsed() / 1000.0);
    std::fflush(stdout);
}

// Loan I: member 100001 + I % 50000, disc M(1000001 + I % 100000), document 100000 + I / 3, issued over
// ten years; all but the latest Open have come back three days later with a charge of 30. Ledger row I is
// the return of loan I ("D"), every tenth member's first row an advance ("A"); one charge in seven is
// still partly open.
void fill(Connection& db)
{
    const Dialect& d = db.dialect();
    const QVariant start = SqlValue::date(QDate(2015, 1, 1));
    timed("code tables, members, categories", [&] {
        for (int i = 1; i <= 5; ++i)
            db.execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES (?, ?)"),
                       {QStringLiteral("C%1").arg(i), QStringLiteral("CATEGORY %1").arg(i)});
        for (int i = 1; i <= 10; ++i)
            db.execute(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES (?, ?)"),
                       {QStringLiteral("L%1").arg(i), QStringLiteral("LANGUAGE %1").arg(i)});
        db.execute(QStringLiteral("INSERT INTO RENTDET (FCATCODE, FLANGCODE, FRENT) "
                                  "SELECT FCATCODE, FLANGCODE, 10 FROM MASCAT, MASLANG"));
        db.execute(QStringLiteral("INSERT INTO MASEMP (FEMPCODE, FEMPNAME) VALUES ('E1', 'RAVI')"));
        db.execute(Numbers + QStringLiteral("INSERT INTO MASCUST (FCUSTCODE, FCUSTNAME) "
                                            "SELECT CAST(100000 + I AS VARCHAR(6)), 'MEMBER ' || "
                                            "CAST(I AS VARCHAR(6)) FROM N"),
                   {Members});
        db.execute(
            QStringLiteral("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) SELECT 'C1', FCUSTCODE FROM MASCUST"));
        db.execute(
            QStringLiteral("INSERT INTO MEMTYPE (FCATCODE, FCUSTCODE) SELECT 'C2', FCUSTCODE FROM MASCUST"));
    });
    timed("100,000 discs", [&] {
        db.execute(Numbers + QStringLiteral(
                                 "INSERT INTO MASMEDIA (FMEDIACODE, FMEDIANAME, FMEDIATYPE, FLANGCODE, "
                                 "FACTOR, FLOCATION) SELECT 'M' || CAST(1000000 + I AS VARCHAR(7)), "
                                 "'TITLE ' || CAST(I AS VARCHAR(7)), 'C' || CAST(1 + I % 5 AS VARCHAR(1)), "
                                 "'L' || CAST(1 + (I / 5) % 10 AS VARCHAR(2)), 'ACTOR', 'R1' FROM N"),
                   {Discs});
    });
    timed("2,000,000 issue lines", [&] {
        db.execute(Numbers + QStringLiteral(
                                 "INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, "
                                 "FDOR, FRENT, FFINE, FEMPCODE) SELECT CAST(100000 + I / 3 AS VARCHAR(7)), "
                                 "CAST(100001 + I % ? AS VARCHAR(6)), "
                                 "'C' || CAST(1 + ((I % ?) + 1) % 5 AS VARCHAR(1)), "
                                 "'M' || CAST(1000001 + I % ? AS VARCHAR(7)), %1, "
                                 "CASE WHEN I > ? THEN NULL ELSE %2 END, 10, "
                                 "CASE WHEN I > ? THEN NULL ELSE 30 END, 'E1' FROM N")
                                 .arg(d.addDays(QStringLiteral("?"), QStringLiteral("I / ?")),
                                      d.addDays(QStringLiteral("?"), QStringLiteral("I / ? + 3"))),
                   {Loans, Members, Discs, Discs, start, LoansPerDay, Loans - Open, start, LoansPerDay,
                    Loans - Open});
        db.execute(
            QStringLiteral("UPDATE MASMEDIA SET FTAKEN = (SELECT MIN(FCUSTCODE) FROM CIRCULATE WHERE "
                           "CIRCULATE.FMEDIACODE = MASMEDIA.FMEDIACODE AND CIRCULATE.FDOR IS NULL) "
                           "WHERE FMEDIACODE IN (SELECT FMEDIACODE FROM CIRCULATE WHERE FDOR IS NULL)"));
        db.execute(QStringLiteral("UPDATE CONTROL SET FDOCNO = ?"), {QString::number(100000 + Loans / 3)});
    });
    timed("2,000,000 ledger rows", [&] {
        db.execute(Numbers +
                       QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                                      "FMEDIACODE, FENTMODE, FAMOUNT, FPAID, FDISCOUNT, FBALANCE) "
                                      "SELECT CAST(I AS VARCHAR(8)), %1, CAST(100000 + I / 3 AS VARCHAR(7)), "
                                      "CAST(100001 + I % ? AS VARCHAR(6)), "
                                      "'C', 'M' || CAST(1000001 + I % ? AS VARCHAR(7)), "
                                      "CASE WHEN I <= ? THEN 'A' ELSE 'D' END, 30, "
                                      "CASE WHEN I % 7 = 0 THEN 20 ELSE 30 END, 0, 0 FROM N")
                           .arg(d.addDays(QStringLiteral("?"), QStringLiteral("I / ? + 3"))),
                   {Loans, start, LoansPerDay, Members, Discs, Members / 10});
    });
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Five discs that are in the shop, a different five for every save.
QStringList freeDiscs(int save)
{
    QStringList codes;
    for (int i = 0; i < 5; ++i)
        codes << QStringLiteral("M%1").arg(1000002 + (save * 5 + i) % (Discs - Open - 1));
    return codes;
}

void run(Connection& db, int saves, const QString& folder)
{
    std::printf("%s\n", db.backend() == Backend::Postgres ? "PostgreSQL" : "SQLite");
    // The printouts' page header reads the control row through the program's connection.
    DbConnection = &db;
    timed("schema with every index", [&] {
        buildSchema(db);
        insertDefaultControlRow(db);
    });
    fill(db);
    db.execute(QStringLiteral("ANALYZE"));

    std::vector<double> issueMs;
    std::vector<double> bareMs;
    QElapsedTimer timer;
    for (int save = 0; save < 2 * saves; ++save) {
        const QString member = QString::number(100001 + (save * 7919) % Members);
        const QStringList codes = freeDiscs(save);
        timer.start();
        if (save % 2 == 0) {
            IssueDocument document;
            document.header.issueDate = QDate(2025, 1, 2);
            document.header.customerCode = member;
            document.header.employeeCode = QStringLiteral("E1");
            for (int i = 0; i < 5; ++i) {
                IssueLine line;
                line.row = i + 1;
                line.category = QStringLiteral("C1");
                line.mediaCode = codes.at(i);
                line.rent = Money::fromPaise(1000);
                line.status = QStringLiteral("A");
                document.lines << line;
            }
            Transaction t(db);
            if (IssueDocuments::save(t, document, true, QStringLiteral("ADMIN")).kind !=
                IssueSaveOutcome::Kind::Saved)
                std::printf("  save refused\n");
            t.commit();
            issueMs.push_back(timer.nsecsElapsed() / 1e6);
        } else {
            Transaction t(db);
            const qint64 number =
                drawCounter(t, {QStringLiteral("CONTROL"), QStringLiteral("FDOCNO"), {}, {}});
            for (const QString& code : codes) {
                db.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = ? WHERE FMEDIACODE = ?"),
                           {member, code});
                db.execute(
                    QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, "
                                   "FREMARKS, FRENT, FEMPCODE, FUSERISS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {IssueDocuments::formatNumber(number), member, QStringLiteral("C1"), code,
                     SqlValue::date(QDate(2025, 1, 2)), QStringLiteral(""),
                     QVariant::fromValue(Money::fromPaise(1000)), QStringLiteral("E1"),
                     QStringLiteral("ADMIN")});
            }
            t.commit();
            bareMs.push_back(timer.nsecsElapsed() / 1e6);
        }
        // The discs go back to the shop for the next round.
        db.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE IN (?, ?, ?, ?, ?)"),
                   {codes.at(0), codes.at(1), codes.at(2), codes.at(3), codes.at(4)});
    }
    std::printf("  5-line document, issue save: median %.2f ms\n", median(issueMs));
    std::printf("  5-line document, bare rows:  median %.2f ms (ratio %.2f)\n", median(bareMs),
                median(issueMs) / std::max(median(bareMs), 1e-9));

    std::vector<double> acceptMs;
    std::vector<double> balanceListMs;
    std::vector<double> paymentsMs;
    for (int i = 0; i < 20; ++i) {
        const QString member = QString::number(100001 + (i * 2477) % Members);
        timer.start();
        IssueChecks::borrowerName(db, member);
        OutstandingBalance(db, member);
        AdvanceBalance(db, member);
        acceptMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        DuesPrintouts::writeBalanceList(db, member, folder + QStringLiteral("/ballist.prn"));
        balanceListMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        DuesPrintouts::writePaymentDetails(db, member, QStringLiteral("MEMBER"),
                                           folder + QStringLiteral("/PrevPay.prn"));
        paymentsMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const int rows =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FCUSTCODE = '100001'")).toInt();
    std::printf("  accepting a member (check, both balances): median %.2f ms (%d loans each)\n",
                median(acceptMs), rows);
    std::printf("  CDs Balance List of a member:               median %.2f ms\n", median(balanceListMs));
    std::printf("  Payment Details of a member:                median %.2f ms\n", median(paymentsMs));
    DbConnection = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // The report writer's page header may show a message box: a window-less platform will do.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setHandler([](const Messages::Message& message) {
        std::fprintf(stderr, "message: %s\n", qPrintable(message.text));
        return Messages::Answer::Ok;
    });
    const int saves = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    try {
        {
            QFile::remove(folder + QStringLiteral("/KZ4bench.db"));
            auto db = Connection::open(ConnectionSettings::embedded(folder + QStringLiteral("/KZ4bench.db")));
            run(*db, saves, folder);
        }
        const QString server = qEnvironmentVariable("KZ4_TEST_PG_SERVER");
        if (!server.isEmpty()) {
            ConnectionSettings admin =
                ConnectionSettings::server(server, qEnvironmentVariable("KZ4_TEST_PG_PASSWORD"));
            admin.databaseName = QStringLiteral("postgres");
            auto control = Connection::open(admin);
            control->execute(QStringLiteral("DROP DATABASE IF EXISTS kz4_bench_issue WITH (FORCE)"));
            control->execute(QStringLiteral("CREATE DATABASE kz4_bench_issue"));
            {
                ConnectionSettings settings = admin;
                settings.databaseName = QStringLiteral("kz4_bench_issue");
                auto db = Connection::open(settings);
                run(*db, saves, folder);
            }
            control->execute(QStringLiteral("DROP DATABASE IF EXISTS kz4_bench_issue WITH (FORCE)"));
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
