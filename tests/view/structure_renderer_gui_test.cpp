// The structure picture drawn on an off-screen bitmap at 96 dpi (pixels
// sampled inside discs and thick lines, away from antialiased edges, at
// places computed here from the model), and written as PostScript.
#include "view/structure_renderer_gui.h"

#include "base/utilities.h"

#include "output/output_hooks.h"
#include "output/postscript.h"
#include "spectra/device_drawing_gui.h"
#include "support/gui_harness.h"
#include "support/postscript_capture.h"
#include "support/test_paths.h"
#include "view/structure_model.h"
#include "view/structure_picture.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace structure_model;

namespace {

using Lines = std::vector<std::string>;

const wxColour kBackground(180, 180, 180);
const wxColour kRed(255, 0, 0);
const wxColour kBlue(0, 0, 255);
const wxColour kGreen(0, 255, 0);

wxColour PixelOf(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

std::string Describe(const wxColour& c) { return c.GetAsString(wxC2S_CSS_SYNTAX).utf8_string(); }

wxImage Draw(int width = 400, int height = 300) { return DrawStructurePicture(width, height).ConvertToImage(); }

bool SameImage(const wxImage& a, const wxImage& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// Screen position of a model point at the current plot scale and centre.
int ScreenX(double y) { return static_cast<int>(std::lround(y * plot_scale + plot_centre_x)); }
int ScreenY(double z) { return static_cast<int>(std::lround(plot_centre_y - z * plot_scale)); }

// The two-atom model in a mode, its displacement lines green and unscaled.
void MovingTwoAtoms()
{
    TwoAtoms();
    SetOneMode("A1", 1000, 1, 1, 0.5);
    AtomPlotParams.vector_rgb[0] = 0;
    AtomPlotParams.vector_rgb[1] = 255;
    arrow_scale = 1.0;
}

class StructureRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clear();
        AtomPlotParams.label_mode = 0;   // labels would cover the sampled centres
    }
    void TearDown() override
    {
        Clear();
        current_dc = nullptr;
        output_hdc = nullptr;
    }
};

} // namespace

TEST_F(StructureRenderer, AtomsAreDiscsInTheirTypesColoursOnTheBackground)
{
    TwoAtoms();
    const wxImage image = Draw();
    EXPECT_DOUBLE_EQ(plot_scale, 90.0);
    EXPECT_EQ(Describe(PixelOf(image, 317, 150)), Describe(kRed));
    EXPECT_EQ(Describe(PixelOf(image, 83, 150)), Describe(kBlue));
    // 15 pixels from the centre is still inside a disc of radius 18.
    EXPECT_EQ(Describe(PixelOf(image, 317, 135)), Describe(kRed));
    EXPECT_EQ(Describe(PixelOf(image, 317, 130)), Describe(kBackground));
    for (const auto& corner : {wxPoint(2, 2), wxPoint(397, 2), wxPoint(2, 297), wxPoint(397, 297)})
        EXPECT_EQ(Describe(PixelOf(image, corner.x, corner.y)), Describe(kBackground));
}

TEST_F(StructureRenderer, AModelWithoutAtomsDrawsTheBackgroundOnly)
{
    plot_scale = 7.0;
    const wxImage image = Draw();
    EXPECT_EQ(plot_scale, 7.0);
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 400; x += 7)
            ASSERT_EQ(Describe(PixelOf(image, x, y)), Describe(kBackground)) << x << ", " << y;
}

TEST_F(StructureRenderer, NearerAtomsCoverFartherOnes)
{
    const int red = AddType(255, 0, 0), blue = AddType(0, 0, 255);
    AddAtom(0.0, 0.0, 0.0, red);
    AddAtom(0.5, 0.1, 0.0, blue);
    AddAtom(0, 1.3, 0, red);   // fixes the scale
    wxImage image = Draw();
    const int x = ScreenX(0.05);
    EXPECT_EQ(Describe(PixelOf(image, x, 150)), Describe(kBlue)) << "blue is nearer";
    genat[0].coordinates[0] = 0.8;
    image = Draw();
    EXPECT_EQ(Describe(PixelOf(image, x, 150)), Describe(kRed)) << "red is nearer";
}

