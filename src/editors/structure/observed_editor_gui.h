// The call of the observed-wavenumber editor Cfobs2 from the other
// editors: it opens at a species (0-based index) over a parent window.
#pragma once

#include <functional>

class wxWindow;

// Runs Cfobs2 at species_index with parent (or, while it is set,
// cfobs2_runner); true when it ended with OK.
bool RunCfobs2(int species_index, wxWindow* parent);

// Tests put a stand-in here that notes the species it was asked for; empty,
// the editor itself runs.
extern std::function<bool(int species_index, wxWindow* parent)> cfobs2_runner;
