// The species loop of one solution: masses per isotope configuration, the
// force matrix, the F and G blocks of every species, the secular equation.
#include "engine/species_blocks.h"

#include "base/report.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/double_pair.h"
#include "engine/internal_constant_fit.h"
#include "engine/secular_equation.h"
#include "engine/symmetry_analysis.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/tables.h"
#include "run/calc_progress.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "spectra/nrvs_scaling.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

int current_mode = 0;
int current_species_table_degeneracy = 0;
int print_results = 1;
int lsq_converged = 0;

double freq_ratio_sum = 0.0;
double freq_sum_deviation = 0.0;
double freq_sum_relative_deviation = 0.0;
double freq_sum_sq_deviation = 0.0;
int freq_observation_count = 0;
double freq_sq_deviation_by_config[3] = {0.0, 0.0, 0.0};
int freq_observation_count_by_config[3] = {0, 0, 0};
int lsq_energy_observation_count = 0;

SparseForceRows force_matrix_rows;
std::vector<double> coordinate_masses;

// ---- sparse rows of the force matrix --------------------------------------------------

void BuildSparseForceRows(int m)
{
    const std::size_t packed = static_cast<std::size_t>(m) * static_cast<std::size_t>(m + 1) / 2;
    BuildSparseForceRows(m, cartesian_force_matrix.size() < packed ? nullptr : cartesian_force_matrix.data());
}

void BuildSparseForceRows(int m, const double* fc)
{
    SparseForceRows& r = force_matrix_rows;
    r.order = m;
    if (!fc) {
        r.order = 0;
        r.full_start.assign(1, 0);
        r.lower_start.assign(1, 0);
        return;
    }
    // Lower triangle, row u holds columns v <= u (packed storage is already
    // row by row).
    r.lower_start.assign(static_cast<std::size_t>(m) + 1, 0);
    r.lower_column.clear();
    r.lower_value.clear();
    std::vector<std::size_t> count(static_cast<std::size_t>(m), 0);
    for (int u = 0; u < m; ++u) {
        const double* row = fc + static_cast<std::size_t>(u) * static_cast<std::size_t>(u + 1) / 2;
        for (int v = 0; v <= u; ++v) {
            if (row[v] == 0.0) continue;
            r.lower_column.push_back(v);
            r.lower_value.push_back(row[v]);
            ++count[static_cast<std::size_t>(u)];
            if (v != u) ++count[static_cast<std::size_t>(v)];
        }
        r.lower_start[static_cast<std::size_t>(u) + 1] = r.lower_column.size();
    }
    // Full rows in ascending column order: row p = lower row p (columns
    // below p, then p) followed by the column p of the rows below.
    r.full_start.assign(static_cast<std::size_t>(m) + 1, 0);
    for (int p = 0; p < m; ++p) r.full_start[static_cast<std::size_t>(p) + 1] = r.full_start[static_cast<std::size_t>(p)] + count[static_cast<std::size_t>(p)];
    r.full_column.resize(r.full_start[static_cast<std::size_t>(m)]);
    r.full_value.resize(r.full_start[static_cast<std::size_t>(m)]);
    std::vector<std::size_t> fill(r.full_start.begin(), r.full_start.end() - 1);
    for (int u = 0; u < m; ++u) {
        for (std::size_t e = r.lower_start[static_cast<std::size_t>(u)]; e < r.lower_start[static_cast<std::size_t>(u) + 1]; ++e) {
            const int v = r.lower_column[e];
            const double value = r.lower_value[e];
            // Element (u, v) of row u: rows are visited in ascending u, so
            // for row u the columns v <= u arrive in order first ...
            std::size_t& a = fill[static_cast<std::size_t>(u)];
            r.full_column[a] = v;
            r.full_value[a] = value;
            ++a;
            // ... and row v (< u) receives column u after its own lower part.
            if (v != u) {
                std::size_t& b = fill[static_cast<std::size_t>(v)];
                r.full_column[b] = u;
                r.full_value[b] = value;
                ++b;
            }
        }
    }
}

