// Import through the program's windows: File > Import File and the start
// window's Import button ask for the format, the options and the file in
// their dialogs, and a file named on the command line is imported by its
// extension. With a model open, every way an import ends without a model
// leaves the window, the document, the recent list and the results as they
// were; a successful import becomes the document. (A file that cannot be
// opened is not offered by the toolkit's chooser; the core tests take that
// way.)
#include "program_run_fixture.h"

#include "app/calculate_command.h"
#include "app/document_commands.h"
#include "app/main_frame.h"
#include "base/app_globals.h"
#include "symmetry/state.h"
#include "document/data_file.h"
#include "import/import_asker.h"
#include "import/import_chooser_dialog.h"
#include "import/import_dialogs_gui.h"
#include "import/import_formats.h"
#include "import/import_state.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "support/made_up_reader.h"
#include "support/modal_script.h"

#include <wx/frame.h>

#include <fstream>
#include <sys/stat.h>

namespace {

// These captions double as the keys a ModalScript matches dialogs by and as the entries its trail
// is compared with, so they must equal the window titles exactly: "Import a File" is the format
// chooser, "Import File" the options. The save question stands in the recorder's form, caption in
// brackets and then the text, and names water.qnr, so it fits only while that document is open.
const char kChooser[] = "Import a File";
const char kOptions[] = "Import File";
const char kFileDialog[] = "Import FreeForm (.INP) File";
const char kDataSets[] = "Data Sets in Import File";
const char kSaveQuestion[] = "[Save changes to file:] Save changes to file: water.qnr?";

// ProcessEvent handles the event before it returns, so the dialogs the command opens run inside
// this call. The script and the recorder's answers therefore have to be in place beforehand.
void SendMenu(wxWindow* window, int id)
{
    wxCommandEvent ev(wxEVT_MENU, id);
    ev.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(ev);
}

// Chooses list position 0 (the made-up reader sits in format 0's slot).
DialogAction ChooseFirstFormat()
{
    // The selection comes before the click because OK closes the dialog with whatever is chosen at
    // that moment.
    return [](wxDialog& d) {
        SelectChoiceItem(&d, ID_IMPORT_FORMAT_CHOICE, 0);
        ClickButton(&d, wxID_OK);
    };
}

// Each test starts with the start window up and no document. OpenWater adds an open, changed model
// for those that need one; the tests of the start window and the command line leave it out and
// rely on main_frame being null until an import succeeds.
class ImportRun : public ProgramRunFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function leaves only that function; this macro makes
        // SetUp stop as well rather than go on with half a program.
        ASSERT_NO_FATAL_FAILURE(ProgramRunFixture::SetUp());
        // These are globals that outlive a test in the same process, so a document left by an
        // earlier test is cleared before the program starts.
        current_file_name.clear();
        current_file_path.clear();
        data_modified = false;
        data_state = 0;
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        InstallImportDialogs();
        PumpEvents();
        // Both forms of the data folder point at the test's own directory, which is the value the
        // cancelled imports must leave in data_folder.
        data_folder = data_folder_string = dir_.path();
    }
    void TearDown() override
    {
        // The asker is global too, so it is taken out before the base fixture tears the program
        // down, and the next test does not meet this one's.
        SetImportAsker(nullptr);
        ProgramRunFixture::TearDown();
    }

    // The water sample opened as the user's document, changed, with results
    // and an atoms window.
    void OpenWater()
    {
        const std::string path = dir_.File("water.qnr");
        // The sample is copied so that nothing is written beside the original. The unnamed stream
        // is destroyed at the end of this statement, which flushes and closes the copy before it
        // is opened below.
        std::ofstream(path, std::ios::binary) << ReadWholeFile(SourcePath("data/samples/water.qnr"));
        ReportRecorder quiet;
        FileIdentity read;
        // The identity filled in by the opening is handed on to SetCurrentDocument, so the two
        // calls must stay in this order.
        ASSERT_TRUE(OpenDataFileByName(path, &read));
        SetCurrentDocument(path, read);
        file_history.AddFileToHistory(wxString::FromUTF8(path));
        data_state = 1;
        RebuildMainWindow();
        PumpEvents();
        // The edit exists only in memory. It makes the import ask about saving, and since the
        // title is part of the saved bytes, a model reread from disk would differ from the one
        // compared with.
        model_title += " (edited)";
        data_modified = true;
        results_valid = 1;
        // This stands in for a results window. The main frame is its parent and so destroys it;
        // the tests only compare the pointer.
        atoms_frame = new wxFrame(main_frame, wxID_ANY, "Queltan Atoms Window");
        atoms_frame->Show();
        PumpEvents();
    }

    // Whole files are compared instead of single fields, so a change anywhere in what is saved
    // shows up. EXPECT is used because a function that returns a value cannot contain a fatal
    // assertion.
    std::string SavedModel(const std::string& name)
    {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteDataFile(path));
        return ReadWholeFile(path);
    }
};

} // namespace

