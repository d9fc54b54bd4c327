/*
 * Feeds the program's base helpers small inputs worked out by hand and compares what comes back,
 * from text formatting and file reading to matrices, fonts and window geometry. The reading tests
 * put exact bytes into a file in a temporary folder, open it in binary mode and run the line, word
 * or formatted reader over the handle, sometimes one reader after another on the same handle.
 * Tests of reports create a ReportRecorder before the call and look at its entries and bell count
 * afterwards. Matrix inversion is checked against known results and against LAPACK. Some tests set
 * globals such as program_folder or beeps_enabled, which outlive the test, so these are set back
 * at its end.
 */
#include "base/app_globals.h"
#include "base/file_fields.h"
#include "base/field_lines.h"
#include "base/fixed_point.h"
#include "base/physical_constants.h"
#include "base/utilities.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <lapacke.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <random>
#include <vector>

namespace {

// An open file holding bytes, closed at the end of the scope.
class BytesFile {
public:
    // Binary mode matters: on Windows a text-mode handle would turn CR LF into LF before the
    // reader under test sees it. The name within dir is fixed, so a second BytesFile in the same
    // folder reuses f.txt; the tests that do so no longer read the first one.
    BytesFile(const TempDir& dir, const std::string& bytes) : file_(std::fopen(dir.Write("f.txt", bytes).c_str(), "rb")) {}
    ~BytesFile()
    {
        // The handle is null if fopen failed, and fclose must not be given a null pointer.
        if (file_)
            std::fclose(file_);
    }
    FILE* get() const { return file_; }

private:
    FILE* file_;
};

// Reads until ReadTextLine returns false and gives back the lines in order. With max_chars at 0
// lines come whole; with another value a long line comes in pieces, each counted as an entry of
// its own.
std::vector<std::string> AllLines(const std::string& bytes, std::size_t max_chars = 0)
{
    // dir is declared before f, so f is destroyed first: the file is closed before its folder
    // goes, and the folder exists as long as the handle is open.
    TempDir dir;
    BytesFile f(dir, bytes);
    std::vector<std::string> lines;
    std::string line;
    while (ReadTextLine(line, f.get(), max_chars))
        lines.push_back(line);
    return lines;
}

using Lines = std::vector<std::string>;

} // namespace

TEST(FormatString, TextOfAnyLengthIsWrittenInFull)
{
    // The three blanks between the numbers are two from the format and one of padding, since
    // 1.0000 has six characters in a field of seven.
    EXPECT_EQ(FormatString("%3d  %7.4f", 1, 1.0), "  1   1.0000");
    // The width of 7 is a minimum, so 1e300 needs 306 characters. A formatter with a fixed,
    // smaller buffer would cut the text or write past its end.
    const std::string huge = FormatString("%7.4f", 1e300);
    EXPECT_EQ(huge.size(), 301u + 5u);   // 301 digits, the point and four decimals
    EXPECT_EQ(huge.substr(0, 4), "1000");
    EXPECT_EQ(huge.substr(huge.size() - 5), ".0000");
    EXPECT_EQ(FormatString("%s", ""), "");
}

