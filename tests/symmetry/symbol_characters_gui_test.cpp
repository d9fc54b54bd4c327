// The symbols and operator lines of the space-group and custom-symmetry
// dialogs holding a character no file holds (a subscript digit or a dash,
// as a paste from any document brings): every command that takes them
// refuses them at their field.
#include "symmetry_fixture.h"

#include "support/saved_globals.h"
#include "symmetry/custom_symmetry_dialog.h"
#include "symmetry/space_group_dialog.h"
#include "symmetry_snapshot.h"

#include <ostream>
#include <string>

namespace {

// A text typed into a field of a dialog, and the control that takes it.
struct Unstorable {
    const char* name;
    const char* dialog;
    int field;
    const char* typed;   // UTF-8
    int taken_by;        // a button, or the operator list (another line)
    const char* refusal;
};

void PrintTo(const Unstorable& u, std::ostream* os) { *os << u.name; }

class UnstorableSymbol : public SymmetryDialogTest, public ::testing::WithParamInterface<Unstorable> {};

}  // namespace

// Refused naming the character, the text as typed and the focus in its
// field; the dialog stays open and the symmetry of the model, the group and
// the operator lines, stays as it was.
TEST_P(UnstorableSymbol, IsRefusedAtItsFieldAndTheSymmetryStays)
{
    const Unstorable& u = GetParam();
    const bool space_group = std::string(u.dialog) == "Space-Group Symmetry";
    SavedGlobals saved;
    if (space_group) {
        ASSERT_TRUE(UseRockSaltGroup(saved)) << rec_.All();
    } else {
        SetOperators({"X,Y,Z;", "-X,-Y,-Z;"});
        lattice_centring = 1;
        SetText(lattice_letter, sizeof lattice_letter, "P");
    }
    rec_.Clear();
    const std::string before = SymmetrySnapshot();
    TakenText taken;
    int line_shown = -1;
    std::string at_refusal;
    ModalScript script(&rec_);
    script.On(u.dialog, [&](wxDialog& d) {
        taken = TypeAndTake(d, u.field, u.typed, u.taken_by, 1);
        if (!space_group)
            line_shown = ControlSelection(&d, ID_CUSTOM_LIST);
        at_refusal = SymmetrySnapshot();
        ClickButton(&d, wxID_CANCEL);
    });
    if (space_group) {
        Csymsp dialog;
        EXPECT_FALSE(dialog.Run(nullptr));
    } else {
        Csymcu dialog;
        EXPECT_FALSE(dialog.Run(nullptr));
        EXPECT_EQ(line_shown, 0);
    }
    EXPECT_TRUE(taken.open);
    EXPECT_TRUE(taken.focus_in_field);
    EXPECT_EQ(taken.shown, u.typed);
    EXPECT_EQ(rec_.Shown(), (Lines{u.refusal}));
    EXPECT_EQ(at_refusal, before);
    EXPECT_EQ(SymmetrySnapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UnstorableSymbol,
    ::testing::Values(
        Unstorable{"HmSymbolOk", "Space-Group Symmetry", ID_SPACE_HM, "P 2\u2081/c", wxID_OK,
                   "[Error] H-M Symbol holds \"\u2081\", which a QUELTAN file cannot hold"},
        Unstorable{"HallSymbolResetList", "Space-Group Symmetry", ID_SPACE_HALL, "-P 2yb\u2014c", ID_SPACE_RESET_LIST,
                   "[Error] Hall Symbol holds \"\u2014\", which a QUELTAN file cannot hold"},
        Unstorable{"CustomSymbolGetSymbol", "Symmetry - Custom", ID_CUSTOM_SYMBOL, "P 2\u2081/c",
                   ID_CUSTOM_GET_SYMBOL, "[Error] Symbol holds \"\u2081\", which a QUELTAN file cannot hold"},
        Unstorable{"CustomSymbolAnotherLine", "Symmetry - Custom", ID_CUSTOM_SYMBOL, "P\u20131", ID_CUSTOM_LIST,
                   "[Error] Symbol holds \"\u2013\", which a QUELTAN file cannot hold"},
        Unstorable{"OperatorLineAdd", "Symmetry - Custom", ID_CUSTOM_EDIT, "\u2212X,Y,Z;", ID_CUSTOM_ADD,
                   "[Error] Edit selected operation holds \"\u2212\", which a QUELTAN file cannot hold"},
        Unstorable{"OperatorLineDelete", "Symmetry - Custom", ID_CUSTOM_EDIT, "X,Y,Z\u2014;", ID_CUSTOM_DELETE,
                   "[Error] Edit selected operation holds \"\u2014\", which a QUELTAN file cannot hold"},
        Unstorable{"OperatorLineOk", "Symmetry - Custom", ID_CUSTOM_EDIT, "X,\u2212Y,Z;", wxID_OK,
                   "[Error] Edit selected operation holds \"\u2212\", which a QUELTAN file cannot hold"}),
    [](const ::testing::TestParamInfo<Unstorable>& info) { return std::string(info.param.name); });
