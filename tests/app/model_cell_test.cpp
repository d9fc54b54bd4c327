// The cell a file brings, as the calculation meets it: a data file without
// a cell (or with a zero or partial one) is a molecule in the default cell,
// whatever model was open before; a negative, non-finite, flat or too long
// cell from a data file, a deck or an import is refused with the value named
// and the open model stays; a very large cell with two atoms takes little
// room.
#include "app/document_commands.h"
#include "document/data_file.h"
#include "engine/calculation_stages_fixture.h"
#include "engine/internal_coordinates.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "support/import_script.h"
#include "support/legacy_decks.h"

#include <algorithm>
#include <vector>

namespace {

std::string Sample(const std::string& name) { return ReadWholeFile(SourcePath("data/samples/" + name + ".qnr")); }

// The text with its line that starts with `start` replaced by `line` (no
// line at all when empty).
std::string WithLine(const std::string& text, const std::string& start, const std::string& line)
{
    const std::size_t at = text.find("\n" + start);
    EXPECT_NE(at, std::string::npos) << start;
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + (line.empty() ? "" : line + "\n") + text.substr(end + 1);
}

class ModelCell : public WholeCalculationTest {
protected:
    // The user's model is open: a refused file gives it back.
    void SetUp() override
    {
        WholeCalculationTest::SetUp();
        model_open_.Keep(data_state);
        data_state = 1;
    }
    SavedGlobals model_open_;
    void TearDown() override
    {
        ClearModelForLoad();
        WholeCalculationTest::TearDown();
    }

    // Opens the text as the user opens a data file (or a deck, by the
    // name's extension).
    bool Open(const std::string& name, const std::string& text)
    {
        return ReadModelFile(dir.Write(name, text));
    }
    std::string Saved(const std::string& name)
    {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteDataFile(path)) << recorder.All();
        return ReadWholeFile(path);
    }
    // The water sample open and edited: the model a refused file must leave.
    void OpenEditedWater()
    {
        ASSERT_TRUE(Open("water.qnr", Sample("water"))) << recorder.All();
        model_title += " (edited)";
        edited_ = Saved("before.qnr");
        edited_path_ = current_file_path;
    }
    void ExpectEditedWaterKept()
    {
        EXPECT_EQ(current_file_path, edited_path_);
        EXPECT_EQ(Saved("after.qnr"), edited_);
    }

private:
    std::string edited_, edited_path_;
};

// The water model's wavenumbers by Wilson's GF method, worked here apart
// from the program: O-H stretch 8.4 mdyn/A, H-O-H bend 0.76 mdyn A/rad^2,
// r 0.9572 A, angle 104.52 degrees, masses 1.008 and 15.999; B2 alone, A1
// from the 2 x 2 GF block (symmetric stretch and bend). 1302.8 turns
// sqrt(mdyn/A/amu) into cm-1, as in the program's listing.
std::vector<double> WaterClosedForm()
{
    const double u_h = 1 / 1.008, u_o = 1 / 15.999, r = 0.9572, fr = 8.4, fa = 0.76;
    const double t = 104.52 * M_PI / 180, c = std::cos(t), s = std::sin(t);
    const double b2 = fr * (u_h + u_o * (1 - c));
    const double g11 = u_h + u_o * (1 + c), g12 = -std::sqrt(2.0) * u_o * s / r, g22 = 2 / (r * r) * (u_h + u_o * (1 - c));
    const double trace = g11 * fr + g22 * fa, det = (g11 * g22 - g12 * g12) * fr * fa;
    const double root = std::sqrt(trace * trace - 4 * det);
    std::vector<double> nu = {1302.8 * std::sqrt(b2), 1302.8 * std::sqrt((trace + root) / 2),
                              1302.8 * std::sqrt((trace - root) / 2)};
    std::sort(nu.rbegin(), nu.rend());
    return nu;
}

