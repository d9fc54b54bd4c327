// The manual force-constant editors driven under the X server as a user
// works them: one suite over the four kinds (an empty table, Cancel after
// random edits, deletions down to an empty table, the growth of entry
// blocks, fields that do not read, OK without an edit, the group opened
// first, help), then what each kind has of its own, and screenshots.
#include "editors/manual/manual_editors_dialog.h"

#include "base/app_globals.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "manual_tables.h"
#include "model/force_constant_vector.h"
#include "model/tables.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace manual_tables;

// The force field and the Refined box have the same ids in all four editors, which lets one suite
// drive them all.
constexpr int kForce = 8749;
constexpr int kRefined = 8747;

// What the shared suite needs to know of one kind. The texts are compared whole, so the spaces in
// the rows count. The two formats each take one number, the count of groups or entries.
struct ManualCase {
    ManualKind kind;
    std::string title;
    std::string header_format;
    std::string box_format;
    std::string default_row;
    std::string default_tuple_row;
    std::string noun;   // of the delete question
    // atom_ids and atom_names run in parallel: the tests use one index for the field and for the
    // name expected in its message.
    std::vector<int> atom_ids;
    // Whether the editor has the Move Up and Move Down buttons; the bond and angle editors do.
    bool moves;
    std::string help_page;
    std::vector<std::string> atom_names;   // the captions over the atom fields
};

void PrintTo(const ManualCase& c, std::ostream* os) { *os << KindName(c.kind); }

// The default row is that of a group just made: force 1.0000, one pair, refined and not hidden. A
// bond row has no column for the force-constant number, unlike the other three kinds.
ManualCase BondCase()
{
    return {ManualKind::Bond,
            "Manual Bond Specifications",
            "Manual bond force constants - %d total",
            "Atom numbers for selected bond - %d total",
            "  1   1.0000  1.0000     1     Y    Y",
            "   1     0     0",
            "bond",
            {8753, 8754},
            true,
            "manbond.htm",
            {"Atom1", "Atom2"}};
}

// The second 1 in the default row is the force-constant number. It is 1 because the tables before
// it are empty when the row is checked.
ManualCase AngleCase()
{
    return {ManualKind::Angle,
            "Manual Angle Specifications",
            "Manual angle force constants - %d total",
            "Atom numbers for selected angle - %d total",
            "  1    1   1.0000  in plane     1    Y",
            "   1     0     0    0",
            "angle",
            {8933, 8934, 8935},
            true,
            "manangle.htm",
            {"Cent.", "Leg1", "Leg2"}};
}

ManualCase TauCase()
{
    return {ManualKind::Tau,
            "Manual Tau (Dihedral) Angle Specifications",
            "Manual tau angle force constants - %d total",
            "Atom numbers for selected tau angle - %d total",
            "  1    1   1.0000    1   Y",
            "  1    0   0   0   0",
            "tau angle",
            {8753, 8754, 8944, 8945},
            false,
            "mantau.htm",
            {"Atom1", "Atom2", "Atom3", "Atom4"}};
}

// The N in the default row is the one_only flag, which the row of a tau group does not have.
ManualCase PsiCase()
{
    return {ManualKind::Psi,
            "Manual Psi Angle Specifications",
            "Manual psi angle force constants - %d total",
            "Atom numbers for selected psi angle - %d total",
            "  1    1   1.0000      N     1    Y",
            "  1    0   0   0   0",
            "psi angle",
            {8753, 8754, 8944, 8945},
            false,
            "manpsi.htm",
            {"Atom1", "Atom2", "Atom3", "Atom4"}};
}

class ManualEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeForceConstantSpecs();
        // The rows set their columns with spaces, which line up only in a font of fixed width.
        list_font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
        // The test of the units leaves this at 1, so it is set back before each test.
        angle_force_units = 0;
        InjectGrowArrayFailure(-1);
    }
    void TearDown() override
    {
        InjectGrowArrayFailure(-1);
        FreeForceConstantSpecs();
        list_font = wxNullFont;
    }

    // Runs the editor of kind (opened at group, entry) with act inside its
    // modal loop; a dialog act leaves open is cancelled.
    bool Drive(const ManualCase& c, DialogAction act, int group = 0, int entry = 0)
    {
        // The script must live until RunManualEditor returns, as the act runs inside the modal
        // loop. It is found by the dialog's title, so c.title has to match exactly.
        ModalScript script(&rec_);
        script.On(c.title, std::move(act));
        // True means the editor was left with OK, also when nothing was changed, and false means
        // Cancel. Group and entry count from 0.
        return RunManualEditor(c.kind, nullptr, group, entry);
    }

    ReportRecorder rec_;
};

Lines Groups(wxWindow& d) { return ListRows(&d, SpecListDialog::ID_LIST); }
Lines Entries(wxWindow& d) { return ListRows(&d, SpecListDialog::ID_TUPLE_LIST); }
std::string Text(wxWindow& d, int id) { return ControlText(&d, id); }
// A table object made here reads the same global table the open editor writes to, so it also shows
// the state in the middle of an edit.
int Count(ManualKind kind) { return MakeManualTable(kind)->Count(); }

// The rows of every group as the table gives them.
Lines AllRows(ManualKind kind)
{
    const auto table = MakeManualTable(kind);
    Lines rows;
    for (int i = 0; i < table->Count(); ++i)
        rows.push_back(table->Row(i));
    return rows;
}

// A control with this text somewhere inside window.
bool HasLabel(wxWindow& window, const std::string& text)
{
    // Searches depth first and wants the whole label to match; the label of the outermost window
    // itself is not looked at.
    for (wxWindow* child : window.GetChildren())
        if (child->GetLabel() == text || HasLabel(*child, text))
            return true;
    return false;
}

// ---- one suite over the kinds -----------------------------------------------------

