// The habits of the toolkit's multi-line text field that the text window's
// field keeps, driven by the user's own buttons and keys (the X server's
// pointer and keyboard) and read by other programs through the clipboard
// and the primary selection. Each test runs in an X server of its own: the
// keyboard map and the pointer are the server's.
#include "base/text_view_gui.h"
#include "text_view_fixture.h"

#include "support/gui_harness.h"
#include "support/recorder.h"
#include "support/spawned_process.h"
#include "support/test_paths.h"
#include "support/wait_for.h"
#include "support/x_clipboard.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Offset = TextView::Offset;

// A mouse event as the toolkit delivers it, at its time in milliseconds.
void Mouse(TextView* view, wxEventType type, const wxPoint& at, int modifiers = wxMOD_NONE, long time = 0)
{
    wxMouseEvent event(type);
    event.SetEventObject(view);
    event.SetPosition(at);
    event.SetTimestamp(time);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION || type == wxEVT_LEFT_DCLICK);
    view->GetEventHandler()->ProcessEvent(event);
}

std::string NumberedLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// The user's own button presses where the pointer is: "1" the left
// button, "2" the middle one, as many times as count, as quickly as a
// double or triple click.
bool Click(const TempDir& dir, const std::string& button, int count)
{
    const bool clicked = RunTool("xdotool click --repeat " + std::to_string(count) + " --delay 60 " + button,
                                 dir.File("click.log"))
                             .status == 0;
    WaitFor([] { return false; }, 300, PumpEvents);
    return clicked;
}

// The windows the X server shows, by id: where they are on the screen.
std::map<std::string, wxRect> ShownWindows()
{
    std::map<std::string, wxRect> shown;
    std::istringstream in(XdotoolSearch("--onlyvisible --name '' getwindowgeometry --shell %@"));
    std::string line;
    std::string window;
    wxRect rect;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "WINDOW")
            window = line.substr(eq + 1);
        else if (key == "X")
            rect.x = value;
        else if (key == "Y")
            rect.y = value;
        else if (key == "WIDTH")
            rect.width = value;
        else if (key == "HEIGHT")
            shown[window] = wxRect(rect.x, rect.y, rect.width, value);
    }
    return shown;
}

// The menu a right click opens: its items (label, enabled) as it showed,
// answered with key (Escape closes it, a letter chooses its item).
struct MenuSeen {
    std::vector<std::pair<std::string, bool>> items;
    bool opened = false;
    bool closed = false;
    int key = WXK_ESCAPE;
    // Where the menu showed, when asked (the X server's windows before).
    const TempDir* dir = nullptr;
    std::map<std::string, wxRect> before;
    wxRect shown;
    void OnClose(wxMenuEvent& event)
    {
        event.Skip();
        closed = opened;
    }
    void OnOpen(wxMenuEvent& event)
    {
        event.Skip();
        if (opened || !event.GetMenu())
            return;
        opened = true;
        for (const wxMenuItem* item : event.GetMenu()->GetMenuItems())
            if (!item->IsSeparator())
                items.emplace_back(item->GetItemLabelText().utf8_string(), item->IsEnabled());
        const int answer = key;
        wxTheApp->CallAfter([this, answer] {
            // The menu is the window the server shows now that it did not.
            if (dir)
                WaitFor([&] {
                    for (const auto& [id, rect] : ShownWindows())
                        if (before.count(id) == 0 && rect.width > 20 && rect.height > 20)
                            shown = rect;
                    return !shown.IsEmpty();
                }, 3000, PumpEvents);
            wxUIActionSimulator().Char(answer);
        });
    }
};

