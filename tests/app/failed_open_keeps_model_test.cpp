// A model file that fails to read must give the user back the whole model
// they had, not only its title and atoms: for each sample, the data file
// written after the failed read is byte for byte the one written before.
// With no model open there is nothing to give back: the file is read
// without a copy, and a failed read leaves no model.
#include "app/document_commands.h"
#include "base/app_globals.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "spectra/nrvs_scaling.h"
#include "spectra/settings/spectra_params.h"
#include "support/import_script.h"
#include "support/made_up_reader.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/saved_settings.h"
#include "support/scoped_run_folder.h"
#include "support/scoped_variable.h"
#include "support/test_paths.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/import_model.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A model is open (the main window holds it) while these tests run.
class FailedOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_.Keep(data_state);
        data_state = 1;
    }
    SavedGlobals saved_;
};

TEST_F(FailedOpen, EverySampleModelComesBackWhole)
{
    TempDir dir;
    const std::string damaged = dir.Write("damaged.qnr", "Title\nVERS 0.905000 \nATOM\n");
    const std::string not_data = dir.Write("notes.qnr", "just some notes\n");
    // A whole model whose Cartesian symmetry block holds no species.
    std::string water = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    water.insert(water.find("\nATOM") + 1, "CFTT c2v.sym\n4 0\n");
    const std::string no_species = dir.Write("no_species.qnr", water);
    // A whole model with text where a coordinate belongs.
    std::string text_in_a_number = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    const std::string coordinates = "0.000000 0.756950 -0.585882";
    ASSERT_NE(text_in_a_number.find(coordinates), std::string::npos);
    text_in_a_number.replace(text_in_a_number.find(coordinates), coordinates.size(), "0.000000 abc -0.585882");
    const std::string text_in_a_field = dir.Write("text_in_a_field.qnr", text_in_a_number);
    for (const char* sample : {"water.qnr", "carbon_dioxide.qnr", "methane.qnr", "rock_salt.qnr"}) {
        SCOPED_TRACE(sample);
        ReportRecorder rec;
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath(std::string("data/samples/") + sample))) << rec.All();
        // The user's edit since the file was read.
        model_title += " (edited)";
        const std::string before = dir.File(std::string("before-") + sample);
        ASSERT_TRUE(WriteDataFile(before)) << rec.All();
        const int fcons = fcon_count;

        for (const std::string& bad : {damaged, not_data, no_species, text_in_a_field}) {
            rec.Clear();
            EXPECT_FALSE(ReadModelFile(bad));
            EXPECT_EQ(rec.entries.size(), 1u) << rec.All();
            const std::string after = dir.File(std::string("after-") + sample);
            rec.Clear();
            ASSERT_TRUE(WriteDataFile(after)) << rec.All();
            EXPECT_EQ(ReadWholeFile(after), ReadWholeFile(before)) << bad;
            EXPECT_EQ(fcon_count, fcons);
        }
    }
    ClearModelForLoad();
}

// NRVS orientations that the data file leaves out (the model has no NRVS
// data) come back too, with their factors.
TEST_F(FailedOpen, NrvsOrientationsComeBack)
{
    SavedGlobals saved;
    saved.Keep(nrvs_orientations, nrvs_nonstandard_orientation);
    TempDir dir;
    ReportRecorder rec;
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << rec.All();
    nrvs_orientations[0][1].theta = 60.0;
    nrvs_orientations[0][1].phi = 30.0;
    nrvs_orientations[0][1].fixed_scale = 1.5;
    nrvs_orientations[1][3].refine = 1;
    UpdateOrientationFactors();
    const double sin2_theta = nrvs_orientations[0][1].sin2_theta;
    ASSERT_NEAR(sin2_theta, 0.75, 1e-9);   // sin^2 60 degrees
    ASSERT_EQ(nrvs_nonstandard_orientation, 1);

    EXPECT_FALSE(ReadModelFile(dir.Write("damaged.qnr", "Title\nVERS 0.905000 \nATOM\n")));
    EXPECT_EQ(nrvs_orientations[0][1].theta, 60.0);
    EXPECT_EQ(nrvs_orientations[0][1].phi, 30.0);
    EXPECT_EQ(nrvs_orientations[0][1].fixed_scale, 1.5);
    EXPECT_EQ(nrvs_orientations[0][1].sin2_theta, sin2_theta);
    EXPECT_EQ(nrvs_orientations[1][3].refine, 1);
    EXPECT_EQ(nrvs_nonstandard_orientation, 1);
    ClearModelForLoad();
}

