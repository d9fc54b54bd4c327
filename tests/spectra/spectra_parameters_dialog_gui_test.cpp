// "Spectra Plotting Parameters" driven under the X server: the lists as
// shown and as read, the refusals that leave everything as it was, the
// font that stays after Cancel, and the dialogs that open over it.
#include "spectra/spectra_parameters_dialog.h"

#include "base/utilities_gui.h"
#include "model/force_constant_vector.h"
#include "spectra/ixs_dialog.h"
#include "spectra/nrvs_parameters_dialog.h"
#include "spectra/settings/spectra_params.h"
#include "spectra/shipped_samples.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <string>

namespace {

// Serves as the key under which the scripts wait for the dialog, as an entry of the expected trail
// and as the label the child dialogs' parent must have, so it has to match the window title
// exactly.
const char* const kTitle = "Spectra Plotting Parameters";

// Gives the globals the dialog works on a known start for each test: 12 force constants, curve 1
// with FCONs 3 and 5, curve 2 with FCON 2, curves 3 and 4 without any. The tests script the dialog
// through a ModalScript, run it, then compare these same globals with what was typed.
class SpectraParametersDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything saved here must be taken before the assignments below, or TearDown would put
        // the test values back.
        saved_params_ = SpectraPlotParams;
        for (int b = 0; b < kPedCurves; ++b) {
            saved_counts_[b] = ped_curve_fcon_counts[b];
            for (int i = 0; i < kMaxPedFcons; ++i)
                saved_fcons_[b][i] = ped_curve_fcons[b][i];
        }
        saved_fcon_count_ = fcon_count;
        // Makes 12 the largest FCON a list may hold and 13 the first one refused.
        fcon_count = 12;
        ped_curve_fcon_counts[0] = 2;
        ped_curve_fcons[0][0] = 3;
        ped_curve_fcons[0][1] = 5;
        ped_curve_fcon_counts[1] = 1;
        ped_curve_fcons[1][0] = 2;
        ped_curve_fcon_counts[2] = ped_curve_fcon_counts[3] = 0;
        // Starts at 0 so that a test can tell whether an OK has raised it.
        ped_fcons_changed = 0;
        SpectraPlotParams.font.face = "Times New Roman";
        SpectraPlotParams.font.point_size = 10;
    }
    void TearDown() override
    {
        SpectraPlotParams = saved_params_;
        for (int b = 0; b < kPedCurves; ++b) {
            ped_curve_fcon_counts[b] = saved_counts_[b];
            for (int i = 0; i < kMaxPedFcons; ++i)
                ped_curve_fcons[b][i] = saved_fcons_[b][i];
        }
        fcon_count = saved_fcon_count_;
        // These three are not saved in SetUp, so they go back to fixed values whichever test
        // changed them.
        plot_font_chooser_answer = nullptr;
        nrvs_enabled = 0;
        displacement_scale = 0.1;
    }

    ReportRecorder rec_;
    SpectraPlotSettings saved_params_;
    int saved_counts_[kPedCurves] = {};
    int saved_fcons_[kPedCurves][kMaxPedFcons] = {};
    int saved_fcon_count_ = 0;
};

