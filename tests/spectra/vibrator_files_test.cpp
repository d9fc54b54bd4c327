// The exchange files of the IXS run: IXSwork.fdf as a whole text, the
// supercell force file of a calculated crystal against the translation sum
// rule, and every malformed eigenvector file.
#include "import/vibrator_files.h"

#include "support/calc_fixture.h"
#include "vectors_file.h"

#include "document/data_file.h"
#include "engine/cartesian_force_matrix.h"
#include "engine/internal_coordinates.h"
#include "engine/symmetry_coordinates.h"
#include "import/import_state.h"
#include "spectra/ixs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the text files exchanged with the outside lattice-dynamics program: the input and force
// files written for it and the eigenvector file read back. The writers take no model as argument
// but read global state, so a test first fills in the atoms, cell vectors, supercell counts and
// IXS indices, either by hand or by loading a sample. It then calls the writer or reader and
// compares the file in the test folder and the messages in the recorder. The fixture puts that
// global state into a known form before a test and gives the user's IXS settings back afterwards.
class VibratorFilesTest : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        saved_ixs_ = IxsParameters;
        // The supercell test makes this folder the program folder, so the two data tables have to
        // be in it for anything looked up there.
        for (const char* name : {"ELEMENTS.DAT", "SCATFAC.DAT"})
            dir.Write(name, ReadWholeFile(ProgramDir() + "/" + name));
        // The name without its extension becomes the SystemName line, here rock.
        current_file_name = "rock.qnr";
        // One added cell on an axis means one on either side, so 2 * 1 + 1 = 3 cells along it; the
        // .fdf file lists the added count itself.
        supercell_added_a = supercell_added_b = supercell_added_c = 1;
        supercell_force_file_valid = 0;
    }
    void TearDown() override
    {
        // Tests write the band point into this global, so it has to be put back before the next
        // test starts.
        IxsParameters = saved_ixs_;
        supercell_force_file_valid = 0;
        CalcTest::TearDown();
    }
    IxsSettings saved_ixs_;
};

// Two atoms of a cubic cell as a run leaves them: Cartesian coordinates
// about the centroid, types Na (11) and a chlorine variant (117).
void TwoAtomCell()
{
    // The order of these two calls matters: type_index counts from 1, so atom 0 gets type 1 (Na)
    // and atom 1 gets type 2.
    AddAtomType(11, 22.99, 0, 0);
    AddAtomType(117, 35.453, 0, 0);
    const double place[2][3] = {{-1.0, -1.0, -1.0}, {1.0, 1.0, 1.0}};
    for (int a = 0; a < 2; ++a) {
        GeneratedAtom& g = NewRecord(genat);
        g = GeneratedAtom();
        g.type_index = a + 1;
        for (int i = 0; i < 3; ++i) g.coordinates[i] = place[a][i];
    }
    primary_atom_count = unit_cell_atom_count = 2;
    for (int i = 0; i < 3; ++i) {
        // The written coordinates are the stored ones plus the centroid: -1 + 1 = 0 for the first
        // atom and 1 + 1 = 2 for the second.
        atom_centroid[i] = 1.0;
        for (int j = 0; j < 3; ++j) primitive_cell_vectors[i][j] = i == j ? 4.0 : 0.0;
    }
    // The second index names the cell vector and the first its Cartesian component, so c is (2, 0,
    // 4). Divided by cell_a = 4 it becomes the row 0.5, 0, 1; a transposed matrix would put the
    // 0.5 in the row of a instead.
    primitive_cell_vectors[0][2] = 2.0;   // c leans along x
    cell_a = 4.0;
}

