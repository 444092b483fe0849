// Times the balance list (check-list, detail, summary, blacklist save), the advance list and the member
// ledger on a shop ten years old, each beside the bare SQL that does the same work.
//
// Run by hand: bench_balance_reports [shop generator options, see bench/ShopGenerator.h] [--plans]
// (--plans: the plans of the report's statements and of the best ones, after their lines)
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "BestLine.h"
#include "Clock.h"
#include "ColumnKept.h"
#include "Connection.h"
#include "Dialect.h"
#include "FreedMemory.h"
#include "ReportBenchShop.h"
#include "SchemaList.h"
#include "ShopGenerator.h"
#include "TakingTurns.h"
#include "advance/AdvanceListReport.h"
#include "balance/BalanceListReport.h"
#include "balance/BalanceListing.h"
#include "balance/BlacklistSave.h"
#include "ledger/MemberLedgerReport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <functional>

namespace
{

// ---- The balance list's statements as they stood before the open items were found from the ledger: every
// returned loan joined to its ledger rows and grouped. The program's results are checked against them.

const QString OldJoins = QStringLiteral(
    " FROM CIRCULATE JOIN MASMEDIA ON MASMEDIA.FMEDIACODE = CIRCULATE.FMEDIACODE "
    "JOIN MASCUST ON MASCUST.FCUSTCODE = CIRCULATE.FCUSTCODE "
    "JOIN MASLANG ON MASLANG.FLANGCODE = MASMEDIA.FLANGCODE "
    "JOIN RECDETL ON RECDETL.FDOCNO = CIRCULATE.FDOCNO AND RECDETL.FMEDIATYPE = CIRCULATE.FMEDIATYPE "
    "AND RECDETL.FMEDIACODE = CIRCULATE.FMEDIACODE AND RECDETL.FCUSTCODE = CIRCULATE.FCUSTCODE "
    "WHERE CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ? AND CIRCULATE.FCUSTCODE BETWEEN ? AND ? "
    "AND CIRCULATE.FDOR IS NOT NULL");
const QString OldSums =
    QStringLiteral("COALESCE(RECDETL.FAMOUNT, 0) AS FAMOUNT, COALESCE(SUM(RECDETL.FPAID), 0) AS FPAID, "
                   "COALESCE(SUM(RECDETL.FDISCOUNT), 0) AS FDISCOUNT");
const QString OldStillOpen =
    QStringLiteral(" HAVING ROUND(COALESCE(RECDETL.FAMOUNT, 0) - SUM(COALESCE(RECDETL.FPAID, 0)) - "
                   "SUM(COALESCE(RECDETL.FDISCOUNT, 0)), 2) > 0");

QString oldMemberStatement(const Dialect& d)
{
    return QStringLiteral(
               "SELECT FCUSTCODE, FCUSTNAME, SUM(FAMOUNT) AS FAMOUNT, SUM(FPAID) AS FPAID, "
               "SUM(FDISCOUNT) AS FDISCOUNT, FDELETED FROM (SELECT MASCUST.FCUSTCODE AS FCUSTCODE, "
               "MASCUST.FCUSTNAME AS FCUSTNAME, ") +
           OldSums + QStringLiteral(", MASCUST.FDELETED AS FDELETED") + OldJoins +
           QStringLiteral(
               " GROUP BY MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, RECDETL.FMEDIACODE, RECDETL.FDOCNO, "
               "RECDETL.FAMOUNT, MASCUST.FDELETED") +
           OldStillOpen + QStringLiteral(") ITEMS GROUP BY FCUSTCODE, FCUSTNAME, FDELETED ORDER BY ") +
           d.textOrderKey(QStringLiteral("FCUSTCODE"));
}

QString oldDetailStatement(const Dialect& d)
{
    return QStringLiteral(
               "SELECT ITEMS.FDOCNO, ITEMS.FCUSTCODE, ITEMS.FCUSTNAME, ITEMS.FMEDIACODE, ITEMS.FMEDIANAME, "
               "ITEMS.FMEDIATYPE, MASEMP.FEMPNAME, ITEMS.FLANGDESC, ITEMS.FDOI, ITEMS.FDOR, ITEMS.FAMOUNT, "
               "ITEMS.FPAID, ITEMS.FDISCOUNT FROM (SELECT CIRCULATE.FDOCNO AS FDOCNO, "
               "MASCUST.FCUSTCODE AS FCUSTCODE, MASCUST.FCUSTNAME AS FCUSTNAME, "
               "MASMEDIA.FMEDIACODE AS FMEDIACODE, MASMEDIA.FMEDIANAME AS FMEDIANAME, "
               "MASMEDIA.FMEDIATYPE AS FMEDIATYPE, CIRCULATE.FEMPCODE AS FEMPCODE, "
               "MASLANG.FLANGDESC AS FLANGDESC, CIRCULATE.FDOI AS FDOI, CIRCULATE.FDOR AS FDOR, ") +
           OldSums + OldJoins +
           QStringLiteral(" GROUP BY CIRCULATE.FDOCNO, MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, "
                          "MASMEDIA.FMEDIACODE, CIRCULATE.FEMPCODE, MASMEDIA.FMEDIANAME, MASMEDIA.FACTOR, "
                          "MASMEDIA.FMEDIATYPE, MASMEDIA.FLANGCODE, MASLANG.FLANGDESC, CIRCULATE.FDOI, "
                          "CIRCULATE.FDOR, RECDETL.FAMOUNT") +
           OldStillOpen +
           QStringLiteral(") ITEMS LEFT JOIN MASEMP ON MASEMP.FEMPCODE = ITEMS.FEMPCODE ORDER BY ") +
           d.textOrderKey(QStringLiteral("ITEMS.FCUSTCODE")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("ITEMS.FDOCNO")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("ITEMS.FMEDIACODE"));
}

QVariantList oldParams(const BalanceCriteria& c)
{
    return c.dates.bounds() << c.fromCode << c.toCode;
}

// ---- The best statements found for the same rows in the same order (every category and member type, at
// the counter and delivered). The charged discs are those of the partial index of open charges; each is
// read whole (every row of its member, document and disc) and totalled per charge to the paisa; a window
// over each disc's items marks the discs with an item open on the ledger alone (or an amount below
// nothing), and only those are joined to their loans, discs, languages and members. The server looks each
// charged disc's rows and each item's loan up by its own lookup: it takes the sets for far fewer or far
// more rows than they hold, and would otherwise join the whole ledger, or every loan of each member.
// Tried and slower: on the server, the items grouped and windowed by the codes of their disc (hashed and
// sorted by its collator); the discs with an open item found by joining the items to themselves (the server,
// taking that set for a row, read it again for every open disc: seconds instead of a fraction of one);
// on the server, the open items written to a temporary table and analysed before the joins (its plan then
// joined every loan).

QString bestOpenItems(const Dialect& d, const QString& columns, const QString& groupBy)
{
    const bool server = d.backend() == Backend::Postgres;
    const QString charged =
        QStringLiteral("SELECT FCUSTCODE, FDOCNO, FMEDIACODE FROM RECDETL WHERE (") + openChargeCondition() +
        QStringLiteral(") AND FCUSTCODE BETWEEN ? AND ? GROUP BY FCUSTCODE, FDOCNO, FMEDIACODE");
    // On the server each charged disc is numbered, in the order of the ledger's item index, and its items
    // are grouped and windowed by that number: its collator hashes and sorts codes slowly.
    const QString chargedDiscs =
        server
            ? QStringLiteral("SELECT FCUSTCODE, FDOCNO, FMEDIACODE, ROW_NUMBER() OVER () AS FDISC FROM (") +
                  charged + QStringLiteral(" ORDER BY FCUSTCODE, FDOCNO, FMEDIACODE) D")
            : charged;
    const QString itemCodes = server
                                  ? QStringLiteral("MIN(R.FCUSTCODE) AS FCUSTCODE, MIN(R.FDOCNO) AS FDOCNO, "
                                                   "R.FMEDIATYPE, MIN(R.FMEDIACODE) AS FMEDIACODE")
                                  : QStringLiteral("R.FCUSTCODE, R.FDOCNO, R.FMEDIATYPE, R.FMEDIACODE");
    const QString disc =
        server ? QStringLiteral("C.FDISC") : QStringLiteral("R.FCUSTCODE, R.FDOCNO, R.FMEDIACODE");
    const QString item = server ? QStringLiteral("C.FDISC, R.FMEDIATYPE")
                                : QStringLiteral("R.FCUSTCODE, R.FDOCNO, R.FMEDIATYPE, R.FMEDIACODE");
    const QString chargedRows =
        server ? QStringLiteral(
                     "FROM CHARGED C CROSS JOIN LATERAL (SELECT * FROM RECDETL X WHERE "
                     "X.FCUSTCODE = C.FCUSTCODE AND X.FDOCNO = C.FDOCNO AND X.FMEDIACODE = C.FMEDIACODE "
                     "OFFSET 0) R ")
               : QStringLiteral("FROM CHARGED C CROSS JOIN RECDETL R WHERE R.FCUSTCODE = C.FCUSTCODE "
                                "AND R.FDOCNO = C.FDOCNO AND R.FMEDIACODE = C.FMEDIACODE ");
    const QString loans =
        server ? QStringLiteral("CROSS JOIN LATERAL (SELECT * FROM CIRCULATE Y WHERE Y.FDOCNO = I.FDOCNO "
                                "AND Y.FMEDIATYPE = I.FMEDIATYPE AND Y.FMEDIACODE = I.FMEDIACODE "
                                "AND Y.FCUSTCODE = I.FCUSTCODE OFFSET 0) C ")
               : QStringLiteral("CROSS JOIN CIRCULATE C ");
    const QString loanOfItem = server
                                   ? QString()
                                   : QStringLiteral("AND C.FDOCNO = I.FDOCNO AND C.FMEDIATYPE = I.FMEDIATYPE "
                                                    "AND +C.FMEDIACODE = I.FMEDIACODE AND +C.FCUSTCODE = "
                                                    "I.FCUSTCODE ");
    return QStringLiteral("WITH CHARGED AS (") + chargedDiscs + QStringLiteral("), ITEM AS (SELECT ") +
           itemCodes +
           QStringLiteral(
               ", ROUND(COALESCE(R.FAMOUNT, 0), 2) AS FCHARGE, SUM(COALESCE(R.FPAID, 0)) AS FPAIDSUM, "
               "SUM(COALESCE(R.FDISCOUNT, 0)) AS FDISCSUM, MAX(CASE WHEN ROUND(ROUND(COALESCE(R.FAMOUNT, 0), "
               "2) - SUM(COALESCE(R.FPAID, 0)) - SUM(COALESCE(R.FDISCOUNT, 0)), 2) > 0 OR "
               "MIN(COALESCE(R.FPAID, 0)) < 0 OR MIN(COALESCE(R.FDISCOUNT, 0)) < 0 THEN 1 ELSE 0 END) "
               "OVER (PARTITION BY ") +
           disc + QStringLiteral(") AS FOPEN ") + chargedRows + QStringLiteral("GROUP BY ") + item +
           QStringLiteral(", ROUND(COALESCE(R.FAMOUNT, 0), 2)) SELECT ") + columns +
           QStringLiteral(" FROM ITEM I ") + loans +
           QStringLiteral(
               "CROSS JOIN MASMEDIA M CROSS JOIN MASCUST U CROSS JOIN MASLANG G WHERE I.FOPEN = 1 ") +
           loanOfItem +
           QStringLiteral("AND M.FMEDIACODE = C.FMEDIACODE AND U.FCUSTCODE = C.FCUSTCODE "
                          "AND G.FLANGCODE = M.FLANGCODE AND C.FDOI >= ? AND C.FDOI < ? "
                          "AND C.FCUSTCODE BETWEEN ? AND ? AND C.FDOR IS NOT NULL GROUP BY ") +
           groupBy + QStringLiteral(" HAVING ROUND(I.FCHARGE - SUM(I.FPAIDSUM) - SUM(I.FDISCSUM), 2) > 0");
}

QString bestMemberStatement(const Dialect& d)
{
    return QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, SUM(FCHARGE), SUM(FPAID), SUM(FDISCOUNT), FDELETED "
                          "FROM (") +
           bestOpenItems(d,
                         QStringLiteral("U.FCUSTCODE, U.FCUSTNAME, I.FCHARGE, SUM(I.FPAIDSUM) AS FPAID, "
                                        "SUM(I.FDISCSUM) AS FDISCOUNT, U.FDELETED"),
                         QStringLiteral("U.FCUSTCODE, U.FCUSTNAME, I.FMEDIACODE, I.FDOCNO, I.FCHARGE, "
                                        "U.FDELETED")) +
           QStringLiteral(") O GROUP BY FCUSTCODE, FCUSTNAME, FDELETED ORDER BY ") +
           d.textOrderKey(QStringLiteral("FCUSTCODE"));
}

