// Atom generation: the primary atoms of a cell or molecule from the input
// atoms, the symmetry operators and the lattice translations.
#include "run/generated_atoms.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "base/utilities.h"
#include "model/siesta_cell.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/listing_options.h"
#include "run/run_settings.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/cell_check.h"
#include "symmetry/crystal_system.h"
#include "symmetry/spacegroup_kit.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

GrowableTable<GeneratedAtom> genat;
GrowableTable<int> iprim;
int primary_atom_count = 0;
int nrvs_active_atom_count = 0;
int rotated_translation_axes[3] = {1, 1, 1};

double view_orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
double lattice_orientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double fractional_matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double primitive_cell_vectors[3][3] = {};
double primitive_translations[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double primitive_translations_inverse[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
double hexagonal_symop_matrices[192][3][3] = {};

int isolated_molecule = 1;
int hexagonal_axes = 0;

int unit_cell_atom_count = 0;
int fc_first_atom = 0, fc_last_atom = 0;

namespace {

using Mat = double[3][3];

const char* const kSeparator = "\n------------------------------------\n\n";

// Primitive translations per centring 1..7 (P A B C F I R): vectors 1, 2, 3.
const double kCentringVectors[8][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, 0.5, 0.5}, {0, -0.5, 0.5}},
    {{0.5, 0, 0.5}, {0, 1, 0}, {-0.5, 0, 0.5}},
    {{0.5, -0.5, 0}, {0.5, 0.5, 0}, {0, 0, 1}},
    {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}},
    {{-0.5, 0.5, 0.5}, {0.5, -0.5, 0.5}, {0.5, 0.5, -0.5}},
    {{2.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}, {-1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}, {-1.0 / 3.0, -2.0 / 3.0, 1.0 / 3.0}},
};

// The motion file has always carried the fractions rounded to five places
// (0.66667): it keeps them so; the calculation takes the exact ones.
double AsStoredBefore(double fraction)
{
    return std::round(fraction * 1e5) / 1e5;
}

// Candidate lattice multipliers of an axis with translations, in search order.
const int kCandidates[9] = {0, 1, -1, 2, -2, 3, -3, 4, -4};

constexpr double kMergeTolerance = 0.0002;
constexpr double kWrapHigh = 0.99999;
// An image on the near face of the primitive cell can come out a rounding
// below it, and then at 1 exactly one cell on: it lies on the near face.
constexpr double kFaceRounding = 1e-12;
constexpr double kMatrixZero = 0.00001;
// Records set aside for primary and for secondary atoms at most, before the
// tables grow on demand.
constexpr double kMaxReservedAtoms = 1.0e6;

void Copy(const Mat from, Mat to) { std::memcpy(to, from, sizeof(Mat)); }

void SetIdentity(Mat m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

// out = a b
void Multiply(const Mat a, const Mat b, Mat out)
{
    Mat t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += a[r][k] * b[k][c];
            t[r][c] = s;
        }
    Copy(t, out);
}

// inverse = m^-1; false when m is singular.
bool Invert(const Mat m, Mat inverse)
{
    // The inverter stores by columns; handing it a row-major matrix inverts
    // the transpose, which read back row-major is the inverse itself.
    double work[9];
    std::memcpy(work, m, sizeof work);
    double det = 0.0;
    InvertMatrix(work, 3, det);
    if (det == 0.0) {
        SetIdentity(inverse);
        return false;
    }
    std::memcpy(inverse, work, sizeof work);
    return true;
}

// k^-1 r k with tiny elements cleared.
void Conjugate(const Mat k_inverse, const Mat r, const Mat k, Mat out)
{
    Mat t;
    Multiply(k_inverse, r, t);
    Multiply(t, k, out);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(out[i][j]) < kMatrixZero) out[i][j] = 0.0;
}

void RotateLattice(Mat m)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (pre_rotation_angles[axis] == 0.0) continue;
        const double phi = pre_rotation_angles[axis] * deg_to_rad;
        const double c = std::cos(phi), s = std::sin(phi);
        Mat turn;
        if (axis == 0) {
            const Mat t = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
            Copy(t, turn);
        } else if (axis == 1) {
            const Mat t = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
            Copy(t, turn);
        } else {
            const Mat t = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
            Copy(t, turn);
        }
        Multiply(m, turn, m);
    }
}

// The Cartesian axes of the hexagonal frame of a trigonal or hexagonal
// group on an orthogonal cell of edges a, b, c, turned by the
// pre-calculation rotations: h turned, and h0 unturned.
void HexagonalFrame(double a, double b, double c, Mat h0, Mat h)
{
    const Mat frame = {{0.8660254 * a, -0.5 * a, 0.0}, {0.0, b, 0.0}, {0.0, 0.0, c}};
    Copy(frame, h0);
    Copy(frame, h);
    RotateLattice(h);
}

