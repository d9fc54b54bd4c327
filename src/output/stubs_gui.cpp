// Minimal stand-ins for the graphics output dialogs until they are
// written: the print options take the settings as they are, the others
// write nothing and show nothing.
#include "output/graphics_output_gui.h"

bool Cgprint::Run(wxWindow*) { return true; }

bool Craster::Run(int, wxWindow*, const wxString&) { return false; }

bool Cmetafile::Run(int, wxWindow*, const wxString&) { return false; }

bool Cpostsc::Run(int, int, wxWindow*, const wxString&) { return false; }

void SaveGraphicsWindow(wxWindow*, wxBitmap*) {}
