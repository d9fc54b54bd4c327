// The main window and the document commands, driven under the X server: a
// sample is opened from the start window, saved under another name, closed,
// opened again from the recent-file list, and the program is left; with the
// menus' rules, the save question, New, Import, failed reads and saves,
// and the settings-file commands on the way.
#include "program_run_fixture.h"

#include "app/app_gui_globals_gui.h"
#include "app/calculate_command.h"
#include "app/document_commands.h"
#include "app/init_frame.h"
#include "app/main_frame.h"
#include "app/main_panel.h"
#include "base/app_globals.h"
#include "base/help_dialog.h"
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "engine/symmetry_coordinates.h"
#include "model/force_constant_vector.h"
#include "model/force_specs.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "platform/run_folder.h"
#include "run/calc_settings.h"
#include "run/results.h"
#include "spectra/settings/spectra_params.h"
#include "support/file_dialog_answer.h"
#include "support/gui_harness.h"
#include "support/legacy_decks.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path)
{
    struct stat s;
    return stat(path.c_str(), &s) == 0;
}

// Answers the confirmation dialog, noting its question.
class ConfirmAnswer : public wxExpectModalBase<Chelpdialog, ConfirmAnswer> {
public:
    ConfirmAnswer(int id, wxString* question) : id_(id), question_(question) {}

protected:
    int OnInvoked(Chelpdialog* dialog) const override
    {
        if (auto* text = wxDynamicCast(dialog->FindWindow(18462), wxStaticText))
            *question_ = text->GetLabel();
        return id_;
    }

private:
    int id_;
    wxString* question_;
};

void SendMenu(wxWindow* window, int id)
{
    wxCommandEvent ev(wxEVT_MENU, id);
    ev.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(ev);
}

// The check and enable state that the main window's rules give an item.
wxUpdateUIEvent UpdateOf(int id)
{
    wxUpdateUIEvent ev(id);
    ev.SetEventObject(main_frame);
    main_frame->GetEventHandler()->ProcessEvent(ev);
    return ev;
}

wxString PathLabel()
{
    wxWindow* label = main_frame && main_frame->control_panel
                          ? main_frame->control_panel->FindWindow(ID_PANEL_FILE_NAME)
                          : nullptr;
    return label ? label->GetLabel() : wxString("(none)");
}

class MainWindowRun : public ProgramRunFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramRunFixture::SetUp());
        current_file_name.clear();
        current_file_path.clear();
        data_modified = false;
        document_untitled = false;
        data_state = 0;
        for (int& g : main_window_geometry)
            g = 0;
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        PumpEvents();
        data_folder = data_folder_string = dir_.path();
        sample_ = SampleFile();
    }

    // The water sample when it is there, else a small water model of our own.
    std::string SampleFile()
    {
        std::string path = dir_.File("water.qnr");
        std::string sample = ReadWholeFile(SourcePath("data/samples/water.qnr"));
        if (!sample.empty()) {
            std::ofstream(path, std::ios::binary) << sample;
            return path;
        }
        ReportRecorder quiet;
        FreeObservedData();
        FreeForceConstantSpecs();
        model_title = "Water";
        EXPECT_TRUE(GrowArray(input_atoms, 0));
        input_atoms[0].label = "O1";
        input_atoms[0].type = 8;
        input_atoms[1].label = "H1";
        input_atoms[1].type = 1;
        input_atoms[1].y = 0.757;
        input_atoms[1].z = -0.586;
        input_atom_count = 2;
        EXPECT_TRUE(WriteDataFile(path));
        return path;
    }

    // File > Open of the start window, answered with path (empty: Cancel).
    void OpenFromStartWindow(const std::string& path, wxString* title = nullptr, wxString* wildcard = nullptr)
    {
        auto look = [&](wxFileDialog* d) {
            if (title)
                *title = d->GetMessage();
            if (wildcard)
                *wildcard = d->GetWildcard();
        };
        wxTEST_DIALOG(ClickButton(init_frame, ID_START_OPEN_BUTTON),
                      FileDialogAnswer(wxString::FromUTF8(path), look, path.empty() ? wxID_CANCEL : wxID_OK));
        PumpEvents();
    }

    std::string sample_;
};

