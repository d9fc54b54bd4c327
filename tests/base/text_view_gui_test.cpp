// The text field of the text window, driven by the key and mouse events a
// user's keys and mouse give it.
#include "base/text_view_gui.h"

#include "support/gui_harness.h"
#include "support/test_paths.h"
#include "support/x_clipboard.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace {

using Offset = TextView::Offset;

// A key as the toolkit delivers it: its key-down event, and, when that is
// not taken, the character event.
struct Key {
    int code;
    int modifiers = wxMOD_NONE;
    wxChar character = 0;
};

Key Char(wxChar c) { return {c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<int>(c), wxMOD_NONE, c}; }
Key Shift(int code) { return {code, wxMOD_SHIFT}; }
Key Ctrl(int code) { return {code, wxMOD_CONTROL}; }

void Press(TextView* view, const Key& key)
{
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.SetEventObject(view);
    down.m_keyCode = key.code;
    down.m_uniChar = key.character ? key.character : (key.code < WXK_START ? static_cast<wxChar>(key.code) : 0);
    down.SetControlDown((key.modifiers & wxMOD_CONTROL) != 0);
    down.SetShiftDown((key.modifiers & wxMOD_SHIFT) != 0);
    if (view->GetEventHandler()->ProcessEvent(down))
        return;
    wxKeyEvent typed(down);
    typed.SetEventType(wxEVT_CHAR);
    view->GetEventHandler()->ProcessEvent(typed);
}

void Type(TextView* view, const std::wstring& text)
{
    for (wchar_t c : text)
        Press(view, Char(c));
}

void Mouse(TextView* view, wxEventType type, const wxPoint& at, int modifiers = wxMOD_NONE)
{
    wxMouseEvent event(type);
    event.SetEventObject(view);
    event.SetPosition(at);
    event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION || type == wxEVT_LEFT_DCLICK);
    view->GetEventHandler()->ProcessEvent(event);
}

// A field in a frame of its own, in a fixed-pitch font.
class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "text view", wxPoint(40, 40), wxSize(520, 360));
        view_ = new TextView(frame_, wxID_ANY, wxDefaultPosition, wxSize(504, 300), "text");
        view_->SetFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
        frame_->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        frame_->Destroy();
        PumpEvents();
    }
    // The field shows bytes, read from a file.
    void Show(const std::string& bytes)
    {
        ASSERT_TRUE(view_->LoadFile(dir_.Write("shown.txt", bytes)));
    }
    std::string Text() const { return view_->Document().Bytes(0, view_->Document().Size()); }
    // Where the byte at is drawn: the middle of the left half of its cell.
    wxPoint At(Offset at) { return view_->PointOf(at) + wxPoint(1, view_->LineHeight() / 2); }

    TempDir dir_;
    wxFrame* frame_ = nullptr;
    TextView* view_ = nullptr;
};

