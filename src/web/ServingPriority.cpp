/*
 * Raises the caller's niceness to a floor and leaves a higher one alone.
 */
#include "ServingPriority.h"

#include <sys/resource.h>

#include <cerrno>

namespace ServingPriority
{

void yieldToCounters(int niceness)
{
    // -1 is also a valid niceness, so only errno tells a failed getpriority.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && current < niceness)
        setpriority(PRIO_PROCESS, 0, niceness);
}

} // namespace ServingPriority
