// The spectra picture as the tests take it: drawn as the spectra window
// draws it on a fresh memory bitmap, or written as a PostScript page (the
// writer's prolog and page frame around the spectra hook) to read line by
// line or to render with Ghostscript.
#pragma once

#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/spectra_plot.h"
#include "spectra/spectrum_plot.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

// White background, the whole bitmap, at dots_per_inch.
inline wxBitmap DrawSpectraPicture(int width, int height, double dots_per_inch = 96.0)
{
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        current_dc = &dc;
        PlotSpectra(kPlotDeviceContext, width, height, 0.0, dots_per_inch, 0.0);
        current_dc = nullptr;
    }
    return bitmap;
}

// Pixels of an image by what they look like.
inline bool IsRed(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 180 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
}
inline bool IsDark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
}
inline bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 240 && image.GetGreen(x, y) > 240 && image.GetBlue(x, y) > 240;
}

// The labels of the wavenumber axis as a reader sees them in an image of
// the picture. The picture lies at picture (pixels); one device unit of
// plot is pixels_per_dot pixels, and the device's (0, 0) lies at origin.
// Below the lower axis line only the labels are drawn: each run of inked
// columns there (pixels darker than light grey), parted from the next by
// at least half an em of blank columns (the digits of one label stand
// closer), is one label as drawn.
// A run must stand centred on a tick and be no wider than that tick's
// label can be (no digit is wider than 0.7 em): labels that run into each
// other make one run, wider than one label or centred between ticks. It
// must lie inside the picture without touching its edges (a label cut off
// there would). The labelled ticks must be those whose numbers are the
// multiples of one k of 1, 2, 5, 10, 20 ..., none left out between the
// first and the last. The rightmost run is the numbers' unit ("cm-1" or
// "meV"), parted from them as they are from each other, inside the picture
// and no wider than its four characters can be. Returns the numbers of the labelled ticks.
inline std::vector<int> ReadableAxisLabels(const wxImage& image, const wxRect& picture, const wxPoint& origin,
                                           const SpectrumPlot& plot, double pixels_per_dot, const std::string& what)
{
    std::vector<int> numbers;
    const auto px = [&](double dots, int at) { return at + static_cast<int>(std::lround(dots * pixels_per_dot)); };
    const double em = plot.font_height * pixels_per_dot;
    const int parting = std::max(3, static_cast<int>(em / 2));
    const int first_row = px(plot.bottom + plot.tick, origin.y) + 3;
    const int last_row = std::min(picture.GetBottom(), image.GetHeight() - 1);
    const int first_column = std::max(picture.GetLeft(), 0);
    const int last_column = std::min(picture.GetRight(), image.GetWidth() - 1);
    struct Run {
        int left, right, top, bottom;
    };
    std::vector<Run> runs;
    int blank = parting;
    for (int x = first_column; x <= last_column; ++x) {
        int top = -1, bottom = -1;
        for (int y = first_row; y <= last_row; ++y)
            if (std::min({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 200) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        if (top < 0) {
            ++blank;
            continue;
        }
        if (blank >= parting || runs.empty()) {
            runs.push_back({x, x, top, bottom});
        } else {
            Run& run = runs.back();
            run.right = x;
            run.top = std::min(run.top, top);
            run.bottom = std::max(run.bottom, bottom);
        }
        blank = 0;
    }
    const std::vector<AxisTick> ticks = AxisTicks(plot);
    if (ticks.empty())
        return numbers;
    EXPECT_GE(runs.size(), 2u) << what << ": numbers and their unit";
    if (runs.empty())
        return numbers;
    const Run unit = runs.back();
    runs.pop_back();
    {
        const std::string where = what + ": the unit from " + std::to_string(unit.left) + " to " +
                                  std::to_string(unit.right);
        EXPECT_LE(unit.right - unit.left + 1, 0.7 * em * 4 + 2) << where;
        EXPECT_LT(unit.right, picture.GetRight()) << where;
        EXPECT_LT(unit.bottom, picture.GetBottom()) << where;
        EXPECT_GT(unit.top, first_row) << where;
    }
    for (const Run& run : runs) {
        const double centre = (run.left + run.right) / 2.0;
        const AxisTick* nearest = &ticks.front();
        for (const AxisTick& tick : ticks)
            if (std::fabs(px(tick.x, origin.x) - centre) < std::fabs(px(nearest->x, origin.x) - centre))
                nearest = &tick;
        const std::string where = what + ": the ink from " + std::to_string(run.left) + " to " +
                                  std::to_string(run.right) + " by the label " + nearest->label;
        EXPECT_NEAR(centre, px(nearest->x, origin.x), std::max(2.0, em / 4)) << where;
        EXPECT_LE(run.right - run.left + 1, 0.7 * em * static_cast<double>(nearest->label.size()) + 2) << where;
        EXPECT_GT(run.left, picture.GetLeft()) << where;
        EXPECT_LT(run.right, picture.GetRight()) << where;
        EXPECT_LT(run.bottom, picture.GetBottom()) << where;
        EXPECT_GT(run.top, first_row) << where;
        numbers.push_back(nearest->number);
    }
    if (numbers.size() < 2)
        return numbers;
    int k = 0;
    for (int n : numbers)
        k = std::gcd(k, n);
    for (std::size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i] - numbers[i - 1], k) << what << ": labels " << numbers[i - 1] << " and " << numbers[i];
    int step = k;
    while (step > 0 && step % 10 == 0)
        step /= 10;
    EXPECT_TRUE(step == 1 || step == 2 || step == 5) << what << ": every " << k << "th tick labelled";
    return numbers;
}
