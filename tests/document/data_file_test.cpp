// The data file: a model that fills every record kind is saved and read
// back field by field; a second save is the same file; the version line;
// failed saves leave the old file.
#include "base/file_fields.h"
#include "document/data_file_fixture.h"

#include "document/model_reset.h"
#include "model/force_constant_vector.h"
#include "support/failing_disk.h"
#include "support/other_user.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Line(const std::string& text, int n)
{
    std::size_t p = 0;
    for (int k = 1; k < n; ++k) p = text.find('\n', p) + 1;
    return text.substr(p, text.find('\n', p) - p);
}

TEST_F(DataFileTest, EveryRecordKindComesBack)
{
    FillEveryRecord();
    BuildForceConstantVector();   // the numbers a load gives the specifications
    ASSERT_TRUE(WriteDataFile(Path("every.qnr")));
    // After the save: it marks the NRVS data as scaled and writes blanks in
    // NRVS names as underscores, in the model too.
    const auto before = DumpModel();
    const std::string first = ReadWholeFile(Path("every.qnr"));
    EXPECT_EQ(Line(first, 1), "Every record kind: Fe(O)Cl test");
    EXPECT_EQ(Line(first, 2), "VERS 0.905000 ");
    EXPECT_EQ(nrvs_data_scaled, 1);

    StartProgram();
    ASSERT_TRUE(ReadDataFile(Path("every.qnr"))) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    const auto after = DumpModel();

    for (const auto& [name, value] : before) {
        if (ResetByReader(name)) continue;
        const auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name;
        EXPECT_EQ(found->second, value) << name;
    }
    for (const auto& [name, value] : after)
        EXPECT_TRUE(before.count(name) || ResetByReader(name)) << "new field " << name << " = " << value;

    // Derived by the load.
    EXPECT_EQ(isotope_config_count, 3);
    EXPECT_EQ(isotope_configs_defined, 3);
    EXPECT_EQ(crystal_system, 3);   // orthorhombic cell
    for (int j = 0; j < 4; ++j) EXPECT_DOUBLE_EQ(nrvs_orientations[2][j].theta, nrvs_orientations[0][j].theta);

    ASSERT_TRUE(WriteDataFile(Path("second.qnr")));
    EXPECT_EQ(ReadWholeFile(Path("second.qnr")), first);
}

// Every IXS setting starts afresh with each load, those that no record of
// the file carries (the wavelength, the multiples of the series) as well as
// those of IXS1 and IXS2: each left changed by the model open before, it is
// what the same load gives in the started program.
TEST_F(DataFileTest, NoIxsSettingOutlivesALoad)
{
    struct Setting {
        const char* name;
        int IxsSettings::*whole;
        double IxsSettings::*real;
    };
    const Setting settings[] = {
        {"wavelength", nullptr, &IxsSettings::wavelength},
        {"first multiple", &IxsSettings::first_multiple, nullptr},
        {"last multiple", &IxsSettings::last_multiple, nullptr},
        {"use indices", &IxsSettings::use_indices, nullptr},
        {"zone h", &IxsSettings::zone_h, nullptr},
        {"zone l", &IxsSettings::zone_l, nullptr},
        {"two-theta", nullptr, &IxsSettings::two_theta},
        {"index k", nullptr, &IxsSettings::index_k},
        {"width at 0", nullptr, &IxsSettings::width_at_0},
        {"width at 1000", nullptr, &IxsSettings::width_at_1000},
        {"tfac", nullptr, &IxsSettings::tfac},
        {"temperature", nullptr, &IxsSettings::temperature},
        {"base", nullptr, &IxsSettings::base},
        {"gaussian fraction", nullptr, &IxsSettings::gaussian_fraction},
        {"line shape", &IxsSettings::line_shape, nullptr},
    };
    const std::string sample = SourcePath("data/samples/rock_salt.qnr");
    ASSERT_TRUE(ReadDataFile(sample)) << recorder.All();
    const IxsSettings fresh = IxsParameters;
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        if (s.whole)
            IxsParameters.*s.whole += 3;
        else
            IxsParameters.*s.real += 0.4;
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(sample)) << recorder.All();
        if (s.whole)
            EXPECT_EQ(IxsParameters.*s.whole, fresh.*s.whole);
        else
            EXPECT_EQ(IxsParameters.*s.real, fresh.*s.real);
    }
    // The starting values are the program's own.
    EXPECT_EQ(fresh.wavelength, IxsSettings{}.wavelength);
    EXPECT_EQ(fresh.first_multiple, IxsSettings{}.first_multiple);
    EXPECT_EQ(fresh.last_multiple, IxsSettings{}.last_multiple);
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
}

