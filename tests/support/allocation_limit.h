// Memory that runs out, for the tests of what a reader or a calculation does
// then: while an AllocationLimit lives, every allocation through operator
// new larger than the limit fails with std::bad_alloc, as on a machine
// without that much memory. (The test programs' operator new is this
// file's; without a limit it allocates as usual.)
#pragma once

#include <cstddef>

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t largest_bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // How many allocations the limit refused so far.
    static int Refused();

private:
    std::size_t previous_;
};
