/*
 * Describes the two Urey-Bradley record types as data for the stepping editors, formats the list
 * rows and computes ligand-ligand bonds from the angle specifications. Each kind object points at
 * a global table and its selection index, so editors, row builders and derivation all work on the
 * same rows. The row builders change nothing and ask for the force-constant numbers afresh on each
 * call, so rows fetched before a table change are stale after it. The derivation reads polyhedra
 * and angles and rewrites the bond table from its first row.
 */
#include "editors/forces/urey_bradley_records.h"

#include "base/report.h"
#include "base/utilities.h"
#include "editors/forces/force_list_kinds.h"
#include "model/force_constant_vector.h"
#include "model/tables.h"

#include <algorithm>
#include <cmath>

int ub_polyhedron_selection = 0;
int ub_bond_selection = 0;

namespace {

template <int I>
int& LigandType(UbPolyhedron& p)
{
    return p.ligand_types[I];
}

StepperKind<UbBond> MakeBondKind()
{
    StepperKind<UbBond> k;
    k.table = &ub_bonds;
    k.selection = &ub_bond_selection;
    // These strings are matched by position, and the third is a format that takes a string before
    // a number, so a new wording must keep %s ahead of %d.
    k.texts = {"Urey-Bradley Ligand-Ligand Bond Specifications",
               "HIDD_UBBOND",
               "%s Urey-Bradley ligand-ligand bond number %d",
               "Save changes to current Urey-Bradley ligand-ligand bond ?",
               "Save changes to current Urey-Bradley ligand-ligand bond ?",
               "U-B bonds"};
    // Each step ties one control id to one member of the record. The exponent's range of 1 to 12
    // has to keep covering both the 9 of a new bond and the 6 that DeriveUreyBradleyBonds writes.
    k.fields = {
        IntStep<UbBond, &UbBond::type1>(kUbType1Id),
        IntStep<UbBond, &UbBond::type2>(kUbType2Id),
        RealStep<UbBond, &UbBond::d_min>(kUbMinimumId),
        RealStep<UbBond, &UbBond::d_max>(kUbMaximumId),
        RealStep<UbBond, &UbBond::f>(kUbForceId),
        RealStep<UbBond, &UbBond::fprime>(kUbSecondaryForceId),
        RefinedStep<UbBond, &UbBond::f_lsq_fixed>(kUbForceRefinedId),
        RefinedStep<UbBond, &UbBond::fprime_lsq_fixed>(kUbSecondaryRefinedId),
        ChoiceStep<UbBond, &UbBond::distance_mode>(kUbDistanceModeId),
        RangeStep<UbBond, &UbBond::distance_exponent>(kUbExponentId, 1, 12),
        RealStep<UbBond, &UbBond::distance_d0>(kUbD0Id, StepType::ExactReal),
    };
    k.defaults = [](UbBond& b) {
        b.type1 = 0;
        b.type2 = 0;
        b.d_min = 0;
        b.d_max = 0;
        b.f = 0;
        b.fprime = 0;
        // 1 means held fixed, so a new bond's f and f' stay out of the refinement until the user
        // releases them.
        b.f_lsq_fixed = 1;
        b.fprime_lsq_fixed = 1;
        b.distance_mode = 0;
        b.distance_exponent = 9;
        b.distance_d0 = 3.0;
    };
    k.store_rules = [](UbBond& b) { ClampBadgerFactors(b); };
    return k;
}

StepperKind<UbPolyhedron> MakePolyhedronKind()
{
    StepperKind<UbPolyhedron> k;
    k.table = &ub_polyhedra;
    k.selection = &ub_polyhedron_selection;
    k.texts = {"Urey-Bradley Polyhedron Specifications",
               "HIDD_UBPOLY",
               "%s Urey-Bradley polyhedron number %d",
               "Save changes to Urey-Bradley polyhedron ?",
               "Save changes to current Urey-Bradley polyhedron ?",
               "U-B polyhedra"};
    k.fields = {
        IntStep<UbPolyhedron, &UbPolyhedron::centre_type>(kUbCentreTypeId),
        // A calculation takes 1 to 8 ligands, as many as the editor offers
        // types for: what it would refuse is refused here.
        RangeStep<UbPolyhedron, &UbPolyhedron::coordination_number>(kUbCoordinationId, 1, kUbEditedLigandTypes),
        RealStep<UbPolyhedron, &UbPolyhedron::kappa>(kUbKappaId),
        IntStepAt<UbPolyhedron>(kUbFirstLigandId + 0, &LigandType<0>),
        IntStepAt<UbPolyhedron>(kUbFirstLigandId + 1, &LigandType<1>),
        IntStepAt<UbPolyhedron>(kUbFirstLigandId + 2, &LigandType<2>),
        IntStepAt<UbPolyhedron>(kUbFirstLigandId + 3, &LigandType<3>),
        IntStepAt<UbPolyhedron>(kUbFirstLigandId + 4, &LigandType<4>),
        IntStepAt<UbPolyhedron>(kUbFirstLigandId + 5, &LigandType<5>),
        IntStepAt<UbPolyhedron>(kUbFirstLigandId + 6, &LigandType<6>),
        IntStepAt<UbPolyhedron>(kUbFirstLigandId + 7, &LigandType<7>),
        RefinedStep<UbPolyhedron, &UbPolyhedron::kappa_lsq_fixed>(kUbKappaRefinedId),
        RealStep<UbPolyhedron, &UbPolyhedron::max_distance>(kUbMaxDistanceId),
    };
    k.defaults = [](UbPolyhedron& p) {
        p.centre_type = 0;
        p.coordination_number = 0;
        p.kappa = 0;
        for (int i = 0; i < kUbEditedLigandTypes; ++i)
            p.ligand_types[i] = 0;
        p.kappa_lsq_fixed = 1;
        p.max_distance = 0;
    };
    // The ligand types count up to the first empty one.
    k.store_rules = [](UbPolyhedron& p) {
        // Types 5, 6, 0, 7 give a count of 2: the 7 after the gap stays in its slot but is not
        // counted. With all eight filled, the bound on n ends the loop before it reads past the
        // edited slots.
        int n = 0;
        while (n < kUbEditedLigandTypes && p.ligand_types[n] != 0)
            ++n;
        p.ligand_type_count = n;
    };
    return k;
}

// The kappa number of polyhedron p. While no ligand-ligand bond exists the
// vector holds no U-B term; the list then shows the number the kappa would
// carry (the bonds' block being empty).
int KappaNumber(int p)
{
    if (ub_bond_count > 0)
        return ForceConstantNumber(FconKind::UbKappa, p);
    // A polyhedron that carries no kappa shows 0, and the loop below also passes over it, so it
    // uses up no number.
    if (!IsKappaCarrier(ub_polyhedra[p]))
        return 0;
    // The kappas follow the valence terms. With 10 of those and polyhedra of which only the first
    // and third carry a kappa, the three rows show 11, 0 and 12.
    int number = ValenceSpecCount();
    for (int q = 0; q <= p; ++q)
        if (IsKappaCarrier(ub_polyhedra[q]))
            ++number;
    return number;
}

} // namespace

