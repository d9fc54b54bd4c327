// The Control window on the water sample: its settings in and out, the NRVS
// switch and the least-squares mode that rebuild it, the parameter group of
// each mode and the Cartesian-forces label.
#include "main_panel_fixture.h"

#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"
#include "support/modal_script.h"
#include "support/scoped_work_area.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

// Titles of the static boxes of the Control window.
std::vector<std::string> BoxTitles()
{
    std::vector<std::string> titles;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (auto* box = wxDynamicCast(child, wxStaticBox))
                titles.push_back(box->GetLabel().ToStdString());
            walk(child);
        }
    };
    walk(main_frame->control_panel);
    return titles;
}

bool HasBox(const std::string& title)
{
    for (const std::string& t : BoxTitles())
        if (t == title)
            return true;
    return false;
}

void SwitchNrvs(bool on)
{
    auto* check = Control<wxCheckBox>(ID_PANEL_NRVS_CHECK);
    ASSERT_NE(check, nullptr);
    check->SetValue(on);
    wxCommandEvent ev(wxEVT_CHECKBOX, ID_PANEL_NRVS_CHECK);
    ev.SetEventObject(check);
    ev.SetInt(on);
    check->GetEventHandler()->ProcessEvent(ev);
    PumpEvents();
}

constexpr const char* kAnalytical = "Parameters for analytical least-squares on frequencies";
constexpr const char* kStepping = "Parameters for step-by-step least-squares on frequencies";
constexpr const char* kNrvsStepping = "Parameters for step-by-step least-squares on NRVS intensities";

using ControlWindow = OpenSample;

TEST_F(ControlWindow, NrvsSwitchAddsTheFourthModeAndItsButton)
{
    ASSERT_EQ(nrvs_enabled, 0);
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_LSQ_MODE)->GetCount(), 3u);
    EXPECT_EQ(Panel()->FindWindow(ID_PANEL_NRVS_PARAMETERS), nullptr);
    results_valid = 1;

    MainPanel* before = Panel();
    SwitchNrvs(true);
    EXPECT_NE(Panel(), before);
    EXPECT_EQ(nrvs_enabled, 1);
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(recorder_.bells, 1);
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_LSQ_MODE)->GetCount(), 4u);
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_LSQ_MODE)->GetString(3), "NRVS Intensity");
    EXPECT_NE(Panel()->FindWindow(ID_PANEL_NRVS_PARAMETERS), nullptr);
    // The new panel shows the file's path.
    EXPECT_EQ(main_frame->FindWindow(ID_PANEL_FILE_NAME)->GetLabel(), wxString::FromUTF8(sample_));

    ChooseMode(3);
    EXPECT_EQ(calc_type, 3);
    EXPECT_TRUE(HasBox(kNrvsStepping));
    EXPECT_NE(Control<wxChoice>(ID_PANEL_LSQ_TARGET), nullptr);
    EXPECT_NE(Control<wxTextCtrl>(ID_PANEL_NRVS_LOW), nullptr);
    SaveScreenshot(main_frame, "control_window_nrvs_intensity");

    // NRVS off while "NRVS Intensity" is chosen: three modes and none.
    SwitchNrvs(false);
    EXPECT_EQ(nrvs_enabled, 0);
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_LSQ_MODE)->GetCount(), 3u);
    EXPECT_EQ(calc_type, 0);
    EXPECT_FALSE(HasBox(kNrvsStepping));
}

// On a screen too low for the Control window its controls scroll: the NRVS
// switch and the mode choice rebuild it there as well.
TEST_F(ControlWindow, NrvsSwitchAndModeWorkWhereItsControlsScroll)
{
    ScopedWorkArea area({0, 30, 1280, 300});
    RebuildMainWindow();
    PumpEvents();
    ASSERT_NE(ContentScroller(main_frame), nullptr);
    ASSERT_EQ(nrvs_enabled, 0);

    SwitchNrvs(true);
    EXPECT_EQ(nrvs_enabled, 1);
    ASSERT_EQ(Control<wxRadioBox>(ID_PANEL_LSQ_MODE)->GetCount(), 4u);
    ChooseMode(3);
    EXPECT_EQ(calc_type, 3);
    EXPECT_TRUE(HasBox(kNrvsStepping));
    // The rebuilt panel lies in the scrolled part too.
    EXPECT_TRUE(ContentScroller(main_frame)->IsDescendant(Panel()));

    SwitchNrvs(false);
    EXPECT_EQ(nrvs_enabled, 0);
    EXPECT_EQ(calc_type, 0);
    EXPECT_FALSE(HasBox(kNrvsStepping));
}

