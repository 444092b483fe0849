/*
 * Turns the advance window's values into a receipt slip with a single item. Number and member code
 * are trimmed, while the member's name is passed on as given.
 */
#include "AdvancePrintout.h"

#include "BlankText.h"

namespace AdvancePrintout
{

ReceiptSlip slip(const QString& receiptNo, const QDate& date, const QString& custCode,
                 const QString& custName, Money amount)
{
    ReceiptSlip slip;
    slip.kind = ReceiptSlip::Kind::Advance;
    slip.number = trimBlanks(receiptNo);
    slip.date = date;
    slip.memberCode = trimBlanks(custCode);
    slip.memberName = custName;
    slip.items = {{QString(), QStringLiteral("Advance"), QString(), amount}};
    return slip;
}

} // namespace AdvancePrintout
