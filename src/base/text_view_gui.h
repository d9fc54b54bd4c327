// TextView: the text field of the text window. It shows a TextDocument,
// reading from the file only the lines it draws, so that a listing of
// hundreds of megabytes shows at once and costs little memory. It is
// edited as a text field is: typing, Delete and Backspace, Return, Tab,
// selection by mouse and Shift with the keys, the arrows, Home and End,
// Page Up and Down, Ctrl with Home, End and the arrows, the mouse wheel,
// and horizontal scrolling of lines that are not wrapped; cut, copy and
// paste go through the clipboard, also from the menu of a right click; a
// selection is the primary selection, which a middle click pastes where it
// points; a double click selects the word, a third click the line, and a
// drag from either goes on by words or lines; a drag held beyond the edge
// keeps scrolling. Words are where the toolkit's own field finds them. Its
// members that a text control has are named as the toolkit names them, and
// count positions as it does (in the characters of GetValue). The caret
// stands only between what is drawn as one (a letter with its accents),
// where the toolkit draws that place; of a line of many thousand characters
// only the part on the screen is measured.
#pragma once

#include "base/text_document.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class wxContextMenuEvent;
class wxDC;
class TextViewAccess;
class TextViewPrimaryOffer;
enum class SelectionKind;

class TextView : public wxWindow {
public:
    using Offset = TextDocument::Offset;

    TextView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name);
    ~TextView() override;

    // Shows the file at path, from its start, unmodified. False (errno set)
    // when it cannot be read: the field is then empty.
    bool LoadFile(const std::string& path);
    // The text was written whole to path: the field reads it from there
    // and is unmodified, with the caret, selection and scrolling kept.
    bool LoadSavedFile(const std::string& path);
    // Drops the edits: the field shows its file (or the text set) again,
    // unmodified.
    void Revert();
    const TextDocument& Document() const { return doc_; }

    wxString GetValue() const;
    void SetValue(const wxString& text) { ChangeValue(text); }
    void ChangeValue(const wxString& text);
    // Inserts text at the caret, in place of the selection.
    void WriteText(const wxString& text);
    void AppendText(const wxString& text);
    bool IsModified() const { return modified_; }
    void MarkDirty() { modified_ = true; }
    void DiscardEdits() { modified_ = false; }
    long GetInsertionPoint() const;
    void SetInsertionPoint(long pos);
    void SetInsertionPointEnd();
    long GetLastPosition() const;
    // From, to in characters; -1, -1 selects everything.
    void SetSelection(long from, long to);
    void GetSelection(long* from, long* to) const;
    wxString GetStringSelection() const;
    void SelectAll();
    void ShowPosition(long pos);
    int GetNumberOfLines() const { return static_cast<int>(doc_.LineCount()); }
    wxString GetLineText(long line) const;
    bool CanCopy() const { return caret_ != anchor_; }
    bool CanCut() const { return CanCopy(); }
    // Whether the clipboard holds text (asked of its owner).
    bool CanPaste() const;
    // The clipboard takes the selection, which other programs read from
    // the text when they ask for it; a file that can no longer be read is
    // said, and nothing goes to the clipboard (nor is cut). A paste of the
    // field's own copy is read from its text a piece at a time.
    void Cut();
    void Copy();
    void Paste();
    bool SetFont(const wxFont& font) override;
    bool AcceptsFocus() const override { return true; }

    // In bytes of the text: the caret, the other end of the selection, the
    // first line shown and the horizontal scrolling in pixels.
    Offset Caret() const { return caret_; }
    Offset Anchor() const { return anchor_; }
    std::size_t FirstVisibleLine() const { return top_line_; }
    int ScrolledX() const { return x_offset_; }
    // Where the byte at would be drawn: the top left of its character cell
    // in client coordinates (outside the client area when scrolled away).
    wxPoint PointOf(Offset at);
    // Words as the toolkit's own field finds them: whether a word starts
    // (or ends, with end) at the place at, whether the character at is
    // inside a word, and the nearest place after at (forward) or before it
    // where a word starts (ends), across lines; false when there is none.
    bool IsWordEdge(Offset at, bool end) const;
    bool InsideWord(Offset at) const;
    bool FindWordEdge(Offset at, bool end, bool forward, Offset* found) const;
    int LineHeight() const { return line_height_; }
    // The caret places measured and kept: those of the lines drawn last, of
    // a long line only the pieces drawn.
    std::size_t MeasuredPlaces() const { return laid_out_stops_; }
    // The client area as the view paints it, onto any device context.
    void Draw(wxDC& dc);

