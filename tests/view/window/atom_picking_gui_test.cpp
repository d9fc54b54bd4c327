// Picking atoms under the X server. "Generated Atom Data" over a pick
// history on the unit corners (the geometry lines one by one, the Manual
// buttons shown with their values and only for structures without lattice
// translations, what each button hands to its check and query), collinear
// picks, and "Atoms at Cursor" with View/Revise. Then clicks on the atoms
// window (rock salt): one atom, several on one line of sight, empty space,
// the white marker in the back buffer, its pixels put back, and a redraw
// that forgets it. Screenshots: build/screenshots/atom_picking_*.png.
#include "view/window/generated_atom_dialog.h"
#include "view/window/atoms_window_fixture.h"

#include "base/utilities.h"
#include "editors/manual/pick_queries.h"
#include "editors/manual/pick_query_dialog.h"
#include "model/force_specs.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "view/atom_picking.h"
#include "view/structure_model.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

namespace {

using structure_model::AddAtom;
using structure_model::AddType;

const char kData[] = "Generated Atom Data";
const char kList[] = "Atoms at Cursor";

// False for a control that was never created as well as for one that is hidden. A test that must
// tell the two apart asks FindWindow itself.
bool ButtonShown(wxDialog& d, int id)
{
    wxWindow* w = d.FindWindow(id);
    return w && w->IsShown();
}

// Runs the dialogs on their own, with a null parent and no atoms window, over four atoms whose
// distances and angles can be worked out by hand. The structure, the force constant specifications
// and the pick history are globals, so they are emptied on both sides of a test.
class PickDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        structure_model::Clear();
        FreeForceConstantSpecs();
        ForgetPickedAtoms();
        // The group choices of the manual queries are globals too. Fixed values here keep a query
        // from depending on the test that ran before.
        manual_query_new_group = 1;
        manual_query_group = 0;
        const int type = AddType(0, 0, 255);
        // K, L, M, N on the unit corners.
        AddAtom(0, 1, 0, type, "K");
        // The order of these calls sets the numbering: K, L, M, N become genat[0] to genat[3],
        // while the dialogs and messages call them atoms 1 to 4. Expected texts in the tests count
        // from 1, indices and history globals from 0.
        AddAtom(0, 0, 0, type, "L");
        AddAtom(1, 0, 0, type, "M");
        AddAtom(1, 0, 1, type, "N");
        // With the identity matrix the fractional coordinates equal the Cartesian ones, so N at z
        // = 1 must show c as 1.00000.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                fractional_matrix[i][j] = i == j ? 1.0 : 0.0;
    }
    void TearDown() override
    {
        ForgetPickedAtoms();
        FreeForceConstantSpecs();
        structure_model::Clear();
    }
};

} // namespace

