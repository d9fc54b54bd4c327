#include "base/text_document.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A character of two to four bytes across a step of the count (which reads
// the text 64 KiB at a time) is one character, at the first step and at a
// later one, in text held in memory and in a file read in blocks.
struct AcrossStepCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const AcrossStepCase& c, std::ostream* out) { *out << c.name; }

class TextDocumentAcrossStep : public ::testing::TestWithParam<AcrossStepCase> {};

TEST_P(TextDocumentAcrossStep, ACharacterAcrossAStepCountsOnce)
{
    const std::string& bytes = GetParam().bytes;
    // The characters, by the lead bytes (every sequence here is well formed).
    std::vector<Offset> starts;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    TempDir dir;
    TextDocument in_memory;
    in_memory.SetText(bytes);
    TextDocument from_file;
    ASSERT_TRUE(from_file.Load(dir.Write("steps.txt", bytes)));
    for (const TextDocument* doc : {&in_memory, &from_file}) {
        SCOPED_TRACE(doc == &in_memory ? "in memory" : "from a file");
        EXPECT_EQ(doc->CharacterAt(doc->Size()), starts.size());
        EXPECT_EQ(doc->OffsetOfCharacter(starts.size()), doc->Size());
        // Every character that is not an "a", and those beside it.
        for (std::size_t n = 0; n < starts.size(); ++n) {
            const bool near = (n > 0 && bytes[starts[n - 1]] != 'a') || bytes[starts[n]] != 'a' ||
                              (n + 1 < starts.size() && bytes[starts[n + 1]] != 'a');
            if (!near)
                continue;
            EXPECT_EQ(doc->CharacterAt(starts[n]), n) << "at byte " << starts[n];
            EXPECT_EQ(doc->OffsetOfCharacter(n), starts[n]) << "character " << n;
        }
    }
}

std::vector<AcrossStepCase> AcrossStepCases()
{
    constexpr std::size_t kStep = 64 * 1024;
    const std::string e_acute = "\xc3\xa9";
    const std::string euro = "\xe2\x82\xac";
    const std::string face = "\xf0\x9f\x98\x80";
    auto a = [](std::size_t n) { return std::string(n, 'a'); };
    return {
        {"TwoBytesOneBeforeTheStep", a(kStep - 1) + e_acute + "b"},
        {"ThreeBytesOneBeforeTheStep", a(kStep - 1) + euro + "b"},
        {"ThreeBytesTwoBeforeTheStep", a(kStep - 2) + euro + "b"},
        {"FourBytesOneBeforeTheStep", a(kStep - 1) + face + "b"},
        {"FourBytesTwoBeforeTheStep", a(kStep - 2) + face + "b"},
        {"FourBytesThreeBeforeTheStep", a(kStep - 3) + face + "b"},
        {"AtTheThirdStep", a(3 * kStep - 2) + face + "b"},
        // The first step ends two bytes late; the second ends where that one
        // left off, one step further, inside the next character.
        {"AtTheStepAfterOneThatEndedLate", a(kStep - 1) + euro + a(kStep - 1) + e_acute + "b"},
    };
}

INSTANTIATE_TEST_SUITE_P(Steps, TextDocumentAcrossStep, ::testing::ValuesIn(AcrossStepCases()),
                         [](const ::testing::TestParamInfo<AcrossStepCase>& info) { return std::string(info.param.name); });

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

// Writes bytes over the file at path in place (the same file, as another
// program's "> path" does).
void WriteInPlace(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    std::filesystem::resize_file(path, bytes.size());
}

// The whole text written to a new file: whether it could be, and the bytes.
bool WriteWhole(const TextDocument& doc, const std::string& path)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = doc.WriteTo(out);
    std::fclose(out);
    return written;
}

// What a program reading the clipboard gets of extract; whole when it
// could be read.
std::string Copied(const TextExtract& extract, bool* whole)
{
    Offset size = 0;
    *whole = extract.Utf8Size(&size);
    if (!*whole)
        return std::string();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    *whole = extract.CopyUtf8To(bytes.data(), size);
    return bytes;
}

