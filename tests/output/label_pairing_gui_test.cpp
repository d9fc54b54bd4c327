// Black-and-white pictures whose labels a reader pairs with their atoms,
// read back from what each output road writes: 1-bit PNG and BMP files,
// WMF and EMF files, the EPS file, and the pages printed as PostScript
// (the toolkit's PostScript back end, and its own printing, which draws
// its PDF pages alike).
//   - Rock salt as a block of 4 x 4 x 4 cells (512 atoms, 704 with the
//     atoms of its outer faces, which bear their primary atoms' labels),
//     seen along a cube axis so that most atoms stand hidden behind the
//     front ones in columns, at the smallest frame each road accepts; and
//     turned a little (7 degrees down and 7 to the right), where discs
//     peek out beside the ones before them, at a frame of 6 inches (7.5 on
//     a printed page).
//   - A pair of discs, one before the other, the one behind showing about
//     a fifth of itself, on the pages drawn at 300 dots an inch: which
//     disc shows, and how far, is a matter of the dots it is drawn at.
// On the picture as drawn:
//   - No label stands for an atom whose disc does not show (a fifth of a
//     disc at least shows beside the discs drawn after it).
//   - Each label's box stands a blank of the label font and two of the
//     device's units nearer its own disc than any other disc that shows
//     (distances from the box as a rectangle to the discs as circles, 0
//     where they meet).
//   - Any two boxes stand a blank apart, across or down.
// The metafiles and the PostScript pages are read as their readers read
// them (the discs in the order drawn, the white boxes and the text drawn on
// each; Ghostscript runs the PostScript); which disc is which atom follows
// from the atoms' places in the view alone. The raster files take the
// boxes from where the draw put them (BoxedLabelPlaces) and the discs from
// the atoms' places as a memory context draws them: each in the box from
// its place less its radius, both rounded to whole units.
#include "black_and_white_structure.h"
#include "drawn_labels.h"
#include "output/graphics_output_gui.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/picture_frame.h"
#include "salt_block.h"
#include "small_picture_sample.h"
#include "spectra/device_drawing_gui.h"
#include "support/gui_harness.h"
#include "view/structure_model.h"
#include "view/structure_plot.h"
#include "view/structure_renderer_gui.h"
#include "view/view_rotation.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

const StructureRoadCase kPng{"png", StructureRoad::kRaster, 3, ".png"};
const StructureRoadCase kBmp{"bmp", StructureRoad::kRaster, 0, ".bmp"};
const StructureRoadCase kWmf{"wmf", StructureRoad::kMetafile, 1, ".wmf"};
const StructureRoadCase kEmf{"emf", StructureRoad::kMetafile, 2, ".emf"};
const StructureRoadCase kEps{"eps", StructureRoad::kEps, 0, ".eps"};
const StructureRoadCase kPrintedPostScript{"printed_postscript", StructureRoad::kPrint, 0, ".ps"};
const StructureRoadCase kPrintedToolkitPostScript{"printed_toolkit_postscript", StructureRoad::kPrint, 2, ".ps"};

// A disc shows where at least a fifth of it does: the share is counted on
// a grid of points, as the draw counts it on a coarser one, so that a disc
// within a hundredth of a fifth may count either way.
constexpr double kShows = 0.2, kShareCounted = 0.01;

// A disc as the picture shows it, with the label of its atom.
struct Disc {
    DrawnDisc drawn;
    std::string label;
    double shown = 1.0;   // the share of it no later disc covers
};

// The distance from a box to a disc: 0 where they meet.
double Distance(const DrawnBox& box, const DrawnDisc& disc)
{
    const double dx = std::max({box.left - disc.x, disc.x - box.right, 0.0}),
                 dy = std::max({box.top - disc.y, disc.y - box.bottom, 0.0});
    return std::max(std::hypot(dx, dy) - disc.radius, 0.0);
}

