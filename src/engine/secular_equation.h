// The secular equation of one symmetry species: E = F G is solved by the
// general real eigen solver; each eigenvalue becomes a wavenumber
// (1302.8 sqrt(lambda) cm-1), each eigenvector Cartesian displacements
// normalised to one vibrational quantum of potential energy. Every mode is
// registered under a running mode number in the per-mode result arrays
// (calc/results.h), put in order, matched with the species' observed
// wavenumber and written to the listing, the modes file and the motion file.
#pragma once

// Constants of the mode results.
constexpr double kWavenumberFactor = 1302.8;     // cm-1 per sqrt(mdyn/A/amu)
constexpr double kQuantumEnergy = 1.98648e-5;    // mdyn A per cm-1
constexpr double kLowWavenumber = 0.1;           // cm-1
constexpr double kDisplacementThreshold = 1e-14;

// Work of the current mode (read by the intensity, energy and coordinate-
// change steps).
extern double mode_potential_energy;   // energy from the coordinate changes
extern double mode_quantum_energy;     // q: one quantum, per 100 atoms unless per cell

// Steps of the per-mode work that other parts of the program install (each
// may be left unset). The mode is current_mode after registration; m below
// is its 1-based number, c the isotope configuration.
struct ModeSteps {
    // Before the displacements: clears the dipole sums.
    void (*begin_mode)() = nullptr;
    // The normalised displacements (3N, atom a at 3(a-1)..3(a-1)+2).
    void (*displacement_sums)(const double* x) = nullptr;
    void (*nrvs_fractions)() = nullptr;
    // Bond changes and energies, polarisability tensor; adds to
    // mode_potential_energy.
    void (*bond_step)() = nullptr;
    // Changes of every internal coordinate and their energy terms.
    void (*coordinate_changes)() = nullptr;
    // Intensities of registered mode m: fills ir, raman, depolarisation (and
    // the tensor, dipole and NRVS arrays of the mode).
    void (*intensities)(int m, double& ir, double& raman, double& depolarization) = nullptr;
    // Gauss-Newton sums of a mode with observed wavenumber o (calc_type != 0).
    void (*gauss_newton_sums)(double observed) = nullptr;
    // Listing lines of the mode, in the order they appear.
    void (*list_nrvs_line)(int m) = nullptr;
    void (*list_group_lines)(int m, double total_energy) = nullptr;
    void (*list_tensor_and_dipole)(int m) = nullptr;
    void (*list_coordinate_changes)(int m) = nullptr;
    // Energies of the PED curves (after the mode's output).
    void (*ped_curve_energies)(int m, double total_energy) = nullptr;
    // After the species' last mode: the average contributions.
    void (*species_summary)(int first_mode) = nullptr;
};
extern ModeSteps mode_steps;

// Solves the species whose blocks SolveSpecies has just formed
// (species_coordinate_count, f_block, g_block, symmetry_block). False when
// the user halted the calculation, when the eigen solver failed ("feigen
// failed - error no. %d") or when there were too many modes.
bool SolveSecularEquation();

// Eigenvalues and eigenvectors of the n x n row-major matrix e (overwritten):
// values[j] the real parts sorted in decreasing order (equal values keep the
// solver's order), vectors column j (row-major n x n) the eigenvector of
// values[j]. A zero matrix has only zero eigenvalues and the unit vectors.
// Returns 0 or the eigen solver's error number.
int SortedEigenSolution(int n, double* e, double* values, double* vectors);

// Writes value as printf's "%11.2E" writes it (11 characters and a NUL) and
// returns the number of characters. The displacement listing formats
// millions of numbers; this takes the short way where the rounding is
// clear and asks printf otherwise.
int FormatE11_2(double value, char* out);

// Converts an eigenvalue to its wavenumber (a negative one counts as 0).
double EigenvalueToWavenumber(double lambda);