// A file without the records that carry them leaves these settings as a
// load leaves them all the same, not as the model before had them: the
// model saved next would hold the records and reopen otherwise.
TEST_F(DataFileTest, LoadFinishesTheSettingsOfRecordsTheFileLeavesOut)
{
    FillEveryRecord();
    ASSERT_TRUE(WriteDataFile(Path("m.qnr")));
    std::string text = ReadWholeFile(Path("m.qnr"));
    for (const char* key : {"\nNRP2 ", "\nNRP3 "}) {
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        text.erase(at + 1, text.find('\n', at + 1) - at);
    }
    // What a load starts from (the preferences, say).
    lsq_do_errors = lsq_do_correlations = 1;
    NrvsParameters.normalization = 2180;
    starting_model_settings = TakeModelSettings();
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(folder_.Write("without.qnr", text))) << recorder.All();
    EXPECT_EQ(lsq_do_errors, 0);
    EXPECT_EQ(lsq_do_correlations, 0);
    EXPECT_EQ(NrvsParameters.normalization, 2);
}

TEST_F(DataFileTest, LoadFinishesTheModel)
{
    FillEveryRecord();
    lsq_do_errors = lsq_do_correlations = 1;
    ixs_enabled = 1;
    energy_per_cell = 0;
    ASSERT_TRUE(WriteDataFile(Path("m.qnr")));
    // The state a previous model may have left behind.
    species_count = 0;
    current_isotope_config = 2;
    symops_parsed = 1;
    fcon_count = valence_fcon_count = 0;
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(Path("m.qnr"))) << recorder.All();
    EXPECT_EQ(energy_per_cell, 1);
    EXPECT_EQ(lsq_do_errors, 0);
    EXPECT_EQ(lsq_do_correlations, 0);
    EXPECT_EQ(ixs_enabled, 0);
    EXPECT_EQ(current_isotope_config, 0);
    EXPECT_EQ(symops_parsed, 0);
    EXPECT_EQ(last_picked_atom, -1);
    // Species of D2h, crystal system, and the force-constant vector.
    EXPECT_EQ(species_count, 8);
    EXPECT_NE(species_table[1].name.find("Ag"), std::string::npos) << species_table[1].name;
    EXPECT_EQ(crystal_system, 3);
    EXPECT_EQ(valence_fcon_count, 8 + 1 + 1 + 1);   // 8 valence, U-B f, f' (model 1) and kappa
    EXPECT_EQ(fcon_count, valence_fcon_count + 2);
    EXPECT_GE(fcon_vector_capacity, valence_fcon_count);
    EXPECT_DOUBLE_EQ(fcon_vector[1].value, 2.5);
    EXPECT_EQ(bond_specs[0].fcon, 1);
    EXPECT_EQ(psi_specs[0].fcon, 7);
}

TEST_F(DataFileTest, TextsThatNeedCare)
{
    FillEveryRecord();
    space_group_number_text[0] = '\0';
    std::strcpy(point_group_hm, "  ");
    input_atoms[0].label.clear();
    observed_file_names[0][2][0] = "my nrvs data.dat";
    ASSERT_TRUE(WriteDataFile(Path("t.qnr")));
    const std::string text = ReadWholeFile(Path("t.qnr"));
    EXPECT_NE(text.find("\nSSTR D2h * *\n"), std::string::npos) << text;
    // An atom without label is written "*", which reads back as none.
    EXPECT_NE(text.find("\nATOM 1 *      26 0.000000 0.000000 0.000000\n"), std::string::npos);
    EXPECT_EQ(observed_file_names[0][2][0], "my_nrvs_data.dat");   // the stored name too
    EXPECT_NE(text.find(" my_nrvs_data.dat\n"), std::string::npos);
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(Path("t.qnr")));
    // "*" is how the file writes an empty text: it reads back empty.
    EXPECT_STREQ(space_group_number_text, "");
    EXPECT_EQ(input_atoms[0].label, "");
    // A group text of stars alone (PLEXO's "*") takes one star more, which
    // the reader takes away.
    std::strcpy(space_group_number_text, "*");
    ASSERT_TRUE(WriteDataFile(Path("star.qnr")));
    const std::string star = ReadWholeFile(Path("star.qnr"));
    const std::size_t record = star.find("\nSSTR ");
    ASSERT_NE(record, std::string::npos);
    EXPECT_EQ(star.substr(star.find('\n', record + 1) - 3, 4), " **\n") << star.substr(record, 40);
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(Path("star.qnr")));
    EXPECT_STREQ(space_group_number_text, "*");
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(Path("t.qnr")));
    EXPECT_EQ(observed_file_names[0][2][0], "my_nrvs_data.dat");
    EXPECT_EQ(cartesian_force_file, "my forces/model 1.car");
    // A cell angle of 90 degrees comes back with six decimals.
    EXPECT_DOUBLE_EQ(cell_alpha, 1.570796);
}

