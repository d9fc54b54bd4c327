// What the input-atoms editor does to the model apart from its window: the
// list rows, the rotation of all atoms with its questions, the types of
// atoms from the element table, and the Z-matrix molecule put into the
// atoms with the cell of an isolated molecule.
#include "editors/structure/input_atoms_edit.h"

#include "zmatrix_rows.h"

#include "base/app_globals.h"
#include "base/growable_table.h"
#include "editors/structure/zmatrix.h"
#include "model/elements.h"
#include "support/recorder.h"
#include "support/table_records.h"
#include "support/test_paths.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The editor works on program-wide tables and settings, so the fixture empties the atom tables
// around each test. The cell settings are not reset here: a test that needs known starting values
// for them calls CrystalCell first.
class InputAtomsEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        input_atoms.Free();
        saved_folder_ = program_folder;
        program_folder = ProgramDir();   // the shipped ELEMENTS.DAT
        element_count = 0;               // no table loaded yet
        // With option 5 a rotation skips the space group question; tests that want it set jsymop
        // to 1 themselves.
        jsymop = 5;
    }
    void TearDown() override
    {
        input_atoms.Free();
        zmatrix_rows.Free();
        zmatrix_atoms.Free();
        // One test points program_folder at a temporary directory, so the old value has to come
        // back before the next test reads it.
        program_folder = saved_folder_;
        element_count = 0;
        // Clears the growth failure hook, so a failure armed in one test cannot strike an
        // allocation in the next.
        InjectGrowArrayFailure(-1);
    }

    // A triclinic crystal cell with translations, as an imported model has.
    static void CrystalCell()
    {
        // Each value differs from what SetMoleculeCellDefaults sets, so a setting that was left
        // alone shows up in a comparison. The angles are in radians: 1.4 is about 80 degrees.
        cell_a = 5.1;
        cell_b = 6.2;
        cell_c = 7.3;
        cell_alpha = 1.4;
        cell_beta = 1.5;
        cell_gamma = 1.7;
        no_translation_a = no_translation_b = no_translation_c = 0;
        crystal_system = 1;
        rhombohedral_axes = 1;
        monoclinic_unique_axis = 2;
        acentric_group = 0;
    }

    std::string saved_folder_;
};

TEST_F(InputAtomsEdit, RowsHaveTheColumnsOfTheHeader)
{
    // The index counts from 0 and the printed number from 1. A new atom is a carbon, type 6, at
    // the origin.
    EXPECT_EQ(FormatInputAtomRow(0, NewInputAtom()), "   1  C         6   0.00000  0.00000  0.00000");
    InputAtom atom = NewInputAtom();
    atom.label = "Cl12";
    atom.type = 17;
    atom.x = -0.123456;
    atom.y = 12.5;
    atom.z = 1e-6;
    // Coordinates are rounded to five decimals, so -0.123456 prints as -0.12346 and 1e-6 as zero;
    // index 41 prints as 42.
    EXPECT_EQ(FormatInputAtomRow(41, atom), "  42  Cl12     17  -0.12346 12.50000  0.00000");
    EXPECT_EQ(std::string(kInputAtomListHeader), "  No. Label   Type      x        y        z");
}

TEST_F(InputAtomsEdit, NewAtomsGrowTheTableByTwentyOrReport)
{
    ReportRecorder rec;
    ASSERT_TRUE(AppendNewInputAtom());
    EXPECT_EQ(input_atom_count, 1);
    EXPECT_EQ(input_atoms.capacity(), 20);
    EXPECT_EQ(input_atoms[0].label, "C");
    EXPECT_EQ(input_atoms[0].type, 6);
    // Filling all 20 places first makes the next append the one that has to grow the table. The
    // failure is armed only after that, since the very first append allocates too.
    while (!input_atoms.full())
        ASSERT_TRUE(AppendNewInputAtom());
    InjectGrowArrayFailure();
    EXPECT_FALSE(AppendNewInputAtom());
    // The failed append must leave the count at 20, with no half-added atom.
    EXPECT_EQ(input_atom_count, 20);
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].text, "New allocation for input atoms failed");
    EXPECT_EQ(rec.entries[0].caption, "Error");
}

