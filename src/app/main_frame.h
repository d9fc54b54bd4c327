// The main window: the window of an open model, a child of the start window
// (which is hidden while it exists). Title "QUELTAN [<file name>]", the
// Control window as its client area, the menus File, Input, Forces,
// Settings, Window and Help, and the text windows of a run.
#pragma once

#include "view/window/atoms_frame.h"

#include <wx/frame.h>
#include <wx/menu.h>

class MainPanel;
class TextFrame;

// Menu and control ids of the main window.
enum {
    ID_MAIN_NEW = 18768,
    ID_MAIN_OPEN = 18769,
    ID_MAIN_CLOSE = 18770,
    ID_MAIN_EXIT = 18772,
    ID_MAIN_SAVE = 18773,
    ID_MAIN_SAVE_AS = 18774,
    ID_MAIN_IMPORT = 18775,
    ID_MAIN_PAGE_SETUP = 18778,
    ID_MAIN_RECENT = 18795,
    ID_TITLE_AXES = 18864,
    ID_SYMMETRY = 18865,
    ID_INPUT_ATOMS = 18866,
    ID_ROTATIONS = 18867,
    ID_ATOM_TYPES = 18868,
    ID_SPECIES = 18869,
    ID_OBSERVED = 18870,
    ID_REMOVE_SYMMETRY = 18871,
    ID_ISOTOPES = 18872,
    ID_BONDS = 18873,
    ID_ANGLES = 18874,
    ID_TAU_ANGLES = 18875,
    ID_PSI_ANGLES = 18876,
    ID_UREY_BRADLEY = 18877,
    ID_AUTOMATIC_INTERACTIONS = 18878,
    ID_MANUAL_INTERACTIONS = 18879,
    ID_WRITE_FORCE_FILE = 18880,
    ID_READ_FORCE_FILE = 18881,
    ID_CARTESIAN_FORCES = 18882,
    ID_WRITE_CARTESIAN_FILE = 18883,
    ID_CONVERT_CARTESIAN = 18884,
    ID_EXPORT_SIESTA = 18885,
    ID_EXPORT_PHONON = 18886,
    ID_MANUAL_BONDS = 18887,
    ID_MANUAL_ANGLES = 18888,
    ID_MANUAL_TAU_ANGLES = 18889,
    ID_MANUAL_PSI_ANGLES = 18890,
    ID_MANUAL_FORCES_MENU = 18891,
    ID_BASIC_PARAMETERS = 18850,
    ID_LISTING_SETTINGS = 18851,
    ID_MODE_SETTINGS = 18852,
    ID_ATOM_PLOT_PARAMETERS = 18853,
    ID_SPECTRA_PARAMETERS = 18854,
    ID_NRVS_PARAMETERS = 18855,
    ID_IXS_PARAMETERS = 18856,
    ID_READ_OBSERVED_SPECTRA = 18857,
    ID_READ_DEFAULTS = 18859,
    ID_SAVE_DEFAULTS = 18860,
    ID_READ_ARCHIVE = 18861,
    ID_SAVE_ARCHIVE = 18862,
    ID_MAIN_HELP_TOPICS = 18863,
    ID_OUTPUT_WINDOW = 18893,
    ID_SPECTRUM_WINDOW = 18894,
    ID_BONDS_ANGLES_WINDOW = 18895,
    ID_ATOMS_WINDOW = 18896,
    ID_INTERACTIONS_WINDOW = 18897,
    ID_CONTROL_WINDOW = 18898,
    ID_MEAN_SQUARE_WINDOW = 18899,
    // Control window
    ID_PANEL_FILE_NAME = 8907,
    ID_PANEL_CALCULATE = 8885,
    ID_PANEL_OPEN = 8884,
    ID_PANEL_CLOSE = 8886,
    ID_PANEL_SAVE = 8887,
    ID_PANEL_SAVE_AS = 8888,
    ID_PANEL_LISTINGS = 8889,
    ID_PANEL_ATOM_PLOT = 8890,
    ID_PANEL_SPECTRA_PLOT = 8891,
    ID_PANEL_CARTESIAN = 8892,
    ID_PANEL_FORCE_LIST = 8893,
    ID_PANEL_IXS_CHECK = 8899,
    ID_PANEL_IXS = 8900,
    ID_PANEL_NRVS_PARAMETERS = 8983,
    ID_PANEL_ISOTOPES = 9011,
    ID_PANEL_MEAN_SQUARES = 9091,
};

class MainFrame : public wxFrame {
public:
    MainFrame(wxWindow* parent, const wxString& title, const wxPoint& pos, const wxSize& size);
    ~MainFrame() override;

    bool output_window_open = false;
    bool coordination_window_open = false;
    bool interactions_window_open = false;
    bool mean_square_window_open = false;
    TextFrame* output_window = nullptr;
    TextFrame* coordination_window = nullptr;
    TextFrame* interactions_window = nullptr;
    TextFrame* mean_square_window = nullptr;
    MainPanel* control_panel = nullptr;

    wxMenu* file_menu = nullptr;
    wxMenu* help_menu = nullptr;
    wxMenu* window_menu = nullptr;
    wxMenu* recent_files_menu = nullptr;
    wxMenu* settings_menu = nullptr;
    wxMenu* input_menu = nullptr;
    wxMenu* forces_menu = nullptr;
    wxMenu* manual_forces_menu = nullptr;
    wxMenuBar* menu_bar = nullptr;

