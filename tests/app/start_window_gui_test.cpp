// The program's start-up and start window, driven under the X server: the
// window, its choice, the command line, stored placement, the Import button,
// the parameter menu, shut-down, the hooks that draw and the file chooser.
#include "program_run_fixture.h"

#include "app/app_gui_globals_gui.h"
#include "app/document_commands.h"
#include "app/init_frame.h"
#include "app/main_frame.h"
#include "app/main_panel.h"
#include "app/queltan_app_gui.h"
#include "base/app_globals.h"
#include "base/file_names.h"
#include "import/import_formats.h"
#include "model/tables.h"
#include "platform/file_replacement.h"
#include "support/failing_disk.h"
#include "support/file_dialog_answer.h"
#include "support/gui_harness.h"
#include "support/recorder.h"
#include "support/scoped_run_folder.h"
#include "support/scoped_variable.h"
#include "support/scoped_work_area.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/toplevel.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The application object of this test program is the program's own (its
// start-up and shut-down left to the tests), so that an exception escaping a
// command meets what the program does with it.
class TestedApplication : public RealApp {
public:
    bool OnInit() override { return true; }
    int OnExit() override { return wxApp::OnExit(); }
};
wxApp* CreateTestApplication() { return new TestedApplication; }

namespace {

std::vector<wxTopLevelWindow*> ShownTopLevelWindows()
{
    std::vector<wxTopLevelWindow*> shown;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* tlw = wxDynamicCast(w, wxTopLevelWindow);
        if (tlw && tlw->IsShown() && !tlw->IsBeingDeleted())
            shown.push_back(tlw);
    }
    return shown;
}

// One run of the program from start-up to shut-down.
class ProgramRun : public ProgramRunFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramRunFixture::SetUp());
        current_file_name.clear();
        current_file_path.clear();
        last_import_format_requested = -1;
        import_list_choice = 0;
    }

    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        PumpEvents();
    }

    // Start-up with a file on the command line (its last step).
    void StartWith(std::vector<std::string> more_arguments)
    {
        Start();
        std::vector<std::string> arguments{ProgramDir() + "/app_gui_tests"};
        arguments.insert(arguments.end(), more_arguments.begin(), more_arguments.end());
        OpenCommandLineFile(arguments);
        PumpEvents();
    }

    void Finish() { FinishProgram(); }

    std::string ConfigText() { return ReadWholeFile(config_file_); }
};

} // namespace

// The labels beside the buttons are in the panel's font, as the buttons
// are, whole, and none runs into the import choice.
TEST_F(ProgramRun, StartWindowLabelsShareOneFontAndFitTheirText)
{
    ReportRecorder rec;
    Start();
    const wxFont font = init_frame->panel->GetFont();
    const wxRect choice = init_frame->panel->import_choice->GetRect();
    int labels = 0;
    for (wxWindow* child : init_frame->panel->GetChildren()) {
        auto* label = wxDynamicCast(child, wxStaticText);
        if (!label)
            continue;
        ++labels;
        const std::string text = Bytes(label->GetLabel());
        EXPECT_EQ(label->GetFont().GetPointSize(), font.GetPointSize()) << text;
        EXPECT_GE(label->GetSize().x, label->GetTextExtent(label->GetLabel()).x) << text;
        EXPECT_FALSE(label->GetRect().Intersects(choice)) << text;
    }
    EXPECT_EQ(labels, 5);
    SaveScreenshot(init_frame, "start_window_labels");
}

