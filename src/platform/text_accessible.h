// What assistive tools (screen readers, magnifiers, testing tools) see of a
// window that draws its text itself: the accessible object of a text field
// (role "text", with the text and editable-text interfaces), whose answers
// come from the window. Positions count characters; texts are UTF-8.
//
// The object is made only when a tool asks for it, so that without an
// accessibility bus nothing of this runs; until then telling it of a change
// costs a look-up.
#pragma once

#include <string>

class wxWindow;
struct TextAccessibleBinding;

// The window's side: what a tool may ask and do.
class AccessibleTextSource {
public:
    virtual ~AccessibleTextSource() = default;
    // What the tool calls the field (empty: nothing of its own).
    virtual std::string AccessibleName() = 0;
    virtual long CharacterCount() = 0;
    // The characters [from, to), clamped to the text (to below 0: to its end).
    virtual std::string TextBetween(long from, long to) = 0;
    // The line that holds the character at: its first character, the
    // place before its line break (its end), and the first character of
    // the next line (the end of the text for the last line).
    virtual void LineAround(long at, long* start, long* end, long* next) = 0;
    // Words as the text field finds them: whether a word starts (or ends,
    // with end) at the place before the character at, whether the
    // character at is inside a word, and the nearest place after at
    // (forward) or before it where a word starts (ends); -1 for none.
    virtual bool IsWordEdge(long at, bool end) = 0;
    virtual bool InsideWord(long at) = 0;
    virtual long NextWordEdge(long at, bool end, bool forward) = 0;
    virtual long CaretPosition() = 0;
    // The selection, from <= to; equal when nothing is selected.
    virtual void SelectionRange(long* from, long* to) = 0;
    // The box of the character at in screen pixels (outside the window
    // when it is scrolled out of sight; each character of what is drawn as
    // one has the box of the whole; a line's end and the end of the text
    // have a box of no width); false for a place outside the text.
    virtual bool CharacterBox(long at, int* x, int* y, int* width, int* height) = 0;
    // The character drawn at the screen point x, y: right of a line's
    // last character its end, below the last line the character there;
    // -1 outside the field.
    virtual long CharacterAtPoint(int x, int y) = 0;
    // Selects [from, to) with the caret at to (from == to: only the caret).
    virtual void SelectRange(long from, long to) = 0;
    // Edits as the user's own commands do, on the characters [from, to)
    // (or at at), leaving the user's caret and selection on the text about
    // them.
    virtual void ReplaceRange(long from, long to, const std::string& text) = 0;
    virtual void CopyRange(long from, long to) = 0;
    virtual void CutRange(long from, long to) = 0;
    virtual void PasteAt(long at) = 0;
};

// Gives window the accessible object of a text field over source, from
// now until this is destroyed (before the window). A window without a
// drawing area of its own (a native control) keeps the object it had.
class TextAccessibility {
public:
    TextAccessibility(wxWindow* window, AccessibleTextSource* source);
    ~TextAccessibility();
    TextAccessibility(const TextAccessibility&) = delete;
    TextAccessibility& operator=(const TextAccessibility&) = delete;

    // Whether a tool has read the text: only then is a change worth telling.
    bool InUse() const;
    void TextInserted(long at, long count);
    void TextRemoved(long at, long count);
    // The whole text was replaced (another file, the edits dropped): told
    // as a change of what is shown, not as a removal and an insertion that
    // a tool would read whole.
    void TextReplaced();
    void CaretMoved(long at);
    void SelectionChanged();

private:
    TextAccessibleBinding* binding_ = nullptr;
};