namespace {

// Half of x' Fc x for eight displacements at once, y holding them
// interleaved (component p of displacement j at y[8 p + j]), into v[8]:
// each sum takes its terms in the order of one displacement alone, the
// numbers of L of them (one or two) at a time. A term with a component
// below 1e-14 in size adds +0 instead of nothing, the same: a sum that
// starts at +0 is never -0.
template <class V, int L>
void EnergiesOfEight(const SparseForceRows& r, const double* y, double* energies)
{
    using namespace lanes;
    constexpr int kGroups = 8 / L;
    const V tiny = Broadcast(1e-14, V{}), two = Broadcast(2.0, V{}), zero = Broadcast(0.0, V{});
    V v[kGroups];
    for (V& s : v) s = zero;
    for (int k = 0; k < r.order; ++k) {
        const double* yk_row = y + 8 * static_cast<std::size_t>(k);
        V yk[kGroups];
        decltype(Less(zero, zero)) used[kGroups];
        bool any = false;
        for (int g = 0; g < kGroups; ++g) {
            yk[g] = Load(yk_row + g * L, V{});
            used[g] = Not(Less(Abs(yk[g]), tiny));
            any = any || Any(used[g]);
        }
        if (!any) continue;
        const std::size_t end = r.lower_start[static_cast<std::size_t>(k) + 1];
        for (std::size_t e = r.lower_start[static_cast<std::size_t>(k)]; e < end; ++e) {
            const int l = r.lower_column[e];
            const V value = Broadcast(r.lower_value[e], V{});
            const bool diagonal = l == k;
            const double* yl_row = y + 8 * static_cast<std::size_t>(l);
            for (int g = 0; g < kGroups; ++g) {
                const V yl = Load(yl_row + g * L, V{});
                const V t = value * yk[g] * yl;
                const V term = diagonal ? t : two * t;
                v[g] = v[g] + KeptOrZero(And(used[g], Not(Less(Abs(yl), tiny))), term);
            }
        }
    }
    for (int g = 0; g < kGroups; ++g) Store(energies + g * L, v[g]);
}

}  // namespace

void DisplacementEnergies(const double* const* x, int count, double* energies)
{
    // Eight displacements go through the rows together: their sums are
    // independent, so the additions of one wait for none of another's.
    const SparseForceRows& r = force_matrix_rows;
    static std::vector<double> together;   // kept between calls
    together.resize(8 * static_cast<std::size_t>(std::max(r.order, 0)));
    for (int first = 0; first < count; first += 8) {
        const int n = std::min(8, count - first);
        for (int j = 0; j < 8; ++j) {
            const double* xj = x[first + (j < n ? j : 0)];
            for (int p = 0; p < r.order; ++p) together[8 * static_cast<std::size_t>(p) + j] = xj[p];
        }
        double v[8];
#if defined(QUELTAN_DOUBLE_PAIRS)
        EnergiesOfEight<lanes::Pair, 2>(r, together.data(), v);
#else
        EnergiesOfEight<double, 1>(r, together.data(), v);
#endif
        for (int j = 0; j < n; ++j) energies[first + j] = 0.5 * v[j];
    }
}

double DisplacementEnergy(const double* x)
{
    double energy = 0.0;
    DisplacementEnergies(&x, 1, &energy);
    return energy;
}

// ---- F and G -------------------------------------------------------------------------

namespace {

WorkBuffer u_times_fc;    // U Fc, n x 3N
WorkBuffer u_over_root;   // U M^-1/2, n x 3N

std::size_t At(int i, int j, int stride)
{
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(j);
}

void MirrorLower(std::vector<double>& x, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) x[At(j, i, n)] = x[At(i, j, n)];
}

}  // namespace

void (*species_blocks_formed)(int n, double* f, double* g) = nullptr;

