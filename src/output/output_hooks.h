// The fixed functions through which the output code asks for the picture it
// puts on a device: the structure or the spectra, by the kind of picture
// (graph_kind), and its answers. None shows a dialog.
#pragma once

#include <cstdint>

class wxDC;

// Drawing hooks.
void DrawPrintPage(double width, double height);
void DrawMetafileImage(int kind, wxDC* dc, double width, double height);
// Fits the plot scale for a raster image; leaves *end_flag false; returns
// the packed plot background colour.
std::uint32_t BeginRasterImage(int kind, bool* end_flag, const void* frame);
void DrawRasterImage(int kind, double frame_height, double frame_width, int first_line);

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
