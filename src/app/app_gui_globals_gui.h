// Process-wide windows and the recent-file list of the application (the
// fonts of lists and text windows are in base/utilities_gui.h).
#pragma once

#include <wx/filehistory.h>
#include <wx/frame.h>

class InitFrame;

extern InitFrame* init_frame;              // the start window, null once it is gone
extern wxFrame* startup_text_frame;        // text window of a listing named on the command line
extern bool startup_text_frame_open;
extern wxFileHistory file_history;         // at most 9 entries, menu ids 5051-5059