// The plotted atoms in the view: place across and up, depth, label.
struct ViewAtom {
    double y, z, depth;
    std::string label;
};
std::vector<ViewAtom> ViewAtoms()
{
    std::vector<ViewAtom> atoms;
    for (int j = 1; j <= PlottedAtomCount(); ++j) {
        double x, y, z;
        if (AtomPosition(j, x, y, z))
            atoms.push_back({y, z, x, AtomLabelText(j)});
    }
    return atoms;
}

// Names the discs read from a file after the atoms: the view's places
// mapped onto the discs' middles by the scale and shift that lay the
// atoms' extent on the discs'; where atoms share a place, the one further
// back is drawn first. False when that map does not lay every atom on a
// disc of its own, within two units.
bool NameDiscs(const std::vector<DrawnDisc>& drawn, const std::vector<ViewAtom>& atoms, std::vector<Disc>& discs,
               std::string& why)
{
    discs.clear();
    if (drawn.size() != atoms.size() || drawn.empty()) {
        why = std::to_string(drawn.size()) + " discs for " + std::to_string(atoms.size()) + " atoms";
        return false;
    }
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const DrawnDisc& d : drawn) {
        x0 = std::min(x0, d.x);
        x1 = std::max(x1, d.x);
        y0 = std::min(y0, d.y);
        y1 = std::max(y1, d.y);
    }
    // Across to the right, up to the top of the picture (the device's
    // rows run down).
    std::vector<std::pair<double, double>> uv;
    double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
    for (const ViewAtom& a : atoms) {
        uv.push_back({a.y, -a.z});
        u0 = std::min(u0, a.y);
        u1 = std::max(u1, a.y);
        v0 = std::min(v0, -a.z);
        v1 = std::max(v1, -a.z);
    }
    if (!(u1 > u0)) {
        why = "the atoms stand in one column";
        return false;
    }
    const double scale = (x1 - x0) / (u1 - u0);
    // Atoms at one place (their discs within the rounding of the device's
    // coordinates): from the back, each takes the first disc drawn there
    // that no atom took.
    std::vector<std::size_t> order(atoms.size());
    for (std::size_t j = 0; j < atoms.size(); ++j)
        order[j] = j;
    std::stable_sort(order.begin(), order.end(),
                     [&atoms](std::size_t a, std::size_t b) { return atoms[a].depth < atoms[b].depth; });
    std::vector<std::size_t> of(atoms.size(), 0);   // the disc of each atom
    std::vector<bool> taken(drawn.size(), false);
    for (std::size_t j : order) {
        const double x = x0 + (uv[j].first - u0) * scale, y = y0 + (uv[j].second - v0) * scale;
        std::size_t first = drawn.size();
        for (std::size_t i = 0; i < drawn.size() && first == drawn.size(); ++i)
            if (!taken[i] && std::hypot(drawn[i].x - x, drawn[i].y - y) < 2.0)
                first = i;
        if (first == drawn.size()) {
            why = "no disc left for " + atoms[j].label + " at " + std::to_string(x) + ", " + std::to_string(y);
            return false;
        }
        taken[first] = true;
        of[j] = first;
    }
    discs.resize(drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        discs[i].drawn = drawn[i];
    for (std::size_t j = 0; j < atoms.size(); ++j)
        discs[of[j]].label = atoms[j].label;
    return true;
}

// The discs of the plotted atoms as a memory context draws them, from the
// back to the front, in its units: each an ellipse in the box from its
// place less its radius, rounded to whole units, as wide as twice the
// radius rounded.
std::vector<Disc> MemoryContextDiscs(const std::vector<ViewAtom>& atoms)
{
    const double s = plot_scale, r = AtomPlotParams.atom_radius;
    std::vector<ViewAtom> back_to_front = atoms;
    std::stable_sort(back_to_front.begin(), back_to_front.end(),
                     [](const ViewAtom& a, const ViewAtom& b) { return a.depth < b.depth; });
    std::vector<Disc> discs;
    for (const ViewAtom& a : back_to_front) {
        const double left = std::round((a.y + centering_offset_x - r) * s + plot_centre_x),
                     top = std::round(plot_centre_y - (a.z + centering_offset_y + r) * s),
                     size = std::round(2.0 * r * s);
        discs.push_back({{left + size / 2.0, top + size / 2.0, size / 2.0}, a.label, 1.0});
    }
    return discs;
}

