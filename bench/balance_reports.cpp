// Times the balance list (check-list, detail, summary, blacklist save), the advance list and the member
// ledger on a shop ten years old, each beside the bare SQL that does the same work.
//
// Run by hand: bench_balance_reports [shop generator options, see bench/ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "ReportBenchShop.h"
#include "ShopGenerator.h"
#include "advance/AdvanceListReport.h"
#include "balance/BalanceListReport.h"
#include "balance/BalanceListing.h"
#include "balance/BlacklistSave.h"
#include "ledger/MemberLedgerReport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace
{

// The open items as one grouped join, bound, without the member sums.
const QString BareItems = QStringLiteral(
    "SELECT MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, RECDETL.FMEDIACODE, RECDETL.FDOCNO, "
    "COALESCE(RECDETL.FAMOUNT, 0), COALESCE(SUM(RECDETL.FPAID), 0), COALESCE(SUM(RECDETL.FDISCOUNT), 0), "
    "MASCUST.FDELETED FROM CIRCULATE, MASMEDIA, MASCUST, MASLANG, RECDETL "
    "WHERE CIRCULATE.FMEDIACODE = MASMEDIA.FMEDIACODE AND CIRCULATE.FCUSTCODE = MASCUST.FCUSTCODE "
    "AND MASMEDIA.FLANGCODE = MASLANG.FLANGCODE AND CIRCULATE.FDOI >= ? AND CIRCULATE.FDOI < ? "
    "AND CIRCULATE.FCUSTCODE BETWEEN ? AND ? AND RECDETL.FDOCNO = CIRCULATE.FDOCNO "
    "AND RECDETL.FMEDIATYPE = CIRCULATE.FMEDIATYPE AND RECDETL.FMEDIACODE = CIRCULATE.FMEDIACODE "
    "AND RECDETL.FCUSTCODE = CIRCULATE.FCUSTCODE AND CIRCULATE.FDOR IS NOT NULL "
    "GROUP BY MASCUST.FCUSTCODE, MASCUST.FCUSTNAME, RECDETL.FMEDIACODE, RECDETL.FDOCNO, RECDETL.FAMOUNT, "
    "MASCUST.FDELETED HAVING ROUND(COALESCE(RECDETL.FAMOUNT, 0) - SUM(COALESCE(RECDETL.FPAID, 0)) - "
    "SUM(COALESCE(RECDETL.FDISCOUNT, 0)), 2) > 0");

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    const ReportBenchShop shop(app.arguments().mid(1));
    Connection& db = shop.db();
    std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));
    const QString path = shop.file(QStringLiteral("REP001.Prn"));
    const int runs = 3;
    // A report written as its window writes it, then removed as the preview does when it closes.
    const auto previewed = [&path](auto write) {
        return [&path, write] {
            write();
            QFile::remove(path);
        };
    };

    const QDate last = db.scalar(QStringLiteral("SELECT MAX(FRECDATE) FROM RECDETL")).toDateTime().date();
    const ReportDates years = reportDates(last.addYears(-11), last);
    const ReportDates month = reportDates(last.addMonths(-1), last);
    const QString all = QStringLiteral("All");
    const QString from = QStringLiteral("0");
    const QString to = QStringLiteral("ZZZZZZZZ");
    const QString member =
        db.scalar(QStringLiteral("SELECT MIN(FCUSTCODE) FROM RECDETL WHERE FENTMODE = 'A'")).toString();

    BenchTiming::printHeader();
    const BalanceCriteria everything{years, all, from, to, false, BalanceCriteria::Type::All};
    const double bareItems = BenchTiming::medianMs(
        runs, [&] { BenchProbe::readAll(db, BareItems, BalanceItems::params(everything)); });
    QList<ListedMember> listed;
    BenchTiming::printLine(
        QStringLiteral("balance Listing, all, 10 years"),
        BenchTiming::medianMs(runs, [&] { listed = BalanceListing::members(db, everything); }), bareItems);
    const BalanceListReport balance(db, everything, all);
    BenchTiming::printLine(QStringLiteral("balance detail, all, 10 years"),
                           BenchTiming::medianMs(runs, previewed([&] { balance.writeDetail(path); })),
                           bareItems);
    BenchTiming::printLine(QStringLiteral("balance summary, all, 10 years"),
                           BenchTiming::medianMs(runs, previewed([&] { balance.writeSummary(path); })),
                           bareItems);
    const BalanceCriteria one{month, all, member, member, false, BalanceCriteria::Type::All};
    const double oneMember = BenchTiming::medianMs(runs, [&] { BalanceListing::members(db, one); });
    BenchTiming::printLimitLine(QStringLiteral("balance Listing, one member, month"), oneMember, 100);
    std::printf("(%lld members listed)\n", qint64(listed.size()));

    // The save of 5,000 listed members, each keeping its mark, against the bare transaction that writes the
    // same marks.
    // The generated shop may leave no item open (each charge unpaid at its return is paid by a later "B"
    // row): the check-list is then made up to 5,000 rows from the first members in code order, each with
    // the mark it holds, as a Listing of them would show it.
    QList<BlacklistRow> rows;
    QVariantList marked[2]; // regular, blacklisted
    for (qsizetype i = 0; i < listed.size() && rows.size() < 5000; ++i) {
        const ListedMember& m = listed.at(i);
        rows.append({m.code, m.blacklisted, m.blacklisted});
        marked[m.blacklisted ? 1 : 0] << m.code;
    }
    if (rows.isEmpty()) {
        RowStream members =
            db.stream(QStringLiteral("SELECT FCUSTCODE, FDELETED FROM MASCUST ORDER BY ") +
                      db.dialect().textOrderKey(QStringLiteral("FCUSTCODE")) + db.dialect().limit(5000));
        while (members.next()) {
            const bool blacklisted = members.text(1) == QLatin1String("B");
            rows.append({members.text(0), blacklisted, blacklisted});
            marked[blacklisted ? 1 : 0] << members.text(0);
        }
    }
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

    const AdvanceListReport advances(db, {years, from, to});
    // Read once untimed: the balance reports before it leave none of these pages in the caches, which
    // would otherwise count against whichever of the two is timed first.
    BenchProbe::readAll(db, advances.statement(), advances.params());
    BenchTiming::printLine(QStringLiteral("advance list, all, 10 years"),
                           BenchTiming::medianMs(runs, previewed([&] { advances.write(path); })),
                           BenchTiming::medianMs(runs, [&] {
                               BenchProbe::readAll(db, advances.statement(), advances.params());
                           }));

    const MemberLedgerReport ledger(db, {years, from, to});
    const QVariant earliest =
        db.scalar(QStringLiteral("SELECT MIN(FRECDATE) FROM RECDETL WHERE FENTMODE = 'A'"));
    BenchTiming::printLine(QStringLiteral("member ledger, all, 10 years"),
                           BenchTiming::medianMs(runs, previewed([&] { ledger.write(path); })),
                           BenchTiming::medianMs(runs, [&] {
                               BenchProbe::readAll(db, ledger.memberStatement(), ledger.params() << earliest);
                               BenchProbe::readAll(db, ledger.rowStatement(), ledger.params() << earliest);
                           }));
    const MemberLedgerReport oneLedger(db, {years, member, member});
    const double oneMemberLedger = BenchTiming::medianMs(runs, previewed([&] { oneLedger.write(path); }));
    BenchTiming::printLimitLine(QStringLiteral("member ledger, one member, 10 years"), oneMemberLedger, 100);
    QFile::remove(path);
    return 0;
}
