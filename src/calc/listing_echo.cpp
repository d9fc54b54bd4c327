// The input echo of the listing.
#include "calc/listing_echo.h"

#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <cstring>

// The extern declaration in the header gives this constant external linkage; without that include,
// a const at namespace scope would be local to this file.
const char* const kListingSeparator = "\n------------------------------------\n\n";

namespace {

const char* YesNo(int on) { return on ? "yes" : "no"; }

// The cell angles are held in radians but listed in degrees, so 1.5708 is printed as 90.0000.
double Degrees(double radians) { return radians * 180.0 / 3.14159265358979323846; }

// Force-constant number of the kappa of a polyhedron (1-based). The kappas take the last
// ub_kappa_count numbers of the valence range: with 20 valence constants and 3 kappas, kappa 1 is
// number 18 and kappa 3 is number 20. The result is 0 when the polyhedron has no kappa number.
int KappaFcon(int polyhedron)
{
    const int k = KappaNumberOfPolyhedron(polyhedron);
    return k > 0 ? valence_fcon_count - ub_kappa_count + k : 0;
}

}  // namespace

void EchoCellAndSymmetry(FILE* f)
{
    // The same flag, skip_input_data, also silences EchoGeneratedAtoms and
    // EchoPrimitiveCellVectors, so the three blocks appear or vanish together.
    if (!f || ListingOptions.skip_input_data) return;
    std::fprintf(f, " Axes or Unit-Cell Parameters: \n\n");
    std::fprintf(f, "    %10.4f %10.4f %10.4f \n", cell_a, cell_b, cell_c);
    std::fprintf(f, "    %10.4f %10.4f %10.4f \n", Degrees(cell_alpha), Degrees(cell_beta), Degrees(cell_gamma));
    std::fprintf(f, "\n Pre-Calculation Rotations (Degrees): %10.2f%10.2f%10.2f\n\n", pre_rotation_angles[0],
                 pre_rotation_angles[1], pre_rotation_angles[2]);
    // The precision of 4 cuts the symbol to four characters and the width of 6 pads it, which
    // keeps the number in a fixed column.
    std::fprintf(f, " Point or Factor Group: %-6.4s  Number: %d\n", point_group_schoenflies, point_group_number);
    // One axis with a translation is enough for the space-group line; with all three translations
    // switched off it is left out.
    if (!no_translation_a || !no_translation_b || !no_translation_c)
        std::fprintf(f, "\n Space Group: %s  -- %s\n\n", space_group_hm, acentric_group ? "Acentric" : "Centric");
    if (jsymop != 3) {
        std::fprintf(f, "\n Symmetry Operations (International Tables Form)\n\n");
        // The second bound keeps the index inside the table even if the count is larger than
        // kMaxSymops.
        for (int i = 0; i < symop_text_count && i < kMaxSymops; ++i) std::fprintf(f, "   %s\n", symop_text[i].text);
    }
}

void EchoGeneratedAtoms(FILE* f)
{
    if (!f || ListingOptions.skip_input_data) return;
    std::fprintf(f, "%s", kListingSeparator);
    // The chosen text is itself the format string, so neither variant may contain a percent sign.
    std::fprintf(f, isolated_molecule ? " All Atoms in Molecule (Structure Coordinates)\n"
                                      : " All Atoms in Unit Cell (Crystal Coordinates)\n");
    std::fprintf(f, "    No.  Label   Type       Coordinates\n\n");
    for (int i = 0; i < primary_atom_count; ++i) {
        const GeneratedAtom& g = genat[i];
        // The printed number is the index in genat plus 1, the same numbering that the mean-square
        // listing uses for its generated atoms.
        std::fprintf(f, "    %3d  %-6s  %3d  %12.5f%12.5f%12.5f\n", i + 1, g.label, g.type_number, g.coordinates[0],
                     g.coordinates[1], g.coordinates[2]);
    }
    std::fprintf(f, "\n");
    if (nrvs_enabled && nrvs_active_atom_count > 0)
        std::fprintf(f, "\n NRVS active type: %d - number of atoms: %d\n", NrvsParameters.active_atom_type,
                     nrvs_active_atom_count);
}

void EchoPrimitiveCellVectors(FILE* f, const double v[3][3])
{
    if (!f || ListingOptions.skip_input_data || isolated_molecule) return;
    std::fprintf(f, "\n Primitive Unit-Cell Vectors (Cartesian, Rotated): \n\n");
    // The first index of v is the Cartesian component and the second the vector, so each printed
    // line is one whole vector: the second line shows v[0][1], v[1][1], v[2][1].
    for (int i = 0; i < 3; ++i) std::fprintf(f, "  %8.4f %8.4f %8.4f \n", v[0][i], v[1][i], v[2][i]);
}