// Lines between fields, measured here one unit per character.
TEST(BreakBetweenFields, EachLineHoldsAsManyWholeFieldsAsFit)
{
    // The width is measured by a function the caller passes in, so the break points depend on its
    // unit. With characters as the unit, "Mode No. 1, Freq: 1595.0" measures 11 + 1 + 12 = 24: it
    // fits a width of 24 and breaks at 23. The comma stays on the upper line and the blank after
    // it is dropped.
    const auto characters = [](const std::string& text) { return static_cast<int>(text.size()); };
    const struct {
        const char* name;
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits", "Mode No. 1, Freq: 1595.0", 24, {"Mode No. 1, Freq: 1595.0"}},
        {"one over", "Mode No. 1, Freq: 1595.0", 23, {"Mode No. 1,", "Freq: 1595.0"}},
        // "bb, cc," is 7 wide: a line's closing comma counts, the last
        // line has none.
        {"comma counted", "aa, bb, cc, dd", 6, {"aa,", "bb,", "cc, dd"}},
        {"comma fits", "aa, bb, cc", 7, {"aa, bb,", "cc"}},
        {"field wider than the line", "aa, bbbbbbbb, cc", 4, {"aa,", "bbbbbbbb,", "cc"}},
        {"no separator", "abcdef", 3, {"abcdef"}},
        {"empty", "", 3, {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BreakBetweenFields(c.text, ", ", c.width, characters), c.lines) << c.name;
}

// The result is the row less two, but not below zero: row 10 gives 8, row 3 gives 1, and rows 0 to
// 2 give 0.
TEST(FirstVisibleRowFor, TwoRowsStayAboveTheRow)
{
    EXPECT_EQ(FirstVisibleRowFor(0), 0);
    EXPECT_EQ(FirstVisibleRowFor(1), 0);
    EXPECT_EQ(FirstVisibleRowFor(2), 0);
    EXPECT_EQ(FirstVisibleRowFor(3), 1);
    EXPECT_EQ(FirstVisibleRowFor(10), 8);
}

TEST(ReadTextLine, LineEndsAndEndOfFile)
{
    // Each returned line ends in one "\n" whatever ended it in the file, even when the file stops
    // without a line end. An empty file gives no line at all, while a lone line end gives one
    // empty line. CR LF CR LF is two line ends, so the empty line between them is kept.
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"abc\n", {"abc\n"}},
        {"abc", {"abc\n"}},            // last line without line end
        {"\n", {"\n"}},                // an empty line
        {"", {}},
        {"a\n\nb\n", {"a\n", "\n", "b\n"}},
        {"a\n\rb\n", {"a\n", "b\n"}},  // LF CR is one line end
        {"a\rb", {"a\n", "b\n"}},      // a lone CR ends a line
        {"a\r\nb\r\n", {"a\n", "b\n"}},
        {"a\r\n\r\nb", {"a\n", "\n", "b\n"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllLines(c.bytes), c.lines) << "bytes: " << c.bytes;
}

// A run of form feeds and vertical tabs at the very start of a line is a
// page break before it, no text of the line; a line of page breaks, blanks
// and tabs alone is a blank line. A form feed anywhere else stays.
TEST(ReadTextLine, APageBreakBeforeALineIsNoTextOfIt)
{
    // The name is printed on failure, since form feeds and vertical tabs in the bytes would be
    // hard to read there.
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"glued", "\fSYMM x,y,z\n", {"SYMM x,y,z\n"}},
        {"a run", "\f\v\f  600.0 1.0\n", {"  600.0 1.0\n"}},
        {"alone on its line", "a\n\f\nb", {"a\n", "\n", "b\n"}},
        {"after each line end", "a\r\n\fb\r\fc\n\r\vd", {"a\n", "b\n", "c\n", "d\n"}},
        {"with blanks and tabs", "\f \t\v \n", {" \t \n"}},
        {"after a blank", " \fATOM\n", {" \fATOM\n"}},
        {"inside", "0\f.5 \f 1\f\n", {"0\f.5 \f 1\f\n"}},
        {"after a byte-order mark", "\xEF\xBB\xBF\fx\n", {"x\n"}},
    };
    // In the split line after this loop, the page break counts towards the piece but is not
    // returned: of the three bytes "\f", "a" and "b" the first piece keeps "ab". The form feed
    // before g starts a later piece, not a line, so it stays.
    for (const Case& c : cases)
        EXPECT_EQ(AllLines(c.bytes), c.lines) << c.name;
    // A line read in pieces loses its page break once, at its start.
    EXPECT_EQ(AllLines("\fabcde\fg\n\fx\n", 4), (Lines{"ab", "cde", "\fg\n", "x\n"}));
}

TEST(ReadTextLine, WindowsLineEndsReadLikeUnixOnes)
{
    // Covers a trailing blank, an empty line and a last line without an end, so that each of these
    // is also met with CR LF.
    std::string unix_text = "VERS 0.905000 \nTITL water\n\n  1 2 3\nlast";
    std::string windows_text;
    for (char c : unix_text) {
        if (c == '\n')
            windows_text += '\r';
        windows_text += c;
    }
    EXPECT_EQ(AllLines(windows_text), AllLines(unix_text));
    // Two equally wrong results would compare equal above; the count of five, with the empty line
    // and the unfinished last one, rules out lines lost in both.
    EXPECT_EQ(AllLines(windows_text).size(), 5u);

    // The same through the formatted reader: values, then the rest of the
    // line, then the next text line.
    for (const std::string& text : {std::string("int1 5 6\nface name\n"), std::string("int1 5 6\r\nface name\r\n")}) {
        TempDir dir;
        BytesFile f(dir, text);
        std::string tag, rest, face;
        int a = 0, b = 0;
        // ScanFile stops right behind the 6 and leaves the line end unread. That is why the next
        // ReadTextLine returns just "\n", and why a caller must read this rest before it can get
        // at the following line.
        ASSERT_EQ(ScanFile(f.get(), "%s %d %d", &tag, &a, &b), 3);
        ASSERT_TRUE(ReadTextLine(rest, f.get()));
        ASSERT_TRUE(ReadTextLine(face, f.get()));
        EXPECT_EQ(rest, "\n");
        EXPECT_EQ(face, "face name\n");
        // After the last line end there is no further, empty line.
        EXPECT_FALSE(ReadTextLine(face, f.get()));
    }
}

