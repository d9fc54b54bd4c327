#include "symmetry/operators.h"

#include "base/report.h"
#include "base/utilities.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/state.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

std::string FormatSymmetryOperator(const SeitzMx& op) {
  char buffer[80];
  const char* text = RTMx2XYZ(&op, 1, 12, 0, 1, 0, ",", buffer, sizeof buffer);
  return text ? text : "";
}

namespace {

// Operator text index as the matrices are made of it, its ";" read as blanks.
bool ParseOperatorText(int index, SeitzMx* op) {
  char text[kSymopTextWidth];
  std::memcpy(text, symop_text[index].text, sizeof text);
  text[kSymopTextWidth - 1] = '\0';
  std::replace(text, text + kSymopTextWidth, ';', ' ');
  return ParseSymXYZ(text, op, 12) == 0;
}

}  // namespace

bool ParseOperatorLine(int index) {
  if (index < 0 || index >= kMaxSymops) return false;
  int n = parsed_symop_count - 1;
  if (n < 0 || n >= kMaxSymops) return false;
  SeitzMx op;
  if (!ParseOperatorText(index, &op)) return false;
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) symop_rotation[n].m[k][r] = op.r[3 * r + k];
    symop_translation[r][n] = op.t[r] / 12.0;
  }
  return true;
}

bool OperatorTextsHoldInversion() {
  const int count = std::min(symop_text_count, kMaxSymops);
  for (int i = 0; i < count; ++i) {
    SeitzMx op;
    if (ParseOperatorText(i, &op) && IsInversion(op)) return true;
  }
  return false;
}

bool OperatorTextsCentreOffOrigin() {
  const int count = std::min(symop_text_count, kMaxSymops);
  bool off = false;
  for (int i = 0; i < count; ++i) {
    SeitzMx op;
    if (!ParseOperatorText(i, &op) || !IsInversion(op)) continue;
    if (op.t[0] % 12 == 0 && op.t[1] % 12 == 0 && op.t[2] % 12 == 0) return false;
    off = true;
  }
  return off;
}

// The program's own list of a group centred at the origin holds no
// inversion; every list that holds one is whole, whatever the flags say.
bool OperatorListWhole() { return OperatorTextsHoldInversion(); }

bool InvertedCopiesAdded() { return acentric_group == 0 && !OperatorListWhole(); }

int ProperOperatorCount() { return acentric_group ? symop_count : symop_count / 2; }

namespace {

int RotationDeterminant(const SymmetryMatrix& a) {
  const double(*m)[3] = a.m;
  const double d = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                   m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  return d > 0 ? 1 : -1;
}

bool OppositeRotations(const SymmetryMatrix& a, const SymmetryMatrix& b) {
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < 3; ++r)
      if (std::fabs(a.m[k][r] + b.m[k][r]) > 1e-6) return false;
  return true;
}

bool SameRotation(const SymmetryMatrix& a, const SymmetryMatrix& b) {
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < 3; ++r)
      if (std::fabs(a.m[k][r] - b.m[k][r]) > 1e-6) return false;
  return true;
}

bool IsIdentity(const SymmetryMatrix& a) {
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < 3; ++r)
      if (std::fabs(a.m[k][r] - (k == r ? 1.0 : 0.0)) > 1e-6) return false;
  return true;
}

// Whether translation a, moved by a centring vector of the list (zero
// first), is operator n's, modulo whole cells.
bool SameTranslationInCell(const double a[3], int n, const std::vector<std::array<int, 3>>& centring) {
  for (const auto& c : centring) {
    bool same = true;
    for (int r = 0; r < 3 && same; ++r) {
      const double d = a[r] + c[static_cast<size_t>(r)] / 12.0 - symop_translation[r][n];
      same = std::fabs(d - std::round(d)) <= 1e-6;
    }
    if (same) return true;
  }
  return false;
}

// Centring vectors, in twelfths, of lattice code 1-7 (P A B C F I R), the
// zero vector first; P's for any other code.
std::vector<std::array<int, 3>> CentringVectors(int code) {
  return LatticeVectors(code >= 1 && code <= 7 ? "PABCFIR"[code - 1] : 'P');
}

// The text line (1-based) of each parsed operator, in the order of the
// matrices: what the messages that name an operator count by.
int operator_lines[kMaxSymops] = {};