class EveryManualEditor : public ManualEditorTest, public ::testing::WithParamInterface<ManualCase> {};

// On an empty table the editor makes a group of its own, so that there is something to edit.
// Cancel must take it away again, which is why the count is 0 at the end.
TEST_P(EveryManualEditor, OpensOnAnEmptyTableWithOneNewGroup)
{
    const ManualCase& c = GetParam();
    EXPECT_FALSE(Drive(c, [&](wxDialog& d) {
        EXPECT_EQ(Text(d, SpecListDialog::ID_HEADER), FormatString(c.header_format.c_str(), 1));
        EXPECT_EQ(Groups(d), (Lines{c.default_row}));
        EXPECT_EQ(Entries(d), (Lines{c.default_tuple_row}));
        EXPECT_EQ(Text(d, SpecListDialog::ID_TUPLE_BOX), FormatString(c.box_format.c_str(), 1));
        EXPECT_EQ(Text(d, kForce), "1");
        // Refined, as the row's Y says.
        EXPECT_TRUE(wxDynamicCast(d.FindWindow(kRefined), wxCheckBox)->GetValue());
        for (int id : c.atom_ids)
            EXPECT_EQ(Text(d, id), "0") << id;
        // The button is absent in the tau and psi editors, not just disabled.
        EXPECT_EQ(d.FindWindow(SpecListDialog::ID_MOVE_UP) != nullptr, c.moves);
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(Count(c.kind), 0);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// Random sequences of what a user does, each ended with Cancel: every
// manual table is back exactly, entry blocks and capacities included.
TEST_P(EveryManualEditor, CancelAfterRandomEditsPutsBackEveryTable)
{
    const ManualCase& c = GetParam();
    // Agrees to the delete questions, so that random deletions really happen.
    rec_.SetDefaultAnswer(wxOK);
    // A fixed seed for each kind makes a failing sequence come back on the next run, while the
    // four kinds still get different sequences.
    std::mt19937 random(static_cast<unsigned>(c.kind) + 38);
    // Gives 0 to n - 1 and needs n of at least 1, so the steps below check that a list has rows
    // before they pick one.
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int sequence = 0; sequence < 6; ++sequence) {
        FreeForceConstantSpecs();
        // All four tables are filled although one is edited, so that an editor writing into
        // another kind's table is caught as well.
        for (ManualKind kind : {ManualKind::Bond, ManualKind::Angle, ManualKind::Tau, ManualKind::Psi})
            for (int i = 0; i < 3; ++i)
                AddGroup(kind, 1.5 + i);
        const std::vector<std::string> before = AllBytes();
        Drive(c, [&](wxDialog& d) {
            for (int step = 0; step < 30; ++step) {
                // Counted anew in each step, because the step before may have added or removed
                // rows or emptied a list.
                const int groups = static_cast<int>(Groups(d).size());
                const int entries = static_cast<int>(Entries(d).size());
                // Case 9 is the move, so kinds without the move buttons draw only from 0 to 8.
                switch (pick(c.moves ? 10 : 9)) {
                case 0: ClickButton(&d, SpecListDialog::ID_NEW); break;
                case 1: ClickButton(&d, SpecListDialog::ID_DELETE); break;
                case 2: ClickButton(&d, SpecListDialog::ID_NEW_TUPLE); break;
                case 3:
                    if (entries > 0)
                        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, pick(entries));
                    ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
                    break;
                case 4:
                    if (groups > 0)
                        SelectListItem(&d, SpecListDialog::ID_LIST, pick(groups));
                    break;
                case 5:
                    if (entries > 0)
                        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, pick(entries));
                    break;
                // Sixteenths, from 0 to 62.4375, are exact in binary and in the text typed.
                case 6: SetFieldText(&d, kForce, FormatString("%g", pick(1000) / 16.0)); break;
                case 7:
                    // The number may be 0, so a later New or change of selection can be refused;
                    // Cancel must undo everything from that state too.
                    SetFieldText(&d, c.atom_ids[static_cast<std::size_t>(pick(static_cast<int>(c.atom_ids.size())))],
                                 std::to_string(pick(1000)));
                    break;
                case 8: TickBox(&d, kRefined, pick(2) == 1); break;
                case 9:
                    ClickButton(&d, pick(2) == 0 ? SpecListDialog::ID_MOVE_UP : SpecListDialog::ID_MOVE_DOWN);
                    break;
                }
            }
            ClickButton(&d, wxID_CANCEL);
        });
        // Stops at the first sequence that differs, since the table bytes of the ones after it
        // would tell nothing new.
        ASSERT_EQ(AllBytes(), before) << "sequence " << sequence;
    }
}

TEST_P(EveryManualEditor, DeletingGoesDownToAnEmptyTable)
{
    const ManualCase& c = GetParam();
    // Each group has its own number as its force, so the force field tells which group is shown
    // after a deletion.
    for (int i = 1; i <= 4; ++i)
        AddGroup(c.kind, i);
    EXPECT_TRUE(Drive(c, [&](wxDialog& d) {
        // The only entry of a group stays.
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        // An ASSERT in the act returns from the lambda only. The dialog is then still open, and
        // Drive gets it cancelled.
        ASSERT_EQ(rec_.Shown(), (Lines{"[Error] Can't delete last specification"}));
        EXPECT_EQ(Entries(d).size(), 1u);

        // A second entry goes after the question (numbered, as leaving it
        // by any way needs).
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        for (int id : c.atom_ids)
            SetFieldText(&d, id, "1");
        rec_.Clear();
        // Answers a single question. The list of messages is cleared before it, so that the check
        // sees only this one.
        rec_.Answer(wxOK);
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        EXPECT_EQ(rec_.Shown(), (Lines{"[] Do you want to delete specification no. 2 ?"}));
        EXPECT_EQ(rec_.entries[0].style, wxOK | wxCANCEL);
        EXPECT_EQ(Entries(d).size(), 1u);

        // Group 2 of 4: the former group 3 is selected.
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        rec_.Clear();
        rec_.Answer(wxOK);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        EXPECT_EQ(rec_.Shown(), (Lines{"[] Do you want to delete " + c.noun + " no. 2 ?"}));
        EXPECT_EQ(Groups(d).size(), 3u);
        // The selection stays at index 1, which is now the former third group: numbered 2 in the
        // editor, but still with its force of 3.
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 1);
        EXPECT_EQ(Text(d, SpecListDialog::ID_NUMBER), "  2");
        EXPECT_EQ(Text(d, kForce), "3");

        // Cancel of the question keeps the group.
        rec_.Answer(wxCANCEL);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        EXPECT_EQ(Count(c.kind), 3);

        // Three groups are left and each deletion asks, so a standing answer takes the place of
        // single ones.
        rec_.SetDefaultAnswer(wxOK);
        for (int i = 0; i < 3; ++i)
            ClickButton(&d, SpecListDialog::ID_DELETE);
        EXPECT_EQ(Count(c.kind), 0);
        EXPECT_TRUE(Groups(d).empty());
        EXPECT_TRUE(Entries(d).empty());
        EXPECT_EQ(Text(d, SpecListDialog::ID_HEADER), FormatString(c.header_format.c_str(), 0));
        EXPECT_EQ(Text(d, SpecListDialog::ID_TUPLE_BOX), FormatString(c.box_format.c_str(), 0));

        // Nothing left: both Deletes only ring, New of an entry and typing
        // do nothing.
        rec_.Clear();
        // Bells are compared as a difference, because steps before this one may have rung too.
        const int bells = rec_.bells;
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        SetFieldText(&d, kForce, "7");
        // One ring for each Delete; New of an entry and the typed force add none and show no
        // message.
        EXPECT_EQ(rec_.bells - bells, 2);
        EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
        EXPECT_EQ(Count(c.kind), 0);
        ClickButton(&d, wxID_OK);
    }));
    // OK on the emptied table leaves it empty: the group made on opening an empty table is not
    // made again on leaving.
    EXPECT_EQ(Count(c.kind), 0);
}

