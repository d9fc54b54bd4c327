// Rock salt as a block of 4 x 4 x 4 cells (512 atoms, 704 with the atoms
// of its outer faces, which bear their primary atoms' labels), seen along
// a cube axis so that most atoms stand hidden behind the front ones in
// columns,
// in black and white at the smallest frame each output road accepts
// (1-bit PNG and BMP files, WMF and EMF files, the EPS file, the printed
// pages as PostScript and PDF): a reader can pair every label with its
// atom.
//   - No label stands for an atom whose disc does not show: a fifth of a
//     disc at least shows (a seventh here, for the rounding of the
//     device's coordinates) beside the discs drawn after it.
//   - Each label's box is nearer its own disc than any other disc that
//     shows (distances from the box as a rectangle to the discs as circles,
//     0 where they meet).
//   - Any two boxes stand a blank of the label font apart, across or down
//     (Times: a quarter of the size).
// The metafiles and the EPS file are read as their readers read them (the
// discs in the order drawn, the white boxes and the text drawn on each;
// Ghostscript runs the EPS file); which disc is which atom follows from
// the atoms' places in the view alone. The raster files and the printed
// pages take the boxes from where the draw put them (BoxedLabelPlaces) and
// the discs from the atoms' places and depths.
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
#include "view/structure_plot.h"
#include "view/structure_renderer_gui.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

const StructureRoadCase kRoads[] = {
    {"png", StructureRoad::kRaster, 3, ".png"},
    {"bmp", StructureRoad::kRaster, 0, ".bmp"},
    {"wmf", StructureRoad::kMetafile, 1, ".wmf"},
    {"emf", StructureRoad::kMetafile, 2, ".emf"},
    {"eps", StructureRoad::kEps, 0, ".eps"},
    {"printed_postscript", StructureRoad::kPrint, 0, ".ps"},
    {"printed_pdf", StructureRoad::kPrint, 1, ".pdf"},
};

// The share of a disc that shows below which it shows nothing a label
// could name.
constexpr double kShows = 1.0 / 7.0;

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

class LabelPairing : public SmallPictureSample, public ::testing::WithParamInterface<StructureRoadCase> {
protected:
    // The smallest frame the road accepts, as its refusal of a frame of an
    // inch square names it. A printed page's frame is checked at a
    // printer's usual resolution before the printer's dialogs.
    bool SmallestFrame(double& across, double& down)
    {
        rec_.Clear();
        SetFrame(1.0, 1.0);
        if (GetParam().road == StructureRoad::kPrint)
            EXPECT_FALSE(FrameHoldsPicture(0, kPlotDeviceContext, 300.0, 300.0, 300.0, true));
        else
            WriteBlackAndWhiteStructure(rec_, GetParam(), dir_.File("refused"), true);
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

    // What the picture written to path shows; its discs named after the
    // atoms.
    bool Read(const std::string& path, double dots_per_inch, std::vector<Disc>& discs, DrawnLabels& labels,
              std::string& why)
    {
        const std::vector<ViewAtom> atoms = ViewAtoms();
        const StructureRoadCase& road = GetParam();
        if (road.road == StructureRoad::kMetafile || road.road == StructureRoad::kEps) {
            if (road.road == StructureRoad::kEps)
                labels = ReadEpsLabels(path, why);
            else if (road.type == 2)
                labels = ReadEnhancedMetafileLabels(ReadWholeFile(path));
            else
                labels = ReadStandardMetafileLabels(ReadWholeFile(path));
            return labels.units_per_inch > 0.0 && NameDiscs(labels.discs, atoms, discs, why);
        }
        // Where the draw put the boxes, and the discs from the back to the
        // front, in device units.
        const double s = plot_scale, r = AtomPlotParams.atom_radius * s;
        std::vector<ViewAtom> back_to_front = atoms;
        std::stable_sort(back_to_front.begin(), back_to_front.end(),
                         [](const ViewAtom& a, const ViewAtom& b) { return a.depth < b.depth; });
        discs.clear();
        for (const ViewAtom& a : back_to_front)
            discs.push_back({{a.y * s, -a.z * s, r}, a.label, 1.0});
        labels = DrawnLabels{};
        labels.units_per_inch = dots_per_inch;
        for (const auto& place : BoxedLabelPlaces()) {
            const BoxedLabelPlace& p = place.second;
            labels.boxes.push_back({(p.y - p.half_width) * s, -(p.z + p.half_height) * s, (p.y + p.half_width) * s,
                                    -(p.z - p.half_height) * s, AtomLabelText(place.first)});
        }
        return true;
    }
};

TEST_P(LabelPairing, SaltBlockAtItsSmallestFrame)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr", [] { SaltBlock(4); }));
    double across = 0.0, down = 0.0;
    ASSERT_TRUE(SmallestFrame(across, down));
    SetFrame(across, down);
    const StructureRoadCase& road = GetParam();
    const std::string path = dir_.File(std::string("salt_block") + road.extension);
    const double dots_per_inch = WriteBlackAndWhiteStructure(rec_, road, path);
    EXPECT_EQ(rec_.All(), "") << "at " << across << " x " << down << " in.";
    if (road.road == StructureRoad::kRaster) {
        const wxImage image = PillowDecoded(path);
        if (image.IsOk())
            SaveBitmapPicture(wxBitmap(image), std::string("label_pairing_salt_block_") + road.name);
    } else if (road.road == StructureRoad::kEps) {
        std::string messages;
        RenderCropped(path, ScreenshotFolder() + "/label_pairing_salt_block_eps.png", 150, messages);
    }
    std::vector<Disc> discs;
    DrawnLabels labels;
    std::string why;
    ASSERT_TRUE(Read(path, dots_per_inch, discs, labels, why)) << why;
    std::printf("%s at %g x %g in.: %zu boxes for %zu discs\n", road.name, across, down, labels.boxes.size(),
                discs.size());
    {
        std::vector<DrawnDisc> drawn;
        for (const Disc& d : discs)
            drawn.push_back(d.drawn);
        const std::vector<double> shown = ShownShares(drawn, 1.0);
        for (std::size_t i = 0; i < discs.size(); ++i)
            discs[i].shown = shown[i];
    }
    const double blank = 0.25 * 10.0 / 72.0 * labels.units_per_inch;
    const std::string where = std::string(road.name) + " at " + std::to_string(across) + " x " +
                              std::to_string(down) + " in.: ";