bool AnyRotation()
{
    return pre_rotation_angles[0] != 0.0 || pre_rotation_angles[1] != 0.0 || pre_rotation_angles[2] != 0.0;
}

// Two positions (cell fractions) are one site when they differ by less than
// the merge tolerance in every component, after the difference is reduced by
// whole primitive translations along the periodic axes: images on opposite
// faces of the cell are the same atom.
bool SameSite(const double* a, const double* b, const int translated[3])
{
    double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double t[3] = {0.0, 0.0, 0.0};
    bool shift = false;
    for (int j = 0; j < 3; ++j) {
        if (!translated[j]) continue;
        double z = 0.0;
        for (int k = 0; k < 3; ++k) z += primitive_translations_inverse[j][k] * d[k];
        t[j] = std::floor(z + 0.5);
        shift = shift || t[j] != 0.0;
    }
    if (shift)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) d[k] -= primitive_translations[k][j] * t[j];
    return std::fabs(d[0]) <= kMergeTolerance && std::fabs(d[1]) <= kMergeTolerance &&
           std::fabs(d[2]) <= kMergeTolerance;
}

void CopyLabel(char* to, const std::string& from)
{
    std::snprintf(to, 8, "%.*s", kMaxAtomLabel, from.c_str());
}

}  // namespace

void CellLatticeMatrix(double a, double b, double c, double alpha, double beta, double gamma, double lattice[3][3])
{
    const double ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma), sa = std::sin(alpha);
    const double x = std::sqrt(std::fmax(0.0, 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg)) / sa;
    const double y = (cg - ca * cb) / sa;
    lattice[0][0] = a * x;
    lattice[0][1] = a * y;
    lattice[0][2] = a * cb;
    lattice[1][0] = 0.0;
    lattice[1][1] = b * sa;
    lattice[1][2] = b * ca;
    lattice[2][0] = 0.0;
    lattice[2][1] = 0.0;
    lattice[2][2] = c;
}

