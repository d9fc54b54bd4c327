// Large arrays and the system's large memory pages: the first touch of a
// fresh page costs a trap into the system, and an array of many megabytes
// takes hundreds of them per megabyte in small pages, a handful in large
// ones. Where the system offers large pages on request, the whole pages of
// 2 MB inside a block are asked for them; elsewhere this does nothing.
#pragma once

#include <cstddef>

// Asks large pages for the untouched block [data, data + bytes), as far as
// it spans whole large pages; blocks below a few megabytes are left alone.
void PreferLargePages(void* data, std::size_t bytes);
