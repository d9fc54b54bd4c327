// Crystal symmetry of the model: which kind of symmetry is in use, the space
// group by number and symbols, its centring and centrosymmetry, and the
// operators as texts (what the user sees and the data file stores) and as
// matrices (what the calculation applies).
//
// Plain process-wide variables, one each. Character arrays hold
// NUL-terminated 8-bit text; the width includes the terminator.
//
// Operator arrays are indexed from 0 in code: operator n (1-based, as the
// user and the listings count) sits at index n-1.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr int kMaxSymops = 192;            // room in the operator tables
constexpr int kSymopTextWidth = 32;        // one operator text incl. terminator
constexpr int kSpaceGroupSymbolWidth = 40; // H-M and Hall symbol fields
constexpr int kSpaceGroupNumberTextWidth = 32;

// One operator text, at most 31 characters, e.g. "-X,1/2+Y,1/2-Z; ".
struct SymmetryOperatorText {
  char text[kSymopTextWidth];
};

// Rotation part of one operator: m[k][r] is the coefficient of input
// coordinate k in output coordinate r (the transpose of the matrix that the
// operator text gives row by row).
struct SymmetryMatrix {
  double m[3][3];
};

// ---- option and symbols ----
// 0 none chosen yet; 1 space group (11 treated as 1); 2 point group from the
// built-in table; 3 Cartesian symmetry file; 4 custom operators; 5 none.
extern int jsymop;
extern int space_group_symbol_kind;  // 0 H-M, 1 Hall, 2 number
extern int volume_i_convention;      // 1 convention "I", 0 convention "A"
extern int space_group_number;       // 1-230, 0 when none
extern char space_group_number_text[kSpaceGroupNumberTextWidth];  // "14:b1"
extern char space_group_hm[kSpaceGroupSymbolWidth];    // "P_1_21/c_1"
extern char space_group_hall[kSpaceGroupSymbolWidth];  // "-P 2ybc"
// 1-32: C1 Ci Cs C2 C3 C4 C6 D2 D3 D4 D6 C2v C3v C4v C6v C2h C3h C4h C6h D2h
// D3h D4h D6h D2d D3d S4 S6 T Th Td O Oh; 1 for Cartesian symmetry files.
extern int point_group_number;
extern char point_group_schoenflies[6];
extern char point_group_hm[6];

// ---- group properties ----
extern int acentric_group;         // 1 no centre of inversion, 0 centrosymmetric
// 1 the group's centre of inversion lies away from the origin, as its build
// or derivation found it; the data file keeps it. Whether the operator list
// is whole is told by its texts, whatever this says.
extern int inversion_off_origin;
// 1 P, 2 A, 3 B, 4 C, 5 F, 6 I, 7 R; Hall lattices S and T give 8 and 9.
extern int lattice_centring;
extern char lattice_letter[2];
// Crystal system of the cell: 1 triclinic, 2 monoclinic, 3 orthorhombic,
// 4 rhombohedral, 5 tetragonal, 6 hexagonal, 7 cubic, 8 cubic a=b=c=1.
extern int crystal_system;
extern int rhombohedral_axes;      // 1 three equal angles other than 90 deg
extern int monoclinic_unique_axis; // 0 b, 1 a, 2 c

// ---- unit cell (checked against the group by the space-group builder) ----
extern double cell_a, cell_b, cell_c;              // Angstrom
extern double cell_alpha, cell_beta, cell_gamma;   // radians
// 1 = no lattice translation along that cell axis.
extern int no_translation_a, no_translation_b, no_translation_c;

// ---- operators ----
extern int symop_capacity;   // 192, set at start-up
extern SymmetryOperatorText symop_text[kMaxSymops];
extern int symop_text_count;
extern int parsed_symop_count;  // operators from the texts, before inverted copies
extern int symop_count;         // operators in use, inverted copies included
extern SymmetryMatrix symop_rotation[kMaxSymops];
// symop_translation[r][n]: translation of operator n+1 along axis r (0 a,
// 1 b, 2 c) in fractions of the cell edge.
extern double symop_translation[3][kMaxSymops];
extern int symops_parsed;    // 1 matrices agree with the texts and flags
// First message recorded by the space-group routines since the last clearing;
// null when none.
extern const char* space_group_error;

