// The force-constant list editors driven under the X server as a user works
// them: one suite over every kind built on the machinery (an empty table,
// the exact restore on Cancel, the refusal of the last tuple, renumbering,
// the growth of tuple blocks, allocation failures, fields that are left
// alone or cannot be read), then what each kind has of its own.
#include "editors/forces/force_list_editors_dialog.h"
#include "editors/forces/tau_psi_interaction_editors_dialog.h"
#include "editors/forces/tau_psi_interaction_kinds.h"

#include "base/app_globals.h"
#include "base/growable_table.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "editors/forces/diagram_bitmaps_gui.h"
#include "model/force_constant_vector.h"
#include "model/force_file.h"
#include "model/force_specs.h"
#include "model/tables.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/table_records.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// ---- the bytes of the tables, to compare them exactly -------------------------

template <class T>
void AddBytes(std::string& out, const T& value)
{
    // Copies the value as it lies in memory, so the comparison is exact to the bit: 0.1 + 0.2 and
    // 0.3 differ here, and so do 0.0 and -0.0. A record with padding between its members can't be
    // passed whole, since the filler bytes may differ; the RecordBytes functions therefore pass
    // its numbers and tuples one by one.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Count, capacity and every tuple of the block, used or not.
template <class Tuple>
void AddTuples(std::string& out, const GrowableTable<Tuple>& list)
{
    AddBytes(out, list.count);
    // The capacity is part of the comparison, so a restore into a block of another size shows as a
    // difference even when the used tuples are equal.
    AddBytes(out, list.capacity());
    // Runs to the capacity and not to the count, which makes leftovers behind the count part of
    // what Cancel has to bring back.
    for (int k = 0; k < list.capacity(); ++k)
        AddBytes(out, list[k]);
}

// The fields are listed by hand, and their order matters only in being the same on both sides of a
// comparison. A member added to BondSpec but not here could change unnoticed by the tests that
// compare TableBytes; the same holds for the overloads of the other kinds.
std::string RecordBytes(const BondSpec& s)
{
    std::string out;
    AddTuples(out, s.pairs);
    for (double v : {s.force, s.polarizability, s.d_min, s.d_max, s.distance_d0, s.distance_sum})
        AddBytes(out, v);
    for (int v : {s.fcon, s.lsq_fixed, s.distance_mode, s.distance_exponent, s.hidden, s.Nfound})
        AddBytes(out, v);
    return out;
}

std::string RecordBytes(const AngleSpec& s)
{
    std::string out;
    AddTuples(out, s.triples);
    for (double v : {s.force, s.d_max1, s.d_max2, s.angle_min, s.angle_max})
        AddBytes(out, v);
    for (int v : {s.fcon, s.lsq_fixed, s.angle_type, s.Nfound})
        AddBytes(out, v);
    return out;
}

std::string RecordBytes(const TauSpec& s)
{
    std::string out;
    AddTuples(out, s.quads);
    for (double v : {s.force, s.d_min23, s.d_max12, s.d_max23, s.d_max34, s.tau_min, s.tau_max})
        AddBytes(out, v);
    for (int v : {s.fcon, s.lsq_fixed, s.Nfound})
        AddBytes(out, v);
    return out;
}

std::string RecordBytes(const PsiSpec& s)
{
    std::string out;
    AddTuples(out, s.quads);
    for (double v : {s.force, s.d_max12, s.d_max23, s.d_max34, s.psi_min, s.psi_max})
        AddBytes(out, v);
    for (int v : {s.fcon, s.lsq_fixed, s.one_only, s.Nfound})
        AddBytes(out, v);
    return out;
}

// The entries with their owner numbers.
std::string RecordBytes(const InteractionSpec& s)
{
    // The two interaction kinds have no fcon among their bytes; the numbers shown for them are
    // checked in NumbersFollowTheValenceForceConstants.
    std::string out;
    AddTuples(out, s.entries);
    for (double v : {s.force, s.angle_min, s.angle_max, s.mode_energy})
        AddBytes(out, v);
    for (int v : {s.lsq_fixed, s.interaction_type, s.Nfound})
        AddBytes(out, v);
    return out;
}

// The whole record: all 100 pairs, used or not.
std::string RecordBytes(const ManualInteractionSpec& s)
{
    // The pairs are a fixed array inside the record, so there is no capacity to add; pair_count
    // tells how many of them are in use.
    std::string out;
    for (const AtomPair& p : s.pairs)
        AddBytes(out, p);
    for (int v : {s.lsq_fixed, s.pair_count})
        AddBytes(out, v);
    for (double v : {s.force, s.mode_energy})
        AddBytes(out, v);
    return out;
}

// Element 0 is the number of records as text and element 1 + i holds the bytes of record i. Tests
// build expected tables from this layout: with row 0 of three deleted, they erase element 1 and
// turn element 0 from "3" into "2".
template <class Record>
std::vector<std::string> TableBytes(const GrowableTable<Record>& table)
{
    std::vector<std::string> bytes{std::to_string(table.count)};
    for (const Record& r : table)
        bytes.push_back(RecordBytes(r));
    return bytes;
}

// ---- the kinds --------------------------------------------------------------------

// Three specifications of each kind as a force file holds them.
const char* const kBondRecords = "BOND 1 2 0 1 5.123456 0.250000 0.800000 1.400000 0\n"
                                 "    1 6 8\n"
                                 "    2 6 7\n"
                                 "BBDG 1 0 9 1.500000\n"
                                 "BOND 2 1 1 2 4.500000 0.000000 0.000000 0.000000 1\n"
                                 "    1 8 8\n"
                                 "BBDG 2 3 6 1.200000\n"
                                 "BOND 3 3 0 3 2.250000 0.100000 1.000000 2.000000 0\n"
                                 "    1 1 6\n"
                                 "    2 1 7\n"
                                 "    3 1 8\n"
                                 "BBDG 3 0 9 1.500000\n";
// The angles have one, two and one triples, so the first serves as the record whose last tuple
// must stay and the second as the one with another tuple to choose. The second also has type 2,
// which ANewSpecificationInALeftSlotIsInPlane relies on.
const char* const kAngleRecords = "ANGL 1 1 0 1 0 0.570000 1.400000 1.400000 170.000000 180.000000\n"
                                  "    1 6 8 8\n"
                                  "ANGL 2 2 1 2 2 0.460000 0.000000 0.000000 100.000000 120.000000\n"
                                  "    1 6 1 1\n"
                                  "    2 7 1 1\n"
                                  "ANGL 3 1 0 3 1 0.300000 1.000000 1.100000 0.000000 0.000000\n"
                                  "    1 8 1 1\n";

// What the suite needs of a kind: its editor, its table and its words.
struct KindCase {
    std::string name;
    std::string title;
    // Opens the editor as a modal dialog and comes back when it has ended: true after OK, false
    // after Cancel or the close box.
    std::function<bool(wxWindow*)> run;
    // Reads the table anew at each call, so a test can compare its state before, during and after
    // a dialog.
    std::function<std::vector<std::string>()> table_bytes;
    std::function<int()> count;
    // Takes the index of a record, counted from 0, as the accessors below do; the rows and
    // questions of the editor count from 1.
    std::function<int(int)> tuple_count;
    std::function<int(int)> tuple_capacity;
    std::function<double(int)> force;
    std::function<void(int, double)> set_force;
    std::function<double(int)> second;   // the second double field
    std::function<void()> add_one;       // one specification with one tuple, straight into the table
    int second_id;
    // The suite counts on three records, one of them with a single tuple and at least one with two
    // or more, which NoWayOutOfAnEntryPassesWhatOkRefuses looks for.
    const char* records;
    std::string header_format;
    std::string box_format;
    std::string default_row;
    std::string default_tuple_row;
    // Worded for entry no. 2. A test that needs another number cuts the text before its last "2 ?"
    // and appends its own.
    std::string delete_question;
    std::string table_message;
    // Left empty by a kind whose tuples lie in the record itself:
    // NothingIsAddedWhenMemoryCannotBeHad then skips the tuple part and expects no message from
    // it.
    std::string tuple_message;
    std::string help_page;
    std::string third_force;   // the Force of the third record, as its field shows it
    int single_tuple_row;      // a record of the three with one tuple
    // The room of a new specification's tuples, and after one more than
    // that (held in the record: the same, and the last New refused).
    int new_tuple_capacity = 6;
    int grown_tuple_capacity = 12;
    // What is typed into the second field, and what it stores.
    std::string second_text = "3.5";
    // Has to be what second_text reads as, and different from the value in the first record, or
    // the check that the typing was stored would pass without any typing.
    double second_value = 3.5;
    // Tuple fields of numbers that count from 1, which OK refuses as 0,
    // and the name of the first.
    std::vector<int> counting_ids;
    std::string first_counting_name;
};

// Ones into the fields of numbers that count from 1, so that OK takes a new
// tuple.
// The user gives the new tuple its numbers (1 where they count from 1, the
// first type as it came otherwise), so that it stays.
void NumberNewTuple(const KindCase& k, wxDialog& d)
{
    for (int id : k.counting_ids)
        SetFieldText(&d, id, "1");
    if (k.counting_ids.empty()) {
        // The ids of the tuple fields differ between the kinds, so the first one is looked up in
        // the editor's own description of its table. The cast to SpecListDialog gives access to
        // it.
        auto* editor = dynamic_cast<SpecListDialog*>(&d);
        ASSERT_NE(editor, nullptr);
        const int first = editor->Table().Look().tuple_fields.front().id;
        // Typing the text that the field already shows leaves the numbers as they are, but it
        // counts as an edit.
        SetFieldText(&d, first, ControlText(&d, first));
    }
}

// The framework finds this by name and prints the kind's name with a failure. Without it the
// message would show the raw bytes of the whole case.
void PrintTo(const KindCase& k, std::ostream* os) { *os << k.name; }

// Makes a new editor object for each call and brings the editors, each a class of its own, to the
// one signature that KindCase::run can hold.
template <class Editor>
bool RunEditor(wxWindow* parent)
{
    Editor editor;
    return editor.Run(parent);
}

// The lambdas capture nothing and look into the global table at the moment they are called. The
// case can thus be made before a test has filled the table, and it stays usable after the table
// has been freed and filled again.
KindCase BondCase()
{
    KindCase k;
    k.name = "Bonds";
    k.title = "Bond Specifications";
    k.run = &RunEditor<XBonds>;
    k.table_bytes = [] { return TableBytes(bond_specs); };
    k.count = [] { return bond_spec_count; };
    k.tuple_count = [](int i) { return bond_specs[i].pairs.count; };
    k.tuple_capacity = [](int i) { return bond_specs[i].pairs.capacity(); };
    k.force = [](int i) { return bond_specs[i].force; };
    k.set_force = [](int i, double v) { bond_specs[i].force = v; };
    k.second = [](int i) { return bond_specs[i].polarizability; };
    k.add_one = [] {
        BondSpec& s = NewRecord(bond_specs);
        SetTuples(s.pairs, {{1, 2}});
        s.force = 1.5;
    };
    // This id and the accessor above belong together: what is typed into the field has to turn up
    // in polarizability.
    k.second_id = 8750;
    k.records = kBondRecords;
    k.header_format = "Bond force constants - %d total";
    k.box_format = "Atom type specifications for selected bond - %d total";
    // The columns are the number, the force, the polarizability, the two types of the first pair,
    // the number of pairs, and Y or N for the least-squares box and for the Show box. The third
    // bond moved to place 2 reads "  2   2.2500  0.1000       1    6      3    Y    Y" in the same
    // columns.
    k.default_row = "  1   1.0000  1.0000       0    0      1    Y    Y";
    k.default_tuple_row = "   1     0     0";
    k.delete_question = "Do you want to delete bond no. 2 ?";
    k.table_message = "New allocation for input bonds failed";
    k.tuple_message = "New allocation for bond specs failed";
    k.help_page = "hidd_vfbond.htm";
    k.third_force = "2.25";
    // Index 1 is the second bond, whose one pair is 8 8; the first bond has two pairs and the
    // third has three.
    k.single_tuple_row = 1;
    return k;
}

KindCase AngleCase()
{
    KindCase k;
    k.name = "Angles";
    k.title = "Angle Specifications";
    k.run = &RunEditor<XAngles>;
    k.table_bytes = [] { return TableBytes(angle_specs); };
    k.count = [] { return angle_spec_count; };
    k.tuple_count = [](int i) { return angle_specs[i].triples.count; };
    k.tuple_capacity = [](int i) { return angle_specs[i].triples.capacity(); };
    k.force = [](int i) { return angle_specs[i].force; };
    k.set_force = [](int i, double v) { angle_specs[i].force = v; };
    k.second = [](int i) { return angle_specs[i].d_max1; };
    k.add_one = [] {
        AngleSpec& s = NewRecord(angle_specs);
        SetTuples(s.triples, {{1, 2, 3}});
        s.force = 1.5;
    };
    k.second_id = 8929;
    k.records = kAngleRecords;
    k.header_format = "Angle force constants - %d total";
    k.box_format = "Atom type specifications for selected angle - %d total";
    // The second column is the number in the force constant vector, here 1 because nothing stands
    // before the first angle. Then come the force, the word for the type, the first triple, the
    // number of triples and the least-squares letter.
    k.default_row = "  1    1   1.0000  in plane       0    0    0      1   Y";
    k.default_tuple_row = "   1     0     0    0";
    k.delete_question = "Do you want to delete angle no. 2 ?";
    k.table_message = "New allocation for input angles failed";
    k.tuple_message = "New allocation for angle specs failed";
    k.help_page = "hidd_vfangle.htm";
    k.third_force = "0.3";
    k.single_tuple_row = 0;
    return k;
}

// ---- the fixture ------------------------------------------------------------------

constexpr int kForce = 8749;

// The editors work on global tables, so the fixture empties them before and after a test. A test
// fills them with ReadRecords or NewRecord, opens an editor with Drive, and then looks at the
// tables and at rec_, which collects the messages, questions and bells.
class ListEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreeForceConstantSpecs();
        list_font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
        // UnitsReachTheModelOnlyWithOk ends with the units at 1 and TearDown doesn't touch them,
        // so a test that starts from 0 depends on this line.
        angle_force_units = 0;
        // The argument -1 switches the injected failure off; the tests pass 0 to make the next
        // growth of a block fail.
        InjectGrowArrayFailure(-1);
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT has ended the test early, so a failure that was armed
        // and not used up doesn't reach the next test.
        InjectGrowArrayFailure(-1);
        FreeForceConstantSpecs();
        list_font = wxNullFont;
    }

    // The specifications of records, read as a force file.
    void ReadRecords(const char* records)
    {
        const std::string path = dir_.File("specs.frc");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the read opens it. With a named stream the last text could still be in
        // its buffer. Binary mode keeps the line ends as they are given.
        std::ofstream(path, std::ios::binary) << "VERS 0.905000\nFFLG 0 0 0 0 \n" << records;
        rec_.Answer(wxYES);   // delete old forces
        // A failed ASSERT leaves ReadRecords only, not the test that called it, which then goes on
        // with whatever the table holds.
        ASSERT_TRUE(ReadForceFileNamed(path));
        // Drops what the read itself reported, so that a test that counts entries afterwards
        // counts the editor's messages alone.
        rec_.Clear();
    }

    // Runs the editor of kind with act inside its modal loop; a dialog act
    // leaves open is cancelled.
    bool Drive(const KindCase& kind, DialogAction act)
    {
        // The script is in place before run is called, because run doesn't return until the dialog
        // has ended: act has to be called from inside the modal loop. The dialog is found by its
        // title, so kind.title must match to the letter.
        ModalScript script(&rec_);
        script.On(kind.title, std::move(act));
        return kind.run(nullptr);
    }

    // A screenshot of the editor on three specifications, to look at.
    void Picture(const KindCase& kind, const char* records, const std::string& name)
    {
        ReadRecords(records);
        // Set inside the modal loop and read after it. It stays empty if the dialog did not open
        // or no picture was saved, and the last line of the helper reports that.
        std::string path;
        Drive(kind, [&](wxDialog& d) {
            d.Move(0, 0);
            // The window may come up some time after the modal loop has started; events are pumped
            // for up to two seconds until it is on the screen.
            WaitFor([&d] { return d.IsShownOnScreen(); }, 2000, PumpEvents);
            // The shot is taken from the screen, which the windows of tests
            // running beside this one share: on top of them.
            d.Raise();
            d.Update();
            // Update asks for the painting at once, and pumping the events handles what raising
            // the window has set off, so that the picture shows a finished window.
            PumpEvents();
            path = SaveScreenshot(&d, name);
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_FALSE(path.empty());
    }

    ReportRecorder rec_;
    TempDir dir_;
};

// The specification list and the tuple list.
Lines Specs(wxWindow& d) { return ListRows(&d, SpecListDialog::ID_LIST); }
Lines Tuples(wxWindow& d) { return ListRows(&d, SpecListDialog::ID_TUPLE_LIST); }
std::string Text(wxWindow& d, int id) { return ControlText(&d, id); }

// ---- one suite over the kinds -----------------------------------------------------

class EveryListEditor : public ListEditorTest, public ::testing::WithParamInterface<KindCase> {};

// An editor opened on an empty table makes a specification for the user to start with. The test
// checks its rows, headings and tuple room while the dialog is open, and that Cancel takes it away
// again.
TEST_P(EveryListEditor, OpensOnAnEmptyTableWithOneDefaultSpecification)
{
    const KindCase& k = GetParam();
    const bool ok = Drive(k, [&](wxDialog& d) {
        EXPECT_EQ(Text(d, SpecListDialog::ID_HEADER), FormatString(k.header_format.c_str(), 1));
        EXPECT_EQ(Specs(d), (Lines{k.default_row}));
        EXPECT_EQ(Tuples(d), (Lines{k.default_tuple_row}));
        EXPECT_EQ(Text(d, SpecListDialog::ID_TUPLE_BOX), FormatString(k.box_format.c_str(), 1));
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 0);
        // The field shows 1 where the row shows 1.0000: fields leave out trailing zeros and rows
        // have a fixed number of decimals.
        EXPECT_EQ(Text(d, kForce), "1");
        EXPECT_EQ(k.count(), 1);
        EXPECT_EQ(k.tuple_capacity(0), k.new_tuple_capacity);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(ok);
    // Cancel restores the state before the dialog opened, not the one just after, so the
    // specification made on opening is gone too.
    EXPECT_EQ(k.count(), 0);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_P(EveryListEditor, CancelPutsBackTheTableExactly)
{
    const KindCase& k = GetParam();
    ReadRecords(k.records);
    ASSERT_EQ(k.count(), 3);
    const std::vector<std::string> read = k.table_bytes();

    // Answers the questions of the two Deletes below. Unlike an answer given with Answer, this one
    // serves for more than one question.
    rec_.SetDefaultAnswer(wxOK);
    Drive(k, [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_NEW);
        NumberNewTuple(k, d);
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        // New has made four records of three and this brings them back to three. An equal count
        // thus says nothing about the restore, and the bytes have to be compared.
        ClickButton(&d, SpecListDialog::ID_DELETE);
        SetFieldText(&d, kForce, "9.75");
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        NumberNewTuple(k, d);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        NumberNewTuple(k, d);
        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 0);
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        SelectListItem(&d, SpecListDialog::ID_LIST, 0);
        ClickButton(&d, SpecListDialog::ID_MOVE_DOWN);
        // Shows that the edits did reach the table while the dialog was open; otherwise the
        // equality after Cancel would prove nothing.
        EXPECT_NE(k.table_bytes(), read);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(k.table_bytes(), read);

    // A specification made by the editor has room for six tuples; after
    // Cancel of other edits it still has, and grows by six when full (one
    // that holds its tuples itself keeps its fixed room).
    Drive(k, [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_NEW);
        NumberNewTuple(k, d);
        SetFieldText(&d, kForce, "2");
        ClickButton(&d, wxID_OK);
    });
    ASSERT_EQ(k.count(), 4);
    // Taken again because the table now has a fourth record, made by the editor and kept with OK.
    // Its bytes include the tuple capacity, so the comparison after the next Cancel also covers
    // the room for tuples.
    const std::vector<std::string> kept = k.table_bytes();
    Drive(k, [&](wxDialog& d) {
        SelectListItem(&d, SpecListDialog::ID_LIST, 3);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        SetFieldText(&d, kForce, "2");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(k.table_bytes(), kept);
    Drive(k, [&](wxDialog& d) {
        SelectListItem(&d, SpecListDialog::ID_LIST, 3);
        NumberNewTuple(k, d);
        // The fourth specification starts with one tuple, so five more make six and fill a block
        // of six without growing it. The New after the loop adds the seventh and takes the
        // capacity from 6 to 12. A manual interaction has room for 100 both times.
        for (int i = 0; i < 5; ++i) {
            ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
            NumberNewTuple(k, d);
        }
        EXPECT_EQ(k.tuple_count(3), 6);
        EXPECT_EQ(k.tuple_capacity(3), k.new_tuple_capacity);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        EXPECT_EQ(k.tuple_count(3), 7);
        EXPECT_EQ(k.tuple_capacity(3), k.grown_tuple_capacity);
        EXPECT_EQ(Tuples(d).size(), 7u);
        // The new tuple is selected, so the fields now show it and NumberNewTuple below writes
        // into the seventh tuple and not the first.
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_TUPLE_LIST), 6);
        NumberNewTuple(k, d);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(k.tuple_count(3), 7);
}

// The close box of the window ends the editor as Cancel does: after New and
// after Delete the table is as it was, to the byte.
TEST_P(EveryListEditor, TheCloseBoxPutsBackTheTableAsCancelDoes)
{
    const KindCase& k = GetParam();
    ReadRecords(k.records);
    const std::vector<std::string> read = k.table_bytes();
    const struct {
        const char* name;
        int button;
    } edits[] = {{"New", SpecListDialog::ID_NEW}, {"Delete", SpecListDialog::ID_DELETE}};
    // Each pass ends with the table as it was read, so the second edit starts from the same three
    // records as the first.
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        rec_.SetDefaultAnswer(wxOK);
        EXPECT_FALSE(Drive(k, [&](wxDialog& d) {
            SelectListItem(&d, SpecListDialog::ID_LIST, 1);
            // New asks nothing and Delete asks one question, which the default answer takes. Both
            // change the number of records, so the check that follows holds for either.
            ClickButton(&d, edit.button);
            EXPECT_NE(k.table_bytes(), read);
            // Sends the window the event of its close box and presses no button, so this is
            // another way through the dialog than wxID_CANCEL.
            d.Close();
        }));
        EXPECT_EQ(k.table_bytes(), read);
    }
}

TEST_P(EveryListEditor, TheLastTupleOfASpecificationStays)
{
    const KindCase& k = GetParam();
    ReadRecords(k.records);
    const std::vector<std::string> read = k.table_bytes();
    Drive(k, [&](wxDialog& d) {
        // The three records have different numbers of tuples, and the refusal comes only for one
        // with a single tuple; the next line makes sure that such a record is shown.
        SelectListItem(&d, SpecListDialog::ID_LIST, k.single_tuple_row);
        ASSERT_EQ(Tuples(d).size(), 1u);
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        // The refused Delete must leave the dialog in a state that OK accepts: one more message
        // from OK would make the count of entries two.
        ClickButton(&d, wxID_OK);
    });
    // The caption differs in one kind: the Tau editor titles this message Warning, the other
    // editors of the suite Error.
    const std::string kind_caption = k.name == "Tau" ? "Warning" : "Error";
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "Can't delete last specification");
    EXPECT_EQ(rec_.entries[0].caption, kind_caption);
    // Tests the one flag and leaves open which icon the box has.
    EXPECT_EQ(rec_.entries[0].style & wxOK, wxOK);
    EXPECT_EQ(k.table_bytes(), read);
}

TEST_P(EveryListEditor, DeletingRenumbersTheRestUntilTheTableIsEmpty)
{
    const KindCase& k = GetParam();
    ReadRecords(k.records);
    Drive(k, [&](wxDialog& d) {
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        // Each Delete below gets an answer of its own just before the click, so a second question
        // from the same click would not be answered by mistake.
        rec_.Answer(wxOK);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        ASSERT_EQ(rec_.entries.size(), 1u);
        EXPECT_EQ(rec_.entries[0].text, k.delete_question);
        EXPECT_EQ(rec_.entries[0].caption, "");
        EXPECT_EQ(rec_.entries[0].style, wxOK | wxCANCEL);
        Lines rows = Specs(d);
        ASSERT_EQ(rows.size(), 2u);
        // The first three characters are the number of the row, right-aligned. Numbers follow the
        // place in the list, so the former third specification now reads "  2".
        EXPECT_EQ(rows[0].substr(0, 3), "  1");
        EXPECT_EQ(rows[1].substr(0, 3), "  2");
        // The selection stays at its place, now the former third one.
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 1);
        EXPECT_EQ(Text(d, kForce), k.third_force);
        EXPECT_EQ(Text(d, SpecListDialog::ID_NUMBER), "  2");

        // Cancel of the question keeps it.
        rec_.Answer(wxCANCEL);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        EXPECT_EQ(k.count(), 2);

        // Deleting the last row moves the selection to the new last one.
        rec_.Answer(wxOK);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        // Two rows were left with index 1 selected. Its place is gone after the Delete, so the
        // selection moves up to index 0.
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 0);
        rec_.Answer(wxOK);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        EXPECT_EQ(k.count(), 0);
        EXPECT_TRUE(Specs(d).empty());
        EXPECT_TRUE(Tuples(d).empty());
        EXPECT_EQ(Text(d, SpecListDialog::ID_HEADER), FormatString(k.header_format.c_str(), 0));
        EXPECT_EQ(Text(d, SpecListDialog::ID_TUPLE_BOX), FormatString(k.box_format.c_str(), 0));

        // With nothing left the fields take nothing: they are disabled.
        for (wxWindow* field : {d.FindWindow(kForce), d.FindWindow(k.second_id)}) {
            ASSERT_NE(field, nullptr);
            EXPECT_FALSE(field->IsEnabled()) << field->GetId();
        }
        // Delete of a tuple and of a specification only ring, typing is not
        // kept, New of a tuple does nothing.
        const std::size_t asked = rec_.entries.size();
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        SetFieldText(&d, kForce, "7");
        EXPECT_EQ(rec_.bells, 2);
        EXPECT_EQ(rec_.entries.size(), asked);
        EXPECT_EQ(k.count(), 0);

        // New starts the table again with specification 1.
        ClickButton(&d, SpecListDialog::ID_NEW);
        EXPECT_TRUE(d.FindWindow(kForce)->IsEnabled());
        EXPECT_EQ(Specs(d).size(), 1u);
        EXPECT_EQ(Specs(d)[0].substr(0, 3), "  1");
        EXPECT_EQ(Text(d, SpecListDialog::ID_HEADER), FormatString(k.header_format.c_str(), 1));
        NumberNewTuple(k, d);
        rec_.Answer(wxOK);
        // Takes the new specification out again, so that OK ends the dialog with no record at all
        // and the last check tests that it makes none.
        ClickButton(&d, SpecListDialog::ID_DELETE);
        ClickButton(&d, wxID_OK);
    });
    // OK keeps the empty table.
    EXPECT_EQ(k.count(), 0);
}