// A UTF-8 byte-order mark at the start of a file is no text of it, for the
// line reader, the word reader and the formatted reader alike, also when
// the file is read again from its start; the same bytes anywhere else, or
// a mark cut short, are text.
TEST(ReadTextLine, AByteOrderMarkAtTheStartIsNoText)
{
    const std::string mark = "\xEF\xBB\xBF";
    // Some byte strings are written as two adjacent literals because a hex escape takes in each
    // hex digit that follows: "\xEFabc" would be one overlong escape, as a, b and c are hex
    // digits.
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {mark + "abc\n", {"abc\n"}},
        {mark + "\n", {"\n"}},
        {mark, {}},
        {mark + "a\r\n" + mark + "b", {"a\n", mark + "b\n"}},   // inside the file: text
        {"\xEF\xBB" "x\n", {"\xEF\xBB" "x\n"}},                   // cut short: text
        {"\xEF\xBB", {"\xEF\xBB\n"}},
        {"\xEF" "abc", {"\xEF" "abc\n"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllLines(c.bytes), c.lines) << "bytes: " << c.bytes;
    // Pieces of a long first line; the file read again from its start.
    EXPECT_EQ(AllLines(mark + "abcdefgh\n", 4), (Lines{"abc", "def", "gh\n"}));
    TempDir dir;
    BytesFile f(dir, mark + "first\nsecond\n");
    std::string line;
    ASSERT_TRUE(ReadTextLine(line, f.get()));
    // Back at the start of the file the mark is met a second time and must be skipped again, so
    // skipping it cannot be a thing done once per handle.
    std::rewind(f.get());
    ASSERT_TRUE(ReadTextLine(line, f.get()));
    EXPECT_EQ(line, "first\n");

    // The formatted reader and the word reader.
    for (const std::string& bytes : {mark + "12 3.5 word\n", mark + "\n  12 3.5 word"}) {
        // The two texts differ in what follows the mark: a word at once, or an empty line and
        // blanks. The formatted reader has to pass over both to reach the 12.
        BytesFile scanned(dir, bytes);
        int i = 0;
        double d = 0.0;
        std::string word;
        EXPECT_EQ(ScanFile(scanned.get(), "%d %f %s", &i, &d, &word), 3);
        EXPECT_EQ(i, 12);
        // The handle above has been read to its last word, so the word reader gets a fresh one at
        // the start of the file.
        BytesFile words(dir, bytes);
        FileWords reader(words.get());
        ASSERT_TRUE(reader.Next());
        EXPECT_EQ(reader.word(), "12");
        EXPECT_EQ(reader.field(), 1);
        EXPECT_EQ(reader.line(), bytes[3] == '\n' ? 2 : 1);
    }
}

TEST(ReadTextLine, LongLinesComeInPiecesWithoutLoss)
{
    // A limit of 4 gives pieces of at most three characters, as with fgets, where one place goes
    // to the terminating null. The piece that ends in "\n" is the last of its line, so a caller
    // can tell where the line is complete.
    Lines lines = AllLines("abcdefgh\nxy\n", 4);
    EXPECT_EQ(lines, (Lines{"abc", "def", "gh\n", "xy\n"}));
}

TEST(ScanFile, CountsValuesAndFailsOnTheFirst)
{
    // The result is the number of values stored, or -1 when the first one fails, be it for a wrong
    // word or an empty file. Reading stops at the first failure: in "12 abc x" the x is not taken
    // as the word.
    struct Case {
        std::string bytes;
        int result;
        int i;
        double d;
        std::string word;
    } cases[] = {
        {"12 3.5 word\n", 3, 12, 3.5, "word"},
        {"word 3.5 x\n", -1, -7, -7.0, "none"},   // a word where the int should be
        {"12 abc x\n", 1, 12, -7.0, "none"},      // only the double fails
        {"", -1, -7, -7.0, "none"},
        {"  -4\n\n 1e3\tlong_word_here", 3, -4, 1000.0, "long_word_here"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        BytesFile f(dir, c.bytes);
        // Start values that no case stores show which variables a failed read has left alone.
        int i = -7;
        double d = -7.0;
        std::string word = "none";
        EXPECT_EQ(ScanFile(f.get(), "%d %f %s", &i, &d, &word), c.result) << c.bytes;
        EXPECT_EQ(i, c.i);
        EXPECT_DOUBLE_EQ(d, c.d);
        EXPECT_EQ(word, c.word);
    }
}

TEST(ScanFile, CharacterFieldsAreNeverOverrun)
{
    TempDir dir;
    BytesFile f(dir, "ABCDEFGHIJ 5");
    // Five chars hold four letters and the terminating null. Of "ABCDEFGHIJ" the field takes ABCD,
    // reading goes on at E, and %d fails there, so the count is 1 for the word alone.
    char field[5] = "zzzz";
    int n = 0;
    // The word is cut to the field; the rest of it stops the next value.
    EXPECT_EQ(ScanFile(f.get(), "%s %d", field, &n), 1);
    EXPECT_STREQ(field, "ABCD");
}

TEST(ScanString, ValuesConsumedCountsAndLiterals)
{
    double value = 0;
    int used = 0;
    // %f fills a double here, unlike in the C library's scanf. %n stores the characters used so
    // far, two blanks and the five of "2.5e1", and is not counted in the result.
    EXPECT_EQ(ScanString("  2.5e1 tail", "%f%n", &value, &used), 1);
    EXPECT_DOUBLE_EQ(value, 25.0);
    EXPECT_EQ(used, 7);

    int a = 0, b = 0;
    EXPECT_EQ(ScanString("3,4", "%d,%d", &a, &b), 2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);

    // Stops at the first failure; converted values stay.
    int x = -1, y = -1, z = -1;
    EXPECT_EQ(ScanString("1 2 x 4", "%d %d %d", &x, &y, &z), 2);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, -1);
    // A failing first value gives 0, also for an empty text, where ScanFile gives -1. A caller
    // that tests the result must know which of the two it called.
    EXPECT_EQ(ScanString("", "%d", &x), 0);
    EXPECT_EQ(ScanString("abc", "%d", &x), 0);

    std::string w1, w2;
    double g = 0;
    // %lg fills a double just as %f does above. A word runs to the next blank and keeps its colon
    // and backslash as they are.
    EXPECT_EQ(ScanString("30 30 C:\\dir file", "%d %lg %s %s", &x, &g, &w1, &w2), 4);
    EXPECT_EQ(w1, "C:\\dir");
    EXPECT_EQ(w2, "file");
}

TEST(TrimBlanks, LeadingTrailingAll)
{
    // The all flag also takes out blanks between characters, so "  a b  " becomes "ab", where
    // leading and trailing together leave "a b". Tabs, line ends, vertical tabs and form feeds
    // count as blanks too.
    struct Case {
        std::string in;
        bool leading, trailing, all;
        std::string out;
    } cases[] = {
        {"  a b  ", true, true, false, "a b"},
        {"  a b  ", false, false, true, "ab"},
        {"  a b  ", true, false, false, "a b  "},
        {"  a b  ", false, true, false, "  a b"},
        {"   ", true, true, false, ""},
        {"", true, true, true, ""},
        {"\t\r\n\v\fx\t\r\n", true, true, false, "x"},
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        TrimBlanks(s, c.leading, c.trailing, c.all);
        EXPECT_EQ(s, c.out) << "[" << c.in << "]";
        // The same cases go through the form that works in place on a char array, so the two
        // cannot drift apart.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", c.in.c_str());
        TrimBlanks(buffer, c.leading, c.trailing, c.all, sizeof buffer);
        EXPECT_EQ(std::string(buffer), c.out);
    }
    // Only the first size characters are examined.
    char buffer[16] = "ab  cd  ";
    // The first three characters are "ab " and lose their blank. The unexamined rest, " cd  ",
    // moves up by one with its own blanks untouched, which gives "ab cd  ".
    TrimBlanks(buffer, false, false, true, 3);
    EXPECT_STREQ(buffer, "ab cd  ");
}

TEST(ReplaceFileExtension, FolderPointsAreNotExtensions)
{
    // The function can change its argument as well as return a path. Without an extension the new
    // one is appended to both; with one, just the returned path gets the new extension and the
    // argument keeps the old one. Blanks around the path are dropped from the result. In
    // "/d/run.1.qnr" the part after the last point is replaced.
    struct Case {
        std::string path;
        std::string out;
        std::string path_after;
    } cases[] = {
        {"/d/dir.x/file", "/d/dir.x/file.qnd", "/d/dir.x/file.qnd"},
        {"/d/dir/file.qnr", "/d/dir/file.qnd", "/d/dir/file.qnr"},
        {"  /d/dir/file.cif  ", "/d/dir/file.qnd", "  /d/dir/file.cif  "},
        {"C:\\dir.x\\file", "C:\\dir.x\\file.qnd", "C:\\dir.x\\file.qnd"},
        {".profile", ".profile.qnd", ".profile.qnd"},   // a leading point is no extension
        {"/d/run.1.qnr", "/d/run.1.qnd", "/d/run.1.qnr"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(ReplaceFileExtension(path, ".qnd"), c.out) << c.path;
        EXPECT_EQ(path, c.path_after) << c.path;
    }
}

TEST(Paths, NamePartsAndProgramFiles)
{
    EXPECT_EQ(FileNamePart("/tmp/My Files/x.QnR"), "x.QnR");
    // The folder comes back without a closing separator; a bare file name has an empty folder
    // part.
    EXPECT_EQ(FolderPart("/tmp/My Files/x.QnR"), "/tmp/My Files");
    EXPECT_EQ(FileNamePart("C:\\a\\b.qnr"), "b.qnr");
    EXPECT_EQ(FileNamePart("plain"), "plain");
    EXPECT_EQ(FolderPart("plain"), "");
    // program_folder is shared by the whole program, so its value is put back before anything else
    // in this process uses it.
    std::string saved = program_folder;
    program_folder = "/opt/q";
    EXPECT_EQ(ProgramFilePath("SCRPTR"), "/opt/q/SCRPTR");
    program_folder = saved;

    ReportRecorder rec;
    // The limit itself is still allowed and passes without a report; one character more is refused
    // and reported.
    EXPECT_TRUE(CheckPathLength(std::string(kMaxPathLength, 'a'), "Open"));
    EXPECT_TRUE(rec.entries.empty());
    EXPECT_FALSE(CheckPathLength(std::string(kMaxPathLength + 1, 'a'), "Open"));
    EXPECT_TRUE(rec.Saw("too long"));
}

TEST(WarnLimitReached, BeepsAndWarns)
{
    ReportRecorder rec;
    beeps_enabled = 1;
    // One call gives one report and one bell while beeps_enabled is 1.
    WarnLimitReached(192, "symmetry matrices");
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].text, "Limit reached for symmetry matrices: 192");
    EXPECT_EQ(rec.entries[0].caption, "Warning");
    EXPECT_EQ(rec.bells, 1);
    // With the switch at 0 neither beep function rings, so the count stays at the one bell from
    // above.
    beeps_enabled = 0;
    BeepDefault();
    BeepInfo();
    EXPECT_EQ(rec.bells, 1);
    beeps_enabled = 1;
}