TEST_F(PickDialogs, FourPicksShowTheGeometryLineByLine)
{
    // The answers have to be in place before the first Run, which blocks in a modal dialog until
    // something closes it.
    ModalScript script;
    // One step for each pick, all under the same caption, so they are used up in the order they
    // were added. The lambda takes pick by value because it runs long after this loop has ended.
    for (int pick = 1; pick <= 4; ++pick)
        script.On(kData, [pick](wxDialog& d) {
            SCOPED_TRACE("pick " + std::to_string(pick));
            EXPECT_EQ(ControlText(&d, Cgenat::ID_NUMBER), "Generated atom number " + std::to_string(pick));
            // A bond takes two picked atoms, an angle three, tau and psi four. Comparing with ==
            // checks both directions: the button must be missing before its pick and present from
            // then on.
            EXPECT_EQ(ButtonShown(d, Cgenat::ID_MANUAL_BOND), pick >= 2);
            EXPECT_EQ(ButtonShown(d, Cgenat::ID_MANUAL_ANGLE), pick >= 3);
            EXPECT_EQ(ButtonShown(d, Cgenat::ID_MANUAL_TAU), pick >= 4);
            EXPECT_EQ(ButtonShown(d, Cgenat::ID_MANUAL_PSI), pick >= 4);
            // A line that has no value yet holds one space, not an empty string. From the pick
            // that gives it a value, the text must differ from that.
            EXPECT_EQ(ControlText(&d, Cgenat::ID_DISTANCE_LINE) == " ", pick < 2);
            EXPECT_EQ(ControlText(&d, Cgenat::ID_ANGLE_LINE) == " ", pick < 3);
            EXPECT_EQ(ControlText(&d, Cgenat::ID_TAU_LINE) == " ", pick < 4);
            if (pick == 4) {
                EXPECT_EQ(ControlText(&d, Cgenat::ID_ATOM_LINE), "    4  N          0     0 ");
                EXPECT_EQ(ControlText(&d, Cgenat::ID_PRIMARY_LINE), "Primary atom");
                EXPECT_EQ(ControlText(&d, Cgenat::kCurrentIds[2]), "   1.00000");
                EXPECT_EQ(ControlText(&d, Cgenat::kOriginalIds[0]), "   1.00000");
                EXPECT_EQ(ControlText(&d, Cgenat::kFractionalIds[2]), "c:    1.00000");
                EXPECT_EQ(ControlText(&d, Cgenat::kMotionCurrentIds[1]), "   0.00000");
                EXPECT_EQ(ControlText(&d, Cgenat::kMotionOriginalIds[1]), "");
                // N (1,0,1) and M (1,0,0) are 1 apart. At M the directions to L (-1,0,0) and to N
                // (0,0,1) are perpendicular, hence 90. K, L, M lie in the plane z = 0 and L, M, N
                // in y = 0, so the dihedral is 90 as well.
                EXPECT_EQ(ControlText(&d, Cgenat::ID_DISTANCE_LINE),
                          "Distance to last atom (no. 3):   1.0000 Angstroms");
                EXPECT_EQ(ControlText(&d, Cgenat::ID_ANGLE_LINE), "Angle between last three atoms (2-3-4):  90.00");
                EXPECT_EQ(ControlText(&d, Cgenat::ID_TAU_LINE),
                          "Dihedral tau angle involving last four atoms (1-2-3-4):  90.00");
                EXPECT_EQ(ControlText(&d, Cgenat::ID_PSI_LINE),
                          "Psi angle involving last four atoms (1-2-3-4):  90.00");
                SaveScreenshot(&d, "atom_picking_generated_atom_data");
            }
            ClickButton(&d, wxID_OK);
        });
    // A new dialog object for each atom: the distance and angle lines can only come from the
    // history kept outside the dialog.
    for (int a = 0; a < 4; ++a) {
        Cgenat dialog;
        EXPECT_TRUE(dialog.Run(a, nullptr));
    }
    EXPECT_EQ(last_picked_atom, 3);
}

TEST_F(PickDialogs, LatticeTranslationsLeaveNoManualButtons)
{
    // Nothing else in the model changes, so this one flag at zero must be enough to take the
    // Manual buttons away.
    no_translation_b = 0;
    ModalScript script;
    script.On(kData, Press(wxID_OK));
    script.On(kData, [](wxDialog& d) {
        // The buttons must not exist at all here, which is more than being hidden, so ButtonShown
        // would not do. This is the second pick, where the other tests already see the bond
        // button.
        for (int id : {Cgenat::ID_MANUAL_BOND, Cgenat::ID_MANUAL_ANGLE, Cgenat::ID_MANUAL_TAU, Cgenat::ID_MANUAL_PSI})
            EXPECT_EQ(d.FindWindow(id), nullptr) << id;
        EXPECT_EQ(ControlText(&d, Cgenat::ID_DISTANCE_LINE), "Distance to last atom (no. 1):   1.0000 Angstroms");
        ClickButton(&d, wxID_OK);
    });
    for (int a = 0; a < 2; ++a) {
        Cgenat dialog;
        dialog.Run(a, nullptr);
    }
}

