// Every window and dialog of the program, opened the way a user opens it,
// at the size it opens: the window lies inside the screen's work area, each
// control lies wholly inside its parent's client area (or inside the part a
// scrolled window scrolls through), no two controls overlap, and each text
// fits its control (GTK's controls and fonts are larger than the pixel
// sizes the layouts give); a screenshot of each is kept in
// build/screenshots/layout_<case>.png. The same cases run on a large screen
// (app_gui_tests) and on a 1024 x 600 one under a window manager
// (app_small_screen_gui_tests). The keys of every dialog are pressed under a
// window manager on that small screen and on a large one
// (app_large_screen_keys_gui_tests), and those of the dialogs that scroll
// on a 640 x 480 screen there (app_tiny_screen_keys_gui_tests).
#include "main_panel_fixture.h"

#include "base/control_layout_gui.h"
#include "base/utilities.h"
#include "calc/calculation_driver.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "symmetry/crystal_system.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectra_parameters_dialog.h"
#include "spectra/window/spectra_frame.h"
#include "support/modal_script.h"
#include "support/wait_for.h"
#include "support/window_manager.h"
#include "view/atoms_window.h"
#include "view/window/atoms_frame.h"
#include "view/window/control_bar_panel.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// The pixels a GTK text field keeps between its edge and its text.
constexpr int kFieldFrame = 4;

std::vector<int> Numbers(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

std::string Describe(wxWindow* w)
{
    std::ostringstream out;
    out << wxString(w->GetClassInfo()->GetClassName()).utf8_string() << " " << w->GetId();
    const std::string label = w->GetLabel().utf8_string();
    if (!label.empty())
        out << " \"" << label << "\"";
    return out.str();
}

// The shown controls below window that stick out of their parent's client
// area (of the whole area a scrolled parent scrolls through), each as
// "<control> at (x, y) w x h in <parent> of w x h".
Lines ControlsCutOff(wxWindow* window)
{
    Lines cut;
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        auto* scrolled = dynamic_cast<wxScrollHelper*>(parent);
        const wxRect client(wxPoint(0, 0), scrolled ? parent->GetVirtualSize() : parent->GetClientSize());
        for (wxWindow* child : parent->GetChildren()) {
            if (child->IsTopLevel() || !child->IsShown())
                continue;
            wxRect r = child->GetRect();
            if (scrolled)
                r.SetPosition(scrolled->CalcUnscrolledPosition(r.GetPosition()));
            if (!client.Contains(r)) {
                std::ostringstream out;
                out << Describe(child) << " at (" << r.x << ", " << r.y << ") " << r.width << " x " << r.height
                    << " in " << Describe(parent) << " of " << client.width << " x " << client.height;
                cut.push_back(out.str());
            }
            walk(child);
        }
    };
    walk(window);
    return cut;
}

// The pairs of shown controls below window that overlap one another, each
// as "<control> and <control> in <parent>" (a static box holds the controls
// it frames).
Lines ControlsOverlapping(wxWindow* window)
{
    Lines overlapping;
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        std::vector<wxWindow*> controls;
        for (wxWindow* child : parent->GetChildren()) {
            if (child->IsTopLevel() || !child->IsShown())
                continue;
            if (!wxDynamicCast(child, wxStaticBox))
                controls.push_back(child);
            walk(child);
        }
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (controls[i]->GetRect().Intersects(controls[j]->GetRect()))
                    overlapping.push_back(Describe(controls[i]) + " and " + Describe(controls[j]) + " in " +
                                          Describe(parent));
    };
    walk(window);
    return overlapping;
}

// The width a text takes in window's font (each line of it).
int TextWidth(wxWindow* window, const wxString& text)
{
    int widest = 0;
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        widest = std::max(widest, window->GetTextExtent(line).x);
    }
    return widest;
}

// The pixels a drop-down choice (or a combo box) of parent takes beside the
// text of its item: its frame and arrow. A choice holding one item wider
// than the toolkit's smallest choice is as wide as that item and these.
int ChoiceDecoration(wxWindow* parent, bool combo)
{
    const wxString probe = "A probe item wider than any small choice";
    wxControl* choice = combo ? static_cast<wxControl*>(new wxComboBox(parent, wxID_ANY, probe, wxDefaultPosition,
                                                                       wxDefaultSize, 1, &probe, wxCB_READONLY))
                              : new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 1, &probe);
    const int decoration = choice->GetBestSize().x - choice->GetTextExtent(probe).x;
    choice->Destroy();
    return decoration;
}

// The shown controls below window whose text is wider than the room they
// give it: a label, a button's label, a field's text, a list's row, any
// item of a choice.
Lines TextsCutOff(wxWindow* window)
{
    Lines cut;
    auto report = [&](wxWindow* w, const wxString& text, int need, int room) {
        std::ostringstream out;
        out << Describe(w) << ": \"" << text.utf8_string() << "\" needs " << need << " of " << room;
        cut.push_back(out.str());
    };
    // Measured before the walk: the probes are children of window.
    const int choice_decoration = ChoiceDecoration(window, false);
    const int combo_decoration = ChoiceDecoration(window, true);
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        for (wxWindow* w : parent->GetChildren()) {
            if (w->IsTopLevel() || !w->IsShown())
                continue;
            const int width = w->GetSize().x;
            if (auto* label = wxDynamicCast(w, wxStaticText)) {
                if (TextWidth(label, label->GetLabelText()) > width)
                    report(w, label->GetLabelText(), TextWidth(label, label->GetLabelText()), width);
            } else if (auto* button = wxDynamicCast(w, wxButton); button && !wxDynamicCast(w, wxBitmapButton)) {
                if (TextWidth(button, button->GetLabelText()) > width)
                    report(w, button->GetLabelText(), TextWidth(button, button->GetLabelText()), width);
            } else if (auto* field = wxDynamicCast(w, wxTextCtrl); field && !field->IsMultiLine()) {
                // GTK's entry keeps some pixels a side for its frame.
                const int room = width - 2 * kFieldFrame;
                if (TextWidth(field, field->GetValue()) > room)
                    report(w, field->GetValue(), TextWidth(field, field->GetValue()), room);
            } else if (auto* list = wxDynamicCast(w, wxListBox)) {
                const int room = list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
                for (unsigned i = 0; i < list->GetCount(); ++i)
                    if (TextWidth(list, list->GetString(i)) > room)
                        report(w, list->GetString(i), TextWidth(list, list->GetString(i)), room);
            } else if (auto* choice = wxDynamicCast(w, wxChoice)) {
                // wxComboBox is a wxChoice here too.
                const int room = width - (wxDynamicCast(w, wxComboBox) ? combo_decoration : choice_decoration);
                for (unsigned i = 0; i < choice->GetCount(); ++i)
                    if (TextWidth(choice, choice->GetString(i)) > room)
                        report(w, choice->GetString(i), TextWidth(choice, choice->GetString(i)), room);
            }
            walk(w);
        }
    };
    walk(window);
    return cut;
}