TEST_F(StructureRenderer, WithinTheToleranceAnAtomIsDrawnBeforeABond)
{
    const int grey = AddType(0, 255, 0);
    AddAtom(0, -1.5, 0, grey);
    AddAtom(0, 1.5, 0, grey);
    AddAtom(0, 0, 0, grey);   // on the bond, at the bond's depth
    AddBondSpecs(1, 0);
    AddBond(1, 2, 1);
    AtomPlotParams.bond_width = 0.06;   // 6 dots
    struct Case {
        double atom_depth;   // bond depth: 0 + 0.00051
        wxColour centre;
    } cases[] = {{0.0, *wxBLACK}, {0.0009, *wxBLACK}, {0.0011, kGreen}, {-0.2, *wxBLACK}};
    for (const Case& c : cases) {
        genat[2].coordinates[0] = c.atom_depth;
        const wxImage image = Draw();
        EXPECT_EQ(Describe(PixelOf(image, 200, 150)), Describe(c.centre)) << "atom at depth " << c.atom_depth;
    }
}

TEST_F(StructureRenderer, BondsAreDrawnUnlessTheirSpecificationIsHidden)
{
    TwoAtoms();
    AddBondSpecs(1, 1);
    AtomPlotParams.bond_width = 0.05;
    struct Case {
        int fcon;
        int hidden_by_type, hidden_manual;
        wxColour midpoint;
    } cases[] = {{1, 0, 0, *wxBLACK}, {1, 1, 0, kBackground}, {2, 1, 0, *wxBLACK}, {2, 0, 1, kBackground}};
    for (const Case& c : cases) {
        totco.Free();
        AddBond(1, 2, c.fcon);
        bond_specs[0].hidden = c.hidden_by_type;
        manual_bond_specs[0].hidden = c.hidden_manual;
        const wxImage image = Draw();
        EXPECT_EQ(Describe(PixelOf(image, 200, 150)), Describe(c.midpoint))
            << "force constant " << c.fcon << ", hidden " << c.hidden_by_type << c.hidden_manual;
        // Trimmed at the rims: the line stops 0.2 A (18 px) before each centre,
        // so the disc interiors keep their colours.
        EXPECT_EQ(Describe(PixelOf(image, 83 + 10, 150)), Describe(kBlue));
    }
}

TEST_F(StructureRenderer, SecondaryAtomsLikePrimaryOnesMarkedOrLeftOut)
{
    const int red = AddType(255, 0, 0), blue = AddType(0, 0, 255);
    AddAtom(0, 0, 0, red, "A");
    AddAtom(0, 0, -2.5, red, "C");   // keeps the scale when the secondary atom goes
    AddAtom(0, 0, 2.5, blue, "B", false);
    AddBondSpecs(1, 0);
    AddBond(1, 3, 1);
    AtomPlotParams.bond_width = 0.05;
    AtomPlotParams.rim_width = 0.05;
    AtomPlotParams.atom_radius = 0.5;
    struct Case {
        int mode;
        wxColour centre, mark_base, bond;
    } cases[] = {
        {0, kBlue, kBlue, *wxBLACK},
        // The mark's base line runs a / 2 = 0.4 r below the centre.
        {1, kBlue, *wxBLACK, *wxBLACK},
        {2, kBackground, kBackground, kBackground},
    };
    for (const Case& c : cases) {
        AtomPlotParams.secondary_atoms = c.mode;
        const wxImage image = Draw();
        EXPECT_DOUBLE_EQ(plot_scale, 0.9 * 150 / 2.7) << c.mode;
        EXPECT_EQ(Describe(PixelOf(image, 200, ScreenY(2.5))), Describe(c.centre)) << c.mode;
        EXPECT_EQ(Describe(PixelOf(image, 200, ScreenY(2.5 - 0.4 * 0.5))), Describe(c.mark_base)) << c.mode;
        EXPECT_EQ(Describe(PixelOf(image, 200, ScreenY(1.25))), Describe(c.bond)) << c.mode;
    }
}

