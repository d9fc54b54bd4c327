// The atoms window on a calculated crystal (rock salt): the control bar and
// the menus at their places, the back buffer against a direct draw of the
// structure after every kind of change, what a paint does without results
// or while an output of the window draws, the Scale field, the turn
// buttons, Replot, Revert and Remove Rotations, drags by mouse events sent
// to the window (against closed-form turns), the Cursor choice, the Params.
// and Mode buttons, and the window's place kept in window_geometry.
// Screenshots: build/screenshots/atoms_window_*.png.
#include "view/window/atoms_frame.h"
#include "view/window/atoms_window_fixture.h"

#include "base/app_globals.h"
#include "base/help_client.h"
#include "base/program_identity.h"
#include "base/utilities_gui.h"
#include "output/graphics_printout.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "spectra/device_drawing_gui.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/saved_globals.h"
#include "support/scoped_work_area.h"
#include "support/wait_for.h"
#include "view/atoms_window.h"
#include "view/calculated_sample.h"
#include "view/structure_picture.h"
#include "view/turns.h"
#include "view/view_rotation.h"
#include "view/window/control_bar_panel.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/eventfilter.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/generic/prntdlgg.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/print.h>
#include <wx/process.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using turns::ExpectMatrix;
using turns::TurnMatrix;
using turns::kX;
using turns::kZ;

constexpr double kTenth = 0.10000000149011612;   // 0.1 in single precision

// What xprop says (run on the test's X server).
std::string Xprop(const std::vector<std::string>& arguments)
{
    wxString command = "/usr/bin/xprop";
    for (const std::string& a : arguments)
        command += " \"" + wxString::FromUTF8(a) + "\"";
    std::string text;
    // xprop -name reads the names of every window of the X server; a window
    // that another test program closes meanwhile stops it with BadWindow.
    // Asking again reads the windows as they are then.
    for (int attempt = 0; attempt < 5; ++attempt) {
        wxArrayString output, errors;
        wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
        text.clear();
        for (const wxString& line : output)
            text += line.utf8_string() + "\n";
        for (const wxString& line : errors)
            text += line.utf8_string() + "\n";
        if (text.find("BadWindow") == std::string::npos)
            break;
    }
    return text;
}


} // namespace

