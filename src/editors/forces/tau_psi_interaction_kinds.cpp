/*
 * Describes four record tables as data for one generic list editor: captions, edit fields bound to
 * record members, and functions that format rows. Each Make function fills a kind and returns it
 * by value, and the matching accessor keeps the result in a static. A kind holds the address of
 * its global table, not a copy of the records. The reference rows are separate and are built anew
 * from the bond and angle tables on each call. Headers and row formats line up by character
 * position, so a change to one needs a matching change to the other.
 */
#include "editors/forces/tau_psi_interaction_kinds.h"

#include "base/utilities.h"
#include "editors/forces/force_list_kinds.h"

namespace {

const char* Mark(int word) { return word != 0 ? "Y" : "N"; }

// The four atom types of a tau or psi quadruple.
std::vector<TupleField> QuadrupleFields()
{
    // The last number is the position of the int within the tuple: Atom3 edits t[2], which
    // QuadrupleRow prints in its third atom column.
    return {{8753, "Atom1", 40, 0}, {8754, "Atom2", 40, 1}, {8944, "Atom3", 40, 2}, {8945, "Atom4", 40, 3}};
}

// t must point at four ints. The widths are minimums: a number of 1000 is still printed whole but
// pushes the later columns one place to the right.
std::string QuadrupleRow(const int* t, int number)
{
    return FormatString("%3d  %3d %3d %3d %3d", number, t[0], t[1], t[2], t[3]);
}

// What the fields of every kind here show while the table is empty: zeros
// and the least-squares box clear.
template <class Record>
void EmptyFields(Record& s)
{
    // The word says fixed while the box says refined, so 1 gives a clear box. No other member is
    // touched here; the zeros have to be in the record already.
    s.lsq_fixed = 1;
}

SpecListKind<TauSpec> MakeTauKind()
{
    SpecListKind<TauSpec> k;
    k.table = &tau_specs;
    SpecListLook& look = k.look;
    look.title = "Tau Angle Specifications";
    look.help_key = "HIDD_VFTAU";
    look.header_format = "Tau angle force constants - %d total";
    look.header_width = 400;
    look.list_header = "  No. Fcon  Force          Atom Types       Nspc LstSq";
    look.caption = "Edit selected tau angle";
    look.box_format = "Atom type specifications for selected tau angle - %d total";
    look.tuple_header = "  No. At1 At2 At3 At4";
    look.picture = 1;
    look.picture_lines = {"Tau (torsion) is the angle", "between the plane formed by ",
                          "atoms 1, 2 and 3 and the plane", "formed by atoms 2, 3 and 4"};
    look.delete_question = "Do you want to delete tau angle no. %d ?";
    look.table_name = "tau forces";
    look.tuple_table_name = "tau specs";
    look.last_tuple_caption = "Warning";
    // Control ids and positions run in different orders: Dmax34 is 8939 but stands after DMax23,
    // which is 8940. The member pointer, not the position, ties a field to its value.
    k.fields = {
        RealField(kForceFieldId, "Force", 70, &TauSpec::force),
        RealField(8938, "DMax12", 60, &TauSpec::d_max12),
        RealField(8940, "DMax23", 60, &TauSpec::d_max23),
        RealField(8939, "Dmax34", 60, &TauSpec::d_max34),
        RealField(8941, "DMin23", 60, &TauSpec::d_min23),
        RealField(8942, "TauMin", 60, &TauSpec::tau_min),
        RealField(8943, "TauMax", 60, &TauSpec::tau_max),
        RefinedBox(&TauSpec::lsq_fixed),
    };
    k.tuples = OwnedTuples(&TauSpec::quads);
    k.tuple_fields = QuadrupleFields();
    k.fcon = FconKind::Tau;
    k.defaults = [](TauSpec& s) { s.force = 1.0; };
    k.empty = &EmptyFields<TauSpec>;
    // The row shows the first quadruple, and quads.count tells how many there are. first[0] to
    // first[3] are read untested, so a record with a count of 0 still needs four readable ints
    // behind first.
    k.row = [](const TauSpec& s, int number, int fcon, const int* first) {
        return FormatString("%3d  %3d  %7.4f    %4d %4d %4d %4d     %3d   %s", number, fcon, s.force, first[0],
                            first[1], first[2], first[3], s.quads.count, RefinedMark(s.lsq_fixed));
    };
    k.tuple_row = &QuadrupleRow;
    return k;
}

SpecListKind<PsiSpec> MakePsiKind()
{
    SpecListKind<PsiSpec> k;
    k.table = &psi_specs;
    SpecListLook& look = k.look;
    look.title = "Psi Angle Specifications";
    look.help_key = "HIDD_VFPSI";
    look.header_format = "Psi angle force constants - %d total";
    look.header_width = 400;
    look.list_header = "  No. Fcon  Force          Atom Types        OneOnly Nspc LstSq";
    look.caption = "Edit selected psi angle";
    look.box_format = "Atom type specifications for selected psi angle - %d total";
    look.tuple_header = "  No. At1 At2 At3 At4";
    look.picture = 0;
    look.picture_lines = {"Psi bond-plane angle is the", "bending of bond 12 out of the",
                          "plane defined by angle 324.", "Atoms 3 and 4 are interchangeable"};
    look.delete_question = "Do you want to delete psi angle no. %d ?";
    look.table_name = "input psi angles";
    look.tuple_table_name = "psi specs";
    k.fields = {
        RealField(kForceFieldId, "Force", 70, &PsiSpec::force),
        RealField(8938, "DMax12", 60, &PsiSpec::d_max12),
        RealField(8940, "DMax23", 60, &PsiSpec::d_max23),
        RealField(8939, "Dmax34", 60, &PsiSpec::d_max34),
        RealField(8948, "PsiMin", 60, &PsiSpec::psi_min),
        RealField(8949, "PsiMax", 60, &PsiSpec::psi_max),
        FlagBox(kOneOnlyBoxId, "One Only", &PsiSpec::one_only, 1),
        RefinedBox(&PsiSpec::lsq_fixed),
    };
    k.tuples = OwnedTuples(&PsiSpec::quads);
    k.tuple_fields = QuadrupleFields();
    k.fcon = FconKind::Psi;
    k.defaults = [](PsiSpec& s) { s.force = 1.0; };
    k.empty = &EmptyFields<PsiSpec>;
    // one_only goes through Mark, where nonzero gives "Y"; lsq_fixed goes through RefinedMark
    // because its word has the opposite sense to the column it fills.
    k.row = [](const PsiSpec& s, int number, int fcon, const int* first) {
        return FormatString("%3d  %3d  %7.4f    %4d %4d %4d %4d        %s   %3d   %s", number, fcon, s.force,
                            first[0], first[1], first[2], first[3], Mark(s.one_only), s.quads.count,
                            RefinedMark(s.lsq_fixed));
    };
    k.tuple_row = &QuadrupleRow;
    return k;
}

// An entry here has five ints, not four: position 0 is the owner number, and positions 1 to 4 are
// the two primaries and the two common atom types. The edit fields and both row formatters
// therefore start at 1, and first must have five readable ints.
SpecListKind<InteractionSpec> MakeAutomaticInteractionKind()
{
    SpecListKind<InteractionSpec> k;
    k.table = &interaction_specs;
    SpecListLook& look = k.look;
    look.title = "Automatic Interaction Specifications";
    look.help_key = "HIDD_VFINT";
    look.header_format = "Automatic interactions - %d total";
    look.header_width = 260;
    look.list_header = "  No. Fcon  Force   Type    Primary    Common    Nspc LstSq";
    look.caption = "Edit selected interaction";
    look.box_format = "Primary coordinate and atom type specifications for selected interaction - %d total";
    look.tuple_header = "  No. Pr1 Pr2 Cm1 Cm2";
    look.picture = 2;
    look.delete_question = "Do you want to delete interaction no. %d ?";
    look.table_name = "automatic interactions";
    look.tuple_table_name = "automatic interaction specs";
    k.fields = {
        RealField(kForceFieldId, "Force", 70, &InteractionSpec::force),
        ChoiceField(kInteractionTypeId, "Type", 60, {"0", "1", "2"}, &InteractionSpec::interaction_type),
        RealField(8931, "AngMin", 60, &InteractionSpec::angle_min),
        RealField(8932, "AngMax", 60, &InteractionSpec::angle_max),
        RefinedBox(&InteractionSpec::lsq_fixed),
    };
    k.tuples = OwnedTuples(&InteractionSpec::entries);
    // The first int of an entry, its owner number, is the files' and not the
    // user's: it is neither shown nor edited.
    k.tuple_fields = {{8950, "Prim1", 40, 1}, {8951, "Prim2", 40, 2}, {8952, "Com1", 40, 3}, {8953, "Com2", 40, 4}};
    k.fcon = FconKind::AutomaticInteraction;
    k.defaults = [](InteractionSpec& s) { s.force = 1.0; };
    k.empty = &EmptyFields<InteractionSpec>;
    k.row = [](const InteractionSpec& s, int number, int fcon, const int* first) {
        return FormatString("%3d  %3d  %7.4f  %3d   %4d %4d  %4d %4d     %3d   %s", number, fcon, s.force,
                            s.interaction_type, first[1], first[2], first[3], first[4], s.entries.count,
                            RefinedMark(s.lsq_fixed));
    };
    // QuadrupleRow would not do here: for the entry 7, 1, 2, 5, 6 it would print the owner 7 and
    // drop the 6, where this prints 1, 2, 5, 6.
    k.tuple_row = [](const int* t, int number) {
        return FormatString("%3d  %3d %3d %3d %3d", number, t[1], t[2], t[3], t[4]);
    };
    return k;
}

// The pairs lie inside the record beside their own count, so InlinePairs takes two member pointers
// where the other kinds pass one to OwnedTuples. Nothing but the force and the least-squares box
// is edited besides the pairs.
SpecListKind<ManualInteractionSpec> MakeManualInteractionKind()
{
    SpecListKind<ManualInteractionSpec> k;
    k.table = &manual_interaction_specs;
    SpecListLook& look = k.look;
    look.title = "Manual Interaction Specifications";
    look.help_key = "HIDD_VFJNT";
    look.header_format = "Manual interaction force constants - %d total";
    look.header_width = 320;
    look.list_header = "  No. Fcon  Force       Primary    Nspc LstSq";
    look.caption = "Edit selected interaction";
    look.box_format = "Primary coordinates for selected interaction - %d total";
    look.tuple_header = "  No. Co1 Co2";
    look.tuple_list_height = 160;
    look.delete_question = "Do you want to delete interaction no. %d ?";
    look.table_name = "manual interactions";
    look.tuple_table_name = "manual interactions";
    k.fields = {
        RealField(kForceFieldId, "Force", 70, &ManualInteractionSpec::force),
        RefinedBox(&ManualInteractionSpec::lsq_fixed),
    };
    // At most kMaxManualInteractionPairs: New at the limit rings the bell.
    k.tuples = InlinePairs(&ManualInteractionSpec::pairs, &ManualInteractionSpec::pair_count);
    // Numbers of located coordinates, counted from 1.
    k.tuple_fields = {{8956, "Coor1", 40, 0, true}, {8957, "Coor2", 40, 1, true}};
    k.fcon = FconKind::ManualInteraction;
    k.defaults = [](ManualInteractionSpec& s) { s.force = 1.0; };
    k.empty = &EmptyFields<ManualInteractionSpec>;
    k.row = [](const ManualInteractionSpec& s, int number, int fcon, const int* first) {
        return FormatString("%3d  %3d  %7.4f    %4d %4d    %3d   %s", number, fcon, s.force, first[0], first[1],
                            s.pair_count, RefinedMark(s.lsq_fixed));
    };
    k.tuple_row = [](const int* t, int number) { return FormatString("%3d  %3d %3d", number, t[0], t[1]); };
    return k;
}

// Bonds pass 0 for type3, and that 0 is printed in the third type column. Force is rounded to two
// decimals here, so 0.456 shows as 0.46, while the editors' own lists print four.
std::string ReferenceRow(int fcon, int type1, int type2, int type3, double force)
{
    return FormatString(" %3d    %3d   %3d   %3d    %5.2f", fcon, type1, type2, type3, force);
}

} // namespace

