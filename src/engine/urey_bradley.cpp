// The Urey-Bradley field: location of the X-X distances and conversion to
// valence terms.
#include "engine/urey_bradley.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/internal_coordinates.h"
#include "engine/location_support.h"
#include "engine/species_blocks.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// Finds the ligand bonds, ligand angles and X-X distances around each central atom, then rewrites
// the X-X force constants as bond, angle and cross terms on the located coordinates.
// LocateUreyBradleyBonds fills one ub_atoms record per central atom and appends the X-X distances
// to totco, so the bonds and angles must already be there. ConvertUreyBradleyForces later reads
// those records, together with the distance factors left in totco, and passes products to
// AddSVectorProduct. It either adds finished values under column 0 or, in conversion mode, adds
// design terms under the number of the force constant they belong to.
GrowableTable<UreyBradleyAtom> ub_atoms;

namespace {

// Expected X-T-X angles (and X-X distances) of a polyhedron of n ligands,
// n = 1..6; only warnings depend on it.
int ExpectedPairs(int n)
{
    // For 2, 3 and 4 ligands this is every pair, n(n-1)/2 = 1, 3 and 6. For 5 and 6 it is fewer
    // than the 10 and 15 possible pairs.
    static const int expected[7] = {0, 999, 1, 3, 6, 9, 12};
    return n >= 1 && n <= 6 ? expected[n] : 0;
}

// An atom number outside 1..genat.count gives type 0 instead of reading past the table.
int TypeOf(int atom) { return atom >= 1 && atom <= genat.count ? genat[atom - 1].type_number : 0; }

bool IsLigandType(const UbPolyhedron& p, int type)
{
    // The count is clamped to the array size, so a bad count in the specification cannot run past
    // ligand_types.
    const int count = std::clamp(p.ligand_type_count, 0, kMaxUbLigandTypes);
    for (int k = 0; k < count; ++k)
        if (AtomTypeMatches(type, p.ligand_types[static_cast<size_t>(k)])) return true;
    return false;
}

// The ligand tables hold eight: a polyhedron of another size cannot be
// located. Checked before any central atom is taken.
bool CoordinationNumbersFit()
{
    // Stops at the first polyhedron that does not fit and reports it both in the listing and as a
    // message. Later code indexes arrays of kMaxUbLigands by ligand and relies on this range.
    for (int p = 1; p <= ub_polyhedron_count; ++p) {
        const int n = ub_polyhedra[p - 1].coordination_number;
        if (n >= 1 && n <= kMaxUbLigands) continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "Urey-Bradley polyhedron %d has coordination number %d - it must lie between 1 and %d", p, n,
                      kMaxUbLigands);
        if (listing_file) std::fprintf(listing_file, "\n ** %s\n", text);
        ShowMessage(text, "Error");
        return false;
    }
    return true;
}

// Mismatch lets the search go on to the other centres, so that one run lists every wrong bond
// count. Failed means a table could not grow and ends the search at once.
enum class Outcome { Located, Mismatch, Failed };

