/*
 * Keeps this run's messages in the shared table TMPSENDSMS and moves what ended runs left there
 * into the log. Adding stamps a row with owner(), and clearing and reading filter on the same
 * mark, so runs sharing the table stay apart. clearEndedRuns() instead looks for the marks of
 * other runs of this workstation.
 */
#include "SmsQueue.h"

#include "Connection.h"
#include "Dialect.h"
#include "SmsLog.h"
#include "SmsQueueOwner.h"

namespace SmsQueue
{

namespace
{
// Only spaces at the end are dropped; a leading space or a tab still counts towards the length of
// a number.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}
} // namespace

QString owner()
{
    return SmsQueueOwner::current();
}

void clear(Connection& connection)
{
    connection.execute(QStringLiteral("DELETE FROM TMPSENDSMS WHERE FQUEUEOWNER = ?"), {owner()});
}

void add(Connection& connection, const Entry& entry)
{
    connection.execute(QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FCUSTNAME, FNAME, FTAG, FMOBILENO, "
                                      "FMESSAGE, FQUEUEOWNER) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {entry.custCode, entry.custName, entry.senderName, entry.tag, entry.mobileNo,
                        entry.message, owner()});
}

QList<Entry> sendable(Connection& connection)
{
    Recordset rows =
        connection.query(QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FNAME, FTAG, FMOBILENO, FMESSAGE "
                                        "FROM TMPSENDSMS WHERE FQUEUEOWNER = ?"),
                         {owner()});
    QList<Entry> entries;
    for (; !rows.eof(); rows.moveNext()) {
        const QString number = withoutTrailingBlanks(rows.text(QStringLiteral("FMOBILENO")));
        // A row passed over here is not deleted; it stays in the table until its queue is cleared.
        if (!isSendableNumber(number))
            continue;
        entries << Entry{rows.text(QStringLiteral("FCUSTCODE")),
                         rows.text(QStringLiteral("FCUSTNAME")),
                         rows.text(QStringLiteral("FNAME")),
                         rows.text(QStringLiteral("FTAG")),
                         number,
                         rows.text(QStringLiteral("FMESSAGE"))};
    }
    return entries;
}

int clearEndedRuns(Connection& connection)
{
    // The log rows and the deletions are committed together, so a message is not logged and also
    // left in the queue.
    Transaction transaction(connection);
    // The lock comes before the marks are read: a second program starting now has to wait, and
    // then finds the rows gone. An empty text means there is no lock statement to run.
    const QString lock = connection.dialect().lockTableForWrite(QString::fromLatin1(Table));
    if (!lock.isEmpty())
        connection.execute(lock);
    // The marks are collected first, so no row is deleted while the query that finds them is still
    // being read.
    QStringList ended;
    for (Recordset marks =
             connection.query(QStringLiteral("SELECT DISTINCT FQUEUEOWNER FROM TMPSENDSMS WHERE ") +
                                  connection.dialect().like(QStringLiteral("FQUEUEOWNER")),
                              {QString(SmsQueueOwner::workstationPrefix() + QLatin1Char('%'))});
         !marks.eof(); marks.moveNext()) {
        const QString mark = marks.text(QStringLiteral("FQUEUEOWNER"));
        // The LIKE only narrows the search, since an underscore or percent sign in a workstation
        // name acts as a wildcard. The parsed mark decides, and this run's own mark is left out.
        if (mark != owner() && SmsQueueOwner::isEndedRunHere(mark))
            ended << mark;
    }
    int removed = 0;
    for (const QString& mark : ended) {
        for (Recordset rows = connection.query(
                 QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FTAG, FMOBILENO, FMESSAGE FROM TMPSENDSMS "
                                "WHERE FQUEUEOWNER = ?"),
                 {mark});
             !rows.eof(); rows.moveNext()) {
            SmsMessage message;
            message.custCode = rows.text(QStringLiteral("FCUSTCODE"));
            message.custName = rows.text(QStringLiteral("FCUSTNAME"));
            message.tag = rows.text(QStringLiteral("FTAG"));
            // The queue holds the number without its country code: 9876543210 is logged as
            // 919876543210. The length is not checked here, so numbers that sendable() passes over
            // are logged too.
            message.to = QStringLiteral("91") + withoutTrailingBlanks(rows.text(QStringLiteral("FMOBILENO")));
            message.text = rows.text(QStringLiteral("FMESSAGE"));
            SmsLog::addNotSent(connection, message);
        }
        removed += connection.execute(QStringLiteral("DELETE FROM TMPSENDSMS WHERE FQUEUEOWNER = ?"), {mark});
    }
    transaction.commit();
    return removed;
}

bool isSendableNumber(const QString& mobileNo)
{
    // Counts characters, not digits: "9876543210  " passes because its blanks are dropped, while
    // "+919876543210" has 13 and fails.
    return withoutTrailingBlanks(mobileNo).size() == 10;
}

} // namespace SmsQueue
