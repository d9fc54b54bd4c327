#include "spectra/ixs.h"

#include "base/app_globals.h"
#include "base/physical_constants.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/tables.h"
#include "platform/system_reason.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/cell_check.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <cerrno>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

std::vector<double> ixs_intensities;
std::vector<double> ixs_mode_frequencies;
std::vector<ScatteringFactor> scattering_factors;

namespace {

constexpr int kValuesPerRecord = 10;
// Images of a mode whose singular value lies below this share of the
// largest one add no partner of their own.
constexpr double kPartnerTolerance = 1e-6;

// The atom type (record of atom_types) of generated atom index (0-based).
const AtomType* TypeOfAtom(int index)
{
    if (index < 0 || index >= genat.count) return nullptr;
    const int t = genat[index].type_index;
    if (t < 1 || t > atom_type_count) return nullptr;
    return &atom_types[t - 1];
}

// The scale of the IXS panel: 100 over the largest intensity of a mode
// above the base frequency; 1 when there is none, so that nothing divides
// by zero.
double IxsScale(double largest) { return largest > 0.0 ? 100.0 / largest : 1.0; }

// Grows a per-mode array of configuration 0 to hold count modes of width
// values each; an array the run left out (empty) stays out.
template <class T>
void GrowTo(std::vector<T>& v, int count, int width = 1, bool always = false)
{
    const std::size_t n = static_cast<std::size_t>(count) * static_cast<std::size_t>(width);
    if ((always || !v.empty()) && v.size() < n) v.resize(n, T{});
}

// The amplitude weight of an atom of type for Q: the displacement factor
// times the scattering factor over sqrt(2 m), which turns a mass-weighted
// vector component into the displacement of unit mass-weighted length.
double IxsAtomWeight(const AtomType& type, const IxsQ& q)
{
    return q.displacement_factor * type.scattering_factor / std::sqrt(2.0 * type.mass);
}

// The phase 2 pi (h x + k y + l z) of generated atom index at the indices of Q.
double IxsPhase(int index)
{
    const IxsSettings& x = IxsParameters;
    const double* f = genat[index].fractional;
    return two_pi * (x.index_h * f[0] + x.index_k * f[1] + x.index_l * f[2]);
}

// The population factor n + 1 over the frequency: what the squared
// amplitude of a one-phonon process is multiplied by.
double IxsModeFactor(double frequency, double temperature)
{
    return frequency > 0.0 ? IxsThermalFactor(frequency, temperature) / frequency : 0.0;
}

// |sum_j w_j (2 pi k . e_j) exp(i phase_j)|^2 over the first atoms of a real
// mass-weighted vector e (x y z of each atom).
double IxsAmplitudeSquared(const std::vector<double>& e, int atoms, const IxsQ& q)
{
    const double* k = IxsParameters.k_vector;
    double re = 0.0, im = 0.0;
    for (int j = 0; j < atoms; ++j) {
        const AtomType* type = TypeOfAtom(j);
        if (!type || !(type->mass > 0.0)) continue;
        const double* ej = &e[static_cast<std::size_t>(3 * j)];
        const double a = IxsAtomWeight(*type, q) * two_pi * (k[0] * ej[0] + k[1] * ej[1] + k[2] * ej[2]);
        const double phase = IxsPhase(j);
        re += a * std::cos(phase);
        im += a * std::sin(phase);
    }
    return re * re + im * im;
}

// The primary atom that each operator carries each primary atom onto:
// entry s * atoms + j, -1 for none.
std::vector<int> PrimaryAtomImages(int atoms)
{
    const int ops = std::min(symop_count, kMaxSymops);
    std::vector<int> table(static_cast<std::size_t>(std::max(ops, 0)) * static_cast<std::size_t>(atoms), -1);
    for (int s = 0; s < ops; ++s)
        for (int j = 0; j < atoms; ++j) table[static_cast<std::size_t>(s * atoms + j)] = PrimaryAtomImage(s, j);
    return table;
}

// The partners of a mode of degeneracy g, as orthonormal mass-weighted
// vectors, from its mass-weighted vector e over the primary atoms: the
// images of e under the operators of the group span the space of the
// degenerate mode. A mode that does not move gives none; a mode of
// degeneracy 1 (or a group that makes no partner) is its own only partner.
// atom_images is the table of PrimaryAtomImages, made when first needed.
std::vector<std::vector<double>> DegeneratePartners(const std::vector<double>& e, int g, std::vector<int>& atom_images)
{
    const int n = static_cast<int>(e.size()) / 3;
    const std::size_t size = static_cast<std::size_t>(3 * n);
    double norm = 0.0;
    for (double v : e) norm += v * v;
    norm = std::sqrt(norm);
    if (!(norm > 0.0)) return {};
    std::vector<double> unit(e);
    for (double& v : unit) v /= norm;
    const int ops = std::min(symop_count, kMaxSymops);
    if (g < 2 || ops < 2) return {unit};
    if (atom_images.empty()) atom_images = PrimaryAtomImages(n);

    // The images, one column each: operator s carries the displacement of
    // atom j (row vector d) to d R_s at the atom it carries j onto.
    std::vector<double> images;
    images.reserve(size * static_cast<std::size_t>(ops));
    std::vector<double> image(size);
    for (int s = 0; s < ops; ++s) {
        std::fill(image.begin(), image.end(), 0.0);
        bool whole = true;
        const auto& r = cartesian_symop_matrices[s];
        for (int j = 0; j < n; ++j) {
            const int to = atom_images[static_cast<std::size_t>(s * n + j)];
            if (to < 0 || to >= n) {
                whole = false;
                break;
            }
            const double* d = &unit[static_cast<std::size_t>(3 * j)];
            for (int c = 0; c < 3; ++c)
                image[static_cast<std::size_t>(3 * to + c)] = d[0] * r[0][c] + d[1] * r[1][c] + d[2] * r[2][c];
        }
        if (whole) images.insert(images.end(), image.begin(), image.end());
    }
    const int columns = static_cast<int>(images.size() / size);
    if (columns < 2) return {unit};
    const int rows = 3 * n;
    std::vector<double> values(static_cast<std::size_t>(std::min(rows, columns)));
    std::vector<double> left(size * static_cast<std::size_t>(std::min(rows, columns)));
    std::vector<double> superb(values.size() + 1);
    const lapack_int info = LAPACKE_dgesvd(LAPACK_COL_MAJOR, 'S', 'N', rows, columns, images.data(), rows, values.data(),
                                           left.data(), rows, nullptr, 1, superb.data());
    if (info != 0 || values.empty() || !(values[0] > 0.0)) return {unit};
    std::vector<std::vector<double>> partners;
    for (std::size_t i = 0; i < values.size() && static_cast<int>(partners.size()) < g; ++i) {
        if (!(values[i] > kPartnerTolerance * values[0])) break;
        const auto first = left.begin() + static_cast<std::ptrdiff_t>(i * size);
        partners.emplace_back(first, first + static_cast<std::ptrdiff_t>(size));
    }
    return partners;
}

}  // namespace

