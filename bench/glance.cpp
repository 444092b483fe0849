// Times the figures of the shop-at-a-glance charts on the benchmark shop, for the default period (the last
// 30 days of the shop) and for 12 months: each chart's figures read as the window reads them, beside the
// program's statements read bare and beside the best statements found for the same rows in the same order
// (see BestLine.h); target 1.5x the best. Then whether the figures equal the reports' own totals on this
// shop: the takings of each of the last 30 days and of the 12 months against the daily collection, the
// discs out against the pending summary, the money owed against the balance list's summary. And the
// window's whole read of the four charts for each period, on a connection of its own, against its limit.
// Run by hand: bench_glance [shop options, see ShopGenerator.h] [--plans]
#include "BenchTiming.h"
#include "BestLine.h"
#include "Clock.h"
#include "Connection.h"
#include "Dialect.h"
#include "FreedMemory.h"
#include "GlanceFigures.h"
#include "GlanceWindowRead.h"
#include "ReportBenchShop.h"
#include "ShopGenerator.h"
#include "balance/BalanceItems.h"
#include "balance/BalanceListReport.h"
#include "daily/DailyCollectionReport.h"
#include "issued/PendingSummaryReport.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <tuple>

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

// Where the collator compares the codes (see Dialect::groupsCodesByNumber): the loans of the dates counted
// per disc code as written, each loan weighted by the members its code meets (each code of the register
// counted once, in the register's own order; a code written as no member's is looked up), and only then
// joined to the discs and languages and counted per title (a title's first code among the discs whose
// loans meet a member): the collator hashes each disc code of the dates once, and no member code of a
// loan. Elsewhere the loans counted per disc and member first (one row each instead of every loan), then
// joined to the discs, members and languages and counted per title.
QString bestTopTitles(const Dialect& d)
{
    if (!d.groupsCodesByNumber())
        return QStringLiteral(
                   "SELECT M.FMEDIANAME, M.FMEDIATYPE, MIN(M.FMEDIACODE), SUM(P.N) FROM (SELECT "
                   "FMEDIACODE, FCUSTCODE, COUNT(*) AS N FROM CIRCULATE WHERE FDOI >= ? AND FDOI < ? "
                   "GROUP BY FMEDIACODE, FCUSTCODE) P JOIN MASMEDIA M ON M.FMEDIACODE = P.FMEDIACODE "
                   "JOIN MASCUST U ON U.FCUSTCODE = P.FCUSTCODE JOIN MASLANG G ON G.FLANGCODE = "
                   "M.FLANGCODE GROUP BY M.FMEDIANAME, M.FMEDIATYPE ORDER BY SUM(P.N) DESC, ") +
               d.textOrderKey(QStringLiteral("MIN(M.FMEDIACODE)")) + d.limit(GlanceFigures::TopTitles);
    const QString members =
        QStringLiteral("SELECT CC, MAX(K) AS K FROM (SELECT ") + d.exactText(QStringLiteral("FCUSTCODE")) +
        QStringLiteral(" AS CC, COUNT(*) OVER (PARTITION BY FCUSTCODE) AS K FROM MASCUST) X GROUP BY CC");
    const QString weight =
        QStringLiteral("COALESCE(B.K, (SELECT COUNT(*) FROM MASCUST U WHERE U.FCUSTCODE = L.FCUSTCODE))");
    const QString disc = d.exactText(QStringLiteral("L.FMEDIACODE"));
    const QString discs = QStringLiteral("SELECT ") + disc + QStringLiteral(" AS MC, SUM(") + weight +
                          QStringLiteral(") AS N FROM CIRCULATE L LEFT JOIN (") + members +
                          QStringLiteral(") B ON B.CC = ") + d.exactText(QStringLiteral("L.FCUSTCODE")) +
                          QStringLiteral(" WHERE L.FDOI >= ? AND L.FDOI < ? GROUP BY ") + disc;
    const QString first = QStringLiteral("MIN(%1)").arg(
        d.caseInsensitive(QStringLiteral("CASE WHEN D.N > 0 THEN M.FMEDIACODE END")));
    return QStringLiteral("SELECT M.FMEDIANAME, M.FMEDIATYPE, ") + first +
           QStringLiteral(", SUM(D.N) FROM (") + discs +
           QStringLiteral(") D JOIN MASMEDIA M ON M.FMEDIACODE = ") +
           d.caseInsensitive(QStringLiteral("D.MC")) +
           QStringLiteral(" JOIN MASLANG G ON G.FLANGCODE = M.FLANGCODE GROUP BY M.FMEDIANAME, M.FMEDIATYPE "
                          "HAVING SUM(D.N) > 0 ORDER BY SUM(D.N) DESC, ") +
           d.textOrderKey(first) + d.limit(GlanceFigures::TopTitles);
}

// ---- The reports' totals, read from their files.

