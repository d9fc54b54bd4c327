// The observed-wavenumber file (.frq, "Obs. Freq. Files"): one line per
// observed wavenumber, " %4d %8.1f %d" (species number from 1, wavenumber
// in cm-1, least-squares flag). The file carries no isotope configuration:
// it is written from, and read into, whichever configuration is current.
//
// Reading takes the file as a stream of numbers (line ends count as
// blanks) and changes nothing until the whole file has read well: a file
// that is not one of ours never wipes the lists.
#pragma once

#include <string>

// The path of the observed-wavenumber file last read or chosen; the
// editor's "File:" field starts from it.
extern std::string frq_file_path;

// One line of the file, line end included.
std::string FormatObservedRecord(int species, double observed, int flag);

// Writes the stored lists of configuration config (0-2), species 1 to
// species_count, each list's first fobs_count values. False after "File
// open failed" or "File write failed" (caption "Error"); the file is then
// left as it was.
bool WriteObservedWavenumberFile(const std::string& path, int config);

// Reads path into the lists of configuration config. only_species 0 reads
// every species (every list of the configuration is replaced, those of
// species that have no record in the file emptied); a species number
// (1-based) reads only that species' records and passes the others over.
// A record keeps the flag of the file (nonzero counts as 1) unless its
// wavenumber is 0.01 or less, which is never refined; a last record without
// a flag is refined. Species numbers up to 16 are taken, also beyond
// species_count. observed_frequency_count follows the lists.
// False, with the lists unchanged, for an empty path, after "File open
// failed", after "File read failed - line N of PATH: " and what does not
// read (a word that is no number of its field, a wavenumber the data file
// cannot keep, a species number outside 1 to 16, a last record without its
// wavenumber), after "New allocation for fobs(pmode) failed"
// and after anything else that escaped the read ("Reading <path> failed:
// <reason>").
bool ReadObservedWavenumberFile(const std::string& path, int config, int only_species);
