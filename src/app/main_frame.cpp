/*
 * Builds and runs the window in which an open model is edited. A table pairs command ids with
 * member handlers, and the constructor binds each pair to menu and button events alike, behind a
 * check that no calculation is running. Menu ticks and enabled states are not stored: they are
 * worked out afresh from the model's counts and the window flags at each update event. The control
 * panel sets the smallest useful size of the window and can be swapped for one of another height.
 * Closing asks its questions first, then stores the placement, lets go of shared objects and
 * destroys the window, whose destructor brings the start window back.
 */
#include "app/main_frame.h"

#include "app/app_gui_globals_gui.h"
#include "app/document_commands.h"
#include "app/init_frame.h"
#include "app/main_panel.h"
#include "base/app_globals.h"
#include "base/control_layout_gui.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/shared_menus_gui.h"
#include "base/text_frame.h"
#include "base/utilities_gui.h"
#include "calc/calculation_driver.h"
#include "editors/structure/coordination_dialog.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "platform/window_placement.h"
#include "view/atoms_window.h"
#include "view/window/atoms_frame.h"

#include <wx/app.h>
#include <wx/scrolwin.h>

#include <algorithm>

// The constructor leaves this pointer alone; the destructor clears it, and only when it still
// names the window being destroyed. The start window reads it to decide whether it has to stay
// hidden.
MainFrame* main_frame = nullptr;
// Null means that there is no spectrum window: the Window menu item is then disabled and its
// handler does nothing.
wxFrame* spec_frame = nullptr;

