#pragma once

#include <QByteArray>
#include <QList>

#include <cstddef>

// What the catalogue's stores take of the process's memory, counted as the C library hands it out: each
// allocation its usable size and its chunk's header, at least the smallest chunk. A store that counts so
// against its bound bounds what the process grows by, not only the bytes it means to keep.
namespace HeldMemory
{

// The bytes an allocation of `size` bytes takes from the C library.
std::size_t ofAllocation(std::size_t size);
// The bytes the block `allocation` (from malloc) takes; 0 for none.
std::size_t ofBlock(const void* allocation);
// The bytes of the array's own block (0 where it holds none, as a literal does).
std::size_t of(const QByteArray& bytes);
template <typename T> std::size_t of(const QList<T>& list)
{
    // The list's block: the array's header and its capacity.
    return list.capacity() > 0 ? ofAllocation(sizeof(QArrayData) + std::size_t(list.capacity()) * sizeof(T))
                               : 0;
}

// A copy of the bytes in a block of their size alone (an array grown by appending holds up to twice its
// size until it is copied).
QByteArray exact(const QByteArray& bytes);

} // namespace HeldMemory