// Scrolls each scrolled window below window (one that holds more than it
// shows) line by line to its end and back, as the wheel does.
void ScrollEveryScrolledPart(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        ScrollEveryScrolledPart(child);
        auto* scrolled = dynamic_cast<wxScrollHelper*>(child);
        if (!scrolled)
            continue;
        const wxSize whole = child->GetVirtualSize();
        const wxSize shown = child->GetClientSize();
        int step_x = 0;
        int step_y = 0;
        scrolled->GetScrollPixelsPerUnit(&step_x, &step_y);
        if (step_y <= 0 || whole.y <= shown.y)
            continue;
        const int end = (whole.y - shown.y + step_y - 1) / step_y;
        for (int line = 0; line <= end; line += 3) {
            scrolled->Scroll(-1, line);
            PumpEvents();
        }
        EXPECT_GT(scrolled->GetViewStart().y, 0) << Describe(child) << " does not scroll";
        for (int line = end; line >= 0; line -= 3) {
            scrolled->Scroll(-1, line);
            PumpEvents();
        }
        scrolled->Scroll(-1, 0);
        PumpEvents();
    }
}

using Path = std::vector<std::pair<std::string, DialogAction>>;

// Per dialog of the layout table, the field a user comes to type in, named
// as the dialog shows it, what they type there, and what OK stores then.
struct TypingCase {
    const char* dialog;  // the case of kDialogCases that opens it
    const char* field;   // "": a dialog without text to type; OK has the focus
    const char* typed;
    // The value stored, read back after OK ({}: OK is caught, and the field
    // read as shown).
    std::function<std::string()> stored = {};
    std::string expected = {};
    // The dialogs that OK leads to, in order.
    Path after_ok = {};
    // The button the user clicks first (New of a record editor: the new
    // record's field takes the typing), none when 0.
    int clicked_first = 0;
};

class LayoutFixture;

struct LayoutCase {
    const char* name;
    // Opens the window or dialog and calls fixture.Examine on it.
    std::function<void(LayoutFixture&)> visit;
};

[[maybe_unused]] void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class LayoutFixture : public OpenSample {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenSample::SetUp());
        saved_sound_ = play_sound_file;
        play_sound_file = [](const std::string&) { return true; };
        saved_program_folder_ = program_folder;
        program_folder = dir_.path();
        saved_results_valid_ = results_valid;
        saved_nrvs_ = nrvs_enabled;
        saved_calc_type_ = calc_type;
        saved_atoms_plot_ = atoms_plot_enabled;
        saved_spectra_plot_ = spectra_plot_enabled;
        std::copy(&window_geometry[0][0], &window_geometry[0][0] + sizeof window_geometry / sizeof(int),
                  &saved_geometry_[0][0]);
    }
    void TearDown() override
    {
        play_sound_file = saved_sound_;
        program_folder = saved_program_folder_;
        nrvs_enabled = saved_nrvs_;
        calc_type = saved_calc_type_;
        atoms_plot_enabled = saved_atoms_plot_;
        spectra_plot_enabled = saved_spectra_plot_;
        std::copy(&saved_geometry_[0][0], &saved_geometry_[0][0] + sizeof window_geometry / sizeof(int),
                  &window_geometry[0][0]);
        OpenSample::TearDown();
        // The results of a case's calculation go with the program run.
        if (calculated_)
            FreeCalculationResults();
        results_valid = saved_results_valid_;
    }

public:
    // The checks of one window as it opened, and its screenshot.
    void Examine(wxWindow* window)
    {
        ASSERT_NE(window, nullptr);
        if (keyboard_) {
            ExamineKeys(window);
            return;
        }
        const std::string name = name_;
        WaitUntilDrawn(window);
        const wxRect area = work_area_of(window);
        EXPECT_TRUE(area.Contains(window->GetScreenRect()))
            << name << " at " << ::testing::PrintToString(Numbers(window->GetScreenRect())) << " on "
            << ::testing::PrintToString(Numbers(area));
#ifdef QUELTAN_LAYOUT_UNDER_WINDOW_MANAGER
        // And where the user sees it: its frame, title bar and edges, as
        // the window manager put it.
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) {
            const std::string title = top->GetTitle().utf8_string();
            std::vector<std::string> ids;
            ASSERT_TRUE(WaitFor(
                [&] {
                    return (ids = ViewableWindowsTitled(title)).size() == 1 &&
                           FrameOnTheDisplay(ids[0]).title_height > 0;
                },
                10000, PumpEvents))
                << name << ": no one framed window \"" << title << "\"";
            const wxRect frame = FrameOnTheDisplay(ids[0]).outer;
            EXPECT_TRUE(area.Contains(frame)) << name << " framed at " << ::testing::PrintToString(Numbers(frame))
                                              << " on " << ::testing::PrintToString(Numbers(area));
        }
