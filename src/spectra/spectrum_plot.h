// The display-free half of the spectrum plot: what PlotSpectra
// (spectra/spectra_plot.h) draws, in device units. Up to five panels
// stacked from the top (infrared, Raman, NRVS, IXS, energy distribution),
// each with a curve broadened on a wavenumber grid, a stick per mode and
// the observed spectrum; a wavenumber axis above and below; the title and
// the legend lines. The drawing code emits these lines and texts for the
// device context or as PostScript.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Written by every plot: the left margin (device units) and the largest
// values of the computed curves, by SpectrumPanel (0 for a curve that was
// not computed). The spectra window maps a click back to a wavenumber with
// the margin and SpectraPlotParams.horizontal_scale.
enum SpectrumPanel { kIrPanel = 0, kRamanPanel = 1, kNrvsPanel = 2, kPedPanel = 3, kIxsPanel = 4 };
constexpr int kSpectrumPanels = 5;
extern int spectra_plot_left;
extern double spectra_curve_maxima[kSpectrumPanels];

// The IXS results that the plot draws, 1-based as the IXS calculation
// leaves them: intensities by position p in the mode list of isotope
// configuration 0 (mode_order[0][p - 1]), frequencies by mode number. Null
// tables draw no IXS lines. The program points them at the IXS results.
struct IxsPlotTables {
    const std::vector<double>* intensities = nullptr;
    const std::vector<double>* mode_frequencies = nullptr;
};
extern IxsPlotTables ixs_plot_tables;

// The curves on the grid.
enum SpectrumCurve {
    kIrCurve = 0,
    kRamanCurve,
    kDepolarizedRamanCurve,   // the Raman curve weighted by the depolarisation ratios
    kNrvsCurve,
    kIxsCurve,
    kPedCurve0,               // kPedCurve0 + g for PED group g (0-3)
    kPlotCurveCount = kPedCurve0 + 4,
};

struct DevicePoint {
    int x = 0, y = 0;
};
struct DeviceLine {
    DevicePoint from, to;
};
// A point of an observed curve before rounding, in device units.
struct ExactPoint {
    double x = 0.0, y = 0.0;
};

// A mode's line: its frequency (cm-1) and the height of its stick in the
// panel's intensity units.
struct ModeLine {
    double frequency = 0.0;
    double height = 0.0;
};

struct SpectrumPlot {
    // The call.
    int device = 0;
    int width = 0, height = 0, offset = 0;
    double dots_per_inch = 96.0;

    // Panels: counted in the layout (selected when the plot began) and
    // computed (also every panel when printing all of them).
    bool counted[kSpectrumPanels] = {};
    bool computed[kSpectrumPanels] = {};
    int nrvs_orientation = -1;   // the shown orientation, -1 none
    bool nrvs_observed = false;  // the shown orientation has observed points
    bool bars_only = false;      // NRVS and IXS as sticks only

    // Text and ticks: the text's size (device units, unrounded) and its
    // font height (the size truncated).
    double text_size = 0.0;
    int font_height = 0, line_spacing = 0, half_spacing = 0;
    int tick = 0, minor_tick = 0;

    // Layout: the panels lie between top and bottom; base[panel] is where
    // the panel's curve is 0.
    int top = 0, bottom = 0, left = 0;
    double panel_height = 0.0, amplitude = 0.0;
    int base[kSpectrumPanels] = {};

    // Wavenumbers: the range, device units per cm-1, the grid step (cm-1:
    // 1, 2 or 4 by the range, halved until it is at most a fifth of the
    // narrowest line's half width, so that every band is drawn to within
    // 1 % of its height) and the number of grid intervals K (K + 1 grid
    // points). Without a range (minimum not below maximum) or without room
    // between the margins nothing but the frame is drawn.
    double minimum = 0.0, maximum = 0.0, scale = 0.0, step = 1.0;
    int intervals = 0;
    bool has_range = false;

    // The curves (K + 1 values each, empty when not computed), their
    // maxima as drawn (user maxima and the bars-only NRVS maximum applied),
    // the smallest PED value, and which curves are empty.
    std::vector<double> curves[kPlotCurveCount];
    double maxima[kSpectrumPanels] = {};
    double ped_minimum = 0.0;
    bool empty[kSpectrumPanels] = {true, true, true, true, true};

