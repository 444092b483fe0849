#pragma once

#include "Money.h"
#include "ReceiptLedger.h"
#include "Recordset.h"
#include "SmsQueue.h"

#include <QString>

class Connection;
class Transaction;

// An advance receipt as it was loaded for a change or a delete: the change and the delete state it, so
// that an advance another counter changed or deleted since is never overwritten.
struct LoadedAdvance {
    QString receiptNo;
    QString custCode;
    Money amount;
};

// The advance message after a new advance, as the control row's switches and the member's mobile number
// decide it.
struct AdvanceMessage {
    enum class Outcome {
        None,          // switches off, amount not above 0, no member, or a number that is not sendable
        InvalidMobile, // the trimmed number is longer than 10 characters: "Invalid Mobile No."
        Send,          // queue the entry and send it
    };
    Outcome outcome = Outcome::None;
    SmsQueue::Entry entry;
};

// The statements and rules of the advance window CUSTADV: advances are "A" rows of the receipt ledger,
// one row per receipt, found by their number with entry mode "A". Any signed-in user may add, change and
// delete them, under any date.
namespace AdvanceReceipts
{

inline const QString KeyPlaceholder = QStringLiteral("<Rec no.>");
inline const QString Tag = QStringLiteral("ADVANCE");

// The browse recordset: the window does not browse, so it holds no rows, and the database is not asked.
Recordset browse();
// The advance row of the receipt number as typed (trimmed), with its member's name (FCUSTNAME, null when
// the member is gone); empty when there is none (also for the number of a return or balance receipt).
Recordset advanceByNumber(Connection& connection, const QString& receiptNo);
// The member by code (trimmed), whatever the member's state; empty when there is none.
Recordset member(Connection& connection, const QString& custCode);

// Books a new advance: draws the receipt number (one exchange) and inserts the "A" row with the commit (the
// header's number is ignored). Returns the number.
QString add(Transaction& transaction, ReceiptHeader header, Money amount);
// A new advance as its save found it.
struct NewAdvance {
    bool memberFound = false; // false: the member is gone and nothing was booked (the caller rolls back)
    QString receiptNo;
    AdvanceMessage message; // the advance's message, decided from what the save read
};
// Books a new advance in one exchange with the database, its row sent with the commit: the receipt number
// is drawn, the member (header.custCode, as the box holds it) checked again, and what the advance message
// needs (message()) read with them. custName and dateText are the message's, as the boxes hold them.
NewAdvance addChecked(Transaction& transaction, ReceiptHeader header, Money amount, const QString& custName,
                      const QString& dateText);
// Rewrites the amounts of the loaded advance; false (nothing changed) when it no longer stands as loaded.
bool change(Transaction& transaction, const LoadedAdvance& loaded, Money amount);
// Deletes the loaded advance's row; false when it no longer stands as loaded. The counter is not touched.
bool remove(Transaction& transaction, const LoadedAdvance& loaded);

// "Received with thanks a sum of Rs. 300 towards Advance on 15/03/2024. For any Suggestions / Complaints
// call 9876543210".
QString messageText(Money amount, const QString& dateText, const QString& shopNumber);
// The message of a new advance: custCodeBox and custName as the boxes hold them.
AdvanceMessage message(Connection& connection, const QString& custCodeBox, const QString& custName,
                       Money amount, const QString& dateText);

} // namespace AdvanceReceipts