TEST(GetDateTimeStrings, Layout)
{
    std::string t, d;
    GetDateTimeStrings(t, d);
    // The values depend on the clock, so just the layout is checked. ASSERT ends the test on a
    // wrong length, before the indexing below could go past the end of a short text.
    ASSERT_EQ(t.size(), 8u);
    ASSERT_EQ(d.size(), 8u);
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(t[5], ':');
    EXPECT_EQ(d[2], '/');
    EXPECT_EQ(d[5], '/');
}

namespace {

// LAPACK's inverse and determinant of a column-major matrix.
bool LapackInverse(std::vector<double> a, int n, std::vector<double>& inverse, double& determinant)
{
    std::vector<lapack_int> pivots(static_cast<std::size_t>(n));
    // dgetrf replaces a by its factors L and U; a result other than 0 means a bad argument or an
    // exactly zero pivot. The matrix was passed by value, so the caller's copy survives.
    if (LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, a.data(), n, pivots.data()) != 0)
        return false;
    determinant = 1.0;
    // L has ones on its diagonal, so the determinant is the product of U's diagonal, with the sign
    // turned once for each exchange of rows. This must be done before dgetri, which overwrites the
    // factors.
    for (int i = 0; i < n; ++i) {
        determinant *= a[static_cast<std::size_t>(i) * n + i];
        // LAPACK counts rows from 1, so i + 1 means that row i stayed in place. For rows (0 1) and
        // (1 0) the pivots are 2, 2: one exchange, and the determinant is -1.
        if (pivots[static_cast<std::size_t>(i)] != i + 1)
            determinant = -determinant;
    }
    if (LAPACKE_dgetri(LAPACK_COL_MAJOR, n, a.data(), n, pivots.data()) != 0)
        return false;
    inverse = a;
    return true;
}

} // namespace

