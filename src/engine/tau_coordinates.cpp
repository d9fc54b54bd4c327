// Tau (torsion) coordinates: chains 1-2-3-4 by atom type across the lattice
// translations, and chains given by atom number.
#include "base/app_globals.h"
#include "engine/internal_coordinates.h"
#include "engine/lattice_search.h"
#include "engine/location_support.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace {

// Below this sine an angle of the chain counts as straight: the torsion has
// no direction and no S-vector.
constexpr double kStraightSine = 1e-5;

struct TauGeometry {
    double angle1, angle2, tau;   // degrees
    double g;                     // unit scale
    double s[4][3];               // S-vectors times g
};

// The torsion of x1-x2-x3-x4 about 2-3. False when a bond has no length or
// an angle at atom 2 or 3 is straight.
bool MeasureTau(const double x1[3], const double x2[3], const double x3[3], const double x4[3], TauGeometry& t)
{
    double e12[3], e23[3], e34[3];
    for (int k = 0; k < 3; ++k) {
        e12[k] = x2[k] - x1[k];
        e23[k] = x3[k] - x2[k];
        e34[k] = x4[k] - x3[k];
    }
    const double r12 = Length(e12), r23 = Length(e23), r34 = Length(e34);
    if (!(r12 > 0.0) || !(r23 > 0.0) || !(r34 > 0.0)) return false;
    for (int k = 0; k < 3; ++k) {
        e12[k] /= r12;
        e23[k] /= r23;
        e34[k] /= r34;
    }
    const double cos2 = std::clamp(-Dot(e12, e23), -1.0, 1.0);
    const double cos3 = std::clamp(-Dot(e34, e23), -1.0, 1.0);
    t.angle1 = std::acos(cos2) / deg_to_rad;
    t.angle2 = std::acos(cos3) / deg_to_rad;
    const double sin2 = std::sqrt(1.0 - cos2 * cos2), sin3 = std::sqrt(1.0 - cos3 * cos3);
    if (!(sin2 > kStraightSine) || !(sin3 > kStraightSine)) return false;
    double u[3], w[3], uxe[3];
    Cross(e12, e23, u);
    Cross(e34, e23, w);
    const double cos_tau = std::clamp(-Dot(u, w) / (sin2 * sin3), -1.0, 1.0);
    t.tau = std::acos(cos_tau) / deg_to_rad;
    Cross(u, e23, uxe);
    if (Dot(uxe, w) < 0.0) t.tau = -t.tau;
    t.g = angle_force_units ? std::cbrt(r12 * r23 * r34) : 1.0;
    const double g = t.g, s22 = sin2 * sin2, s33 = sin3 * sin3;
    for (int k = 0; k < 3; ++k) {
        t.s[0][k] = -g * u[k] / (r12 * s22);
        t.s[1][k] = g * (u[k] * (r23 - r12 * cos2) / (r12 * r23 * s22) + w[k] * cos3 / (r23 * s33));
        t.s[2][k] = g * (w[k] * (r23 - r34 * cos3) / (r23 * r34 * s33) + u[k] * cos2 / (r23 * s22));
        t.s[3][k] = -g * w[k] / (r34 * s33);
    }
    return true;
}

// Appends a tau coordinate of atoms 1..4 (primary numbers in slots 1-4 and,
// until the caller replaces translated ones, again in 5-8). Returns the
// record number, 0 when totco could not grow.
template <class Spec>
int AppendTau(Spec& spec, const int primary[4], const int used[4], const TauGeometry& t)
{
    return AppendChainCoordinate(located_tau_count, spec.fcon, spec.Nfound, primary, used, t.tau, t.g, t.s);
}

void ListStraightChain(const int atoms[4])
{
    if (listing_file)
        std::fprintf(listing_file,
                     "\n **** Tau angle %d - %d - %d - %d not used: the chain has a straight angle or a bond "
                     "of no length\n",
                     atoms[0], atoms[1], atoms[2], atoms[3]);
}

