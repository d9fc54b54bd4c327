/*
 * Reduces the generated atoms, located bonds and the selected mode to plain numbers and strings
 * that a renderer can draw, and draws nothing itself. Atom coordinates are read through
 * AtomPosition, whose range and finiteness tests the depth, bond, radius and extent code build on.
 * For a draw, BuildDrawOrder fills the global draw_order with atoms and bonds together; it ignores
 * whether a bond is hidden, so IsBondDrawn has to be asked for each bond item before BondEndPoints
 * gives its line. Displacements run from DisplacementOf through drawn() to DisplacementLine, and
 * modes_available must be set before them and before StructureCaption. DrawnExtents gathers what
 * takes up room, and FitExtents turns that list into a scale and a centre.
 */
#include "view/structure_plot.h"

#include "base/app_globals.h"
#include "base/field_lines.h"
#include "base/utilities.h"
#include "engine/internal_coordinates.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectrum_plot.h"
#include "symmetry/state.h"
#include "view/structure_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Atoms and bonds share one int in the draw order, so atom numbers must not exceed this base: item
// 1000003 is bond 3, item 3 is atom 3.
int draw_bond_base = 1000000;
std::vector<int> draw_order;
int draw_order_count = 0;
unsigned char modes_available = 0;
int plot_window_painted = 0;

// Takes the smaller of the count and the table's size, and never less than 0, so that genat[atom -
// 1] is a valid entry for any atom from 1 to the result.
int GeneratedAtomCount() { return std::max(0, std::min(genat_count, genat.count)); }

namespace {

bool IsBondItem(int item) { return item > draw_bond_base; }

// The located bond of a bond number, null outside the located bonds.
const InternalCoordinate* LocatedBond(int bond)
{
    // Bond numbers start at 1, and both the count and the table's size bound them, so the
    // subscript below stays inside totco even when the two disagree.
    if (bond < 1 || bond > located_bond_count || bond > totco.count)
        return nullptr;
    return &totco[bond - 1];
}

} // namespace

int PlottedAtomCount()
{
    const int all = GeneratedAtomCount();
    // Plotted atoms are always the run 1..n from the start of the table, so leaving out the
    // secondary atoms relies on the primary ones standing first.
    return AtomPlotParams.secondary_atoms == 2 ? std::min(primary_atom_count, all) : all;
}

double MinOf(double a, double b) { return a < b ? a : b; }