// Opens the menu with a right click at at (or with the menu key, without
// at); with dir, notes where it showed.
MenuSeen RightClick(TextView* view, const wxPoint& at, int key, const TempDir* dir = nullptr)
{
    MenuSeen seen;
    seen.key = key;
    seen.dir = dir;
    if (dir)
        seen.before = ShownWindows();
    view->Bind(wxEVT_MENU_OPEN, &MenuSeen::OnOpen, &seen);
    view->Bind(wxEVT_MENU_CLOSE, &MenuSeen::OnClose, &seen);
    wxUIActionSimulator user;
    if (at == wxDefaultPosition) {
        user.Char(WXK_MENU);
    } else {
        user.MouseMove(view->ClientToScreen(at));
        PumpEvents();
        user.MouseClick(wxMOUSE_BTN_RIGHT);
    }
    // The menu closes, its choice done.
    WaitFor([&] { return seen.closed; }, 5000, PumpEvents);
    PumpEvents();
    view->Unbind(wxEVT_MENU_OPEN, &MenuSeen::OnOpen, &seen);
    view->Unbind(wxEVT_MENU_CLOSE, &MenuSeen::OnClose, &seen);
    return seen;
}

using Items = std::vector<std::pair<std::string, bool>>;

// What another program reads of a selection ("clipboard" or "primary").
std::string ReadByOtherProgram(const TempDir& dir, const std::string& selection)
{
    const std::string out = dir.File(selection + ".read");
    ReadClipboardTarget("UTF8_STRING", out, selection);
    return ReadWholeFile(out);
}

// Presses the keys of keysyms (xdotool's names) on the keyboard, as the
// user does. A keysym the keyboard lacks, a dead key, is given a free key
// of its own for the while, to the whole X server (xdotool's own mapping
// would be undone before the program read the key).
bool PressKeys(const TempDir& dir, const std::string& keysyms)
{
    const ToolRun free =
        RunTool("xmodmap -pke | awk '$3 == \"=\" && NF == 3 && $2 > 200 {print $2; exit}'", dir.File("free.log"));
    const std::string code = free.output.substr(0, free.output.find('\n'));
    if (free.status != 0 || code.empty())
        return false;
    const std::string first = keysyms.substr(0, keysyms.find(' '));
    if (RunTool("xmodmap -e 'keycode " + code + " = " + first + "'", dir.File("map.log")).status != 0)
        return false;
    // The toolkit reads the new keyboard map.
    WaitFor([] { return false; }, 300, PumpEvents);
    const bool pressed = RunTool("xdotool key --delay 50 " + keysyms, dir.File("keys.log")).status == 0;
    WaitFor([] { return false; }, 200, PumpEvents);
    RunTool("xmodmap -e 'keycode " + code + " ='", dir.File("unmap.log"));
    return pressed;
}

// A field in a frame of its own, in a fixed-pitch font.
class TextViewHabitTest : public TextViewFixture {
public:
    // The field in sight and under the pointer, with the keyboard focus,
    // for the user's own keys and buttons.
    void Present()
    {
        frame_->Raise();
        view_->SetFocus();
        wxUIActionSimulator().MouseMove(view_->ClientToScreen(wxPoint(100, 100)));
        WaitFor([&] { return view_->HasFocus(); }, 3000, PumpEvents);
    }
};

struct HabitCase {
    const char* name;
    std::function<void(TextViewHabitTest& t)> check;
};

void PrintTo(const HabitCase& c, std::ostream* out) { *out << c.name; }

class TextViewHabit : public TextViewHabitTest, public ::testing::WithParamInterface<HabitCase> {};

TEST_P(TextViewHabit, AsTheToolkitsField)
{
    ClipboardTurn turn;
    GetParam().check(*this);
}

