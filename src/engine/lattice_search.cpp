// Lattice translations and the cell list of the coordinate searches.
#include "engine/lattice_search.h"

#include "run/generated_atoms.h"
#include "symmetry/state.h"            // no-translation flags

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Builds sets of lattice translations with components from -1 to 1 and finds atom images near a
// point by sorting them into a grid of cells. Build copies the primary atoms' coordinates under
// every translation and packs the image numbers by cell; Query walks the cells around a centre,
// applies the exact distance test and sorts what passes. FindClosePairs runs both, with one query
// per primary atom. The grid holds its own copy of the positions, so Build must come before Query
// or Position, and again after the atoms, the cell vectors or the no-translation flags change.
void AxisRange(int closed, int& low, int& high)
{
    low = closed ? 0 : -1;
    high = closed ? 0 : 1;
}

}  // namespace

std::vector<LatticeTranslation> FullTranslationSet()
{
    std::vector<LatticeTranslation> set;
    int lo[3], hi[3];
    AxisRange(no_translation_a, lo[0], hi[0]);
    AxisRange(no_translation_b, lo[1], hi[1]);
    AxisRange(no_translation_c, lo[2], hi[2]);
    for (int a = lo[0]; a <= hi[0]; ++a)
        for (int b = lo[1]; b <= hi[1]; ++b)
            for (int c = lo[2]; c <= hi[2]; ++c) set.push_back({{a, b, c}});
    return set;
}

std::vector<LatticeTranslation> HalfTranslationSet()
{
    std::vector<LatticeTranslation> set;
    const int a_low = no_translation_a ? 0 : -1, a_high = no_translation_a ? 0 : 1;
    const int b_high = no_translation_b ? 0 : 1;
    for (int a = a_low; a <= a_high; ++a)
        for (int b = 0; b <= b_high; ++b) {
            // With b = 0, c = -1 is left out because (a, 0, -1) is the opposite of (-a, 0, 1),
            // which is in the set. With b = 1 the opposites have b = -1 and are not generated, so
            // c needs its whole range. Three periodic axes give 9 + 6 - 1 = 14 translations: zero
            // and one of each of the 13 opposite pairs.
            const int c_low = no_translation_c ? 0 : (b == 1 ? -1 : 0);
            const int c_high = no_translation_c ? 0 : 1;
            for (int c = c_low; c <= c_high; ++c) {
                // The opposite of (1, 0, 0), the one pair that the ranges of b and c do not
                // separate.
                if (a == -1 && b == 0 && c == 0) continue;
                set.push_back({{a, b, c}});
            }
        }
    return set;
}

void TranslatedPosition(const double x[3], const LatticeTranslation& t, double out[3])
{
    for (int j = 0; j < 3; ++j)
        out[j] = x[j] + t.t[0] * primitive_cell_vectors[j][0] + t.t[1] * primitive_cell_vectors[j][1] +
                 t.t[2] * primitive_cell_vectors[j][2];
}

int ImageGrid::TranslationIndex(const LatticeTranslation& t) const
{
    for (size_t i = 0; i < translations_.size(); ++i)
        if (translations_[i] == t) return static_cast<int>(i);
    return -1;
}

void ImageGrid::Build(double cell_width)
{
    translations_ = FullTranslationSet();
    // Found in every case, since each axis range contains 0; with three periodic axes it is index
    // 13.
    zero_ = TranslationIndex({{0, 0, 0}});
    const int n = primary_atom_count;
    const size_t t_count = translations_.size();
    const size_t images = static_cast<size_t>(n) * t_count;
    positions_.assign(3 * images, 0.0);
    // Query recovers atom and translation from the image number by division, so the atom must stay
    // the outer index. With 27 translations, atom 2 under index 13 is image 27 + 13 = 40.
    for (int atom = 1; atom <= n; ++atom)
        for (size_t ti = 0; ti < t_count; ++ti)
            TranslatedPosition(genat[atom - 1].coordinates, translations_[ti],
                               &positions_[3 * (static_cast<size_t>(atom - 1) * t_count + ti)]);

    double high[3];
    for (int k = 0; k < 3; ++k) {
        low_[k] = std::numeric_limits<double>::max();
        high[k] = std::numeric_limits<double>::lowest();
    }
    for (size_t i = 0; i < images; ++i)
        for (int k = 0; k < 3; ++k) {
            // The running value must be the first argument: std::min and std::max then keep it
            // when the coordinate is not a number.
            low_[k] = std::min(low_[k], positions_[3 * i + k]);
            high[k] = std::max(high[k], positions_[3 * i + k]);
        }
    if (images == 0)
        for (int k = 0; k < 3; ++k) low_[k] = high[k] = 0.0;

    // Cells at least cell_width wide, and not many more cells than images.
    const double width = std::isfinite(cell_width) && cell_width > 1e-6 ? cell_width : 1e-6;
    // Bounds the memory however small cell_width is: 10 atoms under 27 translations are 270 images
    // and get at most 604 cells.
    const double max_cells = 2.0 * static_cast<double>(images) + 64.0;
    double d[3];
    for (int k = 0; k < 3; ++k) {
        const double extent = high[k] - low_[k];
        // Rounding down widens the cells: an extent of 10 with width 3 gives 3 cells of 3.33. A
        // flat axis gets one cell.
        d[k] = std::max(1.0, std::floor(std::min(extent / width, 1e6)));
    }
    // Halves the axis with the most cells until the product fits. With a limit of 604, 100 x 40 x
    // 10 shrinks to 6 x 10 x 10 = 600. The 64 in the limit guarantees an end, as 1 x 1 x 1 fits
    // even without images.
    while (d[0] * d[1] * d[2] > max_cells) {
        int k = 0;
        if (d[1] > d[k]) k = 1;
        if (d[2] > d[k]) k = 2;
        d[k] = std::max(1.0, std::floor(d[k] / 2.0));
    }
    for (int k = 0; k < 3; ++k) {
        dims_[k] = static_cast<int>(d[k]);
        const double extent = high[k] - low_[k];
        // A flat axis takes width 1, because the cell numbers are found by dividing by it.
        width_[k] = extent > 0.0 ? extent / dims_[k] : 1.0;
    }

    const size_t cells = static_cast<size_t>(dims_[0]) * static_cast<size_t>(dims_[1]) * static_cast<size_t>(dims_[2]);
    std::vector<int> cell_of(images);
    cell_start_.assign(cells + 1, 0);
    for (size_t i = 0; i < images; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k) {
            // Clamped before the conversion: a position that is no number
            // or lies far out goes to an edge cell.
            const double v = std::floor((positions_[3 * i + k] - low_[k]) / width_[k]);
            // The clamp matters for ordinary atoms too: the largest coordinate gives v = dims_[k],
            // one past the last cell.
            c[k] = v >= 1.0 ? static_cast<int>(std::min(v, static_cast<double>(dims_[k] - 1))) : 0;
        }
        cell_of[i] = (c[0] * dims_[1] + c[1]) * dims_[2] + c[2];
        // Counted one slot up, so that the running sum below yields start offsets: counts 2, 0, 3
        // are held as 0, 2, 0, 3 and become 0, 2, 2, 5.
        ++cell_start_[static_cast<size_t>(cell_of[i]) + 1];
    }
    for (size_t c = 0; c < cells; ++c) cell_start_[c + 1] += cell_start_[c];
    cell_items_.assign(images, 0);
    // The next free place of each cell; a copy, because cell_start_ must keep the offsets for
    // Query.
    std::vector<int> fill(cell_start_.begin(), cell_start_.end() - 1);
    for (size_t i = 0; i < images; ++i) cell_items_[static_cast<size_t>(fill[static_cast<size_t>(cell_of[i])]++)] = static_cast<int>(i);
}

