// Times the payment windows' work over the benchmark shop (50,000 members, 2 million ledger rows by
// default), each beside the bare SQL doing the same work:
// - the save of an advance receipt against the bare transaction that writes the same rows: the counter
//   update and one insert;
// - the save of a five-line balance receipt against the bare transaction writing the same rows: the
//   counter update, the five rows and the blacklist update;
// - a member's open items against one indexed point query, and the balance window's member lookup
//   against one scan of the ledger.
// The rows a run adds are taken out again at the end, and the blacklist marks its receipts clear are put
// back, so the shop serves the next benchmark as it was.
//
// Run by hand: bench_payments_save [shop options, see ShopGenerator.h] [--runs N]
#include "AdvanceReceipts.h"
#include "BalanceCollection.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "ColumnKept.h"
#include "Connection.h"
#include "FreedMemory.h"
#include "ShopGenerator.h"
#include "SqlValue.h"
#include "balance/BalanceLists.h"
#include "lookup/LookupQuery.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr int LinesPerReceipt = 5;
const QString BenchUser = QStringLiteral("BENCH");

// Five charged discs the member owes on, under document `docNo`: charged 30, 10 paid at the return.
void chargeItems(Connection& db, const QString& member, const QString& docNo, QDate date)
{
    Transaction t(db);
    QStringList groups;
    QVariantList params;
    for (int k = 0; k < LinesPerReceipt; ++k) {
        groups << QStringLiteral("('BENCH', ?, ?, ?, 'V', ?, 30, 30, 0, 10, 20, 'D', ?)");
        params << SqlValue::date(date) << docNo << member << QStringLiteral("B%1").arg(k) << BenchUser;
    }
    db.execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                              "FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, "
                              "FUSERNAME) VALUES ") +
                   groups.join(QLatin1String(", ")),
               params);
    t.commit();
}

// The rows of a balance save written bare: the counter set, the five rows, the blacklist mark.
void bareBalanceSave(Connection& db, qint64 number, const QString& member, const QList<CollectionLine>& lines,
                     QDate date)
{
    QStringList groups;
    QVariantList params;
    const QString receiptNo = QString::number(number).rightJustified(5, QLatin1Char('0'));
    for (const CollectionLine& line : lines) {
        groups << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'B', ?)");
        params << receiptNo << SqlValue::date(date) << line.item.docNo << member << line.item.mediaType
               << line.item.mediaCode << QVariant::fromValue(line.amount) << QVariant::fromValue(line.payable)
               << QVariant::fromValue(line.discount) << QVariant::fromValue(line.paid)
               << QVariant::fromValue(line.balance()) << BenchUser;
    }
    Transaction t(db);
    db.execute(QStringLiteral("UPDATE CONTROL SET FRECNO = ?"), {QString::number(number)});
    db.execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                              "FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, "
                              "FUSERNAME) VALUES ") +
                   groups.join(QLatin1String(", ")),
               params);
    db.execute(QStringLiteral("UPDATE MASCUST SET FDELETED = NULL WHERE FCUSTCODE = ?"), {member});
    t.commit();
}