// The kind is built on the first call and lives until the program ends, so the reference stays
// valid for whoever keeps it. The other three accessors work alike.
const SpecListKind<TauSpec>& TauListKind()
{
    static const SpecListKind<TauSpec> kind = MakeTauKind();
    return kind;
}

const SpecListKind<PsiSpec>& PsiListKind()
{
    static const SpecListKind<PsiSpec> kind = MakePsiKind();
    return kind;
}

const SpecListKind<InteractionSpec>& AutomaticInteractionListKind()
{
    static const SpecListKind<InteractionSpec> kind = MakeAutomaticInteractionKind();
    return kind;
}

const SpecListKind<ManualInteractionSpec>& ManualInteractionListKind()
{
    static const SpecListKind<ManualInteractionSpec> kind = MakeManualInteractionKind();
    return kind;
}

std::vector<std::string> InteractionReferenceRows()
{
    // Headings take up rows of their own, so a row position is not a force-constant number. With 3
    // bond specifications "Bonds" is row 0, the bonds are rows 1 to 3, "Angles" is row 4 and the
    // first angle is row 5.
    std::vector<std::string> rows{"Bonds"};
    for (int i = 0; i < bond_spec_count; ++i) {
        const BondSpec& s = bond_specs[i];
        // A specification without atom types gets an empty pair, so that pairs[0] is not read from
        // an empty list; its row is still added, which keeps the rows in step with the table. The
        // angles below do the same with triples.
        const AtomPair first = s.pairs.count > 0 ? s.pairs[0] : AtomPair{};
        rows.push_back(ReferenceRow(ForceConstantNumber(FconKind::Bond, i), first[0], first[1], 0, s.force));
    }
    rows.push_back("Angles");
    for (int i = 0; i < angle_spec_count; ++i) {
        const AngleSpec& s = angle_specs[i];
        const AtomTriple first = s.triples.count > 0 ? s.triples[0] : AtomTriple{};
        rows.push_back(
            ReferenceRow(ForceConstantNumber(FconKind::Angle, i), first[0], first[1], first[2], s.force));
    }
    return rows;
}
