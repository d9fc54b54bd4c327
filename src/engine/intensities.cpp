// Infrared, Raman and NRVS intensities of one mode.
#include "engine/intensities.h"

#include "engine/eigen_jacobi.h"
#include "engine/internal_coordinates.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/species.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Computes the infrared, Raman and NRVS intensities of one mode at a time in the shared
// mode_intensity_work. BeginModeIntensities has to come first, because AddDipoleAndNrvsSums adds
// to what the record holds; ComputeNrvsFractions then works from those sums, while
// ComputePolarisabilityTensor fills the Raman part from the bonds. StoreModeIntensities applies
// the scale and the activity rules and writes the mode's slots in the arrays of the isotope
// configuration. The listing functions read these slots and so belong after it.
ModeIntensityWork mode_intensity_work;

namespace {

constexpr double kNoMotion = 1e-16;           // M at or below it: the mode does not move
constexpr double kSmallActivity = 1e-12;      // S below it: no depolarisation ratio
constexpr double kNrvsLowWavenumber = 2.0;    // cm-1: no NRVS factors at or below it

// The atom type of primary atom a (1-based), or null.
const AtomType* TypeOfAtom(int a)
{
    if (a < 1 || a > primary_atom_count || a > genat.count) return nullptr;
    const int t = genat[a - 1].type_index;
    if (t < 1 || t > atom_type_count) return nullptr;
    return &atom_types[t - 1];
}

// Only the last two digits of the type number count: 203 matches active type 3. There is no range
// check, so the atom must have passed TypeOfAtom first.
bool IsNrvsActive(int a)
{
    return genat[a - 1].type_number % 100 == NrvsParameters.active_atom_type;
}

// sqrt(g), per 100 atoms unless energy_per_cell is set.
double ModeScale()
{
    double sg = std::sqrt(static_cast<double>(current_species_degeneracy > 0 ? current_species_degeneracy : 1));
    if (!energy_per_cell && primary_atom_count > 0) sg *= 100.0 / primary_atom_count;
    return sg;
}

template <class T>
T* ModeSlot(std::vector<T>& array, int m, int width)
{
    // Modes count from 1: mode 3 with width 6 takes elements 12 to 17. For m = 0 this wraps, which
    // is why m is tested before the size. Callers take null as no slot and skip the store or list
    // zeros.
    const std::size_t at = static_cast<std::size_t>(width) * static_cast<std::size_t>(m - 1);
    if (m < 1 || array.size() < at + static_cast<std::size_t>(width)) return nullptr;
    return array.data() + at;
}

int Config()
{
    const int c = current_isotope_config;
    return c >= 0 && c < kMaxIsotopeConfigs ? c : 0;
}

}  // namespace

void BeginModeIntensities()
{
    std::memset(&mode_intensity_work, 0, sizeof mode_intensity_work);
}

// The comparison is strict, so with largest equal to 0 nothing counts as noise.
bool IsRoundingNoise(double value, double largest) { return std::fabs(value) < kRoundingNoise * largest; }

void ClearRoundingNoise(double* values, int count, const double* weights)
{
    double largest = 0.0;
    // The largest value must be known before any is cleared. Weights serve the comparison only;
    // the values keep their own scale.
    for (int k = 0; k < count; ++k) largest = std::max(largest, std::fabs(values[k] * (weights ? weights[k] : 1.0)));
    for (int k = 0; k < count; ++k)
        if (IsRoundingNoise(values[k] * (weights ? weights[k] : 1.0), largest)) values[k] = 0.0;
}

