// Psi (bond-plane) coordinates: the angle between bond 2-1 and the plane
// of bonds 2-3 and 2-4, by atom type across the lattice translations and by
// atom number.
#include "base/app_globals.h"
#include "base/report.h"
#include "engine/internal_coordinates.h"
#include "engine/lattice_search.h"
#include "engine/location_support.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 1 - sin^2 psi at or below this (psi within about 1.8 degrees of +-90):
// the S-vectors grow without bound and the coordinate is not used.
constexpr double kSteepLimit = 0.001;

// Holds the result of one MeasurePsi call on its way through AppendPsi, which passes on psi, g and
// the rows, to FinishPsi, which exchanges atoms 3 and 4 where needed and lists the record. It is
// filled in stages, so the returned shape tells what may be read: nothing after kDegenerate, the
// two angles and the phi values after kColinear, psi as well after kSteep, and flipped, g and s
// only after kValid.
struct PsiGeometry {
    double angle1, angle2;   // 1-2-3 and 1-2-4, degrees
    double cos_phi, sin_phi; // 3-2-4
    double psi;              // degrees
    bool flipped;            // planar group stored with atoms 3 and 4 exchanged
    // Unit scale: the cube root of the three bond lengths' product when angle_force_units is set,
    // else 1. It stays positive for a flipped group; only the rows take the minus sign.
    double g;
    double s[4][3];          // rows as stored
};

// Only kValid leads to a record. Both searches list kDegenerate and kSteep, but kColinear raises a
// message in the search by type and is silent in the one by atom number.
enum class PsiShape { kValid, kDegenerate, kColinear, kSteep };

// Angles, psi and S-vectors of x1 out of the plane x3-x2-x4. colinear_sine
// is the smallest |sin phi| accepted.
PsiShape MeasurePsi(const double x1[3], const double x2[3], const double x3[3], const double x4[3],
                    double colinear_sine, PsiGeometry& p)
{
    double e1[3], e3[3], e4[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = x1[k] - x2[k];
        e3[k] = x3[k] - x2[k];
        e4[k] = x4[k] - x2[k];
    }
    const double r1 = Length(e1), r3 = Length(e3), r4 = Length(e4);
    // The negated tests also catch lengths that are not numbers, before the divisions below.
    if (!(r1 > 0.0) || !(r3 > 0.0) || !(r4 > 0.0)) return PsiShape::kDegenerate;
    for (int k = 0; k < 3; ++k) {
        e1[k] /= r1;
        e3[k] /= r3;
        e4[k] /= r4;
    }
    // Rounding can carry the product of two unit vectors just past 1, where acos gives no number.
    p.angle1 = std::acos(std::clamp(Dot(e1, e3), -1.0, 1.0)) / deg_to_rad;
    p.angle2 = std::acos(std::clamp(Dot(e1, e4), -1.0, 1.0)) / deg_to_rad;
    p.cos_phi = std::clamp(Dot(e3, e4), -1.0, 1.0);
    p.sin_phi = std::sqrt(1.0 - p.cos_phi * p.cos_phi);
    // A limit of 0.01 refuses phi within about 0.57 degrees of 0 or 180. The manual search passes
    // 0, so the separate test for exactly 0 is what protects the division by sin_phi.
    if (!(std::fabs(p.sin_phi) >= colinear_sine) || p.sin_phi == 0.0) return PsiShape::kColinear;

    double q[3];
    Cross(e3, e4, q);
    // q has length sin phi, so the division leaves the sine of the angle between bond 2-1 and the
    // plane. Its sign tells the side of the plane and changes when atoms 3 and 4 are exchanged.
    // With e3 = (1, 0, 0), e4 = (0, 1, 0) and e1 = (0.6, 0, 0.8), sin_psi is 0.8 and psi 53.13
    // degrees.
    const double sin_psi = std::clamp(Dot(e1, q) / p.sin_phi, -1.0, 1.0);
    p.psi = std::asin(sin_psi) / deg_to_rad;
    const double c2 = 1.0 - sin_psi * sin_psi;
    // Returns after psi is set, because the search by type still compares it with the angle
    // window.
    if (c2 <= kSteepLimit) return PsiShape::kSteep;

    p.g = angle_force_units ? std::cbrt(r1 * r3 * r4) : 1.0;
    // A planar group gets one orientation whatever order the search met
    // atoms 3 and 4 in.
    p.flipped = std::fabs(p.psi) <= 0.001 && PointsBackwards(q);
    const double G = p.flipped ? -p.g : p.g;
    const double t = sin_psi / c2;
    const double k1 = 1.0 / (c2 * p.sin_phi);
    const double k2 = t / (p.sin_phi * p.sin_phi);
    double e4x1[3], e1x3[3];
    Cross(e4, e1, e4x1);
    Cross(e1, e3, e1x3);
    double s1[3], s3[3], s4[3];
    for (int k = 0; k < 3; ++k) {
        s1[k] = G * (k1 * q[k] - t * e1[k]) / r1;
        s3[k] = G * (k1 * e4x1[k] - k2 * (e3[k] - p.cos_phi * e4[k])) / r3;
        s4[k] = G * (k1 * e1x3[k] - k2 * (e4[k] - p.cos_phi * e3[k])) / r4;
        p.s[0][k] = s1[k];
        // Minus the sum of the other three rows, so that shifting all four atoms together does not
        // change the coordinate.
        p.s[1][k] = -(s1[k] + s3[k] + s4[k]);
        // The rows are exchanged here and the atom slots in FinishPsi; the two must stay in step,
        // or the rows would belong to the wrong atoms.
        p.s[2][k] = p.flipped ? s4[k] : s3[k];
        p.s[3][k] = p.flipped ? s3[k] : s4[k];
    }
    return PsiShape::kValid;
}

