#include "symmetry/spacegroup_builder.h"

#include "base/busy_state.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/tables.h"
#include "symmetry/cell_check.h"
#include "symmetry/operators.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Settings with the centre of inversion off the origin, and the shift that
// takes the atoms to origin choice 2 (searched in this order).
struct OriginShift {
  int number;
  const char* code;
  double shift[3];
};

const OriginShift kOriginShifts[] = {
    {48, "1", {0.25, 0.25, 0.25}},     {50, "1", {0.25, 0.25, 0}},
    {50, "1cab", {0, 0.25, 0.25}},     {50, "1bca", {0.25, 0, 0.25}},
    {59, "1", {0.25, 0.25, 0}},        {59, "1cab", {0, 0.25, 0.25}},
    {59, "1bca", {0.25, 0, 0.25}},     {68, "1", {0, 0.25, 0.25}},
    {68, "1ba-c", {0.25, 0, -0.25}},   {68, "1cab", {0.25, 0, 0.25}},
    {68, "1-cba", {-0.25, 0.25, 0}},   {68, "1bca", {0.25, 0.25, 0}},
    {68, "1a-cb", {0, -0.25, 0.25}},   {70, "1", {-0.125, -0.125, -0.125}},
    {85, "1", {-0.25, 0.25, 0}},       {86, "1", {-0.25, -0.25, -0.25}},
    {88, "1", {0, -0.25, -0.125}},     {125, "1", {-0.25, -0.25, 0}},
    {126, "1", {-0.25, -0.25, -0.25}}, {129, "1", {-0.25, 0.25, 0}},
    {130, "1", {-0.25, 0.25, 0}},      {133, "1", {-0.25, 0.25, -0.25}},
    {134, "1", {-0.25, 0.25, -0.25}},  {137, "1", {-0.25, 0.25, -0.25}},
    {138, "1", {-0.25, 0.25, -0.25}},  {141, "1", {0, 0.25, -0.125}},
    {142, "1", {0, 0.25, -0.125}},     {201, "1", {-0.25, -0.25, -0.25}},
    {203, "1", {-0.125, -0.125, -0.125}}, {222, "1", {-0.25, -0.25, -0.25}},
    {224, "1", {-0.25, -0.25, -0.25}}, {227, "1", {-0.125, -0.125, -0.125}},
    {228, "1", {-0.375, -0.375, -0.375}},
};

constexpr double kRightAngle = 1.5707963;

// The H-M text of a table entry: the part after the first "= " (the full
// symbol of the setting), with ":1", ":2", ":H" or ":R" for the setting.
std::string EntryHMText(const SpaceGroupSetting& e) {
  std::string labels = e.labels;
  std::string head = labels.substr(0, 39);
  size_t eq = head.find('=');
  if (eq != std::string::npos) {
    size_t start = eq + 1;
    if (start < labels.size() && labels[start] == ' ') ++start;
    labels = labels.substr(start);
  }
  char c = e.code[0];
  if (c == '1' || c == '2' || c == 'H' || c == 'R') labels += std::string(":") + c;
  return labels;
}

bool CrystalSystemAgrees(int group_system, int cell_system) {
  switch (group_system) {
    case 1: return cell_system == 1;
    case 2: return cell_system == 2;
    case 3: return cell_system == 3;
    case 4: return cell_system == 5;
    case 5: return cell_system == 6 || cell_system == 4;
    case 6: return cell_system == 6;
    case 7: return cell_system == 7;
    default: return false;
  }
}

// The refusal of a monoclinic group whose unique axis, given the angle w,
// closes no cell: the angles as typed, and what the group needs of them.
std::string MonoclinicCellMessage(const SgInfo& sg, double w) {
  std::string group = sg.hall_symbol;
  if (const SpaceGroupSetting* e = sg.tab_entry) {
    group = std::to_string(e->number);
    if (e->code[0] != '\0') group += std::string(":") + e->code;
  }
  const char* needs = "";
  switch (sg.unique_ref_axis) {
    case 'x': needs = "beta = gamma = 90 and alpha"; break;
    case 'y': needs = "alpha = gamma = 90 and beta"; break;
    default: needs = "alpha = beta = 90 and gamma"; break;
  }
  return FormatString("Cell angles alpha = %g, beta = %g, gamma = %g give no real cell in space group %s, "
                      "which needs %s = %g",
                      CellAngleDegrees(cell_alpha), CellAngleDegrees(cell_beta), CellAngleDegrees(cell_gamma),
                      group.c_str(), needs, CellAngleDegrees(w));
}