// The current candidate chain of the automatic search.
struct TauSearch {
    TauSpec* spec;
    int quad[4];
    const ImageGrid* grid;
    int atom[4];           // primary atoms 1..4
    int translation[4];    // indices in the grid's translation set (atom 2: zero)
    double x2[3];
    const std::vector<ImageHit>* fourth;   // candidates for atom 4 around atom 3
    std::set<std::array<int, 4>>* located;
    bool outside_half;     // atom 3's translation is not in the half set
    double r12_squared;
};
TauSearch search;

// True when the chain read backwards (atom 4 as atom 1, atom 3 as atom 2 at
// no translation, ...) is a candidate of the search: its types fit and its
// atoms lie within reach. A chain whose atom 3 lies outside the half set is
// located only when that backward reading is not, so that no chain is lost
// to the choice of the half set and none is found twice.
bool BackwardReadingSearched(int a4, int t4, double r34_squared)
{
    const TauSpec& s = *search.spec;
    const int a1 = search.atom[0], a2 = search.atom[1], a3 = search.atom[2];
    if (!AtomTypeMatches(genat[a4 - 1].type_number, search.quad[0]) ||
        !AtomTypeMatches(genat[a3 - 1].type_number, search.quad[1]) ||
        !AtomTypeMatches(genat[a2 - 1].type_number, search.quad[2]) ||
        !AtomTypeMatches(genat[a1 - 1].type_number, search.quad[3]))
        return false;
    if (r34_squared > s.d_max12 * s.d_max12 || search.r12_squared > s.d_max34 * s.d_max34) return false;
    const std::vector<LatticeTranslation>& set = search.grid->translations();
    const LatticeTranslation& t3 = set[static_cast<size_t>(search.translation[2])];
    for (int k = 0; k < 3; ++k) {
        const int back1 = set[static_cast<size_t>(t4)].t[k] - t3.t[k];
        const int back4 = set[static_cast<size_t>(search.translation[0])].t[k] - t3.t[k];
        if (back1 < -1 || back1 > 1 || back4 < -1 || back4 > 1) return false;
    }
    return true;
}

// For the held atoms 1, 2, 3 (with their translations): every atom 4 that
// completes a chain. False when a table could not grow.
bool AddTauCoordinates()
{
    TauSpec& s = *search.spec;
    const ImageGrid& grid = *search.grid;
    const int zero = grid.zero_translation();
    const double* x1 = grid.Position(search.atom[0], search.translation[0]);
    const double* x3 = grid.Position(search.atom[2], search.translation[2]);
    for (const ImageHit& h : *search.fourth) {
        const int a4 = h.atom, t4 = h.translation;
        if (!AtomTypeMatches(genat[a4 - 1].type_number, search.quad[3])) continue;
        if (t4 == zero && a4 == search.atom[1]) continue;
        if (t4 == search.translation[2] && a4 == search.atom[2]) continue;
        if (t4 == search.translation[0] && a4 == search.atom[0]) continue;
        if (search.located->count({a4, search.atom[2], search.atom[1], search.atom[0]})) continue;
        if (search.outside_half && BackwardReadingSearched(a4, t4, h.d2)) continue;
        const double* x4 = grid.Position(a4, t4);
        const int atoms[4] = {search.atom[0], search.atom[1], search.atom[2], a4};
        TauGeometry t;
        if (!MeasureTau(x1, search.x2, x3, x4, t)) {
            ListStraightChain(atoms);
            continue;
        }
        if (s.tau_max > 0.0 && !(s.tau_min <= std::fabs(t.tau) && std::fabs(t.tau) <= s.tau_max)) continue;
        const int n = AppendTau(s, atoms, atoms, t);
        if (!n) return false;
        search.located->insert({atoms[0], atoms[1], atoms[2], atoms[3]});
        // New secondary atoms are numbered in the order atom 3, atom 1, atom 4.
        const int order[3] = {2, 0, 3};
        const int translations[4] = {search.translation[0], zero, search.translation[2], t4};
        const double* positions[4] = {x1, search.x2, x3, x4};
        if (!UseSecondaryChainAtoms(n, atoms, translations, positions, order, zero)) return false;
        ListChainRow(n, t.angle1, t.angle2, t.tau);
    }
    return true;
}

}  // namespace

