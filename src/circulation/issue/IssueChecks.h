#pragma once

#include "Money.h"

#include <QDateTime>
#include <QString>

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
// The employee's name, or no value when MASEMP has no such code.
std::optional<QString> employeeName(Connection& connection, const QString& employeeCode);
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

} // namespace IssueChecks