TEST_F(PickDialogs, ManualButtonsHandTheirAtomsToCheckAndQuery)
{
    // Groups that hold what each check is to receive: the bond (N, M), the
    // angle centred on M (M, N, L), the chain K-L-M-N and the psi K, L, M, N.
    const int bond[2] = {4, 3}, angle[3] = {3, 4, 2}, chain[4] = {1, 2, 3, 4};
    // These take atom numbers from 1, and the angle puts its centre first: {3, 4, 2} is the angle
    // at M between N and L. The asserts stop the test early, since without the stored groups no
    // redundancy warning would appear.
    ASSERT_TRUE(StorePickedTuple(ManualKind::Bond, true, 0, bond));
    ASSERT_TRUE(StorePickedTuple(ManualKind::Angle, true, 0, angle));
    ASSERT_TRUE(StorePickedTuple(ManualKind::Tau, true, 0, chain));
    ASSERT_TRUE(StorePickedTuple(ManualKind::Psi, true, 0, chain));
    // Picks K, L and M beforehand so that the next pick, N, has the three predecessors the tau and
    // psi buttons need. The script is local to the loop body, which keeps these dialogs out of the
    // trail compared below.
    for (int a = 0; a < 3; ++a) {
        ModalScript quiet;
        quiet.On(kData, Press(wxID_OK));
        Cgenat dialog;
        dialog.Run(a, nullptr);
    }

    ReportRecorder rec;
    // Sharing the recorder puts messages and dialogs into one trail, so their order relative to
    // each other can be checked.
    ModalScript script(&rec);
    // Each click opens its query inside this handler and returns when that query is closed. The
    // four query steps below therefore run while this one is still busy, in the order of the ids
    // in the list.
    script.On(kData, [](wxDialog& d) {
        for (int id : {Cgenat::ID_MANUAL_BOND, Cgenat::ID_MANUAL_ANGLE, Cgenat::ID_MANUAL_TAU, Cgenat::ID_MANUAL_PSI})
            ClickButton(&d, id);
        ClickButton(&d, wxID_OK);
    });
    script.On("Add Atom Pair to Manual Bond Specification", [](wxDialog& d) {
        // The bond and angle queries name the newest atom first (4, 3 and 4, 3, 2). The tau query
        // further down goes from the oldest to the newest, 1 to 4.
        EXPECT_EQ(ControlText(&d, 9025), "You selected atom 4  -  N");
        EXPECT_EQ(ControlText(&d, 9026), "and atom 3  -  M   -  distance:  1");
        ClickButton(&d, wxID_CANCEL);
    });
    script.On("Add Atom Triplet to Manual Angle Specification", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, 9025), "You selected atom 4  -  N");
        EXPECT_EQ(ControlText(&d, 9026), "and atom 3  -  M");
        EXPECT_EQ(ControlText(&d, 9027), "and atom 2  -  L");
        EXPECT_EQ(ControlText(&d, 9028), "Angle value:  90 degrees");
        ClickButton(&d, wxID_CANCEL);
    });
    script.On("Add Atom Quadruplet to Manual Tau Specification", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, 9025), "You selected atom 1  -  K");
        EXPECT_EQ(ControlText(&d, 9028), "and atom 4  -  N");
        EXPECT_EQ(ControlText(&d, 9030), "Tau angle value:  90 degrees");
        ClickButton(&d, wxID_CANCEL);
    });
    script.On("Add Atom Quadruplet to Manual Psi Specification", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, 9030), "Psi angle value:  90 degrees");
        SaveWholeScreen("atom_picking_psi_query");
        ClickButton(&d, wxID_CANCEL);
    });
    Cgenat dialog;
    dialog.Run(3, nullptr);
    // Generated Atom Data leads the trail because it opens first, although it closes last. Each
    // warning stands before its query: the check runs first, and a redundant tuple is reported but
    // does not keep the query from opening.
    EXPECT_EQ(script.Trail(),
              (Lines{kData,
                     "[Warning] Atoms 4 and 3 are already in specification 1 of manual bond 1 - probably redundant",
                     "Add Atom Pair to Manual Bond Specification",
                     "[Warning] Atoms 3, 4 and 2 are already in specification 1 of manual angle 1 - probably redundant",
                     "Add Atom Triplet to Manual Angle Specification",
                     "[Warning] Atoms 1, 2, 3 and 4 are already in specification 1 of manual tau 1 - probably "
                     "redundant",
                     "Add Atom Quadruplet to Manual Tau Specification",
                     "[Warning] Atoms 1, 2, 3 and 4 are already in specification 1 of manual psi 1 - probably "
                     "redundant",
                     "Add Atom Quadruplet to Manual Psi Specification"}));
    // Cancelled queries store nothing and the history stays where the
    // dialog put it.
    EXPECT_EQ(manual_bond_specs[0].pairs.count, 1);
    EXPECT_EQ(last_picked_atom, 3);
    EXPECT_EQ(second_last_picked_atom, 2);
}

