#pragma once

#include "Money.h"
#include "RunningNumber.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;
class Dialect;
class Transaction;

// The receipt ledger RECDETL: every rupee the counter takes, booked on numbered receipts. This is the only
// code that writes it.
//
// A receipt is one or more rows of one entry mode under one receipt number, all with the same number,
// date, member, mode and confirmed user:
//   "D" a disc taken back on a return receipt: its charge, and what was paid and allowed on it there;
//   "A" an advance: one row, document "XXXX", category and media code "X", the amount as charge and as
//       payment alike;
//   "B" a later payment on an open item of a balance receipt.
// Receipt numbers come from one counter, CONTROL.FRECNO, for the three modes alike (drawReceiptNumber).
//
// The contract every writer keeps, on which the member's balances and the open items rest:
// - All rows of one charged disc (its "D" row, then any "B" rows) carry the same FDOCNO, FMEDIATYPE,
//   FMEDIACODE, FCUSTCODE and FAMOUNT: the "D" row copies the first four from the disc's loan, a "B" row
//   repeats the key and the FAMOUNT of the open item it pays (OpenItem), and a changed receipt never gives
//   one disc two different FAMOUNTs.
// - An item's open balance is its FAMOUNT less the FPAID and FDISCOUNT of all its rows (ItemBalance); it is
//   open while that, rounded to the paisa, is above 0. "A" rows are never open: FAMOUNT equals FPAID.
// - The view FEEBALV is the FAMOUNT of the "D" rows only, so OutstandingBalance = "D" charges - every
//   row's FPAID and FDISCOUNT ("A" rows count as paid) + the rent accrued on discs still out. A "B" row's
//   FAMOUNT is never a second charge.
// - FPAYABLE and FBALANCE record the item's state when the row was written (for the printouts); no balance
//   reads them.
// - Nothing is booked when a disc is issued. Amounts travel as Money and are bound as exact decimals.
// - What a member owed when a shop moved in (an opening balance) is the charge of a disc of its own: the
//   disc OpeningBalanceDisc (suspended, never lent), taken back on a loan of its own on the day of the
//   balance, charged the amount on a "D" row of a receipt of its own. Every reader takes it up as the
//   charge of any returned disc: the member's balance, the open items, the balance list.
namespace ReceiptLedger
{

inline constexpr const char* Table = "RECDETL";
inline constexpr const char* ReturnMode = "D";
inline constexpr const char* AdvanceMode = "A";
inline constexpr const char* BalanceMode = "B";
inline constexpr const char* AdvanceDocument = "XXXX";
inline constexpr const char* AdvanceMedia = "X";
// The width of FRECNO: a box that calls a stored receipt up takes as many characters.
inline constexpr int ReceiptNoLength = 8;
// The disc of the opening balances: its code, title and category (one character, as the ledger keeps it,
// that the codes of the categories are not made of, so only "All" categories list the balances).
inline constexpr const char* OpeningBalanceDisc = "OPENINGBAL";
inline constexpr const char* OpeningBalanceTitle = "OPENING BALANCE";
inline constexpr const char* OpeningBalanceCategory = "-";

} // namespace ReceiptLedger

// What every row of one receipt shares.
struct ReceiptHeader {
    QString receiptNo; // the padded number ("00042")
    QDate receiptDate; // stored at midnight
    QString custCode;  // trimmed
    QString userName;  // the confirmed user
};

// The key of a charged disc in the ledger: its issue document, category and media code.
struct LedgerItem {
    QString docNo;
    QString mediaType;
    QString mediaCode;
};

// One row of RECDETL, with its columns filled as its entry mode lays down.
class LedgerRow
{
public:
    // "D": the disc's charge is the amount and the payable; the balance is what the return leaves owing.
    static LedgerRow returnedDisc(const ReceiptHeader& receipt, const LedgerItem& disc, Money charge,
                                  Money paid, Money discount);
    // "A": document "XXXX", category and media code "X"; amount, payable and paid the advance; discount and
    // balance 0.
    static LedgerRow advance(const ReceiptHeader& receipt, Money amount);
    // "B": the item's charge repeated from its open item, its open balance before this receipt as payable,
    // and the balance payable - paid - discount.
    static LedgerRow balancePayment(const ReceiptHeader& receipt, const LedgerItem& item, Money itemAmount,
                                    Money openBalance, Money paid, Money discount);