// The lattice of the model's centring and of the pure translations among
// the parsed operators together: a list that writes its centring out is the
// crystal of that centring, whose translations the atom generation takes
// as the lattice's. The model's lattice stays where they make none of the
// lettered lattices.
void TakeListedCentring() {
  const int model = lattice_centring >= 1 && lattice_centring <= 7 ? lattice_centring : 1;
  std::vector<std::array<int, 3>> held = CentringVectors(model);
  for (int n = 0; n < symop_count; ++n) {
    if (!IsIdentity(symop_rotation[n])) continue;
    std::array<int, 3> t;
    for (int r = 0; r < 3; ++r) {
      const double twelfths = symop_translation[r][n] * 12.0;
      t[static_cast<size_t>(r)] = ((static_cast<int>(std::lround(twelfths)) % 12) + 12) % 12;
    }
    if (std::find(held.begin(), held.end(), t) == held.end()) held.push_back(t);
  }
  if (held.size() == CentringVectors(model).size()) return;
  // The smallest lettered lattice that holds them all.
  for (int code : {2, 3, 4, 6, 7, 5}) {
    const std::vector<std::array<int, 3>> vectors = CentringVectors(code);
    if (std::all_of(held.begin(), held.end(), [&](const std::array<int, 3>& t) {
          return std::find(vectors.begin(), vectors.end(), t) != vectors.end();
        })) {
      const char letter[2] = {"PABCFIR"[code - 1], '\0'};
      lattice_centring = code;
      CopyStateText(lattice_letter, sizeof lattice_letter, letter);
      return;
    }
  }
}

// Takes out a parsed operator that an earlier one of the list repeats (the
// same rotation and translation, modulo whole cells), as the derivation
// does: one operator given twice is the same operator.
void RemoveRepeatedOperators() {
  const std::vector<std::array<int, 3>> zero = {{0, 0, 0}};
  int kept = 0;
  for (int n = 0; n < symop_count; ++n) {
    double t[3] = {symop_translation[0][n], symop_translation[1][n], symop_translation[2][n]};
    bool repeated = false;
    for (int m = 0; m < kept && !repeated; ++m)
      repeated = SameRotation(symop_rotation[m], symop_rotation[n]) && SameTranslationInCell(t, m, zero);
    if (repeated) continue;
    symop_rotation[kept] = symop_rotation[n];
    for (int r = 0; r < 3; ++r) symop_translation[r][kept] = t[r];
    operator_lines[kept] = operator_lines[n];
    ++kept;
  }
  symop_count = parsed_symop_count = kept;
}

// Puts the parsed operators of a whole list in the layout of a half list
// with its inverted copies: the proper operators first, in their order,
// then each one's inverted partner (the operator after the list's
// inversion) as many places after it. The atom generation, the coordination
// and the symmetry coordinates then read every list alike. Every operator
// takes its exact partner first; a partner whose translation differs by a
// centring vector of the model only then (a list of one operator per
// centring coset). Returns the index of the first operator, in the list's
// order, left without a partner (no group), -1 when all pair.
int PairInvertedPartners() {
  const int count = symop_count;
  int inversion = -1;
  std::vector<int> proper, improper;
  for (int n = 0; n < count; ++n) {
    SymmetryMatrix identity = {};
    for (int k = 0; k < 3; ++k) identity.m[k][k] = 1.0;
    if (inversion < 0 && OppositeRotations(symop_rotation[n], identity)) inversion = n;
    (RotationDeterminant(symop_rotation[n]) > 0 ? proper : improper).push_back(n);
  }
  if (inversion < 0) return 0;
  std::vector<int> partner(proper.size(), -1);
  std::vector<char> used(static_cast<size_t>(count), 0);
  const std::vector<std::array<int, 3>> exact = {{0, 0, 0}};
  const std::vector<std::array<int, 3>> centring = CentringVectors(lattice_centring);
  for (const std::vector<std::array<int, 3>>* vectors : {&exact, &centring}) {
    for (size_t i = 0; i < proper.size(); ++i) {
      if (partner[i] >= 0) continue;
      const int p = proper[i];
      // x -> R (-x + t_i) + t_p: rotation -R, translation R t_i + t_p.
      double t[3];
      for (int r = 0; r < 3; ++r) {
        t[r] = symop_translation[r][p];
        for (int k = 0; k < 3; ++k) t[r] += symop_rotation[p].m[k][r] * symop_translation[k][inversion];
      }
      for (int j : improper)
        if (!used[static_cast<size_t>(j)] && OppositeRotations(symop_rotation[p], symop_rotation[j]) &&
            SameTranslationInCell(t, j, *vectors)) {
          partner[i] = j;
          used[static_cast<size_t>(j)] = 1;
          break;
        }
    }
  }
  // The first operator of the list that stays alone: a proper one without
  // its partner, or an improper one that is no proper one's.
  int alone = -1;
  for (size_t i = 0; i < proper.size(); ++i)
    if (partner[i] < 0) alone = alone < 0 ? proper[i] : std::min(alone, proper[i]);
  for (int j : improper)
    if (!used[static_cast<size_t>(j)]) alone = alone < 0 ? j : std::min(alone, j);
  if (alone >= 0) return alone;
  std::vector<int> order = proper;
  order.insert(order.end(), partner.begin(), partner.end());
  std::vector<SymmetryMatrix> rotations(static_cast<size_t>(count));
  std::vector<double> translations(static_cast<size_t>(3 * count));
  std::vector<int> lines(static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) {
    const int from = order[static_cast<size_t>(n)];
    rotations[static_cast<size_t>(n)] = symop_rotation[from];
    for (int r = 0; r < 3; ++r) translations[static_cast<size_t>(3 * n + r)] = symop_translation[r][from];
    lines[static_cast<size_t>(n)] = operator_lines[from];
  }
  for (int n = 0; n < count; ++n) {
    symop_rotation[n] = rotations[static_cast<size_t>(n)];
    for (int r = 0; r < 3; ++r) symop_translation[r][n] = translations[static_cast<size_t>(3 * n + r)];
    operator_lines[n] = lines[static_cast<size_t>(n)];
  }
  return -1;
}

}  // namespace