TEST_F(MainWindowRun, OpenSaveAsCloseOpenRecentExit)
{
    ReportRecorder rec;

    // Open, cancelled: nothing happens.
    OpenFromStartWindow("");
    EXPECT_EQ(main_frame, nullptr);
    EXPECT_EQ(file_history.GetCount(), 0u);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();

    // A file that is not a data file is refused.
    std::string text_file = dir_.Write("MODEL.TXT", "Just some text\nwith two lines\n");
    OpenFromStartWindow(text_file);
    EXPECT_TRUE(rec.Saw("Not a valid .QNR file")) << rec.All();
    EXPECT_EQ(main_frame, nullptr);
    EXPECT_EQ(file_history.GetCount(), 0u);
    rec.Clear();

    // The sample opens into the main window.
    wxString dialog_title, dialog_wildcard;
    OpenFromStartWindow(sample_, &dialog_title, &dialog_wildcard);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_EQ(dialog_title, "Open a QUELTAN Data File");
    EXPECT_EQ(dialog_wildcard, "QUELTAN data files (*.qnr)|*.qnr;*.QNR|All files (*.*)|*");
    ASSERT_NE(main_frame, nullptr);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [water.qnr]");
    // The whole Control window shows, whatever the stored default size.
    ASSERT_NE(main_frame->control_panel, nullptr);
    EXPECT_GE(main_frame->GetClientSize().x, main_frame->control_panel->GetBestSize().x);
    EXPECT_GE(main_frame->GetClientSize().y, main_frame->control_panel->GetBestSize().y);
    EXPECT_EQ(main_frame->GetParent(), init_frame);
    EXPECT_TRUE(main_frame->IsShown());
    EXPECT_FALSE(init_frame->IsShown());
    EXPECT_EQ(Bytes(PathLabel()), sample_);
    EXPECT_FALSE(data_modified);
    EXPECT_EQ(data_state, 1);
    ASSERT_GE(file_history.GetCount(), 1u);
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), sample_);
    int atoms = input_atom_count;
    EXPECT_GT(atoms, 0);

    wxMenuBar* bar = main_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const char* titles[] = {"&File", "&Input", "&Forces", "&Settings", "&Window", "&Help"};
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), titles[i]);
    // Every command of the table can be found in the menus or on the panel.
    for (const MainCommand* c = main_commands; c->id != 0; ++c) {
        bool bound_only = c->id == ID_MEAN_SQUARE_WINDOW || c->id == ID_PANEL_IXS ||
                          c->id == ID_PANEL_ISOTOPES || c->id == ID_PANEL_MEAN_SQUARES || c->id == ID_PANEL_CARTESIAN ||
                          c->id == ID_PANEL_FORCE_LIST || c->id == ID_PANEL_LISTINGS ||
                          c->id == ID_PANEL_ATOM_PLOT || c->id == ID_PANEL_SPECTRA_PLOT ||
                          c->id == ID_PANEL_NRVS_PARAMETERS;
        if (!bound_only) {
            EXPECT_TRUE(bar->FindItem(c->id) || main_frame->FindWindow(c->id)) << c->id;
        }
    }
    WaitUntilDrawn(main_frame);
    SaveScreenshot(main_frame, "main_window_water");
    // The Cartesian settings button stands inside its group box, clear of
    // the frame's lower edge.
    {
        wxWindow* settings = main_frame->control_panel->FindWindow(ID_PANEL_CARTESIAN);
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(wxDynamicCast(settings->GetParent(), wxStaticBox));
        const wxRect button = settings->GetScreenRect(), box = settings->GetParent()->GetScreenRect();
        EXPECT_GE(button.GetLeft() - box.GetLeft(), 4);
        EXPECT_GE(box.GetBottom() - button.GetBottom(), 4);
    }

    // Save As under another name.
    std::string new_path = dir_.File("new.qnr");
    wxString save_title, save_wildcard, proposed;
    wxTEST_DIALOG(SendMenu(main_frame, ID_MAIN_SAVE_AS),
                  FileDialogAnswer(wxString::FromUTF8(new_path), [&](wxFileDialog* d) {
                      save_title = d->GetMessage();
                      save_wildcard = d->GetWildcard();
                      proposed = d->GetFilename();
                  }));
    EXPECT_EQ(save_title, "Save a QUELTAN Data File");
    EXPECT_EQ(save_wildcard, "QUELTAN data files (*.qnr)|*.qnr;*.QNR");
    EXPECT_EQ(proposed, "water.qnr");
    EXPECT_TRUE(Exists(new_path));
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [new.qnr]");
    EXPECT_EQ(Bytes(PathLabel()), new_path);
    EXPECT_EQ(current_file_path, new_path);
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), new_path);
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(1)), sample_);
    EXPECT_FALSE(data_modified);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();

    // Close with unsaved changes: Cancel keeps everything.
    data_modified = true;
    main_frame->SetSize(wxRect(40, 50, 820, 480));
    PumpEvents();
    rec.Answer(wxCANCEL);
    SendMenu(main_frame, ID_MAIN_CLOSE);
    PumpEvents();
    ASSERT_NE(main_frame, nullptr);
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].caption, "Save changes to file:");
    EXPECT_EQ(rec.entries[0].text, "Save changes to file: new.qnr?");
    EXPECT_EQ(rec.entries[0].style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
    EXPECT_NE(main_frame->recent_files_menu, nullptr);
    EXPECT_EQ(main_frame->recent_files_menu->GetMenuItemCount(), 2u);
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(data_state, 1);

    // No, asked once: it closes without saving; the placement is kept and
    // the start window returns.
    rec.Clear();
    rec.Answer(wxNO);
    SendMenu(main_frame, ID_MAIN_CLOSE);
    PumpEvents();
    EXPECT_EQ(main_frame, nullptr);
    EXPECT_EQ(rec.entries.size(), 1u) << rec.All();
    EXPECT_TRUE(init_frame->IsShown());
    EXPECT_EQ(data_state, 0);
    EXPECT_EQ(main_window_geometry[0], 40);
    EXPECT_EQ(main_window_geometry[1], 50);
    EXPECT_EQ(main_window_geometry[2], 820);
    EXPECT_EQ(main_window_geometry[3], 480);
    EXPECT_EQ(main_window_geometry[4], 0);

    // Open Recent File: the first entry is the saved copy.
    rec.Clear();
    SendMenu(init_frame, ID_RECENT_FILE_FIRST);
    PumpEvents();
    ASSERT_NE(main_frame, nullptr);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [new.qnr]");
    EXPECT_EQ(main_frame->GetPosition(), wxPoint(40, 50));
    EXPECT_EQ(current_file_path, new_path);
    EXPECT_EQ(input_atom_count, atoms);
    EXPECT_TRUE(data_modified);   // as after every Open Recent File
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), new_path);

    // Exit of an unmodified model: No keeps the program, Yes ends it
    // without a save question (a modified model: ExitRun below).
    data_modified = false;
    rec.Clear();
    rec.Answer(wxNO);
    SendMenu(main_frame, ID_MAIN_EXIT);
    PumpEvents();
    ASSERT_NE(init_frame, nullptr);
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].text, "Are you sure you want to quit QUELTAN? ");
    EXPECT_EQ(rec.entries[0].caption, "");
    rec.Clear();
    rec.Answer(wxYES);
    SendMenu(main_frame, ID_MAIN_EXIT);
    PumpEvents();
    EXPECT_EQ(init_frame, nullptr);
    EXPECT_EQ(main_frame, nullptr);
    EXPECT_EQ(rec.entries.size(), 1u) << rec.All();
}

