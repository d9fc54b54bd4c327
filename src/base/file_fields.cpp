/*
 * Reads and writes text records field by field. Reading splits a line with FieldWords, and
 * ScanFieldTargets checks each word against its conversion before storing it; the problem
 * functions return an empty string for success and otherwise the message. FileWords does the
 * splitting on a stream instead, keeping the line and field numbers that messages need.
 * RecordWriter is the counterpart for output: it tests what it prints against the same limits and
 * remembers the first problem.
 */
#include "base/file_fields.h"

#include "base/utilities.h"
#include "base/validators.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

std::vector<std::string> FieldWords(const std::string& text)
{
    std::vector<std::string> words;
    // The loop relies on NextFieldStart giving at least text.size() when no word is left, so text
    // that is empty or all blanks yields no words.
    for (std::size_t at = NextFieldStart(text, 0); at < text.size(); at = NextFieldStart(text, at)) {
        const std::size_t start = at;
        at = FieldEnd(text, at);
        words.push_back(text.substr(start, at - start));
    }
    return words;
}

std::string ControlCharacterProblem(const std::string& text)
{
    const std::vector<std::string> words = FieldWords(text);
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::string problem = TextFieldProblem(words[k], static_cast<int>(k) + 1);
        if (!problem.empty()) return problem;
    }
    return std::string();
}

