#include "view/structure_renderer_gui.h"

#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "engine/internal_coordinates.h"
#include "model/model_settings.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "spectra/device_drawing_gui.h"
#include "symmetry/state.h"
#include "view/structure_plot.h"
#include "view/structure_view.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

std::array<wxBitmap*, 64> halftone_bitmaps = {};
int halftone_bitmaps_built = 0;

namespace {

// Device coordinates stay within what a device context draws safely.
int DeviceCoordinate(double value)
{
    constexpr double kLimit = 1 << 24;
    if (!(value < kLimit))
        value = kLimit;
    if (!(value > -kLimit))
        value = -kLimit;
    return RoundHalfAway(value);
}

int ScreenX(double y) { return DeviceCoordinate((y + centering_offset_x) * plot_scale + plot_centre_x); }
int ScreenY(double z) { return DeviceCoordinate(plot_centre_y - (z + centering_offset_y) * plot_scale); }

// The box of the disc of radius r about (y, z) on device 0, in the
// context's whole units: its top left corner and its size.
void DiscBox(double r, double y, double z, int& left, int& top, int& size)
{
    left = DeviceCoordinate((y + centering_offset_x - r) * plot_scale + plot_centre_x);
    top = DeviceCoordinate(plot_centre_y - (z + centering_offset_y + r) * plot_scale);
    size = DeviceCoordinate(2.0 * r * plot_scale);
}

// Device 2: a model point in the page's dots as they are written, whole
// dots across the picture and up it (whichever way the page lies), and a
// point in those dots back in model units.
void PsViewDots(double y, double z, int& across, int& up)
{
    int x = 0, down = 0;
    PsViewPoint(y, z, x, down);
    across = output_portrait ? x : down;
    up = output_portrait ? -down : x;
}
void ModelOfPsViewDots(double across, double up, double& y, double& z)
{
    const double aspect = output_aspect > 0.0 ? output_aspect : 1.0;
    const double u = output_portrait ? (across - output_center_x) / aspect : across - output_center_y;
    const double v = output_portrait ? up + output_center_y : (up - output_center_x) / aspect;
    y = u / output_scale - centering_offset_x;
    z = v / output_scale - centering_offset_y;
}

// A disc as the device draws it, in model units: its middle and radius
// where the device's whole units put them (device 0 the context's box of
// the disc, device 2 the dots written), which may lie a unit from the
// atom's own place. What shows of a disc, and how far a label stands from
// it, is measured on this.
struct DrawnCircle {
    double y = 0.0, z = 0.0, radius = 0.0;
};
DrawnCircle DiscAsDrawn(int device, double r, double y, double z)
{
    DrawnCircle c;
    if (device == kPlotDevicePostScript) {
        int across = 0, up = 0;
        PsViewDots(y, z, across, up);
        ModelOfPsViewDots(across, up, c.y, c.z);
        c.radius = RoundHalfAway(r * output_scale) / output_scale;
        return c;
    }
    int left = 0, top = 0, size = 0;
    DiscBox(r, y, z, left, top, size);
    // The toolkit's printer contexts (its own printing and its PostScript
    // back end) draw an ellipse a unit narrower than its box, its middle
    // and its radius in whole units from the box's corner.
    double middle = size / 2.0, radius = size / 2.0;
    if (output_device == kOutputPrinter && size > 0)
        middle = radius = (size - 1) / 2;
    c.y = (left + middle - plot_centre_x) / plot_scale - centering_offset_x;
    c.z = (plot_centre_y - top - middle) / plot_scale - centering_offset_y;
    c.radius = radius / plot_scale;
    return c;
}

wxColour ColourOf(std::uint32_t packed)
{
    return wxColour(static_cast<unsigned char>(GetRgbComponent(packed, 0)),
                    static_cast<unsigned char>(GetRgbComponent(packed, 1)),
                    static_cast<unsigned char>(GetRgbComponent(packed, 2)));
}

wxColour ColourOf(const int* rgb) { return ColourOf(PackRgb(rgb[0], rgb[1], rgb[2])); }

// A pen width in dots of device 0: truncate(inches * dpi + 0.5).
int PenWidth(double inches, double dpi)
{
    const double dots = inches * dpi + 0.5;
    if (!(dots >= 0.0))
        return 0;
    return dots > 1000.0 ? 1000 : static_cast<int>(dots);
}

// Where a label's letters lie within its text extent in font, in the
// device's units from the extent's top left corner (right and bottom one
// past the ink): the text drawn on a bitmap of its own in the same font,
// and the box of its ink, each pixel that a black-and-white picture turns
// black (a fifth covered). The whole extent when nothing is drawn.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
InkBox LabelInk(wxFont font, const wxString& label, int width, int height)
{
    InkBox box{0, 0, width, height};
    if (!font.IsOk() || width <= 0 || height <= 0)
        return box;
    // A font of at most 64 pixels: the ink's place scales with the size.
    if (font.GetPixelSize().y > 64)
        font.SetPixelSize(wxSize(0, 64));
    wxBitmap bitmap(1, 1, 24);
    wxMemoryDC measure(bitmap);
    measure.SetFont(font);
    wxCoord w = 0, h = 0;
    measure.GetTextExtent(label, &w, &h);
    if (w <= 0 || h <= 0)
        return box;
    measure.SelectObject(wxNullBitmap);
    bitmap = wxBitmap(w, h, 24);
    measure.SelectObject(bitmap);
    measure.SetBackground(*wxWHITE_BRUSH);
    measure.Clear();
    measure.SetTextForeground(*wxBLACK);
    measure.DrawText(label, 0, 0);
    measure.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image.GetGreen(x, y) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return box;
    // In whole units of the device, outward; exact where the font was
    // measured at its own size.
    const auto down = [](int at, int to, int from) {
        return static_cast<int>(static_cast<long long>(at) * to / from);
    };
    const auto up = [](int at, int to, int from) {
        return static_cast<int>((static_cast<long long>(at) * to + from - 1) / from);
    };
    return {down(left, width, w), down(top, height, h), up(right + 1, width, w), up(bottom + 1, height, h)};
}

// A label on a white box (black and white): its font, its text extent,
// its ink within the extent and the margin the box leaves around the ink.
struct BoxedLabel {
    FaceFont font;
    int font_height = 0;
    int width = 0, height = 0;
    InkBox ink;
    int margin = 1;
    int BoxWidth() const { return ink.right - ink.left + 2 * margin; }
    int BoxHeight() const { return ink.bottom - ink.top + 2 * margin; }
};

// The share of its disc that must show beside the discs drawn after it
// (nearer the viewer, or as near and later in the draw order) for an atom
// to take a label in black and white: a fifth. What shows of a disc less
// covered than that is a sliver beside a nearer disc, which a reader does
// not tell from that disc's rim; a label there would name an atom that
// cannot be seen.
constexpr double kShownDiscShare = 0.2;

// The discs of the plotted atoms as a draw shows them on its device, in
// model units: where each stands as the device draws it (DiscAsDrawn) and
// the share of it that the discs drawn after it leave uncovered, counted
// on a grid of points over the disc. The discs are found by cells a disc
// wide, so that a place's neighbours are found without a look at every
// atom.
class ShownDiscs {
public:
    // From the draw order; r is every atom's radius.
    void Build(const std::vector<int>& order, int device, double r)
    {
        discs_.clear();
        cells_.clear();
        const std::size_t atoms = static_cast<std::size_t>(std::max(PlottedAtomCount(), 0)) + 1;
        shown_.assign(atoms, 0.0);
        at_.assign(atoms, -1);
        radius_ = DiscAsDrawn(device, r, 0.0, 0.0).radius;
        const double radius = radius_;
        cell_ = 2.0 * radius_;
        if (!(cell_ > 0.0) || !std::isfinite(cell_))
            return;
        for (int item : order) {
            double x, y, z;
            if (item <= draw_bond_base && item >= 1 && item < static_cast<int>(shown_.size()) &&
                AtomPosition(item, x, y, z)) {
                const DrawnCircle drawn = DiscAsDrawn(device, r, y, z);
                at_[static_cast<std::size_t>(item)] = static_cast<int>(discs_.size());
                discs_.push_back({item, drawn.y, drawn.z});
            }
        }
        for (std::size_t i = 0; i < discs_.size(); ++i)
            cells_[Key(Cell(discs_[i].y), Cell(discs_[i].z))].push_back(static_cast<int>(i));
        // The points of a grid of 24 x 24 over the disc's box that lie in
        // the disc, as fractions of the radius.
        static const std::vector<std::pair<double, double>> points = [] {
            constexpr int kGrid = 24;
            std::vector<std::pair<double, double>> inside;
            for (int a = 0; a < kGrid; ++a)
                for (int b = 0; b < kGrid; ++b) {
                    const double u = -1.0 + (2 * a + 1.0) / kGrid, v = -1.0 + (2 * b + 1.0) / kGrid;
                    if (u * u + v * v < 1.0)
                        inside.push_back({u, v});
                }
            return inside;
        }();
        std::vector<const Disc*> later;
        for (std::size_t i = 0; i < discs_.size(); ++i) {
            const Disc& d = discs_[i];
            later.clear();
            Within(d.y - cell_, d.z - cell_, d.y + cell_, d.z + cell_, [&](int k) {
                const Disc& e = discs_[static_cast<std::size_t>(k)];
                const double dy = e.y - d.y, dz = e.z - d.z;
                if (static_cast<std::size_t>(k) > i && dy * dy + dz * dz < cell_ * cell_)
                    later.push_back(&e);
            });
            std::size_t free = 0;
            for (const auto& p : points) {
                const double py = d.y + p.first * radius, pz = d.z + p.second * radius;
                bool covered = false;
                for (const Disc* e : later)
                    if ((py - e->y) * (py - e->y) + (pz - e->z) * (pz - e->z) < radius * radius) {
                        covered = true;
                        break;
                    }
                free += !covered;
            }
            shown_[static_cast<std::size_t>(d.atom)] = static_cast<double>(free) / static_cast<double>(points.size());
        }
    }

