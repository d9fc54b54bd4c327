// The Species Data dialog: the header and rows of built-in point groups
// (names, modes, IR and Raman components), the Calc boxes stored on OK by
// their identifiers, hidden rows, Cancel, and the Observed button.
#include "editors/structure/species_dialog.h"

#include "editors/structure/observed_editor_gui.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Step = std::function<void(Cspecies&)>;

wxCheckBox* Box(wxWindow* dialog, int id) { return wxDynamicCast(dialog->FindWindow(id), wxCheckBox); }

// The controls of the rows: Calc box, name, modes, IR, Raman, radio button.
struct RowIds {
    int check, name, modes, ir, raman, radio;
};
// The identifiers follow no single step from row to row: the boxes of rows 10 to 12 are 8695, 8697
// and 8698, below that of row 2, and the last two rows break the series of the text controls. The
// table therefore spells them out, in the order in which the rows stand in the dialog.
const RowIds kRows[14] = {
    {8696, 9024, 9036, 9048, 9060, 8089}, {8699, 9025, 9037, 9049, 9061, 8090},
    {8700, 9026, 9038, 9050, 9062, 8091}, {8701, 9027, 9039, 9051, 9063, 8092},
    {8702, 9028, 9040, 9052, 9064, 8093}, {8703, 9029, 9041, 9053, 9065, 8094},
    {8704, 9030, 9042, 9054, 9066, 8095}, {8705, 9031, 9043, 9055, 9067, 8096},
    {8706, 9032, 9044, 9056, 9068, 8097}, {8695, 9033, 9045, 9057, 9069, 8098},
    {8697, 9034, 9046, 9058, 9070, 8099}, {8698, 9035, 9047, 9059, 9071, 8100},
    {8707, 9074, 9075, 9076, 9077, 8101}, {8708, 9078, 9079, 9080, 9081, 8102},
};
constexpr int kHeader = 9073;
constexpr int kObserved = 8709;

std::string Trimmed(std::string s)
{
    // A string of blanks alone works too: the first search finds nothing and returns npos, so
    // everything is erased; the second then also returns npos, and npos + 1 wraps to 0, a valid
    // start in an empty string.
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// A control that does not exist counts as not shown, so the pointer is tested before IsShown is
// called on it.
bool Shown(wxWindow* dialog, int id) { return dialog->FindWindow(id) && dialog->FindWindow(id)->IsShown(); }

class SpeciesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests overwrite the global symmetry state; it is copied here and put back in
        // TearDown, which also runs after a failed assertion.
        std::copy(std::begin(species_table), std::end(species_table), saved_.begin());
        saved_count_ = species_count;
        saved_jsymop_ = jsymop;
        saved_group_ = point_group_number;
        cfobs2_runner = nullptr;
    }
    void TearDown() override
    {
        std::copy(saved_.begin(), saved_.end(), std::begin(species_table));
        species_count = saved_count_;
        jsymop = saved_jsymop_;
        point_group_number = saved_group_;
        // The tests overwrite the symbols, which are not saved but derived from the group number,
        // so the number has to be restored first. Outside 1 to 32 there is no point group to take
        // them from.
        if (point_group_number >= 1 && point_group_number <= 32)
            SetPointGroupSymbols();
        // The runner set by the last test refers to local variables of that test and must not
        // outlive it.
        cfobs2_runner = nullptr;
    }

    // A species list of a Cartesian symmetry file (left alone by the species
    // set-up): species k named "S<k>", one mode each, all calculated.
    static void FileSpecies(int count)
    {
        jsymop = 3;
        species_count = count;
        // The loop runs to kMaxSpecies whatever the count is, so the records beyond the list are
        // fresh too and keep no skip flag of an earlier test.
        for (int k = 1; k <= kMaxSpecies; ++k) {
            species_table[k] = SpeciesRecord();
            species_table[k].name = "S" + std::to_string(k);
            species_table[k].degeneracy = 1;
            species_table[k].mode_count = 1;
        }
        std::memset(cartesian_ir_activity, 0, sizeof cartesian_ir_activity);
        std::memset(cartesian_raman_activity, 0, sizeof cartesian_raman_activity);
        std::snprintf(point_group_schoenflies, sizeof point_group_schoenflies, "%s", "file");
        std::snprintf(point_group_hm, sizeof point_group_hm, "%s", "1");
    }

    static void BuiltInGroup(int number)
    {
        jsymop = 2;
        point_group_number = number;
        // This uses the number set just above, hence the order. The table is then cleared, so the
        // names, the degeneracies and the species count that a test finds come from the set-up the
        // dialog does.
        SetPointGroupSymbols();
        for (SpeciesRecord& s : species_table)
            s = SpeciesRecord();
    }

    bool Run(const std::vector<Step>& steps)
    {
        Cspecies dialog;
        ModalScript script(&recorder_);
        for (const Step& step : steps)
            script.On("Species Data", [&dialog, step](wxDialog&) { step(dialog); });
        return dialog.Run(nullptr);
    }

    static std::array<int, kMaxSpecies + 1> SkipFlags()
    {
        std::array<int, kMaxSpecies + 1> flags{};
        for (int k = 1; k <= kMaxSpecies; ++k)
            flags[k] = species_table[k].skip;
        return flags;
    }

    ReportRecorder recorder_;
    std::array<SpeciesRecord, kMaxSpecies + 1> saved_;
    int saved_count_ = 0;
    int saved_jsymop_ = 0;
    int saved_group_ = 0;
};

