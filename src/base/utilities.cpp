/*
 * Reads text lines and formatted values tolerantly, trims and splits text, takes paths apart,
 * writes files by replacement, and does small matrix, rounding, colour and font arithmetic.
 * ReadTextLine takes a file byte by byte and leans on ReadByteOrderMark, ReadEndOfFileBytes and
 * DropPageBreaks; the first two look ahead and then reposition the file. The two scanners cut a
 * format into pieces of one conversion each, WidenFloat and BuildConversion fit a piece to its
 * ScanTarget, and fscanf or sscanf then reads it. The matrix functions share one storage order, by
 * columns. No function keeps state between calls: progress through a file lies in its position
 * alone.
 */
#include "base/utilities.h"

#include "base/app_globals.h"
#include "base/report.h"
#include "platform/file_replacement.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

// ---------------------------------------------------------------------------
// Text lines
// ---------------------------------------------------------------------------

bool ReadByteOrderMark(FILE* file, int c)
{
    // A position of 1 means that c was the very first byte, so the same three bytes further on in
    // a file stay text. A stream that cannot tell its position fails this test too and reads
    // without mark detection.
    if (c != 0xEF || std::ftell(file) != 1)
        return false;
    // Up to two more bytes are read here, while only one ungetc is guaranteed to work, so a
    // mismatch is undone by seeking back to offset 1.
    const int second = std::fgetc(file);
    if (second == 0xBB && std::fgetc(file) == 0xBF)
        return true;
    // Not a mark: the file goes back to the character after c.
    std::fseek(file, 1, SEEK_SET);
    return false;
}

void SkipByteOrderMark(FILE* file)
{
    // Anywhere but at offset 0 this does nothing, so a caller may run it before each of several
    // reads from the same file.
    if (!file || std::ftell(file) != 0)
        return;
    const int c = std::fgetc(file);
    if (c != EOF && !ReadByteOrderMark(file, c))
        std::ungetc(c, file);
}

bool ReadEndOfFileBytes(FILE* file, int c, std::string& run)
{
    // run tells the caller what was consumed: it is empty when c is an ordinary byte or when the
    // file ends here, and otherwise holds c and the SUB and NUL bytes after it.
    run.clear();
    if (!IsEndOfFileByte(c))
        return false;
    // The position just after c, so c itself lies at after - 1. It is taken before the look-ahead
    // moves the file.
    const long after = std::ftell(file);
    run.push_back(static_cast<char>(c));
    int next = std::fgetc(file);
    for (; next != EOF && IsEndOfFileByte(next); next = std::fgetc(file))
        run.push_back(static_cast<char>(next));
    if (next == EOF) {
        run.clear();
        // The seek also clears the stream's end-of-file state, so a later read meets c again and
        // comes to the same answer. When ftell failed (-1) the file stays at its end.
        if (after > 0)
            std::fseek(file, after - 1, SEEK_SET);
        return true;
    }
    // With next pushed back, the file stands right after the run; ReadTextLine counts back from
    // that position when a bounded line cannot take the whole run.
    std::ungetc(next, file);
    return false;
}

namespace {

// Whether the next character of file starts a line: the file stands at its
// start or after a line end (not inside a line that an earlier bounded read
// cut).
bool AtLineStart(FILE* file)
{
    // Steps back one byte and reads it again, which leaves the file where it stood. A failed ftell
    // or seek counts as a line start.
    const long at = std::ftell(file);
    if (at <= 0 || std::fseek(file, at - 1, SEEK_SET) != 0)
        return true;
    const int before = std::fgetc(file);
    return before == '\n' || before == '\r';
}

} // namespace