std::vector<HabitCase> HabitCases()
{
    return {
        {"RightClickOpensTheMenuEnabledAsItCanAct",
         [](TextViewHabitTest& t) {
             t.Show("hello world\n");
             t.Present();
             // Nothing selected, nothing on the clipboard.
             EmptyClipboard();
             MenuSeen seen = RightClick(t.view_, t.At(3), WXK_ESCAPE);
             ASSERT_TRUE(seen.opened);
             EXPECT_EQ(seen.items, (Items{{"Cut", false}, {"Copy", false}, {"Paste", false}, {"Delete", false},
                                          {"Select All", true}}));
             // A selection, then Copy from the menu: all can act.
             t.view_->SetSelection(0, 5);
             seen = RightClick(t.view_, t.At(8), 'c');
             EXPECT_EQ(seen.items, (Items{{"Cut", true}, {"Copy", true}, {"Paste", false}, {"Delete", true},
                                          {"Select All", true}}));
             EXPECT_EQ(ReadByOtherProgram(t.dir_, "clipboard"), "hello");
             // (Clicks far enough apart to be no double click.)
             seen = RightClick(t.view_, t.At(2), 'd');
             ASSERT_EQ(seen.items.size(), 5u);
             EXPECT_EQ(seen.items[2], (std::pair<std::string, bool>{"Paste", true}));
             EXPECT_EQ(t.Text(), " world\n");
             t.view_->SetInsertionPointEnd();
             RightClick(t.view_, t.At(6), 'p');
             EXPECT_EQ(t.Text(), " world\nhello");
             RightClick(t.view_, t.At(1), 'a');
             EXPECT_EQ(t.view_->GetStringSelection(), " world\nhello");
             RightClick(t.view_, t.At(5), 't');
             EXPECT_EQ(t.Text(), "");
             EXPECT_EQ(ReadByOtherProgram(t.dir_, "clipboard"), " world\nhello");
             // The menu key opens it too.
             t.view_->WriteText("again");
             seen = RightClick(t.view_, wxDefaultPosition, 'a');
             EXPECT_EQ(seen.items, (Items{{"Cut", false}, {"Copy", false}, {"Paste", true}, {"Delete", false},
                                          {"Select All", true}}));
             EXPECT_EQ(t.view_->GetStringSelection(), "again");
         }},
        {"PasteIsEnabledOnlyWhenTheClipboardHoldsText",
         [](TextViewHabitTest& t) {
             t.Show("text\n");
             const std::string text = t.dir_.Write("offered.txt", "from elsewhere");
             ASSERT_TRUE(OfferFromOtherProgram("clipboard", "UTF8_STRING", text));
             EXPECT_TRUE(t.view_->CanPaste()) << "text from another program";
             const std::string picture = t.dir_.Write("offered.png", "\x89PNG\r\n\x1a\n");
             ASSERT_TRUE(OfferFromOtherProgram("clipboard", "image/png", picture));
             EXPECT_FALSE(t.view_->CanPaste()) << "a picture only";
             t.view_->SetSelection(0, 4);
             t.view_->Copy();
             EXPECT_TRUE(t.view_->CanPaste()) << "the field's own copy";
             EmptyClipboard();
             EXPECT_FALSE(t.view_->CanPaste()) << "nothing";
         }},
        {"ASelectionIsThePrimarySelection",
         [](TextViewHabitTest& t) {
             t.Show("M\xf6" "bel and \xe6\x95\xb0\n" "second line\n");
             Mouse(t.view_, wxEVT_LEFT_DOWN, t.At(0));
             Mouse(t.view_, wxEVT_MOTION, t.At(10));
             Mouse(t.view_, wxEVT_LEFT_UP, t.At(10));
             // The Latin-1 byte goes as its character, in UTF-8.
             EXPECT_EQ(ReadByOtherProgram(t.dir_, "primary"), "M\xc3\xb6" "bel and ");
             // Read when asked: the selection as it is then.
             t.view_->SetSelection(12, 18);
             EXPECT_EQ(ReadByOtherProgram(t.dir_, "primary"), "second");
         }},
        {"MiddleClickPastesThePrimarySelection",
         [](TextViewHabitTest& t) {
             t.Show("hello world\n");
             const std::string text = t.dir_.Write("primary.txt", "from \xc3\xa9lsewhere ");
             ASSERT_TRUE(OfferFromOtherProgram("primary", "UTF8_STRING", text));
             Mouse(t.view_, wxEVT_MIDDLE_DOWN, t.At(6));
             EXPECT_EQ(t.Text(), "hello from \xc3\xa9lsewhere world\n");
             // The field's own selection, pasted where the button points.
             t.view_->SetSelection(0, 5);
             Mouse(t.view_, wxEVT_MIDDLE_DOWN, t.At(t.view_->Document().Size() - 1));
             EXPECT_EQ(t.Text(), "hello from \xc3\xa9lsewhere worldhello\n");
         }},
        {"TripleClickSelectsTheLine",
         [](TextViewHabitTest& t) {
             t.Show("first line\nsecond line\nthird\n");
             const wxPoint at = t.At(14);
             Mouse(t.view_, wxEVT_LEFT_DOWN, at, wxMOD_NONE, 1000);
             Mouse(t.view_, wxEVT_LEFT_UP, at, wxMOD_NONE, 1050);
             Mouse(t.view_, wxEVT_LEFT_DOWN, at, wxMOD_NONE, 1100);
             Mouse(t.view_, wxEVT_LEFT_DCLICK, at, wxMOD_NONE, 1100);
             Mouse(t.view_, wxEVT_LEFT_UP, at, wxMOD_NONE, 1150);
             EXPECT_EQ(t.view_->GetStringSelection(), "second");
             Mouse(t.view_, wxEVT_LEFT_DOWN, at, wxMOD_NONE, 1200);
             Mouse(t.view_, wxEVT_LEFT_UP, at, wxMOD_NONE, 1250);
             EXPECT_EQ(t.view_->GetStringSelection(), "second line") << "without its line break";
             // A click long after a double click only places the caret.
             Mouse(t.view_, wxEVT_LEFT_DOWN, at, wxMOD_NONE, 2000);
             Mouse(t.view_, wxEVT_LEFT_DCLICK, at, wxMOD_NONE, 2000);
             Mouse(t.view_, wxEVT_LEFT_UP, at, wxMOD_NONE, 2050);
             Mouse(t.view_, wxEVT_LEFT_DOWN, at, wxMOD_NONE, 9000);
             Mouse(t.view_, wxEVT_LEFT_UP, at, wxMOD_NONE, 9050);
             EXPECT_EQ(t.view_->GetStringSelection(), "");
             EXPECT_EQ(t.view_->Caret(), 14u);
         }},
        {"ATripleClickAfterADoubleClickPastTheLineEndSelectsThatLine",
         [](TextViewHabitTest& t) {
             t.Show("first line\nsecond line, longer\nthird\n");
             t.Present();
             // The user's clicks right of the first line's end.
             const wxPoint past =
                 t.view_->PointOf(t.view_->Document().LineEnd(0)) + wxPoint(40, t.view_->LineHeight() / 2);
             wxUIActionSimulator().MouseMove(t.view_->ClientToScreen(past));
             PumpEvents();
             ASSERT_TRUE(Click(t.dir_, "1", 3));
             EXPECT_EQ(t.view_->GetStringSelection(), "first line");
             EXPECT_EQ(t.view_->Caret(), 0u) << "the caret at the line's start";
             // Inside a line: that line, without its line break.
             wxUIActionSimulator().MouseMove(t.view_->ClientToScreen(t.At(14)));
             PumpEvents();
             ASSERT_TRUE(Click(t.dir_, "1", 3));
             EXPECT_EQ(t.view_->GetStringSelection(), "second line, longer");
         }},
        {"TwoMiddleClicksPasteTheSelectionTwice",
         [](TextViewHabitTest& t) {
             t.Show("hello world\n");
             t.Present();
             t.view_->SetSelection(0, 5);
             // Pasted where the button points, the caret and the selection
             // kept: a second click pastes it again.
             wxUIActionSimulator().MouseMove(t.view_->ClientToScreen(t.At(11)));
             PumpEvents();
             ASSERT_TRUE(Click(t.dir_, "2", 1));
             EXPECT_EQ(t.Text(), "hello worldhello\n");
             EXPECT_EQ(t.view_->GetStringSelection(), "hello");
             EXPECT_EQ(t.view_->Caret(), 5u);
             wxUIActionSimulator().MouseMove(t.view_->ClientToScreen(t.At(6)));
             PumpEvents();
             ASSERT_TRUE(Click(t.dir_, "2", 1));
             EXPECT_EQ(t.Text(), "hello helloworldhello\n");
             EXPECT_EQ(t.view_->GetStringSelection(), "hello");
             // Inside the selection it goes nowhere.
             wxUIActionSimulator().MouseMove(t.view_->ClientToScreen(t.At(2)));
             PumpEvents();
             ASSERT_TRUE(Click(t.dir_, "2", 1));
             EXPECT_EQ(t.Text(), "hello helloworldhello\n");
             EXPECT_EQ(ReadByOtherProgram(t.dir_, "primary"), "hello");
         }},
        {"PasteTakesTextOfferedAsPlainText",
         [](TextViewHabitTest& t) {
             // Another program offering its text under one target only,
             // as many do: each is pasted by the user's Ctrl+V.
             struct Offer {
                 const char* target;
                 std::string bytes;
                 std::string pasted;
             };
             const std::vector<Offer> offers = {
                 {"text/plain;charset=utf-8", "caf\xc3\xa9", "caf\xc3\xa9"},
                 {"text/plain", "plain words", "plain words"},
                 {"STRING", "caf\xe9", "caf\xc3\xa9"},
             };
             for (const Offer& offer : offers) {
                 SCOPED_TRACE(offer.target);
                 t.Show("x\n");
                 t.view_->SetInsertionPoint(1);
                 t.Present();
                 const std::string file = t.dir_.Write("offered.txt", offer.bytes);
                 ASSERT_TRUE(OfferFromOtherProgram("clipboard", offer.target, file));
                 EXPECT_TRUE(t.view_->CanPaste()) << "Paste enabled";
                 ASSERT_EQ(RunTool("xdotool key ctrl+v", t.dir_.File("keys.log")).status, 0);
                 WaitFor([&] { return t.Text() != "x\n"; }, 3000, PumpEvents);
                 EXPECT_EQ(t.Text(), "x" + offer.pasted + "\n");
             }
         }},
        {"TheMenuKeysMenuOpensBelowTheCaretsLine",
         [](TextViewHabitTest& t) {
             t.Show("line one\nline two\nline three\n");
             t.view_->SetInsertionPoint(14);
             t.Present();
             MenuSeen seen = RightClick(t.view_, wxDefaultPosition, WXK_ESCAPE, &t.dir_);
             ASSERT_TRUE(seen.opened);
             // Its corner at the foot of the line, right of the character
             // after the caret, as the desktop's field opens it.
             const wxPoint expected = t.view_->ClientToScreen(
                 wxPoint(t.view_->PointOf(15).x, t.view_->PointOf(14).y + t.view_->LineHeight()));
             EXPECT_NEAR(seen.shown.x, expected.x, 1);
             EXPECT_NEAR(seen.shown.y, expected.y, 1);
             EXPECT_GE(seen.shown.y, t.view_->ClientToScreen(t.view_->PointOf(14)).y + t.view_->LineHeight())
                 << "the caret's line stays in sight";
         }},
        {"ADragHeldBeyondTheEdgeKeepsScrolling",
         [](TextViewHabitTest& t) {
             t.Show(NumberedLines(500));
             Mouse(t.view_, wxEVT_LEFT_DOWN, t.At(2));
             const wxPoint below(20, t.view_->GetClientSize().y + 15);
             Mouse(t.view_, wxEVT_MOTION, below);
             const std::size_t first = t.view_->FirstVisibleLine();
             // The mouse held still: the text goes on coming.
             EXPECT_TRUE(WaitFor([&] { return t.view_->FirstVisibleLine() >= first + 5; }, 5000, PumpEvents))
                 << "first line shown " << t.view_->FirstVisibleLine();
             EXPECT_EQ(t.view_->Anchor(), 2u);
             EXPECT_GE(t.view_->Document().LineOf(t.view_->Caret()), t.view_->FirstVisibleLine() + 5);
             Mouse(t.view_, wxEVT_LEFT_UP, below);
             const std::size_t stopped = t.view_->FirstVisibleLine();
             WaitFor([] { return false; }, 300, PumpEvents);
             EXPECT_EQ(t.view_->FirstVisibleLine(), stopped) << "released, it stops";
         }},
        {"ADeadKeyComposesOneCharacter",
         [](TextViewHabitTest& t) {
             t.Show("ab\n");
             t.view_->SetInsertionPoint(1);
             t.Present();
             // The user's keys: a dead acute, then e.
             ASSERT_TRUE(PressKeys(t.dir_, "dead_acute e"));
             WaitFor([&] { return t.Text() != "ab\n"; }, 3000, PumpEvents);
             PumpEvents();
             EXPECT_EQ(t.Text(), "a\xc3\xa9" "b\n");
         }},
        {"CopyServesTheSelectionAsItWasFromTheFile",
         [](TextViewHabitTest& t) {
             t.Show("M\xf6" "bel\n" + NumberedLines(20000));
             t.view_->SelectAll();
             const std::string copied = TextFromBytes(t.Text()).utf8_string();
             t.view_->Copy();
             // Cut away, and typed over, the text still goes as copied.
             t.view_->SelectAll();
             t.view_->Cut();
             t.view_->WriteText("typed");
             EXPECT_TRUE(ReadByOtherProgram(t.dir_, "clipboard") == copied);
             t.view_->Paste();
             EXPECT_TRUE(t.Text() == "typed" + copied);
         }},
        {"ALargeCopyIsServedWholeInPieces",
         [](TextViewHabitTest& t) {
             // Some 3 MB, more than one piece of the server's transfer:
             // a Latin-1 byte, sequences of two, three and four bytes, a
             // character beyond Latin-1 and a lone continuation byte,
             // wherever the pieces end.
             std::string text;
             for (int i = 0; text.size() < 3 * 1024 * 1024; ++i)
                 text += std::to_string(i) + " M\xf6" "bel \xe6\x95\xb0 \xf0\x9f\x98\x80 \xc3\xa9 \x80\n";
             const std::string path = t.dir_.Write("large.qnd", text);
             ASSERT_TRUE(t.view_->LoadFile(path));
             t.view_->SelectAll();
             t.view_->Copy();
             const wxString shown = TextFromBytes(text);
             EXPECT_TRUE(ReadByOtherProgram(t.dir_, "clipboard") == shown.utf8_string()) << "UTF8_STRING";
             const std::string latin1 = t.dir_.File("latin1.read");
             ReadClipboardTarget("STRING", latin1);
             std::string expected;
             for (wxUniChar c : shown)
                 expected += c.GetValue() < 0x100 ? static_cast<char>(c.GetValue()) : '?';
             EXPECT_TRUE(ReadWholeFile(latin1) == expected) << "STRING, as ISO 8859-1";
             // Taken by the toolkit in this program too.
             wxTextDataObject data;
             ASSERT_TRUE(wxTheClipboard->Open());
             EXPECT_TRUE(wxTheClipboard->GetData(data));
             wxTheClipboard->Close();
             EXPECT_TRUE(data.GetText() == shown) << "through the toolkit";
             // The same text selected is the primary selection.
             EXPECT_TRUE(ReadByOtherProgram(t.dir_, "primary") == shown.utf8_string()) << "primary";
             // The file cut short after the copy: nothing is served, and
             // the user is told.
             ReportRecorder rec;
             std::filesystem::resize_file(path, 1000);
             EXPECT_EQ(ReadByOtherProgram(t.dir_, "clipboard"), "");
             WaitFor([&] { return !rec.Shown().empty(); }, 3000, PumpEvents);
             EXPECT_EQ(rec.Shown(), std::vector<std::string>{"[Error] Cannot read the file " + path +
                                                             " (it is shorter than when it was opened)"});
         }},
        {"AFileCutShortIsSaidAndNothingReachesTheClipboard",
         [](TextViewHabitTest& t) {
             const std::string path = t.dir_.Write("cut.qnd", NumberedLines(100000));
             ASSERT_TRUE(t.view_->LoadFile(path));
             ASSERT_TRUE(wxTheClipboard->Open());
             wxTheClipboard->SetData(new wxTextDataObject("before"));
             wxTheClipboard->Close();
             std::filesystem::resize_file(path, 0);
             t.view_->SelectAll();
             ReportRecorder rec;
             t.view_->Copy();
             t.view_->Cut();
             EXPECT_EQ(rec.Shown(), (std::vector<std::string>(
                                        2, "[Error] Cannot read the file " + path +
                                               " (it is shorter than when it was opened)")));
             EXPECT_EQ(ReadByOtherProgram(t.dir_, "clipboard"), "before") << "the clipboard as it was";
             EXPECT_EQ(t.view_->Document().Size(), NumberedLines(100000).size()) << "nothing cut";
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Habits, TextViewHabit, ::testing::ValuesIn(HabitCases()),
                         [](const ::testing::TestParamInfo<HabitCase>& info) { return std::string(info.param.name); });

// The same user's keys and clicks given to the field and, beside it, to the
// desktop's own multi-line field (the toolkit's text control): what each
// holds after them, in characters, is the same.
struct Step {
    std::string keys;   // xdotool's key names, or empty for a click:
    long position = 0;  // at the character of this number,
    int dx = 0;         // so many pixels right of its left edge,
    int count = 1;      // pressed so many times
};

Step Keys(const std::string& names) { return Step{names}; }
Step ClickAt(long position, int dx, int count) { return Step{"", position, dx, count}; }

struct SideBySideCase {
    const char* name;
    std::string text; // UTF-8
    long caret;
    std::vector<Step> steps;
};

void PrintTo(const SideBySideCase& c, std::ostream* out) { *out << c.name; }

// What a field holds: its text, its selection and caret.
struct Held {
    std::string text;
    long from = 0, to = 0, caret = 0;
    bool operator==(const Held& o) const { return text == o.text && from == o.from && to == o.to && caret == o.caret; }
};

void PrintTo(const Held& h, std::ostream* out)
{
    *out << "\"" << h.text << "\" selected " << h.from << "-" << h.to << " caret " << h.caret;
}

class TextViewBesideTheDesktopsField : public TextViewHabitTest, public ::testing::WithParamInterface<SideBySideCase> {
public:
    void SetUp() override
    {
        TextViewHabitTest::SetUp();
        desktop_frame_ = new wxFrame(nullptr, wxID_ANY, "desktop's field", wxPoint(600, 40), wxSize(520, 360));
        desktop_ = new wxTextCtrl(desktop_frame_, wxID_ANY, "", wxDefaultPosition, wxSize(504, 300),
                                  wxTE_MULTILINE | wxTE_RICH | wxHSCROLL);
        desktop_->SetFont(view_->GetFont());
        desktop_frame_->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        desktop_frame_->Destroy();
        TextViewHabitTest::TearDown();
    }

    // The case's steps given to a field by the user, with the pointer over
    // it and the keyboard focus in it; where its characters are drawn.
    template <class Field>
    Held Run(wxFrame* frame, Field* field, const std::function<wxPoint(long)>& point_of)
    {
        const SideBySideCase& c = GetParam();
        field->ChangeValue(wxString::FromUTF8(c.text));
        field->SetInsertionPoint(c.caret);
        frame->Raise();
        field->SetFocus();
        wxUIActionSimulator().MouseMove(field->ClientToScreen(wxPoint(200, 250)));
        WaitFor([&] { return field->HasFocus(); }, 3000, PumpEvents);
        for (const Step& step : c.steps) {
            if (!step.keys.empty()) {
                EXPECT_EQ(RunTool("xdotool key --delay 40 " + step.keys, dir_.File("keys.log")).status, 0);
                WaitFor([] { return false; }, 200, PumpEvents);
                continue;
            }
            // Half a line down from the top of the character's cell, clear
            // of the moment a double click's timer would end.
            wxUIActionSimulator().MouseMove(field->ClientToScreen(point_of(step.position) + wxPoint(step.dx, 0)));
            PumpEvents();
            EXPECT_TRUE(Click(dir_, "1", step.count));
            WaitFor([] { return false; }, 500, PumpEvents);
        }
        Held held;
        held.text = field->GetValue().utf8_string();
        field->GetSelection(&held.from, &held.to);
        held.caret = field->GetInsertionPoint();
        return held;
    }

    wxFrame* desktop_frame_ = nullptr;
    wxTextCtrl* desktop_ = nullptr;
};

TEST_P(TextViewBesideTheDesktopsField, EditsAlike)
{
    ClipboardTurn turn;
    const Held desktop = Run(desktop_frame_, desktop_, [&](long position) {
        const int height = desktop_->GetCharHeight();
        return desktop_->PositionToCoords(position) + wxPoint(1, height / 2);
    });
    const Held ours = Run(frame_, view_, [&](long position) {
        return view_->PointOf(view_->Document().OffsetOfCharacter(static_cast<std::uint64_t>(position))) +
               wxPoint(0, view_->LineHeight() / 2);
    });
    EXPECT_EQ(ours, desktop);
    // The steps reached the fields: the desktop's holds other than it did.
    const SideBySideCase& c = GetParam();
    EXPECT_FALSE(desktop == (Held{c.text, c.caret, c.caret, c.caret})) << "nothing happened";
}

std::vector<SideBySideCase> SideBySideCases()
{
    const std::string thumb_tone = "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd";
    const std::string joiner = "\xe2\x80\x8d";
    const std::string family = "\xf0\x9f\x91\xa8" + joiner + "\xf0\x9f\x91\xa9" + joiner + "\xf0\x9f\x91\xa7";
    const std::string words =
        "hello world\nalpha beta_gamma delta\n\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa end\n";
    const std::string lines = "first line\nsecond line, longer\nthird\n";
    return {
        {"BackspaceAfterALetterWithItsAccent", "xe\xcc\x81y", 3, {Keys("BackSpace")}},
        {"BackspaceAfterAnEmojiWithItsSkinTone", "x" + thumb_tone + "y", 3, {Keys("BackSpace")}},
        {"BackspaceAfterAFamily", "x" + family + "y", 6, {Keys("BackSpace")}},
        {"BackspaceAfterAVowelSign", "x\xe0\xa4\x95\xe0\xa4\xbfy", 3, {Keys("BackSpace")}},
        {"CtrlRightOverWordsAndLines", words, 0, {Keys("ctrl+Right ctrl+Right ctrl+Right ctrl+Right")}},
        {"CtrlLeftOverWordsAndLines", words, 41, {Keys("ctrl+Left ctrl+Left ctrl+Left ctrl+Left")}},
        {"CtrlDeleteAtALineEnd", words, 11, {Keys("ctrl+Delete")}},
        {"CtrlBackspaceAtALineStart", words, 12, {Keys("ctrl+BackSpace")}},
        {"DoubleClickInAWordWithAnUnderscore", words, 0, {ClickAt(20, 2, 2)}},
        {"DoubleClickOnKanjiBeforeKana", words, 0, {ClickAt(35, 2, 2)}},
        {"DoubleClickOnABlank", words, 0, {ClickAt(17, 2, 2)}},
        {"TripleClickInALine", lines, 0, {ClickAt(14, 2, 3)}},
        {"TripleClickAfterADoubleClickPastTheLineEnd", lines, 0, {ClickAt(10, 40, 3)}},
    };
}

INSTANTIATE_TEST_SUITE_P(SideBySide, TextViewBesideTheDesktopsField, ::testing::ValuesIn(SideBySideCases()),
                         [](const ::testing::TestParamInfo<SideBySideCase>& info) { return std::string(info.param.name); });

} // namespace