TEST_F(SpeciesDialog, ModesShowTheDegeneracy)
{
    FileSpecies(3);
    species_table[1].degeneracy = 3;
    species_table[1].mode_count = 9;
    species_table[2].degeneracy = 1;
    species_table[2].mode_count = 4;
    // Listed as doubly degenerate while the table has it single: modes in pairs.
    species_table[3].degeneracy = 1;
    // Eight single modes are listed in pairs: 8 / 2 gives 4, shown as 4 (2). Species 1 has its
    // degeneracy in the table itself, so its nine modes are not divided and show as 9 (3).
    species_table[3].second_degeneracy = 2;
    species_table[3].mode_count = 8;
    Run({[&](Cspecies& d) {
        EXPECT_EQ(ControlText(&d, kRows[0].modes), "9 (3)");
        EXPECT_EQ(ControlText(&d, kRows[1].modes), "4");
        EXPECT_EQ(ControlText(&d, kRows[2].modes), "4 (2)");
        EXPECT_EQ(ControlText(&d, kRows[0].name), "S1");
        EXPECT_EQ(ControlText(&d, kHeader), "Point/factor group: file - 1");
        EXPECT_EQ(std::string(d.GetTitle().To8BitData().data()), "Species Data");
        EXPECT_EQ(d.HelpPage(), "hidd_species.htm");
        EXPECT_TRUE(wxFileName::FileExists(SourcePath("data/html/" + d.HelpPage())));
    }});
}

TEST_F(SpeciesDialog, RowsOfBuiltInGroupsShowNamesAndActivities)
{
    // The character tables of C2v (mm2) and Td (-43m): the species with the
    // dipole and polarisability components they transform like.
    struct Row {
        const char* name;
        const char* modes;   // none found yet, with the degeneracy
        const char* ir;
        const char* raman;
    };
    const struct {
        int group;
        const char* header;
        std::vector<Row> rows;
        const char* screenshot;
    } groups[] = {
        {12,
         "Point/factor group: C2v - mm2",
         {{"A1", "0", "z", "xx, yy, zz"}, {"A2", "0", "", "xy"}, {"B1", "0", "x", "xz"}, {"B2", "0", "y", "yz"}},
         "species_c2v"},
        {30,
         "Point/factor group: Td - b43m",
         {{"A1", "0", "", "xx+yy+zz"},
          {"A2", "0", "", ""},
          {"E", "0 (2)", "", "2zz-xx-yy, xx-yy"},
          {"T1", "0 (3)", "", ""},
          {"T2", "0 (3)", "x, y, z", "xy, xz, yz"}},
         "species_td"},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.header);
        BuiltInGroup(g.group);
        Run({[&](Cspecies& d) {
            EXPECT_EQ(ControlText(&d, kHeader), g.header);
            EXPECT_EQ(species_count, static_cast<int>(g.rows.size()));
            for (size_t r = 0; r < g.rows.size(); ++r) {
                EXPECT_EQ(Trimmed(ControlText(&d, kRows[r].name)), g.rows[r].name) << r;
                EXPECT_EQ(ControlText(&d, kRows[r].ir), g.rows[r].ir) << r;
                EXPECT_EQ(ControlText(&d, kRows[r].raman), g.rows[r].raman) << r;
                EXPECT_EQ(ControlText(&d, kRows[r].modes), g.rows[r].modes) << r;
                for (int id : {kRows[r].check, kRows[r].radio})
                    EXPECT_TRUE(Shown(&d, id)) << r;
            }
            // The rows past the last species must hide their six controls: rows 5 to 14 for C2v,
            // rows 6 to 14 for Td.
            for (size_t r = g.rows.size(); r < 14; ++r)
                for (int id : {kRows[r].check, kRows[r].name, kRows[r].modes, kRows[r].ir, kRows[r].raman,
                               kRows[r].radio})
                    EXPECT_FALSE(Shown(&d, id)) << r << " " << id;
            SaveScreenshotAtOrigin(&d, g.screenshot);
        }});
    }
}