TEST_F(AtomsWindow, ControlBarAndMenusAtTheirPlaces)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(window_->GetTitle(), "Queltan Atoms Window");
    EXPECT_EQ(Bar()->GetName(), "DialogBar");
    EXPECT_EQ(Bar()->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(Bar()->GetSize().x, 84);
    EXPECT_EQ(Bar()->GetSize().y, window_->GetClientSize().y);
    struct Place {
        int id;
        wxPoint at;
        wxSize size;   // width -1: not checked
        const char* label;
    };
    const Place places[] = {
        {8001, {10, 88}, {32, 32}, ""},           {8002, {42, 88}, {32, 32}, ""},
        {8003, {10, 120}, {32, 32}, ""},          {8004, {42, 120}, {32, 32}, ""},
        {8005, {10, 152}, {32, 32}, ""},          {8006, {42, 152}, {32, 32}, ""},
        {8007, {8, 192}, {36, -1}, "90"},         {8044, {48, 192}, {28, -1}, "Deg."},
        {8008, {46, 214}, {36, -1}, "50"},        {8010, {8, 239}, {68, -1}, "Replot"},
        {9010, {8, 267}, {68, -1}, "Revert"},     {8018, {8, 295}, {68, -1}, "Mode"},
        {8019, {8, 323}, {68, -1}, "Params."},    {8015, {8, 351}, {68, -1}, "Print"},
        {8016, {8, 379}, {68, -1}, "Raster"},     {8017, {8, 407}, {68, -1}, "Metafile"},
        {8031, {0, 435}, {82, -1}, "Cursor"},     {8020, {8, 499}, {68, -1}, "Help"},
    };
    // GTK's controls are taller than the places allow for: each keeps its
    // left edge, is at least as wide and high as given (a push button as
    // its best height), and the rows below a grown one move down, in their
    // order, without overlapping (the whole bar shows: checked in the
    // layout test of every window).
    int bottom_of_rows_above = 0;
    int row_bottom = 0;
    int row_y = -1;
    for (const Place& p : places) {
        wxWindow* control = Bar()->FindWindow(p.id);
        ASSERT_NE(control, nullptr) << p.id;
        if (p.at.y != row_y) {
            bottom_of_rows_above = std::max(bottom_of_rows_above, row_bottom);
            row_y = p.at.y;
        }
        const wxRect r = control->GetRect();
        EXPECT_EQ(r.x, p.at.x) << p.id;
        EXPECT_GE(r.y, p.at.y) << p.id;
        EXPECT_GE(r.y, bottom_of_rows_above) << p.id;
        EXPECT_GE(r.width, p.size.x) << p.id;
        EXPECT_LE(r.GetRight(), Bar()->GetClientSize().x) << p.id;
        if (wxDynamicCast(control, wxButton) && !wxDynamicCast(control, wxBitmapButton)) {
            EXPECT_GE(r.height, control->GetBestSize().y) << p.id;
        }
        if (p.size.y > 0) {
            EXPECT_GE(r.height, p.size.y) << p.id;
        }
        row_bottom = std::max(row_bottom, r.y + r.height);
        if (*p.label) {
            EXPECT_EQ(ControlText(Bar(), p.id), p.label) << p.id;
        }
    }
    EXPECT_EQ(ControlSelection(Bar(), 8031), 0) << "AtomID";

    wxMenuBar* menus = window_->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    const char* titles[] = {"&File", "&Rotate", "&Settings", "&Window", "&Help"};
    ASSERT_EQ(menus->GetMenuCount(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(menus->GetMenuLabel(i), titles[i]);
    struct Item {
        int id;
        const char* label;
    };
    const Item items[] = {
        {18770, "&Close\tCtrl+W"},
        {18776, "&Print\tCtrl+P"},
        {18778, "&Page Set&up..."},
        {18784, "&Raster File..."},
        {18785, "&Metafile..."},
        {18782, "&PostScript Output..."},
        {18791, "&Save Screen"},
        {18793, "&Molekel File"},
        {18900, "&Cartesian Axes..."},
        {18901, "Structure &Vector..."},
        {18903, "&Align Face or Vector..."},
        {18905, "&Remove Rotations..."},
        {18906, "C&urrent Orientation..."},
        {18907, "C&ontinuous Rotation..."},
        {18852, "&Mode..."},
        {18853, "&Atom Plot Parameters..."},
        {18898, "&Control Window..."},
        {18893, "&Output Window..."},
        {18896, "&Atoms Plot Window..."},
        {18894, "&Spectra Plot Window..."},
        {18895, "&Bonds && Angles Window..."},
        {18897, "&Interactions Window..."},
        {18863, "&QUELTAN Help Topics...\tCtrl+H"},
        {24561, "&About QUELTAN...\tCtrl+A"},
    };
    for (const Item& item : items) {
        wxMenuItem* found = menus->FindItem(item.id);
        ASSERT_NE(found, nullptr) << item.id;
        EXPECT_EQ(found->GetItemLabel(), item.label) << item.id;
    }
    EXPECT_EQ(menus->FindItem(18863)->GetHelp(), "Show Help Topics");
    EXPECT_EQ(menus->FindItem(24561)->GetHelp(), "Show about dialog");
    // The separators: after Close, after Page Setup, and in Help.
    EXPECT_EQ(menus->GetMenu(0)->GetMenuItemCount(), 10u);
    EXPECT_EQ(menus->GetMenu(4)->GetMenuItemCount(), 3u);
    SaveScreenshot(window_, "atoms_window_rock_salt");
}

TEST_F(AtomsWindow, BackBufferIsTheStructureAfterEveryChange)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ExpectBackBufferIsTheStructure("first paint");
    EXPECT_EQ(rotate_margin, static_cast<int>(0.2 * (window_->GetClientSize().x - 84) / 2.0));

    ClickButton(Bar(), DBLPanel::ID_ROTATE_Z_PLUS);
    SetFieldText(Bar(), DBLPanel::ID_DEGREES, "20");
    ClickButton(Bar(), DBLPanel::ID_ROTATE_Y_PLUS);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("button turn"));
    ExpectBackBufferIsTheStructure("button turn");
    SaveScreenshot(window_, "atoms_window_after_button_turn");

    Mouse(wxEVT_RIGHT_DOWN, 400, 300);
    Mouse(wxEVT_MOTION, 430, 280);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("drag"));
    ExpectBackBufferIsTheStructure("drag");
    Mouse(wxEVT_RIGHT_UP, 430, 280);
    EXPECT_FALSE(window_->HasCapture());
    SaveScreenshot(window_, "atoms_window_after_drag");

    ClickButton(Bar(), DBLPanel::ID_REVERT);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("Revert"));
    ExpectBackBufferIsTheStructure("Revert");

    window_->SetSize(520, 610);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("resize"));
    ExpectBackBufferIsTheStructure("resize");
    // The picture fills the new area: the scale follows the smaller side.
    double fitted = 0.0;
    FitPlotScale((window_->GetClientSize().x - 84) / 2.0, window_->GetClientSize().y / 2.0, &fitted);
    EXPECT_DOUBLE_EQ(plot_scale, fitted);
    SaveScreenshot(window_, "atoms_window_resized");

    SetFieldText(Bar(), DBLPanel::ID_SCALE, "12");
    ClickButton(Bar(), DBLPanel::ID_REPLOT);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("Scale change"));
    EXPECT_EQ(arrow_scale, 12.0);
    ExpectBackBufferIsTheStructure("Scale change");
}

