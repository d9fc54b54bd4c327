// The reader of legacy input decks: one card after the other, each with the
// FORMAT of its record, every number checked before it places or sizes
// anything in the model.
#include "document/legacy_deck.h"

#include "base/app_globals.h"
#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "document/data_file.h"
#include "document/defaults.h"
#include "engine/species_blocks.h"
#include "import/fortran_unit.h"
#include "model/force_constant_vector.h"
#include "model/elements.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "run/generated_atoms.h"
#include "run/listing_options.h"
#include "run/run_settings.h"
#include "spectra/settings/spectra_params.h"
#include "symmetry/cell_check.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "view/atom_plot_params.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int kMaxOperators = 120;
constexpr int kMaxLigands = 8;
constexpr int kMaxListPairs = 16;   // pairs of a spectrum-file list
constexpr int kMaxTypes = 10;       // masses and charges stand on one "(10f8.3)" card each
constexpr int kFlagsPerCard = 26;   // one "(26i3)" card
constexpr int kDeckTupleGrowth = 3;
constexpr int kEndOfList = 999;

const char* const kFlagCard = "(26i3)";
const char* const kRealCard = "(10f8.3)";
const char* const kValenceCard = "(5i3,4f8.0)";
const char* const kTorsionCard = "(6i3,5f8.0)";
const char* const kAtomCard = "(a6,i3,4x,3f7.5)";
const char* const kObservedCard = "(i3,8f8.0)";
const char* const kCentringLetters = "PABCFIR";

// A specification number that does not follow the one before it.
std::string NumberGoesBack(int n, int previous)
{
    return "field 1 \"" + std::to_string(n) + "\" does not follow the number before it (" + std::to_string(previous) +
           ")";
}
// A specification number that leaves a gap the tables do not bridge.
std::string NumberJumps(int n)
{
    return "field 1 \"" + std::to_string(n) + "\" jumps past the specifications read so far";
}

// The valence kinds in the order their cards must come.
enum class Valence { Bond = 0, Angle = 1, Torsion = 2 };

// A fresh record s (1-based) of table: the table grows by 20 records when
// s lies beyond it, but a number that jumps further is refused (null).
template <class Spec>
Spec* NewSpec(GrowableTable<Spec>& table, int s, const char* name)
{
    if (s < 1) return nullptr;
    if (s > table.capacity() && !GrowArray(table, 0, name)) return nullptr;
    if (s > table.capacity()) return nullptr;
    table[s - 1] = Spec{};
    table.count = s;
    return &table[s - 1];
}

template <class Tuple>
bool AddTuple(GrowableTable<Tuple>& list, const Tuple& tuple, const char* name)
{
    if (list.full() && !GrowArray(list, list.capacity() + kDeckTupleGrowth, name)) return false;
    list[list.count++] = tuple;
    return true;
}

// Makes room for at least `needed` records before the reading starts; a
// failure is reported and the reading goes on (it grows again on demand).
template <class T>
void Reserve(GrowableTable<T>& table, int needed, const char* name)
{
    if (table.capacity() < needed) GrowArray(table, needed, name);
}

class DeckReader {
public:
    explicit DeckReader(int unit) : unit_(unit) {}

    // Records 1-27; false at the first card that cannot be read or holds a
    // number outside the tables.
    bool ReadCards();

    // Where the reading stopped, for the message of a refused deck: the
    // number of the card read last, whether the file ended there, and a
    // reason when the card is there but holds a number no file keeps.
    int line() const { return line_; }
    bool ended() const { return ended_; }
    const std::string& reason() const { return reason_; }
    // The cards of the centring letter and of the cell.
    int letter_line() const { return letter_line_; }
    int cell_line() const { return cell_line_; }

private:
    template <class... T>
    bool Card(const char* format, const char* targets, T&&... args)
    {
        FortranRead(unit_, format, targets, args...);
        if (FortranStatus(unit_) == kFortranEndOfFile)
            ended_ = true;
        else
            ++line_;
        return CardRead();
    }
    template <class... T>
    bool More(const char* targets, T&&... args)
    {
        FortranReread(unit_, targets, args...);
        return CardRead();
    }
    // Cuts the current card again with another FORMAT.
    void Recut(const char* format)
    {
        const std::string card = FortranRecord(unit_);
        FortranReadString(card, card.size(), format);
    }
    // The card read last is refused for why (its field, or what it breaks).
    bool Refuse(const std::string& why)
    {
        reason_ = why;
        return false;
    }
    // A number of the card that must lie from low to high: refused, named
    // by its field (counted from 1 in the card's FORMAT), when it does not.
    bool InRange(long long value, int field, long long low, long long high, const std::string& what = std::string())
    {
        const std::string problem = RangeFieldProblem(value, field, low, high, what);
        return problem.empty() || Refuse(problem);
    }
    bool CardRead()
    {
        FILE* file = FortranFile(unit_);
        if (FortranStatus(unit_) == kFortranOk && file && !std::ferror(file)) return true;
        reason_ = FortranProblem(unit_);
        return false;
    }