    // The share of the atom's disc that shows: 0 for an atom not drawn.
    double Shown(int atom) const
    {
        return atom >= 1 && atom < static_cast<int>(shown_.size()) ? shown_[static_cast<std::size_t>(atom)] : 0.0;
    }

    // Where the atom's disc is drawn; false for an atom not drawn.
    bool Centre(int atom, double& y, double& z) const
    {
        if (atom < 1 || atom >= static_cast<int>(at_.size()) || at_[static_cast<std::size_t>(atom)] < 0)
            return false;
        const Disc& d = discs_[static_cast<std::size_t>(at_[static_cast<std::size_t>(atom)])];
        y = d.y;
        z = d.z;
        return true;
    }

    // Every disc's radius as drawn.
    double Radius() const { return radius_; }

    // Calls visit(atom, y, z) for each drawn disc whose middle lies in the
    // rectangle from (y0, z0) to (y1, z1).
    template <class Visit>
    void Discs(double y0, double z0, double y1, double z1, Visit visit) const
    {
        Within(y0, z0, y1, z1, [&](int k) {
            const Disc& d = discs_[static_cast<std::size_t>(k)];
            if (d.y >= y0 && d.y <= y1 && d.z >= z0 && d.z <= z1)
                visit(d.atom, d.y, d.z);
        });
    }

private:
    struct Disc {
        int atom;
        double y, z;
    };
    long long Cell(double value) const
    {
        const double c = std::floor(value / cell_);
        return c < -1e12 ? -1000000000000LL : c > 1e12 ? 1000000000000LL : static_cast<long long>(c);
    }
    static long long Key(long long across, long long down) { return across * 2000003LL + down; }
    // Calls visit(index) for the discs in the cells that the rectangle
    // meets (and others beside), or for every disc where those cells are
    // more than the discs.
    template <class Visit>
    void Within(double y0, double z0, double y1, double z1, Visit visit) const
    {
        const long long a0 = Cell(y0), a1 = Cell(y1), b0 = Cell(z0), b1 = Cell(z1);
        if (!(a1 >= a0 && b1 >= b0))
            return;
        if (static_cast<double>(a1 - a0 + 1) * static_cast<double>(b1 - b0 + 1) > static_cast<double>(discs_.size())) {
            for (std::size_t k = 0; k < discs_.size(); ++k)
                visit(static_cast<int>(k));
            return;
        }
        for (long long a = a0; a <= a1; ++a)
            for (long long b = b0; b <= b1; ++b) {
                const auto found = cells_.find(Key(a, b));
                if (found != cells_.end())
                    for (int k : found->second)
                        visit(k);
            }
    }

    double cell_ = 0.0;
    double radius_ = 0.0;
    std::vector<Disc> discs_;      // in the draw order
    std::vector<double> shown_;    // by atom number
    std::vector<int> at_;          // by atom number: its place in discs_, or -1
    std::unordered_map<long long, std::vector<int>> cells_;
};

// What one draw sets up once: pens, brushes by colour or stipple and the
// font height. Each item selects its own pen and brush, whatever the item
// before left selected.
struct DrawSetup {
    int device = 0;
    wxDC* dc = nullptr;
    bool stipples = false;
    bool monochrome = false;
    wxPen rim, bond, vector, cell;
    double ps_rim = 0, ps_bond = 0, ps_vector = 0, ps_cell = 0;
    int font_height = 0;
    // The label font as selected: a copy taken from the context would name
    // the installed face, not the one asked for, in a metafile.
    FaceFont label_font;
    int frame_width = 0;   // the picture's width, which the caption is broken to
    double dpi = 96.0;     // of device 0
    std::unordered_map<std::uint32_t, wxBrush> brushes;
    std::unordered_map<std::string, BoxedLabel> boxed;   // by the label's text
    // Black-and-white labels: the discs as the picture shows them, and the
    // width of a blank in the label font, in device units.
    ShownDiscs discs;
    double blank = 0.0;

