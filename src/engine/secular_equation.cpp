// The secular equation of one species and the per-mode results.
#include "engine/secular_equation.h"

#include "base/report.h"
#include "engine/coordinate_changes.h"
#include "engine/eigen_general.h"
#include "engine/eigen_symmetric.h"
#include "engine/energy_distribution.h"
#include "engine/gauss_newton_sums.h"
#include "engine/intensities.h"
#include "engine/species_blocks.h"
#include "engine/symmetry_coordinates.h"
#include "model/tables.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/result_files.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

double mode_potential_energy = 0.0;
double mode_quantum_energy = 0.0;
ModeWatch mode_watch;

namespace {

constexpr double kNoMatch = 9.999e22;

WorkBuffer raw_buffer;       // n x 3N, row v = mode v before scaling
WorkBuffer product_buffer;   // E = F G
WorkBuffer vector_buffer;    // eigenvectors as the general solver returns them
WorkBuffer whole_vectors;    // 3N x 3N: the eigenvectors of a whole structure
// The eigenvectors of the species being solved, row v for the v-th
// eigenvalue: in whole_vectors, in f_block (symmetric-definite solution) or
// in square_work_matrix (general solver).
double* eigenvector_rows = nullptr;

// 10^k for k = -110 .. 110, each correctly rounded.
struct PowerTable {
    double table[221];
    PowerTable()
    {
        for (int k = -110; k <= 110; ++k) {
            char text[16];
            std::snprintf(text, sizeof text, "1e%d", k);
            table[k + 110] = std::strtod(text, nullptr);
        }
    }
};
const double* PowersOfTen()
{
    static const PowerTable powers;
    return powers.table + 110;
}

// The texts of the parts of a number in "%11.2E": the mantissa "d.dd" of
// each three digits 0 .. 999, and the exponent "E+dd" or "E-dd" of each
// exponent -99 .. 99.
struct NumberParts {
    char mantissa[1000][4];
    char exponent[199][4];
    NumberParts()
    {
        for (int q = 0; q < 1000; ++q) {
            mantissa[q][0] = static_cast<char>('0' + q / 100);
            mantissa[q][1] = '.';
            mantissa[q][2] = static_cast<char>('0' + q / 10 % 10);
            mantissa[q][3] = static_cast<char>('0' + q % 10);
        }
        for (int e = -99; e <= 99; ++e) {
            const int a = e < 0 ? -e : e;
            char* x = exponent[e + 99];
            x[0] = 'E';
            x[1] = e < 0 ? '-' : '+';
            x[2] = static_cast<char>('0' + a / 10);
            x[3] = static_cast<char>('0' + a % 10);
        }
    }
};

}  // namespace

namespace {

// printf's "%11.2E" of value into out, 11 characters and no more.
[[gnu::noinline]] void FormatByPrintf(double value, char* out)
{
    char text[32];
    std::snprintf(text, sizeof text, "%11.2E", value);
    std::memcpy(out, text, 11);
}

// FormatE11_2 without the terminating zero; inlined into the loops that
// format many numbers.
[[gnu::always_inline]] inline void FormatOne(double value, char* out, const double* ten, const NumberParts& parts)
{
    if (!std::isfinite(value) || value == 0.0) {
        if (value == 0.0 && !std::signbit(value)) std::memcpy(out, "   0.00E+00", 11);
        else FormatByPrintf(value, out);
        return;
    }
    const double a = std::fabs(value);
    // The binary exponent straight from the bits (a subnormal number goes
    // to printf).
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    // floor(b log10(2)) (exact for every binary exponent b of a double): the
    // decimal exponent or one below it.
    int e = ((biased - 1023) * 78913) >> 18;
    if (biased == 0 || e < -97 || e > 97) {
        FormatByPrintf(value, out);
        return;
    }
    e += static_cast<int>(a >= ten[e + 1]);
    // scaled is within a few units in the last place of the exact value:
    // near a rounding tie or a power of ten (where a and the rounded power
    // may compare either way) the exact conversion decides.
    const double scaled = a * ten[2 - e];   // 100 <= scaled < 1000
    // The nearest whole number: adding and taking away 2^52 rounds off the
    // fraction; the distance from it is exact.
    const double nearest = (scaled + 0x1p52) - 0x1p52;
    const double off = scaled - nearest;
    if (std::fabs(std::fabs(off) - 0.5) < 1e-6 || scaled < 100.000001 || scaled > 999.999999) {
        FormatByPrintf(value, out);
        return;
    }
    int q = static_cast<int>(nearest);
    if (q == 1000) {
        q = 100;
        ++e;
    }
    out[0] = ' ';
    out[1] = ' ';
    out[2] = value < 0 ? '-' : ' ';
    std::memcpy(out + 3, parts.mantissa[q], 4);
    std::memcpy(out + 7, parts.exponent[e + 99], 4);
}

const NumberParts& Parts()
{
    static const NumberParts parts;
    return parts;
}

}  // namespace

