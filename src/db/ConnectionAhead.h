#pragma once

#include "Connection.h"

#include <functional>
#include <future>
#include <memory>

// A connection opened on a thread of its own while the thread that asked for it goes on with other work
// (the start-up's splash waits its second meanwhile), then handed over to the thread that asked: from then
// on it belongs to that thread as if it had been opened there (Connection::handOverTo). The work that opens
// it must show nothing: what it throws is thrown by the future's get(), on the thread that asked, for that
// thread to tell. A future let go without get() waits for the opening, and the connection opened, if any,
// closes then: none is left behind.
namespace ConnectionAhead
{

using Open = std::function<std::unique_ptr<Connection>()>;

std::future<std::unique_ptr<Connection>> open(Open open);

} // namespace ConnectionAhead
