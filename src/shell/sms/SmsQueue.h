#pragma once

#include <QList>
#include <QString>

class Connection;

// The queue of text messages to send, TMPSENDSMS, as every sender and the SMS client use it.
//
// Several workstations (and several copies of the program) share one database, so each running program
// keeps its own part of the queue: every row it queues carries its owner mark in FQUEUEOWNER, a value made
// once per program run that names its workstation and process, and clearing and sending touch only rows with
// that mark. A sender therefore calls clear(), then add() for each message, then RunSmsJob("Send"); it never
// deletes or sends another program's messages. The gateway account is not queued: the client takes it from
// the control row.
namespace SmsQueue
{

inline constexpr const char* Table = "TMPSENDSMS";
inline constexpr const char* OwnerColumn = "FQUEUEOWNER";

// This program run's owner mark (see SmsQueueOwner.h).
QString owner();

struct Entry {
    QString custCode;   // "U9999" for a typed number
    QString custName;   // "UN KNOWN" for a typed number
    QString senderName; // shown to the receiver (the control row's FSMSSENDER)
    QString tag;        // "RETURNALL", "ADVANCE" or "SINGLESMS"
    QString mobileNo;   // without the country code
    QString message;
};

// Removes this program's queued messages.
void clear(Connection& connection);
// Queues one message as this program's. Throws DbError (a value longer than its column included).
void add(Connection& connection, const Entry& entry);
// This program's queued messages whose number has 10 characters, in the order queued.
QList<Entry> sendable(Connection& connection);

// At start-up: the messages that runs of this workstation queued and never sent before they ended are
// logged in SMSLOG as not sent and removed from the queue, once (two programs starting together do not
// both log them). The queues of runs that go on, and every other workstation's, stay as they are.
// Returns the number of messages removed. Throws DbError.
int clearEndedRuns(Connection& connection);

bool isSendableNumber(const QString& mobileNo);

} // namespace SmsQueue
