// The structure picture as the tests take it: drawn as the atoms window's
// paint handler draws it on a fresh memory bitmap, or written as a
// PostScript page and rendered by Ghostscript.
#pragma once

#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "spectra/device_drawing_gui.h"
#include "support/postscript_capture.h"
#include "support/test_paths.h"
#include "view/structure_view.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <string>

// Background first, centred, the whole height.
inline wxBitmap DrawStructurePicture(int width, int height)
{
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        current_dc = &dc;
        plot_centre_x = width / 2.0;
        plot_centre_y = height / 2.0;
        drawing_area_height = height;
        DrawStructure(1, kPlotDeviceContext);
        current_dc = nullptr;
    }
    return bitmap;
}

// A PostScript page of the structure as the writer frames it: header,
// prolog, the scale and translation of a portrait letter page at 300 dpi
// (margins 0.25 and 0.5 in), the picture, the trailer.
inline std::string StructurePostScriptPage(int across, int down)
{
    PostScriptCapture page;
    PsWriteLine("%!PS-Adobe-3.0 EPSF-3.0");
    PsWriteLine("true setstrokeadjust");
    WritePsProlog();
    PsWriteLine(" 0.2400 -0.2400 scale");
    PsWriteLine("     75.00  -3150.00 translate");
    DrawPostScriptImage(0, 0, 0, across, down);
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
