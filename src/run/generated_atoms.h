// The atoms of a calculation: every distinct image of every input atom under
// the symmetry operators (the primary atoms), followed by the secondary atoms
// that the internal coordinates reach into neighbouring cells; and the
// geometry of the run (lattice matrix, primitive translations, Cartesian
// operator matrices) fixed while the atoms are generated.
//
// Matrices are [row][column]. Coordinates are row vectors: an operator maps
// u to u R + t, Cartesian coordinates are u L with the rows of L the
// Cartesian vectors of a, b and c.
#pragma once

#include <array>
#include <vector>

#include "base/growable_table.h"
#include "symmetry/sym_file.h"

#include <cstdio>

// One generated atom. Numbers are 1-based in listings and in
// InputAtom::images; record g sits at index g - 1.
struct GeneratedAtom {
    double coordinates[3];   // fractional after generation; the driver makes them Cartesian
    double fractional[3];    // a copy kept fractional
    int type_number;         // the input atom's atom-type number
    int type_index;          // 1-based position of that type in atom_types
    int unused;
    int source;              // number of the input atom it came from
    char label[8];           // the input atom's label
};

// genat.count = primary plus secondary atoms.
extern GrowableTable<GeneratedAtom> genat;
// Primary atom (1-based) of every secondary atom.
extern GrowableTable<int> iprim;
// Number of primary atoms (the first records of genat).
extern int primary_atom_count;
// Atoms of the NRVS-active type among the primary atoms.
extern int nrvs_active_atom_count;
// Per Cartesian axis after the pre-calculation rotation: 1 = no lattice
// translation along it, 0 = periodic.
extern int rotated_translation_axes[3];

// ---- geometry of the run ---------------------------------------------------------
// The orientation of the structure view, 3 x 3 by columns (element (r, c)
// at 3c + r). Every run makes its atoms anew, unturned: the driver starts
// the view again from the identity; the view's turns multiply into it.
extern double view_orientation[9];
extern double lattice_orientation[3][3];   // L (rows a, b, c after the rotations)
extern double fractional_matrix[3][3];     // L^-1
// Column i = primitive translation vector i in fractional coordinates, and
// its inverse.
extern double primitive_translations[3][3];
extern double primitive_translations_inverse[3][3];
// Cartesian primitive cell vectors, one vector per column (L^T P), set by
// the run.
extern double primitive_cell_vectors[3][3];
// Per operator: the Cartesian matrix K^-1 R K (row-vector convention) lives
// in cartesian_symop_matrices (symmetry/sym_file.h); on hexagonal axes the
// operator on those axes H0^-1 R H0:
extern double hexagonal_symop_matrices[192][3][3];

// Flags of the run, set by the driver before the generation.
extern int isolated_molecule;   // no lattice translation along any axis
extern int hexagonal_axes;      // trigonal/hexagonal group on gamma = 90 axes

// Every global of the generation, for a release or a set-aside (see
// base/set_aside.h): the atoms are emptied, the geometry and flags copied.
template <class Visit>
void ForEachGenerationGlobal(Visit& visit)
{
    visit.Emptied(genat);
    visit.Emptied(iprim);
    visit.Emptied(primary_atom_count);
    visit.Copied(nrvs_active_atom_count);
    visit.Copied(isolated_molecule);
    visit.Copied(hexagonal_axes);
    visit.Copied(rotated_translation_axes);
    visit.Copied(lattice_orientation);
    visit.Copied(fractional_matrix);
    visit.Copied(primitive_translations);
    visit.Copied(primitive_translations_inverse);
    visit.Copied(primitive_cell_vectors);
    visit.Copied(hexagonal_symop_matrices);
    visit.Copied(cartesian_symop_matrices);
}

// ---- supercell export ---------------------------------------------------------------
extern int unit_cell_atom_count;
extern int fc_first_atom, fc_last_atom;

// Generates the primary atoms from the input atoms (see the .cpp). With
// listing non-zero it writes its listing blocks into listing (when not null)
// and the primitive-translation rows into motion (when not null). Returns
// the lattice matrix. False when the generation could not finish (no room
// for the atoms, or an input atom of unknown type); the atoms made so far
// stay.
bool GenerateAtoms(int listing, double lattice[3][3], FILE* listing_out = nullptr, FILE* motion_out = nullptr);

// The primary atom (0-based) onto which operator op (0-based) carries
// primary atom atom (0-based), whole lattice translations aside, as the
// generation finds images; -1 when it carries it onto none.
int PrimaryAtomImage(int op, int atom);

// The Cartesian matrices that a run of the model as it stands would give the
// operator texts (in text order, without inverted copies) on the axes of
// the turned cell (the hexagonal frame of a trigonal or hexagonal group on
// an orthogonal cell), as the generation makes them: elements below 1e-5
// cleared. Read before the run touches anything; a text that does not parse
// is passed over (the run tells of it). False when the cell gives no
// lattice.
bool PlannedCartesianOperators(std::vector<std::array<std::array<double, 3>, 3>>& matrices);

// Expands the primary atoms into the supercell of the supercell export.
bool AllocGeneratedAtomBuffer();

// The lattice matrix of a cell (lengths, angles in radians): c along z, b
// in the y-z plane.
void CellLatticeMatrix(double a, double b, double c, double alpha, double beta, double gamma,
                       double lattice[3][3]);
