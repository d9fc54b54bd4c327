// Changes of the internal coordinates in one mode and their energy terms.
#include "engine/coordinate_changes.h"

#include "base/app_globals.h"
#include "engine/double_pair.h"
#include "engine/intensities.h"
#include "engine/internal_coordinates.h"
#include "engine/secular_equation.h"
#include "engine/urey_bradley.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/result_files.h"
#include "run/results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr double kLinearChange = 1e-8;   // smallest change the linear-angle rule looks at
constexpr double kLinearAngle = 175.0;   // degrees

struct Vec3 {
    double v[3];
    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }
};

Vec3 Minus(const Vec3& a, const Vec3& b) { return {{a[0] - b[0], a[1] - b[1], a[2] - b[2]}}; }
Vec3 Plus(const Vec3& a, const Vec3& b) { return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
double Norm(const Vec3& a) { return std::sqrt(Dot(a, a)); }
// a / |a|; a zero vector stays zero.
Vec3 Unit(const Vec3& a)
{
    const double l = Norm(a);
    return l > 0.0 ? Vec3{{a[0] / l, a[1] / l, a[2] / l}} : a;
}

bool IsPrimary(int a) { return a >= 1 && a <= primary_atom_count && 3 * a <= static_cast<int>(mode_displacements.size()); }
bool IsGenerated(int a) { return a >= 1 && a <= genat.count; }

Vec3 Pos(int a)
{
    const double* x = genat[a - 1].coordinates;
    return {{x[0], x[1], x[2]}};
}
Vec3 Disp(int a)
{
    const double* d = mode_displacements.data() + 3 * (a - 1);
    return {{d[0], d[1], d[2]}};
}

// The position of atom `at` moved by the displacement of primary atom `by`.
inline Vec3 Moved(int at, int by)
{
    const double* x = genat[at - 1].coordinates;
    const double* d = mode_displacements.data() + 3 * (by - 1);
    return {{x[0] + d[0], x[1] + d[1], x[2] + d[2]}};
}

// (w x s) x w, w the fourth row of the S-vector of record c: the part of s
// perpendicular to w, times |w|^2.
inline Vec3 PerpendicularPart(const Vec3& s, const InternalCoordinate& c)
{
    const double* w = c.svec[3];
    const Vec3 wv{{w[0], w[1], w[2]}};
    return Cross(Cross(wv, s), wv);
}

// Slots (1-based) of a coordinate that must name primary and generated
// atoms; false for a record that does not.
bool SlotsValid(const InternalCoordinate& c, std::initializer_list<int> primary, std::initializer_list<int> generated)
{
    for (int s : primary)
        if (!IsPrimary(c.atom_slots[s - 1])) return false;
    for (int s : generated)
        if (!IsGenerated(c.atom_slots[s - 1])) return false;
    return true;
}

// Force-constant numbers of the valence kinds, first..last (1-based).
struct FconRange {
    int first, last;
    bool Has(int k) const { return k >= first && k <= last; }
};

FconRange ValenceRange(int offset, int count) { return {offset + 1, offset + count}; }
FconRange BondFcons() { return ValenceRange(0, bond_spec_count + manual_bond_spec_count); }
FconRange AngleFcons()
{
    return ValenceRange(bond_spec_count + manual_bond_spec_count, angle_spec_count + manual_angle_spec_count);
}
FconRange TauFcons()
{
    return ValenceRange(bond_spec_count + manual_bond_spec_count + angle_spec_count + manual_angle_spec_count,
                        tau_spec_count + manual_tau_spec_count);
}
FconRange PsiFcons()
{
    return ValenceRange(bond_spec_count + manual_bond_spec_count + angle_spec_count + manual_angle_spec_count +
                            tau_spec_count + manual_tau_spec_count,
                        psi_spec_count + manual_psi_spec_count);
}

bool HasEntry(int k) { return k >= 1 && k <= valence_fcon_count && k < static_cast<int>(fcon_vector.size()); }

void ZeroSums(const FconRange& r)
{
    for (int k = r.first; k <= r.last; ++k) {
        if (!HasEntry(k)) continue;
        ForceConstantEntry& e = fcon_vector[static_cast<std::size_t>(k)];
        e.mode_energy = e.mode_abs_change = e.mode_net_change = 0.0;
    }
}

void AddDerivative(int k, double e)
{
    if (calc_type != 0 && k >= 1 && k <= static_cast<int>(fcon_mode_derivatives.size()))
        fcon_mode_derivatives[static_cast<std::size_t>(k - 1)] += e;
}

// The legs of angle coordinate c in the mode, from its centre.
inline void AngleLegs(const InternalCoordinate& c, Vec3& u1, Vec3& u2)
{
    const int centre = c.atom_slots[0], leg1 = c.atom_slots[1], leg2 = c.atom_slots[2];
    const Vec3 origin = Moved(centre, centre);
    u1 = Minus(Moved(c.atom_slots[3], leg1), origin);
    u2 = Minus(Moved(c.atom_slots[4], leg2), origin);
}

// Change of angle coordinate c, degrees, from its cosine in the mode.
double AngleChange(const InternalCoordinate& c, double cosine)
{
    const double angle = std::acos(cosine) / deg_to_rad;
    double change = angle - c.value;
    if (std::fabs(change) > kLinearChange && (angle > kLinearAngle || std::fabs(c.value) > kLinearAngle)) {
        Vec3 u1, u2;
        AngleLegs(c, u1, u2);
        const Vec3 s0{{c.svec[0][0], c.svec[0][1], c.svec[0][2]}};
        if (Dot(Plus(u1, u2), s0) < 0.0) change = -change;
    }
    return change;
}

// Change wrapped into [-180, 180].
double Wrapped(double change)
{
    if (change > 180.0) return change - 360.0;
    if (change < -180.0) return change + 360.0;
    return change;
}

double TauChange(const InternalCoordinate& c)
{
    const int* s = c.atom_slots;
    const Vec3 b1 = Unit(Minus(Moved(s[5], s[1]), Moved(s[4], s[0])));
    const Vec3 b2 = Unit(Minus(Moved(s[6], s[2]), Moved(s[5], s[1])));
    const Vec3 b3 = Unit(Minus(Moved(s[7], s[3]), Moved(s[6], s[2])));
    const Vec3 n1 = Cross(b1, b2), n2 = Cross(b2, b3);
    const double norms = Norm(n1) * Norm(n2);
    if (!(norms > 0.0)) return 0.0;   // a straight chain has no torsion to measure
    const double cosine = std::clamp(Dot(n1, n2) / norms, -1.0, 1.0);
    double tau = std::acos(cosine) / deg_to_rad;
    if (Dot(Cross(n1, b2), n2) > 0.0) tau = -tau;
    return Wrapped(tau - c.value);
}

double PsiChange(const InternalCoordinate& c)
{
    const int* s = c.atom_slots;
    const Vec3 centre = Moved(s[5], s[1]);
    const Vec3 u1 = Unit(Minus(Moved(s[4], s[0]), centre));
    const Vec3 u2 = Unit(Minus(Moved(s[6], s[2]), centre));
    const Vec3 u3 = Unit(Minus(Moved(s[7], s[3]), centre));
    const Vec3 n = Cross(u2, u3);
    const double cosine = std::clamp(Dot(u2, u3), -1.0, 1.0);
    const double sine = std::sqrt(1.0 - cosine * cosine);
    if (!(sine > 0.0)) return 0.0;   // the plane's two bonds in one line: no plane
    const double sin_psi = std::clamp(Dot(n, u1) / sine, -1.0, 1.0);
    return Wrapped(std::asin(sin_psi) / deg_to_rad - c.value);
}

// Torsions and bond-plane angles: same sums, different measure.
template <class Measure>
void TorsionLikeChanges(const FconRange& fcons, int first, int last, Measure measure)
{
    ZeroSums(fcons);
    for (int d = std::max(first, 1); d <= last && d <= located_coordinate_count; ++d) {
        InternalCoordinate& c = totco[d - 1];
        if (!fcons.Has(c.fcon) || !HasEntry(c.fcon)) continue;
        if (!SlotsValid(c, {1, 2, 3, 4}, {5, 6, 7, 8})) continue;
        const double change = measure(c);
        c.mode_change = change;
        fcon_vector[static_cast<std::size_t>(c.fcon)].mode_net_change += std::fabs(change);
        AddEnergyTerm(c.fcon, AngleEnergyTerm(change, d));
    }
}

// The angles that the modes move, with what no mode changes: the record,
// the displacement offsets of the centre and legs, the positions of the
// centre and of the legs as bonded, and the normal w of the angle's plane,
// component by component. Per mode: the product of the squared lengths of
// the legs' parts in the plane ((w x u) x w) and the cosine between them.
struct AnglePlan {
    std::size_t count = 0;
    std::vector<int> d, centre, leg1, leg2;
    std::vector<double> xc[3], x1[3], x2[3], w[3];
    std::vector<double> norms, cosine;

    void Build()
    {
        count = 0;
        const int last = std::min(located_angle_end, located_coordinate_count);
        const int start = std::max(located_angle_start, 1);
        const std::size_t most = last >= start ? static_cast<std::size_t>(last - start + 1) : 0;
        if (d.size() < most) {
            for (std::vector<int>* v : {&d, &centre, &leg1, &leg2}) v->resize(most);
            for (int k = 0; k < 3; ++k)
                for (std::vector<double>* v : {&xc[k], &x1[k], &x2[k], &w[k]}) v->resize(most);
            norms.resize(most);
            cosine.resize(most);
        }
        const FconRange fcons = AngleFcons();
        const int primary_end = std::min(primary_atom_count, static_cast<int>(mode_displacements.size()) / 3);
        const auto primary = [&](int a) { return a >= 1 && a <= primary_end; };
        for (int r = start; r <= last;) {
            const InternalCoordinate& c = totco[r - 1];
            const int* s = c.atom_slots;
            if (fcons.Has(c.fcon) && HasEntry(c.fcon) && primary(s[0]) && primary(s[1]) && primary(s[2]) &&
                IsGenerated(s[3]) && IsGenerated(s[4])) {
                const std::size_t i = count++;
                d[i] = r;
                centre[i] = 3 * (s[0] - 1);
                leg1[i] = 3 * (s[1] - 1);
                leg2[i] = 3 * (s[2] - 1);
                for (int k = 0; k < 3; ++k) {
                    xc[k][i] = genat[s[0] - 1].coordinates[k];
                    x1[k][i] = genat[s[3] - 1].coordinates[k];
                    x2[k][i] = genat[s[4] - 1].coordinates[k];
                    w[k][i] = c.svec[3][k];
                }
            }
            ++r;
            // A coordinate with a negative value right after another one is
            // passed over.
            if (r <= last && totco[r - 1].value < 0.0) ++r;
        }
    }

    template <class V>
    static V At(const std::vector<double>& x, std::size_t i)
    {
        return lanes::Load(x.data() + i, V{});
    }
    // Component k of the displacement of the atoms at offsets at[i] (and
    // at[i + 1]).
    static double Moving(const std::vector<int>& at, std::size_t i, int k, double)
    {
        return mode_displacements[static_cast<std::size_t>(at[i] + k)];
    }
#if defined(QUELTAN_DOUBLE_PAIRS)
    static lanes::Pair Moving(const std::vector<int>& at, std::size_t i, int k, lanes::Pair)
    {
        const double* x = mode_displacements.data();
        return lanes::Load(x + at[i] + k, x + at[i + 1] + k);
    }
#endif

    // Angle i (and i + 1 for a pair) in the mode: the same arithmetic as
    // AngleLegs and PerpendicularPart.
    template <class V>
    void Measure(std::size_t i)
    {
        using namespace lanes;
        V u1[3], u2[3], wv[3];
        for (int k = 0; k < 3; ++k) {
            const V origin = At<V>(xc[k], i) + Moving(centre, i, k, V{});
            u1[k] = (At<V>(x1[k], i) + Moving(leg1, i, k, V{})) - origin;
            u2[k] = (At<V>(x2[k], i) + Moving(leg2, i, k, V{})) - origin;
            wv[k] = At<V>(w[k], i);
        }
        const V &wx = wv[0], &wy = wv[1], &wz = wv[2];
        const V c1x = wy * u1[2] - wz * u1[1], c1y = wz * u1[0] - wx * u1[2], c1z = wx * u1[1] - wy * u1[0];
        const V ax = c1y * wz - c1z * wy, ay = c1z * wx - c1x * wz, az = c1x * wy - c1y * wx;
        const V c2x = wy * u2[2] - wz * u2[1], c2y = wz * u2[0] - wx * u2[2], c2z = wx * u2[1] - wy * u2[0];
        const V bx = c2y * wz - c2z * wy, by = c2z * wx - c2x * wz, bz = c2x * wy - c2y * wx;
        const V n = (ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz);
        Store(norms.data() + i, n);
        Store(cosine.data() + i, Clamped((ax * bx + ay * by + az * bz) / Sqrt(n)));
    }

    void MeasureAll()
    {
        std::size_t i = 0;
#if defined(QUELTAN_DOUBLE_PAIRS)
        for (; i + 2 <= count; i += 2) Measure<lanes::Pair>(i);
#endif
        for (; i < count; ++i) Measure<double>(i);
    }
};

// Made for each call of AngleChanges, or once for the modes of a species
// while it is held.
AnglePlan angle_plan;
bool angle_plan_held = false;

void AngleChanges()
{
    const FconRange fcons = AngleFcons();
    ZeroSums(fcons);
    if (!angle_plan_held) angle_plan.Build();
    // The cosines of every angle first (two at a time where the machine
    // can), then the angles and their sums in order.
    AnglePlan& plan = angle_plan;
    plan.MeasureAll();
    for (std::size_t i = 0; i < plan.count; ++i) {
        const int d = plan.d[i];
        InternalCoordinate& c = totco[d - 1];
        // A leg with no part in the plane of the angle gives no angle to
        // measure.
        const double change = plan.norms[i] > 0.0 ? AngleChange(c, plan.cosine[i]) : 0.0;
        c.mode_change = change;
        fcon_vector[static_cast<std::size_t>(c.fcon)].mode_net_change += std::fabs(change);
        AddEnergyTerm(c.fcon, AngleEnergyTerm(change, d));
    }
}

void InteractionChanges()
{
    for (int i = 0; i < interaction_spec_count; ++i) interaction_specs[i].mode_energy = 0.0;
    for (int i = 0; i < manual_interaction_spec_count; ++i) manual_interaction_specs[i].mode_energy = 0.0;
    for (int p = 0; p < interaction_pair_count; ++p) {
        const InteractionPair& pair = kint[p];
        const int c1 = pair.coord1, c2 = pair.coord2;
        if (c1 < 1 || c1 > located_coordinate_count || c2 < 1 || c2 > located_coordinate_count) continue;
        const InternalCoordinate& q1 = totco[c1 - 1];
        const InternalCoordinate& q2 = totco[c2 - 1];
        const double m1 = q1.mode_change * (c1 > located_bond_count ? deg_to_rad : 1.0);
        const double m2 = q2.mode_change * (c2 > located_bond_count ? deg_to_rad : 1.0);
        double g = 2.0 * m1 * m2;
        if (angle_force_units == 1) g *= q1.scale * q2.scale;
        if (pair.code < 10000) {
            const int r = pair.code;
            if (r < 1 || r > interaction_spec_count) continue;
            InteractionSpec& s = interaction_specs[r - 1];
            s.mode_energy += s.force * g;
            mode_potential_energy += s.force * g;
            AddDerivative(valence_fcon_count + r, g);
        } else {
            const int r = pair.code - 10000;
            if (r < 1 || r > manual_interaction_spec_count) continue;
            ManualInteractionSpec& s = manual_interaction_specs[r - 1];
            s.mode_energy += s.force * g;
            mode_potential_energy += s.force * g;
            AddDerivative(valence_fcon_count + interaction_spec_count + r, g);
        }
    }
}

// A term e of force constant k whose value stands elsewhere (a kappa in its
// polyhedron): value x e to k's mode energy and, when `total`, to the mode
// total; e to k's derivative when `total` and calc_type is not 0.
void AddValuedTerm(int k, double value, double e, bool total)
{
    if (HasEntry(k)) fcon_vector[static_cast<std::size_t>(k)].mode_energy += value * e;
    if (!total) return;
    mode_potential_energy += value * e;
    AddDerivative(k, e);
}

// The X-X distances of the Urey-Bradley field and the energies of f, f'
// and kappa, from the bond and angle changes of this mode.
void UreyBradleyChanges()
{
    static const double root8 = std::sqrt(8.0), root2 = std::sqrt(2.0);
    for (int k = ub_fcon_start + 1; k <= valence_fcon_count; ++k) {
        if (!HasEntry(k)) continue;
        ForceConstantEntry& e = fcon_vector[static_cast<std::size_t>(k)];
        e.mode_abs_change = e.mode_energy = 0.0;
    }
    auto change = [](int c) { return c >= 1 && c <= located_coordinate_count ? totco[c - 1].mode_change : 0.0; };
    auto value = [](int c) { return c >= 1 && c <= located_coordinate_count ? totco[c - 1].value : 0.0; };
    for (int r = 0; r < ub_atom_count; ++r) {
        const UreyBradleyAtom& u = ub_atoms[r];
        if (u.polyhedron < 1 || u.polyhedron > ub_polyhedron_count) continue;
        const int n = std::clamp(u.coordination, 0, kMaxUbLigands);
        const double kappa = ub_polyhedra[u.polyhedron - 1].kappa;
        const int kappa_number = KappaNumberOfPolyhedron(u.polyhedron);
        const int K = kappa_number > 0 ? valence_fcon_count - ub_kappa_count + kappa_number : 0;
        for (int i = 0; i < n - 1; ++i)
            for (int j = i + 1; j < n; ++j) {
                const int d = u.xx_coordinate[j][i];
                if (u.angle_coordinate[j][i] == 0 || d <= 0 || d > located_coordinate_count) continue;
                InternalCoordinate& xx = totco[d - 1];
                if (!SlotsValid(xx, {2, 3}, {4, 5})) continue;
                const int k = xx.fcon;
                const double dq = Norm(Minus(Moved(xx.atom_slots[4], xx.atom_slots[2]),
                                             Moved(xx.atom_slots[3], xx.atom_slots[1]))) - xx.value;
                xx.mode_change = dq;
                if (HasEntry(k)) fcon_vector[static_cast<std::size_t>(k)].mode_abs_change += std::fabs(dq) / 2.0;

                const int bi = u.bond_coordinate[i], bj = u.bond_coordinate[j];
                const double ri = change(bi), rj = change(bj), Ri = value(bi), Rj = value(bj);
                const double a = change(u.angle_coordinate[j][i]) * deg_to_rad;
                const double h = Ri > 0.0 ? std::sqrt(Rj / Ri) : 0.0;
                const double t1 = u.xx_bond_factor[j][i], t2 = u.xx_bond_factor[i][j];
                const double s1 = u.xx_angle_factor[j][i], s2 = u.xx_angle_factor[i][j];
                const double y = u.bond_root_product[j][i];
                const double cross = h > 0.0 ? 2.0 * y * a * (s2 * t1 * ri * h + s1 * t2 * rj / h) : 0.0;
                const double O = (rj * rj * t2 * t2 + ri * ri * t1 * t1 + a * a * y * y * s1 * s2 +
                                  2.0 * t1 * t2 * ri * rj + cross) *
                                 xx.bond_factor;
                const double P = rj * rj * s2 * s2 + ri * ri * s1 * s1 - a * a * y * y * t1 * t2 -
                                 2.0 * s1 * s2 * ri * rj +
                                 (h > 0.0 ? 2.0 * y * a * (s1 * t2 * ri * h + s2 * t1 * rj / h) : 0.0);
                AddEnergyTerm(k, O);
                switch (ub_fprime_model) {
                case 0: {
                    const double root = std::sqrt(s1 * s2) * y * xx.value;
                    if (root != 0.0 && K > 0) AddValuedTerm(K, kappa, -P / root, true);
                    break;
                }
                case 1:
                    if (HasEntry(k)) AddValuedTerm(k + ub_bond_fcon_count, fcon_vector[static_cast<std::size_t>(k)].second, P, true);
                    break;
                default:
                    if (HasEntry(k)) AddValuedTerm(k, fcon_vector[static_cast<std::size_t>(k)].value, -0.1 * P, true);
                    break;
                }
                if (n == 4 && K > 0) AddValuedTerm(K, kappa, 3.0 * a * a / root8, true);
            }
        if ((n == 4 || n == 6) && K > 0) {
            // Angle-angle terms: in a plain calculation they show in the
            // kappa's energy but not in the mode total.
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    if (j == i) continue;
                    for (int l = 0; l < n; ++l) {
                        if (l == i || l == j || u.angle_coordinate[l][j] == 0) continue;
                        const int uu = u.angle_coordinate[j][i], w = u.angle_coordinate[l][i];
                        if (uu == 0 || w == 0 || uu < w) continue;
                        const double a1 = change(uu) * deg_to_rad, a2 = change(w) * deg_to_rad;
                        const double L = n == 6 ? a1 * a2 : 2.0 * a1 * a2 / root2;
                        AddValuedTerm(K, kappa, L, calc_type != 0);
                    }
                }
        }
    }
}

