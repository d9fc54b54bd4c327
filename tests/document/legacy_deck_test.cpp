// The legacy input deck reader on decks written card by card from the
// record layouts: every record kind into the model, the cases of single
// records, the numbering of the valence force constants, the refusal of
// cut and damaged decks, and a deck that calculates like the data file
// of the same model.
#include "document/data_file_fixture.h"

#include "base/utilities.h"
#include "calc/calculation_driver.h"
#include "document/legacy_deck.h"
#include "engine/species_blocks.h"
#include "import/fortran_unit.h"
#include "model/force_constant_vector.h"
#include "run/calc_progress.h"
#include "run/generated_atoms.h"
#include "run/results.h"
#include "run/run_settings.h"
#include "support/cartesian_runs.h"
#include "support/legacy_decks.h"
#include "support/saved_globals.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace {

struct FconRow {
    const char* name;
    double value;
    double second;
    int refine;
};

class LegacyDeckTest : public DataFileTest {
protected:
    // Reads the deck into the emptied model.
    bool Read(const Deck& deck, const std::string& name = "deck.qnv")
    {
        recorder.Clear();
        ClearModelForLoad();
        return ReadLegacyDataFile(folder_.Write(name, DeckText(deck)));
    }
    // Calculations by the program's own stages, with their listing among
    // the test's files.
    void PrepareCalculation()
    {
        saved_.Keep(calculation_test_stages, progress_window, current_file_path);
        calculation_test_stages = CalculationTestStages();
        progress_window = nullptr;
        current_file_path = Path("water.qnr");
    }
    void ExpectVector(const std::vector<FconRow>& rows)
    {
        ASSERT_EQ(fcon_count, static_cast<int>(rows.size()));
        for (int n = 1; n <= fcon_count; ++n) {
            const FconRow& row = rows[static_cast<size_t>(n - 1)];
            EXPECT_EQ(fcon_descriptors[n].name, row.name) << n;
            EXPECT_EQ(fcon_descriptors[n].refine, row.refine) << n;
            if (n > valence_fcon_count)
                continue;
            EXPECT_NEAR(fcon_vector[n].value, row.value, 1e-12) << n;
            EXPECT_NEAR(fcon_vector[n].second, row.second, 1e-12) << n;
        }
    }
};

double Radians(double degrees) { return degrees * 3.14159265358979 / 180.0; }

