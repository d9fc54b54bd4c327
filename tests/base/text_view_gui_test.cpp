// The text field of the text window, driven by the key and mouse events a
// user's keys and mouse give it.
#include "base/text_view_gui.h"
#include "text_view_fixture.h"

#include "support/gui_harness.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/x_clipboard.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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
class TextViewTest : public TextViewFixture {};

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
    const std::string thumb_tone = "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd";  // thumbs up, medium skin tone
    const std::string joiner = "\xe2\x80\x8d";
    const std::string family = "\xf0\x9f\x91\xa8" + joiner + "\xf0\x9f\x91\xa9" + joiner + "\xf0\x9f\x91\xa7";
    const std::string ka = "\xe0\xa4\x95";   // Devanagari KA
    const std::string sign_i = "\xe0\xa4\xbf"; // its vowel sign I, written after it
    const std::string kanji_kana = "\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa";
    const std::string lines = "ab\n  cd_ef gh";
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
        {"RightStepsOverALetterWithItsAccent", "e\xcc\x81x", 0, {{WXK_RIGHT}}, "e\xcc\x81x", 3, 3},
        {"LeftStepsOverALetterWithItsAccent", "xe\xcc\x81", 4, {{WXK_LEFT}}, "xe\xcc\x81", 1, 1},
        {"DeleteTakesALetterWithItsAccent", "A\xcc\x81" "B", 0, {{WXK_DELETE}}, "B", 0, 0},
        // Backspace takes what is drawn as one, as the desktop's field
        // does, but for a vowel sign written after its letter.
        {"BackspaceTakesALetterWithItsAccent", "xe\xcc\x81", 4, {{WXK_BACK}}, "x", 1, 1},
        {"BackspaceTakesALetterWithTwoAccents", "xa\xcc\x81\xcc\x82", 6, {{WXK_BACK}}, "x", 1, 1},
        {"BackspaceTakesAnEmojiWithItsSkinTone", "x" + thumb_tone, 9, {{WXK_BACK}}, "x", 1, 1},
        {"BackspaceTakesAFamilyWhole", "x" + family, 19, {{WXK_BACK}}, "x", 1, 1},
        {"BackspaceTakesAVowelSignAlone", "x" + ka + sign_i, 7, {{WXK_BACK}}, "x" + ka, 4, 4},
        // Words are the desktop's: "_" and a change of script end one,
        // Ctrl+Right goes on to the next word's end on the next line, the
        // Ctrl keys that delete words take line breaks with them.
        {"CtrlRightStopsAtAnUnderscore", "beta_gamma", 0, {Ctrl(WXK_RIGHT)}, "beta_gamma", 4, 4},
        {"CtrlRightStopsWhereKanaFollowKanji", kanji_kana, 0, {Ctrl(WXK_RIGHT)}, kanji_kana, 6, 6},
        {"CtrlRightAtALineEndGoesToTheNextWordsEnd", lines, 2, {Ctrl(WXK_RIGHT)}, lines, 7, 7},
        {"CtrlRightAfterTheLastWordGoesToTheLineEnd", "ab cd  ", 5, {Ctrl(WXK_RIGHT)}, "ab cd  ", 7, 7},
        {"CtrlLeftGoesToTheWordStartsBefore", lines, 10, {Ctrl(WXK_LEFT), Ctrl(WXK_LEFT), Ctrl(WXK_LEFT)}, lines, 0, 0},
        {"CtrlDeleteTakesTheLineBreakToTheNextWordsEnd", lines, 2, {Ctrl(WXK_DELETE)}, "ab_ef gh", 2, 2},
        {"CtrlBackspaceTakesTheLineBreakToTheWordStartBefore", lines, 5, {Ctrl(WXK_BACK)}, "cd_ef gh", 0, 0},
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

