#include "platform/program_path.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

// The program folder comes from the executable's real path, whatever the
// working folder or argv[0] say.
TEST(ExecutableFolder, IsTheFolderOfTheRunningProgram)
{
    char start[4096];
    ASSERT_TRUE(getcwd(start, sizeof start));
    ASSERT_EQ(chdir("/"), 0);
    std::string folder = ExecutableFolder();
    ASSERT_EQ(chdir(start), 0);
    char real[4096];
    ASSERT_TRUE(realpath(ProgramDir().c_str(), real));
    EXPECT_EQ(folder, std::string(real));
    EXPECT_NE(folder.back(), '/');
}
