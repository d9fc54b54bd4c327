// The dialog that writes the spectra as a text file (tab-separated columns
// of calculated and observed curves, bars and PED curves). A stand-in that
// shows nothing until it is written; each run is noted in
// spectral_text_dialog_runs.
#pragma once

class wxWindow;

extern int spectral_text_dialog_runs;

class Cnrvsprint {
public:
    int Run(wxWindow* parent);
};
