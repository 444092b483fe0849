#include "SoakWorker.h"

#include "Clock.h"
#include "IssueDocument.h"
#include "ReturnMember.h"
#include "ReturnReceiptLoad.h"
#include "ReturnReceiptSave.h"
#include "StoredValues.h"
#include "AdvanceReceipts.h"
#include "BalanceCollection.h"

#include <QRandomGenerator>

#include <cstdio>
#include <numeric>

namespace
{

// The log, on standard output: each line is out of the process when write() returns.
class Log
{
public:
    void write(const QString& line)
    {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        if (line.startsWith(QLatin1String("P ")))
            m_pending = true;
        else if (line.startsWith(QLatin1String("C ")) || line == QLatin1String("R"))
            m_pending = false;
    }
    // A "P" entry waits for its "C" or "R".
    bool pending() const { return m_pending; }

private:
    bool m_pending = false;
};

QStringList column(Connection& db, const QString& sql, const QVariantList& params = {})
{
    QStringList list;
    for (Recordset rs = db.query(sql, params); !rs.eof(); rs.moveNext())
        list << rs.value(0).toString().trimmed();
    return list;
}

const QString FreeDiscs = QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA WHERE %1 AND (FSUSPEND IS NULL OR "
                                         "FSUSPEND <> 'T') ORDER BY FMEDIACODE")
                              .arg(StoredValues::discInShop(QStringLiteral("FTAKEN")));
const QString Borrowers = QStringLiteral(
    "SELECT FCUSTCODE FROM MASCUST WHERE (FSUSPEND IS NULL OR FSUSPEND <> 'T') AND (FCANCEL IS NULL OR "
    "FCANCEL = '') AND (FDELETED IS NULL OR FDELETED <> 'T') ORDER BY FCUSTCODE");

class Worker
{
public:
    explicit Worker(const SoakWorker::Options& options) : m_options(options), m_random(options.seed)
    {
        m_db = Connection::open(options.database);
#ifdef KZ_BROKEN_COMMITS
        // The soak's proof that a power cut finds a commit that is not on the disk (the embedded database's
        // commits; the server's are its own).
        if (m_db->backend() == Backend::Sqlite)
            m_db->execute(QStringLiteral("PRAGMA synchronous=OFF"));
#endif
        m_employee = column(*m_db, QStringLiteral("SELECT FEMPCODE FROM MASEMP ORDER BY FEMPCODE")).value(0);
        if (options.sharedPool) {
            m_discs = SoakWorker::poolDiscs(*m_db);
            m_members = SoakWorker::poolMembers(*m_db);
        } else {
            m_members = column(*m_db, Borrowers);
        }
    }

    void run()
    {
        for (int op = 0; op < m_options.operations; ++op) {
            m_outcome = "op error";
            try {
                const quint32 pick = m_random.bounded(100u);
                const bool done = pick < 30   ? issueDocument()
                                  : pick < 55 ? returnDiscs()
                                  : pick < 65 ? takeAdvance()
                                  : pick < 85 ? collectBalance()
                                  : pick < 93 ? changeBalanceReceipt()
                                              : changeReturnReceipt();
                if (!done && !issueDocument())
                    takeAdvance();
            } catch (const DbError& e) {
                if (e.saveRefusalText() == DbError::DiskFullText) {
                    // Refused for the full disk, and the clerk is told so in its words: nothing was saved,
                    // which the closing checks hold it to.
                    m_outcome = "op full";
                    if (m_log.pending())
                        m_log.write(QStringLiteral("R"));
                } else if (e.cause() != DbError::Cause::Statement) {
                    // The server dropped the session under the save: it says nothing was saved, which
                    // the closing checks hold it to.
                    m_outcome = "op lost";
                    if (m_log.pending())
                        m_log.write(QStringLiteral("R"));
                } else {
                    std::fprintf(stderr, "database error: %s\n", qPrintable(e.numberAndText()));
                }
            }
            std::printf("%s\n", m_outcome.constData());
            std::fflush(stdout);
        }
    }

private:
    QString anyOf(const QStringList& list)
    {
        return list.at(int(m_random.bounded(quint32(list.size()))));
    }
    void ended(const char* how, SoakWorker::Operation operation)
    {
        m_outcome = QByteArray("op ") + how + ' ' + SoakWorker::OperationNames[operation];
    }
    bool chance(quint32 oneIn)
    {
        return m_random.bounded(oneIn) == 0;
    }
    Money rupees(qint64 from, qint64 to) // a whole number of rupees from..to
    {
        return Money::fromPaise(100 * (from + qint64(m_random.bounded(quint32(to - from + 1)))));
    }