int FormatE11_2(double value, char* out)
{
    FormatOne(value, out, PowersOfTen(), Parts());
    out[11] = '\0';
    return 11;
}

void FormatE11_2Values(const double* values, std::size_t count, char* out)
{
    const double* const ten = PowersOfTen();
    const NumberParts& parts = Parts();
    for (std::size_t i = 0; i < count; ++i) FormatOne(values[i], out + 11 * i, ten, parts);
}

double EigenvalueToWavenumber(double lambda)
{
    return kWavenumberFactor * std::sqrt(lambda < 0.0 ? 0.0 : lambda);
}

int SortedEigenSolution(int n, double* e, double* values, double* vectors)
{
    const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    // Kept between calls, so that a large solve does not touch fresh memory
    // pages every time.
    static std::vector<double> wr, wi;
    static std::vector<double*> rows, zrows;
    static std::vector<int> cnt, order;
    wr.assign(static_cast<std::size_t>(n), 0.0);
    wi.assign(static_cast<std::size_t>(n), 0.0);
    double* z = vector_buffer.Get(nn);
    bool zero = true;
    for (std::size_t i = 0; i < nn && zero; ++i) zero = e[i] == 0.0;
    if (zero) {
        // Nothing to solve: every eigenvalue is 0 and every vector an
        // eigenvector (a species without force constants yet).
        std::fill(z, z + nn, 0.0);
        for (int i = 0; i < n; ++i) z[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + i] = 1.0;
    } else {
        rows.resize(static_cast<std::size_t>(n));
        zrows.resize(static_cast<std::size_t>(n));
        cnt.assign(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            rows[static_cast<std::size_t>(i)] = e + static_cast<std::size_t>(i) * static_cast<std::size_t>(n);
            zrows[static_cast<std::size_t>(i)] = z + static_cast<std::size_t>(i) * static_cast<std::size_t>(n);
        }
        const int result = feigen(1, 0, 0, n, rows.data(), zrows.data(), wr.data(), wi.data(), cnt.data());
        if (result != 0) return result;
    }
    // Insertion in the solver's order: before the first sorted value that
    // is strictly smaller, so equal values keep their order.
    order.clear();
    for (int j = 0; j < n; ++j) {
        auto at = order.begin();
        while (at != order.end() && !(wr[static_cast<std::size_t>(*at)] < wr[static_cast<std::size_t>(j)])) ++at;
        order.insert(at, j);
    }
    for (int j = 0; j < n; ++j) {
        const int from = order[static_cast<std::size_t>(j)];
        values[j] = wr[static_cast<std::size_t>(from)];
        for (int i = 0; i < n; ++i)
            vectors[static_cast<std::size_t>(j) * static_cast<std::size_t>(n) + i] =
                z[static_cast<std::size_t>(i) * static_cast<std::size_t>(n) + from];
    }
    return 0;
}

