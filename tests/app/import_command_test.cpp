// The import command's model side: an import that ends without a model —
// Cancel at any question, a file that cannot be opened, a reader that fails
// before or after it finished — gives the user back everything they had
// (saving afterwards writes the same bytes, and the calculation results
// still count); an import that succeeds becomes the current document.
#include "app/document_commands.h"
#include "base/app_globals.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "engine/internal_coordinates.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "import/siesta_settings.h"
#include "model/elements.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"
#include "support/import_script.h"
#include "support/made_up_reader.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/saved_settings.h"
#include "support/scoped_run_folder.h"
#include "support/test_paths.h"
#include "symmetry/crystal_system.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Everything of the user's besides the model file that an import may touch.
struct Surroundings {
    std::string path = current_file_path;
    std::string name = current_file_name;
    std::string folder = data_folder;
    std::string folder_string = data_folder_string;
    bool modified = data_modified;
    int results = results_valid;
    int cartesian_mode = cartesian_force_mode;
    std::string cartesian_file = cartesian_force_file;
    int fixed_orientation = siesta_fixed_orientation;
    int option = jsymop;
    std::string hm = space_group_hm;

    void ExpectSame(const std::string& what) const
    {
        const Surroundings now;
        EXPECT_EQ(now.path, path) << what;
        EXPECT_EQ(now.name, name) << what;
        EXPECT_EQ(now.folder, folder) << what;
        EXPECT_EQ(now.folder_string, folder_string) << what;
        EXPECT_EQ(now.modified, modified) << what;
        EXPECT_EQ(now.results, results) << what;
        EXPECT_EQ(now.cartesian_mode, cartesian_mode) << what;
        EXPECT_EQ(now.cartesian_file, cartesian_file) << what;
        EXPECT_EQ(now.fixed_orientation, fixed_orientation) << what;
        EXPECT_EQ(now.option, option) << what;
        EXPECT_EQ(now.hm, hm) << what;
    }
};

// A reader that finishes the import and then fails (as a reader whose last
// step, after the structure, goes wrong).
bool FailAfterFinishing()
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

// Readers from which something escapes: after the import replaced the
// model, and before anything was read.
bool OutOfMemoryAfterFinishing()
{
    FailAfterFinishing();
    throw std::bad_alloc();
}
bool ThrowAtOnce() { throw std::runtime_error("no cell before the atoms"); }

class ImportCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_program_folder_ = program_folder;
        // The user's model is open while an import runs.
        saved_.Keep(data_state);
        data_state = 1;
        ASSERT_TRUE(ReadyImportTables(ProgramDir()));
    }
    void TearDown() override
    {
        ClearModelForLoad();
        program_folder = saved_program_folder_;
    }

    // The sample as the user has it: read, edited, with results and a
    // Cartesian force file.
    void OpenSample(const char* sample)
    {
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath(std::string("data/samples/") + sample))) << recorder.All();
        SetCurrentDocument(dir.File(sample));
        model_title += " (edited)";
        data_modified = true;
        results_valid = 1;
        cartesian_force_mode = 1;
        cartesian_force_file = dir.File("forces.car");
        recorder.Clear();
    }

    std::string Saved(const std::string& name)
    {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteDataFile(path));
        return ReadWholeFile(path);
    }

    // A SIESTA import of the structure xv with the force constants fc over
    // rock salt, where a .car file stands beside them, that must fail:
    // the model, its surroundings and the .car file stay as they were.
    // Returns what the import told the user.
    std::string FailedSiestaImport(const std::string& xv, const std::string& fc, const char* what)
    {
        const SiestaAsker saved = siesta_asker;
        std::vector<std::string> files = {dir.Write("si.XV", xv), dir.Write("si.FC", fc)};
        dir.Write("si.car", "old\n");
        siesta_asker.options = [] {
            siesta_no_translation[0] = siesta_no_translation[1] = siesta_no_translation[2] = 0;
            siesta_read_force_matrix = 1;
            return true;
        };
        siesta_asker.choose_file = [&](const std::string&, const std::string&, const std::string&,
                                       std::string& path) {
            path = files.front();
            files.erase(files.begin());
            return true;
        };
        OpenSample("rock_salt.qnr");
        const std::string before = Saved("before.qnr");
        const Surroundings surroundings;
        EXPECT_FALSE(ImportKeepingModel([] { return ImportStructureFile(kSiestaFormatId); })) << what;
        const std::string told = recorder.All();
        EXPECT_EQ(Saved("after.qnr"), before) << what;
        surroundings.ExpectSame(what);
        EXPECT_EQ(ReadWholeFile(dir.File("si.car")), "old\n") << what;
        siesta_asker = saved;
        return told;
    }

    ReportRecorder recorder;
    ImportScript script;
    TempDir dir;

    SavedGlobals saved_;