TEST_F(LegacyDeckTest, EveryRecordKindReadsIntoTheModel)
{
    ASSERT_TRUE(Read(FullDeck())) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

    // Records 1-6.
    EXPECT_EQ(model_title, "Sulfate-like test deck");
    EXPECT_EQ(no_translation_a, 1);
    EXPECT_EQ(no_translation_b, 1);
    EXPECT_EQ(no_translation_c, 0);
    EXPECT_EQ(rotated_translation_axes[0], 1);
    EXPECT_EQ(rotated_translation_axes[1], 1);
    EXPECT_EQ(rotated_translation_axes[2], 0);
    const ListingFlags& l = ListingOptions;
    EXPECT_EQ(l.skip_input_data, 0);
    EXPECT_EQ(l.skip_symmetry_matrices, 1);
    EXPECT_EQ(l.skip_bonds_angles, 0);
    EXPECT_EQ(l.skip_final_atoms, 1);
    EXPECT_EQ(l.skip_species_representations, 0);
    // The old last two switches move up; the two new sections are left out.
    EXPECT_EQ(l.skip_mode_details, 0);
    EXPECT_EQ(l.skip_correlations, 1);
    EXPECT_EQ(l.skip_symmetry_coordinates, 1);
    EXPECT_EQ(l.skip_svectors, 1);
    EXPECT_EQ(point_group_number, 12);
    EXPECT_STREQ(point_group_schoenflies, "C2v");
    EXPECT_STREQ(lattice_letter, "C");
    EXPECT_EQ(lattice_centring, 4);
    EXPECT_EQ(symmetry_only, 0);
    EXPECT_EQ(show_output_window, 1);
    EXPECT_EQ(write_spectrum_plot, 1);
    EXPECT_EQ(write_modes_text, 0);
    EXPECT_EQ(spectra_plot_enabled, 1);
    EXPECT_EQ(cartesian_force_mode, 0);
    EXPECT_EQ(energy_per_cell, 1);
    EXPECT_EQ(displacement_display, 2);
    EXPECT_DOUBLE_EQ(cell_a, 5.1234);
    EXPECT_DOUBLE_EQ(cell_b, 6.0);
    EXPECT_DOUBLE_EQ(cell_c, 7.5);
    EXPECT_NEAR(cell_alpha, Radians(90), 1e-9);
    EXPECT_NEAR(cell_beta, Radians(90), 1e-9);
    EXPECT_NEAR(cell_gamma, Radians(95), 1e-9);
    EXPECT_DOUBLE_EQ(pre_rotation_angles[0], 0.0);
    EXPECT_DOUBLE_EQ(pre_rotation_angles[1], 90.0);
    EXPECT_DOUBLE_EQ(pre_rotation_angles[2], -45.0);
    EXPECT_EQ(rotate_translation_flags, 1);

    // Records 7-9: operators as custom symmetry, atoms, atom types.
    EXPECT_EQ(jsymop, 4);
    EXPECT_EQ(space_group_number, 0);
    EXPECT_STREQ(space_group_hm, "");
    EXPECT_STREQ(space_group_hall, "");
    EXPECT_STREQ(space_group_number_text, "");
    EXPECT_EQ(symops_parsed, 0);
    ASSERT_EQ(symop_text_count, 4);
    EXPECT_STREQ(symop_text[0].text, "X,Y,Z");
    EXPECT_STREQ(symop_text[1].text, "-X,-Y,Z");
    EXPECT_STREQ(symop_text[2].text, "X,-Y+1/2,Z");
    EXPECT_STREQ(symop_text[3].text, "-X,Y+1/2,Z");
    ASSERT_EQ(input_atom_count, 3);
    const struct {
        const char* label;
        int type;
        double x, y, z;
    } atoms[] = {{"S1", 1, 0, 0, 0}, {"O1", 2, 0.12345, 0.23456, 0.34567}, {"O2", 3, -0.12345, 0.25, 0.4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(input_atoms[i].label, atoms[i].label);
        EXPECT_EQ(input_atoms[i].type, atoms[i].type);
        EXPECT_DOUBLE_EQ(input_atoms[i].x, atoms[i].x);
        EXPECT_DOUBLE_EQ(input_atoms[i].y, atoms[i].y);
        EXPECT_DOUBLE_EQ(input_atoms[i].z, atoms[i].z);
    }
    ASSERT_EQ(atom_type_count, 3);
    EXPECT_EQ(charged_type_count, 2);
    const double masses[] = {32.06, 15.999, 18.998};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(atom_types[i].type_number, i + 1);
        EXPECT_DOUBLE_EQ(atom_types[i].mass, masses[i]);
        EXPECT_EQ(atom_types[i].radius, 0.0);
        EXPECT_EQ(atom_types[i].in_use, 1);
        EXPECT_EQ(atom_types[i].use_charge, i < 2 ? 1 : 0);
    }
    EXPECT_DOUBLE_EQ(atom_types[0].charge, 1.0);
    EXPECT_DOUBLE_EQ(atom_types[1].charge, -0.5);
    EXPECT_EQ(atom_types[2].charge, 0.0);

    // Record 10 with the values of record 15 and the flags of record 26.
    ASSERT_EQ(bond_spec_count, 2);
    const BondSpec& b1 = bond_specs[0];
    ASSERT_EQ(b1.pairs.count, 2);
    EXPECT_EQ(b1.pairs[0], (AtomPair{1, 2}));
    EXPECT_EQ(b1.pairs[1], (AtomPair{1, 3}));
    EXPECT_DOUBLE_EQ(b1.d_min, 1.2);
    EXPECT_DOUBLE_EQ(b1.d_max, 1.7);
    EXPECT_DOUBLE_EQ(b1.force, 5.5);   // written without a point: three implied decimals
    EXPECT_DOUBLE_EQ(b1.polarizability, 0.1);
    EXPECT_EQ(b1.distance_mode, 0);
    EXPECT_EQ(b1.distance_exponent, 9);
    EXPECT_DOUBLE_EQ(b1.distance_d0, 1.5);
    EXPECT_EQ(b1.lsq_fixed, 0);
    const BondSpec& b2 = bond_specs[1];
    ASSERT_EQ(b2.pairs.count, 1);
    EXPECT_EQ(b2.pairs[0], (AtomPair{2, 3}));
    EXPECT_DOUBLE_EQ(b2.d_min, 2.0);
    EXPECT_DOUBLE_EQ(b2.d_max, 3.0);
    EXPECT_DOUBLE_EQ(b2.force, 3.25);
    EXPECT_DOUBLE_EQ(b2.polarizability, 0.05);
    EXPECT_EQ(b2.lsq_fixed, 1);
    ASSERT_EQ(angle_spec_count, 2);
    const AngleSpec& a1 = angle_specs[0];
    EXPECT_EQ(a1.triples[0], (AtomTriple{1, 2, 2}));
    EXPECT_DOUBLE_EQ(a1.d_max1, 1.7);
    EXPECT_DOUBLE_EQ(a1.d_max2, 1.7);
    EXPECT_DOUBLE_EQ(a1.angle_min, 100.0);
    EXPECT_DOUBLE_EQ(a1.angle_max, 120.0);
    EXPECT_EQ(a1.angle_type, 0);
    EXPECT_DOUBLE_EQ(a1.force, 0.45);
    EXPECT_EQ(a1.lsq_fixed, 0);
    const AngleSpec& a2 = angle_specs[1];
    EXPECT_EQ(a2.triples[0], (AtomTriple{1, 2, 3}));
    EXPECT_DOUBLE_EQ(a2.d_max1, 1.8);
    EXPECT_DOUBLE_EQ(a2.d_max2, 1.9);
    EXPECT_EQ(a2.angle_type, 2);
    EXPECT_DOUBLE_EQ(a2.force, 0.3);
    EXPECT_EQ(a2.lsq_fixed, 1);
    ASSERT_EQ(tau_spec_count, 1);
    const TauSpec& t1 = tau_specs[0];
    EXPECT_EQ(t1.quads[0], (AtomQuad{2, 1, 1, 2}));
    EXPECT_DOUBLE_EQ(t1.d_max12, 1.7);
    EXPECT_DOUBLE_EQ(t1.d_max23, 3.0);
    EXPECT_DOUBLE_EQ(t1.d_max34, 1.7);
    EXPECT_DOUBLE_EQ(t1.tau_min, 0.0);
    EXPECT_DOUBLE_EQ(t1.tau_max, 180.0);
    EXPECT_DOUBLE_EQ(t1.force, 0.08);
    EXPECT_EQ(manual_bond_spec_count + manual_angle_spec_count + manual_tau_spec_count + psi_spec_count +
                  manual_psi_spec_count + manual_interaction_spec_count,
              0);

    // Records 11-13 and 16.
    EXPECT_EQ(ub_fprime_model, 1);
    EXPECT_EQ(ub_print_derived, 1);
    ASSERT_EQ(ub_polyhedron_count, 2);
    const UbPolyhedron& p1 = ub_polyhedra[0];
    EXPECT_EQ(p1.centre_type, 1);
    EXPECT_EQ(p1.coordination_number, 4);
    EXPECT_EQ(p1.ligand_type_count, 4);
    EXPECT_EQ((std::vector<int>(p1.ligand_types.begin(), p1.ligand_types.begin() + 4)), (std::vector<int>{2, 2, 2, 3}));
    EXPECT_DOUBLE_EQ(p1.kappa, 0.15);
    EXPECT_EQ(p1.kappa_lsq_fixed, 1);
    const UbPolyhedron& p2 = ub_polyhedra[1];
    EXPECT_EQ(p2.centre_type, 3);
    EXPECT_EQ(p2.coordination_number, 3);
    EXPECT_EQ(p2.ligand_type_count, 2);   // the ligand types up to the first zero
    EXPECT_EQ(p2.kappa, 0.0);             // no kappa beside f' for three ligands
    EXPECT_EQ(p2.kappa_lsq_fixed, 0);
    ASSERT_EQ(ub_bond_count, 2);
    const UbBond& u1 = ub_bonds[0];
    EXPECT_EQ(u1.type1, 2);
    EXPECT_EQ(u1.type2, 2);
    EXPECT_DOUBLE_EQ(u1.d_max, 2.8);
    EXPECT_DOUBLE_EQ(u1.d_min, 2.0);
    EXPECT_DOUBLE_EQ(u1.f, 0.2);
    EXPECT_DOUBLE_EQ(u1.fprime, 0.02);
    EXPECT_EQ(u1.f_lsq_fixed, 1);
    EXPECT_EQ(u1.fprime_lsq_fixed, 0);
    EXPECT_EQ(u1.distance_exponent, 9);
    EXPECT_DOUBLE_EQ(u1.distance_d0, 1.5);
    const UbBond& u2 = ub_bonds[1];
    EXPECT_EQ(u2.type2, 3);
    EXPECT_DOUBLE_EQ(u2.f, 0.15);
    EXPECT_DOUBLE_EQ(u2.fprime, -0.01);

    // Records 14 and 17.
    ASSERT_EQ(interaction_spec_count, 2);
    const InteractionSpec& i1 = interaction_specs[0];
    ASSERT_EQ(i1.entries.count, 2);
    EXPECT_EQ(i1.entries[0], (InteractionEntry{1, 1, 2, 1, 0}));
    EXPECT_EQ(i1.entries[1], (InteractionEntry{1, 1, 3, 1, 0}));
    EXPECT_DOUBLE_EQ(i1.angle_min, 80.0);   // from the second card
    EXPECT_DOUBLE_EQ(i1.angle_max, 170.0);
    EXPECT_DOUBLE_EQ(i1.force, 0.12);
    EXPECT_EQ(i1.lsq_fixed, 1);
    const InteractionSpec& i2 = interaction_specs[1];
    EXPECT_EQ(i2.entries[0], (InteractionEntry{2, 3, 4, 1, 2}));
    EXPECT_DOUBLE_EQ(i2.force, -0.05);
    EXPECT_EQ(i2.lsq_fixed, 0);

    // The force-constant vector: valence, f, f', kappa, interactions.
    EXPECT_EQ(ub_fcon_start, 5);
    EXPECT_EQ(ub_fprime_start, 7);
    EXPECT_EQ(ub_kappa_count, 1);
    EXPECT_EQ(KappaPolyhedron(1), 1);
    EXPECT_EQ(valence_fcon_count, 10);
    ExpectVector({
        {"Bond           1   2   0   0", 5.5, 0.1, 0},
        {"Bond           2   3   0   0", 3.25, 0.05, 1},
        {"Angle          1   2   2   0", 0.45, 0, 0},
        {"Angle          1   2   3   0", 0.3, 0, 1},
        {"Tau            2   1   1   2", 0.08, 0, 0},
        {"U-B Bond f     2   2   0   0", 0.2, 0.02, 1},
        {"U-B Bond f     2   3   0   0", 0.15, -0.01, 1},
        {"U-B Bond f'    2   2   0   0", 0.02, 0, 0},
        {"U-B Bond f'    2   3   0   0", -0.01, 0, 0},
        {"U-B kappa      1   4   1   2", 0.15, 0, 1},
        {"Interaction    1   2   1   0", 0, 0, 1},
        {"Interaction    3   4   1   2", 0, 0, 0},
    });

    // Records 21-27.
    EXPECT_EQ(legacy_pair_lists[0].leading, 5);
    EXPECT_EQ(legacy_pair_lists[0].pairs, (std::vector<std::array<int, 2>>{{1, 2}, {3, 4}}));
    EXPECT_EQ(legacy_pair_lists[1].leading, 0);
    EXPECT_TRUE(legacy_pair_lists[1].pairs.empty());
    ASSERT_EQ(species_count, 4);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(species_table[k].skip, k == 3 ? 1 : 0) << k;
    const SpectraPlotSettings& sp = SpectraPlotParams;
    EXPECT_DOUBLE_EQ(sp.ir_line_width, 20.0);
    EXPECT_DOUBLE_EQ(sp.raman_line_width, 12.0);
    EXPECT_DOUBLE_EQ(sp.ir_min_transmission, 0.5);
    EXPECT_DOUBLE_EQ(displacement_scale, 0.2);
    EXPECT_DOUBLE_EQ(sp.raman_factor_a, 45.0);   // both given as 0
    EXPECT_DOUBLE_EQ(sp.raman_factor_b, 0.3);
    EXPECT_DOUBLE_EQ(sp.ir_max_intensity, 100.0);
    EXPECT_DOUBLE_EQ(sp.raman_max_intensity, 50.0);
    EXPECT_DOUBLE_EQ(sp.horizontal_scale, 0.0);
    EXPECT_DOUBLE_EQ(sp.min_wavenumber, 200.0);
    EXPECT_DOUBLE_EQ(sp.max_wavenumber, 1500.0);
    EXPECT_EQ(calc_type, 1);
    EXPECT_DOUBLE_EQ(lsq_step_factor, 1.0);      // given as 0 for a refinement
    EXPECT_DOUBLE_EQ(lsq_end_criterion, 10.0);
    EXPECT_EQ(print_results, 1);
    EXPECT_EQ(observed_frequency_count, 3);
    const SpeciesRecord& s1 = species_table[1];
    ASSERT_EQ(s1.fobs_count[0], 2);
    EXPECT_DOUBLE_EQ(s1.fobs[0][0].observed, 1000.0);
    EXPECT_DOUBLE_EQ(s1.fobs[0][1].observed, 600.0);
    EXPECT_EQ(s1.fobs[0][0].refine, 1);
    EXPECT_EQ(s1.fobs[0][1].refine, 1);
    EXPECT_EQ(s1.mode_count, 2);
    const SpeciesRecord& s4 = species_table[4];
    ASSERT_EQ(s4.fobs_count[0], 1);
    EXPECT_DOUBLE_EQ(s4.fobs[0][0].observed, 950.5);
    EXPECT_EQ(s4.mode_count, 1);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(species_table[k].fobs_count[1], 0);
        EXPECT_EQ(species_table[k].fobs_count[2], 0);
    }
}