TEST_F(AtomsWindow, ScaleFieldSetsTheDisplacementLines)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    struct Case {
        const char* text;
        double scale;
    };
    for (const Case& c : {Case{"-3", 50}, Case{"0", 0}, Case{"x", 0}, Case{"25", 25}}) {
        SetFieldText(Bar(), DBLPanel::ID_SCALE, c.text);
        ClickButton(Bar(), DBLPanel::ID_REPLOT);
        ASSERT_NO_FATAL_FAILURE(WaitRedrawn(c.text));
        EXPECT_EQ(arrow_scale, c.scale) << "\"" << c.text << "\"";
        const int lines = CountColour(atoms_back_buffer->ConvertToImage(), 255, 0, 255);
        if (c.scale == 0) {
            EXPECT_EQ(lines, 0) << "\"" << c.text << "\": no displacement lines";
        } else {
            EXPECT_GT(lines, 0) << "\"" << c.text << "\"";
        }
    }
}

TEST_F(AtomsWindow, PaintsWithoutResultsOrDuringAnOutputDrawNoStructure)
{
    // On the right, where the windows of other tests seldom are, and high
    // enough that the window, grown to hold its control bar, stays on the
    // screen.
    ASSERT_NO_FATAL_FAILURE(Open(850, 300, 420, 340));
    PaintCounter paints(window_);
    const wxBitmap* kept = atoms_back_buffer;

    // While an output of the window draws, its paints draw nothing.
    output_pass_running = 1;
    window_->RequestRedraw();
    ASSERT_TRUE(WaitFor([&] { return paints.count > 0; }, 5000, PumpEvents));
    EXPECT_EQ(needs_redraw, 1);
    EXPECT_EQ(atoms_back_buffer, kept);
    output_pass_running = 0;

    // Before results, a paint only clears the window.
    data_state = 1;
    const int before = paints.count;
    window_->RequestRedraw();
    ASSERT_TRUE(WaitFor([&] { return paints.count > before; }, 5000, PumpEvents));
    EXPECT_EQ(needs_redraw, 1);
    EXPECT_EQ(atoms_back_buffer, kept);
    window_->Raise();
    wxImage screen(wxString::FromUTF8(SaveScreenshot(window_, "atoms_window_without_results")));
    ASSERT_TRUE(screen.IsOk());
    // The drawing area on the screen holds one colour, not the picture's.
    const wxPoint client = window_->ClientToScreen(wxPoint(0, 0)) - window_->GetScreenPosition();
    const wxSize size = window_->GetClientSize();
    const wxImage area = screen.GetSubImage(wxRect(client.x + control_bar_width, client.y,
                                                   size.x - control_bar_width, size.y));
    const wxColour cleared = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_EQ(CountColour(area, cleared.Red(), cleared.Green(), cleared.Blue()), area.GetWidth() * area.GetHeight());

    data_state = 2;
    window_->RequestRedraw();
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("results again"));
    ExpectBackBufferIsTheStructure("results again");
}