protected:
    wxSize DoGetBestSize() const override { return FromDIP(wxSize(504, 300)); }

private:
    friend class TextViewPrimary;
    friend class TextViewPrimaryOffer;
    // What assistive tools read of the field, and do with it.
    friend class TextViewAccess;

    // A line as drawn, or of a line too long to measure at once, one piece
    // of it: its characters (tabs stay tabs), the places the caret may take
    // (byte offsets: between grapheme clusters), and where they are drawn.
    struct LineLayout {
        Offset start = 0;
        Offset end = 0;
        wxString drawn;
        std::vector<Offset> stops;
        std::vector<std::size_t> index; // of each stop in drawn
        std::vector<int> x;             // of each stop, from the line's start
        std::vector<bool> clean;        // whether drawing may start at the stop
    };
    using LayoutPtr = std::shared_ptr<const LineLayout>;
    // Where the pieces of a long line start, and their x estimated from
    // the widths of their characters, found as far as they were needed.
    struct LongLine {
        Offset end = 0;
        std::vector<Offset> starts;
        std::vector<double> x;
        Offset walked = 0; // the estimate reached this byte
        double walked_x = 0;
        bool complete = false;
    };

    void ForgetMeasures();
    void DropStaleLayouts();
    // The layout of a line that is not long (measured whole); null for a
    // long line.
    LayoutPtr WholeLine(std::size_t line);
    // The pieces of a long line, found at least past the byte up_to or the
    // x up_to_x.
    LongLine& Pieces(std::size_t line, Offset up_to, double up_to_x);
    LayoutPtr LayoutPiece(std::size_t line, std::size_t piece, Offset start, Offset end, double x);
    // The piece of a line that holds the byte at (its last piece for the end).
    LayoutPtr PieceAt(std::size_t line, Offset at);
    // The piece of a line drawn at x (from the line's start).
    LayoutPtr PieceAtX(std::size_t line, int x);
    double Advance(char32_t code);
    double NextTabStop(double x);
    int XOf(Offset at);
    Offset StopNearest(std::size_t line, int x);
    // The next and previous places of the caret.
    Offset NextStop(Offset at);
    Offset PreviousStop(Offset at);
    // Where Backspace at at deletes from: the place of the caret before it,
    // or the last character alone where the toolkit's field takes that.
    Offset BackspaceStart(Offset at);
    // The start of the character drawn under point (or the end of its line).
    Offset CharacterUnder(const wxPoint& point);
    // A stretch of a line with the places between its characters and the
    // words the toolkit finds there: the whole line, or of a long line a
    // piece that starts after a blank. Its last place (end) is the line's
    // end, or the first place of the next piece, which tells it.
    struct WordStretch {
        Offset start = 0;
        Offset end = 0;
        bool line_end = true;
        std::vector<Offset> places;
        std::vector<bool> word_start;
        std::vector<bool> word_end;
    };
    // The stretch whose places hold at (not as its last, but for the line's
    // end).
    WordStretch WordsAt(Offset at) const;
    Offset StretchStart(Offset line_start, Offset line_end, std::size_t k) const;
    // The word, or the blanks between words, of a double click at the
    // place at, as the toolkit's field selects them: the caret goes to
    // *start, the other end to *end.
    void WordUnit(Offset at, Offset* start, Offset* end) const;
    // The place Ctrl+Right goes to where no word ends after at.
    Offset ForwardToLineEnd(Offset at) const;
    // A double or triple click at the place at, and a drag on from it.
    enum class Granularity { kCharacters, kWords, kLines };
    void SelectUnit(Offset at, Granularity granularity);
    void DragTo(Offset at);
    std::size_t LineAtY(int y) const;
    Offset HitTest(const wxPoint& point);
    int PageLines() const;
    int ContentWidth() const;
    int TextLeft() const;
    void TextChanged();
    void UpdateScrollbars();
    void ScrollToLine(long long line);
    void ScrollToX(int x);
    void EnsureCaretVisible() { EnsureVisible(caret_); }
    void EnsureVisible(Offset at);
    void MoveCaret(Offset to, bool extend);
    // The bytes [from, to) give way to what insert puts at to (it gives the
    // count of bytes, or false when it put nothing in: nothing changes
    // then). The caret and the other end of the selection then stand after
    // the new text (collapse), or move with the text as the toolkit's marks
    // do. False when nothing changed.
    template <class Insert>
    bool Edit(Offset from, Offset to, Insert insert, bool collapse);
    void ReplaceSelection(const std::string& bytes);
    // An edit that leaves the caret and the selection on the text about
    // them: a word deleted from the caret, an edit by an assistive tool.
    void ReplaceKeepingSelection(Offset from, Offset to, const std::string& bytes);
    Offset OffsetOfPosition(long pos) const;
    long PositionOf(Offset at) const;
    std::string SelectedBytes() const;
    bool CopyRange(Offset from, Offset to);
    bool CopySelection() { return CopyRange(std::min(caret_, anchor_), std::max(caret_, anchor_)); }
    // The text of the clipboard or of the primary selection put in place
    // of [from, to), as Edit puts it; the field's own text read from it a
    // piece at a time. False when there was nothing to put in.
    bool PasteInto(SelectionKind kind, Offset from, Offset to, bool collapse);
    // The primary selection follows the selection: held while there is one.
    void SelectionChanged();
    void DragScroll();
    void MeasureFont();
    void DrawLine(wxDC& dc, std::size_t line, int y, Offset sel_from, Offset sel_to);
    void DrawPiece(wxDC& dc, const LineLayout& layout, int y);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnFocus(wxFocusEvent& event);

    TextDocument doc_;
    Offset caret_ = 0;
    Offset anchor_ = 0;
    int preferred_x_ = -1; // kept while the caret goes up and down
    std::size_t top_line_ = 0;
    int x_offset_ = 0;
    int line_height_ = 16;
    int char_width_ = 8;
    double ascii_advance_[128] = {};
    std::unordered_map<char32_t, double> advances_;
    int widest_drawn_ = 0;
    int scrolled_width_ = 0; // the width the horizontal scroll bar knows
    bool modified_ = false;
    bool dragging_ = false;
    wxPoint drag_point_;  // where the pointer was last seen in a drag
    wxTimer drag_timer_;  // scrolls while a drag is held beyond the edge
    bool double_clicked_ = false; // the last press was a double click:
    long double_click_time_ = 0;  // when and where, for a third click
    wxPoint double_click_point_;
    Granularity granularity_ = Granularity::kCharacters; // of the drag
    Offset unit_from_ = 0; // the word or line of the click that started it
    Offset unit_to_ = 0;
    bool pasting_ = false; // while the toolkit waits for another program's text
    bool owns_primary_ = false; // through the toolkit's clipboard
    std::shared_ptr<TextViewPrimaryOffer> primary_offer_;
    unsigned version_ = 0; // changes with the text and the font
    std::map<std::pair<std::size_t, std::size_t>, LayoutPtr> layouts_; // by line and piece
    std::unordered_map<std::size_t, LongLine> long_lines_;
    std::size_t laid_out_stops_ = 0;
    unsigned layouts_version_ = 0;
    bool measured_unshown_ = false; // layouts made before the window was on screen
    std::unique_ptr<TextViewAccess> access_;
};
