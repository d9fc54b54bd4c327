// The spectra picture without a display: the grid and the layout in device
// units, the zero defaults, the curves against sums written out from the
// line's definition, the infrared transmission scale, the legends word for
// word, the axis ticks of both units, the observed curves, the dashes, the
// PED texts, bars only, the IXS panel and a plot without a range.
#include "spectra/spectrum_plot.h"

#include "spectra/line_shapes.h"
#include "spectra/mode_intensities.h"
#include "spectra/observed_reader.h"
#include "spectra/spectra_results.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const std::vector<PlotText>& texts)
{
    std::vector<std::string> out;
    for (const PlotText& t : texts)
        out.push_back(t.text);
    return out;
}

std::string Species(int s)
{
    switch (s) {
    case 2: return " Eu ";
    case 3: return "B1  ";
    default: return "A1  ";
    }
}

class SpectrumPlotTest : public SpectraPictureTest {
protected:
    // The window at 96 dpi: 1078 wide (one wavenumber per pixel over
    // 0-1000), 600 high.
    SpectrumPlot Screen(int width = 1078, int height = 600) { return ComputeSpectrumPlot(0, width, height, 96.0, 0); }
    void Range(double minimum, double maximum)
    {
        SpectraPlotParams.min_wavenumber = minimum;
        SpectraPlotParams.max_wavenumber = maximum;
    }
};

} // namespace

TEST_F(SpectrumPlotTest, GridStepFollowsTheRangeAndTheNarrowestLine)
{
    // Lines wide enough for every step: the step of the range.
    SpectraPlotParams.ir_line_width = SpectraPlotParams.raman_line_width = 30.0;
    struct Case {
        double range, step;
        int intervals;
    } cases[] = {{1000.0, 1.0, 1000}, {1000.5, 2.0, 500}, {2000.0, 2.0, 1000}, {2000.5, 4.0, 500}, {10.3, 1.0, 10}};
    for (const Case& c : cases) {
        Range(100.0, 100.0 + c.range);
        const SpectrumPlot p = Screen();
        EXPECT_TRUE(p.has_range);
        EXPECT_EQ(p.step, c.step) << c.range;
        EXPECT_EQ(p.intervals, c.intervals) << c.range;
    }
    // Narrower lines halve it until it is a fifth of their half width or
    // less: 4 to 0.25 for a Raman width of 2, 2 to 1 for 6.
    SpectraPlotParams.raman_line_width = 2.0;
    Range(100.0, 2100.5);
    EXPECT_EQ(Screen().step, 0.25);
    EXPECT_EQ(Screen().intervals, 8002);
    SpectraPlotParams.raman_line_width = 6.0;
    Range(100.0, 1100.5);
    EXPECT_EQ(Screen().step, 1.0);
    // A panel not drawn does not count.
    raman_curve = 0;
    Range(100.0, 2100.5);
    SpectraPlotParams.raman_line_width = 0.5;
    EXPECT_EQ(Screen().step, 4.0);
}

TEST_F(SpectrumPlotTest, ZeroSettingsTakeTheirDefaultsAndKeepThem)
{
    SpectraPlotSettings& s = SpectraPlotParams;
    s.max_wavenumber = s.ir_min_transmission = s.ir_line_width = s.raman_line_width = 0.0;
    NrvsParameters.width = IxsParameters.width_at_0 = IxsParameters.width_at_1000 = 0.0;
    struct Case {
        int size, after;
    } fonts[] = {{250, 10}, {-201, 10}, {200, 200}, {-12, -12}};
    for (const Case& f : fonts) {
        s.font.point_size = f.size;
        for (int plot = 0; plot < 2; ++plot) {
            Screen();
            EXPECT_EQ(s.max_wavenumber, 1300.0);
            EXPECT_EQ(s.ir_min_transmission, 0.99);
            EXPECT_EQ(s.ir_line_width, 30.0);
            EXPECT_EQ(s.raman_line_width, 20.0);
            EXPECT_EQ(NrvsParameters.width, 20.0);
            EXPECT_EQ(IxsParameters.width_at_0, 20.0);
            EXPECT_EQ(IxsParameters.width_at_1000, 20.0);
            EXPECT_EQ(s.font.point_size, f.after) << f.size;
        }
    }
    // The font's device height: trunc(|size| * dpi / 72).
    s.font.point_size = -12;
    Screen();
    EXPECT_EQ(s.font.device_height, 16);
}

TEST_F(SpectrumPlotTest, LayoutAtNinetySixDotsPerInch)
{
    Range(0.0, 1000.0);
    SetModes({Band(500.0, 12.5, 3.0)});
    const SpectrumPlot p = Screen();
    // 10 pt at 96 dpi: 13 units high, lines 19 apart.
    EXPECT_EQ(p.font_height, 13);
    EXPECT_EQ(p.line_spacing, 19);
    EXPECT_EQ(p.left, 39);
    EXPECT_EQ(p.tick, 19);
    EXPECT_EQ(p.minor_tick, 10);
    EXPECT_EQ(spectra_plot_left, 39);
    EXPECT_DOUBLE_EQ(SpectraPlotParams.horizontal_scale, 1.0);
    EXPECT_EQ(PlotX(p, 500.0), 539);
    // Title and two legend lines above the axis: 2 * 9 + 19 + 3 * 19.
    EXPECT_EQ(p.top, 94);
    // 600 - (9 + 10) - 13 - 6 - 19.
    EXPECT_EQ(p.bottom, 543);
    EXPECT_DOUBLE_EQ(p.panel_height, (543 - 94) / 2.0);
    EXPECT_EQ(p.base[kIrPanel], 94);
    EXPECT_EQ(p.base[kRamanPanel], 94 + 2 * 225);
    EXPECT_EQ(p.base[kPedPanel], 543);
    EXPECT_EQ(AxisLabelY(p), 600 - 19);
    EXPECT_EQ(AxisLength(p), 1001);

    std::vector<AxisTick> ticks = AxisTicks(p);
    ASSERT_EQ(ticks.size(), 11u);
    for (int t = 0; t <= 10; ++t) {
        EXPECT_EQ(ticks[static_cast<size_t>(t)].x, 39 + 100 * t);
        EXPECT_EQ(ticks[static_cast<size_t>(t)].label, std::to_string(100 * t));
        EXPECT_EQ(ticks[static_cast<size_t>(t)].number, t);
    }

    // The other unit: every 10 meV (80.655 cm-1), numbered 0, 10, 20 ...
    SpectraPlotParams.horizontal_units = 1;
    ticks = AxisTicks(Screen());
    ASSERT_EQ(ticks.size(), 13u);   // 120 meV = 967.9 cm-1; 130 meV = 1048.5 cm-1
    const int first_x[] = {39, 120, 200, 281, 362};
    for (int t = 0; t < 5; ++t) {
        EXPECT_EQ(ticks[static_cast<size_t>(t)].x, first_x[t]);
        EXPECT_EQ(ticks[static_cast<size_t>(t)].label, std::to_string(10 * t));
        EXPECT_EQ(ticks[static_cast<size_t>(t)].number, t);
    }
    EXPECT_EQ(ticks.back().label, "120");

    // Ticks below the minimum are passed over.
    SpectraPlotParams.horizontal_units = 0;
    Range(150.0, 1150.0);
    ticks = AxisTicks(Screen());
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().label, "200");
    EXPECT_EQ(ticks.front().number, 2);
    EXPECT_EQ(ticks.front().x, 39 + 50);
    EXPECT_EQ(ticks.back().label, "1100");
}

