// Assembly of the Cartesian force matrix from the located internal
// coordinates and the interaction pairs.
#include "engine/cartesian_force_matrix.h"

#include "base/report.h"
#include "engine/internal_coordinates.h"
#include "engine/symmetry_coordinates.h"
#include "engine/urey_bradley.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// The valid force-constant value of number k, 0 when there is none.
double FconValue(int k)
{
    // Number 0 is never looked up, so the constants start at 1 and the last usable number is the
    // vector's size minus 1. An unknown number gives 0, which the caller skips like a zero force.
    if (k < 1 || k >= static_cast<int>(fcon_vector.size())) return 0.0;
    return fcon_vector[static_cast<std::size_t>(k)].value;
}

}  // namespace

// Adds x times the product of two S-vectors, either straight into the packed symmetric matrix or,
// in conversion mode, as separate terms tagged with their force-constant column. The atom checks
// run before the first write, so a refused pair leaves both stores as they were.
void AddSVectorProduct(int c1, int c2, double x, int column)
{
    if (c1 < 1 || c2 < 1 || c1 > located_coordinate_count || c2 > located_coordinate_count) return;
    const InternalCoordinate& q1 = totco[c1 - 1];
    const InternalCoordinate& q2 = totco[c2 - 1];
    const int n1 = CoordinateAtomCount(c1);
    const int n2 = CoordinateAtomCount(c2);
    // Only primary atoms carry Cartesian coordinates: an atom number outside
    // 1..N would address memory outside the matrix.
    for (int a = 0; a < n1; ++a)
        if (q1.atom_slots[a] < 1 || q1.atom_slots[a] > primary_atom_count) return;
    for (int b = 0; b < n2; ++b)
        if (q2.atom_slots[b] < 1 || q2.atom_slots[b] > primary_atom_count) return;

    const bool same = c1 == c2;
    const bool convert = conversion_mode != 0;
    double* const fc = cartesian_force_matrix.data();
    const std::size_t size = std::min(static_cast<std::size_t>(std::max(cartesian_matrix_size, 0)),
                                      cartesian_force_matrix.size());
    for (int a = 0; a < n1; ++a) {
        // For a bond to a lattice image the slot read here holds the primary atom, so the image's
        // motion is added to that atom's rows. Atom 2 has base 3, giving u = 4 to 6.
        const int base_u = 3 * (q1.atom_slots[a] - 1);
        for (int j = 0; j < 3; ++j) {
            const int u = base_u + j + 1;
            const double s1 = q1.svec[a][j];
            for (int b = 0; b < n2; ++b) {
                const int base_v = 3 * (q2.atom_slots[b] - 1);
                for (int l = 0; l < 3; ++l) {
                    const int v = base_v + l + 1;
                    // The matrix stores one triangle. A coordinate with itself meets each
                    // off-diagonal element in both orders, so one is dropped. Two different
                    // coordinates give different products for (u, v) and (v, u); both are added to
                    // the same element at half weight, while the diagonal, met once, keeps full
                    // weight.
                    double w = 1.0;
                    if (same) {
                        if (v < u) continue;
                    } else if (u != v) {
                        w = 0.5;
                    }
                    const std::size_t h = PackedPosition(u, v);   // 0-based
                    if (h + 1 >= size) {
                        ShowMessage("iim too large", "Error");
                        return;
                    }
                    const double t = s1 * q2.svec[b][l];
                    if (!convert) {
                        fc[h] += x * t * w;
                    } else if (std::fabs(t) > 0.0001 && column >= 1 && column <= fcon_count &&
                               !conversion_storage_failed) {
                        // Running out of memory sets a flag instead of throwing. Later terms are
                        // then dropped, so the term list is incomplete whenever the flag is set.
                        try {
                            conversion_design_matrix.push_back(ConversionTerm{h, column, x * t * w});
                        } catch (const std::exception&) {
                            conversion_storage_failed = true;
                        }
                    }
                }
            }
        }
    }
}

void BuildCartesianForceMatrix()
{
    const int m = cartesian_coordinate_count;
    // Triangle with diagonal: 9 coordinates need 9 * 10 / 2 = 45 elements. The casts come before
    // the multiplication because the product can exceed the range of int.
    const std::size_t packed = static_cast<std::size_t>(m) * static_cast<std::size_t>(m + 1) / 2;
    // Everything below accumulates with +=, so old contents must go first. Conversion mode writes
    // no matrix elements here.
    if (!conversion_mode)
        std::fill(cartesian_force_matrix.begin(),
                  cartesian_force_matrix.begin() + static_cast<std::ptrdiff_t>(std::min(packed, cartesian_force_matrix.size())),
                  0.0);

    if (ub_polyhedron_count != 0) ConvertUreyBradleyForces();

    for (int i = 1; i <= located_coordinate_count; ++i) {
        const InternalCoordinate& q = totco[i - 1];
        const int k = q.fcon;
        if (k > ub_fcon_start) continue;   // X-X distances: the U-B conversion's
        if (conversion_mode) {
            // The factor is 1 because the column stands for the force constant itself.
            AddSVectorProduct(i, i, 1.0, k);
            continue;
        }
        double f = FconValue(k);
        if (f == 0.0) continue;
        // Relies on the bonds being the first records in totco; locating another kind before them
        // would give it a bond factor.
        if (i <= located_bond_count) f *= q.bond_factor;
        AddSVectorProduct(i, i, f, k);
    }

    for (int p = 1; p <= interaction_pair_count; ++p) {
        const InteractionPair& pair = kint[p - 1];
        const int code = pair.code;
        const bool manual = code > 10000;
        if (manual && (pair.coord1 < 1 || pair.coord1 > located_coordinate_count || pair.coord2 < 1 ||
                       pair.coord2 > located_coordinate_count)) {
            if (listing_file)
                std::fprintf(listing_file, "\n***Error - Invalid coordinate number for Manual Interaction no. %d\n",
                             code - 10000);
            continue;
        }
        // Columns run valence constants, interaction specifications, manual ones. With 5 valence
        // constants and 2 interactions, code 2 gives column 7 and code 10001 gives column 8.
        const int column = manual ? valence_fcon_count + interaction_spec_count + code - 10000 : valence_fcon_count + code;
        if (conversion_mode) {
            AddSVectorProduct(pair.coord1, pair.coord2, 1.0, column);
            continue;
        }
        double force = 0.0;
        if (manual) {
            const int s = code - 10000;
            if (s >= 1 && s <= manual_interaction_spec_count) force = manual_interaction_specs[s - 1].force;
        } else if (code >= 1 && code <= interaction_spec_count) {
            force = interaction_specs[code - 1].force;
        }
        // Doubling offsets the half weight: force 0.4 becomes 0.8, and each order adds 0.4 times
        // its product off the diagonal.
        const double f = 2.0 * force;
        if (f != 0.0) AddSVectorProduct(pair.coord1, pair.coord2, f, column);
    }
}