void ListSteep(const int atoms[4])
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "In psi angle involving atoms %d - %d - %d - %d the bond 2-1 stands almost perpendicular to the "
                  "plane - not used",
                  atoms[0], atoms[1], atoms[2], atoms[3]);
    if (listing_file) std::fprintf(listing_file, "\n **** %s\n", text);
}

void ListDegenerate(const int atoms[4])
{
    if (listing_file)
        std::fprintf(listing_file,
                     "\n **** Psi angle %d - %d - %d - %d not used: two of its atoms coincide\n", atoms[0],
                     atoms[1], atoms[2], atoms[3]);
}

// Appends a psi coordinate: primary numbers of atoms 1..4 and the atoms as
// used, in the order of the search; the exchange of a flipped group follows
// in FinishPsi. Returns the record number, 0 when totco could not grow.
template <class Spec>
int AppendPsi(Spec& spec, const int primary[4], const int used[4], const PsiGeometry& p)
{
    return AppendChainCoordinate(located_psi_count, spec.fcon, spec.Nfound, primary, used, p.psi, p.g, p.s);
}

// Exchanges atoms 3 and 4 of a flipped record and lists it.
void FinishPsi(int n, const PsiGeometry& p)
{
    InternalCoordinate& c = totco[n - 1];
    // Must follow UseSecondaryChainAtoms, which addresses the slots in search order. Slots 2 and 3
    // hold the primary numbers of atoms 3 and 4, slots 6 and 7 the atoms as used.
    if (p.flipped) {
        std::swap(c.atom_slots[2], c.atom_slots[3]);
        std::swap(c.atom_slots[6], c.atom_slots[7]);
    }
    // The listing shows the size of psi; the signed value went to the record through AppendPsi.
    const double listed = std::fabs(p.psi) > 0.001 ? std::fabs(p.psi) : p.psi;
    ListChainRow(n, p.angle1, p.angle2, listed);
}

// The candidates of the automatic search around one central atom.
struct PsiSearch {
    PsiSpec* spec;
    int quad[4];
    const ImageGrid* grid;
    int centre;
    double x2[3];
    int atom1, translation1, atom3, translation3;
    const std::vector<ImageHit>* fourths;
};
// Filled by LocatePsiAngles before each call of AddPsiCoordinates. Its grid and fourths point to
// local variables of that function, so they hold only while it runs.
PsiSearch search;

// kStopCentre ends the work on the current atom 2 and quad only; kFailed ends the whole search.
enum class Step { kGoOn, kStopCentre, kFailed };

