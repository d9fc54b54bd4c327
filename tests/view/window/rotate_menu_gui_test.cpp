// The atoms window's Rotate menu on a calculated crystal (rock salt): the
// dialogs that turn the model about a screen axis or a lattice vector by
// given angles, align it on a face or vector, show the current orientation,
// and the continuous rotation, stopped by scripted answers. Turns are
// checked against closed forms (Rodrigues' formula).
// Screenshots: build/screenshots/rotate_*.png.
#include "support/modal_script.h"
#include "view/alignment_dialog.h"
#include "view/rotation_dialog.h"
#include "view/view_alignment.h"
#include "view/window/atoms_window_fixture.h"

#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/radiobut.h>

#include <cmath>
#include <cstdio>

namespace {

using turns::ExpectMatrix;
using turns::TurnMatrix;
using turns::kX;
using turns::kY;
using turns::kZ;
using turns::Vec;

// Text that a bar button or a menu command brings up during the continuous rotation. A mouse click
// in the window asks with the other wording, kStopByClickQuestion, so the recorded text also tells
// which path was taken.
const char kStopQuestion[] =
    "[] Rotation/animation halted by mouse button/keypress -  Abort now? - YES to abort, NO to continue, \n";
const char kStopByClickQuestion[] = "[] Rotation halted by mouse button -  Abort now? - YES to abort, NO to continue, \n";

// Row i of lattice_orientation as it stands at the call: 0 is a, 1 is b and 2 is c, in screen
// axes. Read it after the turn under test has been applied, since an earlier copy keeps the old
// direction.
Vec Row(int i) { return {lattice_orientation[i][0], lattice_orientation[i][1], lattice_orientation[i][2]}; }

// Scales v to length 1. v must not be the zero vector, because the division by n would then give
// NaN.
Vec Unit(Vec v)
{
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}

// The calculated cell's matrices agree to about 1e-7 only (the exact
// alignment is checked on exact cells in view_alignment_test).
void ExpectAlong(const Vec& v, const Vec& axis, const std::string& what)
{
    // Only v is scaled here; axis must already have length 1. The sign counts too, so a vector
    // pointing the opposite way fails.
    const Vec u = Unit(v);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(u[k], axis[k], 1e-6) << what << " component " << k;
}

// A line of the current orientation: three numbers "%6.3f" apart, near want.
void ExpectOrientationLine(const std::string& line, const Vec& want, const std::string& what)
{
    // Three fields of six characters and two separating spaces make 3 * 6 + 2 = 20.
    EXPECT_EQ(line.size(), 20u) << what << ": \"" << line << "\"";
    // A component of a unit vector cannot be 9, so a number that sscanf failed to read also fails
    // the comparison below.
    double got[3] = {9, 9, 9};
    EXPECT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf", &got[0], &got[1], &got[2]), 3) << what;
    // The numbers are compared rather than the text, so a zero printed as "-0.000" passes as well.
    // The tolerance is half a unit of the third decimal.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], 0.0005) << what << " component " << k;
}

// True only for an exact identity. A matrix that was turned and turned back may be off by rounding
// and would fail, so this tests for a reset, not for a turn of nearly zero.
bool IsIdentity(const double* m)
{
    // The nine elements lie in one run, so the diagonal is at 0, 4 and 8, the indices divisible by
    // 4.
    for (int i = 0; i < 9; ++i)
        if (m[i] != (i % 4 == 0 ? 1.0 : 0.0))
            return false;
    return true;
}

class RotateMenu : public AtomsWindow {
protected:
    // The settings behind the dialogs are globals that outlive a test. Those a test may leave
    // changed are saved here and put back in TearDown; the indices and align_mode start from zero
    // each time.
    void SetUp() override
    {
        AtomsWindow::SetUp();
        saved_angle_ = rotation_angle;
        saved_axis_ = auto_rotation_axis;
        saved_step_ = auto_rotation_step;
        saved_interval_ = auto_rotation_interval;
        // The first Cartesian Axes test expects this value in the angle field, and its three
        // presses add up to 45 from it.
        rotation_angle = 15.0;
        for (int& i : structure_vector)
            i = 0;
        for (int& i : align_indices)
            i = 0;
        align_mode = 0;
    }
    void TearDown() override
    {
        rotation_angle = saved_angle_;
        auto_rotation_axis = saved_axis_;
        auto_rotation_step = saved_step_;
        auto_rotation_interval = saved_interval_;
        AtomsWindow::TearDown();
    }