bool ReadTextLine(std::string& line, FILE* file, std::size_t max_chars)
{
    line.clear();
    if (!file)
        return false;
    // Only a bounded read may stop inside a line.
    const bool starts_line = max_chars == 0 || AtLineStart(file);
    // Turns true with the first byte that is neither a byte-order mark nor the end of the file. It
    // tells an empty line, which is returned, from the end of the file, which gives false.
    bool any = false;
    for (;;) {
        // One place is reserved as for a terminator. With max_chars 5, "abcd" and a line feed come
        // as "abcd" without a line feed, and the next call returns the line feed alone. Since the
        // end of the line has not been seen, DropPageBreaks is told that the line is not whole and
        // removes just a leading run.
        if (max_chars > 0 && line.size() + 1 >= max_chars) {
            // No room for more: the rest comes with the next call.
            if (starts_line)
                DropPageBreaks(line, false);
            return true;
        }
        int c = std::fgetc(file);
        // any stays false after a mark, so a file that holds nothing but the mark reads as empty.
        if (!any && ReadByteOrderMark(file, c))
            continue;
        std::string run;
        // EOF is tested first, and the look-ahead runs only for a SUB or a NUL. If it finds the
        // end of the file after some text, the line is finished normally and the next call returns
        // false from the same position.
        if (c == EOF || (IsEndOfFileByte(c) && ReadEndOfFileBytes(file, c, run))) {
            if (!any)
                return false;
            break;
        }
        any = true;
        if (!run.empty()) {
            // Text after all: the bytes are the line's, as far as a bounded
            // read takes them.
            const std::size_t room = max_chars > 0 ? max_chars - 1 - line.size() : run.size();
            // The check at the top of the loop leaves room for at least one byte, so the loop
            // advances. With max_chars 5, "ab" in line and a run of four NULs, room is 2: two NULs
            // are taken and the file goes back by two for the next call.
            if (run.size() > room) {
                std::fseek(file, std::ftell(file) - static_cast<long>(run.size() - room), SEEK_SET);
                run.resize(room);
            }
            line += run;
            continue;
        }
        LineEnds ends;
        // ends is new for each byte, so pairing rests on the one byte read ahead. CR LF is
        // swallowed whole, while in LF LF the second byte is pushed back and becomes an empty line
        // of its own.
        if (ends.Starts(c)) {
            // LF CR and CR LF are one line end each.
            const int next = std::fgetc(file);
            if (!ends.Closes(next) && next != EOF)
                std::ungetc(next, file);
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    // The last line gets its line feed even when the file ends without one, so callers can rely on
    // it in unbounded reads.
    line.push_back('\n');
    if (starts_line)
        DropPageBreaks(line, true);
    return true;
}

bool WriteFileWhole(const std::string& path, const std::function<void(FILE*)>& write,
                    const std::string& open_failure, const std::string& write_failure)
{
    FileReplacement replacement(path);
    FILE* file = replacement.Stream();
    if (!file) {
        ShowError(replacement.Failure(open_failure));
        return false;
    }
    // write returns nothing, so the result of Place is what decides between success and
    // write_failure here. The callback must leave the stream open, as replacement still works with
    // it afterwards.
    write(file);
    if (!replacement.Place()) {
        ShowError(replacement.Failure(write_failure));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Tolerant formatted reading
// ---------------------------------------------------------------------------

namespace {

// A conversion split into "%", its flags/width, its length and letter, and
// the literal text after it.
struct Conversion {
    bool suppress = false;
    // -1 stands for a conversion without a width.
    long width = -1;
    std::string length;   // "l", "h", "ll" ...
    char letter = 0;
    std::string set;      // for "%[...]": the bracket text including brackets
    std::string tail;     // literal text after the letter
};

// Takes a piece apart from left to right: "%5lf mm" gives width 5, length "l", letter 'f' and tail
// " mm". Returns false when the letter is absent or a bracket set is not closed; out may then be
// partly filled, so callers must not use it.
bool ParseConversion(const std::string& piece, Conversion& out)
{
    // piece starts with '%'
    std::size_t i = 1;
    if (i < piece.size() && piece[i] == '*') {
        out.suppress = true;
        ++i;
    }
    if (i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i]))) {
        out.width = 0;
        while (i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])))
            out.width = out.width * 10 + (piece[i++] - '0');
    }
    while (i < piece.size() && (piece[i] == 'l' || piece[i] == 'h' || piece[i] == 'L'))
        out.length.push_back(piece[i++]);
    if (i >= piece.size())
        return false;
    out.letter = piece[i++];
    if (out.letter == '[') {
        std::size_t start = i - 1;
        // A ']' directly after "[" or "[^" belongs to the set and does not close it, as in scanf:
        // "%[^]x]" gives the set "[^]x]".
        if (i < piece.size() && piece[i] == '^')
            ++i;
        if (i < piece.size() && piece[i] == ']')
            ++i;
        while (i < piece.size() && piece[i] != ']')
            ++i;
        if (i >= piece.size())
            return false;
        ++i;
        out.set = piece.substr(start, i - start);
    }
    out.tail = piece.substr(i);
    return true;
}