TEST_F(SpeciesDialog, OkStoresTheBoxOfEachRowIntoItsSpecies)
{
    // 16 species: rows 1-14 show, 15 and 16 keep their flags.
    for (int row = 0; row < 14; ++row) {
        SCOPED_TRACE("row " + std::to_string(row + 1) + ", box " + std::to_string(kRows[row].check));
        // The list is rebuilt in each pass so that the species switched off in the pass before is
        // calculated again. Unticking one box per pass ties each identifier to its species; two
        // boxes stored crosswise would show up as a wrong skip flag.
        FileSpecies(16);
        // One flag is set and one clear, so a store that wrote the same value over both species
        // without a row would be noticed.
        species_table[15].skip = 1;
        species_table[16].skip = 0;
        ASSERT_TRUE(Run({[&](Cspecies& d) {
            for (int r = 0; r < 14; ++r) {
                EXPECT_TRUE(Shown(&d, kRows[r].check)) << r;
                EXPECT_TRUE(Box(&d, kRows[r].check)->GetValue()) << r;
            }
            Box(&d, kRows[row].check)->SetValue(false);
            ClickButton(&d, wxID_OK);
        }}));
        // The flag is the opposite of the tick: the unticked row stores 1, the other thirteen
        // store 0.
        for (int k = 1; k <= 14; ++k)
            EXPECT_EQ(species_table[k].skip, k == row + 1 ? 1 : 0) << "species " << k;
        EXPECT_EQ(species_table[15].skip, 1);
        EXPECT_EQ(species_table[16].skip, 0);
    }
}

TEST_F(SpeciesDialog, CancelKeepsTheFlagsAndSkippedSpeciesShowUnticked)
{
    FileSpecies(5);
    species_table[2].skip = 1;
    const auto before = SkipFlags();
    EXPECT_FALSE(Run({[&](Cspecies& d) {
        EXPECT_TRUE(Box(&d, kRows[0].check)->GetValue());
        EXPECT_FALSE(Box(&d, kRows[1].check)->GetValue());
        // One box is changed in each direction, so a store on Cancel would be noticed whichever
        // way the flag went.
        Box(&d, kRows[0].check)->SetValue(false);
        Box(&d, kRows[1].check)->SetValue(true);
        ClickButton(&d, wxID_CANCEL);
    }}));
    EXPECT_EQ(SkipFlags(), before);
}

TEST_F(SpeciesDialog, WithoutSpeciesEveryRowIsHiddenAndOkKeepsTheFlags)
{
    FileSpecies(0);
    // Species 3 and 9 would have rows in a longer list, but here those rows are hidden. OK has to
    // pass hidden rows over, or the state of their boxes would replace the flags.
    species_table[3].skip = 1;
    species_table[9].skip = 1;
    const auto before = SkipFlags();
    ASSERT_TRUE(Run({[&](Cspecies& d) {
        for (const RowIds& ids : kRows)
            for (int id : {ids.check, ids.name, ids.modes, ids.ir, ids.raman, ids.radio})
                EXPECT_FALSE(Shown(&d, id)) << id;
        ClickButton(&d, wxID_OK);
    }}));
    EXPECT_EQ(SkipFlags(), before);
}

TEST_F(SpeciesDialog, ObservedOpensTheObservedWavenumbersOfTheSelectedSpecies)
{
    FileSpecies(6);
    std::vector<int> asked;
    wxWindow* asked_parent = nullptr;
    // Takes the place of the editor and notes the calls. Its species argument is the row counted
    // from 0, so rows 1 and 5 are expected as 0 and 4.
    cfobs2_runner = [&](int species, wxWindow* parent) {
        asked.push_back(species);
        asked_parent = parent;
        return true;
    };
    bool first_cleared = false;
    bool fifth_set = false;
    wxWindow* dialog = nullptr;
    EXPECT_FALSE(Run({[&](Cspecies& d) {
        dialog = &d;
        EXPECT_TRUE(wxDynamicCast(d.FindWindow(kRows[0].radio), wxRadioButton)->GetValue());
        // Observed at once: the first species.
        ClickButton(&d, kObserved);
        // The user clicks the radio button of row 5.
        wxCommandEvent click(wxEVT_RADIOBUTTON, kRows[4].radio);
        click.SetEventObject(d.FindWindow(kRows[4].radio));
        d.FindWindow(kRows[4].radio)->GetEventHandler()->ProcessEvent(click);
        first_cleared = !wxDynamicCast(d.FindWindow(kRows[0].radio), wxRadioButton)->GetValue();
        fifth_set = wxDynamicCast(d.FindWindow(kRows[4].radio), wxRadioButton)->GetValue();
        EXPECT_EQ(d.SelectedRow(), 4);
        // A box changed before Observed is stored only by OK.
        Box(&d, kRows[2].check)->SetValue(false);
        ClickButton(&d, kObserved);
        ClickButton(&d, wxID_CANCEL);
    }}));
    EXPECT_EQ(asked, (std::vector<int>{0, 4}));
    // Just the addresses are compared; the dialog no longer exists here.
    EXPECT_EQ(asked_parent, dialog);
    EXPECT_TRUE(first_cleared);
    EXPECT_TRUE(fifth_set);
    EXPECT_EQ(species_table[3].skip, 0);
}

}  // namespace
