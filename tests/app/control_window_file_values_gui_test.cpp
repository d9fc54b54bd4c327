// A data file written by hand or by another program may hold choices that
// the Control window does not offer (a destination of 2, a least-squares
// order of 5, a refinement target of 9): the window is built
// all the same, shows the first choice of each, and a store leaves only
// values it offers.
#include "main_panel_fixture.h"

#include "engine/species_blocks.h"
#include "run/calc_settings.h"
#include "spectra/settings/spectra_params.h"

#include <wx/choice.h>
#include <wx/radiobox.h>

namespace {

using ControlWindowFileValues = OpenSample;

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(ControlWindowFileValues, ChoicesTheWindowDoesNotOfferShowTheFirstOne)
{
    std::string text = ReadWholeFile(sample_);
    // FLG1: symmetry only, destination, .spc, .mot, spectra plot, mode, ...
    text = Replace(text, "FLG1 0 1 0 0 1 0 0 1", "FLG1 0 2 0 0 1 7 0 1");
    text = Replace(text, "LSQC 0 ", "LSQC 5 ");
    const std::string odd = dir_.Write("odd.qnr", text);
    FileIdentity read;
    ASSERT_TRUE(OpenDataFileByName(odd, &read)) << recorder_.All();
    ASSERT_EQ(show_output_window, 2);
    EXPECT_EQ(calc_type, 0);   // a model is always opened for calculation only
    ASSERT_EQ(lsq_negative_increment, 5);
    SetCurrentDocument(odd, read);
    RebuildMainWindow();
    PumpEvents();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_OUTPUT_DESTINATION)->GetSelection(), 0);

    Panel()->StoreSettings();
    EXPECT_EQ(show_output_window, 0);

    // A mode the window does not offer, and the NRVS group with its order
    // and target.
    calc_type = 7;
    RebuildWindows(*main_frame, false);
    PumpEvents();
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_LSQ_MODE)->GetSelection(), 0);
    Panel()->StoreSettings();
    EXPECT_EQ(calc_type, 0);
    nrvs_enabled = 1;
    calc_type = 3;
    lsq_negative_increment = 5;
    lsq_refine_target = 9;
    RebuildWindows(*main_frame, false);
    PumpEvents();
    ASSERT_NE(Control<wxRadioBox>(ID_PANEL_LSQ_ORDER), nullptr);
    ASSERT_NE(Control<wxChoice>(ID_PANEL_LSQ_TARGET), nullptr);
    EXPECT_EQ(Control<wxRadioBox>(ID_PANEL_LSQ_ORDER)->GetSelection(), 0);
    EXPECT_EQ(Control<wxChoice>(ID_PANEL_LSQ_TARGET)->GetSelection(), 0);
    Panel()->StoreSettings();
    EXPECT_EQ(calc_type, 3);
    EXPECT_EQ(lsq_negative_increment, 0);
    EXPECT_EQ(lsq_refine_target, 0);
    nrvs_enabled = 0;
    calc_type = 0;
}

}  // namespace
