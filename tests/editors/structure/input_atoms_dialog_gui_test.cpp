// The input-atoms editor driven under the X server, with the dialogs it
// opens scripted as they open: the first atom of an empty table, Cancel
// after every kind of command (the atoms and the cell come back), Delete
// and Delete Range, the rotation with its questions, the list following
// each keystroke, the label rules, values kept to the bit, the coordination
// dialog, atom lists read from text files and Z-matrix molecules.
#include "editors/structure/input_atoms_dialog.h"

#include "zmatrix_rows.h"

#include "base/app_globals.h"
#include "base/utilities_gui.h"
#include "document/defaults.h"
#include "editors/structure/atom_list_file.h"
#include "editors/structure/atom_list_file_dialog.h"
#include "editors/structure/coordination_dialog.h"
#include "editors/structure/zmatrix.h"
#include "model/elements.h"
#include "support/foreign_folders.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/scoped_run_folder.h"
#include "support/table_records.h"
#include "support/test_paths.h"
#include "symmetry/state.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kTitle = "Input Atoms";
const char* const kListTitle = "Read Atoms List from File";
const char* const kBuilderTitle = "Construct Molecule from Z-matrix";
const char* const kChooserTitle = "Open an PLEXO Input (.inp) File";

// The fields of an atom as bytes, so that a restored atom is the same to
// the bit.
std::string AtomBytes(const InputAtom& a)
{
    std::string bytes = a.label + "|";
    for (double v : {a.x, a.y, a.z})
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    bytes.append(reinterpret_cast<const char*>(&a.type), sizeof a.type);
    return bytes;
}

// The atoms and every cell setting that a molecule from the builder writes.
struct ModelState {
    std::vector<std::string> atoms;
    std::vector<double> cell;
    std::vector<int> flags;

    static ModelState Now()
    {
        ModelState s;
        for (const InputAtom& a : input_atoms)
            s.atoms.push_back(AtomBytes(a));
        s.cell = {cell_a, cell_b, cell_c, cell_alpha, cell_beta, cell_gamma};
        s.flags = {no_translation_a, no_translation_b, no_translation_c, crystal_system,
                   rhombohedral_axes, monoclinic_unique_axis, acentric_group, jsymop};
        return s;
    }
    bool operator==(const ModelState& o) const { return atoms == o.atoms && cell == o.cell && flags == o.flags; }
    bool operator!=(const ModelState& o) const { return !(*this == o); }
};

std::vector<std::string> Labels()
{
    std::vector<std::string> labels;
    for (const InputAtom& a : input_atoms)
        labels.push_back(a.label);
    return labels;
}

class InputAtomsEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        input_atoms.Free();
        zmatrix_rows.Free();
        zmatrix_atoms.Free();
        zmatrix_needs_defaults = true;
        saved_folder_ = program_folder;
        // The program folder of the coordination listing, with the shipped
        // element table.
        dir_.Write("ELEMENTS.DAT", ReadWholeFile(ProgramDir() + "/ELEMENTS.DAT"));
        program_folder = dir_.path();
        data_folder = dir_.path();
        data_folder_string = dir_.path();
        ASSERT_TRUE(getcwd(start_folder_, sizeof start_folder_));
        list_font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
        element_count = 0;
        jsymop = 5;
        atom_file_name.clear();
        atom_file_fields = "lab coo";
        // A crystal: five atoms in a triclinic cell with translations.
        const char* labels[] = {"Si1", "O1", "O2", "Ca1", "Cl1"};
        const int types[] = {14, 8, 8, 20, 17};
        for (int i = 0; i < 5; ++i)
            AddInputAtom(labels[i], types[i], 0.123456789 * (i + 1), 0.25 + i, -0.987654321 / (i + 1));
        cell_a = 5.1;
        cell_b = 6.2;
        cell_c = 7.3;
        cell_alpha = 1.4;
        cell_beta = 1.5;
        cell_gamma = 1.7;
        no_translation_a = no_translation_b = no_translation_c = 0;
        crystal_system = 1;
        rhombohedral_axes = 1;
        monoclinic_unique_axis = 2;
        acentric_group = 0;
    }
    void TearDown() override
    {
        input_atoms.Free();
        zmatrix_rows.Free();
        zmatrix_atoms.Free();
        program_folder = saved_folder_;
        list_font = wxNullFont;
        element_count = 0;
        // The file chooser enters the data folder, which goes with dir_.
        if (chdir(start_folder_) != 0)
            ADD_FAILURE() << "cannot return to " << start_folder_;
    }

    // Runs the editor with drive inside its modal loop; the steps of the
    // dialogs it opens follow in script. A dialog left open is cancelled.
    bool RunEditor(ModalScript& script, const std::function<void(XAtoms&)>& drive,
                   const std::function<void(ModalScript&)>& nested = {})
    {
        XAtoms dialog;
        script.On(kTitle, [&](wxDialog&) { drive(dialog); });
        if (nested)
            nested(script);
        return dialog.Run(nullptr);
    }
    bool RunEditor(const std::function<void(XAtoms&)>& drive, const std::function<void(ModalScript&)>& nested = {})
    {
        ModalScript script(&rec_);
        return RunEditor(script, drive, nested);
    }

    // An atom list of two atoms with a fields line; types from the labels.
    std::string TwoAtomFile()
    {
        return dir_.Write("two.inp", "fields lab dum coo\nCl1 x 0.5 0.25 0.125\nNa2 y 1.5 -2 3\n");
    }

    ReportRecorder rec_;
    TempDir dir_;
    ScopedRunFolder run_;
    std::string saved_folder_;
    char start_folder_[4096] = {};
};