// A reader that replaces the model and then fails (its last step, after
// the structure, goes wrong).
bool FailAfterFinishingImport()
{
    ResetImportModel(0);
    ImportAtom atom;
    atom.label = "Xx1";
    AddInputAtom(atom, "C");
    ImportHeader header;
    header.title = "half imported";
    FinishImport(0, header);
    return false;
}

// Whatever a load starts afresh, a failed load puts back: every model
// setting, also those that no record of the file carries (the IXS
// wavelength and the multiples of its series) and the digits the file
// rounds away, on every road that loads over the open model.
TEST_F(FailedOpen, EveryModelSettingComesBack)
{
    SavedGlobals saved;
    KeepProgramSettings(saved);
    saved.Keep(program_folder);
    ASSERT_TRUE(ReadyImportTables(ProgramDir()));
    TempDir dir;
    const std::string damaged = dir.Write("damaged.qnr", "Title\nVERS 0.905000 \nATOM\n");
    const std::string import_file = dir.Write("in.inp", "TITLE new\n");
    const struct {
        const char* name;
        std::function<bool()> load;
    } roads[] = {
        {"Open", [&] { return ReadModelFile(damaged); }},
        {"open by name", [&] { return OpenDataFileByName(damaged); }},
        {"Import", [&] {
             ImportScript script;
             script.Options(true).File(import_file);
             MadeUpReaderSlot slot(0);
             import_readers[0].read = &FailAfterFinishingImport;
             return ImportKeepingModel([] { return ImportStructureFile(0); });
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        ReportRecorder rec;
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << rec.All();
        // The user's settings since: the IXS parameters of the issue, and
        // every other setting moved off what the file and a load give.
        IxsParameters.wavelength = 1.5;
        IxsParameters.first_multiple = 2;
        IxsParameters.last_multiple = 7;
        int k = 0;
        ForEachModelSetting([&](int& v) { v += 1 + (k++ % 3); }, [&](double& v) { v += 0.1234567891; },
                            [&](std::string& v) { v += "x"; });
        const SettingValues before = TakeModelSettings();

        EXPECT_FALSE(road.load());
        EXPECT_EQ(IxsParameters.wavelength, 1.5 + 0.1234567891);
        const SettingValues after = TakeModelSettings();
        ASSERT_EQ(after.ints.size(), before.ints.size());
        for (std::size_t i = 0; i < after.ints.size(); ++i) EXPECT_EQ(after.ints[i].second, before.ints[i].second) << "int " << i;
        ASSERT_EQ(after.doubles.size(), before.doubles.size());
        for (std::size_t i = 0; i < after.doubles.size(); ++i)
            EXPECT_EQ(after.doubles[i].second, before.doubles[i].second) << "double " << i;
        ASSERT_EQ(after.texts.size(), before.texts.size());
        for (std::size_t i = 0; i < after.texts.size(); ++i)
            EXPECT_EQ(after.texts[i].second, before.texts[i].second) << "text " << i;
    }
    ClearModelForLoad();
}

// The copy of the model goes to the run's private folder, whatever TMPDIR
// names (here a folder that does not exist): while Open, Import or New
// runs, the run folder holds it, for the user alone, and it is gone after.
// Each command goes ahead and says nothing of the copy.
TEST_F(FailedOpen, TheCopyOfTheModelIsInTheRunFolder)
{
    TempDir dir;
    ScopedRunFolder run;
    ScopedVariable tmpdir("TMPDIR", dir.File("gone"));
    static std::vector<std::string> copies_seen;
    static std::string run_folder;
    run_folder = run.path();
    // The copies in the run folder, with their modes.
    static const auto look = [] {
        copies_seen.clear();
        for (const auto& entry : std::filesystem::directory_iterator(run_folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("queltan-model-", 0) != 0) continue;
            struct stat status {};
            EXPECT_EQ(::stat(entry.path().c_str(), &status), 0);
            copies_seen.push_back(name + " " + std::to_string(status.st_mode & 07777));
        }
    };
    SavedGlobals saved;
    saved.Keep(legacy_deck_reader, current_file_path, current_file_name, data_folder, data_folder_string,
               data_modified, document_untitled, cartesian_force_mode, cartesian_force_file);
    legacy_deck_reader = [](const std::string&) {
        look();
        return false;
    };
    const std::string deck = dir.Write("deck.qnv", "deck\n");
    const struct {
        const char* name;
        std::function<bool()> command;
        bool done;
    } commands[] = {
        {"Open", [&] { return ReadModelFile(deck); }, false},
        {"Import", [] { return ImportKeepingModel([] { return look(), true; }); }, true},
        {"New", [] { return NewKeepingModel([] { return look(), true; }); }, true},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        ReportRecorder rec;
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << rec.All();
        copies_seen = {"none seen"};
        EXPECT_EQ(c.command(), c.done);
        ASSERT_EQ(copies_seen.size(), 1u);
        EXPECT_EQ(copies_seen[0].substr(copies_seen[0].find(' ')), " " + std::to_string(0600));
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        EXPECT_EQ(NamesIn(run.path()), std::vector<std::string>{});
    }
    ClearModelForLoad();
}

// A copy that cannot be made (the run folder is missing, or is no folder):
// the command does not start, the user is told why in the command's own
// words, and the model, its document and its results stay.
TEST_F(FailedOpen, WithoutACopyNothingIsReadAndTheModelStays)
{
    TempDir dir;
    const std::string not_a_folder = dir.Write("plain-file", "x");
    const struct {
        const char* name;
        std::string run_folder;
        const char* reason;
    } cases[] = {
        {"missing folder", dir.File("gone"), "No such file or directory"},
        {"a file, not a folder", not_a_folder, "Not a directory"},
    };
    const std::string other = dir.Write("methane.qnr", ReadWholeFile(SourcePath("data/samples/methane.qnr")));
    SavedGlobals saved;
    saved.Keep(current_file_path, current_file_name, data_folder, data_folder_string, data_modified, results_valid,
               document_untitled);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRecorder rec;
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << rec.All();
        SetCurrentDocument(dir.File("water.qnr"));
        model_title += " (edited)";
        results_valid = 1;
        const std::string before = dir.File("before.qnr");
        ASSERT_TRUE(WriteDataFile(before)) << rec.All();

        ScopedRunFolder run(c.run_folder);
        bool started = false;
        EXPECT_FALSE(ReadModelFile(other));
        EXPECT_FALSE(ImportKeepingModel([&] { return started = true; }));
        EXPECT_FALSE(NewKeepingModel([&] { return started = true; }));
        EXPECT_FALSE(started);
        const std::string why = ": the open model could not be copied to the run's private folder " + c.run_folder +
                                " (" + c.reason + "). The model stays as it was.";
        EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] File not read" + why,
                                                         "[Error] File not imported" + why,
                                                         "[Error] No new model begun" + why}));
        EXPECT_EQ(current_file_path, dir.File("water.qnr"));
        EXPECT_EQ(results_valid, 1);
        rec.Clear();
        const std::string after = dir.File("after.qnr");
        ASSERT_TRUE(WriteDataFile(after)) << rec.All();
        EXPECT_EQ(ReadWholeFile(after), ReadWholeFile(before));
    }
    ClearModelForLoad();
}

