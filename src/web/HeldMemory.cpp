#include "HeldMemory.h"

#include <malloc.h>

#include <algorithm>

namespace HeldMemory
{

namespace
{
// The C library's chunks: a header of one word before the usable bytes, in steps of 16 bytes, at least 32;
// a large block is mapped whole pages of its own.
constexpr std::size_t ChunkHeader = sizeof(std::size_t);
constexpr std::size_t Alignment = 16;
constexpr std::size_t SmallestChunk = 32;
constexpr std::size_t MappedFrom = 128 * 1024;
constexpr std::size_t Page = 4096;
} // namespace

std::size_t ofAllocation(std::size_t size)
{
    if (size >= MappedFrom)
        return (size + 2 * ChunkHeader + Page - 1) / Page * Page;
    return std::max(SmallestChunk, (size + ChunkHeader + Alignment - 1) / Alignment * Alignment);
}

std::size_t ofBlock(const void* allocation)
{
    return allocation ? malloc_usable_size(const_cast<void*>(allocation)) + ChunkHeader : 0;
}

std::size_t of(const QByteArray& bytes)
{
    // Reading where the block starts detaches nothing.
    return ofBlock(const_cast<QByteArray&>(bytes).data_ptr().d_ptr());
}

QByteArray exact(const QByteArray& bytes)
{
    return bytes.isNull() ? bytes : QByteArray(bytes.constData(), bytes.size());
}

} // namespace HeldMemory
