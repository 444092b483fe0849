#include "SoakChecks.h"

#include "Connection.h"
#include "Money.h"
#include "SoakWorker.h"
#include "StoredValues.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace
{

// One entry of a log: a document, a new receipt or a change of one, with the over-payments it makes.
struct Entry {
    QString kind;       // "DOC", "REC" or "CHG"
    QString number;     // "-" for a new receipt whose save told its number only afterwards
    QStringList fields; // after the number: DOC member discs... / REC mode member paise / CHG paise
    QStringList overs;  // "document/category/disc" and paise, in pairs
    enum class State { Pending, Committed, Refused } state = State::Pending;
};

QList<Entry> readLog(const QString& path)
{
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    Entry* pending = nullptr;
    while (!file.atEnd()) {
        const QStringList fields =
            QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString tag = fields.value(0);
        if (tag == QLatin1String("P") && fields.size() >= 3) {
            entries << Entry{fields.at(1), fields.at(2), fields.mid(3), {}, Entry::State::Pending};
            pending = &entries.last();
        } else if (pending == nullptr) {
            continue;
        } else if (tag == QLatin1String("O") && fields.size() == 5) {
            pending->overs << QStringList(fields.mid(1, 3)).join(QLatin1Char('/')) << fields.at(4);
        } else if (tag == QLatin1String("C") && fields.size() == 2 &&
                   (pending->number == fields.at(1) || pending->number == QLatin1String("-"))) {
            pending->number = fields.at(1);
            pending->state = Entry::State::Committed;
            pending = nullptr;
        } else if (tag == QLatin1String("R")) {
            pending->state = Entry::State::Refused;
            pending = nullptr;
        }
    }
    return entries;
}

// A document number the logs name: the entry committed under it (a second one is a number drawn twice),
// else the last one a killed worker left pending (its number drawn again by the next save, as it was
// rolled back).
struct Document {
    Entry entry;
    int committed = 0;
};

// A receipt number the logs name: how often it was booked, the money its rows may hold now (a change or
// a save left pending by a killed worker may or may not stand) and the over-payments it makes.
struct Receipt {
    int committed = 0;
    QSet<qint64> paise;
    bool mayBeAbsent = false;
    QStringList overs;
};

// What the logs say, read in each log's order (a worker changes only receipts it booked itself).
struct Logs {
    QHash<QString, Document> documents;
    QHash<QString, Receipt> receipts;
    QList<Entry> unnumbered; // new receipts a killed worker left pending before their number was known
};

Logs readLogs(const QStringList& logFiles)
{
    Logs logs;
    for (const QString& path : logFiles) {
        for (const Entry& entry : readLog(path)) {
            const bool committed = entry.state == Entry::State::Committed;
            if (entry.state == Entry::State::Refused)
                continue;
            if (entry.kind == QLatin1String("DOC")) {
                Document& document = logs.documents[entry.number];
                if (committed) {
                    document.entry = entry;
                    ++document.committed;
                } else if (document.committed == 0) {
                    document.entry = entry;
                }
            } else if (entry.kind == QLatin1String("REC")) {
                if (entry.number == QLatin1String("-")) {
                    logs.unnumbered << entry;
                    continue;
                }
                Receipt& receipt = logs.receipts[entry.number];
                const qint64 paise = entry.fields.value(2).toLongLong();
                if (committed) {
                    receipt = Receipt{receipt.committed + 1, {paise}, false, entry.overs};
                } else if (receipt.committed == 0) {
                    receipt = Receipt{0, {paise}, true, entry.overs};
                }
            } else if (entry.kind == QLatin1String("CHG")) {
                Receipt& receipt = logs.receipts[entry.number];
                const qint64 paise = entry.fields.value(0).toLongLong();
                if (committed)
                    receipt.paise = {paise};
                else
                    receipt.paise.insert(paise);
            }
        }
    }
    return logs;
}

void allow(QHash<QString, qint64>& allowed, const QStringList& overs)
{
    for (qsizetype i = 0; i + 1 < overs.size(); i += 2)
        allowed[overs.at(i)] += overs.at(i + 1).toLongLong();
}

// The money columns of the tables the soak writes or reads amounts from.
const std::pair<const char*, QList<const char*>> MoneyColumns[] = {
    {"RECDETL", {"FAMOUNT", "FPAYABLE", "FDISCOUNT", "FPAID", "FBALANCE"}},
    {"CIRCULATE", {"FRENT", "FFINE", "FMISCFINE", "FPAID", "FADJUSTAMT"}},
    {"RENTDET", {"FRENT"}},
};

qint64 count(Connection& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toLongLong();
}

// The highest number among the values of a column (values that are not numbers are passed over).
qint64 highest(Connection& db, const QString& sql)
{
    qint64 top = 0;
    for (Recordset rs = db.query(sql); !rs.eof(); rs.moveNext()) {
        bool ok = false;
        const qint64 n = rs.value(0).toString().trimmed().toLongLong(&ok);
        if (ok)
            top = std::max(top, n);
    }
    return top;
}

qint64 counter(Connection& db, const QString& column)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM CONTROL").arg(column)).toString().trimmed().toLongLong();
}

QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

namespace SoakChecks
{

QList<Result> check(Connection& db, const QStringList& logFiles)
{
    QList<Result> results;
    const auto add = [&](const char* name, qint64 violations) {
        results << Result{QString::fromLatin1(name), violations};
    };

    const Logs logs = readLogs(logFiles);
    const QHash<QString, Document>& documents = logs.documents;
    const QHash<QString, Receipt>& receipts = logs.receipts;

    // Numbers unique: no number logged twice, no document of two members, no receipt of two members or
    // modes, no member code twice.
    qint64 twice = 0;
    for (const Document& d : documents)
        twice += d.committed > 1;
    twice += count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT FDOCNO FROM CIRCULATE GROUP BY FDOCNO "
                                      "HAVING COUNT(DISTINCT FCUSTCODE) > 1) D"));
    add("document numbers unique", twice);
    twice = 0;
    for (const Receipt& r : receipts)
        twice += r.committed > 1;
    twice +=
        count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT FRECNO FROM RECDETL GROUP BY FRECNO "
                                 "HAVING COUNT(DISTINCT FCUSTCODE) > 1 OR COUNT(DISTINCT FENTMODE) > 1) R"));
    add("receipt numbers unique", twice);
    add("member numbers unique",
        count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT FCUSTCODE FROM MASCUST GROUP BY FCUSTCODE "
                                 "HAVING COUNT(*) > 1) M")));

    add("document counter = highest document number",
        counter(db, QStringLiteral("FDOCNO")) !=
            highest(db, QStringLiteral("SELECT DISTINCT FDOCNO FROM CIRCULATE")));
    add("receipt counter = highest receipt number",
        counter(db, QStringLiteral("FRECNO")) !=
            highest(db, QStringLiteral("SELECT DISTINCT FRECNO FROM RECDETL")));
    add("member counter = highest member number",
        counter(db, QStringLiteral("FCUSTCODE")) !=
            highest(db, QStringLiteral("SELECT FCUSTCODE FROM MASCUST")));

    add("taken disc without exactly one open loan of its member",
        count(db,
              QStringLiteral(
                  "SELECT COUNT(*) FROM MASMEDIA M WHERE NOT %1 AND (SELECT COUNT(*) FROM CIRCULATE C WHERE "
                  "C.FMEDIACODE = M.FMEDIACODE AND C.FDOR IS NULL) "
                  "+ (SELECT COUNT(*) FROM CIRCULATE C WHERE C.FMEDIACODE = M.FMEDIACODE AND C.FDOR IS NULL "
                  "AND C.FCUSTCODE <> M.FTAKEN) <> 1")
                  .arg(StoredValues::discInShop(QStringLiteral("M.FTAKEN")))));
    add("open loan whose disc is not taken by its member",
        count(db, QStringLiteral("SELECT COUNT(*) FROM CIRCULATE C WHERE C.FDOR IS NULL AND NOT EXISTS "
                                 "(SELECT 1 FROM MASMEDIA M WHERE M.FMEDIACODE = C.FMEDIACODE AND "
                                 "M.FTAKEN = C.FCUSTCODE)")));

    add("returned loan without exactly one \"D\" row of its charge",
        count(db,
              QStringLiteral(
                  "SELECT COUNT(*) FROM CIRCULATE C LEFT JOIN (SELECT FDOCNO, FMEDIATYPE, FMEDIACODE, "
                  "COUNT(*) AS N, MIN(%1) AS AMOUNT FROM RECDETL WHERE FENTMODE = 'D' GROUP BY "
                  "FDOCNO, FMEDIATYPE, FMEDIACODE) D ON D.FDOCNO = C.FDOCNO AND D.FMEDIATYPE = "
                  "C.FMEDIATYPE AND D.FMEDIACODE = C.FMEDIACODE WHERE C.FDOR IS NOT NULL AND (D.N IS NULL "
                  "OR D.N <> 1 OR D.AMOUNT <> %2)")
                  .arg(StoredValues::moneyToPaisa(QStringLiteral("FAMOUNT")),
                       StoredValues::moneyToPaisa(QStringLiteral("C.FFINE")))));
    add("loan returned twice",
        count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT FDOCNO FROM RECDETL WHERE FENTMODE = 'D' "
                                 "GROUP BY FDOCNO, FMEDIATYPE, FMEDIACODE HAVING COUNT(*) > 1) D")) +
            count(db,
                  QStringLiteral("SELECT COUNT(*) FROM RECDETL R WHERE R.FENTMODE = 'D' AND NOT EXISTS "
                                 "(SELECT 1 FROM CIRCULATE C WHERE C.FDOCNO = R.FDOCNO AND C.FMEDIACODE = "
                                 "R.FMEDIACODE AND C.FMEDIATYPE = R.FMEDIATYPE AND C.FDOR IS NOT NULL)")));

    // Every logged receipt holds the money its worker last logged for it; one a killed worker left pending
    // (or a change left pending) may also stand as it was before, or be absent. A soak receipt no log names
    // must be one a killed worker left pending before its number was known, with the same mode, member and
    // money. The over-payments of the receipts that stand are collected for the item check below.
    QHash<QString, qint64> allowed;
    qint64 receiptMoney = 0;
    for (auto it = receipts.cbegin(); it != receipts.cend(); ++it) {
        const Recordset rows =
            db.query(QStringLiteral("SELECT COUNT(*) AS N, SUM(FPAID) AS PAID FROM RECDETL WHERE FRECNO = ?"),
                     {it.key()});
        const bool present = rows.value(QStringLiteral("N")).toLongLong() > 0;
        if (present ? !it->paise.contains(rows.money(QStringLiteral("PAID")).paise()) : !it->mayBeAbsent)
            ++receiptMoney;
        if (present)
            allow(allowed, it->overs);
    }
    QList<Entry> unnumbered = logs.unnumbered;
    for (Recordset rs = db.query(QStringLiteral("SELECT FRECNO, MAX(FENTMODE) AS MODE, MAX(FCUSTCODE) AS "
                                                "MEMBER, SUM(FPAID) AS PAID FROM RECDETL WHERE FUSERNAME = ? "
                                                "GROUP BY FRECNO"),
                                 {SoakWorker::User});
         !rs.eof(); rs.moveNext()) {
        if (receipts.contains(rs.value(0).toString().trimmed()))
            continue;
        const QStringList booked{rs.text(QStringLiteral("MODE")).trimmed(),
                                 rs.text(QStringLiteral("MEMBER")).trimmed(),
                                 QString::number(rs.money(QStringLiteral("PAID")).paise())};
        const auto match = std::find_if(unnumbered.begin(), unnumbered.end(),
                                        [&](const Entry& e) { return e.fields == booked; });
        if (match == unnumbered.end()) {
            ++receiptMoney;
            continue;
        }
        allow(allowed, match->overs);
        unnumbered.erase(match);
    }
    add("receipt money differs from what its counter took", receiptMoney);

    qint64 documentLines = 0;
    for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
        QStringList stored;
        for (Recordset rs = db.query(
                 QStringLiteral("SELECT FCUSTCODE, FMEDIACODE FROM CIRCULATE WHERE FDOCNO = ?"), {it.key()});
             !rs.eof(); rs.moveNext())
            stored << rs.text(QStringLiteral("FCUSTCODE")).trimmed() + QLatin1Char('/') +
                          rs.text(QStringLiteral("FMEDIACODE")).trimmed();
        QStringList logged;
        for (const QString& disc : it->entry.fields.mid(1))
            logged << it->entry.fields.value(0) + QLatin1Char('/') + disc;
        const bool same = sorted(stored) == sorted(logged);
        if (it->committed > 0 ? !same : !(same || stored.isEmpty()))
            ++documentLines;
    }
    for (Recordset rs = db.query(QStringLiteral("SELECT DISTINCT FDOCNO FROM CIRCULATE WHERE FUSERISS = ?"),
                                 {SoakWorker::User});
         !rs.eof(); rs.moveNext())
        documentLines += !documents.contains(rs.value(0).toString().trimmed());
    add("document lines differ from what its counter saved", documentLines);

    // Each charged item: its rows pay beyond its charge exactly what workers deliberately paid beyond what
    // was open on it (nothing, mostly), and its latest row's balance is what is left.
    struct Item {
        Money amount;
        Money settled;
        qint64 latestNumber = -1;
        Money latestBalance;
    };
    QHash<QString, Item> items;
    for (Recordset rs = db.query(QStringLiteral(
             "SELECT FDOCNO, FMEDIATYPE, FMEDIACODE, FCUSTCODE, FRECNO, FAMOUNT, FPAID, FDISCOUNT, "
             "FBALANCE FROM RECDETL WHERE FENTMODE IN ('D', 'B')"));
         !rs.eof(); rs.moveNext()) {
        const QString key = QStringList{rs.value(0).toString().trimmed(), rs.value(1).toString().trimmed(),
                                        rs.value(2).toString().trimmed(), rs.value(3).toString().trimmed()}
                                .join(QLatin1Char('/'));
        Item& item = items[key];
        item.amount = std::max(item.amount, rs.money(QStringLiteral("FAMOUNT")));
        item.settled += rs.money(QStringLiteral("FPAID")) + rs.money(QStringLiteral("FDISCOUNT"));
        const qint64 number = rs.value(4).toString().trimmed().toLongLong();
        if (number > item.latestNumber) {
            item.latestNumber = number;
            item.latestBalance = rs.money(QStringLiteral("FBALANCE"));
        }
    }
    qint64 overpaid = 0;
    qint64 staleBalance = 0;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        const Money left = it->amount - it->settled;
        const QString logged = it.key().section(QLatin1Char('/'), 0, 2);
        overpaid += std::max<qint64>(0, -left.paise()) != allowed.value(logged);
        staleBalance += it->latestBalance != left;
    }
    add("item paid beyond its charge other than by a deliberate over-payment", overpaid);
    add("item's latest balance differs from its charge less its payments", staleBalance);

    qint64 inexact = 0;
    for (const auto& [table, columns] : MoneyColumns) {
        QStringList conditions;
        for (const char* column : columns)
            conditions << QStringLiteral("%1 <> %2")
                              .arg(StoredValues::moneyToPaisa(QString::fromLatin1(column)),
                                   QString::fromLatin1(column));
        inexact += count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                 .arg(QString::fromLatin1(table), conditions.join(QLatin1String(" OR "))));
    }
    add("money value not exact to the paisa", inexact);
    return results;
}