    // What a clerk types in "Paid" and "Disc." against what is open on an item: all of it, part of it,
    // nothing, now and then a rupee allowed, and now and then deliberately more than is open.
    void settle(Money open, Money& paid, Money& discount)
    {
        const qint64 whole = std::max<qint64>(0, open.paise() / 100);
        discount = whole > 1 && chance(10) ? Money::fromPaise(100) : Money();
        const qint64 left = whole - discount.paise() / 100;
        switch (m_random.bounded(20u)) {
        case 0:
            paid = rupees(left + 1, left + 20);
            break;
        case 1:
        case 2:
        case 3:
            paid = Money();
            break;
        default:
            paid = chance(2) ? Money::fromPaise(100 * left) : rupees(0, left);
        }
    }

    // The over-payment of a line, logged for the pending entry: what it pays beyond what was open.
    void logOverPayment(const LedgerItem& item, Money open, Money paid, Money discount)
    {
        const Money beyond = paid + discount - open;
        if (beyond > Money())
            m_log.write(QStringLiteral("O %1 %2 %3 %4")
                            .arg(item.docNo, item.mediaType, item.mediaCode)
                            .arg(beyond.paise()));
    }

    // The members of this worker who hold a disc, or who owe on an item.
    QStringList membersAmong(const QString& sql)
    {
        QStringList found;
        const QStringList all = column(*m_db, sql);
        for (const QString& member : std::as_const(m_members))
            if (all.contains(member))
                found << member;
        return found;
    }

    // The discs to offer: the pool's that were free just now (all of the pool when none was), or a few of
    // the shop's free ones read just now. Another counter may still take them first.
    QStringList candidateDiscs()
    {
        const QStringList free = column(*m_db, FreeDiscs);
        if (m_options.sharedPool) {
            QStringList offered;
            for (const QString& disc : std::as_const(m_discs))
                if (free.contains(disc))
                    offered << disc;
            return offered.isEmpty() ? m_discs : offered;
        }
        const int from = free.isEmpty() ? 0 : int(m_random.bounded(quint32(free.size())));
        return free.mid(std::max(0, from - 10), 20);
    }

    bool issueDocument()
    {
        QStringList candidates = candidateDiscs();
        if (candidates.isEmpty())
            return false;
        const int lines = 1 + int(m_random.bounded(5u));
        IssueDocument document;
        document.header.issueDate = Clock::today();
        document.header.customerCode = anyOf(m_members);
        document.header.employeeCode = m_employee;
        QStringList chosen;
        for (int i = 0; i < lines && !candidates.isEmpty(); ++i) {
            const QString code = candidates.takeAt(int(m_random.bounded(quint32(candidates.size()))));
            const Recordset disc =
                m_db->query(QStringLiteral("SELECT FMEDIATYPE FROM MASMEDIA WHERE FMEDIACODE = ?"), {code});
            IssueLine line;
            line.row = i + 1;
            line.category = disc.text(QStringLiteral("FMEDIATYPE"));
            line.mediaCode = code;
            line.rent = Money::fromPaise(500 + 100 * int(m_random.bounded(10u)));
            line.status = QStringLiteral("A");
            document.lines << line;
            chosen << code;
        }
        Transaction t(*m_db);
        const IssueSaveOutcome outcome = IssueDocuments::save(t, document, true, SoakWorker::User);
        if (outcome.kind != IssueSaveOutcome::Kind::Saved) {
            ended("refused", SoakWorker::Issue); // rolled back as the transaction goes
            return true;
        }
        m_log.write(
            QStringLiteral("P DOC %1 %2 %3")
                .arg(outcome.documentNumber, document.header.customerCode, chosen.join(QLatin1Char(' '))));
        t.commit();
        m_log.write(QStringLiteral("C %1").arg(outcome.documentNumber));
        ended("saved", SoakWorker::Issue);
        return true;
    }

