#pragma once

#include "ReceiptPrinterSettings.h"
#include "ReceiptSlip.h"
#include "ShopHeading.h"

#include <QByteArray>

// The receipt printer's slips in ESC/POS, laid out to the printer's columns (32, 42 or 48) as the printer
// prints each text (PrinterCodePages::printed: a stand-in, a letter with its marks folded, is one column):
// the heading (ThermalHeading: the shop's name and address as the control row gives them, and the slip's
// title), the number and date, the member, one line per disc with its title cut to the width and its
// amount on the right, the total in bold and in words (an issue slip: the rent per day of each disc and
// the day they are due back), the number as a Code 128 symbol that the windows' number boxes take as a
// scan, and the cut.
namespace ThermalReceipt
{

// The slip; with the cash drawer's pulse before it when openDrawer is set and the printer has a drawer.
// The total in words says "Zero" for a receipt of nothing paid.
QByteArray slip(const ReceiptSlip& slip, const ShopHeading& shop, const ReceiptPrinterSettings& printer,
                bool openDrawer);
// The drawer's pulse alone (a cash receipt the clerk chose not to print).
QByteArray drawerOnly(const ReceiptPrinterSettings& printer);
// A test receipt: the settings it is printed with, a ruler of the columns, letters of the code page, a
// code and the cut.
QByteArray testReceipt(const ShopHeading& shop, const ReceiptPrinterSettings& printer);

} // namespace ThermalReceipt