// One rotation of a single atom: axis is 0, 1 or 2 for x, y or z, and to is where the point from
// must end up.
struct TurnCase {
    const char* name;
    int axis;
    double degrees;
    double from[3];
    double to[3];
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only GetParam. TestWithParam would bring in a second ::testing::Test
// base beside the one from the fixture.
class Turn : public InputAtomsEdit, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turn, TurnsCounterClockwiseSeenFromThePositiveEnd)
{
    const TurnCase& c = GetParam();
    AddInputAtom("A", 1, c.from[0], c.from[1], c.from[2]);
    RotateInputAtoms(c.axis, c.degrees);
    EXPECT_NEAR(input_atoms[0].x, c.to[0], 1e-12);
    EXPECT_NEAR(input_atoms[0].y, c.to[1], 1e-12);
    EXPECT_NEAR(input_atoms[0].z, c.to[2], 1e-12);
}

const double kHalfRoot3 = std::sqrt(3.0) / 2.0;

// The quarter turns fix the sense of rotation about each axis, and the other angles check the size
// of the turn. For example, 30 degrees about z takes (2, 0, 1) to (2 cos 30, 2 sin 30, 1), which
// is (1.732, 1, 1). Case names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Turn,
    ::testing::Values(TurnCase{"XOntoYAboutZ", 2, 90.0, {1, 0, 0}, {0, 1, 0}},
                      TurnCase{"ZOntoXAboutY", 1, 90.0, {0, 0, 1}, {1, 0, 0}},
                      TurnCase{"YOntoZAboutX", 0, 90.0, {0, 1, 0}, {0, 0, 1}},
                      TurnCase{"AxisItselfStays", 2, 73.0, {0, 0, 2.5}, {0, 0, 2.5}},
                      TurnCase{"ThirtyDegreesAboutZ", 2, 30.0, {2, 0, 1}, {2 * kHalfRoot3, 1, 1}},
                      TurnCase{"NegativeAngleAboutX", 0, -60.0, {0, 0, 2}, {0, kHalfRoot3 * 2, 1}},
                      TurnCase{"HalfTurnAboutY", 1, 180.0, {1, 2, 3}, {-1, 2, -3}}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST_F(InputAtomsEdit, ARotationKeepsEveryDistance)
{
    const double points[][3] = {{0.1, -2.3, 1.7}, {3.2, 0.4, -0.9}, {-1.5, 1.1, 2.8}, {0.0, 0.0, 0.0}, {4.4, -3.3, 2.2}};
    for (const auto& p : points)
        AddInputAtom("A", 1, p[0], p[1], p[2]);
    auto distance = [](const InputAtom& a, const InputAtom& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };
    // Holds the ten pair distances in the order of the double loop. The check below walks the
    // pairs in the same order, so k finds the matching entry.
    std::vector<double> before;
    for (int i = 0; i < input_atom_count; ++i)
        for (int j = 0; j < i; ++j)
            before.push_back(distance(input_atoms[i], input_atoms[j]));
    // The turns build on each other, each starting from the coordinates the last one left, and
    // they cover a negative angle and one beyond 180 degrees.
    RotateInputAtoms(0, 37.5);
    RotateInputAtoms(1, -112.25);
    RotateInputAtoms(2, 271.0);
    std::size_t k = 0;
    for (int i = 0; i < input_atom_count; ++i)
        for (int j = 0; j < i; ++j)
            EXPECT_NEAR(distance(input_atoms[i], input_atoms[j]), before[k++], 1e-12) << i << "-" << j;
    // And the atoms did move.
    EXPECT_GT(std::fabs(input_atoms[0].x - 0.1), 0.1);
}

// One path through the questions: answers are the replies queued in order, and asked lists the
// exact texts expected in that order.
struct QuestionCase {
    const char* name;
    int option;                  // jsymop
    std::vector<int> answers;
    std::vector<std::string> asked;
    bool read;                   // the axis and angle were taken
    bool turned;
};

void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class RotationQuestions : public InputAtomsEdit, public ::testing::WithParamInterface<QuestionCase> {};

const char* const kSpaceGroupQuestion =
    "Rotation of atoms is not normally needed for space groups - do you want to rotate anyway?";
// The angle and axis in this text come from the callback in the test below, which returns axis 2
// and 90.0; changing either there means changing the text here.
const char* const kRotateQuestion =
    "Do you want to permanently rotate all input atoms by 90.000000 degrees around the z-axis?";

TEST_P(RotationQuestions, AskFirstAboutTheSpaceGroupThenAboutTheTurn)
{
    const QuestionCase& c = GetParam();
    jsymop = c.option;
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), so y alone tells at the end whether the
    // atom was turned.
    AddInputAtom("A", 1, 1, 0, 0);
    ReportRecorder rec;
    for (int answer : c.answers)
        rec.Answer(answer);
    bool read = false;
    // The callback supplies the axis and angle and records that it was called. After a No to the
    // first question it must not be called at all.
    EXPECT_EQ(RotateInputAtomsAsked([&](int& axis, double& degrees) {
                  read = true;
                  axis = 2;
                  degrees = 90.0;
                  return true;
              }),
              c.turned);
    EXPECT_EQ(read, c.read);
    ASSERT_EQ(rec.entries.size(), c.asked.size()) << rec.All();
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
        EXPECT_EQ(rec.entries[i].text, c.asked[i]);
        EXPECT_EQ(rec.entries[i].caption, "");
        // The space group question offers Yes and No, the rotation question OK and Cancel, so the
        // queued answers have to match the kind of box.
        EXPECT_EQ(rec.entries[i].style, c.asked[i] == kSpaceGroupQuestion ? wxYES_NO : wxOK | wxCANCEL);
    }
    EXPECT_NEAR(input_atoms[0].y, c.turned ? 1.0 : 0.0, 1e-12);
}

