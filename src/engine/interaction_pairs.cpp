// Interaction pairs: matching of automatic specifications and the two pair
// phases of the location.
#include "engine/interaction_pairs.h"

#include "base/app_globals.h"
#include "engine/internal_coordinates.h"
#include "engine/location_support.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

enum class Kind { Bond, Angle, Other };

Kind KindOf(int c)
{
    if (c >= 1 && c <= located_bond_count) return Kind::Bond;
    if (c >= located_angle_start && c <= located_angle_end) return Kind::Angle;
    return Kind::Other;
}

int TypeOf(int atom) { return atom >= 1 && atom <= genat.count ? genat[atom - 1].type_number : 0; }

bool ValidAtom(int atom) { return atom >= 1 && atom <= genat.count; }

// The angle at atom `apex` between atoms a and b, degrees.
double AngleAt(int apex, int a, int b)
{
    if (!ValidAtom(apex) || !ValidAtom(a) || !ValidAtom(b)) return 0.0;
    const double* p = AtomPosition(apex);
    const double* x = AtomPosition(a);
    const double* y = AtomPosition(b);
    const double u[3] = {x[0] - p[0], x[1] - p[1], x[2] - p[2]};
    const double v[3] = {y[0] - p[0], y[1] - p[1], y[2] - p[2]};
    const double norms = Dot(u, u) * Dot(v, v);
    if (!(norms > 0.0)) return 0.0;
    const double c = std::clamp(Dot(u, v) / std::sqrt(norms), -1.0, 1.0);
    return std::acos(c) / deg_to_rad;
}

bool InRange(const InteractionSpec& s, double angle)
{
    if (!(s.angle_max > 0.01)) return true;
    return angle >= s.angle_min && angle <= s.angle_max;
}

// What the rules of one specification kind need to know about a pair.
struct Pair {
    int c1, c2;
    Kind k1, k2;
    int shared_count;
    int s[3];
};

// The rules for two shared atoms; `range` says whether the angle range
// applies and at which angle.
bool TwoSharedMatch(const Pair& p, const InteractionSpec& spec, bool& bond_bond)
{
    const InternalCoordinate& a = totco[p.c1 - 1];
    const InternalCoordinate& b = totco[p.c2 - 1];
    const int s1 = p.s[0], s2 = p.s[1];
    if (p.k1 == Kind::Angle && p.k2 == Kind::Angle) {
        const int a1 = a.atom_slots[1], a2 = a.atom_slots[2];
        const int b1 = b.atom_slots[1], b2 = b.atom_slots[2];
        if ((a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1)) return false;
        const int centre = a.atom_slots[0];
        if (spec.interaction_type == 0) {
            if (b.atom_slots[0] != centre || (centre != s1 && centre != s2)) return false;
            const int leg = centre == s1 ? s2 : s1;
            const bool leg_of_a = a1 == leg || a2 == leg;
            const bool leg_of_b = b1 == leg || b2 == leg;
            if (!leg_of_a || !leg_of_b) return false;
            // The test angle: at the centre, between the legs the two angles
            // do not share, each as bonded.
            const int other_a = a1 == leg ? a.atom_slots[4] : a.atom_slots[3];
            const int other_b = b1 == leg ? b.atom_slots[4] : b.atom_slots[3];
            return InRange(spec, AngleAt(centre, other_a, other_b));
        }
        return (centre == s1 || centre == s2) && b.atom_slots[0] != centre;
    }
    if (p.k1 == Kind::Bond && p.k2 == Kind::Bond) {
        bond_bond = true;
        return true;
    }
    const InternalCoordinate& angle = p.k1 == Kind::Angle ? a : b;
    const int centre = angle.atom_slots[0];
    if (centre != s1 && centre != s2) return false;
    return !(angle.atom_slots[1] == s1 && angle.atom_slots[2] == s2);
}

bool OneSharedMatch(const Pair& p, const InteractionSpec& spec)
{
    const InternalCoordinate& a = totco[p.c1 - 1];
    const InternalCoordinate& b = totco[p.c2 - 1];
    const int s1 = p.s[0];
    if (p.k1 == Kind::Angle && p.k2 == Kind::Angle) {
        const int centres = (a.atom_slots[0] == s1 ? 1 : 0) + (b.atom_slots[0] == s1 ? 1 : 0);
        if (spec.interaction_type == 0) return centres == 2;
        if (spec.interaction_type == 1) return centres == 1;
        return centres == 0;
    }
    if (p.k1 == Kind::Bond && p.k2 == Kind::Bond) {
        // The other atom of a bond: its first atom when the shared one is its
        // second, else its second atom as bonded.
        auto other = [s1](const InternalCoordinate& c) { return c.atom_slots[1] == s1 ? c.atom_slots[0] : c.atom_slots[2]; };
        return InRange(spec, AngleAt(s1, other(a), other(b)));
    }
    const InternalCoordinate& angle = p.k1 == Kind::Angle ? a : b;
    const bool at_centre = angle.atom_slots[0] == s1;
    return spec.interaction_type == 0 ? at_centre : !at_centre;
}

// Appends one pair to kint; false when the table could not grow.
bool AppendPair(int code, int c1, int c2)
{
    if (interaction_pair_count >= kint_capacity() && !GrowArray(kint, kint_capacity() + 20, "kint")) return false;
    kint[interaction_pair_count++] = InteractionPair{code, c1, c2};
    return true;
}

}  // namespace

