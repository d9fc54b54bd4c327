// PostScript pages of the pictures as the writer frames them, and their
// rendering with Ghostscript, so that the tests of the pictures can look at
// what a printer would print.
#pragma once

#include "output/output_hooks.h"
#include "output/postscript.h"
#include "support/postscript_capture.h"
#include "support/test_paths.h"

#include <wx/arrstr.h>
#include <wx/utils.h>

#include <string>

// A PostScript page of the picture of target (0 structure, 1 spectra) as
// the writer frames it: header, prolog, the scale and translation of a
// portrait letter page at 300 dpi (margins 0.25 and 0.5 in), the picture of
// across x down dots, the trailer.
inline std::string PostScriptPictureOf(int target, int across, int down)
{
    PostScriptCapture page;
    PsWriteLine("%!PS-Adobe-3.0 EPSF-3.0");
    PsWriteLine("true setstrokeadjust");
    WritePsProlog();
    PsWriteLine(" 0.2400 -0.2400 scale");
    PsWriteLine("     75.00  -3150.00 translate");
    DrawPostScriptImage(target, 0, 0, across, down);
    PsWriteLine("end showpage");
    return page.Raw();
}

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