// The cases run one after another on the same open document without a reset, so something one case
// spoils is also seen by those after it.
TEST_F(ImportRun, EveryWayToEndWithoutAModelKeepsTheOpenDocument)
{
    ASSERT_NO_FATAL_FAILURE(OpenWater());
    MadeUpReaderSlot slot(0);
    const std::string before = SavedModel("before.qnr");
    const std::string path = current_file_path;
    const wxString title = main_frame->GetTitle();
    // Kept to check that the very same window is still open afterwards.
    const wxFrame* atoms = atoms_frame;
    // With FAIL appended, this text lets the reader take in a cell, an operator and an atom before
    // it gives up, so there is a partly built model to throw away.
    const std::string good = "TITLE new\nCELL 3 3 3 90 90 90\nSYMM -x,-y,-z\nATOM C1 0 0 0\n";
    const std::string two_sets = "DATA phase A\nATOM C1 0 0 0\nDATA phase B\nATOM C2 0 0 0\n";
    struct Case {
        const char* name;
        // The recorder is passed along with the script because a case may have to queue an answer
        // to a message box as well as actions for dialogs.
        std::function<void(ModalScript&, ReportRecorder&)> script;
        Lines trail;
    } cases[] = {
        {"Cancel in the format chooser", [](ModalScript& s, ReportRecorder&) { s.On(kChooser, Press(wxID_CANCEL)); },
         {kChooser}},
        {"Cancel in the options",
         [](ModalScript& s, ReportRecorder&) {
             s.On(kChooser, ChooseFirstFormat());
             s.On(kOptions, Press(wxID_CANCEL));
         },
         {kChooser, kSaveQuestion, kOptions}},
        {"Cancel in the file chooser",
         [](ModalScript& s, ReportRecorder&) {
             s.On(kChooser, ChooseFirstFormat());
             s.On(kOptions, Press(wxID_OK));
             s.Answer(kFileDialog, wxID_CANCEL);
         },
         {kChooser, kSaveQuestion, kOptions, kFileDialog}},
        {"Cancel in the data-set list",
         [&](ModalScript& s, ReportRecorder&) {
             s.On(kChooser, ChooseFirstFormat());
             s.On(kOptions, Press(wxID_OK));
             // The file is written while the script is being set up, so it exists before the menu
             // command is sent.
             s.Answer(kFileDialog, wxID_OK, GivePath(dir_.Write("sets.inp", two_sets)));
             s.On(kDataSets, Press(wxID_CANCEL));
         },
         {kChooser, kSaveQuestion, kOptions, kFileDialog, kDataSets}},
        {"Cancel in a question of the reader",
         [&](ModalScript& s, ReportRecorder& r) {
             s.On(kChooser, ChooseFirstFormat());
             s.On(kOptions, Press(wxID_OK));
             s.Answer(kFileDialog, wxID_OK, GivePath(dir_.Write("ask.inp", "ATOM C1 0 0 0\nASK go on?\n")));
             // This answer is queued behind the wxNO the loop gives first: No goes to the save
             // question, Cancel to the reader's "go on?".
             r.Answer(wxCANCEL);
         },
         {kChooser, kSaveQuestion, kOptions, kFileDialog, "[Message] go on?"}},
        {"a reader that fails after atoms and operators",
         [&](ModalScript& s, ReportRecorder&) {
             s.On(kChooser, ChooseFirstFormat());
             s.On(kOptions, Press(wxID_OK));
             s.Answer(kFileDialog, wxID_OK, GivePath(dir_.Write("fail.inp", good + "FAIL\n")));
         },
         {kChooser, kSaveQuestion, kOptions, kFileDialog}},
    };
    for (const Case& c : cases) {
        ReportRecorder rec;
        {
            ModalScript script(&rec);
            // The save question comes after a format is chosen and before the options. A trail of
            // one entry ends in the chooser, so no answer is queued there; one left over could be
            // taken by a later question.
            if (c.trail.size() > 1)
                rec.Answer(wxNO);   // the changed model is not saved first
            c.script(script, rec);
            SendMenu(main_frame, ID_MAIN_IMPORT);
            PumpEvents();
            EXPECT_EQ(script.Trail(), c.trail) << c.name;
        }
        // The bytes cover the model; the checks below cover what the file does not hold: the path,
        // title, recent list, folder, flags and results window.
        EXPECT_EQ(SavedModel("after.qnr"), before) << c.name;
        EXPECT_EQ(current_file_path, path) << c.name;
        EXPECT_EQ(main_frame->GetTitle(), title) << c.name;
        EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), path) << c.name;
        // Still one entry, so the file that failed to import was not added either.
        EXPECT_EQ(file_history.GetCount(), 1u) << c.name;
        EXPECT_EQ(data_folder, dir_.path()) << c.name;
        EXPECT_TRUE(data_modified) << c.name;
        EXPECT_EQ(results_valid, 1) << c.name;
        EXPECT_EQ(atoms_frame, atoms) << c.name;
    }
}