// For an atom that does not exist the outputs keep what the caller put in them; for a coordinate
// that is not finite they are written all the same and only the result is false. A caller that
// ignores the result must therefore initialise its variables and cope with NaN.
bool AtomPosition(int atom, double& x, double& y, double& z)
{
    if (atom < 1 || atom > GeneratedAtomCount())
        return false;
    const double* c = genat[atom - 1].coordinates;
    x = c[0];
    y = c[1];
    z = c[2];
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

void PlotRadius(double* radius)
{
    // The negative start tells "no atom" from "one atom at the origin": the first ends as radius
    // 0, the second as 0.2.
    double largest = -1.0;
    const int n = PlottedAtomCount();
    for (int j = 1; j <= n; ++j) {
        double x, y, z;
        if (AtomPosition(j, x, y, z))
            largest = std::max(largest, std::sqrt(x * x + y * y + z * z));
    }
    *radius = largest < 0.0 ? 0.0 : largest + 0.2;
}

// Leaves *scale as it was when there is nothing to fit or the result is not finite, so the caller
// must pass in a usable value. With a fraction of 0.9, half sizes 300 and 200 and a radius of 5,
// the scale becomes 0.9 * 200 / 5 = 36.
void FitPlotScale(double half_width, double half_height, double* scale)
{
    double radius = 0.0;
    PlotRadius(&radius);
    // Without a plotted atom there is nothing to fit (and no division by 0).
    if (!(radius > 0.0) || !std::isfinite(radius))
        return;
    const double fitted = AtomPlotParams.window_fraction * MinOf(half_width, half_height) / radius;
    if (std::isfinite(fitted))
        *scale = fitted;
}

// Larger depths are nearer the viewer. An atom or bond that cannot be found counts as depth 0, but
// a coordinate that is not finite passes through, which BuildDrawOrder corrects in its keys. Slots
// 0 and 2 hold the two atoms of a bond: ends at x 1.0 and 2.0 give 1.5 + 0.0005 + 0.00001 =
// 1.50051.
double DrawItemDepth(int item)
{
    if (!IsBondItem(item)) {
        double x = 0.0, y, z;
        AtomPosition(item, x, y, z);
        return x;
    }
    const InternalCoordinate* bond = LocatedBond(item - draw_bond_base);
    double x1 = 0.0, x2 = 0.0, y, z;
    if (bond) {
        AtomPosition(bond->atom_slots[0], x1, y, z);
        AtomPosition(bond->atom_slots[2], x2, y, z);
    }
    return (x1 + x2) / 2.0 + kDrawDepthTolerance + 0.00001;
}

int CompareDrawItems(const int* a, const int* b)
{
    const double da = DrawItemDepth(*a), db = DrawItemDepth(*b);
    // The lesser depth lies further back and is drawn first, so that nearer items paint over it.
    // Differences up to the tolerance fall through to the test by kind.
    if (db - da > kDrawDepthTolerance)
        return -1;
    if (da - db > kDrawDepthTolerance)
        return 1;
    const bool bond_a = IsBondItem(*a), bond_b = IsBondItem(*b);
    if (bond_a && !bond_b)
        return 1;
    if (!bond_a && bond_b)
        return -1;
    return 0;
}

// Starts by dropping the previous order, so a failed call leaves no stale items behind. Hidden
// bonds are included here.
bool BuildDrawOrder()
{
    FreeDrawOrder();
    const int n = PlottedAtomCount();
    const int bonds = std::max(0, std::min(located_bond_count, totco.count));
    // A sort needs a strict order, which the comparison with its tolerance is
    // not (equality within the tolerance does not carry over from one pair
    // to the next). Sorting on one key per item gives an order in which every
    // pair keeps what CompareDrawItems says of it: a bond is keyed one
    // tolerance deeper than it lies, so that an atom within the tolerance in
    // front of it still comes first, and a tie puts the atom first.
    struct Keyed {
        // Take an atom at depth 1.0 and a bond whose DrawItemDepth is 0.9998: they differ by less
        // than 0.0005, so the atom must come first. The bond's key is 1.0003, which sorts after
        // 1.0 as required. Bonds are all shifted alike, so their order among themselves does not
        // change.
        double key;
        int kind;   // 0 atom, 1 bond
        int item;
    };
    std::vector<Keyed> keyed;
    try {
        // Both vectors get their full room here, inside the try, so the push_back calls further
        // down need no new memory and cannot fail halfway with a partial order.
        keyed.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(bonds));
        draw_order.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(bonds) + 400);
    } catch (const std::bad_alloc&) {
        FreeDrawOrder();
        return false;
    }
    for (int j = 1; j <= n; ++j)
        keyed.push_back({DrawItemDepth(j), 0, j});
    for (int k = 1; k <= bonds; ++k) {
        const int item = draw_bond_base + k;
        keyed.push_back({DrawItemDepth(item) + kDrawDepthTolerance, 1, item});
    }
    // A NaN key compares false with everything and would break the strict order std::sort demands,
    // so keys that are not finite are set to 0 before sorting.
    for (Keyed& k : keyed)
        if (!std::isfinite(k.key))
            k.key = 0.0;
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.key != b.key)
            return a.key < b.key;
        // Equal keys are settled by kind and then by number. std::sort does not keep the input
        // order of equal elements, so without this, ties could come out differently.
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.item < b.item;
    });
    for (const Keyed& k : keyed)
        draw_order.push_back(k.item);
    draw_order_count = static_cast<int>(draw_order.size());
    return true;
}