    // Runs menu command id with the dialog title driven by act.
    void RunDialog(int id, const std::string& title, DialogAction act)
    {
        // The script must be in place before Menu(id), because the dialog is modal and act has to
        // drive it while the command is still running. act must therefore end by closing the
        // dialog. Done() then shows that the dialog did appear.
        ModalScript script(&rec_);
        script.On(title, std::move(act));
        Menu(id);
        EXPECT_TRUE(script.Done()) << title;
    }

    double saved_angle_ = 0, saved_step_ = 0;
    int saved_axis_ = 0, saved_interval_ = 0;
};

} // namespace

// Presses compose a turn in work_rotation only; Done moves it into view_orientation and the
// coordinates. The test looks at both sides of that step, then at the order in which two different
// turns combine.
TEST_F(RotateMenu, CartesianAxesTurnsByThePressesOnDone)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<double> standard = Coordinates();
    RunDialog(AtFrame::ID_CARTESIAN_AXES, "Rotate on Cartesian Axis", [&](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, kRotationCountLabel), "No rotations done");
        EXPECT_EQ(ControlSelection(&d, kRotationAxisBox), 0);
        EXPECT_EQ(ControlText(&d, Ccartrot::ID_ANGLE), "15");
        SelectRadioItem(&d, kRotationAxisBox, 2);
        for (int i = 0; i < 3; ++i)
            ClickButton(&d, kRotateButton);
        EXPECT_EQ(ControlText(&d, kRotationCountLabel), "No. of rotations made: 3");
        EXPECT_EQ(Coordinates(), standard) << "nothing turns while the dialog is open";
        // The window under the dialog repaints its bar: the turns stay.
        wxBitmap bitmap(control_bar_width, control_bar_width);
        wxMemoryDC bar_dc(bitmap);
        // Cleared so that the indicator is drawn as if it had not yet been turned. The drawing
        // must leave work_rotation as it was, or the presses made so far would be lost or counted
        // twice.
        axes_indicator_rotated = 0;
        Bar()->DrawAxesIndicator(bar_dc);
        ExpectMatrix(work_rotation, TurnMatrix({{kZ, 45}}), 1e-12, "composed");
        SaveScreenshot(&d, "rotate_cartesian_axes");
        ClickButton(&d, wxID_OK);
    });
    // TurnMatrix takes pairs of axis and degrees, the first pair acting first. Three presses of 15
    // equal one turn of 45.
    ExpectMatrix(view_orientation, TurnMatrix({{kZ, 45}}), 1e-12, "three presses of 15 about z");
    // The composed turn is back at identity once applied; if it stayed, the next turn would
    // include it again.
    EXPECT_TRUE(IsIdentity(work_rotation));
    EXPECT_EQ(needs_redraw, 1) << "Replot ticked redraws";
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("after Done"));
    ExpectBackBufferIsTheStructure("after Done");

    // x by 90, then y by 90: the first acts first, about the fixed axes.
    ClickButton(Bar(), DBLPanel::ID_REVERT);
    RunDialog(AtFrame::ID_CARTESIAN_AXES, "Rotate on Cartesian Axis", [](wxDialog& d) {
        SetFieldText(&d, Ccartrot::ID_ANGLE, "90");
        ClickButton(&d, kRotateButton);
        SelectRadioItem(&d, kRotationAxisBox, 1);
        ClickButton(&d, kRotateButton);
        ClickButton(&d, wxID_OK);
    });
    ExpectMatrix(view_orientation, TurnMatrix({{kX, 90}, {kY, 90}}), 1e-12, "x then y");
    // Row 1 of the matrix is the image of (0, 1, 0), and element 3 is that row's x. Turning about
    // x by 90 takes y to z, then about y by 90 takes z to x. In the opposite order y would end on
    // z, and element 5 would be 1 instead.
    EXPECT_NEAR(view_orientation[3], 1.0, 1e-12) << "(0, 1, 0) turns into (1, 0, 0)";
    EXPECT_EQ(rotation_angle, 90.0);
}