TEST_F(StructureRenderer, DisplacementLinesRunFromTheRimOverTheScaledLength)
{
    MovingTwoAtoms();
    SetDisplacement(1, 0, 0.5, 0);
    wxImage image = Draw();
    // Rim at 83 + 0.2 * 90 = 101, end at 83 + 0.7 * 90 = 146.
    for (int x = 102; x <= 145; ++x)
        ASSERT_EQ(Describe(PixelOf(image, x, 150)), Describe(kGreen)) << x;
    EXPECT_EQ(Describe(PixelOf(image, 151, 150)), Describe(kBackground));
    EXPECT_EQ(Describe(PixelOf(image, 83, 150)), Describe(kBlue));

    struct Case {
        const char* what;
        double scale, dx, dy, dz;
        int x;
        wxColour expected;
    } cases[] = {
        {"no scale", 0.0, 0, 0.5, 0, 120, kBackground},
        {"too short", 1.0, 0, 0.0009, 0, 103, kBackground},
        // Pointing away: the part over the disc is covered by the atom.
        {"away, inside the disc", 1.0, -0.3, 0.4, 0, 83 + 15, kBlue},
        {"away, outside the disc", 1.0, -0.3, 0.4, 0, 83 + 27, kGreen},
        {"toward, inside the disc", 1.0, 0.3, 0.4, 0, 83 + 15, kGreen},
    };
    for (const Case& c : cases) {
        arrow_scale = c.scale;
        SetDisplacement(1, c.dx, c.dy, c.dz);
        image = Draw();
        EXPECT_EQ(Describe(PixelOf(image, c.x, 150)), Describe(c.expected)) << c.what;
    }
}

