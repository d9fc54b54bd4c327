// Remove Symmetry: the primary atoms of the last calculation become the
// input atoms of a P1 structure, in fractional coordinates, while the
// generated atoms (results) stay Cartesian.
#include "app/editor_commands.h"

#include "base/app_globals.h"
#include "engine/internal_coordinates.h"
#include "model/tables.h"
#include "run/generated_atoms.h"
#include "support/recorder.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A monoclinic-like cell: a along x, b in the xy plane at gamma, c along z.
constexpr double kA = 5.0, kB = 7.0, kC = 9.0;
// Converts 100 degrees to radians, acos(-1) being pi. The angle is off 90 so that b has an x
// component (7 * cos 100° is about -1.216) and the matrices below have an off-diagonal term; with
// a right angle, a transposed matrix would give the same results.
const double kGamma = 100.0 * std::acos(-1.0) / 180.0;

// Fractional coordinates of the three primary atoms.
constexpr double kFractional[3][3] = {{0.1, 0.2, 0.3}, {0.5, 0.25, 0.75}, {0.9, 0.05, 0.6}};
// Nonzero on each axis, so a conversion that forgets to add the centroid back misses in all three
// coordinates; z alone would be off by 2 / 9, about 0.222.
constexpr double kCentroid[3] = {1.5, -0.5, 2.0};

// The command works on global tables and symmetry state, so the fixture sets up a finished
// calculation in those globals before each test.
class RemoveSymmetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rows of L are the Cartesian a, b, c; its inverse in closed form.
        const double L[3][3] = {{kA, 0, 0}, {kB * std::cos(kGamma), kB * std::sin(kGamma), 0}, {0, 0, kC}};
        // Coordinates are row vectors here: Cartesian = fractional * L, hence fractional =
        // Cartesian * inverse, with the vector on the left.
        const double inverse[3][3] = {{1 / kA, 0, 0},
                                      {-std::cos(kGamma) / (kA * std::sin(kGamma)), 1 / (kB * std::sin(kGamma)), 0},
                                      {0, 0, 1 / kC}};
        std::memcpy(fractional_matrix, inverse, sizeof inverse);
        std::memcpy(atom_centroid, kCentroid, sizeof kCentroid);
        ASSERT_TRUE(GrowArray(genat, 5));
        // The total exceeds the primary count, so a command that loops over genat.count would
        // yield five input atoms and fail the check for three.
        genat.count = 5;   // three primary atoms and two secondary ones
        primary_atom_count = 3;
        for (int i = 0; i < 3; ++i) {
            GeneratedAtom& g = genat[i];
            // Going from fractional to centred Cartesian gives the command known answers to
            // recover. The first atom's x is 0.1 * 5 + 0.2 * 7 * cos 100° - 1.5, about -1.243; its
            // z is 0.3 * 9 - 2 = 0.7.
            for (int j = 0; j < 3; ++j)
                g.coordinates[j] = kFractional[i][0] * L[0][j] + kFractional[i][1] * L[1][j] +
                                   kFractional[i][2] * L[2][j] - kCentroid[j];
            g.type_number = 6 + i;
            std::snprintf(g.label, sizeof g.label, "A%d", i + 1);
        }
        // A fresh table drops atoms left by an earlier test. The ten entries then outnumber the
        // three primary atoms, so the command has to lower the count as well as overwrite rows.
        input_atoms = GrowableTable<InputAtom>();
        ASSERT_TRUE(GrowArray(input_atoms, 10));
        input_atom_count = 10;
        // From here on, the values differ from those expected after a successful call, except the
        // lattice pair, which has to survive it.
        std::snprintf(space_group_hm, sizeof space_group_hm, "%s", "C_1_2/c_1");
        std::snprintf(point_group_schoenflies, sizeof point_group_schoenflies, "%s", "C2h");
        std::snprintf(point_group_hm, sizeof point_group_hm, "%s", "2/m");
        std::snprintf(lattice_letter, sizeof lattice_letter, "%s", "C");
        lattice_centring = 5;
        acentric_group = 0;
        symop_text_count = 4;
        symops_parsed = 1;
        point_group_number = 16;
        point_group_choice = 7;
        selected_point_group = 16;
        data_modified = false;
        supercell_force_file_valid = 1;
    }
    void TearDown() override
    {
        // Globals outlive the fixture, so the count goes back to zero along with the tables it
        // indexes.
        primary_atom_count = 0;
        genat = GrowableTable<GeneratedAtom>();
        input_atoms = GrowableTable<InputAtom>();
    }

    ReportRecorder recorder;
};