    bool ReadHeader();
    bool ReadOperators(bool& atom_card_pending);
    bool ReadAtoms(bool atom_card_pending);
    bool ReadAtomTypes();
    bool ReadValenceSpecs();
    bool AddValenceCard(Valence kind_class, bool continued, int n, int kind, const int* ints, const double* reals);
    bool ReadUreyBradley();
    bool ReadInteractions();
    bool ReadForceValues();
    bool ReadMassesAndCharges();
    bool ReadSpectrumSettings();
    bool ReadLeastSquaresFlags();
    bool ReadObserved();

    int unit_;
    int charged_types_ = 0;
    int line_ = 0;
    int letter_line_ = 0;
    int cell_line_ = 0;
    bool ended_ = false;
    std::string reason_;
};

bool DeckReader::ReadCards()
{
    if (!ReadHeader()) return false;
    bool atom_card_pending = false;
    if (!ReadOperators(atom_card_pending) || !ReadAtoms(atom_card_pending) || !ReadAtomTypes()) return false;
    if (symmetry_only) return true;
    return ReadValenceSpecs() && ReadUreyBradley() && ReadInteractions() && ReadForceValues() &&
           ReadMassesAndCharges() && ReadSpectrumSettings() && ReadObserved();
}

// Records 1-6: title, lattice flags, listing switches, point group and
// run flags, cell, pre-calculation rotations.
bool DeckReader::ReadHeader()
{
    std::string title;
    if (!Card("(a79)", "%s", &title)) return false;
    // Texts keep what the data file can hold: a control character is
    // refused, never dropped.
    const std::string title_problem = ControlCharacterProblem(title);
    if (!title_problem.empty()) return Refuse(title_problem);
    TrimBlanks(title, true, true);
    model_title = title;

    int translation[3] = {};
    if (!Card(kFlagCard, "%Ad", 3, translation)) return false;
    no_translation_a = translation[0];
    no_translation_b = translation[1];
    no_translation_c = translation[2];

    int listing[7] = {};
    if (!Card(kFlagCard, "%Ad", 7, listing)) return false;

    int group = 0;
    std::string letter;
    int flags[9] = {};
    if (!Card("(i3,2x,a1,12i3)", "%d %s %Ad", &group, &letter, 9, flags)) return false;
    letter_line_ = line_;
    if (!InRange(group, 1, 1, kPointGroupCount, "point group number")) return false;
    point_group_number = group;
    lattice_letter[0] = letter.empty() || letter[0] == '\n' ? ' ' : letter[0];
    lattice_letter[1] = '\0';
    symmetry_only = flags[0];
    show_output_window = flags[1];
    write_spectrum_plot = flags[2];
    write_modes_text = flags[3];
    spectra_plot_enabled = flags[4];
    cartesian_force_mode = flags[6];
    displacement_display = flags[8];
    energy_per_cell = 1;
    // A deck has no switches for correlations and S-vectors: its last two
    // switches move up one place.
    for (int k = 0; k < 5; ++k) ListingFlag(k) = listing[k];
    ListingOptions.skip_correlations = listing[6];
    ListingOptions.skip_mode_details = listing[5];
    ListingOptions.skip_symmetry_coordinates = 1;
    ListingOptions.skip_svectors = 1;
    SetPointGroupSymbols();

    double cell[6] = {};
    if (!Card("(6f10.5)", "%Alf", 6, cell)) return false;
    cell_line_ = line_;
    const int no_translation[3] = {no_translation_a, no_translation_b, no_translation_c};
    for (int k = 0; k < 3; ++k)
        rotated_translation_axes[k] = no_translation[k];
    cell_a = cell[0];
    cell_b = cell[1];
    cell_c = cell[2];
    cell_alpha = cell[3] * deg_to_rad;
    cell_beta = cell[4] * deg_to_rad;
    cell_gamma = cell[5] * deg_to_rad;
    ApplyCellDefaults();

    return Card("(3f10.5,i3)", "%Alf %d", 3, pre_rotation_angles, &rotate_translation_flags);
}

