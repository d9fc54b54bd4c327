// The atoms window as the main window opens it: Calculate on a crystal
// with the atoms plot on opens one "Queltan Atoms Window" at the corrected
// stored place, the next Calculate replaces it, a failed run opens none;
// closed, it keeps its place for the next one; its Settings and Window
// items reach the main window, and Settings > Mode... replots it.
#include "main_panel_fixture.h"

#include "base/text_frame.h"
#include "calc/calculation_driver.h"
#include "run/calc_settings.h"
#include "run/results.h"
#include "support/modal_script.h"
#include "support/scoped_work_area.h"
#include "support/wait_for.h"
#include "view/atoms_window.h"
#include "view/window/atoms_frame.h"
#include "view/window/control_bar_panel.h"

#include <wx/eventfilter.h>
#include <wx/menu.h>

namespace {

class AtomsWindowCommands : public OpenSample {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenSample::SetUp());
        // The crystal instead of the molecule.
        sample_ = dir_.Write("rock_salt.qnr", ReadWholeFile(SourcePath("data/samples/rock_salt.qnr")));
        FileIdentity read;
        ASSERT_TRUE(OpenDataFileByName(sample_, &read)) << recorder_.All();
        SetCurrentDocument(sample_, read);
        RebuildMainWindow();
        ASSERT_NE(main_frame, nullptr);
        saved_sound_ = play_sound_file;
        play_sound_file = [](const std::string&) { return true; };
        saved_stages_ = calculation_test_stages;
        program_folder = dir_.path();
        atoms_plot_enabled = 1;
        spectra_plot_enabled = 0;   // no spectra window beside the atoms window
        Panel()->LoadSettings();
        Panel()->TransferDataToWindow();
        const int geometry[5] = {-5, 2000, 50, 5000, 0};
        std::copy(geometry, geometry + 5, window_geometry[0]);
        recorder_.Clear();
    }
    void TearDown() override
    {
        play_sound_file = saved_sound_;
        calculation_test_stages = saved_stages_;
        OpenSample::TearDown();
    }

    void Calculate()
    {
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
    }

    // The atoms windows that are children of the main window.
    static std::vector<AtFrame*> AtomsWindows()
    {
        std::vector<AtFrame*> found;
        for (wxWindow* child : main_frame->GetChildren())
            if (auto* frame = dynamic_cast<AtFrame*>(child); frame && !frame->IsBeingDeleted())
                found.push_back(frame);
        return found;
    }

    static void AtomsMenu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(atoms_frame);
        atoms_frame->GetEventHandler()->ProcessEvent(event);
    }

    std::function<bool(const std::string&)> saved_sound_;
    CalculationTestStages saved_stages_;
};

} // namespace

TEST_F(AtomsWindowCommands, CalculateOpensOneWindowAtItsCorrectedPlace)
{
    // On a 1600 x 1100 screen, stored left of it and far below it: it opens
    // pulled just inside.
    const wxRect screen(0, 0, 1600, 1100);
    ScopedWorkArea area(screen);
    // The Control and output windows out of the way: over their title
    // bars the atoms window would open elsewhere.
    main_frame->Move(700, 300);
    PumpEvents();
    Calculate();
    ASSERT_EQ(results_valid, 1) << recorder_.All();
    if (main_frame->output_window)
        main_frame->output_window->Move(700, 0);
    PumpEvents();
    std::vector<AtFrame*> windows = AtomsWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], atoms_frame);
    EXPECT_EQ(atoms_frame->GetTitle(), "Queltan Atoms Window");
    EXPECT_TRUE(atoms_frame->IsShown());
    EXPECT_EQ(atoms_frame->GetPosition(), wxPoint(0, screen.GetBottom() + 1 - atoms_frame->GetSize().y));
    // The corrected default size, grown until the whole control bar shows.
    EXPECT_EQ(atoms_frame->GetSize().x, 400);
    EXPECT_GE(atoms_frame->GetSize().y, 300);
    wxWindow* help = atoms_frame->FindWindow(DBLPanel::ID_HELP);
    ASSERT_NE(help, nullptr);
    EXPECT_LE(help->GetRect().GetBottom(), help->GetParent()->GetClientSize().y);
    ASSERT_TRUE(WaitFor([] { return needs_redraw == 0; }, 5000, PumpEvents)) << "the structure is drawn";

    // The next run replaces it, where the user left it (at sizes that hold
    // the whole control bar, so that they stand as given).
    atoms_frame->SetSize(30, 40, 520, 720);
    PumpEvents();
    wxFrame* first = atoms_frame;
    Calculate();
    windows = AtomsWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_NE(windows[0], first);
    EXPECT_EQ(atoms_frame, windows[0]);
    EXPECT_EQ(atoms_frame->GetRect(), wxRect(30, 40, 520, 720));
    SaveScreenshot(atoms_frame, "atoms_window_after_calculate");

    // Closed, it keeps its place for the next one.
    atoms_frame->SetSize(50, 60, 600, 740);
    PumpEvents();
    atoms_frame->Close();
    PumpEvents();
    EXPECT_EQ(atoms_frame, nullptr);
    EXPECT_TRUE(AtomsWindows().empty());
    EXPECT_EQ(std::vector<int>(window_geometry[0], window_geometry[0] + 5), (std::vector<int>{50, 60, 600, 740, 0}));
    Calculate();
    ASSERT_NE(atoms_frame, nullptr);
    EXPECT_EQ(atoms_frame->GetRect(), wxRect(50, 60, 600, 740));

    // It goes with the main window, and keeps its place then too.
    atoms_frame->SetSize(70, 80, 610, 750);
    PumpEvents();
    data_modified = false;
    main_frame->Close(true);
    PumpEvents();
    EXPECT_EQ(atoms_frame, nullptr);
    EXPECT_EQ(std::vector<int>(window_geometry[0], window_geometry[0] + 5), (std::vector<int>{70, 80, 610, 750, 0}));
}