// A label the model holds (typed, imported, read from a deck) is written as
// the one word the reader takes back: no blank splits the record, no NUL or
// control character empties the field, so the type stays the type.
TEST_F(DataFileTest, AtomLabelsReadBackAsTheyAreWritten)
{
    const struct {
        const char* name;
        std::string label;
        const char* read_back;
    } cases[] = {
        {"NUL first", std::string("\0H\x01", 3), "H"},
        {"blank inside", "C 1", "C1"},
        {"tab and carriage return", "O\t2\r", "O2"},
        {"delete character", "N\x7f" "3", "N3"},
        {"control characters only", "\x01\x02", ""},
        {"a star alone, the file's mark of no label", "*", ""},
        {"longer than six", "Carbon12", "Carbon"},
        {"beyond ASCII", "\xc3\x96" "1", "\xc3\x96" "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillEveryRecord();
        input_atoms[0].label = c.label;
        const int type = input_atoms[0].type;
        ASSERT_TRUE(WriteDataFile(Path("first.qnr")));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(Path("first.qnr"))) << recorder.All();
        EXPECT_EQ(input_atoms[0].label, c.read_back);
        EXPECT_EQ(input_atoms[0].type, type);
        EXPECT_EQ(input_atoms[0].x, 0.0);
        ClearModelForLoad();
    }
}

// A text that holds a NUL or control characters (title, font face,
// operator) refuses the file at its line and field, the characters named:
// none is dropped, nor does a NUL end the line.
TEST_F(DataFileTest, ControlCharactersInTextsRefuseTheFile)
{
    FillEveryRecord();
    ASSERT_TRUE(WriteDataFile(Path("m.qnr")));
    const std::string text = ReadWholeFile(Path("m.qnr"));
    for (const char* at : {"Every record", "DejaVu Sans", "-X,-Y,Z;"}) {
        SCOPED_TRACE(at);
        std::string damaged = text;
        const std::size_t place = damaged.find(at);
        ASSERT_NE(place, std::string::npos);
        damaged.insert(place, std::string("\0\x01\x7f", 3));
        const std::size_t line_start = damaged.rfind('\n', place) == std::string::npos ? 0 : damaged.rfind('\n', place) + 1;
        const int line = 1 + static_cast<int>(std::count(damaged.begin(), damaged.begin() + static_cast<long>(place), '\n'));
        const int field = 1 + static_cast<int>(FieldWords(damaged.substr(line_start, place - line_start)).size());
        const std::string word = text.substr(place, text.find_first_of(" \n", place) - place);
        const std::string path = folder_.Write("damaged.qnr", damaged);
        ClearModelForLoad();
        recorder.Clear();
        EXPECT_FALSE(ReadDataFile(path));
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        const std::string end = "line " + std::to_string(line) + " of " + path + ": field " + std::to_string(field) +
                                " \"<NUL><SOH><DEL>" + word + "\" holds a control character";
        const std::string& shown = recorder.entries[0].text;
        ASSERT_GE(shown.size(), end.size()) << shown;
        EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << shown;
    }
}