// The T-X bonds, X-T-X angles and X-X distances of central atom a under
// polyhedron p (1-based), in record u.
Outcome LocateCentre(int p, int a, UreyBradleyAtom& u)
{
    const UbPolyhedron& poly = ub_polyhedra[p - 1];
    const int n = poly.coordination_number;
    FILE* const list = listing_file;
    Outcome outcome = Outcome::Located;

    int ligand[kMaxUbLigands] = {};
    double r[kMaxUbLigands] = {};
    int m = 0;   // T-X bonds found; the first eight are kept
    for (int b = 1; b <= located_bond_count; ++b) {
        InternalCoordinate& bond = totco[b - 1];
        // A max_distance of 0.0001 or less means no limit on the bond length.
        if (poly.max_distance > 0.0001 && bond.value > poly.max_distance) continue;
        int candidate;
        if (bond.atom_slots[0] == a) candidate = bond.atom_slots[1];
        else if (bond.atom_slots[1] == a) candidate = bond.atom_slots[0];
        else continue;
        if (!IsLigandType(poly, TypeOf(candidate))) continue;
        // Only the first kMaxUbLigands bonds are stored, but m goes on counting, so the error line
        // below shows the true number found.
        if (m < kMaxUbLigands) {
            ligand[m] = candidate;
            r[m] = bond.value;
            u.bond_coordinate[m] = b;
        }
        ++m;
        bond.ub_member = 1;
    }
    if (m != n) {
        if (list) std::fprintf(list, "\n *** Error: %3d T-X BONDS FOUND FOR %2d COOR. ATOM %4d ***\n", m, n, a);
        outcome = Outcome::Mismatch;
    }
    const int ligands = std::min(m, kMaxUbLigands);

    int angles = 0, distances = 0;
    // The end of the angle range is fixed, so the X-X records appended inside this loop are not
    // themselves visited.
    for (int g = located_angle_start; g <= located_angle_end && g <= located_coordinate_count; ++g) {
        if (totco[g - 1].atom_slots[0] != a) continue;
        int pi = -1, pj = -1;
        // Two ligands can carry the same primary number, so an angle takes the first ordered pair
        // that fits and has no angle yet. With ligands {5, 5, 7}, the first 5-7 angle takes slots
        // (0, 2); the second finds that pair used and takes (1, 2).
        for (int i = 0; i < ligands && pi < 0; ++i)
            for (int j = 0; j < ligands; ++j)
                if (i != j && ligand[i] == totco[g - 1].atom_slots[1] && ligand[j] == totco[g - 1].atom_slots[2] &&
                    u.angle_coordinate[j][i] == 0) {
                    pi = i;
                    pj = j;
                    break;
                }
        if (pi < 0) continue;
        const int i = pi, j = pj;
        ++angles;
        totco[g - 1].ub_member = 1;
        u.angle_coordinate[i][j] = u.angle_coordinate[j][i] = g;
        u.bond_root_product[i][j] = u.bond_root_product[j][i] = std::sqrt(r[i] * r[j]);
        const double alpha = totco[g - 1].value * deg_to_rad;
        const int l1s = totco[g - 1].atom_slots[3], l2s = totco[g - 1].atom_slots[4];
        // Slots 3 and 4 name the atoms whose positions give the distance. Without valid ones the
        // angle stays counted but gets no X-X record, and PairConstants later reports the pair.
        if (l1s < 1 || l1s > genat.count || l2s < 1 || l2s > genat.count) continue;
        const double* x1 = AtomPosition(l1s);
        const double* x2 = AtomPosition(l2s);
        const double d[3] = {x2[0] - x1[0], x2[1] - x1[1], x2[2] - x1[2]};
        const double q2 = Dot(d, d);
        const int ti = TypeOf(ligand[i]), tj = TypeOf(ligand[j]);
        // The first record whose types and distance window both fit takes the pair, so the order
        // of ub_bonds matters when windows overlap.
        for (int k = 1; k <= ub_bond_count; ++k) {
            UbBond& record = ub_bonds[k - 1];
            const bool fits = (AtomTypeMatches(ti, record.type1) && AtomTypeMatches(tj, record.type2)) ||
                              (!AtomTypeMatches(ti, record.type1) && AtomTypeMatches(ti, record.type2) &&
                               AtomTypeMatches(tj, record.type1));
            if (!fits || q2 < record.d_min * record.d_min || q2 > record.d_max * record.d_max) continue;
            ++distances;
            const double q = std::sqrt(q2);
            // From q² = ri² + rj² - 2 ri rj cos(alpha): the bond factor is dq/dri, and the angle
            // factor is the opposite bond times sin(alpha) / q. For ri = 3, rj = 4 and 90 degrees,
            // q = 5, so the bond factors are 0.6 for i and 0.8 for j, and the angle factors 0.8
            // and 0.6. The first index is the other ligand, the second the one the factor belongs
            // to.
            u.xx_bond_factor[j][i] = (r[i] - r[j] * std::cos(alpha)) / q;
            u.xx_bond_factor[i][j] = (r[j] - r[i] * std::cos(alpha)) / q;
            u.xx_angle_factor[j][i] = r[j] * std::sin(alpha) / q;
            u.xx_angle_factor[i][j] = r[i] * std::sin(alpha) / q;
            // The append may enlarge totco, so hold no reference into it across this call; the
            // angle is indexed afresh below.
            const int x = AppendCoordinate();
            if (!x) return Outcome::Failed;
            InternalCoordinate& c = totco[x - 1];
            for (int s = 1; s <= 4; ++s) c.atom_slots[s] = totco[g - 1].atom_slots[s];
            c.value = q;
            // This number ties the record to its UbBond: ListAndWeighXxDistances subtracts
            // ub_fcon_start to get k back, and PairConstants uses it as the index into
            // fcon_vector.
            c.fcon = ub_fcon_start + k;
            c.scale = 1.0;
            c.bond_factor = 1.0;
            ++record.Nfound;
            record.distance_sum += q;
            u.xx_coordinate[i][j] = u.xx_coordinate[j][i] = x;
            break;
        }
    }
    // These counts only warn and leave the outcome unchanged; the expected numbers are tabulated
    // up to six ligands.
    if (n < 7 && list) {
        const int expected = ExpectedPairs(n);
        if (angles != expected)
            std::fprintf(list, "\n *** Warning: %3d X-T-X ANGLES FOUND FOR %2d COOR. ATOM %4d - %4d expected***\n",
                         angles, n, a, expected);
        if (distances != expected)
            std::fprintf(list, "\n *** Warning: %3d X-X BONDS FOUND FOR %2d COOR. ATOM %4d  - %4d expected***\n",
                         distances, n, a, expected);
    }
    return outcome;
}