TEST_F(StructureRenderer, AfterAViewRotationTheLineFollowsTheTurnedDisplacement)
{
    MovingTwoAtoms();
    // Rows of V: the standard axes x, y, z as seen now. A quarter turn about
    // x takes the standard z (up) to the right.
    const double v[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    std::copy(v, v + 9, view_orientation);
    const double m[3] = {0, 0, 0.5};
    SetDisplacement(1, m[0], m[1], m[2]);
    double turned[3];
    for (int i = 0; i < 3; ++i)
        turned[i] = v[i] * m[0] + v[3 + i] * m[1] + v[6 + i] * m[2];
    ASSERT_NEAR(turned[1], 0.5, 1e-12);
    const wxImage image = Draw();
    const double unit_y = turned[1] / 0.5, unit_z = turned[2] / 0.5;
    for (double along = 0.25; along < 0.65; along += 0.05) {
        const int x = ScreenX(-1.3 + along * unit_y), y = ScreenY(along * unit_z);
        EXPECT_EQ(Describe(PixelOf(image, x, y)), Describe(kGreen)) << along;
    }
    // Straight up, where the unturned displacement would go, is background.
    EXPECT_EQ(Describe(PixelOf(image, 83, ScreenY(0.5))), Describe(kBackground));
}

TEST_F(StructureRenderer, TheUnitCellHasTwelveEdgesInItsColourAndNoneForAMolecule)
{
    const int red = AddType(255, 0, 0);
    AddAtom(0, 0, 0, red);
    AddAtom(0, 1.2, 1.2, red);
    // Cell vectors a, b, c as columns: a across, b up, c toward the viewer,
    // with the origin of the cell at minus the centroid.
    const double a = 2.0;
    primitive_cell_vectors[1][0] = a;
    primitive_cell_vectors[2][1] = a;
    primitive_cell_vectors[0][2] = a;
    atom_centroid[1] = 1.0;
    atom_centroid[2] = 1.0;
    AtomPlotParams.show_unit_cell = 1;
    AtomPlotParams.cell_width = 0.05;
    AtomPlotParams.cell_rgb[0] = 0;
    AtomPlotParams.cell_rgb[1] = 200;
    AtomPlotParams.cell_rgb[2] = 0;
    const wxColour cell(0, 200, 0);
    no_translation_a = no_translation_b = no_translation_c = 1;
    wxImage image = Draw();
    const int left = ScreenX(-1.0), right = ScreenX(1.0), top = ScreenY(1.0), bottom = ScreenY(-1.0);
    EXPECT_EQ(Describe(PixelOf(image, (left + right) / 2, top)), Describe(kBackground)) << "molecule";
    no_translation_c = 0;
    image = Draw();
    for (const wxPoint& p : {wxPoint((left + right) / 2, top), wxPoint((left + right) / 2, bottom),
                             wxPoint(left, (top + bottom) / 2), wxPoint(right, (top + bottom) / 2)})
        EXPECT_EQ(Describe(PixelOf(image, p.x, p.y)), Describe(cell)) << p.x << ", " << p.y;

    // PostScript: after the last atom, the width, the colour, then twelve
    // strokes in the order O-a, b-ab, c-ac, bc-abc, O-b, a-ab, c-bc, ac-abc,
    // O-c, a-ac, b-bc, ab-abc.
    PostScriptCapture page;
    plot_centre_x = plot_centre_y = 500;
    DrawStructure(0, kPlotDevicePostScript);
    const int first = page.Find(" 15.0 w");   // 0.05 in at 300 dpi
    ASSERT_GE(first, 0);
    ASSERT_EQ(page.Lines()[static_cast<size_t>(first + 1)], " 0.000 0.784 0.000 q");
    const double corners[8][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const double s = plot_scale;
    std::vector<std::string> expected;
    for (const auto& e : edges) {
        char move[32], line[32];
        std::snprintf(move, sizeof move, "%5d %5d m", static_cast<int>(std::lround(500 + corners[e[0]][0] * s)),
                      static_cast<int>(std::lround(500 - corners[e[0]][1] * s)));
        std::snprintf(line, sizeof line, "%5d %5d l", static_cast<int>(std::lround(500 + corners[e[1]][0] * s)),
                      static_cast<int>(std::lround(500 - corners[e[1]][1] * s)));
        expected.insert(expected.end(), {move, line, "s"});
    }
    EXPECT_EQ(page.Slice(first + 2, 36), expected);
}

TEST_F(StructureRenderer, BlackAndWhiteStipplesAndFlatGreys)
{
    // One large atom per case, filling the centre of the picture.
    const int t = AddType(255, 0, 0);
    AddAtom(0, 0, 0, t);
    AtomPlotParams.atom_radius = 1.0;
    output_monochrome = 1;
    // Pixels well inside the disc (radius 0.9 * 150 / 0.2 ... scale 675:
    // the disc covers the whole picture).
    auto inside = [](const wxImage& image, const std::function<void(int x, int y, const wxColour&)>& visit) {
        for (int y = 100; y < 200; ++y)
            for (int x = 150; x < 250; ++x)
                visit(x, y, PixelOf(image, x, y));
    };
    struct Case {
        int series, shade;
    } cases[] = {{0, 15}, {0, 0}, {0, 6}, {0, 5}, {0, 1}, {32, 15}, {32, 0}, {32, 6}, {32, 10}, {32, 1}};
    for (const Case& c : cases) {
        OutputSettings.pattern_series = c.series;
        atom_types[0].shade = c.shade;
        const wxImage image = Draw();
        const std::uint8_t* rows = HalftonePattern(c.series + HalftoneIndex(c.shade));
        int white = 0, total = 0, wrong = 0;
        inside(image, [&](int x, int y, const wxColour& p) {
            ++total;
            const bool is_white = p == *wxWHITE;
            if (is_white)
                ++white;
            else if (p != *wxBLACK)
                ++wrong;
            // A 1 bit is white, bit 0 the leftmost pixel, patterns tiled from
            // the picture's corner.
            const bool bit = (rows[y % 8] >> (x % 8)) & 1;
            if (bit != is_white)
                ++wrong;
        });
        EXPECT_EQ(wrong, 0) << "series " << c.series << ", shade " << c.shade;
        if (c.shade == 15) {
            EXPECT_EQ(white, 0);
        } else if (c.shade == 0) {
            EXPECT_EQ(white, total);
        } else if (c.series == 0 && c.shade == 6) {
            EXPECT_NEAR(static_cast<double>(white) / total, 0.5, 0.05);
        }
    }
    // Metafiles take the flat greys (15 - shade) * 17.
    output_device = kOutputMetafile;
    for (int shade : {0, 5, 15}) {
        atom_types[0].shade = shade;
        const wxImage image = Draw();
        const int g = (15 - shade) * 17;
        EXPECT_EQ(Describe(PixelOf(image, 200, 150)), Describe(wxColour(g, g, g))) << "shade " << shade;
    }
}

// Black and white, on a device context and in PostScript: an atom behind
// another takes a label only where a fifth of its disc or more shows. Of a
// disc of radius r whose middle stands d aside from the middle of the disc
// in front, 1 - (2 acos(d / 2r) - (d / 2r) sqrt(4 - (d / r)^2)) / pi shows
// (less the lens the two discs share). The atom in front keeps its label,
// also beside a sliver of the disc behind it.
TEST_F(StructureRenderer, BlackAndWhiteLabelsOnlyForAtomsWhoseDiscsShow)
{
    const struct {
        const char* name;
        double aside;   // d / r
    } cases[] = {{"right behind", 0.0}, {"a tenth aside", 0.1},  {"a fifth aside", 0.2},
                 {"half aside", 0.5},   {"a radius aside", 1.0}, {"clear", 2.5}};
    for (int device : {kPlotDeviceContext, kPlotDevicePostScript})
        for (const auto& c : cases) {
            Clear();
            AtomPlotParams.label_mode = 1;
            AtomPlotParams.atom_radius = 0.5;
            const double r = AtomPlotParams.atom_radius, d = c.aside * r;
            const int type = AddType(0, 0, 255, 5);
            const int behind = AddAtom(0.0, d * std::cos(0.5), d * std::sin(0.5), type, "B1");
            const int front = AddAtom(1.0, 0.0, 0.0, type, "F1");
            const double half = std::min(d / (2.0 * r), 1.0);
            const double shown = 1.0 - (2.0 * std::acos(half) - half * std::sqrt(4.0 - 4.0 * half * half)) / M_PI;
            ASSERT_GT(std::fabs(shown - 0.2), 0.03) << c.name << ": too near the rule to tell";
            if (device == kPlotDeviceContext) {
                output_monochrome = 1;
                Draw();
            } else {
                PostScriptSettings.black_and_white = 1;
                StructurePostScriptPage(1200, 900);
            }
            const std::string what = std::string(device == kPlotDeviceContext ? "device context, " : "PostScript, ") +
                                     c.name + ": " + std::to_string(shown) + " of the disc behind shows";
            EXPECT_EQ(BoxedLabelPlaces().count(behind), shown >= 0.2 ? 1u : 0u) << what;
            EXPECT_EQ(BoxedLabelPlaces().count(front), 1u) << what;
        }
}

TEST_F(StructureRenderer, PostScriptAtomOnAPortraitPage)
{
    TwoAtoms();
    AtomPlotParams.label_mode = 1;
    PostScriptSettings.dots_per_inch = 300;
    PostScriptSettings.portrait = 1;
    PostScriptCapture page;
    DrawPostScriptImage(0, 0, 0, 2400, 3000);
    EXPECT_EQ(page.Count("/Times-Roman-Latin1 findfont 41.666667 scalefont setfont"), 1);
    // Scale 0.9 * min(1500, 1200) / 1.5 = 720 dots per A; the right atom at
    // 1200 + 1.3 * 720 across and 1500 down, radius 0.2 * 720.
    const int at = page.Find(" 2136  1500   144 0.0 360.0 a");
    ASSERT_GE(at, 3);
    EXPECT_EQ(page.Slice(at - 3, 12),
              (Lines{"  3.0 w", " 1.000 0.000 0.000 q", "n", " 2136  1500   144 0.0 360.0 a", "c", "v", "f", "r",
                     " 0.000 0.000 0.000 q", "s", "(O1) 1514 2136 lab"}));
    EXPECT_GE(page.Find("  264  1500   144 0.0 360.0 a"), 0) << "the left atom";

    // Black and white: the grey of the shade.
    PostScriptSettings.black_and_white = 1;
    page.Clear();
    DrawPostScriptImage(0, 0, 0, 2400, 3000);
    const int left = page.Find("  264  1500   144 0.0 360.0 a");
    ASSERT_GE(left, 3);
    EXPECT_EQ(page.Lines()[static_cast<size_t>(left - 2)], "0.667 g");   // shade 5
    const int right = page.Find(" 2136  1500   144 0.0 360.0 a");
    EXPECT_EQ(page.Lines()[static_cast<size_t>(right - 2)], "0.000 g");   // shade 15
    EXPECT_EQ(page.Count(" 1.000 0.000 0.000 q"), 0);
}

namespace {

// The two-atom model with a bond, labels, a displacement and the caption.
void CaptionedModel()
{
    TwoAtoms();
    AddBondSpecs(1, 0);
    AddBond(1, 2, 1);
    SetOneMode("A1", 1234.56, 12.3, 4.5, 0.75);
    SetDisplacement(1, 0, 0.3, 0.4);
    arrow_scale = 1.0;
    AtomPlotParams.label_mode = 1;
    plot_window_painted = 1;
}

// Pixels darker than mid-grey inside a rectangle.
int DarkPixels(const wxImage& image, const wxRect& r)
{
    int dark = 0;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 90)
                ++dark;
    return dark;
}

} // namespace

TEST_F(StructureRenderer, CaptionAndTitleStandAtTheFootOnceAWindowHasPainted)
{
    CaptionedModel();
    // Font height 10 pt at 96 dpi: 13. The caption is too wide for 400
    // pixels and breaks between its fields onto two lines, the last from
    // y = 300 - 6 - 13, the first 15 above it; the title 15 above that.
    const wxRect caption(20, 281, 300, 13), title(20, 251, 60, 13);
    const wxRect caption_first(20, 266, 300, 13);
    wxImage image = Draw();
    EXPECT_GT(DarkPixels(image, caption), 40);
    EXPECT_GT(DarkPixels(image, caption_first), 40);
    EXPECT_GT(DarkPixels(image, title), 20);
    EXPECT_EQ(DarkPixels(image, wxRect(0, 225, 400, 24)), 0) << "nothing between the title and the atoms";
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"title off", [] { AtomPlotParams.show_title = 0; }},
        {"no window painted yet", [] { plot_window_painted = 0; }},
        {"no modes", [] { mode_counts[0] = 0; }},
    };
    for (const Case& c : cases) {
        CaptionedModel();
        c.change();
        image = Draw();
        EXPECT_EQ(DarkPixels(image, caption), 0) << c.what;
        EXPECT_EQ(DarkPixels(image, title), 0) << c.what;
    }
    // An opaque text background behind the caption.
    Clear();
    AtomPlotParams.label_mode = 0;
    CaptionedModel();
    AtomPlotParams.label_background = 1;
    image = Draw();
    int white = 0;
    for (int x = 20; x < 200; ++x)
        white += PixelOf(image, x, 287) == *wxWHITE;
    EXPECT_GT(white, 50);
}