#endif
        EXPECT_EQ(ControlsCutOff(window), Lines{}) << name << " at " << window->GetClientSize().x << " x "
                                                   << window->GetClientSize().y;
        EXPECT_EQ(ControlsOverlapping(window), Lines{}) << name;
        EXPECT_EQ(TextsCutOff(window), Lines{}) << name;
        // What the screen cannot hold scrolls, down to the end and back, with
        // no complaint of the toolkit (which fails the test).
        ScrollEveryScrolledPart(window);
        examined_ = true;
        if (window->GetParent() == nullptr || dynamic_cast<wxDialog*>(window))
            SaveScreenshotAtOrigin(window, "layout_" + name);
        else
            SaveScreenshot(window, "layout_" + name);
    }

    // The keys of a dialog as it opens, under a window manager, as the
    // typing case typing_ says.
    void ExamineKeys(wxWindow* window);

    // The dialog titled title, reached through the command id and the
    // dialogs of path (each acted on, in order); then acts on it.
    void ExamineDialog(int id, const std::vector<std::pair<std::string, DialogAction>>& path, const std::string& title,
                       const DialogAction& then)
    {
        ModalScript script(&recorder_);
        for (const auto& [step, act] : path)
            script.On(step, act);
        script.On(title, [this, then](wxDialog& d) {
            Examine(&d);
            if (then)
                then(d);
        });
        for (const auto& [step, act] : after_ok_)
            script.On(step, act);
        Menu(id);
        PumpEvents();
    }

    // The user ticks the NRVS box of the Control window.
    static void SwitchNrvsOn()
    {
        auto* check = Control<wxCheckBox>(ID_PANEL_NRVS_CHECK);
        ASSERT_NE(check, nullptr);
        check->SetValue(true);
        wxCommandEvent ev(wxEVT_CHECKBOX, ID_PANEL_NRVS_CHECK);
        ev.SetEventObject(check);
        ev.SetInt(1);
        check->GetEventHandler()->ProcessEvent(ev);
        PumpEvents();
    }

    // A calculation of the rock-salt crystal with the atoms and spectra
    // windows at the stored default place and size.
    void CalculateCrystal()
    {
        const std::string crystal = dir_.Write("rock_salt.qnr", ReadWholeFile(SourcePath("data/samples/rock_salt.qnr")));
        FileIdentity read;
        ASSERT_TRUE(OpenDataFileByName(crystal, &read)) << recorder_.All();
        SetCurrentDocument(crystal, read);
        RebuildMainWindow();
        ASSERT_NE(main_frame, nullptr);
        atoms_plot_enabled = 1;
        spectra_plot_enabled = 1;
        Panel()->LoadSettings();
        Panel()->TransferDataToWindow();
        const int geometry[5] = {30, 30, 500, 400, 0};
        for (auto& row : window_geometry)
            std::copy(geometry, geometry + 5, row);
        ASSERT_NO_FATAL_FAILURE(Calculate());
        ASSERT_NE(atoms_frame, nullptr);
    }

    // Calculate, as the Control window's button gives it.
    void Calculate()
    {
        calculated_ = true;
        Button(ID_PANEL_CALCULATE);
        PumpEvents();
        ASSERT_EQ(results_valid, 1) << recorder_.All();
    }

    // The dialog titled title that the atoms window's command id (a menu
    // item or a button of its control bar) opens.
    // The dialog titled title that the command id of the atoms window (or
    // of the spectra window), its button or its menu item, opens.
    void ExamineResultWindowDialog(bool spectra, int id, bool button, const std::string& title)
    {
        ASSERT_NO_FATAL_FAILURE(CalculateCrystal());
        wxFrame* window = spectra ? spec_frame : atoms_frame;
        ASSERT_NE(window, nullptr);
        ModalScript script(&recorder_);
        script.On(title, [this](wxDialog& d) { Examine(&d); });
        for (const auto& [step, act] : after_ok_)
            script.On(step, act);
        if (button) {
            ClickButton(window, id);
        } else {
            wxCommandEvent event(wxEVT_MENU, id);
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        }
        PumpEvents();
    }

    std::string name_;  // the case's
    bool examined_ = false;
    bool calculated_ = false;
    bool keyboard_ = false;
    const TypingCase* typing_ = nullptr;
    // The dialogs that OK of the examined dialog leads to, in order.
    std::vector<std::pair<std::string, DialogAction>> after_ok_;
    using OpenSample::recorder_;

private:
#ifdef QUELTAN_LAYOUT_UNDER_WINDOW_MANAGER
    // Started before the program's windows, so that it frames them all.
    WindowManagerRun window_manager_;
#endif
    std::function<bool(const std::string&)> saved_sound_;
    std::string saved_program_folder_;
    int saved_results_valid_ = 0;
    int saved_nrvs_ = 0;
    int saved_calc_type_ = 0;
    int saved_atoms_plot_ = 0;
    int saved_spectra_plot_ = 0;
    int saved_geometry_[sizeof window_geometry / sizeof window_geometry[0]][5] = {};
};

// What a case does before its command: nothing, tick the NRVS box, or
// answer Yes to the question of an empty list.
enum class Before { Nothing, NrvsOn, AnswerYes, Calculate };

// A case of the dialog titled title that the main window's command id opens
// (after the dialogs of path); then acts on it before it is cancelled.
LayoutCase Dialog(const char* name, int id, const std::string& title, Path path = {}, Before before = Before::Nothing,
                  DialogAction then = {})
{
    return {name, [=](LayoutFixture& f) {
                if (before == Before::NrvsOn) {
                    ASSERT_NO_FATAL_FAILURE(LayoutFixture::SwitchNrvsOn());
                }
                if (before == Before::AnswerYes)
                    f.recorder_.SetDefaultAnswer(wxYES);
                if (before == Before::Calculate) {
                    ASSERT_NO_FATAL_FAILURE(f.Calculate());
                }
                f.ExamineDialog(id, path, title, then);
            }};
}