void FormSpeciesBlocks(int n, const double* masses)
{
    const int m = cartesian_coordinate_count;
    const double* u = symmetry_block.data();
    const SparseForceRows& fc = force_matrix_rows;
    const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    const std::size_t nm = static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
    if (f_block.size() < nn) f_block.resize(nn);
    if (g_block.size() < nn) g_block.resize(nn);

    // U Fc row by row through the sparse rows of the force matrix: each
    // coefficient of U adds its multiple of a row of Fc (zero coefficients
    // and zero elements add nothing). A valence force field couples each
    // atom with its neighbours only, so this costs a small part of the
    // dense product.
    double* a = u_times_fc.Get(nm);
    double* b = u_over_root.Get(nm);
    for (int s = 0; s < n; ++s) {
        const double* us = u + At(s, 0, m);
        double* as = a + At(s, 0, m);
        std::fill(as, as + m, 0.0);
        for (int p = 0; p < m && p < fc.order; ++p) {
            const double c = us[p];
            if (c == 0.0) continue;
            for (std::size_t e = fc.full_start[static_cast<std::size_t>(p)]; e < fc.full_start[static_cast<std::size_t>(p) + 1]; ++e)
                as[fc.full_column[e]] += c * fc.full_value[e];
        }
        double* bs = b + At(s, 0, m);
        for (int p = 0; p < m; ++p) bs[p] = us[p] / std::sqrt(masses[p]);
    }
    // F = (U Fc) U' and G = (U M^-1/2)(U M^-1/2)', both symmetric: the
    // lower triangle is mirrored.
    RunKeepingWindowAlive(
        [&]() {
            cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasTrans, n, n, m, 1.0, a, m, u, m, 0.0, f_block.data(), n);
            cblas_dsyrk(CblasRowMajor, CblasLower, CblasNoTrans, n, m, 1.0, b, m, 0.0, g_block.data(), n);
        },
        1.5 * n * n * static_cast<double>(m));
    MirrorLower(f_block, n);
    MirrorLower(g_block, n);
    if (species_blocks_formed) species_blocks_formed(n, f_block.data(), g_block.data());
}

// ---- the solve -----------------------------------------------------------------------

namespace {

bool HostIsLittleEndian()
{
    const std::uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// One record of the scratch file: int32 n, then rows of 3N doubles,
// little-endian: the n coordinates, or for a whole structure the 3N - n
// rigid motions.
bool ReadSymmetryBlock(FILE* file, int m, bool whole, int& n)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4) return false;
    const std::uint32_t raw = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                              static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    n = static_cast<int>(static_cast<std::int32_t>(raw));
    if (n < 0 || n > m) return false;
    const int rows = whole ? m - n : n;
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(m);
    if (symmetry_block.size() < count) symmetry_block.resize(count);
    species_block_whole = whole;
    if (count == 0) return true;
    if (std::fread(symmetry_block.data(), sizeof(double), count, file) != count) return false;
    if (!HostIsLittleEndian()) {
        for (std::size_t i = 0; i < count; ++i) {
            unsigned char* b = reinterpret_cast<unsigned char*>(&symmetry_block[i]);
            std::reverse(b, b + 8);
        }
    }
    return true;
}

void ZeroDeviationSums()
{
    freq_ratio_sum = freq_sum_deviation = freq_sum_relative_deviation = freq_sum_sq_deviation = 0.0;
    freq_observation_count = 0;
    nrvs_sq_deviation_total = 0.0;
    nrvs_observation_count = 0;
    for (int c = 0; c < 3; ++c) {
        freq_sq_deviation_by_config[c] = 0.0;
        freq_observation_count_by_config[c] = 0;
        for (int k = 0; k < 4; ++k) {
            nrvs_sq_deviation_by_component[c][k] = 0.0;
            nrvs_observation_count_by_component[c][k] = 0;
        }
    }
}

// Mass on each Cartesian coordinate of the primary atoms.
void CoordinateMasses(std::vector<double>& masses)
{
    const int n = primary_atom_count;
    masses.assign(static_cast<std::size_t>(3 * n), 1.0);
    for (int a = 0; a < n; ++a) {
        const int index = genat[a].type_index;
        const double mass = index >= 1 && index <= atom_type_count ? atom_types[index - 1].mass : 1.0;
        for (int c = 0; c < 3; ++c) masses[static_cast<std::size_t>(3 * a + c)] = mass;
    }
}

// The rigid motions of the structure, mass-weighted and orthonormal: the
// three translations and the rotations it is free to make (about the
// origin: with every translation present the centre does not matter). A
// rotation that moves no atom (about the axis of a linear molecule) is left
// out. Columns of m doubles; returns their number.
int MassWeightedRigidMotions(int m, const double* masses, std::vector<double>& w)
{
    const int atoms = m / 3;
    int rotations[3];
    StructureRotations(rotations);
    w.assign(static_cast<std::size_t>(m) * 6, 0.0);
    int kept = 0;
    double largest = 0.0;
    for (int motion = 0; motion < 6; ++motion) {
        const int axis = motion % 3;
        if (motion >= 3 && !rotations[axis]) continue;
        double* column = w.data() + static_cast<std::size_t>(kept) * static_cast<std::size_t>(m);
        for (int a = 0; a < atoms; ++a) {
            double move[3] = {0.0, 0.0, 0.0};
            if (motion < 3) {
                move[axis] = 1.0;
            } else {
                // u x r for the unit vector u of the axis.
                const double* r = genat[a].coordinates;
                const int next = (axis + 1) % 3, last = (axis + 2) % 3;
                move[next] = -r[last];
                move[last] = r[next];
            }
            for (int c = 0; c < 3; ++c) column[3 * a + c] = move[c] * std::sqrt(masses[3 * a + c]);
        }
        const double size = cblas_dnrm2(m, column, 1);
        if (motion < 3) largest = std::max(largest, size);
        for (int j = 0; j < kept; ++j) {
            const double* other = w.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(m);
            cblas_daxpy(m, -cblas_ddot(m, other, 1, column, 1), other, 1, column, 1);
        }
        const double norm = cblas_dnrm2(m, column, 1);
        if (norm <= 1e-8 * std::max(size, largest)) continue;
        cblas_dscal(m, 1.0 / norm, column, 1);
        ++kept;
    }
    return kept;
}

