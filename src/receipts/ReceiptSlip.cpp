/*
 * Adds up a slip's amounts; an issue slip's are not cash.
 */
#include "ReceiptSlip.h"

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