// A case of a dialog of the atoms window.
LayoutCase AtomsWindowDialog(const char* name, int id, bool button, const std::string& title)
{
    return {name, [=](LayoutFixture& f) { f.ExamineResultWindowDialog(false, id, button, title); }};
}

// A case of a dialog of the spectra window's menus (or, with button, of
// its control strip).
LayoutCase SpectraWindowDialog(const char* name, int id, const std::string& title, bool button = false)
{
    return {name, [=](LayoutFixture& f) { f.ExamineResultWindowDialog(true, id, button, title); }};
}

// A case of a dialog of the start window's Settings menu (its item id),
// over the start window alone, as before any model is open.
LayoutCase StartWindowDialog(const char* name, int id, const std::string& title)
{
    return {name, [=](LayoutFixture& f) {
                main_frame->Close(true);
                PumpEvents();
                ASSERT_NE(init_frame, nullptr);
                ASSERT_TRUE(init_frame->IsShown());
                WaitUntilDrawn(init_frame);
                ModalScript script(&f.recorder_);
                script.On(title, [&f](wxDialog& d) { f.Examine(&d); });
                wxCommandEvent event(wxEVT_MENU, id);
                event.SetEventObject(init_frame);
                init_frame->GetEventHandler()->ProcessEvent(event);
                PumpEvents();
            }};
}

// The start window's Settings > Spectra Parameters... item.
constexpr int kStartSpectraParametersItem = 24570;

// The water sample's symmetry is a point group: its dialog comes first,
// and its button leads to the Symmetry Option dialog.
const std::pair<std::string, DialogAction> kPointGroupToOptions{"Symmetry - Point Group from Table", Press(8819)};

// The Symmetry Option dialog's choice number item, then OK.
DialogAction ChooseSymmetryOption(int item)
{
    return [item](wxDialog& d) {
        SelectRadioItem(&d, 8817, item);
        ClickButton(&d, wxID_OK);
    };
}

#ifndef QUELTAN_DIALOG_KEYS_ONLY
// The Control window in least-squares mode mode (3 needs the NRVS switch).
LayoutCase ControlWindowInMode(const char* name, int mode)
{
    return {name, [=](LayoutFixture& f) {
                if (mode == 3) {
                    ASSERT_NO_FATAL_FAILURE(LayoutFixture::SwitchNrvsOn());
                }
                // Opened anew at the size a fresh configuration gives it.
                main_frame->SetSize(500, 400);
                RebuildMainWindow();
                PumpEvents();
                ChooseMode(mode);
                f.Examine(main_frame);
            }};
}

const LayoutCase kWindowCases[] = {
    {"StartWindow",
     [](LayoutFixture& f) {
         main_frame->Close(true);
         PumpEvents();
         ASSERT_NE(init_frame, nullptr);
         ASSERT_TRUE(init_frame->IsShown());
         f.Examine(init_frame);
     }},
    ControlWindowInMode("ControlWindow", 0),
    ControlWindowInMode("ControlWindowAnalytical", 1),
    ControlWindowInMode("ControlWindowStepByStep", 2),
    ControlWindowInMode("ControlWindowNrvsIntensity", 3),
    {"AtomsWindow",
     [](LayoutFixture& f) {
         ASSERT_NO_FATAL_FAILURE(f.CalculateCrystal());
         f.Examine(atoms_frame);
     }},
    {"SpectraWindow",
     [](LayoutFixture& f) {
         ASSERT_NO_FATAL_FAILURE(f.CalculateCrystal());
         ASSERT_NE(spec_frame, nullptr);
         f.Examine(spec_frame);
     }},
};
#endif

