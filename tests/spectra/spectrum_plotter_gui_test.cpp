// The spectrum plotter on its devices: pixels of a memory bitmap at 96 dpi
// (sticks, labels, axis lines, the observed curve in red or black, the PED
// colours) and the PostScript it writes (labels, font, legends, the
// observed curve between its pen changes, dashes of black-and-white
// output measured along the curve, PED colours, the landscape page).
#include "spectra/spectra_plot.h"

#include "spectra/observed_reader.h"
#include "spectra/spectra_picture.h"
#include "spectra/spectra_results.h"
#include "support/gui_harness.h"
#include "support/postscript_capture.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class SpectraPlotter : public SpectraPictureTest {
protected:
    void SetUp() override
    {
        SpectraPictureTest::SetUp();
        saved_postscript_ = PostScriptSettings;
        PostScriptSettings = PostScriptOutputSettings{};
        saved_.Keep(output_monochrome, dash_length, dash_ratio);
        output_monochrome = 0;
        dash_length = 0.06;
        dash_ratio = 0.5;
        SpectraPlotParams.min_wavenumber = 0.0;
        SpectraPlotParams.max_wavenumber = 1000.0;
    }
    void TearDown() override
    {
        PostScriptSettings = saved_postscript_;
        output_monochrome = 0;
        current_dc = nullptr;
        SpectraPictureTest::TearDown();
    }

    // PostScript of the picture at 300 dpi, 2200 x 1600 dots.
    std::vector<std::string> PostScript(int width = 2200, int height = 1600)
    {
        PostScriptCapture page;
        PlotSpectra(kPlotDevicePostScript, width, height, 0.0, 300.0, 0.0);
        return page.Lines();
    }

    static int Find(const std::vector<std::string>& lines, const std::string& line, int from = 0)
    {
        for (int i = std::max(0, from); i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<size_t>(i)] == line)
                return i;
        return -1;
    }

    PostScriptOutputSettings saved_postscript_;
};

// The lines of a path: "x y m" followed by "x y l".
struct Segment {
    int x1, y1, x2, y2;
};
std::vector<Segment> Segments(const std::vector<std::string>& lines, int first, int last)
{
    std::vector<Segment> segments;
    for (int i = first; i + 1 < last; ++i) {
        Segment s;
        char m, l;
        if (std::sscanf(lines[static_cast<size_t>(i)].c_str(), "%d %d %c", &s.x1, &s.y1, &m) == 3 && m == 'm' &&
            std::sscanf(lines[static_cast<size_t>(i + 1)].c_str(), "%d %d %c", &s.x2, &s.y2, &l) == 3 && l == 'l')
            segments.push_back(s);
    }
    return segments;
}

} // namespace

TEST_F(SpectraPlotter, SticksLabelsAndAxisOnABitmap)
{
    raman_curve = 0;
    SetModes({Band(500.0, 12.5)});
    const wxImage image = DrawSpectraPicture(1078, 600).ConvertToImage();
    SaveBitmapPicture(wxBitmap(image), "spectra_stick_and_labels");
    // One wavenumber per pixel: the stick of the 500 cm-1 band is column
    // 539, from the base line at the top of the panel (75) down to 496.
    for (int y = 150; y <= 450; y += 25) {
        EXPECT_TRUE(IsDark(image, 539, y)) << y;
        EXPECT_TRUE(IsWhite(image, 535, y)) << y;
        EXPECT_TRUE(IsWhite(image, 543, y)) << y;
    }
    // Axis lines above (75 - 19) and below (543 + 19) the panels, with ticks.
    for (int x : {100, 600, 1000}) {
        EXPECT_TRUE(IsDark(image, x, 56)) << x;
        EXPECT_TRUE(IsDark(image, x, 562)) << x;
    }
    EXPECT_TRUE(IsDark(image, 139, 61));
    EXPECT_TRUE(IsDark(image, 139, 557));
    EXPECT_TRUE(IsWhite(image, 189, 61));
    // Labels centred on x = 39, 139, ... 939 and on y = 581; the place of
    // 1000 at the right edge is the unit's.
    for (int t = 0; t <= 9; ++t) {
        const int centre = 39 + 100 * t;
        int lo = 100000, hi = -1, top = 100000, bottom = -1;
        for (int y = 566; y < 600; ++y)
            for (int x = std::max(0, centre - 40); x <= std::min(1077, centre + 40); ++x)
                if (IsDark(image, x, y)) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(hi, lo) << "no label at " << centre;
        EXPECT_NEAR((lo + hi) / 2.0, centre, 2.0) << "label " << 100 * t;
        EXPECT_NEAR((top + bottom) / 2.0, 581.0, 3.0) << "label " << 100 * t;
    }
    // "cm-1" right of 900 and inside the picture.
    int lo = 100000, hi = -1;
    for (int y = 566; y < 600; ++y)
        for (int x = 980; x < 1078; ++x)
            if (IsDark(image, x, y)) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    ASSERT_GE(hi, lo) << "no unit";
    EXPECT_GT(lo, 1000);
    EXPECT_LT(hi, 1077);
    EXPECT_GT(hi - lo, 15);
}