// ---- the whole state at once ----
// Calls visit(name, variable) for each variable above, in their order, but
// space_group_error: the message of the last routine, which a caller that
// puts the state back still has to show.
template <class Visit>
void ForEachSymmetryVariable(Visit&& visit) {
  visit("jsymop", jsymop);
  visit("space_group_symbol_kind", space_group_symbol_kind);
  visit("volume_i_convention", volume_i_convention);
  visit("space_group_number", space_group_number);
  visit("space_group_number_text", space_group_number_text);
  visit("space_group_hm", space_group_hm);
  visit("space_group_hall", space_group_hall);
  visit("point_group_number", point_group_number);
  visit("point_group_schoenflies", point_group_schoenflies);
  visit("point_group_hm", point_group_hm);
  visit("acentric_group", acentric_group);
  visit("inversion_off_origin", inversion_off_origin);
  visit("lattice_centring", lattice_centring);
  visit("lattice_letter", lattice_letter);
  visit("crystal_system", crystal_system);
  visit("rhombohedral_axes", rhombohedral_axes);
  visit("monoclinic_unique_axis", monoclinic_unique_axis);
  visit("cell_a", cell_a);
  visit("cell_b", cell_b);
  visit("cell_c", cell_c);
  visit("cell_alpha", cell_alpha);
  visit("cell_beta", cell_beta);
  visit("cell_gamma", cell_gamma);
  visit("no_translation_a", no_translation_a);
  visit("no_translation_b", no_translation_b);
  visit("no_translation_c", no_translation_c);
  visit("symop_capacity", symop_capacity);
  visit("symop_text", symop_text);
  visit("symop_text_count", symop_text_count);
  visit("parsed_symop_count", parsed_symop_count);
  visit("symop_count", symop_count);
  visit("symop_rotation", symop_rotation);
  visit("symop_translation", symop_translation);
  visit("symops_parsed", symops_parsed);
}

// The whole symmetry state, every variable ForEachSymmetryVariable visits,
// as it stood when the copy was made; Restore puts it back byte for byte
// (past the ends of the texts too), as often as asked.
class SymmetryStateCopy {
public:
  SymmetryStateCopy();
  void Restore() const;

private:
  std::vector<unsigned char> bytes_;
};

// The text of a character field of the state, and a copy of text into one,
// cut to width - 1 characters and terminated.
std::string StateText(const char* field, std::size_t width);
void CopyStateText(char* field, std::size_t width, const std::string& text);

// Start-up values: capacity 192, everything else zero.
void ResetSymmetryState();

// The texts of space group P1: "P1", point group "1" (C1, number 1),
// acentric, the one operator "X,Y,Z;" not yet parsed. The lattice letter
// and centring stay.
void SetP1SymmetryTexts();

// An operator text as the data file keeps it: without blanks and control
// characters (its reader drops both), meaning what it meant.
std::string KeptOperatorText(const std::string& text);
// A symbol (H-M, Hall, lattice letter) as the data file keeps it: without
// control characters and without blanks at its ends.
std::string KeptSymbolText(const std::string& text);
// The symmetry texts as the data file keeps them, so that the model reads
// back from its file unchanged: the H-M and Hall symbols without control
// characters and blanks at their ends (the builder's Hall symbol of a
// group without a centre of inversion starts with a blank where a centric
// one has its "-"), each operator text as
// KeptOperatorText (the builder ends them with "; ").
void TrimSymmetryTexts();

// Applies operator index n (0-based) to fractional coordinates in[3].
void ApplySymmetryOperator(int n, const double in[3], double out[3]);
