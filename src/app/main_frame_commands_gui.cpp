// The main window's editor, settings and calculation commands: each goes to
// its command (editor_commands.h, calculate_command.h).
#include "app/main_frame.h"

#include "app/calculate_command.h"
#include "app/editor_commands.h"
#include "app/main_panel.h"

// ---- Input ----
void MainFrame::OnTitleAxes(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
// RunEditorCommand gets the frame and the event's id, not the name of the handler that was called.
// The id alone therefore picks the command: if a row of main_commands paired an id with another of
// these one-line handlers, the command of that id would still run. What matters when a row is
// added is that its id is the one RunEditorCommand expects.
void MainFrame::OnSymmetry(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnRotations(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnInputAtoms(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnAtomTypes(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnIsotopes(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnSpecies(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnObserved(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnRemoveSymmetry(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }

// ---- Forces ----
void MainFrame::OnBonds(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnAngles(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnTauAngles(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnPsiAngles(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
// The manual commands have ids of their own, for example ID_MANUAL_BONDS (18887) beside ID_BONDS
// (18873). As nothing but the id is passed on, that difference is all that keeps the two forms
// apart.
void MainFrame::OnManualBonds(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnManualAngles(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnManualTauAngles(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnManualPsiAngles(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnUreyBradley(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnAutomaticInteractions(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnManualInteractions(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnWriteForceFile(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnReadForceFile(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnCartesianForces(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
// The Control window's button for the Cartesian settings has the id ID_PANEL_CARTESIAN (8892), the
// menu item ID_CARTESIAN_FORCES (18882). The id goes on unchanged, so a button and a menu item
// arrive as different numbers even where they concern the same subject.
void MainFrame::OnCartesianSettings(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnConvertCartesianToInternal(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnExportSiesta(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnExportPhononFiles(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnForceList(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }

// ---- Settings ----
void MainFrame::OnBasicParameters(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnListingSettings(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnListings(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnModeSettings(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnAtomPlotParameters(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnAtomsPlotParameters(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnSpectraParameters(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnSpectraPlotParameters(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnNrvsParameters(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
// The button with id ID_PANEL_NRVS_PARAMETERS exists only in a Control window that was built while
// nrvs_enabled was set; the menu's id is ID_NRVS_PARAMETERS.
void MainFrame::OnNrvsParametersButton(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }
void MainFrame::OnReadObservedSpectra(wxCommandEvent& event) { RunEditorCommand(*this, event.GetId()); }

// ---- Calculation ----
void MainFrame::OnCalculate(wxCommandEvent&) { RunCalculateCommand(*this); }
// From OnCalculate on, the handlers ignore the event and its id. Here the method itself picks the
// command, so a wrong handler in a table row would run the wrong command.
void MainFrame::OnIxsParameters(wxCommandEvent&) { RunIxsParametersCommand(*this); }
void MainFrame::OnIxs(wxCommandEvent&) { RunIxsCommand(*this); }
// The new state is not taken from the event: ChangeIxsSwitch reads the check box through the panel
// and does nothing when it already agrees with ixs_enabled.
void MainFrame::OnIxsCheck(wxCommandEvent&) { ChangeIxsSwitch(*this); }
