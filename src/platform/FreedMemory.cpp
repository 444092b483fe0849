#include "FreedMemory.h"

#include <malloc.h>

namespace FreedMemory
{

namespace
{
// Blocks below this size come from the heap and are reused there once freed.
constexpr int LargestReusedBlock = 4 * 1024 * 1024;
// Free memory at the top of the heap is given back to the system once it exceeds this much.
constexpr int KeptAtTop = 16 * 1024 * 1024;
} // namespace

void keepForReuse()
{
    // Setting either bound also ends the library's own adjusting of them.
    mallopt(M_MMAP_THRESHOLD, LargestReusedBlock);
    mallopt(M_TRIM_THRESHOLD, KeptAtTop);
}

void shareAmongThreads(int arenas)
{
    mallopt(M_ARENA_MAX, arenas);
}

void giveBack()
{
    malloc_trim(0);
}

} // namespace FreedMemory