// Option 1 brings up the space group question, while 11 and 5 go straight to the rotation
// question.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotationQuestions,
    ::testing::Values(
        QuestionCase{"SpaceGroupNo", 1, {wxNO}, {kSpaceGroupQuestion}, false, false},
        QuestionCase{"SpaceGroupYesThenOk", 1, {wxYES, wxOK}, {kSpaceGroupQuestion, kRotateQuestion}, true, true},
        QuestionCase{"SpaceGroupYesThenCancel", 1, {wxYES, wxCANCEL}, {kSpaceGroupQuestion, kRotateQuestion}, true,
                     false},
        QuestionCase{"OtherSpaceGroupOptionAsksOnce", 11, {wxOK}, {kRotateQuestion}, true, true},
        QuestionCase{"NoSymmetry", 5, {wxOK}, {kRotateQuestion}, true, true}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

TEST_F(InputAtomsEdit, AnAngleThatCannotBeReadStopsBeforeTheQuestion)
{
    AddInputAtom("A", 1, 1, 0, 0);
    ReportRecorder rec;
    // When the callback returns false the rotation is given up: no box appears and the atom stays
    // where it was.
    EXPECT_FALSE(RotateInputAtomsAsked([](int&, double&) { return false; }));
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_EQ(input_atoms[0].x, 1.0);
}

TEST_F(InputAtomsEdit, TypesAreCheckedAgainstTheElementTable)
{
    ReportRecorder rec;
    // The check looks types up in the loaded table, so the table has to be there before the first
    // ValidateInputAtomType.
    ASSERT_TRUE(LoadElementTable());
    struct {
        const char* label;
        int type;
        int expected;
    } cases[] = {{"Cl1", 0, 17}, {"O2", 999, 1}, {"O3", 8, 8}, {"C", 0, 6}, {"Fe", 26, 26}, {"X9", -3, 1}};
    // Type 0 is filled in from the label, so Cl1 gives 17 and not the 6 of carbon. A type outside
    // the table, 999 or -3, becomes 1 whatever the label says, and a valid type is kept.
    for (const auto& c : cases)
        AddInputAtom(c.label, c.type, 0, 0, 0);
    for (int i = 0; i < input_atom_count; ++i) {
        ValidateInputAtomType(i);
        EXPECT_EQ(input_atoms[i].type, cases[i].expected) << cases[i].label << " " << cases[i].type;
    }
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

TEST_F(InputAtomsEdit, TheMoleculeCellAndItsSnapshot)
{
    CrystalCell();
    jsymop = 1;
    CellSettingsSnapshot snapshot;
    // The snapshot has to be taken before the defaults overwrite the crystal cell.
    snapshot.Take();
    SetMoleculeCellDefaults();
    EXPECT_EQ(cell_a, 1.0);
    EXPECT_EQ(cell_b, 1.0);
    EXPECT_EQ(cell_c, 1.0);
    for (double angle : {cell_alpha, cell_beta, cell_gamma})
        EXPECT_NEAR(angle, M_PI / 2, 1e-9);
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 3);
    EXPECT_EQ(crystal_system, 8);
    EXPECT_EQ(rhombohedral_axes, 0);
    EXPECT_EQ(monoclinic_unique_axis, 0);   // b
    EXPECT_EQ(acentric_group, 1);
    // The symmetry option is not part of the molecule cell, so the 1 set above must survive.
    EXPECT_EQ(jsymop, 1);

    snapshot.Restore();
    EXPECT_EQ(cell_a, 5.1);
    EXPECT_EQ(cell_b, 6.2);
    EXPECT_EQ(cell_c, 7.3);
    EXPECT_EQ(cell_alpha, 1.4);
    EXPECT_EQ(cell_beta, 1.5);
    EXPECT_EQ(cell_gamma, 1.7);
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 0);
    EXPECT_EQ(crystal_system, 1);
    EXPECT_EQ(rhombohedral_axes, 1);
    EXPECT_EQ(monoclinic_unique_axis, 2);
    EXPECT_EQ(acentric_group, 0);
}

