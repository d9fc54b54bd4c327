/*
 * Works directly on the global atom table and cell settings, so changes are live at once and only
 * a copy taken beforehand can undo them. PutZmatrixAtoms secures room first, then fills rows and
 * checks their types, sets the count and ends with SetMoleculeCellDefaults. CellSettingsSnapshot
 * holds the settings that this last step overwrites, so Take has to run before it.
 */
#include "editors/structure/input_atoms_edit.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "editors/structure/zmatrix.h"
#include "model/elements.h"
#include "symmetry/state.h"

#include <cmath>

const char* const kInputAtomListHeader = "  No. Label   Type      x        y        z";

std::string FormatInputAtomRow(int index, const InputAtom& atom)
{
    // The widths pad but do not cut: a label longer than six characters pushes the later columns
    // out of line with kInputAtomListHeader.
    return FormatString(" %3d  %-6s %4d  %8.5f %8.5f %8.5f", index + 1, atom.label.c_str(), atom.type, atom.x, atom.y,
                        atom.z);
}

InputAtom NewInputAtom()
{
    InputAtom atom{};
    atom.label = "C";
    atom.type = 6;
    return atom;
}

bool AppendNewInputAtom()
{
    if (input_atoms.full() && !GrowArray(input_atoms, 0, "input atoms"))
        return false;
    input_atoms[input_atom_count++] = NewInputAtom();
    return true;
}

void RotateInputAtoms(int axis, double degrees)
{
    // With pi in full: a quarter turn then moves an axis onto the next one
    // to rounding, which the program's ten-digit pi would miss by 5e-12.
    const double radians = degrees * (M_PI / 180.0);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // The two coordinates that turn, in the order that makes the turn
    // counter-clockwise seen from the positive end of the axis.
    const int first = (axis + 1) % 3;
    // Axis 2 gives first 0 (x) and second 1 (y), so 90 degrees takes (1, 0, 0) to (0, 1, 0); axis
    // 1 gives z and x.
    const int second = (axis + 2) % 3;
    for (InputAtom& atom : input_atoms) {
        double* p[3] = {&atom.x, &atom.y, &atom.z};
        // Both old values are read before either is written, since the second formula still needs
        // the unturned first coordinate.
        const double u = *p[first];
        const double v = *p[second];
        *p[first] = c * u - s * v;
        *p[second] = s * u + c * v;
    }
}

bool RotateInputAtomsAsked(const std::function<bool(int& axis, double& degrees)>& read)
{
    if (jsymop == 1 && AskQuestion("Rotation of atoms is not normally needed for space groups - do you want to "
                                   "rotate anyway?",
                                   "", wxYES_NO) != wxYES)
        return false;
    int axis = 2;
    double degrees = 0.0;
    if (!read(axis, degrees))
        return false;
    // The axis indexes letters below and the coordinates in RotateInputAtoms, which does not check
    // it, so other values fall back to z.
    if (axis < 0 || axis > 2)
        axis = 2;
    const char* const letters[3] = {"x", "y", "z"};
    if (AskQuestion(FormatString("Do you want to permanently rotate all input atoms by %f degrees around the %s-axis?",
                                 degrees, letters[axis]),
                    "", wxOK | wxCANCEL) != wxOK)
        return false;
    RotateInputAtoms(axis, degrees);
    return true;
}

void ValidateInputAtomType(int index)
{
    // The bound is the capacity, not the count, because PutZmatrixAtoms checks rows before it sets
    // input_atom_count.
    if (index < 0 || index >= input_atoms.capacity())
        return;
    InputAtom& atom = input_atoms[index];
    if (atom.type == 0) {
        atom.type = LookupElement(atom.label);
        return;
    }
    for (int e = 1; e <= element_count && e <= kElementCapacity; ++e)
        if (element_numbers[e] == atom.type)
            return;
    atom.type = 1;
}

void SetMoleculeCellDefaults()
{
    crystal_system = 8;
    rhombohedral_axes = 0;
    no_translation_a = no_translation_b = no_translation_c = 1;
    cell_a = cell_b = cell_c = 1.0;
    cell_alpha = cell_beta = cell_gamma = 90.0 * deg_to_rad;
    monoclinic_unique_axis = 0;   // b
    acentric_group = 1;
}

// Covers the same variables as SetMoleculeCellDefaults; a setting added there also needs a line
// here and in Restore, or it would stay changed.
void CellSettingsSnapshot::Take()
{
    edges_[0] = cell_a;
    edges_[1] = cell_b;
    edges_[2] = cell_c;
    angles_[0] = cell_alpha;
    angles_[1] = cell_beta;
    angles_[2] = cell_gamma;
    no_translation_[0] = no_translation_a;
    no_translation_[1] = no_translation_b;
    no_translation_[2] = no_translation_c;
    crystal_system_ = crystal_system;
    rhombohedral_axes_ = rhombohedral_axes;
    unique_axis_ = monoclinic_unique_axis;
    acentric_group_ = acentric_group;
}

void CellSettingsSnapshot::Restore() const
{
    cell_a = edges_[0];
    cell_b = edges_[1];
    cell_c = edges_[2];
    cell_alpha = angles_[0];
    cell_beta = angles_[1];
    cell_gamma = angles_[2];
    no_translation_a = no_translation_[0];
    no_translation_b = no_translation_[1];
    no_translation_c = no_translation_[2];
    crystal_system = crystal_system_;
    rhombohedral_axes = rhombohedral_axes_;
    monoclinic_unique_axis = unique_axis_;
    acentric_group = acentric_group_;
}

bool PutZmatrixAtoms(bool replace)
{
    const int n = zmatrix_row_count;
    const int first = replace ? 0 : input_atom_count;
    // Fails before anything is written. With 10 atoms held, 5 to add and a capacity of 15, the
    // test 15 >= 15 already calls GrowArray, with 35.
    if (first + n >= input_atoms.capacity() && !GrowArray(input_atoms, first + n + 20, "input atoms"))
        return false;
    // Without the table every valid type would become 1.
    if ((replace || element_count <= 0) && !LoadElementTable())
        ShowError("Error in file ELEMENTS - standard defaults will be used");
    for (int i = 0; i < n; ++i) {
        const ZMatrixAtom& z = zmatrix_atoms[i];
        InputAtom& atom = input_atoms[first + i];
        atom.x = z.position[0];
        atom.y = z.position[1];
        atom.z = z.position[2];
        atom.type = z.atom_type;
        // The label has to be in place before the check, which looks up a type of 0 by it.
        atom.label = KeptAtomLabel(z.label);
        ValidateInputAtomType(first + i);
    }
    input_atom_count = first + n;
    SetMoleculeCellDefaults();
    return true;
}
