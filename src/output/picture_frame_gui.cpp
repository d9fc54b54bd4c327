// The smallest frame of a picture, measured with the drawing's own layout.
#include "output/picture_frame.h"

#include "base/report.h"
#include "base/utilities.h"
#include "output/output_hooks.h"
#include "output/output_state.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/spectra_plot.h"
#include "view/structure_view.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <vector>

bool PictureHolds(int kind, int device, double across, double down, double dots_per_inch, bool monochrome)
{
    const int width = RoundHalfAway(across), height = RoundHalfAway(down);
    if (width < 1 || height < 1 || !(dots_per_inch > 0.0))
        return false;
    // A device context's text is measured on a memory context: the font
    // of a height in dots has the same measure there.
    wxBitmap bitmap(1, 1, 24);
    wxMemoryDC measure(bitmap);
    wxDC* const previous = current_dc;
    if (device != kPlotDevicePostScript)
        current_dc = &measure;
    const bool holds = kind == 0 ? StructureFrameHolds(device, width, height, dots_per_inch, monochrome)
                                 : SpectraFrameHolds(device, width, height, dots_per_inch);
    current_dc = previous;
    return holds;
}

PictureFrame SmallestHoldingFrame(int kind, int device, double across, double down, double dots_per_inch,
                                  bool monochrome)
{
    // The labels' texts are measured once for all the frames tried.
    const KeptLabelMeasures kept;
    auto holds = [&](const PictureFrame& f) {
        return PictureHolds(kind, device, f.across, f.down, dots_per_inch, monochrome);
    };
    const PictureFrame asked{across, down};
    if (holds(asked))
        return asked;
    // Sides of less than a dot grow from one dot, up to 100 inches. The
    // frames tried lie on the grid of hundredths of an inch in which the
    // frame is named and typed, from the same bounds whatever the frame
    // asked: the frame named is the first of the grid that holds the
    // picture, and the same from any frame of that shape.
    const PictureFrame base{std::max(across, 1.0), std::max(down, 1.0)};
    const double hundredth = dots_per_inch / 100.0;
    constexpr long kLargest = 10000;
    std::vector<PictureFrame> found;
    for (int way = 0; way < 3; ++way) {
        const bool wider = way != 0, higher = way != 1;
        // n hundredths on the side that grows, or on the longer side when
        // both grow alike, the other side in proportion, rounded up to the
        // grid.
        const bool across_leads = wider && (!higher || base.across >= base.down);
        const double ratio = across_leads ? base.down / base.across : base.across / base.down;
        auto at = [&](long n) {
            const double lead = n * hundredth;
            const double other = wider && higher ? std::ceil(n * ratio - 1e-9) * hundredth
                                                 : (across_leads ? base.down : base.across);
            return across_leads ? PictureFrame{lead, other} : PictureFrame{other, lead};
        };
        const auto search = [&](long low, long high) {
            // low does not hold the picture, high does.
            while (high - low > 1) {
                const long middle = low + (high - low) / 2;
                (holds(at(middle)) ? high : low) = middle;
            }
            return high;
        };
        if (!holds(at(kLargest)))
            continue;
        long n = search(0, kLargest);
        // A frame no larger than the one asked on the side that grows holds
        // the picture where the one asked does not: the search goes on from
        // the frame asked.
        const double asked_lead = across_leads ? base.across : base.down;
        if (n * hundredth < asked_lead - 1e-6) {
            const long from = static_cast<long>(std::ceil(asked_lead / hundredth - 1e-6)) - 1;
            if (from >= kLargest)
                continue;
            n = search(from, kLargest);
        }
        found.push_back(at(n));
    }
    if (found.empty())
        return asked;
    return *std::min_element(found.begin(), found.end(), [](const PictureFrame& a, const PictureFrame& b) {
        return a.across * a.down < b.across * b.down;
    });
}

bool FrameHoldsPicture(int kind, int device, double across, double down, double dots_per_inch, bool monochrome)
{
    // A picture a test draws in place of the program's has no text of the
    // program's to hold.
    if (picture_stand_in)
        return true;
    double named_across = 0.0, named_down = 0.0;
    {
        // The labels' texts are measured once for all the frames tried
        // (and measures are kept no longer: the message may repaint).
        const KeptLabelMeasures kept;
        if (PictureHolds(kind, device, across, down, dots_per_inch, monochrome))
            return true;
        const PictureFrame smallest = SmallestHoldingFrame(kind, device, across, down, dots_per_inch, monochrome);
        // Hundredths of an inch, rounded up, and up again while the frame
        // named does not hold the picture as it will be typed.
        auto inches = [dots_per_inch](double dots) { return std::ceil(dots / dots_per_inch * 100.0 - 1e-6) / 100.0; };
        named_across = inches(smallest.across);
        named_down = inches(smallest.down);
        for (int step = 0; step < 100; ++step) {
            if (PictureHolds(kind, device, named_across * dots_per_inch, named_down * dots_per_inch, dots_per_inch,
                             monochrome))
                break;
            if (smallest.across > across)
                named_across += 0.01;
            if (smallest.down > down || smallest.across <= across)
                named_down += 0.01;
        }
    }
    // The spectra have their text and axes; a structure picture has its
    // atoms' labels and its caption.
    ShowMessage(FormatString("A frame of %g x %g in. is too small for the picture's %s - the smallest frame that "
                             "holds them is %.2f x %.2f in.",
                             across / dots_per_inch, down / dots_per_inch,
                             kind == 0 ? "labels and caption" : "text and axes", named_across, named_down),
                "Error");
    return false;
}
