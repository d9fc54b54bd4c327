#include "platform/write_behind_file.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>
#include <unistd.h>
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

TEST(WriteBehind, AFailedWriteIsReportedByCloseWithItsReason)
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
    errno = 0;
    EXPECT_EQ(std::fclose(f), EOF);
    // With the system's reason, for the message.
    EXPECT_EQ(errno, ENOSPC);
}

TEST(WriteBehind, AFolderThatDoesNotExistGivesNoFile)
{
    TempDir dir;
    EXPECT_EQ(OpenWriteBehind(dir.File("missing/out.txt")), nullptr);
}

// A symbolic link at the name is refused, for writing and for update alike:
// the file it points to keeps its bytes.
TEST(WriteBehind, ALinkAtTheNameIsNotFollowed)
{
    TempDir dir;
    const std::string victim = dir.Write("victim.txt", "keep\n");
    ASSERT_EQ(::symlink("victim.txt", dir.File("out.txt").c_str()), 0);
    for (bool update : {false, true}) {
        SCOPED_TRACE(update);
        errno = 0;
        FILE* f = update ? OpenWriteBehindForUpdate(dir.File("out.txt")) : OpenWriteBehind(dir.File("out.txt"));
        if (f) std::fclose(f);
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(errno, ELOOP);
    }
    EXPECT_EQ(ReadWholeFile(victim), "keep\n");
}

// A file written behind and also read: writes land where the stream stands
// (the end found by a seek counts what still waits to be written), a part
// written again replaces what was there, and reads see every byte written
// before them, as with a plain "w+b" stream.
TEST(WriteBehind, AnUpdatedFileReadsBackWhatWasWritten)
{
    TempDir dir;
    const std::string path = dir.Write("modes.bin", "old contents that must go");
    FILE* f = OpenWriteBehindForUpdate(path);
    ASSERT_NE(f, nullptr);
    std::string expected(16, 'h');
    ASSERT_EQ(std::fwrite(expected.data(), 1, expected.size(), f), expected.size());
    for (int r = 0; r < 300; ++r) {
        ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
        EXPECT_EQ(std::ftell(f), static_cast<long>(expected.size()));
        const std::string record(12800 + r, static_cast<char>('a' + r % 26));
        ASSERT_EQ(std::fwrite(record.data(), 1, record.size(), f), record.size());
        expected += record;
    }
    ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite("HEADER", 1, 6, f), 6u);
    expected.replace(0, 6, "HEADER");
    ASSERT_EQ(std::fflush(f), 0);
    const long at = 16 + 12800 * 7 + 21;
    ASSERT_EQ(std::fseek(f, at, SEEK_SET), 0);
    char back[64];
    ASSERT_EQ(std::fread(back, 1, sizeof back, f), sizeof back);
    EXPECT_EQ(std::string(back, sizeof back), expected.substr(static_cast<size_t>(at), sizeof back));
    ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    ASSERT_EQ(std::fread(back, 1, 6, f), 6u);
    EXPECT_EQ(std::string(back, 6), "HEADER");
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(ReadWholeFile(path), expected);
}

