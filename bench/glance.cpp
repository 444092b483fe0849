// Times the figures of the shop-at-a-glance charts on the benchmark shop, for the default period (the last
// 30 days of the shop) and for 12 months: each chart's figures read as the window reads them, beside the
// program's statements read bare and beside the best statements found for the same rows in the same order
// (see BestLine.h); target 1.5x the best.
// Run by hand: bench_glance [shop options, see ShopGenerator.h] [--plans]
#include "BenchTiming.h"
#include "BestLine.h"
#include "Clock.h"
#include "Connection.h"
#include "Dialect.h"
#include "GlanceFigures.h"
#include "ReportBenchShop.h"
#include "ShopGenerator.h"
#include "balance/BalanceItems.h"

#include <QCoreApplication>

#include <cstdio>

namespace
{

// ---- The best statements found. Each gives the program's rows in the program's order.

// The ledger lines of the dates whose member is in the register, summed per date and entry mode: the
// member looked up for each line instead of joined (the generated shop stores each member once, where a
// join and a look-up give the same rows).
QString bestTakings(const Dialect& d)
{
    return QStringLiteral("SELECT R.FRECDATE, R.FENTMODE, SUM(ROUND(R.FPAID * 100)) FROM RECDETL R "
                          "WHERE R.FRECDATE >= ? AND R.FRECDATE < ? "
                          "AND EXISTS (SELECT 1 FROM MASCUST U WHERE U.FCUSTCODE = R.FCUSTCODE) "
                          "GROUP BY R.FRECDATE, R.FENTMODE ORDER BY R.FRECDATE, ") +
           d.textKeyNullsFirst(QStringLiteral("R.FENTMODE"));
}

// The open loans (the small partial index of loans still out) counted per issue date, their disc, member
// and language looked up.
QString bestDiscsOut(const Dialect&)
{
    return QStringLiteral(
        "SELECT C.FDOI, COUNT(*) FROM CIRCULATE C JOIN MASMEDIA M ON M.FMEDIACODE = C.FMEDIACODE "
        "WHERE C.FDOR IS NULL AND C.FDOI IS NOT NULL "
        "AND EXISTS (SELECT 1 FROM MASCUST U WHERE U.FCUSTCODE = C.FCUSTCODE) "
        "AND EXISTS (SELECT 1 FROM MASLANG G WHERE G.FLANGCODE = M.FLANGCODE) "
        "GROUP BY C.FDOI ORDER BY C.FDOI");
}

// The loans of the dates counted per disc and member first (one row each instead of every loan), then
// joined to the discs, members and languages and counted per title.
QString bestTopTitles(const Dialect& d)
{
    return QStringLiteral("SELECT M.FMEDIANAME, M.FMEDIATYPE, MIN(M.FMEDIACODE), SUM(P.N) FROM (SELECT "
                          "FMEDIACODE, FCUSTCODE, COUNT(*) AS N FROM CIRCULATE WHERE FDOI >= ? AND FDOI < ? "
                          "GROUP BY FMEDIACODE, FCUSTCODE) P JOIN MASMEDIA M ON M.FMEDIACODE = P.FMEDIACODE "
                          "JOIN MASCUST U ON U.FCUSTCODE = P.FCUSTCODE JOIN MASLANG G ON G.FLANGCODE = "
                          "M.FLANGCODE GROUP BY M.FMEDIANAME, M.FMEDIATYPE ORDER BY SUM(P.N) DESC, ") +
           d.textOrderKey(QStringLiteral("MIN(M.FMEDIACODE)")) + d.limit(GlanceFigures::TopTitles);
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    QStringList rest;
    const ReportBenchShop shop(app.arguments().mid(1), &rest);
    const bool plans = rest.contains(QStringLiteral("--plans"));
    Connection& db = shop.db();
    const Dialect& d = db.dialect();
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));

    // The shop's last day as the window's today.
    const QDate today = db.scalar(QStringLiteral("SELECT MAX(FRECDATE) FROM RECDETL")).toDateTime().date();
    const GlancePeriod days30 = GlancePeriod::of(GlancePeriod::Choice::Last30Days, today);
    const GlancePeriod months12 = GlancePeriod::of(GlancePeriod::Choice::Last12Months, today);
    const std::optional<BalanceCriteria> every = GlanceFigures::everyMemberCriteria(db);
    const QString bounds = GlanceFigures::memberCodeBoundsStatement();

    const auto time = [&db, plans](const BestLine::Report& report) {
        if (plans)
            BestLine::printPlans(db, report);
        BestLine::time(db, report);
    };
    BenchTiming::printHeader();
    for (const auto& [name, period] : {std::pair{QStringLiteral("last 30 days"), days30},
                                       std::pair{QStringLiteral("12 months"), months12}}) {
        const GlancePeriod p = period;
        time({QStringLiteral("glance takings, ") + name,
              5,
              {{GlanceFigures::takingsStatement(d), GlanceFigures::takingsParams(p)}},
              {},
              {{bestTakings(d), GlanceFigures::takingsParams(p)}},
              [&db, p] { GlanceFigures::readTakings(db, p); },
              false});
        time({QStringLiteral("glance titles issued most, ") + name,
              5,
              {{GlanceFigures::topTitlesStatement(d), GlanceFigures::topTitlesParams(p)}},
              {},
              {{bestTopTitles(d), GlanceFigures::topTitlesParams(p)}},
              [&db, p] { GlanceFigures::readTopTitles(db, p); },
              false});
    }
    time({QStringLiteral("glance discs out now"),
          5,
          {{GlanceFigures::discsOutStatement(d), {}}},
          {},
          {{bestDiscsOut(d), {}}},
          [&db, today] { GlanceFigures::readDiscsOut(db, today); },
          false});
    // The money owed is the balance list's summary of every member: its statement is the one
    // bench_balance_reports holds to the best written for it ("balance summary"); here it is held to
    // itself read bare, after the look-up of the member-code bounds.
    if (every) {
        const QList<BestLine::Statement> owed{
            {bounds, {}}, {BalanceItems::memberStatement(d, *every), BalanceItems::params(*every)}};
        time({QStringLiteral("glance money owed, every member"),
              5,
              owed,
              {},
              owed,
              [&db] { GlanceFigures::readMoneyOwed(db); },
              false});
    }
    return 0;
}
