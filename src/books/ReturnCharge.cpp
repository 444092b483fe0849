/*
 * Counts the days of a loan and multiplies them by the rent.
 */
#include "ReturnCharge.h"

int RentalDays(QDate issued, QDate receiptDate)
{
    const qint64 days = issued.daysTo(receiptDate);
    // From the 1st to the 4th is 3 days; the same day gives 0, charged as 1.
    return days <= 0 ? 1 : static_cast<int>(days);
}

Money ReturnCharge(Money rentPerDay, int days)
{
    return rentPerDay * days;
}