    // Replaces the Control window by a new one of the given height.
    void ReplaceControlPanel(int height);
    // Grows the window until the whole Control window shows in it.
    void FitControlPanel();

    // ---- file commands ----
    // Save: false when nothing was written (Cancel in Save As, or a failed
    // write); data_modified and the history change only after a good write.
    bool SaveDataFile();
    bool SaveDataFileAs();
    // Save As with the chooser starting in start_folder.
    bool SaveDataFileAs(const std::string& start_folder);
    void ListMeanSquares();

    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnCloseFile(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnWriteCartesianFile(wxCommandEvent& event);
    void OnMeanSquares(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnReadDefaults(wxCommandEvent& event);
    void OnSaveDefaults(wxCommandEvent& event);
    void OnReadArchive(wxCommandEvent& event);
    void OnSaveArchive(wxCommandEvent& event);

    // ---- editor and settings commands ----
    void OnTitleAxes(wxCommandEvent& event);
    void OnSymmetry(wxCommandEvent& event);
    void OnRotations(wxCommandEvent& event);
    void OnInputAtoms(wxCommandEvent& event);
    void OnAtomTypes(wxCommandEvent& event);
    void OnIsotopes(wxCommandEvent& event);
    void OnSpecies(wxCommandEvent& event);
    void OnObserved(wxCommandEvent& event);
    void OnRemoveSymmetry(wxCommandEvent& event);
    void OnBonds(wxCommandEvent& event);
    void OnAngles(wxCommandEvent& event);
    void OnTauAngles(wxCommandEvent& event);
    void OnPsiAngles(wxCommandEvent& event);
    void OnManualBonds(wxCommandEvent& event);
    void OnManualAngles(wxCommandEvent& event);
    void OnManualTauAngles(wxCommandEvent& event);
    void OnManualPsiAngles(wxCommandEvent& event);
    void OnUreyBradley(wxCommandEvent& event);
    void OnAutomaticInteractions(wxCommandEvent& event);
    void OnManualInteractions(wxCommandEvent& event);
    void OnWriteForceFile(wxCommandEvent& event);
    void OnReadForceFile(wxCommandEvent& event);
    void OnCartesianForces(wxCommandEvent& event);
    void OnCartesianSettings(wxCommandEvent& event);
    void OnConvertCartesianToInternal(wxCommandEvent& event);
    void OnExportSiesta(wxCommandEvent& event);
    void OnExportPhononFiles(wxCommandEvent& event);
    void OnForceList(wxCommandEvent& event);
    void OnBasicParameters(wxCommandEvent& event);
    void OnListingSettings(wxCommandEvent& event);
    void OnListings(wxCommandEvent& event);
    void OnModeSettings(wxCommandEvent& event);
    void OnAtomPlotParameters(wxCommandEvent& event);
    void OnAtomsPlotParameters(wxCommandEvent& event);
    void OnSpectraParameters(wxCommandEvent& event);
    void OnSpectraPlotParameters(wxCommandEvent& event);
    void OnNrvsParameters(wxCommandEvent& event);
    void OnNrvsParametersButton(wxCommandEvent& event);
    void OnReadObservedSpectra(wxCommandEvent& event);

    // ---- calculation commands ----
    void OnCalculate(wxCommandEvent& event);
    void OnIxsParameters(wxCommandEvent& event);
    void OnIxs(wxCommandEvent& event);
    void OnIxsCheck(wxCommandEvent& event);

    // ---- Window menu ----
    void OnControlWindow(wxCommandEvent& event);
    void OnOutputWindow(wxCommandEvent& event);
    void OnAtomsWindow(wxCommandEvent& event);
    void OnSpectrumWindow(wxCommandEvent& event);
    void OnBondsAnglesWindow(wxCommandEvent& event);
    void OnInteractionsWindow(wxCommandEvent& event);
    void OnMeanSquareWindow(wxCommandEvent& event);

    void OnActivate(wxActivateEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);
    // The enable and check rules of the menu items.
    void OnUpdateMenu(wxUpdateUIEvent& event);

private:
    void BuildMenus();
    // Stores the window's place and size into main_window_geometry, once:
    // its close does, and the program's end (File > Exit, the start
    // window's Quit, a request of the system to end) while it is open.
    void StorePlacement();
    bool placement_stored_ = false;
};

// The one main window (null when there is none) and the spectra window, a
// child of it (null while it does not exist; the atoms window is
// atoms_frame).
extern MainFrame* main_frame;
extern wxFrame* spec_frame;

// One row of the main window's command table: every menu item and Control
// window button reaches its handler through this table.
struct MainCommand {
    int id;
    void (MainFrame::*handler)(wxCommandEvent&);
};
// The table, ended by a row with id 0.
extern const MainCommand main_commands[];

// Whether a menu item is enabled and checked by the rules of the main
// window (for the items with a rule; others are enabled and unchecked).
struct MenuItemState {
    bool has_rule = false;
    bool enabled = true;
    bool checked = false;
};
MenuItemState MainMenuItemState(const MainFrame& frame, int id);
