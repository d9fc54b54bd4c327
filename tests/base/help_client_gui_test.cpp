#include "base/app_globals.h"
#include "base/help_client.h"
#include "base/help_dialog.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/spawned_process.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The title of the viewer's visible window, read from the X server (the
// viewer is another process); empty while it shows none.
std::string ViewerTitle(long pid)
{
    wxArrayString errors;
    for (const std::string& window : FindWindows("--onlyvisible --pid " + std::to_string(pid))) {
        wxArrayString name;
        wxExecute("xdotool getwindowname " + window, name, errors, wxEXEC_SYNC);
        if (!name.empty() && !name[0].empty())
            return name[0].utf8_string();
    }
    return std::string();
}

// Waits until the viewer titles its window title; the title it shows then.
std::string WaitForViewerTitle(long pid, const std::string& title)
{
    std::string shown;
    WaitFor([&] { return (shown = ViewerTitle(pid)) == title; }, 10000, PumpEvents);
    return shown;
}

// The program's own road: ShowHelpPage from the program folder starts our
// viewer with the book of the program folder, which shows the page; at exit
// the viewer this client started is stopped.
TEST(HelpViewer, StartedByTheClientShowsThePagesAndStopsAtExit)
{
    ReportRecorder rec;
    TempDir dir;
    std::string service = dir.File("helpview");
    std::string saved_folder = program_folder;
    wxString saved_cwd = wxGetCwd();
    program_folder = ProgramDir();

    // The viewer inherits a standard error of the test's, to be read at the
    // end for the toolkit's complaints.
    const std::string viewer_errors = dir.File("viewer.err");
    const int saved_stderr = dup(STDERR_FILENO);
    const int errors_file = open(viewer_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errors_file, 0);
    dup2(errors_file, STDERR_FILENO);
    close(errors_file);

    auto* client = new wxHelpConnection("helpview", service, "QUELTAN Help", "html/Queltan.hhp");
    help_client = client;
    ShowHelpPage("hidd_settingsfiles.htm");
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
    EXPECT_TRUE(client->IsConnected()) << rec.All();
    long pid = client->ViewerProcessId();
    EXPECT_GT(pid, 0);
    EXPECT_EQ(wxGetCwd(), wxString::FromUTF8(ProgramDir())) << "help pages are asked for from the program folder";
    // The viewer titles its window "<book title>: <page title>".
    EXPECT_EQ(WaitForViewerTitle(pid, "QUELTAN Help: Settings files"), "QUELTAN Help: Settings files");
    SaveWholeScreen("helpview_settingsfiles");

    ShowHelpPage("index.htm");
    EXPECT_EQ(WaitForViewerTitle(pid, "QUELTAN Help: QUELTAN Help"), "QUELTAN Help: QUELTAN Help");
    SaveWholeScreen("helpview_index");

    ShowHelpPage("units.htm");
    EXPECT_EQ(WaitForViewerTitle(pid, "QUELTAN Help: Units and constants"), "QUELTAN Help: Units and constants");
    SaveWholeScreen("helpview_units");

    // The Help button of a dialog shows the dialog's page while the
    // question stays open.
    {
        Chelpdialog question;
        bool still_open = false;
        std::string shown;
        ModalScript script;
        script.On("", [&](wxDialog&) {   // the question has no title
            ClickButton(&question, kHelpButtonId);
            shown = WaitForViewerTitle(pid, "QUELTAN Help: Settings files");
            SaveWholeScreen("helpview_with_question");
            still_open = question.IsModal();
            ClickButton(&question, wxID_OK);
        });
        EXPECT_TRUE(question.Run(nullptr, "Save current display parameters as defaults?", "STR_SETTINGSFILES"));
        EXPECT_TRUE(still_open);
        EXPECT_EQ(shown, "QUELTAN Help: Settings files");
    }
    // A page the book lacks shows the contents.
    ShowHelpPage("hidd_no_such_page.htm");
    EXPECT_EQ(WaitForViewerTitle(pid, "QUELTAN Help: QUELTAN Help"), "QUELTAN Help: QUELTAN Help");
    SaveWholeScreen("helpview_missing_page");
    EXPECT_EQ(client->ViewerProcessId(), pid) << "the same viewer serves every page";
    EXPECT_TRUE(rec.entries.empty()) << rec.All();

    help_client = nullptr;
    delete client; // as at program exit: the viewer is sent SIGTERM
    EXPECT_TRUE(WaitFor([&] { return !wxProcess::Exists(static_cast<int>(pid)); }, 5000, PumpEvents))
        << "the viewer is still running";
    EXPECT_TRUE(WaitFor([&] { return !wxFileName::Exists(wxString::FromUTF8(service)); }, 2000, PumpEvents))
        << "the viewer left its socket behind";
    // Its window laid out whole: no toolkit warning or critical.
    const std::string complaints = ReadWholeFile(viewer_errors);
    EXPECT_EQ(complaints.find("-CRITICAL"), std::string::npos) << complaints;
    EXPECT_EQ(complaints.find("-WARNING"), std::string::npos) << complaints;

    program_folder = saved_folder;
    wxSetWorkingDirectory(saved_cwd);
}

} // namespace