private:
    std::string saved_program_folder_;
};

} // namespace

TEST_F(ImportCommand, AnImportThatEndsWithoutAModelChangesNothing)
{
    const std::string two_sets = "DATA a\nATOM C1 0 0 0\nDATA b\nATOM C2 0 0 0\n";
    const std::string good = "TITLE new\nCELL 3 3 3 90 90 90\nSYMM -x,-y,-z\nATOM C1 0 0 0\n";
    struct Case {
        const char* name;
        bool options;
        std::string file;   // the file's text; "-" cancels the chooser, "?" names a missing file
        int answer;
        bool fails_after_finishing;
    } cases[] = {
        {"Cancel in the options", false, good, 0, false},
        {"Cancel in the file chooser", true, "-", 0, false},
        {"Cancel in the data-set choice", true, two_sets, 0, false},
        {"Cancel in a question of the reader", true, "ATOM C1 0 0 0\nASK go on?\n", wxCANCEL, false},
        {"a file that cannot be opened", true, "?", 0, false},
        {"a reader that fails after atoms and operators", true, good + "FAIL\n", 0, false},
        {"a reader that fails after it finished", true, good, 0, true},
    };
    for (const char* sample : {"water.qnr", "rock_salt.qnr"}) {
        OpenSample(sample);
        const std::string before = Saved("before.qnr");
        const Surroundings surroundings;
        for (const Case& c : cases) {
            const std::string what = std::string(sample) + ": " + c.name;
            MadeUpReaderSlot slot(0);
            const ImportReaderEntry made_up = import_readers[0];
            if (c.fails_after_finishing)
                import_readers[0].read = &FailAfterFinishing;
            script.Options(c.options);
            if (c.options)
                script.File(c.file == "-" ? std::string()
                                          : c.file == "?" ? dir.File("missing.inp") : dir.Write("in.inp", c.file));
            if (c.answer)
                recorder.Answer(c.answer);
            EXPECT_FALSE(ImportKeepingModel([] { return ImportStructureFile(0); })) << what;
            import_readers[0] = made_up;
            EXPECT_EQ(Saved("after.qnr"), before) << what;
            surroundings.ExpectSame(what);
            recorder.Clear();
        }
    }
}

// What escapes a reader is told once, with the file, and the import ends
// as a failed one: the model and everything around it stay as they were.
TEST_F(ImportCommand, AnExceptionFromAReaderIsToldAndChangesNothing)
{
    const struct {
        const char* name;
        bool (*reader)();
        const char* reason;
    } cases[] = {
        {"bad_alloc after the model was replaced", OutOfMemoryAfterFinishing, "not enough memory"},
        {"runtime_error at once", ThrowAtOnce, "no cell before the atoms"},
    };
    OpenSample("water.qnr");
    const std::string before = Saved("before.qnr");
    const Surroundings surroundings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MadeUpReaderSlot slot(0);
        const ImportReaderEntry made_up = import_readers[0];
        import_readers[0].read = c.reader;
        const std::string file = dir.Write("in.inp", "TITLE new\n");
        script.Options(true).File(file);
        EXPECT_FALSE(ImportKeepingModel([] { return ImportStructureFile(0); }));
        import_readers[0] = made_up;
        // (The half-finished import's own warnings may come before.)
        std::vector<std::string> errors;
        for (const std::string& line : recorder.Shown())
            if (line.rfind("[Error]", 0) == 0)
                errors.push_back(line);
        EXPECT_EQ(errors, std::vector<std::string>{"[Error] Reading " + file + " failed: " + c.reason})
            << recorder.All();
        EXPECT_EQ(Saved("after.qnr"), before);
        surroundings.ExpectSame(c.name);
        recorder.Clear();
    }
}

