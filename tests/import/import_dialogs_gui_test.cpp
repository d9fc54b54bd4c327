// The import's dialogs as a user works them: the format chooser, the
// options with the boxes each format shows and the extension it stores, the
// file chooser, and the data-set list; with their screenshots and help
// pages.
#include "import/data_set_dialog.h"
#include "import/import_asker.h"
#include "import/import_chooser_dialog.h"
#include "import/import_dialogs_gui.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/import_model.h"
#include "import/import_options_dialog.h"
#include "import/import_state.h"

#include "base/app_globals.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/utils.h>

#include <fstream>

namespace {

// Scripts register their handlers under these titles, so each string has to equal the caption of
// the dialog it stands for.
const char kChooser[] = "Import a File";
const char kOptions[] = "Import File";
const char kDataSets[] = "Data Sets in Import File";

// Each test runs real dialogs through the installed asker. The import state is global, so SetUp
// gives every test the same starting values and TearDown puts back the asker and the tables.
class ImportDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitImportTablesAndConstants();
        InitImportList();
        // Passing null hands back the asker that was in place, kept so that TearDown can restore
        // it. This has to come before InstallImportDialogs, or the saved pointer would no longer
        // be the earlier one.
        saved_asker_ = SetImportAsker(nullptr);
        InstallImportDialogs();
        // The tests set these to nonzero values or expect a dialog to do so, which proves
        // something only if they start at zero.
        import_list_choice = 0;
        import_symmetry_from_symbol = 0;
        import_types_from_label = 0;
        import_as_molecule = 0;
    }
    void TearDown() override
    {
        SetImportAsker(saved_asker_);
        // Tests here overwrite table entries, such as import_format_extensions[3], so the tables
        // are set up again for whatever runs next.
        InitImportTablesAndConstants();
    }

    ReportRecorder recorder;
    TempDir dir;

private:
    ImportAsker* saved_asker_ = nullptr;
};

void Screenshot(wxDialog& dialog, const std::string& name)
{
    dialog.Move(0, 0);
    // Eight rounds of handling events and sleeping 40 ms give the window at least 320 ms to be
    // moved and painted before the picture is taken.
    for (int i = 0; i < 8; ++i) {
        PumpEvents();
        wxMilliSleep(40);
    }
    SaveScreenshot(&dialog, name);
}

// A control that does not exist counts as not shown, so a false result covers both a hidden box
// and one that was never created.
bool Shown(wxDialog& dialog, int id)
{
    wxWindow* control = dialog.FindWindow(id);
    return control && control->IsShown();
}

// Sends the double click as a made-up event. Such an event does not move the selection by itself,
// so the row is selected first, as a real click would have done.
void DoubleClickRow(wxDialog& dialog, int row)
{
    auto* list = wxDynamicCast(dialog.FindWindow(ID_DATA_SET_LIST), wxListBox);
    ASSERT_NE(list, nullptr);
    list->SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX_DCLICK, ID_DATA_SET_LIST);
    event.SetEventObject(list);
    event.SetInt(row);
    // ProcessEvent runs the handlers before it returns, and a command event that the list does not
    // handle goes on up to its parent dialog.
    list->GetEventHandler()->ProcessEvent(event);
}

} // namespace

