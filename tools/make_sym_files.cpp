// Writes the Cartesian symmetry files (.sym) of the non-crystallographic
// point groups that the point-group dialog offers, from their generators and
// standard character tables.
//
//   g++ -O2 -std=c++17 tools/make_sym_files.cpp -o make_sym_files
//   ./make_sym_files data/SYM
//
// File layout: name, acentric flag, matrix count m, species per pass s;
// m matrices (nine numbers, row by row); three IR pairs and six Raman pairs
// (species number, component code); then per species: name, degeneracy,
// function count F, term count T, the six flags Tx Ty Tz Rx Ry Rz, T exponent
// triples and F x T coefficients. A centrosymmetric group lists the matrices
// of its acentric half; the species of both parities follow, g first.
//
// Principal axis along z; twofold axes of the dihedral groups along x; the
// mirror of the Cnv groups is the xz plane. The linear groups are given by
// their finite subgroups C8v (C-inf-v) and D8h (D-inf-h), which separate the
// species of a linear molecule exactly.
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Mat = std::array<std::array<double, 3>, 3>;
using Exp = std::array<int, 3>;
using Poly = std::map<Exp, double>;

const double kPi = std::acos(-1.0);
const double kTau = (1.0 + std::sqrt(5.0)) / 2.0;

// Plain matrix product a*b: with the column convention of Rotation, b acts first and a second.
Mat Mul(const Mat& a, const Mat& b) {
    Mat r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}
Mat Diag(double a, double b, double c) { return Mat{{{a, 0, 0}, {0, b, 0}, {0, 0, c}}}; }
// Snaps a value to the nearest integer when it lies within 1e-12, so cos(90 deg), which comes out
// near 6e-17, becomes 0. Other values, such as cos(72 deg), pass through unrounded.
double Clean(double v) {
    const double r = std::round(v);
    return std::fabs(v - r) < 1e-12 ? r : v;
}
// Rotation by angle about the unit axis u (column convention).
Mat Rotation(std::array<double, 3> u, double angle) {
    const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& x : u) x /= n;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Mat m{{{t * u[0] * u[0] + c, t * u[0] * u[1] - s * u[2], t * u[0] * u[2] + s * u[1]},
           {t * u[0] * u[1] + s * u[2], t * u[1] * u[1] + c, t * u[1] * u[2] - s * u[0]},
           {t * u[0] * u[2] - s * u[1], t * u[1] * u[2] + s * u[0], t * u[2] * u[2] + c}}};
    for (auto& row : m)
        for (double& v : row) v = Clean(v);
    return m;
}
Mat RotZ(double angle) { return Rotation({0, 0, 1}, angle); }

// Builds the whole group by multiplying each element found so far by each generator on the right
// until nothing new turns up. Inverses need no generators of their own, since in a finite group
// they are powers of an element: RotZ of 72 degrees alone yields five matrices. The identity comes
// first.
std::vector<Mat> Close(const std::vector<Mat>& gens) {
    std::vector<Mat> g{Diag(1, 1, 1)};
    // The list grows while it is being walked, so the size is read again on each pass and elements
    // are reached by index; push_back may move the storage and would invalidate an iterator.
    for (size_t i = 0; i < g.size(); ++i)
        for (const Mat& h : gens) {
            Mat p = Mul(g[i], h);
            // Cleaning each product keeps rounding errors in the zeros and ones from building up
            // over long chains of multiplications.
            for (auto& row : p)
                for (double& v : row) v = Clean(v);
            bool known = false;
            // Equality is judged by the summed absolute difference of the nine entries, because
            // the same element reached along two routes differs in its last digits.
            for (const Mat& q : g) {
                double d = 0;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) d += std::fabs(q[r][c] - p[r][c]);
                known = known || d < 1e-9;
            }
            if (!known) g.push_back(p);
            // Stops generators that do not close, for example through a wrong axis or angle, which
            // would otherwise keep the loop running. The largest group built here from its
            // generators has 60 matrices.
            if (g.size() > 192) throw std::runtime_error("group too large");
        }
    return g;
}

