// The input echo of the listing: cell, rotations and symmetry, the atoms of
// the run, and every force-constant specification, followed by the check of
// the type numbers that the specifications use. Every function writes
// nothing when file is null.
#pragma once

#include <cstdio>

// The separator line that opens each block.
extern const char* const kListingSeparator;

// Cell, pre-calculation rotations, point and space group, operator texts.
void EchoCellAndSymmetry(FILE* file);
// The primary atoms before the Cartesian conversion, and the NRVS line.
void EchoGeneratedAtoms(FILE* file);
// The primitive cell vectors (columns of vectors) in Cartesian components.
void EchoPrimitiveCellVectors(FILE* file, const double vectors[3][3]);
// "Internal Coordinate Types": every specification, one line per tuple.
void EchoForceConstantSpecs(FILE* file);
// Lists every specification entry whose type number no input atom carries
// (or whose coordinate number is out of range). True when some entry failed.
// Needs distinct_type_numbers and the force-constant numbering.
bool ListTypeNumbersOutOfRange(FILE* file);