// Record 7: operator lines up to the line that starts with "9". After 120
// operators the next line is taken as the first atom card.
bool DeckReader::ReadOperators(bool& atom_card_pending)
{
    symop_text_count = 0;
    atom_card_pending = false;
    for (;;) {
        if (!Card("(a1)", "")) return false;
        std::string text = FortranRecord(unit_);
        if (!text.empty() && text[0] == '9') return true;
        if (symop_text_count == kMaxOperators) {
            ShowError("No more than 120 symmetry operators may be entered - remove any lattice centerings");
            atom_card_pending = true;
            return true;
        }
        const std::string problem = ControlCharacterProblem(text);
        if (!problem.empty()) return Refuse(problem);
        TrimBlanks(text, false, false, true);
        if (text.size() >= static_cast<std::size_t>(kSymopTextWidth))
            return Refuse("an operator longer than " + std::to_string(kSymopTextWidth - 1) + " characters");
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::snprintf(symop_text[symop_text_count].text, kSymopTextWidth, "%s", text.c_str());
        ++symop_text_count;
    }
}

// Record 8: atom cards up to the one whose label begins with "9999".
bool DeckReader::ReadAtoms(bool atom_card_pending)
{
    for (;;) {
        if (atom_card_pending) {
            Recut(kAtomCard);
            atom_card_pending = false;
        } else if (!Card(kAtomCard, "")) {
            return false;
        }
        std::string label;
        int type = 0;
        double xyz[3] = {};
        if (!More("%s %d %Alf", &label, &type, 3, xyz)) return false;
        const std::string label_problem = TextFieldProblem(label, 1);
        if (!label_problem.empty()) return Refuse(label_problem);
        if (label.compare(0, 4, "9999") == 0) return true;
        if (input_atoms.full() && !GrowArray(input_atoms, 0, "input atoms")) return false;
        InputAtom& atom = input_atoms[input_atom_count++];
        atom = InputAtom{};
        atom.label = KeptAtomLabel(label);
        atom.type = type;
        atom.x = xyz[0];
        atom.y = xyz[1];
        atom.z = xyz[2];
    }
}

// Record 9: the number of atom types and of those that carry a charge.
bool DeckReader::ReadAtomTypes()
{
    int counts[2] = {};
    if (!Card("(2i3))", "%Ad", 2, counts)) return false;
    const int types = counts[0];
    charged_types_ = counts[1];
    if (!InRange(types, 1, 0, kMaxTypes) || !InRange(charged_types_, 2, 0, types)) return false;
    // The deck gives masses and charges only: each type starts as the
    // element default of its number, as in a program just started, never
    // with the shade, colours or charge of the model open before.
    RenewElementTypes();
    if (types > atom_types.capacity() && !GrowArray(atom_types, types, "atom types")) return false;
    for (int k = 0; k < types; ++k) {
        AtomType& t = atom_types[k];
        t.mass = 1.0;
        t.radius = 0.0;
        t.type_number = k + 1;
    }
    atom_type_count = types;
    charged_type_count = charged_types_;
    energy_per_cell = 1;
    return true;
}