TEST_F(MainWindowRun, MenuRulesFollowTheModel)
{
    ReportRecorder rec;
    OpenFromStartWindow(sample_);
    ASSERT_NE(main_frame, nullptr);
    struct Rule {
        int id;
        std::function<void(int)> set;
    };
    // Each check item follows its own count.
    const Rule rules[] = {
        {ID_BONDS, [](int n) { bond_specs.count = n; }},
        {ID_ANGLES, [](int n) { angle_specs.count = n; }},
        {ID_TAU_ANGLES, [](int n) { tau_specs.count = n; }},
        {ID_PSI_ANGLES, [](int n) { psi_specs.count = n; }},
        {ID_MANUAL_BONDS, [](int n) { manual_bond_specs.count = n; }},
        {ID_MANUAL_PSI_ANGLES, [](int n) { manual_psi_specs.count = n; }},
        {ID_UREY_BRADLEY, [](int n) { ub_polyhedra.count = n; }},
        {ID_AUTOMATIC_INTERACTIONS, [](int n) { interaction_specs.count = n; }},
        {ID_MANUAL_INTERACTIONS, [](int n) { manual_interaction_specs.count = n; }},
        {ID_OBSERVED, [](int n) { observed_frequency_count = n; }},
        {ID_INPUT_ATOMS, [](int n) { input_atoms.count = n; }},
    };
    ForceSpecSnapshot specs = ForceSpecSnapshot::Take();
    int atoms = input_atom_count;
    int observed = observed_frequency_count;
    for (const Rule& r : rules) {
        r.set(0);
        EXPECT_FALSE(UpdateOf(r.id).GetChecked()) << r.id;
        r.set(1);
        EXPECT_TRUE(UpdateOf(r.id).GetChecked()) << r.id;
        r.set(0);
    }
    specs.Restore();
    input_atoms.count = atoms;
    observed_frequency_count = observed;
    // Urey-Bradley follows the polyhedra, not the U-B bond constants.
    ub_polyhedra.count = 0;
    ub_bonds.count = 3;
    EXPECT_FALSE(UpdateOf(ID_UREY_BRADLEY).GetChecked());
    specs.Restore();

    // Window items: the Interactions Window is never enabled, the Control
    // Window has no rule; the output window follows its flag.
    EXPECT_TRUE(UpdateOf(ID_INTERACTIONS_WINDOW).GetSetEnabled());
    EXPECT_FALSE(UpdateOf(ID_INTERACTIONS_WINDOW).GetEnabled());
    EXPECT_FALSE(UpdateOf(ID_CONTROL_WINDOW).GetSetEnabled());
    EXPECT_FALSE(UpdateOf(ID_OUTPUT_WINDOW).GetEnabled());
    main_frame->output_window_open = true;
    EXPECT_TRUE(UpdateOf(ID_OUTPUT_WINDOW).GetEnabled());
    main_frame->output_window_open = false;
    EXPECT_FALSE(UpdateOf(ID_ATOMS_WINDOW).GetEnabled());
    EXPECT_FALSE(UpdateOf(ID_SPECTRUM_WINDOW).GetEnabled());
    // A command with nothing behind it yet does nothing.
    SendMenu(main_frame, ID_INTERACTIONS_WINDOW);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_FALSE(data_modified);
}

TEST_F(MainWindowRun, FailedReadsAndImportsKeepTheOpenModel)
{
    ReportRecorder rec;
    OpenFromStartWindow(sample_);
    ASSERT_NE(main_frame, nullptr);
    std::string title = model_title;
    int atoms = input_atom_count;
    data_modified = false;

    // A vanished recent file: reported, the model stays, the entry stays.
    std::string gone = dir_.File("gone.qnr");
    file_history.AddFileToHistory(wxString::FromUTF8(gone));
    SendMenu(main_frame, ID_RECENT_FILE_FIRST);
    PumpEvents();
    EXPECT_TRUE(rec.Saw("File open failed")) << rec.All();
    EXPECT_EQ(rec.entries[0].caption, "Error");
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), gone);
    EXPECT_EQ(model_title, title);
    EXPECT_EQ(input_atom_count, atoms);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [water.qnr]");
    EXPECT_EQ(current_file_path, sample_);

    // A damaged file through Open: the model stays.
    rec.Clear();
    std::string damaged = dir_.Write("damaged.qnr", "Title\nVERS 0.905000 \nATOM\n");
    wxTEST_DIALOG(SendMenu(main_frame, ID_MAIN_OPEN), FileDialogAnswer(wxString::FromUTF8(damaged)));
    PumpEvents();
    EXPECT_TRUE(rec.Saw("File read error: ")) << rec.All();
    EXPECT_EQ(model_title, title);
    EXPECT_EQ(input_atom_count, atoms);
    EXPECT_EQ(current_file_path, sample_);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [water.qnr]");

    // Import, cancelled in its file dialog (or failing): the model stays.
    rec.Clear();
    ImportFileOfFormat(0);
    PumpEvents();
    EXPECT_EQ(last_import_format_requested, 0);
    EXPECT_EQ(model_title, title);
    EXPECT_EQ(input_atom_count, atoms);
    EXPECT_EQ(current_file_path, sample_);
    EXPECT_FALSE(data_modified);
}

TEST_F(MainWindowRun, AFailedSaveIsNoSave)
{
    ReportRecorder rec;
    OpenFromStartWindow(sample_);
    ASSERT_NE(main_frame, nullptr);
    // The file's folder has gone away.
    current_file_path = dir_.File("gone/water.qnr");
    data_modified = true;
    SendMenu(main_frame, ID_MAIN_SAVE);
    EXPECT_FALSE(rec.entries.empty());
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), sample_);

    // The save question of New, Open, Open Recent and Import: a save that
    // fails stops the command as Cancel does; No goes on.
    rec.Clear();
    rec.Answer(wxYES);
    EXPECT_FALSE(AskSaveChangesBeforeModelCloses());
    rec.Answer(wxCANCEL);
    EXPECT_FALSE(AskSaveChangesBeforeModelCloses());
    rec.Answer(wxNO);
    EXPECT_TRUE(AskSaveChangesBeforeModelCloses());
    // The question in the caption and in the text, which no narrow box cuts.
    EXPECT_EQ(rec.entries[0].caption, "Save changes to file:");
    EXPECT_EQ(rec.entries[0].text, "Save changes to file: water.qnr?");

    // Yes to the save question of Close, and the save fails: the model stays
    // open.
    rec.Clear();
    rec.SetDefaultAnswer(wxOK);
    rec.Answer(wxYES);
    SendMenu(main_frame, ID_MAIN_CLOSE);
    PumpEvents();
    ASSERT_NE(main_frame, nullptr);
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(data_state, 1);

    // Yes with a good save closes without a second question.
    current_file_path = sample_;
    rec.Clear();
    rec.Answer(wxYES);
    SendMenu(main_frame, ID_MAIN_CLOSE);
    PumpEvents();
    EXPECT_EQ(main_frame, nullptr);
    EXPECT_EQ(rec.entries.size(), 1u) << rec.All();
    EXPECT_FALSE(data_modified);
}

