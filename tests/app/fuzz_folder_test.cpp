// The folder of one input of a fuzz target stands under TMPDIR and is gone
// with everything in it once the input is done: a fuzz run leaves nothing.
#include "fuzz_folder.h"

#include "support/scoped_variable.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(FuzzFolder, StandsUnderTmpdirAndLeavesNothing)
{
    TempDir tmp;
    const ScopedVariable tmpdir("TMPDIR", tmp.path());
    std::string made;
    {
        const FuzzFolder folder("queltan-fuzz-test");
        made = folder.path();
        EXPECT_EQ(std::filesystem::path(made).parent_path(), std::filesystem::path(tmp.path()));
        const std::uint8_t bytes[] = {'1', '\n'};
        const std::string file = folder.Write("input.txt", bytes, sizeof bytes);
        EXPECT_EQ(ReadWholeFile(file), "1\n");
    }
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

}  // namespace
