// The coordination listing "BONDS.QND": for one input atom, or for every
// input atom in turn, the distinct atoms within a distance over all symmetry
// copies and lattice translations of the input atoms, the ligand-ligand
// distances and angles at the central atom, and bond and angle lists sorted
// by atom types and merged over equal geometry, with counts. It needs no
// calculation: the input atoms, the cell and the operators are enough.
//
// Also the cell metric that the amplitude listing shares.
#pragma once

#include <string>
#include <vector>

// ---- cell metric -----------------------------------------------------------------------
// G[i][j] = a_i . a_j of the model's cell (Angstrom^2), and its inverse.
extern double cell_metric[3][3];
extern double reciprocal_metric[3][3];

// Fills cell_metric from the cell and reciprocal_metric with its inverse.
// False when the cell has no volume (reciprocal_metric is then zero).
bool ComputeCellMetric();

// sum_i x_i sum_j y_j metric[j][i]; with x = y the squared length of a
// fractional vector.
double CellDistance(const double x[3], const double metric[3][3], const double y[3]);

// Per axis, the lattice translations -n..n that reach every atom within
// limit of a point of the cell: 0 on an axis without translations, else
// (int)(limit sqrt(reciprocal_metric[k][k]) + 1.99999).
void TranslationRanges(double limit, int ranges[3]);

// ---- the coordination sphere of the current central atom --------------------------------
struct CoordinationNeighbour {
    double position[3];   // fractional, the copy as found (not reduced to the cell)
    double distance;      // Angstrom
    int atom;             // input atom (1-based) it is a copy of
};
constexpr int kCoordinationCapacity = 20;
extern std::vector<CoordinationNeighbour> coordination_sphere;

// Adds a neighbour unless one already in the sphere lies within 0.0002 of
// position in every fractional coordinate (then nothing is added). False
// only when the sphere is full: "Too many atoms in coordination sphere".
bool AddCoordinationNeighbour(double distance, const double position[3], int atom);

// ---- the listing ---------------------------------------------------------------------------
// "BONDS.QND" in the run's private folder.
std::string CoordinationListingPath();

// Writes the listing of input atom `atom` (1-based), or of every input atom
// with atom = -1, into CoordinationListingPath() (settings in
// CoordinationParams). The atoms of the last calculation are left as they
// were. False, after a message and with nothing written, when the atom does
// not exist, the cell has no volume or the file cannot be created; also
// false when the file could not be written completely.
bool ListAtomCoordination(int atom);
