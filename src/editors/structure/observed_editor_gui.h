// The call of the observed-wavenumber editor Cfobs2 from the other
// editors: it opens at a species (0-based index) over a parent window.
#pragma once

#include <functional>

class wxWindow;

// Runs Cfobs2 at species_index with parent; true when it ended with OK.
// False, with nothing shown, while the program has no such editor.
bool RunCfobs2(int species_index, wxWindow* parent);

// The editor behind RunCfobs2: its own code puts itself here; tests put in
// a stand-in that notes the species it was asked for.
extern std::function<bool(int species_index, wxWindow* parent)> cfobs2_runner;