    void Select(const wxPen& pen, const wxBrush& brush = *wxTRANSPARENT_BRUSH) { SelectPenAndBrush(*dc, pen, brush); }
    // The brush of an atom: its colour, its grey, or its stipple.
    const wxBrush& AtomBrush(int atom)
    {
        std::uint32_t key;
        if (stipples)
            key = 0x1000000u + static_cast<std::uint32_t>(OutputSettings.pattern_series == 32 ? 32 : 0) +
                  static_cast<std::uint32_t>(HalftoneIndex(AtomShade(atom)));
        else
            key = AtomColour(atom, monochrome);
        auto found = brushes.find(key);
        if (found != brushes.end())
            return found->second;
        wxBrush brush;
        if (stipples && halftone_bitmaps[key - 0x1000000u])
            brush = wxBrush(*halftone_bitmaps[key - 0x1000000u]);
        else
            brush = wxBrush(ColourOf(key & 0xFFFFFFu));
        return brushes.emplace(key, brush).first->second;
    }
};

DrawSetup* setup = nullptr;

std::map<int, BoxedLabelPlace> boxed_label_places;

// The smallest size a label on a white box takes, in points: smaller
// letters do not read in one bit a pixel.
constexpr double kSmallestBoxedLabelPoints = 9.0;
// The share of its disc's width that a label's box may take: the disc
// shows over three twentieths of its width on either side.
constexpr double kBoxedLabelShare = 0.7;
// Atoms closer than this (Angstrom) stand at one place.
constexpr double kSamePlace = 0.01;

BoxedLabel MeasureBoxedLabel(const wxDC& dc, const wxString& label, const FaceFont& font)
{
    BoxedLabel boxed;
    boxed.font = font;
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(label, &w, &h, nullptr, nullptr, &font);
    boxed.width = w;
    boxed.height = h;
    boxed.ink = LabelInk(font, label, w, h);
    boxed.margin = std::max(1, static_cast<int>(h) / 12);
    return boxed;
}

// A label on a white box in the label font (font, of font_height) or,
// where its box would take more than its share of the disc's width (a
// small frame, where the disc is little larger than the letters), at the
// largest smaller height that leaves the disc showing on both sides, down
// to nine points.
BoxedLabel FitBoxedLabel(const wxDC& dc, const std::string& text, const FaceFont& font, int font_height,
                         double dots_per_inch)
{
    const wxString label = FromBytes(text);
    BoxedLabel boxed = MeasureBoxedLabel(dc, label, font);
    boxed.font_height = font_height;
    const double room = kBoxedLabelShare * 2.0 * AtomPlotParams.atom_radius * plot_scale;
    const int smallest = std::max(1, static_cast<int>(kSmallestBoxedLabelPoints * dots_per_inch / 72.0));
    while (boxed.BoxWidth() > room && boxed.font_height > smallest) {
        const double fits = boxed.font_height * room / boxed.BoxWidth();
        const int height = std::max(smallest, std::min(boxed.font_height - 1, static_cast<int>(fits)));
        boxed = MeasureBoxedLabel(dc, label, FontOfDeviceHeight(AtomPlotParams.label_font.face, height, dc));
        boxed.font_height = height;
    }
    return boxed;
}

// The same, measured once a draw for each text.
const BoxedLabel& BoxLabel(const wxDC& dc, const std::string& text)
{
    auto found = setup->boxed.find(text);
    if (found != setup->boxed.end())
        return found->second;
    return setup->boxed.emplace(text, FitBoxedLabel(dc, text, setup->label_font, setup->font_height, setup->dpi))
        .first->second;
}

// The size of the PostScript label font, in dots.
double PostScriptLabelSize()
{
    return std::abs(AtomPlotParams.label_font.point_size) * PostScriptSettings.dots_per_inch / 72.0;
}

// The margin of a PostScript label's box across its letters at a size, in
// dots: a twelfth of the size, as on the other devices.
int PostScriptLabelMargin(double size) { return std::max(1, RoundHalfAway(size / 12.0)); }

// A PostScript label on its white box, in the page's whole dots across
// and up from the point on which lab centres the text (its base line
// shift dots below): the box holds the letters' outlines (PsTextInkBox)
// and the margins, a twelfth of the size across them and a dot above and
// below, rounded outward. The same box is placed and drawn.
struct PsLabelBox {
    int left = 0, bottom = 0, right = 0, top = 0;
    int shift = 0;
    int Width() const { return right - left; }
    int Height() const { return top - bottom; }
};
PsLabelBox PsLabelBoxOf(const std::string& text, double size)
{
    PsLabelBox box;
    box.shift = 2 * (RoundHalfAway(size) / 2) / 3;
    const double half = PsTextWidth(text, size) / 2.0;
    const PsTextInk ink = PsTextInkBox(text, size);
    const int margin = PostScriptLabelMargin(size);
    box.left = static_cast<int>(std::floor(ink.left - half - margin));
    box.right = static_cast<int>(std::ceil(ink.right - half + margin));
    box.bottom = static_cast<int>(std::floor(ink.bottom - box.shift - 1.0));
    box.top = static_cast<int>(std::ceil(ink.top - box.shift + 1.0));
    return box;
}

// The size of a PostScript label on a white box: the label font's, or the
// largest smaller one, down to nine points, at which the box (PsLabelBoxOf)
// takes no more than its share of the disc's width.
double BoxedPostScriptLabelSize(const std::string& text, double font)
{
    const double room = kBoxedLabelShare * 2.0 * RoundHalfAway(AtomPlotParams.atom_radius * output_scale);
    const auto box = [&text](double size) { return PsLabelBoxOf(text, size).Width(); };
    if (box(font) <= room)
        return font;
    const double smallest = std::min(font, kSmallestBoxedLabelPoints * PostScriptSettings.dots_per_inch / 72.0);
    // The box grows with the size: halve the interval between a size that
    // fits and one that does not.
    double fits = smallest, too_large = font;
    if (box(fits) > room)
        return smallest;
    for (int step = 0; step < 30; ++step) {
        const double middle = (fits + too_large) / 2.0;
        (box(middle) <= room ? fits : too_large) = middle;
    }
    return fits;
}

// Black-and-white labels stand on white boxes (DrawLabel).
bool LabelsBoxed(int device)
{
    return device == kPlotDevicePostScript ? PostScriptSettings.black_and_white != 0 : output_monochrome != 0;
}

// The segment from (y1, z1) to (y2, z2) meets the rectangle of half sizes
// (half_y, half_z) about (cy, cz): the segment clipped to the rectangle's
// slabs, one axis after the other, leaves something.
bool SegmentMeetsBox(double y1, double z1, double y2, double z2, double cy, double cz, double half_y, double half_z)
{
    double from = 0.0, to = 1.0;
    const double start[2] = {y1 - cy, z1 - cz}, step[2] = {y2 - y1, z2 - z1}, half[2] = {half_y, half_z};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(step[axis]) < 1e-12) {
            if (std::fabs(start[axis]) > half[axis])
                return false;
            continue;
        }
        double a = (-half[axis] - start[axis]) / step[axis], b = (half[axis] - start[axis]) / step[axis];
        if (a > b)
            std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
        if (from > to)
            return false;
    }
    return true;
}

// How many of the picture's other things a box of half sizes (half_y,
// half_z) about (cy, cz) would cover, in model units: the lines of the
// bonds and of the displacements, and the discs of the atoms but atom.
int ThingsUnderBox(int atom, double cy, double cz, double half_y, double half_z)
{
    int count = 0;
    const double r = AtomPlotParams.atom_radius;
    for (int j = 1; j <= PlottedAtomCount(); ++j) {
        double x, y, z;
        if (!AtomPosition(j, x, y, z))
            continue;
        if (j != atom) {
            const double dy = std::max(std::fabs(y - cy) - half_y, 0.0), dz = std::max(std::fabs(z - cz) - half_z, 0.0);
            count += dy * dy + dz * dz < r * r;
        }
        const AtomDisplacement d = DisplacementOf(j);
        if (d.drawn()) {
            double y1, z1, y2, z2;
            DisplacementLine(d, y, z, r, y1, z1, y2, z2);
            count += std::isfinite(y2) && std::isfinite(z2) && SegmentMeetsBox(y1, z1, y2, z2, cy, cz, half_y, half_z);
        }
    }
    for (int k = 1; k <= located_bond_count; ++k) {
        double y1, z1, y2, z2;
        if (IsBondDrawn(k) && BondEndPoints(k, y1, z1, y2, z2))
            count += SegmentMeetsBox(y1, z1, y2, z2, cy, cz, half_y, half_z);
    }
    return count;
}

// Two boxes of labels (model units) closer than gap: a label drawn at one
// would touch or cover the other.
bool LabelBoxesMeet(const BoxedLabelPlace& a, const BoxedLabelPlace& b, double gap)
{
    return std::fabs(a.y - b.y) < a.half_width + b.half_width + gap &&
           std::fabs(a.z - b.z) < a.half_height + b.half_height + gap;
}

