#include "engine/symmetry_coordinates.h"

#include "base/report.h"
#include "base/utilities.h"
#include "engine/eigen_symmetric.h"
#include "model/tables.h"
#include "run/generated_atoms.h"
#include "symmetry/operators.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int current_species = 0;
int current_species_row = 0;
std::string current_species_name;
int current_species_degeneracy = 0;
int species_loop_index = 0;
int hexagonal_point_group = 0;

int cartesian_coordinate_count = 0;
std::vector<double> symmetry_block;
int species_coordinate_count = 0;
int species_unfit_operator = 0;
bool species_block_whole = false;

namespace {

int wrapped_counter = 0;   // values on the current listing line

void EndWrappedValue(FILE* file, int index, int last, int per_line, bool break_at_last) {
    ++wrapped_counter;
    if (wrapped_counter >= per_line || (break_at_last && index >= last)) {
        std::fputc('\n', file);
        wrapped_counter = 0;
    }
}

}  // namespace

void PrintRealWrapped(FILE* file, const char* format, double value, int index, int last, int per_line,
                      bool break_at_last) {
    if (!file) return;
    std::fprintf(file, format, value);
    EndWrappedValue(file, index, last, per_line, break_at_last);
}

void PrintIntWrapped(FILE* file, const char* format, int value, int index, int last, int per_line,
                     bool break_at_last) {
    if (!file) return;
    std::fprintf(file, format, value);
    EndWrappedValue(file, index, last, per_line, break_at_last);
}

// ---------------------------------------------------------------------------
// Built-in basis functions
// ---------------------------------------------------------------------------

