// Angle coordinates: in-plane bending, perpendicular bending or both, by
// atom type across the lattice translations and by atom number.
#include "base/app_globals.h"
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

constexpr double kLinearLimit = 0.0001;      // 1 - cos^2 at or below it: a straight angle
constexpr double kImageTolerance = 0.0002;

struct AngleGeometry {
    double centre[3], p1[3], p2[3];
    double d1, d2;
    double e1[3], e2[3];
    double c, w, s;
    double theta;     // degrees
    bool linear;
    double sigma;     // S-vector scale
};

void Measure(const double centre[3], const double p1[3], double d1, const double p2[3], double d2,
             AngleGeometry& g)
{
    for (int k = 0; k < 3; ++k) {
        g.centre[k] = centre[k];
        g.p1[k] = p1[k];
        g.p2[k] = p2[k];
        g.e1[k] = (p1[k] - centre[k]) / d1;
        g.e2[k] = (p2[k] - centre[k]) / d2;
    }
    g.d1 = d1;
    g.d2 = d2;
    g.c = g.e1[0] * g.e2[0] + g.e1[1] * g.e2[1] + g.e1[2] * g.e2[2];
    g.w = 1.0 - g.c * g.c;
    g.linear = g.w <= kLinearLimit;
    g.s = g.linear ? 0.0 : std::sqrt(g.w);
    g.theta = g.linear ? 180.0 : (1.5707963 - std::atan(g.c / g.s)) / deg_to_rad;
    g.sigma = angle_force_units ? std::sqrt(d1 * d2) : 1.0;
}

// Legs moving along dir (not normalised) by sigma / (|dir| length) each; the
// centre takes the opposite sum.
void BendRows(InternalCoordinate& c, const double dir[3], double sigma, double l1, double l2)
{
    const double n = Length(dir);
    for (int k = 0; k < 3; ++k) {
        c.svec[1][k] = sigma * dir[k] / (n * l1);
        c.svec[2][k] = sigma * dir[k] / (n * l2);
        c.svec[0][k] = -(c.svec[1][k] + c.svec[2][k]);
    }
}

// The perpendicular coordinate's distances: p1 and p2 of the legs from the
// foot of the perpendicular from the centre to the line of the legs, and the
// direction v the legs move along. False when the coordinate has no
// S-vector (a leg at that foot).
bool PerpendicularFrame(const AngleGeometry& g, const double m[3], double u[3], double v[3], double& p1,
                        double& p2)
{
    for (int k = 0; k < 3; ++k) u[k] = g.p2[k] - g.p1[k];
    const double u2 = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    const double q = g.linear ? g.w : g.s;
    const double h2 = u2 > 0.0 ? g.d1 * g.d1 * g.d2 * g.d2 * q * q / u2 : 0.0;
    p1 = std::sqrt(std::max(g.d1 * g.d1 - h2, 0.0));
    p2 = std::sqrt(std::max(g.d2 * g.d2 - h2, 0.0));
    Cross(u, m, v);
    Orient(v);
    return p1 > 1e-9 && p2 > 1e-9 && Length(v) > 0.0;
}

// A normal to the legs of a straight angle: e1 x y, or e1 x z when the legs
// lie along y.
void StraightNormal(const double e1[3], double n[3])
{
    double r[3] = {0.0, 1.0, 0.0};
    if (std::fabs(e1[0]) <= 1e-5 && std::fabs(e1[2]) <= 1e-5) {
        r[1] = 0.0;
        r[2] = 1.0;
    }
    Cross(e1, r, n);
}

void ListAngleRow(int k, const AngleGeometry& g, bool manual)
{
    FILE* f = CoordinateListing();
    if (!f) return;
    const InternalCoordinate& c = totco[k - 1];
    std::fprintf(f, " %4d %4d  ", k, c.fcon);
    for (int s = 0; s < 5; ++s) std::fprintf(f, "%6d", c.atom_slots[s]);
    std::fprintf(f, manual ? "   %10.3f%10.3f%10.3f\n" : "  %10.3f%10.3f%10.3f\n", g.d1, g.d2, g.theta);
}