TEST_F(ModelCell, WaterWithoutAWholeCellIsAMoleculeInTheDefaultCell)
{
    const std::vector<double> expected = WaterClosedForm();
    ASSERT_NEAR(expected[0], 3906.2, 0.05);   // the values the water model is known by
    ASSERT_NEAR(expected[1], 3850.2, 0.05);
    ASSERT_NEAR(expected[2], 1732.4, 0.05);
    const struct {
        const char* name;
        const char* cell_line;
    } cases[] = {
        {"no CELL record", ""},
        {"CELL 0 (zero means the default)", "CELL 0"},
        {"one value of six", "CELL 1.0"},
        {"zero angles", "CELL 1 1 1 0 0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rock-salt crystal open before: none of its cell may remain.
        ASSERT_TRUE(Open("rock_salt.qnr", Sample("rock_salt"))) << recorder.All();
        ASSERT_NEAR(cell_a, 5.6402, 1e-9);
        recorder.Clear();
        ASSERT_TRUE(Open("water.qnr", WithLine(Sample("water"), "CELL", c.cell_line))) << recorder.All();
        for (double edge : {cell_a, cell_b, cell_c}) EXPECT_EQ(edge, 1.0);
        for (double angle : {cell_alpha, cell_beta, cell_gamma}) EXPECT_NEAR(angle, M_PI / 2, 1e-9);
        std::string listing;
        ASSERT_TRUE(RunCalculation(listing)) << recorder.All();
        const std::vector<double> nu = Wavenumbers();
        ASSERT_EQ(nu.size(), 3u) << recorder.All();
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(nu[k], expected[k], 0.01) << k;
        EXPECT_FALSE(recorder.Saw("No bonds found")) << recorder.All();
        FreeCalculationResults();
    }
}

TEST_F(ModelCell, ARefusedDataFileOrDeckCellLeavesTheOpenModel)
{
    const std::string rock_salt = Sample("rock_salt");
    const Deck water = WaterDeck();
    const struct {
        const char* name;
        std::string file;
        std::string text;
        const char* message;
    } cases[] = {
        {"negative a", "negative.qnr", WithLine(rock_salt, "CELL", "CELL -4 5.64 5.64 1.570796 1.570796 1.570796"),
         "File read error: CELL -4 5.64 5.64 1. - @: Cell edge a = -4 is not a positive length"},
        // A field that holds no number refuses the file as it is read
        // ("@": where the line stands).
        {"not a number", "nan.qnr", WithLine(rock_salt, "CELL", "CELL 5.64 nan 5.64 1.570796 1.570796 1.570796"),
         "File read error: CELL 5.64 nan 5.64 1 - @: field 3 \"nan\" is not a number"},
        {"infinite", "inf.qnr", WithLine(rock_salt, "CELL", "CELL 5.64 5.64 1e999 1.570796 1.570796 1.570796"),
         "File read error: CELL 5.64 5.64 1e999 - @: field 4 \"1e999\" is not a number"},
        {"reflex angle", "reflex.qnr", WithLine(rock_salt, "CELL", "CELL 5.64 5.64 5.64 3.490659 1.570796 1.570796"),
         "File read error: CELL 5.64 5.64 5.64 - @: Cell angle alpha = 200 is not between 0 and 180 degrees"},
        // 100 + 100 + 170 degrees: more than a full turn.
        {"angles that close no cell", "open.qnr",
         WithLine(rock_salt, "CELL", "CELL 5.64 5.64 5.64 1.745329 1.745329 2.967060"),
         "File read error: CELL 5.64 5.64 5.64 - @: Cell angles alpha = 100, beta = 100, gamma = 170 give no real "
         "cell"},
        {"edge the file cannot keep", "short.qnr",
         WithLine(rock_salt, "CELL", "CELL .0000001 5.64 5.64 1.570796 1.570796 1.570796"),
         "File read error: CELL .0000001 5.64 5 - @: Cell edge a = 1e-07 is shorter than 0.001 A"},
        {"deck edge the file cannot keep", "short.qnv",
         DeckText(With(water, "5 cell", {"   0.00000   0.00001   5.64000  90.00000  90.00000  90.00000"})),
         "Error reading data file - @: Cell edge b = 1e-05 is shorter than 0.001 A"},
        {"edge beyond the limit", "long.qnr", WithLine(rock_salt, "CELL", "CELL 2e6 5.64 5.64 1.570796 1.570796 1.570796"),
         "File read error: CELL 2e6 5.64 5.64 1 - @: Cell edge a = 2e+06 is longer than 1e+06 A"},
        {"deck with a negative a", "negative.qnv",
         DeckText(With(water, "5 cell", {"  -4.00000   5.64000   5.64000  90.00000  90.00000  90.00000"})),
         "Error reading data file - @: Cell edge a = -4 is not a positive length"},
        // A centring letter of no lattice is the deck's own fault, but the
        // deck is not kept: only what refused it is said.
        {"deck with a negative a and no centring letter", "unlettered.qnv",
         DeckText(With(With(water, "4 point group and flags", {" 12  0  0  1  0  0  0  0  0  1  0"}), "5 cell",
                       {"  -8.00000   5.64000   5.64000  90.00000  90.00000  90.00000"})),
         "Error reading data file - @: Cell edge a = -8 is not a positive length"},
        // Three equal angles make a rhombohedral setting, whose rotation
        // would be offered: not for a cell that is refused.
        {"rhombohedral data file cell that closes no cell", "rhombic.qnr",
         WithLine(rock_salt, "CELL", "CELL 5.64 5.64 5.64 2.967060 2.967060 2.967060"),
         "File read error: CELL 5.64 5.64 5.64 - @: Cell angles alpha = 170, beta = 170, gamma = 170 give no real "
         "cell"},
        // 70, 70 and 140 degrees less a hair: a cell as read, but saved with
        // six decimals gamma exceeds alpha + beta. What opens must reopen.
        {"data file angles a hair from flat", "hair.qnr",
         WithLine(rock_salt, "CELL", "CELL 5 5 5 1.2217304 1.2217304 2.4434607"),
         "File read error: CELL 5 5 5 1.2217304 - @: Cell angles alpha = 70, beta = 70, gamma = 140 give no real cell"},
        {"deck angles a hair from flat", "hair.qnv",
         DeckText(With(water, "5 cell", {"   5.00000   5.00000   5.00000  70.00000  70.00000 139.99999"})),
         "Error reading data file - @: Cell angles alpha = 70, beta = 70, gamma = 140 give no real cell"},
        {"rhombohedral deck cell that closes no cell", "rhombic.qnv",
         DeckText(With(water, "5 cell", {"   5.64000   5.64000   5.64000 170.00000 170.00000 170.00000"})),
         "Error reading data file - @: Cell angles alpha = 170, beta = 170, gamma = 170 give no real cell"},
    };
    OpenEditedWater();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        EXPECT_FALSE(Open(c.file, c.text));
        std::string message = c.message;
        if (message.find('@') != std::string::npos) {
            // The line of the cell: its record in a data file, its card (the
            // fifth) in a deck.
            const bool deck = c.file.rfind(".qnv") != std::string::npos;
            const std::size_t line = c.text.find("\nCELL");
            ASSERT_TRUE(deck || line != std::string::npos);
            const long number =
                deck ? 5 : std::count(c.text.begin(), c.text.begin() + static_cast<long>(line) + 1, '\n') + 1;
            message.replace(message.find('@'), 1, "line " + std::to_string(number) + " of " + dir.File(c.file));
        }
        EXPECT_EQ(recorder.All(), "[Error] " + message + "\n");
        ExpectEditedWaterKept();
    }
}

