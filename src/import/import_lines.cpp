/*
 * Walks through an import file line by line, cuts numbers out of its lines by words or by fixed
 * columns, and words the refusal when one cannot be read. The line readers all advance the shared
 * import_file, while the record functions work on a unit that OpenFortranImportFile has opened on
 * the same path. Field readers hand back a problem text, empty on success, which a caller either
 * shows through RefuseImportLine or throws through RefuseOnProblem. Line numbers are not kept
 * while reading but worked out from the file position, so one must be asked for before the next
 * line is read.
 */
#include "import/import_lines.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/fortran_unit.h"
#include "import/import_state.h"
#include "platform/system_reason.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>

double scan_doubles[12] = {};

bool ReadNextImportLine(std::string& line)
{
    while (ReadTextLine(line, import_file)) {
        // Only the first column counts: a line such as " ! note" is returned as a useful one.
        if (!line.empty() && line[0] == '!')
            continue;
        if (IsBlankLine(line))
            continue;
        return true;
    }
    return false;
}

bool ReadNextNonBlankLine(std::string& line)
{
    // Lines that begin with "!" are returned here, unlike in ReadNextImportLine.
    while (ReadTextLine(line, import_file)) {
        if (!IsBlankLine(line))
            return true;
    }
    return false;
}

bool OpenFortranImportFile(int unit)
{
    // The file the frame opened would otherwise stay open beside the unit.
    CloseImportFile();
    if (FortranOpen(unit, import_file_name, "RO") >= 0)
        return true;
    ShowMessage(WithSystemReason("File open failed: " + import_file_name, errno), "Error");
    return false;
}

bool FortranRecordFailed(int unit)
{
    // With no file on the unit, the status alone decides.
    FILE* file = FortranFile(unit);
    return FortranStatus(unit) > 0 || (file && std::ferror(file));
}

std::string FortranRecordPlace(int unit)
{
    const std::string& problem = FortranProblem(unit);
    FILE* file = FortranFile(unit);
    if (problem.empty() || !file)
        return std::string();
    return FortranRecordPlace(unit, problem);
}

std::string FortranRecordPlace(int unit, const std::string& problem)
{
    FILE* file = FortranFile(unit);
    // The record was read whole, its line end with it.
    const long at = file ? std::ftell(file) : 0;
    // The lines are counted in import_file_name, so the position must come from a unit opened on
    // that same file.
    return ImportLinePlace(ImportLineNumberAt(at), problem, import_file_name);
}

ValuePlace FortranRecordLine(int unit)
{
    FILE* file = FortranFile(unit);
    const long at = file ? std::ftell(file) : 0;
    return {FortranRecord(unit), ImportLineNumberAt(at), import_file_name};
}

std::string ImportLinePlace(long number, const std::string& problem, const std::string& path)
{
    return " - line " + std::to_string(number) + " of " + path + ": " + problem;
}

std::string ImportLinePlace(const std::string& problem)
{
    return ImportLinePlace(ImportLineNumber(), problem, import_file_name);
}

// Column 0 gives a blank too; without the lower bound, n - 1 would wrap round to a huge index.
char LineColumn(const std::string& line, std::size_t n) { return n >= 1 && n <= line.size() ? line[n - 1] : ' '; }