TEST_F(RotateMenu, CartesianAxesRefusesDoneOutOfRangeAndCancelAppliesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<double> standard = Coordinates();
    // The limit of 360 is checked by Done and not by a press: 400 composes and counts as a
    // rotation, and the message comes only with wxID_OK.
    RunDialog(AtFrame::ID_CARTESIAN_AXES, "Rotate on Cartesian Axis", [&](wxDialog& d) {
        SetFieldText(&d, Ccartrot::ID_ANGLE, "400");
        ClickButton(&d, kRotateButton);
        EXPECT_EQ(ControlText(&d, kRotationCountLabel), "No. of rotations made: 1");
        ExpectMatrix(work_rotation, TurnMatrix({{kX, 400}}), 1e-12, "400 composes");
        ClickButton(&d, wxID_OK);
        // Still modal means that the refused Done did not end the dialog, so the script can go on
        // with it.
        EXPECT_TRUE(d.IsModal()) << "Done is refused";
        // Leaves the axis on z, so that finding x in the reopened dialog proves that the choice
        // starts afresh.
        SelectRadioItem(&d, kRotationAxisBox, 2);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(rec_.All(), "[Error retrieving number from input box] Value of 400 is higher than limit of 360: Angle (deg.) takes a number of 360 or less\n");
    EXPECT_EQ(Coordinates(), standard) << "Cancel applies nothing";
    EXPECT_TRUE(IsIdentity(work_rotation)) << "what Cancel dropped stays dropped";
    EXPECT_EQ(rotation_angle, 400.0) << "the angle of the last press";
    // No Replot, button or drag applies what the cancelled dialog composed.
    ClickButton(Bar(), DBLPanel::ID_REPLOT);
    EXPECT_EQ(Coordinates(), standard);
    ClickButton(Bar(), DBLPanel::ID_ROTATE_Z_PLUS);
    // Had the cancelled 400 about x survived, it would be part of this matrix. Only the button's
    // own 90 about z may be there.
    ExpectMatrix(view_orientation, TurnMatrix({{kZ, 90}}), 1e-12, "a button turn of its own");

    // Reopened: no rotations and axis x again.
    RunDialog(AtFrame::ID_CARTESIAN_AXES, "Rotate on Cartesian Axis", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, kRotationCountLabel), "No rotations done");
        EXPECT_EQ(ControlSelection(&d, kRotationAxisBox), 0);
        EXPECT_TRUE(IsIdentity(work_rotation));
        ClickButton(&d, wxID_CANCEL);
    });
}

TEST_F(RotateMenu, CartesianAxesWithoutReplotTurnsButDoesNotRedraw)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The box is unticked before Done, so the turn reaches view_orientation while needs_redraw
    // stays 0.
    RunDialog(AtFrame::ID_CARTESIAN_AXES, "Rotate on Cartesian Axis", [](wxDialog& d) {
        TickBox(&d, kReplotBox, false);
        ClickButton(&d, kRotateButton);
        ClickButton(&d, wxID_OK);
    });
    ExpectMatrix(view_orientation, TurnMatrix({{kX, 15}}), 1e-12, "turned");
    EXPECT_EQ(needs_redraw, 0) << "no redraw asked";
}