// Record 10: one card per atom-type tuple. Cards with the same number n
// make one specification; n is the force constant's number over bonds,
// angles and torsions, in that order.
bool DeckReader::ReadValenceSpecs()
{
    bond_spec_count = manual_bond_spec_count = angle_spec_count = manual_angle_spec_count = 0;
    tau_spec_count = manual_tau_spec_count = psi_spec_count = manual_psi_spec_count = 0;
    ub_fcon_start = 0;
    bool any = false;
    int previous = 0;
    Valence current = Valence::Bond;
    for (;;) {
        if (!Card(kValenceCard, "")) return false;
        int n = 0, kind = 0;
        if (!More("%d %d", &n, &kind)) return false;
        if (n == kEndOfList) break;
        if (kind < 1)
            return Refuse("field 2 \"" + std::to_string(kind) +
                          "\" is no valence kind (1 bond, 2 or 3 angle, 4 or more torsion)");
        const Valence kind_class = kind == 1 ? Valence::Bond : kind <= 3 ? Valence::Angle : Valence::Torsion;
        const bool torsion = kind_class == Valence::Torsion;
        Recut(torsion ? kTorsionCard : kValenceCard);
        int ints[6] = {};
        double reals[5] = {};
        if (!More("%Ad %Alf", torsion ? 6 : 5, ints, torsion ? 5 : 4, reals)) return false;
        const bool continued = any && n == previous;
        if (continued && kind_class != current)
            return Refuse("field 2 \"" + std::to_string(kind) + "\" is of another kind than the card before it, "
                          "whose number " + std::to_string(n) + " it shares");
        if (!continued && any && n <= previous) return Refuse(NumberGoesBack(n, previous));
        if (!continued && any && kind_class < current)
            return Refuse("field 2 \"" + std::to_string(kind) +
                          "\" comes after cards of a later kind (bonds, angles and torsions come in that order)");
        if (!AddValenceCard(kind_class, continued, n, kind, ints, reals))
            return reason_.empty() ? Refuse(NumberJumps(n)) : false;
        any = true;
        previous = n;
        current = kind_class;
    }
    ub_polyhedron_count = 0;
    CountForceConstants();   // the valence numbers end at ub_fcon_start
    return true;
}

bool DeckReader::AddValenceCard(Valence kind_class, bool continued, int n, int kind, const int* ints,
                                const double* reals)
{
    switch (kind_class) {
    case Valence::Bond: {
        BondSpec* s = continued ? &bond_specs[bond_spec_count - 1] : NewSpec(bond_specs, n, "input bonds");
        if (!s) return false;
        if (!continued) {
            s->d_min = reals[0];
            s->d_max = reals[1];
            s->distance_mode = 0;
            s->distance_exponent = kDefaultDistanceExponent;
            s->distance_d0 = kDefaultDistanceD0;
            s->fcon = n;
        }
        return AddTuple(s->pairs, AtomPair{ints[2], ints[3]}, "bond specs");
    }
    case Valence::Angle: {
        AngleSpec* s = continued ? &angle_specs[angle_spec_count - 1]
                                 : NewSpec(angle_specs, n - bond_spec_count, "input angles");
        if (!s) return false;
        if (!continued) {
            s->d_max1 = reals[0];
            s->d_max2 = reals[1];
            s->angle_min = reals[2];
            s->angle_max = reals[3];
            s->angle_type = kind == 2 ? 0 : 2;   // in plane, or both
            s->fcon = n;
        }
        return AddTuple(s->triples, AtomTriple{ints[2], ints[3], ints[4]}, "angle specs");
    }
    case Valence::Torsion: {
        TauSpec* s = continued ? &tau_specs[tau_spec_count - 1]
                               : NewSpec(tau_specs, n - bond_spec_count - angle_spec_count, "tau forces");
        if (!s) return false;
        if (!continued) {
            s->d_max12 = reals[0];
            s->d_max23 = reals[1];
            s->d_max34 = reals[2];
            s->tau_min = reals[3];
            s->tau_max = reals[4];
            s->fcon = n;
        }
        return AddTuple(s->quads, AtomQuad{ints[2], ints[3], ints[4], ints[5]}, "tau specs");
    }
    }
    return false;
}

