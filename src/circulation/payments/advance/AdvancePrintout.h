#pragma once

#include "Money.h"
#include "ReceiptSlip.h"

#include <QDate>
#include <QString>

// What the advance window CUSTADV hands the receipt printer.
namespace AdvancePrintout
{

// The advance as the receipt printer prints it: one line, "Advance", with the amount.
ReceiptSlip slip(const QString& receiptNo, const QDate& date, const QString& custCode,
                 const QString& custName, Money amount);

} // namespace AdvancePrintout
