/*
 * Builds the declarations that drive the four manual list editors: which table, which fields,
 * which captions, which defaults and how a row is printed. Tau and psi start from one shared
 * four-atom declaration and add their own words, picture and row; bond and angle are written out
 * in full. Each accessor builds its declaration once and hands out the same object afterwards, and
 * MakeManualTable wraps that object for a dialog. The pick queries take their new-group defaults
 * from the same accessors, so a default changed here also changes groups made by picking atoms.
 */
#include "editors/manual/manual_kinds.h"

#include "base/utilities.h"
#include "editors/forces/diagram_pictures.h"
#include "editors/forces/force_list_kinds.h"

namespace {

// The fields and looks the four kinds share.
constexpr int kAtom1Id = 8753;
constexpr int kAtom2Id = 8754;
constexpr int kAtom3Id = 8944;
constexpr int kAtom4Id = 8945;
constexpr int kAtomFieldWidth = 40;

// A field of the selected entry: the generated atom at `index` of it.
TupleField AtomField(int id, const char* caption, int index) { return {id, caption, kAtomFieldWidth, index, true}; }

// Defaults common to all four kinds: unit force, and lsq_fixed 0, which means the constant is
// refined. New Urey-Bradley records start the other way round, held fixed.
template <class Record>
void SetForceAndRefined(Record& r)
{
    r.force = 1.0;
    r.lsq_fixed = 0;
}

// While the table is empty the LstSq box shows clear.
template <class Record>
void ShowHeldFixed(Record& r)
{
    r.lsq_fixed = 1;
}

// A named function rather than a lambda, because tau and psi share it by address. t must point at
// four atom numbers; number is the entry's place in its group.
std::string QuadRow(const int* t, int number)
{
    return FormatString("%3d  %3d %3d %3d %3d", number, t[0], t[1], t[2], t[3]);
}

// Groups of four atoms: the tau and psi editors, which differ only in their
// words, their picture, their place in the vector and the psi's One Only
// column. `name` is "tau angle" or "psi angle".
template <class Record>
SpecListKind<Record> MakeQuadKind(GrowableTable<Record>* table, const char* name, FconKind fcon)
{
    // The title, help key, list header, table names and group row are not set here, so a caller
    // has to add them. The record type must have members named force, lsq_fixed and quads.
    SpecListKind<Record> k;
    k.table = table;
    SpecListLook& look = k.look;
    // The doubled %% survives this first formatting as a single %. For "tau angle" the result is
    // "Manual tau angle force constants - %d total", a format still waiting for the count. The box
    // text and the delete question below work the same way.
    look.header_format = FormatString("Manual %s force constants - %%d total", name);
    look.header_width = 400;
    look.move_buttons = false;
    look.caption = FormatString("Edit selected %s", name);
    look.box_format = FormatString("Atom numbers for selected %s - %%d total", name);
    look.tuple_header_id = 8756;
    look.tuple_header = "  No. At1 At2 At3 At4";
    look.tuple_number_id = 8936;
    look.tuple_number_width = 20;
    look.tuple_list_height = 100;
    look.delete_question = FormatString("Do you want to delete %s no. %%d ?", name);
    k.fields = {RealField(kForceFieldId, "Force", 70, &Record::force), RefinedBox(&Record::lsq_fixed)};
    k.tuples = OwnedTuples(&Record::quads);
    // The last argument is the atom's position in the entry. The order carries meaning: the pick
    // queries treat a tau 1-2-3-4 as equal to 4-3-2-1, and a psi as equal only when its last two
    // atoms are swapped.
    k.tuple_fields = {AtomField(kAtom1Id, "Atom1", 0),
                      AtomField(kAtom2Id, "Atom2", 1),
                      AtomField(kAtom3Id, "Atom3", 2),
                      AtomField(kAtom4Id, "Atom4", 3)};
    // Names the block of the force-constant vector from which the Fcon number in the rows comes.
    k.fcon = fcon;
    k.defaults = &SetForceAndRefined<Record>;
    k.empty = &ShowHeldFixed<Record>;
    k.tuple_row = &QuadRow;
    return k;
}

SpecListKind<ManualBondSpec> MakeBondKind()
{
    SpecListKind<ManualBondSpec> k;
    k.table = &manual_bond_specs;
    SpecListLook& look = k.look;
    look.title = "Manual Bond Specifications";
    look.help_key = "MANBOND";
    look.header_format = "Manual bond force constants - %d total";
    look.header_width = 260;
    // There is no Fcon column for bonds: this kind sets no k.fcon, and its row function leaves
    // that argument unnamed. Header and row format have to change together to keep the columns in
    // line.
    look.list_header = "  No.  Force   Polar.   Nspc LstSq Show";
    look.move_buttons = true;
    look.spec_button_width = 86;
    look.caption = "Edit selected bond";
    look.box_format = "Atom numbers for selected bond - %d total";
    look.tuple_header_id = 8755;
    look.tuple_header = "  No.  Atom1   Atom2";
    // 8756 is the entry number here but the tuple header in the other three kinds, so these ids
    // are unique only within one dialog.
    look.tuple_number_id = 8756;
    look.tuple_number_width = 20;
    look.delete_question = "Do you want to delete bond no. %d ?";
    look.table_name = "input bonds";
    look.tuple_table_name = "bond specs";
    // The record stores `hidden` while the box says "Show", so this box is one that is ticked at
    // zero. The Badger box works on distance_mode and stands for the single value kBadgerMode.
    k.fields = {
        RealField(kForceFieldId, "Force", 70, &ManualBondSpec::force),
        RealField(8750, "Polar.", 70, &ManualBondSpec::polarizability),
        RefinedBox(&ManualBondSpec::lsq_fixed),
        ZeroTickedBox(kShowBoxId, "Show", &ManualBondSpec::hidden),
        Below(FlagBox(kBadgerBoxId, "Badger's rule (for selected bond): f' = 1.86 / (d-d0)^3",
                      &ManualBondSpec::distance_mode, kBadgerMode)),
    };
    k.tuples = OwnedTuples(&ManualBondSpec::pairs);
    k.tuple_fields = {AtomField(kAtom1Id, "Atom1", 0), AtomField(kAtom2Id, "Atom2", 1)};
    // Adds to the shared defaults what only bonds have. The exponent and d0 are filled in although
    // the mode is not set here, so they hold usable values if Badger's rule is ticked later.
    k.defaults = [](ManualBondSpec& s) {
        SetForceAndRefined(s);
        s.polarizability = 1.0;
        s.distance_exponent = kDefaultDistanceExponent;
        s.distance_d0 = kDefaultDistanceD0;
    };
    // Shown while no bond group exists. Force and polarizability are not touched here, unlike in
    // the defaults above.
    k.empty = [](ManualBondSpec& s) {
        ShowHeldFixed(s);
        s.distance_exponent = kDefaultDistanceExponent;
        s.distance_d0 = kDefaultDistanceD0;
    };
    // Only the bond kind has a store rule, as it alone among the four carries the distance
    // factors.
    k.store_rules = &ClampBadgerFactors;
    // Nspc is the number of atom pairs in the group, not a stored field, so it follows entries
    // added or deleted.
    k.row = [](const ManualBondSpec& s, int number, int, const int*) {
        return FormatString("%3d  %7.4f %7.4f   %3d     %s    %s", number, s.force, s.polarizability, s.pairs.count,
                            RefinedMark(s.lsq_fixed), ShowMark(s.hidden));
    };
    k.tuple_row = [](const int* t, int number) { return FormatString(" %3d   %3d   %3d", number, t[0], t[1]); };
    return k;
}

SpecListKind<ManualAngleSpec> MakeAngleKind()
{
    SpecListKind<ManualAngleSpec> k;
    k.table = &manual_angle_specs;
    SpecListLook& look = k.look;
    look.title = "Manual Angle Specifications";
    look.help_key = "MANANGLE";
    look.header_format = "Manual angle force constants - %d total";
    look.header_width = 300;
    look.list_header = "  No. Fcon  Force    Type      Nspc LstSq";
    look.move_buttons = true;
    look.spec_button_width = 86;
    look.caption = "Edit selected angle";
    look.box_format = "Atom numbers for selected angle - %d total";
    look.tuple_header_id = 8756;
    look.tuple_header = "  No.  Cent.  Leg1   Leg2";
    look.tuple_number_id = 8936;
    look.tuple_number_width = 20;
    look.delete_question = "Do you want to delete angle no. %d ?";
    look.table_name = "manual angles";
    look.tuple_table_name = "angle specs";
    k.fields = {
        RealField(kForceFieldId, "Force", 70, &ManualAngleSpec::force),
        ChoiceField(kAngleTypeId, "Type", 100, {"In plane", "Perpen.", "Both"}, &ManualAngleSpec::angle_type),
        RefinedBox(&ManualAngleSpec::lsq_fixed),
    };
    k.tuples = OwnedTuples(&ManualAngleSpec::triples);
    // The centre comes first, unlike the order along the angle. StoredTuple in the pick queries
    // makes the swap: atoms listed as 5, 6, 4 are stored as 6, 5, 4. Changing the order here would
    // put the captions on the wrong atoms.
    k.tuple_fields = {AtomField(8933, "Cent.", 0),
                      AtomField(8934, "Leg1", 1),
                      AtomField(8935, "Leg2", 2)};
    k.fcon = FconKind::ManualAngle;
    k.defaults = &SetForceAndRefined<ManualAngleSpec>;
    k.empty = &ShowHeldFixed<ManualAngleSpec>;
    k.row = [](const ManualAngleSpec& s, int number, int fcon, const int*) {
        return FormatString("%3d  %3d  %7.4f  %-8s   %3d    %s", number, fcon, s.force, AngleTypeText(s.angle_type),
                            s.triples.count, RefinedMark(s.lsq_fixed));
    };
    k.tuple_row = [](const int* t, int number) {
        return FormatString(" %3d   %3d   %3d  %3d", number, t[0], t[1], t[2]);
    };
    return k;
}

SpecListKind<ManualTauSpec> MakeTauKind()
{
    // The shared part comes first; the assignments after it fill in what it leaves open.
    SpecListKind<ManualTauSpec> k = MakeQuadKind(&manual_tau_specs, "tau angle", FconKind::ManualTau);
    SpecListLook& look = k.look;
    look.title = "Manual Tau (Dihedral) Angle Specifications";
    look.help_key = "MANTAU";
    look.list_header = "  No. Fcon  Force  Nspc LstSq";
    look.picture = kTauDiagram;
    look.picture_lines = {"Tau (torsion) is the angle", "between the plane formed by ",
                          "atoms 1, 2 and 3 and the plane", "formed by atoms 2, 3 and 4"};
    look.table_name = "manual tau angles";
    look.tuple_table_name = "manual tau specs";
    k.row = [](const ManualTauSpec& s, int number, int fcon, const int*) {
        return FormatString("%3d  %3d  %7.4f  %3d   %s", number, fcon, s.force, s.quads.count,
                            RefinedMark(s.lsq_fixed));
    };
    return k;
}

// The One Only word is shown but has no field, so that storing a group
// keeps it.
SpecListKind<ManualPsiSpec> MakePsiKind()
{
    SpecListKind<ManualPsiSpec> k = MakeQuadKind(&manual_psi_specs, "psi angle", FconKind::ManualPsi);
    SpecListLook& look = k.look;
    look.title = "Manual Psi Angle Specifications";
    look.help_key = "MANPSI";
    look.list_header = "  No. Fcon  Force    OneOnly Nspc LstSq";
    look.picture = kPsiDiagram;
    look.picture_lines = {"Psi bond-plane angle is the", "bending of bond 12 out of the",
                          "plane defined by angle 324.", "Atoms 3 and 4 are interchangeable"};
    look.table_name = "manual psi angles";
    look.tuple_table_name = "manual psi specs";
    // Any non-zero one_only prints as Y, so the row does not tell different non-zero values apart.
    k.row = [](const ManualPsiSpec& s, int number, int fcon, const int*) {
        return FormatString("%3d  %3d  %7.4f      %s   %3d    %s", number, fcon, s.force, s.one_only != 0 ? "Y" : "N",
                            s.quads.count, RefinedMark(s.lsq_fixed));
    };
    return k;
}

} // namespace