void FreeDrawOrder()
{
    // Swapping with an empty temporary gives the storage back, whereas clear() would keep the
    // capacity.
    std::vector<int>().swap(draw_order);
    draw_order_count = 0;
}

bool IsBondDrawn(int bond)
{
    const InternalCoordinate* located = LocatedBond(bond);
    if (!located)
        return false;
    // One number addresses two lists laid end to end: 1..bond_spec_count is an entry of
    // bond_specs, and what follows is an entry of manual_bond_specs. With bond_spec_count 5, fcon
    // 7 means manual_bond_specs[1]. A number outside both lists has no hidden flag, so it does not
    // suppress the bond.
    const int f = located->fcon;
    if (f >= 1 && f <= bond_spec_count) {
        if (bond_specs[f - 1].hidden == 1)
            return false;
    } else if (f > bond_spec_count && f - bond_spec_count <= manual_bond_spec_count) {
        if (manual_bond_specs[f - bond_spec_count - 1].hidden == 1)
            return false;
    }
    const int a = located->atom_slots[0], b = located->atom_slots[2];
    const int all = GeneratedAtomCount();
    if (a < 1 || b < 1 || a > all || b > all)
        return false;
    // A bond reaching to an omitted secondary atom would end at nothing, so one such end is enough
    // to leave it out.
    if (AtomPlotParams.secondary_atoms == 2 && (a > primary_atom_count || b > primary_atom_count))
        return false;
    return true;
}

// Does not look at hidden or omitted atoms; that is IsBondDrawn's part. When it returns false the
// outputs may be partly written and must not be used.
bool BondEndPoints(int bond, double& y1, double& z1, double& y2, double& z2)
{
    const InternalCoordinate* located = LocatedBond(bond);
    double x;
    if (!located || !AtomPosition(located->atom_slots[0], x, y1, z1) ||
        !AtomPosition(located->atom_slots[2], x, y2, z2))
        return false;
    const double length = located->value;
    // A bond without length is drawn as it stands (nothing to trim by).
    if (!(length > 0.0) || !std::isfinite(length))
        return true;
    // The trim is a fraction of the bond's length in space, applied to its projection, so a bond
    // slanting toward the viewer loses less on paper than the radius. With radius 0.3 and length
    // 2.0, t is 0.15, and a line from y 0 to y 1 becomes 0.15 to 0.85.
    const double t = AtomPlotParams.atom_radius / length;
    const double dy = y2 - y1, dz = z2 - z1;
    const double a_y = y1 + t * dy, a_z = z1 + t * dz;
    const double b_y = y2 - t * dy, b_z = z2 - t * dz;
    y1 = a_y;
    z1 = a_z;
    y2 = b_y;
    z2 = b_z;
    return std::isfinite(y1) && std::isfinite(z1) && std::isfinite(y2) && std::isfinite(z2);
}

// Besides hiding tiny lines, this keeps a length near 0 away from the divisions in
// DisplacementLine. The finiteness test is needed because an infinite length would pass the first
// comparison.
bool AtomDisplacement::drawn() const { return std::fabs(length) > 0.001 && std::isfinite(length); }

// Where there is no displacement to show, the default result is returned; its length of 0 makes
// drawn() false, so callers need no separate error check.
AtomDisplacement DisplacementOf(int atom)
{
    AtomDisplacement d;
    if (!modes_available || symmetry_only || atom < 1)
        return d;
    // Each atom takes four numbers in mode_vectors, three components and then the length. Atom 3
    // starts at entry 8 and needs at least 12 entries to be present.
    const std::size_t base = 4 * static_cast<std::size_t>(atom - 1);
    if (base + 4 > mode_vectors.size())
        return d;
    const double* m = &mode_vectors[base];
    for (int i = 0; i < 3; ++i) {
        // The index 3 * k + i steps through view_orientation with the sum over its first index,
        // which applies the transposed matrix: component 1 uses entries 1, 4 and 7. Exchanging i
        // and k would turn the arrows the opposite way to the view.
        double sum = 0.0;
        for (int k = 0; k < 3; ++k)
            sum += view_orientation[3 * k + i] * m[k];
        d.v[i] = sum;
    }
    d.length = arrow_scale * m[3];
    // One bad component spoils the whole direction, so the length is zeroed, and drawn() then
    // rejects the displacement.
    for (double c : d.v)
        if (!std::isfinite(c))
            d.length = 0.0;
    return d;
}

