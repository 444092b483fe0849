#pragma once

// How the C library deals with memory the program frees. By default it hands a block of 128 KiB and more
// back to the system as soon as it is freed (and adjusts that bound as it goes), so that a report which
// frees such a block at its end (the database's sort buffer, the file's write buffer) takes fresh pages
// from the system again at the next report; each of those pages costs a page fault, a dear one on a
// virtual machine, and a short report pays more for them than for its rows.
namespace FreedMemory
{

// Keeps freed blocks of up to a few MiB in the program for reuse, and gives memory back to the system
// only when a good deal of it lies free at the top of the heap. Call first thing in main().
void keepForReuse();

// Has the threads share `arenas` of the C library's arenas rather than one each (by default up to eight a
// processor): what one thread frees is taken again by the others, so that a server whose threads keep
// and drop answers grows by what it keeps, not by that again in each thread's arena. Call before the
// threads start.
void shareAmongThreads(int arenas);

// Gives the system back the whole pages that lie free in the arenas, wherever they are (the library gives
// back only those at the top of a heap, and a block kept above them holds them all).
void giveBack();

} // namespace FreedMemory