TEST(InvertMatrix, SmallCases)
{
    // Elements are stored by columns and the inverse takes the matrix's place. The last case has
    // rows (4 6) and (3 3), so the determinant is 12 - 18 = -6 and the inverse has columns (-0.5,
    // 0.5) and (1, -2/3).
    struct Case {
        std::vector<double> m;
        std::vector<double> inverse;
        double determinant;
    } cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1.0},
        {{0, 1, 1, 0}, {0, 1, 1, 0}, -1.0},
        {{2, 0, 0, 4}, {0.5, 0, 0, 0.25}, 8.0},
        {{1e30, 0, 0, 1}, {1e-30, 0, 0, 1}, 1e30},   // a pivot of exactly 1e30 is accepted
        {{4, 3, 6, 3}, {-0.5, 0.5, 1, -2.0 / 3.0}, -6.0},   // columns (4,3) and (6,3)
    };
    for (const Case& c : cases) {
        std::vector<double> m = c.m;
        int n = static_cast<int>(std::lround(std::sqrt(m.size())));
        double det = 0;
        InvertMatrix(m.data(), n, det);
        // The tolerance is relative to the determinant, which ranges from 1 to 1e30 in size.
        EXPECT_NEAR(det, c.determinant, 1e-12 * std::fabs(c.determinant));
        for (std::size_t i = 0; i < m.size(); ++i)
            EXPECT_NEAR(m[i], c.inverse[i], 1e-12) << "element " << i;
    }
}

