// What the structure picture plots, without a display: the scale fit, the
// back-to-front order with its depth tolerance, which bonds are drawn and
// where, the displacement lines, labels, the caption and the stipples.
#include "view/structure_plot.h"

#include "view/structure_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

using namespace structure_model;

namespace {

class StructurePlot : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
};

} // namespace

TEST_F(StructurePlot, ScaleFitsTheFarthestPlottedAtomIntoTheFractionOfTheSmallerHalfExtent)
{
    TwoAtoms();
    double radius = 0;
    PlotRadius(&radius);
    EXPECT_DOUBLE_EQ(radius, 1.5);   // 1.3 + 0.2
    double scale = 0;
    FitPlotScale(200, 150, &scale);
    EXPECT_DOUBLE_EQ(scale, 0.9 * 150 / 1.5);
    // A farther atom off the axes counts by its distance from the origin.
    AddAtom(2.0, 3.0, 6.0, 1, "C1");
    PlotRadius(&radius);
    EXPECT_DOUBLE_EQ(radius, 7.2);
    AtomPlotParams.window_fraction = 0.5;
    FitPlotScale(300, 400, &scale);
    EXPECT_DOUBLE_EQ(scale, 0.5 * 300 / 7.2);
}

TEST_F(StructurePlot, WithoutAPlottedAtomTheScaleIsLeftAsItIs)
{
    double radius = -1;
    PlotRadius(&radius);
    EXPECT_EQ(radius, 0.0);
    double scale = 42.0;
    FitPlotScale(200, 150, &scale);
    EXPECT_EQ(scale, 42.0);
    // An atom without a finite position is no plotted atom either.
    AddAtom(std::nan(""), 0, 0, 1);
    PlotRadius(&radius);
    EXPECT_EQ(radius, 0.0);
}

TEST_F(StructurePlot, OmittedSecondaryAtomsLeaveTheRadiusTheOrderAndTheirBonds)
{
    const int t = AddType(1, 2, 3);
    AddAtom(0, 1, 0, t, "A");
    AddAtom(0, 0, 2, t, "B");
    AddAtom(0, 0, 9, t, "A", false);   // a secondary copy far out
    AddBondSpecs(1, 0);
    AddBond(1, 2, 1);
    AddBond(2, 3, 1);
    double radius = 0;
    PlotRadius(&radius);
    EXPECT_DOUBLE_EQ(radius, 9.2);
    EXPECT_TRUE(IsBondDrawn(2));
    AtomPlotParams.secondary_atoms = 2;
    PlotRadius(&radius);
    EXPECT_DOUBLE_EQ(radius, 2.2);
    EXPECT_EQ(PlottedAtomCount(), 2);
    EXPECT_TRUE(IsBondDrawn(1));
    EXPECT_FALSE(IsBondDrawn(2));
    ASSERT_TRUE(BuildDrawOrder());
    EXPECT_EQ(std::count(draw_order.begin(), draw_order.end(), 3), 0);
    EXPECT_EQ(draw_order_count, 4);   // two atoms and both bonds (the second is skipped when drawn)
    FreeDrawOrder();
}

