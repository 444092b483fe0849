#pragma once

#include "sms/RunSmsJob.h"

#include <QString>
#include <QStringList>

#include <functional>

class Connection;

// The general SMS: one typed message to typed mobile numbers separated by ",".
namespace GeneralSms
{

// The numbers as typed, split at every ",", each trimmed of blanks (empty pieces kept).
QStringList pieces(const QString& numbers);

struct Outcome {
    QString refusal;      // the message of a refused send (nothing queued), else empty
    int focusBox = -1;    // the box a refusal sends the focus to (0 numbers, 1 message), or -1
    bool sent = false;    // the queue was handed to the gateway client
    SmsJobOutcome job;    // what the client did
    int minutesTaken = 0; // whole minutes from start to end, to the minute
};

// Checks the boxes, then every number before anything is queued; checks that SMS is switched on; replaces
// this program's queue by one message per number (in one transaction) and has the client send it.
// `queuing` is told each number as it is queued. Throws DbError when the queue cannot be written.
Outcome send(Connection& connection, const QString& numbers, const QString& message,
             const std::function<void(const QString&)>& queuing = {});

// The status text after a send: "Time taken: <= n Minutes".
QString timeTakenText(int minutes);

} // namespace GeneralSms
