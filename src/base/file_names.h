// File names are the system's: the bytes the file system holds (UTF-8
// here, whatever the locale the process runs in), never the 8-bit text of
// what is inside the files. Every path that goes between the program's
// byte strings and the toolkit's strings (choosers, titles, the recent-file
// list, the toolkit's file functions) goes through these.
#pragma once

#include <wx/string.h>

#include <string>

// The toolkit's string of a path (bytes that are no UTF-8 are kept, so the
// path converts back to the same bytes).
wxString FromPath(const std::string& path);
// The path's bytes for the system; empty for an empty string.
std::string ToPath(const wxString& path);

// A text for the user that may name files beside the program's 8-bit
// texts (messages, titles): read as UTF-8 when its bytes are UTF-8, which
// file names are here, else as 8-bit text.
wxString FromShownBytes(const std::string& text);