// ---------------------------------------------------------------------------
// No model open
// ---------------------------------------------------------------------------

// The start window, or the command line at start-up: no model is open, and
// the settings are those of the started program.
class OpenWithoutModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeepProgramSettings(saved_);
        KeepSymmetry(saved_);
        saved_.Keep(data_state, current_file_path, current_file_name, data_folder, data_folder_string,
                    data_modified, results_valid, model_title, legacy_deck_reader, cell_a, cell_b, cell_c,
                    cell_alpha, cell_beta, cell_gamma, pre_rotation_angles);
        ClearModelForLoad();
        data_state = 0;
        // A setting of the started program that no sample has.
        SpectraPlotParams.ir_line_width = 33.5;
        starting_model_settings = TakeModelSettings();
    }
    void TearDown() override { ClearModelForLoad(); }

    TempDir dir;
    SavedGlobals saved_;
};

// What a copy would need is never asked for: the file is read whatever the
// run folder is, and nothing is copied to one that could take it.
TEST_F(OpenWithoutModel, TheFileIsReadWithoutACopy)
{
    const struct {
        const char* name;
        std::string run_folder;
    } cases[] = {
        {"missing folder", dir.File("gone")},
        {"a file, not a folder", dir.Write("plain-file", "x")},
        {"a usable folder", dir.path()},
    };
    const std::string water = SourcePath("data/samples/water.qnr");
    const std::string methane = SourcePath("data/samples/methane.qnr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedRunFolder run(c.run_folder);
        ReportRecorder rec;
        ClearModelForLoad();
        EXPECT_TRUE(ReadModelFile(water)) << rec.All();
        EXPECT_EQ(model_title.rfind("Water", 0), 0u) << model_title;
        EXPECT_EQ(current_file_path, water);
        EXPECT_TRUE(OpenDataFileByName(methane)) << rec.All();
        EXPECT_EQ(model_title.rfind("Methane", 0), 0u) << model_title;
        bool import_started = false;
        EXPECT_TRUE(ImportKeepingModel([&] { return import_started = true; }));
        EXPECT_TRUE(import_started);
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        std::vector<std::string> copies;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("queltan-model-", 0) == 0)
                copies.push_back(entry.path().string());
        EXPECT_TRUE(copies.empty());
    }
}