// How a file the user has not seen comes to stand where Save would write
// the model: the path opened, and what then happens there.
struct UnseenFile {
    const char* name;
    // The file opened (in the folder) and the data file Save writes.
    const char* opened;
    const char* saved;
    // After the model is open, another program's doing at path (the data
    // file), with the bytes of another data file; null: nothing.
    void (*replace)(const std::string& path, const std::string& other);
};
void PrintTo(const UnseenFile& u, std::ostream* out) { *out << u.name; }

const UnseenFile kUnseenFiles[] = {
    // cp other.qnr water.qnr: the same file, other bytes.
    {"AnotherDataFileCopiedOverIt", "water.qnr", "water.qnr",
     [](const std::string& path, const std::string& other) {
         std::ofstream(path, std::ios::binary | std::ios::trunc) << other;
     }},
    // Another file put in its place under its name.
    {"AnotherFileRenamedIntoItsPlace", "water.qnr", "water.qnr",
     [](const std::string& path, const std::string& other) {
         std::ofstream(path + ".new", std::ios::binary) << other;
         ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
     }},
    // A deck is saved as the data file beside it, where one stood already.
    {"ADataFileBesideTheDeckReadAlready", "water.qnv", "water.qnr", nullptr},
};

class SaveOverAnUnseenFile : public MainWindowRun, public ::testing::WithParamInterface<UnseenFile> {};

// Save never writes the model over a file the user has not seen at its
// path: it says so and offers the chooser in that folder (whose own
// question guards a file chosen there). The file stays as the other
// program left it until the user chooses it; Save then writes there again
// without a word.
TEST_P(SaveOverAnUnseenFile, IsRefusedWithTheChooser)
{
    const UnseenFile& c = GetParam();
    const std::string other = ReadWholeFile(SourcePath("data/samples/methane.qnr"));
    ASSERT_FALSE(other.empty());
    const std::string saved = dir_.File(c.saved);
    ReportRecorder rec;
    if (!c.replace) {
        dir_.Write(c.opened, DeckText(WaterDeck()));
        dir_.Write(c.saved, other);
    }
    OpenFromStartWindow(dir_.File(c.opened));
    ASSERT_NE(main_frame, nullptr) << rec.All();
    ASSERT_EQ(current_file_path, saved);
    if (c.replace) {
        // Saved as read, then written over by the other program.
        data_modified = true;
        SendMenu(main_frame, ID_MAIN_SAVE);
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        EXPECT_FALSE(data_modified);
        c.replace(saved, other);
    }
    rec.Clear();

    // Save: refused, the chooser offered in the file's folder and cancelled.
    data_modified = true;
    wxString folder, proposed;
    wxTEST_DIALOG(SendMenu(main_frame, ID_MAIN_SAVE), FileDialogAnswer("", [&](wxFileDialog* d) {
                      folder = d->GetDirectory();
                      proposed = d->GetFilename();
                  }, wxID_CANCEL));
    EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] The file " + saved +
                                                     " is not the one the model was read from or saved to: the model "
                                                     "is not saved over it - choose where to save it"}));
    EXPECT_EQ(Bytes(folder), dir_.path());
    EXPECT_EQ(Bytes(proposed), c.saved);
    EXPECT_EQ(ReadWholeFile(saved), other);
    EXPECT_TRUE(data_modified);

    // The user chooses that file: the model is saved there.
    rec.Clear();
    wxTEST_DIALOG(SendMenu(main_frame, ID_MAIN_SAVE), FileDialogAnswer(wxString::FromUTF8(saved)));
    EXPECT_EQ(rec.entries.size(), 1u) << rec.All();
    EXPECT_NE(ReadWholeFile(saved), other);
    EXPECT_FALSE(data_modified);

    // Its own file now: Save writes it without a word.
    rec.Clear();
    data_modified = true;
    SendMenu(main_frame, ID_MAIN_SAVE);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_FALSE(data_modified);
    EXPECT_NE(ReadWholeFile(saved).find("VERS"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveOverAnUnseenFile, ::testing::ValuesIn(kUnseenFiles),
                         [](const ::testing::TestParamInfo<UnseenFile>& info) { return std::string(info.param.name); });

struct stat StatusOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// What another program does to the data file of an open model after the
// model was read from it or saved to it, and whether Save then writes the
// model there.
struct DataFileChange {
    const char* name;
    bool after_save;   // else after the model was read
    // Done to the file at path.
    void (*change)(const std::string& path);
    bool saved;        // else refused, with the chooser
};
void PrintTo(const DataFileChange& c, std::ostream* out) { *out << c.name; }

const DataFileChange kDataFileChanges[] = {
    {"GivenAnotherModeAfterItWasRead", false,
     [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0640), 0); }, true},
    {"GivenAnotherModeAfterItWasSaved", true,
     [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0640), 0); }, true},
    {"GivenASecondNameAfterItWasRead", false,
     [](const std::string& path) { ASSERT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0); }, true},
    // Written over at the same size, its time of writing put back (touch -r,
    // rsync --inplace -t): its bytes alone tell.
    {"RewrittenWithItsTimesPutBackAfterItWasRead", false,
     [](const std::string& path) {
         std::string bytes = ReadWholeFile(path);
         bytes[bytes.find_last_not_of('\n')] ^= 1;
         RewriteKeepingTimes(path, bytes);
     },
     false},
    {"RewrittenWithItsTimesPutBackAfterItWasSaved", true,
     [](const std::string& path) {
         ASSERT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0);
         std::string bytes = ReadWholeFile(path);
         bytes[bytes.find_last_not_of('\n')] ^= 1;
         RewriteKeepingTimes(path, bytes);
     },
     false},
};

class SaveOfAChangedDataFile : public MainWindowRun, public ::testing::WithParamInterface<DataFileChange> {};

