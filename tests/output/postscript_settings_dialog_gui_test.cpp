// "PostScript Settings" and "PostScript Transfer Function" under the X
// server: what they show, what OK and Cancel store, the refused values.
#include "output/postscript_settings_dialog.h"

#include "output/output_settings.h"
#include "output/postscript.h"
#include "support/foreign_folders.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <string>

namespace {

// The script finds a dialog by its title, and the same titles appear in the trail of what was
// opened, so they must match the dialogs' captions exactly.
const char* const kSettings = "PostScript Settings";
const char* const kTransfer = "PostScript Transfer Function";

// Shares the global settings record, the unit of length and a recorder among the tests. Each one
// registers handlers with a ModalScript, then calls RunSettings, which returns once a handler has
// closed the dialog.
class PostScriptSettingsDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        PostScriptSettings = PostScriptOutputSettings{};
        // A factor of 1 shows the stored inches unchanged, and the index picks the name "in." that
        // the resolution label ends with.
        length_unit_factor = 1.0;
        length_unit_index = 1;
        length_unit_names[1] = "in.";
    }
    void TearDown() override
    {
        PostScriptSettings = PostScriptOutputSettings{};
        length_unit_factor = 1.0;
    }
    // Builds a new dialog on each call, so its fields are filled from the record as it stands
    // then. The result is true after OK and false after Cancel.
    bool RunSettings()
    {
        Cpsset dialog;
        return dialog.Run(nullptr);
    }

    ReportRecorder recorder_;
};

} // namespace