const LayoutCase kDialogCases[] = {
    // The atoms window's dialogs.
    AtomsWindowDialog("AtomsWindowMode", DBLPanel::ID_MODE, true, "Select Mode for Atoms Display"),
    AtomsWindowDialog("AtomsWindowParams", DBLPanel::ID_PARAMS, true, "Atom Plot Parameters"),
    AtomsWindowDialog("AtomsWindowPrint", DBLPanel::ID_PRINT, true, "Print Structure Image"),
    AtomsWindowDialog("AtomsWindowRaster", DBLPanel::ID_RASTER, true, "Raster (Bitmap) File - Atoms Window"),
    AtomsWindowDialog("AtomsWindowMetafile", DBLPanel::ID_METAFILE, true, "Windows Metafile - Atoms Window"),
    AtomsWindowDialog("AtomsWindowPostScript", AtFrame::ID_POSTSCRIPT, false, "Direct PostScript Output - Atoms Window"),
    AtomsWindowDialog("RotateOnCartesianAxis", AtFrame::ID_CARTESIAN_AXES, false, "Rotate on Cartesian Axis"),
    AtomsWindowDialog("RotateOnStructureVector", AtFrame::ID_STRUCTURE_VECTOR, false, "Rotate on Structure Vector"),
    AtomsWindowDialog("AlignFaceOrVector", AtFrame::ID_ALIGN, false, "Align Face or Vector"),
    AtomsWindowDialog("CurrentOrientation", AtFrame::ID_CURRENT_ORIENTATION, false, "Current Orientation"),
    AtomsWindowDialog("ContinuousRotation", AtFrame::ID_CONTINUOUS_ROTATION, false, "Continuous Rotation"),
    // The spectra window's Settings > Spectra Parameters..., over the spectra
    // window (the main window's item has the same number).
    SpectraWindowDialog("SpectraWindowParameters", ID_SPECTRA_PARAMETERS, "Spectra Plotting Parameters"),
    // The same dialog by the other roads to it: the spectra window's
    // Parameters button, the Control window's, the start window's menu;
    // and the tallest dialog over it, NRVS Parameters.
    SpectraWindowDialog("SpectraStripParameters", UpperPanel::ID_PARAMETERS, "Spectra Plotting Parameters", true),
    Dialog("ControlWindowSpectraParameters", ID_PANEL_SPECTRA_PLOT, "Spectra Plotting Parameters"),
    StartWindowDialog("StartWindowSpectraParameters", kStartSpectraParametersItem, "Spectra Plotting Parameters"),
    Dialog("NrvsOverSpectraParameters", ID_SPECTRA_PARAMETERS, "NRVS Parameters",
           {{"Spectra Plotting Parameters", Press(Cspecvars::ID_NRVS_PARAMETERS)}}, Before::NrvsOn),
    // The spectra window's File menu (its items' ids).
    SpectraWindowDialog("SpectraWindowRaster", 18784, "Raster (Bitmap) File - Spectra Window"),
    SpectraWindowDialog("SpectraWindowMetafile", 18785, "Windows Metafile - Spectra Window"),
    SpectraWindowDialog("SpectraWindowPostScript", 18782, "Direct PostScript Output - Spectra Window"),
    SpectraWindowDialog("SpectraWindowTextFile", 18786, "Text File with Spectral Data"),
    AtomsWindowDialog("SaveGraphicsWindow", AtFrame::ID_SAVE_SCREEN, false, "Save Graphics Window"),
    // Input.
    Dialog("TitleAxes", ID_TITLE_AXES, "Title/Axes"),
    Dialog("PointGroup", ID_SYMMETRY, "Symmetry - Point Group from Table"),
    Dialog("SymmetryOption", ID_SYMMETRY, "Symmetry Option", {kPointGroupToOptions}, Before::Nothing,
           ChooseSymmetryOption(1)),
    Dialog("SpaceGroup", ID_SYMMETRY, "Space-Group Symmetry", {kPointGroupToOptions, {"Symmetry Option", ChooseSymmetryOption(0)}}),
    Dialog("CustomSymmetry", ID_SYMMETRY, "Symmetry - Custom", {kPointGroupToOptions, {"Symmetry Option", ChooseSymmetryOption(2)}}),
    Dialog("Rotations", ID_ROTATIONS, "Pre-Calculation Rotations"),
    Dialog("InputAtoms", ID_INPUT_ATOMS, "Input Atoms"),
    Dialog("Coordination", ID_INPUT_ATOMS, "Coordination of Atoms", {{"Input Atoms", Press(8726)}}),
    Dialog("ZMatrix", ID_INPUT_ATOMS, "Construct Molecule from Z-matrix", {{"Input Atoms", Press(9012)}}),
    Dialog("AtomTypes", ID_ATOM_TYPES, "Atom Types"),
    Dialog("Isotopes", ID_ISOTOPES, "Isotopes - Multiple Spectra"),
    Dialog("Species", ID_SPECIES, "Species Data"),
    Dialog("Observed", ID_OBSERVED, "Observed Wavenumbers"),
    Dialog("ObservedCalculated", ID_OBSERVED, "Observed Wavenumbers", {}, Before::Calculate),
    // Forces.
    Dialog("Bonds", ID_BONDS, "Bond Specifications"),
    Dialog("Angles", ID_ANGLES, "Angle Specifications"),
    Dialog("TauAngles", ID_TAU_ANGLES, "Tau Angle Specifications", {}, Before::AnswerYes),
    Dialog("PsiAngles", ID_PSI_ANGLES, "Psi Angle Specifications", {}, Before::AnswerYes),
    Dialog("ManualBonds", ID_MANUAL_BONDS, "Manual Bond Specifications", {}, Before::AnswerYes),
    Dialog("ManualAngles", ID_MANUAL_ANGLES, "Manual Angle Specifications", {}, Before::AnswerYes),
    Dialog("ManualTauAngles", ID_MANUAL_TAU_ANGLES, "Manual Tau (Dihedral) Angle Specifications", {},
           Before::AnswerYes),
    Dialog("ManualPsiAngles", ID_MANUAL_PSI_ANGLES, "Manual Psi Angle Specifications", {}, Before::AnswerYes),
    Dialog("UreyBradley", ID_UREY_BRADLEY, "Urey-Bradley Data", {}, Before::AnswerYes),
    Dialog("AutomaticInteractions", ID_AUTOMATIC_INTERACTIONS, "Automatic Interaction Specifications", {},
           Before::AnswerYes),
    Dialog("ManualInteractions", ID_MANUAL_INTERACTIONS, "Manual Interaction Specifications", {}, Before::AnswerYes),
    Dialog("ForceList", ID_PANEL_FORCE_LIST, "Overall Forces List"),
    Dialog("CartesianForces", ID_CARTESIAN_FORCES, "Cartesian Atomic Forces from File"),
    Dialog("ExportSiesta", ID_EXPORT_SIESTA, "Export Data for SIESTA Package"),
    // Settings.
    Dialog("BasicParameters", ID_BASIC_PARAMETERS, "Basic Operating Parameters"),
    Dialog("Listing", ID_LISTING_SETTINGS, "Listings in Printed Output"),
    Dialog("AtomPlotParameters", ID_ATOM_PLOT_PARAMETERS, "Atom Plot Parameters"),
    Dialog("SpectraParameters", ID_SPECTRA_PARAMETERS, "Spectra Plotting Parameters"),
    Dialog("NrvsParameters", ID_NRVS_PARAMETERS, "NRVS Parameters", {}, Before::NrvsOn),
    Dialog("IxsParameters", ID_IXS_PARAMETERS, "Inelastic X-ray Scattering Parameters"),
    Dialog("ReadObservedSpectra", ID_READ_OBSERVED_SPECTRA, "Read Observed Spectra Data"),
    Dialog("MeanSquares", ID_PANEL_MEAN_SQUARES, "Parameters for Mean Square Amplitude Determination", {},
           Before::Calculate),
    // File.
    Dialog("ImportChooser", ID_MAIN_IMPORT, "Import a File"),
};