// The listing of the changes of coordinates first..last: label, then the
// values eight to a line. The whole text is made in memory and written at
// once (it runs to thousands of values for every mode of a large structure).
void ListChanges(FILE* f, const char* label, int first, int last)
{
    static std::vector<double> values;   // kept between modes
    static std::vector<char> text;
    const int from = std::max(first, 1), to = std::min(last, located_coordinate_count);
    values.clear();
    for (int d = from; d <= to; ++d) values.push_back(totco[d - 1].mode_change);
    const std::size_t count = values.size();
    const std::size_t label_length = std::strlen(label);
    text.resize(label_length + count * 11 + (count + 7) / 8 * 5 + 1);
    char* p = text.data();
    std::memcpy(p, label, label_length);
    p += label_length;
    for (std::size_t i = 0; i < count; i += 8) {
        const std::size_t on_line = std::min<std::size_t>(8, count - i);
        std::memcpy(p, "\n    ", 5);
        p += 5;
        FormatE11_2Values(values.data() + i, on_line, p);
        p += 11 * on_line;
    }
    *p++ = '\n';
    std::fwrite(text.data(), 1, static_cast<std::size_t>(p - text.data()), f);
}

}  // namespace

void AddEnergyTerm(int k, double e)
{
    if (!HasEntry(k)) return;
    ForceConstantEntry& entry = fcon_vector[static_cast<std::size_t>(k)];
    entry.mode_energy += entry.value * e;
    mode_potential_energy += entry.value * e;
    AddDerivative(k, e);
}