// Saving the model of a deck and reading the data file back gives the same
// model (numbers to the six decimals the file keeps).
TEST_F(LegacyDeckTest, SavedAsDataFileAndReadBack)
{
    ASSERT_TRUE(Read(FullDeck())) << recorder.All();
    ASSERT_TRUE(WriteDataFile(Path("deck.qnr"))) << recorder.All();
    const auto before = DumpModel();
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(Path("deck.qnr"))) << recorder.All();
    const auto after = DumpModel();
    for (const auto& [name, value] : before) {
        // The file writes an empty number text as "*".
        if (ResetByReader(name) || name == "space_group_number_text")
            continue;
        const auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name;
        char* end_a = nullptr;
        char* end_b = nullptr;
        const double a = std::strtod(value.c_str(), &end_a), b = std::strtod(found->second.c_str(), &end_b);
        if (*end_a == '\0' && *end_b == '\0' && !value.empty())
            EXPECT_NEAR(b, a, 1e-6 * std::max(1.0, std::fabs(a))) << name;
        else
            EXPECT_EQ(found->second, value) << name;
    }
    EXPECT_EQ(jsymop, 4);
}

// ---------------------------------------------------------------------------
// Single records
// ---------------------------------------------------------------------------

TEST_F(LegacyDeckTest, EmptyCellCardGivesTheUnitCell)
{
    ASSERT_TRUE(Read(WaterDeck())) << recorder.All();
    EXPECT_EQ(cell_a, 1.0);
    EXPECT_EQ(cell_b, 1.0);
    EXPECT_EQ(cell_c, 1.0);
    for (double angle : {cell_alpha, cell_beta, cell_gamma})
        EXPECT_NEAR(angle, Radians(90), 1e-9);
}

TEST_F(LegacyDeckTest, WindowsLineEndsReadAlike)
{
    ASSERT_TRUE(Read(FullDeck())) << recorder.All();
    const auto unix_ends = DumpModel();
    std::string text;
    for (const DeckCard& card : FullDeck())
        text += card.text + "\r\n";
    recorder.Clear();
    ClearModelForLoad();
    ASSERT_TRUE(ReadLegacyDataFile(folder_.Write("crlf.qnv", text))) << recorder.All();
    EXPECT_EQ(DumpModel(), unix_ends);
}

// A label field that holds a NUL or control characters keeps only its
// printable characters; the type beside it stays the type.
// A label is read whole: one that holds a control character, which the
// model's label would lose, refuses the deck at its card and field.
TEST_F(LegacyDeckTest, AnAtomLabelWithAControlCharacterRefusesTheDeck)
{
    const Deck deck =
        With(WaterDeck(), "8 atom H1", {std::string("\0H\x01\x7f  ", 6) + "  2     .00000 .75695-.58588"});
    EXPECT_FALSE(Read(deck));
    const auto at = std::find_if(deck.begin(), deck.end(), [](const DeckCard& d) { return d.record == "8 atom H1"; });
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, "Error reading data file - line " + std::to_string(at - deck.begin() + 1) +
                                            " of " + Path("deck.qnv") +
                                            ": field 1 \"<NUL>H<SOH><DEL>\" holds a control character");
}

TEST_F(LegacyDeckTest, OperatorLinesLoseTheirBlanksAndAreUpperCase)
{
    Deck deck = With(WaterDeck(), "7 operator 2", {" -x, y+1/2 , -z"});
    deck = With(deck, "7 end of operators", {"9 and anything after it"});
    ASSERT_TRUE(Read(deck)) << recorder.All();
    ASSERT_EQ(symop_text_count, 4);
    EXPECT_STREQ(symop_text[1].text, "-X,Y+1/2,-Z");
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[0].label, "O1");
}

TEST_F(LegacyDeckTest, The121stOperatorIsTakenAsTheFirstAtomCard)
{
    Deck deck = With(WaterDeck(), "7 operator 1", {});
    deck = With(deck, "7 operator 2", {});
    deck = With(deck, "7 operator 3", {});
    deck = With(deck, "7 operator 4", {});
    deck = With(deck, "7 end of operators", {});
    Deck operators;
    for (int k = 0; k < 120; ++k)
        operators.push_back({"7 operator", "x,y,z"});
    auto atoms = std::find_if(deck.begin(), deck.end(), [](const DeckCard& c) { return c.record == "8 atom O1"; });
    deck.insert(atoms, operators.begin(), operators.end());

    ASSERT_TRUE(Read(deck)) << recorder.All();
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text,
              "No more than 120 symmetry operators may be entered - remove any lattice centerings");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    EXPECT_EQ(symop_text_count, 120);
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[0].label, "O1");
    EXPECT_EQ(input_atoms[1].label, "H1");
}

TEST_F(LegacyDeckTest, BondCardsWithTheSameNumberMakeOneSpecification)
{
    const Deck deck = With(WaterDeck(), "10 bond O-H",
                           {"  1  1  1  2  0     0.5     1.2", "  1  1  2  2  0     0.9     2.5"});
    ASSERT_TRUE(Read(deck)) << recorder.All();
    ASSERT_EQ(bond_spec_count, 1);
    ASSERT_EQ(bond_specs[0].pairs.count, 2);
    EXPECT_EQ(bond_specs[0].pairs[0], (AtomPair{1, 2}));
    EXPECT_EQ(bond_specs[0].pairs[1], (AtomPair{2, 2}));
    EXPECT_DOUBLE_EQ(bond_specs[0].d_min, 0.5);
    EXPECT_DOUBLE_EQ(bond_specs[0].d_max, 1.2);
    EXPECT_DOUBLE_EQ(bond_specs[0].force, 8.4);
    EXPECT_EQ(angle_spec_count, 1);
}

