#include "SmsLog.h"

#include "Clock.h"
#include "Connection.h"
#include "ProgramState.h"
#include "SqlValue.h"

namespace
{

void add(Connection& connection, const SmsMessage& message, const QString& status)
{
    const QDateTime now = Clock::now();
    connection.execute(
        QStringLiteral("INSERT INTO SMSLOG (FCUSTCODE, FCUSTNAME, FMOBILENO, FSMSTYPE, FDATE, FTIME, "
                       "FUSERNAME, FMESSAGE, FSTATUS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {message.custCode, message.custName, message.to, QStringLiteral("SEND"), SqlValue::date(now.date()),
         now.time().toString(QStringLiteral("HH:mm:ss")), CurrentUser, message.text, status});
}

} // namespace

namespace SmsLog
{

void addSent(Connection& connection, const SmsMessage& message)
{
    add(connection, message, QStringLiteral(""));
}

void addNotSent(Connection& connection, const SmsMessage& message)
{
    add(connection, message, QStringLiteral("NOT SENT"));
}

} // namespace SmsLog
