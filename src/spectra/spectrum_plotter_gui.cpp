// The spectrum plotter: draws the picture that spectrum_plot lays out,
// through the device functions, on the device context in current_dc or as
// PostScript.
#include "spectra/spectra_plot.h"

#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "engine/symmetry_analysis.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/observed_reader.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/spectrum_plot.h"

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The pens of one plot (device 0): curves and sticks, observed curves, and
// the four PED curves.
struct PlotPens {
    // A pen in ped belongs to the PED group of the same index, the index that also picks its row
    // in ped_colours and its curve kPedCurve0 + g.
    wxPen base, observed, ped[kPedCurves];
};

PlotPens MakePens(double dots_per_inch)
{
    // The line width times dots per inch gives device units, so the setting is in inches: 0.01 at
    // 96 dots per inch is 0.96 and rounds to 1, at 600 it is 6. A width of 0.002 at 96 would round
    // to 0 and is lifted to 1.
    const int width = std::max(1, RoundHalfAway(SpectraPlotParams.drawing_line_width * dots_per_inch));
    PlotPens pens;
    pens.base = wxPen(*wxBLACK, width, wxPENSTYLE_SOLID);
    // A wxPen copy shares its data until one of them is changed, so setting the colour of a copy
    // leaves base black.
    pens.observed = pens.base;
    pens.observed.SetColour(output_monochrome ? *wxBLACK : *wxRED);
    // Black and white has no colour: the PED curves are black too.
    for (int g = 0; g < kPedCurves && !output_monochrome; ++g) {
        const int* rgb = SpectraPlotParams.ped_colours[g];
        pens.ped[g] = pens.base;
        pens.ped[g].SetColour(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                              static_cast<unsigned char>(rgb[2]));
    }
    // The loop above does not run in monochrome, which leaves the PED pens default-constructed and
    // without a usable style; this fills them in.
    if (output_monochrome)
        std::fill(std::begin(pens.ped), std::end(pens.ped), pens.base);
    return pens;
}

// The size of the PostScript font, in dots.
double PostScriptFontSize(const SpectrumPlot& plot) { return plot.text_size; }

