// The hooks that draw: printed pages, metafile pictures and raster bands.
#include "output/output_hooks.h"

#include "base/utilities.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/spectra_plot.h"
#include "view/structure_view.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <cmath>

namespace {

// The plot background brush: white for black-and-white output.
wxBrush BackgroundBrush()
{
    if (output_monochrome)
        return *wxWHITE_BRUSH;
    const int* rgb = AtomPlotParams.background_rgb;
    return wxBrush(wxColour(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                            static_cast<unsigned char>(rgb[2])));
}

void FillWhite(wxDC& dc, int width, int height)
{
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(0, 0, width, height);
}

// Makes dc the current device context for the scope and puts the previous
// one back afterwards (the caller owns dc).
class CurrentDcScope {
public:
    explicit CurrentDcScope(wxDC* dc) : previous_(current_dc) { current_dc = dc; }
    ~CurrentDcScope() { current_dc = previous_; }

private:
    wxDC* previous_;
};

} // namespace

void DrawPrintPage(double width, double height)
{
    plot_centre_x = width / 2.0;
    plot_centre_y = height / 2.0;
    if (picture_stand_in) {
        if (current_dc)
            FillWhite(*current_dc, static_cast<int>(width), static_cast<int>(height));
        picture_stand_in(kPlotDeviceContext, static_cast<int>(width), static_cast<int>(height));
        return;
    }
    if (graph_kind == 0) {
        FitPlotScale(plot_centre_x, plot_centre_y, &plot_scale);
        drawing_area_height = RoundHalfAway(2.0 * plot_centre_y);
        DrawStructure(0, 0);
    } else if (graph_kind == 3) {
        int w = static_cast<int>(2.0 * plot_centre_x);
        int h = static_cast<int>(2.0 * plot_centre_y);
        if (current_dc)
            FillWhite(*current_dc, w, h);
        PlotSpectra(0, w, h, 0.0, output_dots_per_inch, 0.0);
    }
}

void DrawMetafileImage(int kind, wxDC* dc, double width, double height)
{
    if (!dc)
        return;
    CurrentDcScope scope(dc);
    plot_centre_x = width / 2.0;
    plot_centre_y = height / 2.0;
    if (picture_stand_in) {
        FillWhite(*dc, static_cast<int>(width), static_cast<int>(height));
        picture_stand_in(kPlotDeviceContext, static_cast<int>(width), static_cast<int>(height));
        return;
    }
    if (kind != 0) {
        FillWhite(*dc, static_cast<int>(width), static_cast<int>(height));
        PlotSpectra(0, width, height, 0.0, MetafileSettings.dots_per_inch, 0.0);
        return;
    }
    drawing_area_height = static_cast<int>(height);
    FitPlotScale(width / 2.0, height / 2.0, &plot_scale);
    dc->SetBrush(BackgroundBrush());
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->DrawRectangle(0, 0, static_cast<int>(width), static_cast<int>(height));
    DrawStructure(0, 0);
}

void DrawRasterImage(int kind, double frame_height, double frame_width, int first_line)
{
    if (!output_hdc)
        return;
    CurrentDcScope scope(output_hdc);
    plot_centre_x = output_center_x;
    plot_centre_y = output_center_y;
    int w = static_cast<int>(frame_width), h = static_cast<int>(frame_height);
    if (picture_stand_in) {
        // The band shows the rows from first_line on.
        FillWhite(*output_hdc, w, h);
        output_hdc->SetDeviceOrigin(0, -first_line);
        picture_stand_in(kPlotDeviceContext, w, h);
        output_hdc->SetDeviceOrigin(0, 0);
        return;
    }
    if (kind != 0) {
        FillWhite(*output_hdc, w, h);
        PlotSpectra(0, frame_width, frame_height, 0.0, RasterSettings.dots_per_inch, -first_line);
        return;
    }
    // The caption stands at the foot of the whole picture, which lies
    // first_line rows above this band's top.
    drawing_area_height = h - first_line;
    output_hdc->SetBrush(BackgroundBrush());
    output_hdc->SetPen(*wxTRANSPARENT_PEN);
    output_hdc->DrawRectangle(0, 0, w, h);
    // The picture is fitted to the whole frame; the centres of a band are
    // moved, so it must not be fitted again to the band.
    FitStructureToFrame(frame_width / 2.0, frame_height / 2.0);
    plot_scale_held = 1;
    DrawStructure(0, 0);
    plot_scale_held = 0;
}

void DrawPostScriptImage(int target, double, double, double extent_across, double extent_down)
{
    SetupPsPage(extent_down, extent_across);
    if (picture_stand_in) {
        const int across = RoundHalfAway(extent_across), down = RoundHalfAway(extent_down);
        output_portrait = PostScriptSettings.portrait;
        spectra_plot_height = output_portrait ? down : across;
        picture_stand_in(kPlotDevicePostScript, output_portrait ? across : down, spectra_plot_height);
        return;
    }
    if (target == 0) {
        output_portrait = PostScriptSettings.portrait;
        // Crosswise: the renderer turns them back into the PostScript centres.
        plot_centre_y = extent_across / 2.0;
        plot_centre_x = extent_down / 2.0;
        drawing_area_height = static_cast<int>(extent_down);
        spectra_plot_height = RoundHalfAway(extent_down);
        DrawStructure(PostScriptSettings.background, kPlotDevicePostScript);
        return;
    }
    const int across = RoundHalfAway(extent_across), down = RoundHalfAway(extent_down);
    if (PostScriptSettings.portrait)
        PlotSpectra(kPlotDevicePostScript, across, down, 0.0, PostScriptSettings.dots_per_inch, 0.0);
    else
        PlotSpectra(kPlotDevicePostScript, down, across, 0.0, PostScriptSettings.dots_per_inch, 0.0);
}