// A cell entered by hand after the file was read meets the same check when
// the run builds its lattice: no NaN lattice, no run.
TEST_F(ModelCell, ARunRefusesACellEnteredSinceTheFileWasRead)
{
    ASSERT_TRUE(Open("water.qnr", Sample("water"))) << recorder.All();
    cell_b = -2.5;
    std::string listing;
    EXPECT_FALSE(RunCalculation(listing));
    EXPECT_TRUE(recorder.Saw("Cell edge b = -2.5 is not a positive length")) << recorder.All();
    EXPECT_EQ(mode_counts[0], 0);
}

TEST_F(ModelCell, AHugeCellWithTwoAtomsCalculatesInTheRoomOfItsAtoms)
{
    ASSERT_TRUE(Open("rock_salt.qnr",
                     WithLine(Sample("rock_salt"), "CELL", "CELL 2000 2000 2000 1.570796 1.570796 1.570796")))
        << recorder.All();
    std::string listing;
    ASSERT_TRUE(RunCalculation(listing)) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    // Na and Cl 1000 A apart: the Na-Cl bond (2.5 to 3.0 A) finds no pair,
    // so nothing holds the atoms and no mode has a frequency.
    EXPECT_NE(ReadWholeFile(listing).find("No bonds found for fcon number 1"), std::string::npos);
    EXPECT_TRUE(Wavenumbers().empty());
    EXPECT_EQ(results_valid, 1);
    // Two input atoms under the 192 operators of Fm-3m: the room set aside
    // follows them, not the 2000 A cube (whose volume / 8 is 1e9 atoms).
    EXPECT_EQ(primary_atom_count, 2);
    EXPECT_LE(genat.capacity(), 2 * 192 + 1000);
    EXPECT_LE(iprim.capacity(), 1000);
}