// Selects the font at the size the plot holds now, so it has to run after FitHeader, which may
// change that size. DeviceTextWidth and the label drawing on a device context rely on the font
// chosen here. PostScript takes the unrounded text_size, the device context the truncated
// font_height.
void SetUpText(int device, const SpectrumPlot& plot)
{
    const PlotFont& font = SpectraPlotParams.font;
    if (device == kPlotDevicePostScript) {
        PsWriteLine(FormatString("/%s findfont %f scalefont setfont", kPsPageFont, PostScriptFontSize(plot)));
        return;
    }
    if (!current_dc)
        return;
    current_dc->SetFont(FontOfDeviceHeight(font.face, plot.font_height, *current_dc));
    current_dc->SetTextForeground(*wxBLACK);
    // With a transparent background a text does not wipe out the lines it crosses.
    current_dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

DevicePoint Rounded(const ExactPoint& point) { return {RoundHalfAway(point.x), RoundHalfAway(point.y)}; }

// The default also catches the PED panel, which has no observed kind of its own; DrawPanel returns
// before it could ask for one.
int ObservedKind(int panel)
{
    switch (panel) {
    case kIrPanel: return kObservedInfrared;
    case kRamanPanel: return kObservedRaman;
    case kNrvsPanel: return kObservedNrvs;
    default: return kObservedIxs;
    }
}

// Switches to the observed pen and back to base, so that the panel drawn next starts in black.
// Dashes are used only in monochrome, where colour cannot set the observed curve apart from the
// computed one.
void DrawObserved(const SpectrumPlot& plot, int panel, const PlotPens& pens)
{
    const int device = plot.device;
    const int base = plot.base[panel];
    const double nrvs_maximum = plot.maxima[kNrvsPanel];
    DeviceSetPen(device, true, pens.observed, 255, 0, 0);
    if (output_monochrome && NrvsParameters.use_dashes) {
        DrawObservedSpectrum(ObservedKind(panel), device, base, plot.left, plot.amplitude, nrvs_maximum,
                             plot.dots_per_inch);
    } else {
        const std::vector<ExactPoint> curve = ObservedCurve(ObservedKind(panel), plot.amplitude, nrvs_maximum);
        std::vector<DevicePoint> points;
        points.reserve(curve.size());
        // The offsets are rounded before the whole-number origin is added: an x offset of 12.5
        // with left at 50 becomes 13 and lands on 63.
        for (const ExactPoint& p : curve)
            points.push_back({plot.left + RoundHalfAway(p.x), base + RoundHalfAway(p.y)});
        DeviceDrawPolyline(device, points);
    }
    DeviceSetPen(device, true, pens.base, 0, 0, 0);
}

// Draws the four panels that have sticks and possibly an observed curve. The PED panel leaves
// through the default case because DrawPedCurves handles its colours.
void DrawPanel(const SpectrumPlot& plot, int panel, const PlotPens& pens)
{
    if (!PanelDrawn(plot, panel))
        return;
    const int device = plot.device;
    switch (panel) {
    case kIrPanel: DeviceDrawPolyline(device, CurvePolyline(plot, kIrCurve)); break;
    case kRamanPanel:
        DeviceDrawPolyline(device, CurvePolyline(plot, kRamanCurve));
        DeviceDrawPolyline(device, CurvePolyline(plot, kDepolarizedRamanCurve));
        break;
    case kNrvsPanel: DeviceDrawPolyline(device, CurvePolyline(plot, kNrvsCurve)); break;
    case kIxsPanel: DeviceDrawPolyline(device, CurvePolyline(plot, kIxsCurve)); break;
    default: return;
    }
    // For a bars-only NRVS or IXS panel the polyline above is empty, so these sticks are then the
    // whole computed picture.
    for (const DeviceLine& stick : PanelSticks(plot, panel))
        DeviceDrawLine(device, stick.from.x, stick.from.y, stick.to.x, stick.to.y);
    if (HasObservedCurve(plot, panel))
        DrawObserved(plot, panel, pens);
}

void DrawPedCurves(const SpectrumPlot& plot, const PlotPens& pens)
{
    if (!PanelDrawn(plot, kPedPanel))
        return;
    const int device = plot.device;
    // What is drawn so far is stroked in its own colour before the groups'
    // colours take over the current colour.
    if (device == kPlotDevicePostScript) {
        PsStroke();
        PsNewPath();
    }
    // Runs from the last group down to group 0, so where curves overlap the lower-numbered group
    // ends up on top. Groups without force constants are passed over.
    for (int g = kPedCurves - 1; g >= 0; --g) {
        if (ped_curve_fcon_counts[g] <= 0)
            continue;
        const int* rgb = SpectraPlotParams.ped_colours[g];
        DeviceSetPen(device, false, pens.ped[g], rgb[0], rgb[1], rgb[2]);
        DeviceDrawPolyline(device, CurvePolyline(plot, kPedCurve0 + g));
        if (device == kPlotDevicePostScript) {
            // PostScript paints a whole path in the colour current at the stroke, so each group is
            // stroked before the next one sets its colour.
            PsStroke();
            PsNewPath();
        }
    }
    DeviceSetPen(device, false, pens.base, 0, 0, 0);
}

// The width of a text on the device being drawn at a text size: the
// device context's own measure (the font of that size selected), or the
// PostScript font's advance widths.
TextWidth DeviceTextWidthAt(int device, double size)
{
    // The PostScript measure keeps its own size and stays valid whatever is measured later. Widths
    // are rounded up, 41.2 to 42, so a text is not taken to be narrower than it is.
    if (device == kPlotDevicePostScript)
        return [size](const std::string& text) { return static_cast<int>(std::ceil(PsTextWidth(text, size))); };
    // The font is selected here, once, and not inside the returned function, which measures with
    // whatever font the context holds when it is called. Asking for another size therefore changes
    // what an earlier measure returns. current_dc must not be null.
    current_dc->SetFont(FontOfDeviceHeight(SpectraPlotParams.font.face, static_cast<int>(size), *current_dc));
    return [](const std::string& text) {
        wxCoord w = 0, h = 0;
        current_dc->GetTextExtent(FromBytes(text), &w, &h);
        return static_cast<int>(w);
    };
}

// The same at the plot's text size (its font selected).
TextWidth DeviceTextWidth(const SpectrumPlot& plot)
{
    // On a device context this selects nothing itself: SetUpText must have run since the last call
    // of DeviceTextWidthAt.
    if (plot.device == kPlotDevicePostScript)
        return DeviceTextWidthAt(plot.device, PostScriptFontSize(plot));
    return [](const std::string& text) {
        wxCoord w = 0, h = 0;
        current_dc->GetTextExtent(FromBytes(text), &w, &h);
        return static_cast<int>(w);
    };
}

// The width of each tick's label on the device being drawn.
std::vector<int> LabelWidths(const SpectrumPlot& plot, const std::vector<AxisTick>& ticks)
{
    const TextWidth width = DeviceTextWidth(plot);
    std::vector<int> widths;
    widths.reserve(ticks.size());
    for (const AxisTick& tick : ticks)
        widths.push_back(width(tick.label));
    return widths;
}

// A label centred on x on the labels' line.
void DrawAxisLabel(const SpectrumPlot& plot, const std::string& label, int x, int label_y)
{
    if (plot.device == kPlotDevicePostScript) {
        // The prolog's lab centres the label on its point.
        if (PostScriptSettings.portrait)
            PsWriteLine(FormatString("(%s) %d %d lab", label.c_str(), label_y, x));
        else
            PsWriteLine(FormatString("(%s) %d %d lab", label.c_str(), plot.half_spacing + 10 - plot.offset, x));
        return;
    }
    wxCoord w = 0, h = 0;
    current_dc->GetTextExtent(FromBytes(label), &w, &h);
    // Halving in whole units puts a label 31 wide at x 200 from 185 to 216, inside the span of 184
    // to 216 that LabelSpan reserves with its half rounded up.
    DrawTextOn(*current_dc, FromBytes(label), x - w / 2, label_y - h / 2);
}

void DrawAxis(const SpectrumPlot& plot)
{
    const int device = plot.device;
    if (device != kPlotDevicePostScript && !current_dc)
        return;
    // The axis lines lie one tick length outside the panels, and the tick marks below run from
    // them back towards the panels.
    const int upper = plot.top - plot.tick, lower = plot.bottom + plot.tick;
    const int label_y = AxisLabelY(plot);
    const std::vector<AxisTick> ticks = AxisTicks(plot);
    const std::vector<int> widths = LabelWidths(plot, ticks);
    // The numbers' unit stands at the right end of their line, which the
    // numbers leave free.
    const std::string unit = AxisUnit();
    // The room reserved for the unit reaches from its left edge to the picture's edge, plus an em.
    // With a width of 800, the unit starting at 760 and a font height of 12, 52 units are reserved
    // and tick labels must end by 748.
    const AxisLabelSpan unit_span = AxisUnitSpan(plot, DeviceTextWidth(plot)(unit));
    // A label at every tick runs into its neighbours on a narrow picture:
    // only every k-th carries one.
    const std::vector<bool> labelled =
        LabelledAxisTicks(plot, ticks, widths, plot.width - unit_span.left + std::max(1, plot.font_height));
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const AxisTick& tick = ticks[i];
        DeviceDrawLine(device, tick.x, upper, tick.x, upper + plot.minor_tick);
        DeviceDrawLine(device, tick.x, lower, tick.x, lower - plot.minor_tick);
        if (device == kPlotDevicePostScript)
            PsStroke();
        if (labelled[i])
            DrawAxisLabel(plot, tick.label, tick.x, label_y);
    }
    // DrawAxisLabel centres on its x, hence the middle of the span. An axis without ticks has no
    // numbers and so gets no unit.
    if (!ticks.empty())
        DrawAxisLabel(plot, unit, (unit_span.left + unit_span.right) / 2, label_y);
    const int length = AxisLength(plot);
    if (length <= 0)
        return;
    DeviceDrawLine(device, plot.left, upper, plot.left + length, upper);
    DeviceDrawLine(device, plot.left, lower, plot.left + length, lower);
    if (device == kPlotDevicePostScript)
        PsStroke();
}