TEST_F(AtomsWindow, ButtonsTurnByTheDegreeField)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_NEAR(axes_indicator_scale, 28.35 / std::sqrt(lattice_orientation[0][0] * lattice_orientation[0][0] +
                                                        lattice_orientation[0][1] * lattice_orientation[0][1] +
                                                        lattice_orientation[0][2] * lattice_orientation[0][2]),
                1e-12)
        << "the indicator of a cubic cell";
    struct Case {
        const char* field;
        int button;
        turns::Vec axis;
        double degrees;
    };
    // A number followed by a character no file holds reads as one followed
    // by any other text, not as an empty field.
    for (const Case& c : {Case{"", 8005, kZ, 90}, Case{"0", 8002, kX, -90}, Case{"-5", 8003, turns::kY, 90},
                          Case{"abc", 8006, kZ, -90}, Case{"45\u2014", 8005, kZ, 45}, Case{"30", 8005, kZ, 30}}) {
        ClickButton(Bar(), DBLPanel::ID_REVERT);
        SetFieldUtf8(Bar(), DBLPanel::ID_DEGREES, c.field);
        ClickButton(Bar(), c.button);
        ExpectMatrix(view_orientation, TurnMatrix({{c.axis, c.degrees}}), 1e-12, c.field);
    }
    // Two presses: two turns of 30 degrees.
    ClickButton(Bar(), 8005);
    ExpectMatrix(view_orientation, TurnMatrix({{kZ, 60}}), 1e-12, "twice");
}

TEST_F(AtomsWindow, ReplotOnlyRedrawsAlsoWithoutValidResults)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // An IXS run, for one, leaves the results marked not valid.
    results_valid = 0;
    ClickButton(Bar(), DBLPanel::ID_ROTATE_Z_PLUS);
    const std::vector<double> turned = Coordinates();
    const std::vector<double> orientation = ViewOrientation();
    for (int i = 0; i < 3; ++i) {
        ClickButton(Bar(), DBLPanel::ID_REPLOT);
        ASSERT_NO_FATAL_FAILURE(WaitRedrawn("Replot"));
        EXPECT_EQ(Coordinates(), turned) << "Replot " << i + 1;
        EXPECT_EQ(ViewOrientation(), orientation) << "Replot " << i + 1;
    }
    // The next button press is one turn of its own.
    ClickButton(Bar(), DBLPanel::ID_ROTATE_Z_PLUS);
    ExpectMatrix(view_orientation, TurnMatrix({{kZ, 180}}), 1e-12, "second press");
}

TEST_F(AtomsWindow, RevertAndRemoveRotationsGoBackToTheStandardOrientation)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::vector<double> standard = Coordinates();
    auto expect_standard = [&](const char* what) {
        const std::vector<double> now = Coordinates();
        for (size_t i = 0; i < now.size(); ++i)
            ASSERT_NEAR(now[i], standard[i], 1e-9) << what << " coordinate " << i;
        ExpectMatrix(view_orientation, TurnMatrix({}), 1e-12, what);
    };
    auto turn_some = [&] {
        ClickButton(Bar(), 8001);
        ClickButton(Bar(), 8004);
        Mouse(wxEVT_RIGHT_DOWN, 300, 300);
        Mouse(wxEVT_MOTION, 340, 250);
        Mouse(wxEVT_RIGHT_UP, 340, 250);
    };

    turn_some();
    const std::vector<double> turned = Coordinates();
    rec_.Answer(wxCANCEL);
    Menu(AtFrame::ID_REMOVE_ROTATIONS);
    EXPECT_EQ(rec_.All(), "[] Return to standard orientation (after PreCalculation Rotations)?\n");
    EXPECT_EQ(rec_.entries.at(0).style & (wxOK | wxCANCEL), wxOK | wxCANCEL);
    EXPECT_EQ(Coordinates(), turned) << "Cancel changes nothing";

    rec_.Clear();
    rec_.Answer(wxOK);
    Menu(AtFrame::ID_REMOVE_ROTATIONS);
    expect_standard("Remove Rotations");

    turn_some();
    rec_.Clear();
    ClickButton(Bar(), DBLPanel::ID_REVERT);
    EXPECT_TRUE(rec_.entries.empty()) << "Revert asks nothing: " << rec_.All();
    expect_standard("Revert");
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("Revert"));
    ExpectBackBufferIsTheStructure("Revert");
}

