// The SIESTA and VIBRATOR writers the main window's exports call: the
// SIESTA input of every supercell count, of a molecule and without results,
// read back by a block parser; the whole supercell run of the VIBRATOR
// export with its .FC and .fdf files and the settings it must put back.
#include "import/exchange_chooser.h"
#include "import/vibrator_files.h"

#include "support/calc_fixture.h"

#include "document/data_file.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/internal_coordinates.h"
#include "model/elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kEvPerMdyn = 6.241506363;

// The .fdf answers of a file: its keyword lines and its blocks.
struct Fdf {
    std::map<std::string, std::string> values;
    std::map<std::string, std::vector<std::vector<std::string>>> blocks;
};

Fdf ParseFdf(const std::string& text)
{
    Fdf fdf;
    std::istringstream in(text);
    std::string line, block;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "%block") {
            block = w[1];
            fdf.blocks[block];
        } else if (w[0] == "%endblock") {
            block.clear();
        } else if (!block.empty()) {
            fdf.blocks[block].push_back(w);
        } else {
            fdf.values[w[0]] = line.substr(line.find(w[0]) + w[0].size());
        }
    }
    return fdf;
}

class ExchangeWritersTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        dir.Write("ELEMENTS.DAT", ReadWholeFile(ProgramDir() + "/ELEMENTS.DAT"));
        ASSERT_TRUE(LoadElementTable());
        current_file_name = "rock.qnr";
        supercell_added_a = supercell_added_b = supercell_added_c = 1;
        supercell_force_file_valid = 0;
        saved_chooser_ = choose_exchange_file;
        choose_exchange_file = [this](const std::string& title, const std::string& ext, const std::string& description,
                                      const std::string& proposed, std::string& path) {
            asked.push_back(title + "|" + ext + "|" + description + "|" + proposed);
            path = answer.empty() ? std::string() : dir.File(answer);
            return !answer.empty();
        };
    }
    void TearDown() override
    {
        choose_exchange_file = saved_chooser_;
        supercell_force_file_valid = 0;
        CalcTest::TearDown();
    }

    // Two atoms of a crystal as a run leaves them: Na and a chlorine
    // variant (117), and an oxygen type, with an oblique c.
    void TwoAtomCell()
    {
        AddAtomType(11, 22.99, 0, 0);
        AddAtomType(117, 35.453, 0, 0);
        AddAtomType(8, 15.999, 0, 0);
        const double place[2][3] = {{-1.0, -1.0, -1.0}, {1.0, 1.0, 1.0}};
        for (int a = 0; a < 2; ++a) {
            GeneratedAtom& g = NewRecord(genat);
            g = GeneratedAtom();
            g.type_index = a + 1;
            for (int i = 0; i < 3; ++i) g.coordinates[i] = place[a][i];
        }
        primary_atom_count = unit_cell_atom_count = 2;
        for (int i = 0; i < 3; ++i) {
            atom_centroid[i] = 0.5;
            for (int j = 0; j < 3; ++j) primitive_cell_vectors[i][j] = i == j ? 4.0 : 0.0;
        }
        primitive_cell_vectors[0][2] = 2.0;
        cell_a = 4.0;
        no_translation_a = no_translation_b = no_translation_c = 0;
        results_valid = 1;
    }

    std::vector<std::string> asked;
    std::string answer = "out.fdf";

private:
    ExchangeFileChooser saved_chooser_;
};

