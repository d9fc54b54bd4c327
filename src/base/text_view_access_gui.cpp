/*
 * Answers an assistive tool's questions about a TextView in character positions, while the view
 * and its document work in byte offsets. CharactersBefore and OffsetOf convert between the two:
 * they start from the last mark at or before the place and count on from there with CountForward.
 * An edit must call Replacing, then Replaced, around the change, so that the tool hears of the
 * characters removed and inserted and the marks after the edit are dropped. Caret and selection
 * moves are gathered and told at idle time.
 */
#include "base/text_view_access_gui.h"

#include "base/text_view_gui.h"
#include "platform/selection_offer.h"

#include <wx/event.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <climits>

namespace {

// Bytes between two marks; a count or a position reads at most this much
// past the mark before it.
constexpr TextDocument::Offset kMarkBytes = 64 * 1024;
// A character is at most 4 bytes: its decoding looks that far ahead.
constexpr TextDocument::Offset kLookAhead = 3;

// Counts the characters from at (a character boundary with count
// characters before it) up to the offset limit or until count reaches
// count_limit, as the document counts them.
void CountForward(const TextDocument& doc, TextDocument::Offset& at, std::uint64_t& count,
                  TextDocument::Offset limit, std::uint64_t count_limit)
{
    limit = std::min(limit, doc.Size());
    while (at < limit && count < count_limit) {
        const TextDocument::Offset end = std::min(limit, at + kMarkBytes);
        // The extra bytes let a character that starts before end and runs past it be decoded
        // whole. Then i goes past n, and at past limit, by up to 3 bytes, and the next block
        // starts at a character boundary.
        const std::string b = doc.Bytes(at, end + kLookAhead);
        const std::size_t n = static_cast<std::size_t>(end - at);
        std::size_t i = 0;
        while (i < n && count < count_limit) {
            char32_t code = 0;
            i += DecodeTextCharacter(b.data() + i, b.size() - i, &code);
            ++count;
        }
        at += i;
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: its top bits, 3, go into the lead byte and its low six, 29 hex,
        // into the second.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

long ToLong(std::uint64_t n) { return static_cast<long>(std::min<std::uint64_t>(n, LONG_MAX)); }

} // namespace

TextViewAccess::TextViewAccess(TextView& view) : view_(view), accessible_(&view, this)
{
    view_.Bind(wxEVT_IDLE, &TextViewAccess::OnIdle, this);
}

TextViewAccess::~TextViewAccess() { view_.Unbind(wxEVT_IDLE, &TextViewAccess::OnIdle, this); }

// ---- characters and bytes ----

void TextViewAccess::ExtendMarks(Offset offset, std::uint64_t characters)
{
    // Each round adds a mark about 64 KB further on, until either limit is reached.
    // CharactersBefore passes UINT64_MAX to be bound by the offset alone, OffsetOf the document's
    // size to be bound by the count.
    const TextDocument& doc = view_.Document();
    while (!marked_to_end_ && mark_offsets_.back() < offset && mark_characters_.back() < characters) {
        Offset at = mark_offsets_.back();
        std::uint64_t count = mark_characters_.back();
        CountForward(doc, at, count, at + kMarkBytes, UINT64_MAX);
        if (at >= doc.Size())
            marked_to_end_ = true;
        if (at > mark_offsets_.back()) {
            mark_offsets_.push_back(at);
            mark_characters_.push_back(count);
        }
    }
}

void TextViewAccess::ForgetFrom(Offset at)
{
    // A mark stays whose characters before it were decoded from bytes
    // before at.
    std::size_t keep = 1;
    // With an edit at 65540, a mark at 65536 stays (65539 < 65540); with one at 65539 it goes. The
    // mark at 0 is not tested and stays, so the searches find a mark.
    while (keep < mark_offsets_.size() && mark_offsets_[keep] + kLookAhead < at)
        ++keep;
    mark_offsets_.resize(keep);
    mark_characters_.resize(keep);
    marked_to_end_ = false;
}

long TextViewAccess::CharactersBefore(Offset at)
{
    at = std::min(at, view_.Document().Size());
    ExtendMarks(at, UINT64_MAX);
    // upper_bound gives the first mark past at, so one less is the last mark at or before it; the
    // mark at 0 makes sure there is one.
    const std::size_t i =
        static_cast<std::size_t>(std::upper_bound(mark_offsets_.begin(), mark_offsets_.end(), at) - mark_offsets_.begin()) - 1;
    Offset from = mark_offsets_[i];
    std::uint64_t count = mark_characters_[i];
    // A character that starts before at counts even if at lies inside it.
    CountForward(view_.Document(), from, count, at, UINT64_MAX);
    return ToLong(count);
}

TextViewAccess::Offset TextViewAccess::OffsetOf(long n)
{
    // A negative n counts as 0, and an n past the last character ends at the end of the text.
    const std::uint64_t wanted = static_cast<std::uint64_t>(std::max(n, 0L));
    ExtendMarks(view_.Document().Size(), wanted);
    const std::size_t i = static_cast<std::size_t>(std::upper_bound(mark_characters_.begin(), mark_characters_.end(), wanted) -
                                                   mark_characters_.begin()) -
                          1;
    Offset at = mark_offsets_[i];
    std::uint64_t count = mark_characters_[i];
    CountForward(view_.Document(), at, count, view_.Document().Size(), wanted);
    return at;
}

long TextViewAccess::CharacterCount() { return CharactersBefore(view_.Document().Size()); }

std::string TextViewAccess::TextBetween(long from, long to)
{
    const TextDocument& doc = view_.Document();
    const Offset start = OffsetOf(from);
    // A negative to means the end of the text, and a to before from gives an empty string.
    const Offset end = to < 0 ? doc.Size() : std::max(start, OffsetOf(to));
    std::string text;
    Offset at = start;
    while (at < end) {
        const Offset step_end = std::min(end, at + kMarkBytes);
        const std::string b = doc.Bytes(at, step_end + kLookAhead);
        const std::size_t n = static_cast<std::size_t>(step_end - at);
        std::size_t i = 0;
        while (i < n) {
            char32_t code = 0;
            // One code point is written for each decoding step, as CountForward counts one, so the
            // text's length in characters agrees with the positions.
            i += DecodeTextCharacter(b.data() + i, std::min(b.size(), static_cast<std::size_t>(end - at)) - i, &code);
            AppendUtf8(text, code);
        }
        at += i;
    }
    return text;
}

void TextViewAccess::LineAround(long at, long* start, long* end, long* next)
{
    const TextDocument& doc = view_.Document();
    // For "ab", LF, "cd", position 1 gives start 0, end 2 and next 3; position 4, in the last
    // line, gives 3, 5 and 5.
    const std::size_t line = doc.LineOf(OffsetOf(at));
    *start = CharactersBefore(doc.LineStart(line));
    *end = CharactersBefore(doc.LineEnd(line));
    *next = CharactersBefore(line + 1 < doc.LineCount() ? doc.LineStart(line + 1) : doc.Size());
}

bool TextViewAccess::IsWordEdge(long at, bool end) { return view_.IsWordEdge(OffsetOf(at), end); }

bool TextViewAccess::InsideWord(long at) { return view_.InsideWord(OffsetOf(at)); }

long TextViewAccess::NextWordEdge(long at, bool end, bool forward)
{
    // Places past the text's ends have none beyond them.
    if (at < 0)
        return forward ? NextWordEdge(0, end, true) : -1;
    const Offset offset = OffsetOf(at);
    if (offset >= view_.Document().Size() && forward)
        return -1;
    Offset found = 0;
    // The place at is itself left out of the search, so a tool that passes the last result back in
    // moves on to another edge.
    return view_.FindWordEdge(offset, end, forward, &found) ? CharactersBefore(found) : -1;
}

long TextViewAccess::CaretPosition() { return CharactersBefore(view_.Caret()); }

void TextViewAccess::SelectionRange(long* from, long* to)
{
    *from = CharactersBefore(std::min(view_.Caret(), view_.Anchor()));
    *to = CharactersBefore(std::max(view_.Caret(), view_.Anchor()));
}

bool TextViewAccess::CharacterBox(long at, int* x, int* y, int* width, int* height)
{
    if (at < 0 || at > CharacterCount())
        return false;
    const TextDocument& doc = view_.Document();
    const Offset offset = OffsetOf(at);
    // Each character of what is drawn as one (a letter with its accents)
    // has the box of the whole; a line end (CR, LF), and the end of the
    // text, have no width.
    const wxPoint point = view_.PointOf(offset);
    const bool drawn = offset < doc.LineEnd(doc.LineOf(offset));
    // A place inside a cluster has the x of the stop before it, and NextStop gives the stop after,
    // so each of its characters spans the same two stops.
    const int right = drawn ? view_.PointOf(view_.NextStop(offset)).x : point.x;
    const wxPoint screen = view_.ClientToScreen(point);
    *x = screen.x;
    *y = screen.y;
    *width = std::max(0, right - point.x);
    *height = view_.LineHeight();
    return true;
}

long TextViewAccess::CharacterAtPoint(int x, int y)
{
    const wxPoint point = view_.ScreenToClient(wxPoint(x, y));
    const wxSize client = view_.GetClientSize();
    if (point.x < 0 || point.y < 0 || point.x >= client.x || point.y >= client.y)
        return -1;
    // Right of a line's last character, its end; below the last line, the
    // character there.
    return CharactersBefore(view_.CharacterUnder(point));
}

std::string TextViewAccess::AccessibleName()
{
    const wxWindow* top = wxGetTopLevelParent(&view_);
    return top ? top->GetLabel().utf8_string() : std::string();
}

// ---- what a tool does ----

void TextViewAccess::SelectBytes(Offset from, Offset to)
{
    // The anchor is set first because MoveCaret, told to extend, keeps it. MoveCaret limits only
    // the caret to the text, so from must already lie within it. Clearing preferred_x_ makes the
    // next Up or Down take its column from the new caret.
    view_.anchor_ = from;
    view_.preferred_x_ = -1;
    view_.MoveCaret(to, true);
}

void TextViewAccess::SelectRange(long from, long to) { SelectBytes(OffsetOf(from), OffsetOf(to)); }

// A tool's edits leave the user's caret and selection on their text, as
// the toolkit's field does.
void TextViewAccess::ReplaceRange(long from, long to, const std::string& text)
{
    const Offset start = OffsetOf(from);
    view_.ReplaceKeepingSelection(start, std::max(start, OffsetOf(to)), text);
}

void TextViewAccess::CopyRange(long from, long to)
{
    const Offset start = OffsetOf(from);
    view_.CopyRange(start, std::max(start, OffsetOf(to)));
}

void TextViewAccess::CutRange(long from, long to)
{
    const Offset start = OffsetOf(from);
    const Offset end = std::max(start, OffsetOf(to));
    // The text is removed only once the copy has succeeded, so a failed copy loses nothing.
    if (view_.CopyRange(start, end))
        view_.ReplaceKeepingSelection(start, end, std::string());
}

void TextViewAccess::PasteAt(long at)
{
    const Offset offset = OffsetOf(at);
    view_.PasteInto(SelectionKind::kClipboard, offset, offset, false);
}

// ---- what the tools are told ----

void TextViewAccess::Replacing(Offset from, Offset to)
{
    // TextView::Edit calls TextChanged between Replacing and Replaced. This flag makes TextChanged
    // return then, so that the tool isn't told that all the text changed.
    replacing_ = true;
    removed_count_ = 0;
    if (!accessible_.InUse())
        return;
    // Counted now, while the old bytes are still in the document; they can't be counted after the
    // erase.
    removed_at_ = CharactersBefore(from);
    removed_count_ = CharactersBefore(to) - removed_at_;
}

void TextViewAccess::Replaced(Offset from, Offset inserted)
{
    replacing_ = false;
    text_changed_ = true;
    // Marks past the edit hold counts of the old text, so they go before the counting below.
    ForgetFrom(from);
    if (!accessible_.InUse())
        return;
    // Replacing the characters from 5 up to 8 by two others tells of 3 removed at 5, then 2
    // inserted at 5.
    accessible_.TextRemoved(removed_at_, removed_count_);
    const long at = CharactersBefore(from);
    accessible_.TextInserted(at, CharactersBefore(from + inserted) - at);
}

void TextViewAccess::TextChanged()
{
    if (replacing_)
        return;
    text_changed_ = true;
    ForgetFrom(0);
    accessible_.TextReplaced();
}

void TextViewAccess::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    const Offset caret = view_.Caret();
    const Offset from = std::min(caret, view_.Anchor());
    const Offset to = std::max(caret, view_.Anchor());
    const bool changed = text_changed_;
    // After an edit the caret is told even at an unchanged offset, and so is a selection that
    // isn't empty.
    const bool moved = caret != told_caret_ || changed;
    const bool reselected = from != told_from_ || to != told_to_ || (changed && from != to);
    // Recorded even with no tool in use, so that one starting later isn't told of moves made
    // before it.
    told_caret_ = caret;
    told_from_ = from;
    told_to_ = to;
    text_changed_ = false;
    if (!accessible_.InUse())
        return;
    if (moved)
        accessible_.CaretMoved(CharactersBefore(caret));
    if (reselected)
        accessible_.SelectionChanged();
}