// ---- polynomials ----
Poly Mono(int a, int b, int c, double k = 1.0) { return Poly{{{a, b, c}, k}}; }
// Returns a + s*b and drops terms whose coefficient is within 1e-12 of zero. Other functions call
// it with an empty first argument just for this sweep, so that cancelled terms do not count as
// monomials of a function later.
Poly Add(Poly a, const Poly& b, double s = 1.0) {
    for (const auto& [e, v] : b) a[e] += s * v;
    Poly out;
    for (const auto& [e, v] : a)
        if (std::fabs(v) > 1e-12) out[e] = v;
    return out;
}
// Exponents add and coefficients multiply; products that land on the same monomial are summed
// before the sweep in Add removes those that cancelled.
Poly Times(const Poly& a, const Poly& b) {
    Poly r;
    for (const auto& [ea, va] : a)
        for (const auto& [eb, vb] : b) r[{ea[0] + eb[0], ea[1] + eb[1], ea[2] + eb[2]}] += va * vb;
    return Add(Poly{}, r);
}
// Multiplying before dividing keeps r a whole number after each step: for n = 5, k = 2 it runs 1,
// 4, 10.
double Binomial(int n, int k) {
    double r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}
// Re and Im of (x + iy)^k.
Poly P(int k) {
    Poly r;
    for (int j = 0; j <= k; j += 2) r[{k - j, j, 0}] = Binomial(k, j) * ((j / 2) % 2 ? -1 : 1);
    return r;
}
// Takes the odd powers of iy: Q(2) is 2xy and Q(3) is 3x^2y - y^3. Q(k) changes sign under y ->
// -y, so a mirror or twofold axis that flips y separates it from P(k).
Poly Q(int k) {
    Poly r;
    for (int j = 1; j <= k; j += 2) r[{k - j, j, 0}] = Binomial(k, j) * (((j - 1) / 2) % 2 ? -1 : 1);
    return r;
}
const Poly X = Mono(1, 0, 0), Y = Mono(0, 1, 0), Z = Mono(0, 0, 1);

// The image of f under matrix m: x_c -> sum_k m[k][c] x_k.
Poly Image(const Poly& f, const Mat& m) {
    Poly sum;
    for (const auto& [e, v] : f) {
        Poly t = Mono(0, 0, 0, v);
        for (int c = 0; c < 3; ++c) {
            const Poly lin = Add(Add(Mono(1, 0, 0, m[0][c]), Mono(0, 1, 0, m[1][c])), Mono(0, 0, 1, m[2][c]));
            for (int i = 0; i < e[c]; ++i) t = Times(t, lin);
        }
        sum = Add(sum, t);
    }
    return sum;
}

// ---- species ----
enum Rigid { TX = 1, TY = 2, TZ = 4, RX = 8, RY = 16, RZ = 32 };

struct Species {
    std::string name;
    // Not the same as the number of functions: a complex pair of a cyclic group has degeneracy 1
    // but two functions.
    int degeneracy;
    std::vector<Poly> functions;
    int rigid;
};

// The constructors below fill this by position in braces, so the order of the fields matters. The
// activity pairs refer to species by name, and WriteGroup turns the names into numbers.
struct Group {
    std::string file;       // without ".sym"
    std::string name;       // header name, at most 5 characters
    std::vector<Mat> ops;   // the acentric half for a centrosymmetric group
    bool centric;
    // The position in this list, counted from 1, is the species number in the file. WriteGroup
    // halves the length for a centrosymmetric group, so both parities must have equally many
    // species.
    std::vector<Species> species;   // g first, then u
    std::vector<std::pair<std::string, int>> ir;      // (species name, component)
    std::vector<std::pair<std::string, int>> raman;
};

enum { kX = 1, kY = 2, kZ = 3 };
// These values go into the file as they are, counting up from 1 to r2ZZ = 10, so reordering the
// list would change the meaning of the Raman pairs.
enum { rXX = 1, rYY, rZZ, rXY, rXZ, rYZ, rXXpYY, rXXmYY, rXXpYYpZZ, r2ZZ };

