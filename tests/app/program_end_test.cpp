// The program asked to end by the system rather than by the user: a
// SIGTERM or SIGHUP (a logout, a `kill`), a SIGINT, or the loss of its
// display. Each time the program itself is started as a user starts it, on
// a private X server of the test's own, with a home and a runtime folder of
// the test's own: it ends, in order, and takes its run folder with it. The
// help viewer it started ends with it even when it is killed.
#include "support/spawned_process.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool ProcessExists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

// The run folders inside folder.
std::vector<std::string> RunFoldersIn(const std::string& folder)
{
    std::vector<std::string> found;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name.rfind("queltan-", 0) == 0) found.push_back(folder + "/" + name);
        }
        closedir(listing);
    }
    return found;
}

// The children of pid.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    for (long child; list >> child;) children.push_back(static_cast<pid_t>(child));
    return children;
}

class ProgramEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server_.Display().empty()) << "no private X server";
        ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    }

    void TearDown() override
    {
        // A viewer that outlived its program is not left running.
        for (pid_t viewer : viewers_)
            if (ProcessExists(viewer)) kill(viewer, SIGKILL);
    }

    // Starts the program with arguments after its path; waits until its
    // run folder is made and the window titled window_title is shown.
    void StartProgram(const std::vector<std::string>& arguments = {},
                      const std::string& window_title = "QUELTAN Startup Window")
    {
        std::vector<std::string> command = {ProgramDir() + "/queltan"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        program_ = std::make_unique<SpawnedProcess>(
            command,
            std::map<std::string, std::string>{{"DISPLAY", server_.Display()},
                                               {"HOME", home_.path()},
                                               {"XDG_RUNTIME_DIR", runtime_},
                                               {"NO_AT_BRIDGE", "1"}},
            home_.File("output.txt"));
        ASSERT_TRUE(program_->Started());
        ASSERT_TRUE(WaitFor([&] { return !Shown(window_title).empty() || program_->WaitForEnd(0); }, 20000))
            << "no window \"" << window_title << "\"";
        ASSERT_FALSE(program_->Ended()) << program_->HowItEnded() << ": " << ReadWholeFile(home_.File("output.txt"));
        const std::vector<std::string> folders = RunFoldersIn(runtime_);
        ASSERT_EQ(folders.size(), 1u) << "run folders: " << ::testing::PrintToString(folders);
        run_folder_ = folders[0];
    }

    // The visible windows titled title on the private display.
    std::string Shown(const std::string& title) const
    {
        return OutputOn(server_.Display(), "xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
    }

    PrivateXServer server_;
    TempDir home_;
    const std::string runtime_ = home_.File("runtime");
    std::unique_ptr<SpawnedProcess> program_;
    std::string run_folder_;
    std::vector<pid_t> viewers_;
};

struct EndSignal {
    const char* name;
    int signal_number;
    // A file named on the command line that is not there: its error box is
    // open when the signal comes.
    bool with_a_box_open;
};
void PrintTo(const EndSignal& e, std::ostream* out) { *out << e.name; }

class ProgramEndBySignal : public ProgramEnd, public ::testing::WithParamInterface<EndSignal> {};

// The program ends through its normal exit: the exit status tells the
// signal (a program killed by it would be reported as ended by the signal),
// the preferences are stored and the run folder is gone.
TEST_P(ProgramEndBySignal, EndsInOrderAndRemovesItsRunFolder)
{
    const EndSignal& e = GetParam();
    if (e.with_a_box_open)
        StartProgram({home_.File("not-there.qnr")}, "Error");
    else
        StartProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Exists(run_folder_));
    program_->Signal(e.signal_number);
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(program_->Status()) && WEXITSTATUS(program_->Status()) == 128 + e.signal_number)
        << program_->HowItEnded();
    EXPECT_FALSE(Exists(run_folder_)) << run_folder_;
    EXPECT_TRUE(Exists(home_.File(".QUELTAN"))) << "the preferences were not stored";
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramEndBySignal,
                         ::testing::Values(EndSignal{"Terminate", SIGTERM, false},
                                           EndSignal{"HangUp", SIGHUP, false},
                                           EndSignal{"Interrupt", SIGINT, false},
                                           EndSignal{"TerminateWithAnErrorBoxOpen", SIGTERM, true},
                                           EndSignal{"HangUpWithAnErrorBoxOpen", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<EndSignal>& info) { return std::string(info.param.name); });

// The display goes away under the program (its X server ends): the
// toolkit ends the program at once, and the run folder goes first.
TEST_F(ProgramEnd, ALostDisplayEndsTheProgramAndRemovesItsRunFolder)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    server_.TakeAway();
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the program did not end";
    EXPECT_FALSE(Exists(run_folder_)) << run_folder_ << " (the program " << program_->HowItEnded() << ")";
}

// Killed, the program can stop nothing: its help viewer ends by itself.
// The killed run's folder is removed by the next start.
TEST_F(ProgramEnd, AKilledProgramsHelpViewerEndsAndItsFolderGoesAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::string window = Shown("QUELTAN Startup Window");
    OutputOn(server_.Display(), "xdotool windowfocus --sync " + window + " key ctrl+h 2>/dev/null");
    ASSERT_TRUE(WaitFor([&] { return !Shown("QUELTAN Help: .*").empty(); }, 20000)) << "no help window";
    const std::vector<pid_t> children = ChildrenOf(program_->pid());
    ASSERT_EQ(children.size(), 1u);
    const pid_t viewer = children[0];
    viewers_.push_back(viewer);
    EXPECT_NE(ReadWholeFile("/proc/" + std::to_string(viewer) + "/cmdline").find("helpview"), std::string::npos);

    program_->Signal(SIGKILL);
    ASSERT_TRUE(program_->WaitForEnd(10000));
    EXPECT_TRUE(WaitFor([&] { return !ProcessExists(viewer); }, 20000)) << "the help viewer is still running";
    EXPECT_TRUE(Shown("QUELTAN Help: .*").empty()) << "its window is still shown";
    const std::string killed_run = run_folder_;
    ASSERT_TRUE(Exists(killed_run));

    // The next start: the killed run's folder goes, the new run's is made.
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_FALSE(Exists(killed_run)) << killed_run;
    EXPECT_NE(run_folder_, killed_run);
    program_->Signal(SIGTERM);
    EXPECT_TRUE(program_->WaitForEnd(20000));
}

} // namespace
