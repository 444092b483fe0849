/*
 * Composes the status texts for queued messages and writes them with the message to SMSLOG. add
 * writes at once and addLater defers the write, but both use the same statement and the same value
 * list, so their rows have the same form.
 */
#include "SmsLog.h"

#include "Clock.h"
#include "Connection.h"
#include "CurrentUser.h"
#include "SqlValue.h"

namespace SmsLog
{

QString acceptedStatus()
{
    return QStringLiteral("");
}

QString refusedStatus(const QString& reply)
{
    // simplified() trims the reply and turns line breaks and runs of blanks into single blanks,
    // keeping the status on one line.
    return QStringLiteral("REFUSED ") + reply.simplified();
}

QString notSentStatus(const QString& error)
{
    const QString text = error.simplified();
    return text.isEmpty() ? QStringLiteral("NOT SENT") : QStringLiteral("NOT SENT ") + text;
}

namespace
{

const QString InsertLogRow =
    QStringLiteral("INSERT INTO SMSLOG (FCUSTCODE, FCUSTNAME, FMOBILENO, FSMSTYPE, FDATE, FTIME, "
                   "FUSERNAME, FMESSAGE, FSTATUS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The row's values, dated now.
QVariantList logRow(const SmsMessage& message, const QString& status)
{
    // The clock is read once, so date and time agree even around midnight. The values below must
    // keep the column order of InsertLogRow.
    const QDateTime now = Clock::now();
    return {message.custCode,
            message.custName,
            message.to,
            QStringLiteral("SEND"),
            SqlValue::date(now.date()),
            now.time().toString(QStringLiteral("HH:mm:ss")),
            CurrentUser,
            message.text,
            status.left(StatusWidth)};
}

} // namespace

void add(Connection& connection, const SmsMessage& message, const QString& status)
{
    connection.execute(InsertLogRow, logRow(message, status));
}

void addLater(Connection& connection, const SmsMessage& message, const QString& status)
{
    // The row is built now, so it carries the time of this call and not that of the later write.
    connection.executeLater(InsertLogRow, logRow(message, status));
}

} // namespace SmsLog