TEST_P(EveryManualEditor, EntryBlocksGrowBySix)
{
    const ManualCase& c = GetParam();
    Drive(c, [&](wxDialog& d) {
        // Made while the editor is open, the table object shows the capacities as the clicks
        // change them. Group 0 is the one the editor made on opening.
        const auto table = MakeManualTable(c.kind);
        EXPECT_EQ(table->TupleCapacity(0), 6);
        // Pairs of entry count and capacity. The sixth entry still fits the first block, the
        // seventh brings the capacity to 12 and the thirteenth to 18.
        const int expected[][2] = {{6, 6}, {7, 12}, {12, 12}, {13, 18}};
        for (const auto& [count, capacity] : expected) {
            while (table->TupleCount(0) < count) {
                // The entry shown is left only with its atoms numbered.
                for (int id : c.atom_ids)
                    SetFieldText(&d, id, "1");
                ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
            }
            EXPECT_EQ(table->TupleCapacity(0), capacity) << count;
        }
        EXPECT_EQ(Entries(d).size(), 13u);
        // The entry just made is selected: index 12 for the thirteenth.
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_TUPLE_LIST), 12);
        EXPECT_EQ(Text(d, SpecListDialog::ID_TUPLE_BOX), FormatString(c.box_format.c_str(), 13));
        // An atom typed goes into the selected entry.
        SetFieldText(&d, c.atom_ids.back(), "999");
        // The last atom is the last column of the row, so its number makes up the last three
        // characters.
        EXPECT_EQ(Entries(d)[12].substr(Entries(d)[12].size() - 3), "999") << Entries(d)[12];
        for (std::size_t a = 0; a + 1 < c.atom_ids.size(); ++a)
            SetFieldText(&d, c.atom_ids[a], "1");   // OK takes no atom 0
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(MakeManualTable(c.kind)->TupleCount(0), 13);
}

TEST_P(EveryManualEditor, TypingShowsAtOnceAndTextThatIsNoNumberStaysOpen)
{
    const ManualCase& c = GetParam();
    AddGroup(c.kind, 0.25);
    AddGroup(c.kind, 0.5);
    Drive(c, [&](wxDialog& d) {
        const std::string opened = Groups(d)[0];
        // The field is emptied and then filled as a user types it, with the half-typed "2." in
        // between, which has to read as 2.0000 already.
        SetFieldText(&d, kForce, "");
        for (const char* text : {"2", "2.", "2.5"}) {
            SetFieldText(&d, kForce, text);
            EXPECT_NE(Groups(d)[0].find(FormatString("%7.4f", std::stod(text))), std::string::npos)
                << text << ": " << Groups(d)[0];
        }
        // The row rewritten in place reads as a full fill would.
        EXPECT_EQ(Groups(d), AllRows(c.kind));
        // Not a number: while it stands, the group holds what the field
        // was shown with, not the 2.5 typed on the way.
        SetFieldText(&d, kForce, "abc");
        // The group goes back to the force it had when the field was filled, 0.25, so a
        // half-finished text never leaves a value behind that the user did not mean.
        EXPECT_EQ(Groups(d)[0], opened);
        rec_.Clear();
        ClickButton(&d, wxID_OK);
        // OK was refused, so the dialog is still in its modal loop and the text can be mended.
        EXPECT_TRUE(d.IsModal());
        ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
        EXPECT_EQ(rec_.entries[0].text, "'abc' is invalid: Force takes one number");
        SetFieldText(&d, kForce, "2.75");
        ClickButton(&d, wxID_OK);
    });
    std::vector<EditValue> values;
    MakeManualTable(c.kind)->Load(0, values);
    // 2.75 is exact in binary, so the value read from the field can be compared without a
    // tolerance.
    EXPECT_EQ(values[0].real, 2.75);
}

