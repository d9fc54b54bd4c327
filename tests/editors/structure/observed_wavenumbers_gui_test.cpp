// "Observed Wavenumbers" driven under the X server as a user works it: the
// rows of a species, storing on the species steps with its question, the
// row commands, the isotope configuration, the Lstsq column, reading and
// writing files, cells left alone, and the caller in the species dialog.
#include "editors/structure/observed_wavenumbers_dialog.h"

#include "base/app_globals.h"
#include "base/growable_table.h"
#include "base/help_client.h"
#include "editors/structure/observed_editor_gui.h"
#include "editors/structure/observed_file.h"
#include "editors/structure/species_dialog.h"
#include "model/tables.h"
#include "run/calc_settings.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "support/box_answers.h"
#include "support/foreign_folders.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "observed_lists.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "support/x_clipboard.h"

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The title is how a ModalScript entry finds the dialog. The numbers after it are window ids, by
// which the helpers look up controls to read or click, so they have to agree with the ids the
// dialog gives its controls.
const char* const kTitle = "Observed Wavenumbers";
constexpr int kHeading = 9023;
constexpr int kConfiguration = 8927;
constexpr int kNextSpecies = 8153;
constexpr int kLastSpecies = 8152;
constexpr int kUp = 8242;
constexpr int kDown = 8987;
constexpr int kBefore = 8988;
constexpr int kAfter = 8989;
constexpr int kDelete = 8165;
constexpr int kDeleteAll = 8139;
constexpr int kContaining = 8220;
constexpr int kFileName = 8403;
constexpr int kRead = 8325;
constexpr int kWriteFile = 8713;
constexpr int kPageDown = 9015;

using Values = ObservedValues;

// The rows of the grid: Observed text (trimmed) and Lstsq text.
std::vector<std::string> Rows(Cfobs2& d)
{
    // The rows are read back as the grid shows them, which includes typing not stored yet. An
    // Observed cell that is empty or holds blanks only comes out as "", since erasing up to npos
    // clears the string.
    std::vector<std::string> rows;
    wxGrid* grid = d.Grid();
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        std::string observed = grid->GetCellValue(r, 1).utf8_string();
        observed.erase(0, observed.find_first_not_of(' '));
        rows.push_back(observed + "/" + grid->GetCellValue(r, 2).utf8_string());
    }
    return rows;
}

// Puts the text straight into the grid's table; row counts from 0. No cell editor opens and wxGrid
// sends no cell-change event, so the dialog meets the text only when it reads its cells. EditCell
// and the EscInACell test take the way through the editor instead.
void Type(Cfobs2& d, int row, const std::string& text) { d.Grid()->SetCellValue(row, 1, wxString::FromUTF8(text)); }

// Hands the grid a finished click event instead of moving the pointer. The mouse code of wxGrid is
// passed by, so the grid cursor does not move as it would on a real click.
void ClickCell(Cfobs2& d, int row, int col)
{
    wxGrid* grid = d.Grid();
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, row, col);
    grid->GetEventHandler()->ProcessEvent(click);
}

// The key goes to the grid's handler chain and is dealt with before ProcessEvent returns, so a
// test can check the grid on its next line without waiting or holding the keyboard focus.
void PressKey(Cfobs2& d, int key)
{
    wxGrid* grid = d.Grid();
    wxKeyEvent press(wxEVT_KEY_DOWN);
    press.m_keyCode = key;
    press.SetEventObject(grid);
    grid->GetEventHandler()->ProcessEvent(press);
}

// The value counts from 1 as the user sees it, while current_isotope_config counts from 0: 2 here
// makes the current configuration 1. SetValue on a wxSpinCtrl sends no wxEVT_SPINCTRL, so the
// event is made by hand; without it the dialog would not learn of the step.
void SetConfiguration(Cfobs2& d, int value)
{
    auto* spin = wxDynamicCast(d.FindWindow(kConfiguration), wxSpinCtrl);
    spin->SetValue(value);
    wxSpinEvent change(wxEVT_SPINCTRL, kConfiguration);
    change.SetEventObject(spin);
    change.SetPosition(value);
    spin->GetEventHandler()->ProcessEvent(change);
}

// How a text reaches a cell's editor.
enum class Entry { Typed, Pasted };

// Edits row's Observed cell through the grid's own editor as a user does:
// the cursor on the cell, the editor shown (as F2 does), its text selected and typed
// over key by key or pasted over from the clipboard, Enter commits it.
// The cell's text after the commit.
std::string EditCell(Cfobs2& d, int row, const std::string& utf8, Entry entry)
{
    wxGrid* grid = d.Grid();
    grid->SetGridCursor(row, 1);
    grid->MakeCellVisible(row, 1);
    grid->EnableCellEditControl();
    EXPECT_TRUE(grid->IsCellEditControlShown());
    // GetCellEditor hands out a counted reference, which DecRef gives back below. The text control
    // stays usable after that, because the grid holds its own reference to the editor.
    wxGridCellEditor* editor = grid->GetCellEditor(row, 1);
    auto* text = wxDynamicCast(editor->GetControl(), wxTextCtrl);
    editor->DecRef();
    if (!text) {
        ADD_FAILURE() << "the cell's editor has no text control";
        return std::string();
    }
    const wxString typed = wxString::FromUTF8(utf8);
    // With the whole text selected, the first key or the paste replaces the old value; otherwise
    // the new text would be joined to it.
    text->SelectAll();
    if (entry == Entry::Typed) {
        for (const wxUniChar c : typed) {
            wxKeyEvent key(wxEVT_CHAR);
            key.m_keyCode = static_cast<int>(c.GetValue());
            key.m_uniChar = c.GetValue();
            text->EmulateKeyPress(key);
        }
    } else {
        ClipboardTurn turn;
        if (wxTheClipboard->Open()) {
            // The clipboard takes ownership of the data object, so it must not be deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(typed));
            wxTheClipboard->Close();
        }
        text->Paste();
        // The pasted text can arrive after Paste has returned, so events are pumped until the
        // control holds it; an Enter sent too early would commit the old text.
        EXPECT_TRUE(WaitFor([&] { return text->GetValue() == typed; }, 5000, PumpEvents)) << text->GetValue();
    }
    EXPECT_EQ(text->GetValue(), typed);
    // The key is sent through GetEventHandler, because wxGrid pushes a handler of its own onto the
    // editor's control while it is shown. That handler passes Enter on to the grid, which commits
    // the cell and closes the editor.
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(enter);
    EXPECT_FALSE(grid->IsCellEditControlShown()) << "Enter ends the edit";
    return grid->GetCellValue(row, 1).utf8_string();
}