void ImageGrid::Query(const double centre[3], double radius, std::vector<ImageHit>& hits) const
{
    hits.clear();
    // Written as a negation so that a radius that is not a number is refused as well.
    if (positions_.empty() || !(radius >= 0.0)) return;
    const double r2 = radius * radius;
    int from[3], to[3];
    for (int k = 0; k < 3; ++k) {
        // A small margin: the exact test below decides.
        const double lo = std::floor((centre[k] - radius - low_[k]) / width_[k]) - 1.0;
        const double hi = std::floor((centre[k] + radius - low_[k]) / width_[k]) + 1.0;
        // A bound that is not finite cannot be converted to int, so the whole axis is searched.
        if (!std::isfinite(lo) || !std::isfinite(hi)) {
            from[k] = 0;
            to[k] = dims_[k] - 1;
            continue;
        }
        from[k] = static_cast<int>(std::max(lo, 0.0));
        to[k] = static_cast<int>(std::min(hi, static_cast<double>(dims_[k] - 1)));
    }
    const int t_count = static_cast<int>(translations_.size());
    for (int a = from[0]; a <= to[0]; ++a)
        for (int b = from[1]; b <= to[1]; ++b)
            for (int c = from[2]; c <= to[2]; ++c) {
                const int cell = (a * dims_[1] + b) * dims_[2] + c;
                for (int p = cell_start_[static_cast<size_t>(cell)]; p < cell_start_[static_cast<size_t>(cell) + 1]; ++p) {
                    const int image = cell_items_[static_cast<size_t>(p)];
                    const double* x = &positions_[3 * static_cast<size_t>(image)];
                    const double d2 = SquaredDistance(x, centre);
                    if (d2 <= r2) hits.push_back({image / t_count + 1, image % t_count, d2});
                }
            }
    // Cells are visited by place, not by atom. FindClosePairs counts a pair when the atom number
    // changes, so it needs this order.
    std::sort(hits.begin(), hits.end(), [](const ImageHit& l, const ImageHit& r) {
        return l.atom != r.atom ? l.atom < r.atom : l.translation < r.translation;
    });
}

ClosePairs FindClosePairs(double limit)
{
    ClosePairs found;
    if (!(limit > 0.0) || primary_atom_count < 2) return found;
    ImageGrid grid;
    grid.Build(limit);
    std::vector<ImageHit> hits;
    double closest2 = std::numeric_limits<double>::max();
    for (int atom = 1; atom <= primary_atom_count; ++atom) {
        grid.Query(grid.Position(atom, grid.zero_translation()), limit, hits);
        // Hits come ordered by atom: each later atom counts once, by its
        // nearest image.
        int last = 0;
        for (const ImageHit& h : hits) {
            // Passes over the atom itself, its own images and the pairs already met from the lower
            // atom; this also makes first < second.
            if (h.atom <= atom) continue;
            if (h.atom != last) ++found.count;
            last = h.atom;
            // Strictly smaller, so among equal distances the pair met first stays.
            if (h.d2 < closest2) {
                closest2 = h.d2;
                found.first = atom;
                found.second = h.atom;
            }
        }
    }
    if (found.count > 0) found.distance = std::sqrt(closest2);
    return found;
}
