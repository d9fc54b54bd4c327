// The Z-matrix of the molecule builder: rows that place each atom by a
// distance, an angle and a dihedral angle to atoms of earlier rows, the
// orientation of the whole molecule, and the conversion into Cartesian
// atoms. The model lives for the whole program run, so the builder finds its
// rows again at every opening; nothing of it goes into the data file.
#pragma once

#include "base/growable_table.h"

#include <string>

// Rows of the first allocation and of every enlargement.
constexpr int zmatrix_default_capacity = 20;

// One row. References are 1-based row numbers of earlier rows: row 2 needs
// none (it bonds to atom 1), row 3 the bond and angle references, later rows
// all three.
struct ZMatrixRow {
    std::string label;      // as an atom label is kept (KeptAtomLabel)
    int atom_type;          // atomic number, 0 when none is given
    int angle_ref;
    int bond_ref;
    int dihedral_ref;
    double bond_length;     // Angstrom, from the bond-reference atom
    double bond_angle;      // degrees, at the bond-reference atom towards the angle-reference atom
    double dihedral_angle;  // degrees, about bond ref -> angle ref, from the dihedral-reference atom
};

// One converted atom: atom k is the conversion of row k.
struct ZMatrixAtom {
    double position[3];     // x, y, z in Angstrom
    int atom_type;
    std::string label;
};

// The rows (count = zmatrix_row_count) and the converted atoms. The capacity
// of the model is that of zmatrix_rows; zmatrix_atoms never has less.
extern GrowableTable<ZMatrixRow> zmatrix_rows;
extern GrowableTable<ZMatrixAtom> zmatrix_atoms;
inline int& zmatrix_row_count = zmatrix_rows.count;
inline int ZmatrixCapacity() { return zmatrix_rows.capacity(); }

// The atom 1 position, the atoms 1-2 vector and the atoms 1-2-3 plane normal.
enum { kZmatrixPosition = 0, kZmatrixVector = 1, kZmatrixNormal = 2 };
extern double zmatrix_orientation[3][3];
// Set until the builder has been shown once in the program run.
extern bool zmatrix_needs_defaults;

// Position (0, 0, 0), vector (1, 0, 0), normal (0, 0, -1).
void SetDefaultZmatrixOrientation(double orientation[3][3]);

// Makes room for the first zmatrix_default_capacity rows when there is none;
// false after "Buffer allocation for Z-matrix FAILED".
bool AllocateZmatrix();
// Enlarges the rows and atoms by zmatrix_default_capacity, keeping them;
// false after "Increased allocation of memory for Z-matrix FAILED", the
// rows and the capacity unchanged.
bool GrowZmatrixBuffers();

// Makes the model's rows 0..last exist: grows while last lies beyond the
// capacity and counts the rows up to last, the rows newly counted being
// empty (no label, all numbers 0). False when the room could not be had.
bool CountZmatrixRowsThrough(int last);

// Takes an orientation over for the conversion: a vector without length
// becomes (1, 0, 0), a normal without length or not perpendicular to the
// vector (beyond small_tolerance) is replaced by a perpendicular one, each
// with a warning; then both are made unit vectors. True when a vector was
// replaced.
bool NormalizeZmatrixOrientation(double orientation[3][3]);

// An angle (degrees) of 180 within small_tolerance: the row's atom lies on
// the line beyond its bond-reference atom, and its dihedral is not used.
bool IsLinearZmatrixAngle(double degrees);

// Fills zmatrix_atoms with the conversion of the rows in zmatrix_orientation
// (expected normalised). A row whose needed reference is not an earlier row,
// or whose geometry is undefined (coincident bond and angle reference atoms,
// a dihedral reference on their line), and an orientation that cannot be
// used stop the conversion with a message naming what failed; the atoms are
// then left as they were and the result is false.
bool ConvertZmatrixToCartesian();
