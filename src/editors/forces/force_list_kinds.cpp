/*
 * Describes the bond and angle lists as data for the generic list editor: the texts and widths,
 * the edit fields as pointers to members, the tuple columns, and small functions that set defaults
 * and format rows. Each description is built once, on first use, and handed out by reference. The
 * file also holds the limits for the distance factors and the short words that the rows show.
 */
#include "editors/forces/force_list_kinds.h"

#include "base/utilities.h"

#include <algorithm>

namespace {

constexpr int kMinExponent = 1;
constexpr int kMaxExponent = 12;
constexpr double kMinD0 = 0.5;
constexpr double kMaxD0 = 5.0;

template <class Spec>
void ClampFactors(Spec& spec)
{
    spec.distance_exponent = std::clamp(spec.distance_exponent, kMinExponent, kMaxExponent);
    spec.distance_d0 = std::clamp(spec.distance_d0, kMinD0, kMaxD0);
}

SpecListKind<BondSpec> MakeBondKind()
{
    SpecListKind<BondSpec> k;
    // The kind keeps the address of the table, not a copy, so it refers to the bonds as they are
    // at the time of use.
    k.table = &bond_specs;
    SpecListLook& look = k.look;
    look.title = "Bond Specifications";
    look.help_key = "HIDD_VFBOND";
    look.header_format = "Bond force constants - %d total";
    look.header_width = 240;
    look.list_header = "     No.  Force   Polar.   Atom Types   Nspc LstSq Show";
    look.move_buttons = true;
    look.spec_button_width = 86;
    look.caption = "Edit selected bond";
    look.box_format = "Atom type specifications for selected bond - %d total";
    look.tuple_header_id = 8755;
    look.tuple_header = "No.   Atom1   Atom2";
    look.tuple_number_id = 8756;
    look.tuple_number_width = 20;
    look.keep_tuple_visible = true;
    look.delete_question = "Do you want to delete bond no. %d ?";
    look.table_name = "input bonds";
    look.tuple_table_name = "bond specs";
    k.fields = {
        RealField(kForceFieldId, "Force", 70, &BondSpec::force),
        RealField(8750, "Polar.", 70, &BondSpec::polarizability),
        RealField(8751, "DMin", 60, &BondSpec::d_min),
        RealField(8752, "DMax", 60, &BondSpec::d_max),
        RefinedBox(&BondSpec::lsq_fixed),
        ZeroTickedBox(kShowBoxId, "Show", &BondSpec::hidden),
        Below(FlagBox(kBadgerBoxId, "Badger's rule (for selected bond): f' = 1.86 / (d-d0)^3", &BondSpec::distance_mode,
                      kBadgerMode)),
    };
    k.tuples = OwnedTuples(&BondSpec::pairs);
    // The last number of each entry is the atom's place in the pair, the same order in which
    // tuple_row and row print it.
    k.tuple_fields = {{8753, "Atom1", 40, 0}, {8754, "Atom2", 40, 1}};
    // Leaves lsq_fixed as it is, whereas empty below sets that flag and leaves force and
    // polarizability alone. A new member of BondSpec may need a value in both.
    k.defaults = [](BondSpec& s) {
        s.force = 1.0;
        s.polarizability = 1.0;
        s.distance_exponent = kDefaultDistanceExponent;
        s.distance_d0 = kDefaultDistanceD0;
    };
    k.empty = [](BondSpec& s) {
        s.lsq_fixed = 1;
        s.distance_exponent = kDefaultDistanceExponent;
        s.distance_d0 = kDefaultDistanceD0;
    };
    // The name is overloaded; the type of store_rules picks the version for BondSpec.
    k.store_rules = &ClampBadgerFactors;
    // The widths have to match list_header. The unnamed argument is the force constant number,
    // which only the angle rows print. Two numbers are read from first, so it must point to a
    // whole pair.
    k.row = [](const BondSpec& s, int number, int, const int* first) {
        return FormatString("%3d  %7.4f %7.4f    %4d %4d    %3d    %s    %s", number, s.force, s.polarizability,
                            first[0], first[1], s.pairs.count, RefinedMark(s.lsq_fixed), ShowMark(s.hidden));
    };
    k.tuple_row = [](const int* t, int number) { return FormatString(" %3d   %3d   %3d", number, t[0], t[1]); };
    return k;
}

SpecListKind<AngleSpec> MakeAngleKind()
{
    SpecListKind<AngleSpec> k;
    k.table = &angle_specs;
    SpecListLook& look = k.look;
    look.title = "Angle Specifications";
    look.help_key = "HIDD_VFANGLE";
    look.header_format = "Angle force constants - %d total";
    look.header_width = 300;
    look.list_header = "  No. Fcon  Force    Type         Atom Types     Nspc LstSq";
    look.move_buttons = true;
    look.spec_button_width = 86;
    look.caption = "Edit selected angle";
    look.box_format = "Atom type specifications for selected angle - %d total";
    look.tuple_header_id = 8756;
    look.tuple_header = "  No.  Cent.  Leg1   Leg2";
    look.tuple_number_id = 8936;
    look.tuple_number_width = 20;
    look.delete_question = "Do you want to delete angle no. %d ?";
    look.table_name = "input angles";
    look.tuple_table_name = "angle specs";
    k.fields = {
        RealField(kForceFieldId, "Force", 70, &AngleSpec::force),
        ChoiceField(kAngleTypeId, "Type", 100, {"In plane", "Perpen.", "Both"}, &AngleSpec::angle_type),
        RealField(8929, "DMax1", 60, &AngleSpec::d_max1),
        RealField(8930, "DMax2", 60, &AngleSpec::d_max2),
        RealField(8931, "AngMin", 60, &AngleSpec::angle_min),
        RealField(8932, "AngMax", 60, &AngleSpec::angle_max),
        RefinedBox(&AngleSpec::lsq_fixed),
    };
    k.tuples = OwnedTuples(&AngleSpec::triples);
    // The centre atom comes first in a triple, then the two legs; both row formats rely on this
    // order.
    k.tuple_fields = {{8933, "Cent.", 40, 0}, {8934, "Leg1", 40, 1}, {8935, "Leg2", 40, 2}};
    k.fcon = FconKind::Angle;
    k.defaults = [](AngleSpec& s) { s.force = 1.0; };
    k.empty = [](AngleSpec& s) { s.lsq_fixed = 1; };
    // The type is padded to eight characters, so "both" takes as much room as "in plane" and the
    // atom types after it stay in line. A longer word in AngleTypeText would push them to the
    // right.
    k.row = [](const AngleSpec& s, int number, int fcon, const int* first) {
        return FormatString("%3d  %3d  %7.4f  %-8s    %4d %4d %4d    %3d   %s", number, fcon, s.force,
                            AngleTypeText(s.angle_type), first[0], first[1], first[2], s.triples.count,
                            RefinedMark(s.lsq_fixed));
    };
    k.tuple_row = [](const int* t, int number) {
        return FormatString(" %3d   %3d   %3d  %3d", number, t[0], t[1], t[2]);
    };
    return k;
}

} // namespace

void ClampBadgerFactors(BondSpec& spec) { ClampFactors(spec); }

void ClampBadgerFactors(ManualBondSpec& spec) { ClampFactors(spec); }

void ClampBadgerFactors(UbBond& bond) { ClampFactors(bond); }

const char* ShowMark(int hidden) { return hidden == 0 ? "Y" : "N"; }

const char* AngleTypeText(int type)
{
    if (type == 0)
        return "in plane";
    if (type == 1)
        return "perpend.";
    return "both";
}

const SpecListKind<BondSpec>& BondListKind()
{
    // A local static is built on the first call only, and the reference stays valid until the
    // program ends.
    static const SpecListKind<BondSpec> kind = MakeBondKind();
    return kind;
}

const SpecListKind<AngleSpec>& AngleListKind()
{
    static const SpecListKind<AngleSpec> kind = MakeAngleKind();
    return kind;
}
