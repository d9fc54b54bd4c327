// Starting an outside program with an argument vector: its working folder,
// standard input and output, exit code, a program that is not there, and a
// program that the caller's poll ends. The child is this test program
// again, playing a helper.
#include "platform/child_process.h"

#include "support/test_helpers.h"
#include "support/scoped_variable.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <signal.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes its arguments, working folder and standard input to standard
// output and exits with the code in CHILD_EXIT.
int RecordHelper()
{
    std::string in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    char cwd[4096] = "";
    if (!getcwd(cwd, sizeof cwd)) return 90;
    std::cout << "cwd=" << cwd << "\ninput=" << in << "\n";
    std::cerr << "to the same file\n";
    const char* code = std::getenv("CHILD_EXIT");
    return code ? std::atoi(code) : 0;
}
const bool record_registered = RegisterTestHelper("child-record", RecordHelper);

// Tells that it runs, then waits to be killed.
int HangHelper()
{
    std::cout << "started" << std::endl;
    for (;;) pause();
}
const bool hang_registered = RegisterTestHelper("child-hang", HangHelper);

TEST(ChildProcess, RunsInItsFolderWithItsInputAndOutputFiles)
{
    TempDir dir;
    const std::string work = dir.path() + "/a folder; with 'quotes' & $(touch marker)";
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    const std::string input = dir.Write("input.txt", std::string("line 1\nline 2\0end", 17));
    ScopedVariable helper("QUELTAN_TEST_HELPER", "child-record");
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);

    struct Case {
        const char* exit_code;
        ChildProcessResult::Outcome outcome;
        int expected_code;
        bool succeeded;
    };
    for (const Case& c : {Case{"0", ChildProcessResult::Outcome::Exited, 0, true},
                          Case{"3", ChildProcessResult::Outcome::Exited, 3, false}}) {
        SCOPED_TRACE(c.exit_code);
        ScopedVariable code("CHILD_EXIT", c.exit_code);
        ChildProcessRequest request;
        request.arguments = {TestProgramPath()};
        request.working_folder = work;
        request.input_path = input;
        request.output_path = work + "/out.txt";
        const ChildProcessResult r = RunChildProcess(request, {});
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.exit_code, c.expected_code);
        EXPECT_EQ(Succeeded(r), c.succeeded);
        EXPECT_EQ(ReadWholeFile(work + "/out.txt"),
                  "cwd=" + work + "\ninput=" + std::string("line 1\nline 2\0end", 17) + "\nto the same file\n");
    }
    // The caller's folder stays, and no shell saw the folder's name.
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    for (const std::string& place : {dir.path(), work, std::string(after)})
        EXPECT_NE(access((place + "/marker").c_str(), F_OK), 0) << place;
}

TEST(ChildProcess, AProgramThatIsNotThereOrCannotBeFedDoesNotStart)
{
    TempDir dir;
    ScopedVariable path("PATH", dir.path());
    ChildProcessRequest request;
    request.arguments = {"no-such-program-here"};
    ChildProcessResult r = RunChildProcess(request, {});
    EXPECT_EQ(r.outcome, ChildProcessResult::Outcome::StartFailed);
    EXPECT_FALSE(Succeeded(r));

    request.arguments = {TestProgramPath()};
    request.input_path = dir.File("missing.txt");
    r = RunChildProcess(request, {});
    EXPECT_EQ(r.outcome, ChildProcessResult::Outcome::StartFailed);
    EXPECT_EQ(r.process_id, 0);
}

TEST(ChildProcess, ThePollEndsAProgramThatDoesNotEnd)
{
    TempDir dir;
    ScopedVariable helper("QUELTAN_TEST_HELPER", "child-hang");
    ChildProcessRequest request;
    request.arguments = {TestProgramPath()};
    request.output_path = dir.File("out.txt");
    int polls = 0;
    const ChildProcessResult r = RunChildProcess(request, [&] {
        ++polls;
        // Until the child has said that it runs.
        return ReadWholeFile(dir.File("out.txt")) != "started\n";
    });
    EXPECT_EQ(r.outcome, ChildProcessResult::Outcome::Stopped);
    EXPECT_FALSE(Succeeded(r));
    EXPECT_GT(polls, 0);
    ASSERT_GT(r.process_id, 0);
    // Killed and reaped: the process id is gone.
    EXPECT_NE(kill(static_cast<pid_t>(r.process_id), 0), 0);
}

}  // namespace