namespace {

std::size_t At(int i, int j, int stride)
{
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(j);
}

// The first component of x whose size is within a part in 10^9 of the
// largest (components equal by symmetry differ only by rounding); -1 for a
// zero vector.
int LeadingComponent(const double* x, int length)
{
    double largest = 0.0;
    for (int p = 0; p < length; ++p) largest = std::max(largest, std::fabs(x[p]));
    if (!(largest > 0.0)) return -1;
    for (int p = 0; p < length; ++p)
        if (std::fabs(x[p]) >= largest * (1.0 - 1e-9)) return p;
    return -1;
}

// Divides the eigenvector y by its leading component, which becomes exactly
// 1: a block of one coordinate has the eigenvector 1 whichever solver found
// it.
void NormalizeEigenvector(double* y, int length)
{
    const int p = LeadingComponent(y, length);
    if (p < 0) return;
    const double pivot = y[p];
    for (int q = 0; q < length; ++q) y[q] /= pivot;
    y[p] = 1.0;
}

// The sign of an eigenvector is free: the displacements of a mode are turned
// so that their leading component is positive, the same whichever solver
// and coordinates found the mode (zeros stay +0).
void OrientDisplacements(double* x, int length)
{
    const int p = LeadingComponent(x, length);
    if (p < 0 || x[p] > 0.0) return;
    for (int q = 0; q < length; ++q) x[q] = 0.0 - x[q];
}

// Whether the numbers of the species' problem are all finite.
bool ProblemIsFinite(int n)
{
    if (species_block_whole) {
        for (double v : force_matrix_rows.lower_value)
            if (!std::isfinite(v)) return false;
        for (double w : coordinate_masses)
            if (!std::isfinite(w)) return false;
        return true;
    }
    const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < nn; ++i)
        if (!std::isfinite(f_block[i]) || !std::isfinite(g_block[i])) return false;
    return true;
}

// The displacements of every mode before scaling, row v for the v-th
// eigenvalue: (sum over u of U(u, p) y_v(u)) / d(p) for a species block, the
// rows of the eigenvectors times the symmetry coordinates; for a whole
// structure the mass-weighted eigenvector times the square root of the
// mass, (M x)(p) / d(p). Each row is then oriented.
double* FormRawDisplacements(int n, int m, const double* divisors)
{
    double* raw = nullptr;
    if (species_block_whole) {
        // Every row has m components here.
        raw = eigenvector_rows;
        std::vector<double> factor(static_cast<std::size_t>(m));
        for (int p = 0; p < m; ++p)
            factor[static_cast<std::size_t>(p)] = std::sqrt(coordinate_masses[static_cast<std::size_t>(p)]) / divisors[p];
        for (int v = 0; v < n; ++v) {
            double* x = raw + At(v, 0, m);
            for (int p = 0; p < m; ++p) x[p] *= factor[static_cast<std::size_t>(p)];
        }
    } else {
        raw = raw_buffer.Get(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
        RunKeepingWindowAlive(
            [&]() {
                cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, m, n, 1.0, eigenvector_rows, n,
                            symmetry_block.data(), m, 0.0, raw, m);
            },
            static_cast<double>(n) * n * m);
        for (int v = 0; v < n; ++v) {
            double* x = raw + At(v, 0, m);
            for (int p = 0; p < m; ++p) x[p] /= divisors[p];
        }
    }
    for (int v = 0; v < n; ++v) OrientDisplacements(raw + At(v, 0, m), m);
    return raw;
}

// The eigen solution of the species: species_frequencies receives the
// eigenvalues in decreasing order, eigenvector_rows the eigenvectors (row v
// for the v-th value). A whole structure is solved on its mass-weighted
// force matrix; a species block as a symmetric-definite problem, or by the
// general solver on E = F G when its G is not positive definite (said in the
// listing) or general_solver_only is set. Returns 0, the general solver's
// error number, kShortOfMemory or kSolverFailed.
int FindEigenvectors(int n, int m)
{
    const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    if (species_block_whole) {
        double* vectors = whole_vectors.Get(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
        int solved = kSymmetricSolved;
        // A symmetric eigen solution with vectors: about ten m^3.
        RunKeepingWindowAlive(
            [&]() {
                solved = SolveWholeStructure(m, coordinate_masses.data(), symmetry_block.data(), m - n,
                                             species_frequencies.data(), vectors);
            },
            10.0 * m * m * static_cast<double>(m));
        eigenvector_rows = vectors;
        return solved;
    }
    if (!general_solver_only) {
        int solved = kSymmetricSolved;
        RunKeepingWindowAlive(
            [&]() { solved = SolveSymmetricDefinite(n, f_block.data(), g_block.data(), species_frequencies.data()); },
            10.0 * n * n * static_cast<double>(n));
        eigenvector_rows = f_block.data();
        if (solved != kNotPositiveDefinite) return solved;
        if (listing_file)
            std::fprintf(listing_file,
                         "\n ** Species %s: its G matrix is not positive definite - solved by the general eigen solver\n",
                         current_species_name.c_str());
    }
    double* e = product_buffer.Get(nn);
    cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0, f_block.data(), n, g_block.data(), n, 0.0,
                e, n);
    if (square_work_matrix.size() < nn) square_work_matrix.resize(nn);
    eigenvector_rows = square_work_matrix.data();
    return SortedEigenSolution(n, e, species_frequencies.data(), square_work_matrix.data());
}

