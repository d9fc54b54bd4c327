#include "base/text_document.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using Offset = TextDocument::Offset;

// The lines of bytes by plain string search: the start of each line and the
// end of its text (before LF, or before CR LF).
struct Lines {
    std::vector<Offset> starts;
    std::vector<Offset> ends;
};

Lines SplitLines(const std::string& bytes)
{
    Lines lines;
    Offset start = 0;
    for (;;) {
        const std::size_t lf = bytes.find('\n', start);
        lines.starts.push_back(start);
        if (lf == std::string::npos) {
            lines.ends.push_back(bytes.size());
            return lines;
        }
        Offset end = lf;
        if (end > start && bytes[end - 1] == '\r')
            --end;
        lines.ends.push_back(end);
        start = lf + 1;
    }
}

// Every question about lines and bytes answered as the plain split of
// expected answers it.
void ExpectText(const TextDocument& doc, const std::string& expected, const std::string& where)
{
    SCOPED_TRACE(where);
    ASSERT_EQ(doc.Size(), expected.size());
    ASSERT_EQ(doc.Bytes(0, doc.Size()), expected);
    const Lines lines = SplitLines(expected);
    ASSERT_EQ(doc.LineCount(), lines.starts.size());
    for (std::size_t i = 0; i < lines.starts.size(); ++i) {
        ASSERT_EQ(doc.LineStart(i), lines.starts[i]) << "line " << i;
        ASSERT_EQ(doc.LineEnd(i), lines.ends[i]) << "line " << i;
        ASSERT_EQ(doc.LineOf(lines.starts[i]), i) << "line " << i;
        ASSERT_EQ(doc.LineOf(lines.ends[i]), i) << "line " << i;
    }
    EXPECT_EQ(doc.LineOf(expected.size()), lines.starts.size() - 1);
    EXPECT_EQ(doc.LineStart(lines.starts.size() + 5), lines.starts.back()) << "past the last line";
}

std::string NumberedLines(int count, const char* end)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + " of a listing" + end;
    return text;
}

TEST(TextFromBytes, Utf8SequencesAreCharactersAndOtherBytesOneEach)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring shown;
    };
    const Case cases[] = {
        {"ascii", "Queltan Output", L"Queltan Output"},
        {"folder name in UTF-8", "M\xc3\xb6" "bel/\xe6\x95\xb0\xe6\x8d\xae", L"M\u00f6bel/\u6570\u636e"},
        {"four-byte sequence", "\xf0\x9f\x98\x80!", L"\U0001F600!"},
        {"Latin-1 byte alone", "M\xf6" "bel", L"M\u00f6bel"},
        {"overlong form", "\xc0\x80", L"\u00c0\u0080"},
        {"surrogate", "\xed\xa0\x80", L"\u00ed\u00a0\u0080"},
        {"beyond Unicode", "\xf4\x90\x80\x80", L"\u00f4\u0090\u0080\u0080"},
        {"sequence cut off by the end", "a\xe6\x95", L"a\u00e6\u0095"},
        {"continuation byte alone", "\x80z", L"\u0080z"},
        {"NUL and CR LF", std::string("a\0b\r\n", 5), std::wstring(L"a\0b\r\n", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFromBytes(c.bytes).ToStdWstring(), c.shown);
    }
    // Typed, the characters go in as UTF-8.
    EXPECT_EQ(BytesOfTypedText(wxString(L"M\u00f6bel \u6570")), "M\xc3\xb6" "bel \xe6\x95\xb0");
}

struct FileCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

std::vector<FileCase> FileCases()
{
    return {
        {"Empty", ""},
        {"OneLineWithoutEnd", "only line"},
        {"EndsWithLf", "a\nb\n"},
        {"CrLfLineEnds", "QUELTAN listing\r\nsecond line\r\n\r\nlast"},
        {"LoneCrStaysInItsLine", "a\rb\nc"},
        {"EmptyLines", "\n\n\n"},
        // More lines than a checkpoint spans, and lines longer than one.
        {"ManyLines", NumberedLines(1000, "\n")},
        {"ManyCrLfLines", NumberedLines(300, "\r\n")},
        {"LongLines", std::string(200000, 'x') + "\n" + std::string(70000, 'y') + "\nshort\n" +
                          std::string(140000, 'z')},
    };
}

class TextDocumentFile : public ::testing::TestWithParam<FileCase> {
protected:
    TempDir dir_;
};