bool GenerateAtoms(int listing, double lattice[3][3], FILE* out, FILE* motion)
{
    FILE* const list = listing ? out : nullptr;
    const bool echo_input = list && !ListingOptions.skip_input_data;
    const int translated[3] = {no_translation_a ? 0 : 1, no_translation_b ? 0 : 1, no_translation_c ? 0 : 1};
    // A zero value stands for its default before any lattice is built from
    // the cell (a zero angle would divide by sin 0); a cell typed into the
    // editor since the model was read is checked here too.
    ApplyCellDefaults();
    if (!CheckModelCell()) return false;
    Mat l;
    Mat h, h0_inverse;
    SetIdentity(h);
    SetIdentity(h0_inverse);

    if (siesta_fixed_orientation) {
        // Fixed orientation: the imported cell vectors as they are.
        SetIdentity(primitive_translations);
        SetIdentity(primitive_translations_inverse);
        Copy(siesta_cell_vectors, l);
        Copy(siesta_cell_vectors, lattice_orientation);
        Copy(siesta_cell_inverse, fractional_matrix);
        hexagonal_axes = 0;
    } else {
        CellLatticeMatrix(cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma, l);

        const int centring = lattice_centring >= 1 && lattice_centring <= 7 ? lattice_centring : 1;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) primitive_translations[k][i] = kCentringVectors[centring][i][k];
        if (listing && motion && write_modes_text) {
            for (int r = 0; r < 3; ++r) {
                std::fprintf(motion, " %f %f %f", AsStoredBefore(primitive_translations[r][0]),
                             AsStoredBefore(primitive_translations[r][1]), AsStoredBefore(primitive_translations[r][2]));
                std::fprintf(motion, "\n");
            }
        }
        if (echo_input && !isolated_molecule) {
            std::fprintf(list, "\n Bravais Cell Type: %s\n\n Primitive Unit-Cell Vectors\n\n", lattice_letter);
            for (int i = 0; i < 3; ++i)
                std::fprintf(list, "  %10.5f %10.5f %10.5f \n", primitive_translations[0][i],
                             primitive_translations[1][i], primitive_translations[2][i]);
        }
        Invert(primitive_translations, primitive_translations_inverse);

        if (echo_input) {
            std::fprintf(list, "%s Input Atoms\n No.  Label   Type       Coordinates\n\n", kSeparator);
            for (int n = 0; n < input_atom_count; ++n) {
                const InputAtom& in = input_atoms[n];
                std::fprintf(list, " %3d  %-6s  %3d  %12.5f%12.5f%12.5f\n", n + 1, in.label.c_str(), in.type, in.x,
                             in.y, in.z);
            }
            std::fprintf(list, "%s Atom Types\n  No.  Type No.     Mass     Charge\n\n", kSeparator);
            for (int t = 0; t < atom_type_count; ++t) {
                const AtomType& at = atom_types[t];
                std::fprintf(list, " %3d     %3d     %8.3f     %4.1f\n", t + 1, at.type_number, at.mass, at.charge);
            }
        }

        if (hexagonal_axes) {
            Mat h0;
            HexagonalFrame(cell_a, cell_b, cell_c, h0, h);
            Invert(h0, h0_inverse);
            for (int s = 0; s < symop_count && s < kMaxSymops; ++s)
                Conjugate(h0_inverse, symop_rotation[s].m, h0, hexagonal_symop_matrices[s]);
        }

        if (AnyRotation()) {
            RotateLattice(l);
            if (!rotate_translation_flags) {
                const int closed[3] = {no_translation_a, no_translation_b, no_translation_c};
                double v[3] = {0.0, 0.0, 0.0};
                for (int k = 0; k < 3; ++k)
                    for (int j = 0; j < 3; ++j) v[j] += closed[k] * l[k][j];
                for (int j = 0; j < 3; ++j) rotated_translation_axes[j] = std::fabs(v[j]) > 0.001 ? 1 : 0;
                if (echo_input)
                    std::fprintf(list, "\n Use lattice vectors (After Rotation): %4d%4d%4d\n",
                                 1 - rotated_translation_axes[0], 1 - rotated_translation_axes[1],
                                 1 - rotated_translation_axes[2]);
            }
        }
        Copy(l, lattice_orientation);
        Invert(l, fractional_matrix);
    }

    // Cartesian operator matrices (a Cartesian symmetry file brings its own).
    if (jsymop != 3) {
        Mat k, k_inverse;
        if (hexagonal_axes) {
            Copy(h, k);
        } else {
            Copy(l, k);
        }
        Invert(k, k_inverse);
        for (int s = 0; s < symop_count && s < kMaxSymops; ++s)
            Conjugate(k_inverse, symop_rotation[s].m, k, cartesian_symop_matrices[s]);
        if (list && !ListingOptions.skip_symmetry_matrices) {
            std::fprintf(list, "%s Symmetry Matrices (Cartesian): \n\n", kSeparator);
            for (int s = 0; s < symop_count && s < kMaxSymops; ++s) {
                const auto& m = cartesian_symop_matrices[s];
                for (int j = 0; j < 3; ++j) std::fprintf(list, "     %13.5e %13.5e %13.5e\n", m[0][j], m[1][j], m[2][j]);
                std::fprintf(list, "\n");
            }
        }
    }

    rotated_translation_axes[0] = no_translation_a;
    rotated_translation_axes[1] = no_translation_b;
    rotated_translation_axes[2] = no_translation_c;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) lattice[r][c] = l[r][c];

    // Room for the atoms: every input atom gives at most one primary atom per
    // operator, whatever the size of the cell. The secondary atoms lie about
    // the surface of that many atoms. Both are bounded; the tables grow
    // beyond them as atoms are made.
    const double operators = symop_count > 0 ? symop_count : 1;
    const double atoms = std::fmin(static_cast<double>(input_atom_count) * operators, kMaxReservedAtoms);
    double secondary = 0.0;
    if (no_translation_a && no_translation_b && no_translation_c) {
        secondary = 0.0;
    } else if (no_translation_a || no_translation_b || no_translation_c) {
        secondary = atoms / 2.0;
    } else {
        const double side = std::cbrt(atoms);
        secondary = 6.0 * side + 3.0 * side * side + 4.25;
    }
    secondary = std::fmin(secondary, kMaxReservedAtoms);
    const int atom_estimate = static_cast<int>(atoms);
    const int secondary_estimate = static_cast<int>(secondary);
    genat.Free();
    if (!GrowArray(genat, atom_estimate + secondary_estimate, "genat")) return false;
    iprim.Free();
    if (!GrowArray(iprim, secondary_estimate, "iprim")) return false;

    // No image of an earlier model's operators stays behind.
    for (int n = 0; n < input_atom_count; ++n) {
        input_atoms[n].image_count = 0;
        input_atoms[n].images.fill(0);
    }
    primary_atom_count = 0;
    nrvs_active_atom_count = 0;
    bool redundant_found = false;
    bool complete = true;

    for (int n = 0; n < input_atom_count; ++n) {
        InputAtom& in = input_atoms[n];
        in.redundant = 0;
        const double u[3] = {in.x, in.y, in.z};
        for (int s = 0; s < symop_count && s < kMaxSymops && s < kMaxAtomImages; ++s) {
            const auto& rot = hexagonal_axes ? hexagonal_symop_matrices[s] : symop_rotation[s].m;
            double x[3];
            for (int i = 0; i < 3; ++i) {
                x[i] = symop_translation[i][s];
                for (int k = 0; k < 3; ++k) x[i] += rot[k][i] * u[k];
            }

            // The lattice translation that brings the image into the primitive cell.
            double y[3] = {x[0], x[1], x[2]};
            double z[3] = {0.0, 0.0, 0.0};
            bool inside = false;
            const int na = translated[0] ? 9 : 1, nb = translated[1] ? 9 : 1, nc = translated[2] ? 9 : 1;
            for (int ia = 0; ia < na && !inside; ++ia)
                for (int ib = 0; ib < nb && !inside; ++ib)
                    for (int ic = 0; ic < nc && !inside; ++ic) {
                        const double t[3] = {static_cast<double>(kCandidates[ia]),
                                             static_cast<double>(kCandidates[ib]),
                                             static_cast<double>(kCandidates[ic])};
                        for (int j = 0; j < 3; ++j) {
                            y[j] = x[j];
                            for (int i = 0; i < 3; ++i)
                                if (translated[i]) y[j] += t[i] * primitive_translations[j][i];
                        }
                        for (int j = 0; j < 3; ++j) {
                            z[j] = 0.0;
                            for (int k = 0; k < 3; ++k) z[j] += primitive_translations_inverse[j][k] * y[k];
                        }
                        inside = true;
                        for (int j = 0; j < 3; ++j)
                            if (translated[j] && (z[j] < -kFaceRounding || z[j] >= 1.0)) inside = false;
                    }
            if (!inside) {
                if (list) std::fprintf(list, "\n *** Atom %d - Sym. elem. %d not in cell", n + 1, s + 1);
                ShowMessage("Atom not in cell", "Error");
                continue;
            }
            // An image on the far face of the primitive cell goes to the near
            // face, so that images of one atom compare equal. Done in
            // primitive coordinates: wrapping the cell coordinates of a
            // centred lattice could move the atom out of the primitive cell.
            for (int j = 0; j < 3; ++j)
                if (translated[j] && z[j] > kWrapHigh)
                    for (int k = 0; k < 3; ++k) y[k] -= primitive_translations[k][j];

            int match = 0;
            for (int r = 0; r < primary_atom_count && !match; ++r)
                if (SameSite(genat[r].coordinates, y, translated)) match = r + 1;
            if (match) {
                if (genat[match - 1].source != n + 1) {
                    in.redundant = 1;
                    redundant_found = true;
                }
                in.images[s] = match;
                continue;
            }

            const int type_index = FindAtomType(in.type);
            if (type_index == 0) {
                // No atom is made for an unknown type: the run must not go on
                // with a half-made atom.
                char text[96];
                std::snprintf(text, sizeof text, "Error - type of input atom number %d not found in Atom Types list",
                              n + 1);
                ShowMessage(text, "Error");
                if (list) std::fprintf(list, "\n ** %s\n", text);
                complete = false;
                break;
            }
            const int m = primary_atom_count + 1;
            if (m > genat.capacity() && !GrowArray(genat, genat.capacity(), "genat")) {
                complete = false;
                n = input_atom_count;
                break;
            }
            GeneratedAtom& g = genat[m - 1];
            g = GeneratedAtom{};
            for (int k = 0; k < 3; ++k) g.coordinates[k] = g.fractional[k] = y[k];
            g.type_number = in.type;
            g.type_index = type_index;
            g.source = n + 1;
            CopyLabel(g.label, in.label);
            if (in.type % 100 == NrvsParameters.active_atom_type) ++nrvs_active_atom_count;
            primary_atom_count = m;
            genat.count = m;
            in.images[s] = m;
            ++in.image_count;
        }
    }
    genat.count = primary_atom_count;

    if (redundant_found && AskQuestion("Redundant input atoms found - remove?", "", wxOK | wxCANCEL) == wxOK) {
        for (int n = input_atom_count - 1; n >= 0; --n)
            if (input_atoms[n].redundant) input_atoms.RemoveAt(n);
    }
    return complete;
}