TEST_F(SpectrumPlotTest, PostScriptLayoutAtThreeHundredDotsPerInch)
{
    Range(0.0, 1000.0);
    const SpectrumPlot p = ComputeSpectrumPlot(2, 2200, 1600, 300.0, 0);
    EXPECT_EQ(p.font_height, 41);
    EXPECT_EQ(p.line_spacing, 61);
    EXPECT_EQ(p.left, 100);
    EXPECT_EQ(PlotX(p, 500.0), 1100);
    EXPECT_EQ(AxisLabelY(p), 1560);
    // Texts stand on their base line: the first half a line lower.
    const std::vector<PlotText> legend = LegendTexts(p, Species);
    ASSERT_FALSE(legend.empty());
    EXPECT_EQ(legend[0].y, 30 + 30);
    EXPECT_EQ(LegendTexts(Screen(), Species)[0].y, 9);
}

// Labels of every k-th tick: ticks spacing apart numbered from first, each
// label width wide, at least gap between neighbours. The spans reach half
// a width (rounded up) to each side of the tick.
struct StrideCase {
    const char* what;
    int spacing, first, count, gap;
    std::vector<int> widths;   // one for all ticks, or one per tick
    int k;
};

TEST(AxisLabelStride, IsTheFirstOfOneTwoFiveTenThatLeavesTheGap)
{
    const StrideCase cases[] = {
        {"labels apart", 100, 0, 11, 13, {26}, 1},
        {"exactly the gap", 39, 0, 11, 13, {26}, 1},
        {"one unit short", 38, 0, 11, 13, {26}, 2},
        {"an odd width takes the unit rounded up", 38, 0, 11, 13, {25}, 2},
        {"the window at its start-up size", 10, 0, 40, 13, {26}, 5},
        {"ticks three units apart", 3, 0, 40, 13, {26}, 20},
        {"numbers from 3: labels at 5 and 10", 10, 3, 10, 13, {26}, 5},
        {"one label", 1, 4, 1, 13, {26}, 1},
        {"no label", 1, 0, 0, 13, {26}, 1},
        {"wider than every k up to the last number: 0 alone", 1, 0, 40, 13, {50}, 50},
        // 0 is 7 wide, 100 to 900 21, 1000 to 1200 28: at k = 2 the pair
        // 1000, 1200 is 40 - 14 - 14 = 12 apart, at k = 5 the closest pair
        // 500, 1000 is 100 - 11 - 14 = 75.
        {"the widest labels decide", 20, 0, 13, 13, {7, 21, 21, 21, 21, 21, 21, 21, 21, 21, 28, 28, 28}, 5},
    };
    for (const StrideCase& c : cases) {
        std::vector<AxisLabelSpan> spans;
        for (int i = 0; i < c.count; ++i) {
            AxisTick tick;
            tick.x = 50 + i * c.spacing;
            tick.number = c.first + i;
            spans.push_back(LabelSpan(tick, c.widths.size() == 1 ? c.widths[0] : c.widths[static_cast<size_t>(i)]));
        }
        EXPECT_EQ(AxisLabelStride(spans, c.gap), c.k) << c.what;
    }
    AxisTick tick;
    tick.x = 100;
    const AxisLabelSpan odd = LabelSpan(tick, 25);
    EXPECT_EQ(odd.left, 87);
    EXPECT_EQ(odd.right, 113);
}