TEST(InvertMatrix, SingularAndOverflowingGiveZeroDeterminant)
{
    struct Case {
        std::vector<double> m;
    } cases[] = {
        {{0, 0, 0, 0}},
        {{1, 2, 2, 4}},                 // dependent columns
        {{1e31, 0, 0, 1}},              // a pivot above 1e30
        {{1e-21, 0, 0, 1e-21}},         // pivots below 1e-20
        {{NAN, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<double> m = c.m;
        // The start value is not 0, so a 0 afterwards must have been written by the call. A
        // determinant of 0 is how a caller learns that there is no usable inverse.
        double det = 99;
        InvertMatrix(m.data(), 2, det);
        EXPECT_EQ(det, 0.0);
    }
}

TEST(InvertMatrix, AgreesWithLapackOnRandomMatrices)
{
    // A fixed seed gives the same matrices on each run, so a failure can be repeated.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int n : {1, 2, 3, 5, 8, 13, 30}) {
        for (int trial = 0; trial < 5; ++trial) {
            std::vector<double> a(static_cast<std::size_t>(n * n));
            for (double& v : a)
                v = value(random);
            // Shifting the diagonal by half of n, up or down by turns, keeps the inverse accurate
            // enough for the tolerances below; for n = 8 and trial 1 each diagonal element gets
            // -4.
            for (int i = 0; i < n; ++i)
                a[static_cast<std::size_t>(i) * n + i] += (trial % 2 ? -1.0 : 1.0) * 0.5 * n;   // well conditioned
            std::vector<double> expected;
            double expected_det = 0;
            ASSERT_TRUE(LapackInverse(a, n, expected, expected_det));
            // InvertMatrix works in place, and a is still needed for the product at the end.
            std::vector<double> m = a;
            double det = 0;
            InvertMatrix(m.data(), n, det);
            EXPECT_NEAR(det, expected_det, 1e-9 * std::fabs(expected_det)) << "n=" << n;
            for (std::size_t i = 0; i < m.size(); ++i)
                EXPECT_NEAR(m[i], expected[i], 1e-10) << "n=" << n << " element " << i;
            // A * A^-1 = I.
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    double sum = 0;
                    // Stored by columns, row r of a lies at k * n + r and column c of the inverse
                    // at c * n + k.
                    for (int k = 0; k < n; ++k)
                        sum += a[static_cast<std::size_t>(k) * n + r] * m[static_cast<std::size_t>(c) * n + k];
                    EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-10);
                }
        }
    }
}

