#pragma once

#include "Money.h"
#include "ReturnReceiptSave.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;
class Recordset;

// One disc of a saved receipt as the return grid shows it when the receipt is called up.
struct LoadedReturnLine {
    QString docNo;             // CIRCULATE.FDOCNO
    QString mediaType;         // CIRCULATE.FMEDIATYPE
    QString mediaCode;         // CIRCULATE.FMEDIACODE
    QString title;             // MASMEDIA.FMEDIANAME, empty when null
    QString actors;            // MASMEDIA.FACTOR trimmed, empty when null
    QString location;          // MASMEDIA.FLOCATION, empty when null
    QDate issued;              // CIRCULATE.FDOI; invalid when null ("Issue Date" empty)
    std::optional<int> days;   // CIRCULATE.FDAYS; none when null ("Days" empty: a reopened loan)
    Money amount;              // RECDETL.FAMOUNT, 0 when null ("Amt.")
    Money paid;                // RECDETL.FPAID, 0 when null
    Money discount;            // RECDETL.FDISCOUNT, 0 when null
    int ratingTenths = 10;     // CIRCULATE.FRATING in tenths, 1 (10) when null, a stored 0 stays 0
    QString entryMode;         // RECDETL.FENTMODE: "D" on a return receipt, "B" on a balance receipt
    bool homeDelivery = false; // CIRCULATE.FEMPCODE not "D" (null counts as not "D")
    bool registered = false;   // MASMEDIA holds a disc of the loan's category and media code

    // "Bal." = "Amt." - "Paid" - "Disc." (may be below 0).
    Money balance() const { return amount - paid - discount; }
    // The line as the save takes it back, ticked, with what it was loaded with.
    ReturnLine asReturnLine() const;
};

// A saved receipt called up by its number: the header boxes, one line per disc, the four totals and
// HomeDeliveryMark. Empty (no lines) when no ledger row of the number finds its loan, member and disc
// (an advance receipt, an unknown number).
struct LoadedReturnReceipt {
    QString receiptNo; // FRECNO of the first row, as stored
    QDate receiptDate; // FRECDATE; invalid when null (the date box shows "__/__/____")
    QString custCode;  // FCUSTCODE of the first row
    QString custName;  // MASCUST.FCUSTNAME of the first row
    QList<LoadedReturnLine> lines;
    Money totalAmount;        // "Tot. Amt."
    Money totalPaid;          // "Paid"
    Money totalDiscount;      // "Discount"
    Money totalBalance;       // "Balance"
    QString homeDeliveryMark; // "HD" when a line is a home delivery, else empty

    bool isEmpty() const { return lines.isEmpty(); }
    // Whether some line is a "D" row: only a return receipt may be saved as a change.
    bool isReturnReceipt() const;
};

// Reading a saved receipt back for the return window RETURN1 (display_record): one statement, the
// receipt number bound exactly as typed ("00042" finds receipt 42, "42" finds nothing). Every ledger row
// of the number, of any entry mode, that joins its disc's loan (document, member, category, media code),
// its member and its disc (media code) gives one line, in document, issue-date, category and media-code
// order. Sums are exact (Money). Throws DbError.
//
// The window fills its boxes and grid from the result and, when saving, hands
// lines[i].asReturnLine() (with the grid's "Rec?", "Paid", "Disc." and "Rating / 5" written over it) to
// ReturnReceiptSave::change.
namespace ReturnReceiptLoad
{

LoadedReturnReceipt load(Connection& connection, const QString& receiptNo);
// The receipt as the window reads it from its rows (the statement's answer).
LoadedReturnReceipt receiptOf(const Recordset& rows);

// A receipt number called up: whether some ledger row carries it exactly as typed (ReturnReceipts::
// receiptExists), and the receipt (load), read in one exchange.
struct CalledUp {
    bool exists = false;
    LoadedReturnReceipt receipt;
};
CalledUp callUp(Connection& connection, const QString& receiptNo);

} // namespace ReturnReceiptLoad