void AddDipoleAndNrvsSums(const double* x)
{
    ModeIntensityWork& w = mode_intensity_work;
    const int n = primary_atom_count;
    double dipole[3] = {0.0, 0.0, 0.0};
    for (int u = 0; u < 3; ++u) {
        double mu = 0.0;
        for (int a = 1; a <= n; ++a) {
            const AtomType* t = TypeOfAtom(a);
            if (!t) continue;
            const double d = x[3 * (a - 1) + u];
            // Without a charge of its own the type takes the default, so every atom with a known
            // type contributes to the dipole.
            const double q = t->use_charge ? t->charge : default_atomic_charge;
            mu += q * d;
            if (nrvs_enabled) {
                const double e = t->mass * d * d;
                w.nrvs_total += e;
                if (IsNrvsActive(a)) {
                    w.nrvs_active += e;
                    w.nrvs_axis[u] += e;
                }
            }
        }
        dipole[u] = mu;
    }
    // Done before squaring, while the components are still linear: one that should cancel to zero
    // by symmetry becomes exactly zero if its remainder is small beside the largest.
    ClearRoundingNoise(dipole, 3);
    for (int u = 0; u < 3; ++u) {
        w.dipole[u] = dipole[u] * dipole[u];
        w.dipole_sum += w.dipole[u];
    }
}

void ComputeNrvsFractions()
{
    ModeIntensityWork& w = mode_intensity_work;
    w.nrvs_values[0] = w.nrvs_values[1] = w.nrvs_values[2] = 0.0;
    if (!nrvs_enabled) return;
    // A mode that does not move has no NRVS intensity (rather than the
    // fraction of an earlier mode).
    if (!(w.nrvs_total > kNoMotion)) {
        w.nrvs_fraction = 0.0;
        return;
    }
    w.nrvs_fraction = w.nrvs_active / w.nrvs_total;
    double v[3] = {w.nrvs_axis[0], w.nrvs_axis[1], w.nrvs_axis[2]};
    // The partners of a degenerate mode share x and y, or all three axes, so the values are made
    // equal there and add up to the degeneracy times the plain sum. For degeneracy 2, axis sums of
    // 0.3, 0.1 and 0.2 become 0.4, 0.4 and 0.4, together 1.2 = 2 * 0.6.
    if (current_species_degeneracy == 2) {
        v[0] = v[1] = w.nrvs_axis[0] + w.nrvs_axis[1];
        v[2] = 2.0 * w.nrvs_axis[2];
    } else if (current_species_degeneracy == 3) {
        v[0] = v[1] = v[2] = w.nrvs_axis[0] + w.nrvs_axis[1] + w.nrvs_axis[2];
    }
    for (int u = 0; u < 3; ++u) w.nrvs_values[u] = v[u] / w.nrvs_total;
}

void RamanActivity(const double tensor[6], int species, double a, double b, double& activity,
                   double& depolarization)
{
    if (a == 0.0 && b == 0.0) {
        a = 45.0;
        b = 0.3;
    }
    // The stored off-diagonal components are the plain sums d_i r_j + r_i d_j,
    // twice the symmetric tensor's elements: halved here so that S and rho
    // do not depend on how the structure is turned.
    double t[6] = {tensor[0], 0.5 * tensor[1], tensor[2], 0.5 * tensor[3], 0.5 * tensor[4], tensor[5]};
    int order = 3, mode = 1;
    JacobiEigen(t, nullptr, &order, &mode);
    // In the packed order xx, xy, yy, xz, yz, zz the diagonal lies at 0, 2 and 5, where the
    // eigenvalues are left.
    const double a1 = t[0], a2 = t[2], a3 = t[5];
    const double mean = (a1 + a2 + a3) / 3.0;
    // Only species 1 keeps the isotropic part; for the others a remaining trace is ignored.
    const double mean2 = species == 1 ? mean * mean : 0.0;
    // Eigenvalues equal but for rounding noise make no anisotropy: an
    // isotropic tensor depolarises nothing.
    const double largest = std::max({std::fabs(a1), std::fabs(a2), std::fabs(a3)});
    // Half the sum of the squared differences: eigenvalues 2, 1 and 1 give 1.
    double gamma2 = 0.0;
    for (double d : {a1 - a2, a1 - a3, a2 - a3})
        if (!IsRoundingNoise(d, largest)) gamma2 += d * d / 2.0;
    activity = (a * mean2 + b * gamma2) / 45.0;
    // Without an isotropic part the ratio is 0.75 whatever the size of gamma2. With a = 45, b =
    // 0.3 and eigenvalues 2, 1, 1 in species 1, activity is 80.3 / 45 = 1.784 and the ratio 0.005
    // / 1.784 = 0.0028.
    depolarization = activity >= kSmallActivity ? (0.75 * b * gamma2 / 45.0) / activity : kNoDepolarizationRatio;
}