// The caption on a page of 2400 x 3000 dots at 300 dpi, in 10-point
// Times (42 dots): its margins are those of the screen (20, 6 and 2 dots at
// 96 dpi) in inches, 63 dots at the sides, 19 at the foot and 6 between
// lines of 42; each line's base line lies 33 dots (0.78 of the line) below
// its top. The caption fits on one line; the title of 200 characters,
// wider than the page, breaks into lines above it, every piece escaped.
TEST_F(StructureRenderer, PostScriptCaptionAndLongTitleBreakWithinTheMarginsEscaped)
{
    CaptionedModel();
    model_title = std::string(96, 'T') + "(unbalanced \\ title" + std::string(85, 't');
    ASSERT_EQ(model_title.size(), 200u);
    std::strcpy(genat[1].label, "O(1");
    PostScriptSettings.dots_per_inch = 300;
    const std::string caption =
        "Mode No. 1, Species   A1, Freq: 1234.6, IR: 1.2E+01, Raman: 4.5E+00, Depol: 0.75";
    const std::string escaped_title = std::string(96, 'T') + "\\(unbalanced \\\\ title" + std::string(85, 't');
    const int side = 63, last_top = 3000 - 19 - 42, advance = 42 + 6, base = 33;
    for (int portrait : {1, 0}) {
        PostScriptSettings.portrait = portrait;
        PostScriptCapture page;
        DrawPostScriptImage(0, 0, 0, 2400, 3000);
        // Landscape: (x, y) written as (3000 - y, x).
        auto move = [&](int top) {
            const int x = side, y = top + base;
            return portrait ? FormatString("%5d %5d m", x, y) : FormatString("%5d %5d m", 3000 - y, x);
        };
        const std::string turn = portrait ? "1 -1 scale " : "1 -1 scale -90 rotate ";
        const std::string back = portrait ? ") show 1 -1 scale " : ") show 90 rotate 1 -1 scale ";
        const int at = page.Find(turn + "(" + caption + back);
        ASSERT_GE(at, 1) << "portrait " << portrait;
        EXPECT_EQ(page.Lines()[static_cast<size_t>(at - 1)], move(last_top)) << "portrait " << portrait;
        // The title's lines, from the first: each a line above the next.
        std::string joined;
        int lines = 0;
        for (int k = at - 2; k >= 1; k -= 2) {
            const std::string& text = page.Lines()[static_cast<size_t>(k)];
            if (text.rfind(turn + "(", 0) != 0)
                break;
            ++lines;
            EXPECT_EQ(page.Lines()[static_cast<size_t>(k - 1)], move(last_top - lines * advance)) << text;
            joined = text.substr(turn.size() + 1, text.size() - turn.size() - 1 - back.size()) + joined;
        }
        EXPECT_GE(lines, 2) << "portrait " << portrait;
        // Nothing lost but the blanks at the breaks.
        auto without_blanks = [](std::string text) {
            text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
            return text;
        };
        EXPECT_EQ(without_blanks(joined), without_blanks(escaped_title)) << "portrait " << portrait;
        int labels = 0;
        for (const std::string& line : page.Lines())
            labels += line.rfind("(O\\(1) ", 0) == 0 && line.size() > 4 && line.substr(line.size() - 4) == " lab";
        EXPECT_EQ(labels, 1) << "portrait " << portrait;
    }
}

