#include "platform/write_behind_file.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Everything written, small pieces and whole megabytes alike, is in the file
// in order once it is closed, and an existing file is emptied first.
TEST(WriteBehind, TheFileHoldsEverythingWrittenOnceClosed)
{
    TempDir dir;
    const std::string path = dir.Write("out.txt", "old contents that must go");
    FILE* f = OpenWriteBehind(path);
    ASSERT_NE(f, nullptr);
    std::string expected;
    const std::string block(3 << 20, 'x');
    for (int i = 0; i < 200000; ++i) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%6d %11.2E\n", i, i * 0.125);
        std::fputs(line, f);
        expected.append(line, static_cast<size_t>(n));
        if (i % 50000 == 7) {
            std::fwrite(block.data(), 1, block.size(), f);
            expected += block;
        }
    }
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(ReadWholeFile(path), expected);
}

TEST(WriteBehind, AFailedWriteIsReportedByClose)
{
    FILE* f = OpenWriteBehind("/dev/full");
    ASSERT_NE(f, nullptr);
    // Whole megabytes, as large as the stream's buffer: once the writer has
    // failed (it is at most a few megabytes behind), writes come back short.
    const std::string block(1 << 20, 'x');
    int short_writes = 0;
    for (int i = 0; i < 20; ++i)
        if (std::fwrite(block.data(), 1, block.size(), f) < block.size()) ++short_writes;
    EXPECT_GT(short_writes, 0);
    EXPECT_EQ(std::fclose(f), EOF);
}

TEST(WriteBehind, AFolderThatDoesNotExistGivesNoFile)
{
    TempDir dir;
    EXPECT_EQ(OpenWriteBehind(dir.File("missing/out.txt")), nullptr);
}