// Fills the S-vector and value of angle record k (slots set) by its type,
// lists it and, for "both", appends and fills the perpendicular copy. False
// when totco could not grow.
bool CompleteAngle(int k, const AngleGeometry& g, int type, bool manual)
{
    double m[3] = {0.0, 0.0, 0.0};
    {
        InternalCoordinate& c = totco[k - 1];
        if (!g.linear) {
            double n[3];
            Cross(g.e1, g.e2, n);
            for (int j = 0; j < 3; ++j) m[j] = g.sigma * (g.c * g.e1[j] - g.e2[j]) / (g.d1 * g.s);
            if (type != 1) {
                const double ln = Length(n);
                for (int j = 0; j < 3; ++j) {
                    c.svec[1][j] = m[j];
                    c.svec[2][j] = g.sigma * (g.c * g.e2[j] - g.e1[j]) / (g.d2 * g.s);
                    c.svec[0][j] = -(c.svec[1][j] + c.svec[2][j]);
                    c.svec[3][j] = n[j] / ln;
                }
            }
        } else {
            double n[3];
            StraightNormal(g.e1, n);
            Orient(n);
            for (int j = 0; j < 3; ++j) m[j] = n[j];
            if (type != 1) {
                BendRows(c, n, g.sigma, g.d1, g.d2);
                Cross(g.e1, n, c.svec[3]);
            }
        }
        c.value = g.theta;
    }
    ListAngleRow(k, g, manual);
    if (type <= 0) return true;

    int target = k;
    if (type == 2) {
        target = AppendCoordinate();
        if (!target) return false;
        totco[target - 1] = totco[k - 1];
        ListAngleRow(target, g, manual);
    }
    double u[3], v[3], p1, p2;
    PerpendicularFrame(g, m, u, v, p1, p2);
    InternalCoordinate& c = totco[target - 1];
    BendRows(c, v, g.sigma, p1, p2);
    c.value = 180.0;
    double uv[3];
    Cross(u, v, uv);
    const double l = Length(uv);
    for (int j = 0; j < 3; ++j) c.svec[3][j] = l > small_tolerance ? uv[j] / l : uv[j];
    return true;
}

// True when the perpendicular part of an angle of this type can be formed;
// otherwise the angle is listed as refused.
bool PerpendicularDefined(const AngleGeometry& g, int type, int centre, int leg1, int leg2)
{
    if (type <= 0) return true;
    double m[3];
    if (g.linear) {
        StraightNormal(g.e1, m);
    } else {
        for (int j = 0; j < 3; ++j) m[j] = (g.c * g.e1[j] - g.e2[j]) / (g.d1 * g.s);
    }
    double u[3], v[3], p1, p2;
    if (PerpendicularFrame(g, m, u, v, p1, p2)) return true;
    if (listing_file)
        std::fprintf(listing_file,
                     "\n **** Perpendicular angle %d - %d - %d has a right angle at a leg - no S-vector, not used\n",
                     leg1, centre, leg2);
    return false;
}

// ---- the automatic search --------------------------------------------------------------
// What LocateAngles completes: the specification, the centre and the first
// leg with its translation.
struct AngleSearch {
    AngleSpec* spec;
    int centre;
    double x_centre[3];
    int type1, type2;                // the leg types of the triple
    const ImageGrid* grid;
    const std::vector<ImageHit>* hits;
    size_t first;                    // position of the first leg in hits
    double d1;
};
AngleSearch search;

// Adds leg 1 or 2 to the record: slot 1 + leg holds the primary atom, slot
// 3 + leg the atom as bonded. False when genat could not grow.
bool SetLeg(int k, int leg, int atom, int translation, const double* position)
{
    int bonded = atom;
    if (translation != search.grid->zero_translation()) {
        bonded = FindOrAddSecondaryAtom(position, atom, kImageTolerance);
        if (!bonded) return false;
    }
    totco[k - 1].atom_slots[leg] = atom;
    totco[k - 1].atom_slots[2 + leg] = bonded;
    return true;
}

// Completes the angles of the held centre and first leg. The first leg
// may stand for the leg-1 type (flag 0: the second leg must then match the
// leg-2 type) or for the leg-2 type (flag 1: the second leg matches the
// leg-1 type), each within its own distance limit. A first leg that matches
// both types is tried both ways, so that an angle does not depend on which
// of its legs has the lower number.
bool LocateAngles(bool flag0, bool flag1)
{
    AngleSpec& s = *search.spec;
    const std::vector<ImageHit>& hits = *search.hits;
    const ImageHit& leg1 = hits[search.first];
    const double limit_leg2 = s.d_max2 * s.d_max2, limit_leg1 = s.d_max1 * s.d_max1;
    const int zero = search.grid->zero_translation();
    // Pairs of leg images are taken once: the second leg comes later in
    // (atom, translation) order, which is the order of hits.
    for (size_t h = search.first + 1; h < hits.size(); ++h) {
        const ImageHit& leg2 = hits[h];
        const int type_k = genat[leg2.atom - 1].type_number;
        const bool as0 = flag0 && AtomTypeMatches(type_k, search.type2) && leg2.d2 <= limit_leg2;
        const bool as1 = flag1 && AtomTypeMatches(type_k, search.type1) && leg2.d2 <= limit_leg1;
        if (!as0 && !as1) continue;
        if (leg2.translation == zero && leg2.atom == search.centre) continue;
        const double d2 = std::sqrt(leg2.d2);
        if (!(search.d1 > 0.0) || !(d2 > 0.0)) continue;   // a leg on the centre has no direction
        const double* p1 = search.grid->Position(leg1.atom, leg1.translation);
        const double* p2 = search.grid->Position(leg2.atom, leg2.translation);
        AngleGeometry g;
        Measure(search.x_centre, p1, search.d1, p2, d2, g);
        if (s.angle_max > 0.0 && !(s.angle_min <= g.theta && g.theta <= s.angle_max)) continue;
        if (!PerpendicularDefined(g, s.angle_type, search.centre, leg1.atom, leg2.atom)) continue;
        const int k = AppendCoordinate();
        if (!k) return false;
        ++s.Nfound;
        totco[k - 1].scale = g.sigma;
        totco[k - 1].fcon = s.fcon;
        totco[k - 1].atom_slots[0] = search.centre;
        if (!SetLeg(k, 1, leg1.atom, leg1.translation, p1) || !SetLeg(k, 2, leg2.atom, leg2.translation, p2))
            return false;
        if (!CompleteAngle(k, g, s.angle_type, false)) return false;
    }
    return true;
}

}  // namespace

