// Crystal system of the cell and the setting questions.
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include "base/app_globals.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/saved_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how cell edges and angles are sorted into a crystal system, which rotations are suggested
// for a setting, and when trigonal symmetry is refused on non-hexagonal axes. The tests talk to
// the code through globals: they set the cell, group and symmetry option, call the function, then
// read the globals back. Questions and errors go to a ReportRecorder, which must be given its
// answer before the call. The fixture saves and resets the shared state around each test, but
// loops over cases must reset whatever an earlier case changed.
const double kDeg = std::acos(-1.0) / 180.0;

class CrystalSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything the checks read or set goes back when the test ends:
        // a rotation left set would turn the next test's atoms.
        KeepSymmetry(saved_);
        // Kept before the assignments below, or the test's own values would be put back at the
        // end.
        saved_.Keep(cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, pre_rotation_angles,
                    siesta_fixed_orientation, no_translation_a, no_translation_b, no_translation_c);
        ResetSymmetryState();
        InitConstants();
        // Some tests set only one angle, or none, and rely on the others starting at zero.
        pre_rotation_angles[0] = pre_rotation_angles[1] = pre_rotation_angles[2] = 0.0;
        // With this flag at 1 no rotation is suggested, so the question tests need it at 0.
        siesta_fixed_orientation = 0;
    }
    // Takes angles in degrees and stores them in radians, so 90 becomes about 1.5708. The edges
    // are stored unchanged.
    static void Cell(double a, double b, double c, double alpha, double beta, double gamma) {
        cell_a = a;
        cell_b = b;
        cell_c = c;
        cell_alpha = alpha * kDeg;
        cell_beta = beta * kDeg;
        cell_gamma = gamma * kDeg;
    }

    SavedGlobals saved_;
};

TEST_F(CrystalSystemTest, CellsGiveTheirSystems) {
    struct Case {
        double a, b, c, alpha, beta, gamma;
        // The expected axis follows the angle that is not 90: beta gives 0, alpha gives 1 and
        // gamma gives 2. Equal edges count by position too: 4, 4, 6 is system 5, while 4, 6, 6 is
        // system 3.
        int system, rhombohedral, unique_axis;   // unique axis -1: not checked
    } cases[] = {
        {1, 1, 1, 90, 90, 90, 8, 0, -1},
        {5.43, 5.43, 5.43, 90, 90, 90, 7, 0, -1},
        {4, 4, 6, 90, 90, 90, 5, 0, -1},
        {4, 6, 6, 90, 90, 90, 3, 0, -1},
        {5, 5, 5, 60, 60, 60, 4, 1, -1},
        {5, 6, 7, 100, 100, 100, 1, 0, -1},   // equal angles on unequal edges
        {3, 3, 5, 90, 90, 120, 6, 0, -1},
        {3, 4, 5, 90, 90, 120, 2, 0, 2},
        {3, 4, 5, 90, 100, 90, 2, 0, 0},
        {3, 4, 5, 100, 90, 90, 2, 0, 1},
        {3, 4, 5, 80, 100, 110, 1, 0, -1},
        // Differences the data file's six decimals do not keep: the system
        // is the one the saved cell reopens with.
        {1, 1.0000001, 1, 90, 90, 90, 8, 0, -1},
        {5.4300004, 5.43, 5.4299996, 90, 90, 90, 7, 0, -1},
        {4, 4, 6, 90, 90.00000001, 90, 5, 0, -1},
        {3, 3.0000002, 5, 90, 90, 120, 6, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.alpha << " " << c.beta
                                        << " " << c.gamma);
        // 7 lies outside the axis values 0 to 2, so a write to the axis for a cell that is not
        // monoclinic shows up.
        monoclinic_unique_axis = 7;
        Cell(c.a, c.b, c.c, c.alpha, c.beta, c.gamma);
        DetermineCrystalSystem();
        EXPECT_EQ(crystal_system, c.system);
        EXPECT_EQ(rhombohedral_axes, c.rhombohedral);
        if (c.unique_axis >= 0) {
            EXPECT_EQ(monoclinic_unique_axis, c.unique_axis);
        } else {
            EXPECT_EQ(monoclinic_unique_axis, 7);   // left as it was
        }
    }
}