void ComputePolarisabilityTensor()
{
    ModeIntensityWork& w = mode_intensity_work;
    for (double& t : w.tensor) t = 0.0;
    const int bond_fcons = bond_spec_count + manual_bond_spec_count;
    const double* disp = mode_displacements.data();
    const int n = primary_atom_count;
    for (int k = 1; k <= located_bond_count && k <= located_coordinate_count; ++k) {
        const InternalCoordinate& c = totco[k - 1];
        if (c.fcon < 1 || c.fcon > bond_fcons || c.fcon >= static_cast<int>(fcon_vector.size())) continue;
        const int a1 = c.atom_slots[0], a2 = c.atom_slots[1], g2 = c.atom_slots[2];
        // a1 and a2 index the displacements, which cover primary atoms only, while g2 may be any
        // generated atom.
        if (a1 < 1 || a1 > n || a2 < 1 || a2 > n || g2 < 1 || g2 > genat.count) continue;
        if (c.value == 0.0) continue;
        const double p = fcon_vector[static_cast<std::size_t>(c.fcon)].second / c.value;
        if (p == 0.0) continue;
        double d[3], r[3];
        for (int u = 0; u < 3; ++u) {
            // The motion of the far end is that of primary atom a2, but the bond vector needs the
            // actual position of g2.
            d[u] = disp[3 * (a2 - 1) + u] - disp[3 * (a1 - 1) + u];
            r[u] = genat[g2 - 1].coordinates[u] - genat[a1 - 1].coordinates[u];
        }
        w.tensor[0] += p * d[0] * r[0];
        w.tensor[2] += p * d[1] * r[1];
        w.tensor[5] += p * d[2] * r[2];
        w.tensor[1] += p * (d[0] * r[1] + r[0] * d[1]);
        w.tensor[3] += p * (d[0] * r[2] + r[0] * d[2]);
        w.tensor[4] += p * (d[1] * r[2] + r[1] * d[2]);
    }
    // Compared as the symmetric tensor's elements: the stored off-diagonal
    // sums are twice those.
    static const double kElementWeights[6] = {1.0, 0.5, 1.0, 0.5, 0.5, 1.0};
    ClearRoundingNoise(w.tensor, 6, kElementWeights);
    RamanActivity(w.tensor, current_species, SpectraPlotParams.raman_factor_a, SpectraPlotParams.raman_factor_b,
                  w.raman_activity, w.depolarization);
}

double OrientationWeight(int k, const double v[3])
{
    if (k < 1 || k > 3) return 0.0;
    const NrvsOrientation& o = nrvs_orientations[Config()][k];
    // With cos2_theta = 1 and sin2_theta = 0 only v[2] remains; otherwise x and y enter through
    // the phi terms.
    return v[2] * o.cos2_theta + (v[0] * o.cos2_phi + v[1] * o.sin2_phi) * o.sin2_theta;
}

