// Lattice translations of the coordinate searches, and a cell list over the
// images of the primary atoms under those translations.
//
// The searches are defined as nested loops over atoms and translations with
// a distance test. The cell list only removes candidates that the distance
// test would refuse: a query returns every image within the radius, with the
// squared distance computed exactly as the loops compute it, ordered by
// (atom, translation index), so the coordinates found and their order stay
// those of the plain loops while the work grows about linearly with the
// number of atoms.
#pragma once

#include <cstddef>
#include <vector>

// One lattice translation (ta, tb, tc) in primitive cell vectors.
struct LatticeTranslation {
    int t[3];
    bool IsZero() const { return t[0] == 0 && t[1] == 0 && t[2] == 0; }
    bool operator==(const LatticeTranslation& o) const
    {
        return t[0] == o.t[0] && t[1] == o.t[1] && t[2] == o.t[2];
    }
};

// Every translation with components -1..1 on the periodic axes (0 on an axis
// whose no-translation flag is set), ta outermost, tc innermost, each
// upwards. Index 1-based position in this order is the translation's index.
std::vector<LatticeTranslation> FullTranslationSet();

// The half set: ta -1..1, tb 0..1, tc -1..1 when tb = 1 and 0..1 when tb = 0
// (closed axes 0 only), without (-1, 0, 0); of two opposite translations
// exactly one belongs to it. Its loop order is the order of the full set.
std::vector<LatticeTranslation> HalfTranslationSet();

// x + ta a + tb b + tc c with a, b, c the columns of primitive_cell_vectors.
void TranslatedPosition(const double x[3], const LatticeTranslation& t, double out[3]);

// Squared distance, summed x, y, z.
inline double SquaredDistance(const double a[3], const double b[3])
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// An image found by a query: primary atom (1-based), index of its
// translation in the full set (0-based), squared distance from the centre.
struct ImageHit {
    int atom;
    int translation;
    double d2;
};

// The images of the primary atoms 1..N under the full translation set, in a
// cell list.
class ImageGrid {
public:
    // Collects the images of the current primary atoms; cell_width is the
    // largest radius the queries will use (any radius works, larger ones cost
    // more).
    void Build(double cell_width);

    const std::vector<LatticeTranslation>& translations() const { return translations_; }
    int TranslationIndex(const LatticeTranslation& t) const;   // -1 when not in the set
    int zero_translation() const { return zero_; }
    // Position of primary atom (1-based) under translation index ti.
    const double* Position(int atom, int ti) const
    {
        return &positions_[3 * (static_cast<std::size_t>(atom - 1) * translations_.size() + static_cast<std::size_t>(ti))];
    }

    // Every image whose squared distance from centre is <= radius squared,
    // ordered by atom, then translation index. hits is overwritten.
    void Query(const double centre[3], double radius, std::vector<ImageHit>& hits) const;

private:
    std::vector<LatticeTranslation> translations_;
    std::vector<double> positions_;     // 3 per image, image = (atom-1) * T + ti
    std::vector<int> cell_start_;       // CSR over the cells
    std::vector<int> cell_items_;       // image numbers, ascending within a cell
    double low_[3] = {0, 0, 0};
    double width_[3] = {1, 1, 1};
    int dims_[3] = {1, 1, 1};
    int zero_ = 0;
};

// Pairs of primary atoms closer than a limit (Angstrom), an atom and any
// image of another under the full translation set: how many pairs, and the
// closest (atoms 1-based, first < second). No pair: count 0.
struct ClosePairs {
    int count = 0;
    int first = 0, second = 0;
    double distance = 0.0;
};
ClosePairs FindClosePairs(double limit);
