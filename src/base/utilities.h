// Small helpers that every subsystem uses: tolerant line and value readers,
// blank trimming, paths, the limit warning and beeps, date and time texts,
// matrix inversion, 3 x 3 matrices, colour
// packing and plot-font defaults. No display needed (the GUI helpers are in
// utilities_gui.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

// ---------------------------------------------------------------------------
// Text lines
// ---------------------------------------------------------------------------

// Reads the next line of file into line, with a line feed at its end.
// Returns false at end of file (nothing read). A line feed, a carriage return,
// LF CR and CR LF each end a line (so files with Windows line ends read like
// files with Unix ones); the end of the file ends the last line.
// max_chars > 0 bounds the line: after max_chars - 1 characters without a
// line end the line is returned without line feed, and the next call goes on
// with the rest of it.
// A file that starts with a UTF-8 byte-order mark (EF BB BF) reads as the
// same file without it, a line as the same line without its page breaks
// (DropPageBreaks), and a file that ends in end-of-file bytes
// (ReadEndOfFileBytes) as the same file without them.
bool ReadTextLine(std::string& line, FILE* file, std::size_t max_chars = 0);

// A file may end in bytes after its last line: a DOS end-of-file byte (SUB,
// 0x1A), NUL padding of fixed-size records, or a run of both. They end the
// file and are no text of it; the same bytes followed by anything else are
// text, which the readers then refuse as control characters. Called with
// the byte c just read from file: true when c starts such a run that lasts
// to the end of the file, the file then standing at c again (each read from
// there finds the end, and where the file stands is where its text ends);
// otherwise false, and when c is a SUB or a NUL, run holds the SUB and NUL
// bytes that c starts, the file standing after them.
bool ReadEndOfFileBytes(FILE* file, int c, std::string& run);
// A SUB or a NUL: a byte that may start them.
inline bool IsEndOfFileByte(int c) { return c == 0x1A || c == 0; }

// The line ends of a stream of bytes as ReadTextLine reads them: a line
// feed, a carriage return, CR LF and LF CR each end one line.
class LineEnds {
public:
    // Whether c, the next byte, starts a line end (the second byte of a
    // pair starts none).
    bool Starts(int c)
    {
        const int pair = pair_;
        pair_ = 0;
        if (pair != 0 && c == pair)
            return false;
        if (c != '\n' && c != '\r')
            return false;
        pair_ = c == '\n' ? '\r' : '\n';
        return true;
    }
    // Whether c, read next, would be the second byte of the line end read last.
    bool Closes(int c) const { return pair_ != 0 && c == pair_; }

private:
    int pair_ = 0;
};

// The byte-order mark that an editor may write at the start of a UTF-8
// text file is no text of the file: every reader of text passes over it,
// through the line, word and value readers here. Called with the character
// c just read from file: true when c began such a mark at the start of the
// file, which is then read whole; otherwise false, the file standing where
// it stood.
bool ReadByteOrderMark(FILE* file, int c);
// At the start of file, reads the byte-order mark there, if any.
void SkipByteOrderMark(FILE* file);

// Writes path through a FileReplacement (platform/file_replacement.h): a
// temporary file beside it that takes its place only when everything was
// written, so a failed write leaves the old file whole; a link is written
// through and the file keeps its mode. write prints the contents. False
// after open_failure (the file may not be written, or no file could be
// made) or write_failure (caption "Error"), each with the system's reason.
bool WriteFileWhole(const std::string& path, const std::function<void(FILE*)>& write,
                    const std::string& open_failure, const std::string& write_failure);

// Closes an open file (a null one is left alone) when it goes out of scope.
class FileCloser {
public:
    explicit FileCloser(FILE* f) : f_(f) {}
    ~FileCloser()
    {
        if (f_) std::fclose(f_);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    FILE* f_;
};

// ---------------------------------------------------------------------------
// Tolerant formatted reading
// ---------------------------------------------------------------------------

// A bounded character field for "%s": at most capacity - 1 characters and
// the terminator are stored.
struct TextField {
    char* data;
    std::size_t capacity;
};

// One address of a ScanFile / ScanString call.
class ScanTarget {
public:
    enum class Kind { Int, Long, Double, String, Chars };
    ScanTarget(int* p) : kind(Kind::Int), ptr(p) {}
    ScanTarget(long* p) : kind(Kind::Long), ptr(p) {}
    ScanTarget(double* p) : kind(Kind::Double), ptr(p) {}
    ScanTarget(std::string* p) : kind(Kind::String), ptr(p) {}
    ScanTarget(TextField f) : kind(Kind::Chars), ptr(f.data), capacity(f.capacity) {}
    template <std::size_t N>
    ScanTarget(char (&buffer)[N]) : kind(Kind::Chars), ptr(buffer), capacity(N) {}