// Every "%f" (also "%5f") of a conversion reads a double.
std::string WidenFloat(const std::string& piece)
{
    // scanf takes "%f" as a float*, but the targets hold a double*, so the length "l" is put in:
    // "%5f," becomes "%5lf,". A piece that already has a length, or cannot be parsed, passes
    // unchanged and is judged by BuildConversion.
    Conversion conv;
    if (!ParseConversion(piece, conv))
        return piece;
    if ((conv.letter == 'f' || conv.letter == 'e' || conv.letter == 'g' || conv.letter == 'E' || conv.letter == 'G')
        && conv.length.empty()) {
        std::string out = "%";
        if (conv.suppress)
            out += '*';
        if (conv.width >= 0)
            out += std::to_string(conv.width);
        out += "l";
        out += conv.letter;
        out += conv.tail;
        return out;
    }
    return piece;
}

bool IsStringLetter(char c) { return c == 's' || c == '['; }
bool IsIntLetter(char c) { return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'o'; }
bool IsFloatLetter(char c) { return c == 'f' || c == 'e' || c == 'g' || c == 'E' || c == 'G' || c == 'a'; }

// Builds the scanf conversion for one target, with a width that keeps a
// string inside its buffer. Returns false when conversion and target do not
// go together.
bool BuildConversion(const std::string& piece, const ScanTarget& target, std::string& out, std::size_t& buffer_size)
{
    // A suppressed conversion stores nothing and is not counted by scanf, which would break the
    // rule of one item for each target, so it is refused.
    Conversion conv;
    if (!ParseConversion(piece, conv) || conv.suppress)
        return false;
    // buffer_size 0 tells the caller to let scanf write straight into the target; a larger value
    // asks for a character buffer of that size.
    buffer_size = 0;
    out = "%";
    // scanf writes through an untyped pointer, so letter and length must match the target's type
    // exactly. "%d" into a long or "%ld" into an int is refused here, since either would store the
    // wrong number of bytes.
    switch (target.kind) {
    case ScanTarget::Kind::Int:
        if (!IsIntLetter(conv.letter) || !conv.length.empty())
            return false;
        break;
    case ScanTarget::Kind::Long:
        if (!IsIntLetter(conv.letter) || conv.length != "l")
            return false;
        break;
    case ScanTarget::Kind::Double:
        if (!IsFloatLetter(conv.letter) || conv.length != "l")
            return false;
        break;
    case ScanTarget::Kind::String:
    case ScanTarget::Kind::Chars: {
        if (!IsStringLetter(conv.letter) || !conv.length.empty())
            return false;
        std::size_t room = target.kind == ScanTarget::Kind::String ? 4096 : target.capacity;
        // A buffer of one byte has room for the terminator alone, and scanf has no field width of
        // 0 to express that.
        if (room < 2)
            return false;
        std::size_t width = room - 1;
        // The smaller width wins: "%10s" into a char[8] becomes "%7s" with a buffer of 8, and
        // "%3s" into the same array stays "%3s" with a buffer of 4.
        if (conv.width > 0 && static_cast<std::size_t>(conv.width) < width)
            width = static_cast<std::size_t>(conv.width);
        buffer_size = width + 1;
        out += std::to_string(width);
        out += conv.letter == '[' ? conv.set : std::string("s");
        out += conv.tail;
        return true;
    }
    }
    if (conv.width >= 0)
        out += std::to_string(conv.width);
    out += conv.length;
    out += conv.letter;
    out += conv.tail;
    return true;
}

// Stores a string read into buffer into the target.
void StoreString(const ScanTarget& target, const char* buffer)
{
    // Both branches treat buffer as a C string, so a NUL among the characters read ends the stored
    // text.
    if (target.kind == ScanTarget::Kind::String)
        *static_cast<std::string*>(target.ptr) = buffer;
    else
        std::snprintf(static_cast<char*>(target.ptr), target.capacity, "%s", buffer);
}