bool LocateTauAngles()
{
    if (FILE* f = CoordinateListing())
        std::fprintf(f, "\n Tau (Torsion) Angles\n No.  Fcon    At1p At2p At3p At4p At1s At2s At3s At4s   Angle1  Angle2  Tau\n");
    const int n = primary_atom_count;
    const std::vector<LatticeTranslation> half = HalfTranslationSet();
    std::set<std::array<int, 4>> located;
    ImageGrid grid;
    std::vector<ImageHit> thirds, firsts, fourths;
    for (int si = 0; si < tau_spec_count; ++si) {
        TauSpec& s = tau_specs[si];
        s.Nfound = 0;
        DefaultMaxDistance(s.d_max12);
        DefaultMaxDistance(s.d_max23);
        DefaultMaxDistance(s.d_max34);
        if (s.quads.count == 0 || n == 0) continue;
        grid.Build(std::max({s.d_max12, s.d_max23, s.d_max34}));
        std::vector<char> in_half(grid.translations().size(), 0);
        for (const LatticeTranslation& t : half) in_half[static_cast<size_t>(grid.TranslationIndex(t))] = 1;
        const int zero = grid.zero_translation();
        const double min23 = s.d_min23 * s.d_min23;
        search.spec = &s;
        search.grid = &grid;
        search.located = &located;
        search.fourth = &fourths;
        search.translation[1] = zero;
        for (int q = 0; q < s.quads.count; ++q) {
            for (int k = 0; k < 4; ++k) search.quad[k] = s.quads[q][k];
            for (int a2 = 1; a2 <= n; ++a2) {
                if (!AtomTypeMatches(genat[a2 - 1].type_number, search.quad[1])) continue;
                search.atom[1] = a2;
                for (int k = 0; k < 3; ++k) search.x2[k] = genat[a2 - 1].coordinates[k];
                grid.Query(search.x2, s.d_max23, thirds);
                grid.Query(search.x2, s.d_max12, firsts);
                for (const ImageHit& h3 : thirds) {
                    if (!AtomTypeMatches(genat[h3.atom - 1].type_number, search.quad[2])) continue;
                    if (h3.translation == zero && h3.atom == a2) continue;
                    search.outside_half = !in_half[static_cast<size_t>(h3.translation)];
                    if (!(min23 <= h3.d2)) continue;
                    search.atom[2] = h3.atom;
                    search.translation[2] = h3.translation;
                    grid.Query(grid.Position(h3.atom, h3.translation), s.d_max34, fourths);
                    for (const ImageHit& h1 : firsts) {
                        if (!AtomTypeMatches(genat[h1.atom - 1].type_number, search.quad[0])) continue;
                        if (h1.translation == zero && h1.atom == a2) continue;
                        if (h1.translation == h3.translation && h1.atom == h3.atom) continue;
                        search.atom[0] = h1.atom;
                        search.translation[0] = h1.translation;
                        search.r12_squared = h1.d2;
                        if (!AddTauCoordinates()) return false;
                    }
                }
            }
        }
    }
    return true;
}

bool LocateManualTauAngles()
{
    if (FILE* f = CoordinateListing())
        std::fprintf(f, "\n Manual Tau (Torsion) Angles\n No.  Fcon    At1p At2p At3p At4p At1s At2s At3s At4s   Angle1  Angle2  Tau\n");
    for (int si = 0; si < manual_tau_spec_count; ++si) {
        ManualTauSpec& s = manual_tau_specs[si];
        s.Nfound = 0;
        for (int q = 0; q < s.quads.count; ++q) {
            int used[4], primary[4];
            if (!ManualChainAtoms(s.quads[q].data(), "Manual tau", si + 1, q + 1, used, primary)) continue;
            TauGeometry t;
            if (!MeasureTau(AtomPosition(used[0]), AtomPosition(used[1]), AtomPosition(used[2]),
                            AtomPosition(used[3]), t)) {
                ListStraightChain(used);
                continue;
            }
            const int n = AppendTau(s, primary, used, t);
            if (!n) return false;
            ListChainRow(n, t.angle1, t.angle2, t.tau);
        }
    }
    return true;
}