int PrimaryAtomImage(int op, int atom)
{
    if (op < 0 || op >= symop_count || op >= kMaxSymops || atom < 0 || atom >= primary_atom_count ||
        atom >= genat.count)
        return -1;
    const int translated[3] = {no_translation_a ? 0 : 1, no_translation_b ? 0 : 1, no_translation_c ? 0 : 1};
    const auto& rot = hexagonal_axes ? hexagonal_symop_matrices[op] : symop_rotation[op].m;
    const double* u = genat[atom].fractional;
    double x[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = symop_translation[i][op];
        for (int k = 0; k < 3; ++k) x[i] += rot[k][i] * u[k];
    }
    for (int r = 0; r < primary_atom_count; ++r)
        if (SameSite(genat[r].fractional, x, translated)) return r;
    return -1;
}

bool PlannedCartesianOperators(std::vector<std::array<std::array<double, 3>, 3>>& matrices)
{
    matrices.clear();
    Mat l;
    if (siesta_fixed_orientation) {
        Copy(siesta_cell_vectors, l);
    } else {
        // The cell as the generation takes it: a zero value stands for its default.
        const double a = cell_a != 0.0 ? cell_a : 1.0, b = cell_b != 0.0 ? cell_b : 1.0, c = cell_c != 0.0 ? cell_c : 1.0;
        const double right = 90.0 * deg_to_rad;
        if (CheckTrigonalAxes(false)) {
            // The generation works such a group in its hexagonal frame.
            Mat h0;
            HexagonalFrame(a, b, c, h0, l);
        } else {
            CellLatticeMatrix(a, b, c, cell_alpha != 0.0 ? cell_alpha : right, cell_beta != 0.0 ? cell_beta : right,
                              cell_gamma != 0.0 ? cell_gamma : right, l);
            if (AnyRotation()) RotateLattice(l);
        }
        for (const auto& row : l)
            for (double v : row)
                if (!std::isfinite(v)) return false;
    }
    Mat l_inverse;
    if (!Invert(l, l_inverse)) return false;
    const int count = std::min(symop_text_count, kMaxSymops);
    for (int i = 0; i < count; ++i) {
        char text[kSymopTextWidth];
        std::memcpy(text, symop_text[i].text, sizeof text);
        text[kSymopTextWidth - 1] = '\0';
        for (char& ch : text)
            if (ch == ';') ch = ' ';
        SeitzMx op;
        if (ParseSymXYZ(text, &op, 12) != 0) continue;
        Mat r, out;
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3; ++k) r[k][row] = op.r[3 * row + k];
        Conjugate(l_inverse, r, l, out);
        std::array<std::array<double, 3>, 3> m;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) m[row][col] = out[row][col];
        matrices.push_back(m);
    }
    return true;
}