// Every command of the main window, menu item or Control-window button.
const MainCommand main_commands[] = {
    // File
    {ID_MAIN_NEW, &MainFrame::OnNew},
    {ID_MAIN_OPEN, &MainFrame::OnOpen},
    {ID_PANEL_OPEN, &MainFrame::OnOpen},
    {ID_MAIN_SAVE, &MainFrame::OnSave},
    {ID_PANEL_SAVE, &MainFrame::OnSave},
    {ID_MAIN_SAVE_AS, &MainFrame::OnSaveAs},
    {ID_PANEL_SAVE_AS, &MainFrame::OnSaveAs},
    {ID_MAIN_CLOSE, &MainFrame::OnCloseFile},
    {ID_PANEL_CLOSE, &MainFrame::OnCloseFile},
    {ID_MAIN_EXIT, &MainFrame::OnExit},
    // Input
    {ID_TITLE_AXES, &MainFrame::OnTitleAxes},
    {ID_SYMMETRY, &MainFrame::OnSymmetry},
    {ID_ROTATIONS, &MainFrame::OnRotations},
    {ID_INPUT_ATOMS, &MainFrame::OnInputAtoms},
    {ID_ATOM_TYPES, &MainFrame::OnAtomTypes},
    {ID_ISOTOPES, &MainFrame::OnIsotopes},
    {ID_PANEL_ISOTOPES, &MainFrame::OnIsotopes},
    {ID_SPECIES, &MainFrame::OnSpecies},
    {ID_OBSERVED, &MainFrame::OnObserved},
    {ID_REMOVE_SYMMETRY, &MainFrame::OnRemoveSymmetry},
    // Forces
    {ID_BONDS, &MainFrame::OnBonds},
    {ID_ANGLES, &MainFrame::OnAngles},
    {ID_TAU_ANGLES, &MainFrame::OnTauAngles},
    {ID_PSI_ANGLES, &MainFrame::OnPsiAngles},
    {ID_MANUAL_BONDS, &MainFrame::OnManualBonds},
    {ID_MANUAL_ANGLES, &MainFrame::OnManualAngles},
    {ID_MANUAL_TAU_ANGLES, &MainFrame::OnManualTauAngles},
    {ID_MANUAL_PSI_ANGLES, &MainFrame::OnManualPsiAngles},
    {ID_UREY_BRADLEY, &MainFrame::OnUreyBradley},
    {ID_AUTOMATIC_INTERACTIONS, &MainFrame::OnAutomaticInteractions},
    {ID_MANUAL_INTERACTIONS, &MainFrame::OnManualInteractions},
    {ID_WRITE_FORCE_FILE, &MainFrame::OnWriteForceFile},
    {ID_READ_FORCE_FILE, &MainFrame::OnReadForceFile},
    {ID_CARTESIAN_FORCES, &MainFrame::OnCartesianForces},
    {ID_PANEL_CARTESIAN, &MainFrame::OnCartesianSettings},
    {ID_WRITE_CARTESIAN_FILE, &MainFrame::OnWriteCartesianFile},
    {ID_CONVERT_CARTESIAN, &MainFrame::OnConvertCartesianToInternal},
    {ID_EXPORT_SIESTA, &MainFrame::OnExportSiesta},
    {ID_EXPORT_PHONON, &MainFrame::OnExportPhononFiles},
    {ID_PANEL_FORCE_LIST, &MainFrame::OnForceList},
    // Settings
    {ID_BASIC_PARAMETERS, &MainFrame::OnBasicParameters},
    {ID_LISTING_SETTINGS, &MainFrame::OnListingSettings},
    {ID_PANEL_LISTINGS, &MainFrame::OnListings},
    {ID_MODE_SETTINGS, &MainFrame::OnModeSettings},
    {ID_ATOM_PLOT_PARAMETERS, &MainFrame::OnAtomPlotParameters},
    {ID_PANEL_ATOM_PLOT, &MainFrame::OnAtomsPlotParameters},
    {ID_SPECTRA_PARAMETERS, &MainFrame::OnSpectraParameters},
    {ID_PANEL_SPECTRA_PLOT, &MainFrame::OnSpectraPlotParameters},
    {ID_NRVS_PARAMETERS, &MainFrame::OnNrvsParameters},
    {ID_PANEL_NRVS_PARAMETERS, &MainFrame::OnNrvsParametersButton},
    {ID_READ_OBSERVED_SPECTRA, &MainFrame::OnReadObservedSpectra},
    {ID_READ_DEFAULTS, &MainFrame::OnReadDefaults},
    {ID_SAVE_DEFAULTS, &MainFrame::OnSaveDefaults},
    {ID_READ_ARCHIVE, &MainFrame::OnReadArchive},
    {ID_SAVE_ARCHIVE, &MainFrame::OnSaveArchive},
    // Calculation
    {ID_PANEL_CALCULATE, &MainFrame::OnCalculate},
    {ID_IXS_PARAMETERS, &MainFrame::OnIxsParameters},
    {ID_PANEL_IXS, &MainFrame::OnIxs},
    {ID_PANEL_MEAN_SQUARES, &MainFrame::OnMeanSquares},
    // Window
    {ID_CONTROL_WINDOW, &MainFrame::OnControlWindow},
    {ID_OUTPUT_WINDOW, &MainFrame::OnOutputWindow},
    {ID_ATOMS_WINDOW, &MainFrame::OnAtomsWindow},
    {ID_SPECTRUM_WINDOW, &MainFrame::OnSpectrumWindow},
    {ID_BONDS_ANGLES_WINDOW, &MainFrame::OnBondsAnglesWindow},
    {ID_INTERACTIONS_WINDOW, &MainFrame::OnInteractionsWindow},
    {ID_MEAN_SQUARE_WINDOW, &MainFrame::OnMeanSquareWindow},
    // Help
    {ID_MAIN_HELP_TOPICS, &MainFrame::OnHelpContents},
    {kHelpButtonId, &MainFrame::OnHelpContents},
    {0, nullptr},
};