// Water from the builder: O at the origin, the hydrogens 0.96 away.
void ConvertedWater()
{
    // Conversion reads the rows and fills zmatrix_atoms, which PutZmatrixAtoms then copies from. A
    // failed ASSERT here leaves only this helper, not the calling test.
    SetRows(Water());
    ASSERT_TRUE(ConvertZmatrixToCartesian());
}

TEST_F(InputAtomsEdit, ReplacePutsTheMoleculeInAUnitCube)
{
    ConvertedWater();
    CrystalCell();
    jsymop = 1;
    // Five old atoms against three new ones: any left over would show in the count.
    for (int i = 0; i < 5; ++i)
        AddInputAtom("Si", 14, 0.1 * i, 0.2, 0.3);
    ReportRecorder rec;
    ASSERT_TRUE(PutZmatrixAtoms(true));
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    ASSERT_EQ(input_atom_count, 3);
    const char* labels[] = {"O", "H1", "H2"};
    const int types[] = {8, 1, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(input_atoms[i].label, labels[i]);
        EXPECT_EQ(input_atoms[i].type, types[i]);
        // Exact equality holds because the coordinates are copied unscaled. In a cube of edge 1
        // fractional and Cartesian coordinates are the same numbers, so the distances below need
        // no cell.
        EXPECT_EQ(input_atoms[i].x, zmatrix_atoms[i].position[0]);
        EXPECT_EQ(input_atoms[i].y, zmatrix_atoms[i].position[1]);
        EXPECT_EQ(input_atoms[i].z, zmatrix_atoms[i].position[2]);
    }
    // The geometry of the rows: O-H 0.96, H-O-H 104.5 degrees (the builder
    // turns degrees into radians with the program's seven-digit pi).
    auto d = [](int i, int j) {
        const InputAtom& a = input_atoms[i];
        const InputAtom& b = input_atoms[j];
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };
    EXPECT_NEAR(d(0, 1), 0.96, 1e-9);
    EXPECT_NEAR(d(0, 2), 0.96, 1e-9);
    // The two hydrogens and the oxygen form an isosceles triangle, so H-H is 2 * 0.96 *
    // sin(52.25), about 1.518. The tolerance is wider than for O-H because the shortened pi enters
    // through the angle.
    EXPECT_NEAR(d(1, 2), 2 * 0.96 * std::sin(104.5 / 2 * M_PI / 180), 1e-7);
    EXPECT_EQ(cell_a * cell_b * cell_c, 1.0);
    EXPECT_NEAR(cell_beta, M_PI / 2, 1e-9);
    EXPECT_EQ(crystal_system, 8);
    EXPECT_EQ(jsymop, 1);
}