// Divides by d.length, so call it only when d.drawn() is true.
void DisplacementLine(const AtomDisplacement& d, double y, double z, double r, double& y1, double& z1,
                      double& y2, double& z2)
{
    // Since length is arrow_scale times the stored length, arrow_scale / length undoes that
    // scaling and leaves v over its stored length. With arrow_scale 2, v = (0, 0.5, 0), stored
    // length 0.5 and r 0.3, length is 1, inner 0.6 and outer 2.6, so the line runs from y + 0.3 to
    // y + 1.3. The depth component is not used, so a displacement toward the viewer looks shorter.
    const double inner = r / d.length * arrow_scale;
    const double outer = (r + d.length) / d.length * arrow_scale;
    y1 = y + inner * d.v[1];
    z1 = z + inner * d.v[2];
    y2 = y + outer * d.v[1];
    z2 = z + outer * d.v[2];
}

std::string AtomLabelText(int atom)
{
    std::string text;
    if (AtomPlotParams.label_mode == 1) {
        if (atom >= 1 && atom <= GeneratedAtomCount()) {
            const char* label = genat[atom - 1].label;
            // The length is bounded by the array's size, so a label that fills its array without a
            // closing null is read no further than its end.
            text.assign(label, strnlen(label, sizeof genat[atom - 1].label));
        }
    } else if (AtomPlotParams.label_mode == 2) {
        text = FormatString("%d", atom);
    }
    TrimBlanks(text, true, true, true);
    return text;
}

std::string ModeSpeciesText(int mode)
{
    std::string species;
    if (mode < 1)
        return species;
    const std::size_t mi = static_cast<std::size_t>(mode - 1);
    // Labels are stored in steps of six characters with no separate index: mode 3 starts at 12 and
    // needs 18 characters to exist. Only four are taken, fewer if a null comes first.
    if (mode_species_labels.size() >= 6 * (mi + 1))
        species.assign(&mode_species_labels[6 * mi], strnlen(&mode_species_labels[6 * mi], 4));
    TrimBlanks(species, true, true, true);
    return species;
}

std::string StructureCaption()
{
    if (!modes_available)
        return std::string();
    const int m = selected_mode;
    const std::size_t mi = static_cast<std::size_t>(m - 1);
    // The test for m < 1 has to stay first, because for m = 0 the unsigned mi has wrapped to a
    // huge value. All four tables are checked before any is read, so a result lacking one of them
    // gives no caption at all.
    if (m < 1 || m > mode_counts[0] || mode_frequencies[0].size() <= mi || ir_intensities[0].size() <= mi ||
        raman_intensities[0].size() <= mi || depolarization_ratios[0].size() <= mi)
        return std::string();
    const std::string species = ModeSpeciesText(m);
    const double frequency = mode_frequencies[0][mi];
    const double ir = ir_intensities[0][mi];
    const double raman = raman_intensities[0][mi];
    if (nrvs_active_atom_count > 0 && nrvs_enabled) {
        // The table steps by four values per mode and the first is the one shown; a table too
        // short for this mode shows 0 and does not suppress the caption.
        const double nrvs = nrvs_factors[0].size() > 4 * mi ? nrvs_factors[0][4 * mi] : 0.0;
        return FormatString("Mode No. %d, Species %4s, Freq: %6.1f, IR: %7.1E, Raman: %1.1E, NRVS: %7.4f", m,
                          species.c_str(), frequency, ir, raman, nrvs);
    }
    return FormatString("Mode No. %d, Species %4s, Freq: %6.1f, IR: %7.1E, Raman: %1.1E, Depol: %4.2f", m,
                      species.c_str(), frequency, ir, raman, depolarization_ratios[0][mi]);
}