TEST_F(AtomsWindow, DragsTurnByATenthOfADegreePerPixel)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Drawing area 556 wide: strips of 55 pixels right of the bar and along
    // the top.
    ASSERT_EQ(rotate_margin, 55);
    const int left_strip = 84 + 20, middle = 84 + 300, top_strip = 20;

    Mouse(wxEVT_RIGHT_DOWN, middle, 300);
    EXPECT_EQ(drag_active, 1);
    EXPECT_TRUE(window_->HasCapture());
    Mouse(wxEVT_MOTION, middle + 1, 300);
    ExpectMatrix(view_orientation, TurnMatrix({}), 0.0, "one pixel");
    EXPECT_EQ(drag_last_point[0], middle) << "one pixel keeps the last point";
    Mouse(wxEVT_MOTION, middle + 2, 300);
    ExpectMatrix(view_orientation, TurnMatrix({{kZ, 2 * kTenth}}), 1e-15, "two pixels right");
    EXPECT_EQ(drag_last_point[0], middle + 2);
    EXPECT_EQ(needs_redraw, 1);
    Mouse(wxEVT_RIGHT_UP, middle + 2, 300);
    EXPECT_EQ(drag_active, 0);

    // In the left strip a vertical drag turns about x only.
    ClickButton(Bar(), DBLPanel::ID_REVERT);
    Mouse(wxEVT_RIGHT_DOWN, left_strip, 300);
    Mouse(wxEVT_MOTION, left_strip + 5, 307);
    ExpectMatrix(view_orientation, TurnMatrix({{kX, 7 * kTenth}}), 1e-15, "left strip");
    Mouse(wxEVT_RIGHT_UP, left_strip + 5, 307);

    // In the top strip a horizontal drag turns about x by -dx / 10.
    ClickButton(Bar(), DBLPanel::ID_REVERT);
    Mouse(wxEVT_RIGHT_DOWN, middle, top_strip);
    Mouse(wxEVT_MOTION, middle - 9, top_strip + 4);
    ExpectMatrix(view_orientation, TurnMatrix({{kX, 9 * kTenth}}), 1e-15, "top strip");
    Mouse(wxEVT_RIGHT_UP, middle - 9, top_strip + 4);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("after the drags"));
}

TEST_F(AtomsWindow, PaintsOfADragCoalesceIntoOneOfTheNewestState)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    PaintCounter paints(window_);
    Mouse(wxEVT_RIGHT_DOWN, 400, 300);
    for (int k = 1; k <= 20; ++k)
        Mouse(wxEVT_MOTION, 400 + 3 * k, 300);
    ExpectMatrix(view_orientation, TurnMatrix({{kZ, 60 * kTenth}}), 1e-12, "twenty motions");
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("the motions"));
    PumpEvents();
    EXPECT_EQ(paints.count, 1) << "one paint for twenty motions";
    ExpectBackBufferIsTheStructure("the newest state");
    Mouse(wxEVT_RIGHT_UP, 460, 300);
}

TEST_F(AtomsWindow, CursorChoiceRotateMakesTheLeftButtonDrag)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // AtomID: a left press does not drag.
    Mouse(wxEVT_LEFT_DOWN, 400, 300);
    EXPECT_EQ(drag_active, 0);
    Mouse(wxEVT_LEFT_UP, 400, 300);
    EXPECT_TRUE(window_->GetCursor().IsSameAs(pick_cursor));

    SelectRadioItem(Bar(), DBLPanel::ID_CURSOR, 1);
    EXPECT_EQ(cursor_mode_code, 4);
    EXPECT_EQ(atoms_cursor_mode, 1);
    EXPECT_TRUE(window_->GetCursor().IsSameAs(rotate_cursor));
    Mouse(wxEVT_LEFT_DOWN, 400, 300);
    EXPECT_EQ(drag_active, 1);
    EXPECT_TRUE(window_->HasCapture());
    Mouse(wxEVT_MOTION, 400, 310);
    ExpectMatrix(view_orientation, TurnMatrix({{turns::kY, 10 * kTenth}}), 1e-15, "dragged down");
    // Into the left strip the cursor shows the turn about x.
    Mouse(wxEVT_MOTION, 100, 310);
    EXPECT_TRUE(window_->GetCursor().IsSameAs(axis_rotate_cursor));
    Mouse(wxEVT_LEFT_UP, 100, 310);
    EXPECT_EQ(drag_active, 0);
    EXPECT_FALSE(window_->HasCapture());

    SelectRadioItem(Bar(), DBLPanel::ID_CURSOR, 0);
    EXPECT_EQ(cursor_mode_code, 0);
    EXPECT_TRUE(window_->GetCursor().IsSameAs(pick_cursor));
}