TEST_F(StructureRenderer, GhostscriptRendersThePageWithTheAtomsWhereTheTransformPutsThem)
{
    CaptionedModel();
    model_title = "A (title) with \\ and ( unbalanced";
    std::strcpy(genat[1].label, "O)1\\");
    PostScriptSettings.dots_per_inch = 300;
    PostScriptSettings.background = 1;
    AtomPlotParams.show_unit_cell = 0;
    const std::string png = ScreenshotFolder() + "/structure_postscript_page.png";
    std::string errors;
    ASSERT_TRUE(RenderWithGhostscript(StructurePostScriptPage(2400, 3000), png, errors)) << errors;
    EXPECT_EQ(errors, "");
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(image.GetWidth(), 612);
    // Dot (X, Y) lies at point (0.24 (X + 75), 0.24 (3150 - Y)) from the
    // lower left corner; the atoms at X = 1200 -+ 936, Y = 1500, radius 144
    // dots (34.6 points).
    auto point = [&](double x, double y) {
        return wxPoint(static_cast<int>(0.24 * (x + 75)), image.GetHeight() - static_cast<int>(0.24 * (3150 - y)));
    };
    const wxPoint right = point(2136 + 70, 1500), left = point(264 - 70, 1500);
    EXPECT_EQ(Describe(PixelOf(image, right.x, right.y)), Describe(kRed));
    EXPECT_EQ(Describe(PixelOf(image, left.x, left.y)), Describe(kBlue));
    const wxPoint page = point(1200, 300);
    EXPECT_EQ(Describe(PixelOf(image, page.x, page.y)), Describe(kBackground)) << "the framed page";
    EXPECT_EQ(Describe(PixelOf(image, 5, 5)), Describe(*wxWHITE)) << "outside the frame";
}