    ReceiptHeader receipt;
    LedgerItem item;
    Money amount;
    Money payable;
    Money discount;
    Money paid;
    Money balance;
    QString entryMode;

private:
    LedgerRow() = default;
};

// The 13 columns in the order every writer names them.
QString ledgerInsertColumns();
// Inserts the rows in as few statements as the backend takes (one for a receipt of ordinary size), sent
// with the open transaction's next exchange or its commit.
void insertLedgerRows(Transaction& transaction, const QList<LedgerRow>& rows);
void insertLedgerRow(Transaction& transaction, const LedgerRow& row);

// ---- receipt numbers

// Draws the next receipt number from CONTROL.FRECNO under the write lock, inside the saving transaction
// (a rolled-back save gives it back); returns it as shown and stored: "00000", more digits shown whole. A
// number some ledger row holds already (a counter set back) is passed over for the first free one.
QString drawReceiptNumber(Transaction& transaction);
// The same draw sent with the other statements of a save's first exchange (NumberDraw): the number is
// read once the exchange is sent.
class ReceiptNumberDraw
{
public:
    explicit ReceiptNumberDraw(Exchange& exchange);
    QString number(Transaction& transaction) const;

private:
    NumberDraw m_draw;
};
// Draws the numbers of `count` new receipts at once in the same way, in order.
QStringList drawReceiptNumbers(Transaction& transaction, qint64 count);
// Takes the receipt counter's write lock without drawing: a save that writes ledger rows under an existing
// number runs one at a time with those that draw one. Returns the last number used.
qint64 lockReceiptCounter(Transaction& transaction);
// The same lock taken with the other statements of a save's first exchange (queueLockCounter).
Exchange::Rows queueLockReceiptCounter(Exchange& exchange);
// The "00000" text of a receipt number.
QString receiptNumberText(qint64 number);

// ---- the receipt rules

// A saved return or balance receipt may be changed only while "ADMIN" (exactly) is signed in.
bool ReceiptEditRight(const QString& currentUser);
// A new return or balance receipt must carry the server's date: the date box's "dd/mm/yyyy" text equals
// the server's date, read from the server at the moment of the check.
bool ReceiptDateCheck(Connection& connection, const QString& dateText);
// The same check on the server's date read in a window's exchange with its other reads before the save
// (queueServerNow queues the read; check once the exchange is sent).
Exchange::Rows queueServerNow(Exchange& exchange);
bool ReceiptDateCheck(const Exchange::Rows& serverNow, const QString& dateText);

// ---- open items

// A charged disc of a member that is not paid off.
struct OpenItem {
    LedgerItem item;
    QString custCode;
    Money amount;      // the item's FAMOUNT, as every "B" row on it repeats it
    Money openBalance; // FAMOUNT less everything paid and allowed on it; above 0
    QString title;     // MASMEDIA.FMEDIANAME, empty for a disc no longer registered
    QString actors;    // MASMEDIA.FACTOR, trimmed
};

// The amount column of a ledger row as items are told apart by it: taken to the paisa (null as 0), so a
// charge stored a hair off its paisa by older data is the same item as the rows written since.
QString itemAmount(const QString& amountColumn);
// An item's open balance over its ledger rows grouped by FDOCNO, FMEDIATYPE, FMEDIACODE, FCUSTCODE and
// itemAmount(FAMOUNT), rounded to the paisa; the item is open while it is above 0.
QString openBalanceExpression();
// "FCUSTCODE IN (...)": the members with at least one open item, by the same rule as ItemBalance.
QString openItemMembersCondition(const Dialect& dialect);

// The member's open items, by document, category and media code (ItemBalance above 0), read in one
// statement with their titles.
QList<OpenItem> ItemBalance(Connection& connection, const QString& custCode);
// The same statement sent with others (Exchange); its items() once sent.
struct ItemBalanceRead {
    Exchange::Rows rows;
    QList<OpenItem> items() const;
};
ItemBalanceRead queueItemBalance(Exchange& exchange, const QString& custCode);
