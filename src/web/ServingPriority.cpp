#include "ServingPriority.h"

#include <sys/resource.h>

#include <cerrno>

namespace ServingPriority
{

void yieldToCounters()
{
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && current < Niceness)
        setpriority(PRIO_PROCESS, 0, Niceness);
}

} // namespace ServingPriority
