#pragma once

// The counter program comes first: the catalogue runs at a niceness of at least 10, so that a save at a
// counter on the same machine does not wait behind its searches. Call it before any thread starts: on
// Linux the niceness is a thread's, and the threads started after inherit it. A niceness set higher by the
// owner (nice, the unit's Nice=) is kept.
namespace ServingPriority
{

constexpr int Niceness = 10;
// The owner may set it lower still, down to the least priority there is.
constexpr int LeastPriority = 19;

// At least `niceness` (Niceness, or more), for the calling thread and those it starts after.
void yieldToCounters(int niceness = Niceness);

} // namespace ServingPriority