TEST_F(SpectrumPlotTest, LabelsThatWouldRunOutOfThePictureAreLeftOut)
{
    // Ticks at 39, 139 ... 1039 of a picture 1078 wide; an em of 13 between
    // labels.
    Range(0.0, 1000.0);
    const SpectrumPlot p = Screen();
    const std::vector<AxisTick> ticks = AxisTicks(p);
    ASSERT_EQ(ticks.size(), 11u);
    const struct {
        int width;
        std::vector<int> labelled;
    } cases[] = {
        {26, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // Reaching from 0 to 78 and from 1000 to 1078: just inside.
        {78, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // One unit more runs out at both ends; 20 apart.
        {80, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // 10 apart at every tick: every second, 0 and 10 left out.
        {90, {2, 4, 6, 8}},
    };
    for (const auto& c : cases) {
        const std::vector<bool> labelled = LabelledAxisTicks(p, ticks, std::vector<int>(ticks.size(), c.width));
        std::vector<int> numbers;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            if (labelled[i])
                numbers.push_back(ticks[i].number);
        EXPECT_EQ(numbers, c.labelled) << "labels " << c.width << " wide";
    }
}

// The unit stands at the right end of the labels' line, half the left
// margin (39) in from the edge; the labels leave it and an em free.
TEST_F(SpectrumPlotTest, TheUnitTakesTheRightEndOfTheLabelsLine)
{
    Range(0.0, 1000.0);
    const SpectrumPlot p = Screen();
    EXPECT_EQ(AxisUnit(), "cm-1");
    const AxisLabelSpan unit = AxisUnitSpan(p, 30);
    EXPECT_EQ(unit.right, 1078 - 19);
    EXPECT_EQ(unit.left, 1078 - 19 - 30);
    // Labels 26 wide: 1000 (1026 to 1052) would reach into 1029 - 13.
    const std::vector<AxisTick> ticks = AxisTicks(p);
    const std::vector<bool> labelled =
        LabelledAxisTicks(p, ticks, std::vector<int>(ticks.size(), 26), p.width - unit.left + 13);
    std::vector<int> numbers;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        if (labelled[i])
            numbers.push_back(ticks[i].number);
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    SpectraPlotParams.horizontal_units = 1;
    EXPECT_EQ(AxisUnit(), "meV");
    SpectraPlotParams.horizontal_units = 0;
}

TEST_F(SpectrumPlotTest, NoPanelSelectedDividesByOne)
{
    ir_curve = raman_curve = 0;
    const SpectrumPlot p = Screen();
    EXPECT_EQ(p.top, 18 + 19 + 19);
    EXPECT_DOUBLE_EQ(p.panel_height, p.bottom - p.top);
    for (bool computed : p.computed)
        EXPECT_FALSE(computed);
}

TEST_F(SpectrumPlotTest, PrintAllComputesEveryPanel)
{
    SetModes({Band(500.0, 12.5, 3.0)});
    ir_curve = raman_curve = 0;
    print_range = 6;
    SpectrumPlot p = Screen();
    EXPECT_TRUE(p.computed[kIrPanel]);
    EXPECT_TRUE(p.computed[kRamanPanel]);
    print_range = 1;
    p = Screen();
    EXPECT_FALSE(p.computed[kIrPanel]);
    EXPECT_FALSE(p.computed[kRamanPanel]);

    // The energy distribution weighted by infrared intensity makes the
    // infrared selection Average: printing all then draws it.
    MadeUpMode m = Band(500.0, 12.5, 3.0);
    m.ped[0] = 0.5;
    SetModes({m});
    show_ped_curves = 1;
    SpectraPlotParams.ped_mode = 1;
    print_range = 6;
    p = Screen();
    EXPECT_EQ(ir_curve, 1);
    EXPECT_DOUBLE_EQ(spectra_curve_maxima[kIrPanel], 12.5);
    EXPECT_DOUBLE_EQ(spectra_curve_maxima[kPedPanel], 0.5 * 12.5);
    EXPECT_DOUBLE_EQ(spectra_curve_maxima[kRamanPanel], 0.0);   // Raman stays None
}

TEST_F(SpectrumPlotTest, CurvesAreTheSumsOfTheirLines)
{
    // Forty modes anywhere in the range and beyond it; each curve equals the
    // sum of every mode's line at every grid point.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> frequency(-50.0, 1350.0), height(0.0, 10.0);
    std::vector<MadeUpMode> modes;
    for (int j = 0; j < 40; ++j) {
        MadeUpMode m = Band(frequency(random), height(random), height(random));
        m.depolarization = height(random) / 10.0;
        m.ped[0] = height(random);
        m.ped[2] = height(random);
        modes.push_back(m);
    }
    SetModes(modes);
    show_ped_curves = 1;
    ped_curve_fcon_counts[1] = ped_curve_fcon_counts[3] = 0;
    Range(100.0, 1300.0);
    const SpectrumPlot p = Screen();
    // The PED lines (half width 6) want a step of 1.2 or less.
    ASSERT_EQ(p.step, 1.0);
    ASSERT_EQ(p.intervals, 1200);
    struct Curve {
        int curve;
        double width;
        double (*height)(const MadeUpMode&);
    } curves[] = {
        {kIrCurve, 25.0, [](const MadeUpMode& m) { return m.ir; }},
        {kRamanCurve, 10.0, [](const MadeUpMode& m) { return m.raman; }},
        {kDepolarizedRamanCurve, 10.0, [](const MadeUpMode& m) { return m.raman * m.depolarization; }},
        {kPedCurve0, 6.0, [](const MadeUpMode& m) { return m.ped[0]; }},
        {kPedCurve0 + 2, 6.0, [](const MadeUpMode& m) { return m.ped[2]; }},
    };
    for (const Curve& c : curves) {
        const std::vector<double>& values = p.curves[c.curve];
        ASSERT_EQ(values.size(), 1201u) << c.curve;
        for (int i = 0; i <= 1200; ++i) {
            const double x = 100.0 + i;
            double sum = 0.0;
            for (const MadeUpMode& m : modes)
                sum += c.height(m) * GaussianAt(x, m.frequency, c.width);
            EXPECT_NEAR(values[static_cast<size_t>(i)], sum, 1e-9) << "curve " << c.curve << " at " << x;
        }
    }
    EXPECT_TRUE(p.curves[kPedCurve0 + 1].empty());
}

TEST_F(SpectrumPlotTest, InfraredTransmissionScale)
{
    // One band: the whole panel (IR only), top 75, bottom 543, P = 468.
    Range(0.0, 1000.0);
    raman_curve = 0;
    SetModes({Band(500.0, 12.5)});
    const double amplitude = 0.9 * 468.0;
    const double g20 = GaussianAt(520.0, 500.0, 25.0);
    struct Case {
        const char* what;
        double transmission;
        int resonance_up;
        double user_maximum;
        int base, at_band, at_520, stick_end;
    } cases[] = {
        {"0.99: the band reaches the full amplitude", 0.99, 0, 0.0, 75, 75 + 421,
         75 + static_cast<int>(std::lround((1.0 - std::pow(0.99, g20)) * amplitude / 0.01)), 75 + 421},
        {"1: linear", 1.0, 0, 0.0, 75, 75 + 421, 75 + static_cast<int>(std::lround(g20 * amplitude)), 75 + 421},
        {"resonance up: linear from a base 0.9 P below the top", 0.99, 1, 0.0, 75 + 421, 75,
         75 + 421 - static_cast<int>(std::lround(g20 * amplitude)), 75},
        {"a user maximum rescales curve and stick", 1.0, 0, 25.0, 75, 75 + 211,
         75 + static_cast<int>(std::lround(g20 * amplitude / 2.0)), 75 + 211},
    };
    for (const Case& c : cases) {
        SpectraPlotParams.ir_min_transmission = c.transmission;
        SpectraPlotParams.ir_resonance_up = c.resonance_up;
        SpectraPlotParams.ir_max_intensity = c.user_maximum;
        const SpectrumPlot p = Screen();
        EXPECT_EQ(p.top, 75) << c.what;
        EXPECT_EQ(p.base[kIrPanel], c.base) << c.what;
        const std::vector<DevicePoint> curve = CurvePolyline(p, kIrCurve);
        ASSERT_EQ(curve.size(), 1001u) << c.what;
        EXPECT_EQ(curve[500].x, 539) << c.what;
        EXPECT_EQ(curve[500].y, c.at_band) << c.what;
        EXPECT_EQ(curve[520].y, c.at_520) << c.what;
        EXPECT_EQ(curve[0].y, c.base) << c.what;
        const std::vector<DeviceLine> sticks = PanelSticks(p, kIrPanel);
        ASSERT_EQ(sticks.size(), 1u) << c.what;
        EXPECT_EQ(sticks[0].from.x, 539);
        EXPECT_EQ(sticks[0].from.y, c.base);
        EXPECT_EQ(sticks[0].to.y, c.stick_end) << c.what;
    }

    // The empty test uses the computed maximum, not the user's.
    SpectraPlotParams.ir_min_transmission = 1.0;
    SpectraPlotParams.ir_resonance_up = 0;
    SetModes({Band(500.0, 5e-8)});
    SpectraPlotParams.ir_max_intensity = 1e-9;
    EXPECT_FALSE(PanelDrawn(Screen(), kIrPanel));
    SetModes({Band(500.0, 2e-7)});
    SpectraPlotParams.ir_max_intensity = 1.0;
    const SpectrumPlot p = Screen();
    EXPECT_TRUE(PanelDrawn(p, kIrPanel));
    EXPECT_DOUBLE_EQ(p.maxima[kIrPanel], 1.0);
    EXPECT_DOUBLE_EQ(spectra_curve_maxima[kIrPanel], 2e-7);
}

TEST_F(SpectrumPlotTest, LegendsWordForWord)
{
    Range(0.0, 1000.0);
    MadeUpMode a = Band(500.0, 12.5, 3.0);
    a.nrvs = 0.5;
    MadeUpMode b = Band(700.0, 0.0, 0.0);
    b.species = 3;
    b.dipole[1] = 2.0;
    b.tensor[0] = 3.0;
    b.tensor[1] = 1.0;
    SetModes({a, b});
    nrvs_enabled = 1;
    nrvs_curve = 1;
    std::vector<std::string> expected = {
        "Made-up model",
        "IR: Species: AV.  Component: AV.  Width:  25.0 Max-int: 1.2500e+01 Min-trans:  1.000",
        "Raman: Species: AV.  Component: AV. Width:  10.0 Max-int: 3.0000e+00 ",
        "NRVS: Gaussian line width: 6    Scale factor (Fixed): 1.000000",
    };
    EXPECT_EQ(Texts(LegendTexts(Screen(), Species)), expected);

    // Rows of a species: its short label, trimmed, and its component.
    ir_curve = 3;
    ir_curve_species = 3;
    ir_curve_component = 2;
    raman_curve = 4;
    raman_curve_species = 3;
    raman_curve_component = 8;
    NrvsParameters.line_shape = 2;
    NrvsParameters.gaussian_fraction = 0.25;
    NrvsParameters.normalization = 0;
    expected = {
        "Made-up model",
        "IR: Species: B1  Component: y  Width:  25.0 Max-int: 2.0000e+00 Min-trans:  1.000",
        "Raman: Species: B1  Component: xx-yy Width:  10.0 Max-int: 8.0000e+00 ",
        "NRVS: Voigt line width: 6  Gaussian fraction: 0.25  Scale factor (Max to full): 0.000000",
    };
    EXPECT_EQ(Texts(LegendTexts(Screen(), Species)), expected);

    raman_curve_species = 2;
    raman_curve_component = 10;
    NrvsParameters.line_shape = 1;
    NrvsParameters.normalization = 1;
    SpectraPlotParams.print_title = 0;
    const std::vector<std::string> texts = Texts(LegendTexts(Screen(), Species));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].rfind("Raman: Species: Eu  Component: 2zz-xx-yy Width:  10.0 Max-int: ", 0), 0u) << texts[1];
    EXPECT_EQ(texts[2], "NRVS: Lorentzian line width: 6    Scale factor (Integ. Inten.): 0.000000");

    // A species number 11 names NRVS for both Raman texts.
    raman_curve_species = 11;
    EXPECT_EQ(Texts(LegendTexts(Screen(), Species))[1].rfind("Raman: Species: NRVS  Component: NRVS Width:", 0), 0u);

    // Without species lines only the title; without the title nothing.
    SpectraPlotParams.print_title = 1;
    SpectraPlotParams.print_species = 0;
    EXPECT_EQ(Texts(LegendTexts(Screen(), Species)), std::vector<std::string>{"Made-up model"});
}

TEST_F(SpectrumPlotTest, APanelNotComputedShowsNone)
{
    // The energy distribution weighted by infrared intensity switches the
    // infrared selection to Average while the infrared panel is not
    // computed in this plot.
    Range(0.0, 1000.0);
    MadeUpMode m = Band(500.0, 12.5, 3.0);
    m.ped[0] = 1.0;
    SetModes({m});
    ir_curve = 0;
    show_ped_curves = 1;
    SpectraPlotParams.ped_mode = 1;
    const std::vector<std::string> texts = Texts(LegendTexts(Screen(), Species));
    EXPECT_EQ(ir_curve, 1);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "IR: Species: NONE  Component: NONE  Width:  25.0 Max-int: 0.0000e+00 Min-trans:  1.000");
}

