// The data-file reader: failures and their messages, older layouts, the
// conversions of old NRVS data, and records whose numbers lie outside the
// model's tables.
#include "document/data_file_fixture.h"

#include "base/physical_constants.h"
#include "document/model_reset.h"
#include "import/siesta_settings.h"
#include "model/force_constant_vector.h"
#include "run/run_settings.h"
#include "support/saved_globals.h"
#include "symmetry/symmetry_options.h"

#include <algorithm>
#include <cmath>

namespace {

class DataFileReaderTest : public DataFileTest {
protected:
    bool Load(const std::string& text)
    {
        recorder.Clear();
        ClearModelForLoad();
        return ReadDataFile(folder_.Write("in.qnr", text));
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& e : recorder.entries) texts.push_back(e.caption + ": " + e.text);
        return texts;
    }
};

const char* const kHead = "A title\nVERS 0.905000 \n";

TEST_F(DataFileReaderTest, FailuresAndTheirMessages)
{
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // The start of the line, then where it stands: its number and the file.
    const std::string in = " of " + Path("in.qnr");
    const Case cases[] = {
        {"empty file", "", "Error: File read error: line 1" + in},
        {"short CELL", std::string(kHead) + "CELL\n",
         "Error: File read error: CELL - line 3" + in + ": field 2 is missing"},
        {"keyword alone", std::string(kHead) + "ATOM\n",
         "Error: File read error: ATOM - line 3" + in + ": field 2 is missing"},
        {"short LSQC", std::string(kHead) + "\nLSQC 1\n",
         "Error: File read error: LSQC 1 - line 4" + in + ": field 3 is missing"},
        {"long short line", std::string(kHead) + "ORIE 12.5 abc def ghi jkl\n",
         "Error: File read error: ORIE 12.5 abc def gh - line 3" + in + ": field 3 \"abc\" is not a number"},
        {"font with six items", std::string(kHead) + "ATFT 1 2 3 4 5\nface\n",
         "Error: File read error: ATFT 1 2 3 4 5 - line 3" + in + ": field 7 is missing"},
        {"font without its face", std::string(kHead) + "SPFT 10 0 40 0 0 0\n",
         "Error: File read error: SPFT 10 0 40 0 0 0 - line 3" + in + ": the file ends before the font's face line"},
        {"ISO short", std::string(kHead) + "ISO1 1 2 26 57.5 8 18 0 0 0\n",
         "Error: File read error: ISO1 1 2 26 57.5 8 1 - line 3" + in + ": field 11 is missing"},
        {"NRP2 short", std::string(kHead) + "NRP2 1 3 1 0.02 0.002 2 10 \n",
         "Error: File read error: NRP2 1 3 1 0.02 0.00 - line 3" + in + ": field 9 is missing"},
        {"FLG2 after SYM1", std::string(kHead) + "SYM1 2 0 0 25 8 0 0 4 0 0 1 0\nFLG2 2 0 0 4 3 12 1 P \n",
         "Error: File read error: FLG2 2 0 0 4 3 12 1 - line 4" + in +
             ": FLG2 must come before the symmetry records (SYM1, SSTR, CFTT)"},
        {"BOND without its atom line", std::string(kHead) + "ATOM 1 O1 8 0 0 0\nBOND 1 1 0 1 8.4 1.5 0.5 1.2 0\n",
         "Error: File read error: BOND 1 1 0 1 8.4 1.5 - line 4" + in +
             ": the file ends after 0 of the 1 sub-lines of the record"},
        {"CFTT cut in its matrices", std::string(kHead) + "SYM1 3 0 0 0 0 0 0 4 0 0 1 0\nCFTT c2.sym\n2 2\n1 0 0\n",
         "Error: Error reading Cartesian symmetry matrices - the file ends inside the CFTT record at line 4" + in},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(c.text)) << c.name;
        ASSERT_EQ(Messages().size(), 1u) << c.name << "\n" << recorder.All();
        EXPECT_EQ(Messages()[0], c.message) << c.name;
    }
    EXPECT_FALSE(ReadDataFile(Path("missing.qnr")));
    EXPECT_TRUE(recorder.Saw("File open failed"));
}