// One conversion from the file; true when an item was read.
bool ScanOneFromFile(FILE* file, const std::string& piece, const ScanTarget& target)
{
    std::string conversion;
    std::size_t buffer_size = 0;
    if (!target.ptr || !BuildConversion(piece, target, conversion, buffer_size))
        return false;
    if (buffer_size > 0) {
        std::vector<char> buffer(buffer_size, '\0');
        // The string goes through a buffer first, so a failed read leaves the target as it was.
        // scanf counts items and not literal text: a tail that does not match still gives 1, and
        // the character that differs stays in the file.
        if (std::fscanf(file, conversion.c_str(), buffer.data()) != 1)
            return false;
        StoreString(target, buffer.data());
        return true;
    }
    return std::fscanf(file, conversion.c_str(), target.ptr) == 1;
}

// One conversion from text at position; used counts the characters taken.
bool ScanOneFromText(const char* text, const std::string& piece, const ScanTarget& target, int& used)
{
    std::string conversion;
    std::size_t buffer_size = 0;
    used = 0;
    if (!target.ptr || !BuildConversion(piece, target, conversion, buffer_size))
        return false;
    // "%n" stands after the tail, so used covers the literal text too: "%d," on "12, 7" gives 3.
    // scanf does not count "%n" as an item, so success is still a result of 1.
    conversion += "%n";
    if (buffer_size > 0) {
        std::vector<char> buffer(buffer_size, '\0');
        if (std::sscanf(text, conversion.c_str(), buffer.data(), &used) != 1)
            return false;
        StoreString(target, buffer.data());
        return true;
    }
    return std::sscanf(text, conversion.c_str(), target.ptr, &used) == 1;
}

} // namespace

int ScanFileTargets(FILE* file, const std::string& format, const ScanTarget* targets, std::size_t count)
{
    if (!file)
        return -1;
    SkipByteOrderMark(file);
    // Split at '%'; text before the first '%' is literal text to match.
    std::vector<std::string> pieces;
    std::size_t first = format.find('%');
    // Without a '%' first is npos and the whole format becomes literal text, which is matched
    // before 0 is returned.
    std::string lead = format.substr(0, first);
    TrimBlanks(lead, true, true);
    if (!lead.empty()) {
        // Match the literal text word for word, skipping white space.
        if (std::fscanf(file, " ") < 0)
            return -1;
        // A blank in the literal text matches any amount of white space, none included: "x ="
        // accepts "x=" as well as "x   =". Other characters must agree exactly, and the first that
        // differs is pushed back.
        for (char ch : lead) {
            if (IsBlankChar(ch)) {
                std::fscanf(file, " ");
                continue;
            }
            int c = std::fgetc(file);
            if (c != static_cast<unsigned char>(ch)) {
                if (c != EOF)
                    std::ungetc(c, file);
                return -1;
            }
        }
    }
    if (first == std::string::npos)
        return 0;
    std::size_t pos = first + 1;
    while (pos <= format.size()) {
        std::size_t next = format.find('%', pos);
        std::string piece = format.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        std::size_t start = 0;
        // White space after a '%' is dropped, but that at the end of a piece stays as its tail.
        // "%f %f" gives "%lf " and "%lf"; the trailing blank makes fscanf skip white space after
        // the number, line ends included.
        while (start < piece.size() && IsBlankChar(piece[start]))
            ++start;
        piece.erase(0, start);
        if (!piece.empty())
            pieces.push_back(WidenFloat("%" + piece));
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    int read = 0;
    std::size_t address = 0;
    for (const std::string& piece : pieces) {
        // Running out of targets is treated like a failed read. Values read before the failure
        // stay stored, so the caller must go by the count: -1 for none, 2 when the third of three
        // fails.
        if (address >= count || !ScanOneFromFile(file, piece, targets[address]))
            return read == 0 ? -1 : read;
        ++read;
        ++address;
    }
    return read;
}

int ScanStringTargets(const std::string& text, const std::string& format, const ScanTarget* targets, std::size_t count)
{
    std::vector<std::string> pieces;
    std::string current;
    // Blanks and '%' both end a piece and each piece gets its '%' back, so "%d%n%s" and "%d %n %s"
    // give the same three pieces.
    for (char ch : format) {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '%') {
            if (!current.empty())
                pieces.push_back(WidenFloat("%" + current));
            current.clear();
        } else {
            current.push_back(ch);
        }
    }
    if (!current.empty())
        pieces.push_back(WidenFloat("%" + current));

    int read = 0;
    int consumed = 0;
    std::size_t address = 0;
    for (const std::string& piece : pieces) {
        if (address >= count)
            break;
        const ScanTarget& target = targets[address];
        // Uses up an address without reading text. With "12 abc" and "%d%n%s", the int receives 2,
        // the string "abc", and the function returns 2.
        if (piece == "%n") {
            if (target.kind != ScanTarget::Kind::Int || !target.ptr)
                break;
            *static_cast<int*>(target.ptr) = consumed;
            ++address;
            continue;
        }
        int used = 0;
        // Keeps the pointer within text; consumed may equal its size, which points at the
        // terminator, and the conversion then finds no input.
        if (static_cast<std::size_t>(consumed) > text.size()
            || !ScanOneFromText(text.c_str() + consumed, piece, target, used))
            break;
        consumed += used;
        ++read;
        ++address;
    }
    return read;
}