TEST_F(SpectrumPlotTest, PedTextsAndTheChangedFlag)
{
    Range(0.0, 1000.0);
    MadeUpMode m = Band(500.0, 1.0, 1.0);
    m.ped[0] = 0.6;
    m.ped[1] = 0.4;
    SetModes({m});
    show_ped_curves = 1;

    for (int& count : ped_curve_fcon_counts)
        count = 0;
    ped_fcons_changed = 0;
    SpectrumPlot p = Screen();
    EXPECT_EQ(ped_fcons_changed, 1);
    std::vector<PlotText> texts = PedTexts(p);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "No FCONs selected - set in Parameters dialog");
    EXPECT_EQ(texts[0].y, p.bottom + 2 * p.line_spacing - static_cast<int>(std::lround(p.panel_height)));
    EXPECT_TRUE(CurvePolyline(p, kPedCurve0).empty());

    ped_curve_fcon_counts[0] = 2;
    ped_curve_fcons[0][0] = 3;
    ped_curve_fcons[0][1] = 5;
    ped_curve_fcon_counts[1] = 1;
    ped_curve_fcons[1][0] = 7;
    texts = PedTexts(Screen());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "FCONs changed - must Calculate again");

    ped_fcons_changed = 0;
    p = Screen();
    texts = PedTexts(p);
    const int y0 = p.bottom + p.line_spacing - static_cast<int>(std::lround(p.panel_height));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Raw-Max=0.6");
    EXPECT_EQ(texts[0].y, y0);
    EXPECT_EQ(texts[0].colour, -1);
    EXPECT_EQ(texts[1].text, "(3+5)");
    EXPECT_EQ(texts[1].y, y0 + p.line_spacing);
    EXPECT_EQ(texts[1].colour, 0);
    EXPECT_EQ(texts[2].text, "(7)");
    EXPECT_EQ(texts[2].colour, 1);
    // The curves between the PED minimum (0) and maximum.
    const std::vector<DevicePoint> curve = CurvePolyline(p, kPedCurve0 + 1);
    ASSERT_EQ(curve.size(), 1001u);
    EXPECT_EQ(curve[500].y, p.bottom - static_cast<int>(std::lround(0.4 / 0.6 * p.amplitude)));
    EXPECT_EQ(curve[0].y, p.bottom);

    const char* formats[] = {"Raw-Max=", "IR-Max=", "Raman-Max=", "NRVS-Max="};
    for (int mode = 1; mode <= 3; ++mode) {
        SpectraPlotParams.ped_mode = mode;
        EXPECT_EQ(PedTexts(Screen())[0].text.rfind(formats[mode], 0), 0u) << mode;
    }
}

TEST_F(SpectrumPlotTest, ObservedCurvesStartInsideTheRange)
{
    Range(100.0, 1000.0);
    SetModes({Band(500.0, 1.0, 1.0)});
    SetObserved(0, kObservedInfrared, 0, {50.0, 80.0, 120.0, 500.0, 1200.0}, {1.0, 2.0, 4.0, 8.0, 3.0});
    SetObserved(0, kObservedRaman, 0, {90.0, 100.0, 400.0}, {5.0, 10.0, 2.5});
    SpectrumPlot p = Screen(978);   // 1 unit per cm-1
    EXPECT_TRUE(HasObservedCurve(p, kIrPanel));
    const double a = p.amplitude;
    std::vector<ExactPoint> ir = ObservedCurve(kObservedInfrared, a, 0.0);
    ASSERT_EQ(ir.size(), 2u);
    EXPECT_DOUBLE_EQ(ir[0].x, 20.0);
    EXPECT_DOUBLE_EQ(ir[0].y, 0.5 * a);   // resonance down: below the base
    EXPECT_DOUBLE_EQ(ir[1].x, 400.0);
    EXPECT_DOUBLE_EQ(ir[1].y, a);
    SpectraPlotParams.ir_resonance_up = 1;
    p = Screen(978);
    EXPECT_DOUBLE_EQ(ObservedCurve(kObservedInfrared, a, 0.0)[0].y, -0.5 * a);
    const std::vector<ExactPoint> raman = ObservedCurve(kObservedRaman, a, 0.0);
    ASSERT_EQ(raman.size(), 2u);
    EXPECT_DOUBLE_EQ(raman[0].x, 0.0);
    EXPECT_DOUBLE_EQ(raman[0].y, -a);
    EXPECT_DOUBLE_EQ(raman[1].y, -0.25 * a);

    // NRVS values are scaled as the shown orientation's scale says.
    nrvs_enabled = 1;
    nrvs_curve = 3;
    NrvsParameters.normalization = 2;
    nrvs_orientations[0][2].fixed_scale = 2.0;
    SetObserved(0, kObservedNrvs, 2, {200.0, 300.0}, {0.5, 0.25});
    p = Screen(978);
    EXPECT_TRUE(p.nrvs_observed);
    EXPECT_TRUE(HasObservedCurve(p, kNrvsPanel));
    const std::vector<ExactPoint> nrvs = ObservedCurve(kObservedNrvs, 100.0, 4.0);
    ASSERT_EQ(nrvs.size(), 2u);
    EXPECT_DOUBLE_EQ(nrvs[0].y, -0.5 * 2.0 * 100.0 / 4.0);
    EXPECT_DOUBLE_EQ(nrvs[1].y, -0.25 * 2.0 * 100.0 / 4.0);

    // The observed IXS curve is that of configuration 0.
    current_isotope_config = 1;
    SetObserved(0, kObservedIxs, 0, {300.0}, {2.0});
    EXPECT_EQ(ObservedCurve(kObservedIxs, 10.0, 0.0).size(), 1u);
    EXPECT_TRUE(ObservedCurve(kObservedInfrared, 10.0, 0.0).empty());

    // A curve without a positive maximum has no scale and is not drawn.
    current_isotope_config = 0;
    observed_maxima[0][kObservedRaman][0] = 0.0;
    EXPECT_TRUE(ObservedCurve(kObservedRaman, 10.0, 0.0).empty());
}