// The packed force matrix with the rigid motions removed the way the
// mass-weighted (Eckart) conditions remove them: H = M^-1/2 Fc M^-1/2
// becomes P H P with P = I - W W', W the orthonormal mass-weighted rigid
// motions, and the result goes back as M^1/2 P H P M^1/2. A matrix computed
// at a point that is not quite stationary has rotational parts; taking them
// out by plain orthogonality, as the symmetry coordinates do, would mix them
// into the modes.
void ProjectRigidMotions(int m, const double* masses, const double* packed, std::vector<double>& projected)
{
    std::vector<double> root(static_cast<std::size_t>(m));
    for (int p = 0; p < m; ++p) root[static_cast<std::size_t>(p)] = std::sqrt(masses[p]);
    std::vector<double> h(static_cast<std::size_t>(m) * static_cast<std::size_t>(m));
    for (int u = 0; u < m; ++u) {
        const double* row = packed + static_cast<std::size_t>(u) * static_cast<std::size_t>(u + 1) / 2;
        for (int v = 0; v <= u; ++v) {
            const double x = row[v] / (root[static_cast<std::size_t>(u)] * root[static_cast<std::size_t>(v)]);
            h[At(u, v, m)] = x;
            h[At(v, u, m)] = x;
        }
    }
    std::vector<double> w;
    const int r = MassWeightedRigidMotions(m, masses, w);
    if (r > 0) {
        // H W (m x r), C = W' H W; with B = H W - W C / 2, P H P = H - W B' - B W'.
        std::vector<double> b(static_cast<std::size_t>(m) * static_cast<std::size_t>(r));
        std::vector<double> c(static_cast<std::size_t>(r) * static_cast<std::size_t>(r));
        cblas_dsymm(CblasColMajor, CblasLeft, CblasUpper, m, r, 1.0, h.data(), m, w.data(), m, 0.0, b.data(), m);
        cblas_dgemm(CblasColMajor, CblasTrans, CblasNoTrans, r, r, m, 1.0, w.data(), m, b.data(), m, 0.0, c.data(), r);
        cblas_dgemm(CblasColMajor, CblasNoTrans, CblasNoTrans, m, r, r, -0.5, w.data(), m, c.data(), r, 1.0, b.data(),
                    m);
        cblas_dsyr2k(CblasColMajor, CblasUpper, CblasNoTrans, m, r, -1.0, w.data(), m, b.data(), m, 1.0, h.data(), m);
    }
    // Column-major upper triangle = row-major lower triangle, which is the
    // packed order.
    projected.resize(static_cast<std::size_t>(m) * static_cast<std::size_t>(m + 1) / 2);
    for (int u = 0; u < m; ++u) {
        double* row = projected.data() + static_cast<std::size_t>(u) * static_cast<std::size_t>(u + 1) / 2;
        for (int v = 0; v <= u; ++v)
            row[v] = h[At(u, v, m)] * root[static_cast<std::size_t>(u)] * root[static_cast<std::size_t>(v)];
    }
}

// Species header of the listing.
void ListSpeciesHeader(const SpeciesRecord& species, int n)
{
    if (!listing_file) return;
    std::string ir, raman;
    GetSpeciesActivity(ir, raman, current_species);
    const int second = SecondDegeneracy(species);
    if (current_species_degeneracy < 2) {
        std::fprintf(listing_file, "  *** Species %s -- %d Modes. Activity Raman: %s  Activity IR: %s\n",
                     species.name.c_str(), n, raman.c_str(), ir.c_str());
    } else {
        const int shown = second != species.degeneracy && second > 0 ? n / second : n;
        std::fprintf(listing_file, "  *** Species %s -- %d(x%d) Modes.  Activity Raman: %s  Activity IR: %s\n",
                     species.name.c_str(), shown, second, raman.c_str(), ir.c_str());
    }
}

}  // namespace

