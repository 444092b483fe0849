#pragma once

#include "RawPrinterSend.h"

// A job sent to the receipt printer from the windows' thread: the sending runs on a thread of its own
// within its deadline, while the windows stay painted under the busy cursor and what is typed meanwhile
// waits for the window it was typed at; the counter never hangs on a printer that does not answer.
namespace ReceiptPrinterJob
{

RawPrinterAnswer send(const RawPrinterPlace& place, const QByteArray& job);

} // namespace ReceiptPrinterJob