TEST_F(LegacyDeckTest, UreyBradleyModelThreeMeansNoUreyBradleyRecords)
{
    ASSERT_TRUE(Read(WaterDeck())) << recorder.All();
    EXPECT_EQ(ub_fprime_model, 0);
    EXPECT_EQ(ub_polyhedron_count, 0);
    EXPECT_EQ(ub_bond_count, 0);
    EXPECT_EQ(valence_fcon_count, 2);

    // Model 0 has the records, here an empty list of polyhedra.
    ASSERT_TRUE(Read(With(WaterDeck(), "11 Urey-Bradley model", {"  0", "  0"}))) << recorder.All();
    EXPECT_EQ(ub_fprime_model, 0);
    EXPECT_EQ(ub_polyhedron_count, 0);
}

TEST_F(LegacyDeckTest, SymmetryOnlyDeckEndsAfterTheAtomTypes)
{
    ASSERT_TRUE(Read(SymmetryOnlyWaterDeck())) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(symmetry_only, 1);
    ASSERT_EQ(atom_type_count, 2);
    EXPECT_EQ(atom_types[0].mass, 1.0);
    EXPECT_EQ(atom_types[1].mass, 1.0);
    EXPECT_EQ(bond_spec_count + angle_spec_count, 0);
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_EQ(jsymop, 4);
    EXPECT_EQ(species_count, 4);
}

TEST_F(LegacyDeckTest, RefinementCriteriaGetDefaultsOnlyForARefinement)
{
    ASSERT_TRUE(Read(With(WaterDeck(), "25 calculation", {"  0     0.0     0.0"}))) << recorder.All();
    EXPECT_EQ(calc_type, 0);
    EXPECT_EQ(lsq_step_factor, 0.0);
    EXPECT_EQ(lsq_end_criterion, 0.0);
    Deck deck = With(WaterDeck(), "25 calculation", {"  1     0.5     0.0", "  1  0"});
    ASSERT_TRUE(Read(deck)) << recorder.All();
    EXPECT_EQ(calc_type, 1);
    EXPECT_EQ(lsq_step_factor, 0.5);
    EXPECT_EQ(lsq_end_criterion, 10.0);
    EXPECT_EQ(bond_specs[0].lsq_fixed, 1);
    EXPECT_EQ(angle_specs[0].lsq_fixed, 0);
    // Raman factors given are kept.
    EXPECT_EQ(SpectraPlotParams.raman_factor_a, 45.0);
    ASSERT_TRUE(Read(With(WaterDeck(), "23 spectrum settings", {"  25.000  10.000   1.000   0.100  40.000   0.000"})));
    EXPECT_EQ(SpectraPlotParams.raman_factor_a, 40.0);
    EXPECT_EQ(SpectraPlotParams.raman_factor_b, 0.0);
}

// A centring letter of no lattice (a blank among them) refuses the deck
// at its card: the structure is not known without it, and no model is
// taken beside the error.
TEST_F(LegacyDeckTest, UnknownCentringLetterRefusesTheDeckAtItsCard)
{
    for (const char* letter : {"Q", " "}) {
        EXPECT_FALSE(Read(With(WaterDeck(), "4 point group and flags",
                               {std::string(" 12  ") + letter + "  0  1  0  0  0  0  0  1  0"})));
        EXPECT_EQ(recorder.All(), "[Error] Error in cell type - line 4 of " + Path("deck.qnv") +
                                      ": the centring letter \"" + letter + "\" is none of P, A, B, C, F, I and R\n");
    }

    for (const char* letter : {"P", "A", "B", "C", "F", "I", "R"}) {
        ASSERT_TRUE(Read(With(WaterDeck(), "4 point group and flags",
                              {std::string(" 12  ") + letter + "  0  1  0  0  0  0  0  1  0"})));
        EXPECT_EQ(lattice_centring, static_cast<int>(std::string("PABCFIR").find(letter)) + 1) << letter;
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    }
}

// A deck whose cell no calculation can take is refused with that one
// reason and its card, even when its centring letter is of no lattice
// either, and no setting rotation is offered for the refused cell.
TEST_F(LegacyDeckTest, ARefusedCellIsTheOneReasonGiven)
{
    const struct {
        const char* name;
        const char* point_group_card;
        const char* cell_card;
        const char* message;
    } cases[] = {
        {"negative edge, letter Q", " 12  Q  0  1  0  0  0  0  0  1  0",
         "  -8.00000   5.64000   5.64000  90.00000  90.00000  90.00000", "Cell edge a = -8 is not a positive length"},
        {"negative edge, no letter", " 12", "  -8.00000", "Cell edge a = -8 is not a positive length"},
        {"three angles of 170 degrees", " 12  P  0  1  0  0  0  0  0  1  0",
         "   5.64000   5.64000   5.64000 170.00000 170.00000 170.00000",
         "Cell angles alpha = 170, beta = 170, gamma = 170 give no real cell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Read(With(With(WaterDeck(), "4 point group and flags", {c.point_group_card}), "5 cell",
                               {c.cell_card})));
        EXPECT_EQ(recorder.All(),
                  "[Error] Error reading data file - line 5 of " + Path("deck.qnv") + ": " + c.message + "\n");
    }
}

// A deck read after a model of another kind carries nothing of it over.
TEST_F(LegacyDeckTest, NothingOfThePreviousModelStays)
{
    ASSERT_TRUE(Read(FullDeck())) << recorder.All();
    jsymop = 1;
    space_group_number = 160;   // would ask for a turn of 30 degrees
    std::snprintf(space_group_hm, sizeof space_group_hm, "%s", "R_3_m");
    isotope_calculate[1] = 1;
    isotope_substitution_count[1] = 1;
    cartesian_force_file = "old.car";
    ASSERT_TRUE(Read(WaterDeck())) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(jsymop, 4);
    EXPECT_STREQ(space_group_hm, "");
    EXPECT_EQ(isotope_calculate[1], 0);
    EXPECT_EQ(isotope_config_count, 1);
    EXPECT_EQ(cartesian_force_file, "");
    EXPECT_TRUE(legacy_pair_lists[0].pairs.empty());
    EXPECT_EQ(observed_frequency_count, 3);

    // And a data file read after a deck has no spectrum-file lists.
    ASSERT_TRUE(Read(FullDeck())) << recorder.All();
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << recorder.All();
    EXPECT_TRUE(legacy_pair_lists[0].pairs.empty());
    EXPECT_EQ(legacy_pair_lists[0].leading, 0);
}

// ---------------------------------------------------------------------------
// Numbering of the valence force constants
// ---------------------------------------------------------------------------

