/*
 * Checks the writing and reading of force files against the global model tables, mostly by going
 * through a real file in a temporary folder. The tests fill the tables, write them, free or refill
 * them, read the file back, and compare records, counts, flags and the messages caught by the
 * recorder. A good read asks "Delete old forces?" after the file has been taken in, so an answer
 * is queued before the read. A refused, failed or cancelled read is expected to leave tables,
 * flags and version as they were. The lower-level record reader and writer are also called
 * directly on open streams, to pin the exact text and the return codes.
 */
#include "support/model_fixture.h"

#include "model/force_file.h"
#include "support/table_records.h"
#include "support/test_paths.h"

#include <cstdio>

namespace {

// Gives each test its own temporary folder besides the model and the message recorder of the base
// class. The two helpers use different file names, so text written by WriteNamed can be handed to
// Write and stay on disk while WriteNamed is called again.
class ForceFileTest : public ModelTest {
protected:
    // Returns the path, ready for ReadForceFileNamed. The name is fixed, so tests that call this
    // in a loop rely on each call replacing the file of the call before.
    std::string Write(const std::string& bytes) { return folder_.Write("forces.frc", bytes); }
    // Goes through the writer that takes a path and returns the resulting bytes, so two states of
    // the model can be compared as text. EXPECT is used because a gtest ASSERT can stand only in a
    // function returning void; a failed write is therefore recorded and the helper goes on to
    // read.
    std::string WriteNamed()
    {
        const std::string path = folder_.File("written.frc");
        EXPECT_TRUE(WriteForceFileNamed(path));
        return ReadWholeFile(path);
    }
    TempDir folder_;
};

// One record of every kind, with values that survive six decimals.
void BuildModelWithEveryRecordKind()
{
    // The four settings are made non-zero because the round trip test sets them to zero before
    // reading; a setting the file did not carry would show up as 0.
    ub_fprime_model = 1;
    ub_print_derived = 1;
    saved_force_word = 7;
    angle_force_units = 1;

    // AppendRecord puts a record at the end of the table and returns a reference to it. Finish
    // with that reference before appending to the same table again, since the table can grow;
    // further records are best reached by index.
    BondSpec& bond = AppendRecord(bond_specs);
    // The negative first number checks that a sign survives the file, and three pairs of different
    // values show a lost or swapped sub-line.
    SetTuples(bond.pairs, {{8, 14}, {-8, 1}, {26, 16}});
    bond.force = 5.25, bond.polarizability = 0.125, bond.d_min = 1.1, bond.d_max = 1.9;
    // The fcon values run from 1 to 8 through the tables in the order they are filled here. A read
    // renumbers force constants by the place of the record, so other numbers would come back
    // changed and the second write would no longer match the first.
    bond.lsq_fixed = 1, bond.fcon = 1, bond.hidden = 1;
    // Mode 3 is used because a bond read with mode 2 comes back as 3 and raises the Badger
    // warning. With 2 here the text would change on the second write and the recorder would hold a
    // second message.
    bond.distance_mode = 3, bond.distance_exponent = 7, bond.distance_d0 = 1.25;

    ManualBondSpec& mbond = AppendRecord(manual_bond_specs);
    SetTuples(mbond.pairs, {{1, 2}, {3, 4}});
    mbond.force = 4.5, mbond.polarizability = -0.5, mbond.lsq_fixed = 0, mbond.fcon = 2, mbond.hidden = 0;
    // Exponent 9 and distance 1.5 are also what a bond gets when its companion line is not read,
    // as the older layout test shows. The bond above uses 7 and 1.25, so it is the one that proves
    // the companion line was read.
    mbond.distance_mode = 0, mbond.distance_exponent = 9, mbond.distance_d0 = 1.5;

    AngleSpec& angle = AppendRecord(angle_specs);
    SetTuples(angle.triples, {{14, 8, 8}, {6, 1, 1}});
    angle.force = 0.75, angle.d_max1 = 1.8, angle.d_max2 = 2.1, angle.angle_min = 90.0, angle.angle_max = 180.0;
    // Type 2 comes back as 2 only because the file is written with the current version; the
    // version test shows the same number coming back as 1 from a 0.9045 file.
    angle.lsq_fixed = 0, angle.fcon = 3, angle.angle_type = 2;

    ManualAngleSpec& mangle = AppendRecord(manual_angle_specs);
    SetTuples(mangle.triples, {{2, 1, 3}});
    mangle.force = 0.5, mangle.lsq_fixed = 1, mangle.fcon = 4, mangle.angle_type = 1;

    TauSpec& tau = AppendRecord(tau_specs);
    SetTuples(tau.quads, {{1, 6, 6, 1}});
    tau.force = 0.0625, tau.d_max12 = 1.2, tau.d_max23 = 1.6, tau.d_max34 = 1.2, tau.tau_min = -180.0,
    tau.tau_max = 180.0, tau.lsq_fixed = 1, tau.fcon = 5;

    ManualTauSpec& mtau = AppendRecord(manual_tau_specs);
    // Two quads with eight different numbers, so that a mix-up between the sub-lines or within one
    // would be seen.
    SetTuples(mtau.quads, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    // 0.03125 needs five decimals and is written as 0.031250, so it returns as the same double. A
    // value such as 1/3 would come back as 0.333333 and break the exact comparisons.
    mtau.force = 0.03125, mtau.lsq_fixed = 0, mtau.fcon = 6;

    PsiSpec& psi = AppendRecord(psi_specs);
    SetTuples(psi.quads, {{8, 7, 1, 1}});
    psi.force = 0.25, psi.d_max12 = 1.3, psi.d_max23 = 1.1, psi.d_max34 = 1.1, psi.psi_min = -5.0,
    psi.psi_max = 5.0, psi.lsq_fixed = 1, psi.fcon = 7, psi.one_only = 1;

    ManualPsiSpec& mpsi = AppendRecord(manual_psi_specs);
    SetTuples(mpsi.quads, {{4, 3, 2, 1}});
    mpsi.force = 0.375, mpsi.lsq_fixed = 1, mpsi.fcon = 8, mpsi.one_only = 1;

    UbPolyhedron& poly = AppendRecord(ub_polyhedra);
    poly.centre_type = 14, poly.coordination_number = 4, poly.ligand_type_count = 2;
    // The count says two ligand types, yet the last of the twelve places holds 12. The record
    // carries all twelve places whatever the count, and this value proves that the unused ones are
    // not dropped.
    poly.ligand_types = {8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12};
    poly.kappa_lsq_fixed = 1, poly.kappa = 0.0125, poly.max_distance = 2.5;

    UbBond& ub = AppendRecord(ub_bonds);
    ub.type1 = 8, ub.type2 = 9, ub.f_lsq_fixed = 0, ub.fprime_lsq_fixed = 1;
    ub.d_max = 3.0, ub.d_min = 2.0, ub.f = 0.5, ub.fprime = -0.05;
    // Mode 2 is chosen on purpose: for bonds and manual bonds it would be turned into 3 on
    // reading, while a Urey-Bradley bond has to keep it.
    ub.distance_mode = 2, ub.distance_exponent = 6, ub.distance_d0 = 2.75;

    InteractionSpec& inter = AppendRecord(interaction_specs);
    // An entry holds five numbers. In the file they follow the number that starts the sub-line, so
    // "1 0 1 2 6 6" gives the entry 0, 1, 2, 6, 6.
    SetTuples(inter.entries, {{0, 1, 1, 8, 14}, {0, 1, 3, 8, 8}});
    inter.force = -0.125, inter.angle_min = 10.0, inter.angle_max = 170.0, inter.lsq_fixed = 0;
    inter.interaction_type = 2;

    ManualInteractionSpec& minter = AppendRecord(manual_interaction_specs);
    // Twenty-five pairs at ten to a line make two full lines and one of five, which covers both
    // the line break and a last line that is not full.
    minter.pair_count = 25;
    // Pair k is (k + 1, 100 + k), so the first is (1, 100) and the last, at index 24, is (25,
    // 124). No two pairs are alike, so a lost or shifted pair is noticed.
    for (int k = 0; k < 25; ++k) minter.pairs[static_cast<size_t>(k)] = {k + 1, 100 + k};
    minter.lsq_fixed = 1, minter.force = 0.0875;
}

// Counterpart of BuildModelWithEveryRecordKind: the literals here repeat the values set there and
// must be changed together with them. It serves both to check a round trip and to show that a
// refused file changed nothing.
void ExpectModelWithEveryRecordKind()
{
    EXPECT_EQ(ub_fprime_model, 1);
    EXPECT_EQ(ub_print_derived, 1);
    EXPECT_EQ(saved_force_word, 7);
    EXPECT_EQ(angle_force_units, 1);
    // A count is asserted before its table is indexed, so that a missing record ends the check
    // instead of reading past the table. A failed ASSERT leaves this helper only; the calling test
    // carries on.
    ASSERT_EQ(bond_spec_count, 1);
    const BondSpec& bond = bond_specs[0];
    ASSERT_EQ(bond.pairs.count, 3);
    EXPECT_EQ(bond.pairs[1], (AtomPair{-8, 1}));
    EXPECT_EQ(bond.pairs[2], (AtomPair{26, 16}));
    // Exact comparison of doubles works because the values fit in six decimals: the printed text
    // parses to the same double as the literal, even for 1.1, which has no exact binary form.
    EXPECT_EQ(bond.force, 5.25);
    EXPECT_EQ(bond.polarizability, 0.125);
    EXPECT_EQ(bond.d_min, 1.1);
    EXPECT_EQ(bond.d_max, 1.9);
    EXPECT_EQ(bond.lsq_fixed, 1);
    EXPECT_EQ(bond.fcon, 1);
    EXPECT_EQ(bond.hidden, 1);
    EXPECT_EQ(bond.distance_mode, 3);
    EXPECT_EQ(bond.distance_exponent, 7);
    EXPECT_EQ(bond.distance_d0, 1.25);
    ASSERT_EQ(manual_bond_spec_count, 1);
    EXPECT_EQ(manual_bond_specs[0].pairs[1], (AtomPair{3, 4}));
    EXPECT_EQ(manual_bond_specs[0].polarizability, -0.5);
    EXPECT_EQ(manual_bond_specs[0].distance_exponent, 9);
    ASSERT_EQ(angle_spec_count, 1);
    EXPECT_EQ(angle_specs[0].triples[1], (AtomTriple{6, 1, 1}));
    EXPECT_EQ(angle_specs[0].angle_type, 2);
    EXPECT_EQ(angle_specs[0].d_max2, 2.1);
    EXPECT_EQ(angle_specs[0].angle_max, 180.0);
    ASSERT_EQ(manual_angle_spec_count, 1);
    EXPECT_EQ(manual_angle_specs[0].triples[0], (AtomTriple{2, 1, 3}));
    EXPECT_EQ(manual_angle_specs[0].angle_type, 1);
    ASSERT_EQ(tau_spec_count, 1);
    EXPECT_EQ(tau_specs[0].quads[0], (AtomQuad{1, 6, 6, 1}));
    EXPECT_EQ(tau_specs[0].tau_min, -180.0);
    EXPECT_EQ(tau_specs[0].force, 0.0625);
    ASSERT_EQ(manual_tau_spec_count, 1);
    EXPECT_EQ(manual_tau_specs[0].quads[1], (AtomQuad{5, 6, 7, 8}));
    ASSERT_EQ(psi_spec_count, 1);
    EXPECT_EQ(psi_specs[0].one_only, 1);
    EXPECT_EQ(psi_specs[0].psi_max, 5.0);
    ASSERT_EQ(manual_psi_spec_count, 1);
    EXPECT_EQ(manual_psi_specs[0].one_only, 1);
    EXPECT_EQ(manual_psi_specs[0].force, 0.375);
    ASSERT_EQ(ub_polyhedron_count, 1);
    EXPECT_EQ(ub_polyhedra[0].ligand_types[1], 9);
    EXPECT_EQ(ub_polyhedra[0].ligand_types[11], 12);
    EXPECT_EQ(ub_polyhedra[0].kappa, 0.0125);
    EXPECT_EQ(ub_polyhedra[0].max_distance, 2.5);
    ASSERT_EQ(ub_bond_count, 1);
    EXPECT_EQ(ub_bonds[0].fprime, -0.05);
    EXPECT_EQ(ub_bonds[0].fprime_lsq_fixed, 1);
    EXPECT_EQ(ub_bonds[0].distance_mode, 2);   // not converted
    EXPECT_EQ(ub_bonds[0].distance_d0, 2.75);
    ASSERT_EQ(interaction_spec_count, 1);
    EXPECT_EQ(interaction_specs[0].entries[1], (InteractionEntry{0, 1, 3, 8, 8}));
    EXPECT_EQ(interaction_specs[0].interaction_type, 2);
    ASSERT_EQ(manual_interaction_spec_count, 1);
    EXPECT_EQ(manual_interaction_specs[0].pair_count, 25);
    EXPECT_EQ(manual_interaction_specs[0].pairs[24], (AtomPair{25, 124}));
    EXPECT_EQ(manual_interaction_specs[0].force, 0.0875);
}

// Writes the model, clears it, reads it back and writes again. Comparing the two texts also covers
// the fields that ExpectModelWithEveryRecordKind does not look at, such as the limits of the
// manual records.
TEST_F(ForceFileTest, EveryRecordKindSurvivesAWriteAndReadAndWritesTheSameText)
{
    BuildModelWithEveryRecordKind();
    const std::string first = WriteNamed();
    // Fifteen characters are the whole first line: four for the keyword, a space, eight for
    // 0.905000, a space and the line end.
    EXPECT_EQ(first.compare(0, 15, "VERS 0.905000 \n"), 0);
    // The flags line, the twelve record kinds and the three companion lines. The line end before
    // the key and the blank after it make sure that a line starts with the key, not that the
    // letters occur somewhere in the text.
    for (const char* key : {"FFLG", "BOND", "BBDG", "BNDM", "BBGM", "ANGL", "ANGM", "TAUC", "TAUM", "PSIC", "PSIM",
                            "UBTY", "UBBO", "UBDG", "INTC", "INTM"})
        EXPECT_NE(first.find(std::string("\n") + key + " "), std::string::npos) << key;

    // Everything the file is meant to restore is wiped first, the version included, so that values
    // left in memory cannot make the test pass.
    FreeForceConstantSpecs();
    ub_fprime_model = ub_print_derived = saved_force_word = angle_force_units = 0;
    data_file_version = 0.0;
    // The question comes up even though the tables are empty at this point, so it needs an answer
    // here too.
    recorder.Answer(wxYES);
    ASSERT_TRUE(ReadForceFileNamed(folder_.File("written.frc")));
    ExpectModelWithEveryRecordKind();
    EXPECT_EQ(recorder.entries.size(), 1u) << recorder.All();   // the question only
    EXPECT_EQ(WriteNamed(), first);
}

// Pins the exact text of the records, blanks at line ends included. WriteForceRecords is called on
// an open stream, so there is no VERS line and the expected text starts at FFLG.
TEST_F(ForceFileTest, WriterLayoutNumbersSubLinesAndBreaksPairLines)
{
    BondSpec& bond = AppendRecord(bond_specs);
    SetTuples(bond.pairs, {{8, 14}, {8, 8}, {1, 8}});
    bond.force = 5.0, bond.d_max = 2.0, bond.distance_exponent = 9, bond.distance_d0 = 1.5;
    // A bond without pairs must still give its main line and its companion line. Its distance is
    // left unset and is printed as 0.000000, so AppendRecord does not fill in the 1.5 that a read
    // would.
    AppendRecord(bond_specs).distance_exponent = 9;
    AngleSpec& angle = AppendRecord(angle_specs);
    // The sub-lines of an angle start with the number of the record, so both triples of the first
    // angle start with 1 and that of the second with 2. The pairs of a bond are counted 1, 2, 3
    // instead.
    SetTuples(angle.triples, {{14, 8, 8}, {8, 14, 14}});
    AppendRecord(angle_specs);
    SetTuples(angle_specs[1].triples, {{1, 2, 3}});
    UbBond& ub = AppendRecord(ub_bonds);   // no polyhedra: written all the same
    ub.f = 1.0;
    // Exactly ten pairs is the edge of the line break: the break follows the tenth pair at once,
    // so the text ends with a further line of three blanks that holds no pair.
    ManualInteractionSpec& ten = AppendRecord(manual_interaction_specs);
    ten.pair_count = 10;
    for (int k = 0; k < 10; ++k) ten.pairs[static_cast<size_t>(k)] = {k, k};
    ten.force = 0.5;

    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    WriteForceRecords(file);
    // A C stream needs a repositioning call between writing and reading; rewind provides it and
    // also goes back to the first byte.
    std::rewind(file);
    std::string text;
    // The character is held in an int so that EOF stays different from every byte value; in a char
    // the two could be confused.
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(file);

    const std::string expected =
        "FFLG 0 0 0 0 \n"
        "BOND 1 3 0 0 5.000000 0.000000 0.000000 2.000000 0\n"
        "    1 8 14 \n"
        "    2 8 8 \n"
        "    3 1 8 \n"
        "BBDG 1 0 9 1.500000\n"
        "BOND 2 0 0 0 0.000000 0.000000 0.000000 0.000000 0\n"
        "BBDG 2 0 9 0.000000\n"
        "ANGL 1 2 0 0 0 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "    1 14 8 8 \n"
        "    1 8 14 14 \n"
        "ANGL 2 1 0 0 0 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "    2 1 2 3 \n"
        "UBBO 1 0 0 0 0 0.000000 0.000000 1.000000 0.000000\n"
        "UBDG 1 0 0 0.000000\n"
        "INTM 1 10 0 0.500000\n"
        "   0 0  1 1  2 2  3 3  4 4  5 5  6 6  7 7  8 8  9 9  \n"
        "   \n";
    EXPECT_EQ(text, expected);
}

// Finds the manual interaction in the text of the full model and checks where its 25 pairs break:
// 1 to 10, 11 to 20 and 21 to 25.
TEST_F(ForceFileTest, ManualInteractionPairsStandTenToALine)
{
    BuildModelWithEveryRecordKind();
    const std::string text = WriteNamed();
    // The numbers are the record's place, its pair count, the lsq_fixed flag and the force.
    // Searching for the whole line also proves that 0.0875 is written with six decimals.
    const size_t at = text.find("INTM 1 25 1 0.087500\n");
    ASSERT_NE(at, std::string::npos);
    std::string lines[3];
    size_t pos = text.find('\n', at) + 1;
    // Each pass takes the text up to the next line end and moves pos just past it, so after three
    // passes pos stands behind the last line of pairs.
    for (std::string& line : lines) {
        const size_t end = text.find('\n', pos);
        line = text.substr(pos, end - pos);
        pos = end + 1;
    }
    EXPECT_EQ(lines[0].rfind("   1 100  2 101  ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("   11 110  ", 0), 0u);
    EXPECT_EQ(lines[2], "   21 120  22 121  23 122  24 123  25 124  ");
    // Nothing may follow the third line: the manual interaction is the last record written, and a
    // last line of five pairs brings no blank line after it, unlike a count of exactly ten.
    EXPECT_EQ(pos, text.size());
}

// Reads nearly the same records under different versions, since the VERS line decides how the
// later lines are understood. The limits tried are 0.905 for the angle types, 0.904 for the place
// of the limits and for manual bonds, and a lower one, between 0.9 and 0.9035, for the interaction
// type.
TEST_F(ForceFileTest, VersionThresholdsSelectTheLayout)
{
    struct Case {
        const char* name;
        std::string file;
        int angle_type;
        double d_max1;
        int interaction_type;
        // Also tells whether the file has an interaction: 0.0 means there is none, and the checks
        // on interactions are passed over for that case.
        double angle_max;
        int manual_bonds;
    };
    // In the current layout the main line gives the distances 1.8 and 2.2 and the angles 90 and
    // 120, and the sub-line holds just its number and the triple.
    const std::string current_angle = "ANGL 1 1 0 1 2 0.5 1.8 2.2 90.0 120.0\n    1 6 1 1 \n";
    // In the older layout the main line stops at the force and the limits follow the triple on the
    // sub-line. They differ from those in the current layout, so d_max1 shows which one was read:
    // 1.7 here, 1.8 there.
    const std::string old_angle = "ANGL 1 1 0 1 2 0.5\n    1 6 1 1 1.7 2.3 95.0 125.0\n";
    // Added to every case, but read only from version 0.904 on. In the older files the same lines
    // are passed over without an error, which gives the expected count of 0.
    const std::string manual_bond = "BNDM 1 1 0 0 1.0 0.0 0\n    1 1 2 \n";
    const std::vector<Case> cases = {
        {"current", "VERS 0.905000 \n" + current_angle + "INTC 1 1 0 1 0.3 5.0 175.0\n    1 0 1 2 6 6 \n" +
                        manual_bond,
         2, 1.8, 1, 175.0, 1},
        {"0.9045 renumbers angle types", "VERS 0.9045\n" + current_angle + manual_bond, 1, 1.8, 0, 0.0, 1},
        {"0.904 is not below 0.904", "VERS 0.904000\n" + current_angle + manual_bond, 1, 1.8, 0, 0.0, 1},
        {"0.9035 older layout", "VERS 0.9035\n" + old_angle + "INTC 1 1 0 2 0.3\n    1 0 1 2 6 6 7.0 170.0\n" +
                                    manual_bond,
         2, 1.7, 2, 170.0, 0},
        {"0.9 older interactions", "VERS 0.9\n" + old_angle + "INTC 1 1 0 0.3\n    1 0 1 2 6 6 7.0 160.0\n" +
                                       manual_bond,
         2, 1.7, 0, 160.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeForceConstantSpecs();
        recorder.Answer(wxYES);
        ASSERT_TRUE(ReadForceFileNamed(Write(c.file)));
        ASSERT_EQ(angle_spec_count, 1);
        // Type 2 in the file stays 2 at 0.905, becomes 1 at 0.9045 and 0.904, and stays 2 in the
        // two older files. The renumbering therefore belongs to a band of versions, not to
        // everything below 0.905.
        EXPECT_EQ(angle_specs[0].angle_type, c.angle_type);
        EXPECT_EQ(angle_specs[0].d_max1, c.d_max1);
        EXPECT_EQ(angle_specs[0].triples[0], (AtomTriple{6, 1, 1}));
        EXPECT_EQ(manual_bond_spec_count, c.manual_bonds);
        if (c.angle_max > 0.0) {
            ASSERT_EQ(interaction_spec_count, 1);
            EXPECT_EQ(interaction_specs[0].interaction_type, c.interaction_type);
            EXPECT_EQ(interaction_specs[0].angle_max, c.angle_max);
            EXPECT_DOUBLE_EQ(interaction_specs[0].force, 0.3);
            EXPECT_EQ(interaction_specs[0].entries[0], (InteractionEntry{0, 1, 2, 6, 6}));
        }
    }
    // A read that succeeds leaves the version of its file in force, in contrast to a refused one,
    // which puts the earlier version back.
    EXPECT_TRUE(DataFileVersionBelow(0.901));   // the last file was 0.9
}

// In the older layout the distance limits stand on the sub-lines, one set for each pair, while the
// record has room for a single set. The first pair gives 1.4 and 1.8; the 1.0 and 9.0 of the
// second pair are dropped, though the pair itself is kept.
TEST_F(ForceFileTest, OlderBondRecordTakesItsLimitsFromTheFirstPair)
{
    recorder.Answer(wxYES);
    ASSERT_TRUE(ReadForceFileNamed(Write("VERS 0.9\n"
                                         "BOND 1 2 1 3 4.5 0.2\n"
                                         "    1 8 14 1.4 1.8\n"
                                         "    2 8 8 1.0 9.0\n"
                                         "BBDG 1 2 5 1.0\n"
                                         "TAUC 1 1 0 0 0.1\n"
                                         "    1 1 6 6 1 1.1 1.5 1.2 -90.0 90.0\n"
                                         "PSIC 1 1 0 0 0.2\n"
                                         "    1 8 7 1 1 1.3 1.4 1.5 -10.0 10.0\n")));
    ASSERT_EQ(bond_spec_count, 1);
    const BondSpec& b = bond_specs[0];
    EXPECT_EQ(b.pairs.count, 2);
    EXPECT_EQ(b.pairs[1], (AtomPair{8, 8}));
    EXPECT_EQ(b.d_min, 1.4);
    EXPECT_EQ(b.d_max, 1.8);
    EXPECT_EQ(b.lsq_fixed, 1);
    EXPECT_EQ(b.fcon, 1);   // the force constant of its place, whatever the file says
    EXPECT_EQ(b.force, 4.5);
    EXPECT_EQ(b.distance_mode, 0);   // "BBDG" is not read in this layout
    // The file says 5 and 1.0, so the 9 and 1.5 found here are the values a bond starts with when
    // no companion line is applied.
    EXPECT_EQ(b.distance_exponent, 9);
    EXPECT_EQ(b.distance_d0, 1.5);
    // The companion line has mode 2, which would raise the warning if it were read, so silence
    // confirms that it was passed over.
    EXPECT_FALSE(recorder.Saw("Badger"));
    ASSERT_EQ(tau_spec_count, 1);
    EXPECT_EQ(tau_specs[0].d_max34, 1.2);
    EXPECT_EQ(tau_specs[0].tau_min, -90.0);
    ASSERT_EQ(psi_spec_count, 1);
    EXPECT_EQ(psi_specs[0].psi_max, 10.0);
    EXPECT_EQ(psi_specs[0].quads[0], (AtomQuad{8, 7, 1, 1}));
}

// Modes 2 and 1 are both turned into 3, while mode 0 is left alone. The first file thus has two
// lines that are converted, one for a bond and one for a manual bond, and still gives a single
// warning.
TEST_F(ForceFileTest, BadgerWarningComesOncePerFile)
{
    const std::string file = "VERS 0.905\n"
                             "BOND 1 1 0 0 5.0 0.0 1.0 2.0 0\n    1 8 14 \n"
                             "BBDG 1 2 9 1.5\n"
                             "BNDM 1 1 0 0 5.0 0.0 0\n    1 1 2 \n"
                             "BBGM 1 1 9 1.5\n"
                             "BOND 2 1 0 0 5.0 0.0 1.0 2.0 0\n    1 8 8 \n"
                             "BBDG 2 0 9 1.5\n";
    recorder.Answer(wxYES);
    ASSERT_TRUE(ReadForceFileNamed(Write(file)));
    EXPECT_EQ(bond_specs[0].distance_mode, 3);
    EXPECT_EQ(manual_bond_specs[0].distance_mode, 3);
    EXPECT_EQ(bond_specs[1].distance_mode, 0);
    EXPECT_EQ(recorder.Count("Badger's rule for bonds has changed - results may be different"), 1);
    for (const auto& e : recorder.entries)
        if (e.text.find("Badger") != std::string::npos) {
            EXPECT_EQ(e.caption, "Warning");
        }

    // The recorder is not cleared between the reads, so the count of 2 below is one warning from
    // each of them.
    recorder.Answer(wxYES);
    ASSERT_TRUE(ReadForceFileNamed(Write(file)));   // a new file warns again
    EXPECT_EQ(recorder.Count("Badger's rule"), 2);
}

// The model of BuildModelWithEveryRecordKind with other values in every
// table and flag, so that each record shows whose it is.
void BuildOtherModelWithEveryRecordKind()
{
    // Starts from the ordinary model and then alters one number in the last record of each table.
    // The index count - 1 picks the record just appended, so it would also be right if the tables
    // already held others.
    BuildModelWithEveryRecordKind();
    ub_fprime_model = 2;
    ub_print_derived = 0;
    saved_force_word = 3;
    angle_force_units = 0;
    bond_specs[bond_spec_count - 1].force = 1.5;
    manual_bond_specs[manual_bond_spec_count - 1].force = 2.5;
    angle_specs[angle_spec_count - 1].force = 3.5;
    manual_angle_specs[manual_angle_spec_count - 1].force = 4.5;
    tau_specs[tau_spec_count - 1].force = 5.5;
    manual_tau_specs[manual_tau_spec_count - 1].force = 6.5;
    psi_specs[psi_spec_count - 1].force = 7.5;
    manual_psi_specs[manual_psi_spec_count - 1].force = 8.5;
    ub_polyhedra[ub_polyhedron_count - 1].kappa = 9.5;
    ub_bonds[ub_bond_count - 1].f = 10.5;
    interaction_specs[interaction_spec_count - 1].force = 11.5;
    manual_interaction_specs[manual_interaction_spec_count - 1].force = 12.5;
}

// The question after a file is read, whatever force field it meets: Yes
// keeps the file's records alone, No puts them after the old ones, Cancel
// keeps the old force field. Every one of the twelve tables is filled
// before and given by the file, and each is compared as the writer keeps it.
TEST_F(ForceFileTest, DeleteOldForcesYesReplacesNoAppendsCancelKeepsEveryTable)
{
    // The file: one record of every kind.
    FreeForceConstantSpecs();
    BuildModelWithEveryRecordKind();
    const std::string file_records = WriteNamed();
    // The text is copied to the other file name because the later calls of WriteNamed overwrite
    // written.frc; the file to be read must stay the same through the whole test.
    const std::string path = Write(file_records);
    // The force field the file meets, and the two together.
    FreeForceConstantSpecs();
    BuildOtherModelWithEveryRecordKind();
    const std::string old_records = WriteNamed();
    FreeForceConstantSpecs();
    BuildOtherModelWithEveryRecordKind();
    // Called second, this puts the file's records after the old ones and also sets the flags to
    // the file's values. The text for the answer No therefore expects old and new records
    // together, but the flags of the file.
    BuildModelWithEveryRecordKind();
    // The records appended take the force-constant numbers of their place.
    BuildForceConstantVector();
    const std::string both = WriteNamed();
    // If the two texts were equal, a Yes that kept the old records or a Cancel that took the new
    // ones would go unnoticed.
    ASSERT_NE(old_records, file_records);

    struct Case {
        int answer;
        bool read;
        int records_per_table;
        // A reference to one of the three texts above, which live until the end of the test, so
        // none is copied.
        const std::string& written;
    };
    const Case cases[] = {{wxYES, true, 1, file_records}, {wxNO, true, 2, both}, {wxCANCEL, false, 1, old_records}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        FreeForceConstantSpecs();
        BuildOtherModelWithEveryRecordKind();
        CountForceConstants();
        // Drops the messages of the case before, so that exactly one entry, the question, can be
        // demanded of each read.
        recorder.Clear();
        recorder.Answer(c.answer);
        EXPECT_EQ(ReadForceFileNamed(path), c.read);
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        EXPECT_EQ(recorder.entries[0].text, "Delete old forces?");
        EXPECT_EQ(recorder.entries[0].caption, "");
        EXPECT_EQ(recorder.entries[0].style, wxYES_NO | wxCANCEL);
        for (int count : {bond_spec_count, manual_bond_spec_count, angle_spec_count, manual_angle_spec_count,
                          tau_spec_count, manual_tau_spec_count, psi_spec_count, manual_psi_spec_count,
                          ub_polyhedron_count, ub_bond_count, interaction_spec_count, manual_interaction_spec_count})
            EXPECT_EQ(count, c.records_per_table);
        EXPECT_EQ(WriteNamed(), c.written);
        // After an accepted read the arrays of force constants are sized anew from the new counts,
        // with 10 and 20 places to spare. Cancel returns false and is left out of this check.
        if (c.read) {
            EXPECT_EQ(fcon_vector_capacity, valence_fcon_count + 10);
            EXPECT_EQ(fcon_descriptor_capacity, fcon_count + 20);
        }
    }
}

// A force field of two bonds (forces 1 and 2), each with two pairs.
void TwoBondsOfTwoPairs()
{
    FreeForceConstantSpecs();
    for (double force : {1.0, 2.0}) {
        BondSpec& b = AppendRecord(bond_specs);
        SetTuples(b.pairs, {{1, 1}, {2, 2}});
        b.force = force;
    }
}

// The old bonds have two pairs each and the one in the file has a single pair. After Yes the new
// bond stands at index 0, where an old one stood, and must not keep the old second pair or the old
// force.
TEST_F(ForceFileTest, RecordReadIntoAReusedPlaceHoldsOnlyWhatTheFileGave)
{
    TwoBondsOfTwoPairs();
    recorder.Answer(wxYES);
    ASSERT_TRUE(ReadForceFileNamed(Write("VERS 0.905\nBOND 1 1 0 0 7.0 0.0 1.0 2.0 0\n    1 6 6 \n")));
    ASSERT_EQ(bond_spec_count, 1);
    EXPECT_EQ(bond_specs[0].force, 7.0);
    ASSERT_EQ(bond_specs[0].pairs.count, 1);
    EXPECT_EQ(bond_specs[0].pairs[0], (AtomPair{6, 6}));
    EXPECT_EQ(fcon_count, 1);
}

// A read numbers each record's force constant by its place, as opening a
// data file does: the records a No appends follow the old ones, so that
// the model saved is the one its file opens as.
TEST_F(ForceFileTest, RecordsReadTakeTheForceConstantNumbersOfTheirPlace)
{
    TwoBondsOfTwoPairs();
    BuildForceConstantVector();
    const std::string path = folder_.File("two.frc");
    ASSERT_TRUE(WriteForceFileNamed(path));
    recorder.Answer(wxNO);
    ASSERT_TRUE(ReadForceFileNamed(path));
    ASSERT_EQ(bond_spec_count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bond_specs[i].fcon, i + 1) << i;
    // The vector holds each record's force at its number.
    ASSERT_GT(fcon_vector_capacity, 4);
    // Place 3 belongs to the first bond from the file, whose force is 1, and place 4 to the
    // second, whose force is 2.
    EXPECT_EQ(fcon_vector[3].value, 1.0);
    EXPECT_EQ(fcon_vector[4].value, 2.0);
    // Place 4, two pairs, not fixed, force constant 4: the new number also reaches the text when
    // the model is written.
    EXPECT_NE(WriteNamed().find("BOND 4 2 0 4 "), std::string::npos);
}

// Something that escapes the read half way (here memory that runs out
// where the old Badger rule is met, after two bonds were read) is told once, and the force field is the one before.
TEST_F(ForceFileTest, WhatEscapesTheReadLeavesTheForceFieldAsItWas)
{
    TwoBondsOfTwoPairs();
    CountForceConstants();
    ASSERT_EQ(fcon_count, 2);
    // Differs from the 0.905 in the file, so the check at the end can tell that the version was
    // put back and not just left at the last value read.
    data_file_version = 0.904;
    const std::string path = Write("VERS 0.905\n"
                                   "BOND 1 1 0 0 5.0 0.0 1.0 2.0 0\n    1 8 14 \n"
                                   "BOND 2 1 0 0 6.0 0.0 1.0 2.0 0\n    1 8 8 \n"
                                   "BBDG 2 2 9 1.5\n"
                                   "BOND 3 1 0 0 7.0 0.0 1.0 2.0 0\n    1 6 6 \n");
    // Set up after the file is written, so that it acts on the read alone. The failure comes at
    // the companion line of the second bond, whose mode 2 calls for the warning; the third bond in
    // the file is then not reached.
    OutOfMemoryAtMessage reader_fails("Badger's rule");
    EXPECT_FALSE(ReadForceFileNamed(path));
    // The file is read before the question, which a failed read never asks.
    EXPECT_EQ(reader_fails.All(), "[Error] Reading " + path + " failed: not enough memory\n");
    ASSERT_EQ(bond_spec_count, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(bond_specs[k].force, k + 1.0);
        ASSERT_EQ(bond_specs[k].pairs.count, 2);
        EXPECT_EQ(bond_specs[k].pairs[1], (AtomPair{2, 2}));
    }
    EXPECT_EQ(fcon_count, 2);
    EXPECT_EQ(data_file_version, 0.904);
}

// Covers both directions: a file that is not there, and a target in a folder that does not exist,
// which the writer does not create. No answer is queued, because the failure comes before there is
// anything to ask.
TEST_F(ForceFileTest, MissingFileIsReportedWithoutQuestion)
{
    EXPECT_FALSE(ReadForceFileNamed(folder_.File("none.frc")));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "File open failed: " + folder_.File("none.frc") + " (No such file or directory)");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    EXPECT_FALSE(WriteForceFileNamed(folder_.File("no/such/folder/x.frc")));
    EXPECT_TRUE(recorder.Saw("File open failed: " + folder_.File("no/such/folder/x.frc") + " (No such file or directory)")) << recorder.All();
}

// Sets lines that are passed over among records filled to their limits. Unknown keywords, plain
// text, blank lines and companion lines without a record before them are skipped, and the angle at
// the end shows that reading went on past them.
TEST_F(ForceFileTest, LinesThatAreNoRecordAreLeftAlone)
{
    // A hundred pairs, the most a manual interaction can count, all on one line. The writer would
    // break them at ten, but the reader goes by the count and not by the lines. Pair k is (k, k +
    // 1), so index 99 holds (100, 101).
    std::string full_pairs = "INTM 1 100 0 0.5\n   ";
    for (int k = 1; k <= 100; ++k) full_pairs += std::to_string(k) + " " + std::to_string(k + 1) + "  ";
    full_pairs += "\n";
    const std::string file = "VERS 0.905\n"
                             "BBDG 1 2 9 1.5\n"                      // no bond before it: ignored
                             "BBGM 1 2 9 1.5\n"
                             "UBDG 1 2 9 1.5\n" +
                             full_pairs +
                             "UBTY 1 14 4 12 0 0.1 8 8 8 8 8 8 8 8 8 8 8 8 2.0 \n"
                             "random text line\n"
                             "\n"
                             "   \n"
                             "XYZW 1 2 3\n"
                             "ANGL 1 1 0 0 0 0.5 1.8 2.2 90.0 120.0\n    1 6 1 1 \n";
    recorder.Answer(wxYES);
    ASSERT_TRUE(ReadForceFileNamed(Write(file))) << recorder.All();
    EXPECT_EQ(bond_spec_count, 0);
    EXPECT_EQ(ub_bond_count, 0);
    ASSERT_EQ(manual_interaction_spec_count, 1);
    EXPECT_EQ(manual_interaction_specs[0].pair_count, 100);
    EXPECT_EQ(manual_interaction_specs[0].pairs[99], (AtomPair{100, 101}));
    ASSERT_EQ(ub_polyhedron_count, 1);
    // Twelve is the largest ligand count accepted; the refused files below include one that gives
    // 99.
    EXPECT_EQ(ub_polyhedra[0].ligand_type_count, kMaxUbLigandTypes);
    EXPECT_EQ(angle_spec_count, 1);   // reading goes on after lines that are no record
}

// A force file that gives no specification, or holds one that cannot be
// read, is refused with one message naming it, before "Delete old forces?"
// is asked, and leaves the force field and its flags as they were.
struct RefusedForceFile {
    const char* name;
    // A std::string rather than a char pointer, because one case holds a NUL byte. That case
    // passes its length, 54 bytes (lines of 11, 32 and 11), as the text would otherwise end at the
    // NUL.
    std::string text;
    std::string message;   // '@' stands for the path
};

// Found by gtest through its argument type. It prints the short name when a parameter is shown,
// instead of the raw bytes of the struct.
void PrintTo(const RefusedForceFile& file, std::ostream* out) { *out << file.name; }

// Keeps the folder and the helpers of ForceFileTest and adds the parameter that TEST_P needs.
class RefusedForceFileTest : public ForceFileTest, public ::testing::WithParamInterface<RefusedForceFile> {};

TEST_P(RefusedForceFileTest, ChangesNothingAndSaysSoOnce)
{
    BuildModelWithEveryRecordKind();
    CountForceConstants();
    const int fcons = fcon_count;
    // None of the refused files gives version 0.904, so a version taken over from a file before it
    // was refused would be noticed.
    data_file_version = 0.904;
    const std::string path = Write(GetParam().text);
    // The model is built once, outside the loop, so the second pass also proves that the first
    // refusal left nothing behind. Both answers are tried so that a question asked by mistake
    // would show, whichever way it was answered.
    for (int answer : {wxYES, wxNO}) {
        SCOPED_TRACE(answer);
        recorder.Clear();
        recorder.Answer(answer);   // never asked
        EXPECT_FALSE(ReadForceFileNamed(path));
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        EXPECT_EQ(recorder.entries[0].caption, "Error");
        std::string expected = GetParam().message;
        // The path is known only once the temporary folder exists, so the table holds '@' and the
        // first one in the message is replaced here.
        expected.replace(expected.find('@'), 1, path);
        EXPECT_EQ(recorder.entries[0].text, expected);
        ExpectModelWithEveryRecordKind();
        EXPECT_EQ(fcon_count, fcons);
        EXPECT_EQ(data_file_version, 0.904);
    }
}

// In the messages lines count from 1, with the VERS line included, and fields count from 1 at the
// start of the quoted line. On a main line the keyword is field 1; on a sub-line it is the leading
// number. For the sub-line "    2 8" field 1 is 2, field 2 is 8 and field 3 is missing. The quoted
// line keeps its leading blanks and loses those at its end. Several cases put a good record before
// or after the bad one, to show that a file is refused as a whole.
const RefusedForceFile kRefusedForceFiles[] = {
    {"TwoLinesOfText", "These are two lines\nof text, no force records.\n",
     "No force records found in @ - forces unchanged"},
    {"Empty", "", "No force records found in @ - forces unchanged"},
    {"VersionAndFlagsOnly", "VERS 0.905000 \nFFLG 1 0 0 0 \n", "No force records found in @ - forces unchanged"},
    {"CompanionLinesOnly", "VERS 0.905000 \nBBDG 1 2 9 1.5\nUBDG 1 2 9 1.5\n",
     "No force records found in @ - forces unchanged"},
    {"NegativeTupleCount", "VERS 0.905\nANGL 1 1 0 0 0 0.5 1.8 2.2 90.0 120.0\n    1 6 1 1 \nBOND 1 -3 0 0 5.0 0.0 1.0 2.0 0\n",
     "Error reading force file @ at \"BOND 1 -3 0 0 5.0 0.0 1.0 2.0 0\" - line 4: field 3 \"-3\" is out of range (0 to 1000000) - forces unchanged"},
    {"ImpossibleTupleCount", "VERS 0.905\nBOND 2 2000000 0 0 5.0 0.0 1.0 2.0 0\n",
     "Error reading force file @ at \"BOND 2 2000000 0 0 5.0 0.0 1.0 2.0 0\" - line 2: field 3 \"2000000\" is out of range (0 to 1000000) - forces unchanged"},
    {"FileStopsInsideARecord",
     "VERS 0.905\nANGL 1 1 0 0 0 0.5 1.8 2.2 90.0 120.0\n    1 6 1 1 \nTAUC 1 3 0 0 0.1 1.0 1.0 1.0 0.0 180.0\n"
     "    1 1 6 6 1 \n",
     "Error reading force file @ at \"TAUC 1 3 0 0 0.1 1.0 1.0 1.0 0.0 180.0\" - line 4: the file ends after 1 of the 3 sub-lines of the record - forces unchanged"},
    {"ManualInteractionPairsMissing", "VERS 0.905\nINTM 1 3 0 0.5\n   1 2  3 4\n",
     "Error reading force file @ at \"INTM 1 3 0 0.5\" - line 2: the file ends after 2 of the 3 pairs of the record - forces unchanged"},
    // Sub-lines that do not give their numbers (text, or a tuple cut short):
    // named with their own line and the field.
    {"BondPairLineOfText",
     "VERS 0.905\nBOND 1 1 0 1 7.7 0.0 0.8 1.2 0\ngarbage instead of the atom pair\n"
     "ANGL 1 1 0 0 0 0.5 1.8 2.2 90.0 120.0\n    1 6 1 1 \n",
     "Error reading force file @ at \"garbage instead of the atom pair\" - line 3: field 1 \"garbage\" is not a whole number - forces unchanged"},
    {"BondPairCutShort", "VERS 0.905\nBOND 1 2 0 1 7.7 0.0 0.8 1.2 0\n    1 8 1 \n    2 8 \n",
     "Error reading force file @ at \"    2 8\" - line 4: field 3 is missing - forces unchanged"},
    {"ManualBondPairLineOfText", "VERS 0.905\nBNDM 1 1 0 0 4.5 0.0 0\nno pair here\n",
     "Error reading force file @ at \"no pair here\" - line 3: field 1 \"no\" is not a whole number - forces unchanged"},
    {"AngleTripleCutShort", "VERS 0.905\nANGL 1 1 0 0 0 0.5 1.8 2.2 90.0 120.0\n    1 6 1\n",
     "Error reading force file @ at \"    1 6 1\" - line 3: field 4 is missing - forces unchanged"},
    {"ManualAngleTripleLineOfText", "VERS 0.905\nANGM 1 1 0 0 0 0.5\n    one two three\n",
     "Error reading force file @ at \"    one two three\" - line 3: field 1 \"one\" is not a whole number - forces unchanged"},
    {"TauQuadLineOfText", "VERS 0.905\nTAUC 1 1 0 0 0.1 1.0 1.0 1.0 0.0 180.0\n    1 1 6 x 1\n",
     "Error reading force file @ at \"    1 1 6 x 1\" - line 3: field 4 \"x\" is not a whole number - forces unchanged"},
    {"ManualTauQuadCutShort", "VERS 0.905\nTAUM 1 1 0 0 0.1\n    1 1 2 3\n",
     "Error reading force file @ at \"    1 1 2 3\" - line 3: field 5 is missing - forces unchanged"},
    {"PsiQuadLineOfText", "VERS 0.905\nPSIC 1 1 0 0 0.1 1.0 1.0 1.0 -5.0 5.0 0\n    --\n",
     "Error reading force file @ at \"    --\" - line 3: field 1 \"--\" is not a whole number - forces unchanged"},
    {"ManualPsiQuadLineOfText", "VERS 0.905\nPSIM 1 1 0 0 0.5 1\n\n",
     "Error reading force file @ at \"\" - line 3: field 1 is missing - forces unchanged"},
    {"InteractionEntryCutShort", "VERS 0.905\nINTC 1 1 0 1 0.5 0.0 180.0\n    1 0 1 1 8\n",
     "Error reading force file @ at \"    1 0 1 1 8\" - line 3: field 6 is missing - forces unchanged"},
    // An older layout: the first sub-line also gives the record's limits.
    {"OlderBondPairLineOfText", "VERS 0.903\nBOND 1 1 0 1 7.7 0.0\n    limits 0.8 1.2\n",
     "Error reading force file @ at \"    limits 0.8 1.2\" - line 3: field 1 \"limits\" is not a whole number - forces unchanged"},
    // The pairs of a manual interaction, whole numbers wherever their lines
    // break: one that is not names its line and its field there.
    {"ManualInteractionPairInHex", "VERS 0.905\nINTM 1 2 0 0.5\n   1 0x10  2 3  \n",
     "Error reading force file @ at \"   1 0x10  2 3\" - line 3: field 2 \"0x10\" is not a whole number - forces unchanged"},
    {"ManualInteractionPairWithTwoPoints", "VERS 0.905\nINTM 1 2 0 0.5\n   1 2\n   1.2.3 4\n",
     "Error reading force file @ at \"   1.2.3 4\" - line 4: field 1 \"1.2.3\" is not a whole number - forces unchanged"},
    {"ManualInteractionPairCutInItsExponent", "VERS 0.905\nINTM 1 2 0 0.5\n   1 2  3 1e  \n",
     "Error reading force file @ at \"   1 2  3 1e\" - line 3: field 4 \"1e\" is not a whole number - forces unchanged"},
    {"ManualInteractionPairWithAComma", "VERS 0.905\nINTM 1 1 0 0.5\n   1,5 2\n",
     "Error reading force file @ at \"   1,5 2\" - line 3: field 1 \"1,5\" is not a whole number - forces unchanged"},
    {"BondPairWithTwoPoints", "VERS 0.905\nBOND 1 2 0 1 7.7 0.0 0.8 1.2 0\n    1 8 1 \n    2 8 1.2.3 \n",
     "Error reading force file @ at \"    2 8 1.2.3\" - line 4: field 3 \"1.2.3\" is not a whole number - forces unchanged"},
    {"ManualInteractionNegativeCount", "VERS 0.905\nINTM 1 -1 0 0.5\n",
     "Error reading force file @ at \"INTM 1 -1 0 0.5\" - line 2: field 3 \"-1\" is out of range (0 to 100) - forces unchanged"},
    // Counts the tables cannot hold, and records beyond their counts, which
    // would be lost.
    {"ManualInteractionCountBeyondItsTable", "VERS 0.905\nINTM 1 101 0 0.5\n   1 2\n",
     "Error reading force file @ at \"INTM 1 101 0 0.5\" - line 2: field 3 \"101\" is out of range (0 to 100) - forces unchanged"},
    {"ManualInteractionThirdPair", "VERS 0.905\nINTM 1 2 0 -0.1\n   1 2  3 4  5 6  \n",
     "Error reading force file @ at \"   1 2  3 4  5 6\" - line 3: field 5 \"5\" is beyond the pairs the record counts (2) - forces unchanged"},
    {"ManualInteractionPairLineBeyondItsCount", "VERS 0.905\nINTM 1 2 0 -0.1\n   1 2  3 4  \n   5 6  \n",
     "Error reading force file @ at \"   5 6\" - line 4: a line of pairs beyond the count of the record (2) - forces unchanged"},
    {"BondSubLineBeyondItsCount", "VERS 0.905\nBOND 1 1 0 1 7.7 0.0 0.8 1.2 0\n    1 8 1 \n    2 8 8 \n",
     "Error reading force file @ at \"    2 8 8\" - line 4: a sub-line beyond the count of the record (1) - forces unchanged"},
    {"AngleSubLineAfterACountOfNone", "VERS 0.905\nANGL 1 0 0 0 0 0.5 1.8 2.2 90.0 120.0\n    1 6 1 1 \n",
     "Error reading force file @ at \"    1 6 1 1\" - line 3: a sub-line beyond the count of the record (0) - forces unchanged"},
    {"PolyhedronLigandCountNegative", "VERS 0.905\nUBTY 1 26 6 -3 0 0.05 8 17 0 0 0 0 0 0 0 0 0 0 2.5\n",
     "Error reading force file @ at \"UBTY 1 26 6 -3 0 0.05 8 17 0 0 0 0 0 0 0 0 0 0 2.5\" - line 2: field 5 \"-3\" is out of range (0 to 12) - forces unchanged"},
    {"PolyhedronLigandCountBeyondItsTable", "VERS 0.905\nUBTY 1 26 6 99 0 0.05 8 17 0 0 0 0 0 0 0 0 0 0 2.5\n",
     "Error reading force file @ at \"UBTY 1 26 6 99 0 0.05 8 17 0 0 0 0 0 0 0 0 0 0 2.5\" - line 2: field 5 \"99\" is out of range (0 to 12) - forces unchanged"},    // A main line whose field holds no number of its kind: named with its
    // line and the field.
    {"VersionOfText", "VERS 0.9o5\n",
     "Error reading force file @ at \"VERS 0.9o5\" - line 1: field 2 \"0.9o5\" is not a number - forces unchanged"},
    {"FlagsOfText", "VERS 0.905\nFFLG 0 x 0 0\n",
     "Error reading force file @ at \"FFLG 0 x 0 0\" - line 2: field 3 \"x\" is not a whole number - forces unchanged"},
    {"BondValuesOfText", "VERS 0.905\nBOND 1 2 0 1 abc abc abc abc abc\n    1 8 1 \n    2 8 8 \n",
     "Error reading force file @ at \"BOND 1 2 0 1 abc abc abc abc abc\" - line 2: field 6 \"abc\" is not a number - forces unchanged"},
    {"BondCountOfText", "VERS 0.905\nBOND 1 abc 0 1 8.4 1.5 0.5 1.2 0\n    1 8 1 \n",
     "Error reading force file @ at \"BOND 1 abc 0 1 8.4 1.5 0.5 1.2 0\" - line 2: field 3 \"abc\" is not a whole number - forces unchanged"},
    {"OlderBondValueOfText", "VERS 0.903\nBOND 1 1 0 1 7.7x 0.0\n    1 8 1 0.8 1.2\n",
     "Error reading force file @ at \"BOND 1 1 0 1 7.7x 0.0\" - line 2: field 6 \"7.7x\" is not a number - forces unchanged"},
    {"BondCompanionOfText", "VERS 0.905\nBOND 1 1 0 1 8.4 1.5 0.5 1.2 0\n    1 8 1 \nBBDG 1 0 9 1.5x\n",
     "Error reading force file @ at \"BBDG 1 0 9 1.5x\" - line 4: field 5 \"1.5x\" is not a number - forces unchanged"},
    {"ManualBondOfText", "VERS 0.905\nBNDM 1 1 0 1 8.4 1.5 no\n    1 1 2 \n",
     "Error reading force file @ at \"BNDM 1 1 0 1 8.4 1.5 no\" - line 2: field 8 \"no\" is not a whole number - forces unchanged"},
    {"ManualBondCompanionOfText", "VERS 0.905\nBNDM 1 1 0 1 8.4 1.5 0\n    1 1 2 \nBBGM 1 0 nine 1.5\n",
     "Error reading force file @ at \"BBGM 1 0 nine 1.5\" - line 4: field 4 \"nine\" is not a whole number - forces unchanged"},
    {"AngleOfText", "VERS 0.905\nANGL 1 1 0 2 0 0.76 1.2 1.2 90 12O\n    1 8 1 1 \n",
     "Error reading force file @ at \"ANGL 1 1 0 2 0 0.76 1.2 1.2 90 12O\" - line 2: field 11 \"12O\" is not a number - forces unchanged"},
    {"ManualAngleOfText", "VERS 0.905\nANGM 1 1 0 2 plane 0.76\n    1 1 2 3 \n",
     "Error reading force file @ at \"ANGM 1 1 0 2 plane 0.76\" - line 2: field 6 \"plane\" is not a whole number - forces unchanged"},
    {"TauCutInANumber", "VERS 0.905\nTAUC 1 1 0 3 0.1 2.5 2.5 2.5 -1.e 180\n    1 1 6 6 1 \n",
     "Error reading force file @ at \"TAUC 1 1 0 3 0.1 2.5 2.5 2.5 -1.e 180\" - line 2: field 10 \"-1.e\" is not a number - forces unchanged"},
    {"ManualTauOfText", "VERS 0.905\nTAUM 1 1 0 3 .\n    1 1 2 3 4 \n",
     "Error reading force file @ at \"TAUM 1 1 0 3 .\" - line 2: field 6 \".\" is not a number - forces unchanged"},
    {"PsiOfText", "VERS 0.905\nPSIC 1 1 0 4 0.1 1.5 1.75 2 5 30 yes\n    1 17 26 8 8 \n",
     "Error reading force file @ at \"PSIC 1 1 0 4 0.1 1.5 1.75 2 5 30 yes\" - line 2: field 12 \"yes\" is not a whole number - forces unchanged"},
    {"ManualPsiOfText", "VERS 0.905\nPSIM 1 1 0 4 0,1 1\n    1 3 1 2 2 \n",
     "Error reading force file @ at \"PSIM 1 1 0 4 0,1 1\" - line 2: field 6 \"0,1\" is not a number - forces unchanged"},
    {"PolyhedronOfText", "VERS 0.905\nUBTY 1 26 6 2 0 0.05 8 17 0 0 0 0 0 0 0 0 0 0 2.5x\n",
     "Error reading force file @ at \"UBTY 1 26 6 2 0 0.05 8 17 0 0 0 0 0 0 0 0 0 0 2.5x\" - line 2: field 20 \"2.5x\" is not a number - forces unchanged"},
    {"UreyBradleyBondOfText", "VERS 0.905\nUBBO 1 8 17 0 0 3.5 2.0 abc abc\n",
     "Error reading force file @ at \"UBBO 1 8 17 0 0 3.5 2.0 abc abc\" - line 2: field 9 \"abc\" is not a number - forces unchanged"},
    {"UreyBradleyBondHuge", "VERS 0.905\nUBBO 1 8 17 0 0 3.5 2.0 0.5 -1e300\n",
     "Error reading force file @ at \"UBBO 1 8 17 0 0 3.5 2.0 0.5 -1e300\" - line 2: field 10 \"-1e300\" is out of range (-1e12 to 1e12) - forces unchanged"},
    {"UreyBradleyCompanionOfText", "VERS 0.905\nUBBO 1 8 17 0 0 3.5 2.0 0.5 -0.05\nUBDG 1 0 9 d0\n",
     "Error reading force file @ at \"UBDG 1 0 9 d0\" - line 3: field 5 \"d0\" is not a number - forces unchanged"},
    {"InteractionOfText", "VERS 0.905\nINTC 1 1 0 1 0.2 80 100x\n    1 0 26 8 26 17 \n",
     "Error reading force file @ at \"INTC 1 1 0 1 0.2 80 100x\" - line 2: field 8 \"100x\" is not a number - forces unchanged"},
    {"ManualInteractionOfText", "VERS 0.905\nINTM 1 2 0 -0.15a\n   1 2  2 3  \n",
     "Error reading force file @ at \"INTM 1 2 0 -0.15a\" - line 2: field 5 \"-0.15a\" is not a number - forces unchanged"},
    // No record holds a control character: a line with one is refused,
    // never passed over as a line that is no record.
    {"KeywordWithANul", std::string("VERS 0.905\nBO\0ND 1 1 0 1 7.7 0.0 0.8 1.2 0\n    1 8 1 \n", 54),
     "Error reading force file @ at \"BO<NUL>ND 1 1 0 1 7.7 0.0 0.8 1.2 0\" - line 2: field 1 \"BO<NUL>ND\" holds a "
     "control character - forces unchanged"},
    {"SubLineBeyondItsCountWithAnEscape", "VERS 0.905\nBOND 1 1 0 1 7.7 0.0 0.8 1.2 0\n    1 8 1 \n    \x1b" "2 8 8 \n",
     "Error reading force file @ at \"    <ESC>2 8 8\" - line 4: field 1 \"<ESC>2\" holds a control character - forces "
     "unchanged"},
};

// The name of each entry becomes the last part of its test name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, RefusedForceFileTest, ::testing::ValuesIn(kRefusedForceFiles),
                         [](const ::testing::TestParamInfo<RefusedForceFile>& info) { return info.param.name; });

// A force field that holds a number the reader would refuse is not
// written: the file could not be read back. The file written before stays.
TEST_F(ForceFileTest, ANumberNoFileKeepsIsNotWritten)
{
    BuildModelWithEveryRecordKind();
    const std::string path = folder_.File("kept.frc");
    ASSERT_TRUE(WriteForceFileNamed(path)) << recorder.All();
    const std::string before = ReadWholeFile(path);
    // One field is changed after a good write, so the refused write has an earlier file at the
    // same path that it must leave intact.
    ub_bonds[0].fprime = -1e300;
    recorder.Clear();
    EXPECT_FALSE(WriteForceFileNamed(path));
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text,
              "Failed to write force file " + path + ": the UBBO record holds -1e+300, outside -1e12 to 1e12");
    EXPECT_EQ(ReadWholeFile(path), before);
}

// The file has a companion line for bond 1 but no bond, while the model already has a bond 1. With
// the answer No that old bond stays, and it must not take mode 2, exponent 4 or distance 2.0 from
// the line. The angle is there because a file without any specification would be refused.
TEST_F(ForceFileTest, CompanionLineAppliesOnlyToARecordOfThisBlock)
{
    BondSpec& old = AppendRecord(bond_specs);
    old.distance_exponent = 9;
    recorder.Answer(wxNO);
    ASSERT_TRUE(ReadForceFileNamed(
        Write("VERS 0.905\nBBDG 1 2 4 2.0\nANGL 1 1 0 0 0 0.5 1.8 2.2 90.0 120.0\n    1 6 1 1 \n")));
    EXPECT_EQ(angle_spec_count, 1);
    ASSERT_EQ(bond_spec_count, 1);
    EXPECT_EQ(bond_specs[0].distance_mode, 0);
    EXPECT_EQ(bond_specs[0].distance_exponent, 9);
    EXPECT_FALSE(recorder.Saw("Badger"));
}

// The number of allocations let through before one fails selects the step: with 0 the list of
// pairs fails, with 1 the list is obtained and the growth of the bond table fails. The list is
// thus made before the record gets its place.
TEST_F(ForceFileTest, AllocationFailuresNameTheTableOrTheTupleList)
{
    const struct {
        int successes;
        const char* message;
    } cases[] = {
        {0, "New allocation for input bonds failed"},
        {1, "New allocation for bond specs failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Empties the tables so that the bond table has to grow in each case; with room to spare
        // the second failure would not be reached.
        FreeForceConstantSpecs();
        recorder.Clear();
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        // Only the sub-line goes into the stream. The main line is passed to ReadForceRecord as
        // text, which then reads on from the stream for the pairs.
        std::fputs("    1 8 14 \n", file);
        std::rewind(file);
        InjectGrowArrayFailure(c.successes);
        EXPECT_EQ(ReadForceRecord(file, "BOND 1 1 0 0 5.0 0.0 1.0 2.0 0\n"), 1);
        std::fclose(file);
        // No half-made record may remain, whichever of the two allocations failed.
        EXPECT_EQ(bond_spec_count, 0);
        ASSERT_EQ(recorder.entries.size(), 1u);
        EXPECT_EQ(recorder.entries[0].text, c.message);
    }
}

// Shows the codes 0 and -1; the allocation test shows 1. A line that is no force record gives 0,
// just like a record read in full, so a caller cannot tell the two apart by the code and has to
// look at the counts.
TEST_F(ForceFileTest, ReadForceRecordReturnCodes)
{
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // ReadForceRecord chooses the layout by the global version, and no VERS line is read here, so
    // the version has to be set by hand before the first record.
    data_file_version = CurrentFileVersion();
    BeginForceRecordBlock();
    EXPECT_EQ(ReadForceRecord(file, "NOTA force record\n"), 0);
    EXPECT_EQ(ReadForceRecord(file, "PSIM 1 1 0 0 0.5 1\n"), -1);   // its sub-line is missing
    EXPECT_EQ(manual_psi_spec_count, 0);
    // With a count of 0 the record needs no sub-line, so it is complete although the stream is
    // empty. The same line with a count of 1 gave -1 above and left the table as it was.
    EXPECT_EQ(ReadForceRecord(file, "PSIM 1 0 0 0 0.5 1\n"), 0);
    EXPECT_EQ(manual_psi_spec_count, 1);
    EXPECT_EQ(manual_psi_specs[0].one_only, 1);
    std::fclose(file);
}

}  // namespace