const StepperKind<UbBond>& UbBondStepperKind()
{
    static const StepperKind<UbBond> kind = MakeBondKind();
    return kind;
}

const StepperKind<UbPolyhedron>& UbPolyhedronStepperKind()
{
    static const StepperKind<UbPolyhedron> kind = MakePolyhedronKind();
    return kind;
}

std::vector<std::string> UbPolyhedronRows()
{
    std::vector<std::string> rows;
    for (int i = 0; i < ub_polyhedron_count; ++i) {
        const UbPolyhedron& p = ub_polyhedra[i];
        // All eight slots go into the row, zeros included; ligand_type_count is not consulted, so
        // a type entered after a gap is still visible.
        const auto& t = p.ligand_types;
        rows.push_back(FormatString(" %3d  %3d   %3d   %3d    %3d %3d %3d %3d %3d %3d %3d %3d", i + 1, KappaNumber(i),
                                    p.centre_type, p.coordination_number, t[0], t[1], t[2], t[3], t[4], t[5], t[6],
                                    t[7]));
    }
    return rows;
}

std::vector<std::string> UbBondRows()
{
    std::vector<std::string> rows;
    for (int i = 0; i < ub_bond_count; ++i) {
        const UbBond& b = ub_bonds[i];
        // The column shows the f' that the chosen model gives, not always the stored one: model 1
        // takes the stored value, model 2 takes -0.1 f (f 0.5 shows -0.050), and other values show
        // 0. The stored fprime is left as it is, so going back to model 1 shows it again.
        double fprime = 0;
        if (ub_fprime_model == 1)
            fprime = b.fprime;
        else if (ub_fprime_model == 2)
            fprime = -0.1 * b.f;
        rows.push_back(FormatString(" %3d  %3d %3d    %3d %3d    %6.3f %6.3f   %5.2f %5.2f", i + 1,
                                    ForceConstantNumber(FconKind::UbBondF, i),
                                    ForceConstantNumber(FconKind::UbBondFprime, i), b.type1, b.type2, b.d_min,
                                    b.d_max, b.f, fprime));
    }
    return rows;
}

void DeriveUreyBradleyBonds()
{
    // π/180 to the last bit: a right angle between legs of 2 gives √8.
    const double radians_per_degree_exact = std::acos(-1.0) / 180.0;
    ub_bond_count = 0;
    // Equal bonds are not merged: with two polyhedra of centre type 3, a triple 3, 1, 2 yields the
    // bond 1-2 twice.
    for (const UbPolyhedron& polyhedron : ub_polyhedra)
        for (const AngleSpec& angle : angle_specs)
            for (const AtomTriple& triple : angle.triples) {
                // An angle triple holds its centre first and the two legs after it. The comparison
                // is by exact type number.
                if (triple[0] != polyhedron.centre_type)
                    continue;
                if (ub_bonds.full() && !GrowArray(ub_bonds, 0, "U-B bonds"))
                    return;
                const double a = angle.d_max1;
                const double b = angle.d_max2;
                const double theta = angle.angle_max * radians_per_degree_exact;
                // The reference is taken only after the table has grown, since growing may move
                // the rows.
                UbBond& bond = ub_bonds[ub_bond_count];
                bond.type1 = triple[1];
                bond.type2 = triple[2];
                bond.f_lsq_fixed = 1;
                bond.fprime_lsq_fixed = 1;
                // Rounding must not make a square below 0 (legs alike, angle 0).
                bond.d_max = std::sqrt(std::max(0.0, a * a + b * b - 2 * a * b * std::cos(theta)));
                bond.d_min = 0;
                bond.f = 0.1;
                // The list shows this -0.1 only under f' model 1; under model 2 it shows -0.1
                // times the f of 0.1, which is -0.010.
                bond.fprime = -0.1;
                bond.distance_mode = 0;
                bond.distance_exponent = 6;
                bond.distance_d0 = 1.0;
                // The row counts only once all its fields are written. Resetting the count at the
                // start did not clear old rows, so a field left out above could keep a value from
                // an earlier bond.
                ++ub_bond_count;
            }
}
