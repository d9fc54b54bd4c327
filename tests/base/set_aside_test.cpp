// Globals set aside and put back or dropped: what a run refused once it has
// started keeps of the last run, and what a release frees.
#include "base/growable_table.h"
#include "base/set_aside.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

// Runs SetAside over file-scope globals of several types, some emptied when taken and some copied.
// Each test starts from the values SetUp gives and hands them over through Visit; two then let
// Overwrite stand in for a later run before PutBack or Drop settles which state stays. The tests
// share these globals, so TearDown must return them to empty. The descriptors noted for both files
// show afterwards which one was closed.
std::vector<double> kept_values;
GrowableTable<int> kept_table;
int kept_count = 0;
double kept_matrix[2][2] = {};
std::string kept_path;
FILE* kept_file = nullptr;

// Emptied: the values, the table, the count and the file; copied: the
// matrix and the path.
void Visit(SetAside& aside)
{
    aside.Emptied(kept_values);
    aside.Emptied(kept_table);
    aside.Emptied(kept_count);
    aside.Emptied(kept_file);
    aside.Copied(kept_matrix);
    aside.Copied(kept_path);
}

class SetAsideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept_values = {1.5, 2.5};
        kept_table.Free();
        // Room for three with one record in use: the capacity of 3 checked after PutBack could not
        // come from Overwrite, which asks for 1.
        ASSERT_TRUE(kept_table.Grow(3));
        kept_table[0] = 7;
        kept_table.count = 1;
        kept_count = 4;
        kept_matrix[0][0] = 1.0;
        kept_matrix[1][1] = 2.0;
        kept_path = "first";
        kept_file = std::fopen(dir_.File("first.bin").c_str(), "w+b");
        ASSERT_NE(kept_file, nullptr);
        // Kept as a number because the FILE pointer may not be used once the stream is closed.
        first_fd_ = fileno(kept_file);
        ASSERT_GE(std::fputs("first file", kept_file), 0);
    }
    void TearDown() override
    {
        // Closes only the file the global holds now; the other one was closed by PutBack or Drop.
        if (kept_file) std::fclose(kept_file);
        kept_file = nullptr;
        kept_values.clear();
        kept_table.Free();
        kept_count = 0;
        kept_matrix[0][0] = kept_matrix[1][1] = 0.0;
        kept_path.clear();
    }
    // What the next run leaves in the globals.
    void Overwrite()
    {
        kept_values.assign(5, 9.0);
        ASSERT_TRUE(kept_table.Grow(1));
        kept_table.count = 1;
        kept_table[0] = 99;
        kept_count = 8;
        kept_matrix[0][0] = -1.0;
        kept_path = "second";
        kept_file = std::fopen(dir_.File("second.bin").c_str(), "w+b");
        ASSERT_NE(kept_file, nullptr);
        second_fd_ = fileno(kept_file);
    }
    // fcntl fails on a closed descriptor, but its number can be reused, so ask before another file
    // is opened.
    static bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }
    int first_fd_ = -1, second_fd_ = -1;
    TempDir dir_;
};

TEST_F(SetAsideTest, LeavesTheEmptiedAsNewAndTheCopiedAsTheyWere)
{
    SetAside aside;
    Visit(aside);
    EXPECT_TRUE(kept_values.empty());
    EXPECT_EQ(kept_table.count, 0);
    EXPECT_EQ(kept_table.capacity(), 0);
    EXPECT_EQ(kept_count, 0);
    EXPECT_EQ(kept_file, nullptr);
    EXPECT_EQ(kept_matrix[1][1], 2.0);
    EXPECT_EQ(kept_path, "first");
    // Returns the open file to kept_file, where TearDown closes it.
    aside.PutBack();
}

TEST_F(SetAsideTest, PutBackGivesEveryGlobalItsValueAndClosesTheFileOpenedMeanwhile)
{
    FILE* const first = kept_file;
    SetAside aside;
    Visit(aside);
    // A fatal failure inside Overwrite leaves only that function, so the test has to stop here
    // itself.
    ASSERT_NO_FATAL_FAILURE(Overwrite());
    aside.PutBack();
    EXPECT_EQ(kept_values, (std::vector<double>{1.5, 2.5}));
    ASSERT_EQ(kept_table.count, 1);
    EXPECT_EQ(kept_table.capacity(), 3);
    EXPECT_EQ(kept_table[0], 7);
    EXPECT_EQ(kept_count, 4);
    EXPECT_EQ(kept_matrix[0][0], 1.0);
    EXPECT_EQ(kept_matrix[1][1], 2.0);
    EXPECT_EQ(kept_path, "first");
    // The file set aside is the one open again, and still readable; the one
    // opened meanwhile is closed.
    ASSERT_EQ(kept_file, first);
    // Writing left the position after the ten bytes, and a stream must be repositioned between
    // writing and reading.
    std::rewind(kept_file);
    char text[16] = {};
    ASSERT_EQ(std::fread(text, 1, 10, kept_file), 10u);
    EXPECT_STREQ(text, "first file");
    EXPECT_FALSE(IsOpen(second_fd_));
}

TEST_F(SetAsideTest, ADropKeepsWhatTheGlobalsHoldNowAndClosesTheFileSetAside)
{
    SetAside aside;
    Visit(aside);
    ASSERT_NO_FATAL_FAILURE(Overwrite());
    FILE* const second = kept_file;
    aside.Drop();
    EXPECT_FALSE(IsOpen(first_fd_));
    EXPECT_EQ(kept_values, std::vector<double>(5, 9.0));
    EXPECT_EQ(kept_table[0], 99);
    EXPECT_EQ(kept_count, 8);
    EXPECT_EQ(kept_matrix[0][0], -1.0);
    EXPECT_EQ(kept_path, "second");
    EXPECT_EQ(kept_file, second);
}

}  // namespace
