#include "ReservationSms.h"

#include "Connection.h"
#include "SqlValue.h"
#include "fields/BlankText.h"
#include "sms/SmsQueue.h"

namespace ReservationSms
{

QString messageText(const QString& mediaName, QDate collectBy)
{
    return QStringLiteral("Your reserved title ") + trimBlanks(mediaName) +
           QStringLiteral(" is ready. Please collect it by ") + SqlValue::dayMonthYear(collectBy) +
           QLatin1Char('.');
}

bool queue(Connection& connection, const Settings& settings, bool firstOfSave, const QString& custCode,
           const QString& custName, const QString& mobile, const QString& mediaName, QDate collectBy)
{
    const QString number = trimBlanks(mobile);
    if (!settings.active || !SmsQueue::isSendableNumber(number))
        return false;
    if (firstOfSave)
        SmsQueue::clear(connection);
    SmsQueue::add(connection, SmsQueue::Entry{trimBlanks(custCode), custName, settings.senderName, Tag,
                                              number, messageText(mediaName, collectBy)});
    return true;
}

} // namespace ReservationSms