TEST_F(ImportRun, AnImportedFileBecomesTheDocument)
{
    ASSERT_NO_FATAL_FAILURE(OpenWater());
    MadeUpReaderSlot slot(0);
    // The two sets differ in title and number of atoms, two against one, so the checks below can
    // tell which was read.
    const std::string file = dir_.Write("quartz.inp", "DATA alpha\nTITLE alpha quartz\nCELL 4.913 4.913 5.405 90 90 120\n"
                                                      "NUMBER 154\nATOM Si1 0.4697 0 0\nATOM O1 0.4135 0.2669 0.1191\n"
                                                      "DATA beta\nTITLE beta quartz\nATOM Si1 0.5 0 0\n");
    ReportRecorder rec;
    // Queued answers are used before the default, so No meets the save question, which comes
    // first, and OK meets whatever follows.
    rec.Answer(wxNO);             // the changed model is not saved first
    rec.SetDefaultAnswer(wxOK);   // the setting checks may offer a rotation
    {
        ModalScript script(&rec);
        script.On(kChooser, ChooseFirstFormat());
        script.On(kOptions, [](wxDialog& d) {
            SelectRadioItem(&d, 8220, 1);   // the symbol
            ClickButton(&d, wxID_OK);
        });
        script.Answer(kFileDialog, wxID_OK, GivePath(file));
        script.On(kDataSets, [](wxDialog& d) {
            SelectListItem(&d, 18464, 0);
            ClickButton(&d, wxID_OK);
        });
        SendMenu(main_frame, ID_MAIN_IMPORT);
        PumpEvents();
    }
    // The document takes the import file's folder and stem with the data file's extension:
    // quartz.inp becomes quartz.qnr. It counts as modified, since the model has yet to be saved
    // under that name.
    const std::string document = dir_.File("quartz.qnr");
    EXPECT_EQ(current_file_path, document);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [quartz.qnr]");
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), document);
    EXPECT_EQ(model_title, "alpha quartz");
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_EQ(space_group_number, 154);
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(atoms_frame, nullptr);   // the results of the old model are gone
    EXPECT_EQ(data_state, 1);
    EXPECT_EQ(import_list_choice, 0);
}

namespace {

// Rock salt, written to name (below the test's folder), imported with the
// start window's Import button and format position 3.
void ImportSaltFromTheStartWindow(const TempDir& dir, const std::string& name)
{
    const std::string file = dir.Write(name, "CELL 5.64 5.64 5.64 90 90 90\nNUMBER 225\nATOM Na1 0 0 0\n"
                                              "ATOM Cl1 0.5 0.5 0.5\n");
    // The format is set on the control itself, so no format chooser is scripted. SetSelection
    // sends no event, which leaves the button's handler to find the choice when it is clicked. The
    // text is in the made-up reader's keywords, so the caller must have put that reader in slot 3.
    init_frame->panel->import_choice->SetSelection(3);
    ReportRecorder rec;
    rec.SetDefaultAnswer(wxOK);
    ModalScript script(&rec);
    script.On(kOptions, Press(wxID_OK));
    // The caption is that of format 3, although the made-up reader does the reading.
    script.Answer("Import CIF File", wxID_OK, GivePath(file));
    ClickButton(init_frame, ID_START_IMPORT_BUTTON);
    PumpEvents();
}

} // namespace

