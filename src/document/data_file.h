// The program's own data file (.qnr): the whole model and the settings that
// belong to it, one keyword record per line after the title line.
#pragma once

#include "platform/file_identity.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Writes the whole model to path (through a temporary file in the same
// folder that replaces path only when everything was written). Returns
// false after a reported failure; the old file is then untouched. A model
// that holds a number the reader would refuse (not finite, or larger in
// size than kLargestFileNumber) is not written, so that no line is longer
// than the reader takes. written, when given, receives the file as it was
// put in its place, with the digest of its bytes.
bool WriteDataFile(const std::string& path, FileIdentity* written = nullptr);

// The records WriteDataFile would write for the model as it stands, as one
// text, nothing written (the names of NRVS files lose their blanks, as in
// a save): two images differ exactly when
// the model changed in what its file keeps. Empty when no room was found.
std::string DataFileImage();

// What WriteDataFile would refuse in the records of the model as it stands
// ("the ATOM record holds 2e+12, outside -1e12 to 1e12"), nothing written;
// empty when a save keeps every value.
std::string DataFileRefusal();

// Reads the data file at path into the model. The read starts from the
// presets of every load (PresetModelForLoad); the caller has freed the
// observed data and the force-constant records (FreeObservedData,
// FreeForceConstantSpecs) and decides whether the calculation results go
// with them. Returns true when the file was read to its end
// and held a version record and a cell a calculation can take; false after
// any reported failure (the model then holds what was read before the
// failure, so callers that must keep the user's model read into a fresh
// one). A field that is there and holds no number of its kind (ScanFields),
// and a block of points that does not hold the points its count record
// announces, refuse the file with one message naming the line; a record
// that gives fewer fields keeps the defaults of the others. A refused cell is told with its reason and no setting rotation is
// offered for it; the rest of the model is completed all the same. read,
// when given, receives the file as it was opened, with the digest of its
// bytes.
bool ReadDataFile(const std::string& path, FileIdentity* read = nullptr);

// The presets every model load starts from (the data file and a legacy
// deck alike): the model settings of the started program
// (starting_model_settings), counts of the tables 0, no isotope
// substitutions, no Cartesian force file, the first four force constants
// on the energy curves, and the other values a file may leave out.
void PresetModelForLoad();

// Calls the function of its type for every model setting that the settings
// records of the data file carry: the run, listing and plot switches, the
// spectra, refinement, NRVS, IXS and mean-square parameters, the fonts, the
// NRVS orientations, the lattice translations and rotations, and the words
// kept for the file layout; and for the model settings that no record
// carries (the IXS wavelength and the multiples of the IXS series), which
// a load starts afresh all the same. (The tables, the cell and the
// symmetry proper are the model's own, read or derived by every load.)
void ForEachModelSetting(const std::function<void(int&)>& on_int, const std::function<void(double&)>& on_double,
                         const std::function<void(std::string&)>& on_text);

// The values of chosen settings at one moment, to be put in place later.
struct SettingValues {
    std::vector<std::pair<int*, int>> ints;
    std::vector<std::pair<double*, double>> doubles;
    std::vector<std::pair<std::string*, std::string>> texts;

    // Every kept value back in its setting.
    void Put() const;
    // The setting at address, if kept, is kept again with its value now.
    void Renew(const void* address);
};
// The model settings (ForEachModelSetting) as they are now.
SettingValues TakeModelSettings();

// The model settings of the started program: its defaults with the
// preferences laid over (InitDefaults takes them; the display defaults
// renew their part when they are saved or read). Where a data file or a
// legacy deck says nothing, a load starts from these, never from the
// previous model's. Empty until the start-up has run.
extern SettingValues starting_model_settings;

// Appends an observed wavenumber (flag: 1 = refined) to the list of species
// number species (1-16) in isotope configuration config (0-2), growing a
// full list by growth entries, and counts it in observed_frequency_count.
// False when the numbers are outside the tables or the list cannot grow
// (after "New allocation for fobs(pmode) failed").
bool AppendObservedWavenumber(int species, int config, double value, int flag, int growth);

// destination = text, or "*" when text is empty or only blanks and line feeds.
void BlankToStar(std::string& destination, const std::string& text);