// Writes one block per kind of coordinate and leaves out a block whose count is 0. The
// force-constant numbers printed here are formed in the same way as in ListTypeNumbersOutOfRange,
// so a message there can be traced to a line here; a change to the numbering has to be made in
// both.
void EchoForceConstantSpecs(FILE* f)
{
    if (!f || ListingOptions.skip_bonds_angles) return;
    std::fprintf(f, "%s Internal Coordinate Types\n", kListingSeparator);

    if (bond_spec_count > 0) {
        std::fprintf(f, "\n  Bonds");
        std::fprintf(f, "\n  Fcon  Atom types       Dist. limits         Polar.      Force    Badger\n\n");
        // The values of a specification are repeated for each of its pairs: one with three pairs
        // gives three lines with the same number, limits and force.
        for (const BondSpec& s : bond_specs)
            for (const AtomPair& p : s.pairs)
                std::fprintf(f, "%4d %4d %4d         %7.3f  %7.3f      %7.3f    %7.3f     %-12s\n", s.fcon, p[0], p[1],
                             s.d_min, s.d_max, s.polarizability, s.force, YesNo(s.distance_mode));
    }
    if (manual_bond_spec_count > 0) {
        std::fprintf(f, "\n  Bonds - Manual");
        std::fprintf(f, "\n  Fcon  Atoms      Polar.      Force    Badger\n\n");
        for (const ManualBondSpec& s : manual_bond_specs)
            for (const AtomPair& p : s.pairs)
                std::fprintf(f, "%4d %4d %4d   %7.3f    %7.3f     %-12s\n", s.fcon, p[0], p[1], s.polarizability,
                             s.force, YesNo(s.distance_mode));
    }
    if (angle_spec_count > 0) {
        std::fprintf(f, "\n  Angles  -  Type 1 = in-plane; 2 = out-of-plane; 3 = both");
        std::fprintf(f, "\n  Fcon   Type   Atom types        Dist. limits        Angle limits      Force\n\n");
        // The angle type is stored from 0 but explained from 1 in the heading, hence the + 1
        // below: a stored 0 is listed as 1, in-plane.
        for (const AngleSpec& s : angle_specs)
            for (const AtomTriple& t : s.triples)
                std::fprintf(f, "%4d   %4d   %4d %4d %4d    %7.3f  %7.3f    %7.1f %7.1f    %7.3f\n", s.fcon,
                             s.angle_type + 1, t[0], t[1], t[2], s.d_max1, s.d_max2, s.angle_min, s.angle_max, s.force);
    }
    if (manual_angle_spec_count > 0) {
        std::fprintf(f, "\n  Angles - Manual  -  Type 1 = in-plane; 2 = out-of-plane; 3 = both");
        std::fprintf(f, "\n  Fcon   Type   Atom types    Force\n\n");
        // Manual angles store their type from 0 as well, and they have no distance or angle limits
        // to list.
        for (const ManualAngleSpec& s : manual_angle_specs)
            for (const AtomTriple& t : s.triples)
                std::fprintf(f, "%4d   %4d   %4d %4d %4d    %7.3f\n", s.fcon, s.angle_type + 1, t[0], t[1], t[2],
                             s.force);
    }
    if (tau_spec_count > 0) {
        std::fprintf(f, "\n  Tau (torsion) angles\n");
        std::fprintf(f, "\n  Fcon    Atom types          Distance limits            Angle limits      Force\n\n");
        // Four atoms form three consecutive distances, so each line has three distance limits, for
        // 1-2, 2-3 and 3-4, before the angle range.
        for (const TauSpec& s : tau_specs)
            for (const AtomQuad& q : s.quads)
                std::fprintf(f, "%4d  %4d %4d %4d %4d   %7.3f %7.3f %7.3f   %7.1f %7.1f    %7.3f\n", s.fcon, q[0],
                             q[1], q[2], q[3], s.d_max12, s.d_max23, s.d_max34, s.tau_min, s.tau_max, s.force);
    }
    if (manual_tau_spec_count > 0) {
        std::fprintf(f, "\n  Tau (torsion) angles - Manual\n");
        std::fprintf(f, "\n  Fcon    Atom types      Force\n\n");
        for (const ManualTauSpec& s : manual_tau_specs)
            for (const AtomQuad& q : s.quads)
                std::fprintf(f, "%4d  %4d %4d %4d %4d    %7.3f\n", s.fcon, q[0], q[1], q[2], q[3], s.force);
    }
    if (psi_spec_count > 0) {
        std::fprintf(f, "\n  Psi (Bond-Plane) Angles\n");
        std::fprintf(f, "\n  Fcon  Atom types          Distance limits            Angle limits      Force\n\n");
        for (const PsiSpec& s : psi_specs)
            for (const AtomQuad& q : s.quads)
                std::fprintf(f, "%4d  %4d %4d %4d %4d   %7.3f %7.3f %7.3f   %7.1f %7.1f    %7.3f\n", s.fcon, q[0],
                             q[1], q[2], q[3], s.d_max12, s.d_max23, s.d_max34, s.psi_min, s.psi_max, s.force);
    }
    if (manual_psi_spec_count > 0) {
        std::fprintf(f, "\n  Psi (Bond-Plane) Angles - Manual\n");
        std::fprintf(f, "\n  Fcon  Atom types      Force\n\n");
        for (const ManualPsiSpec& s : manual_psi_specs)
            for (const AtomQuad& q : s.quads)
                std::fprintf(f, "%4d  %4d %4d %4d %4d    %7.3f\n", s.fcon, q[0], q[1], q[2], q[3], s.force);
    }
    if (ub_bond_count > 0) {
        static const char* const kModelLines[3] = {"\n  Urey-Bradley model 1 - f's derived from kappa\n",
                                                   "\n  Urey-Bradley model 2 - use given f's\n",
                                                   "\n  Urey-Bradley model 3 - f' = -0.1f\n"};
        // A model outside 0 to 2 is treated as 0. This keeps the index into kModelLines valid and
        // also settles which f' is listed below. The stored values 0, 1 and 2 appear in the text
        // as models 1, 2 and 3.
        const int model = ub_fprime_model >= 0 && ub_fprime_model <= 2 ? ub_fprime_model : 0;
        std::fprintf(f, "%s", kModelLines[model]);
        std::fprintf(f, "\n  Urey-Bradley X-X bonds\n");
        std::fprintf(f, "  Type1 Type2   Min. dist. Max. dist.  Fcon    Force(f)   Fcon  Force(f')  d-factor: type, "
                        "exp\n\n");
        for (int b = 0; b < ub_bond_count; ++b) {
            const UbBond& u = ub_bonds[b];
            // Only the model with given f' values has separate force constants for them, so the
            // other two list the number 0. With ub_fprime_start at 15, the first bond gets 16.
            const int fprime_fcon = model == 1 ? ub_fprime_start + b + 1 : 0;
            // The given value, or -0.1 times f (f = 0.50 lists -0.05). When the f' values come
            // from kappa there is none per bond, and 0.00 is listed.
            const double fprime = model == 1 ? u.fprime : model == 2 ? -0.1 * u.f : 0.0;
            // Any distance mode other than 0 and 1 is listed as fixed.
            const char* mode = u.distance_mode == 0 ? "none" : u.distance_mode == 1 ? "average" : "fixed";
            // ub_fcon_start is the number before the first of these constants: with a start of 12,
            // bond 0 is listed as 13.
            std::fprintf(f, " %4d   %4d      %6.3f     %6.3f     %4d    %5.2f       %4d    %5.2f  %-12s   %d\n", u.type1,
                         u.type2, u.d_min, u.d_max, ub_fcon_start + b + 1, u.f, fprime_fcon, fprime, mode,
                         u.distance_exponent);
        }
    }
    if (ub_polyhedron_count > 0) {
        std::fprintf(f, "\n  Urey-Bradley Polyhedron Specifications (kappa)\n");
        std::fprintf(f, "  Fcon     Central  C.N.       Ligand types                     kappa\n");
        for (int p = 0; p < ub_polyhedron_count; ++p) {
            const UbPolyhedron& u = ub_polyhedra[p];
            const auto& t = u.ligand_types;
            // The eight ligand slots are printed whether filled or not; an empty one shows as 0.
            // KappaFcon counts polyhedra from 1, hence p + 1.
            std::fprintf(f, "    %3d     %3d     %3d      %3d %3d %3d %3d %3d %3d %3d %3d   %7.4f\n", KappaFcon(p + 1),
                         u.centre_type, u.coordination_number, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], u.kappa);
        }
    }
    if (interaction_spec_count > 0) {
        std::fprintf(f, "\n  Interactions - Automatic");
        std::fprintf(f, "\n  Fcon   Prim. Fcons     Common atoms     Angle limits        Force \n\n");
        // Automatic interactions are numbered straight after the valence constants, by position in
        // the table and not by a stored number, so the order of interaction_specs fixes the
        // numbers.
        for (int i = 0; i < interaction_spec_count; ++i) {
            const InteractionSpec& s = interaction_specs[i];
            // The entries are used from element 1: 1 and 2 are the two primary coordinates, 3 and
            // 4 the common atoms.
            for (const InteractionEntry& e : s.entries)
                std::fprintf(f, " %4d   %4d %4d       %4d %4d     %7.3f  %7.3f     %7.3f\n", valence_fcon_count + i + 1,
                             e[1], e[2], e[3], e[4], s.angle_min, s.angle_max, s.force);
        }
    }
    if (manual_interaction_spec_count > 0) {
        std::fprintf(f, "\n  Interactions - Manual\n");
        std::fprintf(f, "\n  Fcon    Force    Pairs of Primary Coordinates (Coordinates Located, Below)\n");
        for (int m = 0; m < manual_interaction_spec_count; ++m) {
            const ManualInteractionSpec& s = manual_interaction_specs[m];
            // Manual interactions follow the automatic ones: with 20 valence constants and 4
            // automatic interactions, the first manual one is 25.
            std::fprintf(f, "\n %4d    %7.3f ", valence_fcon_count + interaction_spec_count + m + 1, s.force);
            // The stored pair count is forced into 0 to kMaxManualInteractionPairs, so a bad count
            // cannot lead the loop outside the pairs array.
            const int pairs = s.pair_count < 0 ? 0 : s.pair_count > kMaxManualInteractionPairs ? kMaxManualInteractionPairs
                                                                                                : s.pair_count;
            for (int k = 0; k < pairs; ++k) {
                std::fprintf(f, " %4d %4d/", s.pairs[static_cast<size_t>(k)][0], s.pairs[static_cast<size_t>(k)][1]);
                // Starts a new line after each fifth pair unless it was the last one: 7 pairs
                // break once, after the fifth, and 10 pairs also break only once, with no empty
                // line at the end.
                if ((k + 1) % 5 == 0 && k + 1 < pairs) std::fprintf(f, "\n                 ");
            }
        }
    }
}

