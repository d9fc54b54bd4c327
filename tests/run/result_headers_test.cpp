// The header blocks a run writes before its first solution: the listing's
// displacement block, the spectrum-plot header and the motion-file header.
#include "spectra/settings/spectra_params.h"
#include "support/calc_fixture.h"

#include <sstream>
#include <vector>

namespace {

// Runs a calculation in which HeaderStage stands in for the calculate-and-refine stage, then reads
// back the listing, model.spc and model.mot and compares their header lines. The stage takes no
// arguments, so a test hands it the secondary atoms, bond rows and centroid through the variables
// here. They have to be set before Run or MotionHeader is called, and the fixture clears them
// before each test.
int secondary_to_add = 0;
std::vector<LocatedBondRow> bond_rows;
double centroid[3] = {0.0, 0.0, 0.0};

// Appends copies of the primary atoms as secondary ones, going round the primary list as often as
// needed, and then writes the headers. iprim holds the 1-based number of the atom copied: with ten
// primary atoms, s = 10 gives 1 again. Both arrays are grown before they are filled, and
// genat.count has to include the secondary atoms before WriteResultHeaders is called.
bool HeaderStage()
{
    const int n = primary_atom_count;
    GrowArray(genat, n + secondary_to_add);
    GrowArray(iprim, secondary_to_add);
    for (int s = 0; s < secondary_to_add; ++s) {
        genat[n + s] = genat[s % n];
        iprim[s] = s % n + 1;
    }
    genat.count = n + secondary_to_add;
    WriteResultHeaders(bond_rows, centroid);
    return true;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string Repeat(const std::string& item, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) s += item;
    return s;
}

}  // namespace

// Sets up an orthogonal cell of 4 x 5 x 10 and switches on the mode and spectrum-plot outputs,
// because the tests read both files back.
class ResultHeadersTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        secondary_to_add = 0;
        bond_rows.clear();
        centroid[0] = centroid[1] = centroid[2] = 0.0;
        calculation_test_stages.calculate_and_refine = HeaderStage;
        write_modes_text = write_spectrum_plot = 1;
        SetCell(4, 5, 10, 90, 90, 90);
    }
    // A failed run is reported with the recorded messages, but the file is still read, so the
    // comparisons that follow may fail too.
    std::string Run()
    {
        std::string path;
        EXPECT_TRUE(RunCalculation(path)) << recorder.All();
        return ReadWholeFile(path);
    }
    // The lines of the motion file after its opening block (five lines and
    // the three primitive-translation rows).
    std::vector<std::string> MotionHeader()
    {
        Run();
        std::vector<std::string> lines = Lines(ReadWholeFile(dir.File("model.mot")));
        // With a file that is too short the result is empty, so the size assertions in the tests
        // stop them before they index a line.
        if (lines.size() < 8) return {};
        return std::vector<std::string>(lines.begin() + 8, lines.end());
    }
};

// The two settings are varied over one calculation each, and the block is searched for as one
// string, so the order of its lines counts as well as their wording.
TEST_F(ResultHeadersTest, ListingDisplacementBlockFollowsTheSettings)
{
    AddType(8, 16.0);
    AddAtom("O", 8, 0.1, 0.1, 0.1);
    struct Case { int per_cell; int display; const char* normalise; const char* kind; };
    const Case cases[] = {
        {0, 0, "  Normalize energy to 100 atoms \n", "  Displacements are actual atomic motions\n"},
        {1, 1, "  Normalize energy to molecule or unit cell \n", "  Displacements are mass-weighted normal coordinates\n"},
        {0, 2, "  Normalize energy to 100 atoms \n", "  Displacements are raw eigenvectors\n"},
    };
    for (const Case& c : cases) {
        energy_per_cell = c.per_cell;
        displacement_display = c.display;
        // Set again for each case, because a run replaces the 0.
        displacement_scale = 0.0;   // becomes 1
        const std::string listing = Run();
        const std::string block = std::string("\n------------------------------------ \n\n  Atomic Displacement "
                                              "Parameters\n\n") +
                                  c.normalise + "  Atomic displacement factor:    1.00 \n" + c.kind;
        EXPECT_NE(listing.find(block), std::string::npos) << listing;
    }
    displacement_display = 0;
    energy_per_cell = 0;
}

// Two atoms give 3 * 2 - 3 = 3 vibrations. The Raman factors and the line width start at 0 to show
// that the run fills in 45, 0.3 and 10; the width then appears as the second number of the last
// line checked.
TEST_F(ResultHeadersTest, SpectrumPlotHeaderCarriesTheCounts)
{
    AddType(8, 16.0);
    AddAtom("O1", 8, 0.1, 0.1, 0.1);
    AddAtom("O2", 8, 0.3, 0.1, 0.1);
    secondary_to_add = 3;
    bond_rows = {{1, {1, 2, 0}}};
    SpectraPlotParams.raman_factor_a = SpectraPlotParams.raman_factor_b = 0.0;
    SpectraPlotParams.raman_line_width = 0.0;
    Run();
    EXPECT_DOUBLE_EQ(SpectraPlotParams.raman_factor_a, 45.0);
    EXPECT_DOUBLE_EQ(SpectraPlotParams.raman_factor_b, 0.3);
    EXPECT_DOUBLE_EQ(SpectraPlotParams.raman_line_width, 10.0);
    const std::vector<std::string> lines = Lines(ReadWholeFile(dir.File("model.spc")));
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[2], "    3    1    3    0    0    0    0    0");
    EXPECT_EQ(lines[3], "    0    0");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "    0    0");
    EXPECT_EQ(lines[6], "");
    char expected[128];
    std::snprintf(expected, sizeof expected, "%12.3e%12.3e%12.3e%12.3e%12.3e%12.3e", SpectraPlotParams.ir_line_width,
                  10.0, SpectraPlotParams.ir_min_transmission, SpectraPlotParams.horizontal_scale, 0.0, 0.0);
    EXPECT_EQ(lines[7], expected);
}