// ---------------------------------------------------------------------------
// Blanks and paths
// ---------------------------------------------------------------------------

double LeadingNumber(const char* text)
{
    if (!text)
        return 0.0;
    // strtod also accepts "inf" and "nan" and gives an infinity for a number too large, such as
    // "1e999". These become 0, so callers need not test for them.
    const double value = std::strtod(text, nullptr);
    return std::isfinite(value) ? value : 0.0;
}

std::string FormatString(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args while it measures, so the second pass needs its own copy.
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        // The extra character is room for the terminator that vsnprintf writes; the last resize
        // takes it off again. An empty result or a format error skips this block and gives an
        // empty string.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&text[0], text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

bool IsBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsFieldSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsControlCharacter(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for values below 0x20.
    // The cast keeps the bytes of UTF-8 letters from counting as control characters.
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x20 && !IsFieldSeparator(c)) || u == 0x7f;
}

bool HoldsControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

bool IsPageBreakChar(char c) { return c == '\f' || c == '\v'; }

bool IsPageBreak(const std::string& word)
{
    // An empty word is ruled out explicitly, because all_of is true for an empty range.
    return !word.empty() && std::all_of(word.begin(), word.end(), IsPageBreakChar);
}

// An empty string counts as blank.
bool IsBlankLine(const std::string& line) { return std::all_of(line.begin(), line.end(), IsBlankChar); }

void DropPageBreaks(std::string& line, bool whole)
{
    std::size_t run = 0;
    while (run < line.size() && IsPageBreakChar(line[run]))
        ++run;
    line.erase(0, run);
    // Page breaks inside a line go only when nothing else stands in it: a line of blank, form
    // feed, blank becomes two blanks, while a form feed after a number stays and can still be
    // refused as a control character.
    if (whole && IsBlankLine(line))
        line.erase(std::remove_if(line.begin(), line.end(), IsPageBreakChar), line.end());
}

std::size_t NextFieldStart(const std::string& text, std::size_t at, bool (*separates)(char))
{
    // Each pass skips separators, then looks at the run of page breaks that follows. In "a \f b"
    // from index 1, the form feed at 2 stands alone, so the search goes on from 3 and returns 4;
    // in "\f5" it touches the 5, so 0 is returned. A lone run at the end of text leads to
    // text.size().
    for (;;) {
        while (at < text.size() && separates(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && IsPageBreakChar(text[end]))
            ++end;
        // Form feeds that touch a field are part of it.
        if (end == at || (end < text.size() && !separates(text[end])))
            return at;
        at = end;
    }
}

std::size_t FieldEnd(const std::string& text, std::size_t at, bool (*separates)(char))
{
    while (at < text.size() && !separates(text[at]))
        ++at;
    return at;
}

std::string VisibleText(const std::string& text)
{
    static const char* const kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes above 0x7F pass unchanged, so UTF-8 text stays readable. What reaches the else
        // branch is DEL or below 0x20, which keeps the index within the 32 names.
        if (c == '\n' || c == '\t' || (u >= 0x20 && u != 0x7f))
            shown.push_back(c);
        else
            shown += std::string("<") + (u == 0x7f ? "DEL" : kNames[u]) + ">";
    }
    return shown;
}