TEST_P(EveryListEditor, NothingIsAddedWhenMemoryCannotBeHad)
{
    const KindCase& k = GetParam();
    k.add_one();   // a table with room for 20
    // Tuples held in the record take no memory of their own.
    if (!k.tuple_message.empty()) {
        Drive(k, [&](wxDialog& d) {
            // The first tuple block of a new specification.
            InjectGrowArrayFailure(0);
            ClickButton(&d, SpecListDialog::ID_NEW);
            // The record is added before its tuple block can be had, or not at all; either way the
            // count must be 1 again after the failure, with no record left without tuples.
            EXPECT_EQ(k.count(), 1);
            EXPECT_EQ(Specs(d).size(), 1u);
            // A full tuple block that cannot grow.
            while (k.tuple_count(0) < k.tuple_capacity(0)) {
                // Fills the block to whatever capacity add_one gave it. The new tuples are
                // numbered on the way, so that a kind that refuses 0 doesn't stop the next New.
                ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
                NumberNewTuple(k, d);
            }
            const int full = k.tuple_count(0);
            // Armed only now, when the block is full and New has to grow it; any earlier New would
            // have found room without asking for memory.
            InjectGrowArrayFailure(0);
            ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
            EXPECT_EQ(k.tuple_count(0), full);
            EXPECT_EQ(static_cast<int>(Tuples(d).size()), full);
            ClickButton(&d, wxID_CANCEL);
        });
    }
    // Two failures were provoked, one for the block of a new specification and one for the growth
    // of a full block, and each gives one message. A kind that holds its tuples in the record has
    // run neither.
    ASSERT_EQ(rec_.entries.size(), k.tuple_message.empty() ? 0u : 2u) << rec_.All();
    for (const auto& entry : rec_.entries) {
        EXPECT_EQ(entry.text, k.tuple_message);
        EXPECT_EQ(entry.caption, "Error");
    }

    // The table itself: full at 20 records.
    rec_.Clear();
    // The Cancel above has left the table with its first record, so the loop starts at 1 and adds
    // nineteen to make twenty.
    for (int i = 1; i < 20; ++i)
        k.add_one();
    ASSERT_EQ(k.count(), 20);
    Drive(k, [&](wxDialog& d) {
        InjectGrowArrayFailure(0);
        ClickButton(&d, SpecListDialog::ID_NEW);
        EXPECT_EQ(k.count(), 20);
        EXPECT_EQ(Specs(d).size(), 20u);
        ClickButton(&d, wxID_CANCEL);
    });
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, k.table_message);
    EXPECT_EQ(rec_.entries[0].caption, "Error");

    // An empty table that cannot grow: no dialog at all.
    FreeForceConstantSpecs();
    rec_.Clear();
    InjectGrowArrayFailure(0);
    // A script without any action: it records which dialogs open, and the test wants none. The
    // failure comes while the editor makes its default specification, before there is anything to
    // show, and run returns false as after Cancel.
    ModalScript none(&rec_);
    EXPECT_FALSE(k.run(nullptr));
    EXPECT_TRUE(none.Dialogs().empty());
    EXPECT_EQ(k.count(), 0);
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, k.table_message);
}

