// The structure picture drawn as the atoms window's paint handler draws it
// (background first, centred, the whole height) on a fresh memory bitmap.
#pragma once

#include "output/output_state.h"
#include "spectra/device_drawing_gui.h"
#include "view/structure_view.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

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