TEST_F(ImportDialogs, TheChooserOpensAtTheLastChoiceAndGivesTheFormatOfAPosition)
{
    // Position in the list and format number are different things: position 9 stands for format 19
    // and position 23 for format 26, while position 3 happens to be format 3.
    struct Case {
        int position;
        int format;
    } cases[] = {{9, 19}, {23, 26}, {3, 3}};
    import_list_choice = 5;
    // Stays -1 if the handler never runs, so the later comparison with 5 also proves that the
    // dialog was opened.
    int shown_at = -1;
    ModalScript script(&recorder);
    script.On(kChooser, [&](wxDialog& d) {
        auto* choice = wxDynamicCast(d.FindWindow(ID_IMPORT_FORMAT_CHOICE), wxChoice);
        // A failed ASSERT leaves only this lambda, not the test, so the buttons further down are
        // then not pressed.
        ASSERT_NE(choice, nullptr);
        shown_at = choice->GetSelection();
        // Asserted rather than expected, because the loop below reads 24 entries by index.
        ASSERT_EQ(choice->GetCount(), 24u);
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(choice->GetString(i).ToStdString(), import_list_labels[i]);
        EXPECT_EQ(choice->GetString(19), "XAFS-INP");
        EXPECT_EQ(ControlText(&d, ID_IMPORT_FORMAT_LABEL), "File format:");
        EXPECT_EQ(static_cast<Validialog&>(d).HelpPage(), "hidd_implist.htm");
        Screenshot(d, "import_format_chooser");
        SelectChoiceItem(&d, ID_IMPORT_FORMAT_CHOICE, cases[0].position);
        ClickButton(&d, wxID_OK);
    });
    // The handler runs inside this call, so shown_at and import_list_choice can be checked only
    // afterwards.
    EXPECT_EQ(RunImportChooser(), cases[0].format);
    EXPECT_EQ(shown_at, 5);
    EXPECT_EQ(import_list_choice, cases[0].position);
    for (const Case& c : {cases[1], cases[2]}) {
        script.On(kChooser, [&](wxDialog& d) {
            SelectChoiceItem(&d, ID_IMPORT_FORMAT_CHOICE, c.position);
            ClickButton(&d, wxID_OK);
        });
        EXPECT_EQ(RunImportChooser(), c.format) << c.position;
        EXPECT_EQ(import_list_choice, c.position);
    }
    // Cancel gives no format and keeps the choice.
    script.On(kChooser, [&](wxDialog& d) {
        // Position 12 differs from the stored 3, so a Cancel that saved the selection would be
        // noticed.
        SelectChoiceItem(&d, ID_IMPORT_FORMAT_CHOICE, 12);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(RunImportChooser(), -1);
    EXPECT_EQ(import_list_choice, cases[2].position);
}

TEST_F(ImportDialogs, TheOptionsShowOnlyTheBoxesOfTheFormat)
{
    struct Case {
        int format;
        const char* heading;
        bool symmetry, types, import_as;
    } cases[] = {
        {15, "Import PDB file", false, true, false},
        {23, "Import GAUSSIAN .FCHK file", false, false, false},
        {24, "Import GAUSSIAN .LOG file", false, false, false},
        {3, "Import CIF file", true, true, true},
        {1, "Import CCDC FDAT file", true, true, true},
        {0, "Import FreeForm (.INP) file", true, true, false},
        {2, "Import SHELX-93 file", false, true, false},
    };
    ModalScript script(&recorder);
    for (const Case& c : cases) {
        // The dialog takes its heading, extension and boxes from this global, so it has to be set
        // before RunImportOptions.
        import_format = c.format;
        script.On(kOptions, [&](wxDialog& d) {
            EXPECT_EQ(ControlText(&d, ID_IMPORT_HEADING), c.heading);
            EXPECT_TRUE(Shown(d, ID_IMPORT_EXTENSION)) << c.format;
            EXPECT_EQ(ControlText(&d, ID_IMPORT_EXTENSION), import_format_extensions[c.format]);
            EXPECT_EQ(Shown(d, ID_IMPORT_SYMMETRY_SOURCE), c.symmetry) << c.format;
            EXPECT_EQ(Shown(d, ID_IMPORT_TYPE_SOURCE), c.types) << c.format;
            EXPECT_EQ(Shown(d, ID_IMPORT_AS), c.import_as) << c.format;
            if (c.format == 3)
                Screenshot(d, "import_options_cif");
            if (c.format == 15)
                Screenshot(d, "import_options_pdb");
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_FALSE(RunImportOptions()) << c.format;
    }
}

TEST_F(ImportDialogs, OkStoresTheExtensionWithItsDotAndTheOptions)
{
    // The stored text begins with a dot, added if it was not typed, and holds at most four
    // characters: "abcd" becomes ".abcd" and is cut to ".abc", while an empty field leaves just
    // ".".
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"cif", ".cif"}, {"abcd", ".abc"}, {".xyz", ".xyz"}, {"", "."}, {".abcdefgh", ".abc"}};
    ModalScript script(&recorder);
    import_format = 3;
    for (const Case& c : cases) {
        script.On(kOptions, [&](wxDialog& d) {
            SetFieldText(&d, ID_IMPORT_EXTENSION, c.typed);
            ClickButton(&d, wxID_OK);
        });
        EXPECT_TRUE(RunImportOptions()) << c.typed;
        EXPECT_EQ(import_format_extensions[3], c.stored) << c.typed;
    }
    // Keystrokes never run past the field.
    script.On(kOptions, [&](wxDialog& d) {
        SetFieldText(&d, ID_IMPORT_EXTENSION, "");
        // 36 characters go in as keystrokes, a different way in from SetFieldText, and the stored
        // result must still be ".abc".
        TypeText(&d, ID_IMPORT_EXTENSION, "abcdefghijklmnopqrstuvwxyz0123456789");
        SelectRadioItem(&d, ID_IMPORT_SYMMETRY_SOURCE, 1);
        SelectRadioItem(&d, ID_IMPORT_TYPE_SOURCE, 1);
        SelectRadioItem(&d, ID_IMPORT_AS, 1);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(RunImportOptions());
    EXPECT_EQ(import_format_extensions[3], ".abc");
    EXPECT_EQ(import_symmetry_from_symbol, 1);
    EXPECT_EQ(import_types_from_label, 1);
    EXPECT_EQ(import_as_molecule, 1);
    // Cancel stores nothing.
    script.On(kOptions, [&](wxDialog& d) {
        // If Cancel stored anything, the entry would become ".zzz" and import_as_molecule would
        // fall to 0.
        SetFieldText(&d, ID_IMPORT_EXTENSION, "zzz");
        SelectRadioItem(&d, ID_IMPORT_AS, 0);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(RunImportOptions());
    EXPECT_EQ(import_format_extensions[3], ".abc");
    EXPECT_EQ(import_as_molecule, 1);
}

TEST_F(ImportDialogs, HiddenBoxesKeepTheirValues)
{
    import_format = 15;   // PDB: no symmetry source, no "Import as"
    // SetUp left both at 0. Setting them to 1 shows that OK does not write back values from boxes
    // this format hides.
    import_symmetry_from_symbol = 1;
    import_as_molecule = 1;
    ModalScript script(&recorder);
    script.On(kOptions, Press(wxID_OK));
    EXPECT_TRUE(RunImportOptions());
    EXPECT_EQ(import_symmetry_from_symbol, 1);
    EXPECT_EQ(import_as_molecule, 1);
}

TEST_F(ImportDialogs, TheFileChooserAsksForAFileOfTheFormat)
{
    import_format = 3;
    const std::string path = dir.Write("quartz.cif", "data_x\n");
    ModalScript script(&recorder);
    script.Answer("Import CIF File", wxID_OK, GivePath(path));
    ASSERT_TRUE(OpenImportFile(true));
    EXPECT_EQ(import_file_name, path);
    EXPECT_NE(import_file, nullptr);
    // Closes the file from the successful run, so that the null check after Cancel is not about a
    // handle left over from it.
    CloseImportFile();
    script.Answer("Import CIF File", wxID_CANCEL);
    EXPECT_FALSE(OpenImportFile(true));
    EXPECT_EQ(import_file, nullptr);
}

// The GAUSSIAN files go by two extensions each: the chooser's filter shows
// both, so that the usual .fchk and .out files are not hidden.
TEST_F(ImportDialogs, TheGaussianChoosersTakeBothExtensions)
{
    const struct {
        int format;
        const char* title;
        const char* file;
        std::vector<std::string> patterns;
    } cases[] = {
        {23, "Import GAUSSIAN .FCHK File", "water.fchk", {"*.fch", "*.FCH", "*.fchk", "*.FCHK"}},
        {24, "Import GAUSSIAN .LOG File", "water.out", {"*.log", "*.LOG", "*.out", "*.OUT"}},
    };
    for (const auto& c : cases) {
        import_format = c.format;
        const std::string path = dir.Write(c.file, "x\n");
        // Filled by the handler while the chooser is open and examined after the dialog has gone.
        std::string filter;
        ModalScript script(&recorder);
        script.Answer(c.title, wxID_OK, [&](wxDialog& d) {
            auto* chooser = dynamic_cast<wxFileDialog*>(&d);
            ASSERT_NE(chooser, nullptr);
            filter = chooser->GetWildcard().utf8_string();
            // GivePath returns a callable. It is applied by hand here because this handler must
            // also read the wildcard.
            GivePath(path)(d);
        });
        ASSERT_TRUE(OpenImportFile(true)) << c.title;
        CloseImportFile();
        // The first filter is the format's: "description (shown)|patterns|...".
        const std::size_t bar = filter.find('|');
        ASSERT_NE(bar, std::string::npos) << filter;
        // Takes the text between the first two bars. In "D|*.fch;*.fchk|" the bars are at 1 and
        // 14, so 12 characters are taken from position 2. Without a second bar the length is huge
        // and substr stops at the end of the string.
        const std::string patterns = filter.substr(bar + 1, filter.find('|', bar + 1) - bar - 1);
        for (const std::string& p : c.patterns) {
            bool found = false;
            // Splits at semicolons and compares whole patterns, since a plain search would find
            // "*.fch" inside "*.fchk". For "*.fch;*.fchk", of length 12, at goes 0, 6, 13 and the
            // loop ends.
            for (std::size_t at = 0; at <= patterns.size();) {
                // After the last semicolon find gives npos, and min turns that into the end of the
                // text.
                const std::size_t end = std::min(patterns.find(';', at), patterns.size());
                found = found || patterns.substr(at, end - at) == p;
                at = end + 1;
            }
            EXPECT_TRUE(found) << p << " missing from " << filter;
        }
    }
}

TEST_F(ImportDialogs, TheDataSetListChoosesByDoubleClickOrSelection)
{
    import_file_name = "/data/two phases.cif";
    BeginImportSession();
    ASSERT_TRUE(AddDataSetName("phase A", 1));
    ASSERT_TRUE(AddDataSetName("phase B", 2));
    EXPECT_EQ(DataSetRow(1, "phase A"), "  1   phase A");
    // The number is right-aligned in three columns, three spaces follow, and the name is cut to 31
    // characters, so 40 x's lose nine.
    EXPECT_EQ(DataSetRow(12, std::string(40, 'x')), " 12   " + std::string(31, 'x'));
    ModalScript script(&recorder);
    script.On(kDataSets, [&](wxDialog& d) {
        auto* list = wxDynamicCast(d.FindWindow(ID_DATA_SET_LIST), wxListBox);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetString(0), "  1   phase A");
        EXPECT_EQ(list->GetString(1), "  2   phase B");
        EXPECT_EQ(ControlText(&d, ID_DATA_SET_FILE), "File: /data/two phases.cif");
        EXPECT_EQ(ControlText(&d, ID_DATA_SET_PROMPT), "Select data set, phase or crystal");
        EXPECT_EQ(static_cast<Validialog&>(d).HelpPage(), "hidd_cif_list.htm");
        Screenshot(d, "import_data_sets");
        // Rows count from 0 but the result is the number given to AddDataSetName, so row 1 yields
        // 2.
        DoubleClickRow(d, 1);
    });
    EXPECT_EQ(ChooseImportDataSet(), 2);
    script.On(kDataSets, [&](wxDialog& d) {
        SelectListItem(&d, ID_DATA_SET_LIST, 0);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(ChooseImportDataSet(), 1);
    script.On(kDataSets, [&](wxDialog& d) {
        // A row is selected before Cancel to show that the button, not a missing selection, makes
        // the result 0.
        SelectListItem(&d, ID_DATA_SET_LIST, 1);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(ChooseImportDataSet(), 0);
    script.On(kDataSets, Press(wxID_OK));   // nothing selected
    EXPECT_EQ(ChooseImportDataSet(), 0);
}

// Needs no dialogs or import state, so it does without the fixture and only reads the help files.
TEST(ImportHelpPages, TheDialogsHaveTheirPagesInTheBook)
{
    std::ifstream project(ProgramDir() + "/html/Queltan.hhp");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. If the project file cannot be opened, book is empty and the find checks fail.
    std::string book((std::istreambuf_iterator<char>(project)), std::istreambuf_iterator<char>());
    for (const char* page : {"hidd_implist.htm", "hidd_cif_list.htm"}) {
        std::ifstream file(ProgramDir() + "/html/" + page);
        // A page has to exist as a file and also be named in the project, so each is checked
        // separately.
        EXPECT_TRUE(file.good()) << page;
        EXPECT_NE(book.find(page), std::string::npos) << page;
    }
}
