// The atom-types editor driven under the X server: a new type on an empty
// table, Cancel after every kind of edit, Delete and Delete Range, the
// standard types, the colour fields and the chooser, the rows of the list,
// the isotope dialog on the live table, and fields that are stored without
// rounding the others.
#include "editors/structure/atom_types_dialog.h"

#include "base/app_globals.h"
#include "base/utilities.h"
#include "base/utilities_gui.h"
#include "calc/isotope_dialog.h"
#include "calc/isotopes.h"
#include "editors/structure/atom_types_edit.h"
#include "platform/colour_chooser.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/table_records.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gives null when the id is missing or belongs to another kind of control. Callers use the result
// unchecked, so they must pass the id of a text field.
wxTextCtrl* Field(wxWindow* dialog, int id) { return wxDynamicCast(dialog->FindWindow(id), wxTextCtrl); }
wxListBox* List(wxWindow* dialog) { return wxDynamicCast(dialog->FindWindow(XTypes::ID_TYPE_LIST), wxListBox); }

std::string Text(wxWindow* dialog, int id)
{
    // Works for fields and labels alike: a text control gives its value, another window its label.
    // "<missing>" keeps an absent control apart from an empty one.
    wxWindow* w = dialog->FindWindow(id);
    if (auto* field = wxDynamicCast(w, wxTextCtrl))
        return ShownBytes(field->GetValue());
    return w ? ShownBytes(w->GetLabel()) : "<missing>";
}

std::vector<std::string> Rows(wxWindow* dialog)
{
    std::vector<std::string> rows;
    for (const wxString& row : List(dialog)->GetStrings())
        rows.push_back(ShownBytes(row));
    return rows;
}

// As the user does it: SetValue raises the text event of typing.
void Type(wxWindow* dialog, int id, const char* text) { Field(dialog, id)->SetValue(text); }

// The event that a user's change of the control sends.
void Notify(wxWindow* control, wxEventType type, int value)
{
    // Setting a selection or a tick from code sends no event in wxWidgets, so the handlers of the
    // dialog would not run. The event is built by hand and processed at once, so its effects can
    // be checked as soon as this returns.
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

void SelectRow(wxWindow* dialog, int row)
{
    // The selection is set before the event goes out, because a handler may ask the list for its
    // row instead of reading the event.
    List(dialog)->SetSelection(row);
    Notify(List(dialog), wxEVT_LISTBOX, row);
}

void Tick(wxWindow* dialog, int id, bool on)
{
    wxDynamicCast(dialog->FindWindow(id), wxCheckBox)->SetValue(on);
    Notify(dialog->FindWindow(id), wxEVT_CHECKBOX, on);
}

void Choose(wxWindow* dialog, int id, int item)
{
    wxDynamicCast(dialog->FindWindow(id), wxChoice)->SetSelection(item);
    Notify(dialog->FindWindow(id), wxEVT_CHOICE, item);
}

// The bytes of every field of a type (the record's padding left out).
std::string FieldBytes(const AtomType& t)
{
    // Comparing bytes finds a change in the last digit of a double, which a printed value would
    // hide. A field added to AtomType has to be added here too, or the tests that compare tables
    // will not notice when it changes.
    std::string bytes;
    auto add = [&bytes](const auto& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(t.mass);
    add(t.charge);
    add(t.radius);
    add(t.use_charge);
    add(t.in_use);
    add(t.shade);
    add(t.red);
    add(t.green);
    add(t.blue);
    add(t.type_number);
    return bytes;
}

std::vector<std::string> TableBytes()
{
    // One string for each type, so that a test can take one type out and compare the rest.
    std::vector<std::string> table;
    for (const AtomType& t : atom_types)
        table.push_back(FieldBytes(t));
    return table;
}

AtomType& AddType(int number, double mass, double charge, int use_charge, double radius, int red, int green,
                  int blue, int shade)
{
    // The reference is returned so that a caller can set a field that has no argument here, as
    // FiveTypes does with in_use.
    AtomType& t = AddAtomType(number, mass, charge, use_charge);
    t.radius = radius;
    t.red = red;
    t.green = green;
    t.blue = blue;
    t.shade = shade;
    return t;
}

// Values that "%g" does not show in full.
void FiveTypes()
{
    // "%g" shows six significant digits, so this charge appears in its field as 0.412346. If the
    // editor stored what it had written there itself, the byte comparisons would fail.
    AddType(1, 1.00794, 0.4123456789, 1, 0.31, 255, 255, 255, 0);
    AddType(8, 15.9994, -0.8123456789, 1, 0.6612345, 255, 13, 13, 10);
    AddType(92, 238.02891, 3.0, 0, 1.9634567, 0, 143, 255, 12).in_use = 1;
    AddType(26, 55.845, 2.0, 1, 1.25, 224, 102, 51, 9);
    AddType(6, 12.0107, 0.0, 0, 0.7654321, 144, 144, 144, 7);
}

// One line of ELEMENTS.DAT, read here on its own.
struct ElementLine {
    int z = 0;
    double radius = 0, mass = 0, charge = 0;
    int red = 0, green = 0, blue = 0, shade = 0;
};

std::vector<ElementLine> ShippedElements()
{
    std::vector<ElementLine> lines;
    // A file that cannot be opened gives an empty list, which the caller has to rule out by
    // checking the count.
    std::ifstream file(ProgramDir() + "/ELEMENTS.DAT");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        ElementLine e;
        std::string symbol;
        // A line counts only if all nine values can be read, so headings and blank lines drop out.
        // This reading does not use the program's own reader, so an error there cannot hide in the
        // expected values.
        if (in >> e.z >> symbol >> e.radius >> e.red >> e.green >> e.blue >> e.shade >> e.mass >> e.charge)
            lines.push_back(e);
    }
    return lines;
}

// Each test starts with an empty type table, the shipped element table and no answer for the
// colour chooser. The tests open the editor through RunDriven and look at the global table
// afterwards, when the dialog has already ended.
class AtomTypesEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        atom_types.Free();
        saved_folder_ = program_folder;
        program_folder = ProgramDir();
        // The rows of the list are lined up with spaces, so they need a font of fixed width.
        list_font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
        colour_chooser_answer = nullptr;
        data_modified = false;
    }
    void TearDown() override
    {
        atom_types.Free();
        program_folder = saved_folder_;
        list_font = wxNullFont;
        // A test's answer function captures its local variables by reference, so it must not
        // outlive the test.
        colour_chooser_answer = nullptr;
    }

    // Runs the editor with drive inside its modal loop; a dialog left open
    // is cancelled.
    bool RunDriven(const std::function<void(XTypes&)>& drive)
    {
        // The dialog is built before the script, whose handler refers to it. That way drive gets
        // the XTypes itself and can call its own methods, such as SelectedRecord, not just those
        // of wxDialog.
        XTypes dialog;
        ModalScript script(&rec_);
        script.On("Atom Types", [&](wxDialog&) { drive(dialog); });
        // True when the editor ended with OK, false after Cancel or the close box. The script's
        // handler has run by the time this returns.
        return dialog.Run(nullptr);
    }

    ReportRecorder rec_;
    std::string saved_folder_;
};

