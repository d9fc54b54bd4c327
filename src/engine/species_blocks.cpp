// The species loop of one solution: masses per isotope configuration, the
// force matrix, the F and G blocks of every species, the secular equation.
#include "engine/species_blocks.h"

#include "base/report.h"
#include "engine/cartesian_force_matrix.h"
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
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

int current_mode = 0;
int current_species_table_degeneracy = 0;
int print_results = 1;
int lsq_converged = 0;
int lsq_refine_target = 0;

double freq_ratio_sum = 0.0;
double freq_sum_deviation = 0.0;
double freq_sum_relative_deviation = 0.0;
double freq_sum_sq_deviation = 0.0;
int freq_observation_count = 0;
double freq_sq_deviation_by_config[3] = {0.0, 0.0, 0.0};
int freq_observation_count_by_config[3] = {0, 0, 0};
double nrvs_sq_deviation_total = 0.0;
int nrvs_observation_count = 0;
double nrvs_sq_deviation_by_component[3][4] = {};
int nrvs_observation_count_by_component[3][4] = {};
double nrvs_factor_sums[4] = {0.0, 0.0, 0.0, 0.0};
double lsq_energy_target_sum = 0.0;
int lsq_energy_observation_count = 0;

SparseForceRows force_matrix_rows;
SolveSpeciesSteps solve_species_steps;

// ---- sparse rows of the force matrix --------------------------------------------------