// Works out the state of one menu item from the present counts and flags and changes nothing, so
// it can be called as often as update events arrive. An id without a case comes back without
// has_rule, which tells OnUpdateMenu to leave that item alone.
MenuItemState MainMenuItemState(const MainFrame& frame, int id)
{
    MenuItemState state;
    // For items that can be chosen only while their window exists; the tick keeps its initial
    // value.
    auto enable = [&state](bool on) {
        state.has_rule = true;
        state.enabled = on;
    };
    // For items that show whether the model holds such data: a count of 3 gives a tick, 0 gives
    // none. The enabled field keeps its initial value, and OnUpdateMenu passes that on to the item
    // too.
    auto check = [&state](int count) {
        state.has_rule = true;
        state.checked = count > 0;
    };
    switch (id) {
    // Some windows are known by an open flag of the frame, others by a global pointer that is null
    // without a window. The matching handlers at the end test the same flag or pointer before they
    // raise anything.
    case ID_OUTPUT_WINDOW: enable(frame.output_window_open); break;
    case ID_SPECTRUM_WINDOW: enable(spec_frame != nullptr); break;
    case ID_BONDS_ANGLES_WINDOW: enable(frame.coordination_window_open); break;
    case ID_ATOMS_WINDOW: enable(atoms_frame != nullptr); break;
    case ID_INTERACTIONS_WINDOW: enable(frame.interactions_window_open); break;
    case ID_MEAN_SQUARE_WINDOW: enable(frame.mean_square_window_open); break;
    case ID_BONDS: check(bond_spec_count); break;
    case ID_ANGLES: check(angle_spec_count); break;
    case ID_TAU_ANGLES: check(tau_spec_count); break;
    case ID_PSI_ANGLES: check(psi_spec_count); break;
    case ID_MANUAL_BONDS: check(manual_bond_spec_count); break;
    case ID_MANUAL_ANGLES: check(manual_angle_spec_count); break;
    case ID_MANUAL_TAU_ANGLES: check(manual_tau_spec_count); break;
    case ID_MANUAL_PSI_ANGLES: check(manual_psi_spec_count); break;
    case ID_UREY_BRADLEY: check(ub_polyhedron_count); break;
    case ID_AUTOMATIC_INTERACTIONS: check(interaction_spec_count); break;
    case ID_MANUAL_INTERACTIONS: check(manual_interaction_spec_count); break;
    case ID_OBSERVED: check(observed_frequency_count); break;
    case ID_INPUT_ATOMS: check(input_atom_count); break;
    default: break;
    }
    return state;
}

// The order matters: the panel must exist before FitControlPanel, which does nothing without one,
// and the event handlers are bound last, so OnSize and OnUpdateMenu are not called on a half-built
// window.
MainFrame::MainFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, pos, size, wxDEFAULT_FRAME_STYLE, "frame")
{
    // Both pointers stand for result windows that belong to this main window, so a new one starts
    // with neither.
    atoms_frame = nullptr;
    spec_frame = nullptr;
    control_panel = new MainPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(800, 600), 0, "Queltan Main");
    SetStandardFrameIcon(this);
    // The stored placement comes before FitControlPanel, which can then enlarge a window whose
    // stored size is too small for the controls.
    ApplyStoredPlacement(this, wxRect(pos, size));
    BuildMenus();
    FitControlPanel();
    // The coordination dialog shows its listing in this window's slot.
    coordination_window_slot = {this, &coordination_window, &coordination_window_open};

    // The row with id 0 ends the table, so it has to stay last. Each id is bound for menu and
    // button events, so a row need not say which kind of control sends it. The handler is copied
    // into the lambda because c moves on with the loop.
    for (const MainCommand* c = main_commands; c->id != 0; ++c) {
        // A run yields to the event loop: no command starts meanwhile.
        auto guarded = [this, handler = c->handler](wxCommandEvent& event) {
            // A command that arrives during a run is dropped, not queued: the event counts as
            // handled, and the user has to give the command again afterwards.
            if (!IsCalculationRunning())
                (this->*handler)(event);
        };
        Bind(wxEVT_MENU, guarded, c->id);
        Bind(wxEVT_BUTTON, guarded, c->id);
    }
    Bind(wxEVT_CHECKBOX, &MainFrame::OnIxsCheck, this, ID_PANEL_IXS_CHECK);
    Bind(wxEVT_MENU, &OnOpenRecentFile, ID_RECENT_FILE_FIRST, ID_RECENT_FILE_LAST);
    Bind(wxEVT_MENU, &OnImportFile, ID_MAIN_IMPORT);
    Bind(wxEVT_MENU, &OnPageSetup, ID_MAIN_PAGE_SETUP);
    Bind(wxEVT_MENU, &ShowAboutBox, ID_ABOUT);
    // Bound without an id, so it also sees update events of controls that have no rule;
    // OnUpdateMenu must pass those on.
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateMenu, this);
    Bind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
    Bind(wxEVT_SIZE, &MainFrame::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);

    TrackNormalPlacement(this, [this] { StorePlacement(); });
    // The start window gives way to this one; the destructor shows it again.
    if (init_frame)
        init_frame->Hide();
}