// Atom numbers count from 1: OK refuses 0 and below in any atom field,
// naming the field, and keeps the editor open until the number is mended.
TEST_P(EveryManualEditor, OkRefusesAnAtomNumberBelowOneNamingTheField)
{
    const ManualCase& c = GetParam();
    AddGroup(c.kind, 0.5);
    // The editor is opened again for each text. The 5 stored for the atoms before stays in the
    // table, so the field under test is the only one that can be refused.
    for (std::size_t a = 0; a < c.atom_ids.size(); ++a) {
        for (const char* text : {"0", "-3"}) {
            SCOPED_TRACE(c.atom_names[a] + " " + text);
            rec_.Clear();
            bool stayed = false;
            EXPECT_TRUE(Drive(c, [&](wxDialog& d) {
                SetFieldText(&d, c.atom_ids[a], text);
                ClickButton(&d, wxID_OK);
                // Read between the two clicks on OK, because the second one closes the dialog. The
                // flag lives outside the act so that it can be checked after the editor has
                // returned.
                stayed = d.IsModal();
                SetFieldText(&d, c.atom_ids[a], "5");
                ClickButton(&d, wxID_OK);
            }));
            EXPECT_TRUE(stayed);
            EXPECT_EQ(rec_.Shown(), (Lines{"[Error retrieving integer from input box] '" + std::string(text) +
                                           "' is invalid: " + c.atom_names[a] + " takes a number of 1 or more"}));
            std::vector<int> tuple;
            MakeManualTable(c.kind)->LoadTuple(0, 0, tuple);
            ASSERT_EQ(tuple.size(), c.atom_ids.size());
            EXPECT_EQ(tuple[a], 5);
        }
    }
    // A new group's entry of atoms 0 is refused too, once the group has
    // its force.
    rec_.Clear();
    bool stayed = false;
    Drive(c, [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_NEW);
        // Typing the force makes the group count as touched; left untouched it would go away
        // without a message.
        SetFieldText(&d, kForce, "0.25");
        ClickButton(&d, wxID_OK);
        stayed = d.IsModal();
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_TRUE(stayed);
    // All atoms of the new group are 0, and the message names the first field.
    EXPECT_EQ(rec_.Shown(), (Lines{"[Error retrieving integer from input box] '0' is invalid: " + c.atom_names[0] +
                                   " takes a number of 1 or more"}));
    // Cancel took out the new group, so only the one added at the start is left.
    EXPECT_EQ(Count(c.kind), 1);
}

// A new group the user has not touched goes again when left: New again
// makes one in its place, and OK leaves the table as it was, without a
// word. Once given its force it is checked as any group: New refuses its
// atoms 0, naming the field, and stays on it; numbered, it stays, and New
// opens the next one.
TEST_P(EveryManualEditor, ANewGroupGoesWhenLeftUntouchedAndIsCheckedOnceTyped)
{
    const ManualCase& c = GetParam();
    AddGroup(c.kind, 0.5);
    const std::vector<std::string> before = AllBytes();
    EXPECT_TRUE(Drive(c, [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_NEW);
        // The second New first drops the untouched group and then makes another, so there are two
        // groups and not three, with the new one selected.
        ClickButton(&d, SpecListDialog::ID_NEW);
        EXPECT_EQ(Groups(d).size(), 2u);
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 1);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(AllBytes(), before);

    EXPECT_TRUE(Drive(c, [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_NEW);
        SetFieldText(&d, kForce, "1.5");
        // Refused: the group has a force now, so its atoms 0 are checked before it may be left.
        // The count and the selection stay as they were.
        ClickButton(&d, SpecListDialog::ID_NEW);
        EXPECT_EQ(Groups(d).size(), 2u);
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 1);
        EXPECT_EQ(rec_.Shown(), (Lines{"[Error retrieving integer from input box] '0' is invalid: " +
                                       c.atom_names[0] + " takes a number of 1 or more"}));
        for (std::size_t a = 0; a < c.atom_ids.size(); ++a)
            SetFieldText(&d, c.atom_ids[a], std::to_string(a + 1));
        // With atoms 1, 2 and so on the second group can be left, and a third one opens.
        ClickButton(&d, SpecListDialog::ID_NEW);
        EXPECT_EQ(Groups(d).size(), 3u);
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 2);
        // The third group gets numbers one higher than the second and no force; typing its atoms
        // alone is enough to keep it.
        for (std::size_t a = 0; a < c.atom_ids.size(); ++a)
            SetFieldText(&d, c.atom_ids[a], std::to_string(a + 2));
        ClickButton(&d, wxID_OK);
    }));
    // Over the whole second session only the one refusal was reported.
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    ASSERT_EQ(Count(c.kind), 3);
    for (int g = 1; g < 3; ++g) {
        std::vector<int> tuple;
        MakeManualTable(c.kind)->LoadTuple(g, 0, tuple);
        ASSERT_EQ(tuple.size(), c.atom_ids.size());
        // Group index g holds the atoms g, g + 1 and so on: 1, 2 for index 1 and 2, 3 for index 2.
        for (std::size_t a = 0; a < tuple.size(); ++a)
            EXPECT_EQ(tuple[a], static_cast<int>(a) + g) << "group " << g + 1 << " atom " << a + 1;
    }
}