// Where the notes on the cell go while a HeldCellNotes lives.
HeldCellNotes* held_cell_notes = nullptr;

// A note of the build on the cell of its group: shown, or held.
void NoteOnCell(const std::string& text, const std::string& caption) {
  if (held_cell_notes == nullptr)
    ShowMessage(text, caption);
  else
    held_cell_notes->Hold(text, caption);
}

}  // namespace

HeldCellNotes::HeldCellNotes() : previous_(held_cell_notes) { held_cell_notes = this; }

HeldCellNotes::~HeldCellNotes() { held_cell_notes = previous_; }

void HeldCellNotes::Hold(const std::string& text, const std::string& caption) {
  if (caption != "Error")
    warnings_.push_back(text);
  else if (objection_.empty())
    objection_ = text;
}

void HeldCellNotes::ShowWarnings() {
  for (const std::string& text : warnings_) ShowMessage(text, "Warning");
  warnings_.clear();
}

// ---------------------------------------------------------------------------

SymmetryStateGuard::SymmetryStateGuard() {
  for (int i = 0; i < input_atom_count; ++i) atoms_.push_back({input_atoms[i].x, input_atoms[i].y, input_atoms[i].z});
}

void SymmetryStateGuard::Restore() const {
  symmetry_.Restore();
  for (int i = 0; i < input_atom_count && i < static_cast<int>(atoms_.size()); ++i) {
    input_atoms[i].x = atoms_[i][0];
    input_atoms[i].y = atoms_[i][1];
    input_atoms[i].z = atoms_[i][2];
  }
}

// ---------------------------------------------------------------------------

bool WriteOperatorTexts(const SgInfo& sg) {
  // The matrices parsed from the texts before are no longer theirs: the
  // next user of the matrices parses the new texts.
  symops_parsed = 0;
  symop_text_count = 0;
  for (const auto& op : sg.list) {
    std::string text = FormatSymmetryOperator(op) + "; ";
    if (symop_text_count >= symop_capacity || symop_text_count >= kMaxSymops) {
      ShowMessage("Sginfo - more than 192 symmetry lines", "Error");
      return false;
    }
    CopyStateText(symop_text[symop_text_count].text, kSymopTextWidth, text);
    ++symop_text_count;
  }
  return true;
}

int SetupSpaceGroup(SgInfo* sg, const char* symbol, int kind, int convention) {
  const SpaceGroupSetting* entry = nullptr;
  const char* hall = symbol;
  if (kind != 1) {
    entry = LookupSpaceGroupSymbol(symbol, convention ? "I" : "A");
    if (entry == nullptr) return SetSgError("Space-group symbol not found in Int. Tables list");
    hall = entry->hall;
  }
  try {
    ResetSgInfo(sg);
    sg->list.reserve(kSgListCapacity);
    sg->rot_info.reserve(kSgListCapacity);
    sg->tab_entry = entry;
    if (ParseHallSymbol(hall, sg) < 0 || space_group_error != nullptr) return -1;
    return CompleteSgInfo(sg);
  } catch (const std::bad_alloc&) {
    return SetSgError("Not enough core");
  }
}

