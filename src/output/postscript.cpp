#include "output/postscript.h"

#include "base/report.h"
#include "base/utilities.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "view/structure_view.h"

#include <algorithm>
#include <cerrno>

std::string ps_line;
double ps_rgb[3] = {0.0, 0.0, 0.0};
std::function<void(const std::string& line)> postscript_sink;

namespace {

// The writer's numbers pass through single precision before they are
// formatted, so that a page reads the same whatever the caller's rounding.
double Single(double value) { return static_cast<double>(static_cast<float>(value)); }

} // namespace

void psopt()
{
    std::string line = ps_line;
    line += "\r\n";
    if (postscript_sink) {
        postscript_sink(line);
        return;
    }
    // After the first failure the page is lost: the rest is not written,
    // and the writer throws the page away.
    if (output_error)
        return;
    errno = 0;
    if (!output_file_handle || std::fwrite(line.data(), 1, line.size(), output_file_handle) != line.size()) {
        const int error = errno;
        output_error = 1;
        ShowMessage(OutputFailure("WriteFile error - psopt", error), "Error");
        return;
    }
    output_bytes_written = line.size();
}

void PsWriteLine(const std::string& text)
{
    ps_line = text;
    psopt();
}

std::string PsEscape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

double PsTextWidth(const std::string& text, double size)
{
    // Advance widths of Times-Roman in thousandths of the size, for the
    // characters from the blank to "~" (standard encoding).
    static const short kAdvances[95] = {
        250, 333, 408, 500, 500, 833, 778, 333, 333, 333, 500, 564, 250, 333, 250, 278,   // blank to /
        500, 500, 500, 500, 500, 500, 500, 500, 500, 500,                                 // 0 to 9
        278, 278, 564, 564, 564, 444, 921,                                                // : to @
        722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889,                  // A to M
        722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611,                  // N to Z
        333, 278, 333, 469, 500, 333,                                                     // [ to `
        444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778,                  // a to m
        500, 500, 500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444,                  // n to z
        480, 200, 480, 541,                                                               // { to ~
    };
    double thousandths = 0.0;
    for (unsigned char c : text)
        thousandths += c >= 32 && c <= 126 ? kAdvances[c - 32] : 1000.0;
    return thousandths * size / 1000.0;
}