TEST_F(RotateMenu, StructureVectorTurnsAboutTheLatticeVector)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Tilt the cell first, so that c no longer lies along z.
    SetFieldText(Bar(), DBLPanel::ID_DEGREES, "30");
    ClickButton(Bar(), DBLPanel::ID_ROTATE_X_PLUS);
    // Taken after the tilt and before the dialog, because the turn is about c as it then lies on
    // the screen. The expected matrix below uses this same vector.
    const Vec c = Unit(Row(2));
    // Guards the premise: a tilt of 30 about x gives c a y component of size sin 30 = 0.5. With c
    // still along z, the test could not tell a turn about c from one about the screen axis.
    ASSERT_GT(std::fabs(c[1]), 0.4);
    RunDialog(AtFrame::ID_STRUCTURE_VECTOR, "Rotate on Structure Vector", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, kRotationCountLabel), "No rotations done");
        // structure_vector is zero from SetUp, so this press has no direction to turn about. It
        // must leave the count and work_rotation alone and only record the error checked after the
        // dialog.
        ClickButton(&d, kRotateButton);
        EXPECT_EQ(ControlText(&d, kRotationCountLabel), "No rotations done") << "0 0 0 turns nothing";
        EXPECT_TRUE(IsIdentity(work_rotation));
        SetFieldText(&d, Cvecrot::ID_W, "1");
        SetFieldText(&d, Cvecrot::ID_ANGLE, "45");
        ClickButton(&d, kRotateButton);
        EXPECT_EQ(ControlText(&d, kRotationCountLabel), "No. of rotations made: 1");
        SaveScreenshot(&d, "rotate_structure_vector");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(rec_.All(), "[Error] All vector indices cannot be zero\n");
    // The tolerance is wider than for the screen axes, because c comes from the calculated cell
    // and carries its rounding.
    ExpectMatrix(view_orientation, TurnMatrix({{kX, 30}, {c, 45}}), 1e-6, "about c");
    EXPECT_EQ(std::vector<int>(structure_vector, structure_vector + 3), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(rotation_angle, 45.0);

    // Typed but not pressed: not remembered, and Cancel turns nothing.
    const std::vector<double> before = Coordinates();
    // A press is what stores the fields. Here u becomes 2 and the angle 10 without one, so after
    // Done the globals still hold 0 0 1 and 45.
    RunDialog(AtFrame::ID_STRUCTURE_VECTOR, "Rotate on Structure Vector", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cvecrot::ID_W), "1");
        EXPECT_EQ(ControlText(&d, Cvecrot::ID_ANGLE), "45");
        SetFieldText(&d, Cvecrot::ID_U, "2");
        SetFieldText(&d, Cvecrot::ID_ANGLE, "10");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(std::vector<int>(structure_vector, structure_vector + 3), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(rotation_angle, 45.0);
    EXPECT_EQ(Coordinates(), before) << "Done without a press turns nothing";
}

TEST_F(RotateMenu, ContinuousRotationDialogStoresOnlyOnOk)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Each start value differs from what is typed below, so a value stored in spite of Cancel
    // would show.
    auto_rotation_axis = 2;
    auto_rotation_step = 1.0;
    auto_rotation_interval = 0;
    RunDialog(AtFrame::ID_CONTINUOUS_ROTATION, "Continuous Rotation", [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, kRotationAxisBox), 2);
        SelectRadioItem(&d, kRotationAxisBox, 0);
        SetFieldText(&d, Cautorot::ID_STEP, "5");
        SetFieldText(&d, Cautorot::ID_INTERVAL, "3");
        SaveScreenshot(&d, "rotate_continuous_dialog");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(auto_rotation_axis, 2);
    EXPECT_EQ(auto_rotation_step, 1.0);
    EXPECT_EQ(auto_rotation_interval, 0);
    EXPECT_EQ(rotation_running, 0);
}