bool CheckIsotopeMasses()
{
    const int configs = std::min(isotope_config_count, kMaxIsotopeConfigs);
    for (int c = 1; c < configs; ++c) {
        if (!isotope_calculate[c]) continue;
        const int subs = std::min(std::max(isotope_substitution_count[c], 0), kIsotopeSubstitutions);
        for (int k = 0; k < subs; ++k) {
            if (isotope_types[c][k] < 1 || isotope_masses[c][k] > 0.0) continue;
            char text[200];
            std::snprintf(text, sizeof text,
                          "Isotope configuration %d gives atom type %d a mass of %g - every atom needs a positive mass",
                          c + 1, isotope_types[c][k], isotope_masses[c][k]);
            ShowMessage(text, "Error");
            if (listing_file) std::fprintf(listing_file, "\n ** %s\n", text);
            return false;
        }
    }
    return true;
}

bool SolveSpecies(bool nrvs_fit)
{
    if (!CheckIsotopeMasses()) return false;
    ZeroDeviationSums();
    const int saved_print = print_results;
    const int m = cartesian_coordinate_count;
    const int configs = calc_type == 1 || (calc_type == 3 && lsq_refine_target == 1)
                            ? 1
                            : std::max(1, std::min(isotope_config_count, kMaxIsotopeConfigs));
    std::vector<double> saved_masses;
    std::vector<double> projected_matrix;
    std::vector<double>& masses = coordinate_masses;

    for (int c = 0; c < configs; ++c) {
        current_isotope_config = c;
        freq_sq_deviation_by_config[c] = 0.0;
        freq_observation_count_by_config[c] = 0;
        for (int k = 0; k < 4; ++k) {
            nrvs_sq_deviation_by_component[c][k] = 0.0;
            nrvs_observation_count_by_component[c][k] = 0;
        }
        const bool substituted = c > 0;
        if (substituted) {
            if (!isotope_calculate[c]) continue;
            print_results = 0;
            saved_masses.resize(static_cast<std::size_t>(atom_type_count));
            for (int t = 0; t < atom_type_count; ++t) saved_masses[static_cast<std::size_t>(t)] = atom_types[t].mass;
            const int subs = std::min(std::max(isotope_substitution_count[c], 0), kIsotopeSubstitutions);
            for (int t = 0; t < atom_type_count; ++t)
                for (int k = 0; k < subs; ++k)
                    if (isotope_types[c][k] >= 1 && isotope_types[c][k] == atom_types[t].type_number)
                        atom_types[t].mass = isotope_masses[c][k];
        }
        const auto restore_masses = [&]() {
            if (!substituted || (calc_type == 3 && lsq_refine_target == 1)) return;
            for (int t = 0; t < atom_type_count && t < static_cast<int>(saved_masses.size()); ++t)
                atom_types[t].mass = saved_masses[static_cast<std::size_t>(t)];
        };

        if (cartesian_force_mode == 0) BuildCartesianForceMatrix();
        if (supercell_export_mode) {
            restore_masses();
            current_isotope_config = 0;
            print_results = saved_print;
            return true;
        }
        if (conversion_mode > 0) {
            ListDerivedInternalConstants();
            restore_masses();
            current_isotope_config = 0;
            print_results = saved_print;
            return false;
        }
        CoordinateMasses(masses);
        // A mass that is not positive is refused before the run; guard the
        // division all the same.
        for (double& w : masses)
            if (!(w > 0.0)) w = 1.0;
        // A matrix from a file may hold rigid motions; the valence field's
        // has none, and keeps its sparse rows.
        const std::size_t packed = static_cast<std::size_t>(m) * static_cast<std::size_t>(m + 1) / 2;
        if (cartesian_force_mode != 0 && m > 0 && cartesian_force_matrix.size() >= packed) {
            ProjectRigidMotions(m, masses.data(), cartesian_force_matrix.data(), projected_matrix);
            BuildSparseForceRows(m, projected_matrix.data());
        } else {
            BuildSparseForceRows(m);
        }

        current_mode = 0;
        parity_pass = 0;
        std::memcpy(species_parity_suffix, acentric_group || jsymop == 3 ? "    " : "gggg", 5);
        if (calc_type == 1) {
            lsq_energy_observation_count = 0;
            const std::size_t f = static_cast<std::size_t>(std::max(fcon_count, 0));
            std::fill(lsq_normal_rhs.begin(), lsq_normal_rhs.begin() + static_cast<std::ptrdiff_t>(std::min(f, lsq_normal_rhs.size())), 0.0);
            std::fill(lsq_normal_matrix.begin(), lsq_normal_matrix.begin() + static_cast<std::ptrdiff_t>(std::min(f * f, lsq_normal_matrix.size())), 0.0);
        }
        FILE* scratch = symmetry_scratch_file;
        if (!scratch || std::fseek(scratch, 0, SEEK_SET) != 0) {
            ShowMessage("Scratch file read failed", "Error");
            restore_masses();
            current_isotope_config = 0;
            print_results = saved_print;
            return false;
        }
        if (!symmetry_only && !frequencies_only && print_results) {
            mode_counts[c] = m;
            WriteModesFileHeader(m);
        }
        for (double& s : nrvs_factor_sums) s = 0.0;

        const auto stop = [&]() {
            restore_masses();
            current_isotope_config = 0;
            print_results = saved_print;
            return false;
        };

        for (;;) {
            for (species_loop_index = 1; species_loop_index <= species_per_pass; ++species_loop_index) {
                current_species = parity_pass * species_per_pass + species_loop_index;
                if (current_species < 1 || current_species > kMaxSpecies) break;
                if (CheckCalculationHalt()) {
                    CloseSymmetryScratchFile();
                    return stop();
                }
                if (calc_type < 2) {
                    std::snprintf(progress_line2, sizeof progress_line2, "Doing species %d of %d", current_species,
                                  (2 - acentric_group) * species_per_pass);
                    SetProgressLine3("Now setting up equations");
                }
                SpeciesRecord& species = species_table[current_species];
                if (species.skip) continue;
                current_species_row = species.table_row;
                current_species_table_degeneracy = species.degeneracy;
                current_species_degeneracy = SecondDegeneracy(species);
                current_species_name = species.name;
                std::snprintf(species_short_labels[current_species], sizeof species_short_labels[0], "%.4s",
                              species.name.c_str());
                if (print_results && listing_file)
                    std::fprintf(listing_file, "\n ********************************************\n\n");
                int n = 0;
                if (!ReadSymmetryBlock(scratch, m, whole_species_block[current_species], n)) {
                    ShowMessage("Scratch file read failed", "Error");
                    CloseSymmetryScratchFile();
                    return stop();
                }
                species_coordinate_count = n;
                if (print_results) ListSpeciesHeader(species, n);
                if (!symmetry_only && n > 0) {
                    bool formed = true;
                    try {
                        if (!species_block_whole) FormSpeciesBlocks(n, masses.data());
                    } catch (const std::bad_alloc&) {
                        formed = false;
                    } catch (const std::length_error&) {
                        formed = false;
                    }
                    if (!formed) ShowMessage("Not enough memory for the calculation arrays", "Error");
                    if (!formed || !SolveSecularEquation()) {
                        CloseSymmetryScratchFile();
                        return stop();
                    }
                }
            }
            mode_counts[c] = current_mode;
            if (acentric_group == 1 || parity_pass == 1) break;
            if (jsymop != 3) std::memcpy(species_parity_suffix, "uuuu", 5);
            parity_pass = 1;
        }
        if (nrvs_fit) {
            BroadenNrvsSpectrum();
            AccumulateNrvsResidual();
        }
        restore_masses();
    }
    current_isotope_config = 0;

    if (nrvs_fit) {
        if (nrvs_observation_count < 1) {
            ShowMessage("No observed NRVS values found for the selected configuration - aborting the calculation.",
                        "Message");
            if (listing_file)
                std::fprintf(listing_file,
                             "\n*** Calculation aborted - no observed NRVS values found for the selected configuration\n\n");
            print_results = saved_print;
            return false;
        }
        nrvs_sq_deviation_total /= nrvs_observation_count;
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k)
                if (nrvs_observation_count_by_component[c][k] > 0)
                    nrvs_sq_deviation_by_component[c][k] /= nrvs_observation_count_by_component[c][k];
    }
    print_results = saved_print;
    return true;
}