// FindEigenvectors, each eigenvector normalised.
int SolveEigenproblem(int n, int m)
{
    const int result = FindEigenvectors(n, m);
    if (result != 0) return result;
    const int length = species_block_whole ? m : n;
    for (int v = 0; v < n; ++v) NormalizeEigenvector(eigenvector_rows + At(v, 0, length), length);
    return 0;
}

double QuantumEnergy(double w)
{
    double q = w * kQuantumEnergy;
    if (!energy_per_cell) q = q * primary_atom_count / 100.0;
    return q;
}

// Listing of the displacements: two atoms to a line, the whole text made in
// memory and written at once.
void ListDisplacements(FILE* f, const double* x)
{
    static const char kHead[] = " Atomic Displacements: ";
    static std::vector<char> text;   // kept between modes
    const int lines = (primary_atom_count + 1) / 2;
    text.resize(sizeof kHead + static_cast<std::size_t>(std::max(lines, 0)) * (5 + 2 * (3 * 11 + 2)) + 1);
    char* p = text.data();
    std::memcpy(p, kHead, sizeof kHead - 1);
    p += sizeof kHead - 1;
    for (int a = 0; a < primary_atom_count; a += 2) {
        std::memcpy(p, "\n    ", 5);
        p += 5;
        for (int b = a; b < a + 2 && b < primary_atom_count; ++b) {
            FormatE11_2Values(x + 3 * b, 3, p);
            p += 3 * 11;
            *p++ = '/';
            *p++ = ' ';
        }
    }
    *p++ = '\n';
    std::fwrite(text.data(), 1, static_cast<std::size_t>(p - text.data()), f);
}

// Rows of the motion file: the mode line, then per atom the displacement on
// the crystal axes and its length.
void WriteMotionRows(FILE* f, int m, const char* label, double w, double ir, double raman, double dp,
                     const double* x)
{
    char cut[5];
    std::snprintf(cut, sizeof cut, "%.4s", label);
    std::fprintf(f, "%4d%-4s%4d%13.5E%13.5E%13.5E%13.5E\n", m, cut, mode_species[static_cast<std::size_t>(m - 1)], w,
                 ir, raman, dp);
    for (int a = 0; a < primary_atom_count; ++a) {
        const double* d = x + 3 * a;
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int i = 0; i < 3; ++i) s += fractional_matrix[i][j] * d[i];
            std::fprintf(f, " %13.4E", s);
        }
        std::fprintf(f, " %13.4E\n", std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    }
}

// Whether the mode loop goes through eigenvalue v (1-based): of a species
// whose table counts each degenerate pair once, the first of each pair.
bool ModeIsVisited(int v)
{
    return current_species_table_degeneracy == current_species_degeneracy || v % 2 == 1;
}

}  // namespace