TEST_F(ExchangeWritersTest, TheSiestaInputListsTheSupercellOfTheCounts)
{
    TwoAtomCell();
    ASSERT_TRUE(WriteSiestaFdf(kFdfSiesta)) << recorder.All();
    EXPECT_EQ(asked, (std::vector<std::string>{"Write a SIESTA .fdf file|fdf|SIESTA input file|rock_siesta.fdf"}));
    const std::string text = ReadWholeFile(dir.File("out.fdf"));
    EXPECT_EQ(text.rfind("# SIESTA .fdf file exported by QUELTAN\n\n", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 20), "##end vibrator calc\n");
    for (const char* line : {"\nNumberOfAtoms      54\n", "\nMD.FCfirst             27\n",
                             "\nMD.FClast              28\n", "\nSystemLabel    rock_siesta\n",
                             "\n     1   11  Na\n     2   17  Cl\n     3    8   O\n", "\n#SuperCell_1          0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    const Fdf fdf = ParseFdf(text);
    EXPECT_EQ(fdf.values.at("LatticeConstant"), "    4  Ang");
    const auto& lattice = fdf.blocks.at("LatticeVectors");
    ASSERT_EQ(lattice.size(), 3u);
    for (int u = 0; u < 3; ++u)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(std::stod(lattice[u][static_cast<std::size_t>(i)]), 3.0 * primitive_cell_vectors[i][u] / 4.0,
                        1e-8);
    // All 27 cells, a outermost, each holding Na then Cl.
    const auto& rows = fdf.blocks.at("AtomicCoordinatesAndAtomicSpecies");
    ASSERT_EQ(rows.size(), 54u);
    std::size_t row = 0;
    for (int h = -1; h <= 1; ++h)
        for (int k = -1; k <= 1; ++k)
            for (int l = -1; l <= 1; ++l)
                for (int a = 0; a < 2; ++a, ++row) {
                    const double sign = a == 0 ? -1.0 : 1.0;
                    const double expected[3] = {sign + 0.5 + 4.0 * h + 2.0 * l, sign + 0.5 + 4.0 * k,
                                                sign + 0.5 + 4.0 * l};
                    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::stod(rows[row][static_cast<std::size_t>(i)]), expected[i], 1e-8);
                    EXPECT_EQ(rows[row][3], a == 0 ? "1" : "2");
                    EXPECT_EQ(rows[row][4], a == 0 ? "22.9900" : "35.4530");
                }
}

TEST_F(ExchangeWritersTest, NoCountsOrAMoleculeListTheAtomsOnce)
{
    TwoAtomCell();
    supercell_added_a = supercell_added_b = supercell_added_c = 0;
    ASSERT_TRUE(WriteSiestaFdf(kFdfSiesta));
    Fdf fdf = ParseFdf(ReadWholeFile(dir.File("out.fdf")));
    EXPECT_EQ(fdf.values.at("MD.FCfirst"), "             1");
    EXPECT_EQ(fdf.values.at("MD.FClast"), "              2");
    EXPECT_EQ(fdf.blocks.at("AtomicCoordinatesAndAtomicSpecies").size(), 2u);
    EXPECT_EQ(fdf.blocks.at("LatticeVectors")[0][0], "1.00000000");

    // A count along an axis without translation does not count; its
    // vector is stretched 20 times.
    supercell_added_c = 1;
    no_translation_c = 1;
    ASSERT_TRUE(WriteSiestaFdf(kFdfSiesta));
    fdf = ParseFdf(ReadWholeFile(dir.File("out.fdf")));
    EXPECT_EQ(fdf.blocks.at("AtomicCoordinatesAndAtomicSpecies").size(), 2u);
    EXPECT_EQ(fdf.blocks.at("LatticeVectors")[2][0], "10.00000000");
    EXPECT_EQ(fdf.blocks.at("LatticeVectors")[2][2], "20.00000000");

    supercell_added_a = supercell_added_b = 1;
    no_translation_a = no_translation_b = 1;
    const std::string text = (WriteSiestaFdf(kFdfSiesta), ReadWholeFile(dir.File("out.fdf")));
    EXPECT_NE(text.find("LatticeConstant    1.00  Ang\n\n%block LatticeVectors\n"
                        "   10.00000000   0.00000000   0.00000000\n    0.00000000  10.00000000   0.00000000\n"
                        "    0.00000000   0.00000000  10.00000000\n%endblock LatticeVectors\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nNumberOfAtoms      2\n"), std::string::npos);
    EXPECT_EQ(ParseFdf(text).blocks.at("AtomicCoordinatesAndAtomicSpecies").size(), 2u);
}

TEST_F(ExchangeWritersTest, WithoutResultsOrAFileNothingIsWritten)
{
    TwoAtomCell();
    answer.clear();
    EXPECT_FALSE(WriteSiestaFdf(kFdfSiesta));
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    answer = "out.fdf";
    results_valid = 0;
    EXPECT_FALSE(WriteSiestaFdf(kFdfSiesta));
    EXPECT_EQ(recorder.All(),
              "[Error] No calculation results of the current model - calculate it before the export\n");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(std::ifstream(dir.File("out.fdf")).good());
}

// ---- the VIBRATOR export: the whole supercell run --------------------------------------

class VibratorExportTest : public ExchangeWritersTest {
protected:
    void LoadRockSalt()
    {
        calculation_test_stages = CalculationTestStages();
        const std::string path = dir.Write("rock_salt.qnr", ReadWholeFile(SourcePath("data/samples/rock_salt.qnr")));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
        current_file_path = path;
        current_file_name = "rock_salt.qnr";
        program_folder = dir.path();
    }
};

TEST_F(VibratorExportTest, TheSupercellRunGivesTheForceFileAndTheCentralCell)
{
    ASSERT_NO_FATAL_FAILURE(LoadRockSalt());
    supercell_added_a = 1;
    supercell_added_b = 1;
    supercell_added_c = 1;
    // Settings the run changes and must put back.
    write_modes_text = write_spectrum_plot = 1;
    atoms_plot_enabled = spectra_plot_enabled = 1;
    calc_type = 2;
    symmetry_only = 0;
    nrvs_enabled = 1;
    cartesian_force_mode = 1;
    ListingOptions.skip_input_data = 1;
    ListingOptions.skip_mode_details = 1;
    ListingOptions.skip_final_atoms = 1;
    const ListingFlags listing_before = ListingOptions;
    const int translations[3] = {no_translation_a, no_translation_b, no_translation_c};
    answer = "rock_vibra.FC";
    int sounds = 0;
    // A view turned by a quarter about z: the run's atoms are new, and so
    // is the view's orientation.
    const double turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::copy(turned, turned + 9, view_orientation);

    std::string listing;
    ASSERT_TRUE(WriteSupercellForceFile(listing, kFdfVibrator, [&] { ++sounds; })) << recorder.All();
    EXPECT_EQ(std::vector<double>(view_orientation, view_orientation + 9),
              (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "Write a Cartesian Force File for a supercell|FC|SIESTA Force Files|rock_salt_vibra.FC"}));
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(supercell_force_file_valid, 1);
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(supercell_export_mode, 0);
    EXPECT_FALSE(listing.empty());
    EXPECT_EQ(write_modes_text, 1);
    EXPECT_EQ(write_spectrum_plot, 1);
    EXPECT_EQ(atoms_plot_enabled + spectra_plot_enabled, 2);
    EXPECT_EQ(calc_type, 2);
    EXPECT_EQ(nrvs_enabled, 1);
    EXPECT_EQ(cartesian_force_mode, 1);
    EXPECT_EQ(std::memcmp(&ListingOptions, &listing_before, sizeof listing_before), 0);
    EXPECT_EQ(no_translation_a, translations[0]);
    EXPECT_EQ(no_translation_b, translations[1]);
    EXPECT_EQ(no_translation_c, translations[2]);

    const int atoms = primary_atom_count;
    ASSERT_EQ(atoms, 54);
    ASSERT_EQ(unit_cell_atom_count, 2);
    std::istringstream file(ReadWholeFile(dir.File("rock_vibra.FC")));
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(line, "Force constants matrix");
    std::vector<std::vector<double>> rows;
    while (std::getline(file, line)) {
        ASSERT_EQ(line.size(), 45u) << line;
        rows.push_back({std::stod(line.substr(0, 15)), std::stod(line.substr(15, 15)), std::stod(line.substr(30, 15))});
    }
    ASSERT_EQ(rows.size(), 2u * 6u * 54u);
    // Element (i, j) of the central coordinates i and every j.
    const auto value = [&](int i, int j, int block) { return rows[static_cast<std::size_t>((2 * i + block) * 54 + j / 3)][static_cast<std::size_t>(j % 3)]; };
    const int first = 3 * fc_first_atom;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3 * atoms; ++j) {
            EXPECT_EQ(value(i, j, 0), value(i, j, 1));
            const double mdyn = cartesian_force_matrix[PackedPosition(first + i + 1, j + 1)];
            EXPECT_NEAR(value(i, j, 0), mdyn * kEvPerMdyn, 2e-6 * std::fabs(mdyn * kEvPerMdyn) + 1e-7);
            if (j >= first && j < first + 6) {
                EXPECT_NEAR(value(i, j, 0), value(j - first, first + i, 0), 1e-6);
            }
        }

    // The .fdf of the central cell and the counts as entered.
    answer = "rock_vibra.fdf";
    supercell_added_c = 0;
    ASSERT_TRUE(WriteSiestaFdf(kFdfVibrator));
    const std::string text = ReadWholeFile(dir.File("rock_vibra.fdf"));
    const Fdf fdf = ParseFdf(text);
    EXPECT_EQ(text.rfind("# .fdf file for VIBRATOR exported by QUELTAN\n", 0), 0u);
    EXPECT_EQ(fdf.values.at("SystemLabel"), "    rock_salt_vibra");
    EXPECT_EQ(fdf.values.at("SuperCell_1"), "          1");
    EXPECT_EQ(fdf.values.at("SuperCell_3"), "          0");
    const auto& central = fdf.blocks.at("AtomicCoordinatesAndAtomicSpecies");
    ASSERT_EQ(central.size(), 2u);
    for (int a = 0; a < 2; ++a)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(std::stod(central[static_cast<std::size_t>(a)][static_cast<std::size_t>(i)]),
                        genat[fc_first_atom + a].coordinates[i] + atom_centroid[i], 1e-8);
    EXPECT_EQ(fdf.blocks.at("BandLines").size(), 6u);
    EXPECT_NE(text.find("  20   1.000  1.000  1.000  \\R_1_1_1\n"), std::string::npos);
}

TEST_F(VibratorExportTest, CancellingTheForceFileLeavesItInvalid)
{
    ASSERT_NO_FATAL_FAILURE(LoadRockSalt());
    supercell_added_a = supercell_added_b = supercell_added_c = 0;
    supercell_force_file_valid = 1;
    results_valid = 1;
    answer.clear();
    std::string listing;
    EXPECT_FALSE(WriteSupercellForceFile(listing, kFdfVibrator));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(listing.empty());
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(supercell_force_file_valid, 0);
    EXPECT_EQ(supercell_export_mode, 0);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(VibratorExportTest, WithoutValenceForcesNothingRuns)
{
    AddAtomType(11, 22.99, 0, 0);
    std::string listing;
    EXPECT_FALSE(WriteSupercellForceFile(listing, kFdfVibrator));
    EXPECT_EQ(recorder.All(), "[Warning] No primary forces (bonds and angles) - cannot export supercell data\n");
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(listing.empty());
    // The export goes on to its input file: without the run there is none.
    EXPECT_FALSE(WriteSiestaFdf(kFdfVibrator));
    EXPECT_TRUE(asked.empty());
}

}  // namespace