TEST_F(StructureRenderer, PrintedPagesAndRasterBandsDrawTheSamePicture)
{
    const int w = 400, h = 312, band = 104;
    for (int monochrome : {0, 1}) {
        Clear();
        CaptionedModel();
        output_monochrome = monochrome;
        const wxImage direct = Draw(w, h);
        auto fresh = [&](int height, wxBitmap& bitmap) {
            bitmap = wxBitmap(w, height, 24);
            return bitmap;
        };

        // The print hook on a page prepared with the background.
        wxBitmap printed;
        fresh(h, printed);
        {
            wxMemoryDC dc(printed);
            dc.SetBackground(wxBrush(kBackground));
            dc.Clear();
            current_dc = &dc;
            graph_kind = 0;
            DrawPrintPage(w, h);
            current_dc = nullptr;
        }
        if (!monochrome) {
            EXPECT_TRUE(SameImage(printed.ConvertToImage(), direct)) << "printed page";
        }

        // Raster output: the scale fitted once, then the bands with their
        // centres moved up, stacked.
        output_center_x = w / 2.0;
        output_center_y = h / 2.0;
        bool end = false;
        BeginRasterImage(0, &end, nullptr);
        wxImage stacked(w, h);
        for (int first = 0; first < h; first += band) {
            wxBitmap strip;
            fresh(band, strip);
            {
                wxMemoryDC dc(strip);
                output_hdc = &dc;
                output_center_y = h / 2.0 - first;
                raster_band_line_count = band;
                DrawRasterImage(0, h, w, first);
                output_hdc = nullptr;
            }
            stacked.Paste(strip.ConvertToImage(), 0, first);
        }
        wxBitmap whole;
        fresh(h, whole);
        {
            wxMemoryDC dc(whole);
            output_hdc = &dc;
            output_center_y = h / 2.0;
            raster_band_line_count = h;
            DrawRasterImage(0, h, w, 0);
            output_hdc = nullptr;
        }
        EXPECT_TRUE(SameImage(stacked, whole.ConvertToImage())) << "bands, monochrome " << monochrome;
        if (!monochrome) {
            EXPECT_TRUE(SameImage(whole.ConvertToImage(), direct)) << "raster";
        }
        SaveBitmapPicture(wxBitmap(stacked), monochrome ? "structure_raster_bands_bw" : "structure_raster_bands");
    }
}