// The distance from a label's box to the disc of radius r about (y, z),
// in model units: 0 where they meet.
double BoxToDisc(const BoxedLabelPlace& box, double y, double z, double r)
{
    const double dy = std::max(std::fabs(y - box.y) - box.half_width, 0.0),
                 dz = std::max(std::fabs(z - box.z) - box.half_height, 0.0);
    return std::max(std::sqrt(dy * dy + dz * dz) - r, 0.0);
}

// A box of box_width x box_height device units as the device draws it
// when it is to stand about (y, z): in its whole units, given back in
// model units. The same for the box it gives.
using DrawnLabelBox = std::function<BoxedLabelPlace(double y, double z)>;

// Where a boxed label of box_width x box_height device units stands for an
// atom whose disc is radius device units across each way, at scale device
// units a model unit, the box as drawn: on the disc while the box takes no
// more than its share of the disc's width (the disc shows on both sides),
// else beside the disc, on the first side (right, left, below, above, the
// corners, then the sides slid along the disc) where it covers no line and
// no other disc, or the side where it covers the fewest. A reader pairs a
// label with the disc nearest to it and reads two labels close together
// as one word: a place is taken only where the box stands a blank of the
// label font and two device units nearer its own disc than any other that
// shows (what shows of a disc too covered to show reads as the rim of the
// disc before it), and as far from every label placed before; all measured
// on the discs and the box where the device draws them. False when no such
// place is left, the label left out.
bool PlaceBoxedLabel(int atom, double radius, double scale, double box_width, double box_height,
                     const DrawnLabelBox& drawn, BoxedLabelPlace& place)
{
    double y = 0.0, z = 0.0;
    if (!(scale > 0.0) || !setup || !setup->discs.Centre(atom, y, z))
        return false;
    const double gap = (setup->blank + 2.0) / scale;
    const auto free_of_labels = [&](const BoxedLabelPlace& at) {
        for (const auto& placed : boxed_label_places)
            if (LabelBoxesMeet(at, placed.second, gap))
                return false;
        return true;
    };
    const double r = setup->discs.Radius();
    const auto nearest_its_own = [&](const BoxedLabelPlace& at) {
        const double own = BoxToDisc(at, y, z, r);
        const double reach = own + gap + r;
        bool nearest = true;
        setup->discs.Discs(at.y - at.half_width - reach, at.z - at.half_height - reach, at.y + at.half_width + reach,
                           at.z + at.half_height + reach, [&](int other, double oy, double oz) {
                               if (other != atom && setup->discs.Shown(other) >= kShownDiscShare &&
                                   BoxToDisc(at, oy, oz, r) < own + gap)
                                   nearest = false;
                           });
        return nearest;
    };
    place = drawn(y, z);
    if (box_width <= kBoxedLabelShare * 2.0 * radius && free_of_labels(place) && nearest_its_own(place))
        return true;
    const double space = std::max(2.0, box_height / 6.0);
    const double across = (radius + space + box_width / 2.0) / scale,
                 down = (radius + space + box_height / 2.0) / scale;
    const double slant = (radius * 0.7 + space) / scale;
    const double corner_y = slant + box_width / 2.0 / scale, corner_z = slant + box_height / 2.0 / scale;
    // Then each side's box slid along the disc by half its size, which
    // still touches the disc's side.
    const double half_y = box_width / 2.0 / scale, half_z = box_height / 2.0 / scale;
    const double sides[16][2] = {{across, 0.0},          {-across, 0.0},          {0.0, -down},
                                 {0.0, down},            {corner_y, -corner_z},   {-corner_y, -corner_z},
                                 {corner_y, corner_z},   {-corner_y, corner_z},   {across, half_z},
                                 {across, -half_z},      {-across, half_z},       {-across, -half_z},
                                 {half_y, -down},        {-half_y, -down},        {half_y, down},
                                 {-half_y, down}};
    int fewest = -1;
    BoxedLabelPlace best = place;
    for (const auto& side : sides) {
        const BoxedLabelPlace at = drawn(y + side[0], z + side[1]);
        if (!free_of_labels(at) || !nearest_its_own(at))
            continue;
        const int covered = ThingsUnderBox(atom, at.y, at.z, at.half_width, at.half_height);
        if (fewest < 0 || covered < fewest) {
            fewest = covered;
            best = at;
        }
        if (covered == 0)
            break;
    }
    place = best;
    return fewest >= 0;
}

// A box of width x height units on device 0 standing about (y, z): its top
// left corner in the context's whole units, and the box there in model
// units.
BoxedLabelPlace DeviceLabelAt(double y, double z, int width, int height, int& left, int& top)
{
    left = DeviceCoordinate((y + centering_offset_x) * plot_scale + plot_centre_x - width / 2.0);
    top = DeviceCoordinate(plot_centre_y - (z + centering_offset_y) * plot_scale - height / 2.0);
    BoxedLabelPlace place;
    place.y = (left + width / 2.0 - plot_centre_x) / plot_scale - centering_offset_x;
    place.z = (plot_centre_y - top - height / 2.0) / plot_scale - centering_offset_y;
    place.half_width = width / 2.0 / plot_scale;
    place.half_height = height / 2.0 / plot_scale;
    return place;
}

// That box standing about (y, z): the point lab centres the text on, in
// the page's whole dots across and up, and the box there in model units.
BoxedLabelPlace PsLabelAt(const PsLabelBox& box, double y, double z, int& across, int& up)
{
    const double s = output_scale;
    PsViewDots(y - (box.left + box.right) / 2.0 / s, z - (box.bottom + box.top) / 2.0 / s, across, up);
    BoxedLabelPlace place;
    ModelOfPsViewDots(across + (box.left + box.right) / 2.0, up + (box.bottom + box.top) / 2.0, place.y, place.z);
    place.half_width = box.Width() / 2.0 / s;
    place.half_height = box.Height() / 2.0 / s;
    return place;
}