QList<CollectionLine> paidOnDocument(const QList<CollectionLine>& open, const QString& docNo)
{
    QList<CollectionLine> lines;
    for (CollectionLine line : open) {
        if (line.item.docNo != docNo)
            continue;
        line.paid = Money::fromPaise(1000);
        lines << line;
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QCoreApplication app(argc, argv);
    QStringList rest;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        app.arguments().mid(1),
        {QStringLiteral("[--runs N]"), {QStringLiteral("--runs N  the runs of each line (51)")}}, &rest);
    const qsizetype runsAt = rest.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt >= 0 && runsAt + 1 < rest.size() ? rest.at(runsAt + 1).toInt() : 51;
    try {
        auto shop = ShopGenerator::openShop(options);
        Connection& db = *shop;
        std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));

        const QDate date = options.sizes.lastDay.isValid() ? options.sizes.lastDay : QDate::currentDate();
        Recordset members = db.query(QStringLiteral("SELECT FCUSTCODE FROM MASCUST ORDER BY FCUSTCODE"));
        QStringList codes;
        for (members.moveFirst(); !members.eof(); members.moveNext())
            codes << members.text(QStringLiteral("FCUSTCODE"));
        if (codes.size() < 2) {
            std::fprintf(stderr, "the shop has too few members\n");
            return 1;
        }

        const QVariant counterBefore = db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL"));
        const auto restore = [&] {
            Transaction t(db);
            db.execute(QStringLiteral("DELETE FROM RECDETL WHERE FUSERNAME = ?"), {BenchUser});
            db.execute(QStringLiteral("UPDATE CONTROL SET FRECNO = ?"), {counterBefore});
            t.commit();
        };
        restore();

        // Advances. The members' ledger pages are read in first (a rolled-back insert for each), so that
        // neither side pays for bringing them in.
        int i = 0;
        const Money advance = Money::fromPaise(50000);
        for (int run = 0; run < runs; ++run) {
            Transaction t(db);
            AdvanceReceipts::add(t, {QString(), date, codes.at((run * 131) % codes.size()), BenchUser},
                                 advance);
        }
        const double advanceSave = BenchTiming::medianMs(runs, [&] {
            const QString member = codes.at((i++ * 131) % codes.size());
            Transaction t(db);
            AdvanceReceipts::add(t, {QString(), date, member, BenchUser}, advance);
            t.commit();
        });
        i = 0;
        qint64 next = db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toLongLong();
        const double advanceBare = BenchTiming::medianMs(runs, [&] {
            const QString member = codes.at((i++ * 131) % codes.size());
            ++next;
            Transaction t(db);
            db.execute(QStringLiteral("UPDATE CONTROL SET FRECNO = ?"), {QString::number(next)});
            db.execute(QStringLiteral("INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, "
                                      "FMEDIACODE, FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, "
                                      "FUSERNAME) VALUES (?, ?, 'XXXX', ?, 'X', 'X', ?, ?, 0, ?, 0, 'A', ?)"),
                       {QString::number(next), SqlValue::date(date), member, QVariant::fromValue(advance),
                        QVariant::fromValue(advance), QVariant::fromValue(advance), BenchUser});
            t.commit();
        });

        // Balance receipts of five open items each, on members spread over the shop: each run charges the
        // items first (untimed), loads them, saves them; the bare run writes the same rows for another
        // member's five items.
        std::vector<double> loads;
        std::vector<double> points;
        std::vector<double> saves;
        std::vector<double> bares;
        // A balance receipt clears its member's blacklist mark: the marks as they were are put back.
        QStringList paying;
        for (int run = 0; run < runs; ++run)
            paying << codes.at((run * 997) % codes.size()) << codes.at((run * 997 + 1) % codes.size());
        ColumnKept marks(db, QStringLiteral("MASCUST"), QStringLiteral("FDELETED"),
                         QStringLiteral("FCUSTCODE"), paying);
        for (int run = 0; run < runs; ++run) {
            const QString member = codes.at((run * 997) % codes.size());
            const QString docNo = QStringLiteral("BS%1").arg(run);
            chargeItems(db, member, docNo, date);
            QList<CollectionLine> open;
            loads.push_back(
                BenchTiming::medianMs(1, [&] { open = BalanceCollection::openLines(db, member); }));
            const QString receiptNo =
                QString::number(1 + (run * 7919) % 500000).rightJustified(5, QLatin1Char('0'));
            points.push_back(BenchTiming::medianMs(
                1, [&] { db.query(QStringLiteral("SELECT * FROM RECDETL WHERE FRECNO = ?"), {receiptNo}); }));

            CollectionSave request;
            request.header = {QString(), date, member, BenchUser};
            request.lines = paidOnDocument(open, docNo);
            saves.push_back(BenchTiming::medianMs(1, [&] {
                if (BalanceCollection::save(db, request).outcome != CollectionSaveResult::Outcome::Saved)
                    std::printf("balance save refused for %s\n", qPrintable(member));
            }));

            const QString other = codes.at((run * 997 + 1) % codes.size());
            const QString otherDoc = QStringLiteral("BB%1").arg(run);
            chargeItems(db, other, otherDoc, date);
            const QList<CollectionLine> bareLines =
                paidOnDocument(BalanceCollection::openLines(db, other), otherDoc);
            const qint64 number = db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toLongLong() + 1;
            bares.push_back(
                BenchTiming::medianMs(1, [&] { bareBalanceSave(db, number, other, bareLines, date); }));
        }

        const auto median = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            return values.empty() ? 0.0 : values[values.size() / 2];
        };
        const LookupRequest lookup = BalanceLists::memberLookup(true, db.dialect());
        const int scans = std::max(3, runs / 10);
        const double lookupMs = BenchTiming::medianMs(scans, [&] { runLookup(db, lookup); });
        const double scanMs = BenchTiming::medianMs(
            scans, [&] { db.scalar(QStringLiteral("SELECT SUM(FPAID) FROM RECDETL")); });
        restore();
        marks.putBack();

        std::printf("median of %d runs (the lookup and the scan: %d)\n", runs, scans);
        BenchTiming::printHeader();
        BenchTiming::printLine(QStringLiteral("advance save (counter, \"A\" row)"), advanceSave, advanceBare);
        BenchTiming::printLine(QStringLiteral("balance save of 5 lines"), median(saves), median(bares));
        BenchTiming::printLine(QStringLiteral("open items of a member"), median(loads), median(points), 3.0);
        BenchTiming::printLine(QStringLiteral("member lookup while adding"), lookupMs, scanMs);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
