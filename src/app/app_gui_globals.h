// Process-wide windows, fonts and the recent-file list of the application.
#pragma once

#include <wx/filehistory.h>
#include <wx/font.h>
#include <wx/frame.h>

class InitFrame;

extern InitFrame* init_frame;              // the start window, null once it is gone
extern wxFrame* startup_text_frame;        // text window of a listing named on the command line
extern bool startup_text_frame_open;
extern wxFileHistory file_history;         // at most 9 entries, menu ids 5051-5059
extern wxFont list_font;                   // every dialog list box
extern wxFont text_font;                   // text windows
