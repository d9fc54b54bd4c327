// Builds the model's space group from an H-M symbol, a Hall symbol or a
// number with its setting code, checks it against the cell and writes the
// operator texts.
#pragma once

#include "symmetry/spacegroup_kit.h"
#include "symmetry/state.h"

#include <cstddef>
#include <memory>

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

// Rewrites symop_text from the record's list (each text followed by "; ").
// False, after "Sginfo - more than 192 symmetry lines", when they do not fit.
bool WriteOperatorTexts(const SgInfo& sg);

// Everything a build or a derivation may change, and what the dialogs set
// before they build (the symbols, the symbol kind, the table convention, the
// point-group symbols), so that a refused build can put the model back as it
// was.
class SymmetryStateGuard {
public:
  SymmetryStateGuard();
  ~SymmetryStateGuard();
  SymmetryStateGuard(const SymmetryStateGuard&) = delete;
  SymmetryStateGuard& operator=(const SymmetryStateGuard&) = delete;
  void Restore() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
