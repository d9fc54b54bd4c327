// A helper part of a test program starts before any test list is built.
// Registering the tests builds their lists, and a list made from files (the
// samples of the checkout, say) read by the helper too would end it before
// it starts where its user (nobody, when the tests run as root) may not
// enter the checkout. Included by one test file of a program of each main
// function, which runs ExpectHelperStarts in a test of that list.
#pragma once

#include "support/other_user.h"
#include "support/spawned_process.h"
#include "support/test_helpers.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace helper_start {

// The list of the HelperStart tests: one case, and the files of the folder that
// QUELTAN_LISTED_FOLDER names, read as a list made from the samples reads
// them (a folder that cannot be read throws).
inline std::vector<std::string> ListedFiles()
{
    std::vector<std::string> names = {"one"};
    if (const char* folder = std::getenv("QUELTAN_LISTED_FOLDER"))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    return names;
}

inline int SayStarted()
{
    std::cout << "started\n" << std::flush;
    return 0;
}
inline const bool registered = RegisterTestHelper("say-started", SayStarted);

class HelperStart : public ::testing::TestWithParam<std::string> {};

// Runs the program's helper with a list folder it cannot read: as the user
// who cannot enter it (nobody, when the test runs as root), or, where that
// user could not open the test's display, as the test's user with a folder
// that is not there (read, it throws as a closed one does). The helper
// starts all the same.
inline void ExpectHelperStarts(bool as_other_user)
{
    const TempDir closed;   // the test's own
    std::filesystem::create_directory(closed.File("sample"));
    std::map<std::string, std::string> environment = {{"QUELTAN_TEST_HELPER", "say-started"}};
    int status = -1;
    std::string output;
    if (as_other_user) {
        UnprivilegedRun user(TestProgramPath());
        ASSERT_EQ(chmod(closed.path().c_str(), 0), 0);
        environment.insert({{"QUELTAN_LISTED_FOLDER", closed.path()},
                            {"HOME", user.OwnFolder("home")},
                            {"TMPDIR", user.OwnFolder("tmp")},
                            {"XDG_RUNTIME_DIR", ""}});
        output = user.Run({}, environment, status);
        chmod(closed.path().c_str(), 0700);
    } else {
        environment["QUELTAN_LISTED_FOLDER"] = closed.File("gone");
        const std::string output_path = closed.File("output.txt");
        SpawnedProcess helper({TestProgramPath()}, environment, output_path);
        if (helper.Started() && helper.WaitForEnd(60000)) status = helper.Status();
        output = ReadWholeFile(output_path);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output, "started\n");
}

}  // namespace helper_start
