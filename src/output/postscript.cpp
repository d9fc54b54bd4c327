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

namespace {

// The page's font sets each byte of a text as its Latin-1 character
// (WritePsProlog). Advance widths in thousandths of the size, for the
// characters from the blank to "~" and from the no-break space to "\xff".
const short kAdvances[95] = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278,   // blank to /
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500,                                 // 0 to 9
    278, 278, 564, 564, 564, 444, 921,                                                // : to @
    722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889,                  // A to M
    722, 722, 556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611,                  // N to Z
    333, 278, 333, 469, 500, 333,                                                     // [ to `
    444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778,                  // a to m
    500, 500, 500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444,                  // n to z
    480, 200, 480, 541,                                                               // { to ~
};

const short kLatin1Advances[96] = {
    250, 333, 500, 500, 500, 500, 200, 500, 333, 760, 276, 500, 564, 333, 760, 333,
    400, 564, 300, 300, 333, 500, 453, 250, 333, 300, 310, 500, 750, 750, 750, 444,
    722, 722, 722, 722, 722, 722, 889, 667, 611, 611, 611, 611, 333, 333, 333, 333,
    722, 722, 722, 722, 722, 722, 722, 564, 722, 722, 722, 722, 722, 722, 556, 500,
    444, 444, 444, 444, 444, 444, 667, 444, 444, 444, 444, 444, 278, 278, 278, 278,
    500, 500, 500, 500, 500, 500, 500, 564, 500, 500, 500, 500, 500, 500, 500, 500,
};

// The letters' outline boxes (left, bottom, right, top) in thousandths of
// the size, in the same ranges: each the box that holds the letter of
// Adobe's Times-Roman and of URW's Nimbus Roman, the two a page is
// commonly rendered with. The blanks have no letter.
const short kBoxes[95][4] = {
    {0, 0, 0, 0}, {130, -9, 238, 676}, {77, 431, 331, 676}, {5, 0, 496, 662}, {44, -87, 457, 727},
    {61, -13, 772, 676}, {42, -13, 750, 676}, {48, 431, 133, 676}, {48, -177, 304, 676}, {29, -177, 285, 676},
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
    {19, 507, 242, 678},                                                                 // [ to `
    {37, -10, 442, 460}, {3, -10, 468, 683}, {25, -10, 412, 460}, {27, -10, 491, 683}, {25, -10, 424, 460},
    {20, 0, 383, 683}, {28, -218, 470, 460}, {9, 0, 487, 683}, {16, 0, 253, 683}, {-70, -218, 194, 683},
    {7, 0, 505, 683}, {19, 0, 257, 683}, {16, 0, 775, 460},                               // a to m
    {16, 0, 485, 460}, {29, -10, 470, 460}, {5, -217, 470, 460}, {24, -217, 488, 460}, {5, 0, 335, 460},
    {51, -10, 348, 460}, {13, -10, 279, 579}, {9, -10, 479, 450}, {19, -14, 477, 450}, {21, -14, 694, 450},
    {17, 0, 479, 450}, {14, -218, 475, 450}, {27, 0, 418, 450},                           // n to z
    {100, -181, 350, 680}, {67, -249, 133, 782}, {130, -181, 380, 680}, {40, 183, 502, 331},   // { to ~
};

