#include "symmetry/operators.h"

#include "base/report.h"
#include "base/utilities.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/state.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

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

bool InvertedCopiesAdded() { return acentric_group == 0 && inversion_off_origin == 0; }

bool OperatorTextsHoldInversion() {
  const int count = std::min(symop_text_count, kMaxSymops);
  for (int i = 0; i < count; ++i) {
    SeitzMx op;
    if (ParseOperatorText(i, &op) && IsInversion(op)) return true;
  }
  return false;
}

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
  if (!changed && static_cast<int>(sg.list.size()) != symop_text_count)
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