const SpecListKind<ManualBondSpec>& ManualBondListKind()
{
    // Built on the first call, not at program start, so it does not depend on the order in which
    // globals are initialised. It holds the table's address rather than a copy, so it stays valid
    // as groups come and go.
    static const SpecListKind<ManualBondSpec> kind = MakeBondKind();
    return kind;
}

const SpecListKind<ManualAngleSpec>& ManualAngleListKind()
{
    static const SpecListKind<ManualAngleSpec> kind = MakeAngleKind();
    return kind;
}

const SpecListKind<ManualTauSpec>& ManualTauListKind()
{
    static const SpecListKind<ManualTauSpec> kind = MakeTauKind();
    return kind;
}

const SpecListKind<ManualPsiSpec>& ManualPsiListKind()
{
    static const SpecListKind<ManualPsiSpec> kind = MakePsiKind();
    return kind;
}

// Each call makes a new table object owned by the caller, while the kind behind it is static and
// outlives it.
std::unique_ptr<SpecListTable> MakeManualTable(ManualKind kind)
{
    switch (kind) {
    case ManualKind::Bond: return MakeSpecListTable(ManualBondListKind());
    case ManualKind::Angle: return MakeSpecListTable(ManualAngleListKind());
    case ManualKind::Tau: return MakeSpecListTable(ManualTauListKind());
    case ManualKind::Psi: return MakeSpecListTable(ManualPsiListKind());
    }
    // Only a value outside the enumerators gets here; a caller that casts an integer to ManualKind
    // has to expect null.
    return nullptr;
}