PsTextInk PsTextInkBox(const std::string& text, double size)
{
    // The letters' outline boxes (left, bottom, right, top) in thousandths
    // of the size, for the characters from the blank to "~": each the box
    // that holds the letter of Adobe's Times-Roman and of URW's Nimbus
    // Roman, the two a page is commonly rendered with.
    static const short kBoxes[95][4] = {
        {0, 0, 0, 0}, {130, -9, 238, 676}, {77, 431, 331, 676}, {5, 0, 496, 662}, {44, -87, 457, 727},
        {61, -13, 772, 676}, {42, -13, 750, 676}, {79, 433, 218, 676}, {48, -177, 304, 676}, {29, -177, 285, 676},
        {69, 265, 432, 676}, {30, 0, 534, 506}, {56, -141, 195, 102}, {39, 194, 285, 257}, {70, -11, 181, 100},
        {-9, -14, 287, 676},                                                                  // blank to /
        {24, -14, 476, 676}, {111, 0, 394, 676}, {30, 0, 475, 676}, {43, -14, 431, 676}, {12, 0, 472, 676},
        {32, -14, 438, 688}, {34, -14, 468, 684}, {20, -8, 449, 662}, {56, -14, 445, 676}, {30, -22, 459, 676},   // 0 to 9
        {81, -11, 192, 459}, {80, -141, 219, 459}, {28, -8, 536, 596}, {30, 120, 534, 386}, {28, -8, 536, 596},
        {68, -8, 414, 676}, {116, -14, 809, 676},                                             // : to @
        {15, 0, 706, 674}, {17, 0, 593, 662}, {28, -14, 633, 676}, {16, 0, 685, 662}, {12, 0, 597, 662},
        {12, 0, 546, 662}, {32, -14, 709, 676}, {19, 0, 702, 662}, {18, 0, 315, 662}, {10, -14, 370, 662},
        {34, 0, 723, 662}, {12, 0, 598, 662}, {12, 0, 863, 662},                              // A to M
        {12, -11, 707, 662}, {34, -14, 688, 676}, {16, 0, 542, 662}, {34, -178, 701, 676}, {17, 0, 659, 662},
        {42, -14, 491, 676}, {17, 0, 593, 662}, {14, -14, 705, 662}, {16, -11, 697, 662}, {5, -11, 932, 662},
        {10, 0, 704, 662}, {22, 0, 703, 662}, {9, 0, 597, 662},                               // N to Z
        {88, -156, 299, 662}, {-9, -14, 287, 676}, {34, -156, 245, 662}, {24, 295, 446, 662}, {0, -132, 500, -75},
        {115, 433, 254, 676},                                                                 // [ to `
        {37, -10, 442, 460}, {3, -10, 468, 683}, {25, -10, 412, 460}, {27, -10, 491, 683}, {25, -10, 424, 460},
        {20, 0, 383, 683}, {28, -218, 470, 460}, {9, 0, 487, 683}, {16, 0, 253, 683}, {-70, -218, 194, 683},
        {7, 0, 505, 683}, {19, 0, 257, 683}, {16, 0, 775, 460},                               // a to m
        {16, 0, 485, 460}, {29, -10, 470, 460}, {5, -217, 470, 460}, {24, -217, 488, 460}, {5, 0, 335, 460},
        {51, -10, 348, 460}, {13, -10, 279, 579}, {9, -10, 479, 450}, {19, -14, 477, 450}, {21, -14, 694, 450},
        {17, 0, 479, 450}, {14, -218, 475, 450}, {27, 0, 418, 450},                           // n to z
        {100, -181, 350, 680}, {67, -249, 133, 782}, {130, -181, 380, 680}, {40, 183, 502, 331},   // { to ~
    };
    PsTextInk ink;
    bool any = false;
    double pen = 0.0;   // thousandths of the size
    for (unsigned char c : text) {
        const bool known = c >= 32 && c <= 126;
        const short* box = known ? kBoxes[c - 32] : nullptr;
        // The blank has no letter.
        if (!known || c != ' ') {
            const double left = pen + (known ? box[0] : 0), right = pen + (known ? box[2] : 1000);
            const double bottom = known ? box[1] : -250, top = known ? box[3] : 750;
            if (!any) {
                ink = {left, bottom, right, top};
                any = true;
            } else {
                ink.left = std::min(ink.left, left);
                ink.bottom = std::min(ink.bottom, bottom);
                ink.right = std::max(ink.right, right);
                ink.top = std::max(ink.top, top);
            }
        }
        pen += PsTextWidth(std::string(1, static_cast<char>(c)), 1000.0);
    }
    const double k = size / 1000.0;
    return {ink.left * k, ink.bottom * k, ink.right * k, ink.top * k};
}

void PsNewPath() { PsWriteLine("n"); }
void PsClosePath() { PsWriteLine("c"); }
void PsGsave() { PsWriteLine("v"); }
void PsGrestore() { PsWriteLine("r"); }
void PsFill() { PsWriteLine("f"); }
void PsStroke() { PsWriteLine("s"); }

void PsMoveTo(int x, int y) { PsWriteLine(FormatString("%5d %5d m", x, y)); }
void PsLineTo(int x, int y) { PsWriteLine(FormatString("%5d %5d l", x, y)); }

void PsViewPoint(double y, double z, int& x_out, int& y_out)
{
    const double u = (y + centering_offset_x) * output_scale;
    const double v = (z + centering_offset_y) * output_scale;
    if (output_portrait) {
        x_out = RoundHalfAway(u * output_aspect + output_center_x);
        y_out = RoundHalfAway(output_center_y - v);
    } else {
        x_out = RoundHalfAway(v * output_aspect + output_center_x);
        y_out = RoundHalfAway(u + output_center_y);
    }
}

void PsMoveToView(const double& y, const double& z)
{
    int px = 0, py = 0;
    PsViewPoint(y, z, px, py);
    PsMoveTo(px, py);
}

void PsLineToView(const double& y, const double& z)
{
    int px = 0, py = 0;
    PsViewPoint(y, z, px, py);
    PsLineTo(px, py);
}

