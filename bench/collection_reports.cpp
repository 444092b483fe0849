// Times the collection reports on the benchmark shop: the daily collection for one day and for one year,
// the home-delivery collections of one employee over a month and the amounts per media summary over a
// year, each written whole to its report file beside the bare SELECT of the same rows and joins read to
// its end with nothing written. Then the peak memory of the one-day and the one-year daily collection,
// each in a process of its own that writes only that report.
// Run by hand: bench_collection_reports [shop options, see ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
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

// A report of the benchmark: its statement and values, and the writing of its file.
struct Case {
    QString name;
    int runs;
    QString sql;
    QVariantList values;
    std::function<void(const QString& path)> write;
};

template <class Report> Case caseOf(const QString& name, int runs, const Report& report)
{
    return {name, runs, report.statement(), report.params(),
            [report](const QString& path) { report.write(path); }};
}

QList<Case> cases(Connection& db)
{
    // The shop's last full year and a day in its middle, whatever day the shop was generated on.
    const QDate last = db.scalar(QStringLiteral("SELECT MAX(FRECDATE) FROM RECDETL")).toDateTime().date();
    const QDate yearTo = last.addMonths(-1);
    const QDate yearFrom = yearTo.addYears(-1).addDays(1);
    const QDate day = yearTo.addMonths(-6);
    const QString all = QStringLiteral("All");
    return {
        caseOf(QStringLiteral("DAILYCOLL, one day"), 9,
               DailyCollectionReport(db, {reportDates(day, day), all})),
        caseOf(QStringLiteral("DAILYCOLL, one year"), 3,
               DailyCollectionReport(db, {reportDates(yearFrom, yearTo), all})),
        caseOf(QStringLiteral("HDLIST, employee E3, one month"), 5,
               HomeDeliveryReport(db, {reportDates(day, day.addMonths(1).addDays(-1)), all,
                                       QStringLiteral("E3"), QStringLiteral("EMPLOYEE 3")})),
        caseOf(QStringLiteral("MEDIAWISEPROF summary, one year"), 3,
               MediawiseProfitReport(db, {reportDates(yearFrom, yearTo), all, QStringLiteral("0000000"),
                                          QStringLiteral("ZZZZZZZ"), true})),
    };
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    QStringList rest;
    const QStringList arguments = app.arguments().mid(1);
    const ReportBenchShop shop(arguments, &rest);
    Connection& db = shop.db();
    const QString path = shop.file(QStringLiteral("REP001.Prn"));
    const QList<Case> all = cases(db);

    // The child that measures one report's peak memory: --peak N.
    const qsizetype peak = rest.indexOf(QStringLiteral("--peak"));
    if (peak >= 0) {
        all.at(rest.value(peak + 1).toInt()).write(path);
        std::printf("%lld\n", BenchProbe::peakMemoryKb());
        return 0;
    }

    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    BenchTiming::printHeader();
    for (const Case& c : all) {
        qint64 rows = 0;
        const double bare =
            BenchTiming::medianMs(c.runs, [&] { rows = BenchProbe::readAll(db, c.sql, c.values); });
        // Each file is removed after it is written, as the preview does when it closes.
        const double ms = BenchTiming::medianMs(c.runs, [&] {
            c.write(path);
            QFile::remove(path);
        });
        BenchTiming::printLine(QStringLiteral("%1 (%2 rows)").arg(c.name).arg(rows), ms, bare);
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