// A listing cut short by another program while it is shown cannot be
// written back nor copied: the failure names the file and its cause, and
// none of the text goes out.
TEST(TextDocument, AFileCutShortIsNeitherWrittenNorCopied)
{
    TempDir dir;
    const std::string text = NumberedLines(20000, "\n"); // some 500 KB
    const std::string path = dir.Write("cut.qnd", text);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    ASSERT_EQ(doc.Bytes(0, 20), text.substr(0, 20));
    std::filesystem::resize_file(path, 0);
    const std::string problem = "Cannot read the file " + path + " (it is shorter than when it was opened)";

    EXPECT_FALSE(WriteWhole(doc, dir.File("saved.qnd")));
    EXPECT_EQ(doc.ReadProblem(), problem);
    TextExtract extract;
    EXPECT_FALSE(doc.Extract(0, doc.Size(), &extract));
    EXPECT_EQ(doc.ReadProblem(), problem);
    EXPECT_EQ(extract.Size(), 0u);

    // Typed text alone still copies; a read that can be done clears the
    // problem.
    doc.Insert(doc.Size(), "typed");
    ASSERT_TRUE(doc.Extract(doc.Size() - 5, doc.Size(), &extract));
    EXPECT_EQ(doc.ReadProblem(), "");
    bool whole = false;
    EXPECT_EQ(Copied(extract, &whole), "typed");
    EXPECT_TRUE(whole);
}

// The file cut short and grown again in place after the window read the
// start of it: the bytes the window holds of its first block end early, the
// next block is read anew. The text is not written with a hole in it: the
// file was written anew under the window.
TEST(TextDocument, AGapInsideTheFileIsNotWrittenOver)
{
    TempDir dir;
    const std::string text = std::string(100 * 1024 - 1, 'a') + "\n";
    const std::string path = dir.Write("regrown.qnd", text);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    WriteInPlace(path, text.substr(0, 10));
    ASSERT_EQ(doc.Bytes(0, 10), text.substr(0, 10)) << "the window reads the ten bytes left";
    WriteInPlace(path, text);
    EXPECT_FALSE(WriteWhole(doc, dir.File("saved.qnd")));
    EXPECT_EQ(doc.ReadProblem(), "Cannot read the file " + path + " (it was written anew since the window read it)");
}