std::string Ek(int k, const char* suffix = "") { return "E" + std::to_string(k) + suffix; }

// Writes one group in the layout given at the top. The activity pairs are checked for number and
// for known species names, and the functions of a species for linear independence; a violation
// throws.
void WriteGroup(const std::string& folder, const Group& g) {
    const std::string path = folder + "/" + g.file + ".sym";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const int per_pass = static_cast<int>(g.species.size()) / (g.centric ? 2 : 1);
    std::fprintf(f, "%s %d %d %d\n", g.name.c_str(), g.centric ? 0 : 1, static_cast<int>(g.ops.size()), per_pass);
    for (const Mat& m : g.ops) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) std::fprintf(f, " %.15g", Clean(m[r][c]) == 0 ? 0.0 : Clean(m[r][c]));
        std::fprintf(f, "\n");
    }
    auto number = [&](const std::string& name) {
        for (size_t i = 0; i < g.species.size(); ++i)
            if (g.species[i].name == name) return static_cast<int>(i) + 1;
        throw std::runtime_error("no species " + name + " in " + g.file);
    };
    if (g.ir.size() != 3 || g.raman.size() != 6) throw std::runtime_error("activity pairs of " + g.file);
    for (const auto& [s, c] : g.ir) std::fprintf(f, " %d %d", number(s), c);
    std::fprintf(f, "\n");
    for (const auto& [s, c] : g.raman) std::fprintf(f, " %d %d", number(s), c);
    std::fprintf(f, "\n");
    for (const Species& s : g.species) {
        // Terms: pivots of the coefficient rows first, so that the first F
        // terms read the functions back from an image.
        std::vector<Exp> terms;
        // Collects the distinct monomials of all functions of the species; they become the columns
        // of the coefficient table.
        for (const Poly& p : s.functions)
            for (const auto& [e, v] : p) {
                bool known = false;
                for (const Exp& t : terms) known = known || t == e;
                if (!known) terms.push_back(e);
            }
        const int nf = static_cast<int>(s.functions.size());
        std::vector<std::vector<double>> rows(nf);
        for (int i = 0; i < nf; ++i)
            for (const Exp& t : terms) {
                auto it = s.functions[i].find(t);
                rows[i].push_back(it == s.functions[i].end() ? 0.0 : it->second);
            }
        // Elimination runs on a copy, because the file must hold the original coefficients; the
        // reduced ones serve just to choose the pivots.
        std::vector<std::vector<double>> work = rows;
        std::vector<int> pivots;
        // Gaussian elimination with one pivot column per function. For H the columns start as z^2,
        // y^2, x^2, xy, xz, yz. The first row 2z^2 - x^2 - y^2 takes z^2, the second, x^2 - y^2,
        // takes y^2, and the rest take xy, xz and yz. The x^2 column is left over and moves to the
        // end.
        for (int i = 0; i < nf; ++i) {
            int best = -1;
            for (size_t c = 0; c < terms.size(); ++c) {
                bool used = false;
                for (int p : pivots) used = used || p == static_cast<int>(c);
                // The margin of 1e-12 makes ties go to the earlier column, so rounding noise
                // between equal coefficients cannot change the order of the terms.
                if (!used && (best < 0 || std::fabs(work[i][c]) > std::fabs(work[i][best]) + 1e-12)) best = static_cast<int>(c);
            }
            // If nothing is left in the row after the earlier rows were subtracted, the function
            // is a combination of them, and its coefficient could not be read back from an image.
            if (best < 0 || std::fabs(work[i][best]) < 1e-9) throw std::runtime_error("dependent functions in " + s.name);
            for (int j = i + 1; j < nf; ++j) {
                const double r = work[j][best] / work[i][best];
                for (size_t c = 0; c < terms.size(); ++c) work[j][c] -= r * work[i][c];
            }
            pivots.push_back(best);
        }
        std::vector<int> order = pivots;
        for (size_t c = 0; c < terms.size(); ++c) {
            bool used = false;
            for (int p : pivots) used = used || p == static_cast<int>(c);
            if (!used) order.push_back(static_cast<int>(c));
        }
        // H with its six terms and five functions, and a name such as "Delta_g" with seven
        // characters, reach these limits exactly.
        if (terms.size() > 6 || nf > 5 || s.name.size() > 7) throw std::runtime_error("limits of " + s.name);
        const int r = s.rigid;
        // The double negation turns a masked bit such as RX = 8 into the 1 the file expects.
        std::fprintf(f, "%s %d %d %d  %d %d %d %d %d %d\n", s.name.c_str(), s.degeneracy, nf,
                     static_cast<int>(terms.size()), !!(r & TX), !!(r & TY), !!(r & TZ), !!(r & RX), !!(r & RY),
                     !!(r & RZ));
        for (int c : order) std::fprintf(f, " %d %d %d", terms[c][0], terms[c][1], terms[c][2]);
        std::fprintf(f, "\n");
        for (int i = 0; i < nf; ++i) {
            for (int c : order) std::fprintf(f, " %.15g", rows[i][c]);
            std::fprintf(f, "\n");
        }
    }
    std::fclose(f);
}

