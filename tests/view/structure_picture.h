// The structure picture as the tests take it: drawn as the atoms window's
// paint handler draws it on a fresh memory bitmap, or written as a
// PostScript page and rendered by Ghostscript.
#pragma once

#include "output/output_hooks.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "spectra/device_drawing_gui.h"
#include "support/ghostscript.h"
#include "support/postscript_capture.h"
#include "view/structure_view.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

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

// A PostScript page of the structure as the writer frames it.
inline std::string StructurePostScriptPage(int across, int down) { return PostScriptPictureOf(0, across, down); }