TEST(Matrices3x3, IdentityAndProduct)
{
    double m[9];
    SetIdentity3x3(m);
    EXPECT_EQ(std::vector<double>(m, m + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    // b := a * b on matrices stored by columns.
    double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};   // rows (1 4 7) (2 5 8) (3 6 9)
    // Multiplying by b from the right exchanges the first two columns of a. The other order would
    // exchange rows and give 2 1 3 5 4 6 8 7 9, so the expected numbers also fix the order of the
    // product.
    double b[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};   // swaps x and y
    Multiply3x3(a, b);
    EXPECT_EQ(std::vector<double>(b, b + 9), (std::vector<double>{4, 5, 6, 1, 2, 3, 7, 8, 9}));
}

TEST(Matrices3x3, TurnsAboutAnAxis)
{
    // A third of a turn about (1, 1, 1) permutes x, y and z; a quarter turn
    // about z takes x to y; an axis without length gives the identity.
    double r[9];
    // The axis has a length of about 3.46, which shows that it need not be a unit vector.
    const double diagonal[3] = {2, 2, 2};
    ASSERT_TRUE(AxisRotation3x3(diagonal, 120.0, r));
    double v[3] = {1.0, 2.0, 3.0};
    Turn3(r, v);
    EXPECT_NEAR(v[0], 3.0, 1e-6);
    EXPECT_NEAR(v[1], 1.0, 1e-6);
    EXPECT_NEAR(v[2], 2.0, 1e-6);
    const double z[3] = {0, 0, 1};
    ASSERT_TRUE(AxisRotation3x3(z, 90.0, r));
    double x[3] = {1.0, 0.0, 0.0};
    Turn3(r, x);
    EXPECT_NEAR(x[0], 0.0, 1e-6);
    EXPECT_NEAR(x[1], 1.0, 1e-6);
    const double none[3] = {0, 0, 0};
    // r still holds the quarter turn here, so the identity checked next must have been written by
    // the failing call.
    EXPECT_FALSE(AxisRotation3x3(none, 90.0, r));
    EXPECT_EQ(std::vector<double>(r, r + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(WriteFileWhole, ReplacesTheFileAndReportsOneItCannotMake)
{
    ReportRecorder rec;
    TempDir dir;
    const std::string path = dir.Write("out.txt", "old");
    // The callback just writes to the handle it is given; opening and closing are left to
    // WriteFileWhole. The two texts are the starts of the reports for a file that cannot be opened
    // and for one that cannot be written.
    ASSERT_TRUE(WriteFileWhole(path, [](FILE* f) { std::fputs("new\n", f); }, "no open", "no write"));
    EXPECT_EQ(ReadWholeFile(path), "new\n");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"out.txt"}) << "the temporary file stays behind";

    // No file can be made in a folder that does not exist.
    EXPECT_FALSE(WriteFileWhole(dir.File("none/out.txt"), [](FILE*) {}, "no open", "no write"));
    // A single entry after both calls also shows that the successful one reported nothing.
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].text, "no open (No such file or directory)");
    EXPECT_EQ(rec.entries[0].caption, "Error");
}

TEST(Colours, PackAndComponents)
{
    EXPECT_EQ(PackRgb(200, 200, 200), 200u + 256u * 200u + 65536u * 200u);
    // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 0x030201.
    EXPECT_EQ(PackRgb(1, 2, 3), 0x030201u);
    std::uint32_t packed = PackRgb(10, 20, 30);
    EXPECT_EQ(GetRgbComponent(packed, 0), 10);
    EXPECT_EQ(GetRgbComponent(packed, 1), 20);
    EXPECT_EQ(GetRgbComponent(packed, 2), 30);
    // An index outside 0 to 2 gives 0, not an error.
    EXPECT_EQ(GetRgbComponent(packed, 3), 0);
    EXPECT_EQ(GetRgbComponent(packed, -1), 0);
}

TEST(NormalizePlotFont, SizesAndFaces)
{
    // Sizes closer to zero than 6 become 6 with their sign kept, so 5 gives 6 and -5 gives -6; 0
    // comes out as -6. An empty face becomes Courier when fixed is set and Times otherwise, while
    // a named face stays even if fixed is set.
    struct Case {
        int size;
        std::string face;
        bool fixed;
        int size_after;
        std::string face_after;
    } cases[] = {
        {7, "Arial", false, 7, "Arial"},  {-7, "Arial", true, -7, "Arial"}, {0, "", true, -6, "Courier"},
        {3, "", false, 6, "Times"},       {1, "X", false, 6, "X"},          {5, "X", false, 6, "X"},
        {6, "X", false, 6, "X"},          {-5, "X", false, -6, "X"},        {-6, "X", false, -6, "X"},
    };
    for (const Case& c : cases) {
        PlotFont f;
        f.point_size = c.size;
        f.face = c.face;
        NormalizePlotFont(f, c.fixed);
        EXPECT_EQ(f.point_size, c.size_after) << c.size;
        EXPECT_EQ(f.face, c.face_after);
    }
}