    int hidden = 0;
    for (const Disc& d : discs)
        hidden += d.shown < kShows;
    EXPECT_GT(hidden, 0) << where << "no atom stands hidden";
    ASSERT_FALSE(labels.boxes.empty()) << where;
    int wrong = 0;
    for (const DrawnBox& box : labels.boxes) {
        const std::string what = where + "the box of " + box.text + " at " + std::to_string(box.left) + ", " +
                                 std::to_string(box.top);
        // Its own disc: the nearest that shows of an atom of its label (a
        // secondary atom bears its primary atom's label).
        const Disc* own = nullptr;
        double own_distance = std::numeric_limits<double>::infinity();
        int named = 0;
        for (const Disc& d : discs)
            if (d.label == box.text) {
                ++named;
                if (d.shown >= kShows && Distance(box, d.drawn) < own_distance) {
                    own = &d;
                    own_distance = Distance(box, d.drawn);
                }
            }
        ASSERT_GT(named, 0) << what << ": no atom of that label";
        EXPECT_NE(own, nullptr) << what << ": the disc of no atom of that label shows";
        if (!own) {
            ++wrong;
            continue;
        }
        const Disc* nearer = nullptr;
        for (const Disc& d : discs)
            if (d.label != box.text && d.shown >= kShows && Distance(box, d.drawn) <= own_distance &&
                (!nearer || Distance(box, d.drawn) < Distance(box, nearer->drawn)))
                nearer = &d;
        if (nearer) {
            ++wrong;
            ADD_FAILURE() << what << " stands " << own_distance << " from its disc and " << Distance(box, nearer->drawn)
                          << " from the disc of " << nearer->label;
        }
    }
    EXPECT_EQ(wrong, 0) << where << "of " << labels.boxes.size() << " boxes";
    for (std::size_t i = 0; i < labels.boxes.size(); ++i)
        for (std::size_t k = i + 1; k < labels.boxes.size(); ++k) {
            const DrawnBox &a = labels.boxes[i], &b = labels.boxes[k];
            const double apart = std::max(std::max(a.left, b.left) - std::min(a.right, b.right),
                                          std::max(a.top, b.top) - std::min(a.bottom, b.bottom));
            EXPECT_GE(apart, blank - 1e-9) << where << "the boxes of " << a.text << " and " << b.text << " stand "
                                           << apart << " apart, a blank " << blank;
        }
}

INSTANTIATE_TEST_SUITE_P(SmallestFrames, LabelPairing, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<StructureRoadCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
