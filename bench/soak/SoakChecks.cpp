#include "SoakChecks.h"

#include "Connection.h"
#include "Money.h"
#include "SoakWorker.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace
{

// One document or receipt from the logs, and whether its commit was logged.
struct Entry {
    QStringList fields; // after "P": DOC number member discs... or REC number mode member paise
    bool committed = false;
};

// A number the logs name: the entry committed under it (a second one is a number drawn twice), else the
// last one a killed worker left pending (its number drawn again by the next save, as it was rolled back).
struct Logged {
    Entry entry;
    int committed = 0;
};

QHash<QString, Logged> readLogs(const QStringList& logFiles, const QString& kind)
{
    QHash<QString, Logged> entries;
    for (const QString& path : logFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString pending;
        QStringList pendingFields;
        const auto settle = [&](bool committed) {
            if (pending.isEmpty())
                return;
            Logged& logged = entries[pending];
            if (committed) {
                logged.entry = Entry{pendingFields, true};
                ++logged.committed;
            } else if (logged.committed == 0) {
                logged.entry = Entry{pendingFields, false};
            }
            pending.clear();
        };
        while (!file.atEnd()) {
            const QStringList fields =
                QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() >= 3 && fields.at(0) == QLatin1String("P")) {
                settle(false);
                if (fields.at(1) == kind) {
                    pending = fields.at(2);
                    pendingFields = fields.mid(1);
                }
            } else if (fields.size() == 2 && fields.at(0) == QLatin1String("C") && fields.at(1) == pending) {
                settle(true);
            }
        }
        settle(false);
    }
    return entries;
}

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

    const QHash<QString, Logged> documents = readLogs(logFiles, QStringLiteral("DOC"));
    const QHash<QString, Logged> receipts = readLogs(logFiles, QStringLiteral("REC"));

    // Numbers unique: no number logged twice, no document of two members, no receipt of two members or
    // modes, no member code twice.
    qint64 twice = 0;
    for (const Logged& l : documents)
        twice += l.committed > 1;
    twice += count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT FDOCNO FROM CIRCULATE GROUP BY FDOCNO "
                                      "HAVING COUNT(DISTINCT FCUSTCODE) > 1) D"));
    add("document numbers unique", twice);
    twice = 0;
    for (const Logged& l : receipts)
        twice += l.committed > 1;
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
                  "SELECT COUNT(*) FROM MASMEDIA M WHERE M.FTAKEN IS NOT NULL AND M.FTAKEN <> '' AND "
                  "(SELECT COUNT(*) FROM CIRCULATE C WHERE C.FMEDIACODE = M.FMEDIACODE AND C.FDOR IS NULL) "
                  "+ (SELECT COUNT(*) FROM CIRCULATE C WHERE C.FMEDIACODE = M.FMEDIACODE AND C.FDOR IS NULL "
                  "AND C.FCUSTCODE <> M.FTAKEN) <> 1")));
    add("open loan whose disc is not taken by its member",
        count(db, QStringLiteral("SELECT COUNT(*) FROM CIRCULATE C WHERE C.FDOR IS NULL AND NOT EXISTS "
                                 "(SELECT 1 FROM MASMEDIA M WHERE M.FMEDIACODE = C.FMEDIACODE AND "
                                 "M.FTAKEN = C.FCUSTCODE)")));

    add("returned loan without exactly one \"D\" row of its charge",
        count(db,
              QStringLiteral(
                  "SELECT COUNT(*) FROM CIRCULATE C WHERE C.FDOR IS NOT NULL AND ((SELECT COUNT(*) FROM "
                  "RECDETL R WHERE R.FENTMODE = 'D' AND R.FDOCNO = C.FDOCNO AND R.FMEDIACODE = "
                  "C.FMEDIACODE AND R.FMEDIATYPE = C.FMEDIATYPE) <> 1 OR NOT EXISTS (SELECT 1 FROM RECDETL "
                  "R WHERE R.FENTMODE = 'D' AND R.FDOCNO = C.FDOCNO AND R.FMEDIACODE = C.FMEDIACODE AND "
                  "R.FMEDIATYPE = C.FMEDIATYPE AND R.FAMOUNT = C.FFINE))")));

    // Every logged receipt: committed ones stand with the money logged; one left pending by a killed
    // worker either stands so or is absent. A soak receipt no log names was booked unseen.
    qint64 receiptMoney = 0;
    for (auto it = receipts.cbegin(); it != receipts.cend(); ++it) {
        const Recordset rows =
            db.query(QStringLiteral("SELECT COUNT(*) AS N, SUM(FPAID) AS PAID FROM RECDETL WHERE FRECNO = ?"),
                     {it.key()});
        const bool present = rows.value(QStringLiteral("N")).toLongLong() > 0;
        const bool sameMoney =
            rows.money(QStringLiteral("PAID")).paise() == it->entry.fields.value(4).toLongLong();
        if (it->entry.committed ? !(present && sameMoney) : (present && !sameMoney))
            ++receiptMoney;
    }
    for (Recordset rs = db.query(QStringLiteral("SELECT DISTINCT FRECNO FROM RECDETL WHERE FUSERNAME = ?"),
                                 {SoakWorker::User});
         !rs.eof(); rs.moveNext())
        receiptMoney += !receipts.contains(rs.value(0).toString().trimmed());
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
        for (const QString& disc : it->entry.fields.mid(3))
            logged << it->entry.fields.value(2) + QLatin1Char('/') + disc;
        const bool same = sorted(stored) == sorted(logged);
        if (it->entry.committed ? !same : !(same || stored.isEmpty()))
            ++documentLines;
    }
    for (Recordset rs = db.query(QStringLiteral("SELECT DISTINCT FDOCNO FROM CIRCULATE WHERE FUSERISS = ?"),
                                 {SoakWorker::User});
         !rs.eof(); rs.moveNext())
        documentLines += !documents.contains(rs.value(0).toString().trimmed());
    add("document lines differ from what its counter saved", documentLines);

    // Each charged item: its rows never pay more than its charge, and its latest row's balance is what
    // is left.
    qint64 overpaid = 0;
    const QString items = QStringLiteral(
        "SELECT R.FDOCNO, R.FMEDIATYPE, R.FMEDIACODE, R.FCUSTCODE, MAX(R.FAMOUNT) AS AMOUNT, "
        "SUM(R.FPAID) + SUM(R.FDISCOUNT) AS SETTLED FROM RECDETL R WHERE R.FENTMODE IN ('D', 'B') "
        "GROUP BY R.FDOCNO, R.FMEDIATYPE, R.FMEDIACODE, R.FCUSTCODE");
    for (Recordset rs = db.query(items); !rs.eof(); rs.moveNext()) {
        const Money amount = rs.money(QStringLiteral("AMOUNT"));
        const Money settled = rs.money(QStringLiteral("SETTLED"));
        if (settled.paise() > amount.paise())
            ++overpaid;
    }
    add("item paid beyond its charge", overpaid);
    overpaid = 0;
    for (Recordset rs = db.query(items); !rs.eof(); rs.moveNext()) {
        const Money left = rs.money(QStringLiteral("AMOUNT")) - rs.money(QStringLiteral("SETTLED"));
        Money latest;
        qint64 latestNumber = -1;
        for (Recordset row = db.query(
                 QStringLiteral(
                     "SELECT FRECNO, FBALANCE FROM RECDETL WHERE FENTMODE IN ('D', 'B') AND FDOCNO = ? "
                     "AND FMEDIATYPE = ? AND FMEDIACODE = ? AND FCUSTCODE = ?"),
                 {rs.value(0), rs.value(1), rs.value(2), rs.value(3)});
             !row.eof(); row.moveNext()) {
            const qint64 number = row.value(0).toString().trimmed().toLongLong();
            if (number > latestNumber) {
                latestNumber = number;
                latest = row.money(QStringLiteral("FBALANCE"));
            }
        }
        overpaid += latest.paise() != left.paise();
    }
    add("item's latest balance differs from its charge less its payments", overpaid);
    return results;
}

} // namespace SoakChecks