TEST_P(EveryListEditor, OpeningAndOkWithoutAnEditChangesNothing)
{
    const KindCase& k = GetParam();
    ReadRecords(k.records);
    // The value has more digits than the field shows: 1.23456789 appears as 1.23457. An OK that
    // stored the text of the fields would cut the number, so the comparison of bytes shows whether
    // only edited fields are stored. 1e-7 / 3 does the same for a small number.
    k.set_force(0, 1.23456789);
    k.set_force(2, 1e-7 / 3);
    const std::vector<std::string> before = k.table_bytes();
    EXPECT_TRUE(Drive(k, [&](wxDialog& d) {
        EXPECT_EQ(Text(d, kForce), "1.23457");
        // Going to another row and back fills the fields with program text each time. None of that
        // may count as typing.
        SelectListItem(&d, SpecListDialog::ID_LIST, 2);
        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 0);
        SelectListItem(&d, SpecListDialog::ID_LIST, 0);
        ClickButton(&d, SpecListDialog::ID_MOVE_UP);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(k.table_bytes(), before);
}

TEST_P(EveryListEditor, AFieldThatDoesNotReadBlocksOnlyItself)
{
    const KindCase& k = GetParam();
    ReadRecords(k.records);
    const double force = k.force(0);
    Drive(k, [&](wxDialog& d) {
        // A decimal comma: not a number, though it starts with one.
        SetFieldText(&d, kForce, "4,5");
        SetFieldText(&d, k.second_id, k.second_text);
        // The second field is stored as soon as it is typed, although the Force beside it can't be
        // read: a bad field does not hold back the good ones.
        EXPECT_EQ(k.second(0), k.second_value);
        EXPECT_EQ(k.force(0), force);
        // The row shows the value the table keeps.
        EXPECT_NE(Specs(d)[0].find(FormatString("%7.4f", force)), std::string::npos) << Specs(d)[0];
        // OK is where the message comes from. The typing itself gives none, which is why a single
        // entry is expected at the end, and the dialog stays open for another try.
        ClickButton(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal());
        ClickButton(&d, wxID_CANCEL);
    });
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "'4,5' is invalid: Force takes one number");
    EXPECT_EQ(rec_.entries[0].caption, "Error retrieving number from input box");
}

// What OK refuses in a field of the entry shown: text that does not read,
// and a number outside what the field takes.
struct RefusedText {
    const char* name;
    int id;
    std::string text;
    std::string message;
    std::string mended;   // what the field then takes
};

std::vector<RefusedText> RefusedTexts(const KindCase& k)
{
    // The Force field has the same id in the kinds of the suite, so its case is run for each of
    // them; the case of 0 is added only where a field counts from 1. The mended values differ from
    // the record's own, or the last check that the table has changed would fail.
    std::vector<RefusedText> cases{{"Unreadable", kForce, "4,5", "'4,5' is invalid: Force takes one number", "4.5"}};
    if (!k.counting_ids.empty())
        cases.push_back({"BelowOne", k.counting_ids[0], "0",
                         "'0' is invalid: " + k.first_counting_name + " takes a number of 1 or more", "4"});
    return cases;
}

// Every way out of the entry shown checks its fields as OK does, limits
// included: a Force typed as "4,5" (a "4" on the way), or an atom number
// of 0, stops each one with OK's message, and leaves the table, the rows
// and the selections as they were. The "4" typed on the way is never
// stored nor listed; a number out of range, stored as typed, can be left
// only once mended. Delete of what holds the text refused (the entry, or
// the tuple for an atom number) takes it away after its question, with no
// other message, as Delete of it unedited does; Delete of a tuple while
// the entry's Force is refused stops as the other ways do.
TEST_P(EveryListEditor, NoWayOutOfAnEntryPassesWhatOkRefuses)
{
    const KindCase& k = GetParam();
    ReadRecords(k.records);
    // An entry with two tuples, so that another tuple can be chosen.
    int row = 0;
    // Takes the first record with at least two tuples. For the angles, which have one, two and
    // one, that is index 1; for the bonds, with two, one and three, it is index 0. The ASSERT
    // stops the test if the records of a kind have no such entry.
    while (row < k.count() && k.tuple_count(row) < 2)
        ++row;
    ASSERT_LT(row, k.count());
    const std::vector<std::string> before = k.table_bytes();
    // Each way out by the control that takes it, and what of the entry
    // shown it discards.
    enum Discards { Nothing, EntryAndTuple, Tuple };
    const struct {
        const char* name;
        int id;
        Discards discards;
    } roads[] = {
        {"New", SpecListDialog::ID_NEW, Nothing},
        {"Delete", SpecListDialog::ID_DELETE, EntryAndTuple},
        {"AnotherRow", SpecListDialog::ID_LIST, Nothing},
        {"NewTuple", SpecListDialog::ID_NEW_TUPLE, Nothing},
        {"DeleteTuple", SpecListDialog::ID_DELETE_TUPLE, Tuple},
        {"AnotherTuple", SpecListDialog::ID_TUPLE_LIST, Nothing},
        {"MoveUp", SpecListDialog::ID_MOVE_UP, Nothing},
        {"MoveDown", SpecListDialog::ID_MOVE_DOWN, Nothing},
        {"Ok", wxID_OK, Nothing},
    };
    for (const RefusedText& refused : RefusedTexts(k)) {
        SCOPED_TRACE(refused.name);
        // Deleting a tuple throws away a refused atom number but not a refused Force, which
        // belongs to the entry. DeleteTuple therefore counts among the discarding ways for the one
        // text and among the stopped ways for the other.
        const bool in_tuple = refused.id != kForce;
        const auto discarded = [in_tuple](Discards d) { return d == EntryAndTuple || (d == Tuple && in_tuple); };
        // The kind's question about entry no. 2, asked about this one.
        const auto entry_question = [&k](int entry) {
            // With "Do you want to delete bond no. 2 ?" and index 0 the text is cut before "2 ?"
            // and becomes "Do you want to delete bond no. 1 ?". The last "2 ?" is the one searched
            // for, so an earlier 2 in the text would do no harm.
            const std::string question = k.delete_question;
            return question.substr(0, question.rfind("2 ?")) + std::to_string(entry + 1) + " ?";
        };
        // Deleting what holds the text refused: the table as the same
        // Delete leaves it unedited, and no message but its question.
        for (const auto& road : roads) {
            if (!discarded(road.discards))
                continue;
            SCOPED_TRACE(road.name);
            rec_.SetDefaultAnswer(wxOK);
            std::vector<std::string> unedited;
            Drive(k, [&](wxDialog& d) {
                SelectListItem(&d, SpecListDialog::ID_LIST, row);
                ClickButton(&d, road.id);
                // Read inside the dialog, because this run is left open on purpose and Drive
                // cancels it: afterwards the table is back at before, and only the copy tells what
                // a plain Delete gives.
                unedited = k.table_bytes();
            });
            ASSERT_NE(unedited, before);
            ASSERT_EQ(k.table_bytes(), before);
            rec_.Clear();
            Lines specs, tuples;
            EXPECT_TRUE(Drive(k, [&](wxDialog& d) {
                SelectListItem(&d, SpecListDialog::ID_LIST, row);
                // The field is emptied and the text then typed key by key, so that the editor sees
                // "4" before "4,5". Setting the whole text at once would miss a "4" stored on the
                // way.
                SetFieldText(&d, refused.id, "");
                TypeText(&d, refused.id, refused.text);
                ClickButton(&d, road.id);
                specs = Specs(d);
                tuples = Tuples(d);
                ClickButton(&d, wxID_OK);
                EXPECT_FALSE(d.IsModal());
            }));
            ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
            // Selecting a row shows its first tuple, so Delete of a tuple asks about no. 1
            // whatever the entry is.
            EXPECT_EQ(rec_.entries[0].text, road.discards == EntryAndTuple ? entry_question(row)
                                                                          : "Do you want to delete specification no. 1 ?");
            EXPECT_EQ(k.table_bytes(), unedited);
            if (road.discards == EntryAndTuple) {
                // The other entries, to the byte.
                std::vector<std::string> others = before;
                // The 1 skips the count at the front of the bytes, and the next line lowers that
                // count from 3 to 2. The result is the table that should be left, made without the
                // editor.
                others.erase(others.begin() + 1 + row);
                others[0] = std::to_string(std::stoi(before[0]) - 1);
                EXPECT_EQ(k.table_bytes(), others);
                EXPECT_EQ(specs.size(), static_cast<std::size_t>(k.count()));
            } else {
                EXPECT_EQ(static_cast<int>(tuples.size()), k.tuple_count(row));
            }
            // OK has kept the deletion, so the three records are read again for the next way. The
            // default answer goes back to 0, and a stray question later is no longer agreed to.
            ReadRecords(k.records);
            rec_.SetDefaultAnswer(0);
        }
        rec_.Clear();
        const bool ok = Drive(k, [&](wxDialog& d) {
            SelectListItem(&d, SpecListDialog::ID_LIST, row);
            SetFieldText(&d, refused.id, "");
            TypeText(&d, refused.id, refused.text);
            // "4,5" can't be read, so the table still has the old Force. A 0 for an atom number
            // can be read and is stored as typed, so here the table already differs from before;
            // typed is the state that the refused ways must leave alone.
            if (refused.id == kForce) {
                EXPECT_EQ(k.table_bytes(), before);
            }
            const std::vector<std::string> typed = k.table_bytes();
            const Lines specs = Specs(d);
            const Lines tuples = Tuples(d);
            for (const auto& road : roads) {
                SCOPED_TRACE(road.name);
                if (!d.FindWindow(road.id) || discarded(road.discards))
                    continue;   // a kind without Move Up and Move Down; a Delete above
                rec_.Clear();
                // A list is left by choosing another of its rows: row 1 if the entry is row 0,
                // otherwise row 0, and for the tuples index 1, which is there because the entry
                // has at least two.
                if (road.id == SpecListDialog::ID_LIST)
                    SelectListItem(&d, road.id, row == 0 ? 1 : 0);
                else if (road.id == SpecListDialog::ID_TUPLE_LIST)
                    SelectListItem(&d, road.id, 1);
                else
                    ClickButton(&d, road.id);
                ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
                EXPECT_EQ(rec_.entries[0].text, refused.message);
                EXPECT_TRUE(d.IsModal());
                EXPECT_EQ(k.table_bytes(), typed);
                EXPECT_EQ(Specs(d), specs);
                EXPECT_EQ(Tuples(d), tuples);
                // A list control moves its own selection at the click, before the editor can
                // refuse. The old row and the old tuple have to be selected again, or the lists
                // and the fields would belong to different entries.
                EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), row);
                EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_TUPLE_LIST), 0);
                EXPECT_EQ(Text(d, refused.id), refused.text);
                EXPECT_EQ(Text(d, SpecListDialog::ID_NUMBER), FormatString("%3d", row + 1));
            }
            // Once it is mended, the way is open and the number is stored.
            rec_.Clear();
            // Going to the second tuple and back is a way out that was refused before and must
            // work now. On the way back the field is filled from the table, so its text shows that
            // the number was stored and not merely left standing.
            SetFieldText(&d, refused.id, refused.mended);
            SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 1);
            EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_TUPLE_LIST), 1);
            SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 0);
            EXPECT_EQ(Text(d, refused.id), refused.mended);
            ClickButton(&d, wxID_OK);
        });
        EXPECT_TRUE(ok);
        EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
        EXPECT_NE(k.table_bytes(), before);
        if (refused.id == kForce) {
            // 4.5 has an exact binary value, so the comparison needs no tolerance.
            EXPECT_EQ(k.force(row), 4.5);
        }
        ReadRecords(k.records);
    }
}

