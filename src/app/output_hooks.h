// The fixed functions through which the output code, the import dispatcher,
// start-up and the start window ask the application for its drawing and its
// answers. None shows a dialog.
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
bool ImportMotionFile(bool file_open, bool second_flag);
int CopyThreeDWindow(wxDC* dc);
bool ShouldQuitAtStartup();
bool KeepStartWindowOpen();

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
void OnStartWindowClosing();
