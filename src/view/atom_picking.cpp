/*
 * Finds the atoms under a click, computes the marker drawn around them, and reports the geometry a
 * picked atom forms with earlier picks. A click becomes a model point, FindAtomsAt collects the
 * hits, and the marker functions turn these back into pixels. ReportPickedAtom reads the pick
 * history, computes distance, angle, tau and psi from it, and then shifts it by one. The results
 * for a pick therefore depend on the order of the calls.
 */
#include "view/atom_picking.h"

#include "base/utilities.h"
#include "engine/internal_coordinates.h"
#include "engine/location_support.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "view/atom_plot_params.h"
#include "view/structure_plot.h"
#include "view/structure_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

double last_picked_position[3] = {0.0, 0.0, 0.0};
double second_last_picked_position[3] = {0.0, 0.0, 0.0};
double third_last_picked_position[3] = {0.0, 0.0, 0.0};
double last_pick_distance = 0.0;
double previous_pick_distance = 0.0;
double last_pick_angle_sine = 0.0;

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
// A sine below this is taken as a straight line: the torsion or the
// bond-plane angle has no value there.
constexpr double kCollinearSine = 1e-6;

// The length is bounded because a label that fills its array has no terminating zero.
std::string LabelOf(const GeneratedAtom& atom) { return std::string(atom.label, strnlen(atom.label, sizeof atom.label)); }

// Rounding can push a cosine slightly past 1, for example to 1.0000000002, where acos would return
// NaN.
double Clamp1(double c) { return c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c); }

void Difference(const double* a, const double* b, double* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] - b[k];
}

// a - b scaled to unit length; false when a and b coincide.
bool UnitDifference(const double* a, const double* b, double* out)
{
    Difference(a, b, out);
    const double length = Length(out);
    // Written as a negation so that a NaN length is refused as well as zero.
    if (!(length > 0.0))
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] /= length;
    return true;
}

} // namespace

double PickRadius() { return AtomPlotParams.atom_radius > 0.04 ? AtomPlotParams.atom_radius : default_pick_radius; }

void ModelPointOfClick(int x, int y, int bar_left, double& model_y, double& model_z)
{
    // Inverts the drawing transform, so plot_scale must not be zero. With bar_left 100, centre
    // 300, scale 50 and no offset, x = 450 gives (450 - 100 - 300) / 50 = 1. The vertical is
    // negated because window y grows downwards.
    model_y = (x - bar_left - plot_centre_x) / plot_scale - centering_offset_x;
    model_z = -(y - plot_centre_y) / plot_scale - centering_offset_y;
}

PickHits FindAtomsAt(double model_y, double model_z, double r)
{
    PickHits hits;
    const int atoms = GeneratedAtomCount();
    for (int j = 0; j < atoms; ++j) {
        const double* p = genat[j].coordinates;
        const double dy = model_y - p[1], dz = model_z - p[2];
        if (!(dy * dy + dz * dz < r * r))
            continue;
        // Before the first atom farther back than this one.
        auto place = hits.atoms.begin();
        // Equal depths are passed over, which keeps index order among them. Atoms 0, 1 and 2 at
        // depths 1, 3 and 1 end up as 1, 0, 2.
        while (place != hits.atoms.end() && !(genat[*place].coordinates[0] < p[0]))
            ++place;
        hits.atoms.insert(place, j);
        hits.min_y = std::min(hits.min_y, p[1] - r);
        hits.max_y = std::max(hits.max_y, p[1] + r);
        hits.min_z = std::min(hits.min_z, p[2] - r);
        hits.max_z = std::max(hits.max_z, p[2] + r);
    }
    return hits;
}

MarkerRect MarkerRectangle(const PickHits& hits, double s, double centre_x, double centre_y)
{
    // Needs at least one hit, since the extents of an empty PickHits are still their huge starting
    // values.
    MarkerRect m;
    m.left = RoundHalfAway(hits.min_y * s + centre_x) - 6;
    m.top = RoundHalfAway(-hits.max_z * s + centre_y) - 6;
    // left already contains the margin of 6, so adding 6 more leaves that margin on both sides.
    // For extents -1 to 1, scale 50 and centre 200, left is 144 and the width 250 - 144 + 6 = 112.
    m.width = RoundHalfAway(hits.max_y * s + centre_x) - m.left + 6;
    m.height = RoundHalfAway(-hits.min_z * s + centre_y) - m.top + 6;
    return m;
}

