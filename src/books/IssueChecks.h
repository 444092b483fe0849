#pragma once

#include "Exchange.h"
#include "Money.h"
#include "ReservationRules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// The checks the issue window makes when a header box or a grid cell is left. Each is one indexed probe
// outside any transaction; codes are taken without blanks at either end and every value is bound. They
// throw DbError.
namespace IssueChecks
{

// The name of a member who may borrow: present, not suspended (FSUSPEND "T") and not cancelled (any text
// in FCANCEL). The blacklist is not looked at. No value when the member may not borrow; a member without a
// name gives the empty text.
std::optional<QString> borrowerName(Connection& connection, const QString& customerCode);
// The same check sent with others (Exchange); its name() once sent.
struct BorrowerCheck {
    Exchange::Rows rows;
    std::optional<QString> name() const;
};
BorrowerCheck queueBorrower(Exchange& exchange, const QString& customerCode);
// The employee's name, or no value when MASEMP has no such code.
std::optional<QString> employeeName(Connection& connection, const QString& employeeCode);
struct EmployeeCheck {
    Exchange::Rows rows;
    std::optional<QString> name() const;
};
EmployeeCheck queueEmployee(Exchange& exchange, const QString& employeeCode);
// Whether an issue document of that number is stored.
bool documentExists(Connection& connection, const QString& documentNumber);
bool categoryExists(Connection& connection, const QString& category);
// Whether the member holds a membership of the category (MEMTYPE).
bool isMemberOfCategory(Connection& connection, const QString& customerCode, const QString& category);

// The category of the disc with this media code, as a scanned code leaves the category to the disc; no value
// when no disc, or discs of several categories, have the code.
std::optional<QString> categoryOfDisc(Connection& connection, const QString& mediaCode);

// A disc as the issue takes it: the disc of that code in that category with the rent per day of its
// category and language (RENTDET; a null rent counts as 0), read in one statement.
struct DiscForIssue {
    enum class Verdict {
        NoSuchDisc,   // no disc of this code in this category: "Invalid Movie Id."
        RentNotFixed, // no rent for its category and language, or the disc is suspended
        Taken,        // out with a member (holder)
        Available
    };
    Verdict verdict = Verdict::NoSuchDisc;
    QString holder;
    QString name;
    QString actors;
    QString location;
    Money rent;
};
DiscForIssue discForIssue(Connection& connection, const QString& mediaCode, const QString& category);

// The issue date of the latest earlier loan of the disc to the member that has come back; no value when
// he never had it.
std::optional<QDateTime> lastReturnedLoan(Connection& connection, const QString& customerCode,
                                          const QString& mediaCode, const QString& category);

// ---- what the window reads when a box or cell is left, each in one exchange

// A member code left: the member who may borrow (borrowerName) with what he owes and what is left of his
// advances.
struct MemberAtIssue {
    std::optional<QString> name;
    Money outstanding;
    std::optional<Money> advance;
};
MemberAtIssue memberAtIssue(Connection& connection, const QString& customerCode);
// The same reads queued in an exchange with others; the answer taken once it is sent.
struct MemberAtIssueCheck {
    BorrowerCheck borrower;
    Exchange::Rows outstanding;
    Exchange::Rows advance;
    MemberAtIssue result() const;
};
MemberAtIssueCheck queueMemberAtIssue(Exchange& exchange, const QString& customerCode);

// The categories a member holds (his MEMTYPE rows), as read for him; none read yet while customerCode is
// empty.
struct MemberCategories {
    QString customerCode; // trimmed
    QStringList codes;
};
// What a member's lines' categories are checked against, read with his check: his categories and, where the
// session keeps none (or readShop asks), the shop's (KeptCategories).
struct LineCategoriesCheck {
    MemberCategories member;
    Exchange::Rows memberRows;
    std::optional<Exchange::Rows> shopRows;
    // Once sent: his categories; the shop's, where they were read, kept for the session.
    MemberCategories taken(const Connection& connection) const;
};
LineCategoriesCheck queueLineCategories(Exchange& exchange, const QString& customerCode,
                                        bool readShop = false);

// A category cell left: whether the category exists, and whether the member holds its membership.
struct CategoryAtIssue {
    bool exists = false;
    bool memberOf = false;
};
// Answered from what is known: the shop's categories kept for the session and the member's read with his
// check (`member`, where it holds his code). Where either does not hold the category, or `member` is
// another member's, both are read afresh in one exchange and kept (the shop's for the session, his in
// `member`): another counter may have added the category or the membership since.
CategoryAtIssue categoryAtIssue(Connection& connection, const QString& customerCode, const QString& category,
                                MemberCategories& member);

// A Movie Id. cell left: the disc (discForIssue), the reservation it is set aside for (if any), the
// member's latest earlier loan of it that has come back, and whether the shop has set up any rent yet.
struct DiscAtIssue {
    DiscForIssue disc;
    std::optional<ReservationRules::HeldFor> heldFor;
    std::optional<QDateTime> seen;
    bool noRentYet = false; // RENTDET holds no row at all
};
DiscAtIssue discAtIssue(Connection& connection, const QString& customerCode, const QString& mediaCode,
                        const QString& category);

} // namespace IssueChecks
