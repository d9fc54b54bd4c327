// The display-free half of the structure renderer: which atoms and bonds
// are plotted, in which order (back to front), where bonds and displacement
// lines run, the labels and the caption, the scale fit and the stipple
// patterns of black-and-white output. The renderer (structure_renderer_gui)
// draws what these describe on a device context or as PostScript.
//
// Model coordinates are the generated atoms as they stand (Angstrom, the
// centroid subtracted, turned by the view): x toward the viewer (depth),
// y to the right, z up. Atoms are numbered from 1, bonds are the located
// bonds 1..located_bond_count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Items of the draw order: atoms 1..n, bond k as draw_bond_base + k.
extern int draw_bond_base;
// Depths closer than this count as equal in the draw order (an atom then
// comes before a bond).
constexpr double kDrawDepthTolerance = 0.0005;

// The draw order of the draw in progress (empty between draws).
extern std::vector<int> draw_order;
extern int draw_order_count;

// Set at the start of every draw: the results hold modes (configuration 0).
extern unsigned char modes_available;
// Set by the paint handlers of the atoms and spectra windows; the caption
// is drawn only once a window has painted.
extern int plot_window_painted;

// Generated atoms that exist both by count and in the table.
int GeneratedAtomCount();
// The atoms that are plotted: primary_atom_count when secondary atoms are
// left out, else every generated atom.
int PlottedAtomCount();
double MinOf(double a, double b);
// The largest distance of a plotted atom from the origin plus 0.2 A; 0 when
// no atom is plotted.
void PlotRadius(double* radius);

// Model position (x depth, y, z) of atom (1-based); false when the atom does
// not exist or a coordinate is not a finite number.
bool AtomPosition(int atom, double& x, double& y, double& z);

// Depth of an item: an atom's x, a bond's mean x plus the tolerance plus
// 0.00001.
double DrawItemDepth(int item);
// -1 when a is drawn before b (b nearer by more than the tolerance), +1 the
// other way round; within the tolerance an atom comes before a bond, and
// two items of one kind are equal (0).
int CompareDrawItems(const int* a, const int* b);
// Fills draw_order with the plotted atoms and the located bonds, sorted so
// that no item follows one that CompareDrawItems puts before it; false (with
// the order empty) when there is no room.
bool BuildDrawOrder();
void FreeDrawOrder();

// Bond k is drawn: its specification is not hidden, both atoms exist, and
// neither is an omitted secondary atom.
bool IsBondDrawn(int bond);
// End points (y, z) of bond k, trimmed by the atom radius at both ends so
// that the line runs from rim to rim (untrimmed when the bond has no
// length); false when an end is not a finite point.
bool BondEndPoints(int bond, double& y1, double& z1, double& y2, double& z2);

// The displacement of atom j in the selected mode, turned into the view
// (v = V^T m), and the length L of its line (arrow_scale times the stored
// length; 0 without modes).
struct AtomDisplacement {
    double v[3] = {0.0, 0.0, 0.0};
    double length = 0.0;
    // The line is drawn (|L| > 0.001).
    bool drawn() const;
    // The line lies in front of the atom (v_x > -0.00001).
    bool in_front() const { return v[0] > -0.00001; }
};
AtomDisplacement DisplacementOf(int atom);
// The displacement line of an atom at (y, z) of radius r: from its rim
// outward over L in the direction of (v_y, v_z).
void DisplacementLine(const AtomDisplacement& d, double y, double z, double r, double& y1, double& z1,
                      double& y2, double& z2);

// The label of atom j after AtomPlotParams.label_mode (its label or its
// number), white space removed; empty for mode 0.
std::string AtomLabelText(int atom);
// The species of mode (1-based): the first four characters of its label,
// blanks removed; empty without labels.
std::string ModeSpeciesText(int mode);
// The caption line of the selected mode (frequency, intensities and the
// depolarisation ratio or the NRVS factor); empty without modes.
std::string StructureCaption();

// The caption block at the foot of the structure picture: the title above
// the mode's caption, each broken into lines no wider than the picture less
// a margin at either side (the caption between its fields, the title
// between its words; a piece wider than that between its characters), the
// last line a margin above the picture's foot. The margins are those of
// the screen (20 device units at the sides, 6 at the foot, 2 between
// lines) on a device of 96 dots an inch and as many inches on a finer one.
struct CaptionLine {
    std::string text;
    int x = 0, y = 0;   // the line's top-left corner
};
struct CaptionBlock {
    std::vector<CaptionLine> lines;
    int top = 0;           // the top of the first line (the foot without lines)
    int room = 0;          // the width the lines are broken to
    int line_height = 0;   // each line's height
};
using CaptionWidth = std::function<int(const std::string& text)>;
CaptionBlock LayOutCaption(const std::string& caption, const std::string& title, int width, int height,
                           double dots_per_inch, int line_height, const CaptionWidth& text_width);

// Atom colour: the type's RGB, or in black and white its grey level.
std::uint32_t AtomColour(int atom, bool monochrome);
// The grey shade 0 (white) .. 15 (black) of the atom's type.
int AtomShade(int atom);

// The 64 stipple patterns, 8 rows of 8 pixels (the least significant bit
// the leftmost pixel, a 1 bit white), fine series at 0, coarse at 32.
constexpr int kHalftonePatternCount = 64;
const std::uint8_t* HalftonePattern(int index);
// Index within a series for a shade: 2 (15 - shade), shade 0 the all-white
// entry 31.
int HalftoneIndex(int shade);

// The corners (y, z) of the unit cell as drawn, by the cell vectors they
// add (bit 1 a, 2 b, 4 c); false when the cell is not drawn.
bool UnitCellCorners(double y[8], double z[8]);

// Something the structure picture draws, as its fit to a frame sees it: a
// model point (y, z) with a half extent around it in model units (reach,
// which scales with the picture) and in device units (pad_y across, pad_z
// down: a text, whose size does not).
struct DrawnExtent {
    double y = 0.0, z = 0.0;
    double reach = 0.0;
    double pad_y = 0.0, pad_z = 0.0;
};
// Everything the picture draws: each plotted atom's disc and label
// (text_size gives a label's width and height in device units), the outer
// ends of the displacement lines and the corners of the unit cell.
using LabelSize = std::function<void(const std::string& text, double& width, double& height)>;
std::vector<DrawnExtent> DrawnExtents(const LabelSize& text_size);
// The largest scale (device units per model unit) at which what is drawn
// spans at most AtomPlotParams.window_fraction of 2 half_width across and
// of 2 half_height down, and the model point (centre_y, centre_z) that
// stands in the middle of it at that scale; false when nothing drawn has a
// size or the texts alone take more than that.
bool FitExtents(const std::vector<DrawnExtent>& extents, double half_width, double half_height, double& scale,
                double& centre_y, double& centre_z);
