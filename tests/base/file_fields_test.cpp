// The strict reading of the fields of the program's own files, and the
// writer that notes the numbers those readers would refuse.
#include "base/file_fields.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FieldCase {
    const char* name;
    std::string line;
    int count;              // items read, the keyword included
    std::string problem;    // empty: none
};

// "REC" then an integer, a real and a word.
const FieldCase kFieldCases[] = {
    {"whole line", "REC 12 -2.5e3 word", 4, ""},
    {"signs", "REC +7 +.5", 3, ""},
    {"short line", "REC 12", 2, ""},
    {"keyword alone", "REC\n", 1, ""},
    {"words after the last", "REC 1 2 three four five", 4, ""},
    {"tabs and a carriage return", "REC\t3\t4.25\r\n", 3, ""},
    {"text for an integer", "REC abc 1.0", 1, "field 2 \"abc\" is not a whole number"},
    {"real for an integer", "REC 1.5 1.0", 1, "field 2 \"1.5\" is not a whole number"},
    {"integer beyond int", "REC 2147483648 1.0", 1, "field 2 \"2147483648\" is out of range"},
    {"text for a real", "REC 1 abc", 2, "field 3 \"abc\" is not a number"},
    {"real cut in its exponent", "REC 1 1.2e", 2, "field 3 \"1.2e\" is not a number"},
    {"sign alone", "REC 1 -", 2, "field 3 \"-\" is not a number"},
    {"text glued to a real", "REC 1 0.3abc", 2, "field 3 \"0.3abc\" is not a number"},
    {"text glued to an integer", "REC 1x 2", 1, "field 2 \"1x\" is not a whole number"},
    {"hexadecimal integer", "REC 0x10 1.0", 1, "field 2 \"0x10\" is not a whole number"},
    {"decimal comma for an integer", "REC 1,5 1.0", 1, "field 2 \"1,5\" is not a whole number"},
    {"hexadecimal real", "REC 1 0x10", 2, "field 3 \"0x10\" is not a number"},
    {"hexadecimal real with exponent", "REC 1 0x1p4", 2, "field 3 \"0x1p4\" is not a number"},
    {"decimal comma", "REC 1 1,5", 2, "field 3 \"1,5\" is not a number"},
    {"not a number", "REC 1 nan", 2, "field 3 \"nan\" is not a number"},
    {"infinity", "REC 1 -inf", 2, "field 3 \"-inf\" is not a number"},
    {"huge real", "REC 1 1e300", 2, "field 3 \"1e300\" is out of range (-1e12 to 1e12)"},
    {"largest real", "REC 1 -1e12 x", 4, ""},
    {"just beyond the largest", "REC 1 1000000000000.5", 2,
     "field 3 \"1000000000000.5\" is out of range (-1e12 to 1e12)"},
    {"long word is cut in the message", "REC 1 " + std::string(40, 'x'), 2,
     "field 3 \"" + std::string(24, 'x') + "...\" is not a number"},
    // Blanks, tabs and line ends alone separate the fields: another control
    // character stands in its field, shown by its name, and the fields
    // after it keep their places. A page break between fields is white
    // space.
    {"NUL inside a real", std::string("REC 1 0\0.5 x", 13), 2, "field 3 \"0<NUL>.5\" is not a number"},
    {"form feed inside an integer", "REC 1\f2 0.5 x", 1, "field 2 \"1<FF>2\" is not a whole number"},
    {"form feed after a real", "REC 1 0.5\f x", 2, "field 3 \"0.5<FF>\" is not a number"},
    {"vertical tab before a real", "REC 1 \v0.5 x", 2, "field 3 \"<VT>0.5\" is not a number"},
    {"DEL inside a real", "REC 1 0\x7f.5 x", 2, "field 3 \"0<DEL>.5\" is not a number"},
    // A word is text whole: one with a control character is refused, not
    // taken without it.
    {"escape inside a word", "REC 1 0.5 x\x1by", 3, "field 4 \"x<ESC>y\" holds a control character"},
    {"NUL ending a word", std::string("REC 1 0.5 x\0", 12), 3, "field 4 \"x<NUL>\" holds a control character"},
    {"page break between fields", "REC 1 \f\v 0.5\n\f\nx", 4, ""},
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class FieldsOfALine : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldsOfALine, AreReadWholeOrNamed)
{
    const FieldCase& c = GetParam();
    std::string key = "unset", word = "unset";
    int n = -1;
    double x = -1.0;
    const FieldScan scan = ScanFields(c.line, "%s %d %lf %s", &key, &n, &x, &word);
    EXPECT_EQ(scan.count, c.count);
    EXPECT_EQ(scan.problem, c.problem);
    // The fields read are stored; the others keep their values.
    EXPECT_EQ(key, c.count >= 1 ? "REC" : "unset");
    if (c.count < 2) {
        EXPECT_EQ(n, -1);
    }
    if (c.count < 3) {
        EXPECT_EQ(x, -1.0);
    }
    if (c.count < 4) {
        EXPECT_EQ(word, "unset");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldsOfALine, ::testing::ValuesIn(kFieldCases),
                         [](const ::testing::TestParamInfo<FieldCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(FieldsOfALine, ValuesAreThoseOfTheText)
{
    std::string key;
    int n = 0;
    long l = 0;
    double x = 0.0, y = 0.0;
    char word[4] = "";
    const FieldScan scan = ScanFields("KEY -2147483648 9000000000 0.1 -7e-3 abcdef", "%s %d %ld %f %lf %s", &key,
                                      &n, &l, &x, &y, word);
    EXPECT_EQ(scan.count, 6);
    EXPECT_EQ(scan.problem, "");
    EXPECT_EQ(n, std::numeric_limits<int>::min());
    EXPECT_EQ(l, 9000000000L);
    EXPECT_EQ(x, 0.1);
    EXPECT_EQ(y, -0.007);
    EXPECT_STREQ(word, "abc");   // as much as the buffer holds
}

// What write writes through a RecordWriter, and the problem it noted.
std::string WrittenBy(const std::function<void(RecordWriter&)>& write, std::string& problem)
{
    char* data = nullptr;
    std::size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    if (!file) return "no memory stream";
    RecordWriter out(file);
    write(out);
    problem = out.problem();
    std::fclose(file);
    const std::string text(data, size);
    std::free(data);
    return text;
}

// What the writer notes is what the reader would refuse: the values the
// reader takes are written without a word.
TEST(RecordWriterNotes, TheFirstNumberTheReadersRefuse)
{
    const struct {
        const char* name;
        double value;
        std::string problem;
    } cases[] = {
        {"largest", -1e12, ""},
        {"small", 1e-300, ""},
        {"huge", 1e300, "the CELL record holds 1e+300, outside -1e12 to 1e12"},
        {"just beyond", 1000000000000.5, "the CELL record holds 1e+12, outside -1e12 to 1e12"},
        {"not a number", std::nan(""), "the CELL record holds nan, which is not a finite number"},
        {"infinite", -std::numeric_limits<double>::infinity(),
         "the CELL record holds -inf, which is not a finite number"},
    };
    for (const auto& c : cases) {
        std::string first, problem;
        const std::string text = WrittenBy(
            [&](RecordWriter& out) {
                out("TITLE %s\n", "with 1e300 in its text");
                out("CELL %d %5.2f", 3, 1.5);
                out(" %*.*f %g \n", 8, 2, 2.0, c.value);
                first = out.problem();
                // The first stays the one told.
                out("ATOM %f\n", std::nan(""));
            },
            problem);
        EXPECT_EQ(first, c.problem) << c.name;
        EXPECT_EQ(problem, c.problem.empty() ? "the ATOM record holds nan, which is not a finite number" : c.problem)
            << c.name;
        // Everything is written all the same.
        char expected[200];
        std::snprintf(expected, sizeof expected, "TITLE with 1e300 in its text\nCELL 3  1.50     2.00 %g \nATOM %f\n",
                      c.value, std::nan(""));
        EXPECT_EQ(text, expected) << c.name;
    }
    // A text that holds a control character: the readers refuse its line.
    std::string first, problem;
    const std::string text = WrittenBy(
        [&](RecordWriter& out) {
            out("FCAR %s\n", "forces\tof water.car");
            first = out.problem();
            out("FCAR %s\n", "forces\x01.car");
        },
        problem);
    EXPECT_EQ(first, "");
    EXPECT_EQ(problem, "the FCAR record holds a control character");
    EXPECT_EQ(text, "FCAR forces\tof water.car\nFCAR forces\x01.car\n");
}

// The words of a file read as a stream of numbers are separated as those
// of a line: a page break between words (a run of form feeds alone) is
// white space, and so is one at the very start of a line, glued to its
// first word or not; a control character inside a word stays in it.
TEST(FileWordsOfAStream, AreSeparatedByBlanksTabsAndLineEnds)
{
    TempDir dir;
    const std::string bytes("1\t2 \f\n\f\n3\f.5 4\0.5\n\v 5\n\f\v6 7\f\n \f8\r\n\f9\n", 37);
    const std::string path = dir.Write("stream.txt", bytes);
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    struct Seen {
        std::string word;
        long line;
        int field;
        bool operator==(const Seen& o) const { return word == o.word && line == o.line && field == o.field; }
    };
    std::vector<Seen> seen;
    for (FileWords words(file); words.Next();)
        seen.push_back({words.word(), words.line(), words.field()});
    std::fclose(file);
    const std::vector<Seen> expected = {{"1", 1, 1},    {"2", 1, 2},    {"3\f.5", 3, 1}, {std::string("4\0.5", 4), 3, 2},
                                        {"5", 4, 1},    {"6", 5, 1},    {"7\f", 5, 2},   {"\f8", 6, 1},
                                        {"9", 7, 1}};
    EXPECT_TRUE(seen == expected);
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(FileNumbers, RefusedLinesAndTheirPlace)
{
    EXPECT_EQ(ReadErrorText("ATOM 2 H1 1 0.000000 abc -0.585882\n", 26, "/d/water.qnr", "field 6 \"abc\" is not a number"),
              "File read error: ATOM 2 H1 1 0.000000 - line 26 of /d/water.qnr: field 6 \"abc\" is not a number");
    EXPECT_EQ(ReadErrorText("", 1, "/d/e.qnr"), "File read error: line 1 of /d/e.qnr");
    // A control character of the line is shown by its name: a NUL does not
    // end the message.
    EXPECT_EQ(ReadErrorText(std::string("5\0.5 6 7 90 95 90 0\n", 20), 4, "/d/x.xtl", "field 1 \"5<NUL>.5\" is not a number"),
              "File read error: 5<NUL>.5 6 7 90 95 90 0 - line 4 of /d/x.xtl: field 1 \"5<NUL>.5\" is not a number");

    TempDir dir;
    const std::string path = dir.Write("lines.txt", "one\ntwo\r\n\nfour\n");
    EXPECT_EQ(LineNumberAt(path, 0), 1);
    EXPECT_EQ(LineNumberAt(path, 4), 2);
    EXPECT_EQ(LineNumberAt(path, 10), 4);
}

// Lines are counted where ReadTextLine ends them, whatever ends them (old
// Macintosh files end a line with CR alone, some programs write LF CR),
// and bytes after the last line that old tools and fixed-size records
// leave (a DOS end-of-file byte, NUL padding) end the file: the lines, the
// words and their line numbers are those of the same file without them.
TEST(FileLines, AreCountedAsTheLineReaderEndsThemAndEndBeforeEndOfFileBytes)
{
    const std::vector<std::string> body = {"one 1", "two\t2", "", "four 4 x"};
    const std::vector<std::pair<std::string, long>> expected_words = {{"one", 1}, {"1", 1}, {"two", 2}, {"2", 2},
                                                                      {"four", 4}, {"4", 4}, {"x", 4}};
    const char* const ends[] = {"\n", "\r", "\r\n", "\n\r"};
    const std::string tails[] = {"", "\x1a", std::string("\0\0\0", 3), std::string("\x1a\0\0\x1a", 4)};
    TempDir dir;
    for (const char* end : ends)
        for (const std::string& tail : tails)
            for (bool last_end : {true, false}) {
                std::string text;
                for (std::size_t k = 0; k < body.size(); ++k)
                    text += body[k] + (k + 1 < body.size() || last_end ? end : "");
                SCOPED_TRACE(testing::PrintToString(text + tail));
                const std::string path = dir.Write("lines.txt", text + tail);
                FILE* file = std::fopen(path.c_str(), "rb");
                ASSERT_NE(file, nullptr);
                std::vector<std::string> lines;
                long start = 0;
                for (std::string line; ReadTextLine(line, file);) {
                    lines.push_back(line.substr(0, line.size() - 1));
                    const long number = static_cast<long>(lines.size());
                    EXPECT_EQ(LineNumberAt(path, start), number);
                    EXPECT_EQ(LineNumberEndingAt(path, std::ftell(file)), number);
                    start = std::ftell(file);
                }
                std::rewind(file);
                std::vector<std::pair<std::string, long>> words;
                for (FileWords reader(file); reader.Next();) words.emplace_back(reader.word(), reader.line());
                std::fclose(file);
                EXPECT_EQ(lines, body);
                EXPECT_EQ(words, expected_words);
                EXPECT_EQ(LineAfterEnd(path), 5);
            }
    // The same bytes before more text are text: the line holds them.
    const std::string path = dir.Write("inner.txt", std::string("a\x1a\0b\n\0\n", 7));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::string line;
    ASSERT_TRUE(ReadTextLine(line, file));
    EXPECT_EQ(line, std::string("a\x1a\0b\n", 5));
    ASSERT_TRUE(ReadTextLine(line, file));
    EXPECT_EQ(line, std::string("\0\n", 2));
    EXPECT_FALSE(ReadTextLine(line, file));
    std::rewind(file);
    FileWords words(file);
    ASSERT_TRUE(words.Next());
    EXPECT_EQ(words.word(), std::string("a\x1a\0b", 4));
    ASSERT_TRUE(words.Next());
    EXPECT_EQ(words.word(), std::string("\0", 1));
    EXPECT_EQ(words.line(), 2);
    EXPECT_FALSE(words.Next());
    std::fclose(file);
}

} // namespace