class ModelCellImport : public ModelCell {
protected:
    void SetUp() override
    {
        ModelCell::SetUp();
        // The import reads the element table from the program's folder.
        ASSERT_TRUE(ReadyImportTables(ProgramDir()));
    }
    ImportScript script;
};

TEST_F(ModelCellImport, ARefusedImportCellLeavesTheOpenModel)
{
    const struct {
        const char* name;
        int format;
        const char* file;
        const char* message;
    } cases[] = {
        // "5-5" reads as 5 and then -5: c is negative.
        {"SHELX CELL card with 5-5", 2,
         "TITL salt\nCELL 0.71 5.64 5-5 5.64 90 90 90\nLATT 1\nSFAC NA CL\n"
         "NA1 1 0.0 0.0 0.0 11.0 0.05\nCL1 2 0.5 0.5 0.5 11.0 0.05\nEND\n",
         "Cell edge c = -5 is not a positive length"},
        // Saved with six decimals, gamma would exceed alpha + beta.
        {"CIF angles a hair from flat", 3,
         "data_hair\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 70\n"
         "_cell_angle_beta 70\n_cell_angle_gamma 139.99999\n"
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1 0.2 0.3\n",
         "Cell angles alpha = 70, beta = 70, gamma = 140 give no real cell"},
        {"WIEN2k cell of 1e8 bohr", 21,
         "huge\n"
         "P   LATTICE,NONEQUIV.ATOMS:  1  1_P1\n"
         "MODE OF CALC=RELA unit=bohr\n"
         "100000000. 10.000000 10.000000 90.000000 90.000000 90.000000\n"
         "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n"
         "          MULT= 1          ISPLIT= 8\n"
         "Cu1        NPT=  781  R0=0.00010000 RMT=    2.5000   Z:  29.00000\n"
         "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
         "                     0.0000000 1.0000000 0.0000000\n"
         "                     0.0000000 0.0000000 1.0000000\n"
         "   1      NUMBER OF SYMMETRY OPERATIONS\n"
         " 1 0 0 0.00000000\n"
         " 0 1 0 0.00000000\n"
         " 0 0 1 0.00000000\n"
         "       1\n",
         "Cell edge a = 5.29177e+07 is longer than 1e+06 A"},
    };
    OpenEditedWater();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        script.Options(true).File(dir.Write("import.in", c.file));
        EXPECT_FALSE(ImportKeepingModel([&] { return ImportStructureFile(c.format); }));
        EXPECT_TRUE(recorder.Saw(c.message)) << recorder.All();
        ExpectEditedWaterKept();
    }
}

} // namespace