TEST_F(CrystalSystemTest, AnglesInDegreesAreRecognised) {
    cell_a = cell_b = cell_c = 4.0;
    // Stored without Cell(), so 90.0 stays in degrees. Read as radians it would not be a right
    // angle, and the cell would not come out as system 7.
    cell_alpha = cell_beta = cell_gamma = 90.0;
    DetermineCrystalSystem();
    EXPECT_EQ(crystal_system, 7);
}

TEST_F(CrystalSystemTest, MonoclinicQuestions) {
    struct Case {
        int group;
        double alpha, beta, rx, ry;
        int answer;
        // Matched as a part of the message, so the Cancel row needs only two words of it.
        const char* question;   // null: no question
        double ex, ey;
    } cases[] = {
        {16, 90, 100, 0, 0, wxOK, "Monoclinic crystals in the second setting should be rotated -90 degrees on x to bring the unique axis parallel to z - do you want to set this rotation?", -90, 0},
        {16, 90, 100, 0, 0, wxCANCEL, "second setting", 0, 0},
        {16, 90, 100, -90, 0, wxOK, nullptr, -90, 0},
        {4, 100, 90, 0, 0, wxOK, "Monoclinic crystals with unique axis a should be rotated -90 degrees on y to bring the unique axis parallel to z - do you want to set this rotation?", 0, -90},
        {4, 100, 90, 0, -90, wxOK, nullptr, 0, -90},
        {12, 90, 100, 0, 0, wxOK, nullptr, 0, 0},   // not a monoclinic point group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question ? c.question : "no question");
        // A new recorder for each row, so neither an unused answer nor an old entry reaches the
        // next one.
        ReportRecorder rec;
        rec.Answer(c.answer);
        point_group_number = c.group;
        jsymop = 2;
        Cell(3, 4, 5, c.alpha, c.beta, 90);
        // An accepted question writes its angle here: the first row leaves x at -90, which would
        // silence the next row's question if it stayed.
        pre_rotation_angles[0] = c.rx;
        pre_rotation_angles[1] = c.ry;
        pre_rotation_angles[2] = 0;
        SuggestSettingRotation();
        if (c.question) {
            // Stops the test before entries[0] is read from an empty list.
            ASSERT_EQ(rec.entries.size(), 1u);
            EXPECT_NE(rec.entries[0].text.find(c.question), std::string::npos);
            EXPECT_EQ(rec.entries[0].caption, "");
            EXPECT_EQ(rec.entries[0].style, wxOK | wxCANCEL);
        } else {
            EXPECT_TRUE(rec.entries.empty()) << rec.All();
        }
        EXPECT_DOUBLE_EQ(pre_rotation_angles[0], c.ex);
        EXPECT_DOUBLE_EQ(pre_rotation_angles[1], c.ey);
    }
}