    // The sticks of each panel (no PED sticks): modes not skipped.
    std::vector<ModeLine> lines[kSpectrumPanels];
};

// Takes the settings and selections, applies the zero defaults, lays out
// the panels, takes every mode's intensity and broadens the curves, and
// writes what a plot writes (SpectraPlotParams.horizontal_scale and the
// defaults, spectra_plot_left, spectra_curve_maxima, nrvs_curve_index,
// ped_fcons_changed when no PED group has a force constant, the NRVS scale
// of the shown orientation). Device 0 draws on a device context, 2 writes
// PostScript (texts stand on their base line there).
SpectrumPlot ComputeSpectrumPlot(int device, int width, int height, double dots_per_inch, int offset);
// Its layout alone, as ComputeSpectrumPlot lays it out (selections, text
// size, margins, the horizontal scale), without the curves and without
// writing what a plot writes.
SpectrumPlot LayOutSpectrumPlot(int device, int width, int height, double dots_per_inch, int offset);

// The text size (device units) and what follows from it: the font
// height, the line spacing, the panels' top under the header lines (as
// many as there are before breaking) and their bottom above the axis
// labels, and the panels between them.
void SetTextSize(SpectrumPlot& plot, double size);
// The height of the box between the two axis lines, which holds the
// panels.
int PanelBoxHeight(const SpectrumPlot& plot);

// x of a wavenumber, and of grid point i (0 to K).
int PlotX(const SpectrumPlot& plot, double wavenumber);
int GridX(const SpectrumPlot& plot, int i);

// Whether the panel is drawn: computed and not empty, with a range.
bool PanelDrawn(const SpectrumPlot& plot, int panel);

// The curve as a polyline on its panel, scaled as drawn; empty when the
// curve is not drawn (bars only for NRVS and IXS).
std::vector<DevicePoint> CurvePolyline(const SpectrumPlot& plot, int curve);

// The sticks of a panel from its base line, for modes within the range.
std::vector<DeviceLine> PanelSticks(const SpectrumPlot& plot, int panel);

// The observed curve of kind (0 infrared, 1 Raman, 2 NRVS, 3 IXS) as
// offsets from (left, base), unrounded: the points whose wavenumber lies
// within the plotted range, with the curve's scaling (the NRVS values
// scaled by GetScaledObservedNrvs and divided by nrvs_maximum). Infrared,
// Raman and NRVS come from the current configuration, IXS from
// configuration 0. Empty when the curve has no points or no positive
// scale. The range and SpectraPlotParams.horizontal_scale are those of the
// last plot.
std::vector<ExactPoint> ObservedCurve(int kind, double amplitude, double nrvs_maximum);
// Whether a panel has an observed curve to draw.
bool HasObservedCurve(const SpectrumPlot& plot, int panel);

// A curve cut into dashes of on device units separated by gaps of off,
// measured along the curve, starting with a dash at its first point. A
// dash period below one device unit gives the whole curve as one dash.
std::vector<std::vector<ExactPoint>> SplitIntoDashes(const std::vector<ExactPoint>& curve, double on, double off);

// One tick of the axis: its x, its number counted from the axis's zero
// (the value is number x 100 cm-1, or number x 10 of the other unit) and
// its label.
struct AxisTick {
    int x = 0;
    int number = 0;
    std::string label;
};
std::vector<AxisTick> AxisTicks(const SpectrumPlot& plot);

// A tick's label across the axis, centred on the tick: from x - half to
// x + half, half being half the label's width rounded up, so that the span
// holds the label whether it is placed at x - width / 2 in whole device
// units or exactly.
struct AxisLabelSpan {
    int number = 0;
    int left = 0, right = 0;
};
AxisLabelSpan LabelSpan(const AxisTick& tick, int width);
// Every how many ticks the axis carries a label: the first k of 1, 2, 5,
// 10, 20, 50 ... for which the labels of the ticks whose number is a
// multiple of k leave at least gap device units between neighbours, so
// that they read and stand at round values. spans in the order of the
// ticks.
int AxisLabelStride(const std::vector<AxisLabelSpan>& spans, int gap);
// Which ticks carry their label, given the width of each label on the
// device being drawn: a label that would run out of the picture (0 to the
// plot's width less reserved at its right) is left out, the others at
// every k-th tick as above, with an em (the font height) between
// neighbours.
std::vector<bool> LabelledAxisTicks(const SpectrumPlot& plot, const std::vector<AxisTick>& ticks,
                                    const std::vector<int>& widths, int reserved = 0);
