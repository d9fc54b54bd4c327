// The structure renderer: the picture of the atoms window (atoms as discs in
// their type's colour, bonds from rim to rim, the displacement lines of the
// selected mode, secondary-atom marks, the unit cell, labels and caption),
// drawn from the back to the front on current_dc (device 0) or as PostScript
// (device 2). DrawStructure (view/structure_view.h) is the entry; what is
// plotted comes from view/structure_plot.h.
#pragma once

#include <array>
#include <map>
#include <string>

class wxBitmap;
class wxDC;

// The stipples of black-and-white output: 8 x 8 colour bitmaps, black where
// a pattern bit is 0 and white where it is 1, built at the first
// black-and-white draw and kept until ReleaseHalftoneBitmaps.
extern std::array<wxBitmap*, 64> halftone_bitmaps;
extern int halftone_bitmaps_built;
void BuildHalftonePatterns();
// Deletes the stipples and clears their pointers (at program end).
void ReleaseHalftoneBitmaps();

// One atom of radius r (Angstrom) at (y, z): on device 0 a disc with the
// selected pen and brush, on device 2 a disc in the current colour with a
// black rim; then its label.
void DrawAtom(int device, double radius, double y, double z, int atom);
// A line between two model points.
void DrawPlotLine(int device, double y1, double z1, double y2, double z2);
// The same on current_dc.
void DrawScreenLine(double y1, double z1, double y2, double z2);
// The PostScript colour (components 0..255); black in black-and-white
// PostScript.
void SetPostScriptRgb(double red, double green, double blue);

// The height of the font, in the units of dc, in which a label stands on
// its white box in black and white: the label font's (font_height, the
// font selected on dc) or, where the box (the letters' ink and a twelfth
// of a line around it) would take more than 0.7 of the width of the
// atom's disc at the current scale, the largest smaller height at which
// it does not, down to nine points at dots_per_inch.
int BoxedLabelHeight(const wxDC& dc, const std::string& text, int font_height, double dots_per_inch);
// The box of a label in black and white as the device draws it (in its
// whole units), in model units: its middle (y, z) and its half sizes
// across and down.
struct BoxedLabelPlace {
    double y = 0.0, z = 0.0;
    double half_width = 0.0, half_height = 0.0;
};
// Where the last draw in black and white put each atom's label, by atom
// number: on its disc, or beside it where it does not fit the disc or
// would meet a nearer atom's label or stand as near another disc there.
// Any two boxes stand a blank of the label font apart; each box stands
// nearer its own disc than any other that shows, by as much and two of the
// device's units, measured where the device draws the discs and the box.
// An atom whose disc does not show (the discs drawn after it leave less
// than a fifth of it uncovered) and an atom whose label found no place
// have none. Empty after a draw in colour.
const std::map<int, BoxedLabelPlace>& BoxedLabelPlaces();