// A paste of the field's own copy of a large listing is read from the
// listing a piece at a time: the view holds no copy of its bytes.
TEST_F(TextViewTest, APasteOfItsOwnLargeCopyHoldsNoCopyOfIt)
{
    ClipboardTurn turn;
    std::string text;
    for (int i = 0; text.size() < 16 * 1024 * 1024; ++i)
        text += "  " + std::to_string(i) + "   0.123456  -1.234567   mode " + std::to_string(i % 97) + "\n";
    Show(text);
    view_->SelectAll();
    view_->Copy();
    view_->SetInsertionPointEnd();
    const std::size_t held = view_->Document().HeldBytes();
    view_->Paste();
    EXPECT_LT(view_->Document().HeldBytes(), held + 1024 * 1024);
    EXPECT_EQ(view_->Document().Size(), 2 * text.size());
    EXPECT_TRUE(Text() == text + text);
    EXPECT_EQ(view_->Caret(), 2 * text.size());
    EXPECT_TRUE(view_->IsModified());
}

// The file of the field's copy cut short before the paste: nothing goes in,
// the selection is kept, and the user is told.
TEST_F(TextViewTest, APasteOfACopyOfAFileCutShortChangesNothing)
{
    ClipboardTurn turn;
    const std::string path = dir_.Write("copied.qnd", NumberedLines(5000));
    ASSERT_TRUE(view_->LoadFile(path));
    view_->SelectAll();
    view_->Copy();
    view_->ChangeValue("kept text");
    std::filesystem::resize_file(path, 10);
    view_->SetSelection(0, 4);
    ReportRecorder rec;
    view_->Paste();
    EXPECT_EQ(Text(), "kept text");
    EXPECT_EQ(view_->GetStringSelection(), "kept");
    EXPECT_FALSE(view_->IsModified());
    EXPECT_EQ(rec.Shown(), std::vector<std::string>{"[Error] Cannot read the file " + path +
                                                    " (it is shorter than when it was opened)"});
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

// The width of text as the view's window draws it in the view's font: the
// toolkit's own measure of the whole text, no per-character sum.
double DrawnWidth(TextView* view, const wxString& text)
{
    wxClientDC dc(view);
    dc.SetFont(view->GetFont());
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!gc)
        return dc.GetTextExtent(text).x;
    double width = 0;
    double height = 0;
    gc->GetTextExtent(text, &width, &height);
    return width;
}

struct PlacesCase {
    const char* name;
    const char* face;
    std::string text;              // one line
    std::wstring drawn;            // as it shows (tabs as tabs)
    std::vector<Offset> stops;     // the places the caret may take
    // Places where the text cut draws its parts as the whole: the byte, and
    // the characters of drawn before it.
    std::vector<std::pair<Offset, std::size_t>> cuts;
    Offset after_tab = 0;          // the place after a tab (0: none)
    // Places inside a ligature: strictly between the places beside them.
    std::vector<Offset> inside;
};

void PrintTo(const PlacesCase& c, std::ostream* out) { *out << c.name; }

std::vector<PlacesCase> PlacesCases()
{
    return {
        // A letter and its combining accent are one place, wherever the
        // accent stands.
        {"CombiningAccents", "DejaVu Sans", "A\xcc\x81" "BCe\xcc\x81x", L"A\u0301BCe\u0301x", {0, 3, 4, 5, 8, 9},
         {{0, 0}, {3, 2}, {4, 3}, {5, 4}, {8, 6}, {9, 7}}, 0, {}},
        // "fi" drawn as one glyph: every place after it is where the text
        // drawn whole puts it; the place between f and i lies inside it.
        {"LigatureFi", "DejaVu Serif", "fifi fix", L"fifi fix", {0, 1, 2, 3, 4, 5, 6, 7, 8},
         {{0, 0}, {2, 2}, {4, 4}, {5, 5}, {7, 7}, {8, 8}}, 0, {1, 3, 6}},
        // Seven characters drawn before the tab (eight code points): it
        // reaches the eighth column.
        {"TabAfterAnAccent", "DejaVu Sans Mono", "abcde\xcc\x81" "f\tX", L"abcde\u0301f\tX", {0, 1, 2, 3, 4, 7, 8, 9, 10},
         {{0, 0}, {4, 4}, {7, 6}, {8, 7}}, 9, {}},
        // The line and paragraph separators show as other control
        // characters do, in the line.
        {"SeparatorsInTheLine", "DejaVu Sans", "a\xe2\x80\xa8" "b\xe2\x80\xa9" "c\x01" "d", L"a?b?c?d",
         {0, 1, 4, 5, 8, 9, 10, 11}, {{0, 0}, {1, 1}, {4, 2}, {5, 3}, {8, 4}, {9, 5}, {10, 6}, {11, 7}}, 0, {}},
    };
}

