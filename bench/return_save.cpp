// Times taking discs back over the benchmark shop: saving a return receipt of five discs against the bare
// transaction that writes the same rows (the counter, five loans closed, five discs freed, five "D" rows),
// and accepting a member with five discs out (the member, his outstanding and advance balances and the discs
// out) against the bare statements it needs. Then the saved receipts: calling one up against its bare
// statement, saving a change of its five paid amounts against the bare transaction (the receipt lock, five
// ledger rows and five loans rewritten), and writing "Recpt.prn" of a receipt of 50 discs against one read
// of its rows. Last, the save of five discs with 10,000 open reservations in the shop (of titles out, none
// of them a title taken back, so that it writes the same rows) against the same save with none open, timed
// in turns.
// Run by hand: bench_return_save [shop options, see ShopGenerator.h] [--runs N]
#include "BenchTiming.h"
#include "Clock.h"
#include "Connection.h"
#include "DiscsOut.h"
#include "FreedMemory.h"
#include "OutstandingBalance.h"
#include "ReceiptLedger.h"
#include "ReceiptPrintout.h"
#include "Reservation.h"
#include "ReturnMember.h"
#include "ReturnReceiptLoad.h"
#include "ReturnReceiptSave.h"
#include "ReturnReceipts.h"
#include "ShopGenerator.h"
#include "SqlValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace
{

constexpr int DiscsPerReturn = 5;
constexpr int PrintedItems = 50;
constexpr int OpenReservations = 10000;
const QString BenchUser = QStringLiteral("BENCH");

struct Disc {
    QString type;
    QString code;
    QString name;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Lends the free discs to the member under a new document, issued three days before the receipt date.
QList<ReturnLine> lend(Connection& db, const QString& member, const QString& docNo, const QList<Disc>& discs,
                       QDate receiptDate)
{
    Transaction t(db);
    QList<ReturnLine> lines;
    for (const Disc& disc : discs) {
        db.execute(
            QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, FDOI, FRENT, "
                           "FEMPCODE) VALUES (?, ?, ?, ?, ?, 10, 'D')"),
            {docNo, member, disc.type, disc.code, SqlValue::date(receiptDate.addDays(-3))});
        db.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = ? WHERE FMEDIATYPE = ? AND FMEDIACODE = ?"),
                   {member, disc.type, disc.code});
        lines.append(ReturnLine{docNo,
                                disc.type,
                                disc.code,
                                3,
                                Money::fromPaise(3000),
                                true,
                                Money::fromPaise(2000),
                                Money(),
                                40,
                                {}});
    }
    t.commit();
    return lines;
}

// The same rows as the save writes, bare: the counter set, and per disc the loan, the disc and the row.
void bareSave(Connection& db, qint64 number, const QString& member, const QList<ReturnLine>& lines,
              QDate date)
{
    Transaction t(db);
    db.execute(QStringLiteral("UPDATE CONTROL SET FRECNO = ?"), {QString::number(number)});
    const QString receiptNo = QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
    for (const ReturnLine& line : lines) {
        db.execute(
            QStringLiteral("UPDATE CIRCULATE SET FDOR = ?, FDAYS = ?, FFINE = ?, FRATING = ?, FUSERREC = ? "
                           "WHERE FCUSTCODE = ? AND FMEDIACODE = ? AND FMEDIATYPE = ? AND FDOCNO = ? "
                           "AND FDOR IS NULL"),
            {SqlValue::date(date), line.days, QVariant::fromValue(line.charge), 4, QStringLiteral("ADMIN"),
             member, line.mediaCode, line.mediaType, line.docNo});
        db.execute(
            QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE = ? AND FMEDIATYPE = ?"),
            {line.mediaCode, line.mediaType});
        db.execute(QStringLiteral(
                       "INSERT INTO RECDETL (FRECNO, FRECDATE, FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                       "FAMOUNT, FPAYABLE, FDISCOUNT, FPAID, FBALANCE, FENTMODE, FUSERNAME) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'D', ?)"),
                   {receiptNo, SqlValue::date(date), line.docNo, member, line.mediaType, line.mediaCode,
                    QVariant::fromValue(line.charge), QVariant::fromValue(line.charge),
                    QVariant::fromValue(line.discount), QVariant::fromValue(line.paid),
                    QVariant::fromValue(line.balance()), QStringLiteral("ADMIN")});
    }
    t.commit();
}

