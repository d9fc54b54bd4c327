// Numbers for the fixed-point columns of listings and read-outs.
#pragma once

#include <algorithm>
#include <cstdio>

// value for a fixed-point column of decimals places: a value that prints as
// zero comes back as +0.0, so the column never shows "-0.0" (a difference
// of the order of rounding noise has no sign worth listing).
inline double UnsignedWhenZero(double value, int decimals)
{
    if (!(value < 0.0)) return value == 0.0 ? 0.0 : value;
    // Decided on the printed digits, so the rounding is the C library's own.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 20), value);
    for (const char* c = text + 1; *c; ++c)
        if (*c >= '1' && *c <= '9') return value;
    return 0.0;
}
