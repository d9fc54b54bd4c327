// The symmetry dialogs under the X server: a molecule (no cell for the
// groups to be checked against) with the program folder of the build, the
// recorder and the modal script, and a screenshot helper.
#pragma once

#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "model/tables.h"
#include "platform/installed_faces.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/utils.h>

#include <cstdio>
#include <string>

class SymmetryDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSymmetryState();
        no_translation_a = no_translation_b = no_translation_c = 1;
        input_atom_count = 0;
        symmetry_file_name.clear();
        point_group_choice = 0;
        selected_point_group = 1;
        shown_symmetry_option = 0;
        symmetry_list_line = 0;
        saved_folder_ = program_folder;
        program_folder = ProgramDir();
        if (!list_font.IsOk()) {
            list_font = *wxNORMAL_FONT;
            list_font.SetFamily(wxFONTFAMILY_MODERN);
            SetInstalledFace(list_font, "Courier New");
            list_font.SetPointSize(10);
        }
    }
    void TearDown() override
    {
        program_folder = saved_folder_;
        no_translation_a = no_translation_b = no_translation_c = 0;
    }

    static void SetText(char* field, std::size_t width, const char* text) { std::snprintf(field, width, "%s", text); }
    // The operator texts of the model.
    static void SetOperators(std::initializer_list<const char*> texts)
    {
        symop_text_count = 0;
        for (const char* t : texts)
            SetText(symop_text[symop_text_count++].text, kSymopTextWidth, t);
    }
    static Lines Operators()
    {
        Lines lines;
        for (int i = 0; i < symop_text_count; ++i)
            lines.push_back(StateText(symop_text[i].text, kSymopTextWidth));
        return lines;
    }

    ReportRecorder rec_;
    std::string saved_folder_;
};

// A picture of a dialog once it has been drawn. The screenshot helper reads
// a parentless dialog's place off by its position: it is taken at the origin.
inline void Shoot(wxDialog& dialog, const std::string& name)
{
    dialog.Move(0, 0);
    for (int i = 0; i < 10; ++i) {
        PumpEvents();
        wxMilliSleep(50);
    }
    SaveScreenshot(&dialog, name);
}

// Selects item `entry` (0-3) of the chooser and presses OK; -1 presses
// Cancel. preselected: the item it must open with.
inline DialogAction Choose(int preselected, int entry)
{
    return [preselected, entry](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, 8817), preselected) << "preselected entry";
        if (entry < 0) {
            ClickButton(&d, wxID_CANCEL);
            return;
        }
        SelectRadioItem(&d, 8817, entry);
        ClickButton(&d, wxID_OK);
    };
}
