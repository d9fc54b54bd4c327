// Bond coordinates: bonds by atom type across the lattice translations,
// bonds by atom number, and Badger's rule.
#include "engine/internal_coordinates.h"
#include "engine/lattice_search.h"
#include "engine/location_support.h"
#include "model/force_specs.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"

#include <cmath>
#include <vector>

namespace {

// Badger's rule f' = 1.86 / (d - d0)^3; the exponent is the program's
// constant, so the factor at the mean length is 1 to a few ppm.
constexpr double kBadgerConstant = 1.86;
constexpr double kBadgerExponent = 0.333333;
// Secondary atoms reached by bonds are matched more loosely than elsewhere.
constexpr double kBondImageTolerance = 0.002;

// Specification of every bond record: k + 1 for bond_specs[k], -(k + 1) for
// manual_bond_specs[k].
std::vector<int> bond_record_spec;
// Specifications already warned about in this run (same numbering).
std::vector<int> badger_warned;

void FillBond(int k, int atom1, int primary2, int bonded2, const double x1[3], const double x2[3], double d,
              int fcon)
{
    InternalCoordinate& c = totco[k - 1];
    c.atom_slots[0] = atom1;
    c.atom_slots[1] = primary2;
    c.atom_slots[2] = bonded2;
    c.scale = 1.0;
    c.bond_factor = 1.0;
    c.fcon = fcon;
    c.value = d;
    for (int j = 0; j < 3; ++j) {
        c.svec[1][j] = (x2[j] - x1[j]) / d;
        c.svec[0][j] = -c.svec[1][j];
    }
}

// d0 from the mean of the bonds found; a force constant that is not
// positive, or no bond, leaves d0 as it was (the factors are then 1).
void UpdateBadgerD0(int mode, int found, double sum, double force, double& d0)
{
    if (mode < 1 || found <= 0 || !(force > 0.0)) return;
    d0 = sum / found - std::pow(kBadgerConstant / force, kBadgerExponent);
}

void WarnOnce(int spec, const char* text, int number)
{
    for (int w : badger_warned)
        if (w == spec) return;
    badger_warned.push_back(spec);
    if (listing_file) {
        std::fprintf(listing_file, "\n");
        std::fprintf(listing_file, text, number);
        std::fprintf(listing_file, "\n");
    }
}

}  // namespace

bool LocateBonds()
{
    bond_record_spec.clear();
    badger_warned.clear();
    const int n = primary_atom_count;
    const std::vector<LatticeTranslation> half = HalfTranslationSet();
    ImageGrid grid;
    std::vector<ImageHit> hits;

    for (int si = 0; si < bond_spec_count; ++si) {
        BondSpec& s = bond_specs[si];
        s.Nfound = 0;
        s.distance_sum = 0.0;
        DefaultMaxDistance(s.d_max);
        if (s.pairs.count == 0 || n == 0) continue;
        grid.Build(s.d_max);
        std::vector<char> in_half(grid.translations().size(), 0);
        for (const LatticeTranslation& t : half) in_half[static_cast<size_t>(grid.TranslationIndex(t))] = 1;
        const double max2 = s.d_max * s.d_max;
        const double min2 = s.d_min * s.d_min;

        for (int p = 0; p < s.pairs.count; ++p) {
            const int type1 = s.pairs[p][0], type2 = s.pairs[p][1];
            for (int i = 1; i <= n; ++i) {
                // i stands for the first type (its partner must match the
                // second) or for the second. An atom that matches both may
                // stand for either, so that a bond does not depend on which
                // of its atoms is met first.
                const int type_i = genat[i - 1].type_number;
                const bool as_first = AtomTypeMatches(type_i, type1);
                const bool as_second = AtomTypeMatches(type_i, type2);
                if (!as_first && !as_second) continue;
                double xi[3];
                for (int k = 0; k < 3; ++k) xi[k] = genat[i - 1].coordinates[k];
                grid.Query(xi, s.d_max, hits);
                for (const ImageHit& h : hits) {
                    const int j = h.atom;
                    if (!in_half[static_cast<size_t>(h.translation)]) continue;
                    const int type_j = genat[j - 1].type_number;
                    if (!(as_first && AtomTypeMatches(type_j, type2)) && !(as_second && AtomTypeMatches(type_j, type1)))
                        continue;
                    const bool zero = h.translation == grid.zero_translation();
                    if (zero && j <= i) continue;
                    if (!(h.d2 <= max2 && min2 <= h.d2)) continue;
                    const double d = std::sqrt(h.d2);
                    if (!(d > 0.0)) {
                        // Two atoms at one place: no direction, no bond.
                        if (listing_file)
                            std::fprintf(listing_file, "\n **** Atoms %d and %d coincide - no bond between them\n", i, j);
                        continue;
                    }
                    const double* x2 = grid.Position(j, h.translation);
                    const int k = AppendCoordinate();
                    if (!k) return false;
                    ++s.Nfound;
                    int bonded = j;
                    if (!zero) {
                        bonded = FindOrAddSecondaryAtom(x2, j, kBondImageTolerance);
                        if (!bonded) return false;
                    }
                    FillBond(k, i, j, bonded, xi, x2, d, s.fcon);
                    s.distance_sum += d;
                    bond_record_spec.push_back(si + 1);
                }
            }
        }
        UpdateBadgerD0(s.distance_mode, s.Nfound, s.distance_sum, s.force, s.distance_d0);
    }
    return true;
}