namespace {

// The conversion letters of format, one per conversion ("%lf" gives 'f').
std::string ConversionLetters(const std::string& format)
{
    // Width digits and the length letters l and h are passed over, so "%s %5d %lf" gives "sdf".
    // ScanFieldTargets pairs these letters with its targets by position.
    std::string letters;
    for (std::size_t at = format.find('%'); at != std::string::npos; at = format.find('%', at)) {
        ++at;
        while (at < format.size() && (std::isdigit(static_cast<unsigned char>(format[at])) || format[at] == 'l' ||
                                      format[at] == 'h'))
            ++at;
        if (at < format.size()) letters.push_back(format[at]);
    }
    return letters;
}

std::string Quoted(const std::string& word) { return QuotedWord(word); }


// An optional sign and decimal digits, nothing else.
bool IsIntegerText(const std::string& word)
{
    // A sign is skipped only when something follows it. A lone "-" therefore reaches the digit
    // test and fails there, and an empty word fails on the next line.
    std::size_t i = word.size() > 1 && (word[0] == '+' || word[0] == '-') ? 1 : 0;
    if (i >= word.size()) return false;
    for (; i < word.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    return true;
}

std::string IntegerProblem(const std::string& word, const std::string& field, long long low, long long high,
                           long long& value)
{
    if (!IsIntegerText(word)) return field + " " + Quoted(word) + " is not a whole number";
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number look out of range.
    errno = 0;
    const long long v = std::strtoll(word.c_str(), nullptr, 10);
    if (errno == ERANGE || v < low || v > high) return field + " " + Quoted(word) + " is out of range";
    value = v;
    return std::string();
}

// This is the wording of the limit kLargestFileNumber, which the checks compare against; the two
// have to change together.
const char* const kRangeText = "-1e12 to 1e12";

} // namespace

std::string QuotedWord(const std::string& word)
{
    constexpr std::size_t kShown = 24;
    // The cut comes before VisibleText, so the limit counts the characters of the word itself and
    // the name put in for a control character is not cut in half.
    return "\"" + VisibleText(word.size() > kShown ? word.substr(0, kShown) + "..." : word) + "\"";
}

std::string TextFieldProblem(const std::string& word, const std::string& field)
{
    if (!HoldsControlCharacter(word)) return std::string();
    std::string shown = word;
    TrimSeparators(shown);
    return field + " " + Quoted(shown) + " holds a control character";
}

std::string TextFieldProblem(const std::string& word, int field)
{
    return TextFieldProblem(word, "field " + std::to_string(field));
}

std::string NotANumberProblem(const std::string& word, int field, bool whole)
{
    return "field " + std::to_string(field) + " " + Quoted(word) + (whole ? " is not a whole number" : " is not a number");
}

std::string RangeFieldProblem(long long value, int field, long long low, long long high, const std::string& what)
{
    // Both limits are allowed values. With 99 in field 2, limits 1 to 16 and what "species
    // number", the text is: field 2 "99" is no species number (1 to 16).
    if (value >= low && value <= high) return std::string();
    return "field " + std::to_string(field) + " " + Quoted(std::to_string(value)) +
           (what.empty() ? " is out of range" : " is no " + what) + " (" + std::to_string(low) + " to " +
           std::to_string(high) + ")";
}

std::string OutOfRangeProblem(const std::string& word, const std::string& field)
{
    return field + " " + Quoted(word) + " is out of range (" + kRangeText + ")";
}

std::string RealFieldProblem(const std::string& word, int field, double& value)
{
    return RealFieldProblem(word, "field " + std::to_string(field), value);
}

std::string FiniteFieldProblem(const std::string& word, const std::string& field, double& value)
{
    double v = 0.0;
    // A control character is no white space around the number: it stands
    // in its field.
    if (HoldsControlCharacter(word) || !ReadDoubleField(word, v)) return field + " " + Quoted(word) + " is not a number";
    value = v;
    return std::string();
}

std::string RealFieldProblem(const std::string& word, const std::string& field, double& value)
{
    // One number and nothing else: the word has no blanks, so the field
    // reader's whole-text rule is the word's.
    double v = 0.0;
    if (HoldsControlCharacter(word) || !ReadDoubleField(word, v)) return field + " " + Quoted(word) + " is not a number";
    // The limit itself passes: 1e12 is stored and 1.1e12 is refused. The caller's value is
    // assigned only after both checks, so a refused word leaves it unchanged.
    if (std::fabs(v) > kLargestFileNumber)
        return OutOfRangeProblem(word, field);
    value = v;
    return std::string();
}

std::string IntegerFieldProblem(const std::string& word, int field, int& value)
{
    return IntegerFieldProblem(word, "field " + std::to_string(field), value);
}

std::string IntegerFieldProblem(const std::string& word, const std::string& field, int& value)
{
    long long v = 0;
    // The number is read into a long long and held to the limits of int there, so the cast below
    // cannot change it.
    std::string problem = IntegerProblem(word, field, INT_MIN, INT_MAX, v);
    if (problem.empty()) value = static_cast<int>(v);
    return problem;
}

FieldScan ScanFieldTargets(const std::string& text, const std::string& format, const ScanTarget* targets,
                           std::size_t count)
{
    return ScanFieldTargets(text, format, targets, count, true);
}

FieldScan ScanFieldTargets(const std::string& text, const std::string& format, const ScanTarget* targets,
                           std::size_t count, bool size_limited)
{
    FieldScan scan;
    const std::vector<std::string> words = FieldWords(text);
    const std::string letters = ConversionLetters(format);
    // The shortest of the three lists ends the scan, so a short line is no problem in itself: the
    // caller sees it from count. For "ATOM 3 x" read with "%s %d %lf", two values are stored,
    // count is 2 and the problem names field 3.
    for (std::size_t k = 0; k < letters.size() && k < count && k < words.size(); ++k) {
        const ScanTarget& target = targets[k];
        const std::string& word = words[k];
        const int field = static_cast<int>(k) + 1;
        const char letter = letters[k];
        if (!target.ptr) break;
        switch (target.kind) {
        case ScanTarget::Kind::String:
        case ScanTarget::Kind::Chars:
            // A letter that does not suit the kind of its target ends the scan with an empty
            // problem, so callers have to compare count with the number of fields they asked for.
            if (letter != 's') return scan;
            scan.problem = TextFieldProblem(word, field);
            if (!scan.problem.empty()) return scan;
            if (target.kind == ScanTarget::Kind::String)
                *static_cast<std::string*>(target.ptr) = word;
            else
                std::snprintf(static_cast<char*>(target.ptr), target.capacity, "%s", word.c_str());
            break;
        case ScanTarget::Kind::Int:
        case ScanTarget::Kind::Long: {
            if (letter != 'd' && letter != 'i') return scan;
            const bool is_long = target.kind == ScanTarget::Kind::Long;
            long long value = 0;
            // The limits follow the type of the target, so that the narrowing casts below keep the
            // value.
            scan.problem =
                IntegerProblem(word, "field " + std::to_string(field), is_long ? LONG_MIN : INT_MIN, is_long ? LONG_MAX : INT_MAX, value);
            if (!scan.problem.empty()) return scan;
            if (is_long)
                *static_cast<long*>(target.ptr) = static_cast<long>(value);
            else
                *static_cast<int*>(target.ptr) = static_cast<int>(value);
            break;
        }
        case ScanTarget::Kind::Double: {
            if (letter != 'f' && letter != 'e' && letter != 'g' && letter != 'E' && letter != 'G') return scan;
            double& value = *static_cast<double*>(target.ptr);
            scan.problem = size_limited ? RealFieldProblem(word, field, value)
                                        : FiniteFieldProblem(word, "field " + std::to_string(field), value);
            if (!scan.problem.empty()) return scan;
            break;
        }
        }
        // Reached only after the value was stored, so count is also the index of the first target
        // left unread.
        ++scan.count;
    }
    return scan;
}

std::string FileNumberProblem(std::initializer_list<double> values, const std::string& holder)
{
    for (double v : values) {
        // A NaN or an infinity fails the first test and gets its own wording below, since it lies
        // in no range.
        if (std::isfinite(v) && std::fabs(v) <= kLargestFileNumber) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%g", v);
        return holder + " holds " + text +
               (std::isfinite(v) ? ", outside " + std::string(kRangeText) : std::string(", which is not a finite number"));
    }
    return std::string();
}

std::string ReadErrorText(const std::string& line, long number, const std::string& path, const std::string& reason)
{
    // A line indented by 20 blanks or more is quoted from its text: its
    // first 20 characters would show nothing of it.
    const auto text = std::find_if_not(line.begin(), line.end(), IsFieldSeparator);
    const std::size_t indent = static_cast<std::size_t>(text - line.begin());
    // With 25 leading blanks the quote starts at character 25; with 5 it starts at 0 and keeps
    // them. A line of blanks alone has no text to start from and is taken from 0.
    std::string start = line.substr(indent >= 20 && text != line.end() ? indent : 0, 20);
    TrimBlanks(start, false, true);
    start = VisibleText(start);
    return "File read error: " + (start.empty() ? std::string() : start + " - ") + "line " + std::to_string(number) +
           " of " + path + (reason.empty() ? std::string() : ": " + reason);
}

void FileWords::SkipBlanks()
{
    // The byte is held in an int because EOF has to stay distinct from each byte value; it is
    // narrowed to char only for the tests.
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
        if (ReadByteOrderMark(file_, c)) continue;
        // Lines end where ReadTextLine ends them.
        const bool line_end = ends_.Starts(c);
        // A page break at the start of a line is no text of it (as
        // ReadTextLine reads lines: DropPageBreaks).
        if (at_line_start_ && IsPageBreakChar(static_cast<char>(c))) continue;
        if (!IsFieldSeparator(static_cast<char>(c))) {
            // The first byte of the word goes back to the stream, since Next reads the word from
            // its start and callers may use the file directly from here.
            std::ungetc(c, file_);
            return;
        }
        if (line_end) {
            // Line number, field count and line text are reset together. They describe the line
            // being read, while word_line_, field_ and line_text_ still describe the last word.
            ++line_;
            fields_on_line_ = 0;
            text_.clear();
            at_line_start_ = true;
        } else if (c != '\n' && c != '\r') {
            // (the second byte of a line end leaves the line where it is)
            text_.push_back(static_cast<char>(c));
            at_line_start_ = false;
        }
    }
}