bool ParseSymmetryOperators() {
  parsed_symop_count = 0;
  const int capacity = std::min(symop_capacity, kMaxSymops);
  const int count = std::min(symop_text_count, kMaxSymops);
  std::fill(std::begin(operator_lines), std::end(operator_lines), 0);
  for (int i = 0; i < count; ++i) {
    if (parsed_symop_count + 1 > capacity) {
      WarnLimitReached(parsed_symop_count, "symmetry matrices");
      return false;
    }
    ++parsed_symop_count;
    // The text stays as the user and the file have it: its ";" are read
    // as blanks.
    if (!ParseOperatorLine(i)) {
      char message[80];
      std::snprintf(message, sizeof message, "Failed to parse symmetry operator number %d", i + 1);
      ShowMessage(message, "Error");
      // Left out: no undefined matrix is ever applied.
      --parsed_symop_count;
      continue;
    }
    operator_lines[parsed_symop_count - 1] = i + 1;
  }
  symop_count = parsed_symop_count;
  RemoveRepeatedOperators();
  TakeListedCentring();
  if (InvertedCopiesAdded()) {
    if (2 * symop_count > capacity) {
      // The inverted copies would not fit: nothing is put in use.
      WarnLimitReached(symop_count, "symmetry matrices");
      symop_count = 0;
      symops_parsed = 0;
      return false;
    }
    for (int n = 0; n < symop_count; ++n) {
      const int m = symop_count + n;
      for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 3; ++r) symop_rotation[m].m[k][r] = -symop_rotation[n].m[k][r];
      for (int r = 0; r < 3; ++r) {
        double t = -symop_translation[r][n];
        if (t < 0) t += 1.0;
        symop_translation[r][m] = t;
      }
      operator_lines[m] = operator_lines[n];
    }
    symop_count *= 2;
  } else if (OperatorListWhole()) {
    const int alone = PairInvertedPartners();
    if (alone >= 0) {
      // The atoms are made as the list says; no coordinates can be.
      symops_parsed = 1;
      const int line = OperatorTextLine(alone);
      ShowMessage(FormatString("The improper operators of the symmetry list do not pair with its proper ones: "
                               "symmetry operator %d (%s) has no partner",
                               line, KeptOperatorText(StateText(symop_text[line - 1].text, kSymopTextWidth)).c_str()),
                  "Error");
      return false;
    }
  }
  symops_parsed = 1;
  return true;
}

int OperatorTextLine(int n) {
  if (n < 0 || n >= kMaxSymops || operator_lines[n] < 1) return n + 1;
  return operator_lines[n];
}

int LatticeCodeFromLetter(const char* text) {
  if (text == nullptr) return 1;
  switch (text[0]) {
    case 'P': return 1;
    case 'A': return 2;
    case 'B': return 3;
    case 'C': return 4;
    case 'F': return 5;
    case 'I': return 6;
    case 'R': return 7;
    default: return 1;
  }
}