bool LocateManualBonds()
{
    for (int si = 0; si < manual_bond_spec_count; ++si) {
        ManualBondSpec& s = manual_bond_specs[si];
        s.Nfound = 0;
        s.distance_sum = 0.0;
        for (int p = 0; p < s.pairs.count; ++p) {
            const int i = s.pairs[p][0], j = s.pairs[p][1];
            int primary1 = 0, primary2 = 0;
            if (!ManualAtom(i, false, "Manual bond", si + 1, p + 1, primary1) ||
                !ManualAtom(j, true, "Manual bond", si + 1, p + 1, primary2))
                continue;
            double x1[3], x2[3];
            for (int k = 0; k < 3; ++k) {
                x1[k] = AtomPosition(i)[k];
                x2[k] = AtomPosition(j)[k];
            }
            const double d = std::sqrt(SquaredDistance(x2, x1));
            if (!(d > 0.0)) {
                if (listing_file)
                    std::fprintf(listing_file,
                                 "\n***Error - Manual bond specification %d, entry %d: atoms %d and %d coincide - "
                                 "entry skipped\n",
                                 si + 1, p + 1, i, j);
                continue;
            }
            const int k = AppendCoordinate();
            if (!k) return false;
            ++s.Nfound;
            FillBond(k, i, primary2, j, x1, x2, d, s.fcon);
            s.distance_sum += d;
            bond_record_spec.push_back(-(si + 1));
        }
        UpdateBadgerD0(s.distance_mode, s.Nfound, s.distance_sum, s.force, s.distance_d0);
    }
    return true;
}

void ComputeBondFactors(int k)
{
    InternalCoordinate& c = totco[k - 1];
    c.bond_factor = 1.0;
    if (k < 1 || k > static_cast<int>(bond_record_spec.size())) return;
    const int spec = bond_record_spec[static_cast<size_t>(k - 1)];
    int mode;
    double force, d0;
    if (spec > 0) {
        const BondSpec& s = bond_specs[spec - 1];
        mode = s.distance_mode;
        force = s.force;
        d0 = s.distance_d0;
    } else {
        const ManualBondSpec& s = manual_bond_specs[-spec - 1];
        mode = s.distance_mode;
        force = s.force;
        d0 = s.distance_d0;
    }
    if (mode < 1) return;
    if (!(force > 0.0)) {
        WarnOnce(spec, " **** Badger's rule needs a positive force constant - factor 1 used for fcon number %d",
                 c.fcon);
        return;
    }
    const double r = c.value - d0;
    const double cube = r * r * r;
    if (cube == 0.0 || !std::isfinite(cube)) {
        if (listing_file)
            std::fprintf(listing_file, "\n **** Bond %d has the length d0 of Badger's rule - factor 1 used\n", k);
        return;
    }
    c.bond_factor = (kBadgerConstant / cube) / force;
}
