/*
 * Counts a user's wrong passwords in SIGNINFAIL and turns the count into a wait. queueRun and
 * queueLatest only queue their queries; runIn and failuresIn read the rows after the exchange has
 * been sent. A run is made of the user's rows whose FCLEARED is null: record adds one, and
 * queueClear ends the run by marking its rows.
 */
#include "SignInFailures.h"

#include "SchemaList.h"
#include "SqlValue.h"

#include <QSysInfo>

#include <algorithm>

namespace SignInFailures
{

namespace
{

const QString Table = QStringLiteral("SIGNINFAIL");

// A text cut to the width of its column, as it is stored.
QString cutTo(const QString& text, const char* column)
{
    // Writing and looking up cut the name alike, so a name longer than its column still finds its
    // own rows.
    return text.trimmed().left(SchemaColumn(Table, QString::fromLatin1(column)).length);
}

} // namespace

int waitSeconds(int inRow)
{
    if (inRow < FreeTries)
        return 0;
    // Two in a row wait 0 seconds, three wait 1, four wait 2 and seven wait 16; eight make five
    // doublings and get LongestWait. Stopping at five also keeps the shift within an int however
    // long the run grows.
    const int doublings = inRow - FreeTries;
    // 2^5 = 32 is past the longest wait already.
    return doublings >= 5 ? LongestWait : std::min(1 << doublings, LongestWait);
}

QString waitWords(int seconds)
{
    return QStringLiteral("Too many wrong passwords. Try again in %1 %2.")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

int secondsLeft(const QDateTime& now, const QDateTime& until)
{
    if (!until.isValid())
        return 0;
    const qint64 ms = now.msecsTo(until);
    // Rounded up: 1 ms left gives 1 second and 1001 ms give 2, so 0 is not answered before the
    // moment has come.
    return ms <= 0 ? 0 : int((ms + 999) / 1000);
}

QString counterName()
{
    return QSysInfo::machineHostName();
}

QDateTime Run::tryAgainAt() const
{
    const int wait = waitSeconds(inRow);
    return wait == 0 || !last.isValid() ? QDateTime() : last.addSecs(wait);
}

Exchange::Rows queueRun(Exchange& exchange, const QString& user)
{
    // An aggregate without GROUP BY gives one row even when nothing matches: a count of 0 and a
    // null FLAST.
    return exchange.query(QStringLiteral("SELECT COUNT(*) AS FINROW, MAX(FFAILTIME) AS FLAST FROM SIGNINFAIL "
                                         "WHERE FUSERNAME = ? AND FCLEARED IS NULL"),
                          {cutTo(user, "FUSERNAME")});
}

Run runIn(const Recordset& rows)
{
    if (rows.isEmpty())
        return {};
    return {rows.value(QStringLiteral("FINROW")).toInt(), rows.dateTime(QStringLiteral("FLAST"))};
}

void record(Connection& connection, const QString& user, const QDateTime& when, const QString& counter)
{
    connection.execute(
        QStringLiteral("INSERT INTO SIGNINFAIL (FUSERNAME, FFAILTIME, FCOUNTER) VALUES (?, ?, ?)"),
        {cutTo(user, "FUSERNAME"), SqlValue::dateTime(when), cutTo(counter, "FCOUNTER")});
}

void queueClear(Exchange& exchange, const QString& user)
{
    // The rows stay in the table, so queueLatest still lists them after a sign-in; they merely
    // stop counting towards the run.
    exchange.execute(
        QStringLiteral("UPDATE SIGNINFAIL SET FCLEARED = 'Y' WHERE FUSERNAME = ? AND FCLEARED IS NULL"),
        {cutTo(user, "FUSERNAME")});
}

Exchange::Rows queueLatest(Exchange& exchange, const QString& user, int count)
{
    return exchange.query(
        QStringLiteral("SELECT FFAILTIME, FCOUNTER, FCLEARED FROM SIGNINFAIL WHERE FUSERNAME = ? "
                       "ORDER BY FFAILTIME DESC") +
            exchange.connection().dialect().limit(count),
        {cutTo(user, "FUSERNAME")});
}

QList<Failure> failuresIn(const Recordset& rows)
{
    // Moving through the rows changes the recordset's position, so a copy is walked.
    Recordset rs = rows;
    QList<Failure> failures;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        failures.append({rs.dateTime(QStringLiteral("FFAILTIME")), rs.text(QStringLiteral("FCOUNTER")),
                         rs.isNull(QStringLiteral("FCLEARED"))});
    }
    return failures;
}

} // namespace SignInFailures