void DrawLabel(int device, int atom, double y, double z)
{
    const std::string text = AtomLabelText(atom);
    if (text.empty())
        return;
    if (device == kPlotDevicePostScript) {
        int px = 0, py = 0;
        PsViewPoint(y, z, px, py);
        const std::string shown = "(" + PsEscape(text) + ") ";
        const auto at = [&](int shift) {
            return output_portrait ? FormatString("%d %d", py + shift, px) : FormatString("%d %d", px - shift, py);
        };
        if (!PostScriptSettings.black_and_white) {
            PsWriteLine(shown + at(2 * AtomPlotParams.label_font.device_height / 3) + " lab");
            return;
        }
        // A white box behind the text, around its letters' outlines and a
        // hair more, at a size that leaves the disc showing on both sides.
        const double font = PostScriptLabelSize();
        const double size = BoxedPostScriptLabelSize(text, font);
        const PsLabelBox box = PsLabelBoxOf(text, size);
        BoxedLabelPlace place;
        int across = 0, up = 0;
        if (!PlaceBoxedLabel(atom, RoundHalfAway(AtomPlotParams.atom_radius * output_scale), output_scale,
                             box.Width(), box.Height(),
                             [&box](double cy, double cz) {
                                 int a = 0, u = 0;
                                 return PsLabelAt(box, cy, cz, a, u);
                             },
                             place))
            return;
        boxed_label_places[atom] = place;
        PsLabelAt(box, place.y, place.z, across, up);
        // The page's dots: across and up run along x and up y (upright),
        // or up x and across y (on its side).
        px = output_portrait ? across : up;
        py = output_portrait ? -up : across;
        const int x0 = output_portrait ? across + box.left : up + box.bottom,
                  x1 = output_portrait ? across + box.right : up + box.top,
                  y0 = output_portrait ? -(up + box.top) : across + box.left,
                  y1 = output_portrait ? -(up + box.bottom) : across + box.right;
        if (size != font)
            PsWriteLine(FormatString("/%s findfont %f scalefont setfont", kPsPageFont, size));
        PsSetGray(1.0);
        PsWriteLine(FormatString("%d %d %d %d blab", x0, y0, x1, y1));
        PsSetGray(0.0);
        PsWriteLine(shown + at(box.shift) + " lab");
        if (size != font)
            PsWriteLine(FormatString("/%s findfont %f scalefont setfont", kPsPageFont, font));
        return;
    }
    wxDC* dc = current_dc;
    const wxString label = FromBytes(text);
    if (setup && setup->monochrome) {
        // On a grey or a stipple black text does not read: it stands on a
        // white box, no larger than its letters and a hair around them,
        // so that the atom's disc shows around it.
        const BoxedLabel& boxed = BoxLabel(*dc, text);
        const int width = boxed.BoxWidth(), height = boxed.BoxHeight();
        BoxedLabelPlace place;
        if (!PlaceBoxedLabel(atom, AtomPlotParams.atom_radius * plot_scale, plot_scale, width, height,
                             [width, height](double cy, double cz) {
                                 int left = 0, top = 0;
                                 return DeviceLabelAt(cy, cz, width, height, left, top);
                             },
                             place))
            return;
        boxed_label_places[atom] = place;
        dc->SetFont(boxed.font);
        // The text within its box where its letters' ink stands a margin
        // from the box's edges, so that the disc shows alike on every
        // side.
        int left = 0, top = 0;
        DeviceLabelAt(place.y, place.z, width, height, left, top);
        setup->Select(*wxTRANSPARENT_PEN, *wxWHITE_BRUSH);
        dc->DrawRectangle(left, top, width, height);
        setup->Select(setup->rim);
        DrawTextOn(*dc, label, left + boxed.margin - boxed.ink.left, top + boxed.margin - boxed.ink.top);
        dc->SetFont(setup->label_font);
        return;
    }
    wxCoord w = 0, h = 0;
    dc->GetTextExtent(label, &w, &h);
    DrawTextOn(*dc, label, ScreenX(y) - w / 2, ScreenY(z) - h / 2);
}

// The label font: selected on device 0 (and kept in the draw's setup, if
// any), written on device 2. Returns the font height in device units.
int SelectLabelFont(int device, double dpi)
{
    PlotFont& font = AtomPlotParams.label_font;
    const int size = std::abs(font.point_size);
    int height = size;
    if (AtomPlotParams.label_mode != 0 || AtomPlotParams.show_title) {
        if (device == kPlotDevicePostScript) {
            const double e = size * PostScriptSettings.dots_per_inch / 72.0;
            height = RoundHalfAway(e);
            PsWriteLine(FormatString("/%s findfont %f scalefont setfont", kPsPageFont, e));
        } else {
            height = static_cast<int>(size * dpi / 72.0);
            const FaceFont selected = FontOfDeviceHeight(font.face, height, *current_dc);
            current_dc->SetFont(selected);
            if (setup)
                setup->label_font = selected;
        }
    }
    font.device_height = height / 2;
    return height;
}