// A deck numbers bonds, then angles of kinds 2 and 3, then torsions, one
// number per force constant; further tuples repeat the number.
TEST_F(LegacyDeckTest, ValenceForceConstantsAreNumberedInOrder)
{
    Deck deck = With(WaterDeck(), "10 bond O-H",
                     {
                         "  1  1  1  2  0     0.5     1.2",                              // bond 1
                         "  1  1  1  3  0     0.6     1.3",                              //   second pair
                         "  2  1  2  3  0     0.7     1.4",                              // bond 2
                         "  3  2  1  2  2     1.2     1.2    90.0   120.0",              // angle 3, in plane
                         "  4  3  2  1  3     1.3     1.3    80.0   130.0",              // angle 4, both
                         "  4  3  3  1  3     1.4     1.4    70.0   140.0",              //   second triple
                         "  5  4  2  1  1  2     1.2     2.0     1.2     0.0   180.0",   // torsion 5
                         "  5  4  3  1  1  3     1.3     2.1     1.3     5.0   175.0",   //   second quad
                         "  6  4  2  1  1  3     1.2     2.0     1.2    10.0   170.0",   // torsion 6
                     });
    deck = With(deck, "10 angle H-O-H", {});
    deck = With(deck, "15 bond value",
                {"   5.000   0.100", "   4.000   0.200", "   0.500   0.900", "   0.600", "   0.070", "   0.080"});
    deck = With(deck, "15 angle value", {});
    deck = With(deck, "9 atom types", {"  3  0"});
    deck = With(deck, "19 masses", {"  12.000   1.008  15.999"});
    deck = With(deck, "20 charges", {""});
    ASSERT_TRUE(Read(deck)) << recorder.All();

    ExpectVector({
        {"Bond           1   2   0   0", 5.0, 0.1, 0},
        {"Bond           2   3   0   0", 4.0, 0.2, 0},
        {"Angle          1   2   2   0", 0.5, 0, 0},
        {"Angle          2   1   3   0", 0.6, 0, 0},
        {"Tau            2   1   1   2", 0.07, 0, 0},
        {"Tau            2   1   1   3", 0.08, 0, 0},
    });
    ASSERT_EQ(bond_spec_count, 2);
    ASSERT_EQ(angle_spec_count, 2);
    ASSERT_EQ(tau_spec_count, 2);
    EXPECT_EQ(bond_specs[0].pairs.count, 2);
    EXPECT_EQ(angle_specs[1].triples.count, 2);
    EXPECT_EQ(angle_specs[1].triples[1], (AtomTriple{3, 1, 3}));
    EXPECT_DOUBLE_EQ(angle_specs[1].angle_min, 80.0);
    ASSERT_EQ(tau_specs[0].quads.count, 2);
    EXPECT_EQ(tau_specs[0].quads[1], (AtomQuad{3, 1, 1, 3}));
    EXPECT_DOUBLE_EQ(tau_specs[0].tau_min, 0.0);   // the first card's limits
    EXPECT_DOUBLE_EQ(tau_specs[0].d_max12, 1.2);
    EXPECT_EQ(tau_specs[1].quads.count, 1);
    EXPECT_DOUBLE_EQ(tau_specs[1].tau_min, 10.0);
    EXPECT_DOUBLE_EQ(tau_specs[1].tau_max, 170.0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(bond_specs[i].fcon, 1 + i);
        EXPECT_EQ(angle_specs[i].fcon, 3 + i);
        EXPECT_EQ(tau_specs[i].fcon, 5 + i);
    }
}

// ---------------------------------------------------------------------------
// Decks that cannot be read
// ---------------------------------------------------------------------------

struct BadDeck {
    const char* name;
    Deck deck;
    std::string stops_at;   // the card at which the reading ends
    // What the message says of it: "field" for a field that holds no number
    // of its kind (the unit names it), empty for nothing more than the card.
    std::string reason;
};
void PrintTo(const BadDeck& c, std::ostream* os) { *os << c.name; }

// The water deck with `count` bond specifications in place of its force
// field.
Deck ManyBonds(int count, int calc_type)
{
    Deck deck = WaterDeck();
    std::vector<std::string> bonds, values;
    char card[64];
    for (int n = 1; n <= count; ++n) {
        std::snprintf(card, sizeof card, "%3d  1  1  2  0     0.5     1.2", n);
        bonds.push_back(card);
        values.push_back("   8.400");
    }
    deck = With(deck, "10 angle H-O-H", {});
    deck = With(deck, "15 angle value", {});
    deck.erase(std::find_if(deck.begin(), deck.end(), [](const DeckCard& c) { return c.record == "10 bond O-H"; }));
    auto at = std::find_if(deck.begin(), deck.end(), [](const DeckCard& c) { return c.record == "10 end of valence cards"; });
    for (const std::string& b : bonds)
        at = deck.insert(at, {"10 bond", b}) + 1;
    deck.erase(std::find_if(deck.begin(), deck.end(), [](const DeckCard& c) { return c.record == "15 bond value"; }));
    at = std::find_if(deck.begin(), deck.end(), [](const DeckCard& c) { return c.record == "18 end of force constants"; });
    for (const std::string& v : values)
        at = deck.insert(at, {"15 bond value", v}) + 1;
    // A refinement has a flag for every force constant.
    if (calc_type == 0)
        return deck;
    return With(deck, "25 calculation", {"  1", std::string(static_cast<size_t>(3 * count), ' ')});
}

std::vector<BadDeck> BadDecks()
{
    const Deck water = WaterDeck();
    const std::string nine_ligands = "  1  9  2  2  2  2  2  2  2  2  2";
    const std::string thirteen_pairs = "  0 13" + std::string(26 * 3, ' ');
    const std::string long_operator = "x,y,z,x,y,z,x,y,z,x,y,z,x,y,z,xyz";
    return {
        {"CoordinationAboveEight", With(water, "11 Urey-Bradley model", {"  0", nine_ligands}), nine_ligands,
         "field 2 \"9\" is no coordination number (0 to 8)"},
        {"MissingEndOfForceConstants", With(water, "18 end of force constants", {"  0"}), "  0",
         "field 1 \"0\" is not 999, which ends the force constants"},
        {"BondNumberJumpsBeyondOneGrowth",
         With(With(water, "10 bond O-H", {" 45  1  1  2  0     0.5     1.2"}), "10 angle H-O-H",
              {" 46  2  1  2  2     1.2     1.2    90.0   120.0"}),
         " 45  1  1  2  0     0.5     1.2", "field 1 \"45\" jumps past the specifications read so far"},
        {"BondNumberGoesBack",
         With(water, "10 angle H-O-H", {"  2  1  2  2  0     0.5     1.2", "  1  1  1  1  0     0.5     1.2"}),
         "  1  1  1  1  0     0.5     1.2", "field 1 \"1\" does not follow the number before it (2)"},
        {"BondAfterAngle", With(water, "10 end of valence cards", {"  3  1  1  1  0     0.5     1.2", "999"}),
         "  3  1  1  1  0     0.5     1.2",
         "field 2 \"1\" comes after cards of a later kind (bonds, angles and torsions come in that order)"},
        {"UnknownValenceKind", With(water, "10 bond O-H", {"  1  0  1  2  0     0.5     1.2"}),
         "  1  0  1  2  0     0.5     1.2",
         "field 2 \"0\" is no valence kind (1 bond, 2 or 3 angle, 4 or more torsion)"},
        {"InteractionNumberJumps", With(water, "14 end of interactions", {" 45  1  2  1  0  0    0.00    0.00", "999"}),
         " 45  1  2  1  0  0    0.00    0.00", "field 1 \"45\" jumps past the specifications read so far"},
        {"SeventeenPairsInASpectrumFileList", With(water, "21 first spectrum-file list", {"  0 17"}), "  0 17",
         "field 2 \"17\" is out of range (0 to 12)"},
        {"PairsBeyondTheCard", With(water, "21 first spectrum-file list", {thirteen_pairs}), thirteen_pairs,
         "field 2 \"13\" is out of range (0 to 12)"},
        {"ElevenAtomTypes", With(water, "9 atom types", {" 11  0"}), " 11  0",
         "field 1 \"11\" is out of range (0 to 10)"},
        {"MoreChargedThanTypes", With(water, "9 atom types", {"  2  3"}), "  2  3",
         "field 2 \"3\" is out of range (0 to 2)"},
        {"MoreFlagsThanTheCardHolds", ManyBonds(27, 1), "  1",
         "the 27 force constants need more flags than the card holds (26)"},
        {"OperatorLongerThan31Characters", With(water, "7 operator 1", {long_operator}), long_operator,
         "an operator longer than 31 characters"},
        // A control character in a text is refused, never dropped from it.
        {"TitleWithANul", With(water, "1 title", {std::string("Water\0 H2O", 10)}), std::string("Water\0 H2O", 10),
         "field 1 \"Water<NUL>\" holds a control character"},
        {"OperatorWithAnEscape", With(water, "7 operator 2", {"-x,-y\x1b,z"}), "-x,-y\x1b,z",
         "field 1 \"-x,-y<ESC>,z\" holds a control character"},
        {"PointGroupZero", With(water, "4 point group and flags", {"  0  P  0  1  0  0  0  0  0  1  0"}),
         "  0  P  0  1  0  0  0  0  0  1  0", "field 1 \"0\" is no point group number (1 to 32)"},
        {"NinetyNineAtomTypes", With(water, "9 atom types", {" 99  0"}), " 99  0",
         "field 1 \"99\" is out of range (0 to 10)"},
        {"NegativeAtomTypeCount", With(water, "9 atom types", {" -2  0"}), " -2  0",
         "field 1 \"-2\" is out of range (0 to 10)"},
        {"PointGroupOutOfRange", With(water, "4 point group and flags", {" 33  P  0  1  0  0  0  0  0  1  0"}),
         " 33  P  0  1  0  0  0  0  0  1  0", "field 1 \"33\" is no point group number (1 to 32)"},
        {"NegativeUreyBradleyModel", With(water, "11 Urey-Bradley model", {" -1"}), " -1",
         "field 1 \"-1\" is no Urey-Bradley model (0 or more)"},
        {"ObservedSpeciesBeyondTheGroup", With(water, "27 observed B2", {"  5  3756.0"}), "  5  3756.0",
         "field 1 \"5\" is no species number (1 to 4)"},
        {"RealFieldTooShortForItsDecimals", With(water, "15 bond value", {"84"}), "84",
         "field 1 \"84\" is not longer than its 3 implied decimals"},
        // Text where a number must stand is no number, not a zero.
        {"AtomTypeOfText", With(water, "8 atom H1", {"H1     xx     .00000 .75695-.58588"}),
         "H1     xx     .00000 .75695-.58588", "field"},
        {"AtomCoordinateOfText", With(water, "8 atom H1", {"H1      2     .00000 .75695garbage"}),
         "H1      2     .00000 .75695garbage", "field"},
        {"BondTypesOfText", With(water, "10 bond O-H", {"  1  1  O  H  0     0.5     1.2"}),
         "  1  1  O  H  0     0.5     1.2", "field"},
        {"BondLimitOfText", With(water, "10 bond O-H", {"  1  1  1  2  0     0.5    long"}),
         "  1  1  1  2  0     0.5    long", "field"},
        {"ForceConstantOfText", With(water, "15 bond value", {"   eight"}), "   eight", "field"},
        {"MassesOfText", With(water, "19 masses", {"  oxygen hydrogen"}), "  oxygen hydrogen", "field"},
        {"ObservedWavenumberOfText", With(water, "27 observed B2", {"  4  strong"}), "  4  strong", "field"},
        {"TextInPlaceOfTheCell", With(water, "5 cell", {"   a = 5"}), "   a = 5", "field"},
    };
}