TEST_F(InputAtomsEditor, AnEmptyTableShowsOneCarbonAndCancelLeavesItEmpty)
{
    input_atoms.Free();
    std::string caption, number, label, type, x, help;
    Lines rows;
    const bool ok = RunEditor([&](XAtoms& d) {
        caption = ControlText(&d, XAtoms::ID_CAPTION);
        number = ControlText(&d, XAtoms::ID_NUMBER);
        rows = ListRows(&d, XAtoms::ID_LIST);
        label = ControlText(&d, XAtoms::ID_LABEL);
        type = ControlText(&d, XAtoms::ID_TYPE);
        x = ControlText(&d, XAtoms::ID_X);
        help = d.HelpPage();
        EXPECT_EQ(ControlText(&d, XAtoms::ID_LIST_HEADER), "  No. Label   Type      x        y        z");
        EXPECT_EQ(ControlSelection(&d, XAtoms::ID_AXIS), 2);
        SaveScreenshotAtOrigin(&d, "input_atoms_new_table");
        ClickButton(&d, wxID_CANCEL);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(caption, "Input atoms - 1 total");
    EXPECT_EQ(number, "  1");
    EXPECT_EQ(rows, (Lines{"   1  C         6   0.00000  0.00000  0.00000"}));
    EXPECT_EQ(label, "C");
    EXPECT_EQ(type, "6");
    EXPECT_EQ(x, "0");
    EXPECT_EQ(help, "hidd_vfatoms.htm");
    EXPECT_EQ(input_atom_count, 0);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// ---- Cancel after each command ----------------------------------------------------------

struct CancelCase {
    const char* name;
    std::vector<int> answers;
    // Inside the editor: the command.
    std::function<void(XAtoms&, InputAtomsEditor&)> act;
    // The steps of the dialogs the command opens.
    std::function<void(ModalScript&, const std::string& folder)> nested;
    int count_after;   // input atoms after the command, before Cancel
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelAfter : public InputAtomsEditor, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelAfter, PutsBackTheAtomsAndTheCellOfTheOpening)
{
    const CancelCase& c = GetParam();
    SetRows(Water());
    dir_.Write("two.inp", "fields lab dum coo\nCl1 x 0.5 0.25 0.125\nNa2 y 1.5 -2 3\n");
    for (int answer : c.answers)
        rec_.Answer(answer);
    const ModelState before = ModelState::Now();
    int count_after = -1;
    bool changed = false;
    const bool ok = RunEditor(
        [&](XAtoms& d) {
            c.act(d, *this);
            count_after = input_atom_count;
            changed = ModelState::Now() != before;
            ClickButton(&d, wxID_CANCEL);
        },
        [&](ModalScript& script) {
            if (c.nested)
                c.nested(script, dir_.path());
        });
    EXPECT_FALSE(ok);
    EXPECT_EQ(count_after, c.count_after);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(ModelState::Now() == before);
    EXPECT_EQ(input_atom_count, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CancelAfter,
    ::testing::Values(
        CancelCase{"New", {}, [](XAtoms& d, InputAtomsEditor&) { ClickButton(&d, XAtoms::ID_NEW); }, {}, 6},
        CancelCase{"Delete", {wxOK},
                   [](XAtoms& d, InputAtomsEditor&) {
                       SelectListItem(&d, XAtoms::ID_LIST, 2);
                       ClickButton(&d, XAtoms::ID_DELETE);
                   },
                   {}, 4},
        CancelCase{"DeleteRange", {wxYES},
                   [](XAtoms& d, InputAtomsEditor&) {
                       SetFieldText(&d, XAtoms::ID_RANGE_FROM, "2");
                       SetFieldText(&d, XAtoms::ID_RANGE_TO, "4");
                       ClickButton(&d, XAtoms::ID_DELETE_RANGE);
                   },
                   {}, 2},
        CancelCase{"Rotate", {wxOK},
                   [](XAtoms& d, InputAtomsEditor&) {
                       SetFieldText(&d, XAtoms::ID_ANGLE, "30");
                       ClickButton(&d, XAtoms::ID_ROTATE);
                   },
                   {}, 5},
        CancelCase{"ReadFile", {},
                   [](XAtoms& d, InputAtomsEditor&) { ClickButton(&d, XAtoms::ID_READ_FILE); },
                   [](ModalScript& script, const std::string& folder) {
                       script.On(kListTitle, [folder](wxDialog& d) {
                           SetFieldText(&d, Catfile::ID_FILE_NAME, folder + "/two.inp");
                           ClickButton(&d, Catfile::ID_READ);
                       });
                   },
                   2},
        CancelCase{"ZMatrixAdd", {wxOK},
                   [](XAtoms& d, InputAtomsEditor&) { ClickButton(&d, XAtoms::ID_ZMATRIX); },
                   [](ModalScript& script, const std::string&) { script.On(kBuilderTitle, Press(Czmatrix::ID_ADD)); },
                   8},
        CancelCase{"ZMatrixReplace", {wxOK},
                   [](XAtoms& d, InputAtomsEditor&) { ClickButton(&d, XAtoms::ID_ZMATRIX); },
                   [](ModalScript& script, const std::string&) {
                       script.On(kBuilderTitle, Press(Czmatrix::ID_REPLACE));
                   },
                   3}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// The close box of the window ends the editor as Cancel does: after New and
// after Delete the atoms and the cell are as they were, to the bit.
TEST_F(InputAtomsEditor, TheCloseBoxPutsBackTheAtomsAsCancelDoes)
{
    const ModelState before = ModelState::Now();
    for (const int button : {static_cast<int>(XAtoms::ID_NEW), static_cast<int>(XAtoms::ID_DELETE)}) {
        SCOPED_TRACE(button == XAtoms::ID_NEW ? "New" : "Delete");
        rec_.SetDefaultAnswer(wxOK);
        EXPECT_FALSE(RunEditor([&](XAtoms& d) {
            SelectListItem(&d, XAtoms::ID_LIST, 2);
            ClickButton(&d, button);
            EXPECT_TRUE(ModelState::Now() != before);
            d.Close();
        }));
        EXPECT_TRUE(ModelState::Now() == before);
    }
}

// ---- Delete and Delete Range -------------------------------------------------------------

TEST_F(InputAtomsEditor, DeleteRangeAsksAboutTheNumbersItWillDelete)
{
    rec_.Answer(wxYES);
    Lines rows;
    const bool ok = RunEditor([&](XAtoms& d) {
        auto range = [&d](const char* from, const char* to) {
            SetFieldText(&d, XAtoms::ID_RANGE_FROM, from);
            SetFieldText(&d, XAtoms::ID_RANGE_TO, to);
            ClickButton(&d, XAtoms::ID_DELETE_RANGE);
        };
        range("6", "9");   // refused
        range("0", "3");   // nothing
        range("4", "2");   // nothing
        EXPECT_EQ(input_atom_count, 5);
        SelectListItem(&d, XAtoms::ID_LIST, 4);
        range("3", "99");
        rows = ListRows(&d, XAtoms::ID_LIST);
        // The fields keep what was typed; the selection is the new last atom.
        EXPECT_EQ(ControlText(&d, XAtoms::ID_RANGE_TO), "99");
        EXPECT_EQ(ControlSelection(&d, XAtoms::ID_LIST), 1);
        EXPECT_EQ(ControlText(&d, XAtoms::ID_LABEL), "O1");
        EXPECT_EQ(ControlText(&d, XAtoms::ID_CAPTION), "Input atoms - 2 total");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Si1", "O1"}));
    EXPECT_EQ(rows.size(), 2u);
    ASSERT_EQ(rec_.entries.size(), 2u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "Low limit greater than number of input atoms");
    EXPECT_EQ(rec_.entries[0].caption, "Error");
    EXPECT_EQ(rec_.entries[1].text, "Delete input atoms numbers 3 through 5 ?");
    EXPECT_EQ(rec_.entries[1].caption, "");
    EXPECT_EQ(rec_.entries[1].style, wxYES_NO);
}

TEST_F(InputAtomsEditor, DeleteKeepsTheRowOrTakesTheNewLastAtomAndOnlyBeepsWhenEmpty)
{
    rec_.SetDefaultAnswer(wxOK);
    rec_.Answer(wxCANCEL);
    const bool ok = RunEditor([&](XAtoms& d) {
        SelectListItem(&d, XAtoms::ID_LIST, 1);
        ClickButton(&d, XAtoms::ID_DELETE);   // Cancel to the question
        EXPECT_EQ(input_atom_count, 5);
        ClickButton(&d, XAtoms::ID_DELETE);   // O1 goes, O2 takes its row
        EXPECT_EQ(ControlSelection(&d, XAtoms::ID_LIST), 1);
        EXPECT_EQ(ControlText(&d, XAtoms::ID_NUMBER), "  2");
        EXPECT_EQ(ControlText(&d, XAtoms::ID_LABEL), "O2");
        SelectListItem(&d, XAtoms::ID_LIST, 3);
        ClickButton(&d, XAtoms::ID_DELETE);   // the last atom goes
        EXPECT_EQ(ControlSelection(&d, XAtoms::ID_LIST), 2);
        EXPECT_EQ(ControlText(&d, XAtoms::ID_LABEL), "Ca1");
        for (int i = 0; i < 3; ++i)
            ClickButton(&d, XAtoms::ID_DELETE);
        EXPECT_EQ(input_atom_count, 0);
        EXPECT_EQ(ControlText(&d, XAtoms::ID_CAPTION), "Input atoms - 0 total");
        const std::size_t asked = rec_.entries.size();
        ClickButton(&d, XAtoms::ID_DELETE);
        EXPECT_EQ(rec_.bells, 1);
        EXPECT_EQ(rec_.entries.size(), asked);
        // Typing into the fields of an empty table stores nothing.
        SetFieldText(&d, XAtoms::ID_X, "4.5");
        EXPECT_EQ(input_atom_count, 0);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(input_atom_count, 0);
    EXPECT_EQ(rec_.entries[0].text, "Do you want to delete atom no. 2 ?");
    EXPECT_EQ(rec_.entries[0].style, wxOK | wxCANCEL);
    EXPECT_EQ(rec_.entries[2].text, "Do you want to delete atom no. 4 ?");
}

// ---- Rotate --------------------------------------------------------------------------------

TEST_F(InputAtomsEditor, RotateAsksAboutTheSpaceGroupFirstAndTurnsEveryAtom)
{
    input_atoms.Free();
    AddInputAtom("A", 1, 1, 0, 0);
    AddInputAtom("B", 1, 0, 0, 1);
    jsymop = 1;
    rec_.Answer(wxNO);                 // not for a space group
    rec_.Answer(wxYES).Answer(wxOK);   // anyway, about z
    rec_.Answer(wxOK);                 // about y, no space-group question
    Lines rows;
    const bool ok = RunEditor([&](XAtoms& d) {
        SetFieldText(&d, XAtoms::ID_ANGLE, "90");
        ClickButton(&d, XAtoms::ID_ROTATE);
        EXPECT_EQ(input_atoms[0].x, 1.0);
        ClickButton(&d, XAtoms::ID_ROTATE);
        EXPECT_NEAR(input_atoms[0].x, 0.0, 1e-12);
        EXPECT_NEAR(input_atoms[0].y, 1.0, 1e-12);
        // The fields show the selected atom as it now stands.
        EXPECT_EQ(ControlText(&d, XAtoms::ID_Y), "1");
        jsymop = 11;
        SelectChoiceItem(&d, XAtoms::ID_AXIS, 1);
        ClickButton(&d, XAtoms::ID_ROTATE);
        rows = ListRows(&d, XAtoms::ID_LIST);
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(ok);
    ASSERT_EQ(rec_.entries.size(), 4u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text,
              "Rotation of atoms is not normally needed for space groups - do you want to rotate anyway?");
    EXPECT_EQ(rec_.entries[1].text, rec_.entries[0].text);
    EXPECT_EQ(rec_.entries[2].text,
              "Do you want to permanently rotate all input atoms by 90.000000 degrees around the z-axis?");
    EXPECT_EQ(rec_.entries[3].text,
              "Do you want to permanently rotate all input atoms by 90.000000 degrees around the y-axis?");
    // B: (0, 0, 1) about z stays, then about y goes to (1, 0, 0).
    EXPECT_NEAR(input_atoms[1].x, 1.0, 1e-12);
    EXPECT_NEAR(input_atoms[1].y, 0.0, 1e-12);
    EXPECT_NEAR(input_atoms[1].z, 0.0, 1e-12);
    EXPECT_EQ(rows[1], "   2  B         1   1.00000  0.00000  0.00000");
}

// ---- the fields of the selected atom ------------------------------------------------------

TEST_F(InputAtomsEditor, EachKeystrokeRewritesTheRowAndLabelsAreOneWordOfSix)
{
    std::vector<std::string> shown;
    rec_.SetDefaultAnswer(wxOK);
    const bool ok = RunEditor([&](XAtoms& d) {
        SelectListItem(&d, XAtoms::ID_LIST, 1);
        SetFieldText(&d, XAtoms::ID_X, "");
        for (const char* keys : {"2", ".", "5", "e", "-1"}) {
            TypeText(&d, XAtoms::ID_X, keys);
            shown.push_back(ListRows(&d, XAtoms::ID_LIST)[1]);
        }
        SetFieldText(&d, XAtoms::ID_LABEL, "Oxygen123456");
        EXPECT_EQ(input_atoms[1].label, "Oxygen");
        EXPECT_EQ(ListRows(&d, XAtoms::ID_LIST)[1].substr(0, 14), "   2  Oxygen  ");
        // A label with a blank does not read: while it stands, the atom
        // holds the label it was shown with, not one typed on the way.
        SetFieldText(&d, XAtoms::ID_LABEL, "O 7");
        EXPECT_EQ(input_atoms[1].label, "O1");
        // OK refuses the label and the editor stays open.
        ClickButton(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal());
        SetFieldText(&d, XAtoms::ID_LABEL, "O7");
        ClickButton(&d, wxID_OK);
    });
    EXPECT_TRUE(ok);
    // "2.5e" is no number: the row shows the x the atom was shown with.
    EXPECT_EQ(shown, (std::vector<std::string>{"   2  O1        8   2.00000  1.25000 -0.49383",
                                               "   2  O1        8   2.00000  1.25000 -0.49383",
                                               "   2  O1        8   2.50000  1.25000 -0.49383",
                                               "   2  O1        8   0.24691  1.25000 -0.49383",
                                               "   2  O1        8   0.25000  1.25000 -0.49383"}));
    EXPECT_EQ(input_atoms[1].label, "O7");
    EXPECT_EQ(input_atoms[1].x, 0.25);
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "The label \"O 7\" holds a blank - an atom label must be one word");
    EXPECT_EQ(rec_.entries[0].caption, "Error");
}

// A typed label is kept as every file keeps one: control characters go,
// and six characters count after them, not with them.
TEST_F(InputAtomsEditor, ATypedLabelIsKeptAsTheFilesKeepIt)
{
    EXPECT_TRUE(RunEditor([&](XAtoms& d) {
        SelectListItem(&d, XAtoms::ID_LIST, 1);
        SetFieldText(&d, XAtoms::ID_LABEL, "\x7f" "Chlor12");
        EXPECT_EQ(input_atoms[1].label, "Chlor1");
        SetFieldText(&d, XAtoms::ID_LABEL, "O\x01H\x02" "1");
        EXPECT_EQ(input_atoms[1].label, "OH1");
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(input_atoms[1].label, "OH1");
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(InputAtomsEditor, OpeningAndOkKeepEveryValueToTheBit)
{
    const ModelState before = ModelState::Now();
    EXPECT_TRUE(RunEditor([&](XAtoms& d) {
        SelectListItem(&d, XAtoms::ID_LIST, 3);
        SaveScreenshotAtOrigin(&d, "input_atoms");
        SelectListItem(&d, XAtoms::ID_LIST, 0);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_TRUE(ModelState::Now() == before);
    EXPECT_EQ(input_atoms[0].x, 0.123456789);
}

TEST_F(InputAtomsEditor, ABadFieldBlocksOnlyItself)
{
    const double x = input_atoms[0].x;
    EXPECT_TRUE(RunEditor([&](XAtoms& d) {
        SetFieldText(&d, XAtoms::ID_RANGE_FROM, "");
        SetFieldText(&d, XAtoms::ID_X, "");
        SetFieldText(&d, XAtoms::ID_Y, "3.5");
        EXPECT_EQ(input_atoms[0].y, 3.5);
        EXPECT_EQ(input_atoms[0].x, x);
        SetFieldText(&d, XAtoms::ID_X, "1.5");
        SetFieldText(&d, XAtoms::ID_RANGE_FROM, "0");
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(input_atoms[0].x, 1.5);
    EXPECT_EQ(input_atoms[0].y, 3.5);
}

// Delete Range names its fields by what they are, not by the column header
// of the list above them.
TEST_F(InputAtomsEditor, DeleteRangeNamesItsOwnFields)
{
    const ModelState before = ModelState::Now();
    EXPECT_FALSE(RunEditor([&](XAtoms& d) {
        SetFieldText(&d, XAtoms::ID_RANGE_FROM, "1x");
        SetFieldText(&d, XAtoms::ID_RANGE_TO, "2");
        ClickButton(&d, XAtoms::ID_DELETE_RANGE);
        SetFieldText(&d, XAtoms::ID_RANGE_FROM, "1");
        SetFieldText(&d, XAtoms::ID_RANGE_TO, "2x");
        ClickButton(&d, XAtoms::ID_DELETE_RANGE);
        EXPECT_TRUE(d.IsModal());
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(rec_.Shown(), (Lines{"[Error retrieving integer from input box] '1x' is invalid: Delete Range from "
                                   "takes a whole number",
                                   "[Error retrieving integer from input box] '2x' is invalid: Delete Range to "
                                   "takes a whole number"}));
    EXPECT_TRUE(ModelState::Now() == before);
}

// ---- every way out of the atom shown ---------------------------------------------------------

// A way out of the atom shown, by the control that takes it: a list to
// choose another row in, or a button; discards: it deletes the atom shown.
struct Road {
    const char* name;
    int id;
    bool discards = false;
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

class LeavingTheAtom : public InputAtomsEditor, public ::testing::WithParamInterface<Road> {};

// x typed as "4,5" (a "4" on the way) stops every way out with the message
// naming the field; the atoms, the rows and the selection stay, and no
// dialog of a command opens. The "4" is never stored nor listed. Delete of
// that atom takes it away after its question, with no other message: the
// other atoms stay to the byte.
TEST_P(LeavingTheAtom, StopsAtTextThatDoesNotRead)
{
    const Road& road = GetParam();
    const ModelState before = ModelState::Now();
    ModalScript script(&rec_);
    EXPECT_FALSE(RunEditor(script, [&](XAtoms& d) {
        const Lines rows = ListRows(&d, XAtoms::ID_LIST);
        SetFieldText(&d, XAtoms::ID_ANGLE, "30");
        SetFieldText(&d, XAtoms::ID_RANGE_FROM, "1");
        SetFieldText(&d, XAtoms::ID_RANGE_TO, "2");
        SetFieldText(&d, XAtoms::ID_X, "");
        TypeText(&d, XAtoms::ID_X, "4,5");
        EXPECT_EQ(ListRows(&d, XAtoms::ID_LIST), rows);
        if (road.discards) {
            rec_.Answer(wxOK);
            ClickButton(&d, road.id);
            EXPECT_TRUE(d.IsModal());
            EXPECT_EQ(script.Dialogs(), (Lines{kTitle}));
            ModelState others = before;
            others.atoms.erase(others.atoms.begin());
            EXPECT_TRUE(ModelState::Now() == others);
            EXPECT_EQ(ListRows(&d, XAtoms::ID_LIST).size(), others.atoms.size());
            ClickButton(&d, wxID_CANCEL);
            return;
        }
        if (road.id == XAtoms::ID_LIST)
            SelectListItem(&d, road.id, 2);
        else
            ClickButton(&d, road.id);
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(script.Dialogs(), (Lines{kTitle}));
        EXPECT_TRUE(ModelState::Now() == before);
        EXPECT_EQ(ListRows(&d, XAtoms::ID_LIST), rows);
        EXPECT_EQ(ControlSelection(&d, XAtoms::ID_LIST), 0);
        EXPECT_EQ(ControlText(&d, XAtoms::ID_NUMBER), "  1");
        EXPECT_EQ(ControlText(&d, XAtoms::ID_X), "4,5");
        ClickButton(&d, wxID_CANCEL);
    }));
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text,
              road.discards ? "Do you want to delete atom no. 1 ?" : "'4,5' is invalid: x takes one number");
    EXPECT_TRUE(ModelState::Now() == before);
}

INSTANTIATE_TEST_SUITE_P(Roads, LeavingTheAtom,
                         ::testing::Values(Road{"New", XAtoms::ID_NEW}, Road{"Delete", XAtoms::ID_DELETE, true},
                                           Road{"AnotherRow", XAtoms::ID_LIST},
                                           Road{"DeleteRange", XAtoms::ID_DELETE_RANGE},
                                           Road{"Rotate", XAtoms::ID_ROTATE}, Road{"ReadFile", XAtoms::ID_READ_FILE},
                                           Road{"ZMatrix", XAtoms::ID_ZMATRIX},
                                           Road{"Coordination", XAtoms::ID_COORDINATION}, Road{"Ok", wxID_OK}),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

// ---- a text no file can hold -----------------------------------------------------------------

// A character beyond Latin-1 (as a paste from any document brings) in a
// field of the editor or of the atom-list dialog, and what then takes the
// field's text.
struct Unstorable {
    const char* name;
    int field;
    const char* typed;   // UTF-8
    int taken_by;        // OK, the atom list, or Read Named File of the atom-list dialog
    const char* refusal;
};

void PrintTo(const Unstorable& u, std::ostream* os) { *os << u.name; }

class UnstorableText : public InputAtomsEditor, public ::testing::WithParamInterface<Unstorable> {};

// The text is refused at its field, naming the character (a number field
// quotes it as typed): the dialog stays open with the text and the focus
// in the field, and the atoms, their rows and the atom-list settings stay
// as they were.
TEST_P(UnstorableText, IsRefusedAtItsFieldAndTheModelStays)
{
    const Unstorable& u = GetParam();
    const ModelState before = ModelState::Now();
    const std::string path = TwoAtomFile();
    TakenText taken;
    Lines rows_before, rows_after;
    const auto type_and_take = [&](wxDialog& d) { taken = TypeAndTake(d, u.field, u.typed, u.taken_by, 2); };
    const bool ok = RunEditor(
        [&](XAtoms& d) {
            rows_before = ListRows(&d, XAtoms::ID_LIST);
            if (u.taken_by == Catfile::ID_READ) {
                ClickButton(&d, XAtoms::ID_READ_FILE);
                rows_after = ListRows(&d, XAtoms::ID_LIST);
                ClickButton(&d, wxID_OK);
                return;
            }
            type_and_take(d);
            rows_after = ListRows(&d, XAtoms::ID_LIST);
            EXPECT_EQ(ControlSelection(&d, XAtoms::ID_LIST), 0);
            EXPECT_TRUE(ModelState::Now() == before);
            ClickButton(&d, wxID_CANCEL);
        },
        [&](ModalScript& script) {
            if (u.taken_by == Catfile::ID_READ)
                script.On(kListTitle, [&](wxDialog& d) {
                    SetFieldText(&d, Catfile::ID_FILE_NAME, path);
                    type_and_take(d);
                    ClickButton(&d, wxID_CANCEL);
                });
        });
    EXPECT_EQ(ok, u.taken_by == Catfile::ID_READ);
    EXPECT_TRUE(taken.open);
    EXPECT_TRUE(taken.focus_in_field);
    EXPECT_EQ(taken.shown, u.typed);
    // While the text stands, the atom's row shows what the atom holds.
    EXPECT_EQ(rows_after, rows_before);
    EXPECT_EQ(rec_.Shown(), (Lines{u.refusal}));
    EXPECT_TRUE(ModelState::Now() == before);
    EXPECT_EQ(atom_file_fields, "lab coo");
    EXPECT_EQ(atom_file_name, "");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UnstorableText,
    ::testing::Values(
        Unstorable{"LabelEuroOk", XAtoms::ID_LABEL, "Na\u20ac1", wxID_OK,
                   "[Error] Label holds \"\u20ac\", which a QUELTAN file cannot hold"},
        Unstorable{"LabelAlphaAnotherRow", XAtoms::ID_LABEL, "Cl\u03b1\u03b2", XAtoms::ID_LIST,
                   "[Error] Label holds \"\u03b1\", which a QUELTAN file cannot hold"},
        Unstorable{"LabelEmDashNew", XAtoms::ID_LABEL, "O\u20141", XAtoms::ID_NEW,
                   "[Error] Label holds \"\u2014\", which a QUELTAN file cannot hold"},
        Unstorable{"NumberEmDashOk", XAtoms::ID_X, "1.5\u2014", wxID_OK,
                   "[Error retrieving number from input box] '1.5\u2014' is invalid: x takes one number"},
        Unstorable{"AtomListFieldStringRead", Catfile::ID_FIELDS, "lab\u2014coo", Catfile::ID_READ,
                   "[Error] Field string holds \"\u2014\", which a QUELTAN file cannot hold"}),
    [](const ::testing::TestParamInfo<Unstorable>& info) { return std::string(info.param.name); });

// ---- Coordination ------------------------------------------------------------------------

TEST_F(InputAtomsEditor, CoordinationNeedsARowAndItsOkEndsTheEditorAsOk)
{
    std::string atom_text;
    ModalScript script(&rec_);
    const bool ok = RunEditor(
        script,
        [&](XAtoms& d) {
            SetFieldText(&d, XAtoms::ID_LABEL, "Si9");
            wxDynamicCast(d.FindWindow(XAtoms::ID_LIST), wxListBox)->SetSelection(wxNOT_FOUND);
            ClickButton(&d, XAtoms::ID_COORDINATION);   // no row: nothing opens
            EXPECT_EQ(script.Dialogs(), (Lines{kTitle}));
            SelectListItem(&d, XAtoms::ID_LIST, 2);
            ClickButton(&d, XAtoms::ID_COORDINATION);
            EXPECT_FALSE(d.IsModal());
        },
        [&](ModalScript& s) {
            s.On("Coordination of Atoms", [&](wxDialog& d) {
                atom_text = ControlText(&d, Ccoord::ID_ATOM_TEXT);
                ClickButton(&d, wxID_OK);
            });
        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(atom_text, "Number: 3  label: O2");
    EXPECT_EQ(input_atoms[0].label, "Si9");
    // The listing goes to the run's folder, not the program folder.
    EXPECT_FALSE(ReadWholeFile(run_.File("BONDS.QND")).empty());
    EXPECT_TRUE(ReadWholeFile(dir_.File("BONDS.QND")).empty());
}

// ---- atom lists from text files ------------------------------------------------------------

TEST_F(InputAtomsEditor, ReadNamedFileStoresBothTextsReadsAndLimitsTheSelection)
{
    const std::string path = TwoAtomFile();
    std::string shown_fields;
    Lines rows;
    const bool ok = RunEditor(
        [&](XAtoms& d) {
            SelectListItem(&d, XAtoms::ID_LIST, 4);
            ClickButton(&d, XAtoms::ID_READ_FILE);
            rows = ListRows(&d, XAtoms::ID_LIST);
            EXPECT_EQ(ControlText(&d, XAtoms::ID_NUMBER), "  2");
            EXPECT_EQ(ControlText(&d, XAtoms::ID_LABEL), "Na2");
            EXPECT_EQ(ControlSelection(&d, XAtoms::ID_LIST), 1);
            ClickButton(&d, wxID_OK);
        },
        [&](ModalScript& script) {
            script.On(kListTitle, [&](wxDialog& d) {
                shown_fields = ControlText(&d, Catfile::ID_FIELDS);
                SetFieldText(&d, Catfile::ID_FIELDS, "lab typ coo");
                SetFieldText(&d, Catfile::ID_FILE_NAME, path);
                ClickButton(&d, Catfile::ID_READ);
            });
        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(shown_fields, "lab coo");
    EXPECT_EQ(atom_file_name, path);
    EXPECT_EQ(atom_file_fields, "lab typ coo");
    // The fields line of the file holds; the types come from the labels.
    EXPECT_EQ(rows, (Lines{"   1  Cl1      17   0.50000  0.25000  0.12500",
                           "   2  Na2      11   1.50000 -2.00000  3.00000"}));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(InputAtomsEditor, TheAtomListDialogStoresItsTextsOnlyWhenItReads)
{
    atom_file_name = "old.inp";
    const std::string path = TwoAtomFile();
    std::string wildcard;
    bool stayed_open = false;
    std::string fields_while_open;
    Lines seen;
    {
        ModalScript script(&rec_);
        // OK with changed texts: nothing stored, nothing read.
        script.On(kListTitle, [](wxDialog& d) {
            SetFieldText(&d, Catfile::ID_FIELDS, "dum dum coo");
            SetFieldText(&d, Catfile::ID_FILE_NAME, "new.inp");
            SaveScreenshotAtOrigin(&d, "read_atoms_list_from_file");
            ClickButton(&d, wxID_OK);
        });
        // The next opening shows the old texts; Browse, and the chooser
        // cancelled: the dialog stays, the field string is stored.
        script.On(kListTitle, [&](wxDialog& d) {
            seen = {ControlText(&d, Catfile::ID_FIELDS), ControlText(&d, Catfile::ID_FILE_NAME)};
            SetFieldText(&d, Catfile::ID_FIELDS, "lab dum coo");
            ClickButton(&d, Catfile::ID_BROWSE);
            stayed_open = d.IsModal();
            fields_while_open = atom_file_fields;
            ClickButton(&d, wxID_CANCEL);
        });
        script.Answer(kChooserTitle, wxID_CANCEL, [&](wxDialog& d) {
            wildcard = ShownBytes(wxDynamicCast(&d, wxFileDialog)->GetWildcard());
        });
        // Browse with a file chosen reads it and ends the dialog.
        script.On(kListTitle, Press(Catfile::ID_BROWSE));
        script.Answer(kChooserTitle, wxID_OK, GivePath(path));
        Catfile first;
        EXPECT_TRUE(first.Run(nullptr));
        EXPECT_EQ(input_atom_count, 5);
        EXPECT_EQ(atom_file_name, "old.inp");
        EXPECT_EQ(atom_file_fields, "lab coo");
        Catfile second;
        EXPECT_FALSE(second.Run(nullptr));
        EXPECT_EQ(second.HelpPage(), "hidd_atfile.htm");
        Catfile third;
        EXPECT_TRUE(third.Run(nullptr));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(seen, (Lines{"lab coo", "old.inp"}));
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(fields_while_open, "lab dum coo");
    EXPECT_NE(wildcard.find("Atom input files"), std::string::npos) << wildcard;
    EXPECT_NE(wildcard.find("*.inp"), std::string::npos) << wildcard;
    EXPECT_EQ(atom_file_name, path);
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_EQ(input_atoms[0].type, 17);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

class AtomListFileNames : public InputAtomsEditor, public ::testing::WithParamInterface<ForeignFolder> {};

// The file's name is the system's: the field shows the stored name as the
// file system names it, and "Read Named File..." reads the file of a name
// typed there.
TEST_P(AtomListFileNames, TheFieldShowsTheStoredNameAndReadsATypedOne)
{
    const std::string folder = MakeFolder(dir_.path(), GetParam().folder);
    atom_file_name = folder + "/stored.inp";
    const std::string typed =
        dir_.Write(std::string(GetParam().folder) + "/typed.inp", "fields lab coo\nCl1 0.5 0.25 0.125\n");
    std::string shown;
    ModalScript script(&rec_);
    script.On(kListTitle, [&](wxDialog& d) {
        shown = ShownFileName(&d, Catfile::ID_FILE_NAME);
        TypeFileName(&d, Catfile::ID_FILE_NAME, typed);
        ClickButton(&d, Catfile::ID_READ);
    });
    Catfile dialog;
    EXPECT_TRUE(dialog.Run(nullptr));
    EXPECT_EQ(shown, folder + "/stored.inp");
    EXPECT_EQ(atom_file_name, typed);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Cl1"}));
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

INSTANTIATE_TEST_SUITE_P(Names, AtomListFileNames, ::testing::ValuesIn(kForeignFolders), ForeignFolderCaseName);

TEST_F(InputAtomsEditor, AFailedReadLeavesTheAtomsAndSaysSo)
{
    const ModelState before = ModelState::Now();
    const std::string no_fields = dir_.Write("plain.inp", "Si1 0 0 0\n");
    struct {
        std::string path;
        std::string fields;
        std::string message;
    } cases[] = {{dir_.File("missing.inp"), "lab coo", "File open failed: " + dir_.File("missing.inp") + " (No such file or directory)"},
                 {no_fields, "", "No FIELDS line detected, either in the dialog or the file - reading aborted"}};
    for (const auto& c : cases) {
        rec_.Clear();
        ModalScript script(&rec_);
        script.On(kListTitle, [&](wxDialog& d) {
            SetFieldText(&d, Catfile::ID_FIELDS, c.fields);
            SetFieldText(&d, Catfile::ID_FILE_NAME, c.path);
            ClickButton(&d, Catfile::ID_READ);
            EXPECT_FALSE(d.IsModal());
        });
        Catfile dialog;
        EXPECT_FALSE(dialog.Run(nullptr)) << c.message;
        EXPECT_TRUE(ModelState::Now() == before) << c.message;
        ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
        EXPECT_EQ(rec_.entries[0].text, c.message);
        EXPECT_EQ(rec_.entries[0].caption, "Error");
    }
}

TEST_F(InputAtomsEditor, ALongFieldStringIsKeptToItsRoom)
{
    const std::string long_fields = std::string(200, 'd');
    ModalScript script(&rec_);
    script.On(kListTitle, [&](wxDialog& d) {
        SetFieldText(&d, Catfile::ID_FIELDS, long_fields);
        ClickButton(&d, Catfile::ID_BROWSE);
    });
    script.Answer(kChooserTitle, wxID_CANCEL);
    Catfile dialog;
    EXPECT_FALSE(dialog.Run(nullptr));
    EXPECT_EQ(atom_file_fields, std::string(kAtomFileFieldsLength, 'd'));
}

// ---- Z-matrix molecules -----------------------------------------------------------------------

TEST_F(InputAtomsEditor, ZmatrixCancelKeepsTheBuilderOpenAndAddAppends)
{
    SetRows(Water());
    rec_.Answer(wxCANCEL).Answer(wxCANCEL).Answer(wxOK);
    const ModelState before = ModelState::Now();
    bool builder_stayed = false;
    const bool ok = RunEditor(
        [&](XAtoms& d) {
            ClickButton(&d, XAtoms::ID_ZMATRIX);
            EXPECT_EQ(ControlText(&d, XAtoms::ID_CAPTION), "Input atoms - 8 total");
            EXPECT_EQ(ControlSelection(&d, XAtoms::ID_LIST), 0);
            ClickButton(&d, wxID_OK);
        },
        [&](ModalScript& script) {
            script.On(kBuilderTitle, [&](wxDialog& d) {
                ClickButton(&d, Czmatrix::ID_REPLACE);
                ClickButton(&d, Czmatrix::ID_ADD);
                builder_stayed = d.IsModal() && zmatrix_row_count == 3 && ModelState::Now() == before;
                ClickButton(&d, Czmatrix::ID_ADD);
            });
        });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(builder_stayed);
    ASSERT_EQ(rec_.entries.size(), 3u) << rec_.All();
    EXPECT_EQ(rec_.entries[0].text, "Replace the current input atoms with the new atoms?");
    EXPECT_EQ(rec_.entries[1].text, "Add the generated atoms to the input atom list?");
    EXPECT_EQ(rec_.entries[1].style, wxOK | wxCANCEL);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Si1", "O1", "O2", "Ca1", "Cl1", "O", "H1", "H2"}));
    EXPECT_EQ(input_atoms[5].type, 8);
    EXPECT_EQ(input_atoms[6].type, 1);
    EXPECT_EQ(crystal_system, 8);
}

TEST_F(InputAtomsEditor, ZmatrixReplaceOnAnEmptyTableAsksNothing)
{
    SetRows(Water());
    jsymop = 1;
    input_atoms.Free();
    rec_.Answer(wxOK);   // delete the first atom
    const bool ok = RunEditor(
        [&](XAtoms& d) {
            ClickButton(&d, XAtoms::ID_DELETE);
            ASSERT_EQ(input_atom_count, 0);
            ClickButton(&d, XAtoms::ID_ZMATRIX);
            EXPECT_EQ(ListRows(&d, XAtoms::ID_LIST).size(), 3u);
            ClickButton(&d, wxID_OK);
        },
        [&](ModalScript& script) { script.On(kBuilderTitle, Press(Czmatrix::ID_REPLACE)); });
    EXPECT_TRUE(ok);
    ASSERT_EQ(rec_.entries.size(), 1u) << rec_.All();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"O", "H1", "H2"}));
    EXPECT_EQ(input_atoms[0].x, zmatrix_atoms[0].position[0]);
    EXPECT_EQ(input_atoms[2].z, zmatrix_atoms[2].position[2]);
    EXPECT_EQ((std::vector<double>{cell_a, cell_b, cell_c}), (std::vector<double>{1.0, 1.0, 1.0}));
    for (double angle : {cell_alpha, cell_beta, cell_gamma})
        EXPECT_NEAR(angle, M_PI / 2, 1e-9);
    EXPECT_EQ((std::vector<int>{no_translation_a, no_translation_b, no_translation_c}), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(crystal_system, 8);
    EXPECT_EQ(rhombohedral_axes, 0);
    EXPECT_EQ(monoclinic_unique_axis, 0);
    EXPECT_EQ(acentric_group, 1);
    EXPECT_EQ(jsymop, 1);
}

} // namespace