// One level down the same: an entry made by New and left untouched
// (another entry, New again, OK) goes again without a word; once typed in,
// its atoms 0 are refused by name and the editor stays on it.
TEST_P(EveryManualEditor, ANewEntryGoesWhenLeftUntouchedAndIsCheckedOnceTyped)
{
    const ManualCase& c = GetParam();
    AddGroup(c.kind, 0.5);
    const std::vector<std::string> before = AllBytes();
    EXPECT_TRUE(Drive(c, [&](wxDialog& d) {
        const Lines entries = Entries(d);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        ASSERT_EQ(Entries(d).size(), entries.size() + 1);
        // Selecting another entry leaves the untouched one, which is dropped, so the list reads as
        // before New.
        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 0);
        EXPECT_EQ(Entries(d), entries);
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_TUPLE_LIST), 0);
        // Two News in a row add one entry, not two, because the first is dropped when the second
        // is made. OK then drops that one too.
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        EXPECT_EQ(Entries(d).size(), entries.size() + 1);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(AllBytes(), before);

    EXPECT_FALSE(Drive(c, [&](wxDialog& d) {
        const Lines entries = Entries(d);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        // One atom typed makes the entry count as touched. The first field is now valid, so the
        // message further down names the second.
        SetFieldText(&d, c.atom_ids[0], "3");
        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 0);
        EXPECT_EQ(Entries(d).size(), entries.size() + 1);
        // The editor puts the selection back on the refused entry, whose index equals the former
        // number of entries.
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_TUPLE_LIST), static_cast<int>(entries.size()));
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(rec_.Shown(), (Lines{"[Error retrieving integer from input box] '0' is invalid: " + c.atom_names[1] +
                                   " takes a number of 1 or more"}));
    // The entry typed in was still in the list when Cancel was clicked, and it goes with the other
    // edits.
    EXPECT_EQ(AllBytes(), before);
}

// Delete of an entry while none is selected (a Ctrl+click in the list
// takes the selection away): an untouched new entry goes, as by any other
// way out of it, and the Delete, finding nothing chosen, only rings.
TEST_P(EveryManualEditor, DeleteWithNoEntrySelectedTakesAnUntouchedNewEntryAway)
{
    const ManualCase& c = GetParam();
    AddGroup(c.kind, 0.5);
    // A second entry, of atoms 2, 3 ...: the Delete has one to spare.
    ASSERT_TRUE(MakeManualTable(c.kind)->AddTuple(0));
    std::vector<int> atoms(c.atom_ids.size());
    for (std::size_t a = 0; a < atoms.size(); ++a)
        atoms[a] = static_cast<int>(a) + 2;
    // Stored as entry 1 of group 0 before the bytes are taken, so it belongs to the state the
    // editor must return to.
    MakeManualTable(c.kind)->StoreTuple(atoms, 0, 1);
    const std::vector<std::string> before = AllBytes();
    EXPECT_TRUE(Drive(c, [&](wxDialog& d) {
        const Lines entries = Entries(d);
        ASSERT_EQ(entries.size(), 2u);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        ASSERT_EQ(Entries(d).size(), 3u);
        auto* list = wxDynamicCast(d.FindWindow(SpecListDialog::ID_TUPLE_LIST), wxListBox);
        ASSERT_NE(list, nullptr);
        // A selection set by the program sends no event in wxWidgets. The editor therefore learns
        // that nothing is selected only when Delete is clicked.
        list->SetSelection(wxNOT_FOUND);
        const int bells = rec_.bells;
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        // The new entry has gone while both stored ones are still there: the click must not fall
        // on one of them after the list has shrunk.
        EXPECT_EQ(Entries(d), entries);
        EXPECT_EQ(rec_.bells - bells, 1);
        EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(AllBytes(), before);
}

// New makes a group (an entry) of atoms 0, which OK refuses; its Delete
// takes it out again after the question, with no other message, and every
// table is as before New, without typing atoms first or cancelling the
// other edits.
TEST_P(EveryManualEditor, DeleteTakesANewGroupOrEntryOutAgain)
{
    const ManualCase& c = GetParam();
    AddGroup(c.kind, 1.5);
    AddGroup(c.kind, 2.5);
    const std::vector<std::string> before = AllBytes();
    rec_.SetDefaultAnswer(wxOK);
    EXPECT_TRUE(Drive(c, [&](wxDialog& d) {
        // Starting from the second group lets the test see the selection come back to it after the
        // deletion.
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        const Lines groups = Groups(d);
        const Lines entries = Entries(d);
        ClickButton(&d, SpecListDialog::ID_NEW);
        ASSERT_EQ(Count(c.kind), 3);
        EXPECT_EQ(Text(d, c.atom_ids[0]), "0");
        ClickButton(&d, SpecListDialog::ID_DELETE);
        // The question is the only message. The atoms are still 0, but a group on its way out is
        // not checked for them.
        EXPECT_EQ(rec_.Shown(), (Lines{"[] Do you want to delete " + c.noun + " no. 3 ?"}));
        EXPECT_EQ(Groups(d), groups);
        EXPECT_EQ(Entries(d), entries);
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 1);
        // Compared while the editor is still open, so it is the Delete that puts the table back
        // and not the way out.
        EXPECT_EQ(AllBytes(), before);

        rec_.Clear();
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        ASSERT_EQ(Entries(d).size(), entries.size() + 1);
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        EXPECT_EQ(rec_.Shown(), (Lines{FormatString("[] Do you want to delete specification no. %d ?",
                                                    static_cast<int>(entries.size()) + 1)}));
        EXPECT_EQ(Entries(d), entries);
        EXPECT_EQ(Groups(d), groups);
        EXPECT_EQ(AllBytes(), before);
        // Takes away the question, so the check after the dialog sees only what OK itself reports.
        rec_.Clear();
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(AllBytes(), before);
}

TEST_P(EveryManualEditor, OkWithoutAnEditLeavesEveryTableBitIdentical)
{
    const ManualCase& c = GetParam();
    // The forces have more digits than the four decimals shown in a row. An editor that wrote its
    // shown text back would turn 1.23456789 into 1.2346 and change the bytes.
    ManualBondSpec& bond = AddBond(1.23456789, {{1, 2}, {3, 4}});
    // An exponent of 20 and a d0 of 0.1 lie outside the limits an edit clamps to, and lsq_fixed 2
    // is a word the box does not write itself. Looking at the group must change none of them.
    bond.distance_exponent = 20;
    bond.distance_d0 = 0.1;
    bond.distance_mode = 1;
    bond.lsq_fixed = 2;
    AddBond(1e-7 / 3, {{5, 6}});
    // Type 5 is shown in the list as "both", just as type 2 is, and must not be replaced by it.
    AddAngle(0.3333333333, {{1, 2, 3}}, 5);
    AddAngle(0.5, {{2, 1, 3}, {3, 1, 2}}, 2);
    AddTau(0.1234567, {{1, 2, 3, 4}, {4, 3, 2, 1}});
    AddTau(0.2, {{1, 2, 3, 5}});
    AddPsi(0.7654321, {{1, 2, 3, 4}}, 1);
    AddPsi(0.2, {{2, 1, 3, 4}, {1, 2, 4, 3}});
    for (ManualBondSpec& s : manual_bond_specs)
        s.fcon = 77;
    const std::vector<std::string> before = AllBytes();
    EXPECT_TRUE(Drive(c, [&](wxDialog& d) {
        // Each change of selection leaves one group or entry and loads another, so this walk goes
        // through the storing and loading of both lists without typing anything.
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 0);
        SelectListItem(&d, SpecListDialog::ID_LIST, 0);
        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, static_cast<int>(Entries(d).size()) - 1);
        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 0);
        // There are two groups, so moving the first up and the second down has nowhere to go and
        // must do nothing.
        if (c.moves) {
            ClickButton(&d, SpecListDialog::ID_MOVE_UP);
            SelectListItem(&d, SpecListDialog::ID_LIST, 1);
            ClickButton(&d, SpecListDialog::ID_MOVE_DOWN);
        }
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(AllBytes(), before);
}

// The pick queries open the editor at the group they wrote.
TEST_P(EveryManualEditor, OpensAtTheGroupAndEntryAsked)
{
    const ManualCase& c = GetParam();
    for (int i = 1; i <= 3; ++i)
        AddGroup(c.kind, i);
    const auto table = MakeManualTable(c.kind);
    // Gives the third group a second entry, so that opening at entry 1 can be told from opening at
    // the first.
    ASSERT_TRUE(table->AddTuple(2));
    std::vector<int> picked(c.atom_ids.size(), 0);
    for (std::size_t a = 0; a < picked.size(); ++a)
        picked[a] = 7 + static_cast<int>(a);
    table->StoreTuple(picked, 2, 1);
    Drive(
        c,
        [&](wxDialog& d) {
            EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 2);
            EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_TUPLE_LIST), 1);
            EXPECT_EQ(Text(d, SpecListDialog::ID_NUMBER), "  3");
            EXPECT_EQ(Text(d, kForce), "3");
            EXPECT_EQ(Text(d, c.atom_ids[0]), "7");
            ClickButton(&d, wxID_CANCEL);
        },
        2, 1);
    // Outside the table: the first group.
    Drive(
        c,
        [&](wxDialog& d) {
            // Group 5 does not exist among three, and entry 3 does not carry over to the group
            // shown instead: both lists start at their first row.
            EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 0);
            EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_TUPLE_LIST), 0);
            ClickButton(&d, wxID_CANCEL);
        },
        5, 3);
}