// The frame of a case: the smallest the road accepts, or one of so many
// inches square.
struct PairingCase {
    const char* name;
    StructureRoadCase road;
    bool turned;    // 7 degrees down and 7 to the right, else along a cube axis
    double frame;   // inches; 0 the smallest frame
};
void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.name; }

class LabelPairing : public SmallPictureSample {
protected:
    // The smallest frame the road accepts, as its refusal of a frame of an
    // inch square names it. A printed page's frame is checked at a
    // printer's usual resolution before the printer's dialogs.
    bool SmallestFrame(const StructureRoadCase& road, double& across, double& down)
    {
        rec_.Clear();
        SetFrame(1.0, 1.0);
        if (road.road == StructureRoad::kPrint)
            EXPECT_FALSE(FrameHoldsPicture(0, kPlotDeviceContext, 300.0, 300.0, 300.0, true));
        else
            WriteBlackAndWhiteStructure(rec_, road, dir_.File("refused"), true);
        const std::vector<std::string> shown = rec_.Shown();
        rec_.Clear();
        if (shown.size() != 1u)
            return false;
        const std::string lead = "the smallest frame that holds them is ";
        const std::size_t at = shown[0].find(lead);
        return at != std::string::npos &&
               std::sscanf(shown[0].c_str() + at + lead.size(), "%lf x %lf in.", &across, &down) == 2;
    }

    void SetFrame(double across, double down)
    {
        RasterSettings.frame_across = MetafileSettings.frame_across = PostScriptSettings.frame_across =
            PrintSettings.frame_across = across;
        RasterSettings.frame_down = MetafileSettings.frame_down = PostScriptSettings.frame_down =
            PrintSettings.frame_down = down;
        PostScriptSettings.use_frame = PrintSettings.use_frame = 1;
    }

    // What the picture written to path through road shows; its discs
    // named after the atoms, with the share of each that shows.
    static bool Read(const StructureRoadCase& road, const std::string& path, double dots_per_inch,
                     std::vector<Disc>& discs, DrawnLabels& labels, std::string& why)
    {
        const std::vector<ViewAtom> atoms = ViewAtoms();
        bool named = true;
        if (road.road != StructureRoad::kRaster) {
            if (road.road == StructureRoad::kMetafile)
                labels = road.type == 2 ? ReadEnhancedMetafileLabels(ReadWholeFile(path))
                                        : ReadStandardMetafileLabels(ReadWholeFile(path));
            else
                labels = ReadPostScriptLabels(path, why);
            named = labels.units_per_inch > 0.0 && NameDiscs(labels.discs, atoms, discs, why);
        } else {
            // The raster: where the draw put the boxes, in the device's
            // units.
            discs = MemoryContextDiscs(atoms);
            labels = DrawnLabels{};
            labels.units_per_inch = dots_per_inch;
            const double s = plot_scale;
            const auto across = [s](double y) { return (y + centering_offset_x) * s + plot_centre_x; };
            const auto down = [s](double z) { return plot_centre_y - (z + centering_offset_y) * s; };
            for (const auto& place : BoxedLabelPlaces()) {
                const BoxedLabelPlace& p = place.second;
                labels.boxes.push_back({across(p.y - p.half_width), down(p.z + p.half_height),
                                        across(p.y + p.half_width), down(p.z - p.half_height),
                                        AtomLabelText(place.first)});
            }
        }
        if (!named)
            return false;
        std::vector<DrawnDisc> drawn;
        for (const Disc& d : discs)
            drawn.push_back(d.drawn);
        const std::vector<double> shown = ShownShares(drawn, 0.0);
        for (std::size_t i = 0; i < discs.size(); ++i)
            discs[i].shown = shown[i];
        return true;
    }

