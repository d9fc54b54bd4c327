// The fixed functions through which the output code asks for the picture it
// puts on a device: the structure or the spectra, by the kind of picture
// (graph_kind), and its answers. None shows a dialog.
#pragma once

#include <cstdint>
#include <functional>

class wxDC;

// Drawing hooks.
void DrawPrintPage(double width, double height);
void DrawMetafileImage(int kind, wxDC* dc, double width, double height);
// Fits the plot scale for a raster image; leaves *end_flag false; returns
// the packed plot background colour.
std::uint32_t BeginRasterImage(int kind, bool* end_flag, const void* frame);
void DrawRasterImage(int kind, double frame_height, double frame_width, int first_line);
// The page of PostScript output: the page set-up, then the structure
// (target 0) or the spectra (target 1) drawn for PostScript. The extents
// are across and down the paper in dots; the offsets are not used.
void DrawPostScriptImage(int target, double offset_across, double offset_down, double extent_across,
                         double extent_down);

// Tests check the output roads on a picture of their own: while set, the
// drawing hooks draw it in place of the structure or the spectra, for a
// plot device (0 current_dc, 2 PostScript) on a surface of width x height
// dots in the picture's own orientation.
extern std::function<void(int device, int width, int height)> picture_stand_in;

// Answers.
std::uint32_t GetPlotBackgroundRgb();
double ScalePostScriptFontHeight(double height);
bool IsThreeDMode();
int CopyThreeDWindow(wxDC* dc);

// Hooks that do nothing.
void NotifyMetafileStage(int stage);
void DrawPageOverlay();
void AdjustPostScriptFrame();
void ExtendPostScriptProlog();
void EndPostScriptProlog();
void EndPostScriptDocument();
void BeginRasterFrame();
void EndRasterImage();
void EndRasterOutput();
void PrepareScreenCopy();
void WritePenPlot();