bool FileWords::Next()
{
    for (;;) {
        SkipBlanks();
        word_.clear();
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
            if (IsFieldSeparator(static_cast<char>(c))) {
                std::ungetc(c, file_);
                break;
            }
            std::string run;
            // ReadEndOfFileBytes may have to read ahead to decide. When the bytes turn out not to
            // end the file, they come back in run and join the word in place of c, so that none is
            // lost.
            if (IsEndOfFileByte(c) && ReadEndOfFileBytes(file_, c, run)) break;
            if (!run.empty()) {
                word_ += run;
                continue;
            }
            word_.push_back(static_cast<char>(c));
        }
        // A page break between the words is white space.
        if (!IsPageBreak(word_)) break;
        // The page break is kept in the text of the line but is not counted as a field, and the
        // loop goes on to the next word.
        text_ += word_;
    }
    at_line_start_ = false;
    if (word_.empty()) return false;
    text_ += word_;
    // A copy is needed because SkipBlanks clears text_ at the next line end, and a message about
    // this word may be made after that.
    line_text_ = text_;
    word_line_ = line_;
    field_ = ++fields_on_line_;
    return true;
}

long LineNumberAt(const std::string& path, long offset)
{
    long number = 1;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return number;
    FileCloser closer{file};
    LineEnds ends;
    for (long at = 0; at < offset; ++at) {
        const int c = std::fgetc(file);
        if (c == EOF) return number;
        if (ends.Starts(c)) ++number;
    }
    // The byte at offset closing a line end of two bytes is of that line.
    if (ends.Closes(std::fgetc(file))) --number;
    return number;
}