// Records 11-13: the f' model, the polyhedra with their kappas and the
// ligand-ligand bonds.
bool DeckReader::ReadUreyBradley()
{
    int model = 0;
    if (!Card(kFlagCard, "%d", &model)) return false;
    if (model < 0)
        return Refuse("field 1 \"" + std::to_string(model) + "\" is no Urey-Bradley model (0 or more)");
    ub_fprime_model = model >= 3 ? 0 : model;
    if (model >= 3) return true;

    ub_print_derived = 0;
    for (;;) {
        int head[2] = {};
        if (!Card(kFlagCard, "%Ad", 2, head)) return false;
        const int centre = head[0], coordination = head[1];
        if (centre == kEndOfList || centre == 0) break;
        if (!InRange(coordination, 2, 0, kMaxLigands, "coordination number")) return false;
        int ligands[kMaxLigands] = {};
        if (!More("%Ad", coordination, ligands)) return false;
        double kappa = 0.0;
        if (!Card("(6f10.5)", "%f", &kappa)) return false;
        if (ub_polyhedra.full() && !GrowArray(ub_polyhedra, 0, "U-B polyhedra")) return false;
        UbPolyhedron& p = ub_polyhedra[ub_polyhedron_count++];
        p = UbPolyhedron{};
        p.centre_type = centre;
        p.coordination_number = coordination;
        while (p.ligand_type_count < coordination && ligands[p.ligand_type_count] != 0) {
            p.ligand_types[static_cast<std::size_t>(p.ligand_type_count)] = ligands[p.ligand_type_count];
            ++p.ligand_type_count;
        }
        // Only polyhedra of four or six ligands carry a kappa beside f'.
        p.kappa = ub_fprime_model != 0 && coordination != 4 && coordination != 6 ? 0.0 : kappa;
    }

    if (ub_polyhedron_count > 0) {
        for (;;) {
            int types[2] = {};
            double limits[2] = {};
            if (!Card("(2i3,6f8.0)", "%Ad %Alf", 2, types, 2, limits)) return false;
            if (std::abs(types[0]) >= 99) {
                if (types[0] < 0) ub_print_derived = 1;
                break;
            }
            if (ub_bonds.full() && !GrowArray(ub_bonds, 0, "U-B bonds")) return false;
            UbBond& b = ub_bonds[ub_bond_count++];
            b = UbBond{};
            b.type1 = types[0];
            b.type2 = types[1];
            b.d_max = limits[0];
            b.d_min = limits[1];
            b.distance_mode = 0;
            b.distance_exponent = kDefaultDistanceExponent;
            b.distance_d0 = kDefaultDistanceD0;
        }
    }
    return true;
}

// Record 14: automatic interactions; cards with the same number make one
// specification, whose angle limits come from its second card.
bool DeckReader::ReadInteractions()
{
    int previous = 0;
    int cards = 0;
    for (;;) {
        int ints[6] = {};
        double angles[2] = {};
        if (!Card("(6i3,2f8.2)", "%Ad %Alf", 6, ints, 2, angles)) return false;
        const int n = ints[0];
        if (n == kEndOfList) break;
        InteractionSpec* s = nullptr;
        if (cards > 0 && n == previous) {
            s = &interaction_specs[interaction_spec_count - 1];
            if (++cards == 2) {
                s->angle_min = angles[0];
                s->angle_max = angles[1];
            }
        } else {
            if (n <= previous) return Refuse(NumberGoesBack(n, previous));
            s = NewSpec(interaction_specs, n, "automatic interactions");
            if (!s) return Refuse(NumberJumps(n));
            cards = 1;
        }
        if (!AddTuple(s->entries, InteractionEntry{n, ints[1], ints[2], ints[3], ints[4]}, "automatic interactions"))
            return false;
        previous = n;
    }
    // The Urey-Bradley counts, the kappa links and fcon_count, as every
    // reader has them.
    CountForceConstants();
    return true;
}

// Records 15-17: a value card per valence force constant in number order,
// per Urey-Bradley bond and per automatic interaction.
bool DeckReader::ReadForceValues()
{
    const int bonds = bond_spec_count, angles = angle_spec_count;
    for (int k = 1; k <= ub_fcon_start; ++k) {
        double v[2] = {};
        if (!Card(kRealCard, "%Alf", 2, v)) return false;
        if (k <= bonds) {
            bond_specs[k - 1].force = v[0];
            bond_specs[k - 1].polarizability = v[1];
        } else if (k <= bonds + angles) {
            angle_specs[k - bonds - 1].force = v[0];
        } else {
            tau_specs[k - bonds - angles - 1].force = v[0];
        }
    }
    for (UbBond& b : ub_bonds) {
        double v[2] = {};
        if (!Card(kRealCard, "%Alf", 2, v)) return false;
        b.f = v[0];
        b.fprime = v[1];
    }
    for (InteractionSpec& s : interaction_specs)
        if (!Card(kRealCard, "%f", &s.force)) return false;
    int end = 0;
    if (!Card(kFlagCard, "%d", &end)) return false;
    return end == kEndOfList ||
           Refuse("field 1 \"" + std::to_string(end) + "\" is not 999, which ends the force constants");
}