void ListAndWeighXxDistances()
{
    // For mode 1 the sum is replaced in place by the mean, so this must run once, after all
    // centres have been located. A second run would divide the mean again.
    for (UbBond& b : ub_bonds)
        if (b.distance_mode == 1) b.distance_sum = b.Nfound > 0 ? b.distance_sum / b.Nfound : 0.0;
    FILE* const list = CoordinateListing();
    if (list)
        std::fprintf(list, "\n------------------------------------\n\n U-B X-X Bonds\n"
                           " No.   Fcon    At1p  At2p  At1s  At2s      Distance   d-factor\n\n");
    // The X-X records are the tail of totco, from located_ub_bond_start to the last coordinate;
    // that start is only read here and must be set beforehand.
    for (int x = located_ub_bond_start; x <= located_coordinate_count; ++x) {
        InternalCoordinate& c = totco[x - 1];
        const int k = c.fcon - ub_fcon_start;
        double factor = 1.0;
        if (k >= 1 && k <= ub_bond_count && c.value > 0.0) {
            const UbBond& b = ub_bonds[k - 1];
            // Scales the force constant by (reference / distance) to the exponent, the reference
            // being the mean in mode 1 and distance_d0 in mode 2. With mean 2.5 and exponent 2, a
            // distance of 2.0 gets 1.5625 and one of 3.0 gets 0.694. Other modes keep 1.
            if (b.distance_mode == 1) factor = std::pow(b.distance_sum / c.value, b.distance_exponent);
            else if (b.distance_mode == 2) factor = std::pow(b.distance_d0 / c.value, b.distance_exponent);
        }
        c.bond_factor = factor;
        if (list)
            std::fprintf(list, " %4d %4d  %6d%6d%6d%6d   %10.3f   %8.3f\n", x, c.fcon, c.atom_slots[1], c.atom_slots[2],
                         c.atom_slots[3], c.atom_slots[4], c.value, factor);
    }
}

// ---- the conversion ------------------------------------------------------------------

const double kRoot2 = std::sqrt(2.0);
const double kRoot8 = std::sqrt(8.0);

// The design columns and constants of one central atom.
struct Centre {
    const UreyBradleyAtom* u;
    int n;
    double kappa;
    int kappa_column;   // 0 when the polyhedron carries no kappa
    bool md_a;          // "md-A" angle units
    bool convert;
    bool print;         // value lines
    FILE* list;         // derived-value listing, or null
    // Pair constants of ligands (i, j), symmetric; `valid` false for a pair
    // whose angle has no X-X distance.
    double f[kMaxUbLigands][kMaxUbLigands];
    // Holds f', except in conversion mode with model 0, where it is the factor that multiplies
    // kappa.
    double fp[kMaxUbLigands][kMaxUbLigands];
    int column[kMaxUbLigands][kMaxUbLigands];   // the f column (X-X force-constant number)
    bool valid[kMaxUbLigands][kMaxUbLigands];

    // The accessors swap the indices: t(i, j) and s(i, j) are the factors belonging to ligand i in
    // its pair with j, so t(i, j) and t(j, i) differ when the bonds differ.
    double t(int i, int j) const { return u->xx_bond_factor[j][i]; }
    double s(int i, int j) const { return u->xx_angle_factor[j][i]; }
    double y(int i, int j) const { return u->bond_root_product[i][j]; }
    int angle(int i, int j) const { return u->angle_coordinate[i][j]; }
    int bond(int i) const { return u->bond_coordinate[i]; }

