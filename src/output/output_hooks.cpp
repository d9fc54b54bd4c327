/*
 * Gives the output code the picture's background colour, the raster scale fit and a few fixed
 * answers; the remaining hooks are empty, so calling them changes nothing.
 */
#include "output/output_hooks.h"

#include "base/utilities.h"
#include "output/output_state.h"
#include "view/structure_view.h"

std::function<void(int device, int width, int height)> picture_stand_in;

std::uint32_t BeginRasterImage(int, bool* end_flag, const void*)
{
    // Fits around output_center_x and output_center_y, so both must be set before this call; the
    // result stays in the shared plot_scale.
    FitPlotScale(output_center_x, output_center_y, &plot_scale);
    if (end_flag)
        *end_flag = false;
    return GetPlotBackgroundRgb();
}

std::uint32_t GetPlotBackgroundRgb()
{
    const int* rgb = AtomPlotParams.background_rgb;
    return PackRgb(rgb[0], rgb[1], rgb[2]);
}

double ScalePostScriptFontHeight(double height) { return height; }
bool IsThreeDMode() { return false; }
int CopyThreeDWindow(wxDC*) { return 0; }

void NotifyMetafileStage(int) {}
void DrawPageOverlay() {}
void AdjustPostScriptFrame() {}
void ExtendPostScriptProlog() {}
void EndPostScriptProlog() {}
void EndPostScriptDocument() {}
void BeginRasterFrame() {}
void EndRasterImage() {}
void EndRasterOutput() {}
void PrepareScreenCopy() {}
void WritePenPlot() {}