// The atoms window left by the user at a place of a screen (its record
// holds it) opens there again at the next Calculate, in the far part of a
// large screen too; where the screen is now smaller and the place is off
// it, the window opens just inside the screen, at the edges it would have
// run over.
namespace {

struct LeftPlace {
    const char* name;
    wxRect screen;
    wxRect left_at;     // a size that holds the whole control bar
    wxPoint opens_at;   // -1: at the screen's right or lower edge
};
void PrintTo(const LeftPlace& p, std::ostream* out) { *out << p.name; }

class AtomsWindowLeft : public AtomsWindowCommands, public ::testing::WithParamInterface<LeftPlace> {};

} // namespace

TEST_P(AtomsWindowLeft, OpensWhereItWasLeftWhileThatIsOnTheScreen)
{
    const LeftPlace& p = GetParam();
    ScopedWorkArea area(p.screen);
    main_frame->Move(0, 0);
    const int geometry[5] = {p.left_at.x, p.left_at.y, p.left_at.width, p.left_at.height, 0};
    std::copy(geometry, geometry + 5, window_geometry[0]);
    Calculate();
    ASSERT_EQ(results_valid, 1) << recorder_.All();
    ASSERT_NE(atoms_frame, nullptr);
    const wxRect r = atoms_frame->GetRect();
    ASSERT_EQ(r.GetSize(), p.left_at.GetSize()) << "a size that holds the control bar stands as stored";
    const wxPoint expected(p.opens_at.x < 0 ? p.screen.GetRight() + 1 - r.width : p.opens_at.x,
                           p.opens_at.y < 0 ? p.screen.GetBottom() + 1 - r.height : p.opens_at.y);
    EXPECT_EQ(r.GetPosition(), expected);
    EXPECT_TRUE(p.screen.Contains(r));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AtomsWindowLeft,
    ::testing::Values(
        LeftPlace{"FarCornerOfALargeScreen", wxRect(0, 0, 1600, 1100), wxRect(1050, 390, 520, 700), {1050, 390}},
        LeftPlace{"PartlyBelowALargeScreen", wxRect(0, 0, 1600, 1100), wxRect(1050, 740, 500, 700), {1050, -1}},
        LeftPlace{"FarCornerOnASmallScreen", wxRect(0, 0, 1024, 600), wxRect(1050, 740, 500, 340), {-1, -1}},
        LeftPlace{"PartlyOffASmallScreen", wxRect(0, 0, 1024, 600), wxRect(700, 100, 500, 340), {-1, 100}},
        LeftPlace{"WhollyOnASmallScreen", wxRect(0, 0, 1024, 600), wxRect(500, 250, 500, 340), {500, 250}},
        LeftPlace{"LeftOfAndAboveTheScreen", wxRect(0, 0, 1024, 600), wxRect(-200, -50, 500, 340), {0, 0}}),
    [](const ::testing::TestParamInfo<LeftPlace>& info) { return std::string(info.param.name); });