struct KeyCase {
    const char* name;
    std::string text;       // bytes shown
    Offset caret;           // where the caret starts
    std::vector<Key> keys;
    std::string edited;     // the bytes after the keys
    Offset caret_after;
    Offset anchor_after;    // the other end of the selection
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

std::vector<KeyCase> KeyCases()
{
    const std::string moebel = "M\xc3\xb6" "bel";
    const std::string shuju = "\xe6\x95\xb0\xe6\x8d\xae"; // two characters
    return {
        {"TypingInsertsAtTheCaret", "abc\n", 1, {Char('X'), Char('y')}, "aXybc\n", 3, 3},
        {"TypedCharactersGoInAsUtf8", "ab", 1, {Char(L'\u00f6'), Char(L'\u6570')}, "a\xc3\xb6\xe6\x95\xb0" "b", 6, 6},
        {"ReturnSplitsTheLine", "abc", 1, {{WXK_RETURN}}, "a\nbc", 2, 2},
        {"TabInsertsATab", "ab", 1, {{WXK_TAB, wxMOD_NONE, '\t'}}, "a\tb", 2, 2},
        {"BackspaceTakesACrLfWhole", "ab\r\ncd", 4, {{WXK_BACK}}, "abcd", 2, 2},
        {"DeleteTakesOneUtf8Character", moebel, 1, {{WXK_DELETE}}, "Mbel", 1, 1},
        {"BackspaceTakesOneUtf8Character", shuju + "x", 6, {{WXK_BACK}}, "\xe6\x95\xb0" "x", 3, 3},
        {"DeleteTakesAByteThatIsNoUtf8AsOne", "a\xf6" "b", 1, {{WXK_DELETE}}, "ab", 1, 1},
        {"ShiftRightSelectsAndTypingReplaces", "hello", 0, {Shift(WXK_RIGHT), Shift(WXK_RIGHT), Char('J')}, "Jllo", 1, 1},
        {"ShiftEndSelectsToTheLineEnd", "ab\r\ncd", 0, {Shift(WXK_END)}, "ab\r\ncd", 2, 0},
        {"DeleteTakesTheSelection", "one two", 0, {Ctrl(WXK_RIGHT), Shift(WXK_END), {WXK_DELETE}}, "one", 3, 3},
        {"EndAndHomeOfALine", "ab\ncdef\ngh", 4, {{WXK_END}, Char('!'), {WXK_HOME}, Char('>')}, "ab\n>cdef!\ngh", 4, 4},
        {"CtrlHomeAndCtrlEnd", "ab\ncd\nef", 4, {Ctrl(WXK_END), Char('.'), Ctrl(WXK_HOME), Char('^')}, "^ab\ncd\nef.",
         1, 1},
        {"UpAndDownKeepTheColumn", "abcdef\nab\nabcdef", 5, {{WXK_DOWN}, {WXK_DOWN}}, "abcdef\nab\nabcdef", 15, 15},
        {"UpFromTheFirstLineGoesToTheStart", "abc\ndef", 2, {{WXK_UP}}, "abc\ndef", 0, 0},
        {"LeftAndRightStepOverCrLfAndUtf8", "a\r\n" + moebel, 0, {{WXK_RIGHT}, {WXK_RIGHT}, {WXK_RIGHT}, {WXK_RIGHT}},
         "a\r\n" + moebel, 6, 6},
        {"CtrlRightAndCtrlLeftGoByWords", "one two  three", 0, {Ctrl(WXK_RIGHT), Ctrl(WXK_RIGHT), Ctrl(WXK_LEFT)},
         "one two  three", 4, 4},
        {"LeftAtASelectionGoesToItsStart", "abcdef", 4, {Shift(WXK_LEFT), Shift(WXK_LEFT), {WXK_LEFT}}, "abcdef", 2, 2},
        {"CtrlADeleteEmptiesTheField", "abc\ndef\n", 3, {Ctrl('A'), {WXK_BACK}}, "", 0, 0},
    };
}

class TextViewKeys : public TextViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TextViewKeys, EditAsATextFieldDoes)
{
    const KeyCase& c = GetParam();
    Show(c.text);
    view_->SetSelection(static_cast<long>(view_->Document().CharacterAt(c.caret)),
                        static_cast<long>(view_->Document().CharacterAt(c.caret)));
    ASSERT_EQ(view_->Caret(), c.caret);
    for (const Key& key : c.keys)
        Press(view_, key);
    EXPECT_EQ(Text(), c.edited);
    EXPECT_EQ(view_->Caret(), c.caret_after);
    EXPECT_EQ(view_->Anchor(), c.anchor_after);
    EXPECT_EQ(view_->IsModified(), c.edited != c.text);
}