// Records 19-20.
bool DeckReader::ReadMassesAndCharges()
{
    double masses[kMaxTypes] = {}, charges[kMaxTypes] = {};
    if (!Card(kRealCard, "%Alf", atom_type_count, masses)) return false;
    if (!Card(kRealCard, "%Alf", charged_types_, charges)) return false;
    for (int k = 0; k < atom_type_count; ++k) {
        AtomType& t = atom_types[k];
        t.mass = masses[k];
        t.in_use = 1;
        // A type without a charge card has no charge (as the data file keeps it).
        t.use_charge = k < charged_types_ ? 1 : 0;
        t.charge = k < charged_types_ ? charges[k] : 0.0;
    }
    print_results = 1;
    SetupSpeciesList();
    return true;
}

// Records 21-26.
bool DeckReader::ReadSpectrumSettings()
{
    for (LegacyPairList& list : legacy_pair_lists) {
        int head[2] = {};
        if (!Card(kFlagCard, "%Ad", 2, head)) return false;
        // The pairs follow the two numbers on the same card.
        if (!InRange(head[1], 2, 0, std::min(kMaxListPairs, (kFlagsPerCard - 2) / 2))) return false;
        int values[2 * kMaxListPairs] = {};
        if (!More("%Ad", 2 * head[1], values)) return false;
        list.leading = head[0];
        list.pairs.clear();
        for (int k = 0; k < head[1]; ++k) list.pairs.push_back({values[2 * k], values[2 * k + 1]});
    }

    int skips[kFlagsPerCard] = {};
    if (!Card(kFlagCard, "%Ad", species_count, skips)) return false;
    for (int k = 0; k < species_count; ++k) species_table[k + 1].skip = skips[k];

    SpectraPlotSettings& sp = SpectraPlotParams;
    double plot[8] = {};
    if (!Card(kRealCard, "%Alf", 8, plot)) return false;
    sp.ir_line_width = plot[0];
    sp.raman_line_width = plot[1];
    sp.ir_min_transmission = plot[2];
    displacement_scale = plot[3];
    sp.raman_factor_a = plot[4];
    sp.raman_factor_b = plot[5];
    sp.ir_max_intensity = plot[6];
    sp.raman_max_intensity = plot[7];
    double range[3] = {};
    if (!Card(kRealCard, "%Alf", 3, range)) return false;
    sp.horizontal_scale = range[0];
    sp.min_wavenumber = range[1];
    sp.max_wavenumber = range[2];

    double lsq[2] = {};
    if (!Card("(i3,8f8.0)", "%d %Alf", &calc_type, 2, lsq)) return false;
    lsq_step_factor = lsq[0];
    lsq_end_criterion = lsq[1];
    if (calc_type != 0) {
        if (!ReadLeastSquaresFlags()) return false;
        if (lsq_end_criterion == 0.0) lsq_end_criterion = 10.0;
        if (lsq_step_factor == 0.0) lsq_step_factor = 1.0;
    }
    if (sp.raman_factor_a == 0.0 && sp.raman_factor_b == 0.0) {
        sp.raman_factor_a = 45.0;
        sp.raman_factor_b = 0.3;
    }
    return true;
}

// Record 26: the least-squares words of every force constant on one card.
bool DeckReader::ReadLeastSquaresFlags()
{
    const int fprimes = ub_fprime_model == 1 ? ub_bond_count : 0;
    const int count = bond_spec_count + angle_spec_count + tau_spec_count + ub_bond_count + fprimes +
                      ub_polyhedron_count + interaction_spec_count;
    if (count > kFlagsPerCard)
        return Refuse("the " + std::to_string(count) + " force constants need more flags than the card holds (" +
                      std::to_string(kFlagsPerCard) + ")");
    int flags[kFlagsPerCard] = {};
    if (!Card(kFlagCard, "%Ad", count, flags)) return false;
    const int* f = flags;
    for (BondSpec& s : bond_specs) s.lsq_fixed = *f++;
    for (AngleSpec& s : angle_specs) s.lsq_fixed = *f++;
    for (TauSpec& s : tau_specs) s.lsq_fixed = *f++;
    for (UbBond& b : ub_bonds) b.f_lsq_fixed = *f++;
    if (fprimes > 0)
        for (UbBond& b : ub_bonds) b.fprime_lsq_fixed = *f++;
    for (UbPolyhedron& p : ub_polyhedra) p.kappa_lsq_fixed = *f++;
    for (InteractionSpec& s : interaction_specs) s.lsq_fixed = *f++;
    return true;
}