TEST_P(EveryManualEditor, HelpShowsItsPageOfTheBook)
{
    const ManualCase& c = GetParam();
    std::string page;
    Drive(c, [&](wxDialog& d) {
        // The act gets a plain wxDialog, while the help page belongs to Validialog; the cast is
        // not checked at run time and relies on the four editors being of that type.
        page = static_cast<Validialog&>(d).HelpPage();
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(page, c.help_page);
    // The project file has one page on a line. The line end is searched for as well, so that a
    // longer name that only begins the same does not count.
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    EXPECT_NE(book.find(page + "\n"), std::string::npos) << page << " is not in the book";
    EXPECT_FALSE(ReadWholeFile(ProgramDir() + "/html/" + page).empty()) << page;
}

// GoogleTest takes only letters, digits and underscores in this name and wants a different one for
// each case, which the names of the kinds give.
std::string CaseName(const ::testing::TestParamInfo<ManualCase>& info) { return KindName(info.param.kind); }

INSTANTIATE_TEST_SUITE_P(Kinds, EveryManualEditor, ::testing::Values(BondCase(), AngleCase(), TauCase(), PsiCase()),
                         CaseName);

// ---- the bond editor --------------------------------------------------------------

using ManualBondEditor = ManualEditorTest;

TEST_F(ManualBondEditor, BoxesStoreTheirWordsAndAnEditClampsTheBadgerFactors)
{
    ManualBondSpec& low = AddBond(4.5, {{1, 2}}, 1);
    // hidden is the reverse of its box: 1 shows as an unticked box and an N in the row, and
    // ticking writes 0. lsq_fixed and the Refined box work the same way.
    low.hidden = 1;
    low.distance_mode = 3;
    low.distance_exponent = 0;
    low.distance_d0 = 0.1;
    ManualBondSpec& high = AddBond(2.0, {{3, 4}});
    high.distance_exponent = 20;
    high.distance_d0 = 7;
    Drive(BondCase(), [&](wxDialog& d) {
        EXPECT_EQ(Groups(d)[0], "  1   4.5000  1.0000     1     N    N");
        EXPECT_FALSE(wxDynamicCast(d.FindWindow(8747), wxCheckBox)->GetValue());
        EXPECT_FALSE(wxDynamicCast(d.FindWindow(8748), wxCheckBox)->GetValue());
        // This box is ticked for distance_mode 3. Unticking it writes 0, and ticking it, as on the
        // second group below, writes 3.
        EXPECT_TRUE(wxDynamicCast(d.FindWindow(8947), wxCheckBox)->GetValue());
        TickBox(&d, 8748, true);
        EXPECT_EQ(manual_bond_specs[0].hidden, 0);
        TickBox(&d, 8747, true);
        EXPECT_EQ(manual_bond_specs[0].lsq_fixed, 0);
        EXPECT_EQ(Groups(d)[0], "  1   4.5000  1.0000     1     Y    Y");
        // The ticks above were edits of this group, so its factors were clamped along with them:
        // exponent 0 to 1 and d0 from 0.1 to 0.5.
        EXPECT_EQ(manual_bond_specs[0].distance_exponent, 1);
        EXPECT_EQ(manual_bond_specs[0].distance_d0, 0.5);
        TickBox(&d, 8947, false);
        EXPECT_EQ(manual_bond_specs[0].distance_mode, 0);

        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        EXPECT_EQ(manual_bond_specs[1].distance_exponent, 20);   // not edited yet
        SetFieldText(&d, kForce, "2.5");
        // The first edit of the second group brings 20 down to 12 and 7 down to 5.0, although only
        // the force was typed.
        EXPECT_EQ(manual_bond_specs[1].distance_exponent, 12);
        EXPECT_EQ(manual_bond_specs[1].distance_d0, 5.0);
        TickBox(&d, 8947, true);
        EXPECT_EQ(manual_bond_specs[1].distance_mode, 3);
        ClickButton(&d, wxID_OK);
    });
    // No field for the factors.
    Drive(BondCase(), [&](wxDialog& d) {
        for (int id : {8751, 8752, 8762, 8763})
            EXPECT_EQ(d.FindWindow(id), nullptr) << id;
        ClickButton(&d, wxID_CANCEL);
    });
}

TEST_F(ManualBondEditor, MovesTakeTheGroupsWithTheirPairs)
{
    AddBond(1.0, {{1, 2}});
    AddBond(2.0, {{3, 4}, {5, 6}});
    AddBond(3.0, {{7, 8}});
    const std::vector<std::string> read = TableBytes(manual_bond_specs);
    Drive(BondCase(), [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_MOVE_UP);   // the first: nothing
        SelectListItem(&d, SpecListDialog::ID_LIST, 2);
        ClickButton(&d, SpecListDialog::ID_MOVE_DOWN);   // the last: nothing
        EXPECT_EQ(TableBytes(manual_bond_specs), read);
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        ClickButton(&d, SpecListDialog::ID_MOVE_UP);
        // The selection follows the group that moved, so a second click would go on with the same
        // group.
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 0);
        EXPECT_EQ(Groups(d)[0], "  1   2.0000  1.0000     2     Y    Y");
        EXPECT_EQ(Entries(d), (Lines{"   1     3     4", "   2     5     6"}));
        ClickButton(&d, wxID_OK);
    });
    // The first element is not a group and stays in its place. The three groups are elements 1 to
    // 3, of which the first two have changed places with their bytes unaltered.
    EXPECT_EQ(TableBytes(manual_bond_specs), (std::vector<std::string>{read[0], read[2], read[1], read[3]}));
}

