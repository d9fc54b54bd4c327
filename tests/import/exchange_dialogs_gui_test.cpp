// The dialogs of the SIESTA exchange as a user works them: the import
// options ("Import SIESTA File") with the boxes of the axes and of the force
// matrix, and the supercell counts of the exports ("Export Data for SIESTA
// Package"), which refuse negative counts; with screenshots and help pages.
#include "import/exchange_chooser.h"
#include "import/siesta_dialog.h"
#include "import/siesta_export_dialog.h"
#include "import/siesta_settings.h"

#include "run/run_settings.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/utils.h>

#include <fstream>

namespace {

void Screenshot(wxDialog& dialog, const std::string& name)
{
    dialog.Move(0, 0);
    for (int i = 0; i < 8; ++i) {
        PumpEvents();
        wxMilliSleep(40);
    }
    SaveScreenshot(&dialog, name);
}

bool Ticked(wxDialog& dialog, int id)
{
    auto* box = wxDynamicCast(dialog.FindWindow(id), wxCheckBox);
    return box && box->GetValue();
}

class ExchangeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_.Keep(siesta_asker, choose_exchange_file, supercell_added_a, supercell_added_b, supercell_added_c);
        InstallExchangeDialogs();
        ResetSiestaSettings();
    }
    ReportRecorder recorder;

private:
    SavedGlobals saved_;
};

TEST_F(ExchangeDialogs, TheImportOptionsShowAndStoreTheBoxes)
{
    siesta_no_translation[1] = 0;   // b periodic
    ModalScript script(&recorder);
    script.On("Import SIESTA File", [](wxDialog& d) {
        EXPECT_EQ(static_cast<Validialog&>(d).HelpPage(), "hidd_siesta.htm");
        EXPECT_FALSE(Ticked(d, ID_SIESTA_A_AXIS));
        EXPECT_TRUE(Ticked(d, ID_SIESTA_B_AXIS));
        EXPECT_FALSE(Ticked(d, ID_SIESTA_C_AXIS));
        EXPECT_TRUE(Ticked(d, ID_SIESTA_READ_FORCES));
        EXPECT_EQ(ControlText(&d, ID_SIESTA_A_AXIS), "a-axis");
        EXPECT_EQ(ControlText(&d, ID_SIESTA_READ_FORCES), "Read Cartesian force matrix");
        Screenshot(d, "siesta_import_options");
        TickBox(&d, ID_SIESTA_A_AXIS, true);
        TickBox(&d, ID_SIESTA_B_AXIS, false);
        TickBox(&d, ID_SIESTA_READ_FORCES, false);
        ClickButton(&d, wxID_OK);
    });
    ASSERT_TRUE(siesta_asker.options());
    EXPECT_EQ(siesta_no_translation[0], 0);
    EXPECT_EQ(siesta_no_translation[1], 1);
    EXPECT_EQ(siesta_no_translation[2], 1);
    EXPECT_EQ(siesta_read_force_matrix, 0);

    script.On("Import SIESTA File", [](wxDialog& d) {
        TickBox(&d, ID_SIESTA_C_AXIS, true);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(siesta_asker.options());
    EXPECT_EQ(siesta_no_translation[2], 1);
}

TEST_F(ExchangeDialogs, TheExportRefusesNegativeAndHugeCounts)
{
    supercell_added_a = 1;
    supercell_added_b = 2;
    supercell_added_c = 0;
    recorder.Answer(wxOK).Answer(wxOK);
    ModalScript script(&recorder);
    script.On("Export Data for SIESTA Package", [](wxDialog& d) {
        EXPECT_EQ(static_cast<Validialog&>(d).HelpPage(), "hidd_expvib.htm");
        EXPECT_EQ(ControlText(&d, ID_EXPORT_HEADING), "Export a .fdf file and .FC file for input into VIBRATOR");
        EXPECT_EQ(ControlText(&d, ID_EXPORT_B_CELLS), "2");
        Screenshot(d, "siesta_export_counts");
        SetFieldText(&d, ID_EXPORT_A_CELLS, "-1");
        ClickButton(&d, wxID_OK);   // refused: the dialog stays
        SetFieldText(&d, ID_EXPORT_A_CELLS, "6");
        ClickButton(&d, wxID_OK);
        SetFieldText(&d, ID_EXPORT_A_CELLS, "3");
        ClickButton(&d, wxID_OK);
    });
    CSiestaexport dialog;
    ASSERT_TRUE(dialog.Run(nullptr, true));
    EXPECT_EQ(recorder.entries.size(), 2u) << recorder.All();
    EXPECT_EQ(supercell_added_a, 3);
    EXPECT_EQ(supercell_added_b, 2);
    EXPECT_EQ(supercell_added_c, 0);

    script.On("Export Data for SIESTA Package", [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, ID_EXPORT_HEADING), "Export a .fdf file for input into SIESTA");
        SetFieldText(&d, ID_EXPORT_C_CELLS, "4");
        ClickButton(&d, wxID_CANCEL);
    });
    CSiestaexport again;
    EXPECT_FALSE(again.Run(nullptr, false));
    EXPECT_EQ(supercell_added_c, 0);
}

TEST(ExchangeHelpPages, TheDialogsHaveTheirPagesInTheBook)
{
    std::ifstream project(ProgramDir() + "/html/Queltan.hhp");
    std::string book((std::istreambuf_iterator<char>(project)), std::istreambuf_iterator<char>());
    for (const char* page : {"hidd_siesta.htm", "hidd_expvib.htm"}) {
        std::ifstream file(ProgramDir() + "/html/" + page);
        EXPECT_TRUE(file.good()) << page;
        EXPECT_NE(book.find(page), std::string::npos) << page;
    }
}

}  // namespace