// A Cartesian symmetry file (C2v as a .sym body) in the model, under name.
void FillCartesianSymmetry(const TempDir& folder, const std::string& name)
{
    const std::string sym =
        "4 2\n"
        "1 0 0  0 1 0  0 0 1\n-1 0 0  0 -1 0  0 0 1\n1 0 0  0 -1 0  0 0 1\n-1 0 0  0 1 0  0 0 1\n"
        " 1 3  2 1  3 2\n 1 1  1 2  1 3  4 4  3 5  2 6\n"
        " A1 1 1 1\n 0 0 1 0 0 0\n 0 0 1\n 1.0\n"
        " B1 1 2 2\n 1 0 0 0 1 0\n 1 0 0 1 0 2\n 1.0 0.0\n 0.0 1.0\n";
    // The body parser reads after the counts: write it to a file and parse.
    const std::string body_path = folder.Write("c2v_body.txt", sym.substr(sym.find('\n') + 1));
    FILE* body = std::fopen(body_path.c_str(), "rb");
    ASSERT_NE(body, nullptr);
    FileWords words(body);
    jsymop = 3;
    acentric_group = 1;
    parsed_symop_count = 4;
    species_per_pass = 2;
    species_count = 2;
    ASSERT_TRUE(ParseSymFileBody(words, body_path, "CFTT record", "Error reading Cartesian symmetry matrices"));
    std::fclose(body);
    symmetry_file_name = name;
    for (int k = 1; k <= 2; ++k) species_table[k].skip = k - 1;
    // Observed values only for species that exist.
    for (int k = 3; k <= kMaxSpecies; ++k)
        for (int c = 0; c < 3; ++c) species_table[k].fobs_count[c] = 0;
    observed_frequency_count = 3;
    ped_curve_fcon_counts[0] = 1;
    DetermineCrystalSystem();
    BuildForceConstantVector();
}

void ForgetCartesianSymmetry()
{
    ResetSymmetryState();
    species_table[1] = SpeciesRecord{};
    species_table[2] = SpeciesRecord{};
}

TEST_F(DataFileTest, CartesianSymmetryBlockComesBack)
{
    FillEveryRecord();
    ASSERT_NO_FATAL_FAILURE(FillCartesianSymmetry(folder_, "my c2v.sym"));
    ASSERT_TRUE(WriteDataFile(Path("cart.qnr")));
    const auto before = DumpModel();
    const std::string first = ReadWholeFile(Path("cart.qnr"));
    EXPECT_NE(first.find("\nCFTT my c2v.sym\n4 2\n"), std::string::npos);

    ForgetCartesianSymmetry();
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(Path("cart.qnr"))) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(jsymop, 3);
    EXPECT_EQ(symops_parsed, 1);
    EXPECT_EQ(symmetry_file_name, "my c2v.sym");
    EXPECT_EQ(parsed_symop_count, 4);
    EXPECT_EQ(species_count, 2);
    EXPECT_DOUBLE_EQ(symop_rotation[1].m[0][0], -1.0);
    EXPECT_DOUBLE_EQ(symop_rotation[2].m[1][1], -1.0);
    EXPECT_EQ(cartesian_ir_activity[1][0], 2);
    EXPECT_EQ(cartesian_raman_activity[5][1], 6);
    EXPECT_EQ(species_table[2].name, "B1");
    EXPECT_EQ(species_table[2].term_count, 2);
    EXPECT_EQ(species_table[2].exponent_z[1], 2);
    EXPECT_DOUBLE_EQ(species_table[2].coefficients[1][1], 1.0);
    EXPECT_EQ(species_table[2].skip, 1);
    const auto after = DumpModel();
    for (const char* name : {"species1.name", "species2.skip", "species2.mode_count", "species_count"})
        EXPECT_EQ(after.at(name), before.at(name)) << name;
    ASSERT_TRUE(WriteDataFile(Path("cart2.qnr")));
    EXPECT_EQ(ReadWholeFile(Path("cart2.qnr")), first);
}

// The writer never writes a Cartesian block its reader refuses: a model in
// option 3 whose counts do not make a group is not saved, with one message
// naming the count, and the file already there stays as it was.
TEST_F(DataFileTest, ACartesianGroupTheReaderWouldRefuseIsNotWritten)
{
    const struct {
        const char* name;
        int matrices, per_pass, acentric;
        const char* message;
    } cases[] = {
        {"no matrices", 0, 0, 1, "Invalid number of symmetry matrices (0) in the model's symmetry - from 1 to 192"},
        {"no species", 4, 0, 1, "Invalid number of species (0) in the model's symmetry - at least 1"},
        {"too many for a centre of inversion", 97, 1, 0,
         "Too many symmetry matrices (97) in the model's symmetry for a centrosymmetric group - at most 96"},
    };
    const std::string path = Path("kept.qnr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillEveryRecord();
        ASSERT_NO_FATAL_FAILURE(FillCartesianSymmetry(folder_, "c2v.sym"));
        ASSERT_TRUE(WriteDataFile(path)) << recorder.All();
        const std::string kept = ReadWholeFile(path);
        parsed_symop_count = c.matrices;
        species_per_pass = c.per_pass;
        acentric_group = c.acentric;
        recorder.Clear();
        EXPECT_FALSE(WriteDataFile(path));
        ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
        EXPECT_EQ(recorder.entries[0].text, "Failed to write data file " + path + ": " + c.message);
        EXPECT_EQ(ReadWholeFile(path), kept);
        ForgetCartesianSymmetry();
        ClearModelForLoad();
    }
}