    // A term of pair (i, j) with coefficient cf of f and cfp of f', added
    // as weight x (cf f + cfp f') between coordinates c1 and c2 (in
    // conversion mode as design terms, by the f' model). Returns the value.
    double Term(int i, int j, int c1, int c2, double cf, double cfp, double weight) const
    {
        // The returned value leaves out the weight, so the listing shows the constant itself and
        // not the doubled cross term.
        if (!convert) {
            const double v = cf * f[i][j] + cfp * fp[i][j];
            AddSVectorProduct(c1, c2, weight * v, 0);
            return v;
        }
        const int k = column[i][j];
        // Model 0 puts the f' part under kappa, model 1 under a constant of its own,
        // ub_bond_fcon_count places after the f column.
        switch (ub_fprime_model) {
        case 0:
            AddSVectorProduct(c1, c2, weight * cfp * fp[i][j], kappa_column);
            AddSVectorProduct(c1, c2, weight * cf, k);
            break;
        case 1:
            AddSVectorProduct(c1, c2, weight * cfp, k + ub_bond_fcon_count);
            AddSVectorProduct(c1, c2, weight * cf, k);
            break;
        default:
            // Here f' is tied to f as -0.1 f, so both parts fall in one column. With cf = 0.36 and
            // cfp = 0.64 the coefficient is 0.296.
            AddSVectorProduct(c1, c2, weight * (cf - 0.1 * cfp), k);
            break;
        }
        return 0.0;
    }
};

// Needs u and n, and for model 0 also kappa and convert, set in c beforehand. Pairs without an
// angle stay invalid silently, while an angle without its X-X record is reported and skipped.
void PairConstants(Centre& c)
{
    const UreyBradleyAtom& u = *c.u;
    for (int i = 0; i < c.n; ++i)
        for (int j = 0; j < c.n; ++j) {
            c.f[i][j] = c.fp[i][j] = 0.0;
            c.column[i][j] = 0;
            c.valid[i][j] = false;
        }
    for (int i = 0; i < c.n - 1; ++i)
        for (int j = i + 1; j < c.n; ++j) {
            if (u.angle_coordinate[i][j] == 0) continue;
            const int x = u.xx_coordinate[i][j];
            if (x <= 0 || x > located_coordinate_count) {
                if (listing_file)
                    std::fprintf(listing_file,
                                 "\n  ** Bad U-B polyhedron - central atom number %d"
                                 "\n  ** Calculation probably invalid - check correspondence of angles and U-B X-X "
                                 "bonds",
                                 u.central_atom);
                continue;
            }
            const InternalCoordinate& xx = totco[x - 1];
            const int k = xx.fcon;
            // A number outside fcon_vector gives a constant of zero, yet the pair stays valid and
            // keeps its column.
            const bool has_entry = k >= 1 && k < static_cast<int>(fcon_vector.size());
            const double value = has_entry ? fcon_vector[static_cast<size_t>(k)].value : 0.0;
            double f = value * xx.bond_factor;
            double fp = 0.0;
            // This product reduces to ri rj sin(alpha). For bonds 3 and 4 at 90 degrees, sqrt(0.8
            // * 0.6) * sqrt(12) * 5 = 12.
            const double root = std::sqrt(c.s(i, j) * c.s(j, i)) * c.y(i, j) * xx.value;
            switch (ub_fprime_model) {
            case 0: {
                // f' is -kappa / root; a root of zero gives no f' instead of a division by zero.
                const double coefficient = root != 0.0 ? -1.0 / root : 0.0;
                // In conversion mode kappa is an unknown with its own column, so only its
                // coefficient is kept.
                fp = c.convert ? coefficient : c.kappa * coefficient;
                break;
            }
            case 1: fp = has_entry ? fcon_vector[static_cast<size_t>(k)].second : 0.0; break;
            default: fp = -0.1 * value; break;
            }
            c.f[i][j] = c.f[j][i] = f;
            c.fp[i][j] = c.fp[j][i] = fp;
            c.column[i][j] = c.column[j][i] = k;
            c.valid[i][j] = c.valid[j][i] = true;
        }
}