bool AllocGeneratedAtomBuffer()
{
    const int n = primary_atom_count;
    std::vector<GeneratedAtom> cell;
    try {
        cell.assign(genat.begin(), genat.begin() + n);
    } catch (const std::bad_alloc&) {
        ShowMessage("Buffer allocation for generated atoms FAILED", "Message");
        return false;
    }
    const int added[3] = {supercell_added_a, supercell_added_b, supercell_added_c};
    const int closed[3] = {no_translation_a, no_translation_b, no_translation_c};
    int low[3], high[3], cells = 1;
    for (int d = 0; d < 3; ++d) {
        const int k = closed[d] || added[d] <= 0 ? 0 : added[d];
        low[d] = -k;
        high[d] = k;
        cells *= 2 * k + 1;
    }
    unit_cell_atom_count = n;
    const int total = n * cells;
    if (total > genat.capacity() && !GrowArray(genat, total, "genat")) return false;
    int made = 0;
    for (int m = low[0]; m <= high[0]; ++m)
        for (int u = low[1]; u <= high[1]; ++u)
            for (int w = low[2]; w <= high[2]; ++w) {
                if (m == 0 && u == 0 && w == 0) {
                    fc_first_atom = made;
                    fc_last_atom = made + n - 1;
                }
                for (int i = 0; i < n; ++i) {
                    GeneratedAtom g = cell[static_cast<size_t>(i)];
                    for (int k = 0; k < 3; ++k) {
                        g.coordinates[k] += m * primitive_translations[k][0] + u * primitive_translations[k][1] +
                                            w * primitive_translations[k][2];
                        g.fractional[k] = g.coordinates[k];
                    }
                    genat[made++] = g;
                }
            }
    primary_atom_count = total;
    genat.count = total;
    saved_no_translation[0] = no_translation_a;
    saved_no_translation[1] = no_translation_b;
    saved_no_translation[2] = no_translation_c;
    no_translation_a = no_translation_b = no_translation_c = 1;
    return true;
}