class DamagedDeck : public LegacyDeckTest, public ::testing::WithParamInterface<BadDeck> {};

TEST_P(DamagedDeck, IsRefusedOnce)
{
    EXPECT_FALSE(Read(GetParam().deck));
    EXPECT_EQ(FortranRecord(legacy_input_unit), GetParam().stops_at + "\n");
    ASSERT_EQ(recorder.Count("Error reading data file"), 1) << recorder.All();
    // The message names the line of the card where the reading stopped,
    // the deck and, for a field that holds no number of its kind, the field.
    const std::string& text = recorder.entries.back().text;
    const std::string head = "Error reading data file - line ", tail = " of " + Path("deck.qnv");
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    ASSERT_GT(text.size(), head.size() + tail.size()) << text;
    const std::size_t at = text.find(tail);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string reason = text.substr(at + tail.size());
    if (GetParam().reason == "field")
        EXPECT_EQ(reason.rfind(": field ", 0), 0u) << text;
    else
        EXPECT_EQ(reason, GetParam().reason.empty() ? std::string() : ": " + GetParam().reason) << text;
    const int line = std::atoi(text.substr(head.size()).c_str());
    ASSERT_GE(line, 1) << text;
    ASSERT_LE(line, static_cast<int>(GetParam().deck.size())) << text;
    EXPECT_EQ(GetParam().deck[static_cast<size_t>(line - 1)].text, GetParam().stops_at) << text;
    EXPECT_EQ(recorder.entries.back().caption, "Error");
}

INSTANTIATE_TEST_SUITE_P(Decks, DamagedDeck, ::testing::ValuesIn(BadDecks()),
                         [](const ::testing::TestParamInfo<BadDeck>& info) { return info.param.name; });

// A number beyond what a data file keeps (the saved model would not open
// again) refuses the deck at its card and field, which the message names.
TEST_F(LegacyDeckTest, ANumberNoDataFileKeepsRefusesTheDeckAtItsCard)
{
    const struct {
        const char* record;
        std::string card;
        std::string field;
    } cases[] = {
        {"8 atom H1", "H1      2    1.E+300 .75695-.58588", "field 3 \"1.E+300\""},
        {"19 masses", " 1.0E+20   1.008", "field 1 \"1.0E+20\""},
        {"23 spectrum settings", "  25.000  10.000   1.000   0.100-4.50E13   0.300", "field 5 \"-4.50E13\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const Deck deck = With(WaterDeck(), c.record, {c.card});
        EXPECT_FALSE(Read(deck));
        const auto at = std::find_if(deck.begin(), deck.end(), [&](const DeckCard& d) { return d.record == c.record; });
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        EXPECT_EQ(recorder.entries[0].text, "Error reading data file - line " + std::to_string(at - deck.begin() + 1) +
                                                " of " + Path("deck.qnv") + ": " + c.field +
                                                " is out of range (-1e12 to 1e12)");
    }
}

// A label of blanks is no label: the model saved from the deck opens
// again as the same model, without the label.
TEST_F(LegacyDeckTest, AnAtomWithoutLabelOpensAgainWithoutLabel)
{
    // A label of six columns, the type, four blanks, three coordinates.
    const std::string card = std::string("      ") + "  2" + "    " + " .00000" + " .75695" + "-.58588";
    ASSERT_TRUE(Read(With(WaterDeck(), "8 atom H1", {card}))) << recorder.All();
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[1].label, "");
    ASSERT_TRUE(WriteDataFile(Path("saved.qnr"))) << recorder.All();
    const auto saved = DumpModel();
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(Path("saved.qnr"))) << recorder.All();
    EXPECT_EQ(ModelDifferences(saved, DumpModel()), std::vector<std::string>{});
    EXPECT_EQ(input_atoms[1].label, "");
}

TEST_F(LegacyDeckTest, LimitsThemselvesAreRead)
{
    // 26 flags fill the card; an operator of 31 characters fits.
    ASSERT_TRUE(Read(ManyBonds(26, 1))) << recorder.All();
    EXPECT_EQ(bond_spec_count, 26);
    ASSERT_TRUE(Read(With(WaterDeck(), "7 operator 1", {"x, y, z,x,y,z,x,y,z,x,y,z,x,y,z,x"}))) << recorder.All();
    EXPECT_EQ(std::string(symop_text[0].text).size(), 31u);
    ASSERT_TRUE(Read(With(WaterDeck(), "9 atom types", {" 10  0"}))) << recorder.All();
    EXPECT_EQ(atom_type_count, 10);
    ASSERT_TRUE(Read(With(WaterDeck(), "21 first spectrum-file list", {"  7 12  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24"})))
        << recorder.All();
    EXPECT_EQ(legacy_pair_lists[0].pairs.size(), 12u);
    EXPECT_EQ(legacy_pair_lists[0].pairs[11], (std::array<int, 2>{23, 24}));
}