TEST_F(SpectrumPlotTest, DashesAlongTheCurve)
{
    // A straight line 100 long: dashes of 9 with gaps of 9.
    std::vector<ExactPoint> line;
    for (int i = 0; i <= 100; ++i)
        line.push_back({static_cast<double>(i), 5.0});
    std::vector<std::vector<ExactPoint>> dashes = SplitIntoDashes(line, 9.0, 9.0);
    ASSERT_EQ(dashes.size(), 6u);
    for (std::size_t d = 0; d < dashes.size(); ++d) {
        EXPECT_DOUBLE_EQ(dashes[d].front().x, 18.0 * d);
        EXPECT_DOUBLE_EQ(dashes[d].back().x, 18.0 * d + 9.0);
    }

    // Along a zigzag every dash but the last measures 9 and every gap 9.
    std::vector<ExactPoint> zigzag;
    for (int i = 0; i <= 60; ++i)
        zigzag.push_back({3.0 * i, i % 2 ? 4.0 : 0.0});
    dashes = SplitIntoDashes(zigzag, 9.0, 9.0);
    ASSERT_GT(dashes.size(), 5u);
    for (std::size_t d = 0; d + 1 < dashes.size(); ++d) {
        double length = 0.0;
        for (std::size_t i = 1; i < dashes[d].size(); ++i)
            length += std::hypot(dashes[d][i].x - dashes[d][i - 1].x, dashes[d][i].y - dashes[d][i - 1].y);
        EXPECT_NEAR(length, 9.0, 1e-9) << "dash " << d;
    }

    // One dash over dense data holds every point (no fixed buffer).
    std::vector<ExactPoint> dense;
    for (int i = 0; i < 5000; ++i)
        dense.push_back({i * 0.002, 0.0});
    dashes = SplitIntoDashes(dense, 100.0, 100.0);
    ASSERT_EQ(dashes.size(), 1u);
    EXPECT_EQ(dashes[0].size(), 5000u);

    // No gap, or a period below one unit: the whole curve; no dash: nothing.
    EXPECT_EQ(SplitIntoDashes(line, 9.0, 0.0).size(), 1u);
    EXPECT_EQ(SplitIntoDashes(line, 0.3, 0.3)[0].size(), line.size());
    EXPECT_TRUE(SplitIntoDashes(line, 0.0, 9.0).empty());
}

TEST_F(SpectrumPlotTest, BarsOnly)
{
    Range(0.0, 1000.0);
    ir_curve = raman_curve = 0;
    MadeUpMode a = Band(300.0, 0.0), b = Band(600.0, 0.0);
    a.nrvs = 0.2;
    b.nrvs = 0.4;
    SetModes({a, b});
    nrvs_enabled = 1;
    nrvs_curve = 1;
    NrvsParameters.bars_only = 1;
    NrvsParameters.normalization = 0;
    SetObserved(0, kObservedNrvs, 0, {100.0, 200.0, 300.0, 400.0}, {0.0, 2.0, 5.0, 1.0});
    SpectrumPlot p = Screen();
    EXPECT_TRUE(PanelDrawn(p, kNrvsPanel));
    EXPECT_TRUE(CurvePolyline(p, kNrvsCurve).empty());
    // Scaled to the tallest line: 0.4 of the amplitude for it.
    EXPECT_DOUBLE_EQ(p.maxima[kNrvsPanel], 0.4 * nrvs_line_norm);
    const std::vector<DeviceLine> sticks = PanelSticks(p, kNrvsPanel);
    ASSERT_EQ(sticks.size(), 2u);
    EXPECT_EQ(sticks[0].from.y - sticks[0].to.y, static_cast<int>(std::lround(0.5 * 0.4 * p.amplitude)));
    EXPECT_EQ(sticks[1].from.y - sticks[1].to.y, static_cast<int>(std::lround(0.4 * p.amplitude)));
    EXPECT_DOUBLE_EQ(nrvs_orientations[0][0].computed_scale, 1.0 / 5.0);

    // An observed curve without a positive value keeps the scale 1.
    SetObserved(0, kObservedNrvs, 0, {100.0, 200.0}, {0.0, 0.0});
    p = Screen();
    EXPECT_DOUBLE_EQ(nrvs_orientations[0][0].computed_scale, 1.0);
    for (const DeviceLine& s : PanelSticks(p, kNrvsPanel))
        EXPECT_LT(std::abs(s.to.y), 100000);

    // IXS: no curve either, sticks times the bar scale.
    NrvsParameters.bars_only = 1;
    ixs_enabled = 1;
    const std::vector<double> intensities = {0.0, 10.0, 20.0}, frequencies = {0.0, 300.0, 600.0};
    ixs_plot_tables = {&intensities, &frequencies};
    p = Screen();
    EXPECT_TRUE(CurvePolyline(p, kIxsCurve).empty());
    const std::vector<DeviceLine> ixs = PanelSticks(p, kIxsPanel);
    ASSERT_EQ(ixs.size(), 2u);
    EXPECT_EQ(ixs[1].from.y - ixs[1].to.y, static_cast<int>(std::lround(20.0 * 0.4 / p.maxima[kIxsPanel] * p.amplitude)));
}

TEST_F(SpectrumPlotTest, IxsPanel)
{
    Range(0.0, 1000.0);
    ir_curve = raman_curve = 0;
    SetModes({Band(50.0, 0.0), Band(300.0, 0.0), Band(500.0, 0.0)});
    ixs_enabled = 1;
    IxsParameters.width_at_0 = 6.0;
    IxsParameters.width_at_1000 = 20.0;
    // By position in the mode list, by mode number; the mode at the base
    // frequency (50) is not drawn.
    const std::vector<double> intensities = {0.0, 100.0, 4.0, 8.0}, frequencies = {0.0, 50.0, 300.0, 500.0};
    ixs_plot_tables = {&intensities, &frequencies};
    const SpectrumPlot p = Screen();
    EXPECT_EQ(p.base[kIxsPanel], p.top + static_cast<int>(std::lround(p.panel_height)));
    const std::vector<double>& curve = p.curves[kIxsCurve];
    ASSERT_EQ(curve.size(), 1001u);
    EXPECT_EQ(curve[50], 0.0);
    EXPECT_DOUBLE_EQ(curve[500], 8.0);
    // Half height at the half width: 6 + 500 / 1000 * 14 = 13 at 500 cm-1,
    // 6 + 0.3 * 14 = 10.2 at 300 cm-1.
    EXPECT_NEAR(curve[513] / 8.0, 0.5, 1e-4);
    EXPECT_NEAR(curve[487] / 8.0, 0.5, 1e-4);
    EXPECT_NEAR(4.0 * GaussianAt(310.2, 300.0, 10.2), 2.0, 1e-4);
    EXPECT_NEAR(curve[310], 4.0 * GaussianAt(310.0, 300.0, 10.2), 1e-12);
    EXPECT_DOUBLE_EQ(spectra_curve_maxima[kIxsPanel], 8.0);
    const std::vector<DeviceLine> sticks = PanelSticks(p, kIxsPanel);
    ASSERT_EQ(sticks.size(), 2u);
    EXPECT_EQ(sticks[0].from.x, PlotX(p, 300.0));
    EXPECT_EQ(sticks[1].from.y - sticks[1].to.y, static_cast<int>(std::lround(p.amplitude)));

    // No tables: nothing to draw.
    ixs_plot_tables = IxsPlotTables{};
    EXPECT_FALSE(PanelDrawn(Screen(), kIxsPanel));
}