void StoreModeIntensities(int m, double& ir, double& raman, double& depolarization)
{
    const ModeIntensityWork& w = mode_intensity_work;
    const int c = Config();
    const double sg = ModeScale();
    // For quantities quadratic in the amplitude. Degeneracy 2 and 50 primary atoms, scaled per
    // 100, give sg = 2.83 and scale = 8.
    const double scale = sg * sg;
    const int g = current_species_degeneracy > 0 ? current_species_degeneracy : 1;
    // Symmetry forbids the spectrum of an inactive species: what the sums
    // give there is rounding noise, and it is 0.
    const bool ir_active = SpeciesIsIrActive(current_species);
    const bool raman_active = SpeciesIsRamanActive(current_species);
    ir = ir_active ? scale * w.dipole_sum : 0.0;
    if (cartesian_force_mode == 2 || !raman_active) {
        raman = 0.0;
        depolarization = kNoDepolarizationRatio;
    } else {
        raman = scale * w.raman_activity;
        // A mode whose bond step did not run has no tensor.
        depolarization = w.depolarization;
    }
    // The tensor is linear in the displacements and takes sg; the dipole components below are
    // already squared and take scale.
    if (double* t = ModeSlot(raman_tensors[c], m, 6))
        for (int k = 0; k < 6; ++k) t[k] = raman_active ? w.tensor[k] * sg : 0.0;
    if (double* d = ModeSlot(dipole_derivatives[c], m, 3))
        for (int u = 0; u < 3; ++u) d[u] = ir_active ? w.dipole[u] * scale : 0.0;
    if (!nrvs_enabled) return;
    double f[4] = {0.0, 0.0, 0.0, 0.0};
    const double wavenumber =
        m >= 1 && static_cast<int>(mode_frequencies[c].size()) >= m ? mode_frequencies[c][static_cast<std::size_t>(m - 1)] : 0.0;
    // At or below the limit the factors stay 0 but are still stored, so that the slot does not
    // keep older values.
    if (wavenumber > kNrvsLowWavenumber) {
        f[0] = g * w.nrvs_fraction;
        for (int k = 1; k <= 3; ++k)
            f[k] = nrvs_nonstandard_orientation ? OrientationWeight(k, w.nrvs_values) : w.nrvs_values[k - 1];
    }
    if (double* out = ModeSlot(nrvs_factors[c], m, 4))
        for (int k = 0; k < 4; ++k) out[k] = f[k];
    // Running totals over the modes: storing the same mode twice would count it twice.
    for (int k = 0; k < 4; ++k) nrvs_factor_sums[k] += f[k];
}

void ListNrvsLine(int m)
{
    if (!listing_file) return;
    const ModeIntensityWork& w = mode_intensity_work;
    const int c = Config();
    double average = 0.0;
    if (const double* f = ModeSlot(nrvs_factors[c], m, 4)) average = f[0];
    double axis[3] = {0.0, 0.0, 0.0};
    // The axis shares come from the raw sums, without degeneracy or orientation, whereas the
    // average is the stored factor, which includes the degeneracy.
    if (w.nrvs_total > kNoMotion)
        for (int u = 0; u < 3; ++u) axis[u] = w.nrvs_axis[u] / w.nrvs_total;
    std::fprintf(listing_file, "                          NRVS - average:%6.3f   x:%6.3f y:%6.3f  z:%6.3f\n\n",
                 average, axis[0], axis[1], axis[2]);
}

void ListTensorAndDipole(int m)
{
    if (!listing_file) return;
    const int c = Config();
    FILE* f = listing_file;
    // In mode 2 the Raman values are set to zero on storing, so no tensor line is listed.
    if (cartesian_force_mode < 2) {
        std::fprintf(f, " Pol. Tensor: ");
        const double* t = ModeSlot(raman_tensors[c], m, 6);
        for (int k = 0; k < 6; ++k) std::fprintf(f, "%11.2E", t ? t[k] : 0.0);
        std::fprintf(f, "\n");
    }
    std::fprintf(f, " Dipole Comps:");
    const double* d = ModeSlot(dipole_derivatives[c], m, 3);
    for (int u = 0; u < 3; ++u) std::fprintf(f, "%11.2E", d ? d[u] : 0.0);
    std::fprintf(f, "\n");
}
