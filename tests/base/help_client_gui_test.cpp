#include "base/app_globals.h"
#include "base/help_client.h"
#include "base/help_dialog.h"
#include "support/gui_harness.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <chrono>
#include <string>

namespace {

bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        PumpEvents();
    }
    return condition();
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

    auto* client = new wxHelpConnection("helpview", service, "QUELTAN Help", "html/Queltan.hhp");
    help_client = client;
    ShowHelpPage("hidd_settingsfiles.htm");
    EXPECT_TRUE(client->IsConnected()) << rec.All();
    long pid = client->ViewerProcessId();
    EXPECT_GT(pid, 0);
    EXPECT_EQ(wxGetCwd(), wxString::FromUTF8(ProgramDir())) << "help pages are asked for from the program folder";
    SaveWholeScreen("helpview_settingsfiles");

    ShowHelpPage("index.htm");
    SaveWholeScreen("helpview_index");

    // The Help button of a dialog shows the dialog's page while the
    // question stays open.
    {
        Chelpdialog question;
        bool still_open = false;
        question.CallAfter([&] {
            ClickButton(&question, kHelpButtonId);
            SaveWholeScreen("helpview_with_question");
            still_open = question.IsModal();
            ClickButton(&question, wxID_OK);
        });
        EXPECT_TRUE(question.Run(nullptr, "Save current display parameters as defaults?", "STR_SETTINGSFILES"));
        EXPECT_TRUE(still_open);
    }
    // A page the book lacks shows the contents.
    ShowHelpPage("hidd_no_such_page.htm");
    EXPECT_EQ(client->ViewerProcessId(), pid) << "the same viewer serves every page";
    EXPECT_TRUE(rec.entries.empty()) << rec.All();

    help_client = nullptr;
    delete client; // as at program exit: the viewer is sent SIGTERM
    EXPECT_TRUE(WaitFor([&] { return !wxProcess::Exists(static_cast<int>(pid)); }, 5000))
        << "the viewer is still running";
    EXPECT_TRUE(WaitFor([&] { return !wxFileName::Exists(wxString::FromUTF8(service)); }, 2000))
        << "the viewer left its socket behind";

    program_folder = saved_folder;
    wxSetWorkingDirectory(saved_cwd);
}

} // namespace