namespace {

// A margin of the screen's picture (device units at 96 dots an inch) on a
// device of the resolution.
int ScreenMargin(int units, double dots_per_inch)
{
    // Margins grow with the resolution but never shrink below the screen's: 20 units at 600 dots
    // an inch become 125, while at 72 they stay 20. The cap of 1e6 keeps the value within int, and
    // a resolution that is not finite falls back to the plain units.
    const double dots = units * dots_per_inch / 96.0;
    return std::isfinite(dots) && dots > units ? RoundHalfAway(std::min(dots, 1e6)) : units;
}

} // namespace

CaptionBlock LayOutCaption(const std::string& caption, const std::string& title, int width, int height,
                           double dots_per_inch, int line_height, const CaptionWidth& text_width)
{
    CaptionBlock block;
    const int side = ScreenMargin(20, dots_per_inch), foot = ScreenMargin(6, dots_per_inch),
              gap = ScreenMargin(2, dots_per_inch);
    block.room = width - 2 * side;
    block.line_height = line_height;
    std::vector<std::string> lines;
    // Title lines go in first, so they stand above the caption in the finished block.
    if (!title.empty())
        lines = BreakTextLine(title, {}, block.room, text_width);
    if (!caption.empty()) {
        for (const std::string& line : BreakBetweenFields(caption, ", ", block.room, text_width)) {
            // The first break only separates fields; a single field can still be wider than the
            // room, and this second pass splits it.
            const std::vector<std::string> parts = BreakTextLine(line, {}, block.room, text_width);
            lines.insert(lines.end(), parts.begin(), parts.end());
        }
    }
    const int count = static_cast<int>(lines.size());
    // Works upward from the foot. At 96 dots an inch with height 600 and two lines of 14, top is
    // 600 - 6 - 28 - 2 = 564; the second line starts at 580 and ends at 594, 6 above the foot.
    block.top = height - foot - count * line_height - std::max(0, count - 1) * gap;
    // Without lines the foot margin is dropped too, so an empty block takes nothing from the
    // picture's height.
    if (count == 0)
        block.top = height;
    for (int k = 0; k < count; ++k)
        block.lines.push_back({lines[static_cast<std::size_t>(k)], side, block.top + k * (line_height + gap)});
    return block;
}

namespace {

const AtomType* TypeOf(int atom)
{
    if (atom < 1 || atom > GeneratedAtomCount())
        return nullptr;
    // Type numbers start at 1. An atom whose number is 0 or beyond the types has no type, and the
    // callers supply a default for the null.
    const int t = genat[atom - 1].type_index;
    if (t < 1 || t > atom_type_count)
        return nullptr;
    return &atom_types[t - 1];
}

} // namespace

int AtomShade(int atom)
{
    const AtomType* type = TypeOf(atom);
    // The clamp also guards AtomColour, which uses the result directly as a subscript of
    // grey_shade_colours.
    return type ? std::max(0, std::min(15, type->shade)) : 0;
}

std::uint32_t AtomColour(int atom, bool monochrome)
{
    if (monochrome)
        return grey_shade_colours[AtomShade(atom)];
    const AtomType* type = TypeOf(atom);
    return type ? PackRgb(type->red, type->green, type->blue) : PackRgb(255, 255, 255);
}

