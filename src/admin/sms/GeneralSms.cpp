/*
 * Checks a typed message and its numbers, queues it and starts the client that sends it. send
 * works in a fixed order: the boxes, each number, the SMS switch in CONTROL, the queue, then the
 * job. A refusal returns before the queue is touched and names the box to correct.
 */
#include "GeneralSms.h"

#include "BlankText.h"
#include "Clock.h"
#include "Connection.h"
#include "SmsQueue.h"

namespace GeneralSms
{

namespace
{

Outcome refused(const QString& message, int box)
{
    Outcome outcome;
    outcome.refusal = message;
    outcome.focusBox = box;
    return outcome;
}

QDateTime toTheMinute(const QDateTime& moment)
{
    return QDateTime(moment.date(), QTime(moment.time().hour(), moment.time().minute()));
}

} // namespace

QStringList pieces(const QString& numbers)
{
    // "1234567890, ,555" gives "1234567890", an empty piece and "555"; an empty text gives one
    // empty piece.
    QStringList result;
    for (const QString& piece : numbers.split(QLatin1Char(',')))
        result << trimBlanks(piece);
    return result;
}

Outcome send(Connection& connection, const QString& numbers, const QString& message,
             const std::function<void(const QString&)>& queuing)
{
    const QString typedNumbers = trimBlanks(numbers);
    if (typedNumbers.isEmpty())
        return refused(QStringLiteral("Enter Mobile No."), 0);
    if (typedNumbers.size() < 10)
        return refused(QStringLiteral("Enter Proper Mobile No."), 0);
    if (trimBlanks(message).isEmpty())
        return refused(QStringLiteral("Enter Message"), 1);
    // The length test above sees the text as a whole, so ten commas pass it; anyNumber catches a
    // list without a single number.
    const QStringList numberList = pieces(numbers);
    bool anyNumber = false;
    for (const QString& piece : numberList) {
        if (piece.isEmpty())
            continue;
        anyNumber = true;
        if (piece.size() != 10)
            return refused(QStringLiteral("Enter Proper Mobile No. ") + piece, 0);
    }
    if (!anyNumber)
        return refused(QStringLiteral("Enter Mobile No."), 0);

    const QDateTime start = toTheMinute(Clock::now());
    const Recordset control = connection.query(QStringLiteral("SELECT FSMSACTIVE, FSMSSENDER FROM CONTROL"));
    // An empty CONTROL table counts as switched off, so the sender below is read only when there
    // is a row.
    const QString active = control.isEmpty() ? QString() : control.text(QStringLiteral("FSMSACTIVE"));
    if (active != QLatin1String("T"))
        return refused(QStringLiteral("SMS is not activated!!. Contact Administrator"), -1);
    const QString sender = control.text(QStringLiteral("FSMSSENDER"));

    {
        // Clearing and filling belong to one transaction, and commit comes before the job starts,
        // so the client finds the complete new queue.
        Transaction transaction(connection);
        SmsQueue::clear(connection);
        for (const QString& piece : numberList) {
            if (queuing)
                queuing(piece);
            SmsQueue::add(connection, SmsQueue::Entry{QStringLiteral("U9999"), QStringLiteral("UN KNOWN"),
                                                      sender, QStringLiteral("SINGLESMS"), piece, message});
        }
        transaction.commit();
    }

    Outcome outcome;
    outcome.sent = true;
    outcome.job = RunSmsJob(QStringLiteral("Send"));
    // Both ends are cut to the minute: 10:00:50 to 10:02:10 counts as 2 minutes. A clock set back
    // in between gives 0.
    const qint64 seconds = start.secsTo(toTheMinute(Clock::now()));
    outcome.minutesTaken = seconds > 0 ? int(seconds / 60) : 0;
    return outcome;
}

QString timeTakenText(int minutes)
{
    return QStringLiteral("Time taken: <= %1 Minutes").arg(minutes);
}

} // namespace GeneralSms