bool CheckCentricOrigin(const SgInfo& sg) {
  if (sg.tab_entry == nullptr) return false;
  for (const auto& row : kOriginShifts) {
    if (row.number != sg.tab_entry->number || std::strcmp(row.code, sg.tab_entry->code) != 0) continue;
    if (input_atom_count <= 0) {
      ShowMessage("You have chosen a centric space group with origin off-center - ", "Message");
      continue;
    }
    int answer = AskQuestion("You have chosen a centric space group with origin off-center - do you want to convert?",
                             "", wxOK | wxCANCEL);
    if (answer != wxOK) continue;
    for (int i = 0; i < input_atom_count; ++i) {
      double* c[3] = {&input_atoms[i].x, &input_atoms[i].y, &input_atoms[i].z};
      for (int k = 0; k < 3; ++k) {
        double v = *c[k] + row.shift[k];
        v -= std::floor(v);  // into [0, 1)
        if (v >= 1.0) v = 0.0;
        *c[k] = v;
      }
    }
    inversion_off_origin = 0;
    return true;
  }
  return false;
}

int BuildSpaceGroup(char* symbol, int kind, int convention, std::size_t symbol_size) {
  SymmetryStateGuard guard;
  auto fail = [&]() {
    guard.Restore();
    return 1;
  };
  for (;;) {
    // 1. Rhombohedral axes ask for the rhombohedral setting. A triclinic
    // group has none and fits any axes: equal edges and angles are no
    // reason to look P 1 or P -1 up as a rhombohedral setting.
    if (rhombohedral_axes == 1 && (kind == 0 || kind == 2)) {
      std::string head(symbol, strnlen(symbol, std::min<std::size_t>(39, symbol_size)));
      const SpaceGroupSetting* as_given = LookupSpaceGroupSymbol(head.c_str(), convention ? "I" : "A");
      const bool triclinic = as_given != nullptr && as_given->number <= 2;
      if (!triclinic && head.find(":R") == std::string::npos && head.find(":r") == std::string::npos) {
        std::size_t len = strnlen(symbol, symbol_size);
        // No room for ":R": the symbol is too long to be found anyway.
        if (len + 2 < symbol_size) std::memcpy(symbol + len, ":R", 3);
      }
    }
    // 2. Look up, parse and complete.
    std::string text(symbol, strnlen(symbol, symbol_size));
    ClearSgError();
    SgInfo sg;
    if (SetupSpaceGroup(&sg, text.c_str(), kind, convention) != 0 || space_group_error != nullptr) {
      ShowMessage(space_group_error ? space_group_error : "Unknown error in SgInfo", "Error");
      return fail();
    }
    const SpaceGroupSetting* entry = sg.tab_entry;
    // 3.-5. Number and symbols.
    if (entry != nullptr) {
      space_group_number = entry->number;
      std::string number = std::to_string(entry->number);
      if (entry->code[0] != '\0') number += std::string(":") + entry->code;
      CopyStateText(space_group_number_text, sizeof space_group_number_text, number);
      if (kind == 1 || kind == 2) CopyStateText(space_group_hm, sizeof space_group_hm, EntryHMText(*entry));
    } else {
      // A valid Hall symbol that is none of the standard settings: the group
      // is kept with its Hall symbol and operators, without number or H-M.
      space_group_number = 0;
      space_group_number_text[0] = '\0';
      space_group_hm[0] = '\0';
      ShowMessage("The Hall symbol is not one of the settings of the Int. Tables list - "
                  "no space-group number or H-M symbol assigned",
                  "Message");
    }
    if (kind == 0 || kind == 2) CopyStateText(space_group_hall, sizeof space_group_hall, sg.hall_symbol);
    // 6. Centrosymmetry.
    acentric_group = sg.centric == 0 ? 1 : 0;
    inversion_off_origin = 0;
    if (sg.inversion_off_origin) {
      inversion_off_origin = 1;
      acentric_group = 0;
    }
    // 7. Origin choice 1 of a centric group: move the atoms and rebuild.
    if (CheckCentricOrigin(sg)) {
      std::string code = entry->code;
      code[0] = '2';
      std::string again = std::to_string(entry->number) + ":" + code;
      CopyStateText(symbol, symbol_size, again);
      kind = 2;
      continue;
    }
    const bool periodic = no_translation_a == 0 || no_translation_b == 0 || no_translation_c == 0;
    // 9 (the cell). Monoclinic: the unique axis takes the last non-right
    // angle. That can close no cell (70/90/150 becomes 70/150/150): the
    // build is refused before any other word, and the cell and the group
    // stay as they were. A cell refused before the build is the cell
    // check's own business where the model is completed.
    UnitCell cell = ModelCell();
    int non_right_angles = 0;
    if (sg.xtal_system == 2) {
      double w = kRightAngle;
      for (double angle : {cell_alpha, cell_beta, cell_gamma})
        if (std::fabs(angle - kRightAngle) > 0.00001) {
          w = angle;
          ++non_right_angles;
        }
      switch (sg.unique_ref_axis) {
        case 'x': cell.alpha = w; break;
        case 'y': cell.beta = w; break;
        case 'z': cell.gamma = w; break;
        default: break;
      }
      if (!CellProblem(cell).empty() && ModelCellProblem().empty()) {
        ShowMessage(MonoclinicCellMessage(sg, w), "Error");
        return fail();
      }
    }
    // 8. Crystal system of the group against the cell's.
    if (periodic && !CrystalSystemAgrees(sg.xtal_system, crystal_system))
      NoteOnCell("Warning: space group does not match axis type", "Warning");
    // 9. The monoclinic cell.
    if (sg.xtal_system == 2) {
      if (non_right_angles > 1 && periodic)
        NoteOnCell("Note - more than one non-90-degree interaxial angle in monoclinic system", "Warning");
      cell_alpha = cell.alpha;
      cell_beta = cell.beta;
      cell_gamma = cell.gamma;
      switch (sg.unique_ref_axis) {
        case 'x': monoclinic_unique_axis = 1; break;
        case 'y': monoclinic_unique_axis = 0; break;
        case 'z': monoclinic_unique_axis = 2; break;
        default: NoteOnCell("Warning - no unique axis for monoclinic system", "Warning"); break;
      }
    }
    // 10. Rhombohedral axes. A triclinic group fits any axes: a primitive
    // cell whose edges and angles are equal is no objection to P 1 or P -1.
    const char code0 = entry ? entry->code[0] : '\0';
    if (crystal_system == 4 && rhombohedral_axes == 1 && code0 != 'R' && sg.xtal_system != 1)
      NoteOnCell("Error - crystal axes are rhombohedral and space group is non-rhombohedral", "Error");
    if (code0 == 'R' && (crystal_system != 4 || rhombohedral_axes == 0))
      NoteOnCell("Error - space group is rhombohedral and crystal axes are non-rhombohedral", "Error");
    // 11. Operator texts.
    if (!WriteOperatorTexts(sg)) return fail();
    // 12. A message recorded on the way.
    if (space_group_error != nullptr) {
      ShowMessage(space_group_error, "Message");
      return fail();
    }
    return 0;
  }
}

