#pragma once

// The embedded database's library as a whole, in a process that reads one database on many threads at once.
namespace SqliteLibrary
{

// Switches off the library's count of the memory it holds, which every allocation of every connection of the
// process otherwise updates under one lock: readers on threads of their own would wait for one another at
// each allocation. It can be switched only before the library's first use in the process (before any
// embedded database is opened there); false when it is too late.
bool countNoMemory();

} // namespace SqliteLibrary