#ifndef QUELTAN_DIALOG_KEYS_ONLY
class WindowLayout : public LayoutFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(WindowLayout, EveryControlLiesInsideItsParentAsItOpens)
{
    name_ = GetParam().name;
    GetParam().visit(*this);
    EXPECT_TRUE(examined_) << "the window never opened\n" << recorder_.All();
}

std::vector<LayoutCase> EveryWindowAndDialog()
{
    std::vector<LayoutCase> cases(std::begin(kWindowCases), std::end(kWindowCases));
    cases.insert(cases.end(), std::begin(kDialogCases), std::end(kDialogCases));
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowLayout, ::testing::ValuesIn(EveryWindowAndDialog()), CaseName);
#endif

// Catches the buttons pressed in a dialog before the dialog acts on them.
class ButtonCatcher : public wxEvtHandler {
public:
    ButtonCatcher() { Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { pressed.push_back(event.GetId()); }); }
    std::vector<int> pressed;
};

// The names a user gives a text field by what the dialog shows beside it:
// the label on its left on the same line, and the heading above its column
// (the nearest of each; texts, check boxes, static boxes).
Lines FieldNames(wxWindow* field)
{
    const wxRect f = field->GetScreenRect();
    wxWindow* left = nullptr;
    wxWindow* above = nullptr;
    int left_gap = 0;
    int above_gap = 0;
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        for (wxWindow* w : parent->GetChildren()) {
            if (w->IsTopLevel() || !w->IsShown())
                continue;
            walk(w);
            if (!wxDynamicCast(w, wxStaticText) && !wxDynamicCast(w, wxCheckBox) && !wxDynamicCast(w, wxRadioButton))
                continue;
            if (wxControl::RemoveMnemonics(w->GetLabel()).Trim().Trim(false).empty())
                continue;
            const wxRect r = w->GetScreenRect();
            const int middle = r.y + r.height / 2;
            if (r.GetRight() <= f.x && middle >= f.y && middle <= f.GetBottom() &&
                (!left || f.x - r.GetRight() < left_gap)) {
                left = w;
                left_gap = f.x - r.GetRight();
            }
            const bool over_column = r.x < f.GetRight() && r.GetRight() > f.x;
            if (r.GetBottom() <= f.y && over_column && (!above || f.y - r.GetBottom() < above_gap)) {
                above = w;
                above_gap = f.y - r.GetBottom();
            }
        }
    };
    walk(wxGetTopLevelParent(field));
    Lines names;
    for (wxWindow* w : {left, above})
        if (w)
            names.push_back(wxControl::RemoveMnemonics(w->GetLabel()).Trim().Trim(false).utf8_string());
    // A field framed by a static box alone is known by the box.
    for (wxWindow* up = field->GetParent(); up && !up->IsTopLevel(); up = up->GetParent())
        if (auto* box = wxDynamicCast(up, wxStaticBox))
            names.push_back(box->GetLabelText().utf8_string());
    return names;
}

// The names of the field that has the focus: a text field's, or in a table
// the heading of the cell's column (of every column while no cell is
// current, in a table without rows).
Lines FocusNames(wxWindow* focus)
{
    if (dynamic_cast<wxTextEntry*>(focus))
        return FieldNames(focus);
    for (wxWindow* w = focus; w && !w->IsTopLevel(); w = w->GetParent())
        if (auto* grid = wxDynamicCast(w, wxGrid)) {
            if (grid->GetGridCursorCol() >= 0)
                return {grid->GetColLabelValue(grid->GetGridCursorCol()).utf8_string()};
            Lines headings;
            for (int column = 0; column < grid->GetNumberCols(); ++column)
                headings.push_back(grid->GetColLabelValue(column).utf8_string());
            return headings;
        }
    return {};
}

std::string Named(wxWindow* w) { return Describe(w) + " named " + ::testing::PrintToString(FocusNames(w)); }

// The texts of every text field below window.
Lines TextsOfFields(wxWindow* window)
{
    Lines texts;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* field = wxDynamicCast(child, wxTextCtrl))
            texts.push_back(field->GetValue().utf8_string());
        const Lines below = TextsOfFields(child);
        texts.insert(texts.end(), below.begin(), below.end());
    }
    return texts;
}

// Where w is cut off from the user's sight: by the screen's work area, or
// by a window it lies in (a scrolled window shows part of what it holds);
// empty when it is wholly in sight.
std::string OutOfSight(wxWindow* w)
{
    const wxRect r = w->GetScreenRect();
    std::ostringstream out;
    const wxRect area = work_area_of(w);
    if (!area.Contains(r))
        out << "outside the work area " << ::testing::PrintToString(Numbers(area));
    for (wxWindow* up = w->GetParent(); up; up = up->GetParent()) {
        const wxRect shown(up->ClientToScreen(wxPoint(0, 0)), up->GetClientSize());
        if (!shown.Contains(r))
            out << " outside the shown part " << ::testing::PrintToString(Numbers(shown)) << " of " << Describe(up);
        if (up->IsTopLevel())
            break;
    }
    const std::string cut = out.str();
    return cut.empty() ? cut : Describe(w) + " at " + ::testing::PrintToString(Numbers(r)) + " " + cut;
}

// The table that holds w, if any.
wxGrid* TableOf(wxWindow* w)
{
    for (; w && !w->IsTopLevel(); w = w->GetParent())
        if (auto* grid = wxDynamicCast(w, wxGrid))
            return grid;
    return nullptr;
}