TEST_F(ProgramRun, StartWindowTitleChoiceAndPicture)
{
    ReportRecorder rec;
    Start();
    std::vector<wxTopLevelWindow*> shown = ShownTopLevelWindows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], init_frame);
    EXPECT_EQ(init_frame->GetTitle(), "QUELTAN Startup Window");
    ASSERT_NE(init_frame->panel, nullptr);
    EXPECT_EQ(init_frame->panel->GetName(), "StartUp");
    wxChoice* choice = init_frame->panel->import_choice;
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetCount(), 24u);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(Bytes(choice->GetString(i)), import_list_labels[i]);
    EXPECT_EQ(choice->GetString(0), "Free-Form .INP");
    EXPECT_EQ(choice->GetString(23), "SIESTA .XV");
    EXPECT_EQ(choice->GetSelection(), 0);
    for (int id : {ID_START_NEW_BUTTON, ID_START_OPEN_BUTTON, ID_START_IMPORT_BUTTON, ID_START_QUIT_BUTTON,
                   ID_START_HELP_BUTTON})
        EXPECT_NE(init_frame->FindWindow(id), nullptr) << id;
    wxMenuBar* bar = init_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(1), "&Settings");
    EXPECT_NE(bar->FindItem(ID_OPEN_RECENT_MENU), nullptr);
    EXPECT_NE(bar->FindItem(ID_ABOUT), nullptr);
    // The default placement of a first run, grown until the whole start
    // window (its picture too) shows.
    EXPECT_EQ(init_frame->GetPosition(), wxPoint(30, 30));
    const wxSize opened = init_frame->GetSize();
    EXPECT_EQ(opened.x, 500);
    EXPECT_GE(opened.y, 400);
    EXPECT_GE(init_frame->GetClientSize().y, init_frame->panel->GetMinSize().y);
    WaitUntilDrawn(init_frame);
    SaveScreenshot(init_frame, "start_window");
    EXPECT_TRUE(rec.entries.empty()) << rec.All();

    // Closing the start window ends the run: the preference group and the
    // recent files are written even though nothing changed.
    data_folder = dir_.path();
    Finish();
    EXPECT_EQ(init_frame, nullptr);
    std::string text = ConfigText();
    EXPECT_NE(text.find("[scrptr]"), std::string::npos) << text;
    EXPECT_NE(text.find("beginningscrptr=present"), std::string::npos);
    EXPECT_NE(text.find("line15=30 30 500 " + std::to_string(opened.y) + " 0"), std::string::npos) << text;
    EXPECT_NE(text.find("file1="), std::string::npos);
    EXPECT_EQ(config, nullptr);
}

TEST_F(ProgramRun, StoredGeometryIsCorrectedBeforeUse)
{
    // Stored left of a 1600 x 1100 screen and below it: pulled just inside.
    const wxRect screen(0, 0, 1600, 1100);
    ScopedWorkArea area(screen);
    dir_.Write("queltan.conf", "[scrptr]\nbeginningscrptr=present\nline15=-5 2000 50 5000 0\n");
    Start();
    EXPECT_EQ(init_frame->GetPosition(), wxPoint(0, screen.GetBottom() + 1 - init_frame->GetSize().y));
    // At least the default size, grown to hold the start window.
    EXPECT_GE(init_frame->GetSize().x, 400);
    EXPECT_GE(init_frame->GetSize().y, 300);
    EXPECT_GE(init_frame->GetClientSize().x, init_frame->panel->GetMinSize().x);
    EXPECT_GE(init_frame->GetClientSize().y, init_frame->panel->GetMinSize().y);
    // The record itself is kept until the window closes.
    EXPECT_EQ(start_window_geometry[0], -5);
    EXPECT_EQ(start_window_geometry[3], 5000);
    // (A size that holds its controls: it cannot be made smaller.)
    init_frame->SetSize(wxRect(60, 70, 720, 630));
    PumpEvents();
    data_folder = dir_.path();
    Finish();
    EXPECT_EQ(start_window_geometry[0], 60);
    EXPECT_EQ(start_window_geometry[1], 70);
    EXPECT_EQ(start_window_geometry[2], 720);
    EXPECT_EQ(start_window_geometry[3], 630);
    EXPECT_EQ(start_window_geometry[4], 0);
    EXPECT_NE(ConfigText().find("line15=60 70 720 630 0"), std::string::npos) << ConfigText();
}

TEST_F(ProgramRun, ListingOnTheCommandLineOpensATextWindow)
{
    for (const char* name : {"run1.qnd", "RUN2.QnD"}) {
        std::string path = dir_.Write(name, "Listing line 1\nline 2\n");
        ReportRecorder rec;
        finished_ = false;
        StartWith({path});
        ASSERT_NE(startup_text_frame, nullptr);
        EXPECT_TRUE(startup_text_frame_open);
        EXPECT_EQ(Bytes(startup_text_frame->GetTitle()), std::string("QUELTAN Text File: ") + name);
        EXPECT_EQ(startup_text_frame->GetParent(), init_frame);
        EXPECT_EQ(ShownTopLevelWindows().size(), 2u);
        EXPECT_EQ(data_state, 0);   // no model
        if (std::string(name) == "run1.qnd")
        {
            WaitUntilDrawn(startup_text_frame);
            SaveScreenshot(startup_text_frame, "startup_text_window");
        }
        Finish();
        EXPECT_FALSE(startup_text_frame_open);
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
    }
}

