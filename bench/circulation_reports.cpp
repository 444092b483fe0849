// Times the circulation and media reports on the benchmark shop, each written whole to its file beside the
// bare SELECT reading the same rows by the same statement (the preview is not shown): the issued and the
// returned list over one month, the pending summary over ten years, the home-delivery issue list of one
// employee over a year, the media history of every disc over a month and of one disc over ten years, one
// category's media listing and the web export of ten years; each also beside the best statement written
// for its rows (see BestLine.h), with a checksum of each result. Prints each statement's plan (none may
// scan CIRCULATE whole) and the peak memory of the issued list over all ten years, in a process of its own.
// Run by hand: bench_circulation_reports [shop options, see ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "BestLine.h"
#include "Clock.h"
#include "Connection.h"
#include "EveryIssue.h"
#include "FreedMemory.h"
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

namespace
{

using BestLine::Statement;

// The best statements written for each report's rows, independently of the program's: the rows of
// CIRCULATE the range asks for found first by the index that holds them, then the names of each
// looked up; the order completed the way the report orders it.
class Best
{
public:
    explicit Best(const Dialect& d) : d(d) {}

    // Loans with their disc, member and language, by a condition on the loan, in an order of loan columns.
    QString loans(const QString& columns, const QString& condition, const QStringList& order) const
    {
        QStringList keys;
        for (const QString& column : order)
            keys << (column.endsWith(QLatin1String("FDOI")) || column.endsWith(QLatin1String("FDOR"))
                         ? d.orderNullsFirst(column, false)
                         : d.textKeyNullsFirst(column));
        return QStringLiteral("SELECT ") + columns +
               QStringLiteral(" FROM CIRCULATE L, MASMEDIA D, MASCUST M, MASLANG G WHERE ") + condition +
               QStringLiteral(" AND D.FMEDIACODE = L.FMEDIACODE AND M.FCUSTCODE = L.FCUSTCODE "
                              "AND G.FLANGCODE = D.FLANGCODE ORDER BY ") +
               keys.join(QStringLiteral(", "));
    }

private:
    const Dialect& d;
};

const QString IssuedColumns = QStringLiteral(
    "L.FDOCNO, M.FCUSTCODE, M.FCUSTNAME, D.FMEDIACODE, D.FMEDIANAME, D.FACTOR, D.FMEDIATYPE, G.FLANGDESC, "
    "L.FDOI, L.FDOR, L.FUSERISS, L.FUSERREC");

template <class Report>
std::function<void()> writing(const Report& report, const QString& path, bool kept = false)
{
    // A report file is removed after it is written, as the preview does when it closes.
    return [report, path, kept] {
        report.write(path);
        if (!kept)
            QFile::remove(path);
    };
}

template <class Report> QList<Statement> own(const Report& report)
{
    return {{report.statement(), report.params()}};
}

QList<BestLine::Report> cases(Connection& db, const QString& path)
{
    const Dialect& d = db.dialect();
    const Best best(d);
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
    const ReturnedListReport returned(db, {{month, all}, false});
    const PendingSummaryReport pending(db, {{tenYears, all}, Clock::today()});
    const CirculationCriteria pendingRange{tenYears, all};
    const HomeDeliveryIssueReport delivered(
        db, {{year, all}, QStringLiteral("E3"), QStringLiteral("EMPLOYEE 3")});
    const MediaHistoryReport everyDisc(db, {{month, all}, firstCode, lastCode});
    const MediaHistoryReport oneDisc(db, {{tenYears, all}, disc, disc});
    const MediaHistoryReport mediaWise(
        db, {{month, all}, firstCode, lastCode, MediaHistoryReport::Columns::WithoutUsers});
    const MediaListingReport listing(db, {QStringLiteral("D"), firstCode, lastCode, QStringLiteral("0"),
                                          QStringLiteral("ZZZZZZZZZZZZZZZZZZZZ"), QStringLiteral("0000"),
                                          QStringLiteral("ZZZZ"), QStringLiteral("0000"),
                                          QStringLiteral("ZZZZ"), QStringLiteral("N"), false});
    const WebExport export_(db, tenYears);

    const QString historyColumns = QStringLiteral(
        "M.FCUSTCODE, M.FCUSTNAME, D.FMEDIACODE, D.FMEDIANAME, D.FMEDIATYPE, G.FLANGDESC, L.FDOI, L.FDOR, "
        "L.FDOCNO");
    const QStringList historyOrder{QStringLiteral("L.FMEDIATYPE"), QStringLiteral("L.FMEDIACODE"),
                                   QStringLiteral("L.FDOI"), QStringLiteral("L.FDOCNO"),
                                   QStringLiteral("L.FCUSTCODE")};
    const QString inRange = QStringLiteral("L.FDOI >= ? AND L.FDOI < ?");
    QStringList exportKeys;
    for (const char* column : {"T.FCATDESC", "T.FLANGDESC", "T.FTYPEDESC", "T.FMEDIACODE"})
        exportKeys << d.textKeyNullsFirst(QLatin1String(column));

    return {
        {QStringLiteral("ISSUEDDATEWISE, one month"),
         5,
         {{issued.statement(), IssuedRows::params(issuedRange)}},
         {},
         {{best.loans(IssuedColumns, inRange,
                      {QStringLiteral("L.FDOI"), QStringLiteral("L.FDOCNO"), QStringLiteral("L.FCUSTCODE"),
                       QStringLiteral("L.FMEDIACODE")}),
           month.bounds()}},
         writing(issued, path)},
        {QStringLiteral("RETURNDATEWISE, one month"),
         5,
         own(returned),
         {},
         {{best.loans(QStringLiteral("L.FDOCNO, M.FCUSTCODE, M.FCUSTNAME, D.FMEDIACODE, D.FMEDIANAME, "
                                     "D.FACTOR, D.FMEDIATYPE, G.FLANGDESC, L.FDOI, L.FDOR, L.FFINE, "
                                     "L.FUSERISS, L.FUSERREC"),
                      QStringLiteral("L.FDOR >= ? AND L.FDOR < ?"),
                      {QStringLiteral("L.FDOR"), QStringLiteral("L.FCUSTCODE"), QStringLiteral("L.FDOCNO"),
                       QStringLiteral("L.FMEDIACODE")}),
           month.bounds()}},
         writing(returned, path)},
        {QStringLiteral("pending summary, ten years"),
         5,
         {{pending.statement(), IssuedRows::params(pendingRange)}},
         {},
         {{best.loans(
               IssuedColumns, QStringLiteral("L.FDOR IS NULL AND ") + inRange,
               {QStringLiteral("L.FCUSTCODE"), QStringLiteral("L.FDOI"), QStringLiteral("L.FMEDIACODE")}),
           tenYears.bounds()}},
         writing(pending, path)},
        {QStringLiteral("HDISSUELIST, employee E3, one year"),
         3,
         own(delivered),
         {},
         {{best.loans(QStringLiteral("M.FCUSTCODE, M.FCUSTNAME, D.FMEDIACODE, D.FMEDIANAME, D.FMEDIATYPE, "
                                     "G.FLANGDESC, L.FDOI, L.FDOR, L.FDOCNO"),
                      QStringLiteral("L.FEMPCODE = ? AND ") + inRange,
                      {QStringLiteral("L.FDOI"), QStringLiteral("L.FDOCNO"), QStringLiteral("L.FCUSTCODE"),
                       QStringLiteral("L.FMEDIACODE")}),
           QVariantList{QStringLiteral("E3")} + year.bounds()}},
         writing(delivered, path)},
        {QStringLiteral("MEDIAHIST, every disc, one month"),
         5,
         own(everyDisc),
         {},
         {{best.loans(historyColumns + QStringLiteral(", L.FUSERISS, L.FUSERREC"),
                      inRange + QStringLiteral(" AND L.FMEDIACODE >= ? AND L.FMEDIACODE <= ?"), historyOrder),
           month.bounds() + QVariantList{firstCode, lastCode}}},
         writing(everyDisc, path)},
        {QStringLiteral("MEDIAHIST, one disc, ten years"),
         9,
         own(oneDisc),
         {},
         {{best.loans(historyColumns + QStringLiteral(", L.FUSERISS, L.FUSERREC"),
                      QStringLiteral("L.FMEDIACODE = ? AND ") + inRange, historyOrder),
           QVariantList{disc} + tenYears.bounds()}},
         writing(oneDisc, path)},
        {QStringLiteral("MEDIAWISELIST, every disc, one month"),
         5,
         own(mediaWise),
         {},
         {{best.loans(historyColumns,
                      inRange + QStringLiteral(" AND L.FMEDIACODE >= ? AND L.FMEDIACODE <= ?"), historyOrder),
           month.bounds() + QVariantList{firstCode, lastCode}}},
         writing(mediaWise, path)},
        {QStringLiteral("MASMEDIALIST, category D by name"),
         5,
         {{listing.statement(), listing.params()}, {listing.widthStatement(), {}}},
         {},
         {{QStringLiteral(
               "SELECT T.FMEDIACODE, T.FMEDIANAME, T.FACTOR, G.FLANGDESC, Y.FTYPEDESC, T.FLOCATION, "
               "C.FCATDESC FROM MASMEDIA T, MASLANG G, MOVIETYPE Y, MASCAT C "
               "WHERE T.FMEDIATYPE = ? AND T.FMEDIACODE BETWEEN ? AND ? "
               "AND T.FMEDIANAME BETWEEN ? AND ? AND T.FLANGCODE BETWEEN ? AND ? "
               "AND T.FMOVIETYPE BETWEEN ? AND ? AND G.FLANGCODE = T.FLANGCODE "
               "AND Y.FMOVIETYPE = T.FMOVIETYPE AND C.FCATCODE = T.FMEDIATYPE ORDER BY ") +
               d.textKeyNullsFirst(QStringLiteral("T.FMEDIANAME")) + QStringLiteral(", ") +
               d.textKeyNullsFirst(QStringLiteral("T.FMEDIACODE")),
           {QStringLiteral("D"), firstCode, lastCode, QStringLiteral("0"),
            QStringLiteral("ZZZZZZZZZZZZZZZZZZZZ"), QStringLiteral("0000"), QStringLiteral("ZZZZ"),
            QStringLiteral("0000"), QStringLiteral("ZZZZ")}},
          {QStringLiteral("SELECT MAX(LENGTH(RTRIM(T.FMEDIANAME))), MAX(LENGTH(RTRIM(G.FLANGDESC))) "
                          "FROM MASMEDIA T, MASLANG G WHERE G.FLANGCODE = T.FLANGCODE"),
           {}}},
         writing(listing, path)},
        {QStringLiteral("EXPORTWEB, ten years"),
         3,
         own(export_),
         {},
         {{QStringLiteral(
               "SELECT T.FMEDIACODE, T.FMEDIANAME, T.FLANGDESC, T.FACTOR, T.FTYPEDESC, T.FCATDESC, "
               "T.FTAKEN FROM (SELECT A.FMEDIACODE, A.FMEDIANAME, B.FLANGDESC, A.FACTOR, "
               "C.FTYPEDESC, D.FCATDESC, A.FTAKEN FROM MASMEDIA A, MASLANG B, MOVIETYPE C, "
               "MASCAT D WHERE A.FDOP >= ? AND A.FDOP < ? AND (A.FSUSPEND IS NULL OR A.FSUSPEND <> 'T') "
               "AND B.FLANGCODE = A.FLANGCODE AND C.FMOVIETYPE = A.FMOVIETYPE "
               "AND D.FCATCODE = A.FMEDIATYPE) T ORDER BY ") +
               exportKeys.join(QStringLiteral(", ")),
           tenYears.bounds()}},
         writing(export_, path, true),
         false}, // a file for the web site, without a page header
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
    // --peak: the child that measures the peak memory, started by the benchmark itself.
    const ReportBenchShop shop(arguments, {}, &rest);
    Connection& db = shop.db();
    const QString path = shop.file(QStringLiteral("REP001.Prn"));

    if (rest.contains(QStringLiteral("--peak"))) { // the child that measures the peak memory
        everyIssue(db).write(path);
        std::printf("%lld\n", BenchProbe::peakMemoryKb());
        return 0;
    }

    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    const QList<BestLine::Report> all = cases(db, path);
    for (const BestLine::Report& report : all)
        BestLine::printPlans(db, report);
    std::printf("\n");
    BenchTiming::printHeader();
    for (const BestLine::Report& report : all)
        BestLine::time(db, report);
    QFile::remove(path);

    const qint64 peakKb = BenchProbe::peakMemoryOfChildKb(arguments + QStringList{QStringLiteral("--peak")});
    BenchTiming::printLimitLine(QStringLiteral("peak memory, ISSUEDDATEWISE over ten years"),
                                double(peakKb) / 1024, 200, "MB");
    return 0;
}
