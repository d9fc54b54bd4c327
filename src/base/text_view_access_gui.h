// What assistive tools read of a text window's field (TextView): its text,
// character count, caret and selection, and where a character is drawn
// (and which is drawn at a point), counted in characters as the view
// counts them, without reading the listing whole for a count or a
// position (marks every 64 KB remember the characters before them); and
// the view's changes told to the tools that read it.
#pragma once

#include "base/text_document.h"
#include "platform/text_accessible.h"

#include <cstdint>
#include <string>
#include <vector>

class TextView;
class wxIdleEvent;

class TextViewAccess final : public AccessibleTextSource {
public:
    using Offset = TextDocument::Offset;

    explicit TextViewAccess(TextView& view);
    ~TextViewAccess() override;
    TextViewAccess(const TextViewAccess&) = delete;
    TextViewAccess& operator=(const TextViewAccess&) = delete;

    // The view replaces the bytes [from, to), then has replaced them by
    // inserted bytes.
    void Replacing(Offset from, Offset to);
    void Replaced(Offset from, Offset inserted);
    // The text changed otherwise (all of it) or only as it is drawn.
    void TextChanged();

    std::string AccessibleName() override;
    long CharacterCount() override;
    std::string TextBetween(long from, long to) override;
    void LineAround(long at, long* start, long* end, long* next) override;
    bool IsWordEdge(long at, bool end) override;
    bool InsideWord(long at) override;
    long NextWordEdge(long at, bool end, bool forward) override;
    long CaretPosition() override;
    void SelectionRange(long* from, long* to) override;
    bool CharacterBox(long at, int* x, int* y, int* width, int* height) override;
    long CharacterAtPoint(int x, int y) override;
    void SelectRange(long from, long to) override;
    void ReplaceRange(long from, long to, const std::string& text) override;
    void CopyRange(long from, long to) override;
    void CutRange(long from, long to) override;
    void PasteAt(long at) override;

private:
    long CharactersBefore(Offset at);
    Offset OffsetOf(long n);
    void ExtendMarks(Offset offset, std::uint64_t characters);
    void ForgetFrom(Offset at);
    void SelectBytes(Offset from, Offset to);
    void OnIdle(wxIdleEvent& event);

    TextView& view_;
    // Character boundaries, each with the characters before it, valid
    // from the start of the text on; marked_to_end_ once the last is at
    // the end.
    std::vector<Offset> mark_offsets_{0};
    std::vector<std::uint64_t> mark_characters_{0};
    bool marked_to_end_ = false;
    // An edit under way, with what it removes.
    bool replacing_ = false;
    long removed_at_ = 0;
    long removed_count_ = 0;
    // What the tools were last told.
    Offset told_caret_ = 0;
    Offset told_from_ = 0;
    Offset told_to_ = 0;
    bool text_changed_ = false;
    TextAccessibility accessible_;
};