// The statements accepting a member needs, bare: the member, the charges, the payments, the accrued rent,
// the advances and the discs out.
void bareAccept(Connection& db, const QString& member)
{
    db.query(QStringLiteral("SELECT * FROM MASCUST WHERE FCUSTCODE = ?"), {member});
    db.scalar(QStringLiteral("SELECT SUM(FAMOUNT) FROM FEEBALV WHERE FCUSTCODE = ?"), {member});
    db.query(QStringLiteral("SELECT SUM(FPAID), SUM(FDISCOUNT) FROM RECDETL WHERE FCUSTCODE = ?"), {member});
    db.scalar(QStringLiteral("SELECT SUM(FRENT) FROM CIRCULATE WHERE FCUSTCODE = ? AND FDOR IS NULL"),
              {member});
    db.scalar(QStringLiteral("SELECT MIN(FRECDATE) FROM RECDETL WHERE FCUSTCODE = ? AND FENTMODE = 'A'"),
              {member});
    db.query(QStringLiteral("SELECT * FROM CIRCULATE C LEFT JOIN MASMEDIA M ON M.FMEDIATYPE = C.FMEDIATYPE "
                            "AND M.FMEDIACODE = C.FMEDIACODE WHERE C.FCUSTCODE = ? AND C.FDOR IS NULL"),
             {member});
}

// The balance part of the bare statements alone.
void bareBalance(Connection& db, const QString& member)
{
    db.scalar(QStringLiteral("SELECT SUM(FAMOUNT) FROM FEEBALV WHERE FCUSTCODE = ?"), {member});
    db.query(QStringLiteral("SELECT SUM(FPAID), SUM(FDISCOUNT) FROM RECDETL WHERE FCUSTCODE = ?"), {member});
    db.scalar(QStringLiteral("SELECT SUM(FRENT) FROM CIRCULATE WHERE FCUSTCODE = ? AND FDOR IS NULL"),
              {member});
}

// Calling a receipt up, bare: its rows joined to their loans, member and discs.
void bareLoad(Connection& db, const QString& receiptNo)
{
    db.query(
        QStringLiteral("SELECT C.FDOCNO, C.FCUSTCODE, C.FMEDIACODE, C.FDOI, C.FDOR, C.FDAYS, R.FAMOUNT, "
                       "R.FPAID, R.FDISCOUNT, C.FEMPCODE, C.FMEDIATYPE, C.FRENT, R.FRECNO, R.FRECDATE, "
                       "R.FENTMODE, U.FCUSTNAME, M.FMEDIANAME, M.FACTOR, M.FLOCATION, C.FRATING "
                       "FROM CIRCULATE C, MASCUST U, MASMEDIA M, RECDETL R "
                       "WHERE C.FMEDIACODE = M.FMEDIACODE AND C.FCUSTCODE = U.FCUSTCODE "
                       "AND C.FDOCNO = R.FDOCNO AND C.FCUSTCODE = R.FCUSTCODE "
                       "AND C.FMEDIATYPE = R.FMEDIATYPE AND C.FMEDIACODE = R.FMEDIACODE AND R.FRECNO = ?"),
        {receiptNo});
}

// A change of the receipt's paid amounts, bare: the receipt lock, then per disc its "D" row and its loan.
void bareChange(Connection& db, const QString& receiptNo, const QString& member,
                const QList<ReturnLine>& lines, QDate date)
{
    Transaction t(db);
    lockReceiptCounter(t);
    for (const ReturnLine& line : lines) {
        db.execute(QStringLiteral(
                       "UPDATE RECDETL SET FDISCOUNT = ?, FPAID = ?, FBALANCE = FAMOUNT - ? "
                       "WHERE FRECNO = ? AND COALESCE(FENTMODE, '') = 'D' AND FDOCNO = ? AND FMEDIATYPE = ? "
                       "AND FMEDIACODE = ?"),
                   {QVariant::fromValue(line.discount),
                    QVariant::fromValue(line.paid + Money::fromPaise(500)),
                    QVariant::fromValue(line.discount + line.paid + Money::fromPaise(500)), receiptNo,
                    line.docNo, line.mediaType, line.mediaCode});
        db.execute(
            QStringLiteral("UPDATE CIRCULATE SET FRATING = ?, FUSERREC = ?, FDOR = ? WHERE FCUSTCODE = ? "
                           "AND FMEDIACODE = ? AND FMEDIATYPE = ? AND FDOCNO = ?"),
            {4, QStringLiteral("ADMIN"), SqlValue::date(date), member, line.mediaCode, line.mediaType,
             line.docNo});
    }
    t.commit();
}