// The unit of the axis numbers: "cm-1", or "meV" on the second scale.
std::string AxisUnit();
// Where the unit of width stands on the labels' line, at the picture's
// right edge: its span, which the tick labels leave free.
AxisLabelSpan AxisUnitSpan(const SpectrumPlot& plot, int width);
// Length of the two axis lines from the left margin.
int AxisLength(const SpectrumPlot& plot);
// y of the tick labels' centre line.
int AxisLabelY(const SpectrumPlot& plot);

// A line of text at (left + x, y), in black (colour -1) or the colour of
// PED group colour.
struct PlotText {
    std::string text;
    int y = 0;
    int colour = -1;
    // Offsets into text where the line may be broken when it does not fit:
    // the blanks before each field after the first.
    std::vector<std::size_t> breaks;
    int x = 0;
};
// The width of a text as drawn on the device being drawn, in device units.
using TextWidth = std::function<int(const std::string&)>;
// The texts of the PED panel (the message, or the maximum and a line per
// group), inside the panel: below the line above it and above its base
// line, so clear of the axes, their ticks and numbers. Where the plot
// places them when they fit there; from the panel's top when the panel is
// too low for that; side by side from there, each line after the one
// before on the same row as far as the room goes, when it is lower still;
// and when even that does not fit, the rows that do. Lines too wide for
// the room are broken. Without a measure nothing is broken or set side by
// side.
std::vector<PlotText> PedTexts(const SpectrumPlot& plot, const TextWidth& width = TextWidth());
// Whether the PED texts fit their panel whole.
bool PedTextsFit(const SpectrumPlot& plot, const TextWidth& width);
// The title and the legend lines; species_label gives the short label of a
// species number (blanks trimmed).
std::vector<PlotText> LegendTexts(const SpectrumPlot& plot, const std::function<std::string(int)>& species_label);

// A line broken into lines no wider than room: between fields at breaks,
// as many fields on a line as fit; a field wider than room by itself
// between its words, and a word wider than room between its characters.
// Blanks that begin a new line are left out. The line whole when it fits,
// or without a measure or room.
std::vector<std::string> BreakTextLine(const std::string& text, const std::vector<std::size_t>& breaks, int room,
                                       const TextWidth& width);
// The room for a line of text: from the left margin to as far from the
// right edge, where the axis lines end.
int TextRoom(const SpectrumPlot& plot);
// Texts broken to fit the room, each line after a broken one moved down by
// the lines it took.
std::vector<PlotText> FitTexts(const SpectrumPlot& plot, const std::vector<PlotText>& texts, const TextWidth& width);
// The title and the legend lines fitted to the room, and the panels moved
// down under the lines that breaking added: the header as drawn.
std::vector<PlotText> FitLegend(SpectrumPlot& plot, const std::function<std::string(int)>& species_label,
                                const TextWidth& width);
// The header as FitLegend fits it, at the plot's text size or, where the
// header lines and the axis labels would leave the panels' box less than
// half the picture's height, a field of the header would break or the PED
// texts would not fit their panel, at the largest size down to 4 points
// (by steps of a tenth) at which they leave it that much, every field fits
// and the PED texts fit. width_at gives the
// measure of the text at a size; the plot keeps the size chosen.
std::vector<PlotText> FitHeader(SpectrumPlot& plot, const std::function<std::string(int)>& species_label,
                                const std::function<TextWidth(double size)>& width_at);

// Whether every field of the header lines (every word of a line without
// fields, the title) is no wider than the room, so that lines break only
// between them.
bool HeaderFieldsFit(const SpectrumPlot& plot, const std::vector<PlotText>& header, const TextWidth& width);
// Whether a plot laid out and fitted (FitHeader) holds its text and axes
// readably: its header leaves the panels half the height, no field of a
// header line is wider than the room (so no line breaks inside a field),
// the ticks of the axis stand apart, and at least two of them carry their
// number with the unit beside them. header holds the header's lines
// before fitting (LegendTexts), width the text's measure at the plot's
// size.
bool SpectrumPlotHolds(const SpectrumPlot& plot, const std::vector<PlotText>& header, const TextWidth& width);