// The numbers of items are chosen to overflow one line of each run, so that both the full line and
// the remainder are seen.
TEST_F(ResultHeadersTest, MotionHeaderRunsBreakAtTheirLineLengths)
{
    // Ten atoms (27 vibrations), thirty atom types, no bond specifications,
    // thirteen secondary atoms.
    for (int t = 1; t <= 30; ++t) AddType(t, 2.0 * t);
    // The x coordinates go from 0.05 to 0.86, so the ten atoms are distinct and lie within one
    // cell.
    for (int i = 0; i < 10; ++i) AddAtom("C", 6, 0.05 + 0.09 * i, 0.5, 0.5);
    secondary_to_add = 13;
    // Atoms 11 and 12 are the first two secondary atoms, copies of atoms 1 and 2.
    bond_rows = {{4, {1, 11, 0}}, {4, {2, 12, 0}}};
    centroid[0] = -1.0;
    const std::vector<std::string> h = MotionHeader();
    ASSERT_GE(h.size(), 16u);
    EXPECT_EQ(h[0], "   10   13    2   27    0    0    0    0    0");
    EXPECT_EQ(h[1], "   0.500 100.000");
    // The 3 * 10 - 3 = 27 vibrations break after 24 entries.
    EXPECT_EQ(h[2], Repeat("  1", 24));
    EXPECT_EQ(h[3], Repeat("  1", 3));
    // The number of types takes the first place on the line, which leaves room for 23 of the 30
    // entries; the other 7 follow.
    EXPECT_EQ(h[4], "  30" + Repeat("  4", 23));
    EXPECT_EQ(h[5], Repeat("  4", 7));
    EXPECT_EQ(h[6], "   0");
    EXPECT_EQ(h[7], "0");
    EXPECT_EQ(h[8], "0    0.00 0    0.00 0    0.00 0    0.00 0    0.00 0    0.00");
    EXPECT_EQ(h[9], "    0     0     0");
    EXPECT_EQ(h[10], "  4.00000e+00   0.00000e+00   0.00000e+00");
    // The cell vectors start here, one to a line. The third is parsed instead of compared as text,
    // since its first two components may differ from 0 by rounding; its length, 13 + 14 + 14 = 41,
    // still checks the column widths.
    double z[3] = {1, 1, 1};
    ASSERT_EQ(std::sscanf(h[12].c_str(), "%lf %lf %lf", &z[0], &z[1], &z[2]), 3);
    EXPECT_NEAR(z[0], 0.0, 1e-9);   // cos 90 degrees with the program's pi
    EXPECT_NEAR(z[1], 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(z[2], 10.0);
    EXPECT_EQ(h[12].size(), 41u);
    // The primary atom behind each of the 13 secondary atoms, twelve to a line.
    EXPECT_EQ(h[13], "    1    2    3    4    5    6    7    8    9   10    1    2");
    EXPECT_EQ(h[14], "    3");
    // Atoms in fractional coordinates after the centroid shift (-1 A along x).
    char expected[128];
    // The shift of -1 is divided by the cell length 4, so x becomes 0.05 - 0.25 = -0.2.
    std::snprintf(expected, sizeof expected, "%5d%5d%14.5f%14.5f%14.5f  %-6s", 1, 6, 0.05 - 0.25, 0.5, 0.5, "C");
    EXPECT_EQ(h[15], expected);
    // 15 lines come before the atoms, then 10 + 13 = 23 atom lines and one line for each of the
    // two bond rows.
    ASSERT_EQ(h.size(), 15u + 23u + 2u);
    EXPECT_EQ(h[15 + 23], "    1    4    1   11    0");
    EXPECT_EQ(h[16 + 23], "    2    4    2   12    0");
}

// 3 * 1 - 3 = 0 vibrations: the run is left out altogether, without an empty line in its place, so
// the lines after it move up.
TEST_F(ResultHeadersTest, OneAtomWritesNoVibrationRun)
{
    AddType(8, 16.0);
    AddAtom("O", 8, 0.1, 0.1, 0.1);
    const std::vector<std::string> h = MotionHeader();
    ASSERT_GE(h.size(), 4u);
    EXPECT_EQ(h[0], "    1    0    0    0    0    0    0    0    0");
    EXPECT_EQ(h[1], "   0.500 100.000");
    EXPECT_EQ(h[2], "   1  4");   // straight on with the atom types
    const std::vector<std::string> spc = Lines(ReadWholeFile(dir.File("model.spc")));
    EXPECT_EQ(spc[2], "    0    0    0    0    0    0    0    0");
}