    Kind kind;
    void* ptr;
    std::size_t capacity = 0;
};

int ScanFileTargets(FILE* file, const std::string& format, const ScanTarget* targets, std::size_t count);
int ScanStringTargets(const std::string& text, const std::string& format, const ScanTarget* targets,
                      std::size_t count);

// Reads values from file conversion by conversion: the format is split at
// every '%', each piece (leading white space dropped) is one conversion with
// one address, "%f" reads a double. Returns the number of values read, or -1
// when the first one fails. Addresses: int*, long*, double*, std::string*,
// char arrays and TextField (for "%s"). Literal text before the first '%'
// is matched and uses no address.
template <class... T>
int ScanFile(FILE* file, const std::string& format, T&&... addresses)
{
    ScanTarget targets[] = {ScanTarget(std::forward<T>(addresses))..., ScanTarget(static_cast<int*>(nullptr))};
    return ScanFileTargets(file, format, targets, sizeof...(T));
}

// Reads values from text: the format is split at blanks, tabs, line ends and
// '%'; each piece is one conversion ("%f" reads a double; "%n" stores the
// number of characters consumed so far into an int and is not counted).
// Returns the number of values read (0 when the first fails).
template <class... T>
int ScanString(const std::string& text, const std::string& format, T&&... addresses)
{
    ScanTarget targets[] = {ScanTarget(std::forward<T>(addresses))..., ScanTarget(static_cast<int*>(nullptr))};
    return ScanStringTargets(text, format, targets, sizeof...(T));
}

// ---------------------------------------------------------------------------
// Blanks and paths
// ---------------------------------------------------------------------------

// The text that printf would print for format and its values.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The number at the start of text (after white space) as the C library reads
// it, "30 deg" giving 30; 0 when text does not start with a finite number.
double LeadingNumber(const char* text);

// White space: blank, tab, line feed, vertical tab, form feed, carriage return.
bool IsBlankChar(char c);

// The fields (words) of a line of a file are separated by blanks, tabs and
// line ends. Any other control character (a NUL, a form feed, DEL) is part
// of the field it stands in, so that a number holding one is no number and
// the fields after it stay where they are; only a run of form feeds and
// vertical tabs that stands alone between separators (a page break) is
// passed over as white space.
bool IsFieldSeparator(char c);
// A control character that separates no fields: one below the blank, or
// DEL, other than a tab, a line feed and a carriage return.
bool IsControlCharacter(char c);
// Whether text holds such a character.
bool HoldsControlCharacter(const std::string& text);
// A form feed or a vertical tab.
bool IsPageBreakChar(char c);
// Whether word is a page break: form feeds and vertical tabs, nothing else.
bool IsPageBreak(const std::string& word);
// A run of form feeds and vertical tabs at the very start of a line is a
// page break before the line (so Fortran programs and printers begin a new
// page): no text of the line, which is read as if the run were not there,
// its columns counted from after it. A line that holds nothing but page
// breaks, blanks and tabs is a blank line. Drops the run from line (as
// read, from its start) and, when line is whole (its line end included)
// and blank, the page breaks in it. Every line and word reader of files
// (ReadTextLine, FileWords) reads lines so.
void DropPageBreaks(std::string& line, bool whole);
// Whether line holds nothing but blanks, tabs, page breaks and line ends:
// a blank line, wherever a format allows one.
bool IsBlankLine(const std::string& line);
// Where the next field of text starts from at on (text.size() when there is
// none), separators and page breaks passed over; separates tells the
// separators (a format whose commas separate too has its own).
std::size_t NextFieldStart(const std::string& text, std::size_t at, bool (*separates)(char) = IsFieldSeparator);
// Where the field that starts at `at` ends: at its next separator.
std::size_t FieldEnd(const std::string& text, std::size_t at, bool (*separates)(char) = IsFieldSeparator);
// text as a message shows it: each control character but a line feed and a
// tab by its name in angle brackets ("0<NUL>.5", "<FF>"), so that a NUL
// cannot end the message early nor another character hide in it.
std::string VisibleText(const std::string& text);

// Removes white space in place: leading, trailing, or (all) every one.
void TrimBlanks(std::string& text, bool leading, bool trailing, bool all = false);
// Removes the blanks and tabs (IsFieldSeparator) at both ends in place: any
// other control character there (a form feed too) belongs to the text.
void TrimSeparators(std::string& text);
// Removes the control characters (NUL, DEL and the others below the blank)
// that are not blanks: a text read from a file then prints as it was read.
void RemoveControlCharacters(std::string& text);
// The same on a terminated character buffer; only the first size characters
// are examined (0 means 64).
void TrimBlanks(char* text, bool leading, bool trailing, bool all, std::size_t size = 0);

// program_folder + "/" + name.
std::string ProgramFilePath(const std::string& name);

// The path (trimmed at both ends) with its extension replaced by extension
// (given with its point, for example ".qnd"). The extension is the text after
// the last point that follows the last '/', '\' or ':' and is not the first
// character. When the path has no extension, extension is appended and the
// result is also written back into path.
std::string ReplaceFileExtension(std::string& path, const std::string& extension);

// The name part of a path (after the last '/' or '\').
std::string FileNamePart(const std::string& path);
// The folder part of a path (before the last '/' or '\'); empty when none.
std::string FolderPart(const std::string& path);

// The longest path the program holds; longer ones are refused with a message.
constexpr std::size_t kMaxPathLength = 4095;
// True when path fits; otherwise reports "<what>: path too long ..." and
// returns false.
bool CheckPathLength(const std::string& path, const std::string& what);

// ---------------------------------------------------------------------------
// Messages, beeps, date and time
// ---------------------------------------------------------------------------

// The first row a list shows so that `row` is seen with up to two rows
// above it: row - 2, or 0 for the rows 0 and 1.
int FirstVisibleRowFor(int row);

// BeepInfo, then "Limit reached for <name>: <value>" (caption "Warning").
void WarnLimitReached(int value, const std::string& name);
// The information and default beeps, only while beeps_enabled is set.
void BeepInfo();
void BeepDefault();

// Local time "HH:MM:SS" and date "MM/DD/YY".
void GetDateTimeStrings(std::string& time_text, std::string& date_text);

// ---------------------------------------------------------------------------
// Matrices (stored by columns: element (r, c) of an n x n matrix at n*c + r)
// ---------------------------------------------------------------------------

// Replaces matrix (n x n) by its inverse (Gauss-Jordan, complete pivoting)
// and sets determinant; determinant 0 for a singular or overflowing matrix
// (a pivot below 1e-20 or above 1e30 in magnitude), the matrix then being
// left partly reduced. row_work and column_work hold n ints each.
void InvertMatrix(double* matrix, int n, double& determinant, int* row_work, int* column_work);
// The same with its own work arrays.
void InvertMatrix(double* matrix, int n, double& determinant);

void SetIdentity3x3(double* m);
// b := a * b (3 x 3).
void Multiply3x3(const double* a, double* b);
// rotation := the right-handed turn by angle degrees (radians_per_degree
// each) about axis, which need not be of unit length. False, with rotation
// the identity, when the axis has no length.
bool AxisRotation3x3(const double* axis, double angle, double* rotation);
// v := m * v for a 3-vector.
void Turn3(const double* m, double* v);

// ---------------------------------------------------------------------------
// Colours and fonts
// ---------------------------------------------------------------------------

// The nearest integer, halves away from zero (drawing positions, dots);
// values beyond an int are held at its limits, NaN gives 0.
int RoundHalfAway(double value);

// red + 256 * green + 65536 * blue.
std::uint32_t PackRgb(int red, int green, int blue);
// Component 0 red, 1 green, 2 blue; 0 for any other index.
int GetRgbComponent(std::uint32_t packed, int component);

// The program's font record (plot fonts, text-window font).
struct PlotFont {
    int point_size = 0;      // negative: character height rather than cell height
    int device_height = 0;   // set by the drawing code
    int weight = 40;         // weight / 10; 40 is normal
    int italic = 0;
    int underline = 0;
    int strike_out = 0;
    std::string face;        // at most 63 characters
};
constexpr std::size_t kPlotFontFaceLength = 63;

// Point sizes 1..5 become 6, -5..0 become -6; an empty face becomes
// "Courier" (fixed_pitch) or "Times".
void NormalizePlotFont(PlotFont& font, bool fixed_pitch);