TEST_F(ControlWindow, ModeRebuildsWithItsParameterGroup)
{
    const struct {
        int mode;
        const char* title;   // nullptr: no group
        int field;           // a field of the group
    } modes[] = {
        {1, kAnalytical, ID_PANEL_LSQ_END_CRITERION},
        {2, kStepping, ID_PANEL_LSQ_CHANGE_LIMIT},
        {0, nullptr, 0},
    };
    for (const auto& m : modes) {
        MainPanel* before = Panel();
        ChooseMode(m.mode);
        EXPECT_NE(Panel(), before) << m.mode;
        EXPECT_EQ(calc_type, m.mode);
        for (const char* title : {kAnalytical, kStepping, kNrvsStepping})
            EXPECT_EQ(HasBox(title), m.title && std::string(title) == m.title) << m.mode << " " << title;
        if (m.field) {
            EXPECT_NE(Control<wxTextCtrl>(m.field), nullptr) << m.mode;
        }
        if (m.mode == 2)
            SaveScreenshot(main_frame, "control_window_step_by_step");
    }
    // The same mode again keeps the panel.
    MainPanel* before = Panel();
    ChooseMode(0);
    EXPECT_EQ(Panel(), before);
    EXPECT_EQ(recorder_.bells, 3);
}

// The main window opened anew from its stored place: a size that holds the
// Control window is kept exactly; on a screen too low for the Control
// window it is as high as the work area and moves up into it.
TEST_F(ControlWindow, OpensAtItsStoredSizeWithinTheWorkArea)
{
    const struct {
        const char* name;
        wxRect stored;
        wxRect area;
        wxRect opened;   // width 0: as wide as the Control window needs
    } cases[] = {
        {"a size that holds it", {30, 30, 1000, 800}, {0, 0, 1280, 1024}, {30, 30, 1000, 800}},
        {"a screen too low for it", {30, 300, 500, 200}, {0, 30, 1280, 300}, {30, 30, 0, 300}},
    };
    for (const auto& c : cases) {
        data_modified = false;
        main_frame->Close(true);
        PumpEvents();
        ASSERT_EQ(main_frame, nullptr) << c.name;
        const int stored[5] = {c.stored.x, c.stored.y, c.stored.width, c.stored.height, 0};
        std::copy(stored, stored + 5, main_window_geometry);
        ScopedWorkArea area(c.area);
        RebuildMainWindow();
        PumpEvents();
        ASSERT_NE(main_frame, nullptr) << c.name;
        const wxRect r = main_frame->GetRect();
        // Too low for it, the Control window scrolls, and is wider by its
        // scroll bar.
        EXPECT_EQ(ContentScroller(main_frame) != nullptr, c.opened.width == 0) << c.name;
        const int width = c.opened.width ? c.opened.width
                                         : main_frame->control_panel->GetBestSize().x +
                                               wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, main_frame);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
                  (std::vector<int>{c.opened.x, c.opened.y, width, c.opened.height}))
            << c.name;
    }
}