// A data file is judged by its bytes: a new mode or a second name of the
// file the model was read from or saved to changes its change time alone,
// and Save writes the model there without a word (the file keeps its mode
// and its names); a file written over by another program at the same size,
// its times put back, is refused with the chooser, as any file the user has
// not seen.
TEST_P(SaveOfAChangedDataFile, WritesOnlyOverTheBytesSeen)
{
    const DataFileChange& c = GetParam();
    ReportRecorder rec;
    OpenFromStartWindow(sample_);
    ASSERT_NE(main_frame, nullptr) << rec.All();
    ASSERT_EQ(current_file_path, sample_);
    if (c.after_save) {
        data_modified = true;
        SendMenu(main_frame, ID_MAIN_SAVE);
        ASSERT_TRUE(rec.entries.empty()) << rec.All();
        ASSERT_FALSE(data_modified);
    }
    WaitPastChangeTime(sample_);
    c.change(sample_);
    const std::string changed = ReadWholeFile(sample_);
    const mode_t mode = StatusOf(sample_).st_mode & 07777;
    rec.Clear();

    data_modified = true;
    if (c.saved) {
        {
            ModalScript no_chooser(&rec);   // a chooser fails the test
            SendMenu(main_frame, ID_MAIN_SAVE);
        }
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        EXPECT_FALSE(data_modified);
        EXPECT_EQ(StatusOf(sample_).st_mode & 07777, mode) << "the file keeps its mode";
        EXPECT_NE(ReadWholeFile(sample_).find("VERS"), std::string::npos);
        if (std::filesystem::exists(sample_ + ".second")) {
            EXPECT_EQ(StatusOf(sample_).st_ino, StatusOf(sample_ + ".second").st_ino) << "and its names";
        }
    } else {
        wxTEST_DIALOG(SendMenu(main_frame, ID_MAIN_SAVE), FileDialogAnswer("", {}, wxID_CANCEL));
        EXPECT_EQ(rec.Shown(), (std::vector<std::string>{"[Error] The file " + sample_ +
                                                         " is not the one the model was read from or saved to: the "
                                                         "model is not saved over it - choose where to save it"}));
        EXPECT_TRUE(data_modified);
        EXPECT_TRUE(ReadWholeFile(sample_) == changed);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveOfAChangedDataFile, ::testing::ValuesIn(kDataFileChanges),
                         [](const ::testing::TestParamInfo<DataFileChange>& info) { return std::string(info.param.name); });

TEST_F(MainWindowRun, NewWalksThroughTheEditorsAndStaysUntitled)
{
    ReportRecorder rec;
    OpenFromStartWindow(sample_);
    ASSERT_NE(main_frame, nullptr);
    main_frame->Close(true);
    PumpEvents();
    ASSERT_EQ(main_frame, nullptr);

    int atom_editor_runs = 0;
    int bond_editor_runs = 0;
    std::vector<std::string> order;
    new_data_set_editors.title_axes = [&](wxWindow* parent) {
        EXPECT_EQ(parent, init_frame);
        order.push_back("title");
    };
    new_data_set_editors.symmetry = [&](wxWindow*) {
        order.push_back("symmetry");
        return true;
    };
    new_data_set_editors.input_atoms = [&](wxWindow*) {
        order.push_back("atoms");
        // Cancel, Cancel, OK
        return ++atom_editor_runs == 3 ? InputAtomsEnd::Confirmed : InputAtomsEnd::Cancelled;
    };
    new_data_set_editors.atom_types = [&](wxWindow*) { order.push_back("types"); };
    new_data_set_editors.bonds = [&](wxWindow*) { ++bond_editor_runs; };

    // The sample has force constants: delete them, then no step-through.
    bool had_forces = bond_spec_count > 0;
    if (had_forces)
        rec.Answer(wxOK);
    rec.Answer(wxNO);
    data_modified = false;
    ClickButton(init_frame, ID_START_NEW_BUTTON);
    PumpEvents();
    EXPECT_EQ(atom_editor_runs, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"title", "symmetry", "atoms", "atoms", "atoms", "types"}));
    EXPECT_EQ(bond_editor_runs, 0);
    EXPECT_EQ(rec.Saw("Do you want to delete existing forces?"), had_forces);
    EXPECT_TRUE(rec.Saw("Do you want to step through the force dialogs?"));
    EXPECT_FALSE(rec.Saw("Save changes to file:"));
    EXPECT_EQ(bond_spec_count, 0);
    EXPECT_EQ(fcon_count, 0);
    ASSERT_NE(main_frame, nullptr);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [dummy.qnr]");
    EXPECT_TRUE(data_modified);

    // Save of the new model asks for a name, proposing dummy.qnr, and never
    // writes over the file opened before.
    std::string before = ReadWholeFile(sample_);
    wxString proposed;
    wxTEST_DIALOG(SendMenu(main_frame, ID_MAIN_SAVE),
                  FileDialogAnswer("", [&](wxFileDialog* d) { proposed = d->GetFilename(); }, wxID_CANCEL));
    EXPECT_EQ(proposed, "dummy.qnr");
    EXPECT_TRUE(data_modified);
    EXPECT_EQ(ReadWholeFile(sample_), before);

    // New from the main window with the step-through: Yes to it, and each
    // empty kind is offered; Yes to bonds runs the bond editor.
    rec.Clear();
    rec.Answer(wxNO);   // save changes to dummy.qnr? no
    rec.Answer(wxYES);  // step through
    rec.Answer(wxYES);  // bonds
    rec.SetDefaultAnswer(wxNO);
    atom_editor_runs = 2;
    SendMenu(main_frame, ID_MAIN_NEW);
    PumpEvents();
    EXPECT_EQ(rec.entries[0].caption, "Save changes to file:");
    EXPECT_EQ(bond_editor_runs, 1);
    EXPECT_TRUE(rec.Saw("There are no manual interactions present - do you want to add some? "));
}