// Record 27: observed wavenumbers, one per card, up to species 999 or 0.
bool DeckReader::ReadObserved()
{
    for (int k = 1; k <= kMaxSpecies; ++k) species_table[k].mode_count = species_table[k].cumulative_modes = 0;
    for (;;) {
        int species = 0;
        double wavenumber = 0.0;
        if (!Card(kObservedCard, "%d %f", &species, &wavenumber)) return false;
        if (species == kEndOfList || species == 0) return true;
        if (!InRange(species, 1, 1, species_count, "species number")) return false;
        if (!AppendObservedWavenumber(species, 0, wavenumber, 1, 6)) return false;
        ++species_table[species].mode_count;
    }
}

// The deck's operators are custom symmetry, with no space group.
void SetCustomSymmetry()
{
    jsymop = 4;
    space_group_number = 0;
    space_group_hm[0] = '\0';
    space_group_hall[0] = '\0';
    space_group_number_text[0] = '\0';
}

} // namespace

bool ReadLegacyDataFile(const std::string& path)
{
    const int unit = legacy_input_unit;
    FortranUnitCloser closer(unit);
    if (FortranOpen(unit, path, "OLD") < 0) {
        ShowError(" Data file not found");
        return false;
    }
    // A deck carries only what its cards say; the rest starts from the
    // presets of every load, and the symmetry is the deck's own from the
    // first step on (the species and the setting checks look at it).
    PresetModelForLoad();
    SetCustomSymmetry();
    symops_parsed = 0;
    inversion_off_origin = 0;
    Reserve(input_atoms, 20, "input atoms");
    Reserve(bond_specs, 20, "input bonds");
    Reserve(angle_specs, 20, "input angles");
    Reserve(tau_specs, 10, "input tau angles");
    Reserve(ub_bonds, 10, "U-B bonds");
    Reserve(ub_polyhedra, 10, "U-B polyhedra");
    Reserve(interaction_specs, 10, "automatic interactions");

    DeckReader reader(unit);
    const bool read = reader.ReadCards();
    FortranClose(unit);
    if (!read) {
        // Where it stopped: the card, or the end of the file after the last.
        const std::string where = reader.ended() ? path + " ends after line " + std::to_string(reader.line())
                                                 : "line " + std::to_string(reader.line()) + " of " + path;
        ShowError("Error reading data file - " + where +
                  (reader.reason().empty() ? std::string() : ": " + reader.reason()));
        return false;
    }
    // A cell no calculation can take refuses the deck, with that one
    // reason and its card: nothing else is said or asked of a model that is
    // not kept.
    const std::string cell_problem = ModelCellProblem();
    if (!cell_problem.empty()) {
        ShowError("Error reading data file - line " + std::to_string(reader.cell_line()) + " of " + path + ": " +
                  cell_problem);
        return false;
    }
    // So does a centring letter of no lattice: the deck's structure is not
    // known without it.
    const char* letter = lattice_letter[0] ? std::strchr(kCentringLetters, lattice_letter[0]) : nullptr;
    if (!letter) {
        ShowError("Error in cell type - line " + std::to_string(reader.letter_line()) + " of " + path +
                  ": the centring letter " + QuotedWord(std::string(1, lattice_letter[0])) +
                  " is none of P, A, B, C, F, I and R");
        return false;
    }
    lattice_centring = static_cast<int>(letter - kCentringLetters) + 1;
    // The fonts made usable, as a data file's load makes them: the saved
    // deck then reads back with the fonts it was saved with.
    NormalizePlotFont(SpectraPlotParams.font, false);
    NormalizePlotFont(AtomPlotParams.label_font, false);
    DetermineCrystalSystem();
    SuggestSettingRotation();
    if (symmetry_only)
        SetupSpeciesList();
    else
        BuildForceConstantVector();
    SetCustomSymmetry();
    return true;
}
