// What the input-atoms editor does to the model apart from its window: the
// rows of its list, a new atom, the rotation of all atoms, the Z-matrix
// molecule put into the atoms with its unit cubic cell, and the copy of the
// cell settings that Cancel puts back.
#pragma once

#include "model/tables.h"

#include <functional>
#include <string>

// How a run of the editor ended: OK (or the coordination dialog), Cancel
// (or the close box), or not shown at all (no room for the first atom, no
// window), which showing it again would not mend.
enum class InputAtomsEnd { Confirmed, Cancelled, NotShown };

// The column header of the list.
extern const char* const kInputAtomListHeader;

// The list row of input atom `index` (0-based): number, label, type, x, y, z
// with five decimals.
std::string FormatInputAtomRow(int index, const InputAtom& atom);

// A new atom: label "C", type 6, at 0, 0, 0.
InputAtom NewInputAtom();

// Appends NewInputAtom, growing the table by 20 when it is full; false after
// "New allocation for input atoms failed" when it cannot grow.
bool AppendNewInputAtom();

// Turns the coordinates of every input atom, as they stand, by `degrees`
// about axis 0 x, 1 y or 2 z (counter-clockwise seen from the positive end
// of the axis). The cell and the symmetry stay.
void RotateInputAtoms(int axis, double degrees);

// Rotate with its questions: with the space-group option (jsymop 1) first
// "Rotation of atoms is not normally needed for space groups - do you want
// to rotate anyway?" (Yes/No); then "Do you want to permanently rotate all
// input atoms by %f degrees around the %s-axis?" (OK/Cancel). The axis and
// the angle are taken between the two (read; false stops without turning).
// True when the atoms were turned.
bool RotateInputAtomsAsked(const std::function<bool(int& axis, double& degrees)>& read);

// Fixes the type of input atom `index` (0-based): a nonzero type that is
// no atomic number of the element table becomes 1; type 0 becomes the
// atomic number that the table gives for the atom's label.
void ValidateInputAtomType(int index);

// The cell of an isolated molecule: a = b = c = 1 with angles of 90
// degrees, no lattice translation along any axis, crystal system 8, no
// rhombohedral axes, unique axis b, acentric. The symmetry option and the
// space group stay.
void SetMoleculeCellDefaults();

// The settings that SetMoleculeCellDefaults writes, as they were when taken.
class CellSettingsSnapshot {
public:
    void Take();
    void Restore() const;

private:
    double edges_[3] = {};
    double angles_[3] = {};
    int no_translation_[3] = {};
    int crystal_system_ = 0;
    int rhombohedral_axes_ = 0;
    int unique_axis_ = 0;
    int acentric_group_ = 0;
};

// Puts the converted Z-matrix atoms (zmatrix_atoms, zmatrix_row_count of
// them) into the input atoms: after the existing ones (replace false) or in
// their place (replace true); each type is validated against the element
// table, which is loaded first for Replace and, when none has been loaded,
// for Add ("Error in file ELEMENTS - standard defaults will be used" after
// the loader's message when it cannot be read). Then the molecule's cell.
// False, with nothing changed, after "New allocation for input atoms
// failed".
bool PutZmatrixAtoms(bool replace);