TEST_F(ControlWindow, SettingsGoInAndOut)
{
    calc_type = 2;
    lsq_increment = 0.125;
    lsq_change_limit = 0.75;
    lsq_negative_increment = 1;
    frequencies_only = 1;
    show_output_window = 0;
    lsq_do_errors = 1;
    lsq_error_relative_change = 0.5;
    main_frame->ReplaceControlPanel(600);
    PumpEvents();
    EXPECT_EQ(Control<wxTextCtrl>(ID_PANEL_LSQ_INCREMENT)->GetValue(), "0.125");
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_LSQ_ORDER)->GetSelection(), 1);
    EXPECT_TRUE(Control<wxCheckBox>(ID_PANEL_FREQUENCIES_ONLY)->GetValue());
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_OUTPUT_DESTINATION)->GetSelection(), 0);

    Control<wxTextCtrl>(ID_PANEL_LSQ_INCREMENT)->SetValue("0.25");
    Control<wxTextCtrl>(ID_PANEL_LSQ_CHANGE_LIMIT)->SetValue("2");
    Control<wxCheckBox>(ID_PANEL_FREQUENCIES_ONLY)->SetValue(false);
    Control<wxCheckBox>(ID_PANEL_SYMMETRY_ONLY)->SetValue(true);
    Control<wxCheckBox>(ID_PANEL_ATOMS_PLOT)->SetValue(true);
    Control<wxRadioBox>(ID_PANEL_OUTPUT_DESTINATION)->SetSelection(1);
    lsq_do_errors = 0;   // read from a file meanwhile: the panel keeps it
    Panel()->StoreSettings();
    EXPECT_EQ(lsq_increment, 0.25);
    EXPECT_EQ(lsq_change_limit, 2.0);
    EXPECT_EQ(frequencies_only, 0);
    EXPECT_EQ(symmetry_only, 1);
    EXPECT_EQ(atoms_plot_enabled, 1);
    EXPECT_EQ(show_output_window, 1);
    EXPECT_EQ(lsq_do_errors, 0);
    EXPECT_EQ(lsq_error_relative_change, 0.5);

    // A panel built with NRVS off and mode 3 sets the mode to 0.
    calc_type = 3;
    nrvs_enabled = 0;
    main_frame->ReplaceControlPanel(600);
    EXPECT_EQ(calc_type, 0);
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_LSQ_MODE)->GetSelection(), 0);
}

TEST_F(ControlWindow, StoringAnotherNrvsSettingClosesTheSpectraWindow)
{
    spec_frame = new wxFrame(main_frame, wxID_ANY, "Queltan Spectra Window");
    Control<wxCheckBox>(ID_PANEL_NRVS_CHECK)->SetValue(true);
    Panel()->StoreSettings();
    EXPECT_EQ(nrvs_enabled, 1);
    EXPECT_EQ(spec_frame, nullptr);
    // Unchanged: the window stays.
    spec_frame = new wxFrame(main_frame, wxID_ANY, "Queltan Spectra Window");
    Panel()->StoreSettings();
    EXPECT_NE(spec_frame, nullptr);
}

TEST_F(ControlWindow, CartesianLabelReadsItsThreeTexts)
{
    const std::pair<int, const char*> labels[] = {
        {0, "Not using Cartesian forces"}, {1, "Cartesian forces with bonds"}, {2, "Cartesian forces, no bonds"}};
    for (const auto& [mode, text] : labels) {
        cartesian_force_mode = mode;
        main_frame->ReplaceControlPanel(600);
        EXPECT_EQ(Control<wxStaticText>(ID_PANEL_CARTESIAN_LABEL)->GetLabel(), text) << mode;
    }
    cartesian_force_mode = 0;
    main_frame->ReplaceControlPanel(600);
    PumpEvents();
    SaveScreenshot(main_frame, "control_window");
}

TEST_F(ControlWindow, TheIxsSwitchAndTheIxsParametersCommand)
{
    ASSERT_EQ(ixs_enabled, 0);
    auto* check = Control<wxCheckBox>(ID_PANEL_IXS_CHECK);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetLabel(), "IXS spectrum");
    results_valid = 1;
    check->SetValue(true);
    wxCommandEvent ev(wxEVT_CHECKBOX, ID_PANEL_IXS_CHECK);
    ev.SetEventObject(check);
    ev.SetInt(1);
    check->GetEventHandler()->ProcessEvent(ev);
    PumpEvents();
    EXPECT_EQ(ixs_enabled, 1);
    EXPECT_EQ(results_valid, 0);
    EXPECT_TRUE(Control<wxCheckBox>(ID_PANEL_IXS_CHECK)->GetValue());

    // Settings > IXS Parameters opens the program's own dialog.
    wxMenuItem* item = main_frame->GetMenuBar()->FindItem(ID_IXS_PARAMETERS);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel(), "&IXS Parameters...");
    ixs_parameters_dialog = nullptr;
    ixs_calculation = nullptr;
    {
        ModalScript script(&recorder_);
        script.On("Inelastic X-ray Scattering Parameters", Press(wxID_CANCEL));
        Menu(ID_IXS_PARAMETERS);
        EXPECT_EQ(script.Trail(), (Lines{"Inelastic X-ray Scattering Parameters"}));
    }
    ixs_enabled = 0;
}

}  // namespace
