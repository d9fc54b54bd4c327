/*
 * Replaces the program's global operator new with one over malloc that checks each request against
 * a process-wide limit, which AllocationLimit objects set and restore.
 */
#include "support/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<std::size_t> largest_allocation{std::numeric_limits<std::size_t>::max()};
// Never reset, so a test compares the count before and after.
std::atomic<int> refused_allocations{0};

} // namespace

// Keeping the earlier limit lets limits nest, provided they end in reverse order.
AllocationLimit::AllocationLimit(std::size_t largest_bytes) : previous_(largest_allocation.load())
{
    largest_allocation = largest_bytes;
}

AllocationLimit::~AllocationLimit() { largest_allocation = previous_; }

int AllocationLimit::Refused() { return refused_allocations.load(); }

// The replaceable allocation functions: the array and sized forms of the
// standard library call these.
void* operator new(std::size_t size)
{
    // A request of exactly the limit passes: with 100, 101 bytes fail.
    if (size > largest_allocation.load(std::memory_order_relaxed)) {
        ++refused_allocations;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory.
    if (size == 0)
        size = 1;
    for (;;) {
        if (void* memory = std::malloc(size))
            return memory;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        // The handler may free memory, so malloc is tried again.
        handler();
    }
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
