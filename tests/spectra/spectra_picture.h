// The spectra picture as the tests take it: drawn as the spectra window
// draws it on a fresh memory bitmap, or written as a PostScript page (the
// writer's prolog and page frame around the spectra hook) to read line by
// line or to render with Ghostscript.
#pragma once

#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/spectra_plot.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <string>

// White background, the whole bitmap, at dots_per_inch.
inline wxBitmap DrawSpectraPicture(int width, int height, double dots_per_inch = 96.0)
{
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        current_dc = &dc;
        PlotSpectra(kPlotDeviceContext, width, height, 0.0, dots_per_inch, 0.0);
        current_dc = nullptr;
    }
    return bitmap;
}

// Pixels of an image by what they look like.
inline bool IsRed(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
}
inline bool IsDark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
}
inline bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 240 && image.GetGreen(x, y) > 240 && image.GetBlue(x, y) > 240;
}