TEST_F(AtomsWindow, ParamsOpensTheDialogOverTheWindowThenReplots)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        data_modified = false;
        ModalScript script(&rec_);
        script.On("Atom Plot Parameters", [this, answer](wxDialog& dialog) {
            EXPECT_EQ(dialog.GetParent(), window_);
            ClickButton(&dialog, answer);
        });
        ClickButton(Bar(), DBLPanel::ID_PARAMS);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(data_modified) << answer;
        EXPECT_EQ(needs_redraw, 1) << answer;
        ASSERT_NO_FATAL_FAILURE(WaitRedrawn("after Params."));
    }
}

TEST_F(AtomsWindow, ModeButtonDrawsTheModeSelected)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_GE(mode_counts[0], 3);
    ModalScript script(&rec_);
    script.On("Select Mode for Atoms Display", [](wxDialog& dialog) {
        SaveScreenshot(&dialog, "atoms_window_mode_dialog");
        SelectListItem(&dialog, 8140, 2);
        ClickButton(&dialog, 8489);
        ClickButton(&dialog, wxID_CANCEL);
    });
    ClickButton(Bar(), DBLPanel::ID_MODE);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(selected_mode, 3);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("mode 3"));
    ExpectBackBufferIsTheStructure("mode 3");
    SaveScreenshot(window_, "atoms_window_mode_3");
}

TEST_F(AtomsWindow, BlackAndWhitePictureOfTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ClickButton(Bar(), 8005);
    SetFieldText(Bar(), DBLPanel::ID_DEGREES, "25");
    ClickButton(Bar(), 8001);
    ASSERT_NO_FATAL_FAILURE(WaitRedrawn("turned"));
    // The picture as a black-and-white output of the window draws it.
    output_monochrome = 1;
    const wxImage picture = DirectPicture(atoms_back_buffer->GetWidth(), atoms_back_buffer->GetHeight());
    output_monochrome = 0;
    SaveBitmapPicture(wxBitmap(picture), "atoms_window_black_and_white");
    EXPECT_GT(CountColour(picture, 0, 0, 0), 0);
}

TEST_F(AtomsWindow, ClosingKeepsThePlaceAndTheMaximisedStateForTheNextWindow)
{
    ASSERT_NO_FATAL_FAILURE(Open(60, 70, 500, 450));
    window_->SetSize(80, 90, 530, 470);
    PumpEvents();
    const wxRect placed = window_->GetRect();
    window_->Close();
    window_ = nullptr;
    PumpEvents();
    EXPECT_EQ(atoms_frame, nullptr);
    EXPECT_EQ(std::vector<int>(window_geometry[0], window_geometry[0] + 5),
              (std::vector<int>{placed.x, placed.y, placed.width, placed.height, 0}));

    // A window stored maximised asks to be shown maximised: without a
    // window manager nothing maximises it, but the request shows in the
    // state it leaves on its X window.
    window_geometry[0][4] = 1;
    const std::string title = "Queltan Atoms Window " + std::to_string(getpid());
    window_ = new AtFrame(nullptr, wxString::FromUTF8(title), wxPoint(placed.x, placed.y), placed.GetSize());
    atoms_frame = window_;
    window_->Show();
    PumpEvents();
    const std::string state = Xprop({"-name", title, "_NET_WM_STATE"});
    EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << state;
}