// Undoes what the constructor shared with the rest of the program. It cannot count on OnClose
// having run: QuitProgram calls Destroy directly when there is no start window.
MainFrame::~MainFrame()
{
    // The file history keeps a plain pointer to the menu, which is deleted with the menu bar after
    // this body. The pointer is null when OnClose has already removed the menu, so it is not
    // removed twice.
    if (recent_files_menu) {
        file_history.RemoveMenu(recent_files_menu);
        recent_files_menu = nullptr;
    }
    if (main_frame == this)
        main_frame = nullptr;
    // The slot is emptied only if it still points into this object; if another window has
    // registered itself since, its entry stays.
    if (coordination_window_slot.window == &coordination_window)
        coordination_window_slot = CoordinationWindowSlot();
    // The result windows are children: they go with this window.
    atoms_frame = nullptr;
    spec_frame = nullptr;
    // main_frame no longer names this window here, so InitFrame::OnShow does not hide the start
    // window again. A start window that is itself being deleted must not be shown.
    if (init_frame && !init_frame->IsBeingDeleted())
        init_frame->Show();
}

// An item whose rule in MainMenuItemState uses check has to be added with AppendCheckItem, or
// OnUpdateMenu will never tick it. The constructor calls this once.
void MainFrame::BuildMenus()
{
    // Each byte becomes one character, so the conversion cannot fail on a byte that is not valid
    // UTF-8.
    const wxString product = wxString::From8BitData(product_name.c_str(), product_name.size());

    file_menu = new wxMenu;
    file_menu->Append(ID_MAIN_NEW, "&New\tCtrl+N", "Enter data for a new " + product + " file");
    file_menu->Append(ID_MAIN_OPEN, "&Open\tCtrl+O");
    file_menu->Append(ID_MAIN_SAVE, "&Save\tCtrl+S");
    file_menu->Append(ID_MAIN_SAVE_AS, "&Save As");
    file_menu->Append(ID_MAIN_CLOSE, "&Close\tCtrl+X");
    file_menu->AppendSeparator();
    recent_files_menu = new wxMenu;
    file_menu->AppendSubMenu(recent_files_menu, "&Open Recent File")->SetId(ID_MAIN_RECENT);
    // The same history also serves the start window's menu. UseMenu registers this one for later
    // changes, and the call with a menu argument fills this one alone, without adding the entries
    // to the other menu again.
    file_history.UseMenu(recent_files_menu);
    file_history.AddFilesToMenu(recent_files_menu);
    file_menu->AppendSeparator();
    file_menu->Append(ID_MAIN_IMPORT, "&Import File", "Import a data file");
    file_menu->AppendSeparator();
    file_menu->Append(ID_MAIN_PAGE_SETUP, "&Page Set&up...");
    file_menu->AppendSeparator();
    file_menu->Append(ID_MAIN_EXIT, "E&xit\tCtrl+X");

    input_menu = new wxMenu;
    input_menu->Append(ID_TITLE_AXES, "&Title/Axes...");
    input_menu->Append(ID_SYMMETRY, "&Symmetry...");
    input_menu->Append(ID_ROTATIONS, "&Rotations...");
    input_menu->AppendCheckItem(ID_INPUT_ATOMS, "&Input Atoms...");
    input_menu->Append(ID_ATOM_TYPES, "&Atom Types...");
    input_menu->Append(ID_ISOTOPES, "&Isotopes...");
    input_menu->AppendSeparator();
    input_menu->Append(ID_SPECIES, "&Species...");
    input_menu->AppendCheckItem(ID_OBSERVED, "&Observed...");
    input_menu->AppendSeparator();
    input_menu->Append(ID_REMOVE_SYMMETRY, "&Remove Symmetry...");

    settings_menu = new wxMenu;
    settings_menu->Append(ID_BASIC_PARAMETERS, "&Basic Parameters...");
    settings_menu->Append(ID_LISTING_SETTINGS, "&Listing...");
    settings_menu->Append(ID_MODE_SETTINGS, "&Mode...");
    settings_menu->Append(ID_ATOM_PLOT_PARAMETERS, "&Atom Plot Parameters...");
    settings_menu->Append(ID_SPECTRA_PARAMETERS, "&Spectra Parameters...");
    settings_menu->Append(ID_NRVS_PARAMETERS, "&NRVS Parameters...");
    settings_menu->Append(ID_IXS_PARAMETERS, "&IXS Parameters...");
    settings_menu->Append(ID_READ_OBSERVED_SPECTRA, "Read &Observed Spectra...");
    settings_menu->Append(ID_READ_DEFAULTS, "&Read Defaults...");
    settings_menu->Append(ID_SAVE_DEFAULTS, "&Save Defaults...");
    settings_menu->Append(ID_READ_ARCHIVE, "&Read archi&ve SCRPTR and DEFAULTS...");
    settings_menu->Append(ID_SAVE_ARCHIVE, "&Save archive SCRPTR and &DEFAULTS...");

    manual_forces_menu = new wxMenu;
    manual_forces_menu->AppendCheckItem(ID_MANUAL_BONDS, "&Bonds...");
    manual_forces_menu->AppendCheckItem(ID_MANUAL_ANGLES, "&Angles...");
    manual_forces_menu->AppendCheckItem(ID_MANUAL_TAU_ANGLES, "&Tau Torsion Angles...");
    manual_forces_menu->AppendCheckItem(ID_MANUAL_PSI_ANGLES, "&Psi Bond-Plane Angles...");

    forces_menu = new wxMenu;
    forces_menu->AppendCheckItem(ID_BONDS, "&Bonds...");
    forces_menu->AppendCheckItem(ID_ANGLES, "&Angles...");
    forces_menu->AppendCheckItem(ID_TAU_ANGLES, "&Tau Torsion Angles...");
    forces_menu->AppendCheckItem(ID_PSI_ANGLES, "&Psi Bond-Plane Angles...");
    forces_menu->AppendSeparator();
    forces_menu->AppendSubMenu(manual_forces_menu, "&Manual Forces")->SetId(ID_MANUAL_FORCES_MENU);
    forces_menu->AppendSeparator();
    forces_menu->AppendCheckItem(ID_UREY_BRADLEY, "&Urey-Bradley...");
    forces_menu->AppendCheckItem(ID_AUTOMATIC_INTERACTIONS, "&Interactions - Automatic...");
    forces_menu->AppendCheckItem(ID_MANUAL_INTERACTIONS, "&Interactions - Manual...");
    forces_menu->AppendSeparator();
    forces_menu->Append(ID_WRITE_FORCE_FILE, "&Write Force File...");
    forces_menu->Append(ID_READ_FORCE_FILE, "&Read Force File...");
    forces_menu->AppendSeparator();
    forces_menu->Append(ID_CARTESIAN_FORCES, "&Use Cartesian Forces...");
    forces_menu->Append(ID_WRITE_CARTESIAN_FILE, "&Write Cartesian File...");
    forces_menu->Append(ID_CONVERT_CARTESIAN, "&Convert Cartesian to Internal...");
    forces_menu->Append(ID_EXPORT_SIESTA, "&Export file for SIESTA");
    forces_menu->Append(ID_EXPORT_PHONON, "&Export files for VIBRATOR");

    window_menu = new wxMenu;
    BuildWindowMenu(window_menu);

    help_menu = new wxMenu;
    help_menu->Append(ID_MAIN_HELP_TOPICS, "&" + product + " Help Topics...\tCtrl+H", "Show Help Topics");
    help_menu->AppendSeparator();
    help_menu->Append(ID_ABOUT, "&About " + product + "...\tCtrl+A", "Show About dialog");

    menu_bar = new wxMenuBar;
    menu_bar->Append(file_menu, "&File");
    menu_bar->Append(input_menu, "&Input");
    menu_bar->Append(forces_menu, "&Forces");
    menu_bar->Append(settings_menu, "&Settings");
    menu_bar->Append(window_menu, "&Window");
    menu_bar->Append(help_menu, "&Help");
    // The frame now owns the bar, and the bar its menus; the member pointers only refer to them
    // and must not be deleted.
    SetMenuBar(menu_bar);
}

