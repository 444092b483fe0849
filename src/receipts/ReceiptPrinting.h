#pragma once

#include "ReceiptPrinterSettings.h"
#include "ReceiptSlip.h"

#include <QString>

#include <functional>
#include <optional>

// The receipt printer at the counter: what the windows call once a receipt or an issue document is stored,
// and when a saved one is called up again with F5. Nothing happens where the settings name no receipt
// printer. The slip is read only when something is to be printed; a failure is told in words, with the
// number that is saved, and never undoes or repeats the save.
namespace ReceiptPrinting
{

// The slip of a number: read from what the save stored or from what the window shows of it; nothing when
// the number holds nothing to print. May throw (a failed read is told like a printer's failure).
using SlipSource = std::function<std::optional<ReceiptSlip>()>;

// After the save of a new receipt or issue document is stored: the slip is printed where the settings
// print its kind, or where they ask and the clerk answers "Print the receipt?" ("Print the slip?") with
// Yes; a receipt that took cash opens the cash drawer once, printed or not.
void afterSave(ReceiptSlip::Kind kind, const QString& number, const SlipSource& slip);

// A saved receipt or document called up again with F5: printed where the clerk answers the question with
// Yes; the drawer stays shut.
void again(ReceiptSlip::Kind kind, const QString& number, const SlipSource& slip);

// The settings window's "Print a test receipt" on a printer as set there; false once it has told why the
// receipt could not be printed.
bool test(const ReceiptPrinterSettings& printer);

} // namespace ReceiptPrinting