    // A return receipt: some of a member's discs taken back, each paid in full, in part or not at all.
    bool returnDiscs()
    {
        const QStringList holders =
            membersAmong(QStringLiteral("SELECT DISTINCT FCUSTCODE FROM CIRCULATE WHERE FDOR IS NULL"));
        if (holders.isEmpty())
            return false;
        const QString custCode = anyOf(holders);
        const QDate today = Clock::today();
        const std::optional<ReturnMember> member = ReturnMember::accept(*m_db, custCode, today, true);
        if (!member || member->discs.isEmpty())
            return false;
        QList<ReturnLine> lines;
        for (const ChargedDisc& charged : member->discs) {
            ReturnLine line;
            line.docNo = charged.disc.docNo;
            line.mediaType = charged.disc.mediaType;
            line.mediaCode = charged.disc.mediaCode;
            line.days = charged.days;
            line.charge = charged.charge;
            line.returning = !chance(3);
            if (line.returning)
                settle(line.charge, line.paid, line.discount);
            lines << line;
        }
        if (!ReturnReceiptSave::hasReturnedDisc(lines))
            lines.first().returning = true;

        ReceiptHeader header;
        header.receiptDate = today;
        header.custCode = custCode;
        header.userName = SoakWorker::User;
        Transaction t(*m_db);
        const ReturnReceiptSave::Outcome outcome = ReturnReceiptSave::add(t, header, lines);
        if (!outcome.saved()) {
            ended("refused", SoakWorker::Return); // loan returned at another counter meanwhile
            return true;
        }
        m_log.write(QStringLiteral("P REC %1 D %2 %3")
                        .arg(outcome.receiptNo, custCode)
                        .arg(outcome.totals.paid.paise()));
        for (const ReturnLine& line : std::as_const(lines))
            if (line.returning)
                logOverPayment({line.docNo, line.mediaType, line.mediaCode}, line.charge, line.paid,
                               line.discount);
        t.commit();
        m_log.write(QStringLiteral("C %1").arg(outcome.receiptNo));
        m_returnReceipts << outcome.receiptNo;
        ended("saved", SoakWorker::Return);
        return true;
    }

    bool takeAdvance()
    {
        ReceiptHeader header;
        header.receiptDate = Clock::today();
        header.custCode = anyOf(m_members);
        header.userName = SoakWorker::User;
        const Money amount = Money::fromPaise(100 * (1 + int(m_random.bounded(500u))));
        Transaction t(*m_db);
        const QString number = AdvanceReceipts::add(t, header, amount);
        m_log.write(QStringLiteral("P REC %1 A %2 %3").arg(number, header.custCode).arg(amount.paise()));
        t.commit();
        m_log.write(QStringLiteral("C %1").arg(number));
        ended("saved", SoakWorker::Advance);
        return true;
    }

    // The balance save commits by itself: the pending entry is logged before it without its number, and
    // "C <number>" or "R" after it.
    CollectionSaveResult saveLogged(const CollectionSave& request, const QString& pending)
    {
        CollectionSaveResult result;
        try {
            result = BalanceCollection::save(*m_db, request);
        } catch (const DbError&) {
            m_log.write(QStringLiteral("R"));
            throw;
        }
        const bool saved = result.outcome == CollectionSaveResult::Outcome::Saved;
        m_log.write(saved ? QStringLiteral("C %1").arg(pending.isEmpty() ? result.receiptNo : pending)
                          : QStringLiteral("R"));
        return result;
    }

    // A balance receipt on a member's open items, as the balance window loads them.
    bool collectBalance()
    {
        const QStringList owing = membersAmong(QStringLiteral("SELECT FCUSTCODE FROM MASCUST WHERE ") +
                                               openItemMembersCondition(m_db->dialect()));
        if (owing.isEmpty())
            return false;
        CollectionSave request;
        request.header.receiptDate = Clock::today();
        request.header.custCode = anyOf(owing);
        request.header.userName = SoakWorker::User;
        const Recordset member = BalanceCollection::member(*m_db, request.header.custCode);
        if (member.isEmpty())
            return false;
        request.blacklisted = BalanceCollection::isBlacklisted(member);
        request.lines = BalanceCollection::openLines(*m_db, request.header.custCode);
        if (!BalanceCollection::hasItemLine(request.lines))
            return false;
        Money paid;
        for (CollectionLine& line : request.lines) {
            settle(line.payable, line.paid, line.discount);
            paid += line.paid;
        }
        m_log.write(QStringLiteral("P REC - B %1 %2").arg(request.header.custCode).arg(paid.paise()));
        for (const CollectionLine& line : std::as_const(request.lines))
            logOverPayment(line.item, line.payable, line.paid, line.discount);
        const CollectionSaveResult result = saveLogged(request, {});
        if (result.outcome != CollectionSaveResult::Outcome::Saved) {
            ended("refused", SoakWorker::Balance); // the member's balance changed at another counter
            return true;
        }
        m_balanceReceipts << result.receiptNo;
        ended("saved", SoakWorker::Balance);
        return true;
    }