// The data folder of a first run is the program's own samples folder,
// which an installed program cannot write: a new model's results (its
// listing, its modes) go to the run's private folder, and nothing is written
// beside the samples.
TEST_F(MainWindowRun, ANewModelsResultsGoToTheRunsFolderNotTheDataFolder)
{
    ReportRecorder rec;
    const std::string samples = dir_.File("samples");
    ASSERT_EQ(mkdir(samples.c_str(), 0555), 0);
    data_folder = data_folder_string = samples;
    TempDir run;
    struct RunFolderBack {
        ~RunFolderBack() { SetRunFolderForTests(""); }
    } back;
    SetRunFolderForTests(run.path());
    new_data_set_editors.title_axes = [](wxWindow*) {};
    new_data_set_editors.symmetry = [](wxWindow*) { return true; };
    new_data_set_editors.input_atoms = [](wxWindow*) { return InputAtomsEnd::Confirmed; };
    new_data_set_editors.atom_types = [](wxWindow*) {};
    rec.SetDefaultAnswer(wxNO);
    ClickButton(init_frame, ID_START_NEW_BUTTON);
    PumpEvents();
    ASSERT_NE(main_frame, nullptr);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [dummy.qnr]");
    EXPECT_EQ(current_file_path, run.File("dummy.qnr"));

    // Calculate: the model has no atoms yet, and the run says so in its
    // listing.
    ClickButton(main_frame->control_panel, ID_PANEL_CALCULATE);
    PumpEvents();
    EXPECT_TRUE(rec.Saw("The model has no atoms - there is nothing to calculate")) << rec.All();
    EXPECT_NE(ReadWholeFile(run.File("dummy.qnd")).find("The model has no atoms"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(samples));
    EXPECT_EQ(data_folder_string, samples) << "Save As still starts in the data folder";
}

TEST_F(MainWindowRun, SettingsFileCommandsAskThroughTheConfirmation)
{
    ReportRecorder rec;
    OpenFromStartWindow(sample_);
    ASSERT_NE(main_frame, nullptr);
    std::string saved_folder = program_folder;
    program_folder = dir_.path();

    struct Case {
        int id;
        const char* question;
    };
    const Case cases[] = {
        {ID_READ_DEFAULTS, "Read default display parameters?"},
        {ID_SAVE_DEFAULTS, "Save current display parameters as defaults?"},
        {ID_SAVE_ARCHIVE, "Write archive values to SCRPTR and DEFAULTS files?"},
        {ID_READ_ARCHIVE, "Read archive values from SCRPTR and DEFAULTS files?"},
    };
    // Cancel: nothing is written.
    for (const Case& c : cases) {
        wxString question;
        wxTEST_DIALOG(SendMenu(main_frame, c.id), ConfirmAnswer(wxID_CANCEL, &question));
        EXPECT_EQ(question, c.question);
    }
    EXPECT_FALSE(Exists(dir_.File("DEFAULTS")));
    EXPECT_FALSE(Exists(dir_.File("SCRPTR")));

    // OK: the archive goes to both files.
    wxString question;
    wxTEST_DIALOG(SendMenu(main_frame, ID_SAVE_ARCHIVE), ConfirmAnswer(wxID_OK, &question));
    EXPECT_TRUE(Exists(dir_.File("DEFAULTS")));
    EXPECT_TRUE(Exists(dir_.File("SCRPTR")));
    // The display defaults go to the configuration.
    wxTEST_DIALOG(SendMenu(main_frame, ID_SAVE_DEFAULTS), ConfirmAnswer(wxID_OK, &question));
    EXPECT_TRUE(config->HasEntry("defaults/beginningdefaults"));
    program_folder = saved_folder;
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

TEST_F(MainWindowRun, WriteCartesianFileRefusesWithoutAMatrix)
{
    ReportRecorder rec;
    OpenFromStartWindow(sample_);
    ASSERT_NE(main_frame, nullptr);
    cartesian_coordinate_count = 0;
    cartesian_force_matrix.clear();
    SendMenu(main_frame, ID_WRITE_CARTESIAN_FILE);
    EXPECT_TRUE(rec.Saw("No Cartesian force matrix")) << rec.All();

    // With a matrix the file dialog proposes untitled.car.
    cartesian_coordinate_count = 2;
    cartesian_force_matrix = {1, 2, 3};
    std::string path = dir_.File("f.car");
    wxString proposed, wildcard;
    wxTEST_DIALOG(SendMenu(main_frame, ID_WRITE_CARTESIAN_FILE),
                  FileDialogAnswer(wxString::FromUTF8(path), [&](wxFileDialog* d) {
                      proposed = d->GetFilename();
                      wildcard = d->GetWildcard();
                  }));
    EXPECT_EQ(proposed, "untitled.car");
    EXPECT_EQ(wildcard, "Cartesian Force Files (*.car)|*.car;*.CAR");
    EXPECT_EQ(ReadWholeFile(path), "   1.000000e+00\n   2.000000e+00   3.000000e+00\n");
    cartesian_coordinate_count = 0;
    cartesian_force_matrix.clear();
}

} // namespace

namespace {

TEST_F(MainWindowRun, OpenFromTheControlWindowReplacesItsPanel)
{
    ReportRecorder rec;
    OpenFromStartWindow(sample_);
    ASSERT_NE(main_frame, nullptr);
    std::string copy = dir_.File("copy.qnr");
    std::ofstream(copy, std::ios::binary) << ReadWholeFile(sample_);
    MainPanel* before = main_frame->control_panel;
    // The button that sends the command belongs to the panel being replaced.
    wxTEST_DIALOG(ClickButton(main_frame->control_panel, ID_PANEL_OPEN),
                  FileDialogAnswer(wxString::FromUTF8(copy)));
    PumpEvents();
    ASSERT_NE(main_frame, nullptr);
    EXPECT_NE(main_frame->control_panel, before);
    EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [copy.qnr]");
    EXPECT_EQ(Bytes(PathLabel()), copy);
    // The old panel is gone once the command is over; only one 8907 is left.
    int labels = 0;
    for (wxWindow* child : main_frame->GetChildren())
        labels += child->FindWindow(ID_PANEL_FILE_NAME) != nullptr;
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), copy);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
}

} // namespace

