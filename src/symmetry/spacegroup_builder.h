// Builds the model's space group from an H-M symbol, a Hall symbol or a
// number with its setting code, checks it against the cell and writes the
// operator texts.
#pragma once

#include "symmetry/spacegroup_kit.h"
#include "symmetry/state.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// symbol: a writable buffer of symbol_size characters (changed in place
// when ":R" is added for rhombohedral axes, or when the group is rebuilt at
// origin choice 2). kind: 0 H-M symbol or number, 1 Hall symbol, 2 number.
// convention: nonzero table convention "I", zero "A". Returns 0 on success,
// 1 on failure (the user has been told; the model's symmetry is unchanged).
int BuildSpaceGroup(char* symbol, int kind, int convention,
                    std::size_t symbol_size = kSpaceGroupSymbolWidth);

// Looks the symbol up (kinds 0 and 2), parses and completes the group into
// sg. 0 on success, -1 with the reason in space_group_error.
int SetupSpaceGroup(SgInfo* sg, const char* symbol, int kind, int convention);

// For a setting with the centre of inversion off the origin: offers to move
// the atoms to origin choice 2. True when they were moved and the group must
// be rebuilt in that setting.
bool CheckCentricOrigin(const SgInfo& sg);

// Builds the group from the symbol an importer left in the state: kind 1
// space_group_hall, 2 space_group_number_text, others space_group_hm.
// False, after "Space-group assignment failed", when the builder refused
// the group: the symmetry is then as it was before the call.
bool AssignSpaceGroup(int kind);

// While one is in scope, BuildSpaceGroup does not show what it tells of
// the cell of a group it builds, but keeps it for the caller: its
// objection (a rhombohedral group on axes that are not, or the other way
// round), which it would show as an error and go on, and its warnings. The
// caller refuses what it builds (an import) with the objection alone, or
// shows the warnings.
class HeldCellNotes {
public:
  HeldCellNotes();
  ~HeldCellNotes();
  HeldCellNotes(const HeldCellNotes&) = delete;
  HeldCellNotes& operator=(const HeldCellNotes&) = delete;
  // The first objection held; empty when there was none.
  const std::string& objection() const { return objection_; }
  // Shows the warnings held, in their order, and forgets them.
  void ShowWarnings();
  // Where the builder hands a note with its caption ("Error" for an
  // objection, "Warning").
  void Hold(const std::string& text, const std::string& caption);

private:
  HeldCellNotes* previous_;
  std::string objection_;
  std::vector<std::string> warnings_;
};

// Rewrites symop_text from the record's list (each text followed by "; ")
// and marks the texts unparsed (symops_parsed 0). False, after "Sginfo -
// more than 192 symmetry lines", when they do not fit.
bool WriteOperatorTexts(const SgInfo& sg);

// Everything a build, a derivation or a symmetry dialog may change: the
// whole symmetry state and the atoms' fractional coordinates (which the
// conversion to origin choice 2 moves), so that a refused build or a
// cancelled dialog can put the model back as it was.
class SymmetryStateGuard {
public:
  SymmetryStateGuard();
  SymmetryStateGuard(const SymmetryStateGuard&) = delete;
  SymmetryStateGuard& operator=(const SymmetryStateGuard&) = delete;
  void Restore() const;

private:
  SymmetryStateCopy symmetry_;
  std::vector<std::array<double, 3>> atoms_;
};
