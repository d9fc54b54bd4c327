// TextView: the text field of the text window. It shows a TextDocument,
// reading from the file only the lines it draws, so that a listing of
// hundreds of megabytes shows at once and costs little memory. It is
// edited as a text field is: typing, Delete and Backspace, Return, Tab,
// selection by mouse and Shift with the keys, the arrows, Home and End,
// Page Up and Down, Ctrl with Home, End and the arrows, the mouse wheel,
// and horizontal scrolling of lines that are not wrapped; cut, copy and
// paste go through the clipboard. Its members that a text control has are
// named as the toolkit names them, and count positions as it does (in the
// characters of GetValue).
#pragma once

#include "base/text_document.h"

#include <wx/window.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class wxDC;
class TextViewAccess;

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
    bool CanPaste() const { return true; }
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
    int LineHeight() const { return line_height_; }

protected:
    wxSize DoGetBestSize() const override { return FromDIP(wxSize(504, 300)); }

private:
    // What assistive tools read of the field, and do with it.
    friend class TextViewAccess;

    // A line as drawn: its text with tabs expanded, the places the caret
    // may take (byte offsets), and their x.
    struct LineLayout {
        Offset start = 0;
        Offset end = 0;
        wxString drawn;
        std::vector<Offset> stops;
        std::vector<std::size_t> index; // of each stop in drawn
        std::vector<int> x;
    };

    const LineLayout& Layout(std::size_t line);
    int XOf(const LineLayout& layout, Offset at) const;
    Offset StopNearest(const LineLayout& layout, int x) const;
    Offset HitTest(const wxPoint& point);
    int PageLines() const;
    int ContentWidth() const;
    int TextLeft() const;
    void TextChanged();
    void UpdateScrollbars();
    void ScrollToLine(long long line);
    void ScrollToX(int x);
    void EnsureCaretVisible();
    void MoveCaret(Offset to, bool extend);
    void ReplaceSelection(const std::string& bytes);
    void DeleteRange(Offset from, Offset to);
    Offset WordStart(Offset at) const;
    Offset WordEnd(Offset at) const;
    Offset OffsetOfPosition(long pos) const;
    long PositionOf(Offset at) const;
    std::string SelectedBytes() const;
    void MeasureFont();
    void DrawLine(wxDC& dc, std::size_t line, int y, Offset sel_from, Offset sel_to);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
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
    int widest_drawn_ = 0;
    int scrolled_width_ = 0; // the width the horizontal scroll bar knows
    bool modified_ = false;
    bool dragging_ = false;
    unsigned version_ = 0; // changes with the text and the font
    std::unordered_map<std::size_t, LineLayout> layouts_;
    unsigned layouts_version_ = 0;
    std::unique_ptr<TextViewAccess> access_;
};