bool SolveSecularEquation()
{
    const int n = species_coordinate_count;
    const int m3 = cartesian_coordinate_count;
    const int c = current_isotope_config;
    if (n < 1) return true;
    if (CheckCalculationHalt()) return false;
    if (calc_type < 2) SetProgressLine3("Solving secular equation");

    if (!ProblemIsFinite(n)) {
        // An infinite or undefined force constant or mass poisons every
        // mode of the species: say so instead of listing meaningless modes.
        char text[200];
        std::snprintf(text, sizeof text,
                      "Species %s: the force field or the masses give numbers that are not finite - calculation stopped",
                      current_species_name.c_str());
        ShowMessage(text, "Error");
        if (listing_file) std::fprintf(listing_file, "\n ** %s\n", text);
        return false;
    }
    int result = 0;
    try {
        if (species_frequencies.size() < static_cast<std::size_t>(n)) species_frequencies.resize(static_cast<std::size_t>(n));
        result = SolveEigenproblem(n, m3);
    } catch (const std::bad_alloc&) {
        result = kShortOfMemory;
    } catch (const std::length_error&) {
        result = kShortOfMemory;
    }
    if (result == kShortOfMemory) {
        ShowMessage("Not enough memory for the calculation arrays", "Error");
        return false;
    }
    if (result == kSolverFailed) {
        char text[160];
        std::snprintf(text, sizeof text, "Species %s: the symmetric eigen solution failed - calculation stopped",
                      current_species_name.c_str());
        ShowMessage(text, "Error");
        if (listing_file) std::fprintf(listing_file, "\n ** %s\n", text);
        return false;
    }
    if (result != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "feigen failed - error no. %d", result);
        ShowMessage(text, "Error");
        return false;
    }

    if (CheckCalculationHalt()) return false;
    if (calc_type < 2) SetProgressLine3("Calculating atomic motions");

    std::fill(fcon_species_energy.begin(), fcon_species_energy.end(), 0.0);
    const int first_mode = current_mode + 1;
    SpeciesRecord& species = species_table[current_species];
    std::vector<ObservedWavenumber>& observed = species.fobs[c];
    const int observed_entries = std::min(species.fobs_count[c], static_cast<int>(observed.size()));
    const bool all_skipped = frequencies_only || (calc_type == 2 && !print_results && !lsq_converged);
    const bool any_motion = !all_skipped || calc_type == 3;

    // Displacements of every mode before scaling, formed together as one
    // product of the eigenvectors with the symmetry coordinates.
    std::vector<double> divisors(static_cast<std::size_t>(m3), 1.0);
    for (int p = 0; p < m3; ++p) divisors[static_cast<std::size_t>(p)] = DisplacementDivisor(p / 3 + 1);
    const double* raw_displacements = nullptr;
    if (any_motion) {
        try {
            raw_displacements = FormRawDisplacements(n, m3, divisors.data());
        } catch (const std::bad_alloc&) {
            ShowMessage("Not enough memory for the calculation arrays", "Error");
            return false;
        }
    }

    // The energies of the unscaled displacements, formed together for the
    // modes the loop below goes through.
    std::vector<double> raw_energies;
    if (raw_displacements) {
        std::vector<const double*> rows;
        std::vector<int> modes;
        for (int v = 1; v <= n; ++v)
            if (ModeIsVisited(v)) {
                rows.push_back(raw_displacements + static_cast<std::size_t>(v - 1) * static_cast<std::size_t>(m3));
                modes.push_back(v);
            }
        std::vector<double> energies(rows.size());
        DisplacementEnergies(rows.data(), static_cast<int>(rows.size()), energies.data());
        raw_energies.assign(static_cast<std::size_t>(n), 0.0);
        for (std::size_t i = 0; i < modes.size(); ++i) raw_energies[static_cast<std::size_t>(modes[i] - 1)] = energies[i];
    }

    // The modes of the species share what their coordinate changes need
    // from the structure.
    struct HeldCoordinateChanges {
        bool held;
        explicit HeldCoordinateChanges(bool hold) : held(hold)
        {
            if (held) BeginModeCoordinateChanges();
        }
        ~HeldCoordinateChanges()
        {
            if (held) EndModeCoordinateChanges();
        }
    } held_changes(raw_displacements != nullptr && cartesian_force_mode == 0);

    const double sc = displacement_scale;
    const int per_config_size = static_cast<int>(mode_frequencies[c].size());
    for (int v = 1; v <= n; ++v) {
        double best = kNoMatch;
        if (!ModeIsVisited(v)) continue;
        if (CheckCalculationHalt()) return false;
        bool skip = all_skipped;
        if (calc_type == 3) skip = false;
        if (mode_watch.begin_mode) mode_watch.begin_mode();
        BeginModeIntensities();

        double lambda = species_frequencies[static_cast<std::size_t>(v - 1)];
        if (lambda < 0.0) lambda = 0.0;
        const double w = kWavenumberFactor * std::sqrt(lambda);
        species_frequencies[static_cast<std::size_t>(v - 1)] = w;
        const double q = QuantumEnergy(w);
        mode_quantum_energy = q;

        const bool has_entry = observed_entries >= v;
        bool counted_low = false;
        if (w < kLowWavenumber && has_entry && observed[static_cast<std::size_t>(v - 1)].refine > 0) {
            skip = true;
            if (observed_frequency_count != 0) {
                const double o = observed[static_cast<std::size_t>(v - 1)].observed;
                if (o != 0.0) {
                    // Counted here with the calculated value 0, and only here.
                    counted_low = true;
                    ++freq_observation_count;
                    ++freq_observation_count_by_config[c];
                    freq_sum_deviation += o;
                    freq_sum_relative_deviation += 1.0;
                    freq_sum_sq_deviation += o * o;
                    freq_sq_deviation_by_config[c] += o * o;
                }
                if (print_results && listing_file)
                    std::fprintf(listing_file, "\n ####  EIGENVALUE %d GIVES FREQUENCY LESS THAN 0.1\n", v);
            }
        }

        std::fill(mode_displacements.begin(), mode_displacements.end(), 0.0);
        double total_energy = 0.0;
        if (!skip) {
            double* x = mode_displacements.data();
            const double* raw = raw_displacements + static_cast<std::size_t>(v - 1) * static_cast<std::size_t>(m3);
            std::copy(raw, raw + m3, x);
            const double energy = raw_energies[static_cast<std::size_t>(v - 1)];
            // No energy (no motion, or none that the force field feels): the
            // mode has no amplitude, as a mode of wavenumber 0 has none.
            const double s = energy > 0.0 ? std::sqrt(q / energy) : 0.0;
            const double factor = s * sc;
            for (int p = 0; p < m3; ++p) x[p] *= factor;
            if (isotope_config_count > 1 && c == 0 &&
                current_mode < static_cast<int>(isotope_mode_displacements.size()))
                isotope_mode_displacements[static_cast<std::size_t>(current_mode)].assign(x, x + m3);
            if (mode_watch.displacements) mode_watch.displacements(x);
            AddDipoleAndNrvsSums(x);
            if (isotope_config_count > 1 && c > 0 && current_mode < static_cast<int>(isotope_mode_match[c].size())) {
                for (int p = 0; p < mode_counts[0] && p < static_cast<int>(isotope_mode_displacements.size()); ++p) {
                    const std::vector<double>& y = isotope_mode_displacements[static_cast<std::size_t>(p)];
                    if (static_cast<int>(y.size()) < m3) continue;
                    for (int sigma = -1; sigma <= 1; sigma += 2) {
                        double d = 0.0;
                        for (int k = 0; k < m3; ++k) {
                            const double t = sigma * x[k] - y[static_cast<std::size_t>(k)];
                            d += t * t;
                        }
                        if (d < best) {
                            best = d;
                            isotope_mode_match[c][static_cast<std::size_t>(current_mode)] = p;
                        }
                    }
                }
            }
            ComputeNrvsFractions();
            mode_potential_energy = 0.0;
            RunBondStep();
            if (cartesian_force_mode == 0) ComputeCoordinateChanges();
            total_energy = mode_potential_energy;
            mode_potential_energy *= 0.5;
        }

        if (current_mode >= max_modes || current_mode >= per_config_size) {
            ShowMessage("Too many total modes - fatal error", "Error");
            return false;
        }
        const int mode = ++current_mode;
        const std::size_t mi = static_cast<std::size_t>(mode - 1);
        char* label = &mode_species_labels[6 * mi];
        std::memset(label, 0, 6);
        for (int k = 0; k < 3; ++k)
            label[k] = k < static_cast<int>(current_species_name.size()) ? current_species_name[static_cast<std::size_t>(k)] : ' ';
        label[3] = species_parity_suffix[3];
        if (static_cast<int>(observed.size()) >= v) observed[static_cast<std::size_t>(v - 1)].mode_index = mode - 1;
        mode_frequencies[c][mi] = w;
        if (has_entry) observed[static_cast<std::size_t>(v - 1)].calculated = w;

        std::vector<int>& order = mode_order[c];
        if (mode == 1) {
            order[0] = 1;
        } else {
            const int start = mode_sort_order == 1 ? 1 : first_mode;
            int at = mode;
            for (int i = start; i <= mode - 1; ++i) {
                if (mode_frequencies[c][static_cast<std::size_t>(order[static_cast<std::size_t>(i - 1)] - 1)] <= w) {
                    at = i;
                    break;
                }
            }
            for (int i = mode; i > at; --i) order[static_cast<std::size_t>(i - 1)] = order[static_cast<std::size_t>(i - 2)];
            order[static_cast<std::size_t>(at - 1)] = mode;
        }

        if (observed_frequency_count != 0)
            mode_observed_frequencies[c][mi] =
                has_entry && observed[static_cast<std::size_t>(v - 1)].refine >= 1 ? observed[static_cast<std::size_t>(v - 1)].observed : 0.0;
        mode_species[mi] = current_species;
        const double o = mode_observed_frequencies[c][mi];
        if (o >= 1.0 && !counted_low) {
            ++freq_observation_count;
            ++freq_observation_count_by_config[c];
            const double dev = std::fabs(o - w);
            freq_sum_deviation += dev;
            freq_sum_relative_deviation += dev / o;
            freq_sum_sq_deviation += dev * dev;
            freq_sq_deviation_by_config[c] += dev * dev;
            if (w > 0.0) freq_ratio_sum += o / w;   // no ratio to a zero wavenumber
        }

        double ir = 0.0, raman = 0.0, dp = kNoDepolarizationRatio;
        if (skip) {
            ir_intensities[c][mi] = 0.0;
            raman_intensities[c][mi] = 0.0;
            depolarization_ratios[c][mi] = kNoDepolarizationRatio;
            if (nrvs_enabled && nrvs_factors[c].size() >= 4 * (mi + 1))
                std::fill(nrvs_factors[c].begin() + static_cast<std::ptrdiff_t>(4 * mi),
                          nrvs_factors[c].begin() + static_cast<std::ptrdiff_t>(4 * mi + 4), 0.0);
            continue;
        }
        StoreModeIntensities(mode, ir, raman, dp);
        ir_intensities[c][mi] = ir;
        raman_intensities[c][mi] = raman;
        depolarization_ratios[c][mi] = dp;
        if (calc_type != 0 && o >= 1.0) AddGaussNewtonSums(o);

        const double* x = mode_displacements.data();
        if (!symmetry_only && print_results && modes_file_open) {
            if (mode_record_positions.size() > mi) mode_record_positions.resize(mi);
            else mode_record_positions.resize(mi, 0);
            WriteModeRecord(current_species_name, species_parity_suffix[3], w, ir, raman, dp, x);
        }
        if (print_results && !ListingOptions.skip_mode_basic_data) {
            if (listing_file) {
                FILE* f = listing_file;
                std::fprintf(f, "\n#### %3d%8.1f (%6.1f)  IR-INT:%10.2E  R-INT:%10.2E  DP:%10.2E\n", mode, w, o, ir,
                             raman, dp);
                if (nrvs_enabled) ListNrvsLine(mode);
                if (calc_type != 0) {
                    double unit = kQuantumEnergy;
                    if (!energy_per_cell) unit = unit * primary_atom_count / 100.0;
                    std::fprintf(f, " *** Freq Recalculated from Atomic Motions: %8.1f\n\n",
                                 mode_potential_energy / (sc * sc) / unit);
                }
                if (mode_watch.group_lines) mode_watch.group_lines(mode, total_energy);
                ListGroupEnergyLines(mode, total_energy);
                ListTensorAndDipole(mode);
                if (!ListingOptions.skip_mode_details) {
                    ListCoordinateChanges(mode);
                    ListDisplacements(f, x);
                }
            }
            if (write_modes_text && modes_text_file)
                WriteMotionRows(modes_text_file, mode, label, w, ir, raman, dp, x);
        }
        ComputePedCurveEnergies(mode, total_energy);
    }
    ListSpeciesEnergySummary(first_mode);
    return true;
}