// ---- the angle editor --------------------------------------------------------------

using ManualAngleEditor = ManualEditorTest;

TEST_F(ManualAngleEditor, NumbersFollowTheVectorAndTheBondGroups)
{
    // Four bond specifications, two manual bond groups and five angle specifications come before
    // the manual angles: 4 + 2 + 5 = 11, so these are 12 and 13.
    for (int i = 0; i < 4; ++i)
        SetTuples(NewRecord(bond_specs).pairs, {{1, 2}});
    AddBond(1.0, {{1, 2}});
    AddBond(1.0, {{1, 3}});
    for (int i = 0; i < 5; ++i)
        SetTuples(NewRecord(angle_specs).triples, {{1, 2, 3}});
    AddAngle(0.5, {{1, 2, 3}});
    AddAngle(0.5, {{1, 2, 3}});
    BuildForceConstantVector();
    Drive(AngleCase(), [&](wxDialog& d) {
        EXPECT_EQ(Groups(d)[0].substr(0, 9), "  1   12 ");
        EXPECT_EQ(Groups(d)[1].substr(0, 9), "  2   13 ");
        EXPECT_EQ(Text(d, SpecListDialog::ID_FCON), " 12");
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        EXPECT_EQ(Text(d, SpecListDialog::ID_FCON), " 13");
        ClickButton(&d, wxID_CANCEL);
    });
    // The numbers are in the records too, not only in the rows.
    EXPECT_EQ(manual_angle_specs[0].fcon, 12);
    EXPECT_EQ(manual_angle_specs[1].fcon, 13);

    // A manual bond group deleted in its own editor: one less at the next
    // fill.
    rec_.Answer(wxOK);
    Drive(BondCase(), [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_DELETE);
        ClickButton(&d, wxID_OK);
    });
    // The test does not build the vector again after the deletion, yet the row shows 11 in place
    // of 12: the number follows the tables as they are when the editor fills its list.
    Drive(AngleCase(), [&](wxDialog& d) {
        EXPECT_EQ(Groups(d)[0].substr(0, 9), "  1   11 ");
        EXPECT_EQ(Text(d, SpecListDialog::ID_FCON), " 11");
        ClickButton(&d, wxID_CANCEL);
    });
}

TEST_F(ManualAngleEditor, TypesAndTheirWords)
{
    AddAngle(0.5, {{1, 2, 3}}, 2);
    AddAngle(0.5, {{1, 2, 3}}, 5);
    Drive(AngleCase(), [&](wxDialog& d) {
        // The item's index is the angle type: 0 in plane, 1 perpendicular, 2 both.
        EXPECT_EQ(ControlSelection(&d, 8937), 2);
        EXPECT_EQ(Groups(d)[0], "  1    1   0.5000  both         1    Y");
        EXPECT_EQ(Groups(d)[1], "  2    2   0.5000  both         1    Y");
        SelectChoiceItem(&d, 8937, 1);
        EXPECT_EQ(manual_angle_specs[0].angle_type, 1);
        EXPECT_EQ(Groups(d)[0], "  1    1   0.5000  perpend.     1    Y");
        SelectChoiceItem(&d, 8937, 0);
        EXPECT_EQ(Groups(d)[0], "  1    1   0.5000  in plane     1    Y");
        ClickButton(&d, wxID_OK);
    });
    // The group of type 5 was shown but not edited, so it keeps its 5 although its row reads
    // "both".
    EXPECT_EQ(manual_angle_specs[1].angle_type, 5);
}

