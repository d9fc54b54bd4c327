// Symmetry species of the model's point group: the species list that the
// data file, the species editors, the solver and the spectra share, the
// built-in tables of the 32 crystallographic point groups and the activity
// texts of a species.
#pragma once

#include <string>
#include <vector>

constexpr int kMaxSpecies = 16;           // species in all (both parity passes)
constexpr int kMaxSpeciesFunctions = 5;   // basis functions of one species
constexpr int kMaxSpeciesTerms = 6;       // polynomial terms of the basis functions
constexpr int kIsotopeConfigurations = 3; // observed lists per species
constexpr int kPointGroupCount = 32;

// One observed wavenumber of a species and the calculated one assigned to it.
struct ObservedWavenumber {
    double observed = 0.0;    // cm-1
    double calculated = 0.0;  // cm-1
    int refine = 0;           // 1 = used in the least-squares refinement
    int mode_index = 0;       // 0-based index of the calculated mode matched to it
};

// One symmetry species (irreducible representation) of the model.
struct SpeciesRecord {
    int table_row = 0;          // row of the species-row table (built-in species)
    int degeneracy = 0;
    // Degeneracy used for listings and intensities when it differs from the
    // table's; 0 = the same as degeneracy (see SecondDegeneracy).
    int second_degeneracy = 0;
    int skip = 0;               // 1 = not calculated
    int mode_count = 0;         // symmetry coordinates found by the analysis
    int cumulative_modes = 0;   // places observed wavenumbers of older records
    int fobs_capacity[kIsotopeConfigurations] = {0, 0, 0};
    int fobs_count[kIsotopeConfigurations] = {0, 0, 0};
    // One entry per mode and isotope configuration; fobs_capacity[c] is kept
    // equal to fobs[c].size() by GrowObservedList.
    std::vector<ObservedWavenumber> fobs[kIsotopeConfigurations];
    std::string name;           // built-in: 3-character name + parity character
    int function_count = 0;     // basis functions (1-5)
    int term_count = 0;         // polynomial terms (1-6), Cartesian symmetry only
    int rigid_motions[6] = {0, 0, 0, 0, 0, 0};   // Tx Ty Tz Rx Ry Rz, 1 = member
    int exponent_x[kMaxSpeciesTerms] = {0, 0, 0, 0, 0, 0};
    int exponent_y[kMaxSpeciesTerms] = {0, 0, 0, 0, 0, 0};
    int exponent_z[kMaxSpeciesTerms] = {0, 0, 0, 0, 0, 0};
    // coefficients[t][f]: coefficient of term t in basis function f.
    double coefficients[kMaxSpeciesTerms][kMaxSpeciesFunctions] = {};
};

// The degeneracy a species' modes are listed and weighted with.
inline int SecondDegeneracy(const SpeciesRecord& species)
{
    return species.second_degeneracy > 0 ? species.second_degeneracy : species.degeneracy;
}

// Grows the observed list of isotope configuration config (0-2) to at least
// needed entries (new entries zero). Returns false when it cannot.
bool GrowObservedList(SpeciesRecord& species, int config, int needed);
// Empties the mode counts and observed wavenumber lists of every species.
void FreeObservedWavenumbers();

// ---- Species state -------------------------------------------------------
// species_table[k] is species k, numbered from 1 (entry 0 is unused); species
// k of parity pass p is entry p * species_per_pass + k.
extern SpeciesRecord species_table[kMaxSpecies + 1];
extern int species_table_group;     // point group whose species table serves
extern int species_per_pass;        // species of one parity pass
extern int species_count;           // (2 - acentric_group) * species_per_pass
extern int parity_pass;             // 0 g (or only) pass, 1 u pass
extern char species_parity_suffix[5];   // "gggg", "uuuu" or four blanks

// Activity pairs of Cartesian symmetry (species number, component code).
extern int cartesian_ir_activity[3][2];
extern int cartesian_raman_activity[6][2];
extern int max_species_functions;   // largest function_count, at least 1

// ---- Built-in tables -----------------------------------------------------
struct PointGroupInfo {
    const char* schoenflies;
    const char* hm;               // "b" before a digit is the bar
    int centric;                  // 1 = has an inversion centre
    int species_group;            // point-group number whose species table serves
    int ir[3][2];                 // (species, component) pairs
    int raman[6][2];
};

struct SpeciesRow {
    int name_index;               // into species_names (1-21)
    int degeneracy;
    int basis_type;               // 1-22
    int translations;             // RigidSet value
    int rotations;                // RigidSet value
};

// Which translations or rotations belong to a species row.
enum RigidSet { kRigidNone = 0, kRigidX = 1, kRigidY = 2, kRigidZ = 3, kRigidXY = 4, kRigidXYZ = 5 };

extern const char* const species_names[22];          // 1-21, three characters each
extern const PointGroupInfo point_group_table[kPointGroupCount + 1];   // 1-32
extern const SpeciesRow species_row_table[82];       // rows 1-81
// For each point-group number used as species table: first row and count
// (0, 0 for groups that borrow another group's table).
struct SpeciesTableIndex { int first_row; int count; };
extern const SpeciesTableIndex species_table_index[kPointGroupCount + 1];
extern const char* const ir_component_texts[4];      // 1-3
extern const char* const raman_component_texts[11];  // 1-10

// Translations (x, y, z) or rotations of a RigidSet value.
void RigidSetFlags(int set, int flags[3]);

// ---- Interfaces ----------------------------------------------------------
// Fills species_table for point_group_number (nothing for jsymop 3).
void SetupSpeciesList();
// Copies the Schoenflies and H-M symbols of point_group_number.
void SetPointGroupSymbols();
// The activity pairs (species, component) of the model's symmetry: the
// three infrared and six Raman pairs of point_group_number, or those of a
// Cartesian symmetry file (jsymop 3). False for an unknown point group.
bool GetActivityPairs(const int (*&ir)[2], const int (*&raman)[2]);
// Activity texts of species number species (1-based, u after g).
void GetSpeciesActivity(std::string& ir_text, std::string& raman_text, int species);
// Whether species (1-based, u after g) is infrared (Raman) active in the
// model's symmetry: it stands in one of the activity pairs. Without
// activity pairs (an unknown group, or a symmetry file that gives none)
// every species counts as active.
bool SpeciesIsIrActive(int species);
bool SpeciesIsRamanActive(int species);