// With L (0,0,0), M (1,0,0) and N (2,0,0) on one line, the last three atoms span no plane, so
// there is no dihedral to show. The angle at M still exists, and its button stays.
TEST_F(PickDialogs, CollinearPicksHideTheTauAndPsiButtons)
{
    // Both coordinates must change: with z left at 1, N would be at (2,0,1), off the line, and tau
    // would be defined again.
    genat[3].coordinates[0] = 2.0;   // N on the line L-M
    genat[3].coordinates[2] = 0.0;
    ModalScript script;
    for (int pick = 0; pick < 3; ++pick)
        script.On(kData, Press(wxID_OK));
    script.On(kData, [](wxDialog& d) {
        EXPECT_TRUE(ButtonShown(d, Cgenat::ID_MANUAL_ANGLE));
        EXPECT_FALSE(ButtonShown(d, Cgenat::ID_MANUAL_TAU));
        EXPECT_FALSE(ButtonShown(d, Cgenat::ID_MANUAL_PSI));
        EXPECT_EQ(ControlText(&d, Cgenat::ID_TAU_LINE),
                  "Dihedral tau angle involving last four atoms (1-2-3-4): undefined");
        EXPECT_EQ(ControlText(&d, Cgenat::ID_PSI_LINE), "Psi angle involving last four atoms (1-2-3-4): undefined");
        ClickButton(&d, wxID_OK);
    });
    for (int a = 0; a < 4; ++a) {
        Cgenat dialog;
        dialog.Run(a, nullptr);
    }
}

TEST_F(PickDialogs, AtomsAtCursorListsFrontToBackAndOpensTheChosenAtom)
{
    // Indices from 0 for M, K, N, with x = 1, 0, 1. That is not an order by depth, so the rows
    // expected below show that the list keeps the order it is given. Sorting by depth is checked
    // on the result of FindAtomsAt in the window tests.
    const int atoms[3] = {2, 0, 3};
    // The atom shown before the list: L.
    {
        ModalScript quiet;
        quiet.On(kData, Press(wxID_OK));
        Cgenat dialog;
        dialog.Run(1, nullptr);
    }
    ModalScript script;
    script.On(kList, [](wxDialog& d) {
        EXPECT_EQ(ListRows(&d, Catcurs::ID_LIST),
                  (Lines{"    3 M         0    0 ", "    1 K         0    0 ", "    4 N         0    0 "}));
        EXPECT_EQ(ControlSelection(&d, Catcurs::ID_LIST), 0);
        SaveScreenshot(&d, "atom_picking_atoms_at_cursor");
        // Row 1 is K, the second entry of the array, so the dialog that opens must be for atom 1
        // and not for atom 2.
        SelectListItem(&d, Catcurs::ID_LIST, 1);
        ClickButton(&d, Catcurs::ID_VIEW_REVISE);
        // The list stays open for the next atom.
        EXPECT_TRUE(d.IsShown());
        SelectListItem(&d, Catcurs::ID_LIST, 2);
        ClickButton(&d, Catcurs::ID_VIEW_REVISE);
        ClickButton(&d, wxID_OK);
    });
    script.On(kData, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cgenat::ID_NUMBER), "Generated atom number 1");
        EXPECT_EQ(ControlText(&d, Cgenat::ID_DISTANCE_LINE), "Distance to last atom (no. 2):   1.0000 Angstroms");
        ClickButton(&d, wxID_OK);
    });
    script.On(kData, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cgenat::ID_NUMBER), "Generated atom number 4");
        // From N (1,0,1) to K (0,1,0) the distance is the square root of 3. It is measured to K,
        // the atom just viewed from the list, not to L, which was shown before the list opened.
        EXPECT_EQ(ControlText(&d, Cgenat::ID_DISTANCE_LINE), "Distance to last atom (no. 1):   1.7321 Angstroms");
        ClickButton(&d, wxID_OK);
    });
    Catcurs list;
    EXPECT_TRUE(list.Run(3, atoms, nullptr));
    // The views were L, K, N, giving 3, 0, 1 from the newest back. M was listed and selected at
    // first but never opened, so it does not enter the history.
    EXPECT_EQ(last_picked_atom, 3);
    EXPECT_EQ(second_last_picked_atom, 0);
    EXPECT_EQ(third_last_picked_atom, 1);
}

// ---- clicks on the atoms window ----------------------------------------------------------

