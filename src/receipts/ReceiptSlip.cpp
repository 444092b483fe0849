#include "ReceiptSlip.h"

#include "ProgramState.h"

Money ReceiptSlip::total() const
{
    Money sum;
    for (const Item& item : items)
        sum += item.amount;
    return sum;
}

Money ReceiptSlip::cash() const
{
    return kind == Kind::Issue ? Money() : total();
}

namespace ReceiptHeading
{

QString shop()
{
    return QStringLiteral("Zenthrope");
}

QString address()
{
    return ShopAddress1 + QStringLiteral(", ") + ShopAddress2;
}

} // namespace ReceiptHeading
