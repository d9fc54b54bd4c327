// Where the program's windows open: a stored place or size beyond the
// display's work area (a larger screen, a desktop panel) never puts a
// window beyond it, and the windows whose controls a smaller window would
// hide (the atoms window's control bar, the spectra window's strip) cannot
// be made that small.
#include "main_panel_fixture.h"

#include "base/text_frame.h"
#include "calc/calculation_driver.h"
#include "run/calc_settings.h"
#include "spectra/window/spectra_frame.h"
#include "support/saved_globals.h"
#include "support/scoped_work_area.h"
#include "view/window/atoms_frame.h"
#include "view/window/control_bar_panel.h"

#include <wx/frame.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A work area smaller than the X server's screen, below a desktop panel.
const wxRect kArea(0, 30, 1024, 700);

std::vector<int> Numbers(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

// The stored places and sizes that the correction of the stored records
// lets through (it keeps every place: whether it is on the screen is the
// display's to say).
const struct {
    const char* name;
    int geometry[5];
} kStored[] = {
    {"a place at the right edge", {1000, 30, 1000, 600, 0}},
    {"a size larger than the screen", {30, 30, 1600, 1200, 0}},
    {"a place above the area", {100, 0, 500, 400, 0}},
    {"a place beyond the area", {2000, 1500, 500, 400, 0}},
    {"a place left of the area", {-300, 100, 500, 400, 0}},
};

// The right and lowest edges of the shown children of window, in its
// client area.
wxSize ChildrenExtent(wxWindow* window)
{
    wxSize extent(0, 0);
    for (wxWindow* child : window->GetChildren())
        if (child->IsShown() && !child->IsTopLevel()) {
            extent.x = std::max(extent.x, child->GetRect().GetRight() + 1);
            extent.y = std::max(extent.y, child->GetRect().GetBottom() + 1);
        }
    return extent;
}

class WindowPlacement : public OpenSample {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenSample::SetUp());
        saved_.Keep(play_sound_file, program_folder, atoms_plot_enabled, spectra_plot_enabled, show_output_window,
                    main_window_geometry, window_geometry, results_valid);
        play_sound_file = [](const std::string&) { return true; };
        program_folder = dir_.path();
    }
    void TearDown() override
    {
        OpenSample::TearDown();
        FreeCalculationResults();
    }

    // The main window opened anew from geometry, then Calculate with the
    // output, atoms and spectra windows at geometry too.
    void OpenEveryWindowAt(const int* geometry)
    {
        data_modified = false;
        main_frame->Close(true);
        PumpEvents();
        ASSERT_EQ(main_frame, nullptr);
        std::copy(geometry, geometry + 5, main_window_geometry);
        for (auto& row : window_geometry)
            std::copy(geometry, geometry + 5, row);
        RebuildMainWindow();
        PumpEvents();
        ASSERT_NE(main_frame, nullptr);
        atoms_plot_enabled = 1;
        spectra_plot_enabled = 1;
        show_output_window = 1;
        Panel()->LoadSettings();
        Panel()->TransferDataToWindow();
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
        ASSERT_EQ(results_valid, 1) << recorder_.All();
    }
};

TEST_F(WindowPlacement, EveryWindowOpensInsideTheWorkArea)
{
    ScopedWorkArea area(kArea);
    for (const auto& stored : kStored) {
        SCOPED_TRACE(stored.name);
        ASSERT_NO_FATAL_FAILURE(OpenEveryWindowAt(stored.geometry));
        const struct {
            const char* name;
            wxWindow* window;
        } windows[] = {
            {"main window", main_frame},
            {"output window", main_frame->output_window},
            {"atoms window", atoms_frame},
            {"spectra window", spec_frame},
        };
        for (const auto& w : windows) {
            ASSERT_NE(w.window, nullptr) << w.name;
            EXPECT_TRUE(kArea.Contains(w.window->GetRect()))
                << w.name << " at " << ::testing::PrintToString(Numbers(w.window->GetRect()));
        }
    }
}

// On a 1600 x 1100 screen the output window left at 1050, 740 comes back
// there (not over the windows at the screen's left).
TEST_F(WindowPlacement, TheOutputWindowComesBackInTheFarCornerOfALargeScreen)
{
    ScopedWorkArea area(wxRect(0, 0, 1600, 1100));
    const int geometry[5] = {30, 30, 500, 400, 0};
    ASSERT_NO_FATAL_FAILURE(OpenEveryWindowAt(geometry));
    ASSERT_NE(main_frame->output_window, nullptr);
    main_frame->output_window->Close(true);
    PumpEvents();
    const int left_at[5] = {1050, 740, 500, 300, 0};
    std::copy(left_at, left_at + 5, window_geometry[1]);
    Button(ID_PANEL_CALCULATE);
    PumpEvents();
    ASSERT_EQ(results_valid, 1) << recorder_.All();
    ASSERT_NE(main_frame->output_window, nullptr);
    EXPECT_EQ(main_frame->output_window->GetPosition(), wxPoint(1050, 740));
}

// The user makes the atoms and spectra windows as small as they go: the
// control bar and the strip still show whole.
TEST_F(WindowPlacement, TheControlBarAndTheStripStayWhole)
{
    const int geometry[5] = {30, 30, 700, 700, 0};
    ASSERT_NO_FATAL_FAILURE(OpenEveryWindowAt(geometry));
    auto* atoms = dynamic_cast<AtFrame*>(atoms_frame);
    auto* spectra = dynamic_cast<SpecFrame*>(spec_frame);
    ASSERT_NE(atoms, nullptr);
    ASSERT_NE(spectra, nullptr);
    for (wxFrame* frame : {static_cast<wxFrame*>(atoms), static_cast<wxFrame*>(spectra)}) {
        frame->SetClientSize(200, 150);
        frame->SendSizeEvent();
    }
    PumpEvents();
    DBLPanel* bar = atoms->ControlBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_GE(atoms->GetClientSize().y, ChildrenExtent(bar).y);
    EXPECT_GE(bar->GetSize().y, ChildrenExtent(bar).y);
    EXPECT_GE(spectra->GetClientSize().x, ChildrenExtent(spectra->upper_panel).x);
    EXPECT_GE(spectra->upper_panel->GetSize().x, ChildrenExtent(spectra->upper_panel).x);
    SaveScreenshot(atoms, "smallest_atoms_window");
    SaveScreenshot(spectra, "smallest_spectra_window");
}

// The start window from its stored place: inside the work area too.
class StartWindowPlacement : public ProgramRunFixture {};

TEST_F(StartWindowPlacement, TheStartWindowOpensInsideTheWorkArea)
{
    ScopedWorkArea area(kArea);
    saved_.Keep(start_window_geometry);
    for (const auto& stored : kStored) {
        SCOPED_TRACE(stored.name);
        std::copy(stored.geometry, stored.geometry + 5, start_window_geometry);
        finished_ = false;
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        PumpEvents();
        EXPECT_TRUE(kArea.Contains(init_frame->GetRect())) << ::testing::PrintToString(Numbers(init_frame->GetRect()));
        FinishProgram();
    }
}

} // namespace