void BuildSparseForceRows(int m)
{
    SparseForceRows& r = force_matrix_rows;
    r.order = m;
    const double* fc = cartesian_force_matrix.data();
    const std::size_t packed = static_cast<std::size_t>(m) * static_cast<std::size_t>(m + 1) / 2;
    if (cartesian_force_matrix.size() < packed) {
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

double DisplacementEnergy(const double* x)
{
    const SparseForceRows& r = force_matrix_rows;
    double v = 0.0;
    for (int k = 0; k < r.order; ++k) {
        const double xk = x[k];
        if (std::fabs(xk) < 1e-14) continue;
        for (std::size_t e = r.lower_start[static_cast<std::size_t>(k)]; e < r.lower_start[static_cast<std::size_t>(k) + 1]; ++e) {
            const int l = r.lower_column[e];
            const double xl = x[l];
            if (std::fabs(xl) < 1e-14) continue;
            const double t = r.lower_value[e] * xk * xl;
            v += l == k ? t : 2.0 * t;
        }
    }
    return 0.5 * v;
}

// ---- matrix products -----------------------------------------------------------------

namespace {

typedef double Vec4 __attribute__((vector_size(32)));

constexpr int kInnerBlock = 256;   // products per element summed before the next block
constexpr int kRowBlock = 64;      // rows of a kept in the level-2 cache

// Vectors go between memory and registers by copying: no function takes or
// returns one, so the calling convention never depends on the target.
#define QUELTAN_LOAD4(v, p) std::memcpy(&(v), (p), sizeof(Vec4))
#define QUELTAN_STORE4(p, v) std::memcpy((p), &(v), sizeof(Vec4))

// The product for one target; the accumulators of a 4 x 8 block of c stay
// in registers while the inner index runs. Continuing a block from the
// value stored in c keeps each element's sum in plain sequential order.
inline __attribute__((always_inline)) void ProductBody(const double* a, std::size_t lda, const double* b,
                                                        std::size_t ldb, double* c, std::size_t ldc, int rows,
                                                        int inner, int cols, const int* row_cols, double* panel,
                                                        const double* zero_row)
{
    const int panels = (cols + 7) / 8;
    for (int k0 = 0; k0 < inner; k0 += kInnerBlock) {
        const int kc = std::min(kInnerBlock, inner - k0);
        const bool first = k0 == 0;
        for (int jp = 0; jp < panels; ++jp) {
            double* dst = panel + static_cast<std::size_t>(jp) * kInnerBlock * 8;
            const int j0 = 8 * jp, width = std::min(8, cols - j0);
            for (int k = 0; k < kc; ++k) {
                const double* src = b + static_cast<std::size_t>(k0 + k) * ldb + j0;
                double* d = dst + 8 * k;
                int j = 0;
                for (; j < width; ++j) d[j] = src[j];
                for (; j < 8; ++j) d[j] = 0.0;
            }
        }
        for (int i0 = 0; i0 < rows; i0 += kRowBlock) {
            const int i1 = std::min(rows, i0 + kRowBlock);
            for (int jp = 0; jp < panels; ++jp) {
                const int j0 = 8 * jp, width = std::min(8, cols - j0);
                if (row_cols && j0 >= row_cols[i1 - 1]) break;
                const double* bp = panel + static_cast<std::size_t>(jp) * kInnerBlock * 8;
                for (int i = i0; i < i1; i += 4) {
                    const int height = std::min(4, i1 - i);
                    if (row_cols && j0 >= row_cols[i + height - 1]) continue;
                    const double* a0 = a + static_cast<std::size_t>(i) * lda + k0;
                    const double* a1 = height > 1 ? a0 + lda : zero_row;
                    const double* a2 = height > 2 ? a0 + 2 * lda : zero_row;
                    const double* a3 = height > 3 ? a0 + 3 * lda : zero_row;
                    double start[4][8] = {};
                    if (!first)
                        for (int r = 0; r < height; ++r)
                            for (int j = 0; j < width; ++j)
                                start[r][j] = c[static_cast<std::size_t>(i + r) * ldc + static_cast<std::size_t>(j0 + j)];
                    Vec4 c00, c01, c10, c11, c20, c21, c30, c31;
                    QUELTAN_LOAD4(c00, start[0]);
                    QUELTAN_LOAD4(c01, start[0] + 4);
                    QUELTAN_LOAD4(c10, start[1]);
                    QUELTAN_LOAD4(c11, start[1] + 4);
                    QUELTAN_LOAD4(c20, start[2]);
                    QUELTAN_LOAD4(c21, start[2] + 4);
                    QUELTAN_LOAD4(c30, start[3]);
                    QUELTAN_LOAD4(c31, start[3] + 4);
                    for (int k = 0; k < kc; ++k) {
                        Vec4 b0, b1;
                        QUELTAN_LOAD4(b0, bp + 8 * k);
                        QUELTAN_LOAD4(b1, bp + 8 * k + 4);
                        const double x0 = a0[k], x1 = a1[k], x2 = a2[k], x3 = a3[k];
                        c00 += x0 * b0;
                        c01 += x0 * b1;
                        c10 += x1 * b0;
                        c11 += x1 * b1;
                        c20 += x2 * b0;
                        c21 += x2 * b1;
                        c30 += x3 * b0;
                        c31 += x3 * b1;
                    }
                    QUELTAN_STORE4(start[0], c00);
                    QUELTAN_STORE4(start[0] + 4, c01);
                    QUELTAN_STORE4(start[1], c10);
                    QUELTAN_STORE4(start[1] + 4, c11);
                    QUELTAN_STORE4(start[2], c20);
                    QUELTAN_STORE4(start[2] + 4, c21);
                    QUELTAN_STORE4(start[3], c30);
                    QUELTAN_STORE4(start[3] + 4, c31);
                    for (int r = 0; r < height; ++r)
                        for (int j = 0; j < width; ++j)
                            c[static_cast<std::size_t>(i + r) * ldc + static_cast<std::size_t>(j0 + j)] = start[r][j];
                }
            }
        }
    }
}

void ProductGeneric(const double* a, std::size_t lda, const double* b, std::size_t ldb, double* c, std::size_t ldc,
                    int rows, int inner, int cols, const int* row_cols, double* panel, const double* zero_row)
{
    ProductBody(a, lda, b, ldb, c, ldc, rows, inner, cols, row_cols, panel, zero_row);
}

// The same operations on the wider registers (no fused multiply-add, so
// the rounding is the same).
__attribute__((target("avx2"))) void ProductAvx2(const double* a, std::size_t lda, const double* b, std::size_t ldb,
                                                 double* c, std::size_t ldc, int rows, int inner, int cols,
                                                 const int* row_cols, double* panel, const double* zero_row)
{
    ProductBody(a, lda, b, ldb, c, ldc, rows, inner, cols, row_cols, panel, zero_row);
}

}  // namespace

void MatrixProduct(const double* a, int lda, const double* b, int ldb, double* c, int ldc, int rows, int inner,
                   int cols, const int* row_cols)
{
    if (rows < 1 || cols < 1) return;
    if (inner < 1) {
        for (int i = 0; i < rows; ++i)
            std::fill(c + static_cast<std::size_t>(i) * static_cast<std::size_t>(ldc),
                      c + static_cast<std::size_t>(i) * static_cast<std::size_t>(ldc) + cols, 0.0);
        return;
    }
    static std::vector<double> panel;
    static const std::vector<double> zero_row(kInnerBlock, 0.0);
    const std::size_t need = static_cast<std::size_t>((cols + 7) / 8) * kInnerBlock * 8;
    if (panel.size() < need) panel.resize(need);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        ProductAvx2(a, static_cast<std::size_t>(lda), b, static_cast<std::size_t>(ldb), c, static_cast<std::size_t>(ldc),
                    rows, inner, cols, row_cols, panel.data(), zero_row.data());
    else
        ProductGeneric(a, static_cast<std::size_t>(lda), b, static_cast<std::size_t>(ldb), c,
                       static_cast<std::size_t>(ldc), rows, inner, cols, row_cols, panel.data(), zero_row.data());
}

void MatrixProduct(const double* a, int lda, const double* b, int ldb, double* c, int ldc, int rows, int inner,
                   int cols, bool lower)
{
    if (!lower) {
        MatrixProduct(a, lda, b, ldb, c, ldc, rows, inner, cols, static_cast<const int*>(nullptr));
        return;
    }
    static std::vector<int> limits;
    limits.resize(static_cast<std::size_t>(std::max(rows, 0)));
    for (int i = 0; i < rows; ++i) limits[static_cast<std::size_t>(i)] = std::min(i + 1, cols);
    MatrixProduct(a, lda, b, ldb, c, ldc, rows, inner, cols, limits.data());
}

// ---- F and G -------------------------------------------------------------------------

AxisSplit species_axis_split;

namespace {

WorkBuffer u_times_fc;       // n x 3N (dense) or, per axis, n x N
WorkBuffer axis_columns[3];  // per axis: the axis columns of U Fc, n x N
WorkBuffer u_over_mass;      // n x 3N, or per axis
WorkBuffer u_transposed;     // 3N x n, or per axis
WorkBuffer axis_product;     // per axis: products before they are scattered
WorkBuffer fc_row;           // one row of U Fc
std::vector<int> column_limits;

std::size_t At(int i, int j, int stride)
{
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(j);
}

// Whether every row of U moves along one axis only; fills the split.
void FindAxisSplit(int n, int m)
{
    AxisSplit& split = species_axis_split;
    split.active = false;
    for (auto& r : split.rows) r.clear();
    const double* u = symmetry_block.data();
    for (int s = 0; s < n; ++s) {
        int mask = 0;
        const double* row = u + At(s, 0, m);
        for (int p = 0; p < m; ++p)
            if (row[p] != 0.0) mask |= 1 << (p % 3);
        const int axis = mask == 2 ? 1 : mask == 4 ? 2 : mask <= 1 ? 0 : -1;
        if (axis < 0) return;
        split.rows[axis].push_back(s);
    }
    const int atoms = m / 3;
    for (int c = 0; c < 3; ++c) {
        const int nc = static_cast<int>(split.rows[c].size());
        split.block[c].resize(static_cast<std::size_t>(nc) * static_cast<std::size_t>(atoms));
        for (int j = 0; j < nc; ++j) {
            const double* row = u + At(split.rows[c][static_cast<std::size_t>(j)], 0, m);
            for (int a = 0; a < atoms; ++a) split.block[c][At(j, a, atoms)] = row[3 * a + c];
        }
    }
    split.active = true;
}

double* Transpose(const double* x, int rows, int cols, WorkBuffer& buffer)
{
    double* out = buffer.Get(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) out[At(j, i, rows)] = x[At(i, j, cols)];
    return out;
}

void MirrorLower(std::vector<double>& x, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) x[At(j, i, n)] = x[At(i, j, n)];
}

}  // namespace

void FormSpeciesBlocks(int n, const double* masses)
{
    const int m = cartesian_coordinate_count;
    const int atoms = m / 3;
    const double* u = symmetry_block.data();
    const SparseForceRows& fc = force_matrix_rows;
    const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    if (f_block.size() < nn) f_block.resize(nn);
    if (g_block.size() < nn) g_block.resize(nn);
    FindAxisSplit(n, m);
    const AxisSplit& split = species_axis_split;

    // a = U Fc row by row: each coefficient of U adds its multiple of a
    // row of Fc (zero coefficients and zero elements add nothing). Split by
    // axis, each row goes straight to the three axis blocks.
    double* row = fc_row.Get(static_cast<std::size_t>(m));
    double* dense = split.active ? nullptr : u_times_fc.Get(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
    double* axis[3] = {nullptr, nullptr, nullptr};
    if (split.active)
        for (int c = 0; c < 3; ++c) axis[c] = axis_columns[c].Get(static_cast<std::size_t>(n) * static_cast<std::size_t>(atoms));
    for (int s = 0; s < n; ++s) {
        const double* us = u + At(s, 0, m);
        double* a = dense ? dense + At(s, 0, m) : row;
        std::fill(a, a + m, 0.0);
        for (int p = 0; p < m && p < fc.order; ++p) {
            const double c = us[p];
            if (c == 0.0) continue;
            for (std::size_t e = fc.full_start[static_cast<std::size_t>(p)]; e < fc.full_start[static_cast<std::size_t>(p) + 1]; ++e)
                a[fc.full_column[e]] += c * fc.full_value[e];
        }
        if (!dense)
            for (int q = 0; q < atoms; ++q)
                for (int c = 0; c < 3; ++c) axis[c][At(s, q, atoms)] = row[3 * q + c];
    }

    if (!split.active) {
        double* b = u_over_mass.Get(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
        for (int s = 0; s < n; ++s)
            for (int p = 0; p < m; ++p) b[At(s, p, m)] = u[At(s, p, m)] / masses[p];
        const double* ut = Transpose(u, n, m, u_transposed);
        MatrixProduct(dense, m, ut, n, f_block.data(), n, n, m, n, true);
        MatrixProduct(b, m, ut, n, g_block.data(), n, n, m, n, true);
        MirrorLower(f_block, n);
        MirrorLower(g_block, n);
        return;
    }

    // Row s of F needs the columns r <= s; a row r moving along axis c meets
    // only the axis-c columns of U Fc, and G couples only rows of one axis.
    std::fill(g_block.begin(), g_block.begin() + static_cast<std::ptrdiff_t>(nn), 0.0);
    for (int c = 0; c < 3; ++c) {
        const std::vector<int>& r = split.rows[c];
        const int nc = static_cast<int>(r.size());
        if (nc == 0) continue;
        const double* ut = Transpose(split.block[c].data(), nc, atoms, u_transposed);   // atoms x nc
        column_limits.resize(static_cast<std::size_t>(n));
        int limit = 0;
        for (int s = 0; s < n; ++s) {
            while (limit < nc && r[static_cast<std::size_t>(limit)] <= s) ++limit;
            column_limits[static_cast<std::size_t>(s)] = limit;
        }
        double* product = axis_product.Get(static_cast<std::size_t>(n) * static_cast<std::size_t>(nc));
        MatrixProduct(axis[c], atoms, ut, nc, product, nc, n, atoms, nc, column_limits.data());
        for (int s = 0; s < n; ++s)
            for (int j = 0; j < column_limits[static_cast<std::size_t>(s)]; ++j)
                f_block[At(s, r[static_cast<std::size_t>(j)], n)] = product[At(s, j, nc)];

        double* b = u_over_mass.Get(static_cast<std::size_t>(nc) * static_cast<std::size_t>(atoms));
        for (int j = 0; j < nc; ++j)
            for (int q = 0; q < atoms; ++q) b[At(j, q, atoms)] = split.block[c][At(j, q, atoms)] / masses[3 * q + c];
        product = axis_product.Get(static_cast<std::size_t>(nc) * static_cast<std::size_t>(nc));
        MatrixProduct(b, atoms, ut, nc, product, nc, nc, atoms, nc, true);
        for (int i = 0; i < nc; ++i)
            for (int j = 0; j <= i; ++j)
                g_block[At(r[static_cast<std::size_t>(i)], r[static_cast<std::size_t>(j)], n)] = product[At(i, j, nc)];
    }
    MirrorLower(f_block, n);
    MirrorLower(g_block, n);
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

// One block of the scratch file: int32 n, then n x 3N doubles, little-endian.
bool ReadSymmetryBlock(FILE* file, int m, int& n)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4) return false;
    const std::uint32_t raw = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                              static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    n = static_cast<int>(static_cast<std::int32_t>(raw));
    if (n < 0 || n > m) return false;
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(m);
    if (symmetry_block.size() < count) symmetry_block.resize(count);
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
    std::vector<double> masses;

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
            if (solve_species_steps.list_derived_internal_constants) solve_species_steps.list_derived_internal_constants();
            restore_masses();
            current_isotope_config = 0;
            print_results = saved_print;
            return false;
        }
        BuildSparseForceRows(m);
        CoordinateMasses(masses);
        // A mass that is not positive is refused before the run; guard the
        // division all the same.
        for (double& w : masses)
            if (!(w > 0.0)) w = 1.0;

        current_mode = 0;
        parity_pass = 0;
        std::memcpy(species_parity_suffix, acentric_group || jsymop == 3 ? "    " : "gggg", 5);
        if (calc_type == 1) {
            lsq_energy_target_sum = 0.0;
            lsq_energy_observation_count = 0;
            const std::size_t f = static_cast<std::size_t>(std::max(fcon_count, 0));
            std::fill(lsq_derivative_sums.begin(), lsq_derivative_sums.begin() + static_cast<std::ptrdiff_t>(std::min(f, lsq_derivative_sums.size())), 0.0);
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
                if (!ReadSymmetryBlock(scratch, m, n)) {
                    ShowMessage("Scratch file read failed", "Error");
                    CloseSymmetryScratchFile();
                    return stop();
                }
                species_coordinate_count = n;
                if (print_results) ListSpeciesHeader(species, n);
                if (!symmetry_only && n > 0) {
                    FormSpeciesBlocks(n, masses.data());
                    if (!SolveSecularEquation()) {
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
            if (solve_species_steps.broaden_nrvs) solve_species_steps.broaden_nrvs();
            if (solve_species_steps.accumulate_nrvs_residual) solve_species_steps.accumulate_nrvs_residual(c);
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