void DrawUnitCell(int device)
{
    double corner_y[8], corner_z[8];
    if (!UnitCellCorners(corner_y, corner_z))
        return;
    auto corner = [&](int which, double& y, double& z) {
        y = corner_y[which];
        z = corner_z[which];
    };
    static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                      {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    if (device == kPlotDevicePostScript) {
        PsSetLineWidth(setup->ps_cell);
        SetPostScriptRgb(AtomPlotParams.cell_rgb[0], AtomPlotParams.cell_rgb[1], AtomPlotParams.cell_rgb[2]);
    } else {
        setup->Select(setup->cell);
    }
    for (const auto& edge : kEdges) {
        double y1, z1, y2, z2;
        corner(edge[0], y1, z1);
        corner(edge[1], y2, z2);
        if (std::isfinite(y1) && std::isfinite(z1) && std::isfinite(y2) && std::isfinite(z2))
            DrawPlotLine(device, y1, z1, y2, z2);
    }
}

// The disc of an atom on current_dc with the selected pen and brush.
void FillDisc(double radius, double y, double z)
{
    int left = 0, top = 0, size = 0;
    DiscBox(radius, y, z, left, top, size);
    current_dc->DrawEllipse(left, top, size, size);
}

void DrawBondItem(int device, int bond)
{
    if (!IsBondDrawn(bond))
        return;
    double y1, z1, y2, z2;
    if (!BondEndPoints(bond, y1, z1, y2, z2))
        return;
    if (device == kPlotDevicePostScript) {
        PsSetLineWidth(setup->ps_bond);
        SetPostScriptRgb(0, 0, 0);
    } else {
        setup->Select(setup->bond);
    }
    DrawPlotLine(device, y1, z1, y2, z2);
}

void DrawDisplacement(int device, const AtomDisplacement& d, double y, double z, double r)
{
    if (!d.drawn())
        return;
    double y1, z1, y2, z2;
    DisplacementLine(d, y, z, r, y1, z1, y2, z2);
    if (device == kPlotDevicePostScript) {
        PsSetLineWidth(setup->ps_vector);
        SetPostScriptRgb(AtomPlotParams.vector_rgb[0], AtomPlotParams.vector_rgb[1], AtomPlotParams.vector_rgb[2]);
    } else {
        setup->Select(setup->vector);
    }
    DrawPlotLine(device, y1, z1, y2, z2);
}

void DrawAtomItem(int device, int atom)
{
    double x, y, z;
    if (!AtomPosition(atom, x, y, z))
        return;
    const double r = AtomPlotParams.atom_radius;
    const AtomDisplacement d = DisplacementOf(atom);
    if (!d.in_front())
        DrawDisplacement(device, d, y, z, r);
    if (device == kPlotDevicePostScript) {
        PsSetLineWidth(setup->ps_rim);
        if (PostScriptSettings.black_and_white) {
            PsSetGray((15 - AtomShade(atom)) / 15.0);
        } else {
            const std::uint32_t colour = AtomColour(atom, false);
            SetPostScriptRgb(GetRgbComponent(colour, 0), GetRgbComponent(colour, 1), GetRgbComponent(colour, 2));
        }
    } else if (setup->stipples) {
        // The stipple is laid without a pen, then the rim drawn over it: with
        // a pen of odd width the toolkit shifts a shape by half a pixel, and
        // the pattern would be sampled between its pixels (grey, not black
        // and white).
        setup->Select(*wxTRANSPARENT_PEN, setup->AtomBrush(atom));
        FillDisc(r, y, z);
        setup->Select(setup->rim);
    } else {
        setup->Select(setup->rim, setup->AtomBrush(atom));
    }
    DrawAtom(device, r, y, z, atom);
    if (AtomPlotParams.secondary_atoms == 1 && atom > primary_atom_count) {
        if (device != kPlotDevicePostScript)
            setup->Select(setup->rim);
        const double a = 0.8 * r;
        DrawPlotLine(device, y, z + r, y + a, z - a / 2);
        DrawPlotLine(device, y + a, z - a / 2, y - a, z - a / 2);
        DrawPlotLine(device, y - a, z - a / 2, y, z + r);
    }
    if (d.in_front())
        DrawDisplacement(device, d, y, z, r);
}

bool CaptionShown()
{
    return AtomPlotParams.show_title && plot_window_painted == 1 && modes_available && !StructureCaption().empty();
}

// The caption block of a picture of width x height device units with the
// label font selected, lines as tall as the font. Without a caption no
// line, its top at the foot.
CaptionBlock CaptionOf(int device, int width, int height, int font_height)
{
    if (!CaptionShown()) {
        CaptionBlock none;
        none.top = height;
        return none;
    }
    if (device == kPlotDevicePostScript) {
        const double size = PostScriptLabelSize();
        return LayOutCaption(StructureCaption(), model_title, width, height, PostScriptSettings.dots_per_inch,
                             RoundHalfAway(size), [size](const std::string& text) {
                                 return static_cast<int>(std::ceil(PsTextWidth(text, size)));
                             });
    }
    return LayOutCaption(StructureCaption(), model_title, width, height,
                         output_dots_per_inch > 0.0 ? output_dots_per_inch : 96.0, font_height,
                         [](const std::string& text) {
                             wxCoord text_width = 0, text_height = 0;
                             current_dc->GetTextExtent(FromBytes(text), &text_width, &text_height);
                             return static_cast<int>(text_width);
                         });
}

// The height the caption's lines take at the foot of a frame of
// 2 half_width x 2 half_height device units, with a line between them and
// the picture; 0 without a caption. The label font is selected.
double CaptionRoom(int device, double half_width, double half_height, int font_height)
{
    // The caption's lines stand from the frame's foot up (DrawCaption).
    const int height = RoundHalfAway(2.0 * half_height);
    const CaptionBlock block = CaptionOf(device, RoundHalfAway(2.0 * half_width), height, font_height);
    return block.lines.empty() ? 0.0 : height - block.top + block.line_height;
}

// The screen's fit: the scale of the atoms alone (which no turn changes),
// in the part of the drawing area above the caption, the origin in that
// part's middle.
void FitOnScreen(double half_width, double half_height, int font_height)
{
    const double caption = CaptionRoom(kPlotDeviceContext, half_width, half_height, font_height);
    FitPlotScale(half_width, std::max(half_height - caption / 2.0, 0.5), &plot_scale);
    if (plot_scale > 0.0 && std::isfinite(plot_scale))
        centering_offset_y = caption / 2.0 / plot_scale;
}

// The measures of labels' texts on device 0 that the frame checks keep
// from one check to the next while a KeptLabelMeasures lives, by what was
// measured, the font and the text; none otherwise.
std::unordered_map<std::string, std::pair<int, int>>* kept_label_measures = nullptr;

// A measure (width and height) of text in the label font at height device
// units: the one kept, or the one measure takes, kept.
template <class Measure>
std::pair<int, int> KeptMeasure(char what, int height, const std::string& text, Measure measure)
{
    if (!kept_label_measures)
        return measure();
    std::string key(1, what);
    key += std::to_string(height) + '\n' + AtomPlotParams.label_font.face + '\n' + text;
    const auto known = kept_label_measures->find(key);
    if (known != kept_label_measures->end())
        return known->second;
    return kept_label_measures->emplace(std::move(key), measure()).first->second;
}

// The fit of an output's picture to its frame: the scale and the model
// point in the middle of the frame above the caption; fitted false where
// the texts alone take more than the room.
struct OutputFit {
    bool fitted = false;
    double scale = 0.0, centre_y = 0.0, centre_z = 0.0;
    double caption = 0.0;   // the height the caption's lines take
};

// That fit on everything drawn, labels and displacement lines included,
// for a frame of 2 half_width x 2 half_height device units. The label font
// is selected.
OutputFit FitOutputPicture(int device, double half_width, double half_height, int font_height)
{
    OutputFit fit;
    fit.caption = CaptionRoom(device, half_width, half_height, font_height);
    const double room_half_height = half_height - fit.caption / 2.0;
    const double ps_size = PostScriptLabelSize();
    const LabelSize size = [&](const std::string& text, double& width, double& height) {
        if (device == kPlotDevicePostScript) {
            width = PsTextWidth(text, ps_size);
            height = ps_size;
            return;
        }
        const std::pair<int, int> extent = KeptMeasure('e', font_height, text, [&text] {
            wxCoord w = 0, h = 0;
            current_dc->GetTextExtent(FromBytes(text), &w, &h);
            return std::make_pair(static_cast<int>(w), static_cast<int>(h));
        });
        width = extent.first;
        height = extent.second;
    };
    // A label's box measured once a fit for each text (labels repeat).
    std::map<std::string, std::pair<double, double>> boxes;
    fit.fitted = FitExtents(DrawnExtents(size), half_width, room_half_height, fit.scale, fit.centre_y, fit.centre_z);
    if (fit.fitted && LabelsBoxed(device)) {
        // A boxed label too wide for its disc at this scale stands beside
        // it (PlaceBoxedLabel), on any side: the fit gives it room all
        // round. A smaller scale only makes the discs smaller.
        const double dpi = output_dots_per_inch > 0.0 ? output_dots_per_inch : 96.0;
        const double first = fit.scale;
        // Device 0: every box in the smallest font, made once.
        const int smallest_height =
            std::min(font_height, std::max(1, static_cast<int>(kSmallestBoxedLabelPoints * dpi / 72.0)));
        FaceFont smallest_font;
        const LabelSize beside = [&](const std::string& text, double& width, double& height) {
            const auto known = boxes.find(text);
            if (known != boxes.end()) {
                width = known->second.first;
                height = known->second.second;
                return;
            }
            double box_width = 0.0, box_height = 0.0, radius = 0.0;
            if (device == kPlotDevicePostScript) {
                const double smallest =
                    std::min(ps_size, kSmallestBoxedLabelPoints * PostScriptSettings.dots_per_inch / 72.0);
                const PsLabelBox box = PsLabelBoxOf(text, smallest);
                box_width = box.Width();
                box_height = box.Height();
                radius = RoundHalfAway(AtomPlotParams.atom_radius * first);
            } else {
                const std::pair<int, int> box = KeptMeasure('b', smallest_height, text, [&] {
                    if (!smallest_font.IsOk())
                        smallest_font =
                            FontOfDeviceHeight(AtomPlotParams.label_font.face, smallest_height, *current_dc);
                    const BoxedLabel boxed = MeasureBoxedLabel(*current_dc, FromBytes(text), smallest_font);
                    return std::make_pair(boxed.BoxWidth(), boxed.BoxHeight());
                });
                box_width = box.first;
                box_height = box.second;
                radius = AtomPlotParams.atom_radius * first;
            }
            size(text, width, height);
            if (box_width > kBoxedLabelShare * 2.0 * radius) {
                const double gap = std::max(2.0, box_height / 6.0);
                width = std::max(width, 2.0 * (radius + gap + box_width));
                height = std::max(height, 2.0 * (radius + gap + box_height));
            }
            boxes[text] = {width, height};
        };
        OutputFit beside_fit = fit;
        if (FitExtents(DrawnExtents(beside), half_width, room_half_height, beside_fit.scale, beside_fit.centre_y,
                       beside_fit.centre_z))
            fit = beside_fit;
    }
    return fit;
}

// Fits the picture of an output (a page, a file) to its frame
// (FitOutputPicture): the scale, and the centring offsets that put the
// middle of the drawing in the middle of the frame above the caption's
// lines, with a line between, when it is shown. The label font is
// selected. On the screen FitOnScreen; without a fit, the scale of the
// atoms alone, centred on the origin.
void FitToFrame(int device, double half_width, double half_height, int font_height)
{
    centering_offset_x = centering_offset_y = 0.0;
    if (output_device == kOutputScreen) {
        if (device == kPlotDeviceContext && current_dc)
            FitOnScreen(half_width, half_height, font_height);
        else
            FitPlotScale(half_width, half_height, &plot_scale);
        return;
    }
    const OutputFit fit = FitOutputPicture(device, half_width, half_height, font_height);
    if (fit.fitted) {
        plot_scale = fit.scale;
        centering_offset_x = -fit.centre_y;
        centering_offset_y = fit.caption / 2.0 / fit.scale - fit.centre_z;
        return;
    }
    FitPlotScale(half_width, half_height, &plot_scale);
}

void DrawCaption(int device)
{
    if (!AtomPlotParams.show_title || plot_window_painted != 1 || !modes_available)
        return;
    const std::string caption = StructureCaption();
    if (caption.empty())
        return;
    if (device == kPlotDevicePostScript)
        SetPostScriptRgb(0, 0, 0);
    else
        current_dc->SetBackgroundMode(AtomPlotParams.label_background == 1 ? wxBRUSHSTYLE_SOLID
                                                                            : wxBRUSHSTYLE_TRANSPARENT);
    // Too wide for the picture, the caption breaks between its fields and
    // the title between its words. PostScript places a text by its base
    // line, which lies as far above the line's foot as the font's
    // descenders reach.
    const CaptionBlock block = CaptionOf(device, setup->frame_width, drawing_area_height, setup->font_height);
    const int base = device == kPlotDevicePostScript ? RoundHalfAway(0.78 * block.line_height) : 0;
    for (const CaptionLine& line : block.lines)
        DeviceDrawText(device, line.text, line.x, line.y + base);
    if (device != kPlotDevicePostScript)
        current_dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

} // namespace

const std::map<int, BoxedLabelPlace>& BoxedLabelPlaces() { return boxed_label_places; }

KeptLabelMeasures::KeptLabelMeasures() : owner_(kept_label_measures == nullptr)
{
    if (owner_)
        kept_label_measures = new std::unordered_map<std::string, std::pair<int, int>>;
}

KeptLabelMeasures::~KeptLabelMeasures()
{
    if (owner_) {
        delete kept_label_measures;
        kept_label_measures = nullptr;
    }
}

int BoxedLabelHeight(const wxDC& dc, const std::string& text, int font_height, double dots_per_inch)
{
    // Only the height is asked: the name the font was asked by plays no part.
    return FitBoxedLabel(dc, text, FaceFont(dc.GetFont(), wxString()), font_height, dots_per_inch).font_height;
}

void FitStructureToFrame(double half_width, double half_height)
{
    if (!current_dc)
        return;
    modes_available = mode_counts[0] > 0 ? 1 : 0;
    const int font_height = SelectLabelFont(kPlotDeviceContext, output_dots_per_inch > 0.0 ? output_dots_per_inch : 96.0);
    FitToFrame(kPlotDeviceContext, half_width, half_height, font_height);
}

void BuildHalftonePatterns()
{
    if (halftone_bitmaps_built)
        return;
    for (int index = 0; index < kHalftonePatternCount; ++index) {
        const std::uint8_t* rows = HalftonePattern(index);
        // Black where a bit is 0, white where it is 1 (a colour pattern, not
        // the toolkit's one-bit stipple, whose colours vary by platform).
        wxImage image(8, 8);
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const unsigned char level = (rows[row] & (1u << column)) ? 255 : 0;
                image.SetRGB(column, row, level, level, level);
            }
        halftone_bitmaps[static_cast<std::size_t>(index)] = new wxBitmap(image, 24);
    }
    halftone_bitmaps_built = 1;
}

