// Space-group arithmetic: Hall symbols, generation and completion of a
// group, its classification, the lookup of symbols in the table of standard
// settings, and operators as text.
//
// Operators are Seitz matrices of 12 ints: the 3 x 3 rotation row by row
// (row = new coordinate) and the translation in twelfths (0 ... 11).
// Failures record their message through SetSgError (in space_group_error of
// the symmetry state) and return -1 (or null); only the first message since
// the last clearing is kept.
#pragma once

#include "symmetry/spacegroup_table.h"

#include <array>
#include <string>
#include <vector>

constexpr int kSgListCapacity = 192;
constexpr int kMaxLenHallSymbol = 39;

struct SeitzMx {
  int r[9];  // rotation, row by row
  int t[3];  // translation in twelfths
};

struct RotMxInfo {
  int axis[3] = {0, 0, 0};  // axis direction of the proper part
  int order = 1;            // 1, 2, 3, 4, 6; negative with inversion
  int inverse = 0;          // 1 for the inverse sense of rotation
  int ref_axis = 0;         // 'x', 'y', 'z' when along a cell axis, else 0
  int dir_code = 0;         // 0 along a cell axis, 1 otherwise
};

struct SgInfo {
  int generation_option = 0;
  int centric = 0;               // nonzero: inversion through the origin
  int inversion_off_origin = 0;  // 1: inversion away from the origin
  char lattice_code = 'P';
  std::vector<std::array<int, 3>> lattice_vectors{{0, 0, 0}};  // twelfths
  int status_latt_tr = 0;        // centring vectors still to be added
  int origin_shift[3] = {0, 0, 0};
  int max_list = kSgListCapacity;
  std::vector<SeitzMx> list;     // the operators (one per centring coset)
  std::vector<RotMxInfo> rot_info;
  int xtal_system = 0;  // 1 triclinic ... 7 cubic
  char unique_ref_axis = 0;  // 'x', 'y', 'z' or 0
  int point_group = 0;       // in the program's 1-32 numbering
  int generators[4] = {-1, -1, -1, -1};
  int n_generators = 0;
  std::string hall_symbol;   // of the completed group, in the table's form
  const SpaceGroupSetting* tab_entry = nullptr;
  std::string parsed_hall;   // the Hall symbol given to ParseHallSymbol
};

// Table entry of a symbol (number, H-M or Schoenflies symbol, optional
// ":code"), convention "A" or "I"; null when none.
const SpaceGroupSetting* LookupSpaceGroupSymbol(const char* symbol, const char* convention);

void ResetSgInfo(SgInfo* sg);
// Parses a Hall symbol into sg; returns the position reached, -1 on error.
// Stores the lattice letter and its centring code into the symmetry state.
int ParseHallSymbol(const char* hall, SgInfo* sg);
int Add2ListSeitzMx(SgInfo* sg, const SeitzMx& smx);
int AddInversionToList(SgInfo* sg);
int AddLatticeTranslations(SgInfo* sg, char lattice);
int CompleteSgInfo(SgInfo* sg);

int ParseSymXYZ(const char* text, SeitzMx* smx, int t_base);
// Whether the rotation of smx is the inversion, its centre wherever the
// translation puts it.
bool IsInversion(const SeitzMx& smx);
// Writes an operator as text; with buffer null the kit's own buffer (valid
// until the next call) is used.
const char* RTMx2XYZ(const SeitzMx* smx, int r_base, int t_base, int decimal, int tr_first,
                     int low, const char* separator, char* buffer, int size_buffer);
std::string FormatFraction(int numerator, int denominator);

// The centring vectors of a lattice letter (P A B C I R S T F), in twelfths,
// the zero vector first; none for another letter.
std::vector<std::array<int, 3>> LatticeVectors(char code);

int SetSgError(const char* message);
void ClearSgError();

// Number of operators of the whole group: the list times the centring
// vectors, twice when the inversion through the origin was taken out.
int SgOrder(const SgInfo& sg);
// Every operator of the group, centring and inverted copies included, each
// translation taken modulo 12.
std::vector<SeitzMx> ExpandSgInfo(const SgInfo& sg);
// The number of distinct positions in the cell (coordinates modulo 1,
// within 1e-4) that ops (the whole group, ExpandSgInfo) make of the
// fractional position xyz: the multiplicity of its site.
int SiteMultiplicity(const std::vector<SeitzMx>& ops, const double xyz[3]);