TEST_F(ImportRun, TheStartWindowImportsTheFormatChosenBesideItsButton)
{
    MadeUpReaderSlot slot(3);
    ImportSaltFromTheStartWindow(dir_, "salt.cif");
    // The import has to create the main window; the assertion stops the test before a null pointer
    // is used.
    ASSERT_NE(main_frame, nullptr);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [salt.qnr]");
    EXPECT_EQ(space_group_number, 225);
}

// An import file in a folder whose name is not ASCII: the chooser gives
// the system's name, and the document, its folder, the title and the recent
// files name the data file beside it.
TEST_F(ImportRun, AFileInAFolderBeyondAsciiImportsThroughTheChooser)
{
    MadeUpReaderSlot slot(3);
    const std::string folder = dir_.File("\xe6\x95\xb0\xe6\x8d\xae");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // The literal is split after \xb6 because a hex escape takes in as many hex digits as follow,
    // and the b and e of "bel" are hex digits.
    ImportSaltFromTheStartWindow(dir_, "\xe6\x95\xb0\xe6\x8d\xae/M\xc3\xb6" "bel.cif");
    ASSERT_NE(main_frame, nullptr);
    const std::string document = folder + "/M\xc3\xb6" "bel.qnr";
    EXPECT_EQ(current_file_path, document);
    EXPECT_EQ(data_folder, folder);
    // Both sides are built from UTF-8 explicitly, so the comparison does not hang on the locale's
    // conversion.
    EXPECT_EQ(main_frame->GetTitle(), wxString::FromUTF8("QUELTAN [M\xc3\xb6" "bel.qnr]"));
    EXPECT_EQ(file_history.GetHistoryFile(0), wxString::FromUTF8(document));
    EXPECT_EQ(space_group_number, 225);
}

TEST_F(ImportRun, AFileOnTheCommandLineIsImportedByItsExtension)
{
    MadeUpReaderSlot slot(0);
    const std::string file = dir_.Write("benzene.inp", "MOLECULE\nTITLE benzene\nATOM C1 1.39 0 0\nATOM C2 0.695 1.204 0\n");
    ReportRecorder rec;
    rec.SetDefaultAnswer(wxOK);
    // The list is laid out like a command line, program first and file second. No dialogs are
    // scripted: .inp alone leads to format 0, where the made-up reader sits.
    OpenCommandLineFile({ProgramDir() + "/app_gui_tests", file});
    PumpEvents();
    ASSERT_NE(main_frame, nullptr);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [benzene.qnr]");
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), dir_.File("benzene.qnr"));
    EXPECT_EQ(model_title, "benzene");
    EXPECT_EQ(jsymop, 5);
    EXPECT_EQ(data_state, 1);
}

TEST_F(ImportRun, ACommandLineFileThatImportsNothingLeavesTheStartWindow)
{
    MadeUpReaderSlot slot(3);
    // Taken before the first case and compared after each, so a file left open by a failed import
    // is noticed.
    const int descriptors = OpenFileDescriptorCount();
    // A null message means that nothing at all may be reported, not that the report is ignored.
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {dir_.File("missing.cif"), "Import file open failed"},
        {dir_.Write("run.mot", "QLTWIN1\n"), nullptr},
        {dir_.Write("bad.cif", "ATOM C1 0 0 0\nFAIL\n"), nullptr},
    };
    for (const Case& c : cases) {
        ReportRecorder rec;
        OpenCommandLineFile({ProgramDir() + "/app_gui_tests", c.path});
        PumpEvents();
        EXPECT_EQ(main_frame, nullptr) << c.path;
        EXPECT_EQ(file_history.GetCount(), 0u) << c.path;
        EXPECT_EQ(data_state, 0) << c.path;
        EXPECT_EQ(OpenFileDescriptorCount(), descriptors) << c.path;
        if (c.message)
            EXPECT_TRUE(rec.Saw(c.message)) << rec.All();
        else
            EXPECT_TRUE(rec.entries.empty()) << rec.All();
    }
}