TEST_F(ManualAngleEditor, UnitsReachTheModelOnlyWithOk)
{
    AddAngle(0.5, {{1, 2, 3}});
    Drive(AngleCase(), [&](wxDialog& d) {
        SelectRadioItem(&d, 8897, 1);
        SetFieldText(&d, kForce, "0.75");
        // The choice is held in the dialog until OK, so Cancel needs to put nothing back here.
        EXPECT_EQ(angle_force_units, 0);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(angle_force_units, 0);
    const std::vector<std::string> before = AllBytes();
    Drive(AngleCase(), [&](wxDialog& d) {
        SelectRadioItem(&d, 8897, 1);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(angle_force_units, 1);
    // Changing the units does not convert the stored forces: the table bytes are the same as
    // before.
    EXPECT_EQ(AllBytes(), before);
}

// ---- the tau and psi editors ------------------------------------------------------

using QuadEditors = ManualEditorTest;

// The One Only flag read from a file stays through edits of its group.
TEST_F(QuadEditors, PsiGroupsKeepTheirOneOnlyFlag)
{
    AddPsi(0.25, {{1, 2, 3, 4}}, 1);
    Drive(PsiCase(), [&](wxDialog& d) {
        EXPECT_EQ(Groups(d)[0], "  1    1   0.2500      Y     1    Y");
        SetFieldText(&d, kForce, "0.5");
        TickBox(&d, kRefined, false);
        ClickButton(&d, SpecListDialog::ID_NEW);
        // The new group needs valid atoms, as the editor would otherwise refuse to go back to the
        // first one.
        for (int id : PsiCase().atom_ids)
            SetFieldText(&d, id, "1");
        SelectListItem(&d, SpecListDialog::ID_LIST, 0);
        // The first group keeps its Y through the new force and the unticked box, and the group
        // made by New starts with N and does not take over the flag of the one before.
        EXPECT_EQ(Groups(d), (Lines{"  1    1   0.5000      Y     1    N", "  2    2   1.0000      N     1    Y"}));
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(manual_psi_specs[0].one_only, 1);
    EXPECT_EQ(manual_psi_specs[1].one_only, 0);
}

TEST_F(QuadEditors, DiagramsAndTheirLines)
{
    // The two pictures differ in size, so the width and height tell whether each editor shows its
    // own.
    const struct {
        ManualCase c;
        int width, height;
        const char* first_line;
    } cases[] = {{TauCase(), 65, 45, "Tau (torsion) is the angle"},
                 {PsiCase(), 52, 47, "Psi bond-plane angle is the"}};
    for (const auto& k : cases) {
        Drive(k.c, [&](wxDialog& d) {
            auto* picture = wxDynamicCast(d.FindWindow(SpecListDialog::ID_PICTURE), wxStaticBitmap);
            // Ends the act before a null pointer is used, should there be no picture.
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetBitmap().GetWidth(), k.width);
            EXPECT_EQ(picture->GetBitmap().GetHeight(), k.height);
            EXPECT_TRUE(HasLabel(d, k.first_line)) << k.first_line;
            ClickButton(&d, wxID_CANCEL);
        });
    }
}

// ---- screenshots ---------------------------------------------------------------------

// The four editors on groups of every kind, one after the other, to look at:
// the column headers over the rows and the pictures beside their lines.
TEST_F(ManualEditorTest, Pictures)
{
    AddBond(5.123456, {{1, 2}, {1, 3}});
    AddBond(4.5, {{12, 15}}, 1).hidden = 1;
    AddAngle(0.57, {{1, 2, 3}, {2, 1, 3}}, 0);
    AddAngle(0.46, {{3, 1, 7}}, 1, 1);
    // Atom numbers of three digits, here and in the second tau group, show whether the columns
    // still line up under their headers when they are full.
    AddAngle(0.3, {{999, 998, 997}}, 2);
    AddTau(0.1, {{1, 2, 3, 4}, {2, 3, 4, 5}}, 1);
    AddTau(0.05, {{999, 999, 999, 999}});
    AddPsi(0.25, {{1, 2, 3, 4}});
    AddPsi(0.2, {{5, 2, 3, 4}}, 1, 1);
    const struct {
        ManualCase c;
        const char* name;
    } shots[] = {{BondCase(), "manual_bonds"},
                 {AngleCase(), "manual_angles"},
                 {TauCase(), "manual_tau"},
                 {PsiCase(), "manual_psi"}};
    for (const auto& shot : shots) {
        std::string path;
        Drive(shot.c, [&](wxDialog& d) {
            d.Move(0, 0);
            // Waits up to 2000 ms for the window to be on the screen and handles events meanwhile,
            // as it cannot appear while the act keeps the event loop busy.
            WaitFor([&d] { return d.IsShownOnScreen(); }, 2000, PumpEvents);
            // Bringing the window to the front, repainting it and handling the pending events come
            // before the picture, which could otherwise show it covered or half drawn.
            d.Raise();
            d.Update();
            PumpEvents();
            path = SaveScreenshot(&d, shot.name);
            ClickButton(&d, wxID_CANCEL);
        });
        // The path is set inside the act, so it is also empty if the editor never ran it.
        EXPECT_FALSE(path.empty()) << shot.name;
    }
}

} // namespace
