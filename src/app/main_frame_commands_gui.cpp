// The main window's commands whose editors, dialogs and runs are not written
// yet. Each stays in the menus and the command table and does nothing until
// its body is filled in here.
#include "app/main_frame.h"

// ---- Input ----
void MainFrame::OnTitleAxes(wxCommandEvent&) {}
void MainFrame::OnSymmetry(wxCommandEvent&) {}
void MainFrame::OnRotations(wxCommandEvent&) {}
void MainFrame::OnInputAtoms(wxCommandEvent&) {}
void MainFrame::OnAtomTypes(wxCommandEvent&) {}
void MainFrame::OnIsotopes(wxCommandEvent&) {}
void MainFrame::OnSpecies(wxCommandEvent&) {}
void MainFrame::OnObserved(wxCommandEvent&) {}
void MainFrame::OnRemoveSymmetry(wxCommandEvent&) {}

// ---- Forces ----
void MainFrame::OnBonds(wxCommandEvent&) {}
void MainFrame::OnAngles(wxCommandEvent&) {}
void MainFrame::OnTauAngles(wxCommandEvent&) {}
void MainFrame::OnPsiAngles(wxCommandEvent&) {}
void MainFrame::OnManualBonds(wxCommandEvent&) {}
void MainFrame::OnManualAngles(wxCommandEvent&) {}
void MainFrame::OnManualTauAngles(wxCommandEvent&) {}
void MainFrame::OnManualPsiAngles(wxCommandEvent&) {}
void MainFrame::OnUreyBradley(wxCommandEvent&) {}
void MainFrame::OnAutomaticInteractions(wxCommandEvent&) {}
void MainFrame::OnManualInteractions(wxCommandEvent&) {}
void MainFrame::OnWriteForceFile(wxCommandEvent&) {}
void MainFrame::OnReadForceFile(wxCommandEvent&) {}
void MainFrame::OnCartesianForces(wxCommandEvent&) {}
void MainFrame::OnCartesianSettings(wxCommandEvent&) {}
void MainFrame::OnConvertCartesianToInternal(wxCommandEvent&) {}
void MainFrame::OnExportSiesta(wxCommandEvent&) {}
void MainFrame::OnExportPhononFiles(wxCommandEvent&) {}
void MainFrame::OnForceList(wxCommandEvent&) {}

// ---- Settings ----
void MainFrame::OnBasicParameters(wxCommandEvent&) {}
void MainFrame::OnListingSettings(wxCommandEvent&) {}
void MainFrame::OnListings(wxCommandEvent&) {}
void MainFrame::OnModeSettings(wxCommandEvent&) {}
void MainFrame::OnAtomPlotParameters(wxCommandEvent&) {}
void MainFrame::OnAtomsPlotParameters(wxCommandEvent&) {}
void MainFrame::OnSpectraParameters(wxCommandEvent&) {}
void MainFrame::OnSpectraPlotParameters(wxCommandEvent&) {}
void MainFrame::OnNrvsParameters(wxCommandEvent&) {}
void MainFrame::OnNrvsParametersButton(wxCommandEvent&) {}
void MainFrame::OnReadObservedSpectra(wxCommandEvent&) {}

// ---- Calculation ----
void MainFrame::OnCalculate(wxCommandEvent&) {}
void MainFrame::OnIxsParameters(wxCommandEvent&) {}
void MainFrame::OnIxs(wxCommandEvent&) {}
void MainFrame::OnIxsCheck(wxCommandEvent&) {}
