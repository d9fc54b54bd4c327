// The line writer of PostScript output and the primitives through which the
// structure renderer and the spectrum plotter draw for PostScript: each
// primitive writes one line. Coordinates are device dots of the page that
// the document writer sets up (origin at the top-left corner of the frame,
// y downward).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The line being written (any length), and the colour of the next
// PsSetRgbColor, each component 0 to 1.
extern std::string ps_line;
extern double ps_rgb[3];

// Tests read the page here: while set, psopt hands it each line with its
// CR LF instead of writing to output_file_handle.
extern std::function<void(const std::string& line)> postscript_sink;

// Appends CR LF to ps_line and writes it to the open output (or the sink).
// The first write that fails shows "WriteFile error - psopt" and sets
// output_error; while output_error is set nothing more is written.
void psopt();
// ps_line := text, then psopt.
void PsWriteLine(const std::string& text);

// text with "(", ")" and "\" escaped, ready to stand between parentheses.
std::string PsEscape(const std::string& text);

// The font of the texts that the draw routines write, and the width of
// text set in it at size (both in device dots): the sum of the font's
// advance widths, so that a draw routine can tell where a text will end
// before the page is rendered. The texts are Latin-1: the prolog defines
// kPsPageFont, the font kPsTextFont with each byte from the blank to "~"
// and from 0xA0 to 0xFF set as its Latin-1 character, and the draw routines
// select that. A byte the font has no letter for (a control byte) counts
// as wide as the size, wider than any character of the font.
constexpr const char* kPsTextFont = "Times-Roman";
constexpr const char* kPsPageFont = "Times-Roman-Latin1";
double PsTextWidth(const std::string& text, double size);
// The box of the outlines of text's letters set in that font at size, in
// dots from the left end of its base line, across and up (bottom below
// the base line is negative): the letters of every Times-Roman the page
// may be rendered with lie within it. A byte the font has no letter for
// counts as a square of the size from a descender's depth up. All 0 for
// a text without letters.
struct PsTextInk {
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
};
PsTextInk PsTextInkBox(const std::string& text, double size);

// "n", "c", "v", "r", "f", "s".
void PsNewPath();
void PsClosePath();
void PsGsave();
void PsGrestore();
void PsFill();
void PsStroke();
// "%5d %5d m" and "%5d %5d l".
void PsMoveTo(int x, int y);
void PsLineTo(int x, int y);
// The same for a model point (y across, z up, Angstrom) through the view
// transform: output_scale, the centring offsets, output_center_x and
// output_center_y, output_aspect, and the page orientation output_portrait.
void PsMoveToView(const double& y, const double& z);
void PsLineToView(const double& y, const double& z);
// The device point of a model point, as the two functions above write it.
void PsViewPoint(double y, double z, int& x_out, int& y_out);
// "%5.3f g": grey clamped to 0 (black) ... 1 (white), then through the
// transfer table when PostScriptSettings has the custom transfer on.
void PsSetGray(double grey);
// The grey that PsSetGray writes for grey.
double PsTransferGray(double grey);
// "%5.1f w" (dots).
void PsSetLineWidth(const double& width);
// ps_rgb as "%6.3f%6.3f%6.3f q".
void PsSetRgbColor();
// With flag set: ps_rgb := factor * the components of
// output_background_colour / 255. Without it: packed := that colour with
// each component times factor (rounded).
void ScaleColour(int flag, double factor, std::uint32_t& packed);

// The page set-up: round caps and joins, the frame (rounded) as clip path,
// and, for colour output with the background on, the frame filled with the
// plot background.
void SetupPsPage(double& frame_height, double& frame_width);
// The prolog: the dictionary and the short procedure names, the page's
// font kPsPageFont, and lab, which centres a label on its point (portrait or landscape after
// PostScriptSettings.portrait).
void WritePsProlog();

// The PostScript document of one picture: the page of the atoms window
// (source 0) or of the spectra window (source 1), in a frame of the paper
// given in dots of PostScriptSettings.dots_per_inch: x from the left margin
// (from the right margin on a landscape page), y down from the top margin,
// width across and height down the paper. It goes to the printer port or
// to an EPS file that it asks for ("Write an EPS File"); the file is closed
// on return unless raster_into_eps is set and the page was written (the
// preview is then appended). A failure is shown and sets output_error, and
// leaves no file. Lives in the GUI library (file dialog, drawing hooks).
void psout(double frame_x, double frame_y, double frame_width, double frame_height, int source);