TEST_F(ProgramRun, DataFilePathSplitAtABlankIsJoined)
{
    ASSERT_EQ(mkdir(dir_.File("My Files").c_str(), 0755), 0);
    std::string path = dir_.Write("My Files/x.QnR", "QUELTAN test\nVERS 0.905000 \n");
    ReportRecorder rec;
    StartWith({dir_.File("My"), "Files/x.QnR"});
    EXPECT_EQ(current_file_name, "x.QnR");
    EXPECT_EQ(current_file_path, path);
    ASSERT_GE(file_history.GetCount(), 1u);
    EXPECT_EQ(Bytes(file_history.GetHistoryFile(0)), path);
    EXPECT_EQ(data_state, 1);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    Finish();
    EXPECT_NE(ConfigText().find("x.QnR"), std::string::npos);
}

// A data file named on the command line opens as File > Open opens it: the
// document and its folder (where the choosers and the printer's file
// start), the recent files, the title and the Control window's file name.
// File names beyond ASCII (the system's UTF-8) go whole through both roads,
// into the configuration and back through the recent-file list, and Save As
// writes into such a folder.
TEST_F(ProgramRun, CommandLineOpensAsFileOpenDoesWithNamesBeyondAscii)
{
    const std::string water = ReadWholeFile(SourcePath("data/samples/water.qnr"));
    const struct {
        const char* name;
        bool command_line;
        std::string folder;
        std::string file;
    } roads[] = {
        {"command line, M\xc3\xb6" "bel", true, dir_.File("M\xc3\xb6" "bel"), "w\xc3\xa4sser.qnr"},
        {"File > Open, M\xc3\xb6" "bel", false, dir_.File("M\xc3\xb6" "bel"), "w\xc3\xa4sser.qnr"},
        {"command line, \xe6\x95\xb0\xe6\x8d\xae", true, dir_.File("\xe6\x95\xb0\xe6\x8d\xae"), "water.qnr"},
        {"File > Open, \xe6\x95\xb0\xe6\x8d\xae", false, dir_.File("\xe6\x95\xb0\xe6\x8d\xae"), "water.qnr"},
    };
    const std::string elsewhere = dir_.File("elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        mkdir(road.folder.c_str(), 0755);
        const std::string path = dir_.Write(road.folder.substr(dir_.path().size() + 1) + "/" + road.file, water);
        // The last run left its folder elsewhere.
        data_folder = data_folder_string = elsewhere;
        ReportRecorder rec;
        finished_ = false;
        if (road.command_line) {
            StartWith({path});
        } else {
            Start();
            wxTEST_DIALOG(ClickButton(init_frame, ID_START_OPEN_BUTTON), FileDialogAnswer(FromPath(path)));
            PumpEvents();
        }
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        ASSERT_NE(main_frame, nullptr);
        EXPECT_EQ(current_file_path, path);
        EXPECT_EQ(current_file_name, road.file);
        EXPECT_EQ(data_folder, road.folder);
        EXPECT_EQ(data_folder_string, road.folder);
        EXPECT_EQ(main_frame->GetTitle(), "QUELTAN [" + wxString::FromUTF8(road.file) + "]");
        wxWindow* label = main_frame->control_panel->FindWindow(ID_PANEL_FILE_NAME);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetLabel(), wxString::FromUTF8(path));
        ASSERT_GE(file_history.GetCount(), 1u);
        EXPECT_EQ(file_history.GetHistoryFile(0), wxString::FromUTF8(path));
        EXPECT_EQ(data_state, 1);
        EXPECT_FALSE(data_modified);
        EXPECT_EQ(input_atom_count, 2);

        // Save As into the folder.
        const std::string saved = road.folder + "/saved " + road.file;
        wxCommandEvent save_as(wxEVT_MENU, ID_MAIN_SAVE_AS);
        save_as.SetEventObject(main_frame);
        wxTEST_DIALOG(main_frame->GetEventHandler()->ProcessEvent(save_as), FileDialogAnswer(FromPath(saved), [&](wxFileDialog* d) {
                          EXPECT_EQ(d->GetDirectory(), wxString::FromUTF8(road.folder));
                          EXPECT_EQ(d->GetFilename(), wxString::FromUTF8(road.file));
                      }));
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        EXPECT_EQ(ReadWholeFile(saved).substr(0, 12), water.substr(0, 12));
        EXPECT_EQ(current_file_path, saved);

        // The recent-file list opens the first file again.
        ASSERT_GE(file_history.GetCount(), 2u);
        EXPECT_EQ(file_history.GetHistoryFile(1), wxString::FromUTF8(path));
        OpenRecentFile(ID_RECENT_FILE_FIRST + 1);
        EXPECT_TRUE(rec.entries.empty()) << rec.All();
        EXPECT_EQ(current_file_path, path);
        data_modified = false;
        Finish();
        EXPECT_NE(ConfigText().find(path), std::string::npos) << ConfigText();
    }
}