QString bestDetailStatement(const Dialect& d)
{
    return QStringLiteral("SELECT O.FDOCNO, O.FCUSTCODE, O.FCUSTNAME, O.FMEDIACODE, O.FMEDIANAME, "
                          "O.FMEDIATYPE, E.FEMPNAME, O.FLANGDESC, O.FDOI, O.FDOR, O.FCHARGE, O.FPAID, "
                          "O.FDISCOUNT FROM (") +
           bestOpenItems(
               d,
               QStringLiteral("C.FDOCNO, U.FCUSTCODE, U.FCUSTNAME, M.FMEDIACODE, M.FMEDIANAME, M.FMEDIATYPE, "
                              "C.FEMPCODE, G.FLANGDESC, C.FDOI, C.FDOR, I.FCHARGE, SUM(I.FPAIDSUM) AS FPAID, "
                              "SUM(I.FDISCSUM) AS FDISCOUNT"),
               QStringLiteral(
                   "C.FDOCNO, U.FCUSTCODE, U.FCUSTNAME, M.FMEDIACODE, C.FEMPCODE, M.FMEDIANAME, "
                   "M.FACTOR, M.FMEDIATYPE, M.FLANGCODE, G.FLANGDESC, C.FDOI, C.FDOR, I.FCHARGE")) +
           QStringLiteral(") O LEFT JOIN MASEMP E ON E.FEMPCODE = O.FEMPCODE ORDER BY ") +
           d.textOrderKey(QStringLiteral("O.FCUSTCODE")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("O.FDOCNO")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("O.FMEDIACODE"));
}