TEST_F(RemoveSymmetryTest, PrimaryAtomsBecomeFractionalInputAtomsInP1)
{
    // A copy by value, taken before the call, to compare with afterwards.
    const GeneratedAtom before = genat[1];
    recorder.Answer(wxOK);
    ASSERT_TRUE(RemoveSymmetry()) << recorder.All();
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "Convert generated atoms to input atoms and remove symmetry?");
    EXPECT_EQ(recorder.entries[0].style, wxOK | wxCANCEL);

    ASSERT_EQ(input_atom_count, 3);
    for (int i = 0; i < 3; ++i) {
        // The round trip through the cell matrix and its inverse leaves rounding errors, hence a
        // tolerance; the generated atoms further down are compared exactly because they must not
        // be touched.
        EXPECT_NEAR(input_atoms[i].x, kFractional[i][0], 1e-12) << i;
        EXPECT_NEAR(input_atoms[i].y, kFractional[i][1], 1e-12) << i;
        EXPECT_NEAR(input_atoms[i].z, kFractional[i][2], 1e-12) << i;
        EXPECT_EQ(input_atoms[i].type, 6 + i);
        EXPECT_EQ(input_atoms[i].label, "A" + std::to_string(i + 1));
    }
    // The results keep their Cartesian atoms.
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(genat[1].coordinates[j], before.coordinates[j]);

    EXPECT_STREQ(space_group_hm, "P1");
    EXPECT_STREQ(point_group_hm, "1");
    EXPECT_STREQ(point_group_schoenflies, "C1");
    EXPECT_STREQ(lattice_letter, "C");   // a set lattice stays
    EXPECT_EQ(lattice_centring, 5);
    EXPECT_EQ(acentric_group, 1);
    EXPECT_EQ(symop_text_count, 1);
    EXPECT_STREQ(symop_text[0].text, "X,Y,Z;");
    EXPECT_EQ(symops_parsed, 0);
    EXPECT_EQ(point_group_choice, 0);
    EXPECT_EQ(point_group_number, 1);
    EXPECT_EQ(selected_point_group, 1);
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(supercell_force_file_valid, 0);
}

TEST_F(RemoveSymmetryTest, AnEmptyLatticeLetterBecomesPrimitive)
{
    // Letter and centring number are cleared together, the counterpart of the set "C" and 5 that
    // the previous test expects to stay.
    lattice_letter[0] = '\0';
    lattice_centring = 0;
    recorder.Answer(wxOK);
    ASSERT_TRUE(RemoveSymmetry());
    EXPECT_STREQ(lattice_letter, "P");
    EXPECT_EQ(lattice_centring, 1);
}

TEST_F(RemoveSymmetryTest, WithoutCalculationOrOnCancelNothingChanges)
{
    // No answer is queued: with no primary atoms the command reports and returns before it asks
    // for confirmation.
    primary_atom_count = 0;
    EXPECT_FALSE(RemoveSymmetry());
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "No generated atoms - must Calculate");
    EXPECT_EQ(recorder.entries[0].caption, "Message");

    // Restoring the count gets the command past that first check, so the second refusal comes from
    // Cancel alone.
    primary_atom_count = 3;
    recorder.Clear();
    recorder.Answer(wxCANCEL);
    EXPECT_FALSE(RemoveSymmetry());
    EXPECT_EQ(input_atom_count, 10);
    EXPECT_STREQ(space_group_hm, "C_1_2/c_1");
    EXPECT_FALSE(data_modified);
    EXPECT_EQ(supercell_force_file_valid, 1);
}

}  // namespace
