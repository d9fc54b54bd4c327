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
#include <functional>
#include <string>

bool PictureHolds(int kind, int device, double across, double down, double dots_per_inch, bool monochrome)
{
    if (!(dots_per_inch > 0.0))
        return false;
    const auto holds = [&](int width, int height) {
        if (width < 1 || height < 1)
            return false;
        // A device context's text is measured on a memory context: the
        // font of a height in dots has the same measure there.
        wxBitmap bitmap(1, 1, 24);
        wxMemoryDC measure(bitmap);
        wxDC* const previous = current_dc;
        if (device != kPlotDevicePostScript)
            current_dc = &measure;
        const bool held = kind == 0 ? StructureFrameHolds(device, width, height, dots_per_inch, monochrome)
                                    : SpectraFrameHolds(device, width, height, dots_per_inch);
        current_dc = previous;
        return held;
    };
    // The roads make whole dots of the frame by rounding (PostScript,
    // printed pages) or by cutting off the fraction (metafiles): the frame
    // holds the picture when it does either way.
    const int rounded_across = RoundHalfAway(across), rounded_down = RoundHalfAway(down);
    const int cut_across = static_cast<int>(across), cut_down = static_cast<int>(down);
    if (!holds(rounded_across, rounded_down))
        return false;
    return (cut_across == rounded_across && cut_down == rounded_down) || holds(cut_across, cut_down);
}

namespace {

// Frames on the grid of hundredths of an inch, in which a frame is named
// and typed, up to 100 inches a side.
constexpr long kLargestHundredths = 10000;

// The least frame of the grid at least low_across x low_down that holds
// the picture, of which neither side can be a hundredth smaller (down to
// those bounds) and still hold it; false when none up to the largest
// does. A frame holding the picture need not hold it when made larger
// (labels give way to each other or the caption breaks otherwise), so
// each side found is tried again with a hundredth less until neither is.
bool LeastHoldingFrame(const std::function<bool(long, long)>& holds, long low_across, long low_down, long& across,
                       long& down)
{
    // The least n at which holds_at(n) where holds_at(high) and n > low
    // (low itself, or a frame below the bounds, is taken not to hold).
    const auto search = [](long low, long high, const std::function<bool(long)>& holds_at) {
        while (high - low > 1) {
            const long middle = low + (high - low) / 2;
            (holds_at(middle) ? high : low) = middle;
        }
        return high;
    };
    across = low_across;
    down = low_down;
    if (holds(across, down))
        return true;
    // The least frame grown alike from the bounds, then each side brought
    // down in turn.
    const auto grown = [&](long n) { return holds(std::max(low_across, n), std::max(low_down, n)); };
    if (!grown(kLargestHundredths))
        return false;
    const long n = search(std::min(low_across, low_down), kLargestHundredths, grown);
    across = std::max(low_across, n);
    down = std::max(low_down, n);
    for (bool moved = true; moved;) {
        moved = false;
        if (across > low_across && holds(across - 1, down)) {
            across = search(low_across - 1, across - 1, [&](long a) { return holds(a, down); });
            moved = true;
        }
        if (down > low_down && holds(across, down - 1)) {
            down = search(low_down - 1, down - 1, [&](long d) { return holds(across, d); });
            moved = true;
        }
    }
    return true;
}

} // namespace

HoldingFrame SmallestHoldingFrame(int kind, int device, double across, double down, double dots_per_inch,
                                  bool monochrome)
{
    // The labels' texts are measured once for all the frames tried.
    const KeptLabelMeasures kept;
    const double hundredth = dots_per_inch / 100.0;
    // A frame of the grid as it is typed: inches times the resolution.
    const auto dots = [dots_per_inch](long n) { return n / 100.0 * dots_per_inch; };
    const auto holds = [&](long a, long d) {
        return PictureHolds(kind, device, dots(a), dots(d), dots_per_inch, monochrome);
    };
    HoldingFrame found;
    found.frame = {across, down};
    if (PictureHolds(kind, device, across, down, dots_per_inch, monochrome))
        return found;
    // The frame asked, in whole hundredths rounded up.
    const auto grid = [hundredth](double length) {
        return std::clamp(static_cast<long>(std::ceil(length / hundredth - 1e-6)), 1L, kLargestHundredths);
    };
    const long asked_across = grid(across), asked_down = grid(down);
    // The least frame of all is named whatever frame was asked, when it
    // is no smaller than the frame asked on either side. Else the frame
    // asked bounds the one named: a frame kept as wide (or as high) as
    // asked could be narrower (or lower).
    long a = 0, d = 0;
    if (!LeastHoldingFrame(holds, 1, 1, a, d))
        return found;
    if (a < asked_across || d < asked_down) {
        if (!LeastHoldingFrame(holds, asked_across, asked_down, a, d))
            return found;
        found.keeps_across = a == asked_across && a > 1 && holds(a - 1, d);
        found.keeps_down = d == asked_down && d > 1 && holds(a, d - 1);
    }
    found.frame = {dots(a), dots(d)};
    return found;
}

bool FrameHoldsPicture(int kind, int device, double across, double down, double dots_per_inch, bool monochrome)
{
    // A picture a test draws in place of the program's has no text of the
    // program's to hold.
    if (picture_stand_in)
        return true;
    double named_across = 0.0, named_down = 0.0;
    std::string kept_sides;
    {
        // The labels' texts are measured once for all the frames tried
        // (and measures are kept no longer: the message may repaint).
        const KeptLabelMeasures kept;
        if (PictureHolds(kind, device, across, down, dots_per_inch, monochrome))
            return true;
        const HoldingFrame smallest = SmallestHoldingFrame(kind, device, across, down, dots_per_inch, monochrome);
        // The frame found lies on the grid of hundredths: named as typed.
        named_across = std::round(smallest.frame.across / dots_per_inch * 100.0) / 100.0;
        named_down = std::round(smallest.frame.down / dots_per_inch * 100.0) / 100.0;
        if (smallest.keeps_across || smallest.keeps_down)
            kept_sides = FormatString(" (%s kept from the frame asked)", smallest.keeps_across && smallest.keeps_down
                                                                      ? "the width and height"
                                                                      : smallest.keeps_across ? "the width" : "the height");
    }
    // The spectra have their text and axes; a structure picture has its
    // atoms' labels and its caption.
    ShowMessage(FormatString("A frame of %g x %g in. is too small for the picture's %s - the smallest frame that "
                             "holds them is %.2f x %.2f in.%s",
                             across / dots_per_inch, down / dots_per_inch,
                             kind == 0 ? "labels and caption" : "text and axes", named_across, named_down, kept_sides.c_str()),
                "Error");
    return false;
}
