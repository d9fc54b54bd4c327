/*
 * Defines the shared window pointers, the open flag and recent-file list.
 */
#include "app/app_gui_globals_gui.h"

#include "app/init_frame.h"

InitFrame* init_frame = nullptr;
wxFrame* startup_text_frame = nullptr;
bool startup_text_frame_open = false;
wxFileHistory file_history(9, ID_RECENT_FILE_FIRST);