std::string LineColumns(const std::string& line, std::size_t first, std::size_t last)
{
    std::string out;
    // The result has last - first + 1 characters however short the line is: columns 2 to 4 of "AB"
    // give "B" and two blanks. It is empty when first lies after last.
    for (std::size_t n = first; n <= last; ++n)
        out.push_back(LineColumn(line, n));
    return out;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        // The length test comes first, so a text shorter than the prefix fails before text[i] is
        // read. The casts are needed because tolower is undefined for negative char values.
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

void ClearScanDoubles()
{
    for (double& v : scan_doubles)
        v = 0.0;
}

bool ReadBareImportLine(std::string& line)
{
    if (!ReadTextLine(line, import_file))
        return false;
    DropLineEnd(line);
    return true;
}

void DropLineEnd(std::string& line)
{
    // Takes off every closing "\n" and "\r" in whatever order they stand; an empty line stays
    // empty.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
}

int ReadFreeNumbers(const std::string& text, double* out, int count)
{
    const char* p = text.data();
    const char* end = p + text.size();
    int read = 0;
    while (read < count) {
        // Each round continues where the last number stopped. In "1.0-0.5" the first stops at the
        // minus, which then starts -0.5. Entries of out past the returned count are left as they
        // were.
        p = text.data() + NextFieldStart(text, static_cast<std::size_t>(p - text.data()));
        // from_chars takes a minus but no leading plus, so the plus is stepped over.
        if (p < end && *p == '+')
            ++p;
        double value = 0.0;
        const auto result = std::from_chars(p, end, value, std::chars_format::general);
        // A control character after the digits is in the word: no number.
        if (result.ec != std::errc() || result.ptr == p || (result.ptr < end && IsControlCharacter(*result.ptr)))
            break;
        out[read] = value;
        p = result.ptr;
        ++read;
    }
    return read;
}

std::vector<std::string> SplitWords(const std::string& text) { return FieldWords(text); }

int ReadFreeNumberFields(const std::string& text, double* out, int count, std::string& problem,
                         const std::string& field_name, bool kept)
{
    problem.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    int read = 0;
    while (read < count) {
        p = text.data() + NextFieldStart(text, static_cast<std::size_t>(p - text.data()));
        // Text that runs out early is no problem here: problem stays empty, and the returned
        // count, smaller than count, is the only sign of it.
        if (p >= end)
            break;
        // The word: up to a blank, or to a sign that follows a digit or a
        // point (the next number, "1.0-0.5"; not the exponent's, "1e-5").
        const char* last = p + 1;
        // The search starts one character into the word, so a leading sign stays with its number.
        // In "1.0-0.5" the character before the minus is a digit and the word ends; in "1e-5" it
        // is "e" and the word goes on.
        while (last < end && !IsFieldSeparator(*last) &&
               !((*last == '-' || *last == '+') &&
                 (std::isdigit(static_cast<unsigned char>(last[-1])) || last[-1] == '.')))
            ++last;
        const std::string field = (field_name.empty() ? "number" : field_name) + " " + std::to_string(read + 1);
        const std::string word(p, last);
        // read has not been raised yet, so a refused word is not in the returned count and its
        // entry of out must not be used.
        problem = ImportRealProblem(word, field, out[read], kept);
        if (!problem.empty())
            break;
        p = last;
        ++read;
    }
    return read;
}

std::string ImportRealProblem(const std::string& word, const std::string& field, double& value, bool kept)
{
    return kept ? RealFieldProblem(word, field, value) : FiniteFieldProblem(word, field, value);
}

std::string ImportIntegerProblem(const std::string& word, const std::string& field, int& value)
{
    return IntegerFieldProblem(word, field, value);
}

namespace {

std::string Trimmed(std::string text)
{
    // Blanks and tabs around the number; a control character is in it.
    TrimSeparators(text);
    return text;
}

} // namespace

std::string ImportColumnsRealProblem(const std::string& columns, const std::string& field, double& value, bool kept)
{
    const std::string word = Trimmed(columns);
    // Columns that are blank or past the line's end arrive here as an empty word, which would
    // otherwise go to the number check instead of counting as zero.
    if (word.empty()) {
        value = 0.0;
        return std::string();
    }
    return ImportRealProblem(word, field, value, kept);
}

std::string ImportColumnsIntegerProblem(const std::string& columns, const std::string& field, int& value)
{
    const std::string word = Trimmed(columns);
    if (word.empty()) {
        value = 0;
        return std::string();
    }
    return IntegerFieldProblem(word, field, value);
}

std::size_t NumberRunsPast(const std::string& line, std::size_t first, std::size_t last)
{
    // A tab separates the number from what follows as a blank does.
    if (IsFieldSeparator(LineColumn(line, last)) || IsFieldSeparator(LineColumn(line, last + 1)))
        return 0;
    std::size_t start = last;
    // Walks back to the number's first character but never before first, where the previous field
    // may touch it. In "  123456" with columns 1 to 4, columns 4 and 5 are both filled and the
    // walk stops at column 3. With first at least 1, the result cannot be mistaken for the 0 that
    // means no overrun.
    while (start > first && !IsFieldSeparator(LineColumn(line, start - 1)))
        --start;
    return start;
}

namespace {

// The word of line that starts in column start (from 1): up to a blank or
// the line's end.
std::string WordFrom(const std::string& line, std::size_t start)
{
    std::size_t end = start;
    while (end <= line.size() && !IsFieldSeparator(LineColumn(line, end)))
        ++end;
    // start must be at least 1, since start - 1 would wrap round for 0 and substr would throw.
    return line.substr(start - 1, end - start);
}

} // namespace

bool IsOneNumber(const std::string& word)
{
    std::size_t at = 0;
    // Moves at past a run of digits and gives its length, so that the callers below can tell a
    // missing run from a present one.
    const auto digits = [&word, &at] {
        const std::size_t start = at;
        while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at])))
            ++at;
        return at - start;
    };
    if (at < word.size() && (word[at] == '+' || word[at] == '-'))
        ++at;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "-" do not.
    std::size_t mantissa = digits();
    if (at < word.size() && word[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        ++at;
        if (at < word.size() && (word[at] == '+' || word[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    // Anything left over makes it no single number: "1.2.3" stops at its second point, with at 3
    // of 5.
    return at == word.size();
}

std::size_t NumberOverflows(const std::string& line, std::size_t first, std::size_t last)
{
    const std::size_t start = NumberRunsPast(line, first, last);
    // For columns 1 to 10, " 10.000000100.000000" gives a word from column 2 with two points, so
    // the result is 0: two values that touch. "1111111111111" reads as one number and gives column
    // 1.
    return start != 0 && IsOneNumber(WordFrom(line, start)) ? start : 0;
}

std::string RunsPastProblem(const std::string& line, std::size_t start, std::size_t last, const std::string& field)
{
    return field + " " + QuotedWord(WordFrom(line, start)) + " runs past column " + std::to_string(last);
}

long ImportLineNumber() { return ImportLineNumberAt(ImportLineEnd()); }

long ImportLineEnd() { return import_file ? std::ftell(import_file) : 0; }

long ImportLineNumberAt(long end) { return LineNumberEndingAt(import_file_name, end); }

namespace {

std::string RefusalText(const std::string& line, long number, const std::string& problem, const std::string& path)
{
    std::string shown = line;
    // The line is quoted inside a message, so its line end is dropped, from a copy.
    DropLineEnd(shown);
    return ReadErrorText(shown, number, path, problem);
}

} // namespace

bool RefuseImportLine(const std::string& line, long number, const std::string& problem, const std::string& path)
{
    ShowError(RefusalText(line, number, problem, path));
    // The constant result lets a reader refuse and leave in one statement, as CheckImportedCell
    // does.
    return false;
}

bool RefuseImportLine(const std::string& line, long number, const std::string& problem)
{
    return RefuseImportLine(line, number, problem, import_file_name);
}

bool RefuseImportLine(const std::string& line, const std::string& problem)
{
    return RefuseImportLine(line, ImportLineNumber(), problem);
}

ImportFieldRefused::ImportFieldRefused(const std::string& message) : std::runtime_error(VisibleText(message)) {}

ValuePlace LastLinePlace(const std::string& line) { return LinePlace(line, ImportLineNumber()); }

ValuePlace LinePlace(const std::string& line, long number) { return {line, number, import_file_name}; }

bool RefuseImportLine(const ValuePlace& place, const std::string& problem)
{
    return RefuseImportLine(place.line, place.number, problem, place.path);
}

void RefuseOnProblem(const std::string& line, long number, const std::string& problem)
{
    if (!problem.empty())
        throw ImportFieldRefused(RefusalText(line, number, problem, import_file_name));
}

void RefuseOnProblem(const std::string& line, const std::string& problem)
{
    // Tested here as well as in the overload it calls, because ImportLineNumber reads the file
    // again from its start; without this test every good value would cost such a count.
    if (!problem.empty())
        RefuseOnProblem(line, ImportLineNumber(), problem);
}

double RealOrRefuse(const std::string& word, const std::string& field, const std::string& line, bool kept)
{
    double value = 0.0;
    // Throws unless the word was read, so the value returned below is never the initial 0.0 of a
    // refused word.
    RefuseOnProblem(line, ImportRealProblem(word, field, value, kept));
    return value;
}

int IntegerOrRefuse(const std::string& word, const std::string& field, const std::string& line)
{
    int value = 0;
    RefuseOnProblem(line, IntegerFieldProblem(word, field, value));
    return value;
}

namespace {

std::string FileEndProblem(const std::string& what) { return "the file ends before " + what; }

} // namespace

std::string FileEndPlace(const std::string& what) { return FileEndPlace(what, import_file_name); }

std::string FileEndPlace(const std::string& what, const std::string& path)
{
    return ImportLinePlace(LineAfterEnd(path), FileEndProblem(what), path);
}

void RefuseFileEnd(const std::string& what)
{
    // There is no line to quote past the end, so the text is empty and the number is that of the
    // line after the last.
    throw ImportFieldRefused(
        RefusalText(std::string(), LineAfterEnd(import_file_name), FileEndProblem(what), import_file_name));
}