namespace {

// The roads that end the program while a model is open, and those that end
// only the model: File > Close (menu or Control-window button) and the
// window manager's close of the main window.
enum class Road {
    MainExit,
    MainCloseMenu,
    MainCloseButton,
    MainWindowClosed,
    StartExitMenu,
    StartQuitButton,
    StartWindowClosed
};

bool EndsOnlyTheModel(Road r)
{
    return r == Road::MainCloseMenu || r == Road::MainCloseButton || r == Road::MainWindowClosed;
}

// The model, and the answer to the question the road asks.
enum class Situation {
    UnmodifiedYes,
    UnmodifiedNo,
    ModifiedYes,
    ModifiedNo,
    ModifiedCancel,
    ModifiedYesSaveFails,         // the file's folder has gone
    UntitledYesChooserCancelled,  // a new model: Yes asks for a name
    UntitledYesChooserAnswered,
};

struct ExitCase {
    Road road;
    Situation situation;
};

const char* RoadName(Road r)
{
    switch (r) {
    case Road::MainExit: return "MainExit";
    case Road::MainCloseMenu: return "MainCloseMenu";
    case Road::MainCloseButton: return "MainCloseButton";
    case Road::MainWindowClosed: return "MainWindowClosed";
    case Road::StartExitMenu: return "StartExitMenu";
    case Road::StartQuitButton: return "StartQuitButton";
    case Road::StartWindowClosed: return "StartWindowClosed";
    }
    return "?";
}

const char* SituationName(Situation s)
{
    switch (s) {
    case Situation::UnmodifiedYes: return "UnmodifiedYes";
    case Situation::UnmodifiedNo: return "UnmodifiedNo";
    case Situation::ModifiedYes: return "ModifiedYes";
    case Situation::ModifiedNo: return "ModifiedNo";
    case Situation::ModifiedCancel: return "ModifiedCancel";
    case Situation::ModifiedYesSaveFails: return "ModifiedYesSaveFails";
    case Situation::UntitledYesChooserCancelled: return "UntitledYesChooserCancelled";
    case Situation::UntitledYesChooserAnswered: return "UntitledYesChooserAnswered";
    }
    return "?";
}

std::string ExitCaseName(const ExitCase& c) { return std::string(RoadName(c.road)) + "_" + SituationName(c.situation); }

void PrintTo(const ExitCase& c, std::ostream* os) { *os << ExitCaseName(c); }

// Every road with every situation; only Exit of the main window asks about
// an unmodified model, so No is asked for on that road alone.
std::vector<ExitCase> ExitCases()
{
    const Road roads[] = {Road::MainExit,      Road::MainCloseMenu,   Road::MainCloseButton,  Road::MainWindowClosed,
                          Road::StartExitMenu, Road::StartQuitButton, Road::StartWindowClosed};
    const Situation situations[] = {Situation::UnmodifiedYes,
                                    Situation::UnmodifiedNo,
                                    Situation::ModifiedYes,
                                    Situation::ModifiedNo,
                                    Situation::ModifiedCancel,
                                    Situation::ModifiedYesSaveFails,
                                    Situation::UntitledYesChooserCancelled,
                                    Situation::UntitledYesChooserAnswered};
    std::vector<ExitCase> cases;
    for (Road r : roads)
        for (Situation s : situations)
            if (s != Situation::UnmodifiedNo || r == Road::MainExit)
                cases.push_back({r, s});
    return cases;
}

// The user takes the road: a menu item, a button, or a close box.
void TakeRoad(Road road)
{
    switch (road) {
    case Road::MainExit: SendMenu(main_frame, ID_MAIN_EXIT); break;
    case Road::MainCloseMenu: SendMenu(main_frame, ID_MAIN_CLOSE); break;
    case Road::MainCloseButton: ClickButton(main_frame->control_panel, ID_PANEL_CLOSE); break;
    case Road::MainWindowClosed: main_frame->Close(false); break;
    case Road::StartExitMenu: SendMenu(init_frame, ID_START_EXIT_MENU); break;
    case Road::StartQuitButton: ClickButton(init_frame, ID_START_QUIT_BUTTON); break;
    case Road::StartWindowClosed: init_frame->Close(false); break;
    }
}

class ExitRun : public MainWindowRun, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitRun, UnsavedChangesAreAskedForBeforeTheProgramEnds)
{
    const Road road = GetParam().road;
    const Situation situation = GetParam().situation;
    const bool modified = situation != Situation::UnmodifiedYes && situation != Situation::UnmodifiedNo;
    const bool untitled = situation == Situation::UntitledYesChooserCancelled ||
                          situation == Situation::UntitledYesChooserAnswered;

    ReportRecorder rec;
    OpenFromStartWindow(sample_);
    ASSERT_NE(main_frame, nullptr);
    ASSERT_TRUE(rec.entries.empty()) << rec.All();

    // Where a save would go: the current file, or the file chosen for a
    // new model.
    const std::string current = dir_.File("saved.qnr");
    const std::string chosen = dir_.File("chosen.qnr");
    SetCurrentDocument(situation == Situation::ModifiedYesSaveFails ? dir_.File("gone/saved.qnr") : current);
    if (untitled) {
        current_file_name = "dummy.qnr";
        document_untitled = true;
    }
    data_modified = modified;

    // What the road asks: the save question for a modified model, the plain
    // question on Exit of the main window, else nothing.
    const bool save_question = modified;
    const bool plain_question = !modified && road == Road::MainExit;
    if (save_question || plain_question) {
        int answer = wxYES;
        if (situation == Situation::ModifiedNo || situation == Situation::UnmodifiedNo)
            answer = wxNO;
        if (situation == Situation::ModifiedCancel)
            answer = wxCANCEL;
        rec.Answer(answer);
    }

    auto take_road = [&] { TakeRoad(road); };
    if (situation == Situation::UntitledYesChooserCancelled) {
        wxTEST_DIALOG(take_road(), FileDialogAnswer("", {}, wxID_CANCEL));
    } else if (situation == Situation::UntitledYesChooserAnswered) {
        wxTEST_DIALOG(take_road(), FileDialogAnswer(wxString::FromUTF8(chosen)));
    } else {
        take_road();
    }
    PumpEvents();