class TextViewPlaces : public TextViewTest, public ::testing::WithParamInterface<PlacesCase> {};

// The caret takes only the places between what is drawn as one, each where
// the toolkit draws it; the keys and a click at any point find the same
// places.
TEST_P(TextViewPlaces, CaretPlacesAreWhereTheTextIsDrawn)
{
    const PlacesCase& c = GetParam();
    const wxFont font = wxFontInfo(16).FaceName(c.face);
    ASSERT_TRUE(font.IsOk());
    view_->SetFont(font);
    ASSERT_EQ(view_->GetFont().GetFaceName(), c.face);
    if (!c.inside.empty()) {
        ASSERT_LT(DrawnWidth(view_, "fi") + 0.5, DrawnWidth(view_, "f") + DrawnWidth(view_, "i"))
            << c.face << " draws no fi ligature";
    }
    Show(c.text);

    std::vector<Offset> right{view_->Caret()};
    while (right.back() < view_->Document().Size()) {
        Press(view_, {WXK_RIGHT});
        right.push_back(view_->Caret());
    }
    EXPECT_EQ(right, c.stops);
    std::vector<Offset> left{view_->Caret()};
    while (left.back() > 0) {
        Press(view_, {WXK_LEFT});
        left.push_back(view_->Caret());
    }
    EXPECT_EQ(std::vector<Offset>(left.rbegin(), left.rend()), c.stops);

    const int x0 = view_->PointOf(0).x;
    for (const auto& [at, characters] : c.cuts) {
        EXPECT_NEAR(view_->PointOf(at).x - x0, DrawnWidth(view_, wxString(c.drawn.substr(0, characters))), 1.0)
            << "at byte " << at;
    }
    if (c.after_tab != 0) {
        EXPECT_NEAR(view_->PointOf(c.after_tab).x - x0, DrawnWidth(view_, wxString(8, ' ')), 1.0);
    }
    for (Offset at : c.inside) {
        EXPECT_GT(view_->PointOf(at).x, view_->PointOf(at - 1).x) << "at byte " << at;
        EXPECT_LT(view_->PointOf(at).x, view_->PointOf(at + 1).x) << "at byte " << at;
    }

    // A click anywhere on the line puts the caret at a place, the nearest.
    const int y = view_->PointOf(0).y + view_->LineHeight() / 2;
    const int x_end = view_->PointOf(view_->Document().Size()).x;
    for (int x = x0 - 3; x <= x_end + 3; ++x) {
        Mouse(view_, wxEVT_LEFT_DOWN, wxPoint(x, y));
        Mouse(view_, wxEVT_LEFT_UP, wxPoint(x, y));
        const Offset caret = view_->Caret();
        ASSERT_NE(std::find(c.stops.begin(), c.stops.end(), caret), c.stops.end()) << "a click at x " << x;
        for (Offset other : c.stops)
            ASSERT_LE(std::abs(view_->PointOf(caret).x - x), std::abs(view_->PointOf(other).x - x))
                << "a click at x " << x << " put the caret at " << caret << ", nearer is " << other;
    }
    view_->SetFocus();
    view_->SetSelection(1, 3);
    SaveScreenshot(frame_, std::string("text_view_places_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Places, TextViewPlaces, ::testing::ValuesIn(PlacesCases()),
                         [](const ::testing::TestParamInfo<PlacesCase>& info) { return std::string(info.param.name); });

// A double click selects what the desktop's field selects at the place
// nearest the pointer: inside a word the word, with the caret at its start;
// at a word's end or between words the blanks from the word before to the
// word after. Words are the toolkit's: "_" and a change of script end one,
// an accent belongs to its letter.
TEST_F(TextViewTest, DoubleClickSelectsTheWordsOfTheDesktopsField)
{
    struct Click {
        std::string text;
        Offset place; // the place nearest the pointer
        wxString selected;
        Offset caret;
    };
    const std::vector<Click> clicks = {
        {"hello world", 2, "hello", 0},
        {"hello world", 5, " ", 5}, // the right half of the "o"
        {"beta_gamma delta", 2, "beta", 0},
        {"beta_gamma delta", 7, "gamma", 5},
        {"\xe6\xbc\xa2\xe5\xad\x97\xe3\x81\x8b\xe3\x81\xaa end", 0, wxString(L"\u6f22\u5b57"), 0},
        {"say cafe\xcc\x81 now", 5, wxString(L"cafe\u0301"), 4},
        {"one, two", 3, ", ", 3},
        {"a  b", 2, "  ", 1},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.text + " at " + std::to_string(click.place));
        Show(click.text);
        Mouse(view_, wxEVT_LEFT_DOWN, view_->PointOf(click.place) + wxPoint(0, view_->LineHeight() / 2));
        Mouse(view_, wxEVT_LEFT_UP, view_->PointOf(click.place) + wxPoint(0, view_->LineHeight() / 2));
        Mouse(view_, wxEVT_LEFT_DCLICK, view_->PointOf(click.place) + wxPoint(0, view_->LineHeight() / 2));
        Mouse(view_, wxEVT_LEFT_UP, view_->PointOf(click.place) + wxPoint(0, view_->LineHeight() / 2));
        EXPECT_EQ(view_->GetStringSelection(), click.selected);
        EXPECT_EQ(view_->Caret(), click.caret);
    }
}

// A drag on from a double click goes by words: the first word and the word
// at the pointer, and all between; from a third click, by lines.
TEST_F(TextViewTest, ADragFromADoubleOrTripleClickGoesByWordsOrLines)
{
    Show("alpha beta gamma delta\nsecond line here\nthird\n");
    auto at = [&](Offset place) { return view_->PointOf(place) + wxPoint(0, view_->LineHeight() / 2); };
    // As the toolkit gives a double click: the second press only as one.
    Mouse(view_, wxEVT_LEFT_DOWN, at(8));
    Mouse(view_, wxEVT_LEFT_UP, at(8));
    Mouse(view_, wxEVT_LEFT_DCLICK, at(8));
    Mouse(view_, wxEVT_MOTION, at(13));
    EXPECT_EQ(view_->GetStringSelection(), "beta gamma");
    EXPECT_EQ(view_->Caret(), 6u);
    Mouse(view_, wxEVT_MOTION, at(2));
    EXPECT_EQ(view_->GetStringSelection(), "alpha beta");
    Mouse(view_, wxEVT_MOTION, at(26));
    EXPECT_EQ(view_->GetStringSelection(), "beta gamma delta\nsecond");
    Mouse(view_, wxEVT_LEFT_UP, at(26));
    EXPECT_EQ(view_->GetStringSelection(), "beta gamma delta\nsecond");
    // A third press right after, where the double click was: the line,
    // then the lines dragged over, without the last line break.
    Mouse(view_, wxEVT_LEFT_DOWN, at(8));
    EXPECT_EQ(view_->GetStringSelection(), "alpha beta gamma delta");
    Mouse(view_, wxEVT_MOTION, at(26));
    EXPECT_EQ(view_->GetStringSelection(), "alpha beta gamma delta\nsecond line here");
    EXPECT_EQ(view_->Caret(), 0u);
    Mouse(view_, wxEVT_LEFT_UP, at(26));
}

// The pixels of the view as it paints them (drawn apart from the screen,
// which other tests' windows may cover).
wxImage ViewPixels(TextView* view)
{
    wxBitmap bitmap(view->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        view->Draw(dc);
    }
    return bitmap.ConvertToImage();
}

// A line or paragraph separator is drawn as a control character is, inside
// its line: nothing of the line is drawn over the next.
TEST_F(TextViewTest, SeparatorsAreDrawnAsControlCharacters)
{
    view_->SetFont(wxFontInfo(14).FaceName("DejaVu Sans"));
    Show("a\x01" "b\x01" "c\nnext line\n");
    const wxImage controls = ViewPixels(view_);
    Show("a\xe2\x80\xa8" "b\xe2\x80\xa9" "c\nnext line\n");
    const wxImage separators = ViewPixels(view_);
    SaveScreenshot(frame_, "text_view_separators");
    ASSERT_TRUE(controls.IsOk());
    ASSERT_TRUE(separators.IsOk());
    ASSERT_EQ(controls.GetSize(), separators.GetSize());
    int differ = 0, inked = 0;
    for (int y = 0; y < controls.GetHeight(); ++y)
        for (int x = 0; x < controls.GetWidth(); ++x) {
            differ += controls.GetRed(x, y) != separators.GetRed(x, y) ||
                      controls.GetGreen(x, y) != separators.GetGreen(x, y) ||
                      controls.GetBlue(x, y) != separators.GetBlue(x, y);
            inked += controls.GetRed(x, y) < 128;
        }
    EXPECT_GT(inked, 50) << "the text is drawn";
    EXPECT_EQ(differ, 0) << "the separators are not drawn as the control characters";
}

// A line longer than is measured at once: the caret goes to its end with
// Ctrl+End and the view with it, a click there finds the end, the
// characters far along are where their widths put them, and the selection
// of the whole line is the line.
TEST_F(TextViewTest, ALongLineScrollsAndTakesTheCaretToItsEnd)
{
    std::string line;
    while (line.size() < 200000)
        line += "0123456789";
    Show(line + "\nshort\n");
    const double width = DrawnWidth(view_, "0123456789") / 10;
    const int x0 = view_->PointOf(0).x;
    for (Offset at : {Offset(9000), Offset(100000), Offset(123457), Offset(200000)})
        EXPECT_NEAR(view_->PointOf(at).x - x0, at * width, 1.0) << "at byte " << at;
    Press(view_, Ctrl(WXK_HOME));
    Press(view_, {WXK_END});
    EXPECT_EQ(view_->Caret(), 200000u);
    const wxPoint end = view_->PointOf(view_->Caret());
    EXPECT_GT(view_->ScrolledX(), 0);
    EXPECT_GT(end.x, 0);
    EXPECT_LT(end.x, view_->GetClientSize().x);
    EXPECT_GE(view_->GetScrollRange(wxHORIZONTAL), static_cast<int>(200000 * width));
    Mouse(view_, wxEVT_LEFT_DOWN, end + wxPoint(0, view_->LineHeight() / 2));
    Mouse(view_, wxEVT_LEFT_UP, end + wxPoint(0, view_->LineHeight() / 2));
    EXPECT_EQ(view_->Caret(), 200000u);
    Mouse(view_, wxEVT_LEFT_DOWN, end + wxPoint(-3 * static_cast<int>(width), view_->LineHeight() / 2));
    Mouse(view_, wxEVT_LEFT_UP, end + wxPoint(-3 * static_cast<int>(width), view_->LineHeight() / 2));
    EXPECT_EQ(view_->Caret(), 199997u);
    Press(view_, {WXK_END});
    Press(view_, Shift(WXK_HOME));
    EXPECT_EQ(view_->GetStringSelection(), wxString(line));
    Press(view_, Ctrl(WXK_END));
    EXPECT_EQ(view_->Caret(), view_->Document().Size());
    Press(view_, {WXK_UP});
    Press(view_, {WXK_UP});
    Press(view_, {WXK_END});
    EXPECT_EQ(view_->Caret(), 200000u);
    view_->SetFocus();
    SaveScreenshot(frame_, "text_view_long_line_end");
}

// A long line drawn before anything else measured it: only the pieces on
// the screen are measured, also at the first drawing.
TEST_F(TextViewTest, ALongLineDrawnFirstIsMeasuredOnlyWhereItShows)
{
    Show(std::string(1000000, 'a') + "\nshort\n");
    wxBitmap bitmap(view_->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        view_->Draw(dc);
    }
    EXPECT_GT(view_->MeasuredPlaces(), 0u);
    EXPECT_LT(view_->MeasuredPlaces(), 100000u);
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
