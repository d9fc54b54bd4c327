// The Cartesian force matrix of the primary atoms, assembled from the
// valence force field: every located internal coordinate adds its force
// constant times the outer product of its S-vector with itself, every
// interaction pair the interaction constant times the symmetric product of
// the two coordinates' S-vectors.
//
// Storage (run/results.h, cartesian_force_matrix): packed lower triangle,
// row by row. Element (u, v), 1 <= v <= u <= M (M = 3N), sits at 0-based
// position u(u-1)/2 + v - 1; the Cartesian index of atom a, component c
// (1 x, 2 y, 3 z) is 3(a-1) + c. The run allocates cartesian_matrix_size
// doubles for it.
#pragma once

#include <cstddef>

// 0-based position of element (u, v) (1-based, either order) of the packed
// matrix.
inline std::size_t PackedPosition(int u, int v)
{
    if (u < v) {
        const int t = u;
        u = v;
        v = t;
    }
    return static_cast<std::size_t>(u) * static_cast<std::size_t>(u - 1) / 2 + static_cast<std::size_t>(v) - 1;
}

// Zeroes the matrix (not in conversion mode, where it holds the values read
// from the Cartesian force file), adds the Urey-Bradley valence terms when
// polyhedra exist, then every coordinate and every interaction pair. In
// conversion mode the same walk fills conversion_design_matrix instead.
void BuildCartesianForceMatrix();

// Adds x times the product of the S-vectors of internal coordinates c1 and
// c2 (1-based): for c1 == c2 the outer product s s', otherwise half of
// s1 s2' + s2 s1' off the diagonal and s1 s2 on it, so that x = 2f gives the
// interaction f (s1 s2' + s2 s1'). In conversion mode each product above
// 0.0001 in size becomes a design term of column (1-based) instead
// (conversion_design_matrix). Returns at once for c1 < 1 or c2 < 1.
void AddSVectorProduct(int c1, int c2, double x, int column);