TEST_F(AtomTypesEditor, AnEmptyTableShowsOneNewTypeAndCancelLeavesItEmpty)
{
    std::vector<std::string> rows;
    std::string type, mass, charge, radius, red, green, blue, header, number;
    // Both start at values that the test does not expect, so a handler that did not run cannot
    // pass for a correct dialog.
    int shade = -1;
    bool use_charge = true;
    const bool ok = RunDriven([&](XTypes& d) {
        // While the editor is open the new type is already in the global table; Cancel has to take
        // it out again.
        EXPECT_EQ(atom_type_count, 1);
        EXPECT_EQ(d.GetTitle(), "Atom Types");
        rows = Rows(&d);
        type = Text(&d, XTypes::ID_TYPE_NUMBER);
        mass = Text(&d, XTypes::ID_MASS);
        charge = Text(&d, XTypes::ID_CHARGE);
        radius = Text(&d, XTypes::ID_RADIUS);
        red = Text(&d, XTypes::ID_RED);
        green = Text(&d, XTypes::ID_GREEN);
        blue = Text(&d, XTypes::ID_BLUE);
        header = Text(&d, XTypes::ID_LIST_HEADER);
        number = Text(&d, XTypes::ID_NUMBER);
        shade = wxDynamicCast(d.FindWindow(XTypes::ID_SHADE), wxChoice)->GetSelection();
        use_charge = wxDynamicCast(d.FindWindow(XTypes::ID_USE_CHARGE), wxCheckBox)->GetValue();
        SaveScreenshotAtOrigin(&d, "atom_types_new");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(atom_type_count, 0);
    EXPECT_EQ(rows, (std::vector<std::string>{"  1    0    1.000   1.00   no    1.00     0/  0/  0   0   no "}));
    EXPECT_EQ(type, "0");
    EXPECT_EQ(mass, "1");
    EXPECT_EQ(charge, "1");
    EXPECT_EQ(radius, "1");
    // Three fields joined: "000" means a single 0 in each.
    EXPECT_EQ(red + green + blue, "000");
    EXPECT_EQ(shade, 0);
    EXPECT_FALSE(use_charge);
    EXPECT_EQ(header, "  No. Type  Mass  Charge  UseCh Radius   Color(RGB)  Shade Used");
    EXPECT_EQ(number, "  1");
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(AtomTypesEditor, CancelPutsBackTheTableAfterEveryKindOfEditAndOkKeepsTheEdits)
{
    FiveTypes();
    const std::vector<std::string> before = TableBytes();
    // Putting the table back may leave it more room than it had, after the 102 standard types, but
    // not less.
    const int capacity = atom_types.capacity();
    int after_new = 0, after_delete = 0, after_range = 0, after_clear = -1, after_defaults = 0;
    double edited_mass = 0;
    const bool cancelled = RunDriven([&](XTypes& d) {
        // The counts follow the edits: New makes 5 into 6, Delete gives 5, the range 2 to 3 takes
        // two more and leaves 3, Clear gives 0 and the defaults 102. One Cancel has to undo the
        // whole chain, not just the last step.
        ClickButton(&d, XTypes::ID_NEW);
        after_new = atom_type_count;
        // Given a mass, the new type stays when the user goes on.
        Type(&d, XTypes::ID_MASS, "3");
        SelectRow(&d, 1);
        // An answer must be waiting before the click, because the question comes up inside the
        // click.
        rec_.Answer(wxOK);
        ClickButton(&d, XTypes::ID_DELETE);
        after_delete = atom_type_count;
        Type(&d, XTypes::ID_RANGE_LOW, "2");
        Type(&d, XTypes::ID_RANGE_HIGH, "3");
        rec_.Answer(wxYES);
        ClickButton(&d, XTypes::ID_DELETE_RANGE);
        after_range = atom_type_count;
        Type(&d, XTypes::ID_MASS, "7.5");
        // Read while the dialog is still open: typing stores a value in the table at once, not at
        // OK.
        edited_mass = atom_types[d.SelectedRecord()].mass;
        Tick(&d, XTypes::ID_USE_CHARGE, true);
        Choose(&d, XTypes::ID_SHADE, 3);
        rec_.Answer(wxYES);
        ClickButton(&d, XTypes::ID_CLEAR);
        after_clear = atom_type_count;
        rec_.Answer(wxYES);
        ClickButton(&d, XTypes::ID_DEFAULTS);
        after_defaults = atom_type_count;
        ClickButton(&d, XTypes::ID_NEW);
        Type(&d, XTypes::ID_CHARGE, "-2");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(after_new, 6);
    EXPECT_EQ(after_delete, 5);
    EXPECT_EQ(after_range, 3);
    EXPECT_EQ(edited_mass, 7.5);
    EXPECT_EQ(after_clear, 0);
    EXPECT_EQ(after_defaults, 102);
    EXPECT_EQ(atom_type_count, 5);
    EXPECT_EQ(TableBytes(), before);
    EXPECT_GE(atom_types.capacity(), capacity);

    // OK keeps what was edited.
    rec_.Clear();
    // The second run starts from the table that Cancel has put back, so row 3 is iron again.
    const bool kept = RunDriven([&](XTypes& d) {
        SelectRow(&d, 3);
        Type(&d, XTypes::ID_MASS, "56.5");
        Type(&d, XTypes::ID_TYPE_NUMBER, "27");
        Choose(&d, XTypes::ID_SHADE, 15);
        ClickButton(&d, XTypes::ID_NEW);
        // The mass it came with, typed: the new type is kept.
        Type(&d, XTypes::ID_MASS, "1");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(kept);
    ASSERT_EQ(atom_type_count, 6);
    EXPECT_EQ(atom_types[3].mass, 56.5);
    EXPECT_EQ(atom_types[3].type_number, 27);
    EXPECT_EQ(atom_types[3].shade, 15);
    // Typing the value that was already there changes no byte, but it marks the type as wanted, so
    // OK does not drop it.
    EXPECT_EQ(FieldBytes(atom_types[5]), FieldBytes(NewAtomType()));
    // Record 3 was edited and 5 is new; the other four must match their old bytes.
    for (int i : {0, 1, 2, 4})
        EXPECT_EQ(FieldBytes(atom_types[i]), before[static_cast<size_t>(i)]) << i;
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// The close box of the window ends the editor as Cancel does: after New and
// after Delete the table is as it was, to the byte.
TEST_F(AtomTypesEditor, TheCloseBoxPutsBackTheTableAsCancelDoes)
{
    FiveTypes();
    const std::vector<std::string> before = TableBytes();
    for (const int button : {static_cast<int>(XTypes::ID_NEW), static_cast<int>(XTypes::ID_DELETE)}) {
        SCOPED_TRACE(button == XTypes::ID_NEW ? "New" : "Delete");
        // Delete asks a question and New does not, so a standing answer serves both rounds.
        rec_.SetDefaultAnswer(wxOK);
        EXPECT_FALSE(RunDriven([&](XTypes& d) {
            SelectRow(&d, 2);
            ClickButton(&d, button);
            // Without this the comparison after closing would also pass for a button that did
            // nothing.
            EXPECT_NE(TableBytes(), before);
            d.Close();
        }));
        EXPECT_EQ(TableBytes(), before);
    }
}

TEST_F(AtomTypesEditor, DeleteSelectsTheLastTypeAndOnlyBeepsWithoutATypeOrARow)
{
    // The bell count adds up over the whole run: one beep for Delete without a row and a second
    // for Delete on the empty table. The two refused deletions show no message, so the recorder
    // holds just the two questions.
    FiveTypes();
    int bells_without_row = -1, count_without_row = -1, selected_after = -1, list_selection = -1;
    int bells_empty = -1;
    std::string type_shown;
    double mass_of_new = 0;
    int count_of_new = 0;
    RunDriven([&](XTypes& d) {
        // No row selected: nothing is deleted.
        List(&d)->SetSelection(wxNOT_FOUND);
        ClickButton(&d, XTypes::ID_DELETE);
        bells_without_row = rec_.bells;
        count_without_row = atom_type_count;

        // Row 2 is the third type, and the question counts from 1: "atom no. 3". Four types
        // remain, so the last one, now selected, is record 3, the carbon entry with type number 6.
        SelectRow(&d, 2);
        rec_.Answer(wxOK);
        ClickButton(&d, XTypes::ID_DELETE);
        selected_after = d.SelectedRecord();
        list_selection = List(&d)->GetSelection();
        type_shown = Text(&d, XTypes::ID_TYPE_NUMBER);

        // An empty table: Delete beeps, edits change nothing, New starts
        // from the new type.
        rec_.Answer(wxYES);
        ClickButton(&d, XTypes::ID_CLEAR);
        ClickButton(&d, XTypes::ID_DELETE);
        bells_empty = rec_.bells;
        // With no type in the table this text has nowhere to go. The mass of 1 checked later shows
        // that New did not pick up the 44 left in the field.
        Type(&d, XTypes::ID_MASS, "44");
        ClickButton(&d, XTypes::ID_NEW);
        mass_of_new = atom_types[0].mass;
        count_of_new = atom_type_count;
        // Untouched, it goes again with OK.
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(bells_without_row, 1);
    EXPECT_EQ(count_without_row, 5);
    EXPECT_EQ(selected_after, 3);
    EXPECT_EQ(list_selection, 3);
    EXPECT_EQ(type_shown, "6");
    EXPECT_EQ(bells_empty, 2);
    EXPECT_EQ(count_of_new, 1);
    EXPECT_EQ(mass_of_new, 1.0);
    EXPECT_EQ(atom_type_count, 0);
    ASSERT_EQ(rec_.entries.size(), 2u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "Do you want to delete atom no. 3 ?");
    EXPECT_EQ(rec_.entries[1].text, "Do you want to remove all the current atom types?");
}

TEST_F(AtomTypesEditor, DeleteRangeFromItsLimitFields)
{
    FiveTypes();
    // Starts at 99, so that 0 can come only from the handler.
    size_t entries_at_zero = 99;
    int count_after_seven = 0, selected_after = -1;
    std::string shown_after;
    RunDriven([&](XTypes& d) {
        // The last row lies inside the range deleted below, which forces the editor to choose a
        // new selection.
        SelectRow(&d, 4);
        ClickButton(&d, XTypes::ID_DELETE_RANGE);   // the limits left at 0
        entries_at_zero = rec_.entries.size();
        // 7 is more than the five types, so this gives an error instead of a question and deletes
        // nothing.
        Type(&d, XTypes::ID_RANGE_LOW, "7");
        ClickButton(&d, XTypes::ID_DELETE_RANGE);
        count_after_seven = atom_type_count;
        Type(&d, XTypes::ID_RANGE_LOW, "3");
        // The upper limit may be too high: 99 is brought down to 5, and the question reads "3
        // through 5".
        Type(&d, XTypes::ID_RANGE_HIGH, "99");
        rec_.Answer(wxYES);
        ClickButton(&d, XTypes::ID_DELETE_RANGE);
        // The selected type went with the range: the first is selected.
        selected_after = d.SelectedRecord();
        shown_after = Text(&d, XTypes::ID_TYPE_NUMBER) + " " + Text(&d, XTypes::ID_MASS);
        // Typed after the deletion, to show that the fields now belong to record 0. A selection
        // left at 4 would point past the end of the table.
        Type(&d, XTypes::ID_MASS, "2.5");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(entries_at_zero, 0u);
    EXPECT_EQ(count_after_seven, 5);
    ASSERT_EQ(rec_.entries.size(), 2u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "Low limit greater than number of input types");
    EXPECT_EQ(rec_.entries[0].caption, "Error");
    EXPECT_EQ(rec_.entries[1].text, "Delete input types numbers 3 through 5 ?");
    ASSERT_EQ(atom_type_count, 2);
    EXPECT_EQ(selected_after, 0);
    EXPECT_EQ(shown_after, "1 1.00794");
    EXPECT_EQ(atom_types[0].mass, 2.5);
    EXPECT_EQ(atom_types[1].mass, 15.9994);
}

TEST_F(AtomTypesEditor, DefaultsGiveTheStandardTypesOfTheShippedElementTable)
{
    FiveTypes();
    const std::vector<std::string> before = TableBytes();
    int selection = -1;
    std::string first_type;
    RunDriven([&](XTypes& d) {
        // No is tried first and must leave the five types as they are to the byte; the same button
        // with Yes then replaces them.
        rec_.Answer(wxNO);
        ClickButton(&d, XTypes::ID_DEFAULTS);
        EXPECT_EQ(TableBytes(), before);
        rec_.Answer(wxYES);
        ClickButton(&d, XTypes::ID_DEFAULTS);
        selection = List(&d)->GetSelection();
        first_type = Text(&d, XTypes::ID_TYPE_NUMBER);
        SaveScreenshotAtOrigin(&d, "atom_types_defaults");
        ClickButton(&d, wxID_OK);
    });
    ASSERT_EQ(atom_type_count, 102);
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(first_type, "1");
    for (int i = 0; i < 102; ++i)
        EXPECT_EQ(atom_types[i].type_number, i + 1);
    const std::vector<ElementLine> elements = ShippedElements();
    // Compared with the editor's result below, so the list must be complete: a short one would
    // leave types unchecked.
    ASSERT_EQ(elements.size(), 102u);
    for (const ElementLine& e : elements) {
        // The two bounds keep e.z - 1 inside the 102 records. The index holds because the loop
        // above found type i + 1 at record i.
        ASSERT_GE(e.z, 1);
        ASSERT_LE(e.z, 102);
        const AtomType& t = atom_types[e.z - 1];
        EXPECT_EQ(t.mass, e.mass) << e.z;
        EXPECT_EQ(t.charge, e.charge) << e.z;
        EXPECT_EQ(t.radius, e.radius) << e.z;
        // The three colour parts are packed into one number, so one comparison covers them.
        EXPECT_EQ(PackRgb(t.red, t.green, t.blue), PackRgb(e.red, e.green, e.blue)) << e.z;
        EXPECT_EQ(t.shade, e.shade) << e.z;
    }
    // Written out by hand, so it does not depend on either reader of the file. Iron is type 26,
    // which is record 25.
    EXPECT_EQ(atom_types[25].mass, 55.845);   // iron, as the tables give it
    ASSERT_EQ(rec_.entries.size(), 2u) << rec_.All();
    EXPECT_EQ(rec_.entries[1].text,
              "Do you want to remove all the current atom types and revert to standard atomic numbers, weights and "
              "charges?");
    EXPECT_EQ(rec_.entries[1].style, wxYES_NO);
}

TEST_F(AtomTypesEditor, AColourAboveTheLimitIsStoredAtOnceAndRefusedAtOk)
{
    FiveTypes();
    int red_stored = 0, number_kept = 0;
    std::string row;
    bool open_after_ok = false;
    const bool ok = RunDriven([&](XTypes& d) {
        // Storing and checking are separate steps: the 300 goes into the table and the row while
        // typing, and the limit is applied only at OK.
        Type(&d, XTypes::ID_RED, "300");
        red_stored = atom_types[0].red;
        row = Rows(&d)[0];
        ClickButton(&d, wxID_OK);
        // Still modal, so the click on OK was refused and did not end the dialog.
        open_after_ok = d.IsModal();
        // A type number with a decimal point is not read.
        Type(&d, XTypes::ID_TYPE_NUMBER, "1.5");
        number_kept = atom_types[0].type_number;
        // The unreadable "1.5" left type 1 in the table but stays in its field, so it has to be
        // replaced or the last OK would be refused as well.
        Type(&d, XTypes::ID_TYPE_NUMBER, "1");
        Type(&d, XTypes::ID_RED, "255");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(red_stored, 300);
    EXPECT_NE(row.find("300/255/255"), std::string::npos) << row;
    EXPECT_TRUE(open_after_ok);
    EXPECT_EQ(number_kept, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(atom_types[0].red, 255);
    // The single entry is from the first OK. The 300 and the 1.5 gave no message while they were
    // typed.
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "Value of 300 is higher than limit of 255: Color (RGB, 0-255) takes a number of 255 or less");
    EXPECT_EQ(rec_.entries[0].caption, "Error retrieving integer from input box");
}

// A way out of the type shown, by the control that takes it: the list to
// choose another row in, or a button; discards: it deletes the type shown.
struct Road {
    const char* name;
    int id;
    // True for a button that throws away the type shown, so a bad text in its fields need not stop
    // it.
    bool discards = false;
};

// GoogleTest finds this function by its name and prints the parameter as its label, not as raw
// bytes.
void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

class LeavingTheType : public AtomTypesEditor, public ::testing::WithParamInterface<Road> {};

// What OK refuses in a field of the type shown: text that does not read,
// and a colour outside 0..255 (stored at once, as typed).
struct RefusedText {
    const char* name;
    int id;
    const char* text;
    std::string message;
};

// A mass typed as "4,5" (a "4" on the way), or a red of 300, stops every
// way out with OK's message: the table (as typed), the rows, the selection
// and the field stay, nothing is asked and no colour is chosen; Cancel
// then puts the table back. Delete of that type takes it away after its
// question, with no other message: the other types stay to the byte.
TEST_P(LeavingTheType, StopsAtWhatOkRefuses)
{
    const Road& road = GetParam();
    const RefusedText cases[] = {
        {"Unreadable", XTypes::ID_MASS, "4,5", "'4,5' is invalid: Mass takes one number"},
        {"AboveTheLimit", XTypes::ID_RED, "300", "Value of 300 is higher than limit of 255: Color (RGB, 0-255) takes a number of 255 or less"},
    };
    FiveTypes();
    const std::vector<std::string> before = TableBytes();
    bool chooser_opened = false;
    // Would supply a colour if it were called. It must not be, even on the road of the colour
    // button, because the refused field has to stop the editor before the chooser opens.
    colour_chooser_answer = [&](std::uint32_t) {
        chooser_opened = true;
        return std::optional<std::uint32_t>(PackRgb(1, 2, 3));
    };
    for (const RefusedText& refused : cases) {
        SCOPED_TRACE(refused.name);
        // Each round expects exactly one entry, so those of the round before have to go.
        rec_.Clear();
        RunDriven([&](XTypes& d) {
            SelectRow(&d, 1);
            const std::vector<std::string> rows = Rows(&d);
            // A valid range, so that Delete Range would have work to do and only the refused field
            // can stop it.
            Type(&d, XTypes::ID_RANGE_LOW, "1");
            Type(&d, XTypes::ID_RANGE_HIGH, "2");
            // The field is emptied first, so that the typed characters make up the whole text and
            // do not follow the old value.
            Type(&d, refused.id, "");
            TypeText(&d, refused.id, refused.text);
            if (refused.id == XTypes::ID_MASS) {
                // On the way to "4,5" the field read "4", a valid mass. Once the text no longer
                // reads, the type must be back at its old mass and not keep the 4.
                EXPECT_EQ(Rows(&d), rows);
                EXPECT_EQ(TableBytes(), before);
            }
            // Taken after the typing: with a red of 300 the table already differs from the one
            // before, and that state is what a stopped road must leave alone.
            const std::vector<std::string> typed = TableBytes();
            const std::vector<std::string> typed_rows = Rows(&d);
            if (road.discards) {
                rec_.Answer(wxOK);
                ClickButton(&d, road.id);
                EXPECT_TRUE(d.IsModal());
                // Expected table: the old one without record 1, the selected type. The other four
                // must be untouched.
                std::vector<std::string> others = before;
                others.erase(others.begin() + 1);
                EXPECT_EQ(TableBytes(), others);
                EXPECT_EQ(Rows(&d).size(), others.size());
                ClickButton(&d, wxID_CANCEL);
                // Ends the handler for this round only; the checks after RunDriven still apply.
                return;
            }
            // The list is left by choosing another row, here row 3, and the other roads by a
            // click.
            if (road.id == XTypes::ID_TYPE_LIST)
                SelectRow(&d, 3);
            else
                ClickButton(&d, road.id);
            EXPECT_TRUE(d.IsModal());
            EXPECT_EQ(TableBytes(), typed);
            EXPECT_EQ(Rows(&d), typed_rows);
            // The row chosen in the list must not stay highlighted: the selection goes back to row
            // 1, whose number is shown as 2.
            EXPECT_EQ(List(&d)->GetSelection(), 1);
            EXPECT_EQ(Text(&d, XTypes::ID_NUMBER), "  2");
            EXPECT_EQ(Text(&d, refused.id), refused.text);
            ClickButton(&d, wxID_CANCEL);
        });
        EXPECT_FALSE(chooser_opened);
        ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
        // The road that discards shows its question and nothing else; the others show the refusal
        // and no question.
        EXPECT_EQ(rec_.entries[0].text, road.discards ? "Do you want to delete atom no. 2 ?" : refused.message);
        EXPECT_EQ(TableBytes(), before);
    }
}

// Each road becomes a test of its own, named after it. Delete is the one road with discards set,
// and a new button that leaves the type shown needs an entry here.
INSTANTIATE_TEST_SUITE_P(Roads, LeavingTheType,
                         ::testing::Values(Road{"New", XTypes::ID_NEW}, Road{"Delete", XTypes::ID_DELETE, true},
                                           Road{"AnotherRow", XTypes::ID_TYPE_LIST},
                                           Road{"DeleteRange", XTypes::ID_DELETE_RANGE},
                                           Road{"Clear", XTypes::ID_CLEAR}, Road{"Defaults", XTypes::ID_DEFAULTS},
                                           Road{"SelectColour", XTypes::ID_SELECT_COLOUR}, Road{"Ok", wxID_OK}),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

TEST_F(AtomTypesEditor, AChosenColourReachesTheFieldsTheSwatchTheTypeAndItsRow)
{
    FiveTypes();
    std::vector<std::uint32_t> offered;
    // Captured by reference, so that emptying it later turns the same function into a cancelled
    // chooser.
    std::optional<std::uint32_t> answer = PackRgb(10, 200, 30);
    colour_chooser_answer = [&](std::uint32_t initial) {
        // Keeps the colour the chooser was opened with, to show that it starts from the type's
        // present colour: first 0/143/255, then the one just chosen.
        offered.push_back(initial);
        return answer;
    };
    std::string fields, row;
    wxColour pixel, typed_swatch;
    std::vector<std::string> after_cancel, before_cancel;
    RunDriven([&](XTypes& d) {
        SelectRow(&d, 2);
        ClickButton(&d, XTypes::ID_SELECT_COLOUR);
        fields = Text(&d, XTypes::ID_RED) + "," + Text(&d, XTypes::ID_GREEN) + "," + Text(&d, XTypes::ID_BLUE);
        row = Rows(&d)[2];
        // Other tests' windows share the X server: the dialog is raised
        // and pictured again until nothing covers it.
        for (int attempt = 0; attempt < 20 && pixel != wxColour(10, 200, 30); ++attempt) {
            d.Raise();
            const std::string path = SaveScreenshotAtOrigin(&d, "atom_types_colour");
            wxImage picture(wxString::FromUTF8(path));
            // Both rectangles are in screen coordinates and the picture has the dialog at its
            // origin, so the difference plus half the swatch is its middle in the picture.
            const wxRect swatch = d.FindWindow(XTypes::ID_SWATCH)->GetScreenRect();
            const wxRect dialog = d.GetScreenRect();
            const int x = swatch.x - dialog.x + swatch.width / 2;
            const int y = swatch.y - dialog.y + swatch.height / 2;
            // A picture that did not load or is too small leaves pixel unset, and the loop tries
            // again.
            if (picture.IsOk() && x < picture.GetWidth() && y < picture.GetHeight())
                pixel = wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
        }
        // A cancelled chooser changes nothing.
        answer.reset();
        // Emptying the answer stands for Cancel in the chooser. The table is noted first, so the
        // comparison covers the second click alone.
        before_cancel = TableBytes();
        ClickButton(&d, XTypes::ID_SELECT_COLOUR);
        after_cancel = TableBytes();

        // Typing into a colour field repaints the swatch.
        Type(&d, XTypes::ID_GREEN, "0");
        typed_swatch = d.FindWindow(XTypes::ID_SWATCH)->GetBackgroundColour();
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(offered, (std::vector<std::uint32_t>{PackRgb(0, 143, 255), PackRgb(10, 200, 30)}));
    EXPECT_EQ(fields, "10,200,30");
    EXPECT_NE(row.find(" 10/200/ 30"), std::string::npos) << row;
    EXPECT_EQ(pixel.GetAsString(wxC2S_CSS_SYNTAX), "rgb(10, 200, 30)");
    EXPECT_EQ(after_cancel, before_cancel);
    // Only green was typed over, so red 10 and blue 30 remain from the chosen colour.
    EXPECT_EQ(typed_swatch, wxColour(10, 0, 30));
    EXPECT_EQ(PackRgb(atom_types[2].red, atom_types[2].green, atom_types[2].blue), PackRgb(10, 0, 30));
    EXPECT_EQ(atom_types[2].mass, 238.02891);
}

TEST_F(AtomTypesEditor, RowsAreTheListFormatAndTheProgramsOwnWritesStoreNothing)
{
    FiveTypes();
    const std::vector<std::string> before = TableBytes();
    std::string iron_row, number, in_use;
    std::vector<std::string> after_selections;
    RunDriven([&](XTypes& d) {
        // Read before a selection is made, so it shows the rows as the editor first fills them.
        iron_row = Rows(&d)[3];
        // Each selection writes the type's values into the fields as "%g"
        // and rewrites the list.
        for (int row : {2, 1, 4, 3, 0, 2})
            SelectRow(&d, row);
        // The last row selected was 2, so the number reads 3, and that type is the one FiveTypes
        // marks as in use.
        number = Text(&d, XTypes::ID_NUMBER);
        in_use = Text(&d, XTypes::ID_IN_USE);
        after_selections = TableBytes();
        ClickButton(&d, wxID_OK);
    });
    // Written by hand from the columns of the header.
    EXPECT_EQ(iron_row, "  4   26   55.845   2.00  yes    1.25   224/102/ 51   9   no ");
    EXPECT_EQ(number, "  3");
    EXPECT_EQ(in_use, "yes");
    // The first type's charge of 0.4123456789 has been through its field as 0.412346 by now. Equal
    // bytes show that filling the fields did not count as typing.
    EXPECT_EQ(after_selections, before);
    // Compared once more after OK, which reads the fields to check them and must not store their
    // rounded values.
    EXPECT_EQ(TableBytes(), before);
}

TEST_F(AtomTypesEditor, ChangingOneChargeLeavesEveryOtherFieldOfEveryTypeAsItWas)
{
    FiveTypes();
    std::vector<std::string> before = TableBytes();
    RunDriven([&](XTypes& d) {
        SelectRow(&d, 2);
        // Typing raises the text event for the charge field, and that event may store the charge
        // only, not the rounded mass and radius shown beside it.
        Type(&d, XTypes::ID_CHARGE, "3.5");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_EQ(atom_types[2].charge, 3.5);
    // The one intended change is put back by hand, so the comparison then covers the rest of the
    // table, including the other fields of this type.
    atom_types[2].charge = 3.0;
    EXPECT_EQ(TableBytes(), before);
}

TEST_F(AtomTypesEditor, IsotopesButtonOpensTheIsotopeDialogOnTheLiveTable)
{
    FiveTypes();
    std::vector<std::string> isotope_rows;
    wxWindow* isotope_parent = nullptr;
    // Set up by hand and not through RunDriven, because the script must also answer the second
    // dialog, which opens inside the first.
    XTypes dialog;
    ModalScript script(&rec_);
    script.On("Atom Types", [&](wxDialog&) {
        // Adds a sixth type before the isotope dialog opens. Its list then has six rows, which
        // shows that it reads the table under edit and not the five types saved for Cancel.
        ClickButton(&dialog, XTypes::ID_NEW);
        ClickButton(&dialog, XTypes::ID_ISOTOPES);
        // Closing the isotope dialog must leave the editor itself running.
        EXPECT_TRUE(dialog.IsModal());
        ClickButton(&dialog, wxID_CANCEL);
    });
    script.On("Isotopes - Multiple Spectra", As<Cisotope>([&](Cisotope& iso) {
        isotope_parent = iso.GetParent();
        auto* list = wxDynamicCast(iso.FindWindow(8140), wxListBox);
        for (const wxString& r : list->GetStrings())
            isotope_rows.push_back(ShownBytes(r));
        ClickButton(&iso, wxID_CANCEL);
    }));
    const bool ok = dialog.Run(nullptr);
    EXPECT_FALSE(ok);
    ASSERT_EQ(isotope_rows.size(), 6u);
    EXPECT_EQ(isotope_rows[2], "  3   92  238.029");
    // The sixth row is the new type with its starting values, type 0 and mass 1.
    EXPECT_EQ(isotope_rows[5], "  6    0    1.000");
    EXPECT_NE(isotope_parent, nullptr);
    EXPECT_FALSE(data_modified);
    EXPECT_EQ(atom_type_count, 5);
}

// The isotope configurations as the Isotopes dialog of the editor leaves
// them, put back after each test.
class AtomTypesIsotopes : public AtomTypesEditor {
protected:
    void SetUp() override
    {
        AtomTypesEditor::SetUp();
        // Taken before the settings below overwrite the configurations, so that TearDown can put
        // back what the program had.
        saved_ = IsotopeConfigurations::Now();
        // Configuration 2 replaces oxygen (type 8) and is calculated.
        for (int c = 1; c < 3; ++c)
            for (int k = 0; k < kIsotopeSubstitutions; ++k) {
                // The loop starts at 1: index 0 is not touched, and indexes 1 and 2 are emptied
                // before one substitution is entered.
                isotope_types[c][k] = 0;
                isotope_masses[c][k] = 0;
            }
        isotope_types[1][0] = 8;
        isotope_masses[1][0] = 17.9992;
        isotope_calculate[1] = 1;
        isotope_calculate[2] = 0;
        // The counts have to agree with the tables: one substitution at index 1, none at index 2.
        isotope_substitution_count[1] = 1;
        isotope_substitution_count[2] = 0;
        isotope_configs_defined = 2;
        isotope_config_count = 2;
    }
    void TearDown() override
    {
        // Put back before the base class clears its own state, the reverse of the order in SetUp.
        saved_.Put();
        AtomTypesEditor::TearDown();
    }

    IsotopeConfigurations saved_;
};

// How the Isotopes dialog and then the editor end, and whether the
// substitution typed in the dialog stays.
struct IsotopeEnd {
    const char* name;
    int isotopes;
    int editor;
    // True only when both dialogs end with OK.
    bool kept;
};

void PrintTo(const IsotopeEnd& e, std::ostream* os) { *os << e.name; }

class EndingTheIsotopes : public AtomTypesIsotopes, public ::testing::WithParamInterface<IsotopeEnd> {};

// A substitution made in the Isotopes dialog of the editor stays only when
// both end with OK; then the model counts as changed. Cancel of either
// leaves the configurations, and whether the model changed, as they were.
TEST_P(EndingTheIsotopes, KeepsTheSubstitutionOnlyWithBothOk)
{
    const IsotopeEnd& end = GetParam();
    FiveTypes();
    XTypes dialog;
    ModalScript script(&rec_);
    script.On("Atom Types", [&](wxDialog&) {
        // The click returns after the isotope dialog has been answered and closed, so the next
        // line ends the editor with that result already in place.
        ClickButton(&dialog, XTypes::ID_ISOTOPES);
        ClickButton(&dialog, end.editor);
    });
    script.On("Isotopes - Multiple Spectra", [&](wxDialog& iso) {
        // The dialog's ids count from 0 and the tables from 1: type_ids[0][1] fills
        // isotope_types[1][1], a second substitution beside the oxygen, and type_ids[1][0] fills
        // isotope_types[2][0], the first of an empty configuration.
        SetFieldText(&iso, Cisotope::type_ids[0][1], "1");
        SetFieldText(&iso, Cisotope::mass_ids[0][1], "2.014");
        SetFieldText(&iso, Cisotope::type_ids[1][0], "6");
        SetFieldText(&iso, Cisotope::mass_ids[1][0], "13.00335");
        ClickButton(&iso, end.isotopes);
    });
    EXPECT_EQ(dialog.Run(nullptr), end.editor == wxID_OK);
    // Checked separately from the return value: with the isotope dialog cancelled, the editor may
    // end with OK and the model still counts as unchanged.
    EXPECT_EQ(data_modified, end.kept);
    // The oxygen substitution was there beforehand and was not edited, so it stays in all four
    // endings.
    EXPECT_EQ(isotope_types[1][0], 8);
    EXPECT_EQ(isotope_masses[1][0], 17.9992);
    EXPECT_EQ(isotope_types[1][1], end.kept ? 1 : 0);
    EXPECT_EQ(isotope_masses[1][1], end.kept ? 2.014 : 0.0);
    EXPECT_EQ(isotope_types[2][0], end.kept ? 6 : 0);
    EXPECT_EQ(isotope_masses[2][0], end.kept ? 13.00335 : 0.0);
    // When kept, the counts follow the new entries: 1 becomes 2, 0 becomes 1, and the number of
    // defined configurations goes from 2 to 3. Otherwise they stay at the values from SetUp.
    EXPECT_EQ(isotope_substitution_count[1], end.kept ? 2 : 1);
    EXPECT_EQ(isotope_substitution_count[2], end.kept ? 1 : 0);
    EXPECT_EQ(isotope_configs_defined, end.kept ? 3 : 2);
    EXPECT_EQ(isotope_calculate[1], 1);
    EXPECT_EQ(isotope_config_count, 2);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// The four combinations of OK and Cancel for the two dialogs. The third value is how the editor
// ends, the second how the isotope dialog ends.
INSTANTIATE_TEST_SUITE_P(Ends, EndingTheIsotopes,
                         ::testing::Values(IsotopeEnd{"BothOk", wxID_OK, wxID_OK, true},
                                           IsotopeEnd{"EditorCancelled", wxID_OK, wxID_CANCEL, false},
                                           IsotopeEnd{"IsotopesCancelled", wxID_CANCEL, wxID_OK, false},
                                           IsotopeEnd{"BothCancelled", wxID_CANCEL, wxID_CANCEL, false}),
                         [](const ::testing::TestParamInfo<IsotopeEnd>& info) { return std::string(info.param.name); });

// Delete Range names its fields by what they are, not by the column header
// of the list above them.
TEST_F(AtomTypesEditor, DeleteRangeNamesItsOwnFields)
{
    FiveTypes();
    const std::vector<std::string> before = TableBytes();
    RunDriven([&](XTypes& d) {
        // One limit is wrong at a time, first the lower and then the upper, so each message can
        // come from one field only. Both 1 and 2 would be valid limits for five types.
        Type(&d, XTypes::ID_RANGE_LOW, "1x");
        Type(&d, XTypes::ID_RANGE_HIGH, "2");
        ClickButton(&d, XTypes::ID_DELETE_RANGE);
        Type(&d, XTypes::ID_RANGE_LOW, "1");
        Type(&d, XTypes::ID_RANGE_HIGH, "2x");
        ClickButton(&d, XTypes::ID_DELETE_RANGE);
        // An unreadable limit stops the deletion but not the editor.
        EXPECT_TRUE(d.IsModal());
        ClickButton(&d, wxID_CANCEL);
    });
    // The whole list is compared, so a question about deleting, or a second message for the same
    // click, would fail here too.
    EXPECT_EQ(rec_.Shown(), (Lines{"[Error retrieving integer from input box] '1x' is invalid: Delete Range from "
                                   "takes a whole number",
                                   "[Error retrieving integer from input box] '2x' is invalid: Delete Range to "
                                   "takes a whole number"}));
    EXPECT_EQ(TableBytes(), before);
}

} // namespace
