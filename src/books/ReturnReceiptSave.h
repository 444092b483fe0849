#pragma once

#include "Money.h"
#include "ReceiptLedger.h"
#include "ReservationRules.h"
#include "ReturnSms.h"
#include "ReturnTotals.h"

#include <QList>
#include <QString>

class Connection;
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

    // A line of a called-up receipt: what it held when the receipt was loaded. A change matches the
    // ledger row against it, so a receipt changed at another counter meanwhile is not overwritten.
    struct Loaded {
        Money paid;
        Money discount;
        bool returning = true; // every line of a called-up receipt starts ticked
    };
    Loaded loaded;

    Money balance() const { return charge - discount - paid; }
};

// Booking a new return receipt, or changing a saved one (change). Inside the caller's transaction: the
// receipt number is drawn first, then for each ticked disc its loan is closed (only while it is still open),
// the disc is freed (unless another member holds it meanwhile), its "D" row is written and, where its title
// has a member waiting, it is set aside for him (ReservationRules::atReturn). A line left unticked writes
// nothing: its disc stays out as it is. The statements are fixed texts, and a save sends them to the
// database in one exchange (a change in two), however many discs it has; its writes go with the commit.
// A message queued to a member waiting for a disc set aside costs one exchange more.
class ReturnReceiptSave
{
public:
    struct Outcome {
        QString receiptNo;           // drawn, also when the save is refused (the caller rolls back)
        ReturnTotals totals;         // over the ticked discs handled
        ReturnSmsSettings sms;       // read inside the transaction
        QString alreadyReceivedCode; // the media code of a disc another receipt has taken back meanwhile
        QList<SetAside> setAside;    // discs set aside for members waiting for their titles
        bool reservationSms = false; // messages to those members wait in this program's SMS queue

        bool saved() const { return alreadyReceivedCode.isEmpty(); }
        // "CD " + media code + " has already been received on another receipt".
        QString refusal() const;
    };

    // Whether some line carries a media code and is ticked: a receipt without one is refused before the
    // transaction with "No CD is marked as returned".
    static bool hasReturnedDisc(const QList<ReturnLine>& lines);

    // Why a change of a saved receipt was refused; every refusal rolls the whole change back.
    enum class Refusal {
        None,
        NotReturnReceipt, // the number holds no "D" row (a balance or advance receipt)
        InvalidMember,    // the member code is not the receipt's member
        NoDiscReturned,   // no line carrying a media code is left ticked
        ChangedElsewhere, // a row no longer stands as it was loaded
        MoneyBooked,      // an unticked disc keeps money on it, here or on a later receipt
        TakenElsewhere,   // an unticked disc is out again, another member holds it, or it is set aside
    };

    struct ChangeOutcome {
        Refusal refusal = Refusal::None;
        QString mediaCode;     // the disc a MoneyBooked refusal names
        ReturnTotals totals;   // over the discs left ticked
        ReturnSmsSettings sms; // read inside the transaction
        QString memberMobile;  // the receipt's own member's mobile (MASCUST.FMOBILE, null as empty)

        bool saved() const { return refusal == Refusal::None; }
        // The text the window shows for the refusal: "Only a return receipt can be changed here",
        // "Invalid Customer Id.", "No CD is marked as returned", "This receipt was changed at another
        // counter. Load it again.", "Money is booked on CD " + code + ", it cannot be taken off the
        // Receipt", "You cant make changes for this CD as it is already taken by another customer".
        QString message() const;
    };

    inline static const QString NotReturnReceiptMessage =
        QStringLiteral("Only a return receipt can be changed here");
    inline static const QString InvalidMemberMessage = QStringLiteral("Invalid Customer Id.");
    inline static const QString NoDiscReturnedMessage = QStringLiteral("No CD is marked as returned");
    inline static const QString ChangedElsewhereMessage =
        QStringLiteral("This receipt was changed at another counter. Load it again.");
    inline static const QString TakenElsewhereMessage =
        QStringLiteral("You cant make changes for this CD as it is already taken by another customer");

    // Whether the receipt number, exactly as typed, holds a "D" row: only a return receipt is changed
    // here. The window asks before its confirm dialog.
    static bool isReturnReceipt(Connection& connection, const QString& receiptNo);

    // Books the receipt: header's number is ignored (drawn), its date is the return date of every closed
    // loan, its user the confirmed user. When a loan is found closed already, the outcome names its disc and
    // the caller must roll the transaction back. Throws DbError on any database failure.
    static Outcome add(Transaction& transaction, ReceiptHeader header, const QList<ReturnLine>& lines);

    // Changes a saved return receipt inside the caller's transaction, after taking the receipt counter's
    // lock, so no ledger writer interleaves. header: the receipt's number as loaded, the date box (the
    // return date of the ticked discs), the member-code box and the confirmed user. Per line carrying a
    // media code and ticked when loaded:
    // - still ticked: this receipt's "D" row of the disc, found with the paid amount and discount it was
    //   loaded with, takes the new paid amount, discount and FBALANCE = its FAMOUNT - discount - paid;
    //   the loan takes the rating, FUSERREC and FDOR. The charge (FAMOUNT, FPAYABLE, FDAYS, FFINE), the
    //   receipt's date, member and user, and the disc's holder stay as saved.
    // - unticked: refused when money stays booked on the disc (the paid amount or discount the line is
    //   changed to, or a row of the item on another receipt) or when the disc is not in the shop (held, or
    //   out on another loan); otherwise the "D" row is deleted, the disc is given back to the member and
    //   the loan reopened. So setting a line's paid amount and discount to 0 and unticking it is one change.
    // Every statement must change exactly one row. On a refusal the caller rolls back. Throws DbError.
    static ChangeOutcome change(Transaction& transaction, const ReceiptHeader& header,
                                const QList<ReturnLine>& lines);
};