TEST_F(ProgramRun, RelativeNameMeansTheFolderTheProgramWasStartedIn)
{
    // Start-up moves into the program folder; the name was meant from here.
    std::string path = dir_.Write("rel.qnr", "QUELTAN test\nVERS 0.905000 \n");
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ReportRecorder rec;
    StartWith({"rel.qnr"});
    EXPECT_EQ(current_file_path, path);
    EXPECT_EQ(data_state, 1);
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    Finish();
}

// At start-up no model is open, so none needs a copy: a file named on the
// command line opens even when the run folder is missing.
TEST_F(ProgramRun, DataFileOnTheCommandLineOpensWithoutARunFolder)
{
    const std::string path = dir_.Write("water.qnr", ReadWholeFile(SourcePath("data/samples/water.qnr")));
    ScopedRunFolder run(dir_.File("gone"));
    ReportRecorder rec;
    StartWith({path});
    EXPECT_TRUE(rec.entries.empty()) << rec.All();
    EXPECT_EQ(current_file_path, path);
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_EQ(data_state, 1);
    Finish();
}

TEST_F(ProgramRun, MissingDataFileLeavesTheStartWindowAlone)
{
    ReportRecorder rec;
    StartWith({dir_.File("gone.qnr")});
    EXPECT_TRUE(rec.Saw("File open failed"));
    EXPECT_EQ(file_history.GetCount(), 0u);
    EXPECT_EQ(current_file_path, "");
    EXPECT_EQ(data_state, 0);
    EXPECT_EQ(ShownTopLevelWindows().size(), 1u);
}

// A file named on purpose is not passed over in silence: the user learns
// that it was not opened.
TEST_F(ProgramRun, UnknownExtensionIsReported)
{
    std::string path = dir_.Write("notes.zzz", "text");
    ReportRecorder rec;
    StartWith({path});
    ASSERT_EQ(rec.entries.size(), 1u) << rec.All();
    EXPECT_NE(rec.entries[0].text.find("\"" + path + "\" was not opened"), std::string::npos) << rec.All();
    EXPECT_EQ(ShownTopLevelWindows().size(), 1u);
    EXPECT_EQ(data_state, 0);
    EXPECT_EQ(file_history.GetCount(), 0u);
}

TEST_F(ProgramRun, OverlongCommandLineIsRefusedWithAMessage)
{
    ReportRecorder rec;
    StartWith({std::string(5000, 'a') + ".qnd"});
    EXPECT_TRUE(rec.Saw("too long"));
    EXPECT_EQ(startup_text_frame_open, false);
    EXPECT_EQ(ShownTopLevelWindows().size(), 1u);
}

TEST_F(ProgramRun, ImportButtonUsesTheFormatIdOfTheChosenPosition)
{
    Start();
    wxChoice* choice = init_frame->panel->import_choice;
    struct Case {
        int position;
        int id;
    } cases[] = {{22, 24}, {9, 19}, {18, 21}, {23, 26}, {0, 0}};
    for (const Case& c : cases) {
        choice->SetSelection(c.position);
        ClickButton(init_frame, ID_START_IMPORT_BUTTON);
        EXPECT_EQ(last_import_format_requested, c.id) << c.position;
        EXPECT_EQ(import_list_choice, c.position);
    }
    // No selection: nothing is imported and the stored choice stays.
    last_import_format_requested = -1;
    choice->SetSelection(wxNOT_FOUND);
    ClickButton(init_frame, ID_START_IMPORT_BUTTON);
    EXPECT_EQ(last_import_format_requested, -1);
    EXPECT_EQ(import_list_choice, 0);
}

TEST_F(ProgramRun, StoredImportChoiceOutsideTheListIsClamped)
{
    dir_.Write("queltan.conf", "[scrptr]\nbeginningscrptr=present\nline14= 0 0 0 57\n");
    Start();
    EXPECT_EQ(import_list_choice, 23);
    EXPECT_EQ(init_frame->panel->import_choice->GetSelection(), 23);
    ClickButton(init_frame, ID_START_IMPORT_BUTTON);
    EXPECT_EQ(last_import_format_requested, 26);
}