namespace {

class PickInWindow : public AtomsWindow {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only leaves that function. The macro makes this one
        // return too, and the test body is then not run.
        ASSERT_NO_FATAL_FAILURE(AtomsWindow::SetUp());
        ForgetPickedAtoms();
    }
    void TearDown() override
    {
        ForgetPickedAtoms();
        AtomsWindow::TearDown();
    }

    // The window point of atom j's centre (the picture raised above the
    // caption by the centring offsets).
    static wxPoint Centre(int j)
    {
        // The view is along x: y runs to the right and z upwards, so z is subtracted because
        // window rows count downwards. With a scale of 50, a plot centre at 278, a bar of 84 and
        // no offset, y = 1 gives column 50 + 278 + 84 = 412.
        const double* p = genat[j].coordinates;
        return wxPoint(RoundHalfAway((p[1] + centering_offset_x) * plot_scale + plot_centre_x) + control_bar_width,
                       RoundHalfAway(plot_centre_y - (p[2] + centering_offset_y) * plot_scale));
    }
    // An atom that is alone under its centre, or -1.
    static int LoneAtom()
    {
        // Takes the way a click takes, from the rounded window point back to model coordinates and
        // then to the hits within PickRadius. An atom counts as alone only if a click on its
        // centre would find a single atom.
        for (int j = 0; j < genat_count; ++j) {
            double y = 0.0, z = 0.0;
            const wxPoint c = Centre(j);
            ModelPointOfClick(c.x, c.y, control_bar_width, y, z);
            if (FindAtomsAt(y, z, PickRadius()).atoms.size() == 1)
                return j;
        }
        return -1;
    }
    // x counts from the left edge of the drawing area, because the buffer does not include the
    // control bar. Callers holding a window point subtract control_bar_width first.
    static wxColour BackBufferPixel(int x, int y)
    {
        const wxImage image = atoms_back_buffer->ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    void Click(const wxPoint& p)
    {
        Mouse(wxEVT_LEFT_DOWN, p.x, p.y);
        Mouse(wxEVT_LEFT_UP, p.x, p.y);
        PumpEvents();
    }
};

} // namespace

TEST_F(PickInWindow, OneAtomIsMarkedAndShownThenEmptySpaceRestoresThePicture)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Turned a little, so that atoms stand apart on the screen.
    RotateByButton(4, 17.0);
    RotateByButton(2, 11.0);
    window_->Replot();
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("turned"));
    // Taken after the redraw has finished and before any click. An earlier copy would hold the
    // unturned picture, and the comparison at the end would fail for that reason alone.
    const wxImage before = atoms_back_buffer->ConvertToImage();
    const int atom = LoneAtom();
    ASSERT_GE(atom, 0) << "no atom stands alone";
    const wxPoint centre = Centre(atom);

    ModalScript script(&rec_);
    script.On(kData, [atom](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cgenat::ID_NUMBER), "Generated atom number " + std::to_string(atom + 1));
        SaveWholeScreen("atom_picking_marked_window");
        ClickButton(&d, wxID_OK);
    });
    Click(centre);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(last_picked_atom, atom);
    EXPECT_EQ(atom_marker_shown, 1);
    // The marker's cross meets at the atom's centre: white in the back
    // buffer, which the window shows.
    EXPECT_EQ(BackBufferPixel(centre.x - control_bar_width, centre.y), wxColour(255, 255, 255));
    SaveScreenshot(window_, "atom_picking_marker");

    // Empty space: the marked pixels go back, with a warning.
    ReportRecorder rec;
    // The top left corner of the drawing area, two pixels in from the bar and from the top edge,
    // where no atom is expected.
    Click(wxPoint(control_bar_width + 2, 2));
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Warning] No atoms at cursor"}));
    EXPECT_EQ(atom_marker_shown, 0);
    const wxImage after = atoms_back_buffer->ConvertToImage();
    // The comparison below reads as many bytes from both images as the first one holds, three for
    // each pixel, so a smaller second image must stop the test here.
    ASSERT_EQ(after.GetWidth() * after.GetHeight(), before.GetWidth() * before.GetHeight());
    EXPECT_EQ(std::memcmp(after.GetData(), before.GetData(), 3 * static_cast<size_t>(before.GetWidth()) *
                                                             static_cast<size_t>(before.GetHeight())),
              0)
        << "the marked pixels are put back";
    // A click that hits nothing leaves the pick history as it was.
    EXPECT_EQ(last_picked_atom, atom);
}