TEST_P(EveryListEditor, HelpShowsItsPageOfTheBook)
{
    const KindCase& k = GetParam();
    std::string page;
    Drive(k, [&](wxDialog& d) {
        // Asked while the dialog is open, since the reference is good only inside act. The cast
        // relies on the editors being derived from Validialog.
        page = static_cast<Validialog&>(d).HelpPage();
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(page, k.help_page);
    const std::string book = ReadWholeFile(ProgramDir() + "/html/Queltan.hhp");
    // The line end belongs to the search, so a page whose name merely begins with this one's would
    // not count. The page has to be listed in the book and also be there as a file that is not
    // empty.
    EXPECT_NE(book.find(page + "\n"), std::string::npos) << page << " is not in the book";
    EXPECT_FALSE(ReadWholeFile(ProgramDir() + "/html/" + page).empty()) << page;
}

std::string KindName(const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; }

// The table cases are made once and shared by the tests of the suite, which reach them by
// reference through GetParam.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryListEditor, ::testing::Values(BondCase(), AngleCase()), KindName);

// ---- the tau, psi and interaction kinds ---------------------------------------------

const char* const kTauRecords = "TAUC 1 2 0 1 0.120000 1.600000 1.700000 1.650000 0.000000 180.000000\n"
                                "    1 6 8 8 6\n"
                                "    2 1 6 8 1\n"
                                "TAUC 2 1 1 2 0.050000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
                                "    1 8 8 8 8\n"
                                "TAUC 3 2 0 3 0.330000 1.000000 1.100000 1.200000 10.000000 170.000000\n"
                                "    1 1 1 1 1\n"
                                "    2 1 6 6 1\n";
// Two, one and two tuples, so index 1 is the record whose last tuple must stay.
const char* const kPsiRecords = "PSIC 1 2 0 1 0.200000 1.500000 1.500000 1.500000 0.000000 0.000000 1\n"
                                "    1 6 14 8 8\n"
                                "    2 6 1 8 8\n"
                                "PSIC 2 1 1 2 0.350000 0.000000 0.000000 0.000000 5.000000 30.000000 0\n"
                                "    1 1 6 8 8\n"
                                "PSIC 3 2 0 3 0.440000 1.200000 1.200000 1.200000 0.000000 0.000000 1\n"
                                "    1 8 6 1 1\n"
                                "    2 8 7 1 1\n";
// The third specification's entries carry the owner number 3.
const char* const kInteractionRecords = "INTC 1 2 0 0 0.100000 0.000000 0.000000\n"
                                        "    1 0 1 2 6 0 \n"
                                        "    1 0 2 3 8 0 \n"
                                        "INTC 2 1 1 1 0.250000 90.000000 120.000000\n"
                                        "    2 0 4 5 6 8 \n"
                                        "INTC 3 2 0 2 -0.150000 0.000000 0.000000\n"
                                        "    3 3 1 4 6 0 \n"
                                        "    3 3 4 4 6 0 \n";
// Unlike the other kinds, a manual interaction has its pairs on one line without numbers in front.
// The records have two, one and three pairs.
const char* const kManualInteractionRecords = "INTM 1 2 0 0.050000\n"
                                              "   3 7  4 9  \n"
                                              "INTM 2 1 1 0.060000\n"
                                              "   1 2  \n"
                                              "INTM 3 3 0 0.070000\n"
                                              "   5 6  7 8  9 10  \n";

// Returns the record in the table itself and not a copy, so what a caller changes through it is
// what the editor shows.
TauSpec& AddTau(std::initializer_list<AtomQuad> quads, double force = 1.5)
{
    TauSpec& s = NewRecord(tau_specs);
    SetTuples(s.quads, quads);
    s.force = force;
    return s;
}

InteractionSpec& AddInteraction(std::initializer_list<InteractionEntry> entries, double force = 1.5)
{
    InteractionSpec& s = NewRecord(interaction_specs);
    SetTuples(s.entries, entries);
    s.force = force;
    return s;
}

ManualInteractionSpec& AddManualInteraction(std::initializer_list<AtomPair> pairs, double force = 1.5)
{
    ManualInteractionSpec& s = NewRecord(manual_interaction_specs);
    // The slot is used first and pair_count raised after it, so the count ends as the number of
    // pairs given. The array has kMaxManualInteractionPairs slots and the loop does not check for
    // more.
    for (const AtomPair& p : pairs)
        s.pairs[static_cast<std::size_t>(s.pair_count++)] = p;
    s.force = force;
    return s;
}

KindCase TauCase()
{
    KindCase k;
    k.name = "Tau";
    k.title = "Tau Angle Specifications";
    k.run = &RunEditor<XTau>;
    k.table_bytes = [] { return TableBytes(tau_specs); };
    k.count = [] { return tau_spec_count; };
    k.tuple_count = [](int i) { return tau_specs[i].quads.count; };
    k.tuple_capacity = [](int i) { return tau_specs[i].quads.capacity(); };
    k.force = [](int i) { return tau_specs[i].force; };
    k.set_force = [](int i, double v) { tau_specs[i].force = v; };
    k.second = [](int i) { return tau_specs[i].d_max12; };
    k.add_one = [] { AddTau({{1, 2, 3, 4}}); };
    k.second_id = 8938;
    k.records = kTauRecords;
    k.header_format = "Tau angle force constants - %d total";
    k.box_format = "Atom type specifications for selected tau angle - %d total";
    // Number, vector number, force, the four types of the first tuple, the number of tuples and
    // the least-squares letter. Bonds show no vector number, so the rows of the two kinds can't be
    // compared column by column.
    k.default_row = "  1    1   1.0000       0    0    0    0       1   Y";
    k.default_tuple_row = "  1    0   0   0   0";
    k.delete_question = "Do you want to delete tau angle no. 2 ?";
    k.table_message = "New allocation for tau forces failed";
    k.tuple_message = "New allocation for tau specs failed";
    k.help_page = "hidd_vftau.htm";
    k.third_force = "0.33";
    k.single_tuple_row = 1;
    return k;
}

KindCase PsiCase()
{
    KindCase k;
    k.name = "Psi";
    k.title = "Psi Angle Specifications";
    k.run = &RunEditor<Xpsi>;
    k.table_bytes = [] { return TableBytes(psi_specs); };
    k.count = [] { return psi_spec_count; };
    k.tuple_count = [](int i) { return psi_specs[i].quads.count; };
    k.tuple_capacity = [](int i) { return psi_specs[i].quads.capacity(); };
    k.force = [](int i) { return psi_specs[i].force; };
    k.set_force = [](int i, double v) { psi_specs[i].force = v; };
    k.second = [](int i) { return psi_specs[i].d_max12; };
    k.add_one = [] {
        PsiSpec& s = NewRecord(psi_specs);
        SetTuples(s.quads, {{1, 2, 3, 4}});
        s.force = 1.5;
    };
    k.second_id = 8938;
    k.records = kPsiRecords;
    k.header_format = "Psi angle force constants - %d total";
    k.box_format = "Atom type specifications for selected psi angle - %d total";
    // The N before the number of tuples belongs to one_only and the Y at the end to the
    // least-squares box; OneOnlyAndLeastSquaresShowInThePsiRow changes them one at a time.
    k.default_row = "  1    1   1.0000       0    0    0    0        N     1   Y";
    k.default_tuple_row = "  1    0   0   0   0";
    k.delete_question = "Do you want to delete psi angle no. 2 ?";
    k.table_message = "New allocation for input psi angles failed";
    k.tuple_message = "New allocation for psi specs failed";
    k.help_page = "hidd_vfpsi.htm";
    k.third_force = "0.44";
    k.single_tuple_row = 1;
    return k;
}

KindCase AutomaticInteractionCase()
{
    KindCase k;
    k.name = "AutomaticInteractions";
    k.title = "Automatic Interaction Specifications";
    k.run = &RunEditor<Xinteraut>;
    k.table_bytes = [] { return TableBytes(interaction_specs); };
    k.count = [] { return interaction_spec_count; };
    k.tuple_count = [](int i) { return interaction_specs[i].entries.count; };
    k.tuple_capacity = [](int i) { return interaction_specs[i].entries.capacity(); };
    k.force = [](int i) { return interaction_specs[i].force; };
    k.set_force = [](int i, double v) { interaction_specs[i].force = v; };
    k.second = [](int i) { return interaction_specs[i].angle_min; };
    // The first of the five numbers is the owner number and the other four are what the editor
    // shows, which is why the row of a tuple has four numbers.
    k.add_one = [] { AddInteraction({{0, 1, 2, 6, 0}}); };
    k.second_id = 8931;
    k.records = kInteractionRecords;
    k.header_format = "Automatic interactions - %d total";
    k.box_format = "Primary coordinate and atom type specifications for selected interaction - %d total";
    // The 0 after the force is the type of the interaction, followed by the four numbers of the
    // first entry, the number of entries and the least-squares letter.
    k.default_row = "  1    1   1.0000    0      0    0     0    0       1   Y";
    k.default_tuple_row = "  1    0   0   0   0";
    k.delete_question = "Do you want to delete interaction no. 2 ?";
    k.table_message = "New allocation for automatic interactions failed";
    k.tuple_message = "New allocation for automatic interaction specs failed";
    k.help_page = "hidd_vfint.htm";
    k.third_force = "-0.15";
    k.single_tuple_row = 1;
    return k;
}

KindCase ManualInteractionCase()
{
    KindCase k;
    k.name = "ManualInteractions";
    k.title = "Manual Interaction Specifications";
    k.run = &RunEditor<Xinterman>;
    k.table_bytes = [] { return TableBytes(manual_interaction_specs); };
    k.count = [] { return manual_interaction_spec_count; };
    k.tuple_count = [](int i) { return manual_interaction_specs[i].pair_count; };
    // The array in the record has the same room for each interaction, so the index is not used.
    k.tuple_capacity = [](int) { return kMaxManualInteractionPairs; };
    k.force = [](int i) { return manual_interaction_specs[i].force; };
    k.set_force = [](int i, double v) { manual_interaction_specs[i].force = v; };
    // The only other field is Coor1 of the selected pair.
    k.second = [](int i) { return static_cast<double>(manual_interaction_specs[i].pairs[0][0]); };
    k.add_one = [] { AddManualInteraction({{1, 2}}); };
    k.second_id = 8956;
    // The field takes whole numbers, so the 3.5 of the other kinds would not read; 35 also differs
    // from the 3 that the first record has there.
    k.second_text = "35";
    k.second_value = 35;
    k.records = kManualInteractionRecords;
    k.header_format = "Manual interaction force constants - %d total";
    k.box_format = "Primary coordinates for selected interaction - %d total";
    k.default_row = "  1    1   1.0000       0    0      1   Y";
    k.default_tuple_row = "  1    0   0";
    k.delete_question = "Do you want to delete interaction no. 2 ?";
    k.table_message = "New allocation for manual interactions failed";
    k.help_page = "hidd_vfjnt.htm";
    k.third_force = "0.07";
    k.single_tuple_row = 1;
    // The seventh tuple finds room in the same array, so the capacity expected before and after it
    // is the same. tuple_message is left empty for the same reason: there is no block whose growth
    // could fail.
    k.new_tuple_capacity = kMaxManualInteractionPairs;
    k.grown_tuple_capacity = kMaxManualInteractionPairs;
    k.counting_ids = {8956, 8957};
    k.first_counting_name = "Coor1";
    return k;
}

// A second set of cases for the suite above. Its own prefix keeps the test names apart from those
// of the first set.
INSTANTIATE_TEST_SUITE_P(TauPsiInteractionKinds, EveryListEditor,
                         ::testing::Values(TauCase(), PsiCase(), AutomaticInteractionCase(), ManualInteractionCase()),
                         KindName);

using ManualInteractionEditor = ListEditorTest;

// New makes a manual interaction (a pair) of coordinates 0, which OK
// refuses; its Delete takes it out again after the question, with no other
// message, and the table is as before New, without typing coordinates
// first or cancelling the other edits.
TEST_F(ManualInteractionEditor, DeleteTakesANewInteractionOrPairOutAgain)
{
    const KindCase k = ManualInteractionCase();
    ReadRecords(k.records);
    const std::vector<std::string> before = k.table_bytes();
    const int count = k.count();
    const std::string question = k.delete_question.substr(0, k.delete_question.rfind("2 ?"));
    rec_.SetDefaultAnswer(wxOK);
    EXPECT_TRUE(Drive(k, [&](wxDialog& d) {
        const Lines specs = Specs(d);
        const Lines tuples = Tuples(d);
        // New selects what it makes, so the Delete that follows acts on the new interaction. With
        // three read from the file, the question has to name no. 4.
        ClickButton(&d, SpecListDialog::ID_NEW);
        ASSERT_EQ(k.count(), count + 1);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        // Shown gives each message as its caption in brackets and then its text; the question has
        // no caption, hence "[] ".
        EXPECT_EQ(rec_.Shown(), (Lines{"[] " + question + std::to_string(count + 1) + " ?"}));
        EXPECT_EQ(Specs(d), specs);
        EXPECT_EQ(k.table_bytes(), before);

        // Back to the first interaction, the one shown when the dialog opened, so that tuples is
        // the right list to compare with. It has two pairs, New makes a third of zeros, and the
        // question therefore names no. 3.
        SelectListItem(&d, SpecListDialog::ID_LIST, 0);
        rec_.Clear();
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        ASSERT_EQ(Tuples(d).size(), tuples.size() + 1);
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        EXPECT_EQ(rec_.Shown(), (Lines{FormatString("[] Do you want to delete specification no. %d ?",
                                                    static_cast<int>(tuples.size()) + 1)}));
        EXPECT_EQ(Tuples(d), tuples);
        EXPECT_EQ(Specs(d), specs);
        EXPECT_EQ(k.table_bytes(), before);
        rec_.Clear();
        // OK would refuse a pair of zeros left anywhere in the entry shown. That it passes without
        // a message confirms that both new things are gone.
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
    EXPECT_EQ(k.table_bytes(), before);
}

// ---- the bond editor --------------------------------------------------------------

using BondEditor = ListEditorTest;

TEST_F(BondEditor, MovedSpecificationsTakeTheirPairsAndTheirNumbers)
{
    ReadRecords(kBondRecords);
    const std::vector<std::string> read = TableBytes(bond_specs);
    Drive(BondCase(), [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_MOVE_UP);   // the first: nothing
        SelectListItem(&d, SpecListDialog::ID_LIST, 2);
        ClickButton(&d, SpecListDialog::ID_MOVE_DOWN);   // the last: nothing
        EXPECT_EQ(TableBytes(bond_specs), read);
        // The third specification goes up one place, from index 2 to index 1, and the selection
        // goes with it. The row's number is then 2, while its force and its three pairs are those
        // of the former third.
        ClickButton(&d, SpecListDialog::ID_MOVE_UP);
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 1);
        EXPECT_EQ(Specs(d)[1], "  2   2.2500  0.1000       1    6      3    Y    Y");
        ClickButton(&d, wxID_OK);
    });
    // Element 0 is the count; the records at places 2 and 3 have changed over with their pairs,
    // capacity and fcon. At this point each fcon is still the one its record came with.
    EXPECT_EQ(TableBytes(bond_specs), (std::vector<std::string>{read[0], read[1], read[3], read[2]}));
    BuildForceConstantVector();
    // Building the vector numbers the bonds by their new places. The index of a descriptor is that
    // number, counted from 1, so descriptor 2 is the moved bond, named after its first pair 1 6.
    EXPECT_EQ(fcon_descriptors[2].name, "Bond           1   6   0   0");
    EXPECT_EQ(fcon_descriptors[3].name, "Bond           8   8   0   0");
    EXPECT_EQ(bond_specs[1].fcon, 2);
    EXPECT_EQ(bond_specs[1].pairs.count, 3);
}

TEST_F(BondEditor, BoxesStoreTheirWordsAtOnce)
{
    ReadRecords(kBondRecords);
    Drive(BondCase(), [&](wxDialog& d) {
        // Specification 2 is held fixed, hidden and under Badger's rule.
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        EXPECT_EQ(Specs(d)[1], "  2   4.5000  0.0000       8    8      1    N    N");
        // Two of the boxes work against their members: an empty box 8747 means lsq_fixed is 1, and
        // an empty 8748 means hidden is 1. Box 8947 works with its member, and ticking it gives
        // distance_mode 3.
        EXPECT_FALSE(wxDynamicCast(d.FindWindow(8747), wxCheckBox)->GetValue());
        EXPECT_FALSE(wxDynamicCast(d.FindWindow(8748), wxCheckBox)->GetValue());
        EXPECT_TRUE(wxDynamicCast(d.FindWindow(8947), wxCheckBox)->GetValue());
        TickBox(&d, 8748, true);
        EXPECT_EQ(bond_specs[1].hidden, 0);
        TickBox(&d, 8747, true);
        EXPECT_EQ(bond_specs[1].lsq_fixed, 0);
        EXPECT_EQ(Specs(d)[1], "  2   4.5000  0.0000       8    8      1    Y    Y");

        // Specification 1: Show cleared, Badger's rule ticked.
        SelectListItem(&d, SpecListDialog::ID_LIST, 0);
        TickBox(&d, 8748, false);
        EXPECT_EQ(bond_specs[0].hidden, 1);
        EXPECT_EQ(Specs(d)[0].substr(Specs(d)[0].size() - 1), "N");
        TickBox(&d, 8947, true);
        EXPECT_EQ(bond_specs[0].distance_mode, 3);
        TickBox(&d, 8747, false);
        EXPECT_EQ(bond_specs[0].lsq_fixed, 1);
        ClickButton(&d, wxID_OK);
    });
}

TEST_F(BondEditor, StoreRulesApplyOnlyToAnEditedSpecification)
{
    BondSpec& s = NewRecord(bond_specs);
    SetTuples(s.pairs, {{6, 8}});
    s.force = 1.23456789;
    s.polarizability = 0.987654321;
    // These numbers are ones the editor would not store: after an edit the exponent 20 becomes 12,
    // the distance 7.5 becomes 5.0, mode 1 becomes 3 and lsq_fixed 2 becomes 1. Without an edit
    // they have to stay as they are.
    s.distance_exponent = 20;
    s.distance_d0 = 7.5;
    s.lsq_fixed = 2;
    s.distance_mode = 1;
    const std::vector<std::string> before = TableBytes(bond_specs);
    Drive(BondCase(), Press(wxID_OK));
    EXPECT_EQ(TableBytes(bond_specs), before);

    Drive(BondCase(), [&](wxDialog& d) {
        SetFieldText(&d, kForce, "2");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(s.force, 2.0);
    // The rules run over the whole record, but a field that was not typed into must not be read
    // back: it shows fewer digits, and 0.987654321 would come out shortened.
    EXPECT_EQ(s.polarizability, 0.987654321);
    EXPECT_EQ(s.distance_exponent, 12);
    EXPECT_EQ(s.distance_d0, 5.0);
    EXPECT_EQ(s.distance_mode, 3);
    EXPECT_EQ(s.lsq_fixed, 1);
}

TEST_F(BondEditor, RowsAreNeverCutAndFollowEveryKeystroke)
{
    Drive(BondCase(), [&](wxDialog& d) {
        // Written with four decimals, 1e300 has 301 digits before the point, far more than the
        // width of the column. The row must keep them and the columns behind them, which the
        // search for ".0000  1.0000" shows.
        SetFieldText(&d, kForce, "1e300");
        const std::string row = Specs(d)[0];
        EXPECT_EQ(row.substr(0, 6), "  1  1");
        EXPECT_GT(row.size(), 300u);
        EXPECT_NE(row.find(".0000  1.0000"), std::string::npos);
        // A type of the first pair shows in both lists.
        SetFieldText(&d, 8753, "17");
        EXPECT_EQ(Tuples(d)[0], "   1    17     0");
        EXPECT_NE(Specs(d)[0].find("  17    0      1"), std::string::npos);
        // A later pair only in its own row.
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        SetFieldText(&d, 8754, "35");
        EXPECT_EQ(Tuples(d), (Lines{"   1    17     0", "   2     0    35"}));
        // The specification row follows the first pair alone: the 35 typed into the second pair
        // doesn't appear in it, and only the number of pairs goes from 1 to 2.
        EXPECT_NE(Specs(d)[0].find("  17    0      2"), std::string::npos);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(bond_specs[0].force, 1e300);
    EXPECT_EQ(bond_specs[0].pairs[1], (AtomPair{0, 35}));
}

TEST_F(BondEditor, PairListKeepsTheSelectedPairInView)
{
    BondSpec& s = NewRecord(bond_specs);
    SetTuples(s.pairs, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}, {1, 11}});
    Drive(BondCase(), [&](wxDialog& d) {
        // The last of eleven pairs. It is {1, 11} and its number is 11 as well, so the number
        // field shows " 11" with a blank in front and the type field "11" without one.
        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 10);
        auto* pairs = wxDynamicCast(d.FindWindow(SpecListDialog::ID_TUPLE_LIST), wxListBox);
        ASSERT_NE(pairs, nullptr);
        EXPECT_EQ(pairs->GetSelection(), 10);
        EXPECT_EQ(Text(d, 8753), "1");
        EXPECT_EQ(Text(d, 8754), "11");
        EXPECT_EQ(Text(d, 8756), " 11");
        ClickButton(&d, wxID_CANCEL);
    });
}

// ---- the angle editor -------------------------------------------------------------

using AngleEditor = ListEditorTest;

TEST_F(AngleEditor, NumbersAreTheVectorsCountingManualBonds)
{
    // Two bonds and one manual bond take the numbers 1 to 3, so the first angle has 4 and the one
    // made by New has 5. The manual bond is not in this editor's list but still takes a number.
    for (int i = 0; i < 2; ++i)
        SetTuples(NewRecord(bond_specs).pairs, {{1, 2}});
    SetTuples(NewRecord(manual_bond_specs).pairs, {{3, 4}});
    Drive(AngleCase(), [&](wxDialog& d) {
        EXPECT_EQ(Specs(d), (Lines{"  1    4   1.0000  in plane       0    0    0      1   Y"}));
        EXPECT_EQ(Text(d, SpecListDialog::ID_FCON), "  4");
        // Given a force, the first angle stays when New makes the second.
        SetFieldText(&d, kForce, "1");
        ClickButton(&d, SpecListDialog::ID_NEW);
        ASSERT_EQ(Specs(d).size(), 2u);
        EXPECT_EQ(Specs(d)[1].substr(0, 8), "  2    5");
        EXPECT_EQ(Text(d, SpecListDialog::ID_FCON), "  5");
        SetFieldText(&d, kForce, "2");
        ClickButton(&d, wxID_OK);
    });
    // The numbers in the dialog were worked out before any vector was built. Building it now shows
    // that the two ways of counting agree.
    BuildForceConstantVector();
    EXPECT_EQ(angle_specs[0].fcon, 4);
    EXPECT_EQ(angle_specs[1].fcon, 5);
}

TEST_F(AngleEditor, TypeChoiceAndItsWords)
{
    Drive(AngleCase(), [&](wxDialog& d) {
        auto* type = wxDynamicCast(d.FindWindow(8937), wxChoice);
        ASSERT_NE(type, nullptr);
        // The words of the choice are not those of the row, which says "in plane", "perpend." and
        // "both"; the index of the item is what both stand for and what the table stores.
        EXPECT_EQ(type->GetString(0), "In plane");
        EXPECT_EQ(type->GetString(1), "Perpen.");
        EXPECT_EQ(type->GetString(2), "Both");
        SelectChoiceItem(&d, 8937, 2);
        EXPECT_EQ(angle_specs[0].angle_type, 2);
        EXPECT_NE(Specs(d)[0].find("  both    "), std::string::npos) << Specs(d)[0];
        SelectChoiceItem(&d, 8937, 1);
        EXPECT_EQ(angle_specs[0].angle_type, 1);
        EXPECT_NE(Specs(d)[0].find("  perpend.    "), std::string::npos) << Specs(d)[0];
        ClickButton(&d, wxID_OK);
    });
}

// A file may hold a type the choice does not offer: the row calls it
// "both", the choice shows its first item, and the type stays in the table
// until the specification is stored, which stores what the choice shows.
TEST_F(AngleEditor, ATypeOutsideTheChoiceStaysUntilTheSpecificationIsStored)
{
    AngleSpec& s = NewRecord(angle_specs);
    SetTuples(s.triples, {{6, 8, 8}});
    s.angle_type = 5;
    Drive(AngleCase(), [&](wxDialog& d) {
        EXPECT_NE(Specs(d)[0].find("  both    "), std::string::npos) << Specs(d)[0];
        EXPECT_EQ(ControlSelection(&d, 8937), 0);
        // The choice shows item 0 only because it has nothing for 5. Since the user has changed
        // nothing, OK must not store that 0.
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(angle_specs[0].angle_type, 5);
    Drive(AngleCase(), [&](wxDialog& d) {
        SetFieldText(&d, kForce, "0.75");
        EXPECT_EQ(angle_specs[0].force, 0.75);
        // Typing a Force stores the specification as a whole, the choice included, and so replaces
        // the 5.
        EXPECT_EQ(angle_specs[0].angle_type, 0);
        EXPECT_NE(Specs(d)[0].find("  in plane    "), std::string::npos) << Specs(d)[0];
        ClickButton(&d, wxID_OK);
    });
}

TEST_F(AngleEditor, ANewSpecificationInALeftSlotIsInPlane)
{
    ReadRecords(kAngleRecords);
    // The old type must be something other than 0 here, or the check at the end could not tell a
    // reset record from a left one.
    ASSERT_EQ(angle_specs[1].angle_type, 2);
    Drive(AngleCase(), [&](wxDialog& d) {
        // Deleted from the end, so that the records at indexes 2 and 1 drop behind the count with
        // their old contents still in the block. The two News below take these places again and
        // have to start from defaults, not from the old type 2.
        SelectListItem(&d, SpecListDialog::ID_LIST, 2);
        rec_.Answer(wxOK);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        rec_.Answer(wxOK);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        // Each new angle is kept once given a force.
        for (int i = 0; i < 2; ++i) {
            ClickButton(&d, SpecListDialog::ID_NEW);
            SetFieldText(&d, kForce, "1");
        }
        ClickButton(&d, wxID_OK);
    });
    ASSERT_EQ(angle_spec_count, 3);
    EXPECT_EQ(angle_specs[1].angle_type, 0);
    EXPECT_EQ(angle_specs[2].angle_type, 0);
    EXPECT_EQ(angle_specs[2].triples.count, 1);
}

TEST_F(AngleEditor, UnitsReachTheModelOnlyWithOk)
{
    SetTuples(NewRecord(angle_specs).triples, {{1, 2, 3}});
    Drive(AngleCase(), [&](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, 8897), 0);
        SelectRadioItem(&d, 8897, 1);
        // Edits and new rows keep the choice until OK.
        ClickButton(&d, SpecListDialog::ID_NEW);
        SetFieldText(&d, kForce, "0.5");
        EXPECT_EQ(ControlSelection(&d, 8897), 1);
        // The choice lives in the dialog until OK. The model keeps its 0 through New and typing,
        // which both store into the angle table at once.
        EXPECT_EQ(angle_force_units, 0);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_EQ(angle_force_units, 0);
    Drive(AngleCase(), [&](wxDialog& d) {
        SelectRadioItem(&d, 8897, 1);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(angle_force_units, 1);
    Drive(AngleCase(), [&](wxDialog& d) {
        // A new dialog takes its choice from the model, which OK has set to 1 in the run before.
        EXPECT_EQ(ControlSelection(&d, 8897), 1);
        ClickButton(&d, wxID_CANCEL);
    });
}

// Both editors, one after the other so that neither covers the other.
TEST_F(ListEditorTest, Pictures)
{
    Picture(BondCase(), kBondRecords, "bond_specifications");
    Picture(AngleCase(), kAngleRecords, "angle_specifications");
}

// ---- the tau and psi editors ---------------------------------------------------------

using TauPsiEditor = ListEditorTest;

// The numbers the vector gives them, which count the manual bond, angle and
// tau specifications before them too.
TEST_F(TauPsiEditor, NumbersAreTheVectorsCountingManualSpecifications)
{
    // Two bonds, one manual bond and three angles make six force constants, so the first tau angle
    // gets number 7.
    for (int i = 0; i < 2; ++i)
        SetTuples(NewRecord(bond_specs).pairs, {{1, 2}});
    SetTuples(NewRecord(manual_bond_specs).pairs, {{3, 4}});
    for (int i = 0; i < 3; ++i)
        SetTuples(NewRecord(angle_specs).triples, {{1, 2, 3}});
    Drive(TauCase(), [&](wxDialog& d) {
        EXPECT_EQ(Specs(d), (Lines{"  1    7   1.0000       0    0    0    0       1   Y"}));
        EXPECT_EQ(Text(d, SpecListDialog::ID_FCON), "  7");
        // The angle made for the empty table is kept once given a force.
        SetFieldText(&d, kForce, "1");
        ClickButton(&d, wxID_OK);
    });
    // The tau angle kept above has number 7 and the two manual ones take 8 and 9, which leaves 10
    // for the first psi angle.
    for (int i = 0; i < 2; ++i)
        SetTuples(NewRecord(manual_tau_specs).quads, {{1, 2, 3, 4}});
    Drive(PsiCase(), [&](wxDialog& d) {
        EXPECT_EQ(Specs(d)[0].substr(0, 8), "  1   10");
        EXPECT_EQ(Text(d, SpecListDialog::ID_FCON), " 10");
        SetFieldText(&d, kForce, "1");
        ClickButton(&d, wxID_OK);
    });
    BuildForceConstantVector();
    EXPECT_EQ(tau_specs[0].fcon, 7);
    EXPECT_EQ(psi_specs[0].fcon, 10);
}

// The ids of the distance fields run against their columns.
TEST_F(TauPsiEditor, DistancesLandInTheirOwnMembers)
{
    Drive(TauCase(), [&](wxDialog& d) {
        SetFieldText(&d, 8940, "2.3");
        SetFieldText(&d, 8939, "3.4");
        // The typed values differ from each other, so a value stored in a neighbouring member is
        // seen at once.
        SetFieldText(&d, 8941, "0.9");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(tau_specs[0].d_max23, 2.3);
    EXPECT_EQ(tau_specs[0].d_max34, 3.4);
    EXPECT_EQ(tau_specs[0].d_min23, 0.9);
    // Not typed into, so it must still be 0: a field tied to the wrong member could have put its
    // number here.
    EXPECT_EQ(tau_specs[0].d_max12, 0.0);
    Drive(PsiCase(), [&](wxDialog& d) {
        SetFieldText(&d, 8940, "2.3");
        SetFieldText(&d, 8939, "3.4");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(psi_specs[0].d_max23, 2.3);
    EXPECT_EQ(psi_specs[0].d_max34, 3.4);
    EXPECT_EQ(psi_specs[0].d_max12, 0.0);
}

TEST_F(TauPsiEditor, OneOnlyAndLeastSquaresShowInThePsiRow)
{
    // Ten bonds and the psi angle made below come first, so the psi angle that New makes is number
    // 12 in the vector.
    for (int i = 0; i < 10; ++i)
        SetTuples(NewRecord(bond_specs).pairs, {{1, 2}});
    PsiSpec& first = NewRecord(psi_specs);
    SetTuples(first.quads, {{1, 2, 3, 4}});
    first.force = 0.2;
    Drive(PsiCase(), [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_NEW);
        SetFieldText(&d, kForce, "0.35");
        SetFieldText(&d, 8753, "6");
        SetFieldText(&d, 8754, "14");
        SetFieldText(&d, 8944, "8");
        SetFieldText(&d, 8945, "8");
        // Two tuples more, each given its first type (0, as it came).
        for (int i = 0; i < 2; ++i) {
            ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
            SetFieldText(&d, 8753, "0");
        }
        // The row keeps the types 6, 14, 8, 8 of the first tuple although the third is selected by
        // now; the new tuples show in the 3 alone.
        EXPECT_EQ(Specs(d)[1], "  2   12   0.3500       6   14    8    8        N     3   Y");
        TickBox(&d, kOneOnlyBoxId, true);
        TickBox(&d, 8747, false);
        // One box was ticked and the other cleared, so the letters have changed over. If the two
        // columns were mixed up, the row would still read N and Y.
        EXPECT_EQ(Specs(d)[1], "  2   12   0.3500       6   14    8    8        Y     3   N");
        TickBox(&d, 8747, true);
        EXPECT_EQ(Specs(d)[1], "  2   12   0.3500       6   14    8    8        Y     3   Y");
        EXPECT_EQ(Tuples(d), (Lines{"  1    6  14   8   8", "  2    0   0   0   0", "  3    0   0   0   0"}));
        EXPECT_EQ(Text(d, SpecListDialog::ID_TUPLE_BOX),
                  "Atom type specifications for selected psi angle - 3 total");
        ClickButton(&d, wxID_OK);
    });
    ASSERT_EQ(psi_spec_count, 2);
    // Ticked means 1 here, while a ticked least-squares box means 0 in lsq_fixed.
    EXPECT_EQ(psi_specs[1].one_only, 1);
    EXPECT_EQ(psi_specs[1].lsq_fixed, 0);
    EXPECT_EQ(psi_specs[1].force, 0.35);
    EXPECT_EQ(psi_specs[1].quads[0], (AtomQuad{6, 14, 8, 8}));
    EXPECT_EQ(psi_specs[0].one_only, 0);
}

// ---- the interaction editors ------------------------------------------------------------

using InteractionEditor = ListEditorTest;

// Every window under parent, depth first.
void CollectWindows(wxWindow* parent, std::vector<wxWindow*>& out)
{
    // GetChildren gives the direct children only, and the texts beside a picture may lie in a box
    // or panel of their own, so each child is searched in turn. A window is added before its
    // children.
    for (wxWindow* child : parent->GetChildren()) {
        out.push_back(child);
        CollectWindows(child, out);
    }
}

bool ShowsText(wxWindow& d, const std::string& text)
{
    std::vector<wxWindow*> windows;
    CollectWindows(&d, windows);
    // Compares the whole label, trailing blanks included: "between the plane formed by " would not
    // be found without its last blank.
    for (wxWindow* w : windows)
        if (wxDynamicCast(w, wxStaticText) && w->GetLabel().utf8_string() == text)
            return true;
    return false;
}

// The picture in the tuple box is the built-in diagram, pixel for pixel.
void ExpectPicture(wxWindow& d, int kind)
{
    auto* shown = wxDynamicCast(d.FindWindow(SpecListDialog::ID_PICTURE), wxStaticBitmap);
    ASSERT_NE(shown, nullptr) << kind;
    // Both sides go through a bitmap and back, so a change of colours made by the display is the
    // same in the two and does not count as a difference.
    const wxImage image = shown->GetBitmap().ConvertToImage();
    const wxImage built = GetDiagramBitmap(kind).ConvertToImage();
    ASSERT_EQ(image.GetWidth(), built.GetWidth()) << kind;
    ASSERT_EQ(image.GetHeight(), built.GetHeight()) << kind;
    // An image keeps three bytes for each pixel, red, green and blue, row after row. The sizes are
    // asserted equal first, so the length holds for both buffers.
    const std::size_t bytes = static_cast<std::size_t>(image.GetWidth() * image.GetHeight() * 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.GetData()), bytes),
              std::string(reinterpret_cast<const char*>(built.GetData()), bytes))
        << kind;
}

TEST_F(InteractionEditor, PicturesAndTheirLines)
{
    Drive(TauCase(), [&](wxDialog& d) {
        ExpectPicture(d, 1);
        for (const char* line : {"Tau (torsion) is the angle", "between the plane formed by ",
                                 "atoms 1, 2 and 3 and the plane", "formed by atoms 2, 3 and 4"})
            EXPECT_TRUE(ShowsText(d, line)) << line;
        ClickButton(&d, wxID_CANCEL);
    });
    Drive(PsiCase(), [&](wxDialog& d) {
        ExpectPicture(d, 0);
        for (const char* line : {"Psi bond-plane angle is the", "bending of bond 12 out of the",
                                 "plane defined by angle 324.", "Atoms 3 and 4 are interchangeable"})
            EXPECT_TRUE(ShowsText(d, line)) << line;
        ClickButton(&d, wxID_CANCEL);
    });
    Drive(AutomaticInteractionCase(), [&](wxDialog& d) {
        ExpectPicture(d, 2);
        ClickButton(&d, wxID_CANCEL);
    });
    Drive(ManualInteractionCase(), [&](wxDialog& d) {
        // Manual interactions have no picture, and then the control itself is missing, not merely
        // empty.
        EXPECT_EQ(d.FindWindow(SpecListDialog::ID_PICTURE), nullptr);
        ClickButton(&d, wxID_CANCEL);
    });
}

// Twelve valence force constants before them, three automatic interactions
// before the manual ones.
TEST_F(InteractionEditor, NumbersFollowTheValenceForceConstants)
{
    for (int i = 0; i < 12; ++i)
        AddTau({{1, 2, 3, 4}});
    // The editor takes the number of valence force constants from valence_fcon_count, which is out
    // of date until the new tau angles have been counted.
    CountForceConstants();
    ASSERT_EQ(valence_fcon_count, 12);
    Drive(AutomaticInteractionCase(), [&](wxDialog& d) {
        EXPECT_EQ(Specs(d), (Lines{"  1   13   1.0000    0      0    0     0    0       1   Y"}));
        EXPECT_EQ(Text(d, SpecListDialog::ID_FCON), " 13");
        EXPECT_EQ(Text(d, SpecListDialog::ID_HEADER), "Automatic interactions - 1 total");
        EXPECT_EQ(Text(d, SpecListDialog::ID_TUPLE_BOX),
                  "Primary coordinate and atom type specifications for selected interaction - 1 total");
        // Cancel also removes the interaction made on opening, so the three added next are the
        // only automatic ones.
        ClickButton(&d, wxID_CANCEL);
    });
    // Twelve and three make fifteen, so the first manual interaction gets number 16. The force
    // constants are not counted again in between: valence_fcon_count has not changed.
    for (int i = 0; i < 3; ++i)
        AddInteraction({{0, 1, 2, 6, 0}});
    Drive(ManualInteractionCase(), [&](wxDialog& d) {
        EXPECT_EQ(Text(d, SpecListDialog::ID_HEADER), "Manual interaction force constants - 1 total");
        EXPECT_EQ(Specs(d), (Lines{"  1   16   1.0000       0    0      1   Y"}));
        EXPECT_EQ(Text(d, SpecListDialog::ID_FCON), " 16");
        // Pairs (3, 7) and (4, 9): the first under Primary, two under Nspc.
        SetFieldText(&d, 8956, "3");
        SetFieldText(&d, 8957, "7");
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        SetFieldText(&d, 8956, "4");
        SetFieldText(&d, 8957, "9");
        EXPECT_EQ(Specs(d), (Lines{"  1   16   1.0000       3    7      2   Y"}));
        EXPECT_EQ(Tuples(d), (Lines{"  1    3   7", "  2    4   9"}));
        EXPECT_EQ(Text(d, SpecListDialog::ID_TUPLE_BOX), "Primary coordinates for selected interaction - 2 total");
        ClickButton(&d, wxID_OK);
    });
    ASSERT_EQ(manual_interaction_spec_count, 1);
    EXPECT_EQ(manual_interaction_specs[0].pair_count, 2);
    EXPECT_EQ(manual_interaction_specs[0].pairs[1], (AtomPair{4, 9}));
    BuildForceConstantVector();
    // The total agrees with the last number shown in the dialog: 12 valence, 3 automatic and 1
    // manual.
    EXPECT_EQ(fcon_count, 16);
}

// A manual interaction's coordinate numbers count from 1: OK refuses 0 and
// below, naming the field; the automatic interactions' atom types are no
// numbers of that kind and take 0.
TEST_F(InteractionEditor, ManualInteractionCoordinatesCountFromOne)
{
    AddManualInteraction({{1, 2}});
    const struct {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {8956, "0", "'0' is invalid: Coor1 takes a number of 1 or more"},
        {8957, "-2", "'-2' is invalid: Coor2 takes a number of 1 or more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        rec_.Clear();
        // The dialog is gone when Drive returns, so whether the first OK left it open is noted
        // inside. The text is then mended and a second OK ends the dialog.
        bool stayed = false;
        EXPECT_TRUE(Drive(ManualInteractionCase(), [&](wxDialog& d) {
            SetFieldText(&d, c.id, c.text);
            ClickButton(&d, wxID_OK);
            stayed = d.IsModal();
            SetFieldText(&d, c.id, "6");
            ClickButton(&d, wxID_OK);
        }));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(rec_.Shown(), (Lines{std::string("[Error retrieving integer from input box] ") + c.message}));
    }
    // Each run leaves its mended number in the table: the pair goes from (1, 2) to (6, 2) in the
    // first and to (6, 6) in the second.
    EXPECT_EQ(manual_interaction_specs[0].pairs[0], (AtomPair{6, 6}));

    AddInteraction({{0, 1, 2, 6, 0}});
    rec_.Clear();
    EXPECT_TRUE(Drive(AutomaticInteractionCase(), [&](wxDialog& d) {
        SetFieldText(&d, 8950, "0");
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// The numbers the user types into Prim1 and Prim2: the vector's, which
// count the manual bonds before the angles; manual specifications are not
// listed.
TEST_F(InteractionEditor, ReferenceListNumbersBondsAndAnglesAsTheVector)
{
    ReadRecords(kBondRecords);
    AngleSpec& a1 = NewRecord(angle_specs);
    SetTuples(a1.triples, {{6, 8, 8}});
    a1.force = 0.57;
    AngleSpec& a2 = NewRecord(angle_specs);
    SetTuples(a2.triples, {{6, 1, 1}, {7, 1, 1}});
    a2.force = 0.46;
    Drive(AutomaticInteractionCase(), [&](wxDialog& d) {
        // Bonds take 1 to 3 and angles go on with 4 and 5. A row shows the first tuple of a
        // specification, with 0 for the third type of a bond, and the force with two decimals:
        // 5.123456 reads 5.12. The second angle has two triples but one row.
        EXPECT_EQ(ListRows(&d, kReferenceListId),
                  (Lines{"Bonds", "   1      6     8     0     5.12", "   2      8     8     0     4.50",
                         "   3      1     6     0     2.25", "Angles", "   4      6     8     8     0.57",
                         "   5      6     1     1     0.46"}));
        EXPECT_EQ(ControlSelection(&d, kReferenceListId), 0);
        EXPECT_EQ(Text(d, kReferenceHeaderId), " Fcon  Type1 Type2 Type3   Force");
        ClickButton(&d, wxID_CANCEL);
    });
    SetTuples(NewRecord(manual_bond_specs).pairs, {{1, 2}});
    SetTuples(NewRecord(manual_angle_specs).triples, {{1, 2, 3}});
    Drive(AutomaticInteractionCase(), [&](wxDialog& d) {
        const Lines rows = ListRows(&d, kReferenceListId);
        ASSERT_EQ(rows.size(), 7u);
        // The manual bond takes number 4 without a row, so the angles move to 5 and 6. There are
        // still seven rows, two headings, three bonds and two angles, which puts the first angle
        // at index 5.
        EXPECT_EQ(rows[5], "   5      6     8     8     0.57");
        EXPECT_EQ(rows[6], "   6      6     1     1     0.46");
        ClickButton(&d, wxID_CANCEL);
    });
}

// An owner number that a legacy deck gave the entry stays through edits and
// goes back into the data file.
TEST_F(InteractionEditor, TheOwnerNumberOfAnEntryStays)
{
    InteractionSpec& s = AddInteraction({{3, 1, 4, 6, 0}}, 0.2);
    Drive(AutomaticInteractionCase(), [&](wxDialog& d) {
        // The row leaves out the leading 3, and there is no field for it either, so it can only
        // survive if the editor changes the other four numbers in place.
        EXPECT_EQ(Tuples(d), (Lines{"  1    1   4   6   0"}));
        SetFieldText(&d, 8950, "11");
        SetFieldText(&d, 8951, "12");
        SetFieldText(&d, 8952, "13");
        SetFieldText(&d, 8953, "14");
        EXPECT_EQ(Specs(d), (Lines{"  1    1   0.2000    0     11   12    13   14       1   Y"}));
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(s.entries[0], (InteractionEntry{3, 11, 12, 13, 14}));
    const std::string path = dir_.File("owner.frc");
    ASSERT_TRUE(WriteForceFileNamed(path));
    const std::string file = ReadWholeFile(path);
    // In the line of the entry the 1 is the number of the interaction, the 3 is the owner number
    // and the four typed numbers follow.
    EXPECT_NE(file.find("INTC 1 1 0 0 0.200000 0.000000 0.000000\n    1 3 11 12 13 14 \n"), std::string::npos)
        << file;
}

TEST_F(InteractionEditor, TypeChoiceStoresItsNumber)
{
    Drive(AutomaticInteractionCase(), [&](wxDialog& d) {
        auto* type = wxDynamicCast(d.FindWindow(kInteractionTypeId), wxChoice);
        ASSERT_NE(type, nullptr);
        ASSERT_EQ(type->GetCount(), 3u);
        EXPECT_EQ(type->GetString(2), "2");
        SelectChoiceItem(&d, kInteractionTypeId, 2);
        SetFieldText(&d, 8931, "95");
        SetFieldText(&d, 8932, "125");
        // These characters cover the number, the vector number, the force and the type; the typed
        // angle limits do not show in the row.
        EXPECT_EQ(Specs(d)[0].substr(0, 26), "  1    1   1.0000    2    ");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(interaction_specs[0].interaction_type, 2);
    EXPECT_EQ(interaction_specs[0].angle_min, 95.0);
    EXPECT_EQ(interaction_specs[0].angle_max, 125.0);
}

// A manual interaction holds 100 pairs and no more.
TEST_F(InteractionEditor, AManualInteractionIsFullAtAHundredPairs)
{
    ManualInteractionSpec& s = AddManualInteraction({});
    // Filled directly and not through the editor, which would take a hundred clicks. The numbers
    // start at 1, so OK's rule about coordinates is kept from the outset.
    for (int i = 0; i < kMaxManualInteractionPairs; ++i)
        s.pairs[static_cast<std::size_t>(i)] = {i + 1, i + 2};
    s.pair_count = kMaxManualInteractionPairs;
    const std::vector<std::string> before = TableBytes(manual_interaction_specs);
    Drive(ManualInteractionCase(), [&](wxDialog& d) {
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        EXPECT_EQ(rec_.bells, 1);
        EXPECT_EQ(Tuples(d).size(), 100u);
        EXPECT_EQ(Text(d, SpecListDialog::ID_TUPLE_BOX), "Primary coordinates for selected interaction - 100 total");
        // Room again once one is deleted.
        SelectListItem(&d, SpecListDialog::ID_TUPLE_LIST, 99);
        rec_.Answer(wxOK);
        // This question is the one entry expected at the end; the two refusals for lack of room
        // ring the bell and show no message.
        ClickButton(&d, SpecListDialog::ID_DELETE_TUPLE);
        EXPECT_EQ(s.pair_count, 99);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        EXPECT_EQ(s.pair_count, 100);
        EXPECT_EQ(Tuples(d).back(), "100    0   0");
        // The new pair has coordinates 0, and New would stop at those with a message before it
        // came to the question of room. With ones in them, the next click tests the limit.
        NumberNewTuple(ManualInteractionCase(), d);
        ClickButton(&d, SpecListDialog::ID_NEW_TUPLE);
        EXPECT_EQ(rec_.bells, 2);
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_TRUE(rec_.entries.size() == 1u) << rec_.All();
    // Cancel brings back the deleted hundredth pair {100, 101} in place of the one made after it.
    EXPECT_EQ(TableBytes(manual_interaction_specs), before);
}

TEST_F(InteractionEditor, DeletingAManualInteractionSelectsTheNextInItsPlace)
{
    // Interaction i has the pair (i, i + 1) and the force 0.1 times i, so the fields tell which
    // one is shown. After the second is deleted, index 1 has to show 0.3 and 3. The product 0.1 *
    // 3 is not exactly 0.3, but the field rounds it.
    for (int i = 1; i <= 5; ++i)
        AddManualInteraction({{i, i + 1}}, 0.1 * i);
    Drive(ManualInteractionCase(), [&](wxDialog& d) {
        SelectListItem(&d, SpecListDialog::ID_LIST, 1);
        rec_.Answer(wxOK);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 1);
        EXPECT_EQ(Text(d, SpecListDialog::ID_NUMBER), "  2");
        EXPECT_EQ(Text(d, kForce), "0.3");
        EXPECT_EQ(Text(d, 8956), "3");
        EXPECT_EQ(Specs(d).size(), 4u);
        // The last of four: the new last is selected.
        SelectListItem(&d, SpecListDialog::ID_LIST, 3);
        rec_.Answer(wxOK);
        ClickButton(&d, SpecListDialog::ID_DELETE);
        // Index 3 was the last of four and is gone, so the selection falls back to index 2.
        EXPECT_EQ(ControlSelection(&d, SpecListDialog::ID_LIST), 2);
        ClickButton(&d, wxID_OK);
    });
    ASSERT_EQ(manual_interaction_spec_count, 3);
    EXPECT_EQ(manual_interaction_specs[1].pairs[0], (AtomPair{3, 4}));
}

// The four editors, one after the other so that none covers another.
TEST_F(ListEditorTest, TauPsiAndInteractionPictures)
{
    Picture(TauCase(), kTauRecords, "tau_specifications");
    Picture(PsiCase(), kPsiRecords, "psi_specifications");
    // With the bonds and angles of the reference list.
    const std::string with_reference = std::string(kBondRecords) + kAngleRecords + kInteractionRecords;
    // The three groups go into one force file, so the editor finds bonds and angles to list beside
    // the interactions.
    Picture(AutomaticInteractionCase(), with_reference.c_str(), "automatic_interaction_specifications");
    Picture(ManualInteractionCase(), kManualInteractionRecords, "manual_interaction_specifications");
}

// ---- helpers of the family ----------------------------------------------------------

TEST(DiagramBitmaps, SizesAndColours)
{
    const struct {
        int kind, width, height;
    } pictures[] = {{0, 52, 47}, {1, 65, 45}, {2, 447, 164}};
    for (const auto& p : pictures) {
        const wxBitmap bitmap = GetDiagramBitmap(p.kind);
        ASSERT_TRUE(bitmap.IsOk()) << p.kind;
        EXPECT_EQ(bitmap.GetWidth(), p.width) << p.kind;
        EXPECT_EQ(bitmap.GetHeight(), p.height) << p.kind;
        const wxImage image = bitmap.ConvertToImage();
        bool black = false;
        bool only_black_and_white = true;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                black = black || (r == 0 && g == 0 && b == 0);
                // A pixel passes if its three parts are equal and at one end of the scale; a grey
                // such as 128 already clears the flag for the whole picture.
                only_black_and_white = only_black_and_white && r == g && g == b && (r == 0 || r == 255);
            }
        EXPECT_TRUE(black) << p.kind;
        // Kind 1 is the one picture with other colours, so for it the flag has to come out false.
        EXPECT_EQ(only_black_and_white, p.kind != 1) << p.kind;
        const wxString folder = wxString::FromUTF8(QUELTAN_BIN_DIR) + "/../screenshots";
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // Saved at three times the size, for looking at; the result of saving is not tested. The
        // folder is made beforehand with its missing parents, and it may already be there.
        image.Scale(p.width * 3, p.height * 3).SaveFile(folder + wxString::Format("/diagram_%d.png", p.kind),
                                                        wxBITMAP_TYPE_PNG);
    }
    EXPECT_FALSE(GetDiagramBitmap(3).IsOk());
    EXPECT_FALSE(GetDiagramBitmap(-1).IsOk());
}

TEST(KeepListItemVisible, ShowsTwoRowsAboveTheRow)
{
    wxDialog dialog(nullptr, wxID_ANY, "list");
    Lines rows;
    wxArrayString items;
    for (int i = 0; i < 40; ++i)
        items.push_back(wxString::Format("row %d", i));
    // The dialog owns the list and deletes it at the end of the test, so there is no delete for it
    // here.
    auto* list = new wxListBox(&dialog, wxID_ANY, wxDefaultPosition, wxSize(200, 100), items);
    dialog.Show();
    PumpEvents();
    // The list scrolls once the toolkit has laid it out; the toolkit reports
    // the row under the list's first pixel, which can be the one above the
    // first whole row (the row rule itself: FirstVisibleRowFor).
    KeepListItemVisible(list, 10);
    // Row 10 with two rows above it puts row 8 at the top, and the toolkit may report 7, so both
    // are accepted. The wait is needed because the scrolling can come some time after the call.
    EXPECT_TRUE(WaitFor([list] { return list->GetTopItem() >= 7; }, 2000, PumpEvents)) << list->GetTopItem();
    EXPECT_LE(list->GetTopItem(), 8);
    KeepListItemVisible(list, 1);
    // Two rows above row 1 would start before the list, so the top stays at row 0. Coming from row
    // 8, this also shows that the list scrolls upwards.
    EXPECT_TRUE(WaitFor([list] { return list->GetTopItem() == 0; }, 2000, PumpEvents)) << list->GetTopItem();
    KeepListItemVisible(nullptr, 3);   // nothing to scroll
}

} // namespace