// A file that names a group the space-group builder refuses: the refusal
// is told, nothing is imported (a model without the group is not the
// file's), and the model stays as it was, the symbol the builder was
// given not left in it as its Hall symbol, nor its kind as the model's
// symbol kind.
TEST_F(ImportCommand, AGroupTheBuilderRefusesIsToldAndLeavesNoTrace)
{
    const struct {
        const char* name;
        const char* records;
        const char* tried;
        const char* reason;
    } cases[] = {
        {"an unknown H-M symbol", "CELL 3 4 5 90 90 90\nSPGR Q 21\n", "Q 21",
         "Space-group symbol not found in Int. Tables list"},
        {"a monoclinic group whose cell does not close", "CELL 3 4 5 70 90 150\nNUMBER 14\nSYSTEM 2\n", "14",
         "give no real cell in space group 14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSample("water.qnr");
        const std::string before = Saved("before.qnr");
        const int kind = space_group_symbol_kind;
        MadeUpReaderSlot slot(0);
        script.File(dir.Write("in.inp", std::string("TITLE new\n") + c.records + "ATOM C1 0.1 0.2 0.3\n"));
        EXPECT_FALSE(ImportKeepingModel([] { return ImportStructureFile(0); }));
        EXPECT_EQ(Saved("after.qnr"), before);
        EXPECT_TRUE(recorder.Saw("Space-group assignment failed")) << recorder.All();
        EXPECT_TRUE(recorder.Saw(c.reason)) << recorder.All();
        EXPECT_NE(std::string(space_group_hall), c.tried);
        EXPECT_EQ(space_group_symbol_kind, kind);
        recorder.Clear();
    }
}

TEST_F(ImportCommand, AnImportThatSucceedsBecomesTheDocument)
{
    OpenSample("water.qnr");
    ASSERT_GT(observed_frequency_count + input_atom_count, 0);
    MadeUpReaderSlot slot(0);
    const std::string file = dir.Write("ice.inp", "TITLE ice\nCELL 4.5 4.5 7.3 90 90 120\nNUMBER 1\n"
                                                  "ATOM O1 0.33 0.67 0.06\nATOM H1 0.33 0.67 0.2\n");
    script.File(file);
    ASSERT_TRUE(ImportKeepingModel([] { return ImportStructureFile(0); })) << recorder.All();
    AdoptImportedModel(false);
    EXPECT_EQ(current_file_path, dir.File("ice.qnr"));
    EXPECT_EQ(current_file_name, "ice.qnr");
    EXPECT_EQ(data_folder, dir.path());
    EXPECT_EQ(data_folder_string, dir.path());
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(cartesian_force_mode, 0);
    EXPECT_TRUE(cartesian_force_file.empty());
    EXPECT_EQ(observed_frequency_count, 0);
    EXPECT_EQ(model_title, "ice");
    ASSERT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[0].type, 8);
    EXPECT_EQ(crystal_system, 6);   // from the cell
    // Saved and read back, the model is the imported one.
    EXPECT_NEAR(cell_gamma, 120 * M_PI / 180, 1e-9);
    const std::string saved = dir.File("saved.qnr");
    recorder.Answer(wxNO);   // keep the element types the import brought
    ASSERT_TRUE(WriteDataFile(saved));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(saved));
    EXPECT_EQ(model_title, "ice");
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_NEAR(cell_gamma, 120 * M_PI / 180, 1e-6);   // as the file writes it
}

