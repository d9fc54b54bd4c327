// Minimal stand-ins for the graphics output dialogs until they are
// written: they write nothing and show nothing.
#include "output/graphics_output_gui.h"

bool Cmetafile::Run(int, wxWindow*, const wxString&) { return false; }

void SaveGraphicsWindow(wxWindow*, wxBitmap*) {}
