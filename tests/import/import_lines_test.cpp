// The line readers of the text readers, and the import file opened on the
// FORMAT record unit.
#include "import_fixture.h"

#include "import/fortran_unit.h"
#include "import/import_lines.h"

#include <cstdio>

namespace {

// Opens bytes as import_file for the test's scope.
class OpenedImport {
public:
    // The line readers take no file argument but work on the global import_file, so both globals
    // are set here. Opening in binary mode leaves CR and LF bytes untouched, so the readers
    // themselves must handle them.
    OpenedImport(const TempDir& dir, const std::string& bytes)
    {
        import_file_name = dir.Write("lines.txt", bytes);
        import_file = std::fopen(import_file_name.c_str(), "rb");
    }
    // The destructor closes the file even when an ASSERT leaves the test early.
    ~OpenedImport() { CloseImportFile(); }
};

} // namespace

TEST_F(ImportTest, ImportLinesSkipCommentsAndBlankLinesNonBlankLinesBlankOnes)
{
    // One file holds a comment, a line of three spaces, an empty line and a line that starts with
    // a tab. Each block opens it afresh, since a reader moves the file position.
    const std::string file = "! a comment\n   \nCELL 5 6 7\n\n\tTAB\n";
    {
        OpenedImport opened(dir, file);
        std::string line;
        ASSERT_TRUE(ReadNextImportLine(line));
        EXPECT_EQ(line, "CELL 5 6 7\n");
        ASSERT_TRUE(ReadNextImportLine(line));
        EXPECT_EQ(line, "\tTAB\n");   // a tab is a character
        EXPECT_FALSE(ReadNextImportLine(line));
    }
    {
        OpenedImport opened(dir, file);
        std::string line;
        ASSERT_TRUE(ReadNextNonBlankLine(line));
        EXPECT_EQ(line, "! a comment\n");
        ASSERT_TRUE(ReadNextNonBlankLine(line));
        EXPECT_EQ(line, "CELL 5 6 7\n");
        ASSERT_TRUE(ReadNextNonBlankLine(line));
        EXPECT_EQ(line, "\tTAB\n");
        EXPECT_FALSE(ReadNextNonBlankLine(line));
    }
}

TEST_F(ImportTest, LongLinesComeBackWholeAndCrLfReadsLikeLf)
{
    // The 300 characters run through the digits, so a piece lost or read twice would break the
    // sequence.
    std::string long_line;
    for (int i = 0; i < 300; ++i)
        long_line += static_cast<char>('0' + i % 10);
    // END has no line end in any case, yet comes back as "END\n" like a complete line.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"LF", long_line + "\n! x\nEND"},
        {"CR LF", long_line + "\r\n! x\r\nEND"},
        {"CR", long_line + "\r! x\rEND"},
    };
    for (const Case& c : cases) {
        OpenedImport opened(dir, c.bytes);
        std::string line;
        ASSERT_TRUE(ReadNextImportLine(line)) << c.name;
        EXPECT_EQ(line, long_line + "\n") << c.name;
        ASSERT_TRUE(ReadNextImportLine(line)) << c.name;
        EXPECT_EQ(line, "END\n") << c.name;
        EXPECT_FALSE(ReadNextImportLine(line)) << c.name;
    }
}

TEST_F(ImportTest, TheImportFileOpensOnTheRecordUnit)
{
    import_file_name = dir.Write("deck.txt", "  12 ABC\n");
    ASSERT_TRUE(OpenFortranImportFile(7));
    int number = 0;
    std::string text;
    // i4 takes "  12", 1x skips the blank and a3 takes "ABC"; the result 2 counts the items read.
    EXPECT_EQ(FortranRead(7, "(i4,1x,a3)", "%d %s", &number, &text), 2);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(text, "ABC");
    // Unit 7 is released before the second open uses it again.
    FortranClose(7);

    import_file_name = dir.File("missing.txt");
    EXPECT_FALSE(OpenFortranImportFile(7));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "File open failed: " + dir.File("missing.txt") + " (No such file or directory)");
    EXPECT_EQ(recorder.entries[0].caption, "Error");
}

TEST(ImportScanTargets, ClearScanDoublesZeroesAllTwelve)
{
    // A value other than zero goes in first, so the zeros below can only come from
    // ClearScanDoubles.
    for (double& v : scan_doubles)
        v = 7.5;
    ClearScanDoubles();
    for (double v : scan_doubles)
        EXPECT_EQ(v, 0.0);
}
