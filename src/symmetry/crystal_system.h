// The crystal system of the cell and the setting checks that keep the
// symmetry elements in the directions the symmetry analysis expects (the
// unique or principal axis along z).
#pragma once

// Rotations about x, y and z (degrees) applied to the model before a
// calculation.
extern double pre_rotation_angles[3];
// Fixed-orientation mode of imported SIESTA models: no setting rotations.
extern int siesta_fixed_orientation;

// Sets crystal_system, rhombohedral_axes and, for a monoclinic cell,
// monoclinic_unique_axis from the cell.
void DetermineCrystalSystem();

// Offers the rotation that brings a monoclinic, tetragonal, trigonal,
// hexagonal or rhombohedral setting into the expected orientation; OK sets
// pre_rotation_angles.
void SuggestSettingRotation();

// 1 when a trigonal or hexagonal point group is used on an orthogonal cell
// (gamma 90 degrees) of a structure periodic neither along x nor along y;
// otherwise 0 (with an error for one periodic along x or y, unless tell is
// false).
int CheckTrigonalAxes(bool tell = true);