namespace {

// Fine series: every shade twice; coarse series: the shades at the even
// entries, intermediate steps at the odd ones.
const std::uint8_t kHalftonePatterns[kHalftonePatternCount][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},
    {0x88, 0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00}, {0x88, 0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}, {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0x88, 0x00, 0xAA, 0x00, 0x88, 0x00, 0xAA, 0x00}, {0x88, 0x00, 0xAA, 0x00, 0x88, 0x00, 0xAA, 0x00},
    {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00}, {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00},
    {0xAA, 0x44, 0xAA, 0x00, 0xAA, 0x44, 0xAA, 0x00}, {0xAA, 0x44, 0xAA, 0x00, 0xAA, 0x44, 0xAA, 0x00},
    {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11}, {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11},
    {0xAA, 0x44, 0xAA, 0x55, 0xAA, 0x44, 0xAA, 0x55}, {0xAA, 0x44, 0xAA, 0x55, 0xAA, 0x44, 0xAA, 0x55},
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0xAA, 0x55, 0xEE, 0x55, 0xAA, 0x55, 0xEE, 0x55}, {0xAA, 0x55, 0xEE, 0x55, 0xAA, 0x55, 0xEE, 0x55},
    {0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55}, {0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55},
    {0xBB, 0x55, 0xFF, 0x55, 0xBB, 0x55, 0xFF, 0x55}, {0xBB, 0x55, 0xFF, 0x55, 0xBB, 0x55, 0xFF, 0x55},
    {0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55}, {0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55},
    {0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF, 0xFF}, {0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    // Coarse series.
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x80, 0x80, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},
    {0x80, 0x80, 0x00, 0x00, 0x08, 0x08, 0x00, 0x00}, {0xC0, 0x80, 0x00, 0x00, 0x08, 0x08, 0x00, 0x00},
    {0xC0, 0x80, 0x00, 0x00, 0x0C, 0x08, 0x00, 0x00}, {0xC0, 0x80, 0x00, 0x08, 0x0C, 0x08, 0x00, 0x80},
    {0xC1, 0x80, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x80}, {0xC1, 0x80, 0x00, 0x0C, 0x1C, 0x08, 0x00, 0xC0},
    {0xC1, 0x81, 0x00, 0x0C, 0x1C, 0x18, 0x00, 0xC0}, {0xC1, 0x80, 0x00, 0x1C, 0x1C, 0x18, 0x00, 0xC1},
    {0xC1, 0xC1, 0x00, 0x1C, 0x1C, 0x1C, 0x00, 0xC1}, {0xE3, 0xC1, 0x00, 0x1C, 0x1E, 0x1C, 0x00, 0xC1},
    {0xE3, 0xC1, 0x00, 0x1C, 0x3E, 0x1C, 0x00, 0xC1}, {0xE3, 0xC1, 0x08, 0x1C, 0x3E, 0x1C, 0x80, 0xC1},
    {0xE3, 0xC1, 0x88, 0x1C, 0x3E, 0x1C, 0x88, 0xC1}, {0xE3, 0xC3, 0x88, 0x1E, 0x3E, 0x1C, 0x88, 0xE1},
    {0xE3, 0xC3, 0x88, 0x1E, 0x3E, 0x3C, 0x88, 0xE1}, {0xE3, 0xC3, 0x88, 0x3E, 0x3E, 0x3C, 0x88, 0xE3},
    {0xE3, 0xE3, 0x88, 0x3E, 0x3E, 0x3E, 0x88, 0xE3}, {0xE3, 0xE3, 0x8C, 0x3E, 0x3E, 0x3E, 0x98, 0xE3},
    {0xE3, 0xE3, 0xCC, 0x3E, 0x3E, 0x3E, 0x99, 0xE3}, {0xE3, 0xE3, 0xCD, 0x3E, 0x3E, 0x3E, 0xD9, 0xE3},
    {0xE3, 0xE3, 0xEF, 0x3E, 0x3E, 0x3E, 0xF9, 0xE3}, {0xE3, 0xE3, 0xFF, 0x3E, 0x3E, 0x3E, 0xFF, 0xE3},
    {0xE3, 0xF3, 0xFF, 0x3F, 0x3E, 0x7E, 0xFF, 0xE3}, {0xE3, 0xF7, 0xFF, 0x3F, 0x3E, 0x7E, 0xFF, 0xF7},
    {0xE3, 0xF7, 0xFF, 0x7F, 0x3E, 0x7F, 0xFF, 0xFF}, {0xF3, 0xF7, 0xFF, 0xFF, 0x3F, 0x7F, 0xFF, 0xFF},
    {0xF3, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
};

} // namespace