// Any mixture of seeks, writes of any size, reads and flushes does to the
// file written behind what it does to a plain "w+b" file: the same bytes
// read, the same positions, the same file at the end. Between writing and
// reading the streams are moved or flushed, as C asks.
TEST(WriteBehind, AnUpdatedFileBehavesAsAPlainOne)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        const std::string plain_path = dir.File("plain.bin");
        const std::string behind_path = dir.Write("behind.bin", "what the last run left");
        FILE* plain = std::fopen(plain_path.c_str(), "w+b");
        FILE* behind = OpenWriteBehindForUpdate(behind_path);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(behind, nullptr);
        std::mt19937 random(seed);
        const auto below = [&](long n) { return std::uniform_int_distribution<long>(0, n - 1)(random); };
        long end = 0;
        bool writing = false, reading = false;
        for (int op = 0; op < 600; ++op) {
            SCOPED_TRACE("operation " + std::to_string(op));
            const long kind = below(10);
            if (kind < 3) {
                long offset = 0;
                int whence = SEEK_SET;
                switch (below(3)) {
                case 0: offset = below(end + 100); break;
                case 1: whence = SEEK_END; offset = -below(end + 1); break;
                default:
                    whence = SEEK_CUR;
                    offset = below(200) - 100;
                    // Written bytes still in the buffer go first (see the header).
                    if (writing) {
                        ASSERT_EQ(std::fflush(plain), 0);
                        ASSERT_EQ(std::fflush(behind), 0);
                    }
                    break;
                }
                const long at = std::ftell(plain);
                if (whence == SEEK_CUR && at + offset < 0) offset = -at;
                ASSERT_EQ(std::fseek(plain, offset, whence), 0);
                ASSERT_EQ(std::fseek(behind, offset, whence), 0);
                writing = reading = false;
            } else if (kind < 7) {
                if (reading) {
                    ASSERT_EQ(std::fseek(plain, 0, SEEK_CUR), 0);
                    ASSERT_EQ(std::fseek(behind, 0, SEEK_CUR), 0);
                    reading = false;
                }
                const long size = below(20) == 0 ? 1 + below(3 << 20) : 1 + below(20000);
                std::string bytes(static_cast<size_t>(size), '\0');
                for (char& c : bytes) c = static_cast<char>('a' + below(26));
                ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), plain), bytes.size());
                ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), behind), bytes.size());
                writing = true;
            } else if (kind < 9) {
                if (writing) {
                    ASSERT_EQ(std::fflush(plain), 0);
                    ASSERT_EQ(std::fflush(behind), 0);
                    writing = false;
                }
                const size_t size = static_cast<size_t>(1 + below(70000));
                std::vector<char> from_plain(size), from_behind(size);
                const size_t got = std::fread(from_plain.data(), 1, size, plain);
                ASSERT_EQ(std::fread(from_behind.data(), 1, size, behind), got);
                ASSERT_TRUE(std::equal(from_plain.begin(), from_plain.begin() + static_cast<long>(got),
                                       from_behind.begin()));
                reading = got == size;
                if (!reading) {
                    // At the end of the file: both may write on from there.
                    std::clearerr(plain);
                    std::clearerr(behind);
                }
            } else {
                ASSERT_EQ(std::fflush(plain), 0);
                ASSERT_EQ(std::fflush(behind), 0);
                writing = false;
            }
            ASSERT_EQ(std::ftell(behind), std::ftell(plain));
            // The file ends where the furthest write ended.
            if (writing) end = std::max(end, std::ftell(plain));
        }
        EXPECT_EQ(std::fclose(plain), 0);
        EXPECT_EQ(std::fclose(behind), 0);
        const std::string expected = ReadWholeFile(plain_path);
        const std::string written = ReadWholeFile(behind_path);
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
    }
}

TEST(WriteBehind, AReadAfterAFailedWriteFails)
{
    FILE* f = OpenWriteBehindForUpdate("/dev/full");
    ASSERT_NE(f, nullptr);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 3; ++i) std::fwrite(block.data(), 1, block.size(), f);
    ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    char back[8];
    EXPECT_EQ(std::fread(back, 1, sizeof back, f), 0u);
    EXPECT_EQ(std::fclose(f), EOF);
}

// A file that the destructor of a static object closes at exit (the result
// files may be closed so) is written whole: the storage the streams share
// outlives such objects. The child that exits runs the test afresh, so that
// the object is made before any stream; it writes where its parent, the
// test, looks.
struct CloserAtExit {
    FILE* file = nullptr;
    ~CloserAtExit()
    {
        if (file) std::fclose(file);
    }
};

std::string AtExitPath(long process)
{
    return ::testing::TempDir() + "/queltan_write_behind_at_exit_" + std::to_string(process) + ".txt";
}

TEST(WriteBehindDeathTest, AFileClosedByAStaticObjectAtExitIsWrittenWhole)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = AtExitPath(::getpid());
    const std::string block(3 << 20, 'y');
    EXPECT_EXIT(
        {
            static CloserAtExit closer;
            // A file written and closed first leaves spare storage behind.
            const std::string path_there = AtExitPath(::getppid());
            for (int file = 0; file < 2; ++file) {
                FILE* f = OpenWriteBehind(path_there);
                std::fwrite(block.data(), 1, block.size(), f);
                if (file == 0) std::fclose(f);
                else closer.file = f;
            }
            std::fputs("end", closer.file);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string written = ReadWholeFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(written.size(), block.size() + 3);
    EXPECT_TRUE(written == block + "end");
}