// Gives the file at path the time of writing an hour back: a write now
// changes it, however coarse the file system's clock.
void BackdateWriting(const std::string& path)
{
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    struct timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    times[1].tv_sec -= 3600;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// How another program saves the listing in place while the window shows
// its start (truncates the same file and writes it anew, as GIO, Vim and
// Emacs save): other bytes, as many.
struct InPlaceWrite {
    const char* name;
    // Whether its size or its time of writing tell it (else only its
    // bytes do).
    bool times_tell;
    void (*write)(const std::string& path, const std::string& bytes);
};
void PrintTo(const InPlaceWrite& w, std::ostream* out) { *out << w.name; }

void WriteNow(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

const InPlaceWrite kInPlaceWrites[] = {
    // Written now, an hour after its time of writing as the window read it.
    {"ItsTimeOfWritingChanges", true, [](const std::string& path, const std::string& bytes) { WriteNow(path, bytes); }},
    // Its time of writing put back (touch -r, rsync --inplace -t).
    {"ItsTimesPutBack", false, [](const std::string& path, const std::string& bytes) { RewriteKeepingTimes(path, bytes); }},
    // The same, once it was given a second name since the window read it.
    {"ItsTimesPutBackWithASecondName", false,
     [](const std::string& path, const std::string& bytes) {
         ASSERT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0);
         RewriteKeepingTimes(path, bytes);
     }},
};

class TextDocumentWrittenInPlace : public ::testing::TestWithParam<InPlaceWrite> {};

// The text of the window is the old file's with the typing; the file gives
// the new bytes past what the window read, so neither the whole text nor a
// stretch of it goes out (as a save, as the typing kept at an end, to the
// clipboard, pasted), whether it was taken before or after, and none of the
// new bytes: the failure names the file. Where the times do not tell, the
// bytes of each block read again do.
TEST_P(TextDocumentWrittenInPlace, IsNeitherWrittenNorCopied)
{
    TempDir dir;
    const std::string text = NumberedLines(20000, "\n"); // some 500 KB, read 64 KB at a time
    const std::string path = dir.Write("listing.qnd", text);
    BackdateWriting(path);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    ASSERT_EQ(doc.Bytes(0, 20), text.substr(0, 20)) << "the window shows the start";
    doc.Insert(0, "typed\n");
    TextExtract before;
    ASSERT_TRUE(doc.Extract(0, doc.Size(), &before));
    TextExtract::Utf8Pieces pieces(std::make_shared<TextExtract>(before));
    std::string served;
    ASSERT_TRUE(pieces.Next(256, &served));

    std::string other = text;
    std::replace(other.begin(), other.end(), 'l', 'L');
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    GetParam().write(path, other);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, status.st_ino) << "the same file";
    ASSERT_EQ(after.st_size, status.st_size);
    ASSERT_EQ(!(after.st_mtim.tv_sec == status.st_mtim.tv_sec && after.st_mtim.tv_nsec == status.st_mtim.tv_nsec),
              GetParam().times_tell);
    const std::string problem = "Cannot read the file " + path + " (it was written anew since the window read it)";

    EXPECT_TRUE(doc.OtherFileAt(path));
    EXPECT_FALSE(WriteWhole(doc, dir.File("saved.qnd")));
    EXPECT_EQ(doc.ReadProblem(), problem);
    EXPECT_EQ(ReadWholeFile(dir.File("saved.qnd")).find('L'), std::string::npos) << "none of the new bytes";
    TextExtract now;
    bool whole = true;
    if (GetParam().times_tell) {
        EXPECT_FALSE(doc.Extract(0, doc.Size(), &now));
        EXPECT_EQ(doc.ReadProblem(), problem);
    } else {
        // Taken as the times say nothing, the stretch says it when read.
        ASSERT_TRUE(doc.Extract(0, doc.Size(), &now));
        EXPECT_EQ(Copied(now, &whole), "");
        EXPECT_FALSE(whole);
        EXPECT_EQ(now.ReadProblem(), problem);
    }
    whole = true;
    EXPECT_EQ(Copied(before, &whole), "");
    EXPECT_FALSE(whole);
    EXPECT_EQ(before.ReadProblem(), problem);
    // Read in pieces, the reading stops, with none of the new bytes.
    bool read = true;
    for (std::size_t size = std::string::npos; read && served.size() != size;) {
        size = served.size();
        read = pieces.Next(4096, &served);
    }
    EXPECT_FALSE(read);
    EXPECT_EQ(pieces.ReadProblem(), problem);
    EXPECT_EQ(served.find('L'), std::string::npos) << "none of the new bytes";
    TextDocument pasted;
    pasted.SetText("kept\n");
    Offset inserted = 0;
    EXPECT_FALSE(pasted.InsertExtract(0, before, &inserted));
    EXPECT_EQ(pasted.ReadProblem(), problem);
    EXPECT_TRUE(pasted.Bytes(0, pasted.Size()) == "kept\n") << "nothing pasted";

    // The typing alone still copies.
    ASSERT_TRUE(doc.Extract(0, 6, &now));
    EXPECT_EQ(Copied(now, &whole), "typed\n");
    EXPECT_TRUE(whole);
}

INSTANTIATE_TEST_SUITE_P(Ways, TextDocumentWrittenInPlace, ::testing::ValuesIn(kInPlaceWrites),
                         [](const ::testing::TestParamInfo<InPlaceWrite>& info) { return std::string(info.param.name); });

// What another program does to the file a window shows that leaves its
// bytes as they were: only the file's change time tells.
struct BytesKept {
    const char* name;
    // Done to the file at path; the name it is then reached by.
    std::string (*change)(const std::string& path);
};
void PrintTo(const BytesKept& c, std::ostream* out) { *out << c.name; }