double AngleEnergyTerm(double change, int c)
{
    double r = change * deg_to_rad;
    if (angle_force_units == 1 && c >= 1 && c <= located_coordinate_count) r *= totco[c - 1].scale;
    return r * r;
}

void CrossProduct(const double s[3], double out[3], int c)
{
    const Vec3 r = PerpendicularPart(Vec3{{s[0], s[1], s[2]}}, totco[c - 1]);
    for (int k = 0; k < 3; ++k) out[k] = r[k];
}

void ComputeBondChanges()
{
    const FconRange fcons = BondFcons();
    ZeroSums(fcons);
    for (int d = 1; d <= located_bond_count && d <= located_coordinate_count; ++d) {
        InternalCoordinate& c = totco[d - 1];
        if (!fcons.Has(c.fcon) || !HasEntry(c.fcon)) continue;
        if (!SlotsValid(c, {1, 2}, {1, 3})) continue;
        const int a1 = c.atom_slots[0], a2 = c.atom_slots[1], g2 = c.atom_slots[2];
        const Vec3 r = Minus(Pos(g2), Pos(a1));
        const Vec3 dd = Minus(Disp(a2), Disp(a1));
        const double change = Norm(Plus(r, dd)) - c.value;
        c.mode_change = change;
        ForceConstantEntry& e = fcon_vector[static_cast<std::size_t>(c.fcon)];
        e.mode_net_change += change;
        e.mode_abs_change += std::fabs(change);
        AddEnergyTerm(c.fcon, c.bond_factor * change * change);
    }
}