// For the held atoms 2, 1 and 3: every atom 4 that completes a coordinate.
Step AddPsiCoordinates()
{
    PsiSpec& s = *search.spec;
    const ImageGrid& grid = *search.grid;
    const int zero = grid.zero_translation();
    const bool same_types = AtomTypeMatches(search.quad[2], search.quad[3]);
    const double* x1 = grid.Position(search.atom1, search.translation1);
    const double* x3 = grid.Position(search.atom3, search.translation3);
    for (const ImageHit& h : *search.fourths) {
        const int a4 = h.atom, t4 = h.translation;
        // When atoms 3 and 4 have matching types, either order describes the same group, so only
        // the ascending one is taken: atoms 5 and 8 are used as 5-8, not again as 8-5.
        if (same_types && a4 <= search.atom3) continue;
        if (!AtomTypeMatches(genat[a4 - 1].type_number, search.quad[3])) continue;
        // These three tests compare atom and translation together: one image cannot fill two
        // places, but another image of the same atom may.
        if (t4 == zero && a4 == search.centre) continue;
        if (t4 == search.translation1 && a4 == search.atom1) continue;
        if (t4 == search.translation3 && a4 == search.atom3) continue;
        const double* x4 = grid.Position(a4, t4);
        const int atoms[4] = {search.atom1, search.centre, search.atom3, a4};
        PsiGeometry p;
        const PsiShape shape = MeasurePsi(x1, search.x2, x3, x4, 0.01, p);
        if (shape == PsiShape::kDegenerate) {
            ListDegenerate(atoms);
            continue;
        }
        if (shape == PsiShape::kColinear) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "In psi angle involving atoms %d - %d - %d - %d the atoms %d, %d and %d are nearly "
                          "colinear - invalid",
                          atoms[0], atoms[1], atoms[2], atoms[3], atoms[2], atoms[1], atoms[3]);
            ShowMessage(text, "Error");
            continue;
        }
        if (shape == PsiShape::kSteep) {
            // Within the angle window or not, such a coordinate cannot be used.
            if (!(s.psi_max > 0.0) || (s.psi_min <= std::fabs(p.psi) && std::fabs(p.psi) <= s.psi_max))
                ListSteep(atoms);
            continue;
        }
        // The window applies to the size of psi, both ends included, and a psi_max of 0 or less
        // turns it off. With 10 to 30, a psi of -25 is kept.
        if (s.psi_max > 0.0 && !(s.psi_min <= std::fabs(p.psi) && std::fabs(p.psi) <= s.psi_max)) continue;
        // The primary numbers serve as used atoms at first; UseSecondaryChainAtoms then replaces
        // those that lie under a translation.
        const int n = AppendPsi(s, atoms, atoms, p);
        if (!n) return Step::kFailed;
        const int translations[4] = {search.translation1, zero, search.translation3, t4};
        const double* positions[4] = {x1, search.x2, x3, x4};
        // Index 1 is absent because the central atom is under the zero translation and needs no
        // secondary atom.
        const int order[3] = {0, 2, 3};
        if (!UseSecondaryChainAtoms(n, atoms, translations, positions, order, zero)) return Step::kFailed;
        FinishPsi(n, p);
        if (s.one_only) return Step::kStopCentre;
    }
    return Step::kGoOn;
}

}  // namespace