bool ReadScatteringFactors()
{
    const std::string path = ProgramFilePath("SCATFAC.DAT");
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowMessage(WithSystemReason("Scattering factor file open failed: " + path, errno), "Message");
        return false;
    }
    FileCloser closer(file);
    std::vector<ScatteringFactor> read;
    bool in_step = true;
    for (;;) {
        int number = 0;
        std::string name;
        if (ScanFile(file, "%d %s", &number, &name) < 2) break;
        ScatteringFactor record;
        for (int i = 0; i < kValuesPerRecord; ++i)
            if (ScanFile(file, "%f", &record.coefficients[i]) < 1) break;
        int ordinal = 0;
        if (ScanFile(file, " %d", &ordinal) < 1) break;
        if (ordinal != static_cast<int>(read.size()) + 1) {
            in_step = false;
            break;
        }
        read.push_back(record);
    }
    // The records end with the file: a short record takes the next
    // record's atomic number for its ordinal, and the reading stops at the
    // name that follows.
    for (int c = std::fgetc(file); in_step && c != EOF; c = std::fgetc(file))
        if (!IsBlankChar(static_cast<char>(c))) in_step = false;
    if (!in_step) {
        ShowMessage("Missing or extra scattering factor", "Message");
        return false;
    }
    scattering_factors.swap(read);
    return true;
}