// A read that fails with no model open leaves none: the reader's one
// message, then empty tables, no title, no symmetry, the element types and
// every setting as the program started with it, whatever the file had set
// before its damaged line.
TEST_F(OpenWithoutModel, AFailedReadLeavesNoModel)
{
    std::string text = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    const std::size_t con1 = text.find("\nCON1 ");
    ASSERT_NE(con1, std::string::npos);
    text.replace(con1 + 1, 4 + 1 + 9, "CON1 77.000000");   // the infrared line width
    const std::string line = std::to_string(std::count(text.begin(), text.end(), '\n') + 1);
    text += "ATFT 1 2\n";
    const std::string damaged = dir.Write("damaged.qnr", text);
    const struct {
        const char* name;
        std::function<bool()> open;
    } cases[] = {
        {"Open", [&] { return ReadModelFile(damaged); }},
        {"open by name", [&] { return OpenDataFileByName(damaged); }},
    };
    ScopedRunFolder run(dir.File("gone"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        current_file_path = "before";
        ReportRecorder rec;
        EXPECT_FALSE(c.open());
        EXPECT_EQ(rec.Shown(), std::vector<std::string>{"[Error] File read error: ATFT 1 2 - line " + line + " of " +
                                                        damaged + ": field 4 is missing"});
        EXPECT_EQ(current_file_path, "before");
        EXPECT_EQ(SpectraPlotParams.ir_line_width, 33.5);
        const SettingValues now = TakeModelSettings();
        ASSERT_EQ(now.ints.size(), starting_model_settings.ints.size());
        for (std::size_t k = 0; k < now.ints.size(); ++k) EXPECT_EQ(now.ints[k].second, starting_model_settings.ints[k].second) << k;
        for (std::size_t k = 0; k < now.doubles.size(); ++k)
            EXPECT_EQ(now.doubles[k].second, starting_model_settings.doubles[k].second) << k;
        for (std::size_t k = 0; k < now.texts.size(); ++k)
            EXPECT_EQ(now.texts[k].second, starting_model_settings.texts[k].second) << k;
        EXPECT_EQ(model_title, "");
        EXPECT_EQ(input_atom_count, 0);
        EXPECT_EQ(bond_spec_count + angle_spec_count, 0);
        EXPECT_EQ(fcon_count, 0);
        EXPECT_EQ(observed_frequency_count, 0);
        EXPECT_EQ(jsymop, 0);
        EXPECT_EQ(symop_text_count, 0);
        EXPECT_EQ(species_count, 0);
        EXPECT_EQ(cell_a, 1.0);
        // The element types, not the two of the file.
        ASSERT_EQ(atom_type_count, 102);
        EXPECT_EQ(atom_types[7].type_number, 8);
        EXPECT_EQ(atom_types[7].in_use, 0);
        EXPECT_EQ(results_valid, 0);
        EXPECT_EQ(data_state, 0);
    }
}

} // namespace
