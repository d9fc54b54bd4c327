// Turns written independently of the program: Rodrigues' formula with the
// program's degree (pi taken as 3.1415927), and the matrix of a sequence of
// turns by columns (element (r, c) at 3c + r), the first acting first.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace turns {

using Vec = std::array<double, 3>;

constexpr double kRadiansPerDegree = 0.01745329277777778;
constexpr Vec kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};

// p turned by degrees about the unit axis n, right-handed.
inline Vec Turned(Vec p, Vec n, double degrees)
{
    const double t = degrees * kRadiansPerDegree, c = std::cos(t), s = std::sin(t);
    const double dot = n[0] * p[0] + n[1] * p[1] + n[2] * p[2];
    const Vec cross = {n[1] * p[2] - n[2] * p[1], n[2] * p[0] - n[0] * p[2], n[0] * p[1] - n[1] * p[0]};
    Vec out;
    for (std::size_t k = 0; k < 3; ++k)
        out[k] = p[k] * c + cross[k] * s + n[k] * dot * (1 - c);
    return out;
}

inline std::array<double, 9> TurnMatrix(const std::vector<std::pair<Vec, double>>& sequence)
{
    std::array<double, 9> m{};
    for (std::size_t c = 0; c < 3; ++c) {
        Vec e{};
        e[c] = 1.0;
        for (const auto& [axis, degrees] : sequence)
            e = Turned(e, axis, degrees);
        for (std::size_t r = 0; r < 3; ++r)
            m[3 * c + r] = e[r];
    }
    return m;
}

// Every element of a matrix (by columns) against the closed form.
inline void ExpectMatrix(const double* got, const std::array<double, 9>& want, double tolerance, const char* what)
{
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " element " << i;
}

} // namespace turns
