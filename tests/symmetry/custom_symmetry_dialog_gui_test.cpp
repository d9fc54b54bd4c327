// The custom-symmetry dialog: the operator lines edited in place, Add and
// Delete with their limits and questions, Get Symbol, and what OK and
// Cancel store.
#include "symmetry_fixture.h"
#include "symmetry_snapshot.h"

#include "symmetry/custom_symmetry_dialog.h"
#include "symmetry/operators.h"

#include <wx/listbox.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const char* const kTitle = "Symmetry - Custom";

std::string Entry(wxWindow* d, int i)
{
    return ShownBytes(wxDynamicCast(d->FindWindow(ID_CUSTOM_LIST), wxListBox)->GetString(i));
}
int EntryCount(wxWindow* d)
{
    return static_cast<int>(wxDynamicCast(d->FindWindow(ID_CUSTOM_LIST), wxListBox)->GetCount());
}

class CustomDialog : public SymmetryDialogTest {
protected:
    void SetUp() override
    {
        SymmetryDialogTest::SetUp();
        lattice_centring = 1;
        SetText(lattice_letter, sizeof lattice_letter, "P");
        acentric_group = 1;
        jsymop = 1;
    }
    bool Run(DialogAction act)
    {
        ModalScript script(&rec_);
        script.On(kTitle, std::move(act));
        Csymcu dialog;
        return dialog.Run(nullptr);
    }
    static void SetLines(int n)
    {
        symop_text_count = n;
        for (int i = 0; i < n; ++i)
            std::snprintf(symop_text[i].text, kSymopTextWidth, "X,Y,Z+%d/%d;", i % 5 + 1, 6);
    }
};

} // namespace

TEST_F(CustomDialog, ListsTheLinesAndEditsTheSelectedOneAtEveryKeystroke)
{
    SetOperators({"X,Y,Z;", "-X,-Y,Z;", "X,-Y,-Z;"});
    lattice_centring = 0;
    monoclinic_unique_axis = 2;  // c
    std::string page;
    EXPECT_FALSE(Run([&](wxDialog& d) {
        page = static_cast<Csymcu&>(d).HelpPage();
        EXPECT_EQ(lattice_centring, 1) << "P on opening";
        EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_LATTICE), 0);
        EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_UNIQUE_AXIS), 2);
        EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_CENTRIC), 1);
        ASSERT_EQ(EntryCount(&d), 3);
        EXPECT_EQ(Entry(&d, 0), "  1  X,Y,Z;");
        EXPECT_EQ(Entry(&d, 2), "  3  X,-Y,-Z;");
        EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_LIST), 0);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_EDIT), "X,Y,Z;");
        Shoot(d, "custom_symmetry_dialog");

        // Each keystroke changes the line and its entry.
        SelectListItem(&d, ID_CUSTOM_LIST, 1);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_EDIT), "-X,-Y,Z;");
        SetFieldText(&d, ID_CUSTOM_EDIT, "");
        TypeText(&d, ID_CUSTOM_EDIT, "-X");
        EXPECT_STREQ(symop_text[1].text, "-X");
        EXPECT_EQ(Entry(&d, 1), "  2  -X");
        TypeText(&d, ID_CUSTOM_EDIT, ",1/2+Y,1/2-Z");
        EXPECT_STREQ(symop_text[1].text, "-X,1/2+Y,1/2-Z");
        EXPECT_EQ(Entry(&d, 1), "  2  -X,1/2+Y,1/2-Z");
        EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_LIST), 1);

        // A typed symbol or a changed flag stays when a line is selected.
        SetFieldText(&d, ID_CUSTOM_SYMBOL, "P 21/c");
        SelectRadioItem(&d, ID_CUSTOM_CENTRIC, 0);
        SelectListItem(&d, ID_CUSTOM_LIST, 2);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_SYMBOL), "P 21/c");
        EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_CENTRIC), 0);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_EDIT), "X,-Y,-Z;");
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(page, "hidd_input1_symcustom.htm");
    // Cancel leaves the lines, the option and the unparsed state as they were.
    EXPECT_EQ(Operators(), (Lines{"X,Y,Z;", "-X,-Y,Z;", "X,-Y,-Z;"}));
    EXPECT_EQ(jsymop, 1);
    EXPECT_EQ(symops_parsed, 0);
    EXPECT_EQ(acentric_group, 1);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(CustomDialog, AddStopsAtFortyEightLines)
{
    SetLines(47);
    EXPECT_FALSE(Run([](wxDialog& d) {
        SetFieldText(&d, ID_CUSTOM_SYMBOL, "kept");
        ClickButton(&d, ID_CUSTOM_ADD);
        ASSERT_EQ(EntryCount(&d), 48);
        EXPECT_EQ(Entry(&d, 47), " 48  ");
        EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_LIST), 47);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_EDIT), "");
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_SYMBOL), "kept");
        ClickButton(&d, ID_CUSTOM_ADD);
        EXPECT_EQ(EntryCount(&d), 48);
        EXPECT_EQ(symop_text_count, 48);
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(symop_text_count, 47);
    EXPECT_EQ(rec_.All(),
              "[Error] No more than 48 symmetry operators may be entered - remove any lattice centerings\n");
}

