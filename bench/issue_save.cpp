// Times the issue save over the benchmark shop (by default ten years: 50,000 members, 100,000 discs,
// 2 million loans and 2 million ledger rows, every index of the schema): a 5-line document saved through
// the issue save beside the bare transaction that writes the same rows through the same connection (the
// counter drawn, 5 disc updates, 5 inserts). Also timed: accepting a member (the member check and both
// balances) and each dues printout of the members with the most loans, beside the bare reads.
//
// Run by hand (offscreen by default): bench_issue_save [shop options, see ShopGenerator.h] [saves]
#include "AdvanceBalance.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "DuesPrintouts.h"
#include "FreedMemory.h"
#include "IssueChecks.h"
#include "IssueDocument.h"
#include "Messages.h"
#include "OutstandingBalance.h"
#include "ProgramFolder.h"
#include "ProgramState.h"
#include "ShopGenerator.h"
#include "SqlValue.h"
#include "StoredValues.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// One disc to be lent: the code names it in both tables, and the category goes beside it into the
// loan row, so a save needs no further read of MASMEDIA to build its lines.
struct Disc {
    QString code;
    QString category;
};

// Picks discs that are in the shop and not suspended, in code order, so the same shop gives the
// same discs. The list is shorter than count when too few are free, and the caller must check its
// size.
QList<Disc> freeDiscs(Connection& db, int count)
{
    // A NULL FSUSPEND needs its own test, since NULL <> 'T' is not true in SQL and would drop the
    // row. The limit has to follow the ORDER BY, so it is joined on last.
    Recordset rs =
        db.query(QStringLiteral("SELECT FMEDIACODE, FMEDIATYPE FROM MASMEDIA WHERE %1 AND (FSUSPEND IS NULL "
                                "OR FSUSPEND <> 'T') ORDER BY FMEDIACODE")
                     .arg(StoredValues::discInShop(QStringLiteral("FTAKEN"))) +
                 db.dialect().limit(count));
    QList<Disc> discs;
    for (; !rs.eof(); rs.moveNext())
        discs << Disc{rs.text(QStringLiteral("FMEDIACODE")), rs.text(QStringLiteral("FMEDIATYPE"))};
    return discs;
}

