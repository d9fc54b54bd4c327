/*
 * Defines the shared symmetry state of the model and the helpers that save, reset, tidy and apply
 * it. Texts live in fixed-width character fields and pass through StateText and CopyStateText,
 * which keep reads and writes inside the field. Operators exist both as text and as matrices with
 * translations; symops_parsed is cleared where the text is replaced.
 */
#include "symmetry/state.h"

#include "base/utilities.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

// The length is bounded by width, so a field filled to its last byte without a terminator is still
// read correctly.
std::string StateText(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

void CopyStateText(char* field, std::size_t width, const std::string& text) {
  // Without this test width - 1 would wrap around to a huge value.
  if (width == 0) return;
  // Longer text is cut to leave room for the terminator: a field of 6 keeps 5 characters.
  const std::size_t n = text.size() < width - 1 ? text.size() : width - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

int jsymop = 0;
int space_group_symbol_kind = 0;
int volume_i_convention = 0;
int space_group_number = 0;
char space_group_number_text[kSpaceGroupNumberTextWidth] = {};
char space_group_hm[kSpaceGroupSymbolWidth] = {};
char space_group_hall[kSpaceGroupSymbolWidth] = {};
int point_group_number = 0;
char point_group_schoenflies[6] = {};
char point_group_hm[6] = {};

int acentric_group = 0;
int inversion_off_origin = 0;
int lattice_centring = 0;
char lattice_letter[2] = {};
int crystal_system = 0;
int rhombohedral_axes = 0;
int monoclinic_unique_axis = 0;

double cell_a = 0, cell_b = 0, cell_c = 0;
double cell_alpha = 0, cell_beta = 0, cell_gamma = 0;
int no_translation_a = 0, no_translation_b = 0, no_translation_c = 0;

int symop_capacity = kMaxSymops;
SymmetryOperatorText symop_text[kMaxSymops] = {};
int symop_text_count = 0;
int parsed_symop_count = 0;
int symop_count = 0;
SymmetryMatrix symop_rotation[kMaxSymops] = {};
double symop_translation[3][kMaxSymops] = {};
int symops_parsed = 0;
const char* space_group_error = nullptr;

SymmetryStateCopy::SymmetryStateCopy() {
  ForEachSymmetryVariable([this](const char*, const auto& variable) {
    static_assert(std::is_trivially_copyable_v<std::remove_reference_t<decltype(variable)>>);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&variable);
    // The bytes carry no names or sizes, so Restore depends on ForEachSymmetryVariable visiting
    // the same variables in the same order.
    bytes_.insert(bytes_.end(), bytes, bytes + sizeof variable);
  });
}

void SymmetryStateCopy::Restore() const {
  std::size_t at = 0;
  ForEachSymmetryVariable([this, &at](const char*, auto& variable) {
    std::memcpy(&variable, bytes_.data() + at, sizeof variable);
    at += sizeof variable;
  });
}

// The cell constants and the no_translation flags are not touched.
void ResetSymmetryState() {
  jsymop = 0;
  space_group_symbol_kind = 0;
  volume_i_convention = 0;
  space_group_number = 0;
  std::memset(space_group_number_text, 0, sizeof space_group_number_text);
  std::memset(space_group_hm, 0, sizeof space_group_hm);
  std::memset(space_group_hall, 0, sizeof space_group_hall);
  point_group_number = 0;
  std::memset(point_group_schoenflies, 0, sizeof point_group_schoenflies);
  std::memset(point_group_hm, 0, sizeof point_group_hm);
  acentric_group = 0;
  inversion_off_origin = 0;
  lattice_centring = 0;
  std::memset(lattice_letter, 0, sizeof lattice_letter);
  crystal_system = 0;
  rhombohedral_axes = 0;
  monoclinic_unique_axis = 0;
  symop_capacity = kMaxSymops;
  std::memset(symop_text, 0, sizeof symop_text);
  symop_text_count = 0;
  parsed_symop_count = 0;
  symop_count = 0;
  std::memset(symop_rotation, 0, sizeof symop_rotation);
  std::memset(symop_translation, 0, sizeof symop_translation);
  symops_parsed = 0;
  space_group_error = nullptr;
}

// Writes only the first operator text; the count of 1 hides older ones. The matrices are not
// filled here, which is why symops_parsed goes back to 0.
void SetP1SymmetryTexts() {
  std::snprintf(space_group_hm, sizeof space_group_hm, "%s", "P1");
  std::snprintf(point_group_hm, sizeof point_group_hm, "%s", "1");
  std::snprintf(point_group_schoenflies, sizeof point_group_schoenflies, "%s", "C1");
  point_group_number = 1;
  acentric_group = 1;
  std::memset(symop_text[0].text, 0, sizeof symop_text[0].text);
  std::snprintf(symop_text[0].text, sizeof symop_text[0].text, "%s", "X,Y,Z;");
  symop_text_count = 1;
  symops_parsed = 0;
}

std::string KeptOperatorText(const std::string& text) {
  std::string kept = text;
  RemoveControlCharacters(kept);
  TrimBlanks(kept, false, false, true);
  return kept;
}

std::string KeptSymbolText(const std::string& text) {
  std::string kept = text;
  RemoveControlCharacters(kept);
  TrimBlanks(kept, true, true);
  return kept;
}

void TrimSymmetryTexts() {
  // The loop variable is a plain pointer, so the width has to come from the constant and not from
  // sizeof.
  for (char* symbol : {space_group_hm, space_group_hall})
    CopyStateText(symbol, kSpaceGroupSymbolWidth, KeptSymbolText(StateText(symbol, kSpaceGroupSymbolWidth)));
  for (int i = 0; i < symop_text_count && i < kMaxSymops; ++i)
    CopyStateText(symop_text[i].text, kSymopTextWidth,
                  KeptOperatorText(StateText(symop_text[i].text, kSymopTextWidth)));
}

// The second index of m is the output coordinate. For -Y,X,Z+1/2, m[1][0] is -1, and (0.1, 0.2,
// 0.3) becomes (-0.2, 0.1, 0.8). The result is not brought back into the cell. in and out must be
// different arrays, because out is written while in is still being read.
void ApplySymmetryOperator(int n, const double in[3], double out[3]) {
  for (int r = 0; r < 3; ++r) {
    double v = symop_translation[r][n];
    for (int k = 0; k < 3; ++k) v += symop_rotation[n].m[k][r] * in[k];
    out[r] = v;
  }
}