// The listing options are not consulted here: the check runs in full even when the specifications
// themselves were not echoed. It goes on after a failure, so one call lists the bad entries
// together.
bool ListTypeNumbersOutOfRange(FILE* f)
{
    bool failed = false;
    // Marks the failure before looking at the file, so the return value is the same with a null
    // file; only the text is lost.
    auto report = [&](const char* format, auto... values) {
        failed = true;
        if (f) std::fprintf(f, format, values...);
    };
    if (f) std::fprintf(f, "\n");

    // Walks the pairs by index and not by element, since the message names the specification and
    // the type within it, both counted from 1.
    for (const BondSpec& s : bond_specs)
        for (int t = 0; t < s.pairs.count; ++t)
            for (int k = 0; k < 2; ++k)
                if (!IsTypeNumberInRange(s.pairs[t][static_cast<size_t>(k)]))
                    report("***Bond coordinate %d, specification %d, type %d is out of bounds - value %d\n", s.fcon, t + 1,
                           k + 1, s.pairs[t][static_cast<size_t>(k)]);
    for (const AngleSpec& s : angle_specs)
        for (int t = 0; t < s.triples.count; ++t)
            for (int k = 0; k < 3; ++k)
                if (!IsTypeNumberInRange(s.triples[t][static_cast<size_t>(k)]))
                    report("***Angle coordinate %d, specification %d, type %d is out of bounds - value %d\n", s.fcon,
                           t + 1, k + 1, s.triples[t][static_cast<size_t>(k)]);
    for (const TauSpec& s : tau_specs)
        for (int t = 0; t < s.quads.count; ++t)
            for (int k = 0; k < 4; ++k)
                if (!IsTypeNumberInRange(s.quads[t][static_cast<size_t>(k)]))
                    report("***Tau coordinate %d, specification %d, type %d is out of bounds - value %d\n", s.fcon, t + 1,
                           k + 1, s.quads[t][static_cast<size_t>(k)]);
    for (const PsiSpec& s : psi_specs)
        for (int t = 0; t < s.quads.count; ++t)
            for (int k = 0; k < 4; ++k)
                if (!IsTypeNumberInRange(s.quads[t][static_cast<size_t>(k)]))
                    report("***Psi coordinate %d, specification %d, type %d is out of bounds - value %d\n", s.fcon, t + 1,
                           k + 1, s.quads[t][static_cast<size_t>(k)]);
    // The two types of a bond are separate members; the small array lets one loop check both and
    // number them 1 and 2.
    for (int b = 0; b < ub_bond_count; ++b) {
        const UbBond& u = ub_bonds[b];
        const int types[2] = {u.type1, u.type2};
        for (int k = 0; k < 2; ++k)
            if (!IsTypeNumberInRange(types[k]))
                report("***U-B X-X bond coordinate %d, type %d is out of bounds - value %d\n", ub_fcon_start + b + 1, k + 1,
                       types[k]);
    }
    for (int p = 0; p < ub_polyhedron_count; ++p) {
        const UbPolyhedron& u = ub_polyhedra[p];
        // The number the echo prints for this polyhedron, so 0 if it has no kappa number.
        const int fcon = KappaFcon(p + 1);
        if (!IsTypeNumberInRange(u.centre_type))
            report("***U-B polyhedron %d central atom type is out of bounds - value %d\n", fcon, u.centre_type);
        // From the highest filled slot of 2..8 down to slot 1 (slot 1 always).
        int highest = 1;
        // Unused slots at the end are not errors, but a gap before a filled slot is still checked.
        // For ligand types 3 5 0 7 0 0 0 0 the highest slot is 4, and slots 4, 3, 2 and 1 are
        // checked, the empty slot 3 included.
        for (int slot = 8; slot >= 2; --slot)
            if (u.ligand_types[static_cast<size_t>(slot - 1)] != 0) {
                highest = slot;
                break;
            }
        for (int slot = highest; slot >= 1; --slot)
            if (!IsTypeNumberInRange(u.ligand_types[static_cast<size_t>(slot - 1)]))
                report("***U-B polyhedron %d, ligand type %d is out of bounds - value %d\n", fcon, slot,
                       u.ligand_types[static_cast<size_t>(slot - 1)]);
    }
    // Highest coordinate number that an automatic interaction may name: bonds and angles,
    // automatic and manual. With 3 bonds, 1 manual bond and 4 angles it is 8, so 9 is reported.
    const int coordinate_limit = bond_spec_count + manual_bond_spec_count + angle_spec_count + manual_angle_spec_count;
    for (int i = 0; i < interaction_spec_count; ++i) {
        const InteractionSpec& s = interaction_specs[i];
        const int fcon = valence_fcon_count + i + 1;
        for (int t = 0; t < s.entries.count; ++t) {
            const InteractionEntry& e = s.entries[t];
            // Coordinate numbers are compared with the limit and not with the atom types; 0 means
            // that none is given and is reported too.
            for (int k = 1; k <= 2; ++k)
                if (e[static_cast<size_t>(k)] == 0 || e[static_cast<size_t>(k)] > coordinate_limit)
                    report("***Auto interaction %d, specification %d, coordinate type %d is out of bounds - value %d\n",
                           fcon, t + 1, k, e[static_cast<size_t>(k)]);
            if (!IsTypeNumberInRange(e[3]))
                report("***Auto interaction %d, specification %d, common atom type %d is out of bounds - value %d\n", fcon,
                       t + 1, 1, e[3]);
        }
    }
    for (int m = 0; m < manual_interaction_spec_count; ++m) {
        const ManualInteractionSpec& s = manual_interaction_specs[m];
        const int fcon = valence_fcon_count + interaction_spec_count + m + 1;
        const int pairs = s.pair_count < 0 ? 0 : s.pair_count > kMaxManualInteractionPairs ? kMaxManualInteractionPairs
                                                                                            : s.pair_count;
        // The same clamped pair count as in the echo. Only a coordinate number of 0 is reported
        // here; coordinate_limit is not applied to manual interactions.
        for (int k = 0; k < pairs; ++k)
            for (int j = 0; j < 2; ++j)
                if (s.pairs[static_cast<size_t>(k)][static_cast<size_t>(j)] == 0)
                    report("***Manual interaction %d, specification %d, coordinate %d is out of bounds - value %d\n", fcon,
                           k + 1, j + 1, s.pairs[static_cast<size_t>(k)][static_cast<size_t>(j)]);
    }
    return failed;
}
