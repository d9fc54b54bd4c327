// The program started under the X server with the water sample open in the
// main window, for the tests of the Control window and its commands.
#pragma once

#include "program_run_fixture.h"

#include "app/calculate_command.h"
#include "app/document_commands.h"
#include "app/editor_commands.h"
#include "app/main_frame.h"
#include "app/main_panel.h"
#include "base/app_globals.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/radiobox.h>

#include <fstream>

// A control of the Control window by its id (null when it has none).
template <class T>
T* Control(int id)
{
    return main_frame && main_frame->control_panel ? wxDynamicCast(main_frame->control_panel->FindWindow(id), T)
                                                   : nullptr;
}

// The user picks a least-squares mode: the Control window shows its
// parameters.
inline void ChooseMode(int mode)
{
    auto* box = Control<wxRadioBox>(ID_PANEL_LSQ_MODE);
    ASSERT_NE(box, nullptr);
    box->SetSelection(mode);
    wxCommandEvent ev(wxEVT_RADIOBOX, ID_PANEL_LSQ_MODE);
    ev.SetEventObject(box);
    ev.SetInt(mode);
    box->GetEventHandler()->ProcessEvent(ev);
    PumpEvents();
}

// New's symmetry chooser as a user gets past it without a group: "Use no
// symmetry" and OK. The question that follows, "Current option is to use no
// symmetry - do you want to change ?", wants No from the recorder.
inline void ChooseNoSymmetry(wxDialog& chooser)
{
    SelectRadioItem(&chooser, 8817, 3);
    ClickButton(&chooser, wxID_OK);
}

class OpenSample : public ProgramRunFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramRunFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        data_folder = data_folder_string = dir_.path();
        ASSERT_NO_FATAL_FAILURE(OpenShippedSample("water.qnr"));
        main_frame->SetSize(820, 640);
        PumpEvents();
        recorder_.Clear();
    }

    void TearDown() override
    {
        result_window_makers = ResultWindowMakers();
        for (auto& runner : editor_runners)
            runner = nullptr;
        data_modified = false;
        if (main_frame)
            main_frame->Close(true);
        PumpEvents();
        ProgramRunFixture::TearDown();
    }

    // A sample of data/samples, copied to the test's folder, opened as the
    // user's document in the main window.
    void OpenShippedSample(const std::string& name)
    {
        sample_ = dir_.Write(name, ReadWholeFile(SourcePath("data/samples/" + name)));
        FileIdentity read;
        ASSERT_TRUE(OpenDataFileByName(sample_, &read)) << recorder_.All();
        SetCurrentDocument(sample_, read);
        RebuildMainWindow();
        ASSERT_NE(main_frame, nullptr);
    }

    MainPanel* Panel() const { return main_frame ? main_frame->control_panel : nullptr; }

    // A command of the main window as the user gives it: a menu item or a
    // Control-window button.
    static void Menu(int id)
    {
        wxCommandEvent ev(wxEVT_MENU, id);
        ev.SetEventObject(main_frame);
        main_frame->GetEventHandler()->ProcessEvent(ev);
    }
    void Button(int id) { ClickButton(Panel(), id); }

    std::string sample_;
    ReportRecorder recorder_;
};