const BytesKept kBytesKept[] = {
    {"Renamed",
     [](const std::string& path) {
         const std::string moved = path + ".moved";
         EXPECT_EQ(std::rename(path.c_str(), moved.c_str()), 0);
         return moved;
     }},
    {"GivenAnotherMode",
     [](const std::string& path) {
         EXPECT_EQ(::chmod(path.c_str(), 0640), 0);
         return path;
     }},
    {"GivenASecondName",
     [](const std::string& path) {
         EXPECT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0);
         return path;
     }},
};

class TextDocumentBytesKept : public ::testing::TestWithParam<BytesKept> {};

// The window's text, the file's bytes with the typing, is written and
// copied whole, from the file the window holds open: its name and its mode
// are no part of its bytes. The name the window read it by names no other
// file.
TEST_P(TextDocumentBytesKept, TheTextIsWrittenAndCopiedWhole)
{
    TempDir dir;
    const std::string text = NumberedLines(20000, "\n"); // some 500 KB, read 64 KB at a time
    const std::string path = dir.Write("listing.qnd", text);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    ASSERT_EQ(doc.Bytes(0, 20), text.substr(0, 20)) << "the window shows the start";
    doc.Insert(0, "typed\n");
    const std::string expected = "typed\n" + text;
    TextExtract before;
    ASSERT_TRUE(doc.Extract(0, doc.Size(), &before));
    WaitPastChangeTime(path);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    const std::string now_at = GetParam().change(path);
    struct stat after {};
    ASSERT_EQ(::stat(now_at.c_str(), &after), 0);
    ASSERT_FALSE(after.st_ctim.tv_sec == status.st_ctim.tv_sec && after.st_ctim.tv_nsec == status.st_ctim.tv_nsec)
        << "the change time tells of the change";

    EXPECT_FALSE(doc.OtherFileAt(path));
    const std::string saved = dir.File("saved.qnd");
    EXPECT_TRUE(WriteWhole(doc, saved)) << doc.ReadProblem();
    EXPECT_TRUE(ReadWholeFile(saved) == expected);
    bool whole = false;
    EXPECT_TRUE(Copied(before, &whole) == expected);
    EXPECT_TRUE(whole) << before.ReadProblem();
    TextExtract now;
    ASSERT_TRUE(doc.Extract(0, doc.Size(), &now)) << doc.ReadProblem();
    EXPECT_TRUE(Copied(now, &whole) == expected);
    EXPECT_TRUE(whole) << now.ReadProblem();
    TextExtract::Utf8Pieces pieces(std::make_shared<TextExtract>(now));
    std::string served;
    std::size_t size = 0;
    do
        size = served.size();
    while (pieces.Next(4096, &served) && served.size() != size);
    EXPECT_EQ(pieces.ReadProblem(), "");
    EXPECT_TRUE(served == expected);
    Offset inserted = 0;
    ASSERT_TRUE(doc.InsertExtract(doc.Size(), before, &inserted)) << doc.ReadProblem();
    EXPECT_TRUE(doc.Bytes(0, doc.Size()) == expected + expected);
    EXPECT_TRUE(ReadWholeFile(now_at) == text);
}

INSTANTIATE_TEST_SUITE_P(Ways, TextDocumentBytesKept, ::testing::ValuesIn(kBytesKept),
                         [](const ::testing::TestParamInfo<BytesKept>& info) { return std::string(info.param.name); });

struct ExtractCase {
    const char* name;
    // What happens to the document after the stretch is taken.
    std::function<void(TextDocument& doc, const TempDir& dir, const std::string& path)> after;
};

void PrintTo(const ExtractCase& c, std::ostream* out) { *out << c.name; }

class TextExtractAfter : public ::testing::TestWithParam<ExtractCase> {};