// The size is corrected value by value; the place stays as it was stored,
// beyond 1000 too (a large screen's right or lower part): whether it is on
// the screen is the display's to say.
TEST(AppGlobals, WindowGeometryIsCorrectedValueByValue)
{
    // 100 and 4000 are still accepted, 99 and 4001 are not. A width out of range becomes 400 and a
    // height 300, each without touching the other.
    struct Case {
        int g[5];
        WindowRect r;
    } cases[] = {
        {{-5, 2000, 50, 5000, 0}, {-5, 2000, 400, 300}},
        {{0, 1000, 100, 4000, 0}, {0, 1000, 100, 4000}},
        {{1001, -1, 4001, 99, 0}, {1001, -1, 400, 300}},
        {{1050, 740, 500, 300, 0}, {1050, 740, 500, 300}},
        {{30, 30, 500, 400, 0}, {30, 30, 500, 400}},
    };
    for (const Case& c : cases) {
        WindowRect r = ClampWindowGeometry(c.g);
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.width, c.r.width);
        EXPECT_EQ(r.height, c.r.height);
    }
    // The caller can pass its own replacements: both sizes are out of range here, so 500 and 400
    // take their place.
    int text[5] = {10, 10, 50, 5000, 0};
    WindowRect r = ClampWindowGeometry(text, 500, 400);
    EXPECT_EQ(r.width, 500);
    EXPECT_EQ(r.height, 400);
}

TEST(AppGlobals, StartUpConstants)
{
    InitConstants();
    // The comparison allows a few units in the last place, so pi must have exactly these ten
    // decimals, and deg_to_rad must be derived from the same rounded value.
    EXPECT_DOUBLE_EQ(pi_constant, 3.1415926536);
    EXPECT_DOUBLE_EQ(deg_to_rad, 3.1415926536 / 180.0);
    EXPECT_DOUBLE_EQ(sqrt_eight, 2.0 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(small_tolerance, 2e-07);
    // The energy conversions come from the constants table (checked there
    // against CODATA).
    EXPECT_EQ(cm_per_ev, kCmPerEv);
    EXPECT_EQ(cm_per_mev, kCmPerMev);
    // The shades run from white at 0 to black at 15; 238 is 255 - 17, and fifteen such steps reach
    // 0.
    EXPECT_EQ(grey_shade_colours[0], 0xFFFFFFu);
    EXPECT_EQ(grey_shade_colours[15], 0u);
    EXPECT_EQ(grey_shade_colours[1], PackRgb(238, 238, 238));
}

// ---- fixed-point columns without "-0.0" ---------------------------------------------

namespace {

struct ZeroCase {
    const char* name;
    double value;
    int decimals;
    const char* printed;   // printf "%.*f" of the returned value, worked out by hand
};
// GoogleTest finds this function by the type of its argument and prints the case's name instead of
// its raw bytes.
void PrintTo(const ZeroCase& c, std::ostream* out) { *out << c.name; }

class UnsignedWhenZeroTest : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(UnsignedWhenZeroTest, PrintsWithoutASignOnlyWhatRoundsToZero)
{
    const ZeroCase& c = GetParam();
    char text[64];
    // The value is printed with the same number of decimals it was prepared for, since that number
    // decides what counts as zero: -0.049 rounds to 0.0 and loses its sign, -0.051 rounds to -0.1
    // and keeps it.
    std::snprintf(text, sizeof text, "%.*f", c.decimals, UnsignedWhenZero(c.value, c.decimals));
    EXPECT_STREQ(text, c.printed);
}

// The function at the end names each test after its case, so case names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsignedWhenZeroTest,
    ::testing::Values(ZeroCase{"NegativeZero", -0.0, 1, "0.0"}, ZeroCase{"RoundingNoise", -1e-13, 1, "0.0"},
                      ZeroCase{"JustBelowHalfADigit", -0.049, 1, "0.0"}, ZeroCase{"HalfADigitAndMore", -0.051, 1, "-0.1"},
                      ZeroCase{"ThreeDecimalsNoise", -0.0004, 3, "0.000"},
                      ZeroCase{"ThreeDecimalsKeepsItsSign", -0.0006, 3, "-0.001"},
                      ZeroCase{"NoDecimals", -0.4, 0, "0"}, ZeroCase{"NoDecimalsKeepsItsSign", -0.6, 0, "-1"},
                      ZeroCase{"PositiveUnchanged", 0.04, 1, "0.0"}, ZeroCase{"LargeNegative", -1234.56, 1, "-1234.6"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