TEST_F(InputAtomsEdit, AddAppendsAndLoadsTheElementTableWhenNoneWasLoaded)
{
    ConvertedWater();
    zmatrix_atoms[1].atom_type = 0;    // typed without a type: from its label H1
    zmatrix_atoms[2].atom_type = 999;  // no element
    AddInputAtom("Si1", 14, 0.5, 0.5, 0.5);
    ReportRecorder rec;
    ASSERT_TRUE(PutZmatrixAtoms(false));
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    // SetUp left the count at 0, so a positive count shows that PutZmatrixAtoms loaded the table
    // itself.
    EXPECT_GT(element_count, 0);
    ASSERT_EQ(input_atom_count, 4);
    EXPECT_EQ(input_atoms[0].label, "Si1");
    EXPECT_EQ(input_atoms[0].x, 0.5);
    // Oxygen stays 8: without the table it would have become 1.
    const int types[] = {14, 8, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(input_atoms[i].type, types[i]) << i;
    // Si1 keeps index 0, so molecule atom 2 lands at index 3.
    EXPECT_EQ(input_atoms[3].x, zmatrix_atoms[2].position[0]);
    EXPECT_EQ(crystal_system, 8);
}

TEST_F(InputAtomsEdit, AFailedGrowthChangesNothing)
{
    ConvertedWater();
    CrystalCell();
    // With 19 of 20 places taken, adding the three water atoms needs 22 and forces a growth.
    for (int i = 0; i < 19; ++i)
        AddInputAtom("Si", 14, 0.1, 0.2, 0.3);
    ASSERT_EQ(input_atoms.capacity(), 20);
    const int count = input_atom_count;
    for (bool replace : {false, true}) {
        ReportRecorder rec;
        if (replace) {
            // Replace needs room for the molecule only: make it need more.
            SetRows(std::vector<ZMatrixRow>(25, Row("O", 8)));
            // The 25 atoms exceed the capacity of 20, so replacing has to grow the table as well.
            zmatrix_atoms.Free();
            ASSERT_TRUE(GrowArray(zmatrix_atoms, 25));
            zmatrix_atoms.count = 25;
        }
        // Armed only now, since the growth of zmatrix_atoms above would otherwise take the
        // failure.
        InjectGrowArrayFailure();
        EXPECT_FALSE(PutZmatrixAtoms(replace));
        ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
        EXPECT_EQ(rec.entries[0].text, "New allocation for input atoms failed");
        EXPECT_EQ(rec.entries[0].caption, "Error");
        // Room must be secured before atoms or cell are touched. The second pass also relies on
        // the first having left everything as it was.
        EXPECT_EQ(input_atom_count, count);
        EXPECT_EQ(input_atoms[0].label, "Si");
        EXPECT_EQ(crystal_system, 1);
        EXPECT_EQ(cell_a, 5.1);
    }
}

TEST_F(InputAtomsEdit, ReplaceWithoutAnElementTableStillReplaces)
{
    ConvertedWater();
    TempDir empty;
    program_folder = empty.path();   // no ELEMENTS.DAT
    AddInputAtom("Si", 14, 0.1, 0.2, 0.3);
    ReportRecorder rec;
    // A missing table is reported but does not stop the replacement: the call still succeeds, and
    // both the atoms and the cell are changed.
    ASSERT_TRUE(PutZmatrixAtoms(true));
    ASSERT_EQ(rec.entries.size(), 2u) << rec.All();
    EXPECT_EQ(rec.entries[0].text, "Failed to open ELEMENTS file " + empty.File("ELEMENTS.DAT") + " (No such file or directory)");
    EXPECT_EQ(rec.entries[1].text, "Error in file ELEMENTS - standard defaults will be used");
    EXPECT_EQ(rec.entries[1].caption, "Error");
    EXPECT_EQ(input_atom_count, 3);
    EXPECT_EQ(input_atoms[0].label, "O");
    EXPECT_EQ(crystal_system, 8);
}

} // namespace