TEST_F(DataFileReaderTest, FileWithoutVersionIsReadThenRefused)
{
    EXPECT_FALSE(Load("Not a data file\nATOM 1 C1 6 0.5 0.25 0.0\nsome text\n"));
    ASSERT_EQ(Messages().size(), 1u) << recorder.All();
    EXPECT_EQ(Messages()[0], "Error: Not a valid .QNR file: " + Path("in.qnr"));
    EXPECT_EQ(input_atom_count, 1);   // what was read stays
    EXPECT_EQ(model_title, "Not a data file");
}

// A cell that gives no lattice refuses the file with its one reason; the
// setting rotation of its three equal angles is not offered, and the rest
// of the model is read and completed all the same.
TEST_F(DataFileReaderTest, ACellNoCalculationCanTakeRefusesTheFileAlone)
{
    const double rotation[3] = {pre_rotation_angles[0], pre_rotation_angles[1], pre_rotation_angles[2]};
    // 170 degrees three times: more than a full turn, yet rhombohedral.
    EXPECT_FALSE(Load(std::string(kHead) + "CELL 5.64 5.64 5.64 2.967060 2.967060 2.967060 \n"
                                           "ATOM 1 Na1 11 0 0 0\n"
                                           "BOND 1 1 0 1 1.500000 1.500000 2.000000 3.000000 0\n    11 11 1 \n"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error: File read error: CELL 5.64 5.64 5.64 - line 3 of " +
                                                   Path("in.qnr") +
                                                   ": Cell angles alpha = 170, beta = 170, gamma = 170 give no real "
                                                   "cell"});
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(pre_rotation_angles[k], rotation[k]) << k;
    EXPECT_EQ(input_atom_count, 1);
    EXPECT_EQ(bond_spec_count, 1);
    EXPECT_EQ(fcon_count, 1);
    EXPECT_EQ(crystal_system, 4);   // worked out all the same: alpha = beta = gamma, not 90
}

TEST_F(DataFileReaderTest, OlderAndShorterRecords)
{
    ASSERT_TRUE(Load(std::string(kHead) +
                     "PFLG 0 1 0 1 0 1 0\n"
                     "\n"
                     "ZZZZ an unknown record\n"
                     "SYM1 2 0 0 0 0 0 0 4\n"
                     "SPFL 0 0 3\nSPFL 0 3 1\nSPFL 0 4 2\n"
                     "OBS0 2 1595.0\n"
                     "OBS2 1 3657.0 0\n"
                     "IOBS 3 3756.0 0\n"
                     "ATOM 7 LongLabel 8 0 0 0\n"))
        << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    const int expected_flags[11] = {0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0};
    for (int k = 0; k < kListingFlagCount; ++k) EXPECT_EQ(ListingFlag(k), expected_flags[k]) << k;
    EXPECT_EQ(jsymop, 2);
    ASSERT_EQ(species_table[2].fobs_count[0], 1);
    EXPECT_EQ(species_table[2].fobs[0][0].refine, 1);   // no flag: refined
    EXPECT_DOUBLE_EQ(species_table[2].fobs[0][0].observed, 1595.0);
    EXPECT_EQ(species_table[1].fobs_count[2], 1);
    EXPECT_EQ(species_table[3].fobs_count[0], 1);
    EXPECT_EQ(observed_frequency_count, 3);
    EXPECT_EQ(input_atoms[0].label, "LongLa");
    EXPECT_EQ(energy_per_cell, 1);
}