TEST_F(ProgramRun, ParameterMenuOutOfRange)
{
    Start();
    ReportRecorder rec;
    for (int id : {24571, 24575}) {
        wxCommandEvent event(wxEVT_MENU, id);
        init_frame->GetEventHandler()->ProcessEvent(event);
    }
    ASSERT_EQ(rec.Count("Menu option out of range"), 2) << rec.All();
    EXPECT_EQ(rec.entries[0].caption, "Error");
    rec.Clear();
    DispatchParameterMenu(-1);
    DispatchParameterMenu(4);
    EXPECT_EQ(rec.Count("Menu option out of range"), 2);
}

TEST_F(ProgramRun, ExitMenuClosesTheStartWindow)
{
    Start();
    wxCommandEvent event(wxEVT_MENU, ID_START_EXIT_MENU);
    init_frame->GetEventHandler()->ProcessEvent(event);
    PumpEvents();
    EXPECT_EQ(init_frame, nullptr);
    EXPECT_TRUE(ShownTopLevelWindows().empty());
}

namespace {

// What escapes a command does not end the program: the application object
// tells it in an error box and the event loop goes on. (The toolkit's own
// handling stores the exception, ends the loop and throws it again there,
// which ends the program.)
TEST(ApplicationObject, WhatEscapesACommandIsToldAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<MyApp*>(wxTheApp), nullptr);
    ReportRecorder rec;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Commands");
    auto* button = new wxButton(frame, wxID_ANY, "Go");
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&clicks](wxCommandEvent&) {
        ++clicks;
        if (clicks == 1)
            throw std::bad_alloc();
        if (clicks == 2)
            throw std::runtime_error("no room for 4000 modes");
        throw 3;
    });
    frame->Show();
    wxEventLoop loop;
    int later_events = 0;
    // Clicks as the toolkit delivers a user's, from inside the running loop.
    wxTheApp->CallAfter([&] {
        for (int k = 0; k < 3; ++k) {
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->HandleWindowEvent(click);
        }
        wxTheApp->CallAfter([&] {
            ++later_events;
            loop.Exit(5);
        });
    });
    EXPECT_EQ(loop.Run(), 5);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(later_events, 1);
    EXPECT_EQ(rec.All(), "[Error] The command failed: not enough memory\n"
                         "[Error] The command failed: no room for 4000 modes\n"
                         "[Error] The command failed: an unknown error\n");
    frame->Destroy();
    PumpEvents();
}

// One that escapes outside the loop (start-up) is told before the end.
TEST(ApplicationObject, WhatEscapesOutsideTheLoopIsToldBeforeTheEnd)
{
    ReportRecorder rec;
    try {
        throw std::length_error("cannot create std::vector larger than max_size()");
    } catch (...) {
        wxTheApp->OnUnhandledException();
    }
    EXPECT_EQ(rec.All(), "[Error] The program has to end: not enough memory\n");
}

} // namespace

// A save in place that the program was killed in the middle of (between its
// first and last write into the file) is told at the next start: the file,
// and where in the user's data folder its old contents are kept.
TEST_F(ProgramRun, TheNextStartTellsOfASaveInPlaceCutShort)
{
    TempDir data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    ScopedRunFolder run;
    const std::string path = dir_.Write("a.qnr", std::string(200000, 'A'));
    ASSERT_EQ(::link(path.c_str(), dir_.File("b.qnr").c_str()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DiskFailsMidway killed(path, 100000, 0);
        FileReplacement replacement(path);
        if (std::FILE* out = replacement.Stream()) std::fputs(std::string(300000, 'B').c_str(), out);
        replacement.Place();
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    ReportRecorder messages;
    messages.SetDefaultAnswer(wxNO);
    ASSERT_TRUE(StartUp({ProgramDir() + "/app_gui_tests"}, config_file_));
    const std::string kept = data.path() + "/queltan/old-contents/a.qnr.";
    EXPECT_TRUE(messages.Saw("The save of \"" + std::filesystem::canonical(path).string() +
                             "\" did not finish when the program ended: its old contents are kept in \"" + kept))
        << messages.All();
    const std::vector<std::string> names = NamesIn(data.path() + "/queltan/old-contents");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ReadWholeFile(data.path() + "/queltan/old-contents/" + names[0]), std::string(200000, 'A'));
}