// A deck cut after any of its cards is refused with one message, and no
// card is taken twice on the way.
TEST_F(LegacyDeckTest, DeckCutShortAtAnyRecord)
{
    const Deck deck = FullDeck();
    for (size_t cut = 0; cut < deck.size(); ++cut) {
        const Deck part(deck.begin(), deck.begin() + static_cast<long>(cut));
        SCOPED_TRACE("cut before " + deck[cut].record);
        EXPECT_FALSE(Read(part));
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        EXPECT_EQ(recorder.entries[0].text,
                  "Error reading data file - " + Path("deck.qnv") + " ends after line " + std::to_string(cut));
        EXPECT_LE(input_atom_count, 3);
        EXPECT_LE(symop_text_count, 4);
        EXPECT_LE(bond_spec_count, 2);
        EXPECT_LE(ub_polyhedron_count, 2);
        EXPECT_LE(ub_bond_count, 2);
        EXPECT_LE(interaction_spec_count, 2);
        EXPECT_LE(observed_frequency_count, 3);
    }
    // The missing deck.
    recorder.Clear();
    EXPECT_FALSE(ReadLegacyDataFile(Path("missing.qnv")));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, " Data file not found");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
}

// Good and bad decks alike leave no file open.
TEST_F(LegacyDeckTest, NoFileStaysOpen)
{
    const int before = OpenFileDescriptorCount();
    EXPECT_TRUE(Read(WaterDeck()));
    EXPECT_TRUE(Read(FullDeck()));
    for (const BadDeck& bad : BadDecks())
        EXPECT_FALSE(Read(bad.deck)) << bad.name;
    const Deck full = FullDeck();
    for (size_t cut = 0; cut < full.size(); cut += 7)
        EXPECT_FALSE(Read(Deck(full.begin(), full.begin() + static_cast<long>(cut))));
    EXPECT_FALSE(ReadLegacyDataFile(Path("missing.qnv")));
    EXPECT_EQ(OpenFileDescriptorCount(), before);
}

// ---------------------------------------------------------------------------
// The deck calculates like the data file of the same model
// ---------------------------------------------------------------------------

std::vector<double> Wavenumbers()
{
    std::vector<double> nu(mode_frequencies[0].begin(), mode_frequencies[0].begin() + mode_counts[0]);
    std::vector<double> kept;
    for (double v : nu)
        if (v > 1.0)
            kept.push_back(v);
    std::sort(kept.begin(), kept.end());
    return kept;
}

TEST_F(LegacyDeckTest, WaterDeckCalculatesLikeTheWaterSample)
{
    // The calculation sets the fonts' drawing heights; the deck has no
    // record of the angle units, which are those of a started program.
    SavedGlobals saved;
    saved.Keep(SpectraPlotParams.font, AtomPlotParams.label_font, calculation_test_stages, progress_window,
               current_file_path, angle_force_units);
    angle_force_units = 0;
    ASSERT_TRUE(Read(WaterDeck())) << recorder.All();
    PrepareCalculation();
    std::string listing;
    ASSERT_TRUE(RunCalculation(listing)) << recorder.All();
    const std::vector<double> deck = Wavenumbers();
    // The wavenumbers of the force field (r 0.9572 A, 104.52 deg, f_r 8.4,
    // f_alpha 0.76; H 1.008, O 15.999).
    ASSERT_EQ(deck.size(), 3u);
    EXPECT_NEAR(deck[0], 1732.36, 0.1);
    EXPECT_NEAR(deck[1], 3850.22, 0.1);
    EXPECT_NEAR(deck[2], 3906.23, 0.1);

    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << recorder.All();
    ASSERT_TRUE(RunCalculation(listing)) << recorder.All();
    const std::vector<double> sample = Wavenumbers();
    ASSERT_EQ(sample.size(), deck.size());
    for (size_t k = 0; k < deck.size(); ++k)
        EXPECT_NEAR(deck[k], sample[k], 0.1) << k;
    FreeCalculationResults();
}

// ---------------------------------------------------------------------------
// A deck starts from the settings of the started program
// ---------------------------------------------------------------------------