TEST_F(DataFileReaderTest, VersionThresholds)
{
    // Before 0.901 an atom type has no type number: its position is its number.
    ASSERT_TRUE(Load("Old\nVERS 0.900000 \n"
                     "ATTY 1 1 1 0 255 255 255 1.008000 0.0 0.3\n"
                     "ATTY 2 1 1 0 255 0 0 15.999 0.0 0.7\n"
                     "SYM1 2 0 0 0 0 0 0 12 0 0 1 0\n"))
        << recorder.All();
    ASSERT_EQ(atom_type_count, 2);
    EXPECT_EQ(atom_types[0].type_number, 1);
    EXPECT_EQ(atom_types[1].type_number, 2);
    EXPECT_DOUBLE_EQ(atom_types[1].mass, 15.999);
    // The old point-group choice 12 (C3v) becomes the C3v button, 10; option
    // 2 then takes the choice of the point group (none given: point group 0
    // keeps it).
    EXPECT_EQ(point_group_choice, 10);

    // From 0.90199 on the choice is stored as it is, and from 0.901 the type number is read.
    ASSERT_TRUE(Load("New\nVERS 0.902000 \nATTY 1 1 1 0 255 255 255 1.008 0.0 0.3 42\nSYM1 1 0 0 0 0 0 0 12\n"));
    EXPECT_EQ(atom_types[0].type_number, 42);
    EXPECT_EQ(point_group_choice, 12);

    // A 0.905 file: option 2 derives the choice from the point group (C2v).
    ASSERT_TRUE(Load(std::string(kHead) + "FLG2 0 0 0 0 0 12 1 P \nSYM1 2 0 0 0 0 0 0 99\n"));
    EXPECT_EQ(point_group_choice, 4);
    EXPECT_STREQ(point_group_schoenflies, "C2v");
}

// Files before 0.90199 number the point-group choice by an older order of
// the groups; each becomes the button of its group in the point-group
// dialog.
TEST_F(DataFileReaderTest, OldPointGroupChoicesBecomeTheButtonsOfTheirGroups)
{
    // The 1-based button positions of the old choices 1-32.
    const int button_positions[33] = {0,  1,  2,  4,  3,  6,  5,  7,  8,  10, 35, 13, 11, 15, 16, 22, 18,
                                      19, 17, 9,  20, 29, 12, 31, 32, 30, 14, 33, 49, 50, 51, 52, 53};
    const char* const old_groups[33] = {"",    "C1",  "Ci",  "C2",  "Cs",  "C2h", "C2v", "D2",  "D2h", "C3", "S6",
                                        "D3",  "C3v", "D3d", "C4",  "S4",  "C4h", "D4",  "C4v", "D2d", "D4h", "C6",
                                        "C3h", "C6h", "D6",  "C6v", "D3h", "D6h", "T",   "Th",  "Td",  "O",   "Oh"};
    for (int old = 1; old <= 32; ++old) {
        ASSERT_TRUE(Load("Old\nVERS 0.901000 \nSYM1 1 0 0 0 0 0 0 " + std::to_string(old) + "\n")) << recorder.All();
        EXPECT_EQ(point_group_choice, button_positions[old] - 1) << old_groups[old];
        EXPECT_STREQ(PointGroupButtonLabel(point_group_choice), old_groups[old]);
    }
}

TEST_F(DataFileReaderTest, ObservedWavenumbersWithoutSpeciesFollowTheModeCounts)
{
    ASSERT_TRUE(Load("Old\nVERS 0.900000 \nSPFL 0 0 2\nSPFL 0 2 1\nSPFL 0 3 1\n"
                     "FOBS 100\nFOBS 200\nFOBS 300\nFOBS 400\nFOBS 500\n"))
        << recorder.All();
    EXPECT_EQ(species_table[1].fobs_count[0], 2);
    EXPECT_EQ(species_table[2].fobs_count[0], 1);
    EXPECT_EQ(species_table[3].fobs_count[0], 2);
    EXPECT_DOUBLE_EQ(species_table[3].fobs[0][1].observed, 500.0);
    EXPECT_EQ(species_table[3].fobs[0][1].refine, 1);
}

