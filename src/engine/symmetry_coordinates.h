// Symmetry coordinates of one species: the 3N Cartesian displacements of the
// calculation's atoms projected onto the species, with the rigid
// translations and rotations of the species removed, orthonormalised.
//
// Inputs beside the species list: the generated atoms (genat,
// primary_atom_count, run/generated_atoms.h), the image of every input atom
// under every operator (InputAtom::images, 1-based generated-atom numbers,
// operator R at index R - 1), cartesian_symop_matrices, symop_count (in the
// layout ProperOperatorCount describes),
// acentric_group, rotated_translation_axes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Where and what the symmetry routines list (the calculation's listing file
// and its two switches); a null file lists nothing.
struct SymmetryListing {
    FILE* file = nullptr;
    int skip_species_representations = 1;
    int skip_symmetry_coordinates = 1;
};

// ---- the species being built (set by the analysis pass) -------------------
extern int current_species;             // entry of species_table
extern int current_species_row;         // its table_row
extern std::string current_species_name;
extern int current_species_degeneracy;
extern int species_loop_index;          // position within the parity pass (1-based)
// 1 for the trigonal and hexagonal groups (odd numbers 5-27) and for
// Cartesian symmetry; set by the calculation driver.
extern int hexagonal_point_group;

// ---- results ----------------------------------------------------------------
extern int cartesian_coordinate_count;  // 3N
// Row r (0-based) holds 3N doubles at r * 3N: element 3(a-1)+c is the
// displacement of atom a along axis c.
extern std::vector<double> symmetry_block;
extern int species_coordinate_count;    // rows in use
// The first operator under which the basis functions of a built-in species
// do not go over into combinations of each other, by the line of its text
// (1-based, as the user's list numbers it), 0 when all do (and for the
// species of a symmetry file, not checked).
// Such an operator is not a symmetry of the x, y, z frame the species are
// defined in (for instance after a rotation that turns the symmetry
// elements away from the axes), and the block built with it is meaningless.
extern int species_unfit_operator;
// Set when the species takes every displacement of the structure (a
// structure without symmetry: the identity is its only operator). Its
// coordinates are then the Cartesian displacements with the rigid motions
// left out, which the solver takes as they are, and symmetry_block holds
// only the orthonormal rigid motions: cartesian_coordinate_count -
// species_coordinate_count rows. Never set while general_solver_only is.
extern bool species_block_whole;

// The rotations about x, y and z that are rigid motions of the structure
// (1) or not (0), from rotated_translation_axes: an isolated molecule turns
// about every axis, a chain only about its periodic axis, a layer or a
// three-dimensional crystal about none.
void StructureRotations(int rotations[3]);

// 1 for the trigonal and hexagonal groups (odd numbers 5-27) and for
// Cartesian symmetry, from the model's point group: what the driver puts
// in hexagonal_point_group.
int TrigonalHexagonalGroup();
// Whether the species functions are carried over by the monomial method,
// which takes each axis onto the one axis its operator maps it to (not for
// a symmetry file, nor for the trigonal and hexagonal groups, whose
// operators mix x and y).
bool BuiltByMonomials(int trigonal_hexagonal);
// Whether a Cartesian operator matrix maps each axis onto one axis: one
// element per row and per column that the generation has not cleared
// (1e-5 and above).
bool MapsEachAxisOntoOneAxis(const double m[3][3]);
// The number of independent rigid motions of the primary atoms: the three
// translations and the rotations of StructureRotations (fewer for atoms on
// a line or a single atom).
int RigidMotionCount();

// Builds the block of the species current_species.
void BuildSymmetryCoordinates(const SymmetryListing& listing = SymmetryListing());

// Gram-Schmidt orthonormalisation of the first count rows of block (each of
// dimension doubles), dropping the first rigid_rows rows and every row that
// vanishes; count becomes the number of rows left. work holds dimension
// doubles. Elements below the tolerance are cleared unless keep_small is
// set: rigid motions that must be removed to rounding keep them.
void OrthonormalizeCoordinates(double* work, double* block, int dimension, int& count, int rigid_rows,
                               bool keep_small = false);

// Prints value with format and counts it on the current listing line (one
// counter for both); a line end is written when the counter reaches
// per_line, or, with break_at_last, when index has reached last.
void PrintRealWrapped(FILE* file, const char* format, double value, int index, int last, int per_line,
                      bool break_at_last);
void PrintIntWrapped(FILE* file, const char* format, int value, int index, int last, int per_line,
                     bool break_at_last);

// The basis of a built-in basis-function type (1-22): function count B, term
// count D, exponents and coefficients[t][f]. False for an unknown type.
struct SpeciesBasis {
    int functions = 0;
    int terms = 0;
    int ex[6] = {}, ey[6] = {}, ez[6] = {};
    double coefficients[6][5] = {};
};
bool BuiltInBasis(int type, SpeciesBasis& basis);
