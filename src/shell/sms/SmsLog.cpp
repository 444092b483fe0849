/*
 * Builds the status texts of the message log and inserts one SMSLOG row per call. The status
 * functions only return text; add() stores the text it is handed.
 */
#include "SmsLog.h"

#include "Clock.h"
#include "Connection.h"
#include "ProgramState.h"
#include "SqlValue.h"

namespace SmsLog
{

QString acceptedStatus()
{
    return QStringLiteral("");
}

QString refusedStatus(const QString& reply)
{
    // simplified() turns line breaks and runs of blanks into single spaces, so a reply of several
    // lines becomes one.
    return QStringLiteral("REFUSED ") + reply.simplified();
}

QString notSentStatus(const QString& error)
{
    const QString text = error.simplified();
    return text.isEmpty() ? QStringLiteral("NOT SENT") : QStringLiteral("NOT SENT ") + text;
}

void add(Connection& connection, const SmsMessage& message, const QString& status)
{
    // The clock is read once, so the date and the time cannot fall on different sides of midnight.
    const QDateTime now = Clock::now();
    connection.execute(
        QStringLiteral("INSERT INTO SMSLOG (FCUSTCODE, FCUSTNAME, FMOBILENO, FSMSTYPE, FDATE, FTIME, "
                       "FUSERNAME, FMESSAGE, FSTATUS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {message.custCode, message.custName, message.to, QStringLiteral("SEND"), SqlValue::date(now.date()),
         now.time().toString(QStringLiteral("HH:mm:ss")), CurrentUser, message.text,
         status.left(StatusWidth)});
}

} // namespace SmsLog