// A width at 1000 cm-1 of 0 (as the samples store it) is no width of its
// own: the lines keep the width at 0 cm-1, and the plot keeps that width.
TEST_F(SpectrumPlotTest, AnIxsWidthAt1000OfZeroIsTheWidthAt0)
{
    Range(0.0, 1000.0);
    ir_curve = raman_curve = 0;
    SetModes({Band(500.0, 0.0)});
    ixs_enabled = 1;
    IxsParameters.base = 50.0;
    IxsParameters.width_at_0 = 6.0;
    IxsParameters.width_at_1000 = 0.0;
    const std::vector<double> intensities = {0.0, 8.0}, frequencies = {0.0, 500.0};
    ixs_plot_tables = {&intensities, &frequencies};
    for (int plot = 0; plot < 2; ++plot) {
        const SpectrumPlot p = Screen();
        const std::vector<double>& curve = p.curves[kIxsCurve];
        ASSERT_EQ(curve.size(), 1001u);
        EXPECT_NEAR(curve[506] / 8.0, 0.5, 1e-4);
        EXPECT_NEAR(curve[494] / 8.0, 0.5, 1e-4);
        EXPECT_EQ(IxsParameters.width_at_0, 6.0);
        EXPECT_EQ(IxsParameters.width_at_1000, 6.0);
    }
    ixs_plot_tables = IxsPlotTables{};
}

TEST_F(SpectrumPlotTest, NoRangeGivesAnEmptyFrame)
{
    SetModes({Band(500.0, 12.5, 3.0)});
    for (double maximum : {500.0, 200.0}) {
        Range(500.0, maximum);
        const SpectrumPlot p = Screen();
        EXPECT_FALSE(p.has_range);
        EXPECT_EQ(SpectraPlotParams.horizontal_scale, 0.0);
        EXPECT_TRUE(AxisTicks(p).empty());
        EXPECT_EQ(AxisLength(p), 1078 - 2 * 39);
        for (int c = 0; c < kPlotCurveCount; ++c)
            EXPECT_TRUE(CurvePolyline(p, c).empty());
        for (int k = 0; k < kSpectrumPanels; ++k) {
            EXPECT_TRUE(PanelSticks(p, k).empty());
            EXPECT_EQ(spectra_curve_maxima[k], 0.0);
        }
        EXPECT_EQ(LegendTexts(p, Species).size(), 3u);
    }
}

TEST_F(SpectrumPlotTest, TheNrvsCodeIsReportedOncePerPlot)
{
    ReportRecorder rec;
    std::vector<MadeUpMode> modes;
    for (int j = 0; j < 20; ++j)
        modes.push_back(Band(100.0 + 40.0 * j, 1.0, 1.0));
    SetModes(modes);
    raman_curve = 2;
    raman_curve_species = 1;
    raman_curve_component = 11;
    Screen();
    Screen();
    EXPECT_EQ(rec.Count("Calling compr for NRVS?"), 2) << rec.All();
}

TEST_F(SpectrumPlotTest, AnySelectionCodeFromADataFile)
{
    // The data file keeps the selections as written; the plot takes any.
    Range(0.0, 1000.0);
    MadeUpMode m = Band(500.0, 12.5, 3.0);
    m.nrvs = 0.5;
    SetModes({m});
    nrvs_enabled = 1;
    ixs_enabled = 1;
    show_ped_curves = 1;
    struct Case {
        int ir, ir_species, ir_component, raman, raman_species, raman_component, nrvs, ped_mode, range;
    } cases[] = {
        {9, 99, -3, -2, 1000, 50, 17, 7, 0},
        {-1, -5, 4, 12, -1, 0, -4, -1, 6},
        {2, 1, 0, 3, 1, -11, 5, 3, 2},
    };
    for (const Case& c : cases) {
        ir_curve = c.ir;
        ir_curve_species = c.ir_species;
        ir_curve_component = c.ir_component;
        raman_curve = c.raman;
        raman_curve_species = c.raman_species;
        raman_curve_component = c.raman_component;
        nrvs_curve = c.nrvs;
        SpectraPlotParams.ped_mode = c.ped_mode;
        print_range = c.range;
        const SpectrumPlot p = Screen();
        for (int k = 0; k < kSpectrumPanels; ++k) {
            EXPECT_TRUE(std::isfinite(p.maxima[k])) << k;
            for (const DeviceLine& s : PanelSticks(p, k))
                EXPECT_LT(std::abs(s.to.y), 100000);
        }
        for (int k = 0; k < kPlotCurveCount; ++k)
            for (const DevicePoint& point : CurvePolyline(p, k))
                EXPECT_LT(std::abs(point.y), 100000) << k;
        EXPECT_FALSE(LegendTexts(p, Species).empty());
        for (int kind = 0; kind < 4; ++kind)
            EXPECT_TRUE(ObservedCurve(kind, p.amplitude, p.maxima[kNrvsPanel]).empty());
    }
}

TEST_F(SpectrumPlotTest, NoRoomBetweenTheMarginsGivesTheFrameOnly)
{
    SetModes({Band(500.0, 12.5, 3.0)});
    const SpectrumPlot p = Screen(60, 40);
    EXPECT_FALSE(p.has_range);
    EXPECT_EQ(AxisLength(p), 0);
    EXPECT_TRUE(AxisTicks(p).empty());
    EXPECT_TRUE(CurvePolyline(p, kIrCurve).empty());
}

TEST_F(SpectrumPlotTest, ObservedNrvsPeakReadInMevLiesUnderItsMevTick)
{
    // An observed NRVS file in meV with its peak at 20.000 meV: the peak is
    // stored at 161.31 cm-1 and drawn under the axis tick labelled 20 meV.
    TempDir dir;
    ReportRecorder rec;
    const ObservedReadOptions saved = ObservedReadSettings;
    ObservedReadSettings = ObservedReadOptions{};
    ObservedReadSettings.units = 0;   // meV
    FreeObservedSpectra();
    const std::string path = dir.Write("peak.txt", "19.000 0.25\n20.000 1.0\n21.000 0.25\n");
    ASSERT_TRUE(ReadObservedSpectrumFile(kObservedNrvs, 0, path, [](const std::string&) { return 0; }));
    ObservedReadSettings = saved;
    ASSERT_EQ(observed_abscissa_counts[0][kObservedNrvs], 3);
    EXPECT_NEAR(observed_abscissae[0][kObservedNrvs][1], 161.31, 0.005);

    // One cm-1 over about 1000 units, so that 20 meV taken as 161.3085
    // (a slipped digit of the constant) would miss the tick by 2 units.
    Range(160.8, 161.8);
    SpectraPlotParams.horizontal_units = 1;
    nrvs_enabled = 1;
    nrvs_curve = 1;
    const SpectrumPlot p = Screen();
    const std::vector<ExactPoint> curve = ObservedCurve(kObservedNrvs, p.amplitude, 1.0);
    ASSERT_EQ(curve.size(), 1u);   // 19 and 21 meV lie outside the range
    const double peak_x = p.left + curve[0].x;
    int tick_x = -1;
    for (const AxisTick& t : AxisTicks(p))
        if (t.label == "20")
            tick_x = t.x;
    ASSERT_GE(tick_x, 0);
    EXPECT_LT(std::fabs(peak_x - tick_x), 1.0) << "peak at " << peak_x << ", tick at " << tick_x;
    FreeObservedSpectra();
}