MarkerShape MarkerOf(int atom, double r, double s, double centre_x, double centre_y, int bar_left)
{
    const double* p = genat[atom].coordinates;
    // Only this function adds bar_left; MarkerRectangle stays in drawing-area pixels, so the two
    // results have different origins.
    const double px = p[1] * s + centre_x + bar_left, py = -p[2] * s + centre_y;
    const double q = r * s;
    MarkerShape m;
    m.circle_x = RoundHalfAway(px - q);
    m.circle_y = RoundHalfAway(py - q);
    m.circle_size = RoundHalfAway(2 * q);
    const int h[4] = {RoundHalfAway(px - q), RoundHalfAway(py), RoundHalfAway(px + q), RoundHalfAway(py)};
    const int v[4] = {RoundHalfAway(px), RoundHalfAway(py + q), RoundHalfAway(px), RoundHalfAway(py - q)};
    std::memcpy(m.horizontal, h, sizeof h);
    std::memcpy(m.vertical, v, sizeof v);
    return m;
}

std::string AtomsAtCursorRow(int a)
{
    // The index is not checked here, so the caller must pass a generated atom.
    const GeneratedAtom& g = genat[a];
    return FormatString("%5d %-6.6s %4d %4d ", a + 1, LabelOf(g).c_str(), g.source, g.type_number);
}

