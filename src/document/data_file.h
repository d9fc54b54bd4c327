// The program's own data file (.qnr): the whole model and the settings that
// belong to it, one keyword record per line after the title line.
#pragma once

#include <string>

// Writes the whole model to path (through a temporary file in the same
// folder that replaces path only when everything was written). Returns
// false after a reported failure; the old file is then untouched.
bool WriteDataFile(const std::string& path);

// Reads the data file at path into the model, which the caller has emptied
// with ClearModelForLoad. Returns true when the file was read to its end
// and held a version record and a cell a calculation can take; false after
// any reported failure (the model then holds what was read before the
// failure, so callers that must keep the user's model read into a fresh
// one). A refused cell is told with its reason and no setting rotation is
// offered for it; the rest of the model is completed all the same.
bool ReadDataFile(const std::string& path);

// The presets every model load starts from (the data file and a legacy
// deck alike): counts of the tables 0, no isotope substitutions, no
// Cartesian force file, the first four force constants on the energy
// curves, and the other values a file may leave out.
void PresetModelForLoad();

// Appends an observed wavenumber (flag: 1 = refined) to the list of species
// number species (1-16) in isotope configuration config (0-2), growing a
// full list by growth entries, and counts it in observed_frequency_count.
// False when the numbers are outside the tables or the list cannot grow
// (after "New allocation for fobs(pmode) failed").
bool AppendObservedWavenumber(int species, int config, double value, int flag, int growth);

// destination = text, or "*" when text is empty or only blanks and line feeds.
void BlankToStar(std::string& destination, const std::string& text);
