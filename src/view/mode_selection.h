// The display-free half of the mode selection ("Select Mode for Atoms
// Display"): the lines of its list and the loading of the chosen mode's
// displacements from the modes file into mode_vectors, which the structure
// renderer draws.
#pragma once

#include <string>
#include <vector>

// The modes file is open and the main isotope configuration has modes.
bool ModeListAvailable();

// The list row of mode (1-based): number, species, wavenumber, IR and
// Raman intensities, depolarisation ratio and, with NRVS on, the first
// NRVS factor.
std::string ModeListRow(int mode);
// The same for the line of the selected mode, one blank wider before the
// depolarisation ratio.
std::string SelectedModeLine(int mode);
// Every row of the list (empty when no list is available).
std::vector<std::string> ModeListRows();
// The row the list shows selected for selected_mode: its own, or the first
// when it lies outside the list; -1 for an empty list.
int SelectedModeRow(int row_count);

std::string PrimaryAtomsText();
std::string SecondaryAtomsText();

// Select: mode row + 1 becomes selected_mode and its displacements are read
// from the modes file (secondary atoms take their primary atom's).
// Without a modes file: "No modes file loaded". A failed seek or a short
// read: "Mode selection failed", and selected_mode and mode_vectors stay as
// they were; a row outside the list selects nothing. True when loaded.
bool SelectModeRow(int row);