QVariantList bestParams(const BalanceCriteria& c)
{
    return QVariantList{c.fromCode, c.toCode} << c.dates.bounds() << c.fromCode << c.toCode;
}

// A checksum of the members as the check-list holds them: code, name, the three sums and the mark.
quint64 membersChecksum(const QList<ListedMember>& members)
{
    quint64 sum = 14695981039346656037ULL;
    for (const ListedMember& m : members) {
        for (const QVariant& v :
             {QVariant(m.code), QVariant(m.name), QVariant(m.amount.toDouble()), QVariant(m.paid.toDouble()),
              QVariant(m.discount.toDouble()), QVariant(m.blacklisted)})
            BenchProbe::addToChecksum(sum, v);
    }
    return sum;
}

// The same for the rows of a statement of the members (code, name, amount, paid, discount, mark).
quint64 membersChecksum(Connection& db, const QString& sql, const QVariantList& values)
{
    QList<ListedMember> members;
    RowStream rows = db.stream(sql, values);
    while (rows.next())
        members.append({rows.text(0), rows.text(1), rows.money(2), rows.money(3), rows.money(4),
                        rows.text(5).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0});
    return membersChecksum(members);
}

// The old statements, the program's and the best ones must give the same rows in the same order on the
// shop's own open items (compared on a slice of the members: the old statements join every loan of the
// slice to the ledger).
void compareWithOldStatements(Connection& db, const BalanceCriteria& c)
{
    const Dialect& d = db.dialect();
    struct Compared {
        const char* name;
        QString old;
        QString program;
        QString best;
    };
    for (const Compared& s : {Compared{"members", oldMemberStatement(d), BalanceItems::memberStatement(d, c),
                                       bestMemberStatement(d)},
                              Compared{"items", oldDetailStatement(d), BalanceItems::detailStatement(d, c),
                                       bestDetailStatement(d)}}) {
        const qint64 rows[3] = {BenchProbe::readAll(db, s.old, oldParams(c)),
                                BenchProbe::readAll(db, s.program, BalanceItems::params(c)),
                                BenchProbe::readAll(db, s.best, bestParams(c))};
        const quint64 old = BenchProbe::checksum(db, s.old, oldParams(c));
        const quint64 program = BenchProbe::checksum(db, s.program, BalanceItems::params(c));
        const quint64 best = BenchProbe::checksum(db, s.best, bestParams(c));
        const bool same = old == program && program == best && rows[0] > 0;
        std::printf(
            "balance %s, old statements: %lld/%lld/%lld rows, old/program/best %016llx/%016llx/%016llx "
            "%s\n",
            s.name, rows[0], rows[1], rows[2], (unsigned long long)old, (unsigned long long)program,
            (unsigned long long)best, same ? "same" : "DIFFERENT");
    }
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    QStringList rest;
    const ReportBenchShop shop(
        app.arguments().mid(1),
        {QStringLiteral("[--plans]"),
         {QStringLiteral("--plans  the plans of the report's statements and of the best "
                         "ones, after their lines")}},
        &rest);
    const bool plans = rest.contains(QStringLiteral("--plans"));
    Connection& db = shop.db();
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    const QString path = shop.file(QStringLiteral("REP001.Prn"));
    const int runs = 3;
    // The ledger pass and the balance lines take well under a second each: a median of more runs steadies
    // them against the moments the server spends on work of its own.
    const int balanceRuns = 7;
    // A report written as its window writes it, then removed as the preview does when it closes.
    const auto previewed = [&path](auto write) {
        return [&path, write] {
            write();
            QFile::remove(path);
        };
    };

    // The shop's ten years and more, to its last receipt.
    const auto yearsOf = [](Connection& shopDb) {
        const QDate last =
            shopDb.scalar(QStringLiteral("SELECT MAX(FRECDATE) FROM RECDETL")).toDateTime().date();
        return reportDates(last.addYears(-11), last);
    };
    const ReportDates years = yearsOf(db);
    const QDate last = years.to;
    const ReportDates month = reportDates(last.addMonths(-1), last);
    const QString all = QStringLiteral("All");
    const QString from = QStringLiteral("0");
    const QString to = QStringLiteral("ZZZZZZZZ");
    const QString member =
        db.scalar(QStringLiteral("SELECT MIN(FCUSTCODE) FROM RECDETL WHERE FENTMODE = 'A'")).toString();

    const auto time = [&db, plans](const BestLine::Report& report) {
        if (plans)
            BestLine::printPlans(db, report);
        BestLine::time(db, report);
    };

    BenchTiming::printHeader();
    const auto everythingOn = [&](Connection& shopDb) {
        return BalanceCriteria{yearsOf(shopDb), all, from, to, false, BalanceCriteria::Type::All};
    };
    const BalanceCriteria everything = everythingOn(db);
    const Dialect& d = db.dialect();
    // The single pass over the ledger that the three balance lines are held to (at most 4x its time).
    const QString ledgerPass = QStringLiteral("SELECT COUNT(*), SUM(FAMOUNT) FROM RECDETL");
    BenchProbe::readAll(db, ledgerPass, {});
    const double pass = BenchTiming::medianMs(balanceRuns, [&] { BenchProbe::readAll(db, ledgerPass, {}); });
    std::printf("%-44s %10.2f %10s %7s %10s %7s  %6s %-9s %s\n", "ledger pass, COUNT and SUM of RECDETL",
                pass, "-", "-", "-", "-", "-", "-", "-");

    const QString memberSql = BalanceItems::memberStatement(d, everything);
    const QString detailSql = BalanceItems::detailStatement(d, everything);
    const QVariantList values = BalanceItems::params(everything);
    QList<ListedMember> listed;
    qint64 detailRows = 0;
    const BalanceListReport balance(db, everything, all);
    // The report's three lines and the bare and best statements they are held to, timed in turns: a
    // moment the server spends on work of its own falls on all of them alike, not on one line's runs.
    // A round first, untimed, brings the pages in.
    const QList<std::function<void()>> balanceWorks = {
        [&] { listed = BalanceListing::members(db, everything); },
        [&] { BenchProbe::readAll(db, memberSql, values); },
        [&] { BenchProbe::readAll(db, bestMemberStatement(d), bestParams(everything)); },
        [&] { detailRows = BenchProbe::readAll(db, detailSql, values); },
        [&] { BenchProbe::readAll(db, bestDetailStatement(d), bestParams(everything)); },
        previewed([&] { balance.writeDetail(path); }),
        previewed([&] { balance.writeSummary(path); }),
    };
    for (const auto& work : balanceWorks)
        work();
    const QList<double> balanceMs = medianMsInTurns(balanceWorks, balanceRuns);
    const double listing = balanceMs.at(0);
    const double bareMembers = balanceMs.at(1);
    const double bestMembers = balanceMs.at(2);
    const double bareDetail = balanceMs.at(3);
    const double bestDetail = balanceMs.at(4);
    const double detail = balanceMs.at(5);
    const double summary = balanceMs.at(6);
    const BenchTiming::Checksums memberSums{
        membersChecksum(listed), membersChecksum(db, memberSql, values),
        membersChecksum(db, bestMemberStatement(d), bestParams(everything))};
    const BenchTiming::Checksums detailSums{
        BenchProbe::checksum(db, detailSql, values), BenchProbe::checksum(db, detailSql, values),
        BenchProbe::checksum(db, bestDetailStatement(d), bestParams(everything))};
    BenchTiming::printBestLine(QStringLiteral("balance Listing, all, 10 years"), listing, bareMembers,
                               bestMembers, memberSums, listed.size(), BenchTiming::HeavyReportRatio);
    BenchTiming::printLine(QStringLiteral("balance Listing to the ledger pass"), listing, pass, 4.0,
                           listed.isEmpty());
    BenchTiming::printBestLine(QStringLiteral("balance detail, all, 10 years"), detail, bareDetail,
                               bestDetail, detailSums, detailRows, BenchTiming::HeavyReportRatio);
    BenchTiming::printLine(QStringLiteral("balance detail to the ledger pass"), detail, pass, 4.0,
                           detailRows == 0);
    BenchTiming::printBestLine(QStringLiteral("balance summary, all, 10 years"), summary, bareMembers,
                               bestMembers, memberSums, listed.size(), BenchTiming::HeavyReportRatio);
    BenchTiming::printLine(QStringLiteral("balance summary to the ledger pass"), summary, pass, 4.0,
                           listed.isEmpty());
    if (Connection* base = shop.base()) {
        const BalanceCriteria baseEverything = everythingOn(*base);
        const BalanceListReport baseBalance(*base, baseEverything, all);
        BestLine::timeGrowth(
            QStringLiteral("balance Listing, all, 10 years"),
            [&] { BalanceListing::members(db, everything); },
            [&] { BalanceListing::members(*base, baseEverything); }, balanceRuns);
        BestLine::timeGrowth(QStringLiteral("balance detail, all, 10 years"),
                             previewed([&] { balance.writeDetail(path); }),
                             previewed([&] { baseBalance.writeDetail(path); }), balanceRuns);
        BestLine::timeGrowth(QStringLiteral("balance summary, all, 10 years"),
                             previewed([&] { balance.writeSummary(path); }),
                             previewed([&] { baseBalance.writeSummary(path); }), balanceRuns);
    }
    if (plans) {
        for (const auto& [name, sql, bestSql] :
             {std::tuple{"balance Listing and summary", memberSql, bestMemberStatement(d)},
              std::tuple{"balance detail", detailSql, bestDetailStatement(d)}})
            BestLine::printPlans(
                db,
                {QString::fromLatin1(name), 1, {{sql, values}}, {}, {{bestSql, bestParams(everything)}}, {}});
    }
    // One member who owes for a loan of the last month.
    const QList<ListedMember> owing =
        BalanceListing::members(db, {month, all, from, to, false, BalanceCriteria::Type::All});
    const QString debtor = owing.isEmpty() ? member : owing.first().code;
    const BalanceCriteria one{month, all, debtor, debtor, false, BalanceCriteria::Type::All};
    const double oneMember = BenchTiming::medianMs(runs, [&] { BalanceListing::members(db, one); });
    BenchTiming::printLimitLine(QStringLiteral("balance Listing, one member, month"), oneMember, 100);
    // Compared on the first 2,000 members, so that the old statements take a few seconds only.
    const QString slice =
        db.scalar(QStringLiteral("SELECT FCUSTCODE FROM MASCUST ORDER BY ") +
                  d.textOrderKey(QStringLiteral("FCUSTCODE")) + d.limit(1) + QStringLiteral(" OFFSET 2000"))
            .toString();
    compareWithOldStatements(db, {years, all, from, slice, false, BalanceCriteria::Type::All});
    std::printf("(%lld members listed)\n", qint64(listed.size()));

    // The save of 5,000 listed members, each keeping its mark, against the bare transaction that writes the
    // same marks. Both write the empty text where a member had no mark: the marks as they were are put
    // back afterwards.
    QList<BlacklistRow> rows;
    QVariantList marked[2]; // regular, blacklisted
    QStringList saved;
    for (qsizetype i = 0; i < listed.size() && rows.size() < 5000; ++i) {
        const ListedMember& m = listed.at(i);
        rows.append({m.code, m.blacklisted, m.blacklisted});
        marked[m.blacklisted ? 1 : 0] << m.code;
        saved << m.code;
    }
    ColumnKept keptMarks(db, QStringLiteral("MASCUST"), QStringLiteral("FDELETED"),
                         QStringLiteral("FCUSTCODE"), saved);
    const double bareSave = BenchTiming::medianMs(runs, [&] {
        Transaction t(db);
        for (int b = 0; b < 2; ++b) {
            for (qsizetype start = 0; start < marked[b].size(); start += 500) {
                const QVariantList chunk = marked[b].mid(start, 500);
                QString marks = QStringLiteral("?");
                for (qsizetype i = 1; i < chunk.size(); ++i)
                    marks += QStringLiteral(",?");
                db.execute(QStringLiteral("UPDATE MASCUST SET FDELETED = ? WHERE FCUSTCODE IN (") + marks +
                               QLatin1Char(')'),
                           QVariantList{b ? QStringLiteral("B") : QStringLiteral("")} + chunk);
            }
        }
        t.commit();
    });
    BenchTiming::printLine(QStringLiteral("blacklist save, %1 members").arg(rows.size()),
                           BenchTiming::medianMs(runs, [&] { BlacklistSave::save(db, rows); }), bareSave);
    keptMarks.putBack();

    const AdvanceListReport advances(db, {years, from, to});
    // The best statement for the advances: the members' advance rows of the dates, each member named.
    const QString bestAdvances =
        QStringLiteral(
            "SELECT R.FRECNO, R.FRECDATE, R.FPAID, R.FCUSTCODE, U.FCUSTNAME FROM RECDETL R, MASCUST U "
            "WHERE R.FENTMODE = 'A' AND R.FRECDATE >= ? AND R.FRECDATE < ? AND R.FCUSTCODE BETWEEN ? "
            "AND ? AND U.FCUSTCODE = R.FCUSTCODE ORDER BY ") +
        d.textOrderKey(QStringLiteral("R.FCUSTCODE")) + QStringLiteral(", R.FRECDATE, ") +
        d.textOrderKey(QStringLiteral("R.FRECNO"));
    // Each written and removed as the preview removes it, beside its own statements and the best ones
    // read bare (see BestLine.h).
    time({QStringLiteral("advance list, all, 10 years"),
          runs,
          {{advances.statement(), advances.params()}},
          {},
          {{bestAdvances, advances.params()}},
          previewed([&] { advances.write(path); })});

    const auto ledgerOn = [&](Connection& shopDb) {
        return MemberLedgerReport(shopDb, {yearsOf(shopDb), from, to});
    };
    const MemberLedgerReport ledger = ledgerOn(db);
    // The report's values, then the first advance's date, where the ledger starts.
    const auto ledgerValuesOn = [&](Connection& shopDb) {
        return ledgerOn(shopDb).params()
               << shopDb.scalar(QStringLiteral("SELECT MIN(FRECDATE) FROM RECDETL WHERE FENTMODE = 'A'"));
    };
    const QVariantList ledgerValues = ledgerValuesOn(db);
    const QVariantList baseLedgerValues = shop.base() ? ledgerValuesOn(*shop.base()) : QVariantList();
    // The best statement for the ledger: the members' rows of the dates in the report's order, each named
    // and with its share of the member's opening balance, sorted once. The embedded database reads the rows
    // whole in the order they lie on the disc and finds each row's issue date in the covering document index
    // of the loans (every column of the loan's key sought) and its disc's name by its code: a cost in step
    // with the rows. The server joins them to the issue date of every loan (by its document) and the name
    // of every disc, each grouped once. Tried and slower: on the embedded database, the rows read by the date
    // index (a look-up in the table for each) or joined to the issue dates of every loan grouped at once (an
    // index of its own built over the whole of the loans first); each row looked up in the report's order
    // from the ledger index; on the server, each row looked up one by one after a parallel sort; the
    // members' sums read by a statement of their own before the rows (a second pass over the ledger).
    const QString ledgerRows =
        QStringLiteral(" WHERE R.FRECDATE >= ? AND R.FRECDATE < ? AND R.FCUSTCODE BETWEEN ? AND ? "
                       "AND R.FRECDATE >= ? AND U.FCUSTCODE = R.FCUSTCODE");
    const QString ledgerColumns = QStringLiteral(
        "SELECT R.FCUSTCODE, U.FCUSTNAME, CASE WHEN R.FENTMODE = 'A' THEN R.FAMOUNT WHEN R.FENTMODE <> 'A' "
        "THEN -R.FAMOUNT END, R.FRECNO, R.FRECDATE, R.FMEDIACODE, R.FENTMODE, R.FPAID, ");
    const QString ledgerOrder = QStringLiteral(" ORDER BY ") + d.textOrderKey(QStringLiteral("R.FCUSTCODE")) +
                                QStringLiteral(", R.FRECDATE, ") +
                                d.textOrderKey(QStringLiteral("R.FRECNO")) + QStringLiteral(", ") +
                                d.textOrderKey(QStringLiteral("R.FMEDIACODE"));
    const QString bestLedgerRows =
        d.backend() == Backend::Sqlite
            ? ledgerColumns +
                  QStringLiteral(
                      "(SELECT MIN(I.FDOI) FROM CIRCULATE I INDEXED BY IX_CIRCULATE_FDOCNO_ISSUE WHERE "
                      "I.FDOCNO = R.FDOCNO AND I.FCUSTCODE = R.FCUSTCODE AND I.FMEDIACODE = R.FMEDIACODE), "
                      "(SELECT MIN(N.FMEDIANAME) FROM MASMEDIA N WHERE N.FMEDIACODE = R.FMEDIACODE) "
                      "FROM RECDETL R NOT INDEXED CROSS JOIN MASCUST U") +
                  ledgerRows + ledgerOrder
            : ledgerColumns +
                  QStringLiteral(
                      "I.FDOI, N.FMEDIANAME FROM RECDETL R CROSS JOIN MASCUST U LEFT JOIN (SELECT FDOCNO, "
                      "FCUSTCODE, FMEDIACODE, MIN(FDOI) AS FDOI FROM CIRCULATE GROUP BY FDOCNO, FCUSTCODE, "
                      "FMEDIACODE) I ON I.FDOCNO = R.FDOCNO AND I.FCUSTCODE = R.FCUSTCODE AND I.FMEDIACODE = "
                      "R.FMEDIACODE LEFT JOIN (SELECT FMEDIACODE, MIN(FMEDIANAME) AS FMEDIANAME FROM "
                      "MASMEDIA GROUP BY FMEDIACODE) N ON N.FMEDIACODE = R.FMEDIACODE") +
                  ledgerRows + ledgerOrder;
    // The best statement with the values of one shop or the other.
    const auto bestLedgerWith = [&](const QVariantList& values) {
        return QList<BestLine::Statement>{{bestLedgerRows, values}};
    };
    time({QStringLiteral("member ledger, all, 10 years"),
          runs,
          {{ledger.rowStatement(), ledgerValues}},
          {},
          bestLedgerWith(ledgerValues),
          previewed([&] { ledger.write(path); }),
          true,
          BenchTiming::HeavyReportRatio,
          shop.onBase(ledgerOn,
                      [&path](const MemberLedgerReport& report) {
                          report.write(path);
                          QFile::remove(path);
                      }),
          shop.base(),
          baseLedgerValues.isEmpty() ? QList<BestLine::Statement>() : bestLedgerWith(baseLedgerValues)});
    const MemberLedgerReport oneLedger(db, {years, member, member});
    const double oneMemberLedger = BenchTiming::medianMs(runs, previewed([&] { oneLedger.write(path); }));
    BenchTiming::printLimitLine(QStringLiteral("member ledger, one member, 10 years"), oneMemberLedger, 100);
    QFile::remove(path);
    return 0;
}