QStringList reportLines(const QString& path)
{
    QFile file(path);
    const QStringList lines = file.open(QIODevice::ReadOnly)
                                  ? QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))
                                  : QStringList();
    QFile::remove(path);
    return lines;
}

// The daily collection's Paid total ("0" when no line).
QString dailyPaid(Connection& db, const QDate& from, const QDate& to, const QString& path)
{
    if (!DailyCollectionReport(db, {reportDates(from, to), QStringLiteral("All")}).write(path))
        return QStringLiteral("0");
    for (const QString& line : reportLines(path)) {
        if (line.startsWith(QString(57, u' ') + QStringLiteral("Total")))
            return line.mid(81, 10).trimmed();
    }
    return QString();
}

bool takingsEqualTheDailyCollection(Connection& db, const GlancePeriod& days30, const GlancePeriod& months12,
                                    const QString& path)
{
    for (const GlanceFigures::TakingsBar& bar : GlanceFigures::readTakings(db, days30).bars) {
        if (bar.total().plainText() != dailyPaid(db, bar.start, bar.start, path))
            return false;
    }
    return GlanceFigures::readTakings(db, months12).total().plainText() ==
           dailyPaid(db, months12.from(), months12.to(), path);
}

bool discsOutEqualThePendingSummary(Connection& db, const QDate& today, const QString& path)
{
    std::array<qint64, GlanceFigures::DiscsOut::Bands> listed{};
    if (PendingSummaryReport(db, {{reportDates(QDate(1900, 1, 1), today), QStringLiteral("All")}, today})
            .write(path)) {
        for (const QString& line : reportLines(path)) {
            if (line.size() > 84 && line.at(74) == u'/' && line.at(77) == u'/')
                ++listed[GlanceFigures::DiscsOut::bandOf(line.mid(84).trimmed().toLongLong())];
        }
    }
    return GlanceFigures::readDiscsOut(db, today).counts == listed;
}

bool moneyOwedEqualsTheBalanceList(Connection& db, const QString& path)
{
    const std::optional<BalanceCriteria> every = GlanceFigures::everyMemberCriteria(db);
    QString total = QStringLiteral("0");
    if (every && BalanceListReport(db, *every, QStringLiteral("All")).writeSummary(path)) {
        for (const QString& line : reportLines(path)) {
            if (line.startsWith(QString(7, u' ') + QStringLiteral("Total")))
                total = line.mid(69, 8).trimmed();
        }
    }
    return GlanceFigures::readMoneyOwed(db).total.plainText() == total;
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
         {QStringLiteral("--plans  the plans of the statements and of the best ones, before their lines")}},
        &rest);
    const bool plans = rest.contains(QStringLiteral("--plans"));
    Connection& db = shop.db();
    const Dialect& d = db.dialect();
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));

    // The shop's last day as the window's today: its last receipt or its last issue, whichever is later
    // (the pending summary lists no disc issued after its day).
    const QDate today = db.scalar(QStringLiteral("SELECT MAX(D) FROM (SELECT MAX(FRECDATE) AS D FROM RECDETL "
                                                 "UNION ALL SELECT MAX(FDOI) FROM CIRCULATE) DAYS"))
                            .toDateTime()
                            .date();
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
              {{GlanceFigures::topTitlesStatement(d), GlanceFigures::topTitlesParams(p),
                GlanceFigures::TopTitlesMemory}},
              {},
              // The best statement counts before it joins: the server's workers only slow it down.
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

    // What the owner waits for: every chart of the default period within 1 s, of 12 months within 2 s. At
    // the first opening on the server that takes in the opening of the window's connections, which the
    // sign-in leaves to it (GlanceWindowRead.h).
    for (const bool first : {true, false}) {
        const QString opening = first ? QStringLiteral(", first opening") : QStringLiteral(", later opening");
        // A read that brought no chart, or failed, measured nothing: its line fails.
        for (const auto& [name, period, limit] :
             {std::tuple{QStringLiteral("last 30 days"), days30, 1000.0},
              std::tuple{QStringLiteral("12 months"), months12, 2000.0}}) {
            const GlanceWindowRead::Timed read =
                GlanceWindowRead::median(db.settings(), period, today, first);
            BenchTiming::printLimitLine(QStringLiteral("glance window, ") + name +
                                            QStringLiteral(", every chart") + opening,
                                        read.ms, limit, "ms", read.whole);
        }
    }

    const QString path = shop.file(QStringLiteral("REP001.Prn"));
    const auto yes = [](bool equal) { return equal ? "yes" : "NO"; };
    std::printf("\nglance figures equal the reports' totals: takings per day and for 12 months %s, "
                "discs out %s, money owed %s\n",
                yes(takingsEqualTheDailyCollection(db, days30, months12, path)),
                yes(discsOutEqualThePendingSummary(db, today, path)),
                yes(moneyOwedEqualsTheBalanceList(db, path)));
    return 0;
}