TEST_F(VibratorFilesTest, TheIxsInputListsTheUnitCellAndTheBandPoint)
{
    TwoAtomCell();
    // Has more decimals than the band line holds, so the rounding to 1.8316 is tested too.
    IxsParameters.index_h = 1.83156;
    IxsParameters.index_k = -0.5;
    IxsParameters.index_l = 0;
    // One axis differs from the other two, so that a mix-up of the three SuperCell lines shows.
    supercell_added_b = 2;
    ASSERT_TRUE(WriteSiestaFdf(kFdfIxsValid)) << recorder.All();
    // Type 117 has to come out as element 17 with the label Cl while keeping its own mass. The
    // lattice rows are in units of LatticeConstant, the atom rows in plain Angstrom.
    const std::string expected =
        "# .fdf file for VIBRATOR exported by QUELTAN\n\n"
        "SystemName     rock\n"
        "SystemLabel    IXSwork\n\n"
        "NumberOfSpecies  2\n\n"
        "%block ChemicalSpeciesLabel\n"
        "     1   11  Na\n"
        "     2   17  Cl\n"
        "%endblock ChemicalSpeciesLabel\n\n"
        "NumberOfAtoms      2\n"
        "LatticeConstant    4  Ang\n\n"
        "%block LatticeVectors\n"
        "    1.00000000   0.00000000   0.00000000\n"
        "    0.00000000   1.00000000   0.00000000\n"
        "    0.50000000   0.00000000   1.00000000\n"
        "%endblock LatticeVectors\n\n"
        "AtomicCoordinatesFormat  NotScaledCartesianAng\n\n"
        "%block AtomicCoordinatesAndAtomicSpecies\n"
        "    0.00000000   0.00000000   0.00000000     1      22.9900\n"
        "    2.00000000   2.00000000   2.00000000     2      35.4530\n"
        "%endblock AtomicCoordinatesAndAtomicSpecies\n\n"
        "##for vibrator calc \n"
        "SuperCell_1          1\n"
        "SuperCell_2          2\n"
        "SuperCell_3          1\n"
        "AtomicDispl          0.04  Bohr\n"
        "#BandLinesScale       pi/a\n"
        "BandLinesScale       ReciprocalLatticeVectors\n"
        "%block BandLines\n"
        "   1      1.8316   -0.5000    0.0000  \\For IXS\n"
        "%endblock BandLines\n"
        "Eigenvectors         True\n"
        "##end vibrator calc\n";
    EXPECT_EQ(ReadWholeFile(dir.File("IXSwork.fdf")), expected);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

TEST_F(VibratorFilesTest, AxesWithoutTranslationsGetALongVectorAndAMoleculeABox)
{
    TwoAtomCell();
    // The vector of an axis without translations keeps its direction and is made 20 times as long:
    // (0.5, 0, 1) becomes (10, 0, 20). The rows of a and b stay as they were.
    no_translation_c = 1;
    ASSERT_TRUE(WriteSiestaFdf(kFdfIxsValid));
    std::string text = ReadWholeFile(dir.File("IXSwork.fdf"));
    EXPECT_NE(text.find("%block LatticeVectors\n    1.00000000   0.00000000   0.00000000\n"
                        "    0.00000000   1.00000000   0.00000000\n   10.00000000   0.00000000  20.00000000\n"),
              std::string::npos)
        << text;
    // With no translation left the cell is ignored: the constant is 1.00 instead of 4 and the
    // vectors form a 10 Angstrom cube, without the lean of c.
    no_translation_a = no_translation_b = 1;
    ASSERT_TRUE(WriteSiestaFdf(kFdfIxsValid));
    text = ReadWholeFile(dir.File("IXSwork.fdf"));
    EXPECT_NE(text.find("LatticeConstant    1.00  Ang\n\n%block LatticeVectors\n"
                        "   10.00000000   0.00000000   0.00000000\n    0.00000000  10.00000000   0.00000000\n"
                        "    0.00000000   0.00000000  10.00000000\n%endblock"),
              std::string::npos)
        << text;
    // The kinds the user names a file for are not written here.
    EXPECT_FALSE(WriteSiestaFdf(kFdfSiesta));
    EXPECT_FALSE(WriteSiestaFdf(kFdfVibrator));
}

TEST_F(VibratorFilesTest, TheSupercellForceFileOfACrystalObeysTheTranslationSumRule)
{
    calculation_test_stages = CalculationTestStages();
    const std::string path = dir.Write("rock_salt.qnr", ReadWholeFile(SourcePath("data/samples/rock_salt.qnr")));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << recorder.All();
    current_file_path = path;
    current_file_name = "rock_salt.qnr";
    program_folder = dir.path();
    // These settings are given nonzero values so that the checks after the export can tell
    // restored settings from ones the export left switched off.
    write_modes_text = 1;
    calc_type = 0;
    atoms_plot_enabled = spectra_plot_enabled = 1;
    ListingOptions.skip_input_data = 1;
    ListingOptions.skip_mode_details = 1;
    // Taken after the sample is read, since these are the values the export has to give back.
    const int translations[3] = {no_translation_a, no_translation_b, no_translation_c};
    // Set beforehand so that the 0 found later is known to come from the export: results of the
    // single cell no longer fit the supercell model.
    results_valid = 1;
    int sounds = 0;

    std::string listing;
    ASSERT_TRUE(WriteSupercellForceFile(listing, kFdfIxsFresh, [&] { ++sounds; })) << recorder.All();
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(supercell_force_file_valid, 1);
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(supercell_export_mode, 0);
    EXPECT_TRUE(data_modified);
    // The settings of the user come back.
    EXPECT_EQ(write_modes_text, 1);
    EXPECT_EQ(atoms_plot_enabled, 1);
    EXPECT_EQ(spectra_plot_enabled, 1);
    EXPECT_EQ(ListingOptions.skip_input_data, 1);
    EXPECT_EQ(ListingOptions.skip_mode_details, 1);
    EXPECT_EQ(no_translation_a, translations[0]);
    EXPECT_EQ(no_translation_b, translations[1]);
    EXPECT_EQ(no_translation_c, translations[2]);
    EXPECT_FALSE(listing.empty());

    // 27 cells of 2 atoms; the central cell is the 14th.
    ASSERT_EQ(unit_cell_atom_count, 2);
    // 3 * 3 * 3 cells of 2 atoms. Thirteen cells come before the central one, so its atoms,
    // counted from 0, are 13 * 2 = 26 and 27.
    ASSERT_EQ(primary_atom_count, 54);
    EXPECT_EQ(fc_first_atom, 26);
    EXPECT_EQ(fc_last_atom, 27);
    std::istringstream file(ReadWholeFile(dir.File("IXSwork.FC")));
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(line, "Force constants matrix");
    std::vector<std::string> rows;
    while (std::getline(file, line)) rows.push_back(line);
    // For coordinate i the two blocks start at rows 2 * i * 54 and (2 * i + 1) * 54; for i = 1
    // these are rows 108 and 162.
    ASSERT_EQ(rows.size(), 6u * 2u * 54u);   // 6 coordinates, two blocks, 54 atoms
    double largest = 0;
    for (int i = 0; i < 6; ++i) {
        double sums[3] = {0, 0, 0};
        for (int g = 0; g < 54; ++g) {
            const std::string& row = rows[static_cast<size_t>((2 * i) * 54 + g)];
            EXPECT_EQ(row, rows[static_cast<size_t>((2 * i + 1) * 54 + g)]);   // both directions alike
            // Three fields of 15 characters, cut by position below because wide numbers need not
            // have a blank between them.
            ASSERT_EQ(row.size(), 45u) << row;
            for (int c = 0; c < 3; ++c) {
                const double v = std::stod(row.substr(static_cast<size_t>(15 * c), 15));
                sums[c] += v;
                largest = std::max(largest, std::fabs(v));
                // mdyn/A in eV/A^2: 100 N/m over e 1e20 N/m.
                const double mdyn = cartesian_force_matrix[PackedPosition(3 * 26 + i + 1, 3 * g + c + 1)];
                // One mdyn/A is about 6.2415 eV/A^2. The matrix positions count from 1: row 79 is
                // x of atom 26, and the columns run from 1 to 162, on both sides of the diagonal.
                EXPECT_NEAR(v, mdyn * 100.0 / 16.02176634, 1e-6);
            }
        }
        // A rigid translation of the whole supercell costs no force.
        for (double s : sums) EXPECT_NEAR(s, 0.0, 1e-5);
    }
    // A file of zeros would also obey the sum rule, so at least one force constant has to be of
    // real size.
    EXPECT_GT(largest, 1.0);

    // The .fdf of the fresh run lists the central cell.
    IxsParameters.index_h = 1;
    // The model in memory still has 54 atoms, yet the file must count and list just the two of the
    // central cell.
    ASSERT_TRUE(WriteSiestaFdf(kFdfIxsFresh));
    const std::string fdf = ReadWholeFile(dir.File("IXSwork.fdf"));
    EXPECT_NE(fdf.find("NumberOfAtoms      2\n"), std::string::npos);
    const GeneratedAtom& na = genat[26];
    char row[120];
    std::snprintf(row, sizeof row, "  %12.8f %12.8f %12.8f   %3d %12.4f\n", na.coordinates[0] + atom_centroid[0],
                  na.coordinates[1] + atom_centroid[1], na.coordinates[2] + atom_centroid[2], na.type_index,
                  atom_types[na.type_index - 1].mass);
    EXPECT_NE(fdf.find(std::string("%block AtomicCoordinatesAndAtomicSpecies\n") + row), std::string::npos) << fdf;
}

TEST_F(VibratorFilesTest, WithoutValenceForcesNothingRuns)
{
    AddAtomType(11, 22.99, 0, 0);
    std::string listing;
    // Set to 1 to show that a refused export leaves the flag alone.
    supercell_force_file_valid = 1;
    EXPECT_FALSE(WriteSupercellForceFile(listing, kFdfIxsFresh));
    EXPECT_EQ(recorder.All(), "[Warning] No primary forces (bonds and angles) - cannot export supercell data\n");
    EXPECT_FALSE(std::ifstream(dir.File("IXSwork.FC")).good());
    EXPECT_EQ(supercell_force_file_valid, 1);
}

TEST_F(VibratorFilesTest, EveryFaultOfTheEigenvectorFileHasItsMessage)
{
    const double k[3] = {0.25, -0.125, 0.0};
    const std::string good = vectors_file::Text(k, vectors_file::TwoAtomModes(100.0));
    std::vector<double> frequencies;
    std::vector<double> fourth;
    // The vectors keep growing over later reads, so their contents are checked right after the
    // good file.
    const auto take = [&](int mode, const IxsOutsideMode& values) {
        frequencies.push_back(values.frequency);
        if (mode == 4) fourth = values.real;
    };
    dir.Write("IXSwork.vectors", good);
    ASSERT_TRUE(ReadVibratorVectors(dir.File("IXSwork.vectors"), 2, 6, k, take)) << recorder.All();
    ASSERT_EQ(frequencies.size(), 6u);
    EXPECT_NEAR(frequencies[3], 100.3416, 1e-9);
    EXPECT_EQ(fourth, (std::vector<double>{0.6, 0, 0, -0.8, 0, 0}));
    // The reader must not leave its file open, neither after success nor after a fault.
    EXPECT_EQ(import_file, nullptr);

    for (const vectors_file::Fault& f : vectors_file::Faults(good, k)) {
        SCOPED_TRACE(f.name);
        // Cleared for each fault, so that the comparison also catches a second message.
        recorder.Clear();
        dir.Write("IXSwork.vectors", f.text);
        EXPECT_FALSE(ReadVibratorVectors(dir.File("IXSwork.vectors"), 2, 6, k, take));
        EXPECT_EQ(recorder.All(), std::string("[Error] ") + f.message + "\n");
        EXPECT_EQ(import_file, nullptr);
    }
    recorder.Clear();
    EXPECT_FALSE(ReadVibratorVectors(dir.File("none.vectors"), 2, 6, k, take));
    EXPECT_EQ(recorder.All(), "[Message] Eigenvector file open failed: " + dir.File("none.vectors") + " (No such file or directory)" + "\n");
}

}  // namespace
