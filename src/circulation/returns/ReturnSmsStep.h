#pragma once

#include "ReturnSms.h"

#include <QString>

#include <functional>

class Connection;

// Whom the return message goes to: the receipt's member as the window holds it.
struct ReturnSmsRecipient {
    QString custCode;
    QString custName;
    QString mobile; // as stored
    bool listsHomeDelivery = false;
};

// What the return message step did.
enum class ReturnSmsOutcome {
    NotCalledFor,  // the switches do not call for a message
    Declined,      // the operator answered No
    InvalidMobile, // the trimmed number is longer than 10 characters: "Invalid Mobile No."
    NotSendable,   // any other number but one of exactly 10 characters: nothing queued, nothing shown
    Sent,          // queued and handed to the SMS job
};

namespace ReturnSms
{

// What the window lends the step: the question put to the operator and the status panel.
struct Prompts {
    std::function<bool()> askToSend;
    std::function<void(const QString&)> showStatus;
};

// The step after a return is committed: when the switches call for the message, this program's SMS queue
// is emptied; then, when the operator agrees, the message is queued for the member and sent without
// waiting for the gateway (SendSmsQueueLater).
// Throws DbError when the queue cannot be written; the receipt stays saved.
ReturnSmsOutcome afterCommit(Connection& connection, const ReturnSmsSettings& settings,
                             const ReturnSmsRecipient& recipient, const ReturnTotals& totals,
                             const QString& dateText, const Prompts& prompts);

} // namespace ReturnSms
