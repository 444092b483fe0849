#pragma once

#include "Exchange.h"
#include "SmsMessage.h"

#include <QList>
#include <QString>

#include <utility>

class Connection;

// The queue of text messages to send, TMPSENDSMS, as every sender and the SMS client use it.
//
// Several workstations (and several copies of the program) share one database, so each running program
// keeps its own part of the queue: every row it queues carries its owner mark in FQUEUEOWNER, a value made
// once per program run that names its workstation and process, and its place in that run's queue in
// FQUEUENO. Clearing and sending touch only rows with this run's mark. A sender therefore calls clear(),
// then add() for each message, then RunSmsJob("Send"); it never deletes, sends or logs another program's
// messages. The gateway account is not queued: the client takes it from the control row.
//
// Every queued message is logged in SMSLOG once (FLOGGED marks the rows logged): the client logs each
// message it tried to send with what became of it, and whoever removes rows (clear(), clearEndedRuns())
// first logs those not logged yet as not sent; clear() leaves the messages in flight (InFlight) to their
// sender.
namespace SmsQueue
{

inline constexpr const char* Table = "TMPSENDSMS";
inline constexpr const char* OwnerColumn = "FQUEUEOWNER";

// This program run's owner mark (see SmsQueueOwner.h).
QString owner();

// The messages of this run's queue that the program has taken to send and not logged yet, by their
// places, for the whole process: a sender holds each message from the moment it takes it until it has
// logged what became of it. clear() and replaceLater() leave the messages held alone (neither logged nor
// removed: the sender logs each once, with the gateway's answer), and no message queued meanwhile takes
// a place held; a message held is taken by no other sender.
class InFlight
{
public:
    InFlight() = default;
    // Releases the places still held.
    ~InFlight();
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

    // Holds the place of this run's queue (the run owner() names now).
    void hold(qint64 place);
    // The message at the place is logged, or will not be: the place is free again.
    void release(qint64 place);

private:
    QList<std::pair<QString, qint64>> m_held;
};
// Whether a sender holds the place of this run's queue.
bool isInFlight(qint64 place);

struct Entry {
    QString custCode;   // "U9999" for a typed number
    QString custName;   // "UN KNOWN" for a typed number
    QString senderName; // shown to the receiver (the control row's FSMSSENDER)
    QString tag;        // "RETURNALL", "ADVANCE" or "SINGLESMS"
    QString mobileNo;   // without the country code
    QString message;
};

// A message of this run's queue and its place in it.
struct Queued {
    qint64 place = 0;
    Entry entry;
};

// Logs this program's queued messages not logged yet as not sent, then removes all of them but those in
// flight; within the caller's transaction when one is open. Throws DbError.
void clear(Connection& connection);
// Queues one message as this program's. Throws DbError (a value longer than its column included).
void add(Connection& connection, const Entry& entry);
// clear() and then add() for each entry, in order (in the places after those in flight), inside a save that
// sends its writes with its next exchange or its commit (Connection::executeLater): the messages to log as
// not sent are read in one exchange of their own; the logging, the removal and the new messages wait. Throws
// DbError.
void replaceLater(Connection& connection, const QList<Entry>& entries);
// This program's queued messages not logged yet whose number has 10 characters, in the order queued.
QList<Queued> sendable(Connection& connection);
// Logs the message queued at the place with the status, unless it is logged already; false then. Throws
// DbError.
bool logOnce(Connection& connection, qint64 place, const SmsMessage& message, const QString& status);

// At start-up: the messages that runs of this workstation left queued before they ended are removed from
// the queue, once (two programs starting together do not both do it), those not logged yet logged in
// SMSLOG as not sent first; and so are the messages without an owner mark, queued by an earlier version
// before the shop's upgrade, whose run is over too. The queues of runs that go on, and every other
// workstation's, stay as they are. Returns the number of messages removed. Throws DbError.
int clearEndedRuns(Connection& connection);
// Whether clearEndedRuns() would find messages to remove now: messages without an owner mark, or of a run
// of this workstation that has ended. A look sent with other reads (Exchange), outside any transaction; the
// clearing itself looks again under its lock.
struct EndedRunsLook {
    Exchange::Rows marks;
    bool any() const;
};
EndedRunsLook queueEndedRunsLook(Exchange& exchange);

bool isSendableNumber(const QString& mobileNo);

// The message a queued entry makes, without the gateway account: the number with the country code.
SmsMessage messageOf(const Entry& entry);

} // namespace SmsQueue
