#pragma once

#include "ReceiptPrinterSettings.h"
#include "ReceiptSlip.h"

#include <QString>

#include <functional>
#include <optional>

// The receipt printer at the counter: what the windows call once a receipt or an issue document is stored,
// and when a saved one is called up again with F5. Nothing happens where the settings name no receipt
// printer. The slip is read only when something is to be printed, and goes to the printer off the windows'
// thread: the call returns at once, so the keys typed after the save go on to the windows. The printer's
// outcome is told as a notice (Notices) once it is known, never as a box that could catch a key: a printer
// that took nothing is told so with the number that is saved; one that was handed the slip but did not
// confirm it is told so, the reprint left to the clerk. It never undoes or repeats the save.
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

// The settings window's "Print a test receipt" on a printer as set there: the window waits for the
// printer's answer under the busy cursor; false once it has told in a box why the receipt was not printed.
bool test(const ReceiptPrinterSettings& printer);

} // namespace ReceiptPrinting