TEST_F(SpectraPlotter, TheObservedCurveIsRedAndStartsInsideTheRange)
{
    SpectraPlotParams.min_wavenumber = 100.0;
    raman_curve = 0;
    SetModes({Band(500.0, 12.5)});
    std::vector<double> x, y;
    for (double f = 30.0; f <= 1100.0; f += 10.0) {
        x.push_back(f);
        y.push_back(6.0 + 5.0 * std::sin(f / 60.0));
    }
    SetObserved(0, kObservedInfrared, 0, x, y);
    wxImage image = DrawSpectraPicture(978, 600).ConvertToImage();
    SaveBitmapPicture(wxBitmap(image), "spectra_observed_red");
    int leftmost = 100000, red = 0;
    for (int py = 0; py < image.GetHeight(); ++py)
        for (int px = 0; px < image.GetWidth(); ++px)
            if (IsRed(image, px, py)) {
                ++red;
                leftmost = std::min(leftmost, px);
            }
    EXPECT_GT(red, 500);
    // The first point inside [100, 1000] is 100 cm-1 at x = 39.
    EXPECT_GE(leftmost, 38);
    EXPECT_LE(leftmost, 40);

    // Black and white: the same curve in black.
    output_monochrome = 1;
    NrvsParameters.use_dashes = 0;
    image = DrawSpectraPicture(978, 600).ConvertToImage();
    red = 0;
    for (int py = 0; py < image.GetHeight(); ++py)
        for (int px = 0; px < image.GetWidth(); ++px)
            red += IsRed(image, px, py) ? 1 : 0;
    EXPECT_EQ(red, 0);
}

TEST_F(SpectraPlotter, PostScriptLabelsFontAndLegends)
{
    SetModes({Band(500.0, 12.5, 3.0)});
    std::vector<std::string> lines = PostScript();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "/Times-Roman-Latin1 findfont 41.666667 scalefont setfont");
    EXPECT_EQ(lines[1], "  1.0 w");
    EXPECT_EQ(lines[2], "0.000 g");
    EXPECT_EQ(lines[3], "n");
    EXPECT_GE(Find(lines, "(500) 1560 1100 lab"), 0);
    EXPECT_GE(Find(lines, "(0) 1560 100 lab"), 0);
    EXPECT_GE(Find(lines, "(900) 1560 1900 lab"), 0);
    EXPECT_EQ(Find(lines, "(1000) 1560 2100 lab"), -1) << "the unit's place";
    // The unit right of the numbers: Times-Roman's "cm-1" is 2.055 em, 86
    // dots, wide, and ends half the left margin (100) from the right edge.
    EXPECT_GE(Find(lines, "(cm-1) 1560 2107 lab"), 0);
    // Title and legends at the left margin, base lines 61 apart from 60.
    const int title = Find(lines, "1 -1 scale (Made-up model) show 1 -1 scale ");
    ASSERT_GE(title, 1);
    EXPECT_EQ(lines[static_cast<size_t>(title - 1)], "  100    60 m");
    const int ir = Find(lines, "1 -1 scale (IR: Species: AV.  Component: AV.  Width:  25.0 Max-int: 1.2500e+01 "
                               "Min-trans:  1.000) show 1 -1 scale ");
    ASSERT_GE(ir, 1);
    EXPECT_EQ(lines[static_cast<size_t>(ir - 1)], "  100   121 m");
    EXPECT_GE(Find(lines, "1 -1 scale (Raman: Species: AV.  Component: AV. Width:  10.0 Max-int: 3.0000e+00 ) show "
                          "1 -1 scale "),
              0);

    // Landscape: labels from the other edge, texts turned.
    PostScriptSettings.portrait = 0;
    lines = PostScript();
    EXPECT_GE(Find(lines, "(500) 40 1100 lab"), 0);
    EXPECT_GE(Find(lines, "1 -1 scale -90 rotate (Made-up model) show 90 rotate 1 -1 scale "), 0);
    // The hook passes the down extent as the width of a landscape picture.
    {
        PostScriptCapture page;
        DrawPostScriptImage(1, 0.0, 0.0, 1600.0, 2200.0);
        EXPECT_GE(page.Find("(500) 40 1100 lab"), 0);
    }
}