// Writing the receipt file, bare: one read of the rows it prints.
void bareReceiptRead(Connection& db, const QString& receiptNo)
{
    db.query(
        QStringLiteral("SELECT R.FRECNO, R.FRECDATE, R.FCUSTCODE, U.FCUSTNAME, R.FMEDIACODE, M.FMEDIANAME, "
                       "L.FLANGDESC, R.FPAID FROM RECDETL R "
                       "LEFT JOIN MASCUST U ON U.FCUSTCODE = R.FCUSTCODE "
                       "LEFT JOIN MASMEDIA M ON M.FMEDIATYPE = R.FMEDIATYPE AND M.FMEDIACODE = R.FMEDIACODE "
                       "LEFT JOIN MASLANG L ON L.FLANGCODE = M.FLANGCODE WHERE R.FRECNO = ? "
                       "ORDER BY R.FDOCNO, R.FMEDIATYPE, R.FMEDIACODE"),
        {receiptNo});
}

void accept(Connection& db, const QString& member, QDate date)
{
    ReturnMember::accept(db, member, date, true);
}

QString titleKey(const QString& type, const QString& name)
{
    return type + QLatin1Char('\x1f') + name;
}

// Waiting reservations by the members in turn, spread over the titles out whose discs the benchmark does
// not take back, made by the user BENCH in the days before the receipt date. False when no title is left.
bool reserveTitlesOut(Connection& db, const QList<Disc>& discs, const QStringList& members, QDate date)
{
    QSet<QString> returned;
    for (const Disc& disc : discs)
        returned.insert(titleKey(disc.type, disc.name));
    QList<std::pair<QString, QString>> titles;
    for (Recordset out = db.query(QStringLiteral("SELECT DISTINCT FMEDIATYPE, FMEDIANAME FROM MASMEDIA "
                                                 "WHERE FTAKEN IS NOT NULL AND FTAKEN <> '' ORDER BY 1, 2"));
         !out.eof(); out.moveNext()) {
        const QString type = out.text(QStringLiteral("FMEDIATYPE"));
        const QString name = out.text(QStringLiteral("FMEDIANAME"));
        if (!returned.contains(titleKey(type, name)))
            titles.append({type, name});
    }
    if (titles.isEmpty())
        return false;
    Transaction t(db);
    const qint64 first =
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(FRESNO), 0) FROM RESERVE")).toLongLong() + 1;
    for (int i = 0; i < OpenReservations; ++i) {
        const auto& [type, name] = titles.at(i % titles.size());
        db.execute(QStringLiteral("INSERT INTO RESERVE (FRESNO, FRESDATE, FCUSTCODE, FMEDIATYPE, FMEDIANAME, "
                                  "FSTATUS, FUSERNAME) VALUES (?, ?, ?, ?, ?, 'W', ?)"),
                   {first + i, SqlValue::date(date.addDays(-1 - i % 30)),
                    members.at((i * 7919) % members.size()), type, name, BenchUser});
    }
    t.commit();
    return true;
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
        Recordset free =
            db.query(QStringLiteral("SELECT FMEDIATYPE, FMEDIACODE, FMEDIANAME FROM MASMEDIA WHERE FTAKEN IS "
                                    "NULL OR FTAKEN = '' ORDER BY FMEDIACODE"));
        Recordset members = db.query(QStringLiteral("SELECT FCUSTCODE FROM MASCUST ORDER BY FCUSTCODE"));
        QList<Disc> discs;
        const int discsNeeded = 4 * runs * DiscsPerReturn + PrintedItems;
        for (free.moveFirst(); !free.eof() && discs.size() < discsNeeded; free.moveNext())
            discs.append({free.text(QStringLiteral("FMEDIATYPE")), free.text(QStringLiteral("FMEDIACODE")),
                          free.text(QStringLiteral("FMEDIANAME"))});
        QStringList codes;
        for (members.moveFirst(); !members.eof(); members.moveNext())
            codes << members.text(QStringLiteral("FCUSTCODE"));
        if (discs.size() < discsNeeded || codes.size() < 2 * runs) {
            std::fprintf(stderr, "the shop is too small for %d runs\n", runs);
            return 1;
        }

        // The shop is kept for the next benchmark: what this one adds is taken out again at the end.
        const QVariant counterBefore = db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL"));
        const auto restore = [&] {
            Transaction t(db);
            QStringList docNos{QStringLiteral("RP")};
            for (int i = 0; i < runs; ++i)
                docNos << QStringLiteral("RB%1").arg(i) << QStringLiteral("RC%1").arg(i)
                       << QStringLiteral("RR%1").arg(2 * i) << QStringLiteral("RR%1").arg(2 * i + 1);
            for (const QString& docNo : docNos) {
                db.execute(QStringLiteral("DELETE FROM RECDETL WHERE FDOCNO = ?"), {docNo});
                db.execute(QStringLiteral("DELETE FROM CIRCULATE WHERE FDOCNO = ?"), {docNo});
            }
            db.execute(QStringLiteral("UPDATE CONTROL SET FRECNO = ?"), {counterBefore});
            db.execute(QStringLiteral("DELETE FROM RESERVE WHERE FUSERNAME = ?"), {BenchUser});
            t.commit();
        };
        restore();

        std::vector<double> saves;
        std::vector<double> bares;
        std::vector<double> accepts;
        std::vector<double> bareAccepts;
        std::vector<double> balances;
        std::vector<double> bareBalances;
        std::vector<double> loads;
        std::vector<double> bareLoads;
        std::vector<double> changes;
        std::vector<double> bareChanges;
        QElapsedTimer timer;
        for (int i = 0; i < runs; ++i) {
            const QString member = codes.at((i * 997) % codes.size());
            const QList<ReturnLine> lines = lend(db, member, QStringLiteral("RB%1").arg(i),
                                                 discs.mid(2 * i * DiscsPerReturn, DiscsPerReturn), date);
            // The first reads after the lend pay for bringing its pages in; both sides are timed warm.
            bareAccept(db, member);
            timer.start();
            accept(db, member, date);
            accepts.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            bareAccept(db, member);
            bareAccepts.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            OutstandingBalance(db, member);
            balances.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            bareBalance(db, member);
            bareBalances.push_back(double(timer.nsecsElapsed()) / 1e6);

            timer.start();
            QString receiptNo;
            {
                Transaction t(db);
                receiptNo =
                    ReturnReceiptSave::add(t, {QString(), date, member, QStringLiteral("ADMIN")}, lines)
                        .receiptNo;
                t.commit();
            }
            saves.push_back(double(timer.nsecsElapsed()) / 1e6);

            timer.start();
            const LoadedReturnReceipt loaded = ReturnReceiptLoad::load(db, receiptNo);
            loads.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            bareLoad(db, receiptNo);
            bareLoads.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (loaded.lines.size() != DiscsPerReturn) {
                std::fprintf(stderr, "receipt %s called up with %d discs\n", qPrintable(receiptNo),
                             int(loaded.lines.size()));
                return 1;
            }
            QList<ReturnLine> changed;
            for (const LoadedReturnLine& line : loaded.lines) {
                changed << line.asReturnLine();
                changed.last().paid += Money::fromPaise(500);
            }
            timer.start();
            {
                Transaction t(db);
                const ReturnReceiptSave::ChangeOutcome outcome =
                    ReturnReceiptSave::change(t, {receiptNo, date, member, QStringLiteral("ADMIN")}, changed);
                if (!outcome.saved()) {
                    std::fprintf(stderr, "%s\n", qPrintable(outcome.message()));
                    return 1;
                }
                t.commit();
            }
            changes.push_back(double(timer.nsecsElapsed()) / 1e6);

            const QString other = codes.at((i * 997 + 1) % codes.size());
            const QList<ReturnLine> bareLines =
                lend(db, other, QStringLiteral("RC%1").arg(i),
                     discs.mid((2 * i + 1) * DiscsPerReturn, DiscsPerReturn), date);
            const qint64 next = db.scalar(QStringLiteral("SELECT FRECNO FROM CONTROL")).toLongLong() + 1;
            timer.start();
            bareSave(db, next, other, bareLines, date);
            bares.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.start();
            bareChange(db, receiptNumberText(next), other, bareLines, date);
            bareChanges.push_back(double(timer.nsecsElapsed()) / 1e6);
        }

        // A receipt of 50 discs, written to a file of its own.
        const QString printMember = codes.at(codes.size() / 2);
        const QList<ReturnLine> printLines = lend(db, printMember, QStringLiteral("RP"),
                                                  discs.mid(2 * runs * DiscsPerReturn, PrintedItems), date);
        QString printedNo;
        {
            Transaction t(db);
            printedNo =
                ReturnReceiptSave::add(t, {QString(), date, printMember, QStringLiteral("ADMIN")}, printLines)
                    .receiptNo;
            t.commit();
        }
        const QString printPath = QDir::temp().filePath(
            QStringLiteral("Recpt-bench-%1.prn").arg(QCoreApplication::applicationPid()));
        const double printMs =
            BenchTiming::medianMs(runs, [&] { ReceiptPrintout::write(db, printedNo, printPath); });
        const double bareReadMs = BenchTiming::medianMs(runs, [&] { bareReceiptRead(db, printedNo); });
        QFile::remove(printPath);

        // The save again, in turns with and without 10,000 open reservations of other titles (the same
        // rows, made collected between the turns by one statement), so that both meet the same load:
        // nothing is set aside either way.
        if (!reserveTitlesOut(db, discs, codes, date)) {
            std::fprintf(stderr, "the shop has no title out to reserve\n");
            return 1;
        }
        // On the server the rows the change left behind are cleared at once, so that the turns do not pile
        // up dead index entries that the save would step over.
        const auto reservationsOpen = [&](bool open) {
            {
                Transaction t(db);
                db.execute(QStringLiteral("UPDATE RESERVE SET FSTATUS = ? WHERE FUSERNAME = ?"),
                           {open ? Reservation::Waiting : Reservation::Collected, BenchUser});
                t.commit();
            }
            if (db.dialect().backend() == Backend::Postgres)
                db.execute(QStringLiteral("VACUUM ANALYZE RESERVE"));
        };
        std::vector<double> reservedSaves;
        std::vector<double> unreservedSaves;
        const int turnsFrom = 2 * runs * DiscsPerReturn + PrintedItems;
        for (int i = 0; i < 2 * runs; ++i) {
            const bool open = (i % 4 == 0 || i % 4 == 3); // with, without, without, with, ...
            reservationsOpen(open);
            const QString member = codes.at((i * 997 + 2) % codes.size());
            const QList<ReturnLine> lines =
                lend(db, member, QStringLiteral("RR%1").arg(i),
                     discs.mid(turnsFrom + i * DiscsPerReturn, DiscsPerReturn), date);
            timer.start();
            {
                Transaction t(db);
                const ReturnReceiptSave::Outcome outcome =
                    ReturnReceiptSave::add(t, {QString(), date, member, QStringLiteral("ADMIN")}, lines);
                if (!outcome.setAside.isEmpty()) {
                    std::fprintf(stderr, "a disc taken back was set aside\n");
                    return 1;
                }
                t.commit();
            }
            (open ? reservedSaves : unreservedSaves).push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        restore();
        std::printf("return receipt of %d discs, median of %d\n", DiscsPerReturn, runs);
        BenchTiming::printHeader();
        BenchTiming::printLine(QStringLiteral("save (counter, loans, discs, \"D\" rows)"), median(saves),
                               median(bares));
        BenchTiming::printLine(QStringLiteral("accept a member (balances, discs out)"), median(accepts),
                               median(bareAccepts));
        BenchTiming::printLine(QStringLiteral("  of which the outstanding balance"), median(balances),
                               median(bareBalances));
        BenchTiming::printLine(QStringLiteral("call a receipt up (one statement)"), median(loads),
                               median(bareLoads));
        BenchTiming::printLine(QStringLiteral("save a change (lock, rows, loans)"), median(changes),
                               median(bareChanges));
        BenchTiming::printLine(QStringLiteral("Recpt.prn of %1 items").arg(PrintedItems), printMs,
                               bareReadMs);
        // The bare column here is the same save timed in turns with it, no reservation open.
        BenchTiming::printLine(QStringLiteral("save with %1 open reservations").arg(OpenReservations),
                               median(reservedSaves), median(unreservedSaves), 1.2);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
