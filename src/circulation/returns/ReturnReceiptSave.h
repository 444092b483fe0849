#pragma once

#include "Money.h"
#include "ReceiptLedger.h"
#include "ReturnSms.h"
#include "ReturnTotals.h"

#include <QList>
#include <QString>

class Transaction;

// One line of the return grid as the save reads it.
struct ReturnLine {
    QString docNo;
    QString mediaType;
    QString mediaCode; // a line without one is no disc and is skipped
    int days = 1;
    Money charge;
    bool returning = false; // "Rec?" ticked
    Money paid;
    Money discount;
    int ratingTenths = 0; // "Rating / 5" in tenths (35 is 3.5); 0 when left empty

    Money balance() const { return charge - discount - paid; }
};

// Booking a new return receipt. Inside the caller's transaction: the receipt number is drawn first, then for
// each ticked disc its loan is closed (only while it is still open), the disc is freed (unless another
// member holds it meanwhile) and its "D" row is written. A line left unticked writes nothing: its disc stays
// out as it is. The statements are fixed texts run once per disc.
class ReturnReceiptSave
{
public:
    struct Outcome {
        QString receiptNo;           // drawn, also when the save is refused (the caller rolls back)
        ReturnTotals totals;         // over the ticked discs handled
        ReturnSmsSettings sms;       // read inside the transaction
        QString alreadyReceivedCode; // the media code of a disc another receipt has taken back meanwhile

        bool saved() const { return alreadyReceivedCode.isEmpty(); }
        // "CD " + media code + " has already been received on another receipt".
        QString refusal() const;
    };

    // Whether some line carries a media code and is ticked: a receipt without one is refused before the
    // transaction with "No CD is marked as returned".
    static bool hasReturnedDisc(const QList<ReturnLine>& lines);

    // Books the receipt: header's number is ignored (drawn), its date is the return date of every closed
    // loan, its user the confirmed user. When a loan is found closed already, the outcome names its disc and
    // the caller must roll the transaction back. Throws DbError on any database failure.
    static Outcome add(Transaction& transaction, ReceiptHeader header, const QList<ReturnLine>& lines);
};