const short kLatin1Boxes[96][4] = {
    {0, 0, 0, 0}, {96, -218, 205, 467}, {52, -138, 448, 579}, {12, -8, 490, 676},   // space exclamdown cent sterling
    {-22, 57, 522, 602}, {-53, 0, 512, 662}, {66, -152, 133, 707}, {69, -148, 426, 676},   // currency yen brokenbar section
    {18, 522, 315, 681}, {37, -14, 722, 676}, {4, 393, 270, 676}, {41, 32, 456, 416},   // dieresis copyright ordfeminine guillemotleft
    {29, 104, 534, 398}, {38, 193, 285, 257}, {37, -14, 722, 676}, {11, 546, 322, 601},   // logicalnot hyphen registered macron
    {56, 389, 343, 676}, {29, 0, 534, 568}, {1, 269, 296, 676}, {15, 261, 291, 676},   // degree plusminus twosuperior threesuperior
    {92, 506, 317, 678}, {36, -218, 512, 450}, {-22, -154, 450, 662}, {69, 198, 181, 310},   // acute mu paragraph periodcentered
    {51, -215, 261, 0}, {56, 269, 248, 676}, {6, 393, 304, 676}, {43, 32, 458, 416},   // cedilla onesuperior ordmasculine guillemotright
    {36, -14, 718, 676}, {30, -14, 746, 676}, {15, -14, 718, 676}, {29, -218, 376, 466},   // onequarter onehalf threequarters questiondown
    {15, 0, 706, 890}, {15, 0, 706, 890}, {15, 0, 706, 886}, {15, 0, 706, 850},   // Agrave Aacute Acircumflex Atilde
    {15, 0, 706, 835}, {15, 0, 706, 915}, {0, 0, 863, 662}, {27, -215, 633, 676},   // Adieresis Aring AE Ccedilla
    {12, 0, 597, 890}, {12, 0, 597, 890}, {12, 0, 597, 886}, {12, 0, 597, 835},   // Egrave Eacute Ecircumflex Edieresis
    {18, 0, 315, 890}, {18, 0, 317, 890}, {11, 0, 322, 886}, {18, 0, 315, 835},   // Igrave Iacute Icircumflex Idieresis
    {16, 0, 685, 662}, {12, -11, 707, 850}, {33, -14, 688, 890}, {33, -14, 688, 890},   // Eth Ntilde Ograve Oacute
    {33, -14, 688, 886}, {33, -14, 688, 850}, {33, -14, 688, 835}, {37, 8, 527, 497},   // Ocircumflex Otilde Odieresis multiply
    {33, -80, 688, 734}, {14, -14, 705, 890}, {14, -14, 705, 890}, {14, -14, 705, 886},   // Oslash Ugrave Uacute Ucircumflex
    {14, -14, 705, 835}, {21, 0, 703, 890}, {16, 0, 542, 662}, {12, -9, 468, 683},   // Udieresis Yacute Thorn germandbls
    {36, -10, 442, 678}, {36, -10, 442, 678}, {36, -10, 442, 674}, {36, -10, 442, 638},   // agrave aacute acircumflex atilde
    {36, -10, 442, 623}, {36, -10, 442, 722}, {37, -10, 632, 460}, {24, -215, 412, 460},   // adieresis aring ae ccedilla
    {24, -10, 424, 678}, {24, -10, 424, 678}, {24, -10, 424, 674}, {24, -10, 424, 623},   // egrave eacute ecircumflex edieresis
    {-8, 0, 253, 678}, {16, 0, 290, 678}, {-16, 0, 295, 674}, {-9, 0, 288, 623},   // igrave iacute icircumflex idieresis
    {28, -10, 471, 686}, {16, 0, 485, 638}, {28, -10, 470, 678}, {28, -10, 470, 678},   // eth ntilde ograve oacute
    {28, -10, 470, 674}, {28, -10, 470, 638}, {28, -10, 470, 623}, {29, -10, 534, 516},   // ocircumflex otilde odieresis divide
    {28, -112, 470, 551}, {9, -10, 479, 678}, {9, -10, 479, 678}, {9, -10, 479, 674},   // oslash ugrave uacute ucircumflex
    {9, -10, 479, 623}, {14, -218, 475, 678}, {5, -217, 470, 683}, {14, -218, 475, 623},   // udieresis yacute thorn ydieresis
};

// The advance and box of a byte the font has a letter for; null for one it
// has none (a control byte).
const short* AdvanceOf(unsigned char c)
{
    return c >= 32 && c <= 126 ? &kAdvances[c - 32] : c >= 160 ? &kLatin1Advances[c - 160] : nullptr;
}
const short* BoxOf(unsigned char c)
{
    return c >= 32 && c <= 126 ? kBoxes[c - 32] : c >= 160 ? kLatin1Boxes[c - 160] : nullptr;
}

} // namespace

double PsTextWidth(const std::string& text, double size)
{
    double thousandths = 0.0;
    for (unsigned char c : text) {
        const short* advance = AdvanceOf(c);
        thousandths += advance ? *advance : 1000.0;
    }
    return thousandths * size / 1000.0;
}

PsTextInk PsTextInkBox(const std::string& text, double size)
{
    PsTextInk ink;
    bool any = false;
    double pen = 0.0;   // thousandths of the size
    for (unsigned char c : text) {
        const short* box = BoxOf(c);
        if (!box || box[0] != box[2]) {
            const double left = pen + (box ? box[0] : 0), right = pen + (box ? box[2] : 1000);
            const double bottom = box ? box[1] : -250, top = box ? box[3] : 750;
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
        const short* advance = AdvanceOf(c);
        pen += advance ? *advance : 1000.0;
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
    // The texts are Latin-1 bytes: the font's standard encoding would set
    // 0xE9 as a stroke-O and 0xB0 as nothing. ISOLatin1Encoding holds the
    // Latin-1 letters; 0x27, 0x2D and 0x60 are the apostrophe, hyphen and
    // grave of Latin-1 there (not the curly quotes and the minus), and the
    // control codes 0x90-0x9F set nothing.
    PsWriteLine(FormatString("/%s findfont dup length dict begin", kPsTextFont));
    PsWriteLine("{1 index /FID ne {def} {pop pop} ifelse} forall");
    PsWriteLine("/Encoding ISOLatin1Encoding 256 array copy");
    PsWriteLine("dup 39 /quotesingle put dup 45 /hyphen put dup 96 /grave put");
    PsWriteLine("144 1 159 {1 index exch /.notdef put} for def");
    PsWriteLine(FormatString("currentdict end /%s exch definefont pop", kPsPageFont));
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