    // A blank of the label font drawn through road at dots_per_inch, in
    // the units labels were read in: in PostScript a quarter of the size
    // of Times-Roman; on a device context the blank's width in the font of
    // the label font's height in its units, as a context measures it.
    static double Blank(const StructureRoadCase& road, double dots_per_inch, const DrawnLabels& labels)
    {
        const double size = std::abs(AtomPlotParams.label_font.point_size);
        if (road.road == StructureRoad::kEps)
            return 0.25 * size / 72.0 * labels.units_per_inch;
        wxBitmap bitmap(1, 1, 24);
        wxMemoryDC dc(bitmap);
        dc.SetFont(FontOfDeviceHeight(AtomPlotParams.label_font.face,
                                      static_cast<int>(size * dots_per_inch / 72.0), dc));
        wxCoord width = 0, height = 0;
        dc.GetTextExtent(" ", &width, &height);
        return width * labels.units_per_inch / dots_per_inch;
    }

    // The rules on what the picture shows, drawn at dots_per_inch: each
    // box for an atom of its label whose disc shows, a blank and two of
    // the device's units nearer that disc than any other disc that shows,
    // and a blank from every other box. The number of boxes.
    static std::size_t ExpectPaired(const std::vector<Disc>& discs, const DrawnLabels& labels, double dots_per_inch,
                                    double blank, const std::string& where)
    {
        const double rule = blank + 2.0 * labels.units_per_inch / dots_per_inch;
        // The units the reader gives are rounded to thousandths of a point.
        const double read = 0.01 * labels.units_per_inch / 300.0;
        int wrong = 0;
        for (const DrawnBox& box : labels.boxes) {
            const std::string what = where + "the box of " + box.text + " at " + std::to_string(box.left) + ", " +
                                     std::to_string(box.top);
            // Its own disc: the nearest that shows of an atom of its label
            // (a secondary atom bears its primary atom's label).
            const Disc* own = nullptr;
            double own_distance = std::numeric_limits<double>::infinity();
            int named = 0;
            for (const Disc& d : discs)
                if (d.label == box.text) {
                    ++named;
                    if (d.shown >= kShows - kShareCounted && Distance(box, d.drawn) < own_distance) {
                        own = &d;
                        own_distance = Distance(box, d.drawn);
                    }
                }
            EXPECT_GT(named, 0) << what << ": no atom of that label";
            EXPECT_NE(own, nullptr) << what << ": the disc of no atom of that label shows";
            if (!own) {
                ++wrong;
                continue;
            }
            const Disc* nearer = nullptr;
            for (const Disc& d : discs)
                if (d.label != box.text && d.shown >= kShows + kShareCounted &&
                    Distance(box, d.drawn) < own_distance + rule - read &&
                    (!nearer || Distance(box, d.drawn) < Distance(box, nearer->drawn)))
                    nearer = &d;
            if (nearer) {
                ++wrong;
                ADD_FAILURE() << what << " stands " << own_distance << " from its disc and "
                              << Distance(box, nearer->drawn) << " from the disc of " << nearer->label
                              << " (showing " << nearer->shown << "): not " << rule << " nearer its own";
            }
        }
        EXPECT_EQ(wrong, 0) << where << "of " << labels.boxes.size() << " boxes";
        for (std::size_t i = 0; i < labels.boxes.size(); ++i)
            for (std::size_t k = i + 1; k < labels.boxes.size(); ++k) {
                const DrawnBox &a = labels.boxes[i], &b = labels.boxes[k];
                const double apart = std::max(std::max(a.left, b.left) - std::min(a.right, b.right),
                                              std::max(a.top, b.top) - std::min(a.bottom, b.bottom));
                EXPECT_GE(apart, blank - read) << where << "the boxes of " << a.text << " and " << b.text
                                               << " stand " << apart << " apart, a blank " << blank;
            }
        return labels.boxes.size();
    }
};

