// Times the collection reports on the benchmark shop: the daily collection for one day and for one year,
// the home-delivery collections of one employee over a month and the amounts per media summary over a
// year, each written whole to its report file beside the bare SELECT of the same rows and joins read to
// its end with nothing written and beside the best statement for its rows (see BestLine.h). Then
// the peak memory of the one-day and the one-year daily collection, each in a process of its own that
// writes only that report.
// Run by hand: bench_collection_reports [shop options, see ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "BestLine.h"
#include "Clock.h"
#include "Connection.h"
#include "Dialect.h"
#include "FreedMemory.h"
#include "ReportBenchShop.h"
#include "ShopGenerator.h"
#include "daily/DailyCollectionReport.h"
#include "homedelivery/HomeDeliveryReport.h"
#include "mediawise/MediawiseProfitReport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <functional>

namespace
{

// A report of the benchmark: its statement and values, the writing of its file, and the best statement
// found for the same rows in the same order (it takes the same values).
struct Case {
    QString name;
    int runs;
    QString sql;
    QVariantList values;
    std::function<void(const QString& path)> write;
    QString best;
    double allowedRatio;
};

template <class Report>
Case caseOf(const QString& name, int runs, const Report& report, const QString& best,
            double allowedRatio = 1.5)
{
    return {name,
            runs,
            report.statement(),
            report.params(),
            [report](const QString& path) { report.write(path); },
            best,
            allowedRatio};
}

// ---- The best statements. Each reads the range of receipt dates from the date index and names every row
// from the covering indexes of code and name; the orders are the reports' own.

// The daily collection of every category: the receipt rows of the dates with their members, each disc
// named by its row, joined (the shop holds each media code once).
QString bestDaily(const Dialect& d)
{
    return QStringLiteral(
               "SELECT U.FCUSTCODE, U.FCUSTNAME, R.FRECNO, R.FRECDATE, R.FMEDIATYPE, R.FENTMODE, "
               "M.FMEDIANAME, R.FPAID, R.FDISCOUNT, R.FPAYABLE, R.FUSERNAME, R.FMEDIACODE FROM RECDETL "
               "R JOIN MASCUST U ON U.FCUSTCODE = R.FCUSTCODE LEFT JOIN MASMEDIA M ON "
               "M.FMEDIACODE = R.FMEDIACODE WHERE R.FRECDATE >= ? AND R.FRECDATE < ? "
               "ORDER BY R.FRECDATE, ") +
           d.textOrderKey(QStringLiteral("R.FRECNO")) + QStringLiteral(", ") +
           d.textKeyNullsFirst(QStringLiteral("R.FMEDIACODE")) + QStringLiteral(", ") +
           d.textKeyNullsFirst(QStringLiteral("R.FDOCNO"));
}

// The collections of one delivery man's issues, every category: the receipt rows of the dates joined to
// their loans of that employee.
QString bestHomeDelivery(const Dialect& d)
{
    return QStringLiteral(
               "SELECT U.FCUSTCODE, U.FCUSTNAME, M.FMEDIACODE, M.FMEDIANAME, M.FMEDIATYPE, G.FLANGDESC, "
               "R.FRECNO, R.FRECDATE, R.FDOCNO, R.FPAID, R.FDISCOUNT, R.FPAYABLE FROM RECDETL R "
               "JOIN CIRCULATE C ON C.FDOCNO = R.FDOCNO AND C.FMEDIATYPE = R.FMEDIATYPE "
               "AND C.FMEDIACODE = R.FMEDIACODE AND C.FCUSTCODE = R.FCUSTCODE "
               "JOIN MASMEDIA M ON M.FMEDIACODE = C.FMEDIACODE JOIN MASCUST U ON U.FCUSTCODE = C.FCUSTCODE "
               "JOIN MASLANG G ON G.FLANGCODE = M.FLANGCODE WHERE R.FRECDATE >= ? AND R.FRECDATE < ? "
               "AND C.FEMPCODE = ? ORDER BY R.FRECDATE, ") +
           d.textOrderKey(QStringLiteral("R.FRECNO")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("C.FCUSTCODE")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("C.FMEDIACODE")) + QStringLiteral(", ") +
           d.textOrderKey(QStringLiteral("R.FDOCNO"));
}

// What each disc of a media-code range earned in the dates, every category, one line per disc: the
// receipt rows summed per disc and member first, then joined to the discs, languages and members (a
// member stored twice counts twice, as a join of the rows would).
QString bestMediawiseSummary(const Dialect& d)
{
    return QStringLiteral(
               "SELECT M.FMEDIACODE, M.FMEDIANAME, G.FLANGDESC, SUM(P.FPAID) FROM (SELECT FMEDIACODE, "
               "FCUSTCODE, SUM(COALESCE(FPAID, 0)) AS FPAID FROM RECDETL WHERE FRECDATE >= ? "
               "AND FRECDATE < ? AND ") +
           d.notIndexed(QStringLiteral("FMEDIACODE")) +
           QStringLiteral(" BETWEEN ? AND ? GROUP BY FMEDIACODE, FCUSTCODE) P "
                          "JOIN MASMEDIA M ON M.FMEDIACODE = P.FMEDIACODE "
                          "JOIN MASCUST U ON U.FCUSTCODE = P.FCUSTCODE "
                          "JOIN MASLANG G ON G.FLANGCODE = M.FLANGCODE GROUP BY M.FMEDIACODE, M.FMEDIANAME, "
                          "M.FACTOR, M.FMEDIATYPE, M.FLANGCODE, G.FLANGDESC ORDER BY ") +
           d.textKeyNullsFirst(QStringLiteral("M.FMEDIATYPE")) + QStringLiteral(", ") +
           d.textKeyNullsFirst(QStringLiteral("G.FLANGDESC")) + QStringLiteral(", ") +
           d.textKeyNullsFirst(QStringLiteral("M.FMEDIANAME")) + QStringLiteral(", ") +
           d.textKeyNullsFirst(QStringLiteral("M.FMEDIACODE"));
}

QList<Case> cases(Connection& db)
{
    // The shop's last full year and a day in its middle, whatever day the shop was generated on.
    const QDate last = db.scalar(QStringLiteral("SELECT MAX(FRECDATE) FROM RECDETL")).toDateTime().date();
    const QDate yearTo = last.addMonths(-1);
    const QDate yearFrom = yearTo.addYears(-1).addDays(1);
    const QDate day = yearTo.addMonths(-6);
    const QString all = QStringLiteral("All");
    const Dialect& d = db.dialect();
    return {
        caseOf(QStringLiteral("DAILYCOLL, one day"), 9,
               DailyCollectionReport(db, {reportDates(day, day), all}), bestDaily(d)),
        caseOf(QStringLiteral("DAILYCOLL, one year"), 3,
               DailyCollectionReport(db, {reportDates(yearFrom, yearTo), all}), bestDaily(d),
               BenchTiming::HeavyReportRatio),
        caseOf(QStringLiteral("HDLIST, employee E3, one month"), 5,
               HomeDeliveryReport(db, {reportDates(day, day.addMonths(1).addDays(-1)), all,
                                       QStringLiteral("E3"), QStringLiteral("EMPLOYEE 3")}),
               bestHomeDelivery(d)),
        caseOf(QStringLiteral("MEDIAWISEPROF summary, one year"), 3,
               MediawiseProfitReport(db, {reportDates(yearFrom, yearTo), all, QStringLiteral("0000000"),
                                          QStringLiteral("ZZZZZZZ"), true}),
               bestMediawiseSummary(d)),
    };
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    QStringList rest;
    const QStringList arguments = app.arguments().mid(1);
    // The child that measures one report's peak memory: --peak N. It does not hold the shop's file in
    // memory, which would count in its peak.
    const bool child = arguments.contains(QStringLiteral("--peak"));
    const ReportBenchShop shop(
        arguments, {}, &rest, child ? ReportBenchShop::Residence::NotHeld : ReportBenchShop::Residence::Held);
    Connection& db = shop.db();
    const QString path = shop.file(QStringLiteral("REP001.Prn"));
    const QList<Case> all = cases(db);

    const qsizetype peak = rest.indexOf(QStringLiteral("--peak"));
    if (child) {
        all.at(rest.value(peak + 1).toInt()).write(path);
        std::printf("%lld\n", BenchProbe::peakMemoryKb());
        return 0;
    }

    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    // With --growth, the same reports on the shop half the size: the heavy ones (held to
    // HeavyReportRatio) are timed on it too, for their growth lines.
    const QList<Case> onBase = shop.base() ? cases(*shop.base()) : QList<Case>();
    // Each file is removed after it is written, as the preview does when it closes.
    const auto writer = [&path](const Case& written) -> std::function<void()> {
        return [&written, &path] {
            written.write(path);
            QFile::remove(path);
        };
    };
    BenchTiming::printHeader();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Case& c = all.at(i);
        const Case* baseCase =
            c.allowedRatio == BenchTiming::HeavyReportRatio && !onBase.isEmpty() ? &onBase.at(i) : nullptr;
        BestLine::time(db, {c.name,
                            c.runs,
                            {{c.sql, c.values}},
                            {},
                            {{c.best, c.values}},
                            writer(c),
                            true,
                            c.allowedRatio,
                            baseCase ? writer(*baseCase) : nullptr,
                            shop.base(),
                            baseCase ? QList<BestLine::Statement>{{baseCase->best, baseCase->values}}
                                     : QList<BestLine::Statement>()});
    }
    const double day = BenchTiming::medianMs(all.at(0).runs, [&] {
        all.at(0).write(path);
        QFile::remove(path);
    });
    BenchTiming::printLimitLine(QStringLiteral("DAILYCOLL, one day"), day, 100);
    QFile::remove(path);

    const qint64 dayKb = BenchProbe::peakMemoryOfChildKb(
        arguments + QStringList{QStringLiteral("--peak"), QStringLiteral("0")});
    const qint64 yearKb = BenchProbe::peakMemoryOfChildKb(
        arguments + QStringList{QStringLiteral("--peak"), QStringLiteral("1")});
    const double ratio = dayKb > 0 ? double(yearKb) / double(dayKb) : 0;
    std::printf("peak memory, DAILYCOLL one day %lld kB, one year %lld kB: %.2fx (target 1.5x: %s)\n", dayKb,
                yearKb, ratio, ratio <= 1.5 ? "ok" : "SLOW");
    return 0;
}