TEST_F(SpectraPlotter, PostScriptLabelsEveryFifthTickOfAWideRange)
{
    // 0-4000 cm-1 over 2000 dots: ticks 50 dots apart. Times-Roman digits
    // are half the font size (41.67 dots) wide: "1000" 83.3, "800" 62.5, so
    // labels need 42 + 32 and an em of 41 between them. Every second tick
    // leaves 100 - 74; every fifth, 250 - 84.
    SpectraPlotParams.max_wavenumber = 4000.0;
    SetModes({Band(1600.0, 12.5, 3.0)});
    for (int portrait : {1, 0}) {
        PostScriptSettings.portrait = portrait;
        std::vector<std::string> labels;
        for (const std::string& line : PostScript())
            if (line.size() > 4 && line.compare(line.size() - 4, 4, " lab") == 0)
                labels.push_back(line);
        std::vector<std::string> expected;
        for (int value = 0; value <= 3500; value += 500)
            expected.push_back("(" + std::to_string(value) + ") " + (portrait ? "1560 " : "40 ") +
                               std::to_string(100 + value / 2) + " lab");
        expected.push_back(std::string("(cm-1) ") + (portrait ? "1560 " : "40 ") + "2107 lab");
        EXPECT_EQ(labels, expected) << (portrait ? "portrait" : "landscape");
    }
}

// On the second scale the numbers count meV: 10 meV is 80.65 cm-1, so the
// 0-1000 cm-1 axis runs to 124 meV and carries 0, 10, ... 120.
TEST_F(SpectraPlotter, TheSecondScaleIsInMeV)
{
    SetModes({Band(500.0, 12.5, 3.0)});
    SpectraPlotParams.horizontal_units = 1;
    std::vector<std::string> labels;
    for (const std::string& line : PostScript())
        if (line.size() > 4 && line.compare(line.size() - 4, 4, " lab") == 0)
            labels.push_back(line);
    ASSERT_GE(labels.size(), 3u);
    // 50 meV at 100 + 403.27 x 2 dots.
    EXPECT_NE(std::find(labels.begin(), labels.end(), "(50) 1560 907 lab"), labels.end());
    int x = 0;
    ASSERT_EQ(std::sscanf(labels.back().c_str(), "(meV) 1560 %d lab", &x), 1) << labels.back();
    // Right of the last number, inside the picture.
    EXPECT_GT(x, 100 + 2 * 968);
    EXPECT_LT(x, 2200 - 40);
}

TEST_F(SpectraPlotter, ObservedCurveBetweenItsPens)
{
    raman_curve = 0;
    SetModes({Band(500.0, 12.5)});
    SetObserved(0, kObservedInfrared, 0, {-20.0, 100.0, 200.0, 300.0}, {1.0, 2.0, 4.0, 1.0});
    for (int black_and_white : {0, 1}) {
        PostScriptSettings.black_and_white = black_and_white;
        const std::string pen = black_and_white ? "0.000 g" : " 1.000 0.000 0.000 q";
        const std::string back = black_and_white ? "0.000 g" : " 0.000 0.000 0.000 q";
        const std::vector<std::string> lines = PostScript();
        int open = -1;
        for (int i = 2; i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<size_t>(i)] == pen && lines[static_cast<size_t>(i - 1)] == "n" &&
                lines[static_cast<size_t>(i - 2)] == "s" && i > 3) {
                open = i;
                break;
            }
        ASSERT_GT(open, 0) << black_and_white;
        const int close = Find(lines, back, open + 1);
        ASSERT_GT(close, open);
        EXPECT_EQ(lines[static_cast<size_t>(close - 2)], "s");
        EXPECT_EQ(lines[static_cast<size_t>(close - 1)], "n");
        // Three lines between the three points inside the range, from 100 cm-1.
        const std::vector<Segment> segments = Segments(lines, open + 1, close - 2);
        ASSERT_EQ(segments.size(), 2u);
        EXPECT_EQ(segments[0].x1, 100 + 200);
        EXPECT_EQ(segments[1].x2, 100 + 600);
        EXPECT_EQ(close - 2 - (open + 1), 4);
    }
}