// A colour set for one text stays current for those after it until another coloured text or the
// end of the list, so black texts belong before coloured ones.
void DrawTexts(const SpectrumPlot& plot, const std::vector<PlotText>& texts)
{
    bool coloured = false;
    for (const PlotText& text : texts) {
        if (text.colour >= 0 && text.colour < kPedCurves && !output_monochrome) {
            const int* rgb = SpectraPlotParams.ped_colours[text.colour];
            DeviceSetColour(plot.device, rgb[0], rgb[1], rgb[2]);
            coloured = true;
        }
        DeviceDrawText(plot.device, text.text, plot.left + text.x, text.y);
    }
    // Back to black, because the legend is drawn by a further call after the PED texts.
    if (coloured)
        DeviceSetColour(plot.device, 0, 0, 0);
}

std::string SpeciesLabel(int species)
{
    if (species < 0 || species > kMaxSpecies)
        return std::string();
    const char* label = species_short_labels[species];
    // The length is bounded by the size of a table entry, so a label that fills its entry without
    // a terminating zero is not read past its end.
    return std::string(label, strnlen(label, sizeof species_short_labels[0]));
}

} // namespace

// Draws with the pen already set by the caller, as DrawObserved does.
void DrawObservedSpectrum(int kind, int device, int base, int left, double amplitude, double nrvs_maximum,
                          double dots_per_inch)
{
    // Keeping the ratio within 0 to 1 stops the gap from turning negative. A dash_length of 0.2
    // with ratio 0.6 at 100 dots per inch gives dashes of 12 units and gaps of 8.
    const double ratio = std::clamp(dash_ratio, 0.0, 1.0);
    const double on = dash_length * ratio * dots_per_inch;
    const double off = dash_length * dots_per_inch - on;
    std::vector<ExactPoint> curve = ObservedCurve(kind, amplitude, nrvs_maximum);
    for (ExactPoint& p : curve) {
        p.x += left;
        p.y += base;
    }
    // The curve is cut while still unrounded, so that rounding to device units does not add up
    // along the dashes.
    for (const std::vector<ExactPoint>& dash : SplitIntoDashes(curve, on, off)) {
        if (device != kPlotDevicePostScript) {
            std::vector<DevicePoint> points;
            points.reserve(dash.size());
            for (const ExactPoint& p : dash)
                points.push_back(Rounded(p));
            DeviceDrawPolyline(device, points);
            continue;
        }
        // Starting at the second point means that a dash of a single point draws nothing in
        // PostScript.
        for (std::size_t i = 1; i < dash.size(); ++i) {
            const DevicePoint a = Rounded(dash[i - 1]), b = Rounded(dash[i]);
            DeviceDrawLine(device, a.x, a.y, b.x, b.y);
            PsStroke();
        }
    }
}