long LineNumberEndingAt(const std::string& path, long end)
{
    // The last byte read is the line end of that line (or its last byte at
    // the end of the file).
    return LineNumberAt(path, end > 0 ? end - 1 : 0);
}

long LineAfterEnd(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 1;
    FileCloser closer{file};
    long lines = 0;
    // Counting with ReadTextLine itself keeps the result in step with the line numbers its callers
    // count.
    std::string line;
    while (ReadTextLine(line, file)) ++lines;
    return lines + 1;
}

void RecordWriter::operator()(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    // Walking the arguments and printing them each use up a va_list, so each gets its own copy.
    std::va_list values;
    va_copy(values, args);
    std::va_list printed;
    va_copy(printed, args);
    va_end(args);

    // The reals among the values, found by walking the conversions.
    std::string outside;   // the first real the readers refuse, as a problem of "the record"
    // The walk has to take every argument with the type printf would take, even those it does not
    // check, or the reals after them would be read from the wrong place. For "%-5s%*d%f" it takes
    // a pointer, two ints and a double.
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0'", *p)) ++p;
        if (*p == '*') {
            va_arg(values, int);
            ++p;
        }
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                va_arg(values, int);
                ++p;
            }
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        }
        int longs = 0;
        while (*p && std::strchr("hlLqjzt", *p)) {
            if (*p == 'l') ++longs;
            ++p;
        }
        if (!*p) break;
        switch (*p) {
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
            const double v = va_arg(values, double);
            if (outside.empty()) outside = FileNumberProblem({v}, "record");
            break;
        }
        case 's': case 'p': case 'n': va_arg(values, void*); break;
        default:
            // Types shorter than int reach a variadic function as int, so h needs no case of its
            // own; l and ll select long and long long.
            if (longs > 1)
                va_arg(values, long long);
            else if (longs == 1)
                va_arg(values, long);
            else
                va_arg(values, int);
            break;
        }
    }
    va_end(values);

    std::string text;
    std::va_list sized;
    va_copy(sized, printed);
    // The first pass only measures. The second needs one byte more for the closing zero, which the
    // last resize then drops.
    const int length = std::vsnprintf(nullptr, 0, format, sized);
    va_end(sized);
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&text[0], text.size(), format, printed);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(printed);
    std::fwrite(text.data(), 1, text.size(), file_);
    // A text that holds a control character (a path, a name) is refused by
    // the readers as well.
    if (outside.empty() && HoldsControlCharacter(text)) outside = "record holds a control character";

    // One line may be written by several calls, so its text is gathered here; otherwise a bad
    // value in a later call could not be named by the keyword that opened the line.
    line_ += text;
    // Only the first problem is kept. If "ATOM 1 " was written earlier and this call prints 1e300,
    // the text becomes "the ATOM record holds 1e+300, outside -1e12 to 1e12".
    if (!outside.empty() && problem_.empty()) {
        // Named by the keyword that starts its line.
        std::size_t start = 0;
        while (start < line_.size() && IsBlankChar(line_[start])) ++start;
        std::size_t end = start;
        while (end < line_.size() && !IsBlankChar(line_[end])) ++end;
        problem_ = "the " + line_.substr(start, end - start) + " " + outside;
    }
    // This has to follow the naming above, which still needs the finished line. After "END\nAT"
    // only "AT" remains, the start of the next record.
    const std::size_t last_end = line_.rfind('\n');
    if (last_end != std::string::npos) line_.erase(0, last_end + 1);
}