// A data file that states settings records with values other than those of
// the started program: the water sample with each record given here in
// place of the sample's record of the same keyword (a record of several
// lines takes the place of as many), the others added at its end.
struct SettingsRecords {
    const char* name;
    std::vector<std::string> records;
};
void PrintTo(const SettingsRecords& c, std::ostream* os) { *os << c.name; }

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string SampleWith(const std::vector<std::string>& records)
{
    std::vector<std::string> lines;
    {
        const std::string text = ReadWholeFile(SourcePath("data/samples/water.qnr"));
        std::size_t from = 0;
        for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
            lines.push_back(text.substr(from, end - from));
    }
    std::string added;
    for (const std::string& record : records) {
        auto at = std::find_if(lines.begin() + 1, lines.end(),
                               [&](const std::string& line) { return line.compare(0, 4, record, 0, 4) == 0; });
        if (at == lines.end()) {
            added += record + "\n";
            continue;
        }
        std::size_t from = 0;
        for (std::size_t end; (end = record.find('\n', from)) != std::string::npos; from = end + 1)
            *at++ = record.substr(from, end - from);
        *at = record.substr(from);
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text + added;
}

std::vector<SettingsRecords> SettingsRecordFiles()
{
    return {
        {"FLG1", {"FLG1 1 0 1 1 0 1 2 1 1 1 7 "}},
        // "FFLG" follows and carries the same words.
        {"FLG2", {"FLG2 2 1 1 4 3 12 1 P ", "FFLG 1 0 0 0 "}},
        {"FLG3", {"FLG3 0 2 0 0 2 11 12 13 1 5 "}},
        {"FLG4", {"FLG4 1 7 21 22 23 0 1 31 32 33 ", "FFLG 0 0 0 1 "}},
        {"FFLG", {"FFLG 1 1 3 1 "}},
        {"PFLG", {"PFLG 1 0 1 0 1 0 1 0 1 0 1"}},
        {"CON1", {"CON1 21.500000 12.250000 0.750000 0.125000 44.500000 0.375000 3.500000 4.500000 "}},
        {"CON2", {"CON2 0.500000 100.000000 1200.000000 0.500000 8.000000 19.500000 "}},
        {"CON3", {"CON3 0.015625 0.020000 0.007000 0.040000 45.000000 0.300000 0.012000 "}},
        {"ORIE", {"ORIE 12.500000 33.250000"}},
        {"SYM1", {"SYM1 2 0 1 25 8 2 3 4 1 1 1 0"}},
        {"LATT", {"LATT 0 1 0"}},
        {"ROTA", {"ROTA 0.500000 1.500000 2.500000"}},
        {"FCAR", {"FCAR other forces.car", "FFAC 1.250000"}},
        {"ATFT", {"ATFT 12 3 70 1 1 0 \nDejaVu Sans"}},
        {"SPFT", {"SPFT -14 2 40 0 0 1 \nLiberation Serif"}},
        {"LSQC", {"LSQC 1 0.002000 0.020000 "}},
        {"NRPR", {"NRPR 2 1 7.500000 1.500000 0.750000 57 1"}},
        {"NRP2", {"NRP2 1 3 1 0.020000 0.002000 2.000000 10.000000 600.000000 1.250000"}},
        {"NRP3", {"NRP3 1 1.500000 1 0.010000 0.250000 5000.000000"}},
        {"SPCV", {"SPCV 2 3 0 4 5 0 6 1 1 1"}},
        {"SIE1", {"SIE1 1", "SIE2 4.25 0.5 1 0.5 5.25", "SIE3 1 0.5 1 6.25", "SIE4 0.25 -0.0625 -0.0625 -0.125 0.25",
                  "SIE5 -0.125 -0.1875 -0.1875 0.25"}},
        {"NRVD",
         {"NRVD 1 1 1.5 5 5 1 2 2 average.dat", "NRVD 1 2 1 80 10 0 2 2 x.dat", "NRVD 1 3 1 85 95 0 0 2 y.dat",
          "NRVD 1 4 1 5 85 1 0 2 z.dat", "NRVO 1 10 0.5 0.25 0 0", "NRVO 1 20 1.5 0.75 0 0"}},
        {"FCPM", {"FCPM 1 9 2", "FCUR 1 2 3"}},
        {"IXS1", {"IXS1  1 1 2 1 3 1 1"}},
        {"IXS2", {"IXS2 5.5 45 12.5 300 0.25 0.5 0.25 0.125 7.5 0.5"}},
        {"ISO1", {"ISO1 1 1 1 2.014 0 0 0 0 0 0"}},
        {"THRM", {"THRM 2 295.5 7.5 4.5 "}},
    };
}

class DeckAfterDataFile : public LegacyDeckTest, public ::testing::WithParamInterface<SettingsRecords> {
protected:
    void SetUp() override
    {
        LegacyDeckTest::SetUp();
        PrepareCalculation();
    }
    void TearDown() override
    {
        FreeCalculationResults();
        LegacyDeckTest::TearDown();
    }
    // The water deck read and calculated: its wavenumbers, lowest first.
    std::vector<double> CalculatedDeck()
    {
        EXPECT_TRUE(Read(WaterDeck())) << recorder.All();
        std::string listing;
        EXPECT_TRUE(RunCalculation(listing)) << recorder.All();
        return Wavenumbers();
    }
};

TEST_P(DeckAfterDataFile, CalculatesAndReadsAsInAStartedProgram)
{
    const std::vector<double> fresh = CalculatedDeck();
    const auto fresh_model = DumpModel();
    // The wavenumbers of the deck's force field in md-A.
    const cartesian_test::WaterWavenumbers closed = cartesian_test::WaterClosedForm();
    ASSERT_EQ(fresh.size(), 3u);
    EXPECT_NEAR(fresh[0], closed.a1_bend, 0.05);
    EXPECT_NEAR(fresh[1], closed.a1_stretch, 0.05);
    EXPECT_NEAR(fresh[2], closed.b2, 0.05);

    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(folder_.Write("settings.qnr", SampleWith(GetParam().records)))) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    // The deck's model carries nothing of the data file's settings.
    const std::vector<double> after = CalculatedDeck();
    ASSERT_EQ(after.size(), fresh.size());
    for (std::size_t k = 0; k < fresh.size(); ++k)
        EXPECT_DOUBLE_EQ(after[k], fresh[k]) << k;
    for (const auto& [name, value] : DumpModel()) {
        // The deck gives its atom types masses and charges but no colours.
        if (name.rfind("type", 0) == 0 && (EndsWith(name, ".shade") || EndsWith(name, ".red") ||
                                           EndsWith(name, ".green") || EndsWith(name, ".blue")))
            continue;
        const auto found = fresh_model.find(name);
        ASSERT_NE(found, fresh_model.end()) << name;
        EXPECT_EQ(value, found->second) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, DeckAfterDataFile, ::testing::ValuesIn(SettingsRecordFiles()),
                         [](const ::testing::TestParamInfo<SettingsRecords>& info) { return std::string(info.param.name); });

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

// The text with every number of every record changed (an integer by one, a
// real by a half) and every text after a keyword or on a font's line
// replaced, except in the records that a deck states itself or that would
// refuse the change: the version, the counts, the symmetry and cell, the
// tables and their indices.
std::string EveryValueChanged(const std::string& text)
{
    static const char* const kKept[] = {"VERS", "FLG2", "SSTR", "INTN", "HALL", "OPER", "CELL", "ATOM", "ATTY",
                                        "SPFL", "FFLG", "BOND", "ANGL", "TORS", "PSI ", "BBDG", "INTR", "UBPO",
                                        "OBS0", "OBS1", "OBS2", "FCUR", "NRVO", "ISO1", "ISO2", "CFTT", "SIE1",
                                        "IRNO", "RANO", "IXNO"};
    std::string changed;
    bool face_next = false;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = text.substr(from, end - from);
        const bool first = from == 0;
        if (face_next) {
            changed += "Changed Face\n";
            face_next = false;
            continue;
        }
        const std::string key = line.substr(0, 4);
        face_next = key == "ATFT" || key == "SPFT";
        const bool record = !first && line.size() > 4 && line[4] == ' ' && std::isupper(static_cast<unsigned char>(line[0]));
        if (!record || std::find(std::begin(kKept), std::end(kKept), key) != std::end(kKept)) {
            changed += line + "\n";
            continue;
        }
        // "SYM1": the symmetry proper (the first five words) stays; "NRVD":
        // the configuration and curve, and the counts of its points.
        int keep = key == "SYM1" ? 5 : key == "NRVD" ? 2 : 0;
        int word_number = 0;
        std::string out = key;
        std::size_t at = 4;
        while (at < line.size()) {
            const std::size_t word = line.find_first_not_of(' ', at);
            out += line.substr(at, (word == std::string::npos ? line.size() : word) - at);
            if (word == std::string::npos)
                break;
            std::size_t word_end = line.find(' ', word);
            if (word_end == std::string::npos)
                word_end = line.size();
            const std::string w = line.substr(word, word_end - word);
            char* rest = nullptr;
            const double v = std::strtod(w.c_str(), &rest);
            const bool nrvd_count = key == "NRVD" && (word_number == 6 || word_number == 7);
            ++word_number;
            if (keep > 0 || nrvd_count) {
                if (keep > 0) --keep;
                out += w;
            } else if (*rest != '\0') {
                out += "changed";
            } else if (w.find_first_of(".eE") == std::string::npos) {
                out += std::to_string(static_cast<long>(v) + 1);
            } else {
                out += FormatString("%f", v + 0.5);
            }
            at = word_end;
        }
        changed += out + "\n";
    }
    return changed;
}

// Every setting that the writer writes starts afresh with each load: a deck
// read after a file whose every setting differs from the started program's
// is written as the same deck read in a started program.
TEST_F(LegacyDeckTest, NoSettingTheWriterWritesOutlivesALoad)
{
    ASSERT_TRUE(Read(WaterDeck())) << recorder.All();
    ASSERT_TRUE(WriteDataFile(Path("fresh.qnr")));
    const std::vector<std::string> fresh = Lines(ReadWholeFile(Path("fresh.qnr")));

    // The water sample with every record the writer can write.
    std::vector<std::string> records;
    for (const SettingsRecords& r : SettingsRecordFiles())
        records.insert(records.end(), r.records.begin(), r.records.end());
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(folder_.Write("full.qnr", SampleWith(records)))) << recorder.All();
    ASSERT_TRUE(WriteDataFile(Path("full written.qnr")));
    const std::string written = ReadWholeFile(Path("full written.qnr"));
    const std::string changed = EveryValueChanged(written);
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(folder_.Write("changed.qnr", changed))) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    // The changes reached the model: written again, no changed record is
    // as it was.
    ASSERT_TRUE(WriteDataFile(Path("changed written.qnr")));
    const std::vector<std::string> before = Lines(written), after = Lines(ReadWholeFile(Path("changed written.qnr")));
    const std::vector<std::string> changed_lines = Lines(changed);
    ASSERT_EQ(changed_lines.size(), before.size());
    for (std::size_t k = 1; k < before.size(); ++k) {
        if (changed_lines[k] != before[k]) {
            EXPECT_EQ(std::find(after.begin(), after.end(), before[k]), after.end())
                << before[k] << ": a changed record read back as it was written";
        }
    }

    ASSERT_TRUE(Read(WaterDeck())) << recorder.All();
    ASSERT_TRUE(WriteDataFile(Path("after.qnr")));
    const std::vector<std::string> again = Lines(ReadWholeFile(Path("after.qnr")));
    ASSERT_EQ(again.size(), fresh.size());
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        // The deck gives its atom types masses and charges but no colours.
        if (fresh[k].compare(0, 5, "ATTY ") == 0)
            continue;
        EXPECT_EQ(again[k], fresh[k]);
    }
}

} // namespace