void LayoutFixture::ExamineKeys(wxWindow* window)
{
    ASSERT_NE(typing_, nullptr);
    auto* dialog = dynamic_cast<wxDialog*>(window);
    ASSERT_NE(dialog, nullptr) << name_ << " is no dialog";
    examined_ = true;
    ASSERT_TRUE(WaitFor([dialog] { return dialog->IsActive(); }, 10000, PumpEvents)) << "never active";
    WaitFor([dialog] { return wxWindow::FindFocus() && wxGetTopLevelParent(wxWindow::FindFocus()) == dialog; },
            5000, PumpEvents);
    wxUIActionSimulator user;
    if (typing_->clicked_first) {
        wxWindow* button = dialog->FindWindow(typing_->clicked_first);
        ASSERT_NE(button, nullptr);
        const wxRect r = button->GetScreenRect();
        user.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
        PumpEvents();
        user.MouseClick();
        WaitFor([button] { return wxWindow::FindFocus() && wxWindow::FindFocus() != button; }, 1000, PumpEvents);
    }
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    ASSERT_EQ(wxGetTopLevelParent(focus), dialog) << "the focus is in another window";

    const std::string field = typing_->field;
    if (field.empty()) {
        EXPECT_EQ(focus->GetId(), wxID_OK) << "the focus is on " << Named(focus);
    } else {
        const Lines names = FocusNames(focus);
        EXPECT_NE(std::find(names.begin(), names.end(), field), names.end())
            << "the focus is on " << Named(focus) << ", not on the field \"" << field << "\"";
    }
#ifdef QUELTAN_TINY_SCREEN
    EXPECT_NE(ContentScroller(dialog), nullptr) << name_ << " does not scroll on this screen";
#endif
    // The user sees where the typing goes, on a small screen too, where
    // the dialog's controls scroll (once the window manager has framed and
    // placed the dialog).
    if (!WaitFor([focus] { return OutOfSight(focus).empty(); }, 5000, PumpEvents)) {
        ADD_FAILURE() << OutOfSight(focus);
        SaveWholeScreen(std::string("keys_") + name_ + (typing_->clicked_first ? "AfterClick" : ""));
    }

    // The user types over what the field holds and presses Enter, on the
    // display as keys.
    const std::string typed = typing_->typed;
    if (!typed.empty()) {
        user.Text(typed.c_str());
        PumpEvents();
    }
    // In a table Enter ends the cell's typing, as in any table; the cell
    // holds what was typed. A table without rows takes the keys and does
    // nothing with them: no field gets the typing, and Enter is no OK.
    if (wxGrid* table = TableOf(focus)) {
        if (table->GetNumberRows() == 0) {
            ButtonCatcher catcher;
            dialog->PushEventHandler(&catcher);
            user.Char(WXK_RETURN);
            WaitFor([&catcher] { return !catcher.pressed.empty(); }, 1000, PumpEvents);
            dialog->PopEventHandler();
            EXPECT_EQ(catcher.pressed, std::vector<int>{}) << "Enter with the focus on " << Named(focus);
            EXPECT_TRUE(dialog->IsModal());
            EXPECT_EQ(wxWindow::FindFocus(), focus);
            for (const std::string& text : TextsOfFields(dialog)) {
                EXPECT_EQ(text.find(typed), std::string::npos) << "a field took the typing: \"" << text << "\"";
            }
            return;
        }
        const int row = table->GetGridCursorRow();
        const int column = table->GetGridCursorCol();
        user.Char(WXK_RETURN);
        PumpEvents();
        EXPECT_EQ(table->GetCellValue(row, column).utf8_string(), typed) << "typed into " << Named(focus);
        return;
    }
    const bool stores = static_cast<bool>(typing_->stored);
    ButtonCatcher catcher;
    // Where OK would leave the test's reach (print, ask for a file) its
    // press is caught, and the field is read as the user sees it.
    if (!stores)
        dialog->PushEventHandler(&catcher);
    auto* entry = dynamic_cast<wxTextEntry*>(focus);
    const std::string shown = entry ? entry->GetValue().utf8_string() : std::string();
    user.Char(WXK_RETURN);
    // A dialog without OK (the Z-matrix builder ends by its commands) has
    // no default button: Enter presses none.
    const bool has_ok = dialog->FindWindow(wxID_OK) != nullptr;
    if (stores) {
        EXPECT_TRUE(WaitFor([dialog] { return !dialog->IsModal(); }, 5000, PumpEvents))
            << "Enter did not end the dialog; the focus on " << Named(focus);
        return;
    }
    WaitFor([&catcher] { return !catcher.pressed.empty(); }, has_ok ? 5000 : 1000, PumpEvents);
    dialog->PopEventHandler();
    EXPECT_EQ(catcher.pressed, has_ok ? std::vector<int>{wxID_OK} : std::vector<int>{})
        << "Enter with the focus on " << Named(focus);
    if (!typed.empty() && entry) {
        EXPECT_EQ(shown, typed) << "typed into " << Named(focus);
    }
}

#ifdef QUELTAN_LAYOUT_UNDER_WINDOW_MANAGER

std::string Number(double value) { return FormatString("%g", value); }

void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.dialog; }

// New of the record editors.
constexpr int kNewRecord = 8728;