void ReleaseHalftoneBitmaps()
{
    for (wxBitmap*& bitmap : halftone_bitmaps) {
        delete bitmap;
        bitmap = nullptr;
    }
    halftone_bitmaps_built = 0;
}

void SetPostScriptRgb(double red, double green, double blue)
{
    if (PostScriptSettings.black_and_white) {
        PsSetGray(0.0);
        return;
    }
    ps_rgb[0] = red / 255.0;
    ps_rgb[1] = green / 255.0;
    ps_rgb[2] = blue / 255.0;
    PsSetRgbColor();
}

void DrawScreenLine(double y1, double z1, double y2, double z2)
{
    current_dc->DrawLine(ScreenX(y1), ScreenY(z1), ScreenX(y2), ScreenY(z2));
}

void DrawPlotLine(int device, double y1, double z1, double y2, double z2)
{
    if (device == kPlotDevicePostScript) {
        PsMoveToView(y1, z1);
        PsLineToView(y2, z2);
        PsStroke();
        return;
    }
    DrawScreenLine(y1, z1, y2, z2);
}

void DrawAtom(int device, double radius, double y, double z, int atom)
{
    if (device == kPlotDevicePostScript) {
        int px = 0, py = 0;
        PsViewPoint(y, z, px, py);
        PsNewPath();
        PsWriteLine(FormatString("%5d %5d %5d 0.0 360.0 a", px, py, RoundHalfAway(radius * output_scale)));
        PsClosePath();
        PsGsave();
        PsFill();
        PsGrestore();
        SetPostScriptRgb(0, 0, 0);
        PsStroke();
    } else {
        FillDisc(radius, y, z);
    }
    if (!LabelsBoxed(device))
        DrawLabel(device, atom, y, z);
}