const std::uint8_t* HalftonePattern(int index)
{
    // An index outside the table gives the nearest end entry, so the returned pointer always has
    // eight rows behind it.
    return kHalftonePatterns[std::max(0, std::min(kHalftonePatternCount - 1, index))];
}

int HalftoneIndex(int shade)
{
    shade = std::max(0, std::min(15, shade));
    // Runs against the shade: 15 gives 0, 14 gives 2 and 1 gives 28. Shade 0 would give 30 by the
    // formula, hence its own case. The result is for the fine series; add 32 for the coarse one.
    return shade == 0 ? 31 : 2 * (15 - shade);
}

bool UnitCellCorners(double y[8], double z[8])
{
    // With translation switched off along all three axes there is no cell to show, even if the
    // option is on.
    if (!AtomPlotParams.show_unit_cell || (no_translation_a == 1 && no_translation_b == 1 && no_translation_c == 1))
        return false;
    // The atoms have the centroid subtracted, so the cell's origin must be moved by the same
    // amount or the box would not sit around them.
    const double oy = -atom_centroid[1], oz = -atom_centroid[2];
    // Each cell vector is a column of the matrix; rows 1 and 2 are its y and z, and row 0, the
    // depth, is not needed for a flat picture.
    const double a[2] = {primitive_cell_vectors[1][0], primitive_cell_vectors[2][0]};
    const double b[2] = {primitive_cell_vectors[1][1], primitive_cell_vectors[2][1]};
    const double c[2] = {primitive_cell_vectors[1][2], primitive_cell_vectors[2][2]};
    for (int which = 0; which < 8; ++which) {
        // The bits of the corner's number choose the vectors added: corner 0 is the origin, corner
        // 5 is a + c and corner 7 is a + b + c. Two corners whose numbers differ in one bit share
        // an edge.
        y[which] = oy + ((which & 1) ? a[0] : 0.0) + ((which & 2) ? b[0] : 0.0) + ((which & 4) ? c[0] : 0.0);
        z[which] = oz + ((which & 1) ? a[1] : 0.0) + ((which & 2) ? b[1] : 0.0) + ((which & 4) ? c[1] : 0.0);
    }
    return true;
}

// An empty text_size is allowed and leaves the labels out. Bonds get no entry, since their lines
// run between atoms that are already listed.
std::vector<DrawnExtent> DrawnExtents(const LabelSize& text_size)
{
    std::vector<DrawnExtent> extents;
    const double r = AtomPlotParams.atom_radius;
    const int n = PlottedAtomCount();
    for (int j = 1; j <= n; ++j) {
        double x, y, z;
        if (!AtomPosition(j, x, y, z))
            continue;
        // The absolute value keeps reach from being negative; FitExtents relies on that for a span
        // that grows with the scale.
        extents.push_back({y, z, std::fabs(r), 0.0, 0.0});
        const std::string label = AtomLabelText(j);
        if (!label.empty() && text_size) {
            double width = 0.0, height = 0.0;
            text_size(label, width, height);
            // The label is an entry apart from the disc because its half size is in device units
            // and must not be multiplied by the scale.
            extents.push_back({y, z, 0.0, width / 2.0, height / 2.0});
        }
        const AtomDisplacement d = DisplacementOf(j);
        if (d.drawn()) {
            double y1, z1, y2, z2;
            DisplacementLine(d, y, z, r, y1, z1, y2, z2);
            // Only the outer end is needed, as the inner one starts from the disc entered above.
            if (std::isfinite(y2) && std::isfinite(z2))
                extents.push_back({y2, z2, 0.0, 0.0, 0.0});
        }
    }
    double cy[8], cz[8];
    if (UnitCellCorners(cy, cz))
        for (int k = 0; k < 8; ++k)
            if (std::isfinite(cy[k]) && std::isfinite(cz[k]))
                extents.push_back({cy[k], cz[k], 0.0, 0.0, 0.0});
    return extents;
}