TEST_F(SpectraParametersDialog, ListsOpenWithABlankAfterEachNumberAndOkStoresEverything)
{
    ModalScript script(&rec_);
    // Handlers are registered before the run, because RunSpectraParametersDialog returns only once
    // the dialog has closed. Each handler therefore has to end by closing its dialog.
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cspecvars::ID_PED_LIST_1), "3 5 ");
        EXPECT_EQ(ControlText(&d, Cspecvars::ID_PED_LIST_1 + 1), "2 ");
        EXPECT_EQ(ControlText(&d, Cspecvars::ID_PED_LIST_1 + 2), "");
        // The second scale's numbers are meV (10 meV = 80.65 cm-1).
        EXPECT_EQ(ListRows(&d, Cspecvars::ID_HORIZONTAL_UNITS), (Lines{"cm-1", "meV"}));
        // The zero is dropped, not stored: 3 0 5 gives a count of 2 with 5 in second place.
        SetFieldText(&d, Cspecvars::ID_PED_LIST_1, "3 0 5");   // the same list
        // Numbers keep the order typed, so 12 comes before 1 in the stored list.
        SetFieldText(&d, Cspecvars::ID_PED_LIST_1 + 2, "12 1");
        SetFieldText(&d, Cspecvars::ID_MAX_WAVENUMBER, "800");
        SetFieldText(&d, Cspecvars::ID_DISPLACEMENT_SCALE, "0.3");
        SetFieldText(&d, Cspecvars::kColourIds[3][1], "128");
        SelectRadioItem(&d, Cspecvars::ID_HORIZONTAL_UNITS, 1);
        SelectChoiceItem(&d, Cspecvars::ID_PED_MODE, 2);
        TickBox(&d, Cspecvars::ID_PRINT_TITLE, false);
        ClickButton(&d, wxID_OK);
    });
    // The dialog returns 1 after OK and 0 after Cancel.
    EXPECT_EQ(RunSpectraParametersDialog(nullptr), 1);
    EXPECT_EQ(ped_curve_fcon_counts[0], 2);
    EXPECT_EQ(ped_curve_fcons[0][1], 5);
    EXPECT_EQ(ped_curve_fcon_counts[2], 2);
    EXPECT_EQ(ped_curve_fcons[2][0], 12);
    EXPECT_EQ(ped_fcons_changed, 1);   // curve 3 changed
    EXPECT_EQ(SpectraPlotParams.max_wavenumber, 800.0);
    // The exact comparison holds only if the text is read as a double; 0.3 passed through a float
    // would differ.
    EXPECT_EQ(displacement_scale, 0.3);
    EXPECT_EQ(SpectraPlotParams.ped_colours[3][1], 128);
    EXPECT_EQ(SpectraPlotParams.horizontal_units, 1);
    EXPECT_EQ(SpectraPlotParams.ped_mode, 2);
    EXPECT_EQ(SpectraPlotParams.print_title, 0);
}

// Nothing is edited, so OK reads back the text the dialog itself wrote, such as 3 5 with its
// closing blank. That must compare equal to the stored list and leave the flag alone.
TEST_F(SpectraParametersDialog, TheSameListsLeaveTheFconsUnchanged)
{
    ModalScript script(&rec_);
    script.On(kTitle, Press(wxID_OK));
    EXPECT_EQ(RunSpectraParametersDialog(nullptr), 1);
    EXPECT_EQ(ped_fcons_changed, 0);
}