int ReducedTypeNumber(int type_number)
{
    while (type_number > 100) type_number -= 100;
    return type_number;
}

double ScatteringFactorAt(const ScatteringFactor& record, double s2)
{
    const double* a = record.coefficients;
    return a[0] * std::exp(-a[1] * s2) + a[2] * std::exp(-a[3] * s2) + a[4] * std::exp(-a[5] * s2) +
           a[6] * std::exp(-a[7] * s2) + a[8];
}

double InterplanarSpacing(double h, double k, double l)
{
    const double a = cell_a, b = cell_b, c = cell_c;
    const double ca = std::cos(cell_alpha), cb = std::cos(cell_beta), cg = std::cos(cell_gamma);
    const double sa = std::sin(cell_alpha), sb = std::sin(cell_beta), sg = std::sin(cell_gamma);
    double s = h * h * sa * sa / (a * a) + k * k * sb * sb / (b * b) + l * l * sg * sg / (c * c) +
               2.0 * h * k / (a * b) * (ca * cb - cg) + 2.0 * k * l / (b * c) * (cb * cg - ca) +
               2.0 * l * h / (c * a) * (cg * ca - cb);
    s /= 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    return 1.0 / std::sqrt(s);
}

bool WavelengthReaches(double wavelength, double spacing) { return wavelength / (2.0 * spacing) <= 1.0; }

double IxsThermalFactor(double frequency, double temperature)
{
    if (!(frequency > 0.0)) return 0.0;
    if (!(temperature > 0.0)) return 1.0;
    return 1.0 / (1.0 - std::exp(-kSecondRadiationConstant * frequency / temperature));
}

bool ComputeIxsSpacing(double& spacing)
{
    // Spacings come from the cell: one that gives no lattice is named as
    // such, not taken for a Q that cannot be reached.
    if (!CheckModelCell()) return false;
    IxsSettings& x = IxsParameters;
    if (!(x.wavelength > 0.0)) {
        ShowMessage(FormatString("IXS wavelength %g A - the wavelength must be above 0", x.wavelength), "Error");
        return false;
    }
    if (x.use_indices) {
        const double d = InterplanarSpacing(x.index_h, x.index_k, x.index_l);
        if (!std::isfinite(d) || !(d > 0.0)) {
            ShowMessage(FormatString("IXS indices %g %g %g give no momentum transfer - enter indices other than 0 0 0",
                                     x.index_h, x.index_k, x.index_l),
                        "Error");
            return false;
        }
        if (!WavelengthReaches(x.wavelength, d)) {
            ShowMessage(FormatString("No scattering angle for indices %g %g %g: the wavelength %g A is longer than "
                                     "twice the spacing %g A",
                                     x.index_h, x.index_k, x.index_l, x.wavelength, d),
                        "Error");
            return false;
        }
        x.computed_two_theta = 2.0 * std::asin(x.wavelength / (2.0 * d)) / radians_per_degree;
        spacing = d;
        return true;
    }
    const double d0 = InterplanarSpacing(x.zone_h, x.zone_k, x.zone_l);
    const double sine = std::sin(x.two_theta / 2.0 * radians_per_degree);
    if (!std::isfinite(d0) || !(d0 > 0.0) || !(std::fabs(sine) > 0.0)) {
        ShowMessage(FormatString("IXS zone %d %d %d with 2-theta %g gives no momentum transfer - enter a zone other "
                                 "than 0 0 0 and a 2-theta other than 0",
                                 x.zone_h, x.zone_k, x.zone_l, x.two_theta),
                    "Error");
        return false;
    }
    const double d = x.wavelength / 2.0 / sine;
    x.index_h = x.zone_h * d0 / d;
    x.index_k = x.zone_k * d0 / d;
    x.index_l = x.zone_l * d0 / d;
    spacing = d;
    return true;
}