TEST_F(AtomsWindowCommands, AFailedRunOpensNone)
{
    calculation_test_stages.calculate_and_refine = [] { return false; };
    Calculate();
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(atoms_frame, nullptr);
    EXPECT_TRUE(AtomsWindows().empty());
}

TEST_F(AtomsWindowCommands, SettingsAndWindowItemsReachTheMainWindow)
{
    Calculate();
    ASSERT_NE(atoms_frame, nullptr) << recorder_.All();
    ASSERT_TRUE(WaitFor([] { return needs_redraw == 0; }, 5000, PumpEvents));

    // Settings > Mode... runs the main window's command, and the window
    // draws the mode chosen.
    {
        ModalScript script(&recorder_);
        script.On("Select Mode for Atoms Display", [](wxDialog& dialog) {
            EXPECT_EQ(dialog.GetParent(), main_frame);
            SelectListItem(&dialog, 8140, 0);
            ClickButton(&dialog, 8489);
            ClickButton(&dialog, wxID_OK);
        });
        AtomsMenu(AtFrame::ID_MODE_SETTINGS);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(selected_mode, 1);
        EXPECT_EQ(needs_redraw, 1);
        EXPECT_TRUE(WaitFor([] { return needs_redraw == 0; }, 5000, PumpEvents));
    }

    // Settings > Atom Plot Parameters... as the main window runs it.
    ModalScript parameters(&recorder_);
    parameters.On("Atom Plot Parameters", [](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetParent(), nullptr);
        ClickButton(&dialog, wxID_CANCEL);
    });
    AtomsMenu(AtFrame::ID_ATOM_PLOT_PARAMETERS);
    EXPECT_TRUE(parameters.Done());

    // The Window items are enabled by the main window's rules.
    struct Item {
        int id;
        bool enabled;
    };
    for (const Item& item : {Item{18896, true}, Item{18894, false}, Item{18895, false}}) {
        wxUpdateUIEvent update(item.id);
        update.SetEventObject(atoms_frame);
        atoms_frame->GetEventHandler()->ProcessEvent(update);
        EXPECT_TRUE(update.GetSetEnabled()) << item.id;
        EXPECT_EQ(update.GetEnabled(), item.enabled) << item.id;
    }
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

namespace {

// Closes the main window between two frames of the continuous rotation.
class CloseMainWindowAtFrame : public wxEventFilter {
public:
    explicit CloseMainWindowAtFrame(int frame) : frame_(frame) { wxEvtHandler::AddFilter(this); }
    ~CloseMainWindowAtFrame() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_TIMER || event.GetId() != AtFrame::ID_ROTATION_TIMER)
            return Event_Skip;
        if (!closed_ && continuous_rotation_frames >= frame_ && main_frame) {
            closed_ = true;
            main_frame->Close(true);
        }
        if (continuous_rotation_frames >= 2000)
            rotation_abort_requested = 1;   // a rotation that did not end
        return Event_Skip;
    }

private:
    int frame_;
    bool closed_ = false;
};

} // namespace

TEST_F(AtomsWindowCommands, ClosingTheMainWindowEndsAContinuousRotationFirst)
{
    Calculate();
    ASSERT_NE(atoms_frame, nullptr) << recorder_.All();
    const int saved_interval = auto_rotation_interval;
    auto_rotation_interval = 0;   // the dialog shows it, OK keeps it
    data_modified = false;
    {
        ModalScript script(&recorder_);
        script.On("Continuous Rotation", [](wxDialog& dialog) { ClickButton(&dialog, wxID_OK); });
        CloseMainWindowAtFrame closer(3);
        AtomsMenu(AtFrame::ID_CONTINUOUS_ROTATION);
        EXPECT_TRUE(script.Done());
    }
    auto_rotation_interval = saved_interval;
    // The rotation ended at the close, and only then did the windows go.
    EXPECT_EQ(rotation_running, 0);
    EXPECT_EQ(continuous_rotation_frames, 3);
    PumpEvents();
    EXPECT_EQ(main_frame, nullptr);
    EXPECT_EQ(atoms_frame, nullptr);
}