void RunBondStep()
{
    if (calc_type != 0) std::fill(fcon_mode_derivatives.begin(), fcon_mode_derivatives.end(), 0.0);
    if ((cartesian_force_mode <= 1 && bond_spec_count > 0) || manual_bond_spec_count > 0) {
        ComputeBondChanges();
        ComputePolarisabilityTensor();
    }
}

void BeginModeCoordinateChanges()
{
    angle_plan.Build();
    angle_plan_held = true;
}

void EndModeCoordinateChanges() { angle_plan_held = false; }

void ComputeCoordinateChanges()
{
    if (angle_spec_count > 0 || manual_angle_spec_count > 0) AngleChanges();
    if (located_tau_count > 0) TorsionLikeChanges(TauFcons(), located_tau_start, located_tau_end, TauChange);
    if (located_psi_count > 0) TorsionLikeChanges(PsiFcons(), located_psi_start, located_psi_end, PsiChange);
    if (ub_polyhedron_count > 0) UreyBradleyChanges();
    if (interaction_spec_count > 0 || manual_interaction_spec_count > 0) InteractionChanges();
}

void ListCoordinateChanges(int)
{
    FILE* f = listing_file;
    if (!f) return;
    if (cartesian_force_mode < 2) ListChanges(f, " Individual Bonds: ", 1, located_bond_count);
    if (cartesian_force_mode != 0) return;
    if (ub_polyhedron_count > 0)
        ListChanges(f, " Individual Urey-Bradley X-X Bonds: ", located_ub_bond_start, located_ub_bond_end);
    if (angle_spec_count > 0 || manual_angle_spec_count > 0)
        ListChanges(f, " Individual Angles: ", located_angle_start, located_angle_end);
    if (tau_spec_count > 0 || manual_tau_spec_count > 0)
        ListChanges(f, " Individual Tau Angles: ", located_tau_start, located_tau_end);
    if (psi_spec_count > 0 || manual_psi_spec_count > 0)
        ListChanges(f, " Individual Psi Angles: ", located_psi_start, located_psi_end);
}