int FindInteractionSpec(int c1, int c2)
{
    if (c1 < 1 || c2 < 1 || c1 > located_coordinate_count || c2 > located_coordinate_count) return 0;
    const InternalCoordinate& a = totco[c1 - 1];
    const InternalCoordinate& b = totco[c2 - 1];
    Pair p{c1, c2, KindOf(c1), KindOf(c2), 0, {0, 0, 0}};
    const int n1 = CoordinateAtomCount(c1), n2 = CoordinateAtomCount(c2);
    for (int i = 0; i < n1; ++i)
        for (int j = 0; j < n2; ++j)
            if (a.atom_slots[i] == b.atom_slots[j]) {
                if (p.shared_count < 3) p.s[p.shared_count] = a.atom_slots[i];
                ++p.shared_count;
            }
    if (p.shared_count == 0) return 0;
    // Only bonds and angles take part.
    if (p.k1 == Kind::Other || p.k2 == Kind::Other) return 0;
    const int f1 = a.fcon, f2 = b.fcon;
    const bool two = p.shared_count == 2;
    for (int r = 0; r < interaction_spec_count; ++r) {
        const InteractionSpec& spec = interaction_specs[r];
        for (int t = 0; t < spec.entries.count; ++t) {
            const InteractionEntry& e = spec.entries[t];
            const int prim1 = e[1], prim2 = e[2], com1 = e[3], com2 = e[4];
            if (!((f1 == prim1 && f2 == prim2) || (f1 == prim2 && f2 == prim1))) continue;
            bool bond_bond = false;
            bool match;
            if (two) {
                const int t1 = TypeOf(p.s[0]), t2 = TypeOf(p.s[1]);
                if (com2 == 0 || !((com1 == t1 && com2 == t2) || (com1 == t2 && com2 == t1))) continue;
                match = TwoSharedMatch(p, spec, bond_bond);
            } else {
                if (com2 != 0 || com1 != TypeOf(p.s[0])) continue;
                match = OneSharedMatch(p, spec);
            }
            if (!match) continue;
            if (bond_bond && listing_file)
                std::fprintf(listing_file, " **** ERROR - BOND-BOND WITH TWO COMMON ATOMS - %4d%4d\n", c1, c2);
            return r + 1;
        }
    }
    return 0;
}

bool LocateAutomaticInteractions()
{
    for (int r = 0; r < interaction_spec_count; ++r) interaction_specs[r].Nfound = 0;
    FILE* const list = CoordinateListing();
    if (list)
        std::fprintf(list, "\n Pairs of Coordinates in Interactions - Located Automatically\n"
                           "\n   No.    Fcon   Primary Coordinates\n\n");

    // Only coordinates that share an atom can match, and only bonds and
    // angles take part: each bond or angle is indexed under its atoms, so
    // that coordinate i meets only the earlier coordinates j that share one
    // of them, in ascending j as the plain double loop would.
    const int last = std::min(located_angle_end, located_coordinate_count);
    std::vector<std::vector<int>> by_atom(static_cast<size_t>(std::max(genat.count, primary_atom_count)) + 1);
    std::vector<int> candidates;
    for (int i = 1; i <= last; ++i) {
        const InternalCoordinate& c = totco[i - 1];
        const Kind kind = KindOf(i);
        if (kind == Kind::Other) continue;
        const int atoms = CoordinateAtomCount(i);
        candidates.clear();
        for (int s = 0; s < atoms; ++s) {
            const int atom = c.atom_slots[s];
            if (atom < 0 || atom >= static_cast<int>(by_atom.size())) continue;
            const std::vector<int>& earlier = by_atom[static_cast<size_t>(atom)];
            candidates.insert(candidates.end(), earlier.begin(), earlier.end());
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        if (c.fcon <= ub_fcon_start) {
            for (int j : candidates) {
                const int r = FindInteractionSpec(i, j);
                if (r == 0) continue;
                if (!AppendPair(r, i, j)) return false;
                ++interaction_specs[r - 1].Nfound;
                if (list)
                    std::fprintf(list, "%5d   %4d   %4d %4d\n", interaction_pair_count, valence_fcon_count + r, i, j);
            }
        }
        for (int s = 0; s < atoms; ++s) {
            const int atom = c.atom_slots[s];
            if (atom < 0 || atom >= static_cast<int>(by_atom.size())) continue;
            std::vector<int>& list_of_atom = by_atom[static_cast<size_t>(atom)];
            if (list_of_atom.empty() || list_of_atom.back() != i) list_of_atom.push_back(i);
        }
    }
    return true;
}

bool LocateManualInteractions()
{
    FILE* const list = listing_file;
    const bool rows = list && !ListingOptions.skip_bonds_angles;
    if (rows)
        std::fprintf(list, "\n Pairs of Coordinates in Interactions - Manually Specified\n  No.    Fcon   Primary Coordinates\n\n");
    for (int m = 1; m <= manual_interaction_spec_count; ++m) {
        const ManualInteractionSpec& spec = manual_interaction_specs[m - 1];
        const int pairs = std::clamp(spec.pair_count, 0, kMaxManualInteractionPairs);
        for (int k = 0; k < pairs; ++k) {
            const int a = spec.pairs[static_cast<size_t>(k)][0], b = spec.pairs[static_cast<size_t>(k)][1];
            if (a < 1 || a > located_coordinate_count || b < 1 || b > located_coordinate_count) {
                if (list) std::fprintf(list, "***Error - Invalid coordinate number(s): %d %d\n", a, b);
                continue;
            }
            if (!AppendPair(10000 + m, a, b)) return false;
            if (rows)
                std::fprintf(list, "    %d       %d      %d   %d\n", interaction_pair_count,
                             valence_fcon_count + interaction_spec_count + m, a, b);
        }
    }
    return true;
}
