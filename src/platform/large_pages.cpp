/*
 * Asks the system to back big memory blocks with 2 MiB pages, either inside a block that exists
 * already or for one allocated here on such a boundary. Both ways leave blocks under 4 MiB alone.
 * The size alone tells FreeLargeBlock which allocator a block came from, so it must be the size
 * that was asked for.
 */
#include "platform/large_pages.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kLargePage = std::size_t{1} << 21;
// Blocks from this size on are aligned to the large pages.
constexpr std::size_t kLargeBlock = 2 * kLargePage;

void Advise(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A refusal only leaves the block in small pages.
    madvise(data, bytes, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace

void PreferLargePages(void* data, std::size_t bytes)
{
    if (!data || bytes < kLargeBlock) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down, so neighbouring memory is not touched: 1 MiB to 6 MiB
    // becomes 2 MiB to 6 MiB.
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
    if (last > first) Advise(reinterpret_cast<void*>(first), last - first);
}

void* AllocateLargeBlock(std::size_t bytes)
{
    if (bytes < kLargeBlock) return ::operator new(bytes);
    // Past this limit the rounding up would wrap round to a tiny size.
    if (bytes > static_cast<std::size_t>(-1) - kLargePage) throw std::bad_alloc();
    const std::size_t whole = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    void* data = std::aligned_alloc(kLargePage, whole);
    if (!data) throw std::bad_alloc();
    Advise(data, whole);
    return data;
}

void FreeLargeBlock(void* data, std::size_t bytes)
{
    if (bytes < kLargeBlock) ::operator delete(data);
    else std::free(data);
}
