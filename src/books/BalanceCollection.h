#pragma once

#include "Money.h"
#include "ReceiptLedger.h"
#include "Recordset.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;
class Transaction;

// One line of the balance window's grid: an open item of the member, with what this receipt pays and
// allows on it.
struct CollectionLine {
    LedgerItem item;
    QString title;
    QString actors;
    Money amount;  // the item's charge ("Amt.")
    Money payable; // what was open on the item before this receipt ("Payable?")
    Money paid;
    Money discount;

    Money balance() const { return payable - paid - discount; }
    bool operator==(const CollectionLine&) const = default;
};

// The four totals boxes: "Tot. Amt." (the payables), "Paid", "Discount" and "Balance".
struct CollectionTotals {
    Money payable;
    Money paid;
    Money discount;
    Money balance;
};

// A saved balance receipt as it is brought up again.
struct BalanceReceipt {
    QString receiptNo;
    QDate receiptDate;
    QString custCode;
    QString custName;
    bool blacklisted = false;
    QList<CollectionLine> lines;
};

// What the balance window hands to its save.
struct CollectionSave {
    enum class Mode { Add, Change, Delete };
    Mode mode = Mode::Add;
    ReceiptHeader header;         // adding: the number is drawn; changing: the loaded number
    QList<CollectionLine> lines;  // the grid's lines as they stand
    QList<CollectionLine> loaded; // changing: the lines as the receipt was loaded, line for line
    bool blacklisted = false;     // the "&Blacklisted" box
};

struct CollectionSaveResult {
    enum class Outcome {
        Saved,
        BalanceChanged, // adding: an item's open balance is no longer what was loaded
        ReceiptChanged, // changing: a line of the receipt no longer stands as loaded
    };
    Outcome outcome = Outcome::Saved;
    QString receiptNo; // adding: the number drawn
};

// The statements and rules of the balance window COLLECTBAL: a balance receipt is one "B" row of the
// receipt ledger per open item of one member, under one receipt number.
namespace BalanceCollection
{

inline const QString KeyPlaceholder = QStringLiteral("RECNO");

inline const QString BalanceChangedMessage =
    QStringLiteral("The balance of this customer was changed at another counter. Load it again.");
inline const QString ReceiptChangedMessage =
    QStringLiteral("This receipt was changed at another counter. Load it again.");

// ---- loading

// The browse recordset: the window does not browse, so it holds no rows, and the database is not asked.
Recordset browse();
// The member by code (trimmed) unless suspended: cancelled and blacklisted members are taken. Empty when
// there is no such member.
Recordset member(Connection& connection, const QString& custCode);
// True when the member's blacklist mark is set.
bool isBlacklisted(const Recordset& member);
// The member's open items as grid lines, nothing paid or allowed yet.
QList<CollectionLine> openLines(Connection& connection, const QString& custCode);
// True when a balance receipt carries the number exactly as typed.
bool balanceReceiptExists(Connection& connection, const QString& receiptNo);
// A saved receipt with each of its ledger rows as one line, in document order; no lines when the number
// has no row.
BalanceReceipt loadReceipt(Connection& connection, const QString& receiptNo);

// A member code left, in one exchange: the member (member()) and, when asked, his open items (openLines).
struct MemberAtCollection {
    Recordset member;
    QList<CollectionLine> openLines;
};
MemberAtCollection memberAtCollection(Connection& connection, const QString& custCode, bool withOpenLines);
// A receipt number called up, in one exchange: the balance receipt of the number exactly as typed
// (balanceReceiptExists, loadReceipt), or none.
std::optional<BalanceReceipt> calledUpReceipt(Connection& connection, const QString& receiptNo);

// ---- the grid's arithmetic

// Leaving a "Paid" or "Disc." cell for the same line or a later one recomputes that line's balance and
// the totals; leaving it for a line above recomputes nothing.
bool recalculates(int leftColumn, int row, int newRow);
// The sum of a column's cells, each read as the number at its start.
Money columnSum(const QStringList& cells);
// "Balance" = "Tot. Amt." - "Discount" - "Paid".
Money balanceTotal(Money totalPayable, Money discountTotal, Money paidTotal);
// The totals of the lines.
CollectionTotals totals(const QList<CollectionLine>& lines);

// ---- the save

// True when a line holds a "Movie Id.": adding with none is refused before anything is asked or written.
bool hasItemLine(const QList<CollectionLine>& lines);

// The statements of the save, inside the caller's transaction: adding draws the number and books the
// lines as "B" rows, after checking under the receipt lock that every line's payable is still its item's
// open balance; changing rewrites this receipt's rows as loaded, under the same lock; deleting writes no
// ledger row. Every mode clears the member's blacklist mark when the box is unticked. Unless the outcome
// is Saved the caller rolls the transaction back.
CollectionSaveResult save(Transaction& transaction, const CollectionSave& request);
// The same in a transaction of its own, committed when the outcome is Saved.
CollectionSaveResult save(Connection& connection, const CollectionSave& request);

} // namespace BalanceCollection
