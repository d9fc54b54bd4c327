// The inelastic X-ray scattering (IXS) calculation: X-ray scattering
// factors from SCATFAC.DAT, the spacing of lattice planes, the geometry of
// the momentum transfer Q, and the IXS intensity of every mode, either of
// the program's own modes (read from the modes file) or of the modes that
// the outside lattice-dynamics program computed for the supercell force
// model (the run itself, which writes the work files and starts that
// program, is RunIxsCalculation in spectra/ixs_run_gui.h).
//
// The settings (IxsParameters, ixs_enabled, ixs_calculated) are in
// spectra/settings/spectra_params.h.
#pragma once

#include <vector>

// ---- results ------------------------------------------------------------------------
// Entry p (1-based) is the IXS intensity of the mode at position p of the
// mode list of isotope configuration 0 (mode_order[0][p - 1]).
extern std::vector<double> ixs_intensities;
// Entry m (1-based, by mode number) is the frequency (cm-1) of mode m.
extern std::vector<double> ixs_mode_frequencies;

// ---- scattering factors -------------------------------------------------------------
// One record of SCATFAC.DAT: a1 b1 a2 b2 a3 b3 a4 b4 c and a tenth value
// that the calculation does not use.
struct ScatteringFactor {
    double coefficients[10] = {};
};
// Record k serves the atom types whose reduced type number is k.
extern std::vector<ScatteringFactor> scattering_factors;
inline int scattering_factor_count() { return static_cast<int>(scattering_factors.size()); }

// Reads SCATFAC.DAT from the program folder: per record a number and a
// name (not used), ten values and the record's ordinal, which must count
// 1, 2, 3, ... The table is replaced only when the whole file was read;
// otherwise "Scattering factor file open failed" or "Missing or extra
// scattering factor" (caption "Message") and false, the table as it was.
bool ReadScatteringFactors();

// The record that serves an atom-type number: 100 is subtracted while the
// number is above 100 (108 gives 8, 250 gives 50, 100 stays 100).
int ReducedTypeNumber(int type_number);

// a1 exp(-b1 s2) + ... + a4 exp(-b4 s2) + c, s2 = (sin(theta) / lambda)^2.
double ScatteringFactorAt(const ScatteringFactor& record, double s2);

// The spacing d (A) of the lattice planes (h k l) of the current cell;
// infinite for 0 0 0.
double InterplanarSpacing(double h, double k, double l);

// Whether X-rays of a wavelength (A) reach the lattice planes of a spacing
// (A): wavelength / (2 spacing) at most 1, so that there is an angle
// 2-theta to scatter at.
bool WavelengthReaches(double wavelength, double spacing);

// The population factor of a mode of frequency f (cm-1) at temperature T
// (K): 1 / (1 - exp(-c2 f / T)), c2 the second radiation constant. A mode
// at or below 0 cm-1 has none (0); at or below 0 K every mode has 1.
double IxsThermalFactor(double frequency, double temperature);

// ---- the geometry of Q ----------------------------------------------------------------
// Values of one Q that the intensities use.
struct IxsQ {
    double spacing = 0.0;               // d, A
    double s2 = 0.0;                    // (0.5 / d)^2
    double displacement_factor = 0.0;   // exp(-tfac s2)
};

// The spacing of Q from IxsParameters: from the entered indices (and the
// 2-theta that belongs to them, IxsParameters.computed_two_theta), or from
// the zone and 2-theta (and the indices that belong to them, stored into
// IxsParameters). False, with a message naming the values, when the cell
// gives no lattice (the cell check's reason) or there is no such Q: a zero
// vector, a 2-theta of 0, a wavelength that is not positive or longer than
// twice the spacing.
bool ComputeIxsSpacing(double& spacing);

// The rest of the geometry for that spacing: IxsParameters.k_vector (the
// Cartesian direction of the indices through fractional_matrix, of length
// 1 / d), s2, the displacement factor, and AtomType.scattering_factor of
// every atom type. False, with a message naming it, when a type of one of
// the generated atoms 1 .. atom_count has no record in the table (the
// scattering factors are then left as they were).
bool ComputeIxsScattering(double spacing, int atom_count, IxsQ& q);

// ---- intensities ----------------------------------------------------------------------
// The IXS intensity of every mode of isotope configuration 0 from the modes
// file, for the Q of IxsParameters (the program's own modes): the one-phonon
// cross-section (n + 1) / omega times the sum over the partners of the mode
// of |sum_j f_j D (Q . u_j) exp(i Q . r_j)|^2 / 2, u the displacements of
// unit mass-weighted length (sum_j m_j |u_j|^2 = 1), the actual motions
// whatever displacement choice the file was written with; the partners of a
// degenerate mode are the images of its displacements under the operators
// of the group, at the same Q. Fills
// ixs_intensities and ixs_mode_frequencies, sets IxsParameters.scale
// (100 / the largest intensity of a mode above the base frequency) and
// ixs_calculated, and leaves the plain displacements of the first mode of
// the list in mode_vectors. False with "No modes file loaded" or "Mode
// selection failed" (caption "Error") or a geometry message; the results are
// then as they were.
bool ComputeIxsFromModes();

// One mode of the outside program: its frequency (cm-1) and the real and
// imaginary parts of its eigenvector, x y z of each unit-cell atom.
struct IxsOutsideMode {
    double frequency = 0.0;
    std::vector<double> real;
    std::vector<double> imaginary;
};

// The IXS intensity of an outside mode over the unit-cell atoms (generated
// atoms 1 .. atom_count, the order of the eigenvector), for the Q of
// IxsParameters: |sum_j w_j 2 pi (k . e_j) exp(i phase_j)|^2 of the complex
// eigenvector e, times the population factor and divided by the frequency;
// 0 for a mode at or below 0 cm-1.
double OutsideModeIntensity(const IxsOutsideMode& mode, int atom_count, const IxsQ& q);

// Makes the outside modes (frequencies and intensities, position p at
// index p - 1) the modes of isotope configuration 0: the mode list in their
// order, the frequencies, the IXS results, the mode count, the scale and
// ixs_calculated. The arrays of configuration 0 grow when they are too
// short.
void StoreOutsideModes(const std::vector<double>& frequencies, const std::vector<double>& intensities);
