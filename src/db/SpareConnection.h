#pragma once

#include "Connection.h"

#include <exception>
#include <functional>
#include <future>

// Spare connections to the program's database for reads run off the window's thread, each kept open
// between reads on a thread of its own. A new server session is quick to open, but its first large read is
// not: the new server process maps the server's shared buffers page by page as it first touches them, tens
// of thousands of page faults that can take longer than the read itself. A kept session pays that once.
//
// There are `Lanes` of them, so that a window can read three things at once; the jobs of one lane run one
// after another. They are closed when the program's own connection closes, is replaced (a restore drops
// and remakes the database under them) or is opened anew (its files had refused it a write), and when the
// program ends.
namespace SpareConnection
{

constexpr int Lanes = 3;

using Job = std::function<void(Connection&)>;
using Failure = std::function<void(const std::exception&)>;

// Runs the job on the lane's connection (0 <= lane < Lanes), opened with these settings first when it is
// closed or was opened with other ones. When the opening or the job throws, `failed` runs instead with what
// was thrown and the connection is closed (it may be cut in the middle of a read). The future is ready once
// either has run.
std::future<void> run(int lane, const ConnectionSettings& settings, Job job, Failure failed);

// Closes the connections, each after the job under way on its lane if there is one.
void drop();

} // namespace SpareConnection
