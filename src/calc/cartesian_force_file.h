// A Cartesian force matrix taken from a text file (.car) that another
// program wrote, or Write Cartesian File: the M(M+1)/2 elements of the
// packed lower triangle, row by row (M = 3N for the N primary atoms of the
// run, Cartesian index 3(a-1) + c for atom a, component c), as numbers
// separated by any white space; whatever follows the last one is ignored.
// The scale-factor refinement that derives the factor from observed
// wavenumbers is RefineCartesianScale (calc/refinement.h).
#pragma once

// Reads cartesian_force_file into cartesian_force_matrix and sets
// cartesian_coordinate_count to 3 primary_atom_count; every element is
// multiplied by cartesian_scale_factor, except in the scale-factor run
// (refine_scale_factor), which reads the file as it is. False, after
// "Cartesian force file open failed" or "Error reading Cartesian force file"
// with the file's path and what went wrong (the file ends early, or a word
// is no number: its line and field are named; "1.2.3", "0x10", "nan" and
// numbers beyond 1e12 in size are no numbers here), when the run must stop:
// the matrix in use is left as it was, and no run goes on with part of one.
bool ReadCartesianForceFile();