TEST_F(ImportRun, FileImportReadsCifAndPdbFiles)
{
    ASSERT_NO_FATAL_FAILURE(OpenWater());
    // No made-up reader is installed here, so the program's own readers do the work. The second
    // set gives its space group by symbol only: 'F m -3 m' has to be turned into number 225, where
    // the first states 154 outright.
    const std::string cif = dir_.Write(
        "phases.cif", "data_quartz\n_cell_length_a 4.913\n_cell_length_b 4.913\n_cell_length_c 5.405\n"
                      "_cell_angle_gamma 120\n_symmetry_Int_Tables_number 154\nloop_\n_atom_site_label\n"
                      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nSi1 0.4697 0 0\n"
                      "data_salt\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
                      "_symmetry_space_group_name_H-M 'F m -3 m'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nNa1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n");
    {
        ReportRecorder rec;
        rec.Answer(wxNO);             // the changed model is not saved first
        rec.SetDefaultAnswer(wxOK);   // the setting checks may offer a rotation
        ModalScript script(&rec);
        script.On(kChooser, [](wxDialog& d) {
            SelectChoiceItem(&d, ID_IMPORT_FORMAT_CHOICE, 3);
            ClickButton(&d, wxID_OK);
        });
        script.On(kOptions, [](wxDialog& d) {
            SelectRadioItem(&d, 8220, 1);   // the symbol
            ClickButton(&d, wxID_OK);
        });
        script.Answer("Import CIF File", wxID_OK, GivePath(cif));
        script.On(kDataSets, [](wxDialog& d) {
            // The picture is taken while the list is still open, before the click closes it.
            SaveWholeScreen("import_cif_data_sets");
            // Item 1 is the second set, hence the title "salt", two atoms and a cell edge of 5.64
            // below.
            SelectListItem(&d, 18464, 1);
            ClickButton(&d, wxID_OK);
        });
        SendMenu(main_frame, ID_MAIN_IMPORT);
        PumpEvents();
        EXPECT_EQ(script.Trail(), (Lines{kChooser, kSaveQuestion, kOptions, "Import CIF File", kDataSets}));
    }
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [phases.qnr]");
    EXPECT_EQ(model_title, "salt");
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_EQ(space_group_number, 225);
    EXPECT_NEAR(cell_a, 5.64, 1e-12);

    // PDB records are read by column, so the padding inside these strings matters. P 1 21 1 is
    // space group 4, and the SCALE rows agree with the cell: 1 / 9.609 = 0.104069.
    const std::string pdb = dir_.Write(
        "5e5z.pdb", "HEADER    DE NOVO PROTEIN                         09-OCT-15   5E5Z              \n"
                    "CRYST1    9.643    9.609   19.029  90.00 101.22  90.00 P 1 21 1      2          \n"
                    "SCALE1      0.103702  0.000000  0.020579        0.00000                         \n"
                    "SCALE2      0.000000  0.104069  0.000000        0.00000                         \n"
                    "SCALE3      0.000000  0.000000  0.053567        0.00000                         \n"
                    "ATOM      1  N   LEU A   1       6.078  -0.306  -5.753  1.00  0.00           N  \n"
                    "ATOM      2  CA  LEU A   1       5.166  -0.026  -4.647  1.00  2.42           C  \n");
    {
        ReportRecorder rec;
        // The order matters: No goes to the save question about the imported salt, Yes to the
        // offer to return to fractional coordinates, and the default to anything after that.
        rec.Answer(wxNO);    // the imported model is not saved first
        rec.Answer(wxYES);   // back to the crystal
        rec.SetDefaultAnswer(wxOK);
        ModalScript script(&rec);
        script.On(kChooser, [](wxDialog& d) {
            SelectChoiceItem(&d, ID_IMPORT_FORMAT_CHOICE, 16);
            ClickButton(&d, wxID_OK);
        });
        script.On(kOptions, Press(wxID_OK));
        script.Answer("Import PDB File", wxID_OK, GivePath(pdb));
        SendMenu(main_frame, ID_MAIN_IMPORT);
        PumpEvents();
        EXPECT_TRUE(rec.Saw("Convert back to crystal (fractional) coordinates?")) << rec.All();
    }
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [5e5z.qnr]");
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_EQ(space_group_number, 4);
    EXPECT_NEAR(cell_b, 9.609, 1e-3);
    const std::string saved = SavedModel("5e5z_saved.qnr");
    // The search is case-sensitive, so the lower-case name of the file cannot satisfy it; the
    // upper-case code comes from the HEADER record.
    EXPECT_NE(saved.find("5E5Z"), std::string::npos);
}