TEST_F(StructurePlot, CompareDrawItemsByDepthWithTheTolerance)
{
    const int t = AddType(0, 0, 0);
    // Atom depths; bond 1 joins atoms 1 and 2 (mean depth 0.0001 + 0.00051).
    AddAtom(0.0, 0, 0, t);      // 1
    AddAtom(0.0002, 1, 0, t);   // 2
    AddAtom(0.0004, 2, 0, t);   // 3
    AddAtom(0.002, 3, 0, t);    // 4
    AddAtom(0.0012, 4, 0, t);   // 5
    AddBondSpecs(1, 0);
    AddBond(1, 2, 1);
    const int bond = draw_bond_base + 1;
    EXPECT_NEAR(DrawItemDepth(bond), 0.0001 + 0.0005 + 0.00001, 1e-15);
    struct Case {
        int a, b, expected;
        const char* what;
    } cases[] = {
        {1, 4, -1, "the farther atom first"},
        {4, 1, 1, "the nearer atom last"},
        {1, 3, 0, "atoms within the tolerance are equal"},
        {1, bond, -1, "an atom within the tolerance before a bond"},
        {bond, 1, 1, "a bond within the tolerance after an atom"},
        {bond, 5, -1, "the bond 0.00059 behind: the bond first"},
        {5, bond, 1, "the atom 0.00059 in front: the atom last"},
        {bond, bond, 0, "a bond with itself"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareDrawItems(&c.a, &c.b), c.expected) << c.what;
}

TEST_F(StructurePlot, NoItemIsDrawnAfterOneThatTheComparisonPutsBeforeIt)
{
    std::mt19937 random(20240611);
    for (int model = 0; model < 40; ++model) {
        Clear();
        const int t = AddType(0, 0, 0);
        // Depths on a coarse grid near the tolerance, so that many pairs tie.
        std::uniform_int_distribution<int> step(0, 12);
        std::uniform_real_distribution<double> across(-3, 3);
        const int n = 5 + model;
        for (int j = 0; j < n; ++j)
            AddAtom(step(random) * 0.00025, across(random), across(random), t);
        AddBondSpecs(1, 0);
        std::uniform_int_distribution<int> atom(1, n);
        for (int k = 0; k < 2 * n; ++k)
            AddBond(atom(random), atom(random), 1);
        ASSERT_TRUE(BuildDrawOrder());
        ASSERT_EQ(draw_order_count, n + 2 * n);
        std::set<int> items(draw_order.begin(), draw_order.end());
        EXPECT_EQ(static_cast<int>(items.size()), 3 * n);
        for (int i = 0; i < draw_order_count; ++i)
            for (int j = i + 1; j < draw_order_count; ++j) {
                const int earlier = draw_order[static_cast<size_t>(i)], later = draw_order[static_cast<size_t>(j)];
                ASSERT_NE(CompareDrawItems(&later, &earlier), -1)
                    << "model " << model << ": item " << later << " drawn after " << earlier;
            }
        FreeDrawOrder();
        EXPECT_EQ(draw_order_count, 0);
    }
}

TEST_F(StructurePlot, BondsRunFromRimToRimAndHidingTheirSpecificationHidesExactlyThem)
{
    const int t = AddType(0, 0, 0);
    AddAtom(0, 0, 0, t);
    AddAtom(0, 3, 4, t);   // 5 A from the first
    AddAtom(0, 1, 1, t);
    AddBondSpecs(2, 2);
    AddBond(1, 2, 1);   // by type, specification 1
    AddBond(1, 3, 2);   // by type, specification 2
    AddBond(2, 3, 3);   // manual group 1
    AddBond(3, 1, 4);   // manual group 2
    double y1, z1, y2, z2;
    ASSERT_TRUE(BondEndPoints(1, y1, z1, y2, z2));
    // t = 0.2 / 5 of the way in from each end.
    EXPECT_NEAR(y1, 0.12, 1e-12);
    EXPECT_NEAR(z1, 0.16, 1e-12);
    EXPECT_NEAR(y2, 2.88, 1e-12);
    EXPECT_NEAR(z2, 3.84, 1e-12);

    struct Case {
        int hide_by_type, hide_manual;   // 1-based, 0 none
        bool drawn[4];
    } cases[] = {
        {0, 0, {true, true, true, true}},
        {1, 0, {false, true, true, true}},
        {2, 0, {true, false, true, true}},
        {0, 1, {true, true, false, true}},
        {0, 2, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i) {
            bond_specs[i].hidden = c.hide_by_type == i + 1;
            manual_bond_specs[i].hidden = c.hide_manual == i + 1;
        }
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(IsBondDrawn(k), c.drawn[k - 1])
                << "bond " << k << " with by-type specification " << c.hide_by_type << ", manual " << c.hide_manual << " hidden";
    }
}

TEST_F(StructurePlot, ABondWithoutLengthIsLeftUntrimmed)
{
    const int t = AddType(0, 0, 0);
    AddAtom(0, 1, 2, t);
    AddAtom(0, 1, 2, t);
    AddBondSpecs(1, 0);
    AddBond(1, 2, 1);
    ASSERT_EQ(totco[0].value, 0.0);
    double y1, z1, y2, z2;
    ASSERT_TRUE(BondEndPoints(1, y1, z1, y2, z2));
    EXPECT_EQ(y1, 1.0);
    EXPECT_EQ(z1, 2.0);
    EXPECT_EQ(y2, 1.0);
    EXPECT_EQ(z2, 2.0);
}

TEST_F(StructurePlot, DisplacementLinesLeaveTheRimAlongTheTurnedModeOverTheScaledLength)
{
    TwoAtoms();
    SetOneMode("A1", 1000, 1, 1, 0.5);
    modes_available = 1;
    SetDisplacement(1, 0, 0.5, 0);
    arrow_scale = 1.0;
    const double r = AtomPlotParams.atom_radius;
    AtomDisplacement d = DisplacementOf(1);
    EXPECT_TRUE(d.drawn());
    EXPECT_TRUE(d.in_front());
    double y1, z1, y2, z2;
    DisplacementLine(d, -1.3, 0, r, y1, z1, y2, z2);
    EXPECT_NEAR(y1, -1.3 + 0.2, 1e-12);
    EXPECT_NEAR(y2, -1.3 + 0.7, 1e-12);
    EXPECT_NEAR(z1, 0, 1e-12);
    EXPECT_NEAR(z2, 0, 1e-12);

    // A view turned by 90 degrees about z (x toward the viewer, y right):
    // the rows of V are where the standard axes went; the line follows V^T m.
    const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::copy(turned, turned + 9, view_orientation);
    SetDisplacement(1, 0.3, 0.4, 0);
    d = DisplacementOf(1);
    EXPECT_NEAR(d.v[0], -0.4, 1e-12);
    EXPECT_NEAR(d.v[1], 0.3, 1e-12);
    EXPECT_NEAR(d.v[2], 0.0, 1e-12);
    EXPECT_FALSE(d.in_front());   // it points away from the viewer

    struct Case {
        double scale, length;
        bool drawn;
    } cases[] = {{0.0, 0.5, false}, {1.0, 0.001, false}, {1.0, 0.0011, true}, {-1.0, 0.5, true}};
    for (const Case& c : cases) {
        arrow_scale = c.scale;
        SetDisplacement(2, 0, c.length, 0);
        EXPECT_EQ(DisplacementOf(2).drawn(), c.drawn) << "scale " << c.scale << ", length " << c.length;
    }
    // Without modes, or with symmetry only, no atom moves.
    arrow_scale = 1.0;
    symmetry_only = 1;
    EXPECT_FALSE(DisplacementOf(2).drawn());
    symmetry_only = 0;
    modes_available = 0;
    EXPECT_FALSE(DisplacementOf(2).drawn());
}

TEST_F(StructurePlot, LabelsAreTheLabelOrTheNumberWithoutWhiteSpace)
{
    const int t = AddType(0, 0, 0);
    AddAtom(0, 0, 0, t, " C 12 ");
    struct Case {
        int mode;
        const char* expected;
    } cases[] = {{0, ""}, {1, "C12"}, {2, "1"}};
    for (const Case& c : cases) {
        AtomPlotParams.label_mode = c.mode;
        EXPECT_EQ(AtomLabelText(1), c.expected) << "label mode " << c.mode;
    }
}

TEST_F(StructurePlot, CaptionOfTheSelectedModeWithDepolarisationOrNrvs)
{
    TwoAtoms();
    modes_available = 0;
    EXPECT_EQ(StructureCaption(), "");
    SetOneMode("A1", 1234.56, 12.3, 4.5, 0.75, 0.0123);
    modes_available = 1;
    EXPECT_EQ(StructureCaption(), "Mode No. 1, Species   A1, Freq: 1234.6, IR: 1.2E+01, Raman: 4.5E+00, Depol: 0.75");
    nrvs_enabled = 1;
    EXPECT_EQ(StructureCaption(), "Mode No. 1, Species   A1, Freq: 1234.6, IR: 1.2E+01, Raman: 4.5E+00, Depol: 0.75")
        << "no NRVS-active atom";
    nrvs_active_atom_count = 2;
    EXPECT_EQ(StructureCaption(), "Mode No. 1, Species   A1, Freq: 1234.6, IR: 1.2E+01, Raman: 4.5E+00, NRVS:  0.0123");
    selected_mode = 2;   // past the calculated modes
    EXPECT_EQ(StructureCaption(), "");
}

TEST_F(StructurePlot, StipplesFollowTheShadeTableOfBothSeries)
{
    // The patterns as the picture's shade table gives them (rows from the
    // top, bit 0 the leftmost pixel, 1 white).
    struct Case {
        int shade;
        std::uint8_t fine[8], coarse[8];
    } cases[] = {
        {0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {1, {0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF, 0xFF}, {0xE3, 0xF7, 0xFF, 0x7F, 0x3E, 0x7F, 0xFF, 0xFF}},
        {5, {0xAA, 0x55, 0xEE, 0x55, 0xAA, 0x55, 0xEE, 0x55}, {0xE3, 0xE3, 0x88, 0x3E, 0x3E, 0x3E, 0x88, 0xE3}},
        {6, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0xE3, 0xC3, 0x88, 0x1E, 0x3E, 0x3C, 0x88, 0xE1}},
        {10, {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00}, {0xC1, 0x81, 0x00, 0x0C, 0x1C, 0x18, 0x00, 0xC0}},
        {14, {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}, {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
        {15, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const int index = HalftoneIndex(c.shade);
        EXPECT_EQ(std::vector<std::uint8_t>(HalftonePattern(index), HalftonePattern(index) + 8),
                  std::vector<std::uint8_t>(c.fine, c.fine + 8))
            << "fine shade " << c.shade;
        EXPECT_EQ(std::vector<std::uint8_t>(HalftonePattern(32 + index), HalftonePattern(32 + index) + 8),
                  std::vector<std::uint8_t>(c.coarse, c.coarse + 8))
            << "coarse shade " << c.shade;
    }
    // Shade 0 of the coarse series is the all-white 63, not the 62 beside it.
    EXPECT_EQ(HalftoneIndex(0), 31);
    EXPECT_NE(HalftonePattern(62)[0], 0xFF);
}

// The caption block of a 3 x 3 inch picture on the screen, a printer and a
// metafile, on a measure of half an em a character: the title's and the
// caption's lines, in that order and with nothing lost but the blanks at
// the breaks, each within the picture less a margin of 20 units a side at
// 96 dots an inch (as many inches on finer devices), stacked without
// overlap from a margin of 6 units above the foot.
TEST_F(StructurePlot, CaptionBreaksWithinMarginsAboveTheFoot)
{
    const std::string title = "Tetrachloroferrate FeCl4-, Td (r 2.19 A)";
    const std::string caption = "Mode No. 9, Species   T2, Freq:  378.2, IR: 1.2E+01, Raman: 3.4E-01, Depol: 0.75";
    struct Case {
        double dpi;
        int side, foot;
    } const cases[] = {{96.0, 20, 6}, {300.0, 63, 19}, {2540.0, 529, 159}};
    for (const Case& c : cases) {
        const int size = static_cast<int>(3.0 * c.dpi), line = static_cast<int>(10.0 * c.dpi / 72.0);
        const CaptionWidth measure = [line](const std::string& text) {
            return static_cast<int>(std::ceil(0.5 * line * static_cast<double>(text.size())));
        };
        const CaptionBlock block = LayOutCaption(caption, title, size, size, c.dpi, line, measure);
        const std::string what = std::to_string(static_cast<int>(c.dpi)) + " dpi";
        EXPECT_EQ(block.room, size - 2 * c.side) << what;
        ASSERT_GE(block.lines.size(), 4u) << what << ": title and caption broken";
        std::string joined;
        int title_lines = 0;
        for (std::size_t k = 0; k < block.lines.size(); ++k) {
            const CaptionLine& l = block.lines[k];
            EXPECT_EQ(l.x, c.side) << what << ": " << l.text;
            EXPECT_LE(l.x + measure(l.text), size - c.side) << what << ": " << l.text;
            if (k > 0) {
                EXPECT_GE(l.y, block.lines[k - 1].y + line) << what << ": " << l.text;
            }
            joined += l.text;
            if (joined.size() <= title.size())
                ++title_lines;
        }
        EXPECT_GE(title_lines, 2) << what << ": the title broken between its words";
        EXPECT_EQ(block.lines.front().y, block.top) << what;
        EXPECT_EQ(block.lines.back().y + line, size - c.foot) << what;
        auto without_blanks = [](std::string s) {
            s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
            return s;
        };
        EXPECT_EQ(without_blanks(joined), without_blanks(title + caption)) << what;
    }
    // Nothing to show: no line, the block's top at the foot.
    const CaptionBlock none = LayOutCaption("", "", 300, 200, 96.0, 13, [](const std::string&) { return 1; });
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.top, 200);
}