// Keeps the first column of the rows as text, in the order of the statement. No rows give an empty
// list, on which value(0) yields an empty string instead of failing.
QStringList codes(Connection& db, const QString& sql)
{
    QStringList list;
    for (Recordset rs = db.query(sql); !rs.eof(); rs.moveNext())
        list << rs.value(0).toString();
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is made, which loads the platform plugin. A platform already
    // set in the environment is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QApplication app(argc, argv);
    QStringList rest;
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        app.arguments().mid(1),
        {QStringLiteral("[saves]"), {QStringLiteral("saves  how many documents (200)")}}, &rest);
    // Text that is not a number converts to 0 and is raised to 1, as is a negative count, so the
    // medians below have at least one time to pick from.
    const int saves = rest.isEmpty() ? 200 : std::max(1, rest.constFirst().toInt());
    // Declared outside the try block so that the folder outlives all the work that writes in it;
    // it is deleted with its contents when main returns.
    QTemporaryDir folder;
    ProgramFolder::set(folder.path());
    // Answers Ok at once, so a message does not wait for a user who cannot see it offscreen. The
    // text goes to stderr, apart from the table on stdout.
    Messages::setHandler([](const Messages::Message& m) {
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
        return Messages::Answer::Ok;
    });
    try {
        ownDbConnection(ShopGenerator::openShop(options));
        Connection& db = *DbConnection;
        std::printf("%s\n\n", qPrintable(ShopGenerator::describe(db)));

        const QList<Disc> discs = freeDiscs(db, 5 * saves);
        // The saves draw document numbers: the counter is put back with the loans undone, so the shop ends
        // as it began.
        const QVariant counterBefore = db.scalar(QStringLiteral("SELECT FDOCNO FROM CONTROL"));
        const QStringList members = codes(
            db, QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE (FSUSPEND IS NULL OR FSUSPEND <> 'T') "
                               "AND (FCANCEL IS NULL OR FCANCEL = '') ORDER BY FCUSTCODE") +
                    db.dialect().limit(saves));
        const QString employee =
            codes(db, QStringLiteral("SELECT FEMPCODE FROM MASEMP ORDER BY FEMPCODE")).value(0);
        // Five separate discs are needed for every save, 1000 for the default 200, but one member
        // is enough because the loop reuses members in turn.
        if (discs.size() < 5 * saves || members.isEmpty()) {
            std::fprintf(stderr, "the shop has too few free discs or members for %d saves\n", saves);
            return 1;
        }

        // Each save takes five discs of its own; the bare transactions write the same rows for the same
        // discs once the issue save's rows are undone, so both find the discs in the shop.
        const QDate issueDay = Clock::today();
        std::vector<double> issueMs;
        std::vector<double> bareMs;
        QElapsedTimer timer;
        for (int save = 0; save < saves; ++save) {
            // Wraps round when there are fewer members than saves: with 3 members, save 4 takes
            // the one at index 1.
            const QString member = members.at(save % members.size());
            // Save 2 takes the discs at indexes 10 to 14, so no two saves share a disc.
            const QList<Disc> lines = discs.mid(5 * save, 5);
            // The document is filled in before the timer starts, so building it is not part of the
            // measured time.
            IssueDocument document;
            document.header.issueDate = issueDay;
            document.header.customerCode = member;
            document.header.employeeCode = employee;
            for (int i = 0; i < 5; ++i) {
                IssueLine line;
                line.row = i + 1;
                line.category = lines.at(i).category;
                line.mediaCode = lines.at(i).code;
                line.rent = Money::fromPaise(1000);
                line.status = QStringLiteral("A");
                document.lines << line;
            }
            timer.start();
            {
                // The inner block ends the transaction's life before the timer is read, so
                // opening, committing and closing it all count. The bare run is framed the same
                // way.
                Transaction t(db);
                // A refused save does not stop the run: it is reported on stderr and its time
                // still enters the median.
                if (IssueDocuments::save(t, document, true, QStringLiteral("ADMIN")).kind !=
                    IssueSaveOutcome::Kind::Saved)
                    std::fprintf(stderr, "save refused\n");
                t.commit();
            }
            issueMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The five loans undone, so the bare run finds the discs free and the shop ends as it began.
            const QVariantList lineCodes{lines.at(0).code, lines.at(1).code, lines.at(2).code,
                                         lines.at(3).code, lines.at(4).code};
            // Removes only loans with no return date, so the discs' earlier, returned loans stay
            // in CIRCULATE. Both statements bind the same five codes, one for each placeholder. It
            // runs outside the timed parts, once after each of the two saves.
            const auto undo = [&db, &lineCodes] {
                db.execute(QStringLiteral(
                               "DELETE FROM CIRCULATE WHERE FMEDIACODE IN (?, ?, ?, ?, ?) AND FDOR IS NULL"),
                           lineCodes);
                db.execute(
                    QStringLiteral("UPDATE MASMEDIA SET FTAKEN = NULL WHERE FMEDIACODE IN (?, ?, ?, ?, ?)"),
                    lineCodes);
            };
            undo();

            timer.start();
            {
                Transaction t(db);
                // The number is drawn inside the transaction, so the cost of updating the counter
                // is part of the bare time too.
                const qint64 number =
                    drawCounter(t, {QStringLiteral("CONTROL"), QStringLiteral("FDOCNO"), {}, {}});
                for (const Disc& disc : lines) {
                    db.execute(QStringLiteral("UPDATE MASMEDIA SET FTAKEN = ? WHERE FMEDIACODE = ?"),
                               {member, disc.code});
                    db.execute(
                        QStringLiteral("INSERT INTO CIRCULATE (FDOCNO, FCUSTCODE, FMEDIATYPE, FMEDIACODE, "
                                       "FDOI, FREMARKS, FRENT, FEMPCODE, FUSERISS) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {IssueDocuments::formatNumber(number), member, disc.category, disc.code,
                         SqlValue::date(issueDay), QStringLiteral(""),
                         QVariant::fromValue(Money::fromPaise(1000)), employee, QStringLiteral("ADMIN")});
                }
                t.commit();
            }
            bareMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            undo();
        }
        // Puts back the value exactly as it was read, after the last draw of either kind; done
        // earlier, later saves would move the counter again.
        db.execute(QStringLiteral("UPDATE CONTROL SET FDOCNO = ?"), {counterBefore});
        // The median is read by position, so the times must be sorted first. For 200 saves it is
        // index 100, the upper of the two middle values.
        std::sort(issueMs.begin(), issueMs.end());
        std::sort(bareMs.begin(), bareMs.end());
        std::printf("issue save, median of %d\n", saves);
        BenchTiming::printHeader();
        BenchTiming::printLine(QStringLiteral("5-line document"), issueMs[issueMs.size() / 2],
                               bareMs[bareMs.size() / 2]);

        // The members with the most loans: ten years of them.
        const QStringList busiest = codes(
            db, QStringLiteral(
                    "SELECT FCUSTCODE FROM CIRCULATE GROUP BY FCUSTCODE ORDER BY COUNT(*) DESC, FCUSTCODE") +
                    db.dialect().limit(7));
        // Both counts describe the first member only, the one with the most loans, while the
        // medians below are taken over the whole list.
        const qint64 loans = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CIRCULATE WHERE FCUSTCODE = ?"),
                                       {busiest.value(0)})
                                 .toLongLong();
        const qint64 ledger =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FCUSTCODE = ?"), {busiest.value(0)})
                .toLongLong();
        std::printf("\nmembers with the most loans (%lld loans, %lld ledger rows), median of %lld\n", loans,
                    ledger, qint64(busiest.size()));
        BenchTiming::printHeader();
        // Shared by all the timings below and never reset; the remainder in the lambda turns it
        // into a place in the list, so with 7 members a value of 9 means index 2.
        int next = 0;
        // Asks for as many runs as there are members and hands the next member to each run, so the
        // median spans different members instead of repeating one whose rows were just read.
        const auto each = [&](const std::function<void(const QString&)>& work) {
            return BenchTiming::medianMs(int(busiest.size()),
                                         [&] { work(busiest.at(next++ % busiest.size())); });
        };
        // The results are dropped, as only the time taken matters here.
        const double accept = each([&](const QString& member) {
            IssueChecks::borrowerName(db, member);
            OutstandingBalance(db, member);
            AdvanceBalance(db, member);
        });
        // One read of RECDETL gives the three ledger sums, and a second sum takes the rent of
        // loans still open.
        const double acceptBare = each([&](const QString& member) {
            db.query(QStringLiteral("SELECT FCUSTNAME FROM MASCUST WHERE FCUSTCODE = ?"), {member});
            db.query(QStringLiteral(
                         "SELECT SUM(FAMOUNT), SUM(FPAID), SUM(FDISCOUNT) FROM RECDETL WHERE FCUSTCODE = ?"),
                     {member});
            db.query(QStringLiteral("SELECT SUM(FRENT) FROM CIRCULATE WHERE FCUSTCODE = ? AND FDOR IS NULL"),
                     {member});
        });
        BenchTiming::printLine(QStringLiteral("accept a member (check, both balances)"), accept, acceptBare);
        const QString path = folder.filePath(QStringLiteral("dues.prn"));
        const double balanceList =
            each([&](const QString& member) { DuesPrintouts::writeBalanceList(db, member, path); });
        // Reads open loans only but the member's whole ledger. Nothing is formatted or written, so
        // the gap to the printout's time includes that work.
        const double balanceBare = each([&](const QString& member) {
            db.query(QStringLiteral("SELECT * FROM CIRCULATE WHERE FCUSTCODE = ? AND FDOR IS NULL"),
                     {member});
            db.query(QStringLiteral("SELECT * FROM RECDETL WHERE FCUSTCODE = ?"), {member});
        });
        BenchTiming::printLine(QStringLiteral("CDs Balance List"), balanceList, balanceBare);
        const double payments = each([&](const QString& member) {
            DuesPrintouts::writePaymentDetails(db, member, QStringLiteral("M"), path);
        });
        // Unlike the bare reads for the balance list, this takes returned loans as well, so for
        // these members it covers far more rows of CIRCULATE.
        const double paymentsBare = each([&](const QString& member) {
            db.query(QStringLiteral("SELECT * FROM RECDETL WHERE FCUSTCODE = ?"), {member});
            db.query(QStringLiteral("SELECT * FROM CIRCULATE WHERE FCUSTCODE = ?"), {member});
        });
        BenchTiming::printLine(QStringLiteral("Payment Details"), payments, paymentsBare);
    } catch (const DbError& e) {
        // A database error anywhere above ends the run with exit code 1, the same code as a shop
        // with too few discs or members; the text on stderr tells them apart.
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