double PsTransferGray(double grey)
{
    // Out-of-range levels are black or white, never a segment's
    // extrapolation (a level above white would find no segment at all).
    grey = std::clamp(grey, 0.0, 1.0);
    if (!PostScriptSettings.custom_transfer)
        return grey;
    const double* t = PostScriptSettings.transfer;
    for (int i = 1; i < kPostScriptTransferPoints; ++i) {
        if (i / 10.0 >= grey)
            return t[i - 1] + (t[i] - t[i - 1]) * (grey - (i / 10.0 - 0.1)) / 0.1;
    }
    return t[kPostScriptTransferPoints - 1];
}

void PsSetGray(double grey) { PsWriteLine(FormatString("%5.3f g", Single(PsTransferGray(grey)))); }

void PsSetLineWidth(const double& width) { PsWriteLine(FormatString("%5.1f w", Single(width))); }

void PsSetRgbColor()
{
    PsWriteLine(FormatString("%6.3f%6.3f%6.3f q", Single(ps_rgb[0]), Single(ps_rgb[1]), Single(ps_rgb[2])));
}

void ScaleColour(int flag, double factor, std::uint32_t& packed)
{
    const std::uint32_t background = output_background_colour;
    if (flag) {
        for (int k = 0; k < 3; ++k)
            ps_rgb[k] = factor * GetRgbComponent(background, k) / 255.0;
        return;
    }
    packed = PackRgb(RoundHalfAway(factor * GetRgbComponent(background, 0)),
                     RoundHalfAway(factor * GetRgbComponent(background, 1)),
                     RoundHalfAway(factor * GetRgbComponent(background, 2)));
}

void SetupPsPage(double& frame_height, double& frame_width)
{
    PsWriteLine("1 setlinecap 1 setlinejoin");
    const int w = RoundHalfAway(frame_width);
    const int h = RoundHalfAway(frame_height);
    PsNewPath();
    PsMoveTo(0, 0);
    PsLineTo(w, 0);
    PsLineTo(w, h);
    PsLineTo(0, h);
    PsLineTo(0, 0);
    PsWriteLine("clip");
    PsNewPath();
    if (!PostScriptSettings.black_and_white && PostScriptSettings.background) {
        PsNewPath();
        PsWriteLine(" clippath");
        output_background_colour = GetPlotBackgroundRgb();
        std::uint32_t unused = 0;
        ScaleColour(1, 1.0, unused);
        PsSetRgbColor();
        PsFill();
    }
}

void WritePsProlog()
{
    static const char* const head[] = {
        "/atdict 20 dict def",
        "atdict /mtrx matrix put",
        "atdict begin",
        "/mtrx2 [ 0 0 0 0 0 0 ] def",
        "/e {",
        "/psmat mtrx currentmatrix def",
        "5 index 5 index translate",
        "mtrx2 0 5 index neg put",
        "mtrx2 1 4 index put",
        "mtrx2 2 4 index neg put",
        "mtrx2 3 5 index neg put",
        "mtrx2 4 0 put",
        "mtrx2 5 0 put",
        "mtrx2 concat",
        "7 index 7 index scale",
        "0 0 1 4 index 4 index arc ",
        "8 { pop } repeat",
        "psmat setmatrix } bind def",
        "/g {setgray} bind def",
        "/m {moveto} bind def",
        "/l {lineto} bind def",
        "/n {newpath} bind def",
        "/c {closepath} bind def",
        "/r {grestore} bind def",
        "/v {gsave} bind def",
        "/s {stroke} bind def",
        "/d {setdash} bind def",
        "/w {setlinewidth} bind def",
        "/f {fill} bind def",
        "/a {arc} bind def",
        "/q {setrgbcolor} bind def",
    };
    for (const char* line : head)
        PsWriteLine(line);
    ExtendPostScriptProlog();
    const bool portrait = PostScriptSettings.portrait != 0;
    // x0 y0 x1 y1 blab: the box from corner to corner filled in the
    // current colour (the white box behind a label).
    PsWriteLine("/blab {n 3 index 3 index m 1 index 3 index l 1 index 1 index l 3 index 1 index l c f "
                "pop pop pop pop} bind def");
    PsWriteLine("/lab {2 index stringwidth pop 2 div");
    if (portrait)
        PsWriteLine("sub exch moveto 1 -1 scale show 1 -1 scale} bind def");
    else
        PsWriteLine("sub moveto 1 -1 scale -90 rotate show 90 rotate 1 -1 scale} bind def");
    EndPostScriptProlog();
}
