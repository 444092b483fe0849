#pragma once

#include "Money.h"
#include "Recordset.h"
#include "ReservationRules.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class Connection;
class Transaction;

// One loan (CIRCULATE row) of a disc as the single-item return window RETURNS loaded it: the columns
// that single it out for the save.
struct LoanKey {
    QString docNo;
    QString custCode;
    QString mediaType;
    QString mediaCode;
    QDateTime issued;   // FDOI; invalid when null
    QDateTime returned; // FDOR; invalid while the disc is out
};

// Days and charge of a disc returned at the counter of RETURNS: calendar days from the issue date to the
// workstation's date, a disc issued that day counting one; a disc issued after that date has no days and
// no charge.
struct SingleReturnCharge {
    std::optional<int> days;
    Money amount;

    static SingleReturnCharge of(QDate issued, QDate today, Money rentPerDay);
};

// What the window hands to its save.
struct SingleReturnSave {
    enum class Mode { Add, Edit, Delete };
    Mode mode = Mode::Add;
    LoanKey loan;                  // the loan on display
    QDate receivedOn;              // adding: the return date
    std::optional<int> days;       // adding: "Days"
    Money amount;                  // adding: "Amount"
    Money paid;                    // "Paid"
    std::optional<Money> writeOff; // "Discount" ticked: the Balance written off
};

// The statements and rules of RETURNS, which takes back one disc at a time and keeps its money in
// CIRCULATE alone (no receipt, no ledger row).
namespace SingleReturn
{

inline const QString NotIssuedMessage = QStringLiteral("This Movie is Not issued to receive");
inline const QString ChangedElsewhereMessage =
    QStringLiteral("This return was changed at another counter. Load it again.");

// The browse recordset: the window does not browse, so it holds no rows.
Recordset browse(Connection& connection);
// The disc by code (trimmed) and category unless suspended: none is "Invalid Movie Id.".
Recordset disc(Connection& connection, const QString& mediaType, const QString& mediaCode);
// The disc's open loan (adding), or its latest return (editing and deleting: latest FDOR, then FDOI): the
// CIRCULATE columns with the member's name FCUSTNAME and the disc's FMEDIANAME and FACTOR; an open loan
// also with its member's old balance (oldBalanceOf).
Recordset openLoan(Connection& connection, const QString& mediaType, const QString& mediaCode);
Recordset latestReturn(Connection& connection, const QString& mediaType, const QString& mediaCode);
// A Movie Id. left: the disc (disc) and its loans (openLoan adding, else latestReturn), in one exchange.
struct DiscAtReturn {
    Recordset disc;
    Recordset loans;
};
DiscAtReturn discAtReturn(Connection& connection, const QString& mediaType, const QString& mediaCode,
                          bool adding);
// The member's name; empty when there is no such member.
QString memberName(Connection& connection, const QString& custCode);
// What the member owes from earlier returns: charges less payments and write-offs over his returned
// loans, 0 when below 0.
Money oldBalance(Connection& connection, const QString& custCode);
// The same, of the member of an open loan as openLoan read it.
Money oldBalanceOf(const Recordset& openLoan);
// The loan a recordset row of openLoan or latestReturn stands for.
LoanKey loanOf(const Recordset& row);

enum class Outcome {
    Saved,
    NotIssued,        // adding: the loan is no longer open (NotIssuedMessage)
    ChangedElsewhere, // editing: the loaded return no longer stands as it was loaded
};

// One transaction, run by the caller: adding closes the open loan (exactly one row, still without FDOR),
// frees the disc and, where its title has a member waiting, sets it aside for him (ReservationRules::
// atReturn; into `setAside` when given); editing rewrites the payment of the loaded return (exactly one
// row); deleting writes nothing. A write-off ("T" in FIGNOREBAL and the amount in FADJUSTAMT) goes to the
// same row in the same transaction. Its statements go to the database in one exchange, the reservation's
// writes with the commit (a message queued to the member waiting costs one exchange more). Anything but
// Saved: the caller rolls back. Throws DbError.
Outcome save(Transaction& transaction, const SingleReturnSave& request,
             std::optional<SetAside>* setAside = nullptr);

} // namespace SingleReturn