TEST_F(SpectraPlotter, BlackAndWhiteDashesAlongTheCurve)
{
    // A sloping observed curve at 300 dpi: dashes and gaps of 0.03 in, 9 dots.
    raman_curve = 0;
    SetModes({Band(500.0, 12.5)});
    std::vector<double> x, y;
    for (double f = 0.0; f <= 1000.0; f += 5.0) {
        x.push_back(f);
        y.push_back(2.0 + f / 250.0);
    }
    SetObserved(0, kObservedInfrared, 0, x, y);
    output_monochrome = 1;
    PostScriptSettings.black_and_white = 1;
    NrvsParameters.use_dashes = 1;
    const std::vector<std::string> lines = PostScript();
    const int open = Find(lines, "0.000 g", 4);
    ASSERT_GT(open, 0);
    int close = open + 1;
    while (close < static_cast<int>(lines.size()) && lines[static_cast<size_t>(close)] != "0.000 g")
        ++close;
    ASSERT_LT(close, static_cast<int>(lines.size()));
    // Every line of a dash is stroked on its own: m, l, s.
    for (int i = open + 1; i + 2 < close - 2; i += 3)
        ASSERT_EQ(lines[static_cast<size_t>(i + 2)], "s") << i;
    const std::vector<Segment> segments = Segments(lines, open + 1, close);
    // Dashes: runs of joined lines.
    std::vector<double> dashes, gaps;
    double length = 0.0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        length += std::hypot(s.x2 - s.x1, s.y2 - s.y1);
        const bool ends = i + 1 == segments.size() || segments[i + 1].x1 != s.x2 || segments[i + 1].y1 != s.y2;
        if (ends) {
            dashes.push_back(length);
            length = 0.0;
            if (i + 1 < segments.size())
                gaps.push_back(std::hypot(segments[i + 1].x1 - s.x2, segments[i + 1].y1 - s.y2));
        }
    }
    ASSERT_GT(dashes.size(), 50u);
    for (std::size_t d = 0; d + 1 < dashes.size(); ++d)
        EXPECT_NEAR(dashes[d], 9.0, 1.0) << "dash " << d;
    for (std::size_t g = 0; g < gaps.size(); ++g)
        EXPECT_NEAR(gaps[g], 9.0, 1.0) << "gap " << g;

    // On a bitmap the dashed curve is black too.
    const wxImage image = DrawSpectraPicture(1078, 600).ConvertToImage();
    SaveBitmapPicture(wxBitmap(image), "spectra_dashed_black_and_white");
    int red = 0;
    for (int py = 0; py < image.GetHeight(); ++py)
        for (int px = 0; px < image.GetWidth(); ++px)
            red += IsRed(image, px, py) ? 1 : 0;
    EXPECT_EQ(red, 0);
}

TEST_F(SpectraPlotter, PedCurvesInTheirColours)
{
    ir_curve = raman_curve = 0;
    MadeUpMode a = Band(300.0, 1.0), b = Band(600.0, 1.0);
    for (int g = 0; g < 4; ++g) {
        a.ped[g] = 0.1 * (g + 1);
        b.ped[g] = 0.4 - 0.1 * g;
    }
    SetModes({a, b});
    show_ped_curves = 1;
    ped_fcons_changed = 0;
    std::vector<std::string> lines = PostScript();
    const char* colours[] = {" 0.000 0.000 1.000 q", " 0.000 1.000 0.000 q", " 1.000 0.000 0.000 q",
                             " 0.000 0.000 0.000 q"};
    int at = Find(lines, colours[0]);
    ASSERT_GT(at, 2);
    // What came before is stroked before the first group's colour.
    EXPECT_EQ(lines[static_cast<size_t>(at - 2)], "s");
    EXPECT_EQ(lines[static_cast<size_t>(at - 1)], "n");
    for (int k = 0; k < 4; ++k) {
        ASSERT_GE(at, 0) << k;
        EXPECT_EQ(lines[static_cast<size_t>(at)], colours[k]);
        const int stroke = Find(lines, "s", at);
        ASSERT_GT(stroke, at + 2) << k;
        EXPECT_EQ(lines[static_cast<size_t>(stroke + 1)], "n");
        EXPECT_GT(Segments(lines, at + 1, stroke).size(), 500u) << k;
        at = stroke + 2;
    }
    // The group texts in their colours, black again afterwards.
    const int text = Find(lines, "1 -1 scale (\\(4\\)) show 1 -1 scale ");
    ASSERT_GT(text, 2);
    EXPECT_EQ(lines[static_cast<size_t>(text - 2)], colours[0]);

    const wxImage image = DrawSpectraPicture(1078, 600).ConvertToImage();
    SaveBitmapPicture(wxBitmap(image), "spectra_ped_colours");
    int blue = 0, green = 0, red = 0;
    for (int py = 0; py < image.GetHeight(); ++py)
        for (int px = 0; px < image.GetWidth(); ++px) {
            const int r = image.GetRed(px, py), g = image.GetGreen(px, py), bl = image.GetBlue(px, py);
            blue += bl > 180 && r < 100 && g < 100;
            green += g > 180 && r < 100 && bl < 100;
            red += r > 180 && g < 100 && bl < 100;
        }
    EXPECT_GT(blue, 300);
    EXPECT_GT(green, 300);
    EXPECT_GT(red, 300);
}