TEST_F(RotateMenu, AlignOnAFaceWithAVector)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Face (0 0 1) with vector [1 0 0] fits the condition hu + kv + lw = 0. The primary triple
    // goes toward the viewer, which is screen x, and the alignment triple goes up, which is z.
    RunDialog(AtFrame::ID_ALIGN, "Align Face or Vector", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Calign::ID_PRIMARY_LABEL), "Indices of face (hkl)");
        EXPECT_EQ(ControlText(&d, Calign::ID_ALIGNMENT_LABEL), "Given alignment vector (uvw)");
        EXPECT_EQ(ControlText(&d, Calign::ID_GIVEN), "Use given alignment vector");
        SetFieldText(&d, Calign::ID_P3, "1");
        SetFieldText(&d, Calign::ID_Q1, "1");
        SaveScreenshot(&d, "rotate_align_face");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    ExpectAlong(Row(2), kX, "c toward the viewer");
    ExpectAlong(Row(0), kZ, "a up");
    // The first three are the primary triple and the last three the alignment triple.
    EXPECT_EQ(std::vector<int>(align_indices, align_indices + 6), (std::vector<int>{0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(needs_redraw, 1);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("aligned"));
    SaveScreenshot(window_, "rotate_aligned_on_001");
}

TEST_F(RotateMenu, AlignRefusesIndicesUntilTheyFit)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    RunDialog(AtFrame::ID_ALIGN, "Align Face or Vector", [](wxDialog& d) {
        SelectRadioItem(&d, Calign::ID_ALIGN_ON, 1);
        EXPECT_EQ(align_mode, 1) << "the choice is taken at once";
        EXPECT_EQ(ControlText(&d, Calign::ID_PRIMARY_LABEL), "Indices of vector (uvw)");
        EXPECT_EQ(ControlText(&d, Calign::ID_ALIGNMENT_LABEL), "Given alignment face (hkl)");
        EXPECT_EQ(ControlText(&d, Calign::ID_DEFAULT), "Use default alignment face");
        ClickButton(&d, wxID_OK);   // all zero
        // Q3 keeps its zero, so the face is (1 1 0) and the vector [1 1 1]: 1 + 1 + 0 = 2, which
        // is refused.
        for (int id : {Calign::ID_P1, Calign::ID_P2, Calign::ID_P3, Calign::ID_Q1, Calign::ID_Q2})
            SetFieldText(&d, id, "1");
        ClickButton(&d, wxID_OK);   // (1 1 0) does not hold [1 1 1]
        EXPECT_TRUE(d.IsModal());
        SaveScreenshot(&d, "rotate_align_vector");
        // Now the sum is 1 - 1 + 0 = 0, and the same button closes the dialog.
        SetFieldText(&d, Calign::ID_Q2, "-1");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(rec_.Shown(), (Lines{"[Error] All indices cannot be zero",
                                   "[Error] Face and vector must satisfy  hu + kv + lw = 0"}));
    EXPECT_EQ(std::vector<int>(align_indices, align_indices + 6), (std::vector<int>{1, 1, 1, 1, -1, 0}));
    // The direction [1 1 1] is a + b + c, hence the sum of the three rows.
    ExpectAlong({Row(0)[0] + Row(1)[0] + Row(2)[0], Row(0)[1] + Row(1)[1] + Row(2)[1],
                 Row(0)[2] + Row(1)[2] + Row(2)[2]},
                kX, "[1 1 1] toward the viewer");

    // The current orientation names it.
    RunDialog(AtFrame::ID_CURRENT_ORIENTATION, "Current Orientation", [](wxDialog& d) {
        // The view vector is shown at length 1: 1 / sqrt(3) = 0.577 for [1 1 1]. The vertical face
        // (1 -1 0) gives 1 / sqrt(2) = 0.707 in the same way.
        EXPECT_EQ(ControlText(&d, Ccurorient::ID_VIEW_VECTOR), " 0.577  0.577  0.577");
        ExpectOrientationLine(ControlText(&d, Ccurorient::ID_VERTICAL_FACE), {0.707, -0.707, 0.0}, "vertical face");
        SaveScreenshot(&d, "rotate_current_orientation");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(needs_redraw, 1) << "OK redraws";
}

TEST_F(RotateMenu, AlignWithTheDefaultAlignment)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<double> standard = Coordinates();
    // A zero primary triple is refused also with the default alignment;
    // Cancel then turns nothing but keeps the choice of Vector.
    RunDialog(AtFrame::ID_ALIGN, "Align Face or Vector", [](wxDialog& d) {
        ClickRadioButton(&d, Calign::ID_DEFAULT);
        SelectRadioItem(&d, Calign::ID_ALIGN_ON, 1);
        ClickButton(&d, wxID_OK);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(rec_.All(), "[Error] All indices cannot be zero\n");
    EXPECT_EQ(align_mode, 1);
    EXPECT_EQ(Coordinates(), standard);

    // The cancelled dialog left the mode on Vector, so this one opens with it and has to be set
    // back to Face before the indices are typed.
    RunDialog(AtFrame::ID_ALIGN, "Align Face or Vector", [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, Calign::ID_ALIGN_ON), 1);
        auto* given = wxDynamicCast(d.FindWindow(Calign::ID_GIVEN), wxRadioButton);
        ASSERT_NE(given, nullptr);
        EXPECT_TRUE(given->GetValue()) << "the given alignment each time it opens";
        SelectRadioItem(&d, Calign::ID_ALIGN_ON, 0);
        ClickRadioButton(&d, Calign::ID_DEFAULT);
        SetFieldText(&d, Calign::ID_P2, "1");
        SetFieldText(&d, Calign::ID_P3, "1");
        ClickButton(&d, wxID_OK);
    });
    // The default alignment is stored like a typed one. For face (0 1 1) it is [0 -1 1], which
    // lies in the face: 0 - 1 + 1 = 0.
    EXPECT_EQ(std::vector<int>(align_indices, align_indices + 6), (std::vector<int>{0, 1, 1, 0, -1, 1}));
    // On the cubic cell the normal of (0 1 1) is along b + c.
    ExpectAlong({Row(1)[0] + Row(2)[0], Row(1)[1] + Row(2)[1], Row(1)[2] + Row(2)[2]}, kX,
                "(0 1 1) toward the viewer");
    // [0 -1 1] is c - b, so its direction is the difference of the two rows.
    ExpectAlong({Row(2)[0] - Row(1)[0], Row(2)[1] - Row(1)[1], Row(2)[2] - Row(1)[2]}, kZ, "[0 -1 1] up");
}

namespace {

// Acts on the continuous rotation between its frames: at the frame counts
// given, before the next frame is turned, it does what a user does (a menu
// command, a bar button, a click), and saves screenshots of some frames. A
// rotation still running after kLastFrame is stopped by a menu command.
class BetweenFrames : public wxEventFilter {
public:
    // Bounds the run, so that a rotation which none of the given acts stops still ends and the
    // test can fail instead of hanging.
    static constexpr int kLastFrame = 2000;
    explicit BetweenFrames(std::vector<std::pair<int, std::function<void()>>> acts) : acts_(std::move(acts))
    {
        // wxWidgets shows each event to the registered filters before its handlers run, which is
        // how an act gets in ahead of the frame. The filter is registered for the lifetime of the
        // object, so declare it before RunDialog and keep it until that returns.
        wxEvtHandler::AddFilter(this);
    }
    ~BetweenFrames() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        // Events other than the rotation's timer pass through untouched; Event_Skip means that
        // normal processing goes on.
        if (event.GetEventType() != wxEVT_TIMER || event.GetId() != AtFrame::ID_ROTATION_TIMER)
            return Event_Skip;
        // The counter holds the frames already turned, so an act given for 5 runs after the fifth
        // frame and before the sixth.
        for (auto& [frame, act] : acts_)
            if (frame == continuous_rotation_frames && act) {
                // The act is taken out and cleared before it runs. It may process events itself,
                // and a timer event arriving then would find the same frame count and start it a
                // second time. The explicit nullptr is needed because a moved-from std::function
                // is not guaranteed to be empty.
                auto run = std::move(act);
                act = nullptr;
                run();
            }
        if (continuous_rotation_frames >= kLastFrame && rotation_running) {
            // Sets the abort flag directly, so no question is asked and no scripted answer is used
            // up.
            rotation_abort_requested = 1;
        }
        return Event_Skip;
    }

private:
    std::vector<std::pair<int, std::function<void()>>> acts_;
};

} // namespace

TEST_F(RotateMenu, ContinuousRotationTurnsFrameByFrameUntilAYes)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // In this mode a left press would otherwise begin a drag, which gives the check of drag_active
    // below its meaning.
    atoms_cursor_mode = 1;
    cursor_mode_code = kCursorModeRotate;
    const std::vector<double> standard = Coordinates();
    // Axis and step differ from those chosen in the dialog, so the stored values can be told from
    // the old ones.
    auto_rotation_axis = 0;
    auto_rotation_step = 1.0;
    // No to a bar button, No to a left click, then Yes to a menu command.
    rec_.Answer(wxNO).Answer(wxNO).Answer(wxYES);
    bool running_inside = false;
    BetweenFrames acts({{5, [&] { SaveScreenshot(window_, "rotate_continuous_frame_5"); }},
                        {12, [&] {
                             // Has to be read while the rotation runs. A different event handler
                             // means that one has been pushed onto the window; after the stop it
                             // must be the window itself again.
                             running_inside = rotation_running && continuous_rotation_active &&
                                              window_->GetEventHandler() != window_;
                             ClickButton(Bar(), DBLPanel::ID_REVERT);
                         }},
                        {20, [&] { Mouse(wxEVT_LEFT_DOWN, 300, 300); }},
                        {25, [&] { SaveScreenshot(window_, "rotate_continuous_frame_25"); }},
                        {40, [&] { Menu(AtFrame::ID_REMOVE_ROTATIONS); }}});
    RunDialog(AtFrame::ID_CONTINUOUS_ROTATION, "Continuous Rotation", [](wxDialog& d) {
        SelectRadioItem(&d, kRotationAxisBox, 2);
        SetFieldText(&d, Cautorot::ID_STEP, "2");
        SetFieldText(&d, Cautorot::ID_INTERVAL, "0");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(running_inside);
    // The Yes comes from the act at 40, before frame 41 is turned. The two answers of No, at 12
    // and 20, must have let the frames go on.
    EXPECT_EQ(continuous_rotation_frames, 40);
    // The commands asked and were not carried out: the view is not
    // reverted, no drag started, Remove Rotations asked nothing of its own.
    EXPECT_EQ(rec_.All(), std::string(kStopQuestion) + kStopByClickQuestion + kStopQuestion);
    // The question must offer both buttons, since No is what continues the rotation.
    EXPECT_EQ(rec_.entries.at(0).style & (wxYES_NO), wxYES_NO);
    EXPECT_EQ(drag_active, 0);
    // 40 * 2 = 80 degrees. The turn is built up frame by frame and gathers rounding, hence 1e-9
    // where a few presses are held to 1e-12.
    ExpectMatrix(view_orientation, TurnMatrix({{kZ, 80}}), 1e-9, "40 frames of 2 degrees about z");
    EXPECT_EQ(auto_rotation_axis, 2);
    EXPECT_EQ(auto_rotation_step, 2.0) << "OK stores the step";

    // Afterwards: the handler is gone, nothing pending, the model stays.
    EXPECT_EQ(window_->GetEventHandler(), window_);
    EXPECT_TRUE(IsIdentity(work_rotation));
    EXPECT_EQ(rotation_running, 0);
    EXPECT_EQ(continuous_rotation_active, 0);
    EXPECT_EQ(mouse_captured, 0);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("stopped"));
    ExpectBackBufferIsTheStructure("stopped");
    // The accumulated turn must be an ordinary part of the view, so that Revert leads back to the
    // standard coordinates.
    ClickButton(Bar(), DBLPanel::ID_REVERT);
    const std::vector<double> now = Coordinates();
    for (size_t i = 0; i < now.size(); ++i)
        ASSERT_NEAR(now[i], standard[i], 1e-9) << "Revert, coordinate " << i;
}

TEST_F(RotateMenu, ContinuousRotationStoppedByARightClickAboutX)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    auto_rotation_axis = 0;
    auto_rotation_step = 3.0;
    auto_rotation_interval = -1;
    rec_.Answer(wxYES);
    // Tests the right button, where the longer test clicks the left one; both ask the same
    // question.
    BetweenFrames acts({{7, [&] { Mouse(wxEVT_RIGHT_DOWN, 300, 300); }}});
    RunDialog(AtFrame::ID_CONTINUOUS_ROTATION, "Continuous Rotation", Press(wxID_OK));
    EXPECT_EQ(rec_.All(), kStopByClickQuestion);
    EXPECT_EQ(drag_active, 0);
    // 7 * 3 = 21 degrees, with axis and step taken from the globals because the dialog is accepted
    // unchanged.
    ExpectMatrix(view_orientation, TurnMatrix({{kX, 21}}), 1e-9, "7 frames of 3 degrees about x");
}

TEST_F(RotateMenu, ClosingTheWindowStopsTheContinuousRotation)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    auto_rotation_interval = 0;
    // Closes the window from inside the filter, while the timer event for the next frame is still
    // on its way. The count must stay at 3, so that event may not turn a frame any more.
    BetweenFrames acts({{3, [&] { window_->Close(); }}});
    RunDialog(AtFrame::ID_CONTINUOUS_ROTATION, "Continuous Rotation", Press(wxID_OK));
    EXPECT_EQ(continuous_rotation_frames, 3);
    EXPECT_EQ(rotation_running, 0);
    // A closed wxWidgets frame is destroyed later, from the event loop, so events must be
    // processed before atoms_frame can be expected to be null.
    PumpEvents();
    EXPECT_EQ(atoms_frame, nullptr);
    // The frame is gone; without this the fixture would hold a pointer to a destroyed window.
    window_ = nullptr;
}