bool LocateAutomaticAngles()
{
    if (angle_spec_count == 0) return true;
    if (FILE* f = CoordinateListing())
        std::fprintf(f, "\n Angles\n No.   Fcon   Cent   L1p   L2p   L1s   L2s         Dist1     Dist2   Angle\n\n");
    const int n = primary_atom_count;
    ImageGrid grid;
    std::vector<ImageHit> hits;
    for (int si = 0; si < angle_spec_count; ++si) {
        AngleSpec& s = angle_specs[si];
        s.Nfound = 0;
        DefaultMaxDistance(s.d_max1);
        DefaultMaxDistance(s.d_max2);
        if (s.triples.count == 0 || n == 0) continue;
        const double reach = std::max(s.d_max1, s.d_max2);
        grid.Build(reach);
        const int zero = grid.zero_translation();
        for (int t = 0; t < s.triples.count; ++t) {
            const int type_c = s.triples[t][0], type1 = s.triples[t][1], type2 = s.triples[t][2];
            for (int i = 1; i <= n; ++i) {
                if (!AtomTypeMatches(genat[i - 1].type_number, type_c)) continue;
                search.spec = &s;
                search.centre = i;
                for (int k = 0; k < 3; ++k) search.x_centre[k] = genat[i - 1].coordinates[k];
                search.grid = &grid;
                grid.Query(search.x_centre, reach, hits);
                search.hits = &hits;
                for (size_t h = 0; h < hits.size(); ++h) {
                    const ImageHit& leg = hits[h];
                    const int type_j = genat[leg.atom - 1].type_number;
                    if (leg.translation == zero && leg.atom == i) continue;
                    const bool flag0 = AtomTypeMatches(type_j, type1) && leg.d2 <= s.d_max1 * s.d_max1;
                    const bool flag1 = AtomTypeMatches(type_j, type2) && leg.d2 <= s.d_max2 * s.d_max2;
                    if (!flag0 && !flag1) continue;
                    search.d1 = std::sqrt(leg.d2);
                    search.first = h;
                    search.type1 = type1;
                    search.type2 = type2;
                    if (!LocateAngles(flag0, flag1)) return false;
                }
            }
        }
    }
    return true;
}

bool LocateManualAngles()
{
    if (manual_angle_spec_count != 0)
        if (FILE* f = CoordinateListing())
            std::fprintf(f, "\n Manual Angles\n No.   Fcon   Cent   L1p   L2p   L1s   L2s         Dist1     Dist2   Angle\n\n");
    for (int si = 0; si < manual_angle_spec_count; ++si) {
        ManualAngleSpec& s = manual_angle_specs[si];
        s.Nfound = 0;
        for (int t = 0; t < s.triples.count; ++t) {
            const int i = s.triples[t][0], j = s.triples[t][1], k = s.triples[t][2];
            int pi = 0, pj = 0, pk = 0;
            if (!ManualAtom(i, false, "Manual angle", si + 1, t + 1, pi) ||
                !ManualAtom(j, true, "Manual angle", si + 1, t + 1, pj) ||
                !ManualAtom(k, true, "Manual angle", si + 1, t + 1, pk))
                continue;
            double xc[3], p1[3], p2[3];
            for (int c = 0; c < 3; ++c) {
                xc[c] = AtomPosition(i)[c];
                p1[c] = AtomPosition(j)[c];
                p2[c] = AtomPosition(k)[c];
            }
            const double d1 = std::sqrt(SquaredDistance(p1, xc)), d2 = std::sqrt(SquaredDistance(p2, xc));
            if (!(d1 > 0.0) || !(d2 > 0.0)) {
                if (listing_file)
                    std::fprintf(listing_file,
                                 "\n***Error - Manual angle specification %d, entry %d: a leg coincides with the "
                                 "centre - entry skipped\n",
                                 si + 1, t + 1);
                continue;
            }
            AngleGeometry g;
            Measure(xc, p1, d1, p2, d2, g);
            if (!PerpendicularDefined(g, s.angle_type, i, j, k)) continue;
            const int r = AppendCoordinate();
            if (!r) return false;
            ++s.Nfound;
            InternalCoordinate& c = totco[r - 1];
            c.scale = g.sigma;
            c.fcon = s.fcon;
            c.atom_slots[0] = i;
            c.atom_slots[1] = pj;
            c.atom_slots[2] = pk;
            c.atom_slots[3] = j;
            c.atom_slots[4] = k;
            if (!CompleteAngle(r, g, s.angle_type, true)) return false;
        }
    }
    return true;
}