bool StructureFrameHolds(int device, int width, int height, double dots_per_inch, bool monochrome)
{
    const PlotFont& font = AtomPlotParams.label_font;
    const double size = std::abs(font.point_size) * dots_per_inch / 72.0;
    int line_height = 0;
    CaptionWidth measure;
    if (device == kPlotDevicePostScript) {
        line_height = RoundHalfAway(size);
        measure = [size](const std::string& text) { return static_cast<int>(std::ceil(PsTextWidth(text, size))); };
    } else {
        if (!current_dc)
            return true;
        line_height = static_cast<int>(size);
        current_dc->SetFont(FontOfDeviceHeight(font.face, line_height, *current_dc));
        measure = [](const std::string& text) {
            wxCoord text_width = 0, text_height = 0;
            current_dc->GetTextExtent(FromBytes(text), &text_width, &text_height);
            return static_cast<int>(text_width);
        };
    }
    // A label's width in the label font: kept where measures are kept.
    const CaptionWidth label_width = [&](const std::string& text) {
        if (device == kPlotDevicePostScript)
            return measure(text);
        return KeptMeasure('e', line_height, text, [&] {
                   wxCoord w = 0, h = 0;
                   current_dc->GetTextExtent(FromBytes(text), &w, &h);
                   return std::make_pair(static_cast<int>(w), static_cast<int>(h));
               }).first;
    };
    // The atoms and their labels want two lines of the label font either
    // way.
    if (width < 2 * line_height || height < 2 * line_height)
        return false;
    modes_available = mode_counts[0] > 0 ? 1 : 0;
    if (CaptionShown()) {
        // The caption as DrawCaption lays it out: it takes no more than
        // half the height, as the spectra's texts leave their panels half,
        // and breaks between words, not inside one.
        const CaptionBlock block =
            LayOutCaption(StructureCaption(), model_title, width, height, dots_per_inch, line_height, measure);
        if (block.room <= 0 || 2 * block.top < height)
            return false;
        for (const std::string& text : {model_title, StructureCaption()}) {
            std::size_t from = 0;
            while (from < text.size()) {
                std::size_t end = text.find(' ', from);
                if (end == std::string::npos)
                    end = text.size();
                if (end > from && measure(text.substr(from, end - from)) > block.room)
                    return false;
                from = end + 1;
            }
        }
    }
    if (DrawnExtents(nullptr).empty())
        return true;
    // The structure as the output fits it in the room the caption leaves,
    // the output's state set as the output sets it and put back after.
    const int saved_device = output_device, saved_monochrome = output_monochrome,
              saved_ps_monochrome = PostScriptSettings.black_and_white;
    const double saved_dpi = output_dots_per_inch, saved_ps_dpi = PostScriptSettings.dots_per_inch;
    if (device == kPlotDevicePostScript) {
        output_device = kOutputPostScript;
        PostScriptSettings.black_and_white = monochrome ? 1 : 0;
        PostScriptSettings.dots_per_inch = dots_per_inch;
    } else {
        if (output_device == kOutputScreen)
            output_device = kOutputRaster;
        output_monochrome = monochrome ? 1 : 0;
        output_dots_per_inch = dots_per_inch;
    }
    const OutputFit fit = FitOutputPicture(device, width / 2.0, height / 2.0, line_height);
    output_device = saved_device;
    output_monochrome = saved_monochrome;
    PostScriptSettings.black_and_white = saved_ps_monochrome;
    output_dots_per_inch = saved_dpi;
    PostScriptSettings.dots_per_inch = saved_ps_dpi;
    if (!fit.fitted)
        return false;
    // The structure needs the room in which its labels read: any two atoms,
    // side by side across the view, stand so far apart that their labels
    // in the label font, each on its atom, do not meet. Less room, and the
    // structure shrinks to a knot under labels that run together.
    struct Labelled {
        double x, y, z, half_width;
    };
    std::vector<Labelled> labelled;
    std::map<std::string, double> half_widths;   // labels repeat
    double widest = 0.0;
    for (int j = 1; j <= PlottedAtomCount(); ++j) {
        double x, y, z;
        const std::string text = AtomLabelText(j);
        if (text.empty() || !AtomPosition(j, x, y, z))
            continue;
        auto known = half_widths.find(text);
        if (known == half_widths.end())
            known = half_widths.emplace(text, label_width(text) / 2.0).first;
        labelled.push_back({x, y, z, known->second});
        widest = std::max(widest, known->second);
    }
    // Only atoms nearer than two of the widest half labels can fail: along
    // the depth, sorted, the others are passed over.
    std::sort(labelled.begin(), labelled.end(), [](const Labelled& a, const Labelled& b) { return a.x < b.x; });
    const double reach = 2.0 * widest / fit.scale;
    for (std::size_t i = 0; i < labelled.size(); ++i)
        for (std::size_t k = i + 1; k < labelled.size() && labelled[k].x - labelled[i].x <= reach; ++k) {
            const Labelled &a = labelled[i], &b = labelled[k];
            const double distance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                                              (a.z - b.z) * (a.z - b.z));
            // Atoms at one place have one label's room.
            if (distance > kSamePlace && fit.scale * distance < a.half_width + b.half_width)
                return false;
        }
    return true;
}

void DrawStructure(int clear_background, int device)
{
    modes_available = mode_counts[0] > 0 ? 1 : 0;
    const bool postscript = device == kPlotDevicePostScript;
    if (!postscript && !current_dc)
        return;
    DrawSetup draw;
    draw.device = device;
    draw.dc = current_dc;
    draw.monochrome = !postscript && output_monochrome;
    // Metafiles and the toolkit's printer contexts fill with one colour only
    // (a stipple comes out solid black): their atoms take flat greys, which
    // a printer halftones itself.
    draw.stipples = draw.monochrome && output_device != kOutputMetafile && output_device != kOutputPrinter;
    if (draw.stipples)
        BuildHalftonePatterns();

    wxDC* dc = current_dc;
    if (!postscript) {
        if (clear_background) {
            dc->SetBackground(wxBrush(ColourOf(AtomPlotParams.background_rgb)));
            dc->Clear();
        }
        dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc->SetTextForeground(*wxBLACK);
    }

    // Pens (device 0) or line widths in dots (PostScript).
    const double dpi = output_dots_per_inch > 0.0 ? output_dots_per_inch : 96.0;
    if (postscript) {
        const double ps_dpi = PostScriptSettings.dots_per_inch;
        draw.ps_rim = AtomPlotParams.rim_width * ps_dpi;
        draw.ps_bond = AtomPlotParams.bond_width * ps_dpi;
        draw.ps_vector = AtomPlotParams.vector_width * ps_dpi;
        draw.ps_cell = AtomPlotParams.cell_width * ps_dpi;
    } else {
        draw.rim = wxPen(*wxBLACK, PenWidth(AtomPlotParams.rim_width, dpi));
        draw.bond = wxPen(*wxBLACK, PenWidth(AtomPlotParams.bond_width, dpi));
        // Black and white has no colour: the displacement lines and the
        // cell are black too.
        const bool mono = draw.monochrome;
        draw.vector = wxPen(mono ? *wxBLACK : ColourOf(AtomPlotParams.vector_rgb),
                            PenWidth(AtomPlotParams.vector_width, dpi));
        draw.cell = wxPen(mono ? *wxBLACK : ColourOf(AtomPlotParams.cell_rgb), PenWidth(AtomPlotParams.cell_width, dpi));
        dc->SetPen(draw.rim);
        dc->SetBrush(*wxWHITE_BRUSH);
    }
    setup = &draw;
    boxed_label_places.clear();
    draw.dpi = dpi;
    draw.font_height = SelectLabelFont(device, dpi);
    if (LabelsBoxed(device) && AtomPlotParams.label_mode != 0) {
        if (postscript) {
            draw.blank = PsTextWidth(" ", PostScriptLabelSize());
        } else {
            wxCoord w = 0, h = 0;
            dc->GetTextExtent(" ", &w, &h);
            draw.blank = w;
        }
    }
    draw.frame_width = RoundHalfAway(2.0 * (postscript && output_portrait ? plot_centre_y : plot_centre_x));

    if (!plot_scale_held) {
        if (postscript) {
            // The centres lie crosswise (plot_centre_y across the page);
            // a landscape page turns the picture.
            const bool upright = output_portrait != 0;
            FitToFrame(device, upright ? plot_centre_y : plot_centre_x, upright ? plot_centre_x : plot_centre_y,
                       draw.font_height);
        } else {
            FitToFrame(device, plot_centre_x, plot_centre_y, draw.font_height);
        }
    }
    if (postscript) {
        output_scale = plot_scale;
        output_center_x = plot_centre_y;
        output_center_y = plot_centre_x;
        output_aspect = 1.0;
    }

    if (!BuildDrawOrder()) {
        wxLogError("Sort-array memory allocation failed");
        setup = nullptr;
        return;
    }
    double radius = 0.0;
    PlotRadius(&radius);
    // Without a plotted atom there is no scale: background and caption only.
    if (radius > 0.0) {
        for (int item : draw_order) {
            if (item > draw_bond_base)
                DrawBondItem(device, item - draw_bond_base);
            else
                DrawAtomItem(device, item);
        }
        DrawUnitCell(device);
        // Boxed labels come last, so that no line of the picture crosses
        // their letters; from the front to the back, so that where labels
        // would meet the nearer atom's keeps the better place; only for
        // atoms whose discs show.
        if (LabelsBoxed(device) && AtomPlotParams.label_mode != 0) {
            draw.discs.Build(draw_order, device, AtomPlotParams.atom_radius);
            for (auto item = draw_order.rbegin(); item != draw_order.rend(); ++item) {
                double x, y, z;
                if (*item <= draw_bond_base && draw.discs.Shown(*item) >= kShownDiscShare &&
                    AtomPosition(*item, x, y, z))
                    DrawLabel(device, *item, y, z);
            }
        }
    }
    DrawCaption(device);
    FreeDrawOrder();
    setup = nullptr;
}
