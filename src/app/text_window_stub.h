// A plain text window for a listing named on the command line, used until
// the program's full text window is available.
#pragma once

#include <string>

class wxFrame;
class wxWindow;

// Opens a window titled title showing the file at path, placed from
// geometry (corrected as for text windows); *open_flag is true while it
// exists, and its normal rectangle goes back into geometry when it closes.
wxFrame* OpenTextWindow(int* geometry, bool* open_flag, const std::string& path, wxWindow* parent,
                        const std::string& title);
