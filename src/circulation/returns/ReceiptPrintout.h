#pragma once

#include <QString>

class Connection;

// The receipt "Recpt.prn" of a return or balance receipt, read back from the ledger by its number: a page
// top of 13 lines (the shop, "Receipt", number, date and member, the column headings), one line per item
// with what was paid on it and an empty line after it, 50 items a page, then the total and the total in
// words. 80 columns, no "End of Report".
namespace ReceiptPrintout
{

inline const QString FileName = QStringLiteral("Recpt.prn");

// Writes the receipt into the file; false (and no file) when the number has no item to print. Every row
// of the receipt but an advance prints, in document, category and media-code order; a disc, category or
// language no longer in the registers prints a blank title or language. Throws DbError or ReportError.
bool write(Connection& connection, const QString& receiptNumber, const QString& path);

} // namespace ReceiptPrintout

// The command behind both receipt windows' preview: writes the receipt of the number (blanks around it
// ignored) into the program folder and shows it in the preview; "No pending media with this Customer"
// when there is nothing to print; a failure through the report writers' error message. The hourglass
// shows meanwhile.
void Gen_Report_Data_Receipt(Connection& connection, const QString& receiptNumber);
