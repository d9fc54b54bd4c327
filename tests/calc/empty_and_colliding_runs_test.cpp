// Runs that have nothing to calculate say so, and atoms that the symmetry
// makes on top of one another are named before the calculation.
#include "support/calc_fixture.h"

#include "document/data_file.h"
#include "engine/lattice_search.h"
#include "symmetry/symmetry_options.h"

#include <regex>

namespace {

class EmptyAndCollidingRuns : public CalcTest {
protected:
    // Chloromethane in point group C3v of the table, its hydrogen at (x, y, z).
    void Chloromethane(double x, double y, double z)
    {
        FreeCalculationResults();
        input_atoms.count = 0;
        atom_types.Free();
        SetMolecule(true);
        SetCell(1, 1, 1, 90, 90, 90);
        ResetSymmetryState();
        point_group_number = 13;
        selected_point_group = RepresentativeRow(13);
        AssignPointGroupFromTable();
        jsymop = 2;
        ASSERT_STREQ(point_group_schoenflies, "C3v");
        AddType(6, 12.011);
        AddType(17, 35.453);
        AddType(1, 1.008);
        AddAtom("C1", 6, 0, 0, 0);
        AddAtom("Cl1", 17, 0, 0, 1.776);
        AddAtom("H1", 1, x, y, z);
    }
    std::string Run(bool expect_ok)
    {
        std::string path;
        EXPECT_EQ(RunCalculation(path), expect_ok) << recorder.All();
        return ReadWholeFile(path);
    }
};

TEST_F(EmptyAndCollidingRuns, AModelWithoutAtomsSaysSo)
{
    AddType(8, 15.999);
    const std::string listing = Run(false);
    EXPECT_EQ(recorder.All(), "[Error] The model has no atoms - there is nothing to calculate\n");
    EXPECT_NE(listing.find("\n ** The model has no atoms - there is nothing to calculate\n"), std::string::npos);
}

// Water with every species switched off: the solver makes no mode, and the
// run says so instead of listing nothing.
TEST_F(EmptyAndCollidingRuns, ARunWithoutModesSaysSo)
{
    InstallCalculationStages(LocateInternalCoordinates);
    const std::string path = dir.Write("water.qnr", ReadWholeFile(SourcePath("data/samples/water.qnr")));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
    current_file_path = path;
    program_folder = dir.path();
    recorder.Clear();
    ASSERT_EQ(species_count, 4);
    for (int k = 1; k <= species_count; ++k) species_table[k].skip = 1;
    const std::string listing = Run(false);
    const std::string text = "The calculation gave no vibrational modes - check the symmetry and the atoms";
    EXPECT_EQ(recorder.All(), "[Error] " + text + "\n");
    EXPECT_NE(listing.find("\n ** " + text + "\n"), std::string::npos);
    EXPECT_EQ(results_valid, 0);
    ClearModelForLoad();
}

// Point group C3v of the table: its threefold axis along z, a mirror plane
// yz. A hydrogen in the xz plane is no mirror image of itself: six of them
// are made, on a circle of radius r, 60 degrees apart, so that neighbours
// are r apart (the chord 2 r sin 30). Below 0.5 A that is one atom made
// twice, and the run warns; at the bond length of the textbook it does not.
TEST_F(EmptyAndCollidingRuns, GeneratedAtomsCloserThanHalfAnAngstromAreNamed)
{
    const struct {
        double r;
        bool warned;
    } cases[] = {{0.2, true}, {0.45, true}, {1.029397, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        Chloromethane(c.r, 0, -1.0);
        recorder.Clear();
        const std::string listing = Run(true);
        ASSERT_EQ(primary_atom_count, 8);
        if (!c.warned) {
            EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
            continue;
        }
        // Pairs of the six hydrogens 60, 120 and 180 degrees apart: r, r sqrt 3
        // and 2 r; those below 0.5 A are counted.
        const double chords[3] = {c.r, c.r * std::sqrt(3.0), 2.0 * c.r};
        const int pairs_per_chord[3] = {6, 6, 3};
        int pairs = 0;
        for (int k = 0; k < 3; ++k)
            if (chords[k] < 0.5) pairs += pairs_per_chord[k];
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        EXPECT_EQ(recorder.entries[0].caption, "Warning");
        const std::string& text = recorder.entries[0].text;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, std::regex("Generated atoms (\\d+) \\(H1\\) and (\\d+) \\(H1\\) are only "
                                                         "([0-9.]+) A apart(, and (\\d+) more pairs closer than 0.5 A)? - "
                                                         "check the input atoms against the axes and mirror planes of "
                                                         "the group")))
            << text;
        EXPECT_NEAR(std::stod(m[3]), c.r, 5e-4);
        EXPECT_EQ(m[5].matched ? std::stoi(m[5]) + 1 : 1, pairs);
        // The two atoms named are that close.
        const int a = std::stoi(m[1]), b = std::stoi(m[2]);
        ASSERT_TRUE(a >= 1 && b > a && b <= primary_atom_count);
        EXPECT_NEAR(std::sqrt(SquaredDistance(genat[a - 1].coordinates, genat[b - 1].coordinates)), c.r, 1e-9);
        EXPECT_NE(listing.find("\n ** " + text + "\n"), std::string::npos);
    }
}

// The hydrogen of the textbook in the yz plane, a mirror plane of the
// table's C3v (as its help page says): three hydrogens, and no warning.
TEST_F(EmptyAndCollidingRuns, AHydrogenInTheMirrorPlaneIsMadeThreeTimes)
{
    Chloromethane(0, 1.029397, -0.34287);
    Run(true);
    EXPECT_EQ(primary_atom_count, 5);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

}  // namespace
