// Text offered to other programs as the clipboard or the primary selection
// of the X display, read a piece at a time while a program takes it: the
// offer holds no copy of the whole text, a large text goes in pieces
// (the X selection's incremental transfer), and the program's windows
// answer between them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// One reading of the offered text, from its start, as UTF-8.
class OfferedReading {
public:
    virtual ~OfferedReading() = default;
    // Appends the next whole characters, about max bytes of them, to out;
    // true with nothing appended at the end. False when the text can no
    // longer be read (the reading says why to the user).
    virtual bool Next(std::size_t max, std::string* out) = 0;
};

class OfferedText {
public:
    virtual ~OfferedText() = default;
    // A reading for one request; null when there is no text to give (the
    // offer says why, where there is a reason).
    virtual std::unique_ptr<OfferedReading> Read() = 0;
};

enum class SelectionKind { kClipboard, kPrimary };

// The selection becomes text's, in place of whatever held it; false where
// the display is not served here (not X) or the server refused, and the
// caller falls back on the toolkit's clipboard.
bool OfferSelection(SelectionKind kind, std::shared_ptr<OfferedText> text);
// The text this program offers as the selection, or null when another
// program (or the toolkit's clipboard) has taken it since.
std::shared_ptr<OfferedText> OfferedSelection(SelectionKind kind);
// Gives the selection up, if it is still text's: no program holds it then.
void WithdrawSelection(SelectionKind kind, const OfferedText* text);

// The text another program offers as the selection, taken as the toolkit's
// own text fields take it (UTF-8, text/plain in its charset, or a Latin-1
// string); false when it offers none.
bool ReadSelectionText(SelectionKind kind, std::string* utf8);
// Whether the selection offers text that ReadSelectionText takes.
bool SelectionOffersText(SelectionKind kind);