// Puts a fresh panel of the given height in place of the present one; the width stays 800. For a
// moment both panels exist, the old one hidden and stripped of its ids.
void MainFrame::ReplaceControlPanel(int height)
{
    if (control_panel) {
        // The panel may be the sender of the command being handled: it goes
        // once that command is over.
        control_panel->Hide();
        // Until it is destroyed the old panel can still be found by id. Without this, a search for
        // the panel or its file name label could return the old one, and text set there would
        // never be seen.
        control_panel->SetId(wxID_ANY);
        if (wxWindow* label = control_panel->FindWindow(ID_PANEL_FILE_NAME))
            label->SetId(wxID_ANY);
        wxTheApp->ScheduleForDestruction(control_panel);
    }
    // On a screen too small for it the panel lies in the window's scrolled
    // part, from its top.
    if (wxScrolledWindow* scroller = ContentScroller(this))
        scroller->Scroll(0, 0);
    // A child's position in a scrolled window counts from the visible corner, so the scroll back
    // to the top has to come before the panel is placed at (0, 0).
    control_panel = new MainPanel(ContentParent(this), wxID_ANY, wxPoint(0, 0), wxSize(800, height), 0, "Queltan Main");
    FitControlPanel();
}

void MainFrame::FitControlPanel()
{
    // GTK's controls are larger than the stored default size allows for,
    // and a mode's parameter group makes the panel taller: the window grows
    // until the whole Control window shows (a larger size stays).
    if (control_panel) {
        // The controls get their sizes first, because the calls after this measure the panel by
        // its best size.
        FitControlsToContent(control_panel);
        GrowAndKeepInWorkArea(this, control_panel->GetBestSize());
        // Nor does a stored size make it smaller once it is framed.
        MinimumClientSizeInWorkArea(this, control_panel->GetBestSize());
    }
}

