// The reader of SHELX instruction and result files (.ins, .res): title,
// cell, lattice, symmetry cards and atoms, with continuation lines, include
// files and the free-variable coding of coordinates. Commands that carry
// nothing for the model are skipped by the table of ignored commands
// (import/shelx_keywords.h), which the user extends while a file is read.
#pragma once

#include <string>
#include <vector>

// Reads import_file (format 2) into the model; false on Cancel or failure.
bool ImportShelxFile();

// A coordinate v as SHELX codes it, with free variables fv (fv[0] is free
// variable 1): |v| <= 8 is v itself; 8 < |v| < 17 is a fixed v - 10 sign(v);
// beyond, m = v / 10 rounded half away from zero and p = v - 10 m give
// p fv(m) for m > 1 and p (fv(-m) - 1) for m < -1. False when fv(|m|) is
// not given.
bool DecodeShelxCoordinate(double v, const std::vector<double>& fv, double& coordinate);