TEST_F(CrystalSystemTest, SpaceGroupQuestions) {
    // A question is due only when the z angle differs from the one the group wants: 45.0 is
    // accepted for group 120, but 44.9 is asked about and becomes 45.0.
    struct Case {
        int group;
        double rz;
        bool asks;
        double expected_z;
    } cases[] = {
        {120, 45.0, false, 45.0}, {120, 44.9, true, 45.0}, {115, 0.0, true, 45.0},
        {166, 0.0, true, 30.0},   {166, 30.0, false, 30.0}, {190, 29.9, true, 30.0},
        {151, 0.0, false, 0.0},   {14, 0.0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        ReportRecorder rec;
        rec.Answer(wxOK);
        jsymop = 1;
        space_group_number = c.group;
        point_group_number = 1;
        // The same right-angled cell serves every row, so the choice between 45, 30 and no
        // question comes from the group number. Group 166 gets 30 degrees even with gamma at 90.
        Cell(4, 4, 6, 90, 90, 90);
        pre_rotation_angles[2] = c.rz;
        SuggestSettingRotation();
        EXPECT_EQ(rec.entries.size(), c.asks ? 1u : 0u) << rec.All();
        if (c.asks) {
            EXPECT_TRUE(rec.Saw(c.expected_z == 45.0 ? "rotated 45 degrees on z" : "rotated 30 degrees on z"));
        }
        EXPECT_DOUBLE_EQ(pre_rotation_angles[2], c.expected_z);
    }
}

TEST_F(CrystalSystemTest, RhombohedralCellIsTurnedOntoItsThreeFoldAxis) {
    ReportRecorder rec;
    rec.Answer(wxOK);
    jsymop = 2;
    point_group_number = 25;
    Cell(5, 5, 5, 60, 60, 60);
    // Run first, so that this cell is already classed as system 4 on rhombohedral axes when the
    // rotation is suggested.
    DetermineCrystalSystem();
    SuggestSettingRotation();
    ASSERT_TRUE(rec.Saw("Rhombohedral structures using the primitive cell must be rotated to bring the 3-fold axis parallel to c - do you want to set this rotation?"));
    EXPECT_NEAR(pre_rotation_angles[0], -30.0, 1e-9);
    // With alpha 60 degrees the second turn is arcsin(1/3) (19.4712 degrees).
    EXPECT_NEAR(pre_rotation_angles[1], std::asin(1.0 / 3.0) / kDeg, 1e-5);
    EXPECT_EQ(pre_rotation_angles[2], 0.0);
    // Set already: nothing is asked.
    rec.Clear();
    // The angles accepted above are still set, and the recorder was cleared, so one entry here
    // would mean a repeated question.
    SuggestSettingRotation();
    EXPECT_TRUE(rec.entries.empty());
    // Fixed orientation: never.
    pre_rotation_angles[0] = 0;
    // The x angle is back at zero, so the rotation no longer matches and only this flag can keep
    // the question away.
    siesta_fixed_orientation = 1;
    SuggestSettingRotation();
    EXPECT_TRUE(rec.entries.empty());
}

TEST_F(CrystalSystemTest, TrigonalGroupOnOrthogonalAxes) {
    struct Case {
        int group;
        double gamma;
        int no_a, no_b, js;
        // 0 has two meanings: the combination was refused, or the check does not apply. Group 9 at
        // gamma 90 with translation along a gives 0 and an error, while at gamma 120 it gives 0 in
        // silence. The error column tells them apart.
        int result;
        bool error;
    } cases[] = {
        {9, 90, 1, 1, 2, 1, false},    // chain along c
        {9, 90, 0, 1, 2, 0, true},     // periodic along a
        {9, 90, 1, 0, 2, 0, true},
        {9, 120, 0, 0, 2, 0, false},   // hexagonal axes
        {10, 90, 1, 1, 2, 0, false},   // tetragonal
        {27, 90, 1, 1, 2, 1, false},
        {9, 90, 1, 1, 3, 0, false},    // Cartesian symmetry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << " gamma " << c.gamma);
        ReportRecorder rec;
        point_group_number = c.group;
        jsymop = c.js;
        Cell(4, 4, 6, 90, 90, c.gamma);
        no_translation_a = c.no_a;
        no_translation_b = c.no_b;
        // The c direction stays periodic in every row, so a result of 1 stands for a chain along
        // c.
        no_translation_c = 0;
        EXPECT_EQ(CheckTrigonalAxes(), c.result);
        if (c.error) {
            ASSERT_EQ(rec.entries.size(), 1u);
            EXPECT_EQ(rec.entries[0].text,
                      "Error: cannot have trig/hex symmetry with x and/or y translation and non-hexagonal axes");
            EXPECT_EQ(rec.entries[0].caption, "Error");
        } else {
            EXPECT_TRUE(rec.entries.empty());
        }
    }
}

}  // namespace