void RemoveControlCharacters(std::string& text)
{
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) {
                                  // Unlike IsControlCharacter, this test spares form feeds and
                                  // vertical tabs, because IsBlankChar counts them as white space.
                                  const unsigned char u = static_cast<unsigned char>(c);
                                  return (u < 0x20 && !IsBlankChar(c)) || u == 0x7f;
                              }),
               text.end());
}

void TrimBlanks(std::string& text, bool leading, bool trailing, bool all)
{
    // all takes precedence: leading and trailing are not looked at.
    if (all) {
        std::string kept;
        for (char c : text)
            if (!IsBlankChar(c))
                kept.push_back(c);
        text.swap(kept);
        return;
    }
    if (leading) {
        std::size_t start = 0;
        while (start < text.size() && IsBlankChar(text[start]))
            ++start;
        text.erase(0, start);
    }
    if (trailing) {
        std::size_t end = text.size();
        while (end > 0 && IsBlankChar(text[end - 1]))
            --end;
        text.resize(end);
    }
}

void TrimSeparators(std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && IsFieldSeparator(text[first]))
        ++first;
    // Stopping at first keeps the length from going negative: for a text of two blanks both ends
    // are 2 and the result is empty.
    std::size_t last = text.size();
    while (last > first && IsFieldSeparator(text[last - 1]))
        --last;
    text = text.substr(first, last - first);
}

void TrimBlanks(char* text, bool leading, bool trailing, bool all, std::size_t size)
{
    if (!text)
        return;
    if (size == 0)
        size = 64;
    std::size_t full = std::strlen(text);
    std::size_t length = full < size ? full : size;
    // Only the examined part is trimmed; what lies beyond it moves left with
    // the removed characters, and trailing blanks count only when the end of
    // the text lies inside the examined part.
    std::string examined(text, length);
    // With size 4, "ab  cd" splits into "ab  " and "cd"; the two blanks stand inside the text, so
    // trailing leaves them alone.
    std::string rest(text + length, full - length);
    TrimBlanks(examined, leading, trailing && rest.empty(), all);
    std::string result = examined + rest;
    // The text only shrinks, so it fits where it was.
    std::memcpy(text, result.c_str(), result.size() + 1);
}

std::string ProgramFilePath(const std::string& name) { return program_folder + "/" + name; }

std::string ReplaceFileExtension(std::string& path, const std::string& extension)
{
    std::string out = path;
    TrimBlanks(out, true, true);
    std::size_t point = std::string::npos;
    // Searches backwards from the end and stops before index 0, so ".profile" has no extension.
    // With ".qnd", "data.txt" gives "data.qnd" and path stays as it is; "run.v2/data" meets the
    // '/' before any point, gives "run.v2/data.qnd" and path is changed to that.
    for (std::size_t i = out.size(); i-- > 1;) {
        char c = out[i];
        if (c == '/' || c == '\\' || c == ':')
            break;
        if (c == '.') {
            point = i;
            break;
        }
    }
    if (point != std::string::npos) {
        out.resize(point);
        out += extension;
        return out;
    }
    out += extension;
    path = out;
    return out;
}

