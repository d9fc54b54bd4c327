// One run of the program under the X server, from start-up to shut-down,
// with a temporary configuration file (never the user's), for the tests of
// the start window, the main window and the Control window.
#pragma once

#include "app/app_gui_globals_gui.h"
#include "app/calculate_command.h"
#include "app/document_commands.h"
#include "app/editor_commands.h"
#include "app/init_frame.h"
#include "app/queltan_app_gui.h"
#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "editors/manual/pick_query_dialog.h"
#include "import/exchange_chooser.h"
#include "import/import_formats.h"
#include "import/siesta_settings.h"
#include "support/gui_harness.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <string>
#include <unistd.h>

inline std::string Bytes(const wxString& s) { return std::string(s.To8BitData().data()); }

// Gives a newly shown window time to be mapped and painted.
inline void WaitUntilDrawn(wxWindow* window)
{
    window->Raise();
    window->Refresh();
    // A short event loop of its own, as the program's main loop would run.
    wxEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(400);
    loop.Run();
    window->Update();
}

class ProgramRunFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What start-up and the tests register or replace: the program's
        // own registrations come back for the next test.
        saved_.Keep(new_data_set_editors, editor_runners, result_window_makers, manual_editor_runner,
                    play_sound_file, program_folder, data_folder, data_folder_string, current_file_name,
                    current_file_path, data_state, data_modified, results_valid, document_untitled,
                    last_import_format_requested, import_list_choice, main_window_geometry, siesta_asker,
                    choose_exchange_file);
        ASSERT_TRUE(getcwd(start_folder_, sizeof start_folder_));
        config_file_ = dir_.File("queltan.conf");
        while (file_history.GetCount() > 0)
            file_history.RemoveFileFromHistory(0);
    }

    void TearDown() override
    {
        FinishProgram();
        // The fonts are application objects that outlive a run; later tests
        // expect them as they were before start-up.
        list_font = wxNullFont;
        text_font = wxNullFont;
        // The file chooser moves into the data folder, which goes with dir_.
        if (chdir(start_folder_) != 0)
            ADD_FAILURE() << "cannot return to " << start_folder_;
    }

    // Starts the program; the start-up's own messages (preferences not
    // found on a first run) are not part of what a test looks at.
    void StartProgram()
    {
        {
            ReportRecorder startup_messages;
            ASSERT_TRUE(StartUp({ProgramDir() + "/app_gui_tests"}, config_file_));
        }
        ASSERT_NE(init_frame, nullptr);
    }

    // Closes the start window (and its children) and shuts down, once.
    void FinishProgram()
    {
        if (finished_)
            return;
        finished_ = true;
        if (init_frame)
            init_frame->Close(true);
        PumpEvents();
        ReportRecorder shutdown_messages;
        ShutDown();
    }

    SavedGlobals saved_;
    TempDir dir_;
    std::string config_file_;
    char start_folder_[4096] = {};
    bool finished_ = false;
};