    // The question.
    EXPECT_FALSE(modified && rec.Saw("Are you sure")) << rec.All();
    if (save_question) {
        ASSERT_FALSE(rec.entries.empty());
        EXPECT_EQ(rec.entries[0].caption, "Save changes to file:");
        EXPECT_EQ(rec.entries[0].text, untitled ? "Save changes to file: dummy.qnr?"
                                                : "Save changes to file: saved.qnr?");
        EXPECT_EQ(rec.entries[0].style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
        // Asked once; a failed save adds the writer's own report.
        int questions = 0;
        for (const auto& e : rec.entries)
            questions += (e.style & (wxYES_NO | wxCANCEL)) != 0;
        EXPECT_EQ(questions, 1) << rec.All();
    } else if (plain_question) {
        ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
        EXPECT_EQ(rec.entries[0].text, "Are you sure you want to quit QUELTAN? ");
        EXPECT_EQ(rec.entries[0].caption, "");
    } else {
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
    }

    // The file: written only after Yes with a save that could be made.
    const bool saved = situation == Situation::ModifiedYes || situation == Situation::UntitledYesChooserAnswered;
    const std::string written = situation == Situation::ModifiedYes ? current : chosen;
    EXPECT_EQ(Exists(current), situation == Situation::ModifiedYes);
    EXPECT_EQ(Exists(chosen), situation == Situation::UntitledYesChooserAnswered);
    if (saved) {
        EXPECT_NE(ReadWholeFile(written).find("VERS"), std::string::npos) << "not a data file";
    }
    if (situation == Situation::ModifiedYesSaveFails) {
        EXPECT_GE(rec.entries.size(), 2u) << "the failed write is reported";
    }

    // The program: a refused or failed save keeps it running with the model
    // open and still modified; otherwise the road ends it (closing the main
    // window ends only the model).
    const bool keeps_running = situation == Situation::UnmodifiedNo || situation == Situation::ModifiedCancel ||
                               situation == Situation::ModifiedYesSaveFails ||
                               situation == Situation::UntitledYesChooserCancelled;
    if (keeps_running) {
        ASSERT_NE(init_frame, nullptr);
        ASSERT_NE(main_frame, nullptr);
        EXPECT_TRUE(main_frame->IsShown());
        EXPECT_EQ(data_modified, modified);
        EXPECT_EQ(data_state, 1);
    } else if (EndsOnlyTheModel(road)) {
        ASSERT_NE(init_frame, nullptr);
        EXPECT_EQ(main_frame, nullptr);
        EXPECT_TRUE(init_frame->IsShown());
    } else {
        EXPECT_EQ(init_frame, nullptr) << "the program goes on";
        EXPECT_EQ(main_frame, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ExitRun, ::testing::ValuesIn(ExitCases()),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return ExitCaseName(info.param); });

// Typing in the output window on the roads that close it with the main
// window or the program.
struct TypingCase {
    Road road;
    int answer; // to the question about the typing
};

std::string TypingCaseName(const TypingCase& c)
{
    return std::string(RoadName(c.road)) + (c.answer == wxYES ? "_Yes" : c.answer == wxNO ? "_No" : "_Cancel");
}

void PrintTo(const TypingCase& c, std::ostream* os) { *os << TypingCaseName(c); }

std::vector<TypingCase> TypingCases()
{
    std::vector<TypingCase> cases;
    for (Road r : {Road::MainExit, Road::MainCloseMenu, Road::MainCloseButton, Road::MainWindowClosed,
                   Road::StartExitMenu, Road::StartQuitButton, Road::StartWindowClosed})
        for (int answer : {wxYES, wxNO, wxCANCEL})
            cases.push_back({r, answer});
    return cases;
}

// Notes, at each question, whether the main window and the output window
// were still on the screen.
class UserAtTheQuestion : public ReportRecorder {
public:
    int Report(const std::string& text, const std::string& caption, long style) override
    {
        auto there = [](wxWindow* w) { return w && w->IsShown() && !w->IsBeingDeleted(); };
        windows_there.push_back(main_frame && there(main_frame) && main_frame->output_window_open &&
                                there(main_frame->output_window));
        return ReportRecorder::Report(text, caption, style);
    }
    std::vector<bool> windows_there;
};

class TypingAtExit : public MainWindowRun, public ::testing::WithParamInterface<TypingCase> {};

// The typing is asked about first, while every window is still there, with
// Cancel, which stops the Close or Exit; Yes saves it and No drops it, and
// the road goes on.
TEST_P(TypingAtExit, TheOutputWindowsTypingIsAskedForFirst)
{
    const TypingCase& c = GetParam();
    {
        ReportRecorder quiet;
        OpenFromStartWindow(sample_);
    }
    ASSERT_NE(main_frame, nullptr);
    data_modified = false;
    const std::string listing = dir_.Write("water.qnd", "listing\n");
    ShowListingWindow(*main_frame, listing);
    ASSERT_TRUE(main_frame->output_window_open);
    TextFrame* output = main_frame->output_window;
    output->TextField()->SetInsertionPointEnd();
    output->TextField()->WriteText("typed\n");
    output->TextField()->MarkDirty();

    UserAtTheQuestion user;
    user.Answer(c.answer);
    const bool goes_on = c.answer != wxCANCEL;
    if (goes_on && c.road == Road::MainExit)
        user.Answer(wxYES); // "Are you sure you want to quit"
    TakeRoad(c.road);
    PumpEvents();

    ASSERT_GE(user.entries.size(), 1u) << user.All();
    EXPECT_EQ(user.entries[0].text, "Save changes to file: " + listing + "?");
    EXPECT_EQ(user.entries[0].caption, "Save changes to file:");
    EXPECT_EQ(user.entries[0].style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL);
    EXPECT_TRUE(user.windows_there[0]) << "asked while the windows are there";
    EXPECT_EQ(user.entries.size(), goes_on && c.road == Road::MainExit ? 2u : 1u) << user.All();
    EXPECT_EQ(ReadWholeFile(listing), c.answer == wxYES ? "listing\ntyped\n" : "listing\n");
    if (!goes_on) {
        ASSERT_NE(main_frame, nullptr);
        EXPECT_TRUE(main_frame->IsShown());
        ASSERT_TRUE(main_frame->output_window_open);
        EXPECT_EQ(main_frame->output_window, output);
        EXPECT_TRUE(output->TextField()->IsModified());
        EXPECT_EQ(output->TextField()->GetValue(), "listing\ntyped\n");
        output->TextField()->DiscardEdits();
        return;
    }
    EXPECT_EQ(main_frame, nullptr);
    EXPECT_EQ(init_frame == nullptr, !EndsOnlyTheModel(c.road)) << "the road goes on";
}

INSTANTIATE_TEST_SUITE_P(Roads, TypingAtExit, ::testing::ValuesIn(TypingCases()),
                         [](const ::testing::TestParamInfo<TypingCase>& info) { return TypingCaseName(info.param); });

} // namespace