std::string FileNamePart(const std::string& path)
{
    std::size_t cut = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty name.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderPart(const std::string& path)
{
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool CheckPathLength(const std::string& path, const std::string& what)
{
    if (path.size() <= kMaxPathLength)
        return true;
    // The message quotes the first 200 characters, so that an overlong path does not fill it.
    ShowError(what + ": the path is too long (" + std::to_string(path.size()) + " characters, at most "
              + std::to_string(kMaxPathLength) + ") - not used:\n" + path.substr(0, 200) + "...");
    return false;
}

// ---------------------------------------------------------------------------
// Messages, beeps, date and time
// ---------------------------------------------------------------------------

void WarnLimitReached(int value, const std::string& name)
{
    BeepInfo();
    ShowMessage("Limit reached for " + name + ": " + std::to_string(value), "Warning");
}

int FirstVisibleRowFor(int row) { return row < 2 ? 0 : row - 2; }

void BeepInfo()
{
    if (beeps_enabled)
        ReportBell();
}

void BeepDefault()
{
    if (beeps_enabled)
        ReportBell();
}

void GetDateTimeStrings(std::string& time_text, std::string& date_text)
{
    // Both texts come from one reading of the clock, so a call around midnight cannot pair the
    // time of one day with the date of the next.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    time_text = buffer;
    std::strftime(buffer, sizeof buffer, "%m/%d/%y", &local);
    date_text = buffer;
}

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

void InvertMatrix(double* a, int n, double& determinant, int* row_work, int* column_work)
{
    // Rows and columns counted from 0 here; element (r, c) at n*c + r.
    auto at = [a, n](int r, int c) -> double& { return a[static_cast<std::size_t>(n) * c + r]; };
    determinant = 1.0;
    for (int k = 0; k < n; ++k) {
        // Looks for the largest element in the part not yet reduced, rows and columns from k on.
        // row_work and column_work record where it was found, for undoing the exchanges at the
        // end.
        double pivot = at(k, k);
        row_work[k] = k;
        column_work[k] = k;
        for (int j = k; j < n; ++j)
            for (int i = k; i < n; ++i)
                if (std::fabs(at(i, j)) > std::fabs(pivot)) {
                    pivot = at(i, j);
                    row_work[k] = i;
                    column_work[k] = j;
                }
        int i = row_work[k];
        // One of the two rows is negated as they change places, and the column exchange below does
        // the same. Such an exchange leaves the determinant unchanged, so it is simply the product
        // of the pivots: diag(2, 4) takes pivot 4, then 2, and gives 8.
        if (i > k)
            for (int j = 0; j < n; ++j) {
                double hold = -at(k, j);
                at(k, j) = at(i, j);
                at(i, j) = hold;
            }
        int j = column_work[k];
        if (j > k)
            for (int r = 0; r < n; ++r) {
                double hold = -at(r, k);
                at(r, k) = at(r, j);
                at(r, j) = hold;
            }
        double magnitude = std::fabs(pivot);
        // Written with a negation so that a NaN pivot is caught as well, since each comparison
        // with NaN is false.
        if (!(magnitude >= 1e-20) || magnitude > 1e30) {
            determinant = 0.0;
            return;
        }
        // Column k now holds the negated multipliers, which is why the elimination below adds. Row
        // k must stay undivided until that is done, as its old values are used there.
        for (int r = 0; r < n; ++r)
            if (r != k)
                at(r, k) /= -pivot;
        for (int r = 0; r < n; ++r) {
            if (r == k)
                continue;
            double factor = at(r, k);
            for (int c = 0; c < n; ++c)
                if (c != k)
                    at(r, c) += factor * at(k, c);
        }
        // Row k is scaled last; with 1 / pivot on the diagonal, the inverse builds up in the place
        // of the matrix and needs no second one.
        for (int c = 0; c < n; ++c)
            if (c != k)
                at(k, c) /= pivot;
        determinant *= pivot;
        at(k, k) = 1.0 / pivot;
    }
    // Exchanges are undone in reverse order. The last step had a single element to choose from and
    // exchanged nothing, so this starts at n - 2.
    for (int k = n - 2; k >= 0; --k) {
        // In the inverse, rows and columns trade roles: a row exchange of the matrix is undone on
        // columns, and a column exchange on rows, with the sign reversed to match.
        int i = row_work[k];
        if (i > k)
            for (int r = 0; r < n; ++r) {
                double hold = at(r, k);
                at(r, k) = -at(r, i);
                at(r, i) = hold;
            }
        int j = column_work[k];
        if (j > k)
            for (int c = 0; c < n; ++c) {
                double hold = at(k, c);
                at(k, c) = -at(j, c);
                at(j, c) = hold;
            }
    }
    if (std::isnan(determinant))
        determinant = 0.0;
}

void InvertMatrix(double* matrix, int n, double& determinant)
{
    // The determinant of an empty matrix is 1, and the matrix pointer is not touched.
    if (n <= 0) {
        determinant = 1.0;
        return;
    }
    std::vector<int> rows(static_cast<std::size_t>(n)), columns(static_cast<std::size_t>(n));
    InvertMatrix(matrix, n, determinant, rows.data(), columns.data());
}

void SetIdentity3x3(double* m)
{
    // The diagonal of a 3 x 3 matrix lies at indexes 0, 4 and 8, the multiples of 4.
    for (int i = 0; i < 9; ++i)
        m[i] = (i % 4 == 0) ? 1.0 : 0.0;
}

bool AxisRotation3x3(const double* axis, double angle, double* rotation)
{
    // Set first, so that the early return leaves the identity. rotation must not overlap axis,
    // which is read after this.
    SetIdentity3x3(rotation);
    const double a = axis[0], b = axis[1], d = axis[2];
    const double length = std::sqrt(a * a + b * b + d * d);
    if (!(length > 0.0))
        return false;
    // The unit quaternion (c, x, y, z) / sqrt(2) of the turn.
    const double h = angle * radians_per_degree / 2.0;
    // The factor sqrt(2) takes up the 2 in the usual quaternion formulas. For 90 degrees about z,
    // h is 45 degrees and s, c and z are 1: R[0] and R[4] become 0, R[1] 1 and R[3] -1, so the x
    // axis turns onto the y axis.
    const double s = std::sqrt(2.0) * std::sin(h);
    const double c = std::sqrt(2.0) * std::cos(h);
    const double x = s * a / length, y = s * b / length, z = s * d / length;
    double* R = rotation;
    R[0] = 1 - y * y - z * z;
    R[1] = y * x + z * c;
    R[2] = z * x - y * c;
    R[3] = y * x - z * c;
    R[4] = 1 - x * x - z * z;
    R[5] = y * z + x * c;
    R[6] = z * x + y * c;
    R[7] = y * z - x * c;
    R[8] = 1 - x * x - y * y;
    return true;
}

void Turn3(const double* m, double* v)
{
    // Copied first, because v is overwritten one component at a time while all three old values
    // are still needed.
    const double x = v[0], y = v[1], z = v[2];
    for (int r = 0; r < 3; ++r)
        v[r] = m[r] * x + m[3 + r] * y + m[6 + r] * z;
}

void Multiply3x3(const double* a, double* b)
{
    // The product is completed before b is written, so a and b may be the same matrix.
    double product[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += a[3 * k + r] * b[3 * c + k];
            product[3 * c + r] = sum;
        }
    for (int i = 0; i < 9; ++i)
        b[i] = product[i];
}

// ---------------------------------------------------------------------------
// Colours and fonts
// ---------------------------------------------------------------------------

int RoundHalfAway(double value)
{
    // Values beyond an int (and NaN) must not reach the conversion.
    if (std::isnan(value))
        return 0;
    // The half is added away from zero on each side: 2.5 gives floor(3.0) = 3 and -2.5 gives
    // ceil(-3.0) = -3. The limits are tested after rounding, which also catches infinities.
    const double rounded = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
    if (rounded >= 2147483647.0)
        return 2147483647;
    if (rounded <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(rounded);
}

std::uint32_t PackRgb(int red, int green, int blue)
{
    // Only the low eight bits of each component count, so 256 packs as 0 and -1 as 255. Red 255,
    // green 128, blue 0 gives 255 + 32768 = 33023.
    return static_cast<std::uint32_t>(red & 0xFF) | (static_cast<std::uint32_t>(green & 0xFF) << 8)
           | (static_cast<std::uint32_t>(blue & 0xFF) << 16);
}

int GetRgbComponent(std::uint32_t packed, int component)
{
    // Also keeps the shift at 0, 8 or 16; a negative shift or one of 32 and more would be
    // undefined.
    if (component < 0 || component > 2)
        return 0;
    return static_cast<int>((packed >> (8 * component)) & 0xFF);
}

void NormalizePlotFont(PlotFont& font, bool fixed_pitch)
{
    // The sign survives because it tells character height from cell height: 3 becomes 6 and -2
    // becomes -6. The default size 0 goes to the negative side.
    if (font.point_size >= 1 && font.point_size <= 5)
        font.point_size = 6;
    else if (font.point_size >= -5 && font.point_size <= 0)
        font.point_size = -6;
    if (font.face.empty())
        font.face = fixed_pitch ? "Courier" : "Times";
}
