// The main window's exports on the calculated water sample, as a user
// gives them: "Export file for SIESTA" (counts, then the .fdf file) and
// "Export files for VIBRATOR" (counts, the supercell run with its sound,
// then the .FC and the .fdf file).
#include "main_panel_fixture.h"

#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "document/defaults.h"
#include "import/siesta_dialog.h"
#include "import/siesta_export_dialog.h"
#include "run/generated_atoms.h"
#include "run/run_settings.h"
#include "support/modal_script.h"

#include <fstream>

namespace {

using ExportCommands = OpenSample;

TEST_F(ExportCommands, TheExportsWriteTheirFilesThroughTheDialogs)
{
    InstallExchangeDialogs();
    static int sounds = 0;
    sounds = 0;
    play_sound_file = [](const std::string&) {
        ++sounds;
        return true;
    };
    const int saved_sound = sound_enabled;
    sound_enabled = 1;
    Button(ID_PANEL_CALCULATE);
    PumpEvents();
    ASSERT_EQ(results_valid, 1) << recorder_.All();
    sounds = 0;

    ModalScript script(&recorder_);
    script.On("Export Data for SIESTA Package", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, ID_EXPORT_HEADING), "Export a .fdf file for input into SIESTA");
        SetFieldText(&d, ID_EXPORT_A_CELLS, "0");
        ClickButton(&d, wxID_OK);
    });
    const std::string fdf = dir_.File("water_siesta.fdf");
    script.Answer("Write a SIESTA .fdf file", wxID_OK, GivePath(fdf));
    Menu(ID_EXPORT_SIESTA);
    PumpEvents();
    const std::string text = ReadWholeFile(fdf);
    EXPECT_EQ(text.rfind("# SIESTA .fdf file exported by QUELTAN\n", 0), 0u) << recorder_.All();
    // A molecule: one box of 10 A, every atom once.
    EXPECT_NE(text.find("LatticeConstant    1.00  Ang\n"), std::string::npos);
    EXPECT_NE(text.find("NumberOfAtoms      3\n"), std::string::npos);
    EXPECT_EQ(supercell_added_a, 0);

    script.On("Export Data for SIESTA Package", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, ID_EXPORT_HEADING), "Export a .fdf file and .FC file for input into VIBRATOR");
        ClickButton(&d, wxID_OK);
    });
    const std::string fc = dir_.File("water_vibra.FC");
    const std::string vibra = dir_.File("water_vibra.fdf");
    script.Answer("Write a Cartesian Force File for a supercell", wxID_OK, GivePath(fc));
    script.Answer("Write a SIESTA .fdf file", wxID_OK, GivePath(vibra));
    Menu(ID_EXPORT_PHONON);
    PumpEvents();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(results_valid, 0);
    EXPECT_EQ(supercell_force_file_valid, 1);
    EXPECT_EQ(ReadWholeFile(fc).rfind("Force constants matrix\n", 0), 0u);
    const std::string vibra_text = ReadWholeFile(vibra);
    EXPECT_EQ(vibra_text.rfind("# .fdf file for VIBRATOR exported by QUELTAN\n", 0), 0u);
    EXPECT_NE(vibra_text.find("\nSuperCell_1          0\n"), std::string::npos);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    sound_enabled = saved_sound;
}

// Typing in the output window is asked about before the export for
// VIBRATOR writes its listing: Cancel writes nothing (no file is asked
// for) and keeps the typing.
TEST_F(ExportCommands, ThePhononExportAsksAboutTypingInTheOutputWindowFirst)
{
    InstallExchangeDialogs();
    Button(ID_PANEL_CALCULATE);
    PumpEvents();
    ASSERT_TRUE(main_frame->output_window_open) << recorder_.All();
    TextFrame* output = main_frame->output_window;
    const std::string before = ReadWholeFile(output->Path());
    output->TextField()->SetInsertionPointEnd();
    output->TextField()->WriteText("typed note\n");
    output->TextField()->MarkDirty();
    recorder_.Clear();
    recorder_.Answer(wxCANCEL);
    {
        ModalScript script(&recorder_);
        script.On("Export Data for SIESTA Package", Press(wxID_OK));
        Menu(ID_EXPORT_PHONON);
        PumpEvents();
        EXPECT_EQ(script.Trail(), (Lines{"Export Data for SIESTA Package",
                                         "[Save changes to file:] " + output->Path() +
                                             " is about to be written anew.\nSave the changes typed into it "
                                             "under another name?"}));
    }
    EXPECT_EQ(ReadWholeFile(output->Path()), before);
    EXPECT_EQ(output->TextField()->GetValue().utf8_string(), before + "typed note\n");
    EXPECT_TRUE(output->TextField()->IsModified());
    output->TextField()->DiscardEdits();
}

}  // namespace