    // A balance receipt this worker booked, brought up again and changed: part of what one line paid is
    // allowed as discount instead. What each item owes stays as it was, so no later row's balance goes
    // stale; the money the receipt took changes.
    bool changeBalanceReceipt()
    {
        if (m_balanceReceipts.isEmpty())
            return false;
        const QString number = anyOf(m_balanceReceipts);
        const BalanceReceipt receipt = BalanceCollection::loadReceipt(*m_db, number);
        QList<int> paying;
        for (int i = 0; i < receipt.lines.size(); ++i)
            if (receipt.lines.at(i).paid.paise() >= 100)
                paying << i;
        if (paying.isEmpty())
            return false;
        CollectionSave request;
        request.mode = CollectionSave::Mode::Change;
        request.header = {receipt.receiptNo, receipt.receiptDate, receipt.custCode, SoakWorker::User};
        request.blacklisted = receipt.blacklisted;
        request.loaded = receipt.lines;
        request.lines = receipt.lines;
        CollectionLine& line = request.lines[paying.at(int(m_random.bounded(quint32(paying.size()))))];
        const Money moved = rupees(1, line.paid.paise() / 100);
        line.paid -= moved;
        line.discount += moved;
        Money paid;
        for (const CollectionLine& each : std::as_const(request.lines))
            paid += each.paid;
        m_log.write(QStringLiteral("P CHG %1 %2").arg(number).arg(paid.paise()));
        if (saveLogged(request, number).outcome != CollectionSaveResult::Outcome::Saved) {
            ended("refused", SoakWorker::BalanceChange); // changed at another counter meanwhile
            return true;
        }
        ended("saved", SoakWorker::BalanceChange);
        return true;
    }

    // A return receipt this worker booked, called up again and changed the way the return window changes
    // it: part of what a disc paid is allowed as discount instead, or a disc on which nothing is booked is
    // taken off the receipt (its loan reopened, the disc given back to the member). What each item owes
    // stays as it was, or the item goes with its only row.
    bool changeReturnReceipt()
    {
        if (m_returnReceipts.isEmpty())
            return false;
        const QString number = anyOf(m_returnReceipts);
        const LoadedReturnReceipt receipt = ReturnReceiptLoad::load(*m_db, number);
        QList<ReturnLine> lines;
        QList<int> paying;
        QList<int> unpaid;
        for (const LoadedReturnLine& loaded : receipt.lines) {
            if (loaded.paid.paise() >= 100)
                paying << int(lines.size());
            else if (loaded.paid.isZero() && loaded.discount.isZero())
                unpaid << int(lines.size());
            lines << loaded.asReturnLine();
        }
        if (!unpaid.isEmpty() && lines.size() > 1 && (paying.isEmpty() || chance(2))) {
            lines[unpaid.at(int(m_random.bounded(quint32(unpaid.size()))))].returning = false;
        } else if (!paying.isEmpty()) {
            ReturnLine& line = lines[paying.at(int(m_random.bounded(quint32(paying.size()))))];
            const Money moved = rupees(1, line.paid.paise() / 100);
            line.paid -= moved;
            line.discount += moved;
        } else {
            return false;
        }

        const ReceiptHeader header{receipt.receiptNo, receipt.receiptDate, receipt.custCode,
                                   SoakWorker::User};
        Transaction t(*m_db);
        const ReturnReceiptSave::ChangeOutcome outcome = ReturnReceiptSave::change(t, header, lines);
        if (!outcome.saved()) {
            ended("refused", SoakWorker::ReturnChange); // changed, paid on or taken again at another counter
            return true;
        }
        m_log.write(QStringLiteral("P CHG %1 %2").arg(number).arg(outcome.totals.paid.paise()));
        t.commit();
        m_log.write(QStringLiteral("C %1").arg(number));
        ended("saved", SoakWorker::ReturnChange);
        return true;
    }

    SoakWorker::Options m_options;
    QRandomGenerator m_random;
    Log m_log;
    std::unique_ptr<Connection> m_db;
    QString m_employee;
    QStringList m_discs;
    QStringList m_members;
    QStringList m_balanceReceipts; // booked by this process
    QStringList m_returnReceipts;  // booked by this process
    QByteArray m_outcome;          // the line the current operation ends with
};

} // namespace

namespace SoakWorker
{

QStringList poolDiscs(Connection& connection)
{
    return column(connection,
                  QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA WHERE FSUSPEND IS NULL OR FSUSPEND <> 'T' "
                                 "ORDER BY FMEDIACODE") +
                      connection.dialect().limit(20));
}

QStringList poolMembers(Connection& connection)
{
    return column(connection, Borrowers + connection.dialect().limit(10));
}

bool Tally::count(const QByteArray& line)
{
    const QList<QByteArray> words = line.split(' ');
    if (words.value(0) != "op")
        return false;
    if (words.value(1) == "error") {
        ++errors;
        return true;
    }
    if (words.value(1) == "full") {
        ++full;
        return true;
    }
    if (words.value(1) == "lost") {
        ++lost;
        return true;
    }
    for (int i = 0; i < OperationCount; ++i) {
        if (words.value(2) == OperationNames[i]) {
            ++(words.value(1) == "saved" ? saved : refused)[i];
            return true;
        }
    }
    return false;
}

int Tally::savedInAll() const
{
    return std::accumulate(std::begin(saved), std::end(saved), 0);
}

void run(const Options& options)
{
    Worker(options).run();
}

} // namespace SoakWorker
