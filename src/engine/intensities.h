// Intensities of one mode from its normalised Cartesian displacements: the
// infrared intensity from the atomic charges, the Raman intensity and
// depolarisation ratio from the bond polarisabilities through the 3 x 3
// polarisability tensor of the mode, and the NRVS factors of the active atom
// type with their orientation weights. The secular equation calls these
// per mode (SolveSecularEquation) and they fill
// ir_intensities, raman_intensities, depolarization_ratios, raman_tensors,
// dipole_derivatives and nrvs_factors of run/results.h.
//
// Intensities are per 100 atoms unless energy_per_cell is set, and carry the
// species degeneracy g = current_species_degeneracy: the intensity scale is
// g, or g x 10000 / N^2.
#pragma once

// A component of a dipole vector or polarisability tensor that is smaller
// than this fraction of the largest component of the same vector or tensor
// is rounding noise, and 0: symmetry makes it 0, and the cell angles of a
// data file (radians to six decimals) keep symmetry only to about 1e-7.
constexpr double kRoundingNoise = 1e-6;

// True when |value| < kRoundingNoise x largest.
bool IsRoundingNoise(double value, double largest);

// Sets to 0 the values whose magnitude, times its weight (1 when weights is
// null), is rounding noise beside the largest such magnitude.
void ClearRoundingNoise(double* values, int count, const double* weights = nullptr);

// Working values of the current mode.
struct ModeIntensityWork {
    double dipole[3];        // mu_x, mu_y, mu_z; squared once their axis is summed
    double dipole_sum;       // D = mu_x^2 + mu_y^2 + mu_z^2
    double tensor[6];        // xx, xy, yy, xz, yz, zz (packed upper triangle)
    double nrvs_total;       // M: sum of m d^2 over all atoms
    double nrvs_active;      // M_a: the same over the active atoms
    double nrvs_axis[3];     // M_x, M_y, M_z over the active atoms
    double nrvs_fraction;    // F = M_a / M
    double nrvs_values[3];   // X, Y, Z for the factors (degeneracy sums, over M)
    double raman_activity;   // S
    double depolarization;   // rho
};
extern ModeIntensityWork mode_intensity_work;

// Start of a mode: dipole, NRVS sums and tensor to zero.
void BeginModeIntensities();

// Dipole and NRVS sums of the normalised displacements x (3N: atom a at
// 3(a-1)..3(a-1)+2), the dipole components cleared of rounding noise
// before they are squared. The charge of an atom is its type's when the type uses
// its charge, else default_atomic_charge; the NRVS-active atoms are those
// whose type number mod 100 is NrvsParameters.active_atom_type.
void AddDipoleAndNrvsSums(const double* x);

// F and the per-axis NRVS values of the mode (when nrvs_enabled). A mode
// without motion (M <= 1e-16) has no NRVS values and F = 0.
void ComputeNrvsFractions();

// The polarisability tensor of the mode from every bond coordinate of a bond
// or manual-bond force constant (P = second value / equilibrium length),
// cleared of rounding noise, its eigenvalues by JacobiEigen, the Raman
// activity S and depolarisation rho.
// Part of the bond step of the secular equation.
void ComputePolarisabilityTensor();

// S and rho of a tensor as stored (xx, xy, yy, xz, yz, zz, the off-diagonal
// components being the plain sums, twice the symmetric tensor's elements,
// which are diagonalised): the mean enters only in
// the totally symmetric species (species 1); a and b are the spherical and
// anisotropy factors (45 and 0.3 when both are 0). Eigenvalues that differ
// by rounding noise only count as equal. rho = kNoDepolarizationRatio when
// S is below 1e-12 (no tensor, no ratio).
void RamanActivity(const double tensor[6], int species, double a, double b, double& activity,
                   double& depolarization);

// v_z cos2 theta_k + (v_x cos2 phi_k + v_y sin2 phi_k) sin2 theta_k with the
// orientation k (1 x, 2 y, 3 z) of the current isotope configuration.
double OrientationWeight(int k, const double v[3]);

// The per-mode results of registered mode m (1-based) of the current
// isotope configuration: returns the IR and Raman intensities and the
// depolarisation ratio, and stores the tensor, dipole and NRVS factors (the
// NRVS factors also add to nrvs_factor_sums).
void StoreModeIntensities(int m, double& ir, double& raman, double& depolarization);

// Listing lines of mode m: the NRVS line, and the tensor and dipole lines.
void ListNrvsLine(int m);
void ListTensorAndDipole(int m);