qint64 lostSaves(Connection& db, const QStringList& logFiles)
{
    qint64 lost = 0;
    for (const QString& path : logFiles) {
        // A worker changes only receipts it booked itself, so a receipt's changes are all in one log.
        QHash<QString, qint64> changed;            // the money of each receipt's last committed change
        QHash<QString, QSet<qint64>> pendingAfter; // the money of changes left pending after it
        for (const Entry& entry : readLog(path)) {
            const bool committed = entry.state == Entry::State::Committed;
            if (entry.kind == QLatin1String("CHG")) {
                const qint64 paise = entry.fields.value(0).toLongLong();
                if (committed) {
                    changed[entry.number] = paise;
                    pendingAfter.remove(entry.number);
                } else if (entry.state == Entry::State::Pending) {
                    pendingAfter[entry.number].insert(paise);
                }
                continue;
            }
            if (!committed)
                continue;
            if (entry.kind == QLatin1String("DOC")) {
                const QStringList discs = entry.fields.mid(1);
                for (const QString& disc : discs) {
                    if (count(db,
                              QStringLiteral(
                                  "SELECT COUNT(*) FROM CIRCULATE WHERE FDOCNO = ? AND FCUSTCODE = ? "
                                  "AND FMEDIACODE = ?"),
                              {entry.number, entry.fields.value(0), disc}) == 0) {
                        ++lost;
                        break;
                    }
                }
            } else if (entry.kind == QLatin1String("REC")) {
                lost +=
                    count(db,
                          QStringLiteral("SELECT COUNT(*) FROM RECDETL WHERE FRECNO = ? AND FENTMODE = ? AND "
                                         "FCUSTCODE = ?"),
                          {entry.number, entry.fields.value(0), entry.fields.value(1)}) == 0;
            }
        }
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            const qint64 paid =
                db.query(QStringLiteral("SELECT SUM(FPAID) AS PAID FROM RECDETL WHERE FRECNO = ?"),
                         {it.key()})
                    .money(QStringLiteral("PAID"))
                    .paise();
            lost += paid != it.value() && !pendingAfter.value(it.key()).contains(paid);
        }
    }
    return lost;
}

int pendingEntries(const QStringList& logFiles)
{
    int pending = 0;
    for (const QString& path : logFiles)
        for (const Entry& entry : readLog(path))
            pending += entry.state == Entry::State::Pending;
    return pending;
}

} // namespace SoakChecks
