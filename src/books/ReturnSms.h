#pragma once

#include "Exchange.h"
#include "ReturnTotals.h"

#include <QString>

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

namespace ReturnSms
{

inline const QString Tag = QStringLiteral("RETURNALL");

// "Received with thanks a sum of Rs. 50 towards 2 CD`s rental on 15/03/2024 Bal. Rs.: 5. For any
// Suggestions / Complaints call 9876543210" when something was paid (the balance part only while a
// balance is left), else "Received 1 CD on 15/03/2024. Balance Pending is: 30. For any ...".
QString messageText(const ReturnTotals& totals, const QString& dateText, const QString& shopNumber);

} // namespace ReturnSms
