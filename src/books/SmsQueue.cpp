/*
 * Stores outgoing messages in TMPSENDSMS under the mark of the program run that queued them, and
 * logs them in SMSLOG before their rows are removed. Entries come in through add or replaceLater,
 * are read back by sendable and are closed by logOnce. Senders hold places through InFlight
 * objects, which share one set for the process; clear and replaceLater leave those places out.
 * clearEndedRuns does the same clean-up for runs that are over, under a table lock.
 */
#include "SmsQueue.h"

#include "Connection.h"
#include "Dialect.h"
#include "Exchange.h"
#include "SmsLog.h"
#include "SmsQueueOwner.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

namespace SmsQueue
{

namespace
{

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// A transaction of its own, unless the caller's is open: the work is then part of the caller's.
class JoinedTransaction
{
public:
    // m_own stays empty when a transaction is already open; commit() then does nothing and the
    // caller's own commit decides about the work.
    explicit JoinedTransaction(Connection& connection)
    {
        if (!connection.inTransaction())
            m_own.emplace(connection);
    }
    void commit()
    {
        if (m_own)
            m_own->commit();
    }

private:
    std::optional<Transaction> m_own;
};

// The row must come from a query that selects these six columns; the place is not among them and
// is read separately by sendable.
Entry entryOf(const Recordset& row)
{
    return Entry{row.text(QStringLiteral("FCUSTCODE")), row.text(QStringLiteral("FCUSTNAME")),
                 row.text(QStringLiteral("FNAME")),     row.text(QStringLiteral("FTAG")),
                 row.text(QStringLiteral("FMOBILENO")), row.text(QStringLiteral("FMESSAGE"))};
}

// The rows of one run's queue, by its mark; with a null mark, the rows queued before the queue kept marks
// (a shop of an earlier version), which no run of this program owns.
struct QueueRows {
    QString condition;
    QVariantList values;
};
QueueRows queueOf(const QString& mark)
{
    // The parentheses matter: unloggedOf adds "AND FLOGGED IS NULL", and AND binds tighter than
    // OR, so without them rows with a null owner would be picked even when already logged.
    if (mark.isNull())
        return {QStringLiteral("(FQUEUEOWNER IS NULL OR FQUEUEOWNER = '')"), {}};
    return {QStringLiteral("FQUEUEOWNER = ?"), {mark}};
}

// The places held by senders, as (owner mark, place).
std::set<std::pair<QString, qint64>>& placesInFlight()
{
    // Created at first use and shared by the whole process. Its order, by mark and then by place,
    // is what placesInFlightOf relies on.
    static std::set<std::pair<QString, qint64>> places;
    return places;
}

QList<qint64> placesInFlightOf(const QString& mark)
{
    QList<qint64> places;
    // Starts at the lowest possible place of the mark and stops at the next mark, so the places
    // come out ascending. With (A,3), (A,7) and (B,1) held, mark A gives 3 and 7.
    for (auto it = placesInFlight().lower_bound({mark, std::numeric_limits<qint64>::min()});
         it != placesInFlight().end() && it->first == mark; ++it)
        places << it->second;
    return places;
}

// This run's queue without the messages in flight, which are their sender's to log.
QueueRows ownQueueAtRest()
{
    QueueRows queue = queueOf(owner());
    const QList<qint64> places = placesInFlightOf(owner());
    // Returning here avoids an empty NOT IN list, which standard SQL does not allow.
    if (places.isEmpty())
        return queue;
    QStringList marks;
    // One question mark for each place, its value behind the owner mark: places 3 and 7 add "AND
    // FQUEUENO NOT IN (?, ?)" and the values become mark, 3, 7.
    for (const qint64 place : places) {
        marks << QStringLiteral("?");
        queue.values << place;
    }
    queue.condition += QStringLiteral(" AND FQUEUENO NOT IN (%1)").arg(marks.join(QStringLiteral(", ")));
    return queue;
}

QString unloggedOf(const QueueRows& queue)
{
    return QStringLiteral("SELECT FCUSTCODE, FCUSTNAME, FNAME, FTAG, FMOBILENO, FMESSAGE FROM TMPSENDSMS "
                          "WHERE %1 AND FLOGGED IS NULL ORDER BY FQUEUENO")
        .arg(queue.condition);
}

QString removalOf(const QueueRows& queue)
{
    return QStringLiteral("DELETE FROM TMPSENDSMS WHERE %1").arg(queue.condition);
}

// Logs the messages of the queue not logged yet as not sent, then removes all the queue's messages.
// Returns the number removed.
int logAndRemove(Connection& connection, const QueueRows& queue)
{
    // Logging comes first because the removal also takes the rows not logged yet. Both callers run
    // this inside a transaction, so the log rows and the removal stand or fall together.
    for (Recordset rows = connection.query(unloggedOf(queue), queue.values); !rows.eof(); rows.moveNext())
        SmsLog::add(connection, messageOf(entryOf(rows)), SmsLog::notSentStatus());
    return connection.execute(removalOf(queue), queue.values);
}

const QString InsertEntry = QStringLiteral("INSERT INTO TMPSENDSMS (FCUSTCODE, FCUSTNAME, FNAME, FTAG, "
                                           "FMOBILENO, FMESSAGE, FQUEUEOWNER, FQUEUENO) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

QVariantList entryRow(const Entry& entry, qint64 place)
{
    // Eight values in the column order of InsertEntry; the owner mark is always this run's.
    return {entry.custCode, entry.custName, entry.senderName, entry.tag,
            entry.mobileNo, entry.message,  owner(),          place};
}

} // namespace

QString owner()
{
    return SmsQueueOwner::current();
}

InFlight::~InFlight()
{
    // Frees whatever was not released, so a sender that leaves early or by an exception does not
    // keep places blocked.
    for (const std::pair<QString, qint64>& held : m_held)
        placesInFlight().erase(held);
}

void InFlight::hold(qint64 place)
{
    const std::pair<QString, qint64> held{owner(), place};
    // insert() reports false for a place already held. It is then not recorded here, so this
    // object cannot later free a place that another one holds.
    if (placesInFlight().insert(held).second)
        m_held << held;
}

void InFlight::release(qint64 place)
{
    const auto held =
        std::find_if(m_held.cbegin(), m_held.cend(),
                     [place](const std::pair<QString, qint64>& h) { return h.second == place; });
    // A place this object does not hold is ignored, even if another object holds it.
    if (held == m_held.cend())
        return;
    // Erases by the stored pair, mark included, and must come before the next line, which
    // invalidates the iterator.
    placesInFlight().erase(*held);
    m_held.erase(held);
}

bool isInFlight(qint64 place)
{
    return placesInFlight().count({owner(), place}) > 0;
}

void clear(Connection& connection)
{
    JoinedTransaction transaction(connection);
    logAndRemove(connection, ownQueueAtRest());
    transaction.commit();
}

void add(Connection& connection, const Entry& entry)
{
    // Only this run queues rows with its mark, one after the other: the next place is free.
    const qint64 place =
        connection
            .scalar(QStringLiteral("SELECT MAX(FQUEUENO) FROM TMPSENDSMS WHERE FQUEUEOWNER = ?"), {owner()})
            .toLongLong() +
        1;
    connection.execute(InsertEntry, entryRow(entry, place));
}

void replaceLater(Connection& connection, const QList<Entry>& entries)
{
    // Taken once, so the rows read for the log and the rows removed later are chosen by the same
    // condition and values.
    const QueueRows queue = ownQueueAtRest();
    Exchange exchange(connection);
    const Exchange::Rows unlogged = exchange.query(unloggedOf(queue), queue.values);
    exchange.send();
    Recordset rows = *unlogged;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        SmsLog::addLater(connection, messageOf(entryOf(rows)), SmsLog::notSentStatus());
    // Queued after the log rows and before the new entries: it deletes by owner mark, so entries
    // inserted ahead of it would be deleted too.
    connection.executeLater(removalOf(queue), queue.values);
    // Once the removal is done the queue holds only the messages in flight: the new ones take the places
    // after theirs (from 1 when none is in flight).
    const QList<qint64> inFlight = placesInFlightOf(owner());
    // The list is ascending, so its last place is the highest. With 3 and 7 in flight the new
    // entries get 8, 9 and so on; starting above the highest keeps them clear of every place held.
    qint64 place = inFlight.isEmpty() ? 0 : inFlight.last();
    for (const Entry& entry : entries)
        connection.executeLater(InsertEntry, entryRow(entry, ++place));
}

QList<Queued> sendable(Connection& connection)
{
    Recordset rows = connection.query(
        QStringLiteral(
            "SELECT FQUEUENO, FCUSTCODE, FCUSTNAME, FNAME, FTAG, FMOBILENO, FMESSAGE FROM TMPSENDSMS "
            "WHERE FQUEUEOWNER = ? AND FLOGGED IS NULL ORDER BY FQUEUENO"),
        {owner()});
    QList<Queued> queued;
    for (; !rows.eof(); rows.moveNext()) {
        // Entries with a number of another length are passed over but stay in the queue unlogged;
        // a later clear() logs them as not sent. Places in flight are not filtered out here;
        // isInFlight() tells them.
        Entry entry = entryOf(rows);
        entry.mobileNo = withoutTrailingBlanks(entry.mobileNo);
        if (isSendableNumber(entry.mobileNo))
            queued << Queued{rows.value(QStringLiteral("FQUEUENO")).toLongLong(), entry};
    }
    return queued;
}

bool logOnce(Connection& connection, qint64 place, const SmsMessage& message, const QString& status)
{
    JoinedTransaction transaction(connection);
    // The update is test and mark in one: only a row with FLOGGED still null changes, so a second
    // call for the same place gets 0 and writes no second log row.
    const int marked =
        connection.execute(QStringLiteral("UPDATE TMPSENDSMS SET FLOGGED = 'T' WHERE "
                                          "FQUEUEOWNER = ? AND FQUEUENO = ? AND FLOGGED IS NULL"),
                           {owner(), place});
    if (marked != 1)
        return false;
    // Written in the same transaction as the mark, so a message is not marked without its log row.
    SmsLog::add(connection, message, status);
    transaction.commit();
    return true;
}

int clearEndedRuns(Connection& connection)
{
    Transaction transaction(connection);
    // Taken before the marks are read, so that a second program starting now finds the queue as
    // the first one leaves it. A dialect may return an empty text, and then nothing is executed.
    const QString lock = connection.dialect().lockTableForWrite(QString::fromLatin1(Table));
    if (!lock.isEmpty())
        connection.execute(lock);
    // The marks are collected first and their rows removed afterwards, so the table is not changed
    // while its result is being walked.
    QStringList ended;
    for (Recordset marks =
             connection.query(QStringLiteral("SELECT DISTINCT FQUEUEOWNER FROM TMPSENDSMS WHERE ") +
                                  connection.dialect().like(QStringLiteral("FQUEUEOWNER")),
                              {QString(SmsQueueOwner::workstationPrefix() + QLatin1Char('%'))});
         !marks.eof(); marks.moveNext()) {
        const QString mark = marks.text(QStringLiteral("FQUEUEOWNER"));
        // The LIKE pattern only narrows the choice to this workstation; a mark counts as ended
        // when it is not this run's own and isEndedRunHere confirms it.
        if (mark != owner() && SmsQueueOwner::isEndedRunHere(mark))
            ended << mark;
    }
    // Messages queued before the upgrade to a version that marks them: their run is over too.
    int removed = logAndRemove(connection, queueOf(QString()));
    for (const QString& mark : ended)
        removed += logAndRemove(connection, queueOf(mark));
    transaction.commit();
    return removed;
}

EndedRunsLook queueEndedRunsLook(Exchange& exchange)
{
    Connection& connection = exchange.connection();
    // Only queues the query: any() may be called once the caller has sent the exchange.
    return {
        exchange.query(QStringLiteral("SELECT DISTINCT FQUEUEOWNER FROM TMPSENDSMS WHERE FQUEUEOWNER IS NULL "
                                      "OR FQUEUEOWNER = '' OR ") +
                           connection.dialect().like(QStringLiteral("FQUEUEOWNER")),
                       {QString(SmsQueueOwner::workstationPrefix() + QLatin1Char('%'))})};
}

bool EndedRunsLook::any() const
{
    for (const Recordset::Row& row : marks->rows()) {
        const QString mark = row.value(0).toString();
        // The same test as in clearEndedRuns, with null and empty marks both counting as no owner;
        // the first match settles the answer.
        if (mark.isEmpty() || (mark != owner() && SmsQueueOwner::isEndedRunHere(mark)))
            return true;
    }
    return false;
}

bool isSendableNumber(const QString& mobileNo)
{
    // Blanks at the end do not count, so a 10-character number padded to 15 still passes.
    return withoutTrailingBlanks(mobileNo).size() == 10;
}

SmsMessage messageOf(const Entry& entry)
{
    SmsMessage message;
    message.text = entry.message;
    // Trimmed here as well, because logAndRemove and replaceLater pass entries straight from the
    // row, with any padding of the column.
    message.to = QStringLiteral("91") + withoutTrailingBlanks(entry.mobileNo);
    message.from = entry.senderName;
    message.tag = entry.tag;
    message.custCode = entry.custCode;
    message.custName = entry.custName;
    return message;
}

} // namespace SmsQueue