TEST_F(CustomDialog, A96LineListFromTheModelOpensAndIsShortenedAndEdited)
{
    SetLines(96);
    rec_.Answer(wxYES);
    EXPECT_FALSE(Run([](wxDialog& d) {
        EXPECT_EQ(EntryCount(&d), 96);
        ClickButton(&d, ID_CUSTOM_ADD);
        EXPECT_EQ(EntryCount(&d), 96);
        SelectListItem(&d, ID_CUSTOM_LIST, 95);
        ClickButton(&d, ID_CUSTOM_DELETE);
        EXPECT_EQ(EntryCount(&d), 95);
        SelectListItem(&d, ID_CUSTOM_LIST, 50);
        SetFieldText(&d, ID_CUSTOM_EDIT, "-X,-Y,-Z");
        EXPECT_EQ(Entry(&d, 50), " 51  -X,-Y,-Z");
        EXPECT_EQ(symop_text_count, 95);
        EXPECT_STREQ(symop_text[50].text, "-X,-Y,-Z");
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(symop_text_count, 96);
    EXPECT_STREQ(symop_text[50].text, "X,Y,Z+1/6;");
    EXPECT_EQ(rec_.Count("No more than 48 symmetry operators"), 1);
    EXPECT_EQ(rec_.Count("Delete symmetry line number 96 ?"), 1);
}

TEST_F(CustomDialog, DeleteAsksAndSelectsTheLineThatTakesThePlace)
{
    const struct {
        int line;       // 0-based, of five
        int answer;
        Lines after;
        int selected;
        const char* edit;
    } cases[] = {
        {4, wxYES, {"1", "2", "3", "4"}, 0, "1"},
        {1, wxYES, {"1", "3", "4", "5"}, 1, "3"},
        {2, wxNO, {"1", "2", "3", "4", "5"}, 2, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SetOperators({"1", "2", "3", "4", "5"});
        rec_.Clear();
        rec_.Answer(c.answer);
        EXPECT_FALSE(Run([&](wxDialog& d) {
            SelectListItem(&d, ID_CUSTOM_LIST, c.line);
            ClickButton(&d, ID_CUSTOM_DELETE);
            EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_LIST), c.selected);
            EXPECT_EQ(ControlText(&d, ID_CUSTOM_EDIT), c.edit);
            EXPECT_EQ(Operators(), c.after);
            ClickButton(&d, wxID_CANCEL);
        }));
        EXPECT_EQ(Operators(), (Lines{"1", "2", "3", "4", "5"}));
        ASSERT_EQ(rec_.entries.size(), 1u);
        EXPECT_EQ(rec_.entries[0].text, "Delete symmetry line number " + std::to_string(c.line + 1) + " ?");
        EXPECT_EQ(rec_.entries[0].caption, "");
        EXPECT_EQ(rec_.entries[0].style, wxYES_NO);
    }

    // The only line deleted: the list is empty, the edit field keeps the
    // text and typing writes line 1 without listing it.
    SetOperators({"X,Y,Z;"});
    rec_.Clear();
    rec_.Answer(wxYES);
    EXPECT_FALSE(Run([](wxDialog& d) {
        ClickButton(&d, ID_CUSTOM_DELETE);
        EXPECT_EQ(EntryCount(&d), 0);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_EDIT), "X,Y,Z;");
        SetFieldText(&d, ID_CUSTOM_EDIT, "-X,Y,Z");
        EXPECT_EQ(EntryCount(&d), 0);
        EXPECT_EQ(symop_text_count, 0);
        EXPECT_STREQ(symop_text[0].text, "-X,Y,Z");
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(Operators(), (Lines{"X,Y,Z;"}));
}

TEST_F(CustomDialog, OkWithAcentricParsesTheLinesAsTheyStand)
{
    SetOperators({"X,Y,Z;", "-X,-Y,Z;"});
    SetText(space_group_hm, sizeof space_group_hm, "P_1_21/c_1");
    acentric_group = 0;
    monoclinic_unique_axis = 0;
    EXPECT_TRUE(Run([](wxDialog& d) {
        SetFieldText(&d, ID_CUSTOM_SYMBOL, "my group");
        SelectRadioItem(&d, ID_CUSTOM_CENTRIC, 1);
        SelectChoiceItem(&d, ID_CUSTOM_LATTICE, 3);  // C
        SelectRadioItem(&d, ID_CUSTOM_UNIQUE_AXIS, 0);  // a
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(jsymop, 4);
    EXPECT_EQ(shown_symmetry_option, 4);
    EXPECT_EQ(acentric_group, 1);
    EXPECT_EQ(lattice_centring, 4);
    EXPECT_STREQ(lattice_letter, "C");
    EXPECT_EQ(monoclinic_unique_axis, 1);
    EXPECT_STREQ(space_group_hm, "my group");  // no derivation
    EXPECT_EQ(symops_parsed, 1);
    EXPECT_EQ(symop_count, 2);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

TEST_F(CustomDialog, GetSymbolDerivesTheGroupFromTheLines)
{
    SetOperators({"X,Y,Z", "-X,1/2+Y,1/2-Z"});
    space_group_hm[0] = '\0';
    monoclinic_unique_axis = 2;
    EXPECT_FALSE(Run([](wxDialog& d) {
        SelectRadioItem(&d, ID_CUSTOM_CENTRIC, 0);
        ClickButton(&d, ID_CUSTOM_GET_SYMBOL);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_SYMBOL), "P_1_21/c_1");
        EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_CENTRIC), 0);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_EDIT), "X,Y,Z");
        EXPECT_EQ(Entry(&d, 1), "  2  -X,1/2+Y,1/2-Z");
        EXPECT_EQ(space_group_number, 14);
        EXPECT_STREQ(space_group_number_text, "14:b1");
        ClickButton(&d, wxID_CANCEL);
    }));
    EXPECT_EQ(space_group_number, 0);
    EXPECT_STREQ(space_group_hm, "");
    EXPECT_EQ(jsymop, 1);
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

// P n n n in origin choice 1 given by all eight operators but called
// acentric: Get Symbol finds it centric with the centre off the origin, and
// OK keeps that, so the operators are not doubled.
TEST_F(CustomDialog, OkKeepsTheCentreOffTheOriginThatGetSymbolFound)
{
    SetOperators({"X,Y,Z", "-X,-Y,Z", "-X,Y,-Z", "X,-Y,-Z", "1/2-X,1/2-Y,1/2-Z", "1/2+X,1/2+Y,1/2-Z",
                  "1/2+X,1/2-Y,1/2+Z", "1/2-X,1/2+Y,1/2+Z"});
    inversion_off_origin = 0;
    rec_.Answer(wxCANCEL);  // keep the operators as they are
    EXPECT_TRUE(Run([](wxDialog& d) {
        ClickButton(&d, ID_CUSTOM_GET_SYMBOL);
        EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_CENTRIC), 0);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(rec_.Count("Incorrect centric/non-centric detected - will be changed"), 1) << rec_.All();
    EXPECT_EQ(space_group_number, 48);
    EXPECT_STREQ(space_group_number_text, "48:1");
    EXPECT_EQ(inversion_off_origin, 1);
    EXPECT_EQ(acentric_group, 0);
    EXPECT_EQ(jsymop, 4);
    EXPECT_EQ(symop_text_count, 8);
    EXPECT_EQ(symop_count, 8);
}

namespace {

// A road by which the list is rewritten while the dialog is open: the lines
// it starts from, the line selected, what the user does and the answers to
// the questions on the way.
struct ListRoad {
    const char* name;
    std::vector<const char*> lines;
    int selected;  // before the road
    std::vector<int> answers;
    std::function<void(wxDialog&)> take;
    int listed;         // lines after the road
    int selected_after;
};

void PrintTo(const ListRoad& road, std::ostream* os) { *os << road.name; }

class CustomDialogRoad : public CustomDialog, public ::testing::WithParamInterface<ListRoad> {};

// The derivation of the list as it stands, its centre flag given Acentric.
void GetSymbolAcentric(wxDialog& d)
{
    SelectRadioItem(&d, ID_CUSTOM_CENTRIC, 1);
    ClickButton(&d, ID_CUSTOM_GET_SYMBOL);
}

} // namespace

// Whatever rewrites the list, the edit field shows the line selected, and a
// blank typed there goes to that line alone: OK keeps the identity as
// operator 1.
TEST_P(CustomDialogRoad, TheEditFieldShowsTheSelectedLine)
{
    const ListRoad& road = GetParam();
    symop_text_count = 0;
    for (const char* text : road.lines)
        SetText(symop_text[symop_text_count++].text, kSymopTextWidth, text);
    for (int answer : road.answers)
        rec_.Answer(answer);
    Lines expected;
    EXPECT_TRUE(Run([&](wxDialog& d) {
        SelectListItem(&d, ID_CUSTOM_LIST, road.selected);
        road.take(d);
        ASSERT_EQ(EntryCount(&d), road.listed) << rec_.All();
        const int selected = ControlSelection(&d, ID_CUSTOM_LIST);
        ASSERT_EQ(selected, road.selected_after);
        const std::string line = StateText(symop_text[selected].text, kSymopTextWidth);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_EDIT), line);
        expected = Operators();
        expected[selected] += " ";
        TypeText(&d, ID_CUSTOM_EDIT, " ");
        EXPECT_EQ(Operators(), expected);
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(symop_text_count, road.listed);
    EXPECT_EQ(rec_.Count("do not pair"), 0) << rec_.All();
    ASSERT_EQ(symops_parsed, 1) << rec_.All();
    const double origin[3] = {0.1, 0.2, 0.3};
    double image[3];
    ApplySymmetryOperator(0, origin, image);
    EXPECT_EQ(std::vector<double>(image, image + 3), std::vector<double>(origin, origin + 3)) << "operator 1";
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, CustomDialogRoad,
    ::testing::Values(
        // C 2 with the inversion added, called acentric: the derived group
        // (2/m, accepted) keeps two lines, the third (selected) goes.
        ListRoad{"GetSymbolShortensTheList", {"X,Y,Z;", "-X,-Y,Z;"}, 0, {wxOK},
                 [](wxDialog& d) {
                     ClickButton(&d, ID_CUSTOM_ADD);
                     TypeText(&d, ID_CUSTOM_EDIT, "-X,-Y,-Z");
                     GetSymbolAcentric(d);
                 },
                 2, 0},
        ListRoad{"GetSymbolRewritesTheSelectedLine", {"X,Y,Z", "-X,-Y,Z", "-X,-Y,-Z", "X,Y,-Z"}, 1, {wxOK},
                 GetSymbolAcentric, 2, 1},
        ListRoad{"GetSymbolDeclined", {"X,Y,Z", "-X,-Y,Z", "-X,-Y,-Z", "X,Y,-Z"}, 3, {wxCANCEL}, GetSymbolAcentric,
                 4, 3},
        ListRoad{"AddLine", {"X,Y,Z;", "-X,-Y,Z;"}, 0, {}, [](wxDialog& d) { ClickButton(&d, ID_CUSTOM_ADD); }, 3,
                 2},
        ListRoad{"DeleteTheLastLine", {"X,Y,Z;", "-X,-Y,Z;", "X,-Y,Z;"}, 2, {wxYES},
                 [](wxDialog& d) { ClickButton(&d, ID_CUSTOM_DELETE); }, 2, 0},
        ListRoad{"DeleteDeclined", {"X,Y,Z;", "-X,-Y,Z;", "X,-Y,Z;"}, 1, {wxNO},
                 [](wxDialog& d) { ClickButton(&d, ID_CUSTOM_DELETE); }, 3, 1},
        // Refused at Get Symbol and at another line: the list stays, and so
        // does its selection.
        ListRoad{"RefusedSymbol", {"X,Y,Z;", "-X,-Y,Z;", "X,-Y,Z;"}, 2, {},
                 [](wxDialog& d) {
                     SetFieldUtf8(&d, ID_CUSTOM_SYMBOL, "P 2\u2081/c");
                     ClickButton(&d, ID_CUSTOM_GET_SYMBOL);
                     SelectListItem(&d, ID_CUSTOM_LIST, 0);
                     SetFieldText(&d, ID_CUSTOM_SYMBOL, "");
                 },
                 3, 2}),
    [](const ::testing::TestParamInfo<ListRoad>& info) { return std::string(info.param.name); });

// Whole lists kept as a file gave them: P 21/c with -x,-y,-z (centre at the
// origin), and F d d d in origin choice 1 (centre off the origin) as the
// import keeps it, lattice F, or with its centring translations written out
// on lattice P. OK, or Get Symbol before OK or Cancel, leaves the list, its
// count in use, the lattice and the flags as they were. The written-out list
// has more texts than the completed group has operators: each derivation
// says so, and changes nothing.
namespace {
const std::vector<const char*> kP21c = {"X,Y,Z", "-X,1/2+Y,1/2-Z", "-X,-Y,-Z", "X,1/2-Y,1/2+Z"};
const std::vector<const char*> kFdddOrigin1 = {"X,Y,Z", "-X,-Y,Z", "X,-Y,-Z", "-X,Y,-Z", "-X+1/4,-Y+1/4,-Z+1/4",
                                               "X+1/4,Y+1/4,-Z+1/4", "-X+1/4,Y+1/4,Z+1/4", "X+1/4,-Y+1/4,Z+1/4"};
// The list and its copies moved by each centring translation of F: every
// operator of the group, as a file writes them.
std::vector<std::string> WrittenOut(const std::vector<const char*>& list)
{
    std::vector<std::string> out;
    for (const char* t : {"", "0,1/2,1/2", "1/2,0,1/2", "1/2,1/2,0"})
        for (const char* op : list) {
            if (!*t) {
                out.push_back(op);
                continue;
            }
            // Each coordinate's translation plus the centring one, as text.
            std::string text = op, shifted;
            const std::string shift = t;
            std::size_t from = 0, sfrom = 0;
            for (int k = 0; k < 3; ++k) {
                std::size_t to = text.find(',', from), sto = shift.find(',', sfrom);
                shifted += (k ? "," : "") + text.substr(from, to - from) + "+" + shift.substr(sfrom, sto - sfrom);
                from = to == std::string::npos ? to : to + 1;
                sfrom = sto == std::string::npos ? sto : sto + 1;
            }
            out.push_back(shifted);
        }
    return out;
}
} // namespace

TEST_F(CustomDialog, AWholeListKeepsItsCount)
{
    enum class Press { Ok, GetSymbolThenOk, GetSymbolThenCancel };
    const struct {
        const char* name;
        std::vector<std::string> list;
        int lattice;  // index of the Bravais lattice choice
        bool parsed;  // the list parsed before the dialog opens
        int opened;   // the lattice shown when it opens
        int kept;     // the lattice shown once derived, and kept: the crystal of the list's centring
        int off;      // inversion_off_origin
        Press press;
        int number;   // the group derived on OK
        int in_use;   // symop_count
        int invalid;  // times "apparently invalid" is said
    } cases[] = {
        {"P 21/c, OK", {kP21c.begin(), kP21c.end()}, 0, true, 0, 0, 0, Press::Ok, 14, 4, 0},
        {"P 21/c, Get Symbol, then Cancel", {kP21c.begin(), kP21c.end()}, 0, true, 0, 0, 0,
         Press::GetSymbolThenCancel, 0, 4, 0},
        {"F d d d origin 1 on F, OK", {kFdddOrigin1.begin(), kFdddOrigin1.end()}, 4, true, 4, 4, 1, Press::Ok, 70, 8,
         0},
        {"F d d d origin 1 on F, Get Symbol, then OK", {kFdddOrigin1.begin(), kFdddOrigin1.end()}, 4, true, 4, 4, 1,
         Press::GetSymbolThenOk, 70, 8, 0},
        // A valid whole list, its centring written out: nothing to say, and
        // the crystal of the centring its translations hold, once derived or
        // parsed.
        {"F d d d origin 1 written out on P, OK", WrittenOut(kFdddOrigin1), 0, false, 0, 4, 1, Press::Ok, 70, 32, 0},
        {"F d d d origin 1 written out on P, Get Symbol, then OK", WrittenOut(kFdddOrigin1), 0, false, 0, 4, 1,
         Press::GetSymbolThenOk, 70, 32, 0},
        {"F d d d origin 1 written out on P and parsed, OK", WrittenOut(kFdddOrigin1), 0, true, 4, 4, 1, Press::Ok,
         70, 32, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec_.Clear();
        space_group_number = 0;
        symop_text_count = 0;
        for (const std::string& t : c.list)
            SetText(symop_text[symop_text_count++].text, kSymopTextWidth, t.c_str());
        const char* const letters[] = {"P", "A", "B", "C", "F", "I", "R"};
        lattice_centring = c.lattice + 1;
        SetText(lattice_letter, sizeof lattice_letter, letters[c.lattice]);
        acentric_group = 0;
        inversion_off_origin = c.off;
        symops_parsed = 0;
        if (c.parsed) {
            ASSERT_TRUE(ParseSymmetryOperators());
        }
        const int opened = c.opened, kept = c.kept;
        const Press press = c.press;
        EXPECT_EQ(Run([opened, kept, press](wxDialog& d) {
                      SelectRadioItem(&d, ID_CUSTOM_CENTRIC, 0);
                      EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_LATTICE), opened);
                      if (press != Press::Ok) {
                          ClickButton(&d, ID_CUSTOM_GET_SYMBOL);
                          EXPECT_EQ(ControlSelection(&d, ID_CUSTOM_LATTICE), kept);
                      }
                      ClickButton(&d, press == Press::GetSymbolThenCancel ? static_cast<int>(wxID_CANCEL)
                                                                          : static_cast<int>(wxID_OK));
                  }),
                  press != Press::GetSymbolThenCancel);
        EXPECT_EQ(rec_.Count("Space-group symmetry operations apparently invalid"), c.invalid) << rec_.All();
        EXPECT_EQ(rec_.Count("Incorrect centric/non-centric detected - will be changed"), 0) << rec_.All();
        EXPECT_EQ(rec_.Count("Change symmetry operators as just noted?"), 0) << rec_.All();
        ASSERT_TRUE(ParseSymmetryOperators()) << rec_.All();
        EXPECT_EQ(symop_text_count, static_cast<int>(c.list.size()));
        EXPECT_EQ(symop_count, c.in_use);
        EXPECT_EQ(lattice_centring, c.kept + 1);
        EXPECT_STREQ(lattice_letter, letters[c.kept]);
        EXPECT_EQ(acentric_group, 0);
        EXPECT_EQ(inversion_off_origin, c.off);
        EXPECT_EQ(space_group_number, c.number);
    }
}

TEST_F(CustomDialog, TypedTextsAreBoundedByTheirFields)
{
    SetOperators({"X,Y,Z;"});
    const std::string long_text(50, 'X');
    EXPECT_TRUE(Run([&](wxDialog& d) {
        TypeText(&d, ID_CUSTOM_SYMBOL, long_text);
        SetFieldText(&d, ID_CUSTOM_EDIT, "");
        TypeText(&d, ID_CUSTOM_EDIT, long_text);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_EDIT), long_text.substr(0, 31));
        ClickButton(&d, wxID_OK);
    }));
    EXPECT_EQ(std::string(space_group_hm), long_text.substr(0, 39));
    EXPECT_EQ(std::string(symop_text[0].text), long_text.substr(0, 31));
}

namespace {

enum class Leave { Cancel, Esc, CloseBox };

const char* LeaveName(Leave leave)
{
    return leave == Leave::Cancel ? "Cancel" : leave == Leave::Esc ? "Esc" : "CloseBox";
}

void PrintTo(Leave leave, std::ostream* os) { *os << LeaveName(leave); }

class CustomDialogLeft : public CustomDialog, public ::testing::WithParamInterface<Leave> {};

// The model's operator table as bytes, past each text's end too.
std::string OperatorBytes() { return std::string(reinterpret_cast<const char*>(symop_text), sizeof symop_text); }

} // namespace

// Whatever was typed, added, derived or chosen, leaving without OK leaves
// every operator (byte for byte), the symbols and the flags as they were.
TEST_P(CustomDialogLeft, LeavesTheModelAsItWas)
{
    std::memset(symop_text, 'Z', sizeof symop_text);
    SetOperators({"X,Y,Z", "-X,1/2+Y,1/2-Z"});
    SetText(space_group_hm, sizeof space_group_hm, "given");
    monoclinic_unique_axis = 2;
    const std::string bytes = OperatorBytes();
    const std::string state = SymmetrySnapshot();
    EXPECT_FALSE(Run([](wxDialog& d) {
        SelectRadioItem(&d, ID_CUSTOM_CENTRIC, 0);
        ClickButton(&d, ID_CUSTOM_GET_SYMBOL);
        EXPECT_EQ(ControlText(&d, ID_CUSTOM_SYMBOL), "P_1_21/c_1");
        ClickButton(&d, ID_CUSTOM_ADD);
        TypeText(&d, ID_CUSTOM_EDIT, "-X,-Y,-Z");
        SelectListItem(&d, ID_CUSTOM_LIST, 0);
        SetFieldText(&d, ID_CUSTOM_EDIT, "");
        TypeText(&d, ID_CUSTOM_EDIT, "X,Y,");
        EXPECT_STREQ(symop_text[0].text, "X,Y,");
        SetFieldText(&d, ID_CUSTOM_SYMBOL, "typed");
        SelectChoiceItem(&d, ID_CUSTOM_LATTICE, 3);
        SelectRadioItem(&d, ID_CUSTOM_UNIQUE_AXIS, 0);
        switch (GetParam()) {
        case Leave::Cancel: ClickButton(&d, wxID_CANCEL); break;
        case Leave::Esc: {
            wxKeyEvent esc(wxEVT_CHAR_HOOK);
            esc.m_keyCode = WXK_ESCAPE;
            esc.SetEventObject(&d);
            d.GetEventHandler()->ProcessEvent(esc);
            break;
        }
        case Leave::CloseBox: d.Close(); break;
        }
    }));
    EXPECT_EQ(SymmetrySnapshot(), state);
    EXPECT_TRUE(OperatorBytes() == bytes) << "the operator table changed";
    EXPECT_TRUE(rec_.entries.empty()) << rec_.All();
}

INSTANTIATE_TEST_SUITE_P(Ways, CustomDialogLeft, ::testing::Values(Leave::Cancel, Leave::Esc, Leave::CloseBox),
                         [](const ::testing::TestParamInfo<Leave>& info) { return std::string(LeaveName(info.param)); });