TEST_F(PickInWindow, AtomsOnOneLineOfSightAreListedAndTheNextPickMovesTheMarker)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // In the standard orientation sodium and chlorine lie behind each
    // other along x.
    int atom = -1;
    PickHits hits;
    // The loop condition ends the search as soon as an atom is found, so hits still belongs to
    // that atom afterwards and is not overwritten by the next one.
    for (int j = 0; j < genat_count && atom < 0; ++j) {
        double y = 0.0, z = 0.0;
        const wxPoint c = Centre(j);
        ModelPointOfClick(c.x, c.y, control_bar_width, y, z);
        hits = FindAtomsAt(y, z, PickRadius());
        if (hits.atoms.size() >= 2)
            atom = j;
    }
    ASSERT_GE(atom, 0) << "no two atoms on one line of sight";
    Lines rows;
    for (int a : hits.atoms)
        rows.push_back(AtomsAtCursorRow(a));
    // The larger x is nearer to the viewer and comes first. Equal values are allowed, as atoms at
    // the same depth have no fixed order here.
    for (std::size_t i = 1; i < hits.atoms.size(); ++i)
        EXPECT_GE(genat[hits.atoms[i - 1]].coordinates[0], genat[hits.atoms[i]].coordinates[0]);

    ModalScript script(&rec_);
    script.On(kList, [&rows](wxDialog& d) {
        EXPECT_EQ(ListRows(&d, Catcurs::ID_LIST), rows);
        EXPECT_EQ(ControlSelection(&d, Catcurs::ID_LIST), 0);
        SaveWholeScreen("atom_picking_atoms_at_cursor_window");
        ClickButton(&d, wxID_OK);
    });
    const wxPoint first = Centre(atom);
    // The list is closed without View/Revise, so no Generated Atom Data opens, yet the marker must
    // appear.
    Click(first);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(atom_marker_shown, 1);
    EXPECT_EQ(BackBufferPixel(first.x - control_bar_width, first.y), wxColour(255, 255, 255));

    // A pick elsewhere puts the first marker's pixels back before it marks.
    RotateByButton(4, 17.0);
    RotateByButton(2, 11.0);
    window_->Replot();
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("turned"));
    EXPECT_EQ(atom_marker_shown, 0) << "a redraw forgets the marker";
    ExpectBackBufferIsTheStructure("after the redraw");
    const wxImage unmarked = atoms_back_buffer->ConvertToImage();
    const int lone = LoneAtom();
    ASSERT_GE(lone, 0);
    script.On(kData, Press(wxID_OK));
    Click(Centre(lone));
    EXPECT_EQ(atom_marker_shown, 1);
    // Looks for a second atom that stands alone, more than 40 pixels to the side of the first.
    // With the markers that far apart, the new one should not cover the old centre, whose pixel is
    // compared below.
    const int other = [&] {
        for (int j = 0; j < genat_count; ++j)
            if (j != lone) {
                double y = 0.0, z = 0.0;
                ModelPointOfClick(Centre(j).x, Centre(j).y, control_bar_width, y, z);
                const PickHits h = FindAtomsAt(y, z, PickRadius());
                if (h.atoms.size() == 1 && std::abs(Centre(j).x - Centre(lone).x) > 40)
                    return j;
            }
        return -1;
    }();
    ASSERT_GE(other, 0);
    script.On(kData, Press(wxID_OK));
    Click(Centre(other));
    const wxPoint old_centre(Centre(lone).x - control_bar_width, Centre(lone).y);
    // Compared with the picture taken before the first mark, since the atom's own colour at that
    // point is not known in advance.
    EXPECT_EQ(BackBufferPixel(old_centre.x, old_centre.y),
              wxColour(unmarked.GetRed(old_centre.x, old_centre.y), unmarked.GetGreen(old_centre.x, old_centre.y),
                       unmarked.GetBlue(old_centre.x, old_centre.y)))
        << "the old marker is gone";
    EXPECT_EQ(BackBufferPixel(Centre(other).x - control_bar_width, Centre(other).y), wxColour(255, 255, 255));
    EXPECT_EQ(last_picked_atom, other);
    EXPECT_EQ(second_last_picked_atom, lone);
}