namespace {

// The client height the control bar's controls need: the rows of the
// layout (lowest edge 519), each as high as the tallest best height of its
// controls as they are made, every row below a grown one moved down by as
// much, and the bar's border. The picture beside the bar needs nothing.
int ControlBarNeed()
{
    wxFrame frame(nullptr, wxID_ANY, "bar");
    auto* bar = new DBLPanel(&frame, wxID_ANY, wxPoint(0, 0), wxDefaultSize);
    wxWindow* scale_label = nullptr;
    for (wxWindow* child : bar->GetChildren())
        if (child->GetLabel() == "Scale:")
            scale_label = child;
    const struct {
        int height;
        std::vector<wxWindow*> controls;
    } rows[] = {
        {32, {bar->FindWindow(8001), bar->FindWindow(8002)}},
        {32, {bar->FindWindow(8003), bar->FindWindow(8004)}},
        {32, {bar->FindWindow(8005), bar->FindWindow(8006)}},
        {20, {bar->FindWindow(8007), bar->FindWindow(8044)}},
        {20, {scale_label, bar->FindWindow(8008)}},
        {20, {bar->FindWindow(8010)}},
        {20, {bar->FindWindow(9010)}},
        {20, {bar->FindWindow(8018)}},
        {20, {bar->FindWindow(8019)}},
        {20, {bar->FindWindow(8015)}},
        {20, {bar->FindWindow(8016)}},
        {20, {bar->FindWindow(8017)}},
        // The Cursor box is as high as the toolkit makes it: it grows nothing.
        {20, {bar->FindWindow(8020)}},
    };
    int need = 519;
    for (const auto& row : rows) {
        int tallest = row.height;
        for (wxWindow* control : row.controls) {
            EXPECT_NE(control, nullptr);
            if (control)
                tallest = std::max(tallest, control->GetBestSize().y);
        }
        need += tallest - row.height;
    }
    return need + bar->GetSize().y - bar->GetClientSize().y;
}

struct StoredSize {
    const char* name;
    wxRect stored;     // the window's place and size, as window_geometry keeps them
    wxRect area;       // the work area of the screen
};

void PrintTo(const StoredSize& c, std::ostream* out) { *out << c.name; }

class AtomsWindowSize : public AtomsWindow, public ::testing::WithParamInterface<StoredSize> {};

const wxRect kLargeScreen(0, 0, 1280, 1024);
// Smaller than the control bar needs, with a desktop panel along its top.
const wxRect kSmallScreen(0, 30, 1024, 570);

const StoredSize kStoredSizes[] = {
    {"DefaultSize", {30, 30, 500, 400}, kLargeScreen},
    {"TooLowForTheBar", {40, 50, 560, 600}, kLargeScreen},
    {"TallerThanTheBarNeeds", {40, 50, 520, 800}, kLargeScreen},
    {"OnAScreenTooSmallForTheBar", {30, 60, 500, 400}, kSmallScreen},
};

} // namespace

// A stored size whose client area holds the control bar is kept exactly;
// a lower one grows just as far as the bar needs and the work area allows,
// moving up when it would reach past the work area's lower edge; on a work
// area too low for the whole bar, to half the area at least.
TEST_P(AtomsWindowSize, OpensAtTheStoredSizeOrAsHighAsTheControlBarNeeds)
{
    const StoredSize& c = GetParam();
    const int need = ControlBarNeed();
    ScopedWorkArea area(c.area);
    ASSERT_NO_FATAL_FAILURE(Open(c.stored.x, c.stored.y, c.stored.width, c.stored.height));
    // The menu bar's height.
    const wxSize chrome = window_->GetSize() - window_->GetClientSize();
    // A work area too low for the bar asks half its room at least: the bar scrolls.
    const int room = c.area.height - chrome.y;
    const int least = need <= room ? need : room / 2;
    const int height = std::min(std::max(c.stored.height, least + chrome.y), c.area.height);
    const int top = std::min(c.stored.y, c.area.GetBottom() + 1 - height);
    const wxRect r = window_->GetRect();
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
              (std::vector<int>{c.stored.x, top, c.stored.width, height}))
        << "the bar needs " << need;
    EXPECT_EQ(Bar()->GetSize().y, window_->GetClientSize().y);
    SaveScreenshot(window_, std::string("atoms_window_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Stored, AtomsWindowSize, ::testing::ValuesIn(kStoredSizes),
                         [](const ::testing::TestParamInfo<StoredSize>& info) { return std::string(info.param.name); });

TEST_F(AtomsWindow, PrintAsksForThePrinterAndPrintsOnePageOfTheStructure)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The print options store what they show.
    SavedGlobals saved;
    saved.Keep(graph_kind, PrintSettings, OutputSettings);
    // The PostScript back end: the toolkit's printer dialog is one of its
    // own dialogs, and pages go to a file.
    ScopedPostScriptPrinting postscript;
    graph_kind = 3;
    {
        // Cancelled print options print nothing and say nothing.
        ModalScript script(&rec_);
        script.On("Print Structure Image", Press(wxID_CANCEL));
        ClickButton(Bar(), DBLPanel::ID_PRINT);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(graph_kind, 0);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    {
        // A cancelled printer dialog is the user's choice: nothing is said.
        graph_kind = 3;
        ModalScript script(&rec_);
        script.On("Print Structure Image", Press(wxID_OK));
        script.On("Print", Press(wxID_CANCEL));
        ClickButton(Bar(), DBLPanel::ID_PRINT);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Trail(), (Lines{"Print Structure Image", "Print"}));
    }
    EXPECT_EQ(graph_kind, 0);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();

    const std::string path = dir_.File("atoms.ps");
    wxPrintData data;
    data.SetFilename(wxString::FromUTF8(path));
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPrintDialogData dialog_data(data);
    wxPrinter printer(&dialog_data);
    MyPrintout printout("My printout");
    EXPECT_TRUE(printer.Print(nullptr, &printout, false));
    const std::string page = ReadWholeFile(path);
    size_t pages = 0;
    for (size_t at = page.find("%%Page:"); at != std::string::npos; at = page.find("%%Page:", at + 1))
        ++pages;
    EXPECT_EQ(pages, 1u);
    EXPECT_NE(page.find("Mode No. 1"), std::string::npos) << "the caption of the structure";
    EXPECT_EQ(output_device, kOutputScreen) << "the output state is put back";
}