class SaltBlockLabels : public LabelPairing, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(SaltBlockLabels, EachBoxStandsNearerItsOwnDisc)
{
    const PairingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr", [] { SaltBlock(4); }));
    if (c.turned) {
        RotateByButton(2, 7.0);
        RotateByButton(4, 7.0);
    }
    double across = c.frame, down = c.frame;
    if (c.frame <= 0.0) {
        ASSERT_TRUE(SmallestFrame(c.road, across, down));
    }
    SetFrame(across, down);
    const std::string path = dir_.File(std::string("salt_block") + c.road.extension);
    const double dots_per_inch = WriteBlackAndWhiteStructure(rec_, c.road, path);
    EXPECT_EQ(rec_.All(), "") << "at " << across << " x " << down << " in.";
    if (c.road.road == StructureRoad::kRaster) {
        const wxImage image = PillowDecoded(path);
        if (image.IsOk())
            SaveBitmapPicture(wxBitmap(image), std::string("label_pairing_") + c.name);
    } else if (c.road.road == StructureRoad::kEps) {
        std::string messages;
        RenderCropped(path, ScreenshotFolder() + "/label_pairing_" + c.name + ".png", 150, messages);
    }
    std::vector<Disc> discs;
    DrawnLabels labels;
    std::string why;
    ASSERT_TRUE(Read(c.road, path, dots_per_inch, discs, labels, why)) << why;
    const std::string where = std::string(c.name) + " at " + std::to_string(across) + " x " +
                              std::to_string(down) + " in.: ";
    int hidden = 0;
    for (const Disc& d : discs)
        hidden += d.shown < kShows;
    EXPECT_GT(hidden, 0) << where << "no atom stands hidden";
    ASSERT_FALSE(labels.boxes.empty()) << where;
    const std::size_t boxes =
        ExpectPaired(discs, labels, dots_per_inch, Blank(c.road, dots_per_inch, labels), where);
    std::printf("%s%zu boxes for %zu discs\n", where.c_str(), boxes, discs.size());
}

const PairingCase kSaltBlockCases[] = {
    {"png_smallest", kPng, false, 0.0},
    {"bmp_smallest", kBmp, false, 0.0},
    {"wmf_smallest", kWmf, false, 0.0},
    {"emf_smallest", kEmf, false, 0.0},
    {"eps_smallest", kEps, false, 0.0},
    {"printed_postscript_smallest", kPrintedPostScript, false, 0.0},
    {"printed_toolkit_postscript_smallest", kPrintedToolkitPostScript, false, 0.0},
    {"png_turned", kPng, true, 6.0},
    {"emf_turned", kEmf, true, 6.0},
    {"wmf_turned", kWmf, true, 6.0},
    {"eps_turned", kEps, true, 6.0},
    {"printed_toolkit_postscript_turned", kPrintedToolkitPostScript, true, 7.5},
};

INSTANTIATE_TEST_SUITE_P(Views, SaltBlockLabels, ::testing::ValuesIn(kSaltBlockCases),
                         [](const ::testing::TestParamInfo<PairingCase>& info) { return std::string(info.param.name); });

// Two sodium atoms, one before the other, the one behind peeking out below
// and to the right of it, amid four chlorine atoms far to the sides, above
// and below, that set the scale (discs of about 10 dots at 300 dots an
// inch, too small for a label on them): the pair is moved by sixteenths of
// a dot along either diagonal until the one behind shows a fifth of itself
// or more on the page, where at the atoms' own places it shows less. Its
// disc then counts: no box may stand nearer it than its own disc, nor
// nearer by less than the rule (which leaves the pair without labels: the
// two discs stand closer than a blank).
class BackDiscShowingAFifth : public LabelPairing, public ::testing::WithParamInterface<StructureRoadCase> {};