void MainFrame::OnUpdateMenu(wxUpdateUIEvent& event)
{
    MenuItemState state = MainMenuItemState(*this, event.GetId());
    // Skipping hands the event on, so that other handlers and the toolkit can still deal with an
    // id that has no rule here.
    if (!state.has_rule) {
        event.Skip();
        return;
    }
    event.Enable(state.enabled);
    if (menu_bar) {
        // The lookup gives null for an id that is not in the menu bar, and the toolkit does not
        // allow a tick on a plain item, so both are tested before Check.
        wxMenuItem* item = menu_bar->FindItem(event.GetId());
        if (item && item->IsCheckable())
            event.Check(state.checked);
    }
}

void MainFrame::OnSize(wxSizeEvent& event)
{
    // Held lower (or narrower) than its controls, the window hides the
    // panel's last part: squeezed, the controls would get negative sizes.
    if (!control_panel) {
        event.Skip();
        return;
    }
    const wxSize client = GetClientSize();
    const wxSize best = control_panel->GetBestSize();
    if (ContentScroller(this)) {
        // On a screen too small for it the panel scrolls, whole.
        control_panel->SetSize(best);
        event.Skip();
        return;
    }
    // Each direction takes the larger value: with a client area of 700 x 500 and a best size of
    // 800 x 620 the panel becomes 800 x 620 and its edges are cut off; with 1000 x 700 it fills
    // the window. The event is not skipped, since the frame's own handling would fit its single
    // child to the client area again.
    control_panel->SetSize(0, 0, std::max(client.x, best.x), std::max(client.y, best.y));
}