namespace {

// Two bands of every spectrum, far apart, each at its own place between
// grid points, all lines of one half width.
struct BandCase {
    const char* name;
    double width;            // half width of every line, cm-1
    double first, second;    // the bands' wavenumbers
    double minimum, maximum; // the plotted range
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

// The devices a picture is drawn on: the window, a PostScript page, a
// raster file at a printer's resolution.
struct PlotDevice {
    const char* name;
    int device, width, height;
    double dots_per_inch;
};
const PlotDevice kPlotDevices[] = {
    {"screen", 0, 1078, 600, 96.0},
    {"PostScript page", 2, 2550, 3300, 300.0},
    {"raster at 600 dpi", 0, 4800, 3600, 600.0},
};

class BandHeights : public SpectrumPlotTest, public ::testing::WithParamInterface<BandCase> {};

// The height of a line of intensity I at its own wavenumber is I, whatever
// its shape: every curve's maximum, the legend's Max-int and every band's
// drawn height lie within 1 % of it, wherever the band falls.
TEST_P(BandHeights, EveryBandReachesItsLinesPeakOnEveryDevice)
{
    const BandCase& c = GetParam();
    Range(c.minimum, c.maximum);
    // The water band of the report (9.25e-05) and a weaker one.
    const double strong = 9.25e-5, weak = 4e-5;
    MadeUpMode a = Band(c.first, strong, strong), b = Band(c.second, weak, weak);
    a.nrvs = 0.5;
    b.nrvs = 0.5 * weak / strong;
    a.ped[0] = 0.8;
    b.ped[0] = 0.8 * weak / strong;
    SetModes({a, b});
    SpectraPlotParams.ir_line_width = SpectraPlotParams.raman_line_width = c.width;
    SpectraPlotParams.ir_min_transmission = 1.0;   // linear depths
    nrvs_enabled = 1;
    nrvs_curve = 1;
    NrvsParameters.width = c.width;
    NrvsParameters.line_shape = kVoigtLine;
    NrvsParameters.gaussian_fraction = 0.3;
    ixs_enabled = 1;
    IxsParameters.base = 0.0;
    IxsParameters.line_shape = kLorentzianLine;
    IxsParameters.width_at_0 = IxsParameters.width_at_1000 = c.width;
    const std::vector<double> ixs = {0.0, strong, weak}, frequencies = {0.0, c.first, c.second};
    ixs_plot_tables = {&ixs, &frequencies};
    show_ped_curves = 1;
    ped_curve_fcon_counts[1] = ped_curve_fcon_counts[2] = ped_curve_fcon_counts[3] = 0;
    SpectraPlotParams.ped_line_width = static_cast<int>(c.width);

    for (const PlotDevice& d : kPlotDevices) {
        SCOPED_TRACE(d.name);
        const SpectrumPlot p = ComputeSpectrumPlot(d.device, d.width, d.height, d.dots_per_inch, 0);
        // NRVS lines are as high as their sticks (factor times line norm).
        double nrvs_peak = 0.0;
        for (const ModeLine& line : p.lines[kNrvsPanel])
            nrvs_peak = std::max(nrvs_peak, line.height);
        ASSERT_GT(nrvs_peak, 0.0);
        const struct {
            const char* what;
            int panel, curve;
            double peak;   // the strong band's line at its own wavenumber
            bool ped;      // PED curves only with an integral half width
        } panels[] = {
            {"infrared", kIrPanel, kIrCurve, strong, false},
            {"Raman", kRamanPanel, kRamanCurve, strong, false},
            {"NRVS", kNrvsPanel, kNrvsCurve, nrvs_peak, false},
            {"IXS", kIxsPanel, kIxsCurve, strong, false},
            {"PED", kPedPanel, kPedCurve0, 0.8, true},
        };
        for (const auto& k : panels) {
            SCOPED_TRACE(k.what);
            if (k.ped && SpectraPlotParams.ped_line_width != c.width)
                continue;
            ASSERT_TRUE(PanelDrawn(p, k.panel));
            EXPECT_NEAR(spectra_curve_maxima[k.panel] / k.peak, 1.0, 0.01);
            // Each band's deepest point within a half width of it, against
            // its share of the amplitude.
            const std::vector<DevicePoint> curve = CurvePolyline(p, k.curve);
            const int base = p.base[k.panel];
            for (const auto& [f, share] : {std::pair{c.first, 1.0}, std::pair{c.second, weak / strong}}) {
                const int from = PlotX(p, f - c.width), to = PlotX(p, f + c.width);
                int depth = 0;
                for (const DevicePoint& point : curve)
                    if (point.x >= from && point.x <= to)
                        depth = std::max(depth, std::abs(point.y - base));
                EXPECT_NEAR(depth, share * p.amplitude, 0.01 * p.amplitude + 1.0) << "band at " << f;
            }
        }
        // The legends state the strong band's intensity.
        for (const PlotText& t : LegendTexts(p, Species)) {
            const std::size_t at = t.text.find("Max-int: ");
            if (at != std::string::npos) {
                EXPECT_NEAR(std::stod(t.text.substr(at + 9)) / strong, 1.0, 0.01) << t.text;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    WidthsAndPlaces, BandHeights,
    ::testing::Values(BandCase{"Water3850Width2Over0To4000", 2.0, 3850.3, 1595.0, 0.0, 4000.0},
                      BandCase{"Width1BetweenGridPoints", 1.0, 3851.7, 1598.5, 0.0, 4000.0},
                      BandCase{"Width1OnANarrowRange", 1.0, 520.5, 733.4, 400.0, 900.0},
                      BandCase{"Width3Over1000To2500", 3.0, 1501.9, 2207.0, 1000.0, 2500.0},
                      BandCase{"Width1Point4Over0To2000", 1.4, 999.5, 1777.7, 0.0, 2000.0},
                      BandCase{"DefaultWidth10Over0To4000", 10.0, 3850.0, 1598.0, 0.0, 4000.0}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// A curve the plot counts as empty is stated as 0, not as the rounding
// noise of its maximum.
TEST_F(SpectrumPlotTest, AnEmptyCurveStatesAMaximumOf0)
{
    Range(0.0, 1000.0);
    SetModes({Band(500.0, 1.881e-37, 1.8038e-37)});
    const SpectrumPlot p = Screen();
    EXPECT_FALSE(PanelDrawn(p, kIrPanel));
    EXPECT_FALSE(PanelDrawn(p, kRamanPanel));
    const std::vector<std::string> texts = Texts(LegendTexts(p, Species));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "IR: Species: AV.  Component: AV.  Width:  25.0 Max-int: 0.0000e+00 Min-trans:  1.000");
    EXPECT_EQ(texts[2], "Raman: Species: AV.  Component: AV. Width:  10.0 Max-int: 0.0000e+00 ");
}

}  // namespace

// Header lines broken to fit, measured as one unit a character: as many
// fields on a line as fit, a field too wide by itself between its words,
// a word too wide between its characters; blanks that would begin a line
// are left out. The fields begin at the blanks before their names.
TEST(BreakTextLine, PutsAsManyFieldsOnALineAsFit)
{
    const TextWidth characters = [](const std::string& text) { return static_cast<int>(text.size()); };
    const std::string ir = "IR: Species: AV.  Component: AV.  Width:  25.0 Max-int: 8.1081e-01 Min-trans:  0.990";
    const std::vector<std::string> ir_fields = {" Species:", "  Component:", "  Width:", " Max-int:", " Min-trans:"};
    const std::string nrvs = "NRVS: Gaussian line width: 20    Scale factor (Max to full): 1.000000";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> fields;
        int room;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits", ir, ir_fields, 84, {ir}},
        {"one short", ir, ir_fields, 83,
         {"IR: Species: AV.  Component: AV.  Width:  25.0 Max-int: 8.1081e-01", "Min-trans:  0.990"}},
        {"three fields a line", ir, ir_fields, 40,
         {"IR: Species: AV.  Component: AV.", "Width:  25.0 Max-int: 8.1081e-01", "Min-trans:  0.990"}},
        {"a field a line", ir, ir_fields, 20,
         {"IR: Species: AV.", "Component: AV.", "Width:  25.0", "Max-int: 8.1081e-01", "Min-trans:  0.990"}},
        {"a field between its words", ir, ir_fields, 12,
         {"IR:", "Species: AV.", "Component:", "AV.", "Width:  25.0", "Max-int:", "8.1081e-01", "Min-trans:",
          "0.990"}},
        {"the NRVS scale apart", nrvs, {"    Scale factor"}, 40,
         {"NRVS: Gaussian line width: 20", "Scale factor (Max to full): 1.000000"}},
        {"a title between its words", "Water in the gas phase", {}, 10, {"Water in", "the gas", "phase"}},
        {"a word between its characters", "(1+2+3+4+5)", {}, 4, {"(1+2", "+3+4", "+5)"}},
        {"no room: whole", ir, ir_fields, 0, {ir}},
    };
    for (const auto& c : cases) {
        std::vector<std::size_t> breaks;
        for (const std::string& field : c.fields)
            breaks.push_back(c.text.find(field));
        EXPECT_EQ(BreakTextLine(c.text, breaks, c.room, characters), c.lines) << c.what;
    }
    EXPECT_EQ(BreakTextLine(ir, {}, 10, nullptr), std::vector<std::string>{ir}) << "without a measure";
}

// The legend records where its fields begin.
TEST_F(SpectrumPlotTest, LegendLinesBreakBeforeTheirFields)
{
    Range(0.0, 1000.0);
    SetModes({Band(300.0, 10.0, 2.0)});
    model_title = "Made-up model";
    const std::vector<PlotText> legend = LegendTexts(Screen(), Species);
    ASSERT_EQ(legend.size(), 3u);
    EXPECT_TRUE(legend[0].breaks.empty());
    const std::vector<std::vector<std::string>> fields = {
        {" Species:", "  Component:", "  Width:", " Max-int:", " Min-trans:"},
        {" Species:", "  Component:", " Width:", " Max-int:"}};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        std::vector<std::size_t> expected;
        for (const std::string& field : fields[k])
            expected.push_back(legend[k + 1].text.find(field));
        EXPECT_EQ(legend[k + 1].breaks, expected) << legend[k + 1].text;
    }
}

// The legend fitted to a narrow picture: its lines broken between fields,
// each line after a broken one lower by the lines added, and the panels
// moved down under them by as many line spacings.
TEST_F(SpectrumPlotTest, FittedLegendMovesThePanelsDown)
{
    Range(0.0, 1000.0);
    SetModes({Band(300.0, 10.0, 2.0), Band(700.0, 4.0, 6.0)});
    model_title = "Made-up model";
    const TextWidth wide = [](const std::string& text) { return 6 * static_cast<int>(text.size()); };
    SpectrumPlot plot = Screen(400, 600);
    const SpectrumPlot unfitted = plot;
    const std::vector<PlotText> legend = LegendTexts(plot, Species);
    ASSERT_EQ(legend.size(), 3u);
    const int room = TextRoom(plot);
    EXPECT_EQ(room, 400 - 2 * plot.left);
    const std::vector<PlotText> fitted = FitLegend(plot, Species, wide);
    ASSERT_GT(fitted.size(), legend.size());
    const int more = static_cast<int>(fitted.size() - legend.size());
    std::string joined;
    for (std::size_t k = 0; k < fitted.size(); ++k) {
        EXPECT_LE(wide(fitted[k].text), room) << fitted[k].text;
        EXPECT_EQ(fitted[k].y, legend[0].y + static_cast<int>(k) * plot.line_spacing) << fitted[k].text;
        joined += fitted[k].text;
    }
    // Nothing lost but the blanks at the breaks.
    std::string all;
    for (const PlotText& t : legend)
        all += t.text;
    auto without_blanks = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    EXPECT_EQ(without_blanks(joined), without_blanks(all));
    EXPECT_EQ(plot.top, unfitted.top + more * plot.line_spacing);
    EXPECT_EQ(plot.bottom, unfitted.bottom);
    EXPECT_NEAR(plot.panel_height, (plot.bottom - plot.top) / 2.0, 1e-9);
    EXPECT_EQ(plot.base[kIrPanel], plot.top);
    EXPECT_EQ(plot.base[kRamanPanel], plot.top + 2 * static_cast<int>(std::lround(plot.panel_height)));

    // Lines that fit leave the layout alone.
    SpectrumPlot roomy = Screen(400, 600);
    const std::vector<PlotText> whole = FitLegend(roomy, Species, [](const std::string&) { return 1; });
    EXPECT_EQ(Texts(whole), Texts(legend));
    EXPECT_EQ(roomy.top, unfitted.top);
    EXPECT_EQ(roomy.base[kRamanPanel], unfitted.base[kRamanPanel]);
}

// Pictures of 3 x 2 to 4 x 4 inches on the screen, a printer and a
// metafile: the header, broken to the room on a measure of half an em a
// character, and the axis labels leave the box between the axis lines at
// least half the picture's height; the text is smaller only where it must
// be, and then no smaller than it must (a tenth larger would leave the
// box less than half).
TEST_F(SpectrumPlotTest, HeaderOfASmallPictureLeavesThePanelsHalfItsHeight)
{
    Range(0.0, 4000.0);
    SetModes({Band(1595.0, 60.0, 5.0), Band(3657.0, 2.0, 50.0), Band(3756.0, 45.0, 20.0)});
    const auto width_at = [](double size) {
        return TextWidth([size](const std::string& text) {
            return static_cast<int>(std::ceil(0.5 * size * static_cast<double>(text.size())));
        });
    };
    const struct Frame {
        const char* name;
        double across, down;
    } frames[] = {{"3x2", 3.0, 2.0}, {"4x2", 4.0, 2.0}, {"3x3", 3.0, 3.0}, {"4x4", 4.0, 4.0}};
    for (const char* title : {"Water H2O, C2v (r 0.9572 A, angle 104.52 deg)",
                              "Tetrachloroferrate FeCl4-, Td (r 2.19 A)"})
        for (double dpi : {96.0, 300.0, 2540.0})
            for (const Frame& f : frames) {
                model_title = title;
                const std::string what = std::string(f.name) + " at " + std::to_string(static_cast<int>(dpi)) +
                                         " dpi, " + title;
                const int width = static_cast<int>(f.across * dpi), height = static_cast<int>(f.down * dpi);
                SpectrumPlot plot = ComputeSpectrumPlot(0, width, height, dpi, 0);
                const double nominal = plot.text_size;
                EXPECT_DOUBLE_EQ(nominal, 10.0 * dpi / 72.0) << what;
                const std::vector<PlotText> header = FitHeader(plot, Species, width_at);
                EXPECT_GE(2 * PanelBoxHeight(plot), height) << what << ": text of " << plot.text_size;
                EXPECT_EQ(PanelBoxHeight(plot), plot.bottom - plot.top + 2 * plot.tick) << what;
                for (const PlotText& line : header)
                    EXPECT_LE(width_at(plot.text_size)(line.text), TextRoom(plot)) << what << ": " << line.text;
                EXPECT_EQ(plot.font_height, static_cast<int>(plot.text_size)) << what;
                EXPECT_EQ(SpectraPlotParams.font.device_height, plot.font_height) << what;
                EXPECT_GE(plot.text_size, 4.0 * dpi / 72.0) << what;
                if (plot.text_size < nominal) {
                    SpectrumPlot larger = plot;
                    SetTextSize(larger, plot.text_size / 0.9);
                    FitLegend(larger, Species, width_at(larger.text_size));
                    EXPECT_LT(2 * PanelBoxHeight(larger), height) << what << ": text of " << plot.text_size;
                }
            }
    // A picture of 4 x 4 inches at 96 dpi keeps its 10-point text.
    SpectrumPlot roomy = ComputeSpectrumPlot(0, 384, 384, 96.0, 0);
    FitHeader(roomy, Species, width_at);
    EXPECT_DOUBLE_EQ(roomy.text_size, 10.0 * 96.0 / 72.0);
}