TEST_P(TextDocumentFile, LinesAndBytesAreThoseOfTheFile)
{
    const std::string path = dir_.Write("listing.qnd", GetParam().bytes);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    EXPECT_TRUE(doc.FromFile());
    EXPECT_FALSE(doc.Edited());
    ExpectText(doc, GetParam().bytes, "loaded");
    const Lines lines = SplitLines(GetParam().bytes);
    Offset longest = 0;
    for (std::size_t i = 0; i < lines.starts.size(); ++i)
        longest = std::max(longest, lines.ends[i] - lines.starts[i]);
    EXPECT_GE(doc.LongestLine(), longest);
    EXPECT_LE(doc.LongestLine(), longest + 1) << "a CR at most";

    // The same bytes held in memory answer alike.
    TextDocument held;
    held.SetText(GetParam().bytes);
    EXPECT_FALSE(held.FromFile());
    ExpectText(held, GetParam().bytes, "held");
}

// Edits anywhere, checked after each against the same edits on a string.
TEST_P(TextDocumentFile, EditsAgreeWithTheSameEditsOnAString)
{
    const std::string path = dir_.Write("listing.qnd", GetParam().bytes);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    std::string expected = GetParam().bytes;
    std::mt19937 random(7);
    const std::string inserts[] = {"typed", "\n", "two\nlines\n", "M\xc3\xb6" "bel", "\r\n", "x"};
    for (int step = 0; step < 60; ++step) {
        std::uniform_int_distribution<Offset> place(0, expected.size());
        Offset at = place(random);
        if (step % 3 == 2 && !expected.empty()) {
            const Offset to = std::min<Offset>(expected.size(), at + 1 + random() % 9000);
            at = std::min<Offset>(at, expected.size() - 1);
            doc.Erase(at, to);
            expected.erase(at, to - at);
        } else {
            // Typing goes on where it stopped every other time.
            const std::string& bytes = inserts[random() % 6];
            doc.Insert(at, bytes);
            expected.insert(at, bytes);
            doc.Insert(at + bytes.size(), "k");
            expected.insert(at + bytes.size(), "k");
        }
        ASSERT_NO_FATAL_FAILURE(ExpectText(doc, expected, "step " + std::to_string(step)));
    }
    EXPECT_TRUE(doc.Edited());

    // Written whole, then reverted to the file's bytes.
    const std::string out_path = dir_.File("written.qnd");
    std::FILE* out = std::fopen(out_path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(doc.WriteTo(out));
    std::fclose(out);
    EXPECT_EQ(ReadWholeFile(out_path), expected);
    doc.Revert();
    EXPECT_FALSE(doc.Edited());
    ExpectText(doc, GetParam().bytes, "reverted");
}

INSTANTIATE_TEST_SUITE_P(Files, TextDocumentFile, ::testing::ValuesIn(FileCases()),
                         [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Deleting what was just typed, and typing on, leaves the text as a string
// would have it; reverting after edits of text held in memory gives back
// the text set.
TEST(TextDocument, TypingAndBackspaceInTextHeldInMemory)
{
    TextDocument doc;
    doc.SetText("first\nsecond\n");
    std::string expected = "first\nsecond\n";
    Offset at = 6;
    for (char c : std::string("new line\n")) {
        doc.Insert(at, std::string(1, c));
        expected.insert(at, 1, c);
        ++at;
    }
    for (int i = 0; i < 4; ++i) {
        doc.Erase(at - 1, at);
        expected.erase(--at, 1);
    }
    doc.Insert(at, "xt\n");
    expected.insert(at, "xt\n");
    ExpectText(doc, expected, "typed");
    doc.Revert();
    ExpectText(doc, "first\nsecond\n", "reverted");
    doc.Insert(0, "again ");
    ExpectText(doc, "again first\nsecond\n", "typed after revert");
    // Everything deleted and typed anew: the text set is still there to
    // go back to.
    doc.Erase(0, doc.Size());
    doc.Insert(0, "x");
    ExpectText(doc, "x", "all replaced");
    doc.Revert();
    ExpectText(doc, "first\nsecond\n", "reverted after all was replaced");
}

// Steps forward and backward stop at the same places: a UTF-8 sequence, a
// CR LF and any other byte are one character each.
TEST(TextDocument, CharacterStepsAgreeBothWays)
{
    const std::string bytes = "a\xc3\xb6\r\nM\xf6\x80\x80" "b\xe6\x95\xb0\xf0\x9f\x98\x80\xe6\x95\n\r";
    const std::vector<Offset> stops = {0, 1, 3, 5, 6, 7, 8, 9, 10, 13, 17, 18, 19, 20, 21};
    TextDocument doc;
    doc.SetText(bytes);
    std::vector<Offset> forward{0};
    while (forward.back() < doc.Size())
        forward.push_back(doc.NextCharacter(forward.back()));
    EXPECT_EQ(forward, stops);
    std::vector<Offset> backward{doc.Size()};
    while (backward.back() > 0)
        backward.push_back(doc.PreviousCharacter(backward.back()));
    EXPECT_EQ(std::vector<Offset>(backward.rbegin(), backward.rend()), stops);
    EXPECT_EQ(doc.NextCharacter(doc.Size()), doc.Size());
    EXPECT_EQ(doc.PreviousCharacter(0), 0u);
}

// Positions count characters as the text's characters are counted (CR and
// LF one each), the offsets of the bytes beside them.
TEST(TextDocument, PositionsCountCharacters)
{
    TextDocument doc;
    doc.SetText("a\xc3\xb6\r\nM\xf6\xe6\x95\xb0");
    const std::vector<Offset> offsets = {0, 1, 3, 4, 5, 6, 7, 10};
    for (std::size_t n = 0; n < offsets.size(); ++n) {
        EXPECT_EQ(doc.OffsetOfCharacter(n), offsets[n]) << n;
        EXPECT_EQ(doc.CharacterAt(offsets[n]), n) << n;
    }
    EXPECT_EQ(doc.OffsetOfCharacter(50), doc.Size());
    EXPECT_EQ(TextFromBytes(doc.Bytes(0, doc.Size())).length(), offsets.size() - 1);
}

// The window holds the file it shows open: a run that puts a new listing
// in its place leaves the old text readable, edits and all.
TEST(TextDocument, AFileReplacedUnderItsNameIsStillReadAsItWas)
{
    TempDir dir;
    const std::string old_text = NumberedLines(500, "\n");
    const std::string path = dir.Write("water.qnd", old_text);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    doc.Insert(doc.LineStart(3), "typed\n");
    const std::string pending = dir.Write("water.qnd.tmp~", "new listing\n");
    ASSERT_EQ(std::rename(pending.c_str(), path.c_str()), 0);
    std::string expected = old_text;
    expected.insert(SplitLines(old_text).starts[3], "typed\n");
    ExpectText(doc, expected, "after the new listing");
    doc.Revert();
    ExpectText(doc, old_text, "reverted");
    // Loaded again, it is the new listing.
    ASSERT_TRUE(doc.Load(path));
    ExpectText(doc, "new listing\n", "loaded again");
}

TEST(TextDocument, AFileThatCannotBeReadLeavesTheTextEmpty)
{
    TempDir dir;
    TextDocument doc;
    doc.SetText("before\n");
    errno = 0;
    EXPECT_FALSE(doc.Load(dir.File("missing.qnd")));
    EXPECT_EQ(errno, ENOENT);
    ExpectText(doc, "", "missing");
    EXPECT_EQ(NonTextFileKind(dir.File("missing.qnd")), nullptr);
    // No regular file is opened as text (a named pipe without a writer is
    // not waited on): errno 0, and the kind names it.
    ASSERT_EQ(mkfifo(dir.File("pipe.qnd").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* kind;
    } others[] = {{dir.path(), "a folder"}, {dir.File("pipe.qnd"), "a named pipe"}, {"/dev/null", "a device"}};
    for (const auto& other : others) {
        errno = EINVAL;
        EXPECT_FALSE(doc.Load(other.path)) << other.kind;
        EXPECT_EQ(errno, 0) << other.kind;
        ExpectText(doc, "", other.kind);
        EXPECT_STREQ(NonTextFileKind(other.path), other.kind);
    }
    EXPECT_EQ(NonTextFileKind(dir.Write("listing.qnd", "text\n")), nullptr);
}

// Every byte not edited is written back as it was read: bytes that are no
// UTF-8, NULs and CR LF line ends, beside a line that was edited.
TEST(TextDocument, WritesBackTheBytesOfLinesNotEdited)
{
    TempDir dir;
    const std::string bytes = std::string("Latin-1 M\xf6" "bel\r\nnul \0 byte\r\n", 27) + "\xe6\x95\xb0\xe6\x8d\xae\n";
    const std::string path = dir.Write("bytes.qnd", bytes);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    doc.Insert(doc.LineEnd(1), " \xc3\xa9t\xc3\xa9");
    const std::string out_path = dir.File("out.qnd");
    std::FILE* out = std::fopen(out_path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(doc.WriteTo(out));
    std::fclose(out);
    EXPECT_EQ(ReadWholeFile(out_path),
              std::string("Latin-1 M\xf6" "bel\r\nnul \0 byte \xc3\xa9t\xc3\xa9\r\n", 33) + "\xe6\x95\xb0\xe6\x8d\xae\n");
}

} // namespace
