#pragma once

#include "ReceiptPrinting.h"
#include "ReceiptSlip.h"

#include <QString>

#include <optional>

class Connection;

// The receipt "Recpt.prn" of a return or balance receipt, read back from the ledger by its number: a page
// top of 13 lines (the shop, "Receipt", number, date and member, the column headings), one line per item
// with what was paid on it and an empty line after it, 50 items a page, then the total and the total in
// words. 80 columns, no "End of Report".
namespace ReceiptPrintout
{

inline const QString FileName = QStringLiteral("Recpt.prn");

// The receipt of the number read back from the ledger in one statement, for "Recpt.prn" and the receipt
// printer alike: every row of the receipt but an advance, in document, category and media-code order; a
// disc, category or language no longer in the registers gives a blank title or language. A receipt of
// balance ("B") rows is a balance receipt, any other a return receipt. Nothing when the number has no
// item to print. Throws DbError.
std::optional<ReceiptSlip> read(Connection& connection, const QString& receiptNumber);
// Writes the receipt into the file. Throws ReportError.
void write(const ReceiptSlip& receipt, const QString& path);
// Both: false (and no file) when the number has no item to print. Throws DbError or ReportError.
bool write(Connection& connection, const QString& receiptNumber, const QString& path);
// The receipt of the number for the receipt printer, read from the program's connection when it is to be
// printed.
ReceiptPrinting::SlipSource source(const QString& receiptNumber);

} // namespace ReceiptPrintout

// The command behind both receipt windows' preview: writes the receipt of the number (blanks around it
// ignored) into the program folder and shows it in the preview; "No pending media with this Customer"
// when there is nothing to print; a failure through the report writers' error message. The hourglass
// shows meanwhile.
void Gen_Report_Data_Receipt(Connection& connection, const QString& receiptNumber);