// Paths of any length come back whole: a Cartesian force file and a
// Cartesian symmetry file of 400 characters each, with blanks in them.
TEST_F(DataFileTest, LongPathsComeBackWhole)
{
    auto long_path = [](const std::string& file) {
        std::string path = "/data";
        while (path.size() + file.size() + 1 < 400) path += "/deep folder";
        path.resize(400 - file.size() - 1, 'x');
        return path + "/" + file;
    };
    const std::string forces = long_path("model 1.car"), symmetry = long_path("c2v.sym");
    ASSERT_EQ(forces.size(), 400u);
    ASSERT_EQ(symmetry.size(), 400u);
    FillEveryRecord();
    ASSERT_NO_FATAL_FAILURE(FillCartesianSymmetry(folder_, symmetry));
    cartesian_force_file = forces;
    ASSERT_TRUE(WriteDataFile(Path("long.qnr")));
    const std::string first = ReadWholeFile(Path("long.qnr"));
    EXPECT_NE(first.find("\nFCAR " + forces + "\n"), std::string::npos);
    EXPECT_NE(first.find("\nCFTT " + symmetry + "\n4 2\n"), std::string::npos);

    ForgetCartesianSymmetry();
    cartesian_force_file.clear();
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(Path("long.qnr"))) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    EXPECT_EQ(cartesian_force_file, forces);
    EXPECT_EQ(symmetry_file_name, symmetry);
    EXPECT_EQ(symops_parsed, 1);
    ASSERT_TRUE(WriteDataFile(Path("long2.qnr")));
    EXPECT_EQ(ReadWholeFile(Path("long2.qnr")), first);
}

TEST_F(DataFileTest, FailedSaveKeepsTheOldFile)
{
    FillEveryRecord();
    // The new file cannot be made (its folder may not be written): the
    // save fails and says so, and nothing is left there. (A file that is
    // there already is written in place.)
    const std::string path = Path("new.qnr");
    std::vector<std::string> names = NamesIn(folder_.path());
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0555), 0);
    {
        ActingAsUser user({folder_.path()});
        EXPECT_FALSE(WriteDataFile(path));
    }
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
    // The system's reason follows the program's words.
    EXPECT_TRUE(recorder.Saw("File open failed: " + path + " (a new file cannot be made in the folder " +
                             folder_.path() + ": Permission denied)"))
        << recorder.All();
    EXPECT_EQ(NamesIn(folder_.path()), names) << "the temporary file is left";

    // The target is a folder: refused before a byte is written, with the
    // system's reason.
    recorder.Clear();
    const std::string folder = Path("folder.qnr");
    std::filesystem::create_directory(folder);
    folder_.Write("folder.qnr/inside", "kept\n");
    names = NamesIn(folder_.path());
    EXPECT_FALSE(WriteDataFile(folder));
    EXPECT_TRUE(recorder.Saw("File open failed: " + folder + " (Is a directory)")) << recorder.All();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ReadWholeFile(folder + "/inside"), "kept\n");
    EXPECT_EQ(NamesIn(folder_.path()), names) << "the temporary file is left";

    // A full disk: the write fails at the end, the old file stays.
    recorder.Clear();
    {
        const std::string full = Path("full.qnr");
        folder_.Write("full.qnr", "old\n");
        names = NamesIn(folder_.path());
        {
            DiskFullFor full_disk;
            EXPECT_FALSE(WriteDataFile(full));
        }
        EXPECT_TRUE(recorder.Saw("Failed to write data file")) << recorder.All();
        EXPECT_EQ(ReadWholeFile(full), "old\n");
        EXPECT_EQ(NamesIn(folder_.path()), names) << "the temporary file is left";
    }
    // No stray temporary file after a good save.
    recorder.Clear();
    names = NamesIn(folder_.path());
    ASSERT_TRUE(WriteDataFile(Path("good.qnr")));
    names.push_back("good.qnr");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(NamesIn(folder_.path()), names);
}

} // namespace