bool ComputeIxsScattering(double spacing, int atom_count, IxsQ& q)
{
    IxsSettings& x = IxsParameters;
    const double indices[3] = {x.index_h, x.index_k, x.index_l};
    double v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = 0.0;
        for (int j = 0; j < 3; ++j) v[i] += fractional_matrix[i][j] * indices[j];
    }
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0) || !std::isfinite(length)) {
        ShowMessage("The direction of Q is not known - calculate the model first", "Error");
        return false;
    }
    // Every type of the atoms that scatter needs its record.
    for (int a = 0; a < atom_count; ++a) {
        const AtomType* type = TypeOfAtom(a);
        if (!type) continue;
        const int z = ReducedTypeNumber(type->type_number);
        if (z < 0 || z >= scattering_factor_count()) {
            ShowMessage(FormatString("No X-ray scattering factor for atom type %d in SCATFAC.DAT (record %d) - no IXS "
                                     "intensities",
                                     type->type_number, z),
                        "Error");
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) x.k_vector[i] = v[i] / length / spacing;
    q.spacing = spacing;
    q.s2 = (0.5 / spacing) * (0.5 / spacing);
    q.displacement_factor = std::exp(-x.tfac * q.s2);
    for (int t = 0; t < atom_type_count; ++t) {
        const int z = ReducedTypeNumber(atom_types[t].type_number);
        atom_types[t].scattering_factor =
            z >= 0 && z < scattering_factor_count() ? ScatteringFactorAt(scattering_factors[static_cast<std::size_t>(z)], q.s2)
                                                    : 0.0;
    }
    return true;
}

bool ComputeIxsFromModes()
{
    // A failed read has told the user; the records held serve.
    ReadScatteringFactors();
    if (!modes_file_open || !modes_file) {
        ShowMessage("No modes file loaded", "Error");
        return false;
    }
    double spacing = 0.0;
    IxsQ q;
    if (!ComputeIxsSpacing(spacing) || !ComputeIxsScattering(spacing, primary_atom_count, q)) return false;

    const IxsSettings& x = IxsParameters;
    const int count = std::min(mode_counts[0], static_cast<int>(mode_order[0].size()));
    const int records = static_cast<int>(mode_record_positions.size());
    const int n = primary_atom_count;
    std::vector<double> intensities(static_cast<std::size_t>(count) + 1, 0.0);
    std::vector<double> frequencies(static_cast<std::size_t>(count) + 1, 0.0);
    double largest = 0.0;
    std::vector<double> vectors;
    std::vector<double> weighted(static_cast<std::size_t>(3 * n));
    std::vector<int> atom_images;
    for (int p = 1; p <= count; ++p) {
        const int m = mode_order[0][static_cast<std::size_t>(p - 1)];
        if (m < 1 || m > records || m > count || ReadModeVectors(m - 1, vectors) != ModeLoad::kLoaded ||
            static_cast<int>(vectors.size()) < 4 * n) {
            ShowMessage("Mode selection failed", "Error");
            return false;
        }
        const std::size_t mi = static_cast<std::size_t>(m - 1);
        const int species = mi < mode_species.size() ? mode_species[mi] : 0;
        const int g = species >= 1 && species <= kMaxSpecies ? std::max(SecondDegeneracy(species_table[species]), 1) : 1;

        // The mass-weighted vector of the mode, sqrt(m) x, so that divided
        // by sqrt(m) again it gives the displacements of a mode of unit
        // mass-weighted length. The file holds m x / d, d the divisor of
        // the displacement choice of the run that wrote it.
        for (int j = 0; j < n; ++j) {
            const AtomType* type = TypeOfAtom(j);
            const double factor = type && type->mass > 0.0
                                      ? DisplacementDivisor(j + 1, modes_displacement_display) / std::sqrt(type->mass)
                                      : 0.0;
            for (int c = 0; c < 3; ++c)
                weighted[static_cast<std::size_t>(3 * j + c)] = vectors[static_cast<std::size_t>(4 * j + c)] * factor;
        }
        double intensity = 0.0;
        for (const std::vector<double>& partner : DegeneratePartners(weighted, g, atom_images))
            intensity += IxsAmplitudeSquared(partner, n, q);
        const double f = mi < mode_frequencies[0].size() ? mode_frequencies[0][mi] : 0.0;
        intensity *= IxsModeFactor(f, x.temperature);
        intensities[static_cast<std::size_t>(p)] = intensity;
        frequencies[static_cast<std::size_t>(m)] = f;
        if (f > x.base) largest = std::max(largest, intensity);
    }

    ixs_intensities.swap(intensities);
    ixs_mode_frequencies.swap(frequencies);
    IxsParameters.scale = IxsScale(largest);
    // The structure view shows the first mode of the list again.
    if (count > 0 && LoadModeVectors(mode_order[0][0] - 1) != ModeLoad::kLoaded)
        ShowMessage("Mode selection failed", "Error");
    ixs_calculated = 1;
    return true;
}

