#pragma once

#include "SmsQueue.h"

#include <QDate>
#include <QString>

#include <optional>

class Connection;

// The message to a member whose reserved title is set aside for him, queued in this program's SMS queue
// inside the saving transaction that sets the disc aside, and sent (RunSmsJob "Send") once it committed.
namespace ReservationSms
{

inline const QString Tag = QStringLiteral("RESERVED");

// The control row's SMS switch and sender name.
struct Settings {
    bool active = false; // FSMSACTIVE "T"
    QString senderName;  // FSMSSENDER
};

// "Your reserved title <NAME> is ready. Please collect it by <date>."
QString messageText(const QString& mediaName, QDate collectBy);

// The message to queue when SMS is active and the mobile number can be sent to; none otherwise.
std::optional<SmsQueue::Entry> entry(const Settings& settings, const QString& custCode,
                                     const QString& custName, const QString& mobile, const QString& mediaName,
                                     QDate collectBy);

// Queues the message when SMS is active and the mobile number can be sent to; true when queued. The first
// message of a save (firstOfSave) first empties this program's queue, as every sender does (what an earlier
// sender left there unsent is logged as not sent). Throws DbError.
bool queue(Connection& connection, const Settings& settings, bool firstOfSave, const QString& custCode,
           const QString& custName, const QString& mobile, const QString& mediaName, QDate collectBy);

} // namespace ReservationSms