INSTANTIATE_TEST_SUITE_P(Keys, TextViewKeys, ::testing::ValuesIn(KeyCases()),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

std::string NumberedLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// Page Down moves the view and the caret a page; the wheel scrolls three
// lines a notch; Ctrl+End shows the last line; the scroll bar's events move
// the view.
TEST_F(TextViewTest, PagesWheelAndScrollBarMoveTheView)
{
    Show(NumberedLines(2000));
    const int page = view_->GetClientSize().y / view_->LineHeight();
    ASSERT_GT(page, 5);
    Press(view_, {WXK_PAGEDOWN});
    EXPECT_EQ(view_->FirstVisibleLine(), static_cast<std::size_t>(page));
    EXPECT_EQ(view_->Document().LineOf(view_->Caret()), static_cast<std::size_t>(page));

    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    view_->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(view_->FirstVisibleLine(), static_cast<std::size_t>(page + 3));

    Press(view_, Ctrl(WXK_END));
    EXPECT_EQ(view_->Caret(), view_->Document().Size());
    EXPECT_EQ(view_->FirstVisibleLine(), static_cast<std::size_t>(2001 - page));
    EXPECT_EQ(view_->GetLineText(1999), "line 1999");

    wxScrollWinEvent line_up(wxEVT_SCROLLWIN_LINEUP, 0, wxVERTICAL);
    view_->GetEventHandler()->ProcessEvent(line_up);
    EXPECT_EQ(view_->FirstVisibleLine(), static_cast<std::size_t>(2000 - page));
    wxScrollWinEvent thumb(wxEVT_SCROLLWIN_THUMBTRACK, 700, wxVERTICAL);
    view_->GetEventHandler()->ProcessEvent(thumb);
    EXPECT_EQ(view_->FirstVisibleLine(), 700u);
    EXPECT_EQ(view_->GetScrollPos(wxVERTICAL), 700);
    EXPECT_EQ(view_->GetScrollRange(wxVERTICAL), 2001);
}

// Lines are not wrapped: the view follows the caret along a long line, and
// the horizontal scroll bar moves it.
TEST_F(TextViewTest, LongLinesScrollSideways)
{
    Show(std::string(400, 'x') + "\nshort\n");
    EXPECT_EQ(view_->ScrolledX(), 0);
    Press(view_, {WXK_END});
    EXPECT_GT(view_->ScrolledX(), 0);
    const int caret_x = view_->PointOf(view_->Caret()).x;
    EXPECT_GE(caret_x, 0);
    EXPECT_LT(caret_x, view_->GetClientSize().x);
    Press(view_, {WXK_HOME});
    EXPECT_EQ(view_->ScrolledX(), 0);
    wxScrollWinEvent right(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxHORIZONTAL);
    view_->GetEventHandler()->ProcessEvent(right);
    EXPECT_EQ(view_->ScrolledX(), view_->GetClientSize().x);
    Press(view_, {WXK_HOME});
    const int char_width = view_->PointOf(1).x - view_->PointOf(0).x;
    EXPECT_GE(view_->GetScrollRange(wxHORIZONTAL), 400 * char_width);
}

// A click puts the caret where it points, a drag selects, Shift+click
// extends, a double click selects the word.
TEST_F(TextViewTest, MouseSetsTheCaretAndSelects)
{
    Show("hello world\nsecond line\n");
    Mouse(view_, wxEVT_LEFT_DOWN, At(6));
    Mouse(view_, wxEVT_LEFT_UP, At(6));
    EXPECT_EQ(view_->Caret(), 6u);
    EXPECT_EQ(view_->Anchor(), 6u);
    Mouse(view_, wxEVT_LEFT_DOWN, At(2));
    Mouse(view_, wxEVT_MOTION, At(15));
    Mouse(view_, wxEVT_LEFT_UP, At(15));
    EXPECT_EQ(view_->Anchor(), 2u);
    EXPECT_EQ(view_->Caret(), 15u);
    EXPECT_EQ(view_->GetStringSelection(), "llo world\nsec");
    Mouse(view_, wxEVT_LEFT_DOWN, At(20), wxMOD_SHIFT);
    Mouse(view_, wxEVT_LEFT_UP, At(20), wxMOD_SHIFT);
    EXPECT_EQ(view_->GetStringSelection(), "llo world\nsecond l");
    Mouse(view_, wxEVT_LEFT_DCLICK, At(8));
    EXPECT_EQ(view_->GetStringSelection(), "world");
    EXPECT_FALSE(view_->IsModified());
}

// Cut, Copy and Paste go through the clipboard; Cut and Copy want a
// selection.
TEST_F(TextViewTest, CutCopyAndPasteThroughTheClipboard)
{
    ClipboardTurn turn;
    Show("M\xc3\xb6" "bel and more\n");
    EXPECT_FALSE(view_->CanCopy());
    EXPECT_FALSE(view_->CanCut());
    view_->SetSelection(0, 5);
    EXPECT_TRUE(view_->CanCopy());
    view_->Copy();
    view_->SetInsertionPointEnd();
    view_->Paste();
    EXPECT_EQ(Text(), "M\xc3\xb6" "bel and more\nM\xc3\xb6" "bel");
    view_->SetSelection(5, 9);
    view_->Cut();
    EXPECT_EQ(Text(), "M\xc3\xb6" "bel more\nM\xc3\xb6" "bel");
    view_->SetInsertionPoint(0);
    view_->Paste();
    EXPECT_EQ(Text(), " andM\xc3\xb6" "bel more\nM\xc3\xb6" "bel");
    EXPECT_TRUE(view_->IsModified());
}

// The bytes show as characters: UTF-8 as its characters, other bytes one
// character each; positions count those characters.
TEST_F(TextViewTest, BytesShowAsCharacters)
{
    Show("M\xc3\xb6" "bel/\xe6\x95\xb0\xe6\x8d\xae\r\nM\xf6" "bel\ttab\n");
    EXPECT_EQ(view_->GetNumberOfLines(), 3);
    EXPECT_EQ(view_->GetLineText(0), wxString(L"M\u00f6bel/\u6570\u636e"));
    EXPECT_EQ(view_->GetLineText(1), wxString(L"M\u00f6bel\ttab"));
    EXPECT_EQ(view_->GetValue(), wxString(L"M\u00f6bel/\u6570\u636e\r\nM\u00f6bel\ttab\n"));
    EXPECT_EQ(view_->GetLastPosition(), 20);
    view_->SetInsertionPoint(10);
    EXPECT_EQ(view_->Caret(), 15u) << "after the CR LF";
    EXPECT_EQ(view_->GetInsertionPoint(), 10);
    // The tab takes the room of the spaces to the next multiple of 8.
    EXPECT_EQ(view_->PointOf(view_->Document().LineStart(1) + 6).x - view_->PointOf(view_->Document().LineStart(1)).x,
              8 * (view_->PointOf(1).x - view_->PointOf(0).x));
    view_->SetFocus();
    view_->SetSelection(0, 5);
    SaveScreenshot(frame_, "text_view_characters");
}

// What the program sets is not typing; Revert gives back the file's text.
TEST_F(TextViewTest, ModifiedOnlyByEditsAndRevertedToTheFile)
{
    Show("first\nsecond\n");
    EXPECT_FALSE(view_->IsModified());
    Type(view_, L"typed ");
    EXPECT_TRUE(view_->IsModified());
    EXPECT_EQ(Text(), "typed first\nsecond\n");
    view_->Revert();
    EXPECT_FALSE(view_->IsModified());
    EXPECT_EQ(Text(), "first\nsecond\n");
    view_->ChangeValue("set");
    EXPECT_FALSE(view_->IsModified());
    EXPECT_EQ(view_->GetValue(), "set");
    view_->AppendText(" more");
    EXPECT_TRUE(view_->IsModified());
    EXPECT_EQ(view_->GetValue(), "set more");
}

} // namespace