namespace {

// The span of the extents along one axis at a scale, in device units
// from the model origin: from low to high.
void Span(const std::vector<DrawnExtent>& extents, bool across, double scale, double& low, double& high)
{
    low = HUGE_VAL;
    high = -HUGE_VAL;
    for (const DrawnExtent& e : extents) {
        const double at = across ? e.y : e.z, pad = across ? e.pad_y : e.pad_z;
        // Position and reach are scaled, the pad is not. A point at 2 with reach 0.5 and pad 8 at
        // scale 10 covers 15 - 8 = 7 to 25 + 8 = 33.
        low = std::min(low, (at - e.reach) * scale - pad);
        high = std::max(high, (at + e.reach) * scale + pad);
    }
}

} // namespace

// Until a scale is found the outputs stay untouched; after that, false can still come back with
// them written, if a centre is not finite.
bool FitExtents(const std::vector<DrawnExtent>& extents, double half_width, double half_height, double& scale,
                double& centre_y, double& centre_z)
{
    if (extents.empty())
        return false;
    const double fraction = AtomPlotParams.window_fraction;
    const double room[2] = {fraction * 2.0 * half_width, fraction * 2.0 * half_height};
    // The span grows with the scale; without texts it is the model span
    // times the scale, which bounds the scale from above.
    double upper = HUGE_VAL;
    for (int axis = 0; axis < 2; ++axis) {
        double low = HUGE_VAL, high = -HUGE_VAL;
        for (const DrawnExtent& e : extents) {
            const double at = axis == 0 ? e.y : e.z;
            low = std::min(low, at - e.reach);
            high = std::max(high, at + e.reach);
        }
        // An axis without model size sets no bound. With model spans of 10 and 5 and room for 400
        // and 300, the bounds are 40 and 60, and the smaller one, 40, holds.
        if (high - low > 0.0)
            upper = std::min(upper, room[axis] / (high - low));
    }
    // If neither axis had a size, upper is still infinite and no scale can be derived, as for a
    // lone point.
    if (!(upper > 0.0) || !std::isfinite(upper))
        return false;
    auto fits = [&](double s) {
        for (int axis = 0; axis < 2; ++axis) {
            double low, high;
            Span(extents, axis == 0, s, low, high);
            if (high - low > room[axis])
                return false;
        }
        return true;
    };
    // At scale 0 just the pads remain, so this fails when a label alone is too large for the room.
    // It also establishes that lower = 0 fits, which the bisection starts from.
    if (!fits(0.0))
        return false;
    double lower = 0.0;
    if (fits(upper)) {
        lower = upper;
    } else {
        // Throughout, lower fits and upper does not. Each step halves the gap, so 60 steps bring
        // it down to about the precision of a double, and taking lower as the answer guarantees a
        // scale that was tested to fit.
        for (int k = 0; k < 60; ++k) {
            const double middle = 0.5 * (lower + upper);
            (fits(middle) ? lower : upper) = middle;
        }
    }
    // Lower is still 0 if no scale tried was small enough; stopping here also prevents the
    // divisions by scale below.
    if (!(lower > 0.0))
        return false;
    scale = lower;
    double low, high;
    Span(extents, true, scale, low, high);
    // The middle is found in device units and divided back into model units, because labels shift
    // it by an amount that depends on the scale. A span from 7 to 33 at scale 10 has its centre at
    // 2.0.
    centre_y = 0.5 * (low + high) / scale;
    Span(extents, false, scale, low, high);
    centre_z = 0.5 * (low + high) / scale;
    return std::isfinite(centre_y) && std::isfinite(centre_z);
}