TEST_F(AtomsWindow, APrintThatCannotStartSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The print options store what they show.
    SavedGlobals saved;
    saved.Keep(graph_kind, PrintSettings, OutputSettings);
    ScopedPostScriptPrinting postscript;
    // The page is to go to a file whose name a folder has taken.
    const std::string taken = dir_.File("atoms.ps");
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(taken)));
    ModalScript script(&rec_);
    script.On("Print Structure Image", Press(wxID_OK));
    script.On("Print", [](wxDialog& d) {
        TickBox(&d, wxPRINTID_PRINTTOFILE, true);
        ClickButton(&d, wxID_OK);
    });
    script.Answer("PostScript file", wxID_OK, GivePath(taken));
    ClickButton(Bar(), DBLPanel::ID_PRINT);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{
                                 "[Printing] There was a problem printing.\nPerhaps your current printer is not set "
                                 "correctly?"}));
}

// The toolkit's own printer dialog, as users print: its file printer writes
// a file, a Cancel says nothing, and a print that starts and cannot write
// its file says so.
TEST_F(AtomsWindow, ToolkitsPrinterDialogCancelledSaysNothingAndAFailedPrintSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The print options store what they show.
    SavedGlobals saved;
    saved.Keep(graph_kind, PrintSettings, OutputSettings);
    ExpectPrinterDialogAnswersReported(rec_, dir_, "Print Structure Image",
                                       [&] { ClickButton(Bar(), DBLPanel::ID_PRINT); });
}

TEST_F(AtomsWindow, HelpShowsTheWindowsPagesOfTheBook)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    for (const char* page : {"hidd_dlgbar1.htm", "hidd_modes.htm", "hidd_formvw.htm"}) {
        EXPECT_NE(book.find(std::string(page) + "\n"), std::string::npos) << page << " is not in the book";
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(ProgramDir() + "/html/" + page))) << page;
    }
    EXPECT_NE(ReadWholeFile(ProgramDir() + "/html/hidd_formvw.htm").find("name=\"atoms\""), std::string::npos);

    const std::string saved_folder = program_folder;
    const wxString saved_cwd = wxGetCwd();
    program_folder = ProgramDir();
    auto* client = new wxHelpConnection("helpview", dir_.File("helpview"), "QUELTAN Help", "html/Queltan.hhp");
    help_client = client;
    ClickButton(Bar(), DBLPanel::ID_HELP);
    EXPECT_TRUE(client->IsConnected());
    SaveWholeScreen("helpview_atoms_window_bar");
    Menu(AtFrame::ID_HELP_TOPICS);
    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();

    help_client = nullptr;
    const long pid = client->ViewerProcessId();
    delete client;   // stops the viewer it started
    for (int i = 0; i < 200 && pid > 0 && wxProcess::Exists(static_cast<int>(pid)); ++i)
        wxMilliSleep(10);
    program_folder = saved_folder;
    wxSetWorkingDirectory(saved_cwd);
}