// One bad entry: text goes into the control with id field, and message is what the resulting
// report must begin with.
struct Refusal {
    const char* name;
    int field;
    std::string text;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal;
// a failing case is then printed by its name.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedOk : public SpectraParametersDialog, public ::testing::WithParamInterface<Refusal> {};

// A refused OK keeps the dialog open; Cancel afterwards leaves every
// setting as it was, also those of fields and lists that were valid.
TEST_P(RefusedOk, KeepsTheDialogOpenAndStoresNothing)
{
    const Refusal& r = GetParam();
    rec_.SetDefaultAnswer(wxOK);
    const SpectraPlotSettings before = SpectraPlotParams;
    ModalScript script(&rec_);
    script.On(kTitle, [&](wxDialog& d) {
        // No case of the suite uses this field or curve 4's list, so r.text never overwrites these
        // two valid entries, and storing either before the refusal would show below.
        SetFieldText(&d, Cspecvars::ID_MAX_WAVENUMBER, "900");
        SetFieldText(&d, Cspecvars::ID_PED_LIST_1 + 3, "4 1");
        SetFieldText(&d, r.field, r.text);
        ClickButton(&d, wxID_OK);
        // Still being modal proves that OK did not end the dialog; the Cancel after it is what
        // lets the run return.
        EXPECT_TRUE(d.IsModal());
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(RunSpectraParametersDialog(nullptr), 0);
    // Stops the test here if nothing was reported, since the next line reads the first entry. It
    // also demands that one bad field gives one report.
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    // A position of 0 means the report starts with the message; more text may follow it.
    EXPECT_EQ(rec_.entries[0].text.find(r.message), 0u) << rec_.All();
    EXPECT_EQ(SpectraPlotParams.max_wavenumber, before.max_wavenumber);
    EXPECT_EQ(ped_curve_fcon_counts[3], 0);
    EXPECT_EQ(ped_curve_fcon_counts[0], 2);
    EXPECT_EQ(ped_fcons_changed, 0);
}

// Gives 2 to 12, then 1 to 10: all within the 12 force constants, so only the number of entries
// can be the reason for refusal.
std::string TwentyOne()
{
    std::string text;
    for (int i = 1; i <= 21; ++i)
        text += std::to_string(i % 12 + 1) + " ";
    return text;
}

// Items and curves are counted from 1 in the messages. A negative number is refused as a faulty
// item, like a word, while 13 gets the bounds message. Case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedOk,
    ::testing::Values(Refusal{"WordInAList", Cspecvars::ID_PED_LIST_1, "3 x 5", "Error in item 2 in curve 1"},
                      Refusal{"NegativeNumber", Cspecvars::ID_PED_LIST_1, "3 -5", "Error in item 2 in curve 1"},
                      Refusal{"AboveFconCount", Cspecvars::ID_PED_LIST_1 + 1, "1 13",
                              "FCON 13 in curve 2 out of bounds - the model has 12 force constants"},
                      Refusal{"TwentyOneNumbers", Cspecvars::ID_PED_LIST_1 + 2, TwentyOne(),
                              "Curve 3 holds more than 20 FCONs"},
                      Refusal{"ColourAbove255", Cspecvars::kColourIds[0][0], "256", ""},
                      Refusal{"NotANumber", Cspecvars::ID_RAMAN_FACTOR_A, "a lot", ""}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Each sample has fewer force constants than the four PED curves it opens
// with (FCON 1, 2, 3, 4): OK with the lists as shown is accepted and keeps
// them; a number typed beyond the model's force constants is refused.
class SampleInTheDialog : public SpectraParametersDialog, public ::testing::WithParamInterface<ShippedSample> {
protected:
    // The base class comes last, so its saved settings, lists and force constant count replace
    // whatever loading and clearing the model left in them.
    void TearDown() override
    {
        ClearModelForLoad();
        current_file_path = saved_path_;
        SpectraParametersDialog::TearDown();
    }
    TempDir dir_;
    // Taken when the fixture is constructed, before the test body reads a sample.
    std::string saved_path_ = current_file_path;
};

TEST_P(SampleInTheDialog, OkWithTheShownListsIsAcceptedAndATypedNumberBeyondTheModelIsRefused)
{
    // Reads a copy in the temporary folder. The sample's force constants and lists take the place
    // of those from SetUp, so the expected values are collected after the load.
    const std::string path = dir_.Write(GetParam().file, ReadWholeFile(SourcePath(std::string("data/samples/") + GetParam().file)));
    ClearModelForLoad();
    ASSERT_TRUE(ReadDataFile(path)) << rec_.All();
    const int count = fcon_count;
    ASSERT_GE(count, 1);
    ASSERT_LT(count, 4);
    int shown_counts[kPedCurves], shown_first[kPedCurves];
    for (int b = 0; b < kPedCurves; ++b) {
        shown_counts[b] = ped_curve_fcon_counts[b];
        shown_first[b] = ped_curve_fcons[b][0];
    }
    ASSERT_EQ(shown_counts[3], 1);
    ASSERT_EQ(shown_first[3], 4);   // beyond the model's force constants
    const int changed = ped_fcons_changed;

    // Only the horizontal scale changed.
    ModalScript script(&rec_);
    // No list is touched, so curve 4 keeps FCON 4 although the model has fewer force constants:
    // the bounds refusal must not strike a list left as shown.
    script.On(kTitle, [](wxDialog& d) {
        SetFieldText(&d, Cspecvars::ID_HORIZONTAL_SCALE, "2.5");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(RunSpectraParametersDialog(nullptr), 1);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(SpectraPlotParams.horizontal_scale, 2.5);
    for (int b = 0; b < kPedCurves; ++b) {
        EXPECT_EQ(ped_curve_fcon_counts[b], shown_counts[b]) << "curve " << b + 1;
        EXPECT_EQ(ped_curve_fcons[b][0], shown_first[b]) << "curve " << b + 1;
    }
    // Compared with the value after loading, not with 0, as only the dialog's own effect matters.
    EXPECT_EQ(ped_fcons_changed, changed);

    // The first number beyond the model, typed into curve 3.
    rec_.SetDefaultAnswer(wxOK);
    // With 3 force constants this types 4, and the report must say that the model has 3 force
    // constants; with 1 it types 2 and expects the singular.
    const std::string typed = std::to_string(count + 1);
    script.On(kTitle, [&](wxDialog& d) {
        SetFieldText(&d, Cspecvars::ID_PED_LIST_1 + 2, typed);
        ClickButton(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal());
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(RunSpectraParametersDialog(nullptr), 0);
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "FCON " + typed + " in curve 3 out of bounds - the model has " +
                                        std::to_string(count) + (count == 1 ? " force constant" : " force constants"));
    EXPECT_EQ(ped_curve_fcons[2][0], shown_first[2]);
}

// A sample added to kShippedSamples becomes a case here too, and must have 1 to 3 force constants
// and open with FCON 4 alone in curve 4.
INSTANTIATE_TEST_SUITE_P(Samples, SampleInTheDialog, ::testing::ValuesIn(kShippedSamples),
                         [](const ::testing::TestParamInfo<ShippedSample>& info) { return std::string(info.param.name); });

TEST_F(SpectraParametersDialog, FconCountItselfAndTwentyNumbersAreAccepted)
{
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        SetFieldText(&d, Cspecvars::ID_PED_LIST_1, "12");
        // Exactly 20 numbers, the most a curve may hold. Repeats are allowed: 1 to 8 occur twice,
        // which puts 8 at index 19.
        SetFieldText(&d, Cspecvars::ID_PED_LIST_1 + 1, "1 2 3 4 5 6 7 8 9 10 11 12 1 2 3 4 5 6 7 8");
        SetFieldText(&d, Cspecvars::ID_PED_LIST_1 + 2, "9");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(RunSpectraParametersDialog(nullptr), 1);
    EXPECT_EQ(ped_curve_fcons[0][0], 12);
    EXPECT_EQ(ped_curve_fcon_counts[1], 20);
    EXPECT_EQ(ped_curve_fcons[1][19], 8);
    EXPECT_EQ(ped_curve_fcon_counts[2], 1);   // the list after the full one
}

TEST_F(SpectraParametersDialog, FontStaysAfterCancel)
{
    // Answers in place of the font chooser: it changes the font handed to it and returns true for
    // a choice made.
    plot_font_chooser_answer = [](PlotFont& font) {
        font.face = "Courier";
        font.point_size = 14;
        return true;
    };
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cspecvars::ID_FONT_LABEL), "Times New Roman - 10 pt");
        ClickButton(&d, Cspecvars::ID_FONT);
        EXPECT_EQ(ControlText(&d, Cspecvars::ID_FONT_LABEL), "Courier - 14 pt");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(RunSpectraParametersDialog(nullptr), 0);
    // The chosen font is stored at once and not with OK, so Cancel does not take it back.
    EXPECT_EQ(SpectraPlotParams.font.face, "Courier");
    EXPECT_EQ(SpectraPlotParams.font.point_size, 14);
}

TEST_F(SpectraParametersDialog, NrvsObservedAndIxsDialogsOpenOverIt)
{
    ModalScript script(&rec_);
    script.On(kTitle, [](wxDialog& d) {
        // The flag is switched between two clicks on the same button: the first must give only the
        // warning, the second must open the NRVS dialog.
        nrvs_enabled = 0;
        ClickButton(&d, Cspecvars::ID_NRVS_PARAMETERS);
        nrvs_enabled = 1;
        ClickButton(&d, Cspecvars::ID_NRVS_PARAMETERS);
        ClickButton(&d, Cspecvars::ID_READ_OBSERVED);
        ClickButton(&d, Cspecvars::ID_IXS_PARAMETERS);
        SaveScreenshotAtOrigin(&d, "spectra_parameters_dialog");
        ClickButton(&d, wxID_CANCEL);
    });
    // Closes each child with Cancel so that the outer handler can go on to its next click. The
    // checks do not end the handler when they fail, hence the guard before the parent is used.
    const auto parent_is_this_dialog = [](wxDialog& d) {
        EXPECT_NE(d.GetParent(), nullptr);
        if (d.GetParent()) {
            EXPECT_EQ(d.GetParent()->GetLabel(), kTitle);
        }
        ClickButton(&d, wxID_CANCEL);
    };
    script.On("NRVS Parameters", parent_is_this_dialog);
    script.On("Read Observed Spectra Data", parent_is_this_dialog);
    script.On("Inelastic X-ray Scattering Parameters", parent_is_this_dialog);
    RunSpectraParametersDialog(nullptr);
    // The trail holds dialogs and reports in the order they appeared, so it also proves that the
    // warning came before any NRVS dialog.
    EXPECT_EQ(script.Trail(),
              (Lines{kTitle, "[Warning] To change NRVS parameters, check the NRVS box in the Control Window",
                     "NRVS Parameters", "Read Observed Spectra Data", "Inelastic X-ray Scattering Parameters"}));
}

}  // namespace