// Base of the editor tests: three species with known names and mode counts, a recorder for message
// boxes and a temporary folder. Tests pass the species to the dialog counting from 0 but look it
// up in species_table counting from 1, so Drive(1, ...) works on species_table[2], named S2.
class ObservedEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file path is not among the values SpeciesStateKeeper restores, so the fixture saves
        // it here and TearDown puts it back.
        saved_path_ = frq_file_path;
        frq_file_path.clear();
        cfobs2_runner = nullptr;
        // Indexed like species_table, so entry 0 is a filler. Species 1 gets 12 modes, species 2
        // and 3 get 5 each, and that is the number of rows the grid shows for them; only species 3
        // is degenerate, which its heading then tells.
        const int modes[] = {0, 12, 5, 5};
        for (int k = 1; k <= 3; ++k) {
            species_table[k].name = "S" + std::to_string(k);
            species_table[k].degeneracy = k == 3 ? 3 : 1;
            species_table[k].mode_count = modes[k];
        }
    }
    void TearDown() override
    {
        frq_file_path = saved_path_;
        cfobs2_runner = nullptr;
    }

    // Runs the editor at species with act inside its modal loop.
    bool Drive(int species, const std::function<void(Cfobs2&)>& act)
    {
        // The script has to exist before RunCfobs2, which does not return until act has ended the
        // modal loop. An act therefore needs to finish with OK or Cancel. The result is true after
        // OK and false after Cancel.
        ModalScript script(&rec_);
        script.On(kTitle, As<Cfobs2>(act));
        return RunCfobs2(species, nullptr);
    }

    // Built with the fixture, before SetUp fills in the species, and destroyed after TearDown.
    // Tests can therefore change lists, counts and the configuration without cleaning up.
    SpeciesStateKeeper species_{3};
    ReportRecorder rec_;
    TempDir dir_;

private:
    std::string saved_path_;
};

TEST_F(ObservedEditor, WithoutSpeciesNothingOpensAndTheMainConfigurationIsCurrent)
{
    // Configuration 2 is set beforehand so that the last check means something: the configuration
    // goes back to 0 even when the warning is all that appears.
    species_per_pass = 0;
    current_isotope_config = 2;
    ModalScript script(&rec_);
    EXPECT_FALSE(RunCfobs2(0, nullptr));
    EXPECT_EQ(rec_.Shown(),
              (std::vector<std::string>{"[Warning] No species determined yet - try again after calculation"}));
    EXPECT_EQ(current_isotope_config, 0);
}

