// Large arrays and the system's large memory pages: the first touch of a
// fresh page costs a trap into the system, and an array of many megabytes
// takes hundreds of them per megabyte in small pages, a handful in large
// ones. Where the system offers large pages on request, they are asked for;
// elsewhere this changes nothing.
#pragma once

#include <cstddef>
#include <vector>

// Asks large pages for the untouched block [data, data + bytes), as far as
// it spans whole large pages; blocks below a few megabytes are left alone.
void PreferLargePages(void* data, std::size_t bytes);

// Storage of `bytes` bytes (std::bad_alloc when there is none): a block of a
// few megabytes or more is aligned to the large pages and asked for them
// whole. Freed by FreeLargeBlock with the same size.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* data, std::size_t bytes);

// An allocator for the standard containers on those blocks.
template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }
};
template <class T, class U>
bool operator==(const LargeBlockAllocator<T>&, const LargeBlockAllocator<U>&) noexcept
{
    return true;
}
template <class T, class U>
bool operator!=(const LargeBlockAllocator<T>&, const LargeBlockAllocator<U>&) noexcept
{
    return false;
}

// An array of doubles on those blocks.
using LargeDoubleArray = std::vector<double, LargeBlockAllocator<double>>;
