#include "symmetry/operators.h"

#include "base/report.h"
#include "base/utilities.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/state.h"

#include <algorithm>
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

bool SameTranslationInCell(const double a[3], int n) {
  for (int r = 0; r < 3; ++r) {
    const double d = a[r] - symop_translation[r][n];
    if (std::fabs(d - std::round(d)) > 1e-6) return false;
  }
  return true;
}

// Puts the parsed operators of a whole list in the layout of a half list
// with its inverted copies: the proper operators first, in their order,
// then each one's inverted partner (the operator after the list's
// inversion) as many places after it. The atom generation, the coordination
// and the symmetry coordinates then read every list alike. False when the
// improper operators do not pair with the proper ones (no group).
bool PairInvertedPartners() {
  const int count = symop_count;
  int inversion = -1;
  std::vector<int> proper, improper;
  for (int n = 0; n < count; ++n) {
    SymmetryMatrix identity = {};
    for (int k = 0; k < 3; ++k) identity.m[k][k] = 1.0;
    if (inversion < 0 && OppositeRotations(symop_rotation[n], identity)) inversion = n;
    (RotationDeterminant(symop_rotation[n]) > 0 ? proper : improper).push_back(n);
  }
  if (inversion < 0 || proper.size() != improper.size()) return false;
  std::vector<int> order = proper;
  std::vector<char> used(static_cast<size_t>(count), 0);
  for (int p : proper) {
    // x -> R (-x + t_i) + t_p: rotation -R, translation R t_i + t_p.
    double t[3];
    for (int r = 0; r < 3; ++r) {
      t[r] = symop_translation[r][p];
      for (int k = 0; k < 3; ++k) t[r] += symop_rotation[p].m[k][r] * symop_translation[k][inversion];
    }
    int partner = -1;
    // The partner itself, or (one operator per centring coset) the one of
    // its rotation.
    for (int pass = 0; pass < 2 && partner < 0; ++pass)
      for (int j : improper)
        if (!used[static_cast<size_t>(j)] && OppositeRotations(symop_rotation[p], symop_rotation[j]) &&
            (pass == 1 || SameTranslationInCell(t, j))) {
          partner = j;
          break;
        }
    if (partner < 0) return false;
    used[static_cast<size_t>(partner)] = 1;
    order.push_back(partner);
  }
  std::vector<SymmetryMatrix> rotations(static_cast<size_t>(count));
  std::vector<double> translations(static_cast<size_t>(3 * count));
  for (int n = 0; n < count; ++n) {
    rotations[static_cast<size_t>(n)] = symop_rotation[order[static_cast<size_t>(n)]];
    for (int r = 0; r < 3; ++r)
      translations[static_cast<size_t>(3 * n + r)] = symop_translation[r][order[static_cast<size_t>(n)]];
  }
  for (int n = 0; n < count; ++n) {
    symop_rotation[n] = rotations[static_cast<size_t>(n)];
    for (int r = 0; r < 3; ++r) symop_translation[r][n] = translations[static_cast<size_t>(3 * n + r)];
  }
  return true;
}

}  // namespace

bool ParseSymmetryOperators() {
  parsed_symop_count = 0;
  const int capacity = std::min(symop_capacity, kMaxSymops);
  const int count = std::min(symop_text_count, kMaxSymops);
  for (int i = 0; i < count; ++i) {
    if (parsed_symop_count + 1 > capacity) {
      WarnLimitReached(parsed_symop_count, "symmetry matrices");
      return false;
    }
    ++parsed_symop_count;
    for (int k = 0; k < kSymopTextWidth && symop_text[i].text[k]; ++k)
      if (symop_text[i].text[k] == ';') symop_text[i].text[k] = ' ';
    if (!ParseOperatorLine(i)) {
      char message[80];
      std::snprintf(message, sizeof message, "Failed to parse symmetry operator number %d", i + 1);
      ShowMessage(message, "Error");
      // Left out: no undefined matrix is ever applied.
      --parsed_symop_count;
    }
  }
  symop_count = parsed_symop_count;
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
    }
    symop_count *= 2;
  } else if (OperatorListWhole() && !PairInvertedPartners()) {
    // The atoms are made as the list says; no coordinates can be.
    symops_parsed = 1;
    ShowMessage("The improper operators of the symmetry list do not pair with its proper ones", "Error");
    return false;
  }
  symops_parsed = 1;
  return true;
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
  // The completed list keeps the proper operators of a group centred at
  // the origin: a whole list gives twice as many texts.
  const size_t listed = sg.list.size() * (whole && sg.centric ? 2 : 1);
  if (!changed && static_cast<int>(listed) != symop_text_count)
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

  if (changed && AskQuestion("Change symmetry operators as just noted?", "", wxOK | wxCANCEL) == wxOK) {
    if (!WriteOperatorTexts(sg)) {
      guard.Restore();
      return false;
    }
    // The texts now leave the lattice translations to the centring, which
    // the group's Hall symbol names.
    const char letter[2] = {HallLatticeLetter(entry->hall), '\0'};
    lattice_centring = LatticeCodeFromLetter(letter);
    CopyStateText(lattice_letter, sizeof lattice_letter, lattice_centring == 1 ? "P" : letter);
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
