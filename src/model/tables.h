// The model's structure tables: input atoms and atom types, the model-wide
// force-field settings, and the resets that precede a load or follow a
// model's end.
//
// The model is process-wide: every table is one GrowableTable (count,
// capacity, zero-filled records), read and written in place by the editors,
// the file readers and writers, the importers and the calculation. The
// familiar count names (input_atom_count, ...) are references to the tables'
// counts, so a count can never drift from its table.
#pragma once

#include "base/growable_table.h"
#include "model/force_specs.h"

#include <array>
#include <string>

constexpr int kMaxAtomImages = 196;      // generated-atom numbers per input atom
constexpr int kMaxAtomLabel = 6;         // characters of a label that are used
constexpr int kAtomTypeStartCapacity = 108;
constexpr int kElementTypeCount = 102;   // default atom types, one per element

// One input atom.
struct InputAtom {
    double x, y, z;     // as entered: fractions of a, b, c (Angstrom for a molecule)
    int type;           // AtomType::type_number; by default the atomic number
    int image_count;    // work: images made by the atom generation
    std::array<int, kMaxAtomImages> images;   // work: generated atom per operator
    int redundant;      // work: set by the atom generation
    std::string label;  // at most kMaxAtomLabel characters; "X" in files when empty
};

// One atom type.
struct AtomType {
    double mass;        // atomic mass units
    double charge;      // elementary charges
    double radius;      // Angstrom
    int use_charge;     // 1 = the charge takes part in the calculation
    int in_use;         // set by PurgeUnusedAtomTypes
    int shade;          // grey shade 0-15 for monochrome output
    int red, green, blue;   // 0-255
    int type_number;    // the number that atoms and specifications use
    double scattering_factor;   // X-ray scattering factor at the current IXS Q (work value, not stored)
};

// ---- tables ----------------------------------------------------------------
extern GrowableTable<InputAtom> input_atoms;
extern GrowableTable<AtomType> atom_types;
inline int& input_atom_count = input_atoms.count;
inline int& atom_type_count = atom_types.count;
// input_atom_capacity / atom_type_capacity: input_atoms.capacity(), atom_types.capacity()

// ---- force-field settings of the model (the "FFLG" record) -----------------
extern int ub_fprime_model;      // 0, 1 or 2: how f' of the U-B bonds is treated
extern int ub_print_derived;     // list the valence terms derived from U-B
extern int saved_force_word;     // kept for the file layout
extern int angle_force_units;    // 0 "md-A", 1 "md/A"

// Version of the last data or force file read or written (older layouts
// are read by version thresholds).
extern double data_file_version;
// The Badger-rule warning has been shown during the current load.
extern int badger_warning_shown;

// Number of observed wavenumbers over all species and configurations.
extern int observed_frequency_count;

// ---- operations --------------------------------------------------------------
// Marks the atom types that input atoms use; when some are unused asks
// whether to delete them and on OK removes them (type numbers unchanged).
void PurgeUnusedAtomTypes();

// True when the atom type `type` matches the specification type spec_type:
// equal, or spec_type negative and type mod 100 == -spec_type.
bool AtomTypeMatches(int type, int spec_type);

// The 1-based position in atom_types of the type with number type_number,
// 0 when there is none.
int FindAtomType(int type_number);

// An atom label as the files keep it: without blanks (a file field ends at
// one) and control characters (a NUL ends the text, the others are no
// label's), at most kMaxAtomLabel characters; "*" alone is no label (the
// data file writes an empty label so). Every reader of a label and the
// data-file writer take it, so that a saved label reads back as itself.
std::string KeptAtomLabel(const std::string& text);