bool AssignSpaceGroup(int kind) {
  // The symbol copied for the builder and the kind are the model's only
  // after a build: a refused group leaves the symmetry as it was.
  const SymmetryStateGuard kept;
  int build_kind = 0;
  bool fits = true;
  if (kind == 1) {
    build_kind = 1;
  } else {
    const char* source = kind == 2 ? space_group_number_text : space_group_hm;
    std::size_t width = kind == 2 ? sizeof space_group_number_text : sizeof space_group_hm;
    std::size_t len = strnlen(source, width);
    // A symbol that fills its field cannot also take ":R"; it is refused.
    fits = len < width && len + 2 <= kSpaceGroupSymbolWidth - 1;
    std::string copy(source, len);
    CopyStateText(space_group_hall, sizeof space_group_hall, copy);
    build_kind = kind == 2 ? 2 : 0;
  }
  space_group_symbol_kind = kind;
  int result = 1;
  if (fits) {
    SetBusyState(1);
    result = BuildSpaceGroup(space_group_hall, build_kind, 0, sizeof space_group_hall);
    SetBusyState(0);
  }
  if (result == 0) {
    symops_parsed = 0;
    jsymop = 1;
    return true;
  }
  kept.Restore();
  ShowMessage("Space-group assignment failed", "Error");
  return false;
}
