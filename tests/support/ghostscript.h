// Ghostscript as the oracle of the PostScript pages the program writes:
// the box of what a page marks, the page rendered as an image, the texts it
// shows; and PostScript pages of the pictures as the writer frames them.
#pragma once

#include "output/output_hooks.h"
#include "output/postscript.h"
#include "support/postscript_capture.h"
#include "support/test_paths.h"

#include <wx/arrstr.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstdio>
#include <string>

struct GhostscriptRun {
    bool ok = false;         // exit status 0
    std::string messages;    // standard output and error
};

inline GhostscriptRun RunGhostscript(const std::string& arguments)
{
    wxArrayString output, errors;
    const wxString command = "gs -q -dSAFER -dBATCH -dNOPAUSE " + wxString::FromUTF8(arguments);
    GhostscriptRun run;
    run.ok = wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE) == 0;
    for (const wxString& line : output)
        run.messages += line.utf8_string() + "\n";
    for (const wxString& line : errors)
        run.messages += line.utf8_string() + "\n";
    return run;
}

// The box in points of what the page marks (the bbox device); false when
// Ghostscript fails or reports no box.
inline bool MarkedBox(const std::string& path, double box[4], std::string& messages)
{
    const GhostscriptRun run = RunGhostscript("-sDEVICE=bbox " + path);
    messages = run.messages;
    const std::size_t at = run.messages.find("%%HiResBoundingBox:");
    return run.ok && at != std::string::npos &&
           std::sscanf(run.messages.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &box[0], &box[1], &box[2],
                       &box[3]) == 4;
}

// The page cropped to its declared bounding box at dpi; an invalid image
// when Ghostscript fails.
inline wxImage RenderCropped(const std::string& path, const std::string& png, int dpi, std::string& messages)
{
    const std::string twin = OwnTwin(png);
    const GhostscriptRun run =
        RunGhostscript("-dEPSCrop -sDEVICE=png16m -r" + std::to_string(dpi) + " -sOutputFile=" + twin + " " + path);
    messages = run.messages;
    wxImage image;
    if (run.ok)
        image.LoadFile(wxString::FromUTF8(twin), wxBITMAP_TYPE_PNG);
    PutInPlace(twin, png);
    return image;
}

// A letter page of a PDF or PostScript file rendered whole at dpi into png;
// an invalid image when Ghostscript fails.
inline wxImage RenderLetterPage(const std::string& path, const std::string& png, int dpi, std::string& messages)
{
    const std::string twin = OwnTwin(png);
    const GhostscriptRun run = RunGhostscript("-sDEVICE=png16m -sPAPERSIZE=letter -r" + std::to_string(dpi) +
                                              " -sOutputFile=" + twin + " " + path);
    messages = run.messages;
    wxImage image;
    if (run.ok)
        image.LoadFile(wxString::FromUTF8(twin), wxBITMAP_TYPE_PNG);
    PutInPlace(twin, png);
    return image;
}

// The texts the page shows, as Ghostscript's text extraction lays them out.
inline std::string ShownText(const std::string& path, std::string& messages)
{
    const GhostscriptRun run = RunGhostscript("-sDEVICE=txtwrite -sOutputFile=- " + path);
    messages = run.messages;
    return run.ok ? run.messages : std::string();
}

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
    const std::string twin = OwnTwin(png);
    const GhostscriptRun run = RunGhostscript("-sDEVICE=png16m -sPAPERSIZE=letter -r72 -sOutputFile=" + twin + " " + ps);
    messages = run.messages;
    return PutInPlace(twin, png) && run.ok;
}