// Coming to the front refreshes the controls from the program's data, which other windows may have
// changed. Going to the back stores what was entered here, before another window works with it.
void MainFrame::OnActivate(wxActivateEvent& event)
{
    if (control_panel) {
        if (event.GetActive())
            control_panel->TransferDataToWindow();
        else
            control_panel->TransferDataFromWindow();
    }
    event.Skip();
}

// All questions come before the first change, so a vetoed close leaves the window as it was. A
// close that cannot be vetoed skips the text windows' question; the one about the model is still
// called, but its answer cannot stop the close.
void MainFrame::OnClose(wxCloseEvent& event)
{
    // The text windows close with this one: their typing is asked about
    // first, while everything is still there.
    if (event.CanVeto() && !SettleTextWindows(this)) {
        event.Veto();
        return;
    }
    // A save that did not happen keeps the window, as Cancel does.
    if (!AskSaveChangesBeforeModelCloses() && event.CanVeto()) {
        event.Veto();
        return;
    }
    StorePlacement();
    if (recent_files_menu) {
        file_history.RemoveMenu(recent_files_menu);
        recent_files_menu = nullptr;
    }
    // Reset only after the last point at which the close can be vetoed; earlier, a cancelled close
    // would leave an open model with this state cleared.
    data_state = 0;
    if (auto* atoms = dynamic_cast<AtFrame*>(atoms_frame); atoms && rotation_running) {
        // The continuous rotation runs a loop of its own inside the atoms
        // window: the windows go once it has returned.
        Hide();
        // Destroy is handed over as a callback and the function returns at once: destroying here
        // would delete the atoms window while its loop is still running in it.
        atoms->EndContinuousRotation([this] { Destroy(); });
        return;
    }
    Destroy();
}

void MainFrame::StorePlacement()
{
    // The first call wins. OnClose and the callback given to TrackNormalPlacement both lead here,
    // and a later call must not overwrite the geometry already stored.
    if (placement_stored_)
        return;
    placement_stored_ = true;
    StoreNormalPlacement(this, main_window_geometry);
}

// ---- Window menu ----

namespace {
// Accepts null, so the handlers below can pass on a window that is not open and the command then
// does nothing.
void RaiseWindow(wxWindow* window)
{
    if (window)
        window->Raise();
}
} // namespace

void MainFrame::OnControlWindow(wxCommandEvent&) { Raise(); }
// The flag decides, not the pointer: output_window is used only while the flag says that the
// window is open.
void MainFrame::OnOutputWindow(wxCommandEvent&) { RaiseWindow(output_window_open ? output_window : nullptr); }
void MainFrame::OnAtomsWindow(wxCommandEvent&) { RaiseWindow(atoms_frame); }
void MainFrame::OnSpectrumWindow(wxCommandEvent&) { RaiseWindow(spec_frame); }
void MainFrame::OnBondsAnglesWindow(wxCommandEvent&)
{
    // The constructor put the addresses of this pointer and flag in coordination_window_slot,
    // through which the coordination dialog reports its listing window.
    RaiseWindow(coordination_window_open ? coordination_window : nullptr);
}
void MainFrame::OnInteractionsWindow(wxCommandEvent&) {}
void MainFrame::OnMeanSquareWindow(wxCommandEvent&)
{
    RaiseWindow(mean_square_window_open ? mean_square_window : nullptr);
}