// PairConstants must come first, since the sections below read valid, f, fp and column. Each
// section either sums values or, in conversion mode, adds design terms through Term.
void ConvertCentre(Centre& c)
{
    FILE* const list = c.list;
    const bool lines = list && c.print;
    const int n = c.n;
    PairConstants(c);

    if (list) std::fprintf(list, "\n Bonds\n");
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) {
            if (j == i || c.angle(j, i) == 0 || !c.valid[i][j]) continue;
            const double s = c.s(i, j), t = c.t(i, j);
            // Each pair gives bond i the amount t² f + s² f'. For bonds 3 and 4 at 90 degrees, the
            // bond of length 3 gets 0.36 f + 0.64 f'. Design terms go in pair by pair because each
            // pair may have a different column.
            if (c.convert) c.Term(i, j, c.bond(i), c.bond(i), t * t, s * s, 1.0);
            else sum += s * s * c.fp[i][j] + t * t * c.f[i][j];
        }
        if (!c.convert) {
            AddSVectorProduct(c.bond(i), c.bond(i), sum, 0);
            if (lines) std::fprintf(list, "%5d %10.5f\n", c.bond(i), sum);
        }
    }

    if (list) std::fprintf(list, " Angles               Bond-Bond Interactions:\n");
    // j stays below i, so each angle and each bond pair is handled once.
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            const int a = c.angle(j, i);
            if (a == 0) continue;
            const double y2 = c.y(i, j) * c.y(i, j);
            double m = -c.t(i, j) * c.t(j, i), o = c.s(i, j) * c.s(j, i);
            // In these units the angle coefficients are multiplied by y² = ri rj; for bonds 3 and
            // 4 an o of 0.48 becomes 5.76.
            if (c.md_a) {
                m *= y2;
                o *= y2;
            }
            double e = 0.0;
            // Only four ligands give the angle a kappa term, 3 / sqrt(8) or about 1.061, divided
            // by y² in the other units to match m and o.
            if (n == 4) {
                if (c.md_a) e = 3.0 / kRoot8;
                else e = std::fabs(y2) > 0.001 ? 3.0 / (kRoot8 * y2) : 0.0;
            }
            double angle_value = 0.0;
            if (c.convert) {
                if (n == 4 && std::fabs(e) > 0.001) AddSVectorProduct(a, a, e, c.kappa_column);
                if (c.valid[i][j]) c.Term(i, j, a, a, o, m, 1.0);
            } else {
                if (c.valid[i][j]) angle_value = m * c.fp[i][j] + o * c.f[i][j];
                angle_value += c.kappa * e;
                AddSVectorProduct(a, a, angle_value, 0);
            }
            // The kappa part above is added even without an X-X distance; the bond-bond term needs
            // one.
            if (!c.valid[i][j]) continue;
            // Weight 2 because a cross term between two different coordinates counts twice, while
            // the pair is visited once.
            const double v = c.Term(i, j, c.bond(i), c.bond(j), c.t(i, j) * c.t(j, i), -c.s(i, j) * c.s(j, i), 2.0);
            if (lines) std::fprintf(list, "%5d %10.5f   %5d%5d %10.5f\n", a, angle_value, c.bond(i), c.bond(j), v);
        }

    if (list) std::fprintf(list, " Bond-Angle Interactions:\n");
    // All ordered pairs are taken, because bond i and bond j each interact with the angle between
    // them.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            const int a = c.angle(j, i);
            if (a == 0 || !c.valid[i][j] || !(c.u->bond_root_product[i][j] > 0.0)) continue;
            const double ri = totco[c.bond(i) - 1].value, rj = totco[c.bond(j) - 1].value;
            // With the factor y added in md-A units, g becomes rj: for ri = 3 and rj = 4, 1.1547 *
            // 3.4641 = 4.
            double g = ri > 0.0 ? std::sqrt(rj / ri) : 0.0;
            if (c.md_a) g *= c.y(i, j);
            const double v =
                c.Term(i, j, c.bond(i), a, c.s(j, i) * c.t(i, j) * g, c.s(i, j) * c.t(j, i) * g, 2.0);
            if (lines) std::fprintf(list, "%5d%5d %10.5f\n", c.bond(i), a, v);
        }

    // These terms depend on kappa alone, so they are left out when its value is negligible, unless
    // kappa is being converted as an unknown.
    if ((n == 4 || n == 6) && (c.convert || std::fabs(c.kappa) > 0.0001)) {
        if (list) std::fprintf(list, " Angle-Angle Interactions:\n");
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                if (j == i) continue;
                for (int l = 0; l < n; ++l) {
                    // The angles i-j and i-l share ligand i, and the third pair j-l must have a
                    // located angle too.
                    if (l == i || l == j || c.angle(l, j) == 0) continue;
                    const int u = c.angle(j, i), w = c.angle(l, i);
                    // Swapping j and l gives the same two angles, so only the order with u above w
                    // is kept. Four ligands with all six angles give 12 such pairs.
                    if (u == 0 || w == 0 || u < w) continue;
                    double factor = n == 4 ? 1.0 / kRoot2 : 0.5;
                    if (!c.md_a) {
                        const double y2 = c.y(i, j) * c.y(i, j);
                        factor = y2 != 0.0 ? factor / y2 : 0.0;
                    }
                    if (c.convert) {
                        AddSVectorProduct(u, w, 2.0 * factor, c.kappa_column);
                    } else {
                        const double v = c.kappa * factor;
                        AddSVectorProduct(u, w, 2.0 * v, 0);
                        if (lines) std::fprintf(list, "%5d%5d %10.5f\n", u, w, v);
                    }
                }
            }
    }
}

}  // namespace