// Species of both parities from the acentric ones: g keeps the rotations,
// u the translations.
std::vector<Species> WithParity(const std::vector<Species>& base, const std::vector<std::string>& g_names,
                                const std::vector<std::string>& u_names) {
    std::vector<Species> out;
    for (size_t i = 0; i < base.size(); ++i) {
        Species s = base[i];
        s.name = g_names[i];
        s.rigid = base[i].rigid & (RX | RY | RZ);
        out.push_back(s);
    }
    for (size_t i = 0; i < base.size(); ++i) {
        Species s = base[i];
        s.name = u_names[i];
        s.rigid = base[i].rigid & (TX | TY | TZ);
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> Suffixed(const std::vector<Species>& base, const char* suffix) {
    std::vector<std::string> out;
    for (const Species& s : base) out.push_back(s.name + suffix);
    return out;
}

// Species of Cn (complex pairs as one species of degeneracy 1).
std::vector<Species> CyclicSpecies(int n) {
    std::vector<Species> s{{"A", 1, {Z}, TZ | RZ}};
    if (n % 2 == 0) s.push_back({"B", 1, {P(n / 2)}, 0});
    for (int k = 1; 2 * k < n; ++k) s.push_back({Ek(k), 1, {P(k), Q(k)}, k == 1 ? TX | TY | RX | RY : 0});
    return s;
}

// Species of Dn (twofold axis along x).
std::vector<Species> DihedralSpecies(int n) {
    std::vector<Species> s{{"A1", 1, {Mono(0, 0, 2)}, 0}, {"A2", 1, {Z}, TZ | RZ}};
    if (n % 2 == 0) {
        s.push_back({"B1", 1, {P(n / 2)}, 0});
        s.push_back({"B2", 1, {Q(n / 2)}, 0});
    }
    for (int k = 1; 2 * k < n; ++k) s.push_back({Ek(k), 2, {P(k), Q(k)}, k == 1 ? TX | TY | RX | RY : 0});
    return s;
}

// Raman pairs shared by the axial groups: xx+yy and zz belong to the totally symmetric species a,
// xz and yz to e1, and xx-yy and xy to e2. The names passed must exist in the group, otherwise
// WriteGroup throws.
const std::vector<std::pair<std::string, int>> kAxialRaman(const std::string& a, const std::string& e1,
                                                            const std::string& e2) {
    return {{a, rXXpYY}, {a, rZZ}, {e1, rXZ}, {e1, rYZ}, {e2, rXXmYY}, {e2, rXY}};
}

// Needs n of at least 5, because E2 exists just for 4 < n and the Raman pairs refer to it. The
// same holds for Cnv, Cnh and Dn.
Group Cn(int n) {
    Group g{"C" + std::to_string(n), "C" + std::to_string(n), Close({RotZ(2 * kPi / n)}), false, CyclicSpecies(n), {}, {}};
    g.ir = {{"A", kZ}, {"E1", kX}, {"E1", kY}};
    g.raman = kAxialRaman("A", "E1", "E2");
    return g;
}

Group Cnv(int n, const std::string& file, const std::vector<std::string>& names = {}) {
    // Q(n) is unchanged by the rotation, which turns it by a full 2 pi, but changes sign under the
    // mirror y -> -y; that makes it a function of A2, like Rz.
    std::vector<Species> s{{"A1", 1, {Z}, TZ}, {"A2", 1, {Q(n)}, RZ}};
    if (n % 2 == 0) {
        s.push_back({"B1", 1, {P(n / 2)}, 0});
        s.push_back({"B2", 1, {Q(n / 2)}, 0});
    }
    for (int k = 1; 2 * k < n; ++k) s.push_back({Ek(k), 2, {P(k), Q(k)}, k == 1 ? TX | TY | RX | RY : 0});
    Group g{file, file, Close({RotZ(2 * kPi / n), Diag(1, -1, 1)}), false, s, {}, {}};
    g.ir = {{"A1", kZ}, {"E1", kX}, {"E1", kY}};
    g.raman = kAxialRaman("A1", "E1", "E2");
    // Optional new names, in the order A1, A2, B1, B2, E1, and so on, one for each species. The
    // map is complete before any name is replaced, and the activity pairs are renamed along with
    // the species so that they still match.
    if (!names.empty()) {
        std::map<std::string, std::string> rename;
        for (size_t i = 0; i < s.size(); ++i) rename[g.species[i].name] = names[i];
        for (Species& sp : g.species) sp.name = rename[sp.name];
        for (auto& p : g.ir) p.first = rename[p.first];
        for (auto& p : g.raman) p.first = rename[p.first];
    }
    return g;
}

Group Cnh(int n) {
    const std::string name = "C" + std::to_string(n) + "h";
    // For even n the rotation by pi times the horizontal mirror is the inversion, so the group is
    // Cn doubled by parity. For odd n there is no inversion, and the species are told apart by the
    // sign under z -> -z: one prime for even, two for odd.
    if (n % 2 == 0) {
        const std::vector<Species> base = CyclicSpecies(n);
        Group g{name, name, Close({RotZ(2 * kPi / n)}), true,
                WithParity(base, Suffixed(base, "g"), Suffixed(base, "u")), {}, {}};
        g.ir = {{"Au", kZ}, {"E1u", kX}, {"E1u", kY}};
        g.raman = kAxialRaman("Ag", "E1g", "E2g");
        return g;
    }
    std::vector<Species> s{{"A'", 1, {Mono(0, 0, 2)}, RZ}};
    for (int k = 1; 2 * k < n; ++k) s.push_back({Ek(k, "'"), 1, {P(k), Q(k)}, k == 1 ? TX | TY : 0});
    s.push_back({"A\"", 1, {Z}, TZ});
    for (int k = 1; 2 * k < n; ++k)
        s.push_back({Ek(k, "\""), 1, {Times(Z, P(k)), Times(Z, Q(k))}, k == 1 ? RX | RY : 0});
    Group g{name, name, Close({RotZ(2 * kPi / n), Diag(1, 1, -1)}), false, s, {}, {}};
    g.ir = {{"A\"", kZ}, {"E1'", kX}, {"E1'", kY}};
    g.raman = kAxialRaman("A'", "E1\"", "E2'");
    return g;
}

Group Dn(int n) {
    const std::string name = "D" + std::to_string(n);
    Group g{name, name, Close({RotZ(2 * kPi / n), Diag(1, -1, -1)}), false, DihedralSpecies(n), {}, {}};
    g.ir = {{"A2", kZ}, {"E1", kX}, {"E1", kY}};
    g.raman = kAxialRaman("A1", "E1", "E2");
    return g;
}

// Even n is Dn doubled by parity, with optional names for the two halves; odd n adds the
// horizontal mirror as a generator and ignores the name lists.
Group Dnh(int n, const std::string& file, const std::vector<std::string>& g_names = {},
          const std::vector<std::string>& u_names = {}) {
    if (n % 2 == 0) {
        const std::vector<Species> base = DihedralSpecies(n);
        const auto gn = g_names.empty() ? Suffixed(base, "g") : g_names;
        const auto un = u_names.empty() ? Suffixed(base, "u") : u_names;
        Group g{file, file, Close({RotZ(2 * kPi / n), Diag(1, -1, -1)}), true, WithParity(base, gn, un), {}, {}};
        // A2 of Dn carries z (u) and Rz (g); E1 carries x, y (u) and Rx, Ry (g).
        g.ir = {{un[1], kZ}, {un[4], kX}, {un[4], kY}};
        g.raman = kAxialRaman(gn[0], gn[4], gn[5]);
        return g;
    }
    std::vector<Species> s{{"A1'", 1, {Mono(0, 0, 2)}, 0}, {"A2'", 1, {Q(n)}, RZ}};
    for (int k = 1; 2 * k < n; ++k) s.push_back({Ek(k, "'"), 2, {P(k), Q(k)}, k == 1 ? TX | TY : 0});
    // Both factors change sign under the twofold axis, so their product does not, while the
    // horizontal mirror still flips z: this gives A1\" and leaves z alone for A2\".
    s.push_back({"A1\"", 1, {Times(Z, Q(n))}, 0});
    s.push_back({"A2\"", 1, {Z}, TZ});
    for (int k = 1; 2 * k < n; ++k)
        s.push_back({Ek(k, "\""), 2, {Times(Z, P(k)), Times(Z, Q(k))}, k == 1 ? RX | RY : 0});
    Group g{file, file, Close({RotZ(2 * kPi / n), Diag(1, -1, -1), Diag(1, 1, -1)}), false, s, {}, {}};
    g.ir = {{"A2\"", kZ}, {"E1'", kX}, {"E1'", kY}};
    g.raman = kAxialRaman("A1'", "E1\"", "E2'");
    return g;
}

// Dnd: S2n along z and a twofold axis along x.
Group Dnd(int n) {
    const std::string name = "D" + std::to_string(n) + "d";
    // For odd n the group contains the inversion and is Dn doubled by parity; for even n it does
    // not, and the improper rotation S2n must be a generator.
    if (n % 2 == 1) {
        const std::vector<Species> base = DihedralSpecies(n);
        Group g{name, name, Close({RotZ(2 * kPi / n), Diag(1, -1, -1)}), true,
                WithParity(base, Suffixed(base, "g"), Suffixed(base, "u")), {}, {}};
        g.ir = {{"A2u", kZ}, {"E1u", kX}, {"E1u", kY}};
        g.raman = kAxialRaman("A1g", "E1g", "E2g");
        return g;
    }
    // S2n turns by pi / n and flips z. P(n) turns by pi and so changes sign, as does z; their
    // product is unchanged. The twofold axis then separates A1 from A2 and B1 from B2.
    const Mat s2n = Mul(Diag(1, 1, -1), RotZ(kPi / n));
    std::vector<Species> s{{"A1", 1, {Mono(0, 0, 2)}, 0},
                           {"A2", 1, {Times(Z, P(n))}, RZ},
                           {"B1", 1, {P(n)}, 0},
                           {"B2", 1, {Z}, TZ}};
    // E_k: rotation by k pi / n; z (x+iy)^j turns by (n - j) pi / n.
    for (int k = 1; k < n; ++k) {
        Species e{Ek(k), 2, {}, 0};
        // Above n/2 the lower-degree form with z is used, which keeps the term count small. For n
        // = 8, k = 7, the functions P(7) and Q(7) would need eight terms, more than the six
        // WriteGroup accepts, while zx and zy need two.
        if (k <= n / 2) {
            e.functions = {P(k), Q(k)};
        } else {
            const int j = n - k;
            e.functions = {Times(Z, P(j)), Times(Z, Q(j))};
        }
        if (k == 1) e.rigid = TX | TY;
        // Rx and Ry behave like yz and xz, and z times (x, y) is the case j = 1, so they fall into
        // E(n-1): E5 for D6d. The Raman pairs xz and yz below use the same species.
        if (k == n - 1) e.rigid = RX | RY;
        s.push_back(e);
    }
    Group g{name, name, Close({s2n, Diag(1, -1, -1)}), false, s, {}, {}};
    g.ir = {{"B2", kZ}, {"E1", kX}, {"E1", kY}};
    g.raman = kAxialRaman("A1", Ek(n - 1), "E2");
    return g;
}

Group S8() {
    const Mat s8 = Mul(Diag(1, 1, -1), RotZ(kPi / 4));
    // The generator turns by 45 degrees and flips z, so z alone changes sign (B). For zx and zy
    // the flip adds half a turn: 45 + 180 = 225 degrees, the same as -135, which is three steps of
    // 45 and gives E3.
    std::vector<Species> s{{"A", 1, {Mono(0, 0, 2)}, RZ},
                           {"B", 1, {Z}, TZ},
                           {"E1", 1, {X, Y}, TX | TY},
                           {"E2", 1, {P(2), Q(2)}, 0},
                           {"E3", 1, {Times(Z, X), Times(Z, Y)}, RX | RY}};
    Group g{"S8", "S8", Close({s8}), false, s, {}, {}};
    g.ir = {{"B", kZ}, {"E1", kX}, {"E1", kY}};
    g.raman = kAxialRaman("A", "E3", "E2");
    return g;
}

// Icosahedral rotations: twofold axes along x, y, z, threefold along
// (1, 1, 1), fivefold through the vertex (0, 1, tau).
std::vector<Species> IcosahedralSpecies(const std::vector<Mat>& ops) {
    // Characters by the trace of the rotation: E 3, C5 tau, C5^2 1 - tau,
    // C3 0, C2 -1.
    auto character = [](const Mat& m, int irrep) {
        // The trace of a rotation by angle a is 1 + 2 cos a: 72 degrees gives tau, 144 gives 1 -
        // tau, 120 gives 0 and 180 gives -1. The class index selects the column of the character
        // table; a trace that matches none of the first four is taken as C2.
        const double tr = m[0][0] + m[1][1] + m[2][2];
        int cls = 0;
        if (std::fabs(tr - 3) < 1e-6) cls = 0;
        else if (std::fabs(tr - kTau) < 1e-6) cls = 1;
        else if (std::fabs(tr - (1 - kTau)) < 1e-6) cls = 2;
        else if (std::fabs(tr) < 1e-6) cls = 3;
        else cls = 4;
        static const double chi[2][5] = {{3, 1 - kTau, kTau, 0, -1},   // T2
                                         {4, -1, -1, 1, 0}};           // G
        return chi[irrep][cls];
    };
    // Sums the images of f weighted by the character, which keeps the part of f belonging to the
    // species. The usual factor of dimension over group order is left out, because the result is
    // scaled to make the coefficient of x^3 equal to 1 anyway.
    auto project = [&](const Poly& f, int irrep) {
        Poly sum;
        for (const Mat& m : ops) sum = Add(sum, Image(f, m), character(m, irrep));
        const double lead = sum.count({3, 0, 0}) ? sum.at({3, 0, 0}) : 0.0;
        // Without an x^3 part the scaling would divide by zero or blow up rounding noise.
        if (std::fabs(lead) < 1e-9) throw std::runtime_error("empty projection");
        Poly out;
        for (const auto& [e, v] : sum) out[e] = v / lead;
        return Add(Poly{}, out);
    };
    // Only the first function of a species enters the projection; the other
    // partners are given by the monomial that singles each one out (the
    // file's six terms do not hold all of them).
    const Poly t2 = project(Mono(3, 0, 0), 0);
    const Poly g4 = project(Mono(3, 0, 0), 1);
    // With x^3, xy^2 and xz^2 alone in t2, adding y^3 and z^3 gives five terms for T2. A further
    // monomial here would point to axes set differently from what the table below assumes.
    for (const auto& [e, v] : t2)
        if (!(e == Exp{3, 0, 0} || e == Exp{1, 2, 0} || e == Exp{1, 0, 2})) throw std::runtime_error("T2 form");
    const Poly h1 = Add(Mono(0, 0, 2, 2), Add(Mono(2, 0, 0), Mono(0, 2, 0)), -1);
    return {{"A", 1, {Add(Add(Mono(2, 0, 0), Mono(0, 2, 0)), Mono(0, 0, 2))}, 0},
            {"T1", 3, {X, Y, Z}, TX | TY | TZ | RX | RY | RZ},
            {"T2", 3, {t2, Mono(0, 3, 0), Mono(0, 0, 3)}, 0},
            {"G", 4, {g4, Mono(0, 3, 0), Mono(0, 0, 3), Mono(1, 1, 1)}, 0},
            {"H", 5, {h1, Add(Mono(2, 0, 0), Mono(0, 2, 0), -1), Mono(1, 1, 0), Mono(1, 0, 1), Mono(0, 1, 1)}, 0}};
}

std::vector<Group> AllGroups() {
    // Three generators: the twofold axis along z, the cyclic exchange x -> y -> z -> x as the
    // threefold axis, and the fivefold rotation, whose axis Rotation normalises.
    const std::vector<Mat> icosahedral =
        Close({Diag(-1, -1, 1), Mat{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, Rotation({0, 1, kTau}, 2 * kPi / 5)});
    // The count confirms that the three axes fit together; a misplaced one would generate a
    // different group or run into the limit in Close.
    if (icosahedral.size() != 60) throw std::runtime_error("icosahedral group");
    const std::vector<Species> ico = IcosahedralSpecies(icosahedral);
    Group i{"I", "I", icosahedral, false, ico, {}, {}};
    i.ir = {{"T1", kX}, {"T1", kY}, {"T1", kZ}};
    i.raman = {{"A", rXXpYYpZZ}, {"H", r2ZZ}, {"H", rXXmYY}, {"H", rXY}, {"H", rXZ}, {"H", rYZ}};
    // Ih lists the same 60 rotations as I; the centric flag stands for the other 60 operations,
    // their products with the inversion.
    Group ih{"Ih", "Ih", icosahedral, true, WithParity(ico, Suffixed(ico, "g"), Suffixed(ico, "u")), {}, {}};
    ih.ir = {{"T1u", kX}, {"T1u", kY}, {"T1u", kZ}};
    ih.raman = {{"Ag", rXXpYYpZZ}, {"Hg", r2ZZ}, {"Hg", rXXmYY}, {"Hg", rXY}, {"Hg", rXZ}, {"Hg", rYZ}};

    std::vector<Group> all = {Dnd(4), Cn(5), Cnv(5, "C5v"), Cnh(5), Dn(5), Dnh(5, "D5h"), Dnd(5), Dnd(6),
                              Cn(7), Cnv(7, "C7v"), Cnh(7), Dn(7), Dnh(7, "D7h"), Dnd(7),
                              Cn(8), Cnv(8, "C8v"), Cnh(8), Dn(8), Dnh(8, "D8h"), Dnd(8), S8(), i, ih};
    // The names follow the species order of C8v, so A1 becomes Sig+, A2 Sig-, and E1, E2, E3
    // become Pi, Delta, Phi.
    all.push_back(Cnv(8, "Civ", {"Sig+", "Sig-", "Gam1", "Gam2", "Pi", "Delta", "Phi"}));
    // The u list begins with Sig-u because it follows the order A1, A2 of D8: z belongs to A2, so
    // the second entry must be Sig+u, the species that carries Tz.
    all.push_back(Dnh(8, "Dih", {"Sig+g", "Sig-g", "Gam1g", "Gam2g", "Pi_g", "Delta_g", "Phi_g"},
                      {"Sig-u", "Sig+u", "Gam1u", "Gam2u", "Pi_u", "Delta_u", "Phi_u"}));
    return all;
}

}  // namespace

// The target folder must already exist, as fopen does not create it. AllGroups finishes before the
// first file is opened, so an error while building the groups writes nothing, whereas an error in
// WriteGroup leaves the files of the earlier groups in place. Either way the exit code is 1.
int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    try {
        for (const Group& g : AllGroups()) WriteGroup(folder, g);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sym_files: %s\n", e.what());
        return 1;
    }
    return 0;
}
