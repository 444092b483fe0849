/*
 * Words the SMS for a member whose title has been set aside and puts it in the queue. The queue
 * function asks entry for the finished record, and entry takes its text from messageText. When
 * entry returns none, the queue is neither emptied nor added to.
 */
#include "ReservationSms.h"

#include "BlankText.h"
#include "Connection.h"
#include "SqlValue.h"

namespace ReservationSms
{

QString messageText(const QString& mediaName, QDate collectBy)
{
    return QStringLiteral("Your reserved title ") + trimBlanks(mediaName) +
           QStringLiteral(" is ready. Please collect it by ") + SqlValue::dayMonthYear(collectBy) +
           QLatin1Char('.');
}

std::optional<SmsQueue::Entry> entry(const Settings& settings, const QString& custCode,
                                     const QString& custName, const QString& mobile, const QString& mediaName,
                                     QDate collectBy)
{
    const QString number = trimBlanks(mobile);
    // Tests the trimmed number, the same one stored in the entry, so surrounding blanks alone do
    // not decide the outcome.
    if (!settings.active || !SmsQueue::isSendableNumber(number))
        return std::nullopt;
    return SmsQueue::Entry{
        trimBlanks(custCode), custName, settings.senderName, Tag, number, messageText(mediaName, collectBy)};
}

bool queue(Connection& connection, const Settings& settings, bool firstOfSave, const QString& custCode,
           const QString& custName, const QString& mobile, const QString& mediaName, QDate collectBy)
{
    const std::optional<SmsQueue::Entry> message =
        entry(settings, custCode, custName, mobile, mediaName, collectBy);
    if (!message)
        return false;
    // Emptying happens only once a message exists. A caller should keep passing true until a call
    // returns true, then false: clearing again would remove messages this save queued earlier.
    if (firstOfSave)
        SmsQueue::clear(connection);
    SmsQueue::add(connection, *message);
    return true;
}

} // namespace ReservationSms