char HallLatticeLetter(const char* hall) {
  if (hall == nullptr) return '\0';
  const char* p = hall;
  // Blanks as the Hall parser passes them over, around the sign.
  auto skip = [&]() {
    while (*p == ' ' || *p == '\t' || *p == '_') ++p;
  };
  skip();
  if (*p == '-') {
    ++p;
    skip();
  }
  return static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

bool DeriveSpaceGroupFromOperators() {
  SgInfo sg;
  try {
    ResetSgInfo(&sg);
    sg.list.reserve(kSgListCapacity);
  } catch (const std::bad_alloc&) {
    SetSgError("Not enough memory");
    return false;
  }
  const int remembered_acentric = acentric_group;
  const int count = std::min(symop_text_count, kMaxSymops);
  ClearSgError();
  for (int i = 0; i < count; ++i) {
    std::string text(symop_text[i].text, strnlen(symop_text[i].text, kSymopTextWidth));
    size_t semicolon = text.rfind(';');
    if (semicolon != std::string::npos && semicolon >= 2) text.resize(semicolon);
    SeitzMx op;
    if (ParseSymXYZ(text.c_str(), &op, 12) != 0) {
      ShowMessage("ParseSymXYZ failed", "Message");
      return false;
    }
    if (Add2ListSeitzMx(&sg, op) != 0) {
      ShowMessage("Add2ListSeitzMx failed", "Message");
      return false;
    }
  }
  const bool whole = OperatorListWhole();
  if (InvertedCopiesAdded() && AddInversionToList(&sg) != 0) return false;
  if (lattice_centring > 1 && lattice_centring <= 7) {
    const char letters[] = "PABCFIR";
    if (AddLatticeTranslations(&sg, letters[lattice_centring - 1]) != 0) return false;
  }
  if (CompleteSgInfo(&sg) != 0) return false;
  const SpaceGroupSetting* entry = sg.tab_entry;
  if (entry == nullptr) {
    ShowMessage("Unable to assign space-group symbols", "Message");
    return false;
  }

  // From here the model changes; a failure puts it back.
  SymmetryStateGuard guard;
  bool changed = false;
  acentric_group = sg.centric == 0 ? 1 : 0;
  inversion_off_origin = 0;
  if (sg.inversion_off_origin) {
    inversion_off_origin = 1;
    acentric_group = 0;
  }
  if (acentric_group != remembered_acentric) {
    ShowMessage("Incorrect centric/non-centric detected - will be changed", "Message");
    changed = true;
  }
  // The completed list keeps one operator per centring coset and, of a
  // group centred at the origin, the proper ones: a whole list gives twice
  // as many texts, and a list may write out the centring translations that
  // the model's lattice does not give (the derivation takes them into the
  // lattice), or every one.
  const int listed = static_cast<int>(sg.list.size()) * (whole && sg.centric ? 2 : 1);
  const int centrings = static_cast<int>(sg.lattice_vectors.size());
  const int given = static_cast<int>(CentringVectors(lattice_centring).size());
  if (!changed && symop_text_count != listed * centrings / given && symop_text_count != listed * centrings)
    ShowMessage("Space-group symmetry operations apparently invalid", "Message");

  // Symbols from the table entry.
  std::snprintf(space_group_hall, sizeof space_group_hall, "%s", entry->hall);
  std::string labels = entry->labels;
  size_t eq = labels.find('=');
  if (eq != std::string::npos) {
    size_t start = eq + 1;
    if (start < labels.size() && labels[start] == ' ') ++start;
    labels = labels.substr(start);
    size_t eq2 = labels.find('=');
    if (eq2 != std::string::npos) labels.resize(eq2);
  }
  std::string hm;
  for (char c : labels)
    if (c != ' ' && c != '\t') hm += c;
  space_group_number = entry->number;
  std::string number = std::to_string(entry->number);
  if (entry->code[0] != '\0') {
    number += std::string(":") + entry->code;
    char c = entry->code[0];
    if (c == '1' || c == '2' || c == 'H' || c == 'R') hm += std::string(":") + c;
  }
  std::snprintf(space_group_hm, sizeof space_group_hm, "%s", hm.c_str());
  std::snprintf(space_group_number_text, sizeof space_group_number_text, "%s", number.c_str());
  // The model is the crystal of the group's lattice, which its Hall symbol
  // names: rewritten, the texts leave the centring translations to it; kept,
  // they may write them out, and the lattice takes them as translations.
  const char letter[2] = {HallLatticeLetter(entry->hall), '\0'};
  lattice_centring = LatticeCodeFromLetter(letter);
  CopyStateText(lattice_letter, sizeof lattice_letter, lattice_centring == 1 ? "P" : letter);

  if (changed && AskQuestion("Change symmetry operators as just noted?", "", wxOK | wxCANCEL) == wxOK) {
    if (!WriteOperatorTexts(sg)) {
      guard.Restore();
      return false;
    }
    if (space_group_error != nullptr) {
      ShowMessage(space_group_error, "Error");
      guard.Restore();
      return false;
    }
  }
  if (CheckCentricOrigin(sg)) {
    char symbol[64];
    std::string code = entry->code;
    code[0] = '2';
    std::snprintf(symbol, sizeof symbol, "%d:%s", entry->number, code.c_str());
    if (BuildSpaceGroup(symbol, 2, volume_i_convention, sizeof symbol) != 0) {
      guard.Restore();
      return false;
    }
  }
  return true;
}