TEST_F(SpectraPlotter, NoRangeDrawsAnEmptyFrame)
{
    SetModes({Band(500.0, 12.5, 3.0)});
    SpectraPlotParams.min_wavenumber = 800.0;
    SpectraPlotParams.max_wavenumber = 400.0;
    const std::vector<std::string> lines = PostScript();
    EXPECT_GE(Find(lines, "1 -1 scale (Made-up model) show 1 -1 scale "), 0);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("lab"), std::string::npos) << line;
    }
    const wxImage image = DrawSpectraPicture(1078, 600).ConvertToImage();
    EXPECT_TRUE(IsDark(image, 500, 94 - 19));
}

TEST_F(SpectraPlotter, PrintedPagesMetafilesAndRasterBandsDrawTheSamePicture)
{
    SetModes({Band(300.0, 5.0, 2.0), Band(700.0, 12.5, 3.0)});
    SetObserved(0, kObservedInfrared, 0, {100.0, 400.0, 800.0}, {1.0, 3.0, 2.0});
    output_dots_per_inch = 96.0;
    RasterSettings.dots_per_inch = 96.0;
    MetafileSettings.dots_per_inch = 96.0;
    const int width = 600, height = 400;
    const wxImage whole = DrawSpectraPicture(width, height).ConvertToImage();
    // Pixels that differ between an image and the rows of the whole picture
    // from first_row on.
    auto differing = [&](const wxImage& image, int first_row) {
        int count = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k) {
                    const unsigned char* a = image.GetData() + 3 * (y * width + x);
                    const unsigned char* b = whole.GetData() + 3 * ((y + first_row) * width + x);
                    if (std::abs(a[k] - b[k]) > 40) {
                        ++count;
                        break;
                    }
                }
        return count;
    };
    {
        wxBitmap bitmap(width, height, 24);
        wxMemoryDC dc(bitmap);
        DrawMetafileImage(1, &dc, width, height);
        dc.SelectObject(wxNullBitmap);
        EXPECT_LT(differing(bitmap.ConvertToImage(), 0), width * height / 200) << "metafile";
    }
    {
        wxBitmap bitmap(width, height, 24);
        wxMemoryDC dc(bitmap);
        current_dc = &dc;
        graph_kind = 3;
        DrawPrintPage(width, height);
        graph_kind = 0;
        current_dc = nullptr;
        dc.SelectObject(wxNullBitmap);
        EXPECT_LT(differing(bitmap.ConvertToImage(), 0), width * height / 200) << "printed page";
    }
    // Two bands of 200 rows: the lower one drawn 200 rows up.
    for (int first_row : {0, 200}) {
        wxBitmap bitmap(width, 200, 24);
        wxMemoryDC dc(bitmap);
        output_hdc = &dc;
        DrawRasterImage(1, height, width, first_row);
        output_hdc = nullptr;
        dc.SelectObject(wxNullBitmap);
        const wxImage band = bitmap.ConvertToImage();
        EXPECT_LT(differing(band, first_row), width * 200 / 200) << "band from " << first_row;
        int dark = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < width; ++x)
                dark += IsDark(band, x, y) ? 1 : 0;
        EXPECT_GT(dark, 300) << "band from " << first_row;
    }
}