// Three equal oblique angles make a rhombohedral cell only on three equal
// edges: a triclinic group on unequal edges opens without a word, while a
// rhombohedral group on a rhombohedral cell is still offered the turn of
// its 3-fold axis, and a triclinic group there still told of the mismatch.
TEST_F(ImportCommand, OnlyARhombohedralCellIsToldOfItsAxes)
{
    const char* const turn = "[] Rhombohedral structures using the primitive cell must be rotated to bring the 3-fold "
                             "axis parallel to c - do you want to set this rotation?";
    const struct {
        const char* name;
        const char* records;
        int system;
        std::vector<std::string> shown;
    } cases[] = {
        {"P -1 on unequal edges", "CELL 5 6 7 100 100 100\nSPGR P -1\n", 1, {}},
        {"R -3 c on a rhombohedral cell", "CELL 5.5 5.5 5.5 55.3 55.3 55.3\nSPGR R -3 c\n", 4,
         {"[] Structures in this space group should be rotated 30 degrees on z for proper symmetry analysis - do you "
          "want to set this rotation?",
          turn}},
        {"P 1 on a rhombohedral cell", "CELL 5 5 5 100 100 100\nHALL P 1\n", 4,
         {"[Warning] Warning: space group does not match axis type", turn}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSample("water.qnr");
        MadeUpReaderSlot slot(0);
        recorder.SetDefaultAnswer(wxCANCEL);
        script.File(dir.Write("in.inp", std::string("TITLE cell\n") + c.records + "ATOM C1 0.1 0.2 0.3\n"));
        ASSERT_TRUE(ImportKeepingModel([] { return ImportStructureFile(0); })) << recorder.All();
        AdoptImportedModel(false);
        EXPECT_EQ(recorder.Shown(), c.shown);
        EXPECT_EQ(crystal_system, c.system);
        EXPECT_EQ(rhombohedral_axes, c.system == 4 ? 1 : 0);
        recorder.Clear();
    }
}

TEST_F(ImportCommand, TheStartUpRoadAlsoStartsTheRunSettingsOver)
{
    OpenSample("water.qnr");
    calc_type = 1;
    genat_count = 5;
    show_ped_curves = 1;
    for (int& count : ped_curve_fcon_counts)
        count = 2;
    MadeUpReaderSlot slot(0);
    const std::string file = dir.Write("x.INP", "MOLECULE\nATOM O 0 0 0\n");
    ASSERT_TRUE(ImportKeepingModel([&] { return ImportFileByExtension(".INP", file); }));
    EXPECT_TRUE(script.asked.empty());
    AdoptImportedModel(true);
    EXPECT_EQ(calc_type, 0);
    EXPECT_EQ(genat_count, 0);
    EXPECT_EQ(show_ped_curves, 0);
    for (int count : ped_curve_fcon_counts)
        EXPECT_EQ(count, 0);
    EXPECT_EQ(ped_fcons_changed, 1);
    EXPECT_EQ(current_file_path, dir.File("x.qnr"));
}

// A SIESTA import is one: a force file that ends early undoes the
// structure too, and the .car file beside it stays as it was.
TEST_F(ImportCommand, ASiestaImportWhoseForceStepFailsChangesNothing)
{
    EXPECT_EQ(FailedSiestaImport("10.2 0 0\n3 9 0\n1 2 8\n1\n1 14 0 0 0\n",
                                 "Force constants matrix\n1 0 0\n1 0 0\n0 1 0\n", "failed force step"),
              "[Error] Error reading line 5 - line 5 of " + dir.File("si.FC") +
                  ": the file ends before the forces on atom 1 of displacement 2-\n");
}

// With no model open (the start window) an import needs no copy: it runs
// whatever the run folder, and one that fails after it replaced the
// model leaves no model, with the settings of the started program.
TEST_F(ImportCommand, AFailedImportWithNoModelOpenLeavesNone)
{
    KeepProgramSettings(saved_);
    KeepSymmetry(saved_);
    saved_.Keep(current_file_path, model_title);
    ClearModelForLoad();
    data_state = 0;
    SpectraPlotParams.ir_line_width = 33.5;   // a setting of the started program
    starting_model_settings = TakeModelSettings();
    ScopedRunFolder run(dir.File("gone"));
    MadeUpReaderSlot slot(0);
    const ImportReaderEntry made_up = import_readers[0];
    import_readers[0].read = &FailAfterFinishing;
    script.Options(true).File(dir.Write("in.inp", "TITLE new\nCELL 3 3 3 90 90 90\nATOM C1 0 0 0\n"));
    SpectraPlotParams.ir_line_width = 12.0;   // as a reader's settings would change it
    EXPECT_FALSE(ImportKeepingModel([] { return ImportStructureFile(0); }));
    import_readers[0] = made_up;
    // (The half-finished import's own warnings may come.)
    for (const ReportRecorder::Entry& e : recorder.entries)
        EXPECT_NE(e.caption, "Error") << e.text;
    EXPECT_EQ(SpectraPlotParams.ir_line_width, 33.5);
    EXPECT_EQ(model_title, "");
    EXPECT_EQ(input_atom_count, 0);
    EXPECT_EQ(jsymop, 0);
    EXPECT_EQ(atom_type_count, 102);
    EXPECT_EQ(data_state, 0);
}

// A file whose numbers each read but give a model with a number no data
// file keeps (the model could never be saved) is refused with the file and
// the record, and the open model stays as it was; the same file with the
// number in range imports. (A field that holds such a number is refused
// where it stands.)
TEST_F(ImportCommand, AModelThatNoDataFileKeepsIsRefused)
{
    const std::string shelx = "TITL t\nCELL 0.7 5 5 5 90 90 90\nLATT 1\nSFAC C\nFVAR 1.0 0.3 ";
    const struct {
        const char* name;
        int format;
        std::string refused;    // the file, with the number no data file keeps
        std::string imported;   // the same file with the number in range
        const char* record;     // the writer's refusal
    } cases[] = {
        {"FreeForm coordinate times its factor", 0, "FACTOR 1e6\n0 2000000 1 1\n", "FACTOR 1e6\n0 0.02 1 1\n",
         "the ATOM record holds 2e+12, outside -1e12 to 1e12"},
        {"SHELX coordinate of a free variable", 2, shelx + "1e12\nC1 1 25.0 0.2 0.3\nEND\n",
         shelx + "0.5\nC1 1 25.0 0.2 0.3\nEND\n", "the ATOM record holds -5e+12, outside -1e12 to 1e12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSample("water.qnr");
        const std::string before = Saved("before.qnr");
        const Surroundings surroundings;
        const std::string file = dir.Write("huge.in", c.refused);
        script.Options(true).File(file).DataSet(1);
        const int format = c.format;
        EXPECT_FALSE(ImportKeepingModel([format] { return ImportStructureFile(format); }));
        std::vector<std::string> errors;
        for (const std::string& line : recorder.Shown())
            if (line.rfind("[Error]", 0) == 0)
                errors.push_back(line);
        EXPECT_EQ(errors, std::vector<std::string>{"[Error] File not imported: " + file +
                                                   " gives a model that no data file keeps: " + c.record})
            << recorder.All();
        EXPECT_EQ(Saved("after.qnr"), before);
        surroundings.ExpectSame(c.name);
        recorder.Clear();

        script.Options(true).File(dir.Write("in_range.in", c.imported)).DataSet(1);
        EXPECT_TRUE(ImportKeepingModel([format] { return ImportStructureFile(format); })) << recorder.All();
        recorder.Clear();
    }
}

// The refusal comes before the import counts: the force file a SIESTA
// import writes beside its files does not replace the one there.
TEST_F(ImportCommand, ARefusedModelLeavesTheForceFileBesideItAlone)
{
    // A position that reads, along an axis too short for it.
    const std::string told =
        FailedSiestaImport("0.5 0 0\n3 9 0\n1 2 8\n1\n1 14 9e11 0 0\n",
                           "Force constants matrix\n1 0 0\n1 0 0\n0 1 0\n0 1 0\n0 0 1\n0 0 1\n", "refused model");
    EXPECT_NE(told.find("gives a model that no data file keeps: the ATOM record holds"), std::string::npos) << told;
}
