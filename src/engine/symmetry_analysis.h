// The symmetry-analysis pass of a calculation: symmetry coordinates of every
// calculated species, appended to the scratch file that the solver reads.
#pragma once

#include "engine/symmetry_coordinates.h"
#include "symmetry/species.h"

#include <cstdio>
#include <string>

// What the calculation driver hands to the pass.
struct SymmetryAnalysisSettings {
    FILE* scratch_file = nullptr;     // "QLTSCR", open for binary writing
    SymmetryListing listing;          // the listing and its two switches
    int symmetry_only = 0;            // list mode counts and activities
    int isotope_config_count = 1;     // observed lists grown per configuration
};

// The scratch file "QLTSCR" of the running calculation: the pass writes the
// symmetry coordinates of every species into it, the species loop reads
// them back. Null outside the analysis and the solution.
extern FILE* symmetry_scratch_file;
// Closes the scratch file when it is open.
void CloseSymmetryScratchFile();

// Largest number of symmetry coordinates of the pass (the driver sets 1 first).
extern int max_species_coordinate_count;
// Per species number: the block was built for a structure without
// symmetry (species_block_whole). Its record in the scratch file holds, after
// its count n, the 3N - n rigid motions in place of n coordinates.
extern bool whole_species_block[kMaxSpecies + 1];
// Four-character label per species number; entry 0 holds the point-group symbol.
extern char species_short_labels[kMaxSpecies + 1][5];

// Runs the pass over both parity passes. Preconditions: parity_pass 0 and
// species_parity_suffix set, the atoms and operator matrices ready.
// False, after an error message (also in the listing), when the symmetry
// coordinates do not fit the structure: more or fewer of them than the
// structure has vibrations, an operator that is not a symmetry of the x, y,
// z frame the species are defined in, or an operator of a symmetry file that
// the turned cell does not have. The scratch file is then of no use. (An
// operator that does not map each axis onto one axis, where the species
// functions are carried over axis by axis, the driver refuses before the
// run.)
bool RunSymmetryAnalysis(const SymmetryAnalysisSettings& settings);

// The message of a run whose symmetry coordinates do not fit the structure,
// with what does not fit.
std::string SymmetryUnfitMessage(const std::string& detail);

// The symmetry-only listing line of a species with n coordinates.
std::string SymmetryOnlyLine(const std::string& name, int n, int degeneracy, const std::string& raman,
                             const std::string& ir);
