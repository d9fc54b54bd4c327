// Settings > Read Observed Spectra of the main window: the dialog over the
// main window, and a spectrum read through it into the open model.
#include "main_panel_fixture.h"

#include "model/observed_spectra.h"
#include "run/calc_settings.h"
#include "spectra/read_observed_dialog.h"
#include "spectra/settings/spectra_params.h"
#include "support/modal_script.h"

namespace {

using ObservedSpectraCommand = OpenSample;

TEST_F(ObservedSpectraCommand, MenuOpensTheDialogOverTheMainWindowAndReads)
{
    // After the title line come three abscissa and ordinate pairs, so the count expected below is
    // 3; the second pair, 3657 7, gives both the abscissa at index 1 and the largest ordinate, 7.
    const std::string path = dir_.Write("raman.txt", "Raman of water\n1595 2\n3657 7\n3756 3\n");
    // These settings are global, so the test starts from defaults whatever ran before and puts
    // them back at its end.
    ObservedReadSettings = ObservedReadOptions{};
    ObservedReadSettings.units = 1;
    // Cleared first, so that finding it true at the end shows the read set it.
    data_modified = false;
    wxWindow* parent = nullptr;
    ModalScript script(&recorder_);
    script.On("Read Observed Spectra Data", As<Creadobs>([&](Creadobs& d) {
        parent = d.GetParent();
        // Selection 1 leads to the Raman file dialog and matches the middle index 1 in the arrays
        // checked below.
        SelectChoiceItem(&d, Creadobs::ID_KIND, 1);
        ClickButton(&d, wxID_OK);
    }));
    script.Answer("Read a Raman Data File", wxID_OK, GivePath(path));
    Menu(ID_READ_OBSERVED_SPECTRA);
    PumpEvents();
    EXPECT_EQ(script.Dialogs(), (Lines{"Read Observed Spectra Data", "Read a Raman Data File"}));
    EXPECT_EQ(parent, main_frame);
    ASSERT_EQ(observed_ordinate_counts[0][1][0], 3);
    EXPECT_EQ(observed_abscissae[0][1][1], 3657.0);
    EXPECT_EQ(observed_maxima[0][1][0], 7.0);
    EXPECT_EQ(observed_file_names[0][1][0], "raman.txt");
    EXPECT_TRUE(data_modified) << "the model holds the spectrum now";
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    ObservedReadSettings = ObservedReadOptions{};
}

} // namespace
