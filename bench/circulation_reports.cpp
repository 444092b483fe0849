// Times the circulation and media reports on the benchmark shop, each written whole to its file beside the
// bare SELECT reading the same rows by the same statement (the preview is not shown): the issued and the
// returned list over one month, the pending summary over ten years, the home-delivery issue list of one
// employee over a year, the media history of every disc over a month and of one disc over ten years, one
// category's media listing and the web export of ten years. Prints each statement's plan (none may scan
// CIRCULATE whole) and the peak memory of the issued list over all ten years, in a process of its own.
// Run by hand: bench_circulation_reports [shop options, see ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "EveryIssue.h"
#include "ReportBenchShop.h"
#include "ShopGenerator.h"
#include "homedelivery/HomeDeliveryIssueReport.h"
#include "issued/IssuedListReport.h"
#include "issued/IssuedRows.h"
#include "issued/PendingSummaryReport.h"
#include "listing/MediaListingReport.h"
#include "media/MediaHistoryReport.h"
#include "returned/ReturnedListReport.h"
#include "webexport/WebExport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <functional>

namespace
{

// A report of the benchmark: the statements its bare read runs, and the writing of its file.
struct Statement {
    QString sql;
    QVariantList values;
};
struct Case {
    QString name;
    int runs;
    QList<Statement> statements;
    std::function<void(const QString& path)> write;
    bool keptFile = false; // a file the shop keeps, replaced by the next run; else the preview removes it
};

template <class Report> Case caseOf(const QString& name, int runs, const Report& report)
{
    return {name, runs, {{report.statement(), report.params()}}, [report](const QString& path) {
                report.write(path);
            }};
}

QList<Case> cases(Connection& db)
{
    const QDate last = db.scalar(QStringLiteral("SELECT MAX(FDOI) FROM CIRCULATE")).toDateTime().date();
    const QDate monthFrom = last.addMonths(-2);
    const ReportDates month = reportDates(monthFrom, monthFrom.addMonths(1).addDays(-1));
    const ReportDates year = reportDates(last.addYears(-1).addDays(1), last);
    const ReportDates tenYears = reportDates(last.addYears(-11), last);
    const QString all = QStringLiteral("All");
    const QString firstCode = QStringLiteral("0000000");
    const QString lastCode = QStringLiteral("ZZZZZZZ");
    const QString disc = db.scalar(QStringLiteral("SELECT MIN(FMEDIACODE) FROM CIRCULATE")).toString();

    const IssuedListReport issued(db, {{month, all}, false});
    const CirculationCriteria issuedRange{month, all};
    const PendingSummaryReport pending(db, {{tenYears, all}, Clock::today()});
    const CirculationCriteria pendingRange{tenYears, all};
    const MediaListingReport listing(db, {QStringLiteral("D"), firstCode, lastCode, QStringLiteral("0"),
                                          QStringLiteral("ZZZZZZZZZZZZZZZZZZZZ"), QStringLiteral("0000"),
                                          QStringLiteral("ZZZZ"), QStringLiteral("0000"),
                                          QStringLiteral("ZZZZ"), QStringLiteral("N"), false});
    const WebExport export_(db, tenYears);
    return {
        {QStringLiteral("ISSUEDDATEWISE, one month"),
         5,
         {{issued.statement(), IssuedRows::params(issuedRange)}},
         [issued](const QString& path) { issued.write(path); }},
        caseOf(QStringLiteral("RETURNDATEWISE, one month"), 5, ReturnedListReport(db, {{month, all}, false})),
        {QStringLiteral("pending summary, ten years"),
         5,
         {{pending.statement(), IssuedRows::params(pendingRange)}},
         [pending](const QString& path) { pending.write(path); }},
        caseOf(
            QStringLiteral("HDISSUELIST, employee E3, one year"), 3,
            HomeDeliveryIssueReport(db, {{year, all}, QStringLiteral("E3"), QStringLiteral("EMPLOYEE 3")})),
        caseOf(QStringLiteral("MEDIAHIST, every disc, one month"), 5,
               MediaHistoryReport(db, {{month, all}, firstCode, lastCode})),
        caseOf(QStringLiteral("MEDIAHIST, one disc, ten years"), 9,
               MediaHistoryReport(db, {{tenYears, all}, disc, disc})),
        caseOf(QStringLiteral("MEDIAWISELIST, every disc, one month"), 5,
               MediaHistoryReport(
                   db, {{month, all}, firstCode, lastCode, MediaHistoryReport::Columns::WithoutUsers})),
        {QStringLiteral("MASMEDIALIST, category D by name"),
         5,
         {{listing.statement(), listing.params()}, {MediaListingReport::widthStatement(), {}}},
         [listing](const QString& path) { listing.write(path); }},
        {QStringLiteral("EXPORTWEB, ten years"),
         3,
         {{export_.statement(), export_.params()}},
         [export_](const QString& path) { export_.write(path); },
         true},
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

    if (rest.contains(QStringLiteral("--peak"))) { // the child that measures the peak memory
        everyIssue(db).write(path);
        std::printf("%lld\n", BenchProbe::peakMemoryKb());
        return 0;
    }

    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    const QList<Case> all = cases(db);
    for (const Case& c : all) {
        std::printf("%s, plan:\n", qPrintable(c.name));
        for (const Statement& s : c.statements)
            BenchProbe::printPlan(db, s.sql, s.values);
    }
    std::printf("\n");
    BenchTiming::printHeader();
    for (const Case& c : all) {
        qint64 rows = 0;
        const double bare = BenchTiming::medianMs(c.runs, [&] {
            rows = 0;
            for (const Statement& s : c.statements)
                rows += BenchProbe::readAll(db, s.sql, s.values);
        });
        // A report file is removed after it is written, as the preview does when it closes.
        const double ms = BenchTiming::medianMs(c.runs, [&] {
            c.write(path);
            if (!c.keptFile)
                QFile::remove(path);
        });
        BenchTiming::printLine(QStringLiteral("%1 (%2 rows)").arg(c.name).arg(rows), ms, bare);
    }
    QFile::remove(path);

    const qint64 peakKb = BenchProbe::peakMemoryOfChildKb(arguments + QStringList{QStringLiteral("--peak")});
    BenchTiming::printLimitLine(QStringLiteral("peak memory, ISSUEDDATEWISE over ten years"),
                                double(peakKb) / 1024, 200, "MB");
    return 0;
}