// Returns false for a coordination number out of range, a table that cannot grow, or any centre
// with the wrong number of bonds. An atom whose type fits several polyhedra gets a record for
// each.
bool LocateUreyBradleyBonds()
{
    ub_atom_count = 0;
    for (int k = 0; k < located_coordinate_count; ++k) totco[k].ub_member = 0;
    if (!CoordinationNumbersFit()) return false;
    bool matched = true;
    for (int p = 1; p <= ub_polyhedron_count; ++p) {
        UbPolyhedron& poly = ub_polyhedra[p - 1];
        poly.Nfound = 0;
        for (int a = 1; a <= primary_atom_count; ++a) {
            if (!AtomTypeMatches(TypeOf(a), poly.centre_type)) continue;
            // The table grows before the reference u is taken, so u stays usable throughout
            // LocateCentre.
            if (ub_atom_count >= ub_atoms.capacity() && !GrowArray(ub_atoms, ub_atoms.capacity() + 20, "U-B atoms"))
                return false;
            UreyBradleyAtom& u = ub_atoms[ub_atom_count++];
            // Clears what an earlier run left in the slot; LocateCentre reads a zero
            // angle_coordinate as a free pair.
            u = UreyBradleyAtom{};
            ++poly.Nfound;
            u.polyhedron = p;
            u.coordination = poly.coordination_number;
            u.central_atom = a;
            const Outcome outcome = LocateCentre(p, a, u);
            if (outcome == Outcome::Failed) return false;
            if (outcome == Outcome::Mismatch) matched = false;
        }
    }
    // Runs after a mismatch as well, so the X-X list is still printed before the calculation is
    // refused.
    ListAndWeighXxDistances();
    located_ub_bond_count = located_coordinate_count - located_ub_bond_start + 1;
    if (!matched) {
        const char* text =
            "UB Calculation aborted because of mismatch in valence bonds or angles and U-B coordination number";
        ShowMessage(text, "Error");
        if (listing_file) std::fprintf(listing_file, "\n\n  ** %s\n", text);
    }
    return matched;
}

// Reads the records of LocateUreyBradleyBonds and the current fcon_vector. A record whose
// polyhedron number is out of range is skipped.
void ConvertUreyBradleyForces()
{
    FILE* const list = ub_print_derived && print_results ? listing_file : nullptr;
    if (list) std::fprintf(list, "\n------------------------------------\n\n Urey-Bradley Forces Converted to Valence Forces\n");
    for (int r = 0; r < ub_atom_count; ++r) {
        const UreyBradleyAtom& u = ub_atoms[r];
        if (u.polyhedron < 1 || u.polyhedron > ub_polyhedron_count) continue;
        Centre c{};
        c.u = &u;
        c.n = std::clamp(u.coordination, 0, kMaxUbLigands);
        c.kappa = ub_polyhedra[u.polyhedron - 1].kappa;
        const int kappa_number = KappaNumberOfPolyhedron(u.polyhedron);
        // The kappas are the last ub_kappa_count of the valence constants: with 20 constants and 2
        // kappas, kappa 1 has column 19 and kappa 2 column 20.
        c.kappa_column = kappa_number > 0 ? valence_fcon_count - ub_kappa_count + kappa_number : 0;
        c.md_a = angle_force_units == 0;
        c.convert = conversion_mode != 0;
        // Value lines are off in conversion mode, where Term returns 0 and there are no values to
        // show.
        c.print = !c.convert;
        c.list = list;
        if (list) std::fprintf(list, "\n Central Atom Number %d\n", u.central_atom);
        ConvertCentre(c);
    }
}