double OutsideModeIntensity(const IxsOutsideMode& mode, int atom_count, const IxsQ& q)
{
    if (!(mode.frequency > 0.0)) return 0.0;
    const IxsSettings& x = IxsParameters;
    const std::size_t needed = static_cast<std::size_t>(3 * atom_count);
    if (mode.real.size() < needed || mode.imaginary.size() < needed) return 0.0;
    double re = 0.0, im = 0.0;
    for (int a = 0; a < atom_count; ++a) {
        const AtomType* type = TypeOfAtom(a);
        if (!type || !(type->mass > 0.0)) continue;
        const double w = IxsAtomWeight(*type, q);
        const double phase = IxsPhase(a);
        const double* r = &mode.real[static_cast<std::size_t>(3 * a)];
        const double* i = &mode.imaginary[static_cast<std::size_t>(3 * a)];
        // The complex amplitude w 2 pi (k . e) exp(i phase), cross terms and
        // all: a real eigenvector keeps its sine half, and no unit factor
        // of the whole eigenvector changes |sum|^2.
        const double kr = w * two_pi * (x.k_vector[0] * r[0] + x.k_vector[1] * r[1] + x.k_vector[2] * r[2]);
        const double ki = w * two_pi * (x.k_vector[0] * i[0] + x.k_vector[1] * i[1] + x.k_vector[2] * i[2]);
        const double c = std::cos(phase), s = std::sin(phase);
        re += kr * c - ki * s;
        im += kr * s + ki * c;
    }
    return (re * re + im * im) * IxsModeFactor(mode.frequency, x.temperature);
}

void StoreOutsideModes(const std::vector<double>& frequencies, const std::vector<double>& intensities)
{
    const int count = static_cast<int>(std::min(frequencies.size(), intensities.size()));
    // Every per-mode array of configuration 0 holds at least the new count,
    // so that whatever reads mode_counts[0] entries stays inside them.
    GrowTo(mode_order[0], count, 1, true);
    GrowTo(mode_frequencies[0], count, 1, true);
    GrowTo(mode_observed_frequencies[0], count);
    GrowTo(ir_intensities[0], count);
    GrowTo(raman_intensities[0], count);
    GrowTo(depolarization_ratios[0], count);
    GrowTo(nrvs_factors[0], count, 4);
    GrowTo(ped_group_energies[0], count, 4);
    GrowTo(raman_tensors[0], count, 6);
    GrowTo(dipole_derivatives[0], count, 3);
    GrowTo(mode_species, count);
    GrowTo(mode_species_labels, count, 6);

    std::vector<double> stored_intensities(static_cast<std::size_t>(count) + 1, 0.0);
    std::vector<double> stored_frequencies(static_cast<std::size_t>(count) + 1, 0.0);
    double largest = 0.0;
    for (int p = 1; p <= count; ++p) {
        const std::size_t i = static_cast<std::size_t>(p - 1);
        const double f = frequencies[i];
        mode_order[0][i] = p;
        mode_frequencies[0][i] = f;
        stored_intensities[static_cast<std::size_t>(p)] = intensities[i];
        stored_frequencies[static_cast<std::size_t>(p)] = f;
        if (f > IxsParameters.base) largest = std::max(largest, intensities[i]);
    }
    ixs_intensities.swap(stored_intensities);
    ixs_mode_frequencies.swap(stored_frequencies);
    mode_counts[0] = count;
    IxsParameters.scale = IxsScale(largest);
    ixs_calculated = 1;
}