const TypingCase kTypingCases[] = {
    {"TitleAxes", "Title (80 chrs):", "Typed Title", [] { return std::string(model_title); }, "Typed Title"},
    {"AtomsWindowMode", "", ""},
    {"AtomsWindowParams", "Scale to fraction of window:", "0.75"},
    {"AtomsWindowPrint", "Size:", "12"},
    {"AtomsWindowRaster", "Across", "640"},
    {"AtomsWindowMetafile", "Across", "640"},
    {"AtomsWindowPostScript", "Size:", "12"},
    {"RotateOnCartesianAxis", "Angle (deg.):", "30"},
    {"RotateOnStructureVector", "Structure vector components (integers)", "2"},
    {"AlignFaceOrVector", "Indices of face (hkl)", "2"},
    {"CurrentOrientation", "", ""},
    {"ContinuousRotation", "Increment (degrees):", "7.5"},
    {"SaveGraphicsWindow", "", ""},
    {"PointGroup", "Read .sym file :", "groups.sym"},
    {"SymmetryOption", "", ""},
    {"SpaceGroup", "H-M Symbol:", "P 1"},
    {"CustomSymmetry", "Edit selected operation", "-X,-Y,Z;"},
    {"Rotations", "x-axis:", "12.5", [] { return Number(pre_rotation_angles[0]); }, "12.5"},
    {"InputAtoms", "Label", "Q7", [] { return input_atoms[0].label; }, "Q7"},
    {"Coordination", "Distance limit , central-ligand (A):", "2.5"},
    {"ZMatrix", "Label", "Q7"},
    {"AtomTypes", "Type", "77"},
    {"Isotopes", "Type", "9", [] { return Number(isotope_types[1][0]); }, "9"},
    {"Species", "", ""},
    // Before a calculation the table has no rows: it takes the keys all the
    // same, and the wavenumbers typed go nowhere.
    {"Observed", "Observed", "1595"},
    {"ObservedCalculated", "Observed", "1234.5"},
    // New in the record editors: the new record is typed from its first field.
    {"InputAtoms", "Label", "Q8", [] { return input_atoms[input_atom_count - 1].label; }, "Q8", {}, kNewRecord},
    {"AtomTypes", "Type", "77", {}, {}, {}, kNewRecord},
    {"Bonds", "Force", "2.5", [] { return Number(bond_specs[bond_specs.count - 1].force); }, "2.5", {}, kNewRecord},
    {"Bonds", "Force", "4.25", [] { return Number(bond_specs[0].force); }, "4.25"},
    {"Angles", "Force", "0.75", [] { return Number(angle_specs[0].force); }, "0.75"},
    {"TauAngles", "Force", "0.125"},
    {"PsiAngles", "Force", "0.125"},
    {"ManualBonds", "Force", "0.125"},
    {"ManualAngles", "Force", "0.125"},
    {"ManualTauAngles", "Force", "0.125"},
    {"ManualPsiAngles", "Force", "0.125"},
    {"UreyBradley", "", ""},
    {"AutomaticInteractions", "Force", "0.125"},
    {"ManualInteractions", "Force", "0.125"},
    {"ForceList", "Force", "5.5"},
    {"CartesianForces", "File:", "forces.txt"},
    {"ExportSiesta", "a-axis:", "2"},
    {"BasicParameters", "Scale atomic displacements by factor:", "0.25", [] { return Number(displacement_scale); }, "0.25"},
    {"Listing", "", ""},
    {"AtomPlotParameters", "Scale to fraction of window:", "0.75"},
    {"SpectraParameters", "Minimum transmission, infrared:", "0.5"},
    {"NrvsParameters", "Active atom type number:", "8"},
    {"IxsParameters", "Zone:", "2"},
    {"ReadObservedSpectra", "Data in column:", "2"},
    {"MeanSquares", "Temperature (K):", "300"},
    {"ImportChooser", "", ""},
};

const LayoutCase& OpeningCase(const std::string& name)
{
    for (const LayoutCase& c : kDialogCases)
        if (name == c.name)
            return c;
    ADD_FAILURE() << "no dialog case " << name;
    return kDialogCases[0];
}

// The keys of every dialog, pressed on the display as a user presses them:
// the focus starts on the field the user types first, its text selected, so
// that what they type replaces it; in a dialog without text to type on OK,
// never on Help; Enter is OK.
class DialogKeys : public LayoutFixture, public ::testing::WithParamInterface<TypingCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LayoutFixture::SetUp());
        keyboard_ = true;
        typing_ = &GetParam();
        name_ = GetParam().dialog;
        after_ok_ = GetParam().after_ok;
    }
};

TEST_P(DialogKeys, TheFocusStartsOnTheFieldTypedFirstAndEnterIsOk)
{
    OpeningCase(name_).visit(*this);
    EXPECT_TRUE(examined_) << "the dialog never opened\n" << recorder_.All();
    if (GetParam().stored) {
        EXPECT_EQ(GetParam().stored(), GetParam().expected) << recorder_.All();
    }
}

std::string TypingCaseName(const ::testing::TestParamInfo<TypingCase>& info)
{
    return std::string(info.param.dialog) + (info.param.clicked_first ? "AfterClick" : "");
}

#ifdef QUELTAN_TINY_SCREEN
// On a 640 x 480 screen: the dialogs whose controls scroll there, each
// with the field typed first scrolled into sight.
const char* const kScrollingDialogs[] = {
    "InputAtoms", "ZMatrix", "Isotopes", "Bonds", "Angles", "TauAngles", "PsiAngles", "ManualBonds", "ManualAngles",
    "ManualTauAngles", "ManualPsiAngles", "UreyBradley", "AutomaticInteractions", "ManualInteractions",
    "SpectraParameters", "NrvsParameters", "IxsParameters"};

std::vector<TypingCase> ScrollingDialogCases()
{
    std::vector<TypingCase> cases;
    for (const TypingCase& c : kTypingCases)
        if (std::find_if(std::begin(kScrollingDialogs), std::end(kScrollingDialogs),
                         [&c](const char* name) { return std::string(name) == c.dialog; }) !=
            std::end(kScrollingDialogs))
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ScrollingDialogs, DialogKeys, ::testing::ValuesIn(ScrollingDialogCases()), TypingCaseName);
#else
INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogKeys, ::testing::ValuesIn(kTypingCases), TypingCaseName);
#endif

#endif

} // namespace