bool LocatePsiAngles()
{
    // Reset here only; the manual search goes on counting from the value left by this one.
    located_psi_count = 0;
    if (FILE* f = CoordinateListing())
        std::fprintf(f, "\n Psi (Bond-Plane) Angles\n No.   Fcon   At1p At2p At3p At4p At1s At2s At3s At4s   Angle1  Angle2  Psi\n");
    const int n = primary_atom_count;
    ImageGrid grid;
    std::vector<ImageHit> firsts, thirds, fourths;
    for (int si = 0; si < psi_spec_count; ++si) {
        PsiSpec& s = psi_specs[si];
        s.Nfound = 0;
        for (int q = 0; q < s.quads.count; ++q) {
            // Must come before the grid is built, which takes its cell width from these limits. It
            // stands above the test for no atoms, so the specification gets its defaults even
            // then.
            DefaultMaxDistance(s.d_max12);
            DefaultMaxDistance(s.d_max23);
            DefaultMaxDistance(s.d_max34);
            if (n == 0) continue;
            // The limits belong to the specification, so one grid serves all its quads; the
            // largest limit suits the three queries.
            if (q == 0) grid.Build(std::max({s.d_max12, s.d_max23, s.d_max34}));
            const int zero = grid.zero_translation();
            search.spec = &s;
            search.grid = &grid;
            search.fourths = &fourths;
            for (int k = 0; k < 4; ++k) search.quad[k] = s.quads[q][k];
            for (int a2 = 1; a2 <= n; ++a2) {
                if (!AtomTypeMatches(genat[a2 - 1].type_number, search.quad[1])) continue;
                search.centre = a2;
                // A copy, since genat may grow when a coordinate adds secondary atoms. The other
                // positions come from the grid's own storage for the same benefit.
                for (int k = 0; k < 3; ++k) search.x2[k] = genat[a2 - 1].coordinates[k];
                grid.Query(search.x2, s.d_max12, firsts);
                grid.Query(search.x2, s.d_max23, thirds);
                // All three queries are centred on atom 2, so d_max34 limits the distance 2-4, not
                // 3-4.
                grid.Query(search.x2, s.d_max34, fourths);
                // Carries one_only out of both inner loops: the break below leaves the loop over
                // atom 3, and this flag then ends the one over atom 1.
                bool next_centre = false;
                for (const ImageHit& h1 : firsts) {
                    if (next_centre) break;
                    if (!AtomTypeMatches(genat[h1.atom - 1].type_number, search.quad[0])) continue;
                    // Only the central atom itself is excluded; its images under other
                    // translations can be atom 1.
                    if (h1.translation == zero && h1.atom == a2) continue;
                    search.atom1 = h1.atom;
                    search.translation1 = h1.translation;
                    for (const ImageHit& h3 : thirds) {
                        if (!AtomTypeMatches(genat[h3.atom - 1].type_number, search.quad[2])) continue;
                        if (h3.translation == zero && h3.atom == a2) continue;
                        if (h3.translation == h1.translation && h3.atom == h1.atom) continue;
                        search.atom3 = h3.atom;
                        search.translation3 = h3.translation;
                        const Step step = AddPsiCoordinates();
                        if (step == Step::kFailed) return false;
                        if (step == Step::kStopCentre) {
                            next_centre = true;
                            break;
                        }
                    }
                }
            }
        }
    }
    return true;
}

// Measures each listed group as given, with no type, distance or angle window. located_psi_count
// is not reset, so this search must run after LocatePsiAngles for the count to cover both. Returns
// false as soon as a record cannot be appended.
bool LocateManualPsiAngles()
{
    if (FILE* f = CoordinateListing())
        std::fprintf(f, "\n Manual Psi (Bond-Plane) Angles\n No.   Fcon   At1p At2p At3p At4p At1s At2s At3s At4s   Angle1  Angle2  Psi\n");
    for (int si = 0; si < manual_psi_spec_count; ++si) {
        ManualPsiSpec& s = manual_psi_specs[si];
        s.Nfound = 0;
        for (int q = 0; q < s.quads.count; ++q) {
            int used[4], primary[4];
            // A bad atom number drops this group only; the rest of the list is still worked
            // through.
            if (!ManualChainAtoms(s.quads[q].data(), "Manual psi", si + 1, q + 1, used, primary)) continue;
            PsiGeometry p;
            // Uses the atoms as given, so a secondary atom counts at its own position while its
            // primary number goes into the record.
            const PsiShape shape = MeasurePsi(AtomPosition(used[0]), AtomPosition(used[1]), AtomPosition(used[2]),
                                              AtomPosition(used[3]), 0.0, p);
            if (shape == PsiShape::kDegenerate) {
                ListDegenerate(used);
                continue;
            }
            // Nearly colinear 3-2-4 in a listed group is passed over silently.
            if (shape == PsiShape::kColinear || std::fabs(p.cos_phi) > 0.9999) continue;
            if (shape == PsiShape::kSteep) {
                ListSteep(used);
                continue;
            }
            const int n = AppendPsi(s, primary, used, p);
            if (!n) return false;
            // No call of UseSecondaryChainAtoms is needed first, because used already names the
            // secondary atoms.
            FinishPsi(n, p);
        }
    }
    return true;
}