TEST_F(RotateMenu, HelpPagesOfTheDialogsAreInTheBook)
{
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    const std::string contents = ReadWholeFile(ProgramDir() + "/html/Queltan.hhc");
    for (const char* page : {"hidd_rotate_cartrot.htm", "hidd_rotate_vecrot.htm", "hidd_rotate_auto.htm",
                             "hidd_rotate_align.htm", "hidd_rotate_orient.htm"}) {
        // The project file has one page to a line, so the name is sought together with its line
        // end; the contents file has it in quotes.
        EXPECT_NE(book.find(std::string(page) + "\n"), std::string::npos) << page << " is not in the book";
        EXPECT_NE(contents.find(std::string("\"") + page + "\""), std::string::npos) << page << " is not in the contents";
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(ProgramDir() + "/html/" + page))) << page;
    }
    // Each dialog's Help button shows its page.
    ASSERT_NO_FATAL_FAILURE(Open());
    const struct {
        int command;
        const char* title;
        const char* page;
        int end;   // the button that closes it (Current Orientation has no Cancel)
    } dialogs[] = {{AtFrame::ID_CARTESIAN_AXES, "Rotate on Cartesian Axis", "hidd_rotate_cartrot.htm", wxID_CANCEL},
                   {AtFrame::ID_STRUCTURE_VECTOR, "Rotate on Structure Vector", "hidd_rotate_vecrot.htm", wxID_CANCEL},
                   {AtFrame::ID_CONTINUOUS_ROTATION, "Continuous Rotation", "hidd_rotate_auto.htm", wxID_CANCEL},
                   {AtFrame::ID_ALIGN, "Align Face or Vector", "hidd_rotate_align.htm", wxID_CANCEL},
                   {AtFrame::ID_CURRENT_ORIENTATION, "Current Orientation", "hidd_rotate_orient.htm", wxID_OK}};
    // The page name is read through HelpPage(), for which As hands the dialog over as a
    // Validialog. Each dialog is then closed by the button in its row; Cancel for Continuous
    // Rotation keeps it from starting, as the last check confirms.
    for (const auto& d : dialogs)
        RunDialog(d.command, d.title, As<Validialog>([&](Validialog& dialog) {
                      EXPECT_EQ(dialog.HelpPage(), d.page) << d.title;
                      ClickButton(&dialog, d.end);
                  }));
    EXPECT_EQ(rotation_running, 0);
}