// A stretch taken for the clipboard, of file bytes and typed ones, gives
// later the bytes it was taken with, whatever the document did meanwhile.
TEST_P(TextExtractAfter, GivesTheBytesAsTheyWereWhenTaken)
{
    TempDir dir;
    const std::string text = NumberedLines(5000, "\n");
    const std::string path = dir.Write("listing.qnd", text);
    auto doc = std::make_unique<TextDocument>();
    ASSERT_TRUE(doc->Load(path));
    doc->Insert(100, "typed \xc3\xa9");
    const std::string shown = doc->Bytes(0, doc->Size());
    const Offset from = 50;
    const Offset to = doc->Size() - 30;
    TextExtract extract;
    ASSERT_TRUE(doc->Extract(from, to, &extract));
    EXPECT_EQ(extract.Size(), to - from);

    GetParam().after(*doc, dir, path);
    doc.reset();
    bool whole = false;
    EXPECT_EQ(Copied(extract, &whole), shown.substr(from, to - from));
    EXPECT_TRUE(whole);
    EXPECT_EQ(extract.ReadProblem(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TextExtractAfter,
    ::testing::Values(
        ExtractCase{"Unchanged", [](TextDocument&, const TempDir&, const std::string&) {}},
        ExtractCase{"TextCutAway",
                    [](TextDocument& doc, const TempDir&, const std::string&) {
                        doc.Erase(0, doc.Size());
                        doc.Insert(0, "other typing");
                    }},
        ExtractCase{"Reverted", [](TextDocument& doc, const TempDir&, const std::string&) { doc.Revert(); }},
        ExtractCase{"SavedOverItsFile",
                    [](TextDocument& doc, const TempDir& dir, const std::string& path) {
                        doc.Erase(0, 1000);
                        ASSERT_TRUE(WriteWhole(doc, dir.File("saving")));
                        ASSERT_EQ(std::rename(dir.File("saving").c_str(), path.c_str()), 0);
                        ASSERT_TRUE(doc.Load(path));
                    }},
        ExtractCase{"AnotherTextSet", [](TextDocument& doc, const TempDir&, const std::string&) { doc.SetText("x"); }}),
    [](const ::testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.name); });

// Taken before the file was cut short, the stretch says so when asked for
// its bytes.
TEST(TextExtract, AFileCutShortAfterwardsIsSaid)
{
    TempDir dir;
    const std::string path = dir.Write("listing.qnd", NumberedLines(5000, "\n"));
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    TextExtract extract;
    ASSERT_TRUE(doc.Extract(0, doc.Size(), &extract));
    std::filesystem::resize_file(path, 1000);
    bool whole = true;
    EXPECT_EQ(Copied(extract, &whole), "");
    EXPECT_FALSE(whole);
    EXPECT_EQ(extract.ReadProblem(), "Cannot read the file " + path + " (it is shorter than when it was opened)");
    // Read in pieces, the reading fails where the file ends early.
    TextExtract::Utf8Pieces pieces(std::make_shared<TextExtract>(extract));
    std::string out;
    while (pieces.Next(256, &out) && out.size() < 1000) {
    }
    EXPECT_FALSE(pieces.Next(256, &out));
    EXPECT_EQ(pieces.ReadProblem(), "Cannot read the file " + path + " (it is shorter than when it was opened)");
}

// Whole characters of UTF-8, all that are in the piece.
bool WholeUtf8(const std::string& piece)
{
    return piece.empty() || wxString::FromUTF8(piece.data(), piece.size()).utf8_string() == piece;
}

// The clipboard's text is the UTF-8 of the characters shown, whatever the
// bytes and wherever the pieces of the text (typed, the file's, read in
// steps) cut a sequence: as TextFromBytes shows them.
TEST(TextExtract, GivesTheUtf8OfTheCharactersShown)
{
    TempDir dir;
    std::mt19937 random(11);
    const std::string samples[] = {"a", "\xc3\xa9", "\xe6\x95\xb0", "\xf0\x9f\x98\x80", "\xf6", "\xe6\x95",
                                   "\x80",  "\xc0\x80", std::string(1, '\0'), "\r\n", "\xf4\x90\x80\x80"};
    std::string text;
    while (text.size() < 3 * 1024 * 1024)
        text += samples[random() % (sizeof samples / sizeof samples[0])];
    const std::string path = dir.Write("mixed.qnd", text);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    std::string shown = text;
    // Typed pieces inside sequences of the file, one byte at a time too.
    for (int i = 0; i < 200; ++i) {
        const Offset at = random() % shown.size();
        const std::string& typed = samples[random() % (sizeof samples / sizeof samples[0])];
        for (std::size_t k = 0; k < typed.size(); ++k)
            doc.Insert(at + k, typed.substr(k, 1));
        shown.insert(at, typed);
    }
    ASSERT_EQ(doc.Bytes(0, doc.Size()), shown);
    for (const auto& [from, to] : {std::pair<Offset, Offset>{0, shown.size()}, {1, shown.size() - 1}, {5, 7}, {1000, 61000}}) {
        TextExtract extract;
        ASSERT_TRUE(doc.Extract(from, to, &extract));
        bool whole = false;
        const std::string copied = Copied(extract, &whole);
        EXPECT_TRUE(whole);
        EXPECT_TRUE(copied == TextFromBytes(shown.substr(from, to - from)).utf8_string())
            << "from " << from << " to " << to;
        // Read in pieces, as a program takes a large text: the same, each
        // piece whole characters, none much beyond what was asked.
        for (std::size_t max : {std::size_t(1), std::size_t(5), std::size_t(4096), std::size_t(1) << 20}) {
            if (max < 4096 && to - from > 100000)
                continue; // byte by byte, a small stretch is enough
            TextExtract::Utf8Pieces pieces(std::make_shared<TextExtract>(extract));
            std::string joined, piece;
            bool whole_pieces = true, small = true;
            for (;;) {
                piece.clear();
                ASSERT_TRUE(pieces.Next(max, &piece));
                if (piece.empty())
                    break;
                whole_pieces = whole_pieces && WholeUtf8(piece);
                small = small && piece.size() <= max + 8;
                joined += piece;
            }
            EXPECT_TRUE(joined == copied) << "in pieces of " << max << " from " << from << " to " << to;
            EXPECT_TRUE(whole_pieces) << "in pieces of " << max;
            EXPECT_TRUE(small) << "in pieces of " << max;
        }
    }
}

struct InsertedExtractCase {
    const char* name;
    std::string file;      // the listing the document shows
    Offset from, to;       // the stretch taken (to 0: to the end)
    Offset at;             // where it goes in again
    std::string expected;  // the document's bytes after
    bool from_other_document; // taken from another document's copy of the file
};

void PrintTo(const InsertedExtractCase& c, std::ostream* out) { *out << c.name; }

class TextDocumentInsertExtract : public ::testing::TestWithParam<InsertedExtractCase> {};

// A stretch taken for the clipboard goes in again as the UTF-8 of the
// characters shown: bytes that are UTF-8 as they stand, others as the
// characters of their numbers; the lines count as in the bytes.
TEST_P(TextDocumentInsertExtract, PutsInTheCharactersShown)
{
    const InsertedExtractCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.Write("listing.qnd", c.file);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    TextDocument other;
    ASSERT_TRUE(other.Load(dir.Write("other.qnd", c.file)));
    TextExtract extract;
    ASSERT_TRUE((c.from_other_document ? other : doc).Extract(c.from, c.to ? c.to : doc.Size(), &extract));
    Offset inserted = 0;
    ASSERT_TRUE(doc.InsertExtract(c.at, extract, &inserted));
    EXPECT_EQ(doc.Bytes(0, doc.Size()), c.expected);
    EXPECT_EQ(inserted, c.expected.size() - c.file.size());
    EXPECT_TRUE(doc.Edited());
    const Lines lines = SplitLines(c.expected);
    ASSERT_EQ(doc.LineCount(), lines.starts.size());
    for (std::size_t i = 0; i < lines.starts.size(); ++i) {
        EXPECT_EQ(doc.LineStart(i), lines.starts[i]) << "line " << i;
        EXPECT_EQ(doc.LineEnd(i), lines.ends[i]) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, TextDocumentInsertExtract,
    ::testing::Values(
        InsertedExtractCase{"Utf8OfTheFile", "one\ntwo \xc3\xa9\nthree\n", 4, 11, 0,
                            "two \xc3\xa9\none\ntwo \xc3\xa9\nthree\n", false},
        InsertedExtractCase{"Latin1BytesAsTheirCharacters", "M\xf6" "bel\nx\n", 0, 6, 8,
                            "M\xf6" "bel\nx\nM\xc3\xb6" "bel\n", false},
        InsertedExtractCase{"ASequenceCutByTheStretch", "\xe6\x95\xb0\n", 1, 4, 4, "\xe6\x95\xb0\n\xc2\x95\xc2\xb0\n",
                            false},
        InsertedExtractCase{"CrLfLinesIntoTheMiddle", "ab\r\ncd\r\n", 0, 0, 1, "aab\r\ncd\r\nb\r\ncd\r\n", false},
        InsertedExtractCase{"FromAnotherDocument", "one\ntwo\n", 0, 4, 8, "one\ntwo\none\n", true},
        InsertedExtractCase{"Latin1FromAnotherDocument", "\xe9t\xe9\n", 0, 0, 0, "\xc3\xa9t\xc3\xa9\n\xe9t\xe9\n", true}),
    [](const ::testing::TestParamInfo<InsertedExtractCase>& info) { return std::string(info.param.name); });

// A large stretch of the document's own file, UTF-8 as it stands, goes in
// again without a copy of its bytes; one from another file, or with bytes
// that are no UTF-8, takes room for the bytes it puts in and no more.
TEST(TextDocument, AnInsertedExtractHoldsNearTheBytesItMoves)
{
    TempDir dir;
    const std::string text = NumberedLines(400000, "\n"); // some 10 MB
    const std::string path = dir.Write("listing.qnd", text);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    // (Its few blocks of the file read.)
    ASSERT_TRUE(doc.Bytes(0, doc.Size()) == text);
    const std::size_t held = doc.HeldBytes();
    TextExtract extract;
    ASSERT_TRUE(doc.Extract(0, doc.Size(), &extract));
    Offset inserted = 0;
    ASSERT_TRUE(doc.InsertExtract(doc.Size(), extract, &inserted));
    EXPECT_EQ(inserted, text.size());
    EXPECT_LT(doc.HeldBytes(), held + 64 * 1024) << "the file's bytes are not copied";
    EXPECT_TRUE(doc.Bytes(0, doc.Size()) == text + text);

    TextDocument other;
    ASSERT_TRUE(other.Load(dir.Write("other.qnd", "other\n")));
    ASSERT_TRUE(other.InsertExtract(0, extract, &inserted));
    EXPECT_TRUE(other.Bytes(0, other.Size()) == text + "other\n");
    EXPECT_LT(other.HeldBytes(), text.size() + text.size() / 8) << "room for the bytes once";
}

// The file cut short after the stretch was taken: nothing goes in, and the
// failure names the file.
TEST(TextDocument, AnExtractOfAFileCutShortInsertsNothing)
{
    TempDir dir;
    const std::string text = NumberedLines(5000, "\n");
    const std::string path = dir.Write("listing.qnd", text);
    TextDocument doc;
    ASSERT_TRUE(doc.Load(path));
    doc.Insert(0, "typed\n");
    TextExtract extract;
    ASSERT_TRUE(doc.Extract(0, doc.Size(), &extract));
    TextDocument other;
    other.SetText("kept\n");
    std::filesystem::resize_file(path, 1000);
    Offset inserted = 7;
    EXPECT_FALSE(other.InsertExtract(2, extract, &inserted));
    EXPECT_EQ(inserted, 0u);
    EXPECT_EQ(other.Bytes(0, other.Size()), "kept\n");
    EXPECT_FALSE(other.Edited());
    EXPECT_EQ(other.ReadProblem(), "Cannot read the file " + path + " (it is shorter than when it was opened)");
}

} // namespace
