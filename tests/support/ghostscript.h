// Renders a PostScript page with Ghostscript, so that the tests of the
// pictures can look at what a printer would print.
#pragma once

#include "support/test_paths.h"

#include <wx/arrstr.h>
#include <wx/utils.h>

#include <string>

// Renders a letter page with Ghostscript into a PNG at 72 dpi (one pixel
// per point); what Ghostscript says goes to messages.
inline bool RenderWithGhostscript(const std::string& page, const std::string& png, std::string& messages)
{
    TempDir dir;
    const std::string ps = dir.Write("page.ps", page);
    wxArrayString output, errors;
    const wxString command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=letter -r72 -sOutputFile=" +
                             wxString::FromUTF8(png) + " " + wxString::FromUTF8(ps);
    const long rc = wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
    for (const wxString& line : output)
        messages += line.utf8_string() + "\n";
    for (const wxString& line : errors)
        messages += line.utf8_string() + "\n";
    return rc == 0;
}
