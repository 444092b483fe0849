#pragma once

#include "Exchange.h"
#include "ReturnTotals.h"

#include <QString>

#include <functional>

class Connection;

// The control row's switches for the message sent after a return.
struct ReturnSmsSettings {
    bool active = false;         // FSMSACTIVE "T"
    bool everyReturn = false;    // FSMSRECALL "T": after every return
    bool homeDeliveries = false; // FSMSRECHD "T": after a return that lists a home delivery
    QString senderName;          // FSMSSENDER
    QString shopNumber;          // FSMSMOBILENO, the shop's contact number

    static ReturnSmsSettings read(Connection& connection);
    // The same read sent with others (Exchange); its settings() once sent.
    struct Check {
        Exchange::Rows rows;
        ReturnSmsSettings settings() const;
    };
    static Check queueRead(Exchange& exchange);
    // Whether a return whose listed discs include a home delivery (or not) calls for the message.
    bool calledFor(bool listsHomeDelivery) const;
};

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

inline const QString Tag = QStringLiteral("RETURNALL");

// "Received with thanks a sum of Rs. 50 towards 2 CD`s rental on 15/03/2024 Bal. Rs.: 5. For any
// Suggestions / Complaints call 9876543210" when something was paid (the balance part only while a
// balance is left), else "Received 1 CD on 15/03/2024. Balance Pending is: 30. For any ...".
QString messageText(const ReturnTotals& totals, const QString& dateText, const QString& shopNumber);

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
