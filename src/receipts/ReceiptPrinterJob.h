#pragma once

#include "RawPrinterSend.h"

#include <QObject>

#include <functional>

// Jobs sent to the receipt printer without holding up the thread that sends them: the call returns at
// once, and the jobs go out one after the other, in the order they were started, on a thread of their own,
// each within the send's deadline. A job's answer is handed to `done` on the windows' thread once it is
// known, unless the context object is gone by then. Nothing here asks or tells the clerk anything.
namespace ReceiptPrinterJob
{

using Done = std::function<void(const RawPrinterAnswer&)>;

void start(const RawPrinterPlace& place, const QByteArray& job, QObject* context, Done done);

// The jobs started whose answers have not come back yet.
int unanswered();

} // namespace ReceiptPrinterJob