// Trapezoid area of an average NRVS curve of configuration c.
double Area(int c)
{
    double area = 0.0;
    const auto& x = observed_abscissae[c][2];
    const auto& y = observed_ordinates[c][2][0];
    for (int k = 1; k < observed_ordinate_counts[c][2][0]; ++k) area += (x[k] - x[k - 1]) * (y[k] + y[k - 1]) / 2.0;
    return area;
}

TEST_F(DataFileReaderTest, OldNrvsDataAreConvertedAndNormalised)
{
    // Old files hold NRVS energies on a scale of 8040 cm-1 per eV.
    const double factor = kCmPerEv / 8040.0;
    // Configuration 1: area 1 * 2 / 2 * 2 = 2 (times the energy factor) -> scaled to 3.
    // Configuration 2 (old form with digit): area 3.1 / factor -> left alone.
    ASSERT_TRUE(Load("Old NRVS\nVERS 0.900000 \n"
                     "NRPR 0 1 6.0 1.0 1.0 26\n"
                     "NRNO 3\nNRNM first file.dat  \n"
                     "NRVS 0 0\nNRVS 1 1\nNRVS 2 1\nNRVS 3 0\n"
                     "ISO1 1 1 26 57 0 0 0 0 0 0\n"
                     "NRO1 2\nNRM1 second.dat\n"
                     "NRS1 0 0\nNRS1 1 1.55\nNRS1 2 1.55\nNRS1 3 0\n"))
        << recorder.All();
    EXPECT_EQ(nrvs_data_scaled, 0);
    ASSERT_EQ(observed_ordinate_counts[0][2][0], 4);
    EXPECT_DOUBLE_EQ(observed_abscissae[0][2][3], 3.0 * factor);
    EXPECT_NEAR(Area(0), 3.0, 1e-12);
    // One word, as the saved file keeps it.
    EXPECT_EQ(observed_file_names[0][2][0], "first_file.dat");
    EXPECT_EQ(isotope_config_count, 2);
    EXPECT_NEAR(Area(1), 3.1 * factor, 1e-12);   // inside 2.7 - 3.3: unchanged
    EXPECT_DOUBLE_EQ(observed_ordinates[1][2][0][1], 1.55);
    EXPECT_EQ(observed_file_names[1][2][0], "second.dat");

    // A curve without area is left as it is (no division by zero).
    ASSERT_TRUE(Load("Zero\nVERS 0.900000 \nNRVS 0 0\nNRVS 1 0\nNRVS 2 0\n")) << recorder.All();
    ASSERT_EQ(observed_ordinate_counts[0][2][0], 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(observed_ordinates[0][2][0][k], 0.0);
    // A negative area does not flip the curve either.
    ASSERT_TRUE(Load("Negative\nVERS 0.900000 \nNRVS 0 -1\nNRVS 1 -1\n")) << recorder.All();
    EXPECT_DOUBLE_EQ(observed_ordinates[0][2][0][0], -1.0);

    // Data on the current scale (NRPR with its seventh field) are not touched.
    ASSERT_TRUE(Load(std::string(kHead) + "NRPR 0 1 6.0 1.0 1.0 26 1\nNRVS 0 0\nNRVS 1 1\nNRVS 2 0\n"));
    EXPECT_DOUBLE_EQ(observed_abscissae[0][2][2], 2.0);
    EXPECT_NEAR(Area(0), 1.0, 1e-12);
}

TEST_F(DataFileReaderTest, OutOfRangeNumbersAreRefused)
{
    std::string many_operators;
    for (int k = 0; k < kMaxSymops + 1; ++k) many_operators += "OPER X,Y,Z;\n";
    std::string many_species;
    for (int k = 0; k < kMaxSpecies + 1; ++k) many_species += "SPFL 0 0 1\n";
    struct Case {
        const char* name;
        std::string record;
    };
    const Case cases[] = {
        {"193 operators", many_operators},
        {"operator text too long", "OPER X+1/2+1/2+1/2,Y+1/2+1/2+1/2,Z+1/2;\n"},
        {"17 species", many_species},
        {"PED curve 5", "FCUR 5 1 2\n"},
        {"PED curve 0", "FCUR 0 1\n"},
        {"isotope configuration 3", "ISO3 1 1 26 57 0 0 0 0 0 0\n"},
        {"observed wavenumber of configuration 3", "OBS3 1 100.0 1\n"},
        {"isotope configuration 0", "ISO0 1 1 26 57 0 0 0 0 0 0\n"},
        {"NRVS configuration 4", "NRVD 4 1 1 0 0 0 3 3 name\n"},
        {"NRVS curve 5", "NRVD 1 5 1 0 0 0 3 3 name\n"},
        {"NRVS point configuration 0", "NRVO 0 1 1 1 1 1\n"},
        {"old NRVS configuration 3", "NRO3 10\n"},
        {"old NRVS point configuration 5", "NRS5 1 1\n"},
        {"negative point count", "IRNO -5\n"},
        {"huge point count", "RANO 2000000000\n"},
        {"point group 40", "FLG2 0 0 0 0 0 40 1 P \n"},
        {"lattice centring 12", "FLG2 0 0 0 0 0 1 12 P \n"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(std::string(kHead) + c.record)) << c.name;
        ASSERT_EQ(Messages().size(), 1u) << c.name << "\n" << recorder.All();
        EXPECT_EQ(Messages()[0].rfind("Error: File read error: ", 0), 0u) << c.name << ": " << Messages()[0];
    }
    // The first 192 operators were stored, nothing beyond the table.
    EXPECT_FALSE(Load(std::string(kHead) + many_operators));
    EXPECT_EQ(symop_text_count, kMaxSymops);
    // An old point-group choice outside the table.
    EXPECT_FALSE(Load("Old\nVERS 0.900000 \nSYM1 2 0 0 0 0 0 0 40\n"));
    EXPECT_TRUE(recorder.Saw("File read error: SYM1"));
}

TEST_F(DataFileReaderTest, TablesGrowForLongLists)
{
    // More atom types than the start-up table holds.
    std::string text = kHead;
    for (int k = 1; k <= 130; ++k) text += "ATTY " + std::to_string(k) + " 1 1 0 1 2 3 1.5 0 0.5 " + std::to_string(k) + "\n";
    // More observed points than the room prepared at the first of them.
    text += "IRNO 32\nIROB 100 1\nIROB 200 2\n";
    for (int k = 0; k < 30; ++k) text += "IROB " + std::to_string(300 + k) + " 3\n";
    ASSERT_TRUE(Load(text)) << recorder.All();
    EXPECT_EQ(atom_type_count, 130);
    EXPECT_EQ(atom_types[129].type_number, 130);
    EXPECT_EQ(observed_ordinate_counts[0][0][0], 32);
    EXPECT_EQ(observed_abscissa_counts[0][0], 32);
    EXPECT_EQ(observed_abscissae[0][0][31], 329.0);
    EXPECT_DOUBLE_EQ(observed_maxima[0][0][0], 3.0);
}

// A Cartesian symmetry block that is refused refuses the file, as a cell
// no calculation can take does: one message naming the record, where it
// stands and the value, and the counts stay those before the block (the
// presets of the load: the previous model's are not kept).
TEST_F(DataFileReaderTest, ARefusedCartesianSymmetryBlockRefusesTheFile)
{
    const std::string species = " 1 1 1 2 1 3\n 1 1 1 2 1 3 1 4 1 5 1 6\nA 1 1 1  1 1 1 1 1 1\n 1 0 0\n 1\n";
    const struct {
        const char* name;
        std::string block;
        std::string message;
        int lines_after = 0;   // "@" names the line this far after the block's record
    } cases[] = {
        {"absurd species count", "CFTT x.sym\n1 1500000000\n1 0 0 0 1 0 0 0 1\n" + species,
         "Error: Invalid number of species (1500000000) in the CFTT record at @ - at most 16 in all"},
        {"no species", "CFTT x.sym\n1 0\n1 0 0 0 1 0 0 0 1\n" + species,
         "Error: Invalid number of species (0) in the CFTT record at @ - at least 1"},
        {"no matrices", "CFTT x.sym\n0 1\n" + species,
         "Error: Invalid number of symmetry matrices (0) in the CFTT record at @ - from 1 to 192"},
        {"500 matrices", "CFTT broken.sym\n500 2\n1 0 0\n",
         "Error: Invalid number of symmetry matrices (500) in the CFTT record at @ - from 1 to 192"},
        // A word that is no number is named on its own line.
        {"matrix cut short", "CFTT x.sym\n2 1\n1 0 0 0 1 0 0 0 1\n-1 0 0\n",
         "Error: Error reading Cartesian symmetry matrices - @: field 1 \"LATT\" is not a number", 4},
        {"no counts", "CFTT x.sym\nATOM 1 Na1 11 0 0 0\n",
         "Error: Error reading Cartesian symmetry matrices - @: field 1 \"ATOM\" is not a whole number", 1},
        {"hexadecimal in a matrix", "CFTT x.sym\n1 1\n1 0 0\n0 0x10 0\n0 0 1\n" + species,
         "Error: Error reading Cartesian symmetry matrices - @: field 2 \"0x10\" is not a number", 3},
        {"comma in a count", "CFTT x.sym\n1 1,5\n1 0 0 0 1 0 0 0 1\n" + species,
         "Error: Error reading Cartesian symmetry matrices - @: field 2 \"1,5\" is not a whole number", 1},
        {"two points in a coefficient", "CFTT x.sym\n1 1\n1 0 0 0 1 0 0 0 1\n" + species.substr(0, species.size() - 3) + "1.2.3\n",
         "Error: Error reading Cartesian symmetry matrices - @: field 1 \"1.2.3\" is not a number", 7},
        // A species count lower than the species records that follow.
        // (The group is centric: one species a pass is two records.)
        {"more species than counted",
         "CFTT x.sym\n1 1\n1 0 0 0 1 0 0 0 1\n" + species + "B 1 1 1  1 1 1 1 1 1\n 0 1 0\n 1\nC 1 1 1  1 1 1 1 1 1\n 0 0 1\n 1\n",
         "Error: Invalid species data in the CFTT record at line @ - @: more species records follow than the 2 counted", 11},
        // A species record outside the record's limits, named where it stands.
        {"a species of no group", "CFTT x.sym\n1 1\n1 0 0 0 1 0 0 0 1\n" + species + "B 9 1 1  1 1 1 1 1 1\n 0 1 0\n 1\n",
         "Error: Invalid species data in the CFTT record at line @ - @: species record 2 of 2: the degeneracy 9 is outside "
         "1 to 5",
         8},
    };
    std::string text = ReadWholeFile(SourcePath("data/samples/rock_salt.qnr"));
    const std::size_t latt = text.find("\nLATT");
    ASSERT_NE(latt, std::string::npos);
    // "@": where the block stands.
    const std::string where = "line " + std::to_string(std::count(text.begin(), text.begin() + latt + 1, '\n') + 1) +
                              " of " + Path("in.qnr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parsed_symop_count = 2;
        species_per_pass = 1;
        std::string damaged = text;
        damaged.insert(latt + 1, c.block);
        bool read = true;
        EXPECT_NO_THROW(read = Load(damaged));
        EXPECT_FALSE(read);
        std::string message = c.message;
        const std::string record = where.substr(0, where.find(' ', 5));   // "line N"
        const int record_line = std::atoi(record.substr(5).c_str());
        if (message.find("record at line @") != std::string::npos)
            message.replace(message.find("line @"), 6, where);
        message.replace(message.find('@'), 1,
                        c.lines_after > 0 ? "line " + std::to_string(record_line + c.lines_after) + " of " + Path("in.qnr")
                                          : where);
        EXPECT_EQ(Messages(), std::vector<std::string>{message});
        EXPECT_EQ(parsed_symop_count, 0);
        EXPECT_EQ(species_per_pass, 0);
    }
}

// Cartesian symmetry (option 3) chosen by a SYM1 record needs a CFTT
// block after it: without one the model would have a group of no
// operations (no atom generated) and a save it could not open again. The
// file is refused with one message naming the records, as a refused block
// refuses it. No symmetry record may follow the block, which replaces the
// symmetry texts.
TEST_F(DataFileReaderTest, CartesianSymmetryWithoutItsBlockRefusesTheFile)
{
    const std::string block = "CFTT c2.sym\n2 2\n 1 0 0 0 1 0 0 0 1\n -1 0 0 0 -1 0 0 0 1\n 2 1 2 2 1 3\n"
                              " 1 1 1 2 1 3 2 4 2 5 2 6\nA 1 1 1  0 0 1 0 0 1\n 0 0 1\n 1\n"
                              "B 1 1 1  1 1 0 1 1 0\n 1 0 0\n 1\n";
    std::string water = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    const std::string sym1 = "SYM1 2 0 0 25 8 0 0 4 0 0 1 0\n";
    ASSERT_NE(water.find(sym1), std::string::npos);
    water.replace(water.find(sym1), sym1.size(), "SYM1 3 0 0 25 8 0 0 57 0 0 1 0\n");
    const std::string refusal =
        "Error: The SYM1 record chooses Cartesian symmetry (option 3), but no CFTT record with its matrices follows it";
    const struct {
        const char* name;
        std::string text;
        bool read;
        std::string message;
    } cases[] = {
        {"a whole model", water, false, refusal},
        {"the option alone", "\nVERS\nSYM1 3\n", false, refusal},
        {"the option again after the block",
         std::string(kHead) + "SYM1 3 0 0 0 0 0 0 57 0 0 1 0\n" + block + "SYM1 3 0 0 0 0 0 0 57 0 0 0 0\n", false,
         "Error: File read error: SYM1 3 0 0 0 0 0 0 5 - line 16 of " + Path("in.qnr") +
             ": a symmetry record after the CFTT block"},
        {"the block after the option", std::string(kHead) + "SYM1 3 0 0 0 0 0 0 57 0 0 1 0\n" + block, true, ""},
        {"the block, then a point group",
         std::string(kHead) + "SYM1 3 0 0 0 0 0 0 57 0 0 1 0\n" + block + "SYM1 2 0 0 0 0 0 0 4 0 0 1 0\n", false,
         "Error: File read error: SYM1 2 0 0 0 0 0 0 4 - line 16 of " + Path("in.qnr") +
             ": a symmetry record after the CFTT block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.text), c.read);
        if (c.read) {
            EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
            EXPECT_EQ(parsed_symop_count, 2);
        } else {
            const std::string message =
                c.message == refusal ? refusal + ": " + Path("in.qnr") : c.message;
            EXPECT_EQ(Messages(), std::vector<std::string>{message});
        }
    }
}

// The option of the previous model does not steer a load: a space-group
// file read after a Cartesian model gets the symbols of its own point group
// (FLG2 comes before the file's SYM1 record), and saves as it was read.
TEST_F(DataFileReaderTest, APreviousCartesianModelLeavesNoSymbolsBehind)
{
    ASSERT_TRUE(Load(ReadWholeFile(SourcePath("tests/fuzz/seeds/calculation/water_c2_block.qnr"))))
        << recorder.All();
    ASSERT_EQ(jsymop, 3);
    ASSERT_STREQ(point_group_schoenflies, "C2");
    ASSERT_TRUE(Load(ReadWholeFile(SourcePath("data/samples/rock_salt.qnr")))) << recorder.All();
    EXPECT_EQ(jsymop, 1);
    EXPECT_STREQ(point_group_schoenflies, "Oh");
    EXPECT_STREQ(point_group_hm, "m3m");
    ASSERT_TRUE(WriteDataFile(Path("again.qnr")));
    EXPECT_NE(ReadWholeFile(Path("again.qnr")).find("\nSSTR Oh m3m 225\n"), std::string::npos);
}

// The centrosymmetry flag is a flag: a value other than 0 reads as 1, so a
// Cartesian block saved again holds every species it was read with.
TEST_F(DataFileReaderTest, AcentricFlagBeyondOneReadsAsOne)
{
    const std::string block = "CFTT c2.sym\n2 2\n 1 0 0 0 1 0 0 0 1\n -1 0 0 0 -1 0 0 0 1\n 2 1 2 2 1 3\n"
                              " 1 1 1 2 1 3 2 4 2 5 2 6\nA 1 1 1  0 0 1 0 0 1\n 0 0 1\n 1\n"
                              "B 1 1 1  1 1 0 1 1 0\n 1 0 0\n 1\n";
    for (const char* flag : {"2", "-2147483648"}) {
        SCOPED_TRACE(flag);
        ASSERT_TRUE(Load(std::string(kHead) + "SYM1 3 0 0 0 0 0 0 57 0 0 " + flag + " 0\n" + block))
            << recorder.All();
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
        EXPECT_EQ(acentric_group, 1);
        EXPECT_EQ(species_count, 2);
        EXPECT_EQ(symop_count, 2);
        ASSERT_TRUE(WriteDataFile(Path("again.qnr")));
        recorder.Clear();
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(Path("again.qnr"))) << recorder.All();
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
        EXPECT_EQ(species_count, 2);
        EXPECT_EQ(species_table[2].name, "B");
    }
}

TEST_F(DataFileReaderTest, CrLfFileReadsLikeTheSavedOne)
{
    FillEveryRecord();
    BuildForceConstantVector();
    ASSERT_TRUE(WriteDataFile(Path("lf.qnr")));
    const auto before = DumpModel();
    std::string crlf;
    for (char c : ReadWholeFile(Path("lf.qnr"))) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(Load(crlf)) << recorder.All();
    const auto after = DumpModel();
    for (const auto& [name, value] : before) {
        if (!ResetByReader(name)) {
            EXPECT_EQ(after.at(name), value) << name;
        }
    }
}

// A load starts the settings that no record carries as a new model has
// them: the supercell and SIESTA export settings of the model open before
// are not kept.
TEST_F(DataFileReaderTest, ALoadStartsTheExportSettingsAfresh)
{
    SavedGlobals kept;
    kept.Keep(supercell_export_mode, supercell_added_a, supercell_added_b, supercell_added_c,
              supercell_force_file_valid, siesta_no_translation, siesta_read_force_matrix);
    supercell_export_mode = 1;
    supercell_added_a = supercell_added_b = supercell_added_c = 3;
    supercell_force_file_valid = 1;
    siesta_no_translation[0] = siesta_no_translation[1] = siesta_no_translation[2] = 0;
    siesta_read_force_matrix = 0;
    ASSERT_TRUE(Load(std::string(kHead) + "CELL 5 5 5\n")) << recorder.All();
    EXPECT_EQ(supercell_export_mode, 0);
    EXPECT_EQ(supercell_added_a + supercell_added_b + supercell_added_c, 3);
    EXPECT_EQ(supercell_force_file_valid, 0);
    EXPECT_EQ(siesta_no_translation[0] + siesta_no_translation[1] + siesta_no_translation[2], 3);
    EXPECT_EQ(siesta_read_force_matrix, 1);
}

} // namespace