// Computes the plot, fits the header and places the PED texts, in that order, since fitting can
// change the text size and move the panels. Without a device context both lists come back empty,
// but the values that ComputeSpectrumPlot writes are updated all the same.
SpectrumPlot DrawnSpectrumPlot(int device, double width, double height, double dots_per_inch, double offset,
                               std::vector<PlotText>& header, std::vector<PlotText>& ped_texts)
{
    const int h = RoundHalfAway(height);
    spectra_plot_height = h;
    SpectrumPlot plot = ComputeSpectrumPlot(device, RoundHalfAway(width), h, dots_per_inch, RoundHalfAway(offset));
    header.clear();
    ped_texts.clear();
    if (device != kPlotDevicePostScript && !current_dc)
        return plot;
    // Header lines too wide for the picture are broken on the device's own
    // measure; the panels move down under the lines that adds, and a small
    // picture takes a smaller text.
    header = FitHeader(plot, SpeciesLabel, [device](double size) { return DeviceTextWidthAt(device, size); });
    // Fitting may have left the font of some trial size selected, so the chosen one is set before
    // the PED texts are measured.
    SetUpText(device, plot);
    ped_texts = PedTexts(plot, DeviceTextWidth(plot));
    return plot;
}

void PlotSpectra(int device, double width, double height, double, double dots_per_inch, double offset)
{
    std::vector<PlotText> legend, ped_texts;
    const SpectrumPlot plot = DrawnSpectrumPlot(device, width, height, dots_per_inch, offset, legend, ped_texts);
    if (device != kPlotDevicePostScript && !current_dc)
        return;
    const PlotPens pens = MakePens(dots_per_inch);
    if (device == kPlotDevicePostScript) {
        // PostScript takes a fractional width, unlike the pens, but is held to at least one unit
        // as they are.
        PsSetLineWidth(std::max(1.0, dots_per_inch * SpectraPlotParams.drawing_line_width));
        PsSetGray(0.0);
        PsNewPath();
    } else {
        DeviceSetPen(device, false, pens.base, 0, 0, 0);
    }
    // The order is that of the stacking and not of the enum, where PED comes before IXS. PED
    // follows separately because it strokes each group in its own colour, and the texts come last,
    // over the lines.
    for (int panel : {kIrPanel, kRamanPanel, kNrvsPanel, kIxsPanel})
        DrawPanel(plot, panel, pens);
    DrawPedCurves(plot, pens);
    DrawAxis(plot);
    DrawTexts(plot, ped_texts);
    DrawTexts(plot, legend);
}

// Tries the layout at a given size without drawing it. Without a device context there is nothing
// to measure with, and the answer is true. On a device context the font of the last measure stays
// selected.
bool SpectraFrameHolds(int device, int width, int height, double dots_per_inch)
{
    if (device != kPlotDevicePostScript && !current_dc)
        return true;
    // The layout that PlotSpectra draws, fitted the same way; the font
    // height it notes is put back.
    const int noted_height = SpectraPlotParams.font.device_height;
    SpectrumPlot plot = LayOutSpectrumPlot(device, width, height, dots_per_inch, 0);
    FitHeader(plot, SpeciesLabel, [device](double size) { return DeviceTextWidthAt(device, size); });
    // The legend is built again because FitHeader returns lines already broken, while the check
    // needs them whole. The plot by now holds the fitted text size, so lines and measure agree.
    const bool holds =
        SpectrumPlotHolds(plot, LegendTexts(plot, SpeciesLabel), DeviceTextWidthAt(device, plot.text_size));
    SpectraPlotParams.font.device_height = noted_height;
    return holds;
}