bool ReportPickedAtom(int a, PickedAtomReport& out)
{
    if (a < 0 || a >= GeneratedAtomCount())
        return false;
    const GeneratedAtom& g = genat[a];
    const double* p = g.coordinates;
    // Clears values left from an earlier pick, so that the has_ flags are true only for what is
    // computed below.
    out = PickedAtomReport{};
    out.number_line = FormatString("Generated atom number %d", a + 1);
    out.atom_line = FormatString("%5d  %-6.6s  %4d  %4d ", a + 1, LabelOf(g).c_str(), g.source, g.type_number);
    if (a < primary_atom_count) {
        out.primary_line = "Primary atom";
    } else {
        // Secondary atoms follow the primary ones in genat, and iprim is counted from the first
        // secondary atom: with 10 primary atoms, index 12 reads iprim[2].
        const int k = a - primary_atom_count;
        out.primary_line = FormatString("Secondary atom - primary atom no. %d", k < iprim.count ? iprim[k] : 0);
    }

    // The standard orientation: V p (V[i][k] at 3i + k).
    double standard[3];
    for (int i = 0; i < 3; ++i) {
        standard[i] = 0.0;
        for (int k = 0; k < 3; ++k)
            standard[i] += view_orientation[3 * i + k] * p[k];
    }
    // Fractional coordinates of the atom itself: the centroid that the
    // location subtracted goes back on first.
    double absolute[3];
    for (int k = 0; k < 3; ++k)
        absolute[k] = p[k] + atom_centroid[k];
    const char* const axis_names[3] = {"a", "b", "c"};
    for (int c = 0; c < 3; ++c) {
        double f = 0.0;
        // The sum runs over the first index, so the position multiplies the matrix as a row vector
        // and column c gives the component along that axis.
        for (int i = 0; i < 3; ++i)
            f += absolute[i] * fractional_matrix[i][c];
        out.current[c] = FormatString("%10.5f", p[c]);
        out.original[c] = FormatString("%10.5f", standard[c]);
        out.fractional[c] = FormatString("%s: %10.5f", axis_names[c], f);
    }

    // The motion in the mode shown: turned with the view, and as stored.
    const AtomDisplacement d = DisplacementOf(a + 1);
    const std::size_t base = 4 * static_cast<std::size_t>(a);
    // mode_vectors has four entries per atom, of which three are read: atom index 2 uses 8, 9 and
    // 10, so at least 11 entries are required.
    const bool stored = modes_available && base + 3 <= mode_vectors.size();
    for (int i = 0; i < 3; ++i) {
        out.motion_current[i] = FormatString("%10.5f", modes_available ? d.v[i] : 0.0);
        out.motion_original[i] = stored ? FormatString("%10.5f", mode_vectors[base + static_cast<std::size_t>(i)]) : "";
    }

    // Geometry with the picks before this one.
    const double* P0 = standard;
    const double* P1 = last_picked_position;
    const double* P2 = second_last_picked_position;
    const double* P3 = third_last_picked_position;
    const int i1 = last_picked_atom, i2 = second_last_picked_atom, i3 = third_last_picked_atom;

    double distance = 0.0;
    out.distance_line = " ";
    // Picking the same atom twice leaves the distance at 0, which also rules out the angle, tau
    // and psi for this pick.
    if (i1 >= 0 && i1 != a) {
        double v[3];
        Difference(P0, P1, v);
        const double q = Dot(v, v);
        // A tiny square is kept unrooted so that the later tests reject it: 0.0004 stays below the
        // limit of 0.0005, whereas its root, 0.02, would pass.
        distance = std::fabs(q) > kPickCoincidence ? std::sqrt(q) : q;
        out.distance_line = FormatString("Distance to last atom (no. %d): %8.4f Angstroms", i1 + 1, distance);
        out.distance = distance;
        out.has_distance = true;
    }

    double sine = 0.0;
    out.angle_line = " ";
    if (distance > kPickCoincidence && last_pick_distance > kPickCoincidence) {
        double u[3], w[3];
        Difference(P0, P1, u);
        Difference(P2, P1, w);
        // The angle is at the previous pick, P1. last_pick_distance is the length of P2 - P1,
        // stored when P1 was picked.
        const double theta = std::acos(Clamp1(Dot(u, w) / distance / last_pick_distance));
        sine = std::sin(theta);
        out.angle = theta * kDegreesPerRadian;
        out.angle_line = FormatString("Angle between last three atoms (%d-%d-%d): %6.2f", i2 + 1, i1 + 1, a + 1, out.angle);
        out.has_angle = true;
    }

    out.tau_line = " ";
    out.psi_line = " ";
    if (distance > kPickCoincidence && last_pick_distance > kPickCoincidence &&
        previous_pick_distance > kPickCoincidence) {
        const double *K = P3, *L = P2, *M = P1, *N = P0;
        const std::string numbers = FormatString("(%d-%d-%d-%d)", i3 + 1, i2 + 1, i1 + 1, a + 1);
        double u1[3], u2[3], u3[3];
        // The two sines belong to the angles at M and L. If either is near zero, three atoms lie
        // on a line and the cross products below have no usable direction.
        const bool tau_defined = sine > kCollinearSine && last_pick_angle_sine > kCollinearSine &&
                                 UnitDifference(M, N, u1) && UnitDifference(L, M, u2) && UnitDifference(K, L, u3);
        if (tau_defined) {
            double g1[3], h[3], m[3];
            Cross(u1, u2, g1);
            Cross(u2, u3, h);
            Cross(g1, u2, m);
            // g1 and h are normals of the planes L-M-N and K-L-M, with the two sines as their
            // lengths, so the quotient is the cosine between the planes.
            double tau = std::acos(Clamp1(Dot(g1, h) / (sine * last_pick_angle_sine))) * kDegreesPerRadian;
            // acos gives no sign, so the side is taken from m. With K = (1,0,0), L = (0,0,0) and M
            // = (0,0,1), N = (0,1,1) gives +90 and N = (0,-1,1) gives -90.
            if (Dot(m, h) > 0.0)
                tau = -tau;
            out.tau = tau;
            out.has_tau = true;
            out.tau_line = FormatString("Dihedral tau angle involving last four atoms %s: %6.2f", numbers.c_str(), tau);
        } else {
            out.tau_line = "Dihedral tau angle involving last four atoms " + numbers + ": undefined";
        }
        double w1[3], w2[3], w3[3];
        // Psi is the angle between the bond L-K and the plane through L, M and N, so the
        // second-last pick acts as the centre.
        bool psi_defined = UnitDifference(K, L, w1) && UnitDifference(M, L, w2) && UnitDifference(N, L, w3);
        const double c = psi_defined ? Clamp1(Dot(w2, w3)) : 1.0;
        const double plane_sine = std::sqrt(1.0 - c * c);
        psi_defined = psi_defined && plane_sine > kCollinearSine;
        if (psi_defined) {
            double n[3];
            Cross(w2, w3, n);
            const double t = Dot(n, w1) / plane_sine;
            // t is the sine of the angle out of the plane, and the root drops its sign, so psi
            // lies between 0 and 90: t = 0.5 and t = -0.5 both give 30. The max keeps rounding
            // from making the root's argument negative.
            const double psi = std::acos(std::sqrt(std::max(0.0, 1.0 - t * t))) * kDegreesPerRadian;
            out.psi = psi;
            out.has_psi = true;
            out.psi_line = FormatString("Psi angle involving last four atoms %s: %6.2f", numbers.c_str(), psi);
        } else {
            out.psi_line = "Psi angle involving last four atoms " + numbers + ": undefined";
        }
    }

    // The history moves on whatever was computed.
    out.fourth_last_atom = i3;
    third_last_picked_atom = i2;
    // P1 to P3 point into these arrays, so the shift must follow all the geometry. It runs from
    // the oldest slot to the newest; the other order would copy the new position into every slot.
    std::memcpy(third_last_picked_position, second_last_picked_position, sizeof third_last_picked_position);
    second_last_picked_atom = i1;
    std::memcpy(second_last_picked_position, last_picked_position, sizeof second_last_picked_position);
    last_picked_atom = a;
    std::memcpy(last_picked_position, standard, sizeof last_picked_position);
    // After ForgetPickedAtoms the first pick stores distance 0, so old distances drop out: the
    // second pick yields only a distance, the third adds the angle, and the fourth tau and psi.
    previous_pick_distance = last_pick_distance;
    last_pick_distance = distance;
    last_pick_angle_sine = sine;
    return true;
}