TEST_F(ObservedEditor, SpeciesWithoutValuesShowsARefinedEmptyRowPerMode)
{
    std::string picture;
    rec_.Answer(wxYES);
    EXPECT_FALSE(Drive(0, [&](Cfobs2& d) {
        EXPECT_EQ(ControlText(&d, kHeading), "Species no. 1 - S1 - 12 modes");
        EXPECT_EQ(Rows(d), std::vector<std::string>(12, "0.0/Yes"));
        EXPECT_EQ(d.Grid()->GetColLabelValue(0), "Calculated");
        EXPECT_EQ(d.Grid()->GetColLabelValue(2), "Lstsq");
        EXPECT_TRUE(d.Grid()->IsReadOnly(0, 0));
        EXPECT_FALSE(d.Grid()->IsReadOnly(0, 1));
        EXPECT_TRUE(d.Grid()->IsReadOnly(0, 2));
        // Typed into the second row with the first left empty. The list has to reach as far as the
        // typed value, so two values are counted at the end: a 0.0 and then 3657.1.
        Type(d, 1, "3657.1");
        picture = SaveScreenshotAtOrigin(&d, "observed_wavenumbers");
        ClickButton(&d, kNextSpecies);
        EXPECT_EQ(ControlText(&d, kHeading), "Species no. 2 - S2 - 5 modes");
        ClickButton(&d, kNextSpecies);
        EXPECT_EQ(ControlText(&d, kHeading), "Species no. 3 - S3 - 5 modes - degeneracy 3");
        ClickButton(&d, kNextSpecies);   // the last species stays
        EXPECT_EQ(ControlText(&d, kHeading), "Species no. 3 - S3 - 5 modes - degeneracy 3");
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_FALSE(picture.empty());
    const SpeciesRecord& s = species_table[1];
    EXPECT_GE(s.fobs_capacity[0], 18);
    // The flag is set in the storage of all 12 rows, although only two of them are counted as
    // values.
    for (int r = 0; r < 12; ++r) EXPECT_EQ(s.fobs[0][static_cast<size_t>(r)].refine, 1) << r;
    // The value typed went in when the species was left; the species
    // without values that were only looked at asked nothing.
    EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{"[] Save new values"}));
    EXPECT_EQ(CountedObservedValues(1, 0).size(), 2u);
}

TEST_F(ObservedEditor, LeavingAChangedSpeciesAsksBeforeStoring)
{
    // Three values for five modes: the rows at index 3 and 4 start empty and with Lstsq off,
    // because the species has values already. A species without values starts with the flag on.
    SetObservedList(2, 0, {{3657.1, 1}, {1594.7, 1}, {800.0, 0}});
    SetObservedList(3, 0, {{20.0, 1}});
    observed_frequency_count = 4;
    // No has to come first. It leaves the list at three values, so the Yes round starts from the
    // same state; the other way round, the No round would find five values.
    for (int answer : {wxNO, wxYES}) {
        SCOPED_TRACE(answer == wxYES ? "Yes" : "No");
        rec_.Clear();
        rec_.Answer(answer);
        Drive(1, [&](Cfobs2& d) {
            Type(d, 4, "1234.5");
            ClickButton(&d, kNextSpecies);
            EXPECT_EQ(ControlText(&d, kHeading), "Species no. 3 - S3 - 5 modes - degeneracy 3");
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{"[] Save new values"}));
        EXPECT_EQ(species_table[2].fobs_count[0], answer == wxYES ? 5 : 3);
        // The total follows the list: storing at index 4 takes species 2 from 3 to 5 values, the
        // gap at index 3 counting as 0.0, and so the total goes from 4 to 6.
        EXPECT_EQ(observed_frequency_count, answer == wxYES ? 6 : 4);
    }
    EXPECT_EQ(CountedObservedValues(2, 0), (Values{{3657.1, 1}, {1594.7, 1}, {800.0, 0}, {0.0, 0}, {1234.5, 0}}));
}

// The roads that store the species shown, asking first when it changed.
enum class StoreRoad { NextSpecies, LastSpecies, Configuration, Ok };

// One road out of the species combined with one way of answering the question. The road's name is
// the first half of the test's name, BoxWayName the second.
struct SaveValuesCase {
    const char* road_name;
    StoreRoad road;
    BoxWay answer;
};

void PrintTo(const SaveValuesCase& c, std::ostream* os) { *os << c.road_name << BoxWayName(c.answer); }

class SaveNewValues : public ObservedEditor, public ::testing::WithParamInterface<SaveValuesCase> {};

// Yes stores the typed value and goes on, No goes on without it; Cancel,
// Esc and the close box of the question stay on the species (and the
// configuration, and the dialog) with the typing kept, and store nothing.
TEST_P(SaveNewValues, CancelEscAndTheCloseBoxStayWithTheTyping)
{
    const SaveValuesCase& c = GetParam();
    SetObservedList(2, 0, {{3657.1, 1}, {1594.7, 1}, {800.0, 0}});
    observed_frequency_count = 3;
    const std::string heading = "Species no. 2 - S2 - 5 modes";
    // Stands in for the fixture's recorder here, because the question must be answered in a given
    // way, Esc and the close box included, and its style is checked as well.
    BoxAnswers answers(c.answer);
    std::string heading_after, typed_after;
    bool open_after = false;
    int spin_after = 0, config_after = -1;
    bool ok = false;
    {
        ModalScript script(&answers);
        script.On(kTitle, As<Cfobs2>([&](Cfobs2& d) {
            ASSERT_EQ(ControlText(&d, kHeading), heading);
            Type(d, 4, "1234.5");
            switch (c.road) {
            case StoreRoad::NextSpecies: ClickButton(&d, kNextSpecies); break;
            case StoreRoad::LastSpecies: ClickButton(&d, kLastSpecies); break;
            case StoreRoad::Configuration: SetConfiguration(d, 2); break;
            case StoreRoad::Ok: ClickButton(&d, wxID_OK); break;
            }
            // After OK with Yes or No the dialog has ended, otherwise it is still running. What it
            // shows is copied into locals here, inside the modal loop, and judged after the run.
            open_after = d.IsModal();
            heading_after = ControlText(&d, kHeading);
            typed_after = d.Grid()->GetCellValue(4, 1).utf8_string();
            spin_after = wxDynamicCast(d.FindWindow(kConfiguration), wxSpinCtrl)->GetValue();
            config_after = current_isotope_config;
            // Ends the loop if the road did not. A dialog that OK has ended must not be ended a
            // second time.
            if (open_after)
                ClickButton(&d, wxID_CANCEL);
        }));
        ok = RunCfobs2(1, nullptr);
    }
    // Exactly one question for the whole run. This also shows that the closing Cancel drops the
    // kept typing without asking again.
    ASSERT_EQ(answers.entries.size(), 1u) << answers.All();
    EXPECT_EQ(answers.entries[0].text, "Save new values");
    EXPECT_EQ(answers.entries[0].style, wxYES_NO | wxCANCEL);
    const int count = species_table[2].fobs_count[0];
    if (c.answer == BoxWay::Yes || c.answer == BoxWay::No) {
        EXPECT_EQ(count, c.answer == BoxWay::Yes ? 5 : 3);
        EXPECT_EQ(ok, c.road == StoreRoad::Ok);
        if (c.road != StoreRoad::Ok) {
            EXPECT_TRUE(open_after);
            // Heading and configuration are joined so that one check serves three roads: Next and
            // Last change the species in the heading, the configuration step turns the final 0
            // into 1. If neither had changed, the answer would not have let the step go on.
            EXPECT_NE(heading_after + std::to_string(config_after), heading + "0");
        }
        return;
    }
    EXPECT_TRUE(open_after);
    EXPECT_EQ(heading_after, heading);
    EXPECT_EQ(typed_after, "1234.5");
    // The spin control had already moved to 2 when the question came, so on the configuration road
    // the dialog must set it back to 1 to match the configuration that stays current.
    EXPECT_EQ(spin_after, 1);
    EXPECT_EQ(config_after, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(observed_frequency_count, 3);
}

// Crosses the four roads with the five answers, which gives 20 cases. A new road needs an entry
// here and a case in the switch of the test, or nothing would be pressed for it.
std::vector<SaveValuesCase> SaveValuesCases()
{
    const std::pair<const char*, StoreRoad> roads[] = {{"NextSpecies", StoreRoad::NextSpecies},
                                                       {"LastSpecies", StoreRoad::LastSpecies},
                                                       {"Configuration", StoreRoad::Configuration},
                                                       {"Ok", StoreRoad::Ok}};
    std::vector<SaveValuesCase> cases;
    for (const auto& [name, road] : roads)
        for (BoxWay answer : {BoxWay::Yes, BoxWay::No, BoxWay::Cancel, BoxWay::Esc, BoxWay::CloseBox})
            cases.push_back({name, road, answer});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveNewValues, ::testing::ValuesIn(SaveValuesCases()),
                         [](const ::testing::TestParamInfo<SaveValuesCase>& info) {
                             // Test names must be unique and without blanks or punctuation; road
                             // and answer together give names such as NextSpeciesYes.
                             return std::string(info.param.road_name) + BoxWayName(info.param.answer);
                         });

TEST_F(ObservedEditor, RowCommandsNeedAWholeRowAndDeleteKeepsTheCount)
{
    SetObservedList(2, 0, {{500.0, 1}, {400.0, 0}, {300.0, 1}, {200.0, 1}, {100.0, 1}});
    // The answers are used in the order of the questions: OK to the deletion, Cancel to the
    // insertion, Yes to saving.
    rec_.Answer(wxOK).Answer(wxCANCEL).Answer(wxYES);
    EXPECT_TRUE(Drive(1, [&](Cfobs2& d) {
        d.Grid()->SetGridCursor(1, 1);   // a cell is no row
        for (int id : {kUp, kDown, kBefore, kAfter, kDelete}) ClickButton(&d, id);
        EXPECT_EQ(rec_.Count("No row selected - click on a number at the left"), 5);
        d.Grid()->SelectRow(1);
        ClickButton(&d, kDelete);
        // Deleting 400.0 moves the rows below it up and fills the end with 0.0 and the flag on.
        // The list still counts five values, so that last zero is stored too.
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"500.0/Yes", "300.0/Yes", "200.0/Yes", "100.0/Yes", "0.0/Yes"}));
        d.Grid()->SelectRow(0);
        ClickButton(&d, kDown);
        EXPECT_EQ(Rows(d)[0], "300.0/Yes");
        // The selection travels with the row that was moved: 500.0 is now at index 1 and still
        // selected. A second Down would move the same value on, and the insertion question below
        // names number 2 for that reason.
        const wxArrayInt selected = d.Grid()->GetSelectedRows();
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected[0], 1);
        ClickButton(&d, kAfter);   // Cancel
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(rec_.Shown()[0], "[Error] No row selected - click on a number at the left");
    EXPECT_TRUE(rec_.Saw("Do you want to delete observed frequency number 2?"));
    EXPECT_TRUE(rec_.Saw("Insert new observed after number 2? Last observed may be deleted."));
    EXPECT_EQ(CountedObservedValues(2, 0), (Values{{300.0, 1}, {500.0, 1}, {200.0, 1}, {100.0, 1}, {0.0, 1}}));

    rec_.Clear();
    rec_.Answer(wxOK);
    EXPECT_FALSE(Drive(1, [&](Cfobs2& d) {
        ClickButton(&d, kDeleteAll);
        EXPECT_EQ(Rows(d), std::vector<std::string>(5, "0.0/Yes"));
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(rec_.Shown(),
              (std::vector<std::string>{"[] Do you really want to delete ALL observed frequencies for this species?"}));
    // The list is already empty in the table although the dialog was left by Cancel: once
    // confirmed, deleting all takes effect at once and Cancel does not bring the values back.
    EXPECT_EQ(species_table[2].fobs_count[0], 0);
}

TEST_F(ObservedEditor, ConfigurationStepStoresAndStaysCurrentUntilTheNextOpening)
{
    SetObservedList(2, 0, {{500.0, 1}});
    SetObservedList(2, 1, {{510.0, 0}, {410.0, 1}});
    rec_.Answer(wxYES);
    EXPECT_FALSE(Drive(1, [&](Cfobs2& d) {
        // Typed in the first configuration and stored there by the step, after the question is
        // answered Yes. Its flag is off because the list already held a value.
        Type(d, 1, "400.0");
        SetConfiguration(d, 2);
        EXPECT_EQ(current_isotope_config, 1);
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"510.0/No", "410.0/Yes", "0.0/No", "0.0/No", "0.0/No"}));
        ClickButton(&d, wxID_CANCEL);
    }));
    // Cancel does not undo the step, so index 1 stays current after the dialog has closed. The
    // next opening starts at index 0 again, as the second run checks.
    EXPECT_EQ(current_isotope_config, 1);
    EXPECT_EQ(CountedObservedValues(2, 0), (Values{{500.0, 1}, {400.0, 0}}));
    Drive(1, [&](Cfobs2& d) {
        EXPECT_EQ(current_isotope_config, 0);
        EXPECT_EQ(Rows(d)[1], "400.0/No");
        ClickButton(&d, wxID_CANCEL);
    });
}

TEST_F(ObservedEditor, LstsqFlipsOnAClickOrSpaceOnlyNeverOnCursorMoves)
{
    SetObservedList(2, 0, {{500.0, 1}, {400.0, 1}, {300.0, 1}, {200.0, 1}, {100.0, 1}});
    rec_.Answer(wxYES);
    EXPECT_TRUE(Drive(1, [&](Cfobs2& d) {
        ClickCell(d, 1, 2);
        EXPECT_EQ(Rows(d)[1], "400.0/No");
        // Each flip sounds the bell once, so the count of bells shows flips that a second one
        // would hide in the text. Two clicks on the same cell give Yes again but two bells.
        EXPECT_EQ(rec_.bells, 1);
        ClickCell(d, 1, 2);
        EXPECT_EQ(Rows(d)[1], "400.0/Yes");
        ClickCell(d, 2, 1);   // an Observed cell: no flip
        EXPECT_EQ(rec_.bells, 2);

        wxGrid* grid = d.Grid();
        // The cursor goes down the Lstsq column by key, by the grid's own method and by the page
        // button. None of these may flip a flag, and the row check after them proves that the
        // cursor really moved.
        grid->SetGridCursor(0, 2);
        PressKey(d, WXK_DOWN);
        PressKey(d, WXK_DOWN);
        grid->MoveCursorDown(false);
        ClickButton(&d, kPageDown);
        EXPECT_GT(grid->GetGridCursorRow(), 0);
        EXPECT_EQ(Rows(d), std::vector<std::string>({"500.0/Yes", "400.0/Yes", "300.0/Yes", "200.0/Yes", "100.0/Yes"}));
        grid->SetGridCursor(3, 2);
        PressKey(d, WXK_SPACE);
        EXPECT_EQ(Rows(d)[3], "200.0/No");
        EXPECT_EQ(rec_.bells, 3);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(CountedObservedValues(2, 0)[3], (std::pair<double, int>{200.0, 0}));
}

TEST_F(ObservedEditor, FailedReadKeepsTheGridAndEmptiedCellsCountAsZero)
{
    SetObservedList(2, 0, {{500.0, 1}, {400.0, 1}});
    rec_.Answer(wxYES);
    EXPECT_TRUE(Drive(1, [&](Cfobs2& d) {
        Type(d, 2, "300.0");
        // Reading with an empty name does nothing and shows no box: the messages expected below
        // start with the file that cannot be opened.
        SetFieldText(&d, kFileName, "");
        ClickButton(&d, kRead);
        SetFieldText(&d, kFileName, dir_.File("none.frq"));
        ClickButton(&d, kRead);
        EXPECT_EQ(Rows(d)[2], "300.0/No");
        // Two kinds of bad cell. The emptied one at index 0 becomes 0.0 and keeps its flag. "abc"
        // at index 3, told as row 4, is refused, and as that row had no value the list ends after
        // 300.0 with three values.
        Type(d, 0, "");
        Type(d, 3, "abc");
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{"[Error] File open failed: " + dir_.File("none.frq") + " (No such file or directory)",
                                                      "[Error] Conversion error: abc (row 4, Observed)",
                                                      "[] Save new values"}));
    // The name is remembered even though the file could not be opened.
    EXPECT_EQ(frq_file_path, dir_.File("none.frq"));
    EXPECT_EQ(CountedObservedValues(2, 0), (Values{{0.0, 1}, {400.0, 1}, {300.0, 0}}));
}

// A character no number holds and no file keeps (an em dash, as a paste
// from any document brings) makes no empty cell of the value: it is told as
// typed, and the value stays.
TEST_F(ObservedEditor, ACellWithACharacterNoFileHoldsIsToldAsTypedAndKeepsItsValue)
{
    // No answer is prepared for a question, because none comes: the refused text is the only edit,
    // so nothing is left to save, and OK still closes the dialog.
    SetObservedList(2, 0, {{500.0, 1}, {400.0, 1}});
    EXPECT_TRUE(Drive(1, [&](Cfobs2& d) {
        Type(d, 1, "450\u2014");
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{"[Error] Conversion error: 450\u2014 (row 2, Observed)"}));
    EXPECT_EQ(CountedObservedValues(2, 0), (Values{{500.0, 1}, {400.0, 1}}));
}

// One text for the cell, how it gets there, and whether the dialog should accept it. The accepted
// texts all stand for 3400.5, the value the test then expects.
struct CellEdit {
    const char* name;
    const char* text;   // UTF-8
    Entry entry;
    bool number;        // taken as a wavenumber (3400.5)
};

void PrintTo(const CellEdit& c, std::ostream* os) { *os << c.name; }

class CellEditor : public ObservedEditor, public ::testing::WithParamInterface<CellEdit> {};

// What the cell's own editor commits is what was typed or pasted; a text
// that is no number, as a number field reads it, is refused naming the
// cell and the text, and the row keeps its wavenumber; a number is taken.
TEST_P(CellEditor, ACellThatIsNoNumberIsRefusedAndKeepsItsValue)
{
    const CellEdit& c = GetParam();
    SetObservedList(2, 0, {{3657.0, 1}, {1594.7, 1}});
    // Needed by the accepted texts only. A refused text leaves the row as it was, so the error is
    // shown without a question to save.
    rec_.Answer(wxYES);
    std::string committed;
    EXPECT_TRUE(Drive(1, [&](Cfobs2& d) {
        committed = EditCell(d, 0, c.text, c.entry);
        ClickButton(&d, wxID_OK);
    }));
    // The cell's editor commits any of these texts unchanged, blanks included. Judging them is
    // left to the dialog, which does it on OK.
    EXPECT_EQ(committed, c.text);
    if (c.number) {
        EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{"[] Save new values"}));
        EXPECT_EQ(CountedObservedValues(2, 0), (Values{{3400.5, 1}, {1594.7, 1}}));
        return;
    }
    EXPECT_EQ(rec_.Shown(),
              (std::vector<std::string>{"[Error] Conversion error: " + std::string(c.text) + " (row 1, Observed)"}));
    EXPECT_EQ(CountedObservedValues(2, 0), (Values{{3657.0, 1}, {1594.7, 1}}));
}

// Several of these would get through a plain strtod: it reads "nan" and "inf", takes "0x1p4" as
// 16, and stops at 3400 in "3400x" and, with a decimal point, in "3400,5". Only a whole text that
// is an ordinary decimal number may pass, with blanks around it allowed.
const CellEdit kCellEdits[] = {
    {"PastedEmDash", "3400\u2014", Entry::Pasted, false}, {"TypedLetter", "3400x", Entry::Typed, false},
    {"NotANumber", "nan", Entry::Typed, false},             {"Infinity", "inf", Entry::Typed, false},
    {"Hexadecimal", "0x1p4", Entry::Typed, false},          {"DecimalComma", "3400,5", Entry::Typed, false},
    {"TypedNumber", "3400.5", Entry::Typed, true},          {"PastedNumber", " 3400.5 ", Entry::Pasted, true},
};

INSTANTIATE_TEST_SUITE_P(Texts, CellEditor, ::testing::ValuesIn(kCellEdits),
                         [](const ::testing::TestParamInfo<CellEdit>& info) { return std::string(info.param.name); });

// The roads to the editor, and how the user leaves it after an Esc that
// ended a cell's edit.
enum class EditorRoad { InputObserved, SpeciesObserved };
enum class LeaveBy { SecondEsc, Ok };

struct EscCase {
    const char* name;
    EditorRoad road;
    LeaveBy leave;
};

void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EscInACell : public ObservedEditor, public ::testing::WithParamInterface<EscCase> {};

// The text of the editor open in grid's cursor cell; empty when none is.
wxString OpenEditorText(wxGrid* grid)
{
    // Checked first because the grid's cursor cell has an editor object even when none is shown,
    // and the control may not exist then.
    if (!grid->IsCellEditControlShown())
        return wxString();
    wxGridCellEditor* editor = grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
    auto* text = wxDynamicCast(editor->GetControl(), wxTextCtrl);
    editor->DecRef();
    return text ? text->GetValue() : wxString();
}

// Row 2: F2, 1600, Enter; row 1: F2, "3400x", Esc, all as the keyboard
// gives them. The Esc ends row 1's edit only: the dialog (and the species
// dialog below it) stays open, row 1 keeps its value and row 2 its 1600. A
// second Esc then ends the dialog as Cancel does, 1600 unstored; OK stores
// 1600 for row 2, and the editor opened again shows it.
TEST_P(EscInACell, EndsThatEditOnlyAndTheDialogTakesTheNextEsc)
{
    const EscCase& c = GetParam();
    SetObservedList(1, 0, {{3657.0, 1}, {1595.0, 1}});
    observed_frequency_count = 2;
    rec_.Answer(wxYES);
    // The starting values are those of a failure, so a callback that was never run cannot pass. In
    // the same way end tells three cases apart: 0 for not reached, -1 for a species dialog that
    // closed, 1 for one still open.
    bool open_after_esc = false, editor_after_esc = true, cancelled_by_second_esc = false;
    std::string row1_after_esc, row2_after_enter, row2_after_esc;
    int end = 0;
    {
        ModalScript script(&rec_);
        if (c.road == EditorRoad::SpeciesObserved)
            script.On("Species Data", [&](wxDialog& d) {
                // This click runs the whole modal loop of the observed editor and returns when
                // that has ended, so the next line sees whether the Esc keys also reached the
                // species dialog.
                ClickButton(&d, 8709);   // Observed, at the first species
                end = d.IsModal() ? 1 : -1;
                ClickButton(&d, wxID_CANCEL);
            });
        script.On(kTitle, As<Cfobs2>([&](Cfobs2& d) {
            wxGrid* grid = d.Grid();
            // Sends real key strokes through the X server, which go to whatever window has the
            // focus. Hence the dialog is raised, the grid's inner window focused and the events
            // pumped before the first key.
            wxUIActionSimulator keyboard;
            d.Raise();
            grid->GetGridWindow()->SetFocus();
            PumpEvents();
            // Each stage is awaited, since the keys arrive asynchronously: text sent before the
            // editor is open would go to the grid instead. Leading blanks are left out of the
            // comparison, as in Rows.
            auto edit = [&](int row, const char* text) {
                grid->SetGridCursor(row, 1);
                grid->MakeCellVisible(row, 1);
                keyboard.Char(WXK_F2);
                EXPECT_TRUE(WaitFor([&] { return grid->IsCellEditControlShown(); }, 5000, PumpEvents));
                keyboard.Text(text);
                EXPECT_TRUE(WaitFor([&] { return OpenEditorText(grid).Trim(false) == text; }, 5000, PumpEvents))
                    << OpenEditorText(grid);
            };
            edit(1, "1600");
            keyboard.Char(WXK_RETURN);
            EXPECT_TRUE(WaitFor([&] { return !grid->IsCellEditControlShown(); }, 5000, PumpEvents));
            row2_after_enter = Rows(d)[1];
            edit(0, "3400x");
            keyboard.Char(WXK_ESCAPE);
            // Waits for either outcome, the editor closed or the dialog ended, so that a wrong one
            // is noticed without using up the time limit. The pumping after it lets a late closing
            // show as well.
            WaitFor([&] { return !grid->IsCellEditControlShown() || !d.IsModal(); }, 5000, PumpEvents);
            PumpEvents();
            open_after_esc = d.IsModal();
            editor_after_esc = grid->IsCellEditControlShown();
            row1_after_esc = Rows(d)[0];
            row2_after_esc = Rows(d)[1];
            // With the dialog gone there is nothing to press OK or Esc in, and a stray key would
            // go to another window; the checks after the run report it.
            if (!open_after_esc)
                return;
            if (c.leave == LeaveBy::Ok) {
                ClickButton(&d, wxID_OK);
                return;
            }
            keyboard.Char(WXK_ESCAPE);
            WaitFor([&] { return !d.IsModal(); }, 5000, PumpEvents);
            cancelled_by_second_esc = !d.IsModal() && d.GetReturnCode() == wxID_CANCEL;
        }));
        if (c.road == EditorRoad::SpeciesObserved) {
            Cspecies species;
            species.Run(nullptr);
        } else {
            RunObservedWavenumbers(nullptr);
        }
    }
    // The cell keeps the text as typed, "1600". One decimal appears only when the stored value is
    // shown afresh, so the reopened editor has "1600.0".
    EXPECT_EQ(row2_after_enter, "1600/Yes");
    EXPECT_TRUE(open_after_esc) << "Esc in the cell closed the dialog";
    EXPECT_FALSE(editor_after_esc);
    EXPECT_EQ(row1_after_esc, "3657.0/Yes");
    EXPECT_EQ(row2_after_esc, "1600/Yes");
    if (c.road == EditorRoad::SpeciesObserved) {
        EXPECT_EQ(end, 1) << "the species dialog stays open below";
    }
    if (c.leave == LeaveBy::Ok) {
        // There is no conversion error for "3400x": Esc threw that text away, so OK found a good
        // value in row 1 and only row 2 changed.
        EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{"[] Save new values"}));
        EXPECT_EQ(CountedObservedValues(1, 0), (Values{{3657.0, 1}, {1600.0, 1}}));
        std::string reopened;
        Drive(0, [&](Cfobs2& d) {
            reopened = Rows(d)[1];
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_EQ(reopened, "1600.0/Yes");
    } else {
        EXPECT_TRUE(cancelled_by_second_esc);
        // Leaving by Esc drops the 1600 without a question, unlike a step to another species,
        // which asks.
        EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
        EXPECT_EQ(CountedObservedValues(1, 0), (Values{{3657.0, 1}, {1595.0, 1}}));
    }
}

const EscCase kEscCases[] = {
    {"InputObservedSecondEsc", EditorRoad::InputObserved, LeaveBy::SecondEsc},
    {"InputObservedOk", EditorRoad::InputObserved, LeaveBy::Ok},
    {"SpeciesObservedSecondEsc", EditorRoad::SpeciesObserved, LeaveBy::SecondEsc},
    {"SpeciesObservedOk", EditorRoad::SpeciesObserved, LeaveBy::Ok},
};

INSTANTIATE_TEST_SUITE_P(Roads, EscInACell, ::testing::ValuesIn(kEscCases),
                         [](const ::testing::TestParamInfo<EscCase>& info) { return std::string(info.param.name); });

TEST_F(ObservedEditor, CellsLeftAloneKeepTheirStoredValues)
{
    // Both values have more decimals than the grid shows: 1234.56789 appears as 1234.6 and 400.04
    // as 400.0. Storing the shown text would round them.
    SetObservedList(2, 0, {{1234.56789, 1}, {400.04, 0}});
    EXPECT_TRUE(Drive(1, [&](Cfobs2& d) {
        EXPECT_EQ(Rows(d)[0], "1234.6/Yes");
        // Leaves the species and comes back before OK, so three chances to store are passed. The
        // exact comparison of doubles below holds only if untouched cells are never converted back
        // from their text.
        ClickButton(&d, kLastSpecies);
        ClickButton(&d, kNextSpecies);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(species_table[2].fobs[0][0].observed, 1234.56789);
    EXPECT_EQ(species_table[2].fobs[0][1].observed, 400.04);
}

TEST_F(ObservedEditor, FilesAreWrittenAndReadForAllOrOneSpecies)
{
    SetObservedList(2, 0, {{500.0, 1}, {400.0, 0}});
    SetObservedList(3, 0, {{30.0, 1}});
    observed_frequency_count = 3;
    const std::string written = dir_.File("written.frq");
    // Holds a line for species 2 and one for species 3, so that reading for one species can be
    // told from reading for all.
    const std::string other = dir_.Write("other.frq", "2 222.0 0\n3 333.0 1\n");
    ModalScript script(&rec_);
    script.On(kTitle, As<Cfobs2>([&](Cfobs2& d) {
        ClickButton(&d, kWriteFile);
        // The second choice limits the read to the species shown. Species 2 gets 222.0 in place of
        // its two values, the line for species 3 is passed over, and the total becomes 1 + 1 = 2.
        SelectRadioItem(&d, kContaining, 1);
        SetFieldText(&d, kFileName, other);
        ClickButton(&d, kRead);
        EXPECT_EQ(Rows(d)[0], "222.0/No");
        ClickButton(&d, wxID_CANCEL);
    }));
    script.Answer("Write an Observed Frequency File", wxID_OK, GivePath(written));
    RunCfobs2(1, nullptr);
    EXPECT_EQ(ReadWholeFile(written), "    2    500.0 1\n    2    400.0 0\n    3     30.0 1\n");
    // The dialog was left by Cancel, yet the values read are in the table: a read stores at once,
    // and Cancel does not take it back.
    EXPECT_EQ(CountedObservedValues(2, 0), (Values{{222.0, 0}}));
    EXPECT_EQ(CountedObservedValues(3, 0), (Values{{30.0, 1}}));
    EXPECT_EQ(observed_frequency_count, 2);

    // Browse reads the chosen file for all species and shows its name.
    script.On(kTitle, As<Cfobs2>([&](Cfobs2& d) {
        ClickButton(&d, 8137);
        EXPECT_EQ(ControlText(&d, kFileName), written);
        EXPECT_EQ(Rows(d)[1], "400.0/No");
        ClickButton(&d, wxID_CANCEL);
    }));
    script.Answer("Read an Observed Frequency File", wxID_OK, GivePath(written));
    RunCfobs2(1, nullptr);
    EXPECT_EQ(frq_file_path, written);
    EXPECT_EQ(CountedObservedValues(3, 0), (Values{{30.0, 1}}));
    EXPECT_EQ(observed_frequency_count, 3);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

class ObservedFileNames : public ObservedEditor, public ::testing::WithParamInterface<ForeignFolder> {};

// The file's name is the system's: the field shows the stored name as the
// file system names it, and a name typed there reads that file.
TEST_P(ObservedFileNames, TheFieldShowsTheStoredNameAndReadsATypedOne)
{
    // The folder comes first, because the file to be typed is written into it. stored.frq itself
    // is never created: opening the dialog only shows the name and does not read the file.
    const std::string folder = MakeFolder(dir_.path(), GetParam().folder);
    frq_file_path = folder + "/stored.frq";
    const std::string typed = dir_.Write(std::string(GetParam().folder) + "/typed.frq", "2 222.0 0\n3 333.0 1\n");
    std::string shown;
    EXPECT_TRUE(Drive(1, [&](Cfobs2& d) {
        shown = ShownFileName(&d, kFileName);
        TypeFileName(&d, kFileName, typed);
        ClickButton(&d, kRead);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(shown, folder + "/stored.frq");
    EXPECT_EQ(frq_file_path, typed);
    // The choice of species is left as the dialog opens it, and both lines of the file are taken.
    // As the read has stored them already, OK has nothing to ask.
    EXPECT_EQ(CountedObservedValues(2, 0), (Values{{222.0, 0}}));
    EXPECT_EQ(CountedObservedValues(3, 0), (Values{{333.0, 1}}));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

INSTANTIATE_TEST_SUITE_P(Names, ObservedFileNames, ::testing::ValuesIn(kForeignFolders), ForeignFolderCaseName);

TEST_F(ObservedEditor, SpeciesDialogOpensTheEditorAtItsSpecies)
{
    ModalScript script(&rec_);
    script.On("Species Data", [](wxDialog& d) {
        ClickButton(&d, 8709);   // Observed, at the first species
        ClickButton(&d, wxID_CANCEL);
    });
    std::string heading;
    wxWindow* parent = nullptr;
    // Records the heading and the parent while the editor is open. A parent that is not null shows
    // that the species dialog passes a window on, where the other tests run the editor with
    // nullptr.
    script.On(kTitle, [&](wxDialog& d) {
        heading = ControlText(&d, kHeading);
        parent = d.GetParent();
        ClickButton(&d, wxID_CANCEL);
    });
    Cspecies species;
    species.Run(nullptr);
    EXPECT_EQ(heading, "Species no. 1 - S1 - 12 modes");
    EXPECT_NE(parent, nullptr);
}

TEST_F(ObservedEditor, HelpAsksForItsPageOfTheBook)
{
    // Made directly instead of through RunCfobs2, so that the object is still there after the run
    // to be asked for its help page.
    Cfobs2 dialog;
    ModalScript script(&rec_);
    script.On(kTitle, Press(wxID_CANCEL));
    dialog.Run(0, nullptr);
    EXPECT_EQ(dialog.HelpPage(), "hidd_fobs.htm");
    // The page must be named in the help project as well as exist with some content; a page
    // missing from either would leave the Help button without its text.
    const std::string book = ReadWholeFile(SourcePath("data/html/Queltan.hhp"));
    EXPECT_NE(book.find("hidd_fobs.htm"), std::string::npos);
    EXPECT_FALSE(ReadWholeFile(SourcePath("data/html/hidd_fobs.htm")).empty());
}

}  // namespace