namespace {

struct BasisTerm {
    int ex, ey, ez;
};

struct BasisType {
    int functions;
    int terms;
    BasisTerm term[6];
    double k[5][6];   // k[f][t]: coefficient of term t in function f
};

const double kS3 = std::sqrt(3.0);

const BasisType kBasisTypes[23] = {
    {0, 0, {}, {}},
    {1, 1, {{1, 0, 0}}, {{1}}},                                   // 1 x
    {1, 1, {{0, 1, 0}}, {{1}}},                                   // 2 y
    {1, 1, {{0, 0, 1}}, {{1}}},                                   // 3 z
    {1, 1, {{1, 1, 0}}, {{1}}},                                   // 4 xy
    {1, 1, {{0, 0, 2}}, {{1}}},                                   // 5 z^2
    {1, 1, {{1, 1, 1}}, {{1}}},                                   // 6 xyz
    {1, 2, {{2, 0, 0}, {0, 2, 0}}, {{1, -1}}},                    // 7 x^2 - y^2
    {1, 2, {{2, 0, 1}, {0, 2, 1}}, {{1, -1}}},                    // 8 (x^2 - y^2) z
    {1, 2, {{3, 1, 0}, {1, 3, 0}}, {{1, -1}}},                    // 9 x^3 y - x y^3
    {1, 2, {{2, 1, 0}, {0, 3, 0}}, {{3, -1}}},                    // 10 3x^2 y - y^3
    {1, 2, {{1, 2, 0}, {3, 0, 0}}, {{3, -1}}},                    // 11 3x y^2 - x^3
    {1, 2, {{2, 1, 1}, {0, 3, 1}}, {{3, -1}}},                    // 12 (3x^2 y - y^3) z
    {1, 3, {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {{1, 1, 1}}},       // 13 x^2 + y^2 + z^2
    {1, 6, {{4, 2, 0}, {4, 0, 2}, {0, 4, 2}, {2, 4, 0}, {2, 0, 4}, {0, 2, 4}},
     {{1, -1, 1, -1, 1, -1}}},                                    // 14
    {2, 2, {{1, 0, 0}, {0, 1, 0}}, {{1, 0}, {0, 1}}},             // 15 (x, y)
    {2, 2, {{1, 0, 1}, {0, 1, 1}}, {{1, 0}, {0, 1}}},             // 16 (xz, yz)
    {2, 3, {{2, 0, 0}, {1, 1, 0}, {0, 2, 0}}, {{1, 0, -1}, {0, 2, 0}}},   // 17
    {2, 3, {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {{-1, -1, 2}, {kS3, -kS3, 0}}},   // 18
    {3, 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},   // 19
    {3, 3, {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},   // 20
    {3, 6, {{1, 2, 0}, {0, 1, 2}, {2, 0, 1}, {1, 0, 2}, {2, 1, 0}, {0, 2, 1}},
     {{1, 0, 0, -1, 0, 0}, {0, 1, 0, 0, -1, 0}, {0, 0, 1, 0, 0, -1}}},   // 21
    {1, 3, {{5, 1, 0}, {3, 3, 0}, {1, 5, 0}}, {{3, -10, 3}}},     // 22
};

}  // namespace

bool BuiltInBasis(int type, SpeciesBasis& basis) {
    if (type < 1 || type > 22) return false;
    const BasisType& b = kBasisTypes[type];
    basis = SpeciesBasis();
    basis.functions = b.functions;
    basis.terms = b.terms;
    for (int t = 0; t < b.terms; ++t) {
        basis.ex[t] = b.term[t].ex;
        basis.ey[t] = b.term[t].ey;
        basis.ez[t] = b.term[t].ez;
        for (int f = 0; f < b.functions; ++f) basis.coefficients[t][f] = b.k[f][t];
    }
    return true;
}

// ---------------------------------------------------------------------------
// Images of the basis functions under one operator
// ---------------------------------------------------------------------------

namespace {

constexpr int kMaxPower = kMaxBasisDegree;   // highest power a term may reach
constexpr int kCube = kMaxPower + 1;

// A polynomial in x, y, z with powers 0..kMaxPower, dense.
struct Cube {
    double c[kCube][kCube][kCube];
    void Clear() { std::memset(c, 0, sizeof c); }
};

// m(r, c) with r, c counted from 1, of operator index op (0-based).
inline double M(int op, int r, int c) { return cartesian_symop_matrices[op][r - 1][c - 1]; }

// Multiplies p by the linear form a x + b y + c z (powers stay within kMaxPower).
void MultiplyLinear(Cube& p, Cube& scratch, double a, double b, double c) {
    scratch.Clear();
    for (int i = 0; i < kCube; ++i)
        for (int j = 0; j < kCube; ++j)
            for (int k = 0; k < kCube; ++k) {
                const double v = p.c[i][j][k];
                if (v == 0.0) continue;
                if (i + 1 < kCube) scratch.c[i + 1][j][k] += a * v;
                if (j + 1 < kCube) scratch.c[i][j + 1][k] += b * v;
                if (k + 1 < kCube) scratch.c[i][j][k + 1] += c * v;
            }
    p = scratch;
}

// The image of function f under operator op, expanded exactly into sum.
void ImageCube(int op, const SpeciesBasis& basis, int f, Cube& sum, Cube& product, Cube& scratch) {
    sum.Clear();
    for (int t = 0; t < basis.terms; ++t) {
        const double k = basis.coefficients[t][f];
        if (k == 0.0) continue;
        product.Clear();
        product.c[0][0][0] = 1.0;
        const int power[3] = {basis.ex[t], basis.ey[t], basis.ez[t]};
        for (int axis = 1; axis <= 3; ++axis)
            for (int e = 0; e < power[axis - 1]; ++e)
                MultiplyLinear(product, scratch, M(op, 1, axis), M(op, 2, axis), M(op, 3, axis));
        for (int i = 0; i < kCube; ++i)
            for (int j = 0; j < kCube; ++j)
                for (int l = 0; l < kCube; ++l) sum.c[i][j][l] += k * product.c[i][j][l];
    }
}

// Polynomial method: the image of function f, expanded exactly; rep[t] is
// the coefficient of the monomial of term t.
void PolynomialImage(int op, const SpeciesBasis& basis, int f, double* rep, Cube& sum, Cube& product,
                     Cube& scratch) {
    ImageCube(op, basis, f, sum, product, scratch);
    for (int t = 0; t < basis.terms; ++t) {
        const int ex = basis.ex[t], ey = basis.ey[t], ez = basis.ez[t];
        rep[t] = (ex >= 0 && ey >= 0 && ez >= 0 && ex < kCube && ey < kCube && ez < kCube) ? sum.c[ex][ey][ez]
                                                                                            : 0.0;
    }
}

// Monomial method, for operators that map each axis onto one axis.
void MonomialImage(int op, const SpeciesBasis& basis, int f, double* rep, FILE* listing) {
    for (int t = 0; t < basis.terms; ++t) rep[t] = 0.0;
    for (int t = 0; t < basis.terms; ++t) {
        const double k = basis.coefficients[t][f];
        if (k == 0.0) continue;
        double factor = 1.0;
        int out[3] = {0, 0, 0};
        const int power[3] = {basis.ex[t], basis.ey[t], basis.ez[t]};
        for (int axis = 1; axis <= 3; ++axis) {
            const int e = power[axis - 1];
            if (e <= 0) continue;
            int row = 0;
            for (int r = 1; r <= 3 && row == 0; ++r)
                if (std::fabs(M(op, r, axis)) >= 1e-5) row = r;
            if (row == 0) {
                if (listing) std::fprintf(listing, "  *** ZERO ROW IN MATRIX: %4d\n", op + 1);
                continue;
            }
            out[row - 1] += e;
            factor *= std::pow(M(op, row, axis), e);
        }
        int match = -1;
        for (int t2 = 0; t2 < basis.terms && match < 0; ++t2)
            if (basis.ex[t2] == out[0] && basis.ey[t2] == out[1] && basis.ez[t2] == out[2]) match = t2;
        if (match < 0) {
            if (listing) std::fprintf(listing, "  *** BAD TERM %3d IN MATRIX %3d\n", t + 1, op + 1);
            continue;
        }
        rep[match] = factor * k;
    }
}

// True when the exact image of every function under operator op is the
// combination of the functions that the representation matrix g (g[f' * nf
// + f]) says: otherwise the operator takes the functions out of their span.
// Cell parameters given to a few digits leave small residues; a turn of the
// symmetry elements by a degree or more leaves residues of a percent.
bool RepresentationFits(int op, const SpeciesBasis& basis, const double* g, Cube& image, Cube& product,
                        Cube& scratch) {
    const int nf = basis.functions;
    for (int f = 0; f < nf; ++f) {
        ImageCube(op, basis, f, image, product, scratch);
        double size = 0.0;
        for (int i = 0; i < kCube; ++i)
            for (int j = 0; j < kCube; ++j)
                for (int k = 0; k < kCube; ++k) size += std::fabs(image.c[i][j][k]);
        for (int fp = 0; fp < nf; ++fp)
            for (int t = 0; t < basis.terms; ++t) {
                const int ex = basis.ex[t], ey = basis.ey[t], ez = basis.ez[t];
                if (ex < 0 || ey < 0 || ez < 0 || ex >= kCube || ey >= kCube || ez >= kCube) continue;
                image.c[ex][ey][ez] -= g[fp * nf + f] * basis.coefficients[t][fp];
            }
        double residue = 0.0;
        for (int i = 0; i < kCube; ++i)
            for (int j = 0; j < kCube; ++j)
                for (int k = 0; k < kCube; ++k) residue = std::max(residue, std::fabs(image.c[i][j][k]));
        if (residue > 1e-2 * std::max(size, 1e-3)) return false;
    }
    return true;
}

// The rigid-motion flags Tx Ty Tz Rx Ry Rz of the current species.
void RigidFlags(const SpeciesRecord& species, int flags[6]) {
    for (int i = 0; i < 6; ++i) flags[i] = 0;
    if (jsymop == 3) {
        for (int i = 0; i < 6; ++i) flags[i] = species.rigid_motions[i] ? 1 : 0;
    } else if (species.table_row >= 1 && species.table_row <= 81) {
        const SpeciesRow& row = species_row_table[species.table_row];
        if (acentric_group || parity_pass == 1) RigidSetFlags(row.translations, flags);
        if (acentric_group || parity_pass == 0) RigidSetFlags(row.rotations, flags + 3);
    }
    // A rotation stays only where the structure is free to turn.
    int free[3];
    StructureRotations(free);
    for (int axis = 0; axis < 3; ++axis) flags[3 + axis] *= free[axis];
}

const char* const kAxisNames[3] = {"X", "Y", "Z"};

// The rigid motions of the flags into the first rows of block (rows of
// 3 x atoms doubles, zero on entry): a translation moves every atom along
// its axis, a rotation about axis u moves each atom by u x its position
// with the u component taken away. Small components are kept: an atom near
// the axis of a molecule turned a little off the axes moves a little, and
// without that motion the rotation would stay partly in the modes. Returns
// the number of rows written.
int RigidRows(const int rigid[6], int atoms, double* block) {
    const size_t dim = static_cast<size_t>(3 * atoms);
    int r = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (!rigid[axis]) continue;
        double* row = block + static_cast<size_t>(r++) * dim;
        for (int i = 0; i < atoms; ++i) row[3 * i + axis] = 1.0;
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (!rigid[3 + axis]) continue;
        double* row = block + static_cast<size_t>(r++) * dim;
        for (int i = 0; i < atoms; ++i) {
            double pos[3] = {genat[i].coordinates[0], genat[i].coordinates[1], genat[i].coordinates[2]};
            pos[axis] = 0.0;
            double u[3] = {0.0, 0.0, 0.0};
            u[axis] = 1.0;
            const double cross[3] = {u[1] * pos[2] - u[2] * pos[1], u[2] * pos[0] - u[0] * pos[2],
                                     u[0] * pos[1] - u[1] * pos[0]};
            for (int c = 0; c < 3; ++c) row[3 * i + c] = cross[c];
        }
    }
    return r;
}

// Whether the projection gives every unit displacement of the structure:
// the identity is the only operator, with a function that it keeps, and
// every atom is the image of an input atom.
template <typename ImageOf>
bool TakesEveryDisplacement(int ops, int nf, const double* reps, ImageOf image_of) {
    if (ops != 1 || !acentric_group || nf < 1 || std::fabs(reps[0]) <= 1e-5) return false;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (std::fabs(M(0, r, c) - (r == c ? 1.0 : 0.0)) > 1e-9) return false;
    const int atoms = std::max(0, primary_atom_count);
    std::vector<char> seen(static_cast<size_t>(atoms), 0);
    int found = 0;
    for (int a = 0; a < std::max(0, input_atom_count); ++a) {
        const int g = image_of(a, 0);
        if (g >= 1 && !seen[static_cast<size_t>(g - 1)]) {
            seen[static_cast<size_t>(g - 1)] = 1;
            ++found;
        }
    }
    return found == atoms;
}

}  // namespace

void StructureRotations(int rotations[3]) {
    int k = 0;
    for (int axis = 0; axis < 3; ++axis) k += rotated_translation_axes[axis] ? 1 : 0;
    for (int axis = 0; axis < 3; ++axis) {
        const int flag = rotated_translation_axes[axis] ? 1 : 0;
        rotations[axis] = (k == 0 || k == 3) ? flag : (k == 2 ? 1 - flag : 0);
    }
}

int TrigonalHexagonalGroup() {
    return ((point_group_number >= 5 && point_group_number <= 27) || jsymop == 3) && point_group_number % 2 == 1
               ? 1
               : 0;
}

bool BuiltByMonomials(int trigonal_hexagonal) { return jsymop != 3 && !trigonal_hexagonal; }

bool MapsEachAxisOntoOneAxis(const double m[3][3]) {
    for (int i = 0; i < 3; ++i) {
        int in_row = 0, in_column = 0;
        for (int j = 0; j < 3; ++j) {
            in_row += std::fabs(m[i][j]) >= 1e-5 ? 1 : 0;
            in_column += std::fabs(m[j][i]) >= 1e-5 ? 1 : 0;
        }
        if (in_row != 1 || in_column != 1) return false;
    }
    return true;
}

int RigidMotionCount() {
    const int atoms = std::max(0, primary_atom_count);
    const int dim = 3 * atoms;
    if (dim == 0) return 0;
    int rigid[6] = {1, 1, 1, 0, 0, 0};
    StructureRotations(rigid + 3);
    std::vector<double> block(static_cast<size_t>(6) * dim, 0.0), work(static_cast<size_t>(dim));
    int rows = RigidRows(rigid, atoms, block.data());
    // A motion that vanishes (a rotation about the line of a linear
    // molecule) or repeats others drops out.
    if (rows > 0) OrthonormalizeCoordinates(work.data(), block.data(), dim, rows, 0);
    return rows;
}

// ---------------------------------------------------------------------------
// BuildSymmetryCoordinates
// ---------------------------------------------------------------------------

void BuildSymmetryCoordinates(const SymmetryListing& listing) {
    const int atoms = std::max(0, primary_atom_count);
    const int dim = 3 * atoms;
    cartesian_coordinate_count = dim;
    species_coordinate_count = 0;
    species_unfit_operator = 0;
    species_block_whole = false;
    if (current_species < 1 || current_species > kMaxSpecies || dim == 0) return;
    SpeciesRecord& species = species_table[current_species];

    // Operators whose representation is built; their inverted partners
    // follow them, in a whole list as in a half list with its copies.
    int ops = std::max(0, ProperOperatorCount());
    ops = std::min(ops, acentric_group ? kMaxSymops : kMaxSymops / 2);

    // Basis and rigid motions.
    SpeciesBasis basis;
    if (jsymop == 3) {
        basis.functions = std::clamp(species.function_count, 0, kMaxSpeciesFunctions);
        basis.terms = std::clamp(species.term_count, 0, kMaxSpeciesTerms);
        for (int t = 0; t < basis.terms; ++t) {
            basis.ex[t] = species.exponent_x[t];
            basis.ey[t] = species.exponent_y[t];
            basis.ez[t] = species.exponent_z[t];
            for (int f = 0; f < basis.functions; ++f) basis.coefficients[t][f] = species.coefficients[t][f];
        }
    } else {
        const int row = species.table_row;
        if (row < 1 || row > 81 || !BuiltInBasis(species_row_table[row].basis_type, basis)) return;
        species.function_count = basis.functions;
    }
    const int nf = basis.functions;
    const int nt = basis.terms;
    if (nf < 1 || nt < 1) return;

    int rigid[6];
    RigidFlags(species, rigid);
    int rigid_rows = 0;
    for (int i = 0; i < 6; ++i) rigid_rows += rigid[i];

    const bool polynomial = jsymop == 3 || (point_group_number == 15 && species_loop_index == 2);
    // z maps only onto +-z in the trigonal and hexagonal groups: the exact
    // expansion of the polynomial method serves them as well.
    const bool monomial = !polynomial && !hexagonal_point_group;

    FILE* out = listing.file;
    const bool list_reps = out && !listing.skip_species_representations;
    const bool list_coords = out && !listing.skip_symmetry_coordinates;
    if (list_reps || list_coords) {
        std::fprintf(out, "\n Species %-.5s Degeneracy: %d, %d  Functions %d Terms   Trans, Rot.: %d %d %d %d %d %d\n",
                     current_species_name.c_str(), current_species_degeneracy, nf, nt, rigid[0], rigid[1],
                     rigid[2], rigid[3], rigid[4], rigid[5]);
    }
    if (list_reps) {
        std::fprintf(out, "\n  Exponents:");
        for (int t = 0; t < nt; ++t) std::fprintf(out, "  %4d%4d%4d", basis.ex[t], basis.ey[t], basis.ez[t]);
        std::fprintf(out, "\n");
        std::fprintf(out, "\n Coefficient Matrix: \n");
        for (int f = 0; f < nf; ++f)
            for (int t = 0; t < nt; ++t) PrintRealWrapped(out, "%8.3f", basis.coefficients[t][f], t + 1, nt, 10, true);
        std::fprintf(out, "\n Representations \n");
    }

    // Terms selected to read the functions back from an image, and the
    // inverse of their coefficients.
    int p[kMaxSpeciesFunctions];
    for (int i = 0; i < nf; ++i) p[i] = i;
    if (nf == 2) {
        if (basis.coefficients[0][0] == 0.0 && basis.coefficients[0][1] == 0.0) {
            p[0] = 1;
            p[1] = 2;
        } else if (basis.coefficients[1][0] == 0.0 && basis.coefficients[1][1] == 0.0) {
            p[1] = 2;
        }
    }
    double inverse[kMaxSpeciesFunctions * kMaxSpeciesFunctions] = {};   // by columns
    bool usable = true;
    for (int i = 0; i < nf; ++i) usable = usable && p[i] < nt;
    if (!usable) {
        ShowError("Determinant = zero");
    } else if (nf == 1) {
        const double k = basis.coefficients[p[0]][0];
        if (std::fabs(k) < 0.0001) ShowError("Determinant = zero");
        inverse[0] = k != 0.0 ? 1.0 / k : 0.0;
    } else {
        for (int i = 0; i < nf; ++i)
            for (int j = 0; j < nf; ++j) inverse[nf * j + i] = basis.coefficients[p[i]][j];
        double determinant = 0.0;
        InvertMatrix(inverse, nf, determinant);
        if (std::fabs(determinant) < 0.0001) ShowError("Determinant = zero");
    }

    // Representation matrices: reps[(op * nf + f') * nf + f] = G_op[f'][f].
    std::vector<double> reps(static_cast<size_t>(ops) * nf * nf, 0.0);
    std::vector<Cube> cubes(3);
    double rep[kMaxSpeciesTerms];
    for (int op = 0; op < ops; ++op) {
        if (list_reps) std::fprintf(out, "\n");
        for (int f = 0; f < nf; ++f) {
            if (monomial)
                MonomialImage(op, basis, f, rep, list_reps ? out : nullptr);
            else
                PolynomialImage(op, basis, f, rep, cubes[0], cubes[1], cubes[2]);
            double* g = &reps[static_cast<size_t>(op) * nf * nf];
            for (int fp = 0; fp < nf; ++fp) {
                double v = 0.0;
                if (usable)
                    for (int i = 0; i < nf; ++i) v += inverse[nf * i + fp] * rep[p[i]];
                g[fp * nf + f] = v;
            }
            if (list_reps) {
                std::fprintf(out, "    %3d  ", op + 1);
                for (int fp = 0; fp < nf; ++fp) std::fprintf(out, "%13.5e", g[fp * nf + f]);
                std::fprintf(out, "\n");
            }
        }
        // The functions of a built-in species are all partners of one
        // species; a symmetry file may give only its first function in
        // full, the others serving to read the partners off their terms.
        if (usable && jsymop != 3 && species_unfit_operator == 0 &&
            !RepresentationFits(op, basis, &reps[static_cast<size_t>(op) * nf * nf], cubes[0], cubes[1], cubes[2]))
            species_unfit_operator = OperatorTextLine(op);
    }

    // Projection of the unit displacements of every input atom: each row
    // that comes out is listed and, with store set, kept.
    const int input_count = std::max(0, input_atom_count);
    const size_t max_rows = static_cast<size_t>(rigid_rows) + static_cast<size_t>(nf) * 3 * input_count;
    std::vector<double> work(dim, 0.0);
    if (list_coords) std::fprintf(out, "\n Symmetry Coordinates\n");
    const double sign = parity_pass == 1 ? -1.0 : 1.0;
    const int image_limit = std::min<int>(kMaxAtomImages, acentric_group ? ops : 2 * ops);
    auto image_of = [&](int atom, int op) -> int {
        if (op >= image_limit) return 0;
        const int g = input_atoms[atom].images[op];
        return (g >= 1 && g <= atoms) ? g : 0;
    };
    const auto project = [&](bool store) {
        int rows = rigid_rows;
        for (int a = 0; a < input_count; ++a) {
            for (int d = 1; d <= 3; ++d) {
                std::fill(work.begin(), work.end(), 0.0);
                for (int f = 0; f < nf; ++f) {
                    for (int op = 0; op < ops; ++op) {
                        const double weight = reps[(static_cast<size_t>(op) * nf + f) * nf + 0];
                        if (weight == 0.0) continue;
                        if (const int g = image_of(a, op)) {
                            for (int c = 1; c <= 3; ++c) work[3 * (g - 1) + c - 1] += weight * M(op, d, c);
                        }
                        if (!acentric_group) {
                            if (const int g = image_of(a, op + ops)) {
                                for (int c = 1; c <= 3; ++c)
                                    work[3 * (g - 1) + c - 1] += sign * weight * M(op + ops, d, c);
                            }
                        }
                    }
                    bool nonzero = false;
                    for (double v : work) nonzero = nonzero || std::fabs(v) > 1e-5;
                    if (!nonzero || static_cast<size_t>(rows) >= max_rows) continue;
                    if (store) std::copy(work.begin(), work.end(), symmetry_block.begin() + static_cast<size_t>(rows) * dim);
                    ++rows;
                    if (list_coords) {
                        std::fprintf(out, "R-Element %3d%3d  Atom %5d %s\n", 1, f + 1, a + 1, kAxisNames[d - 1]);
                        int shown = 0, total = 0;
                        for (double v : work) total += std::fabs(v) > 1e-5 ? 1 : 0;
                        for (int e = 0; e < dim; ++e) {
                            if (std::fabs(work[e]) <= 1e-5) continue;
                            const int atom = e / 3;
                            std::fprintf(out, "%7.3f %s %3d %-6s*", work[e], kAxisNames[e % 3], atom + 1,
                                         genat[atom].label);
                            ++shown;
                            if (shown % 4 == 0 || shown == total) std::fprintf(out, "\n");
                        }
                    }
                }
            }
        }
        return rows;
    };

    // A structure without symmetry: the species takes every displacement,
    // and its coordinates are the Cartesian ones without the rigid motions.
    // Only the rigid motions are kept; the solver needs nothing else.
    if (!general_solver_only && TakesEveryDisplacement(ops, nf, reps.data(), image_of)) {
        if (list_coords) project(false);
        symmetry_block.assign(static_cast<size_t>(std::max(rigid_rows, 1)) * dim, 0.0);
        int live = RigidRows(rigid, atoms, symmetry_block.data());
        if (live > 0) OrthonormalizeCoordinates(work.data(), symmetry_block.data(), dim, live, 0, true);
        species_coordinate_count = dim - live;
        species_block_whole = true;
        return;
    }

    symmetry_block.assign(max_rows * dim, 0.0);
    int n = project(true);
    RigidRows(rigid, atoms, symmetry_block.data());
    if (n > 0) OrthonormalizeCoordinates(work.data(), symmetry_block.data(), dim, n, rigid_rows);
    else n = 0;
    species_coordinate_count = n;
}

// ---------------------------------------------------------------------------
// Orthonormalisation
// ---------------------------------------------------------------------------

void OrthonormalizeCoordinates(double* work, double* block, int dimension, int& count, int rigid_rows,
                               bool keep_small) {
    if (count <= 0 || dimension <= 0) {
        count = std::max(0, count);
        return;
    }
    const size_t dim = static_cast<size_t>(dimension);
    const double tol = 1e-9 / std::sqrt(static_cast<double>(dimension));
    auto row = [&](int i) { return block + static_cast<size_t>(i) * dim; };
    auto dot = [&](const double* a, const double* b) {
        double s = 0.0;
        for (size_t e = 0; e < dim; ++e) s += a[e] * b[e];
        return s;
    };
    // Rows that came out zero take no part in later projections.
    std::vector<char> live(static_cast<size_t>(count), 0);
    std::vector<double> coefficient(static_cast<size_t>(count), 0.0);
    {
        double* r0 = row(0);
        const double norm = std::sqrt(dot(r0, r0));
        const double scale = norm > 0.0 ? 1.0 / norm : 0.0;
        for (size_t e = 0; e < dim; ++e) r0[e] *= scale;
        live[0] = norm > 0.0;
    }
    for (int i = 1; i < count; ++i) {
        double* ri = row(i);
        // Classical Gram-Schmidt against the earlier rows; taken again when
        // the row lost most of its length, so that the rows stay orthogonal
        // to working precision.
        const double before = dot(ri, ri);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1 && dot(ri, ri) > 0.25 * before) break;
            std::copy(ri, ri + dim, work);
            for (int j = 0; j < i; ++j) coefficient[j] = live[j] ? dot(work, row(j)) : 0.0;
            for (int j = 0; j < i; ++j) {
                if (coefficient[j] == 0.0) continue;
                const double* rj = row(j);
                const double cj = coefficient[j];
                for (size_t e = 0; e < dim; ++e) ri[e] -= cj * rj[e];
            }
        }
        const double squared = dot(ri, ri);
        const double scale = squared > 1e-5 ? 1.0 / std::sqrt(squared) : 0.0;
        bool any = false;
        for (size_t e = 0; e < dim; ++e) {
            ri[e] *= scale;
            if (!keep_small && std::fabs(ri[e]) < tol) ri[e] = 0.0;
            any = any || ri[e] != 0.0;
        }
        live[i] = any;
    }
    // Keep the non-rigid rows that are left, in order.
    int kept = 0;
    for (int i = std::max(0, rigid_rows); i < count; ++i) {
        const double* ri = row(i);
        bool any = false;
        for (size_t e = 0; e < dim && !any; ++e) any = std::fabs(ri[e]) > tol;
        if (!any) continue;
        if (kept != i) std::copy(ri, ri + dim, row(kept));
        ++kept;
    }
    if (kept < count) count = kept;
}