TEST_F(StructureRenderer, PostScriptNeverWritesAnItemAfterOneNearerByMoreThanTheTolerance)
{
    std::mt19937 random(4711);
    for (int model = 0; model < 10; ++model) {
        Clear();
        AtomPlotParams.label_mode = 2;   // atoms known by their numbers
        const int t = AddType(10, 20, 30);
        const int n = 8 + 3 * model;
        std::uniform_int_distribution<int> step(0, 10);
        std::uniform_real_distribution<double> across(-4, 4);
        for (int j = 0; j < n; ++j)
            AddAtom(step(random) * 0.0003, across(random), across(random), t);
        AddBondSpecs(1, 0);
        for (int j = 1; j + 2 <= n; ++j) {
            AddBond(j, j + 1, 1);
            AddBond(j, j + 2, 1);
        }
        plot_centre_x = plot_centre_y = 1000;
        PostScriptCapture page;
        DrawStructure(0, kPlotDevicePostScript);
        // The device point of a model point: dots per A, centre 1000.
        auto point = [](double y, double z) {
            char text[32];
            std::snprintf(text, sizeof text, "%5d %5d", static_cast<int>(std::lround(1000 + y * plot_scale)),
                          static_cast<int>(std::lround(1000 - z * plot_scale)));
            return std::string(text);
        };
        // Depth of each item as the picture defines it: an atom's x, a
        // bond's mean x plus 0.00051.
        struct Item {
            bool bond;
            double depth;
        };
        std::vector<Item> written;
        const Lines& lines = page.Lines();
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            int atom = 0;
            if (std::sscanf(lines[i].c_str(), "(%d)", &atom) == 1) {
                written.push_back({false, genat[atom - 1].coordinates[0]});
                continue;
            }
            for (int k = 0; k < totco.count; ++k) {
                const double* p = genat[totco[k].atom_slots[0] - 1].coordinates;
                const double* q = genat[totco[k].atom_slots[2] - 1].coordinates;
                const double f = 0.2 / totco[k].value;
                if (lines[i] == point(p[1] + f * (q[1] - p[1]), p[2] + f * (q[2] - p[2])) + " m" &&
                    lines[i + 1] == point(q[1] - f * (q[1] - p[1]), q[2] - f * (q[2] - p[2])) + " l") {
                    written.push_back({true, (p[0] + q[0]) / 2 + 0.00051});
                    break;
                }
            }
        }
        ASSERT_EQ(static_cast<int>(written.size()), n + totco.count) << "model " << model;
        for (size_t i = 0; i < written.size(); ++i)
            for (size_t j = i + 1; j < written.size(); ++j) {
                const Item& earlier = written[i];
                const Item& later = written[j];
                ASSERT_LE(earlier.depth - later.depth, 0.0005 + 1e-12) << "model " << model << ", items " << i << ", " << j;
                if (std::fabs(earlier.depth - later.depth) <= 0.0005 - 1e-12) {
                    ASSERT_FALSE(earlier.bond && !later.bond) << "a bond before an atom within the tolerance";
                }
            }
    }
}

TEST_F(StructureRenderer, NoNonFiniteCoordinateReachesADevice)
{
    TwoAtoms();
    const int t = AddType(0, 255, 0);
    AddAtom(std::nan(""), 0, 0, t, "NaN");
    AddAtom(0, HUGE_VAL, 0, t, "Inf");
    AddBondSpecs(1, 0);
    AddBond(1, 3, 1);
    AddBond(2, 4, 1);
    AddBond(1, 2, 1);
    SetOneMode("A1", 100, 1, 1, 0.1);
    SetDisplacement(1, 0, 1, 0);
    mode_vectors[1] = std::nan("");   // a displacement that is not a number
    AtomPlotParams.label_mode = 1;
    AtomPlotParams.bond_width = 0.05;
    const wxImage image = Draw();
    EXPECT_DOUBLE_EQ(plot_scale, 90.0) << "the finite atoms set the scale";
    EXPECT_EQ(Describe(PixelOf(image, 317, 165)), Describe(kRed));
    EXPECT_EQ(Describe(PixelOf(image, 200, 150)), Describe(*wxBLACK)) << "the finite bond";
    PostScriptCapture page;
    DrawStructure(0, kPlotDevicePostScript);
    for (const std::string& line : page.Lines()) {
        ASSERT_EQ(line.find("nan"), std::string::npos) << line;
        ASSERT_EQ(line.find("inf"), std::string::npos) << line;
        ASSERT_EQ(line.find("NaN)"), std::string::npos) << "no label of an atom without a place";
    }
}