TEST_P(BackDiscShowingAFifth, NoBoxStandsNearerItThanItsOwnDisc)
{
    using namespace structure_model;
    const StructureRoadCase& road = GetParam();
    const int sodium = AddType(0, 0, 0, 5), chlorine = AddType(0, 0, 0, 10);
    AtomPlotParams.atom_radius = 0.1;
    const double apart = 0.27 * 0.1, angle = 60.0 * std::acos(-1.0) / 180.0;
    const int front = AddAtom(1.0, 0.0, 0.0, sodium, "Na1");
    const int back = AddAtom(0.0, apart * std::cos(angle), -apart * std::sin(angle), sodium, "Na2");
    AddAtom(1.0, -2.0, 0.0, chlorine, "Cl3");
    AddAtom(1.0, 2.0, 0.0, chlorine, "Cl4");
    AddAtom(1.0, 0.0, 1.0, chlorine, "Cl5");
    AddAtom(1.0, 0.0, -1.0, chlorine, "Cl6");
    SetFrame(2.2, 2.2);
    const double pair[2][2] = {{genat[front - 1].coordinates[1], genat[front - 1].coordinates[2]},
                               {genat[back - 1].coordinates[1], genat[back - 1].coordinates[2]}};
    std::vector<Disc> discs;
    DrawnLabels labels;
    double dots_per_inch = 0.0, scale = 0.0;
    const Disc* behind = nullptr;
    for (int diagonal : {1, -1})
        for (int sixteenth = 0; sixteenth < 16 && !behind; ++sixteenth) {
            // The pair moved by so many sixteenths of a dot across and up
            // or down (the scale known from the first draw).
            const double shift = scale > 0.0 ? sixteenth / 16.0 / scale : 0.0;
            for (int k = 0; k < 2; ++k) {
                GeneratedAtom& a = genat[(k == 0 ? front : back) - 1];
                a.coordinates[1] = pair[k][0] + shift;
                a.coordinates[2] = pair[k][1] + diagonal * shift;
            }
            const std::string path = dir_.File(std::string("pair") + road.extension);
            rec_.Clear();
            dots_per_inch = WriteBlackAndWhiteStructure(rec_, road, path);
            ASSERT_EQ(rec_.All(), "");
            scale = plot_scale;
            std::string why;
            ASSERT_TRUE(Read(road, path, dots_per_inch, discs, labels, why)) << why;
            for (const Disc& d : discs)
                if (d.label == "Na2" && d.shown >= kShows + kShareCounted)
                    behind = &d;
        }
    ASSERT_NE(behind, nullptr) << road.name << ": the disc behind shows less than a fifth wherever it stands";
    // At the atoms' own places it shows less than a fifth.
    for (const ViewDisc& v : ViewDiscs())
        if (v.atom == back) {
            EXPECT_LT(v.shown, kShows - kShareCounted) << road.name;
        }
    const double dot = labels.units_per_inch / dots_per_inch;
    EXPECT_NEAR(behind->drawn.radius, 10.0 * dot, 3.0 * dot) << road.name << ": the disc's radius";
    const std::string where = std::string(road.name) + ", the disc behind showing " + std::to_string(behind->shown) +
                              ": ";
    EXPECT_GE(labels.boxes.size(), 4u) << where << "the chlorine atoms' labels";
    ExpectPaired(discs, labels, dots_per_inch, Blank(road, dots_per_inch, labels), where);
    for (const Disc& d : discs)
        if (d.label == "Na1")
            for (const DrawnBox& box : labels.boxes)
                std::printf("%s%s stands %g from Na1's disc and %g from Na2's\n", where.c_str(), box.text.c_str(),
                            Distance(box, d.drawn), Distance(box, behind->drawn));
}

INSTANTIATE_TEST_SUITE_P(PagesAt300DotsAnInch, BackDiscShowingAFifth,
                         ::testing::Values(kEps, kPrintedToolkitPostScript),
                         [](const ::testing::TestParamInfo<StructureRoadCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
