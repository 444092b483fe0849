#pragma once

#include <QString>

class Connection;

// The two printouts of what a member owes, written for the issue, return and balance-collection windows:
//   "CDs Balance List" (ballist.prn): every disc the member still holds with the rent it has run up to the
//   server's date, and every returned disc whose charge is not yet covered with its open balance, under a
//   heading per issue document, with the total;
//   "Payment Details" (PrevPay.prn): every ledger line of the member's returned discs with what was payable
//   before it, paid, discounted and left after it, under a heading per issue document, with totals.
// Width 92, 50 detail lines a page, in the program folder.
namespace DuesPrintouts
{

inline const QString BalanceListFile = QStringLiteral("ballist.prn");
inline const QString PaymentDetailsFile = QStringLiteral("PrevPay.prn");

// Write the printout into the file; false (and no file) when the member has no line for it. The code is
// taken without blanks at either end; the payment details print the name and code as given on their
// customer line. Throw DbError or ReportError.
bool writeBalanceList(Connection& connection, const QString& customerCode, const QString& path);
bool writePaymentDetails(Connection& connection, const QString& customerCode, const QString& customerName,
                         const QString& path);

} // namespace DuesPrintouts

// The commands behind the windows' buttons: write the printout into the program folder and show it in the
// preview; "No pending media with this Customer" or "No Details found for the given Customer" when there is
// nothing to print; a failure through the report writers' error message. The hourglass shows meanwhile.
void Gen_Report_Data(Connection& connection, const QString& customerCode, const QString& customerName);
void Gen_Report_Data_Prev_Pay(Connection& connection, const QString& customerCode,
                              const QString& customerName);