TEST_F(PostScriptSettingsDialogs, SettingsShowTheRecordAndOkStoresItAsTyped)
{
    ModalScript script(&recorder_);
    // The handler runs while the dialog is modal, inside RunSettings, so the controls can be read
    // and filled while they exist. It has to end by closing the dialog or the call would not
    // return.
    script.On(kSettings, As<Cpsset>([](Cpsset& d) {
        EXPECT_EQ(d.HelpPage(), "hidd_output_psset.htm");
        EXPECT_EQ(ControlText(&d, Cpsset::ID_DPI_LABEL), "Dots per in.");
        EXPECT_EQ(ControlText(&d, Cpsset::ID_DPI), "300");
        EXPECT_EQ(ControlText(&d, Cpsset::ID_PORT), "LPT1");
        EXPECT_EQ(ControlText(&d, Cpsset::ID_SIZE_ACROSS), "8.5");
        EXPECT_EQ(ControlText(&d, Cpsset::ID_SIZE_DOWN), "11");
        EXPECT_EQ(ControlText(&d, Cpsset::ID_MARGIN_ACROSS), "0.25");
        EXPECT_EQ(ControlText(&d, Cpsset::ID_MARGIN_DOWN), "0.5");
        EXPECT_EQ(ControlSelection(&d, Cpsset::ID_TRANSFER), 0);
        EXPECT_EQ(ControlSelection(&d, Cpsset::ID_PREVIEW_COLOUR), 0);
        EXPECT_EQ(ControlText(&d, Cpsset::ID_CUSTOM_FUNCTION), "Set Custom Function...");
        SetFieldText(&d, Cpsset::ID_DPI, "600");
        SetFieldText(&d, Cpsset::ID_PORT, "/dev/usb/lp0");
        // Too narrow for a page on purpose: the dialog takes it as typed, and psout replaces it
        // further down.
        SetFieldText(&d, Cpsset::ID_SIZE_ACROSS, "0.5");
        SetFieldText(&d, Cpsset::ID_SIZE_DOWN, "11.69");
        SetFieldText(&d, Cpsset::ID_MARGIN_ACROSS, "0.3");
        SetFieldText(&d, Cpsset::ID_MARGIN_DOWN, "0.4");
        SelectRadioItem(&d, Cpsset::ID_TRANSFER, 1);
        SelectRadioItem(&d, Cpsset::ID_PREVIEW_COLOUR, 1);
        SaveScreenshotAtOrigin(&d, "postscript_settings");
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(RunSettings());
    // A reference and not a copy, so the later checks through it see what psout and the second
    // dialog do to the record.
    const PostScriptOutputSettings& ps = PostScriptSettings;
    EXPECT_EQ(ps.dots_per_inch, 600.0);
    EXPECT_EQ(ps.port, "/dev/usb/lp0");
    EXPECT_EQ(ps.page_width, 0.5) << "stored as typed";
    EXPECT_EQ(ps.page_height, 11.69);
    EXPECT_EQ(ps.margin_across, 0.3);
    EXPECT_EQ(ps.margin_down, 0.4);
    EXPECT_EQ(ps.custom_transfer, 1);
    EXPECT_EQ(ps.preview_mono, 1);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    // The writer uses and keeps a letter width in its place.
    PostScriptSettings.destination = 0;
    // Destination 0 sends the page to the port, so the port typed above is swapped for one that
    // discards everything before psout runs.
    PostScriptSettings.port = "/dev/null";
    psout(0, 0, 600, 600, 0);
    EXPECT_EQ(ps.page_width, 8.5);
    // The height was usable and stays: the repair touches the width alone.
    EXPECT_EQ(ps.page_height, 11.69);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
    // Puts the typed port back, so that the check after Cancel compares with a stored value that
    // differs from "other".
    PostScriptSettings.port = "/dev/usb/lp0";

    // Cancel stores nothing.
    script.On(kSettings, [](wxDialog& d) {
        SetFieldText(&d, Cpsset::ID_DPI, "72");
        SetFieldText(&d, Cpsset::ID_PORT, "other");
        SelectRadioItem(&d, Cpsset::ID_TRANSFER, 0);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(RunSettings());
    // Still 600 and not 72: what was typed before Cancel has not reached the record.
    EXPECT_EQ(ps.dots_per_inch, 600.0);
    EXPECT_EQ(ps.port, "/dev/usb/lp0");
    EXPECT_EQ(ps.custom_transfer, 1);
}

TEST_F(PostScriptSettingsDialogs, ThePortIsOneWordOfAnyLength)
{
    const std::string long_name = "queue-of-the-printer-in-the-second-floor-corridor";
    ModalScript script(&recorder_);
    script.On(kSettings, [&](wxDialog& d) {
        // Covers a blank inside the word, an empty field and a field of blanks. The dialog staying
        // modal after OK is the sign of a refusal, and it lets one run try all three.
        for (const char* refused : {"my printer", "", "   "}) {
            SetFieldText(&d, Cpsset::ID_PORT, refused);
            ClickButton(&d, wxID_OK);
            EXPECT_TRUE(d.IsModal()) << "'" << refused << "' was taken";
        }
        // Blanks around the word are dropped and not refused: the stored port must equal the name
        // without them.
        SetFieldText(&d, Cpsset::ID_PORT, " " + long_name + " ");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(RunSettings());
    EXPECT_EQ(PostScriptSettings.port, long_name);
    // The third message quotes an empty text although three blanks were typed, so trimming comes
    // before the check and the message.
    EXPECT_EQ(recorder_.Shown(),
              (Lines{"[Error] 'my printer' is not a printer port: the port is one word without blanks",
                     "[Error] '' is not a printer port: the port is one word without blanks",
                     "[Error] '' is not a printer port: the port is one word without blanks"}));
}

// Adds a parameter to the fixture, so the set-up, RunSettings and the recorder are inherited and
// the test runs once for each folder name.
class PrinterPortNames : public PostScriptSettingsDialogs, public ::testing::WithParamInterface<ForeignFolder> {};

// A port that is a device is a file name of the system: the field shows
// the stored one as the file system names it, and OK keeps the bytes of
// one typed there.
TEST_P(PrinterPortNames, TheFieldShowsTheStoredDeviceAndOkKeepsATypedOne)
{
    const std::string folder = std::string("/dev/") + GetParam().folder;
    PostScriptSettings.port = folder + "/lp0";
    // Lives outside the handler because the dialog and its field are gone when RunSettings
    // returns.
    std::string shown;
    ModalScript script(&recorder_);
    script.On(kSettings, [&](wxDialog& d) {
        // The field has to be read before the next line types over it.
        shown = ShownFileName(&d, Cpsset::ID_PORT);
        TypeFileName(&d, Cpsset::ID_PORT, folder + "/lp1");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(RunSettings());
    EXPECT_EQ(shown, folder + "/lp0");
    EXPECT_EQ(PostScriptSettings.port, folder + "/lp1");
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

INSTANTIATE_TEST_SUITE_P(Names, PrinterPortNames, ::testing::ValuesIn(kForeignFolders), ForeignFolderCaseName);

TEST_F(PostScriptSettingsDialogs, TransferTableRefusesValuesAboveOneAndKeepsItsOkThroughACancel)
{
    // Differs from the table's usual 0.3 at this entry, so the fourth field proves that the dialog
    // shows the record and not fixed defaults.
    PostScriptSettings.transfer[3] = 0.25;
    ModalScript script(&recorder_);
    script.On(kSettings, [](wxDialog& d) {
        // This click opens the table as a second modal dialog, whose handler runs to its end
        // before the click returns. The Cancel below therefore comes after the table's OK.
        ClickButton(&d, Cpsset::ID_CUSTOM_FUNCTION);
        ClickButton(&d, wxID_CANCEL);
    });
    script.On(kTransfer, As<Ctransfer>([](Ctransfer& d) {
        EXPECT_EQ(d.HelpPage(), "hidd_transfer.htm");
        const char* shown[kPostScriptTransferPoints] = {"0", "0.1", "0.2", "0.25", "0.4", "0.5",
                                                        "0.6", "0.7", "0.8", "0.9", "1"};
        for (int k = 0; k < kPostScriptTransferPoints; ++k)
            EXPECT_EQ(ControlText(&d, Ctransfer::kFieldIds[k]), shown[k]) << "entry " << k;
        // Tries a value above 1 and then one below 0; each OK must leave the table open, so that
        // the valid values can still be typed into the same dialog.
        SetFieldText(&d, Ctransfer::kFieldIds[5], "1.5");
        SaveScreenshotAtOrigin(&d, "postscript_transfer_function");
        ClickButton(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal()) << "1.5 was taken";
        SetFieldText(&d, Ctransfer::kFieldIds[5], "-0.1");
        ClickButton(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal()) << "-0.1 was taken";
        SetFieldText(&d, Ctransfer::kFieldIds[5], "0.8");
        SetFieldText(&d, Ctransfer::kFieldIds[10], "0.95");
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_FALSE(RunSettings());
    // The trail keeps openings and reports in one sequence, which shows that the errors came while
    // the table was open, one for each refused value.
    EXPECT_EQ(script.Trail(),
              (Lines{kSettings, kTransfer, "[Error retrieving number from input box] Value of 1.5 is higher than limit of 1: Nominal white value - transmitted value takes a number of 1 or less",
                     "[Error retrieving number from input box] Value of -0.1 is lower than limit of 0: Nominal white value - transmitted value takes a number of 0 or more"}));
    EXPECT_EQ(PostScriptSettings.transfer[5], 0.8) << "OK in the table holds through Cancel in the settings";
    EXPECT_EQ(PostScriptSettings.transfer[10], 0.95);
    // An entry that was not retyped comes through the table's OK unchanged.
    EXPECT_EQ(PostScriptSettings.transfer[3], 0.25);

    // Cancel in the table changes nothing.
    script.On(kSettings, [](wxDialog& d) {
        // The reverse of the first run: the table is cancelled and the settings are accepted, so
        // OK in the settings must not bring in the 0.1 typed in the table.
        ClickButton(&d, Cpsset::ID_CUSTOM_FUNCTION);
        ClickButton(&d, wxID_OK);
    });
    script.On(kTransfer, [](wxDialog& d) {
        SetFieldText(&d, Ctransfer::kFieldIds[5], "0.1");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_TRUE(RunSettings());
    EXPECT_EQ(PostScriptSettings.transfer[5], 0.8);
}

TEST_F(PostScriptSettingsDialogs, ValuesAreShownInThePreferenceUnit)
{
    // A unit of two per inch doubles what is shown and halves what is typed;
    // a factor no unit has shows inches.
    struct Case {
        // With factor 2 the default 300 shows as 600 and 8.5 as 17, while a typed 10 is stored as
        // 10 / 2 = 5. Factor 0 could not be divided by, so 10 is stored as 10.
        double factor;
        const char* dpi_shown;
        const char* width_shown;
        const char* typed_width;
        double stored_width;
    } cases[] = {{2.0, "600", "17", "10", 5.0}, {0.0, "300", "8.5", "10", 10.0}};
    for (const Case& c : cases) {
        PostScriptSettings = PostScriptOutputSettings{};
        length_unit_factor = c.factor;
        ModalScript script(&recorder_);
        script.On(kSettings, [&](wxDialog& d) {
            EXPECT_EQ(ControlText(&d, Cpsset::ID_DPI), c.dpi_shown);
            EXPECT_EQ(ControlText(&d, Cpsset::ID_SIZE_ACROSS), c.width_shown);
            SetFieldText(&d, Cpsset::ID_SIZE_ACROSS, c.typed_width);
            ClickButton(&d, wxID_OK);
        });
        EXPECT_TRUE(RunSettings());
        EXPECT_EQ(PostScriptSettings.page_width, c.stored_width) << "factor " << c.factor;
        // The resolution was not retyped, so OK has to turn the shown 600 back into 300; storing
        // the shown number would double it each time the dialog is accepted.
        EXPECT_EQ(PostScriptSettings.dots_per_inch, 300.0) << "factor " << c.factor;
    }
}

TEST(PostScriptSettingsHelp, PagesAreInTheBook)
{
    // Read once, since both pages are looked up in the same project file.
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    for (const char* page : {"hidd_output_psset.htm", "hidd_transfer.htm"}) {
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(ProgramDir() + "/html/" + page))) << page;
        // The line feed in the search makes the name end its line, so a longer name that merely
        // begins with it does not count.
        EXPECT_NE(book.find(std::string(page) + "\n"), std::string::npos) << page << " is not in the book";
    }
}
