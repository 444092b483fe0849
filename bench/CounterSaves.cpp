/*
 * Times the counter's issue and return of a few discs on a real shop and clears away the rows
 * afterwards. The constructor picks the discs, the member and the employee once and remembers
 * CONTROL's counters, which the destructor writes back. issueAndReturn() does one round: issue,
 * return, then the deletion of both, with the two saves alone inside the times. compareUnderLoad()
 * repeats that round with and without a load and prints the medians.
 */
#include "CounterSaves.h"

#include "BenchTiming.h"
#include "Connection.h"
#include "DbError.h"
#include "Dialect.h"
#include "IssueDocument.h"
#include "ReturnReceiptSave.h"
#include "StoredValues.h"
#include "TakingTurns.h"

#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <thread>

CounterSaves::CounterSaves(Connection& db, const QDate& day) : m_db(db), m_day(day)
{
    // The order by code gives the same discs on each run of an unchanged shop; a shop with fewer
    // than five free gives a shorter list, and the documents get fewer lines.
    Recordset free = db.query(QStringLiteral("SELECT FMEDIACODE, FMEDIATYPE FROM MASMEDIA WHERE %1 AND "
                                             "COALESCE(FSUSPEND, 'F') <> 'T' ORDER BY FMEDIACODE")
                                  .arg(StoredValues::discInShop(QStringLiteral("FTAKEN"))) +
                              db.dialect().limit(5));
    for (; !free.eof(); free.moveNext())
        m_discs << FreeDisc{free.text(QStringLiteral("FMEDIACODE")), free.text(QStringLiteral("FMEDIATYPE"))};
    m_member =
        db.scalar(QStringLiteral("SELECT MIN(FCUSTCODE) FROM MASCUST WHERE COALESCE(FSUSPEND, 'F') <> 'T' "
                                 "AND (FCANCEL IS NULL OR FCANCEL = '')"))
            .toString();
    m_employee = db.scalar(QStringLiteral("SELECT MIN(FEMPCODE) FROM MASEMP")).toString();
    // Read before any save moves the counters, as these are the values the destructor restores.
    m_counters = db.query(QStringLiteral("SELECT FDOCNO, FRECNO FROM CONTROL")).rows().value(0);
}

CounterSaves::~CounterSaves()
{
    // An exception leaving a destructor would end the program, so a failure is only reported.
    try {
        m_db.execute(QStringLiteral("UPDATE CONTROL SET FDOCNO = ?, FRECNO = ?"), m_counters);
    } catch (const DbError& e) {
        std::fprintf(stderr, "CONTROL's counters not put back: %s\n", qPrintable(e.numberAndText()));
    }
}

std::pair<double, double> CounterSaves::issueAndReturn()
{
    IssueDocument document;
    document.header.issueDate = m_day;
    document.header.customerCode = m_member;
    document.header.employeeCode = m_employee;
    for (int i = 0; i < m_discs.size(); ++i) {
        IssueLine line;
        line.row = i + 1;
        line.category = m_discs.at(i).category;
        line.mediaCode = m_discs.at(i).code;
        line.rent = Money::fromPaise(1000);
        line.status = QStringLiteral("A");
        document.lines << line;
    }
    QElapsedTimer timer;
    timer.start();
    // Declared outside the block because the return's lines and the deletions below need the
    // number after the issue's transaction has ended.
    QString docNo;
    {
        Transaction t(m_db);
        const IssueSaveOutcome outcome = IssueDocuments::save(t, document, true, QStringLiteral("ADMIN"));
        if (outcome.kind != IssueSaveOutcome::Kind::Saved)
            std::fprintf(stderr, "issue save refused\n");
        docNo = outcome.documentNumber;
        // The commit falls inside the time, since the clerk waits for it too; the document was
        // built before the timer started.
        t.commit();
    }
    // Nanoseconds to milliseconds: 12,500,000 become 12.5.
    const double issued = double(timer.nsecsElapsed()) / 1e6;
    QStringList codes;
    for (const FreeDisc& disc : m_discs)
        codes << disc.code;
    if (m_saved)
        m_saved(codes, true);
    QList<ReturnLine> lines;
    for (const FreeDisc& disc : m_discs)
        lines << ReturnLine{docNo, disc.category,          disc.code, 1,  Money::fromPaise(1000),
                            true,  Money::fromPaise(1000), Money(),   40, {}};
    // Started anew, so that neither the callback nor the building of the lines counts towards the
    // return.
    timer.start();
    {
        Transaction t(m_db);
        ReturnReceiptSave::add(t, {QString(), m_day, m_member, QStringLiteral("ADMIN")}, lines);
        t.commit();
    }
    const double returned = double(timer.nsecsElapsed()) / 1e6;
    if (m_saved)
        m_saved(codes, false);
    // Both tables lose the document's rows in one transaction, untimed, so that rounds do not pile
    // up rows and make later ones slower.
    Transaction t(m_db);
    m_db.execute(QStringLiteral("DELETE FROM RECDETL WHERE FDOCNO = ?"), {docNo});
    m_db.execute(QStringLiteral("DELETE FROM CIRCULATE WHERE FDOCNO = ?"), {docNo});
    t.commit();
    return {issued, returned};
}

void CounterSaves::compareUnderLoad(int count, const LoadStarter& startLoad, const QString& during)
{
    // Long enough for the load to be under way before the save; the clerk's typing takes longer.
    constexpr std::chrono::milliseconds Pause{500};
    issueAndReturn(); // warms the caches
    QList<double> issueAlone, issueLoaded, returnAlone, returnLoaded;
    for (int i = 0; i < 2 * count; ++i) {
        // Both ways get `count` rounds, odd counts included: with 3, i runs from 0 to 5 and the
        // load runs at 1, 2 and 5. The mirrored order spreads a slow drift of the machine over
        // both.
        const bool loaded = i % 4 == 1 || i % 4 == 2;
        std::shared_ptr<void> load = loaded ? startLoad() : nullptr;
        std::this_thread::sleep_for(Pause);
        const auto [issued, returned] = issueAndReturn();
        // The load ends here, before the next round's pause, so that it does not reach into a
        // round meant to run without it.
        load.reset();
        (loaded ? issueLoaded : issueAlone).append(issued);
        (loaded ? returnLoaded : returnAlone).append(returned);
    }
    BenchTiming::printHeader();
    BenchTiming::printLine(QStringLiteral("issue save ") + during, median(issueLoaded), median(issueAlone),
                           1.1);
    BenchTiming::printLine(QStringLiteral("return save ") + during, median(returnLoaded), median(returnAlone),
                           1.1);
}
