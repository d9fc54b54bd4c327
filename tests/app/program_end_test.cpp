// The program asked to end by the system rather than by the user: a
// SIGTERM or SIGHUP (a logout, a `kill`), a SIGINT, or the loss of its
// display. Each time the program itself is started as a user starts it, on
// a private X server of the test's own, with a home and a runtime folder of
// the test's own: it ends, in order, and takes its run folder with it, also
// in the middle of a calculation or a continuous rotation. A signal it was
// started to ignore stays ignored; a window that will not close keeps it
// only a few seconds. The help viewer it started ends with it even when it
// is killed.
#include "support/spawned_process.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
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

    // Starts the program with arguments after its path (through launcher,
    // when there is one, with the environment changed by environment_);
    // waits until its run folder is made and the window titled
    // window_title (a pattern) is shown.
    void StartProgram(const std::vector<std::string>& arguments = {},
                      const std::string& window_title = "QUELTAN Startup Window",
                      const std::vector<std::string>& launcher = {})
    {
        std::vector<std::string> command = launcher;
        command.push_back(ProgramDir() + "/queltan");
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::map<std::string, std::string> environment = {{"DISPLAY", server_.Display()},
                                                          {"HOME", home_.path()},
                                                          {"XDG_RUNTIME_DIR", runtime_},
                                                          {"NO_AT_BRIDGE", "1"}};
        for (const auto& [name, value] : environment_) environment[name] = value;
        program_ = std::make_unique<SpawnedProcess>(command, environment, home_.File("output.txt"));
        ASSERT_TRUE(program_->Started());
        ASSERT_TRUE(WaitFor([&] { return !Shown(window_title).empty() || program_->WaitForEnd(0); }, 20000))
            << "no window \"" << window_title << "\"";
        ASSERT_FALSE(program_->Ended()) << program_->HowItEnded() << ": " << ReadWholeFile(home_.File("output.txt"));
        const std::vector<std::string> folders = RunFoldersIn(runtime_);
        ASSERT_EQ(folders.size(), 1u) << "run folders: " << ::testing::PrintToString(folders);
        run_folder_ = folders[0];
    }

    // The first visible window titled title (a pattern) on the private
    // display; empty when none shows.
    std::string Shown(const std::string& title) const
    {
        const std::vector<std::string> found = FindWindows("--onlyvisible --name '^" + title + "$'", server_.Display());
        return found.empty() ? std::string() : found.front();
    }

    // Waits until a window titled title is shown and types keys into that
    // window.
    void TypeInto(const std::string& title, const std::string& keys)
    {
        std::string window;
        ASSERT_TRUE(WaitFor([&] { return !(window = Shown(title)).empty() || program_->WaitForEnd(0); }, 60000))
            << "no window \"" << title << "\"";
        ASSERT_FALSE(program_->Ended()) << program_->HowItEnded() << ": " << ReadWholeFile(home_.File("output.txt"));
        OutputOn(server_.Display(), "xdotool windowfocus --sync " + window + " key " + keys + " 2>/dev/null");
    }

    // A copy of sample, in a folder of the test's own; its path.
    std::string OwnCopy(const std::string& sample, const std::string& name)
    {
        std::filesystem::create_directories(home_.File("models"));
        const std::string path = home_.File("models/" + name);
        std::filesystem::copy_file(SourcePath("data/samples/" + sample), path);
        return path;
    }

    // The program ended through its normal exit, as the signal asked: the
    // exit status tells the signal (a program killed by it would be
    // reported as ended by the signal), the preferences are stored and the
    // run folder is gone.
    void ExpectEndedInOrderBy(int signal_number)
    {
        EXPECT_TRUE(WIFEXITED(program_->Status()) && WEXITSTATUS(program_->Status()) == 128 + signal_number)
            << program_->HowItEnded() << ": " << ReadWholeFile(home_.File("output.txt"));
        EXPECT_FALSE(Exists(run_folder_)) << run_folder_;
        EXPECT_TRUE(Exists(home_.File(".QUELTAN"))) << "the preferences were not stored";
    }

    PrivateXServer server_;
    TempDir home_;
    std::map<std::string, std::string> environment_;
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
    // The signal comes again every 10 ms until the program has ended: more
    // of them come while it ends.
    bool over_and_over = false;
};
void PrintTo(const EndSignal& e, std::ostream* out) { *out << e.name; }

class ProgramEndBySignal : public ProgramEnd, public ::testing::WithParamInterface<EndSignal> {};

// The program ends through its normal exit.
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
    if (e.over_and_over)
        WaitFor(
            [&] {
                program_->Signal(e.signal_number);
                return program_->WaitForEnd(0);
            },
            20000);
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the program did not end";
    ExpectEndedInOrderBy(e.signal_number);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramEndBySignal,
                         ::testing::Values(EndSignal{"Terminate", SIGTERM, false},
                                           EndSignal{"HangUp", SIGHUP, false},
                                           EndSignal{"Interrupt", SIGINT, false},
                                           EndSignal{"TerminateWithAnErrorBoxOpen", SIGTERM, true},
                                           EndSignal{"HangUpWithAnErrorBoxOpen", SIGHUP, true},
                                           EndSignal{"TerminateOverAndOver", SIGTERM, false, true},
                                           EndSignal{"InterruptOverAndOver", SIGINT, false, true}),
                         [](const ::testing::TestParamInfo<EndSignal>& info) { return std::string(info.param.name); });

// Rock salt as a cell of cells x cells x cells conventional cells without
// symmetry (P1; 3: 216 atoms, 645 modes of one species) into path: its
// calculation takes seconds. The sample's other records stay.
void WriteLargeCell(const std::string& path, int cells = 3)
{
    const int kCells = cells;
    constexpr double kEdge = 5.6402;
    std::istringstream sample(ReadWholeFile(SourcePath("data/samples/rock_salt.qnr")));
    std::ofstream out(path);
    bool species_written = false;
    for (std::string line; std::getline(sample, line);) {
        const std::string key = line.substr(0, 4);
        if (key == "FLG2") {
            out << "FLG2 2 0 0 1 1 1 1 P\n";   // point group C1, a primitive lattice
        } else if (key == "SYM1") {
            out << "SYM1 1 0 0 1 1 0 0 1 2 0 1 0\n";
        } else if (key == "SSTR") {
            out << "SSTR C1 1 1\n";
        } else if (key == "INTN") {
            out << "INTN P_1\n";
        } else if (key == "HALL") {
            out << "HALL P 1\n";
        } else if (key == "OPER") {
            if (line.rfind("OPER X,Y,Z;", 0) == 0) out << line << "\n";
        } else if (key == "CELL") {
            out << "CELL " << kEdge * kCells << " " << kEdge * kCells << " " << kEdge * kCells
                << " 1.570796 1.570796 1.570796\n";
        } else if (key == "SPFL") {
            if (!species_written) out << line << "\n";
            species_written = true;
        } else if (key == "ATOM") {
            if (line.rfind("ATOM 1 ", 0) != 0) continue;
            // Sodium on the face-centred sites, chlorine half an edge along a.
            const double sites[4][3] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
            int n = 0;
            char text[96];
            for (int i = 0; i < kCells; ++i)
                for (int j = 0; j < kCells; ++j)
                    for (int k = 0; k < kCells; ++k)
                        for (const auto& s : sites)
                            for (const bool chlorine : {false, true}) {
                                ++n;
                                std::snprintf(text, sizeof text, "ATOM %d %s%d %d %f %f %f\n", n,
                                              chlorine ? "Cl" : "Na", n, chlorine ? 17 : 11,
                                              std::fmod((i + s[0] + (chlorine ? 0.5 : 0.0)) / kCells, 1.0),
                                              (j + s[1]) / kCells, (k + s[2]) / kCells);
                                out << text;
                            }
        } else {
            out << line << "\n";
        }
    }
}

// A signal in the middle of a calculation that takes seconds: the run
// stops as the user's abort stops it and returns, and the program ends
// in order. The solve is made slow by a stand-in preloaded, so that the
// run is still going when the signal comes, however fast the machine.
TEST_F(ProgramEnd, ASignalDuringACalculationStopsItAndEndsInOrder)
{
    environment_["LD_PRELOAD"] = ProgramDir() + "/libslow_eigen_solver.so";
    environment_["QUELTAN_SLOW_SOLVE_SIGNAL"] = "0";
    environment_["QUELTAN_SLOW_SOLVE_SECONDS"] = "15";
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment_["ASAN_OPTIONS"] = std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0";
    std::filesystem::create_directories(home_.File("models"));
    const std::string model = home_.File("models/rock_salt_cell.qnr");
    WriteLargeCell(model);
    const std::string main_window = "QUELTAN \\[rock_salt_cell\\.qnr\\]";
    ASSERT_NO_FATAL_FAILURE(StartProgram({model}, main_window));
    // Calculate has the focus of the Control window.
    ASSERT_NO_FATAL_FAILURE(TypeInto(main_window, "space"));
    ASSERT_TRUE(WaitFor([&] { return !Shown("Progress Window").empty() || program_->WaitForEnd(0); }, 60000))
        << "no progress window";
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->WaitForEnd(120000)) << "the program did not end";
    ExpectEndedInOrderBy(SIGTERM);
    // The run stopped before it listed a mode.
    EXPECT_EQ(ReadWholeFile(home_.File("models/rock_salt_cell.qnd")).find("####"), std::string::npos)
        << "the calculation ran to its end before the signal came";
}

// A signal while a stage of the calculation takes longer than the few
// seconds anything else may keep a signalled program (here a solve, made
// slow by a stand-in preloaded, that asks for the end itself and then takes
// seconds): the run, halted, stops at its next halt poll once the stage is
// done, and the program ends in order, however long that took.
TEST_F(ProgramEnd, AHaltedCalculationLongInReachingItsHaltPollEndsInOrder)
{
    environment_["LD_PRELOAD"] = ProgramDir() + "/libslow_eigen_solver.so";
    environment_["QUELTAN_SLOW_SOLVE_SECONDS"] = "10";
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment_["ASAN_OPTIONS"] = std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0";
    std::filesystem::create_directories(home_.File("models"));
    const std::string model = home_.File("models/rock_salt_cell.qnr");
    WriteLargeCell(model, 2);
    const std::string main_window = "QUELTAN \\[rock_salt_cell\\.qnr\\]";
    ASSERT_NO_FATAL_FAILURE(StartProgram({model}, main_window));
    ASSERT_NO_FATAL_FAILURE(TypeInto(main_window, "space"));
    ASSERT_TRUE(program_->WaitForEnd(120000)) << "the program did not end";
    ExpectEndedInOrderBy(SIGTERM);
    EXPECT_EQ(ReadWholeFile(home_.File("models/rock_salt_cell.qnd")).find("####"), std::string::npos)
        << "the calculation ran to its end";
}

// A signal while a message box stands over a modal dialog (a refusal of
// Basic Operating Parameters' OK, opened from the start window's Settings
// menu): the box is closed first, then the dialog, and the program ends in
// order.
TEST_F(ProgramEnd, ASignalWithABoxOverADialogEndsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(TypeInto("QUELTAN Startup Window", "alt+s"));
    ASSERT_TRUE(WaitFor([&] { return !Shown("queltan").empty(); }, 20000)) << "no Settings menu";
    OutputOn(server_.Display(), "xdotool key b 2>/dev/null");
    // The first field has the focus, its text selected: the typing replaces
    // it, and Enter is OK.
    ASSERT_NO_FATAL_FAILURE(TypeInto("Basic Operating Parameters", "a b c Return"));
    ASSERT_TRUE(WaitFor([&] { return !Shown("Error retrieving number from input box").empty() ||
                                     program_->WaitForEnd(0); },
                        20000))
        << "no refusal over the dialog";
    ASSERT_FALSE(Shown("Basic Operating Parameters").empty());
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the program did not end";
    ExpectEndedInOrderBy(SIGTERM);
}

// A signal while the atoms window turns the model (Rotate > Continuous
// Rotation): the rotation stops as Yes to its question stops it, and the
// program ends in order.
TEST_F(ProgramEnd, ASignalDuringAContinuousRotationStopsItAndEndsInOrder)
{
    const std::string model = OwnCopy("water.qnr", "water.qnr");
    const std::string main_window = "QUELTAN \\[water\\.qnr\\]";
    ASSERT_NO_FATAL_FAILURE(StartProgram({model}, main_window));
    ASSERT_NO_FATAL_FAILURE(TypeInto(main_window, "space"));
    ASSERT_NO_FATAL_FAILURE(TypeInto("Queltan Atoms Window", "alt+r"));
    // The menu's own window (the toolkit names it after the program).
    ASSERT_TRUE(WaitFor([&] { return !Shown("queltan").empty(); }, 20000)) << "no Rotate menu";
    OutputOn(server_.Display(), "xdotool key o 2>/dev/null");
    // Its OK starts the rotation at once. A Return that comes while the
    // dialog is still being mapped (a busy server) may find no default
    // button yet: one still standing after a while is pressed again.
    ASSERT_NO_FATAL_FAILURE(TypeInto("Continuous Rotation", "Return"));
    if (!WaitFor([&] { return Shown("Continuous Rotation").empty(); }, 5000)) {
        ASSERT_NO_FATAL_FAILURE(TypeInto("Continuous Rotation", "Return"));
    }
    ASSERT_TRUE(WaitFor([&] { return Shown("Continuous Rotation").empty(); }, 20000));
    ASSERT_FALSE(program_->WaitForEnd(0)) << program_->HowItEnded();
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the program did not end";
    ExpectEndedInOrderBy(SIGTERM);
}

// Started to ignore SIGHUP (nohup, for a run that outlives the session),
// the program goes on ignoring it, and still ends in order by SIGTERM.
TEST_F(ProgramEnd, ASignalItWasStartedToIgnoreStaysIgnored)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram({}, "QUELTAN Startup Window", {"/usr/bin/nohup"}));
    // The signals the process ignores and those it handles, as the system
    // keeps them.
    const auto mask = [&](const std::string& field) {
        std::ifstream status("/proc/" + std::to_string(program_->pid()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
        return 0ull;
    };
    const auto bit = [](int signal_number) { return 1ull << (signal_number - 1); };
    EXPECT_NE(mask("SigIgn") & bit(SIGHUP), 0u) << "SIGHUP is no longer ignored";
    EXPECT_NE(mask("SigCgt") & bit(SIGTERM), 0u) << "SIGTERM is not watched";
    // The system drops an ignored signal: the program goes on until the
    // next one.
    program_->Signal(SIGHUP);
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the program did not end";
    ExpectEndedInOrderBy(SIGTERM);
}

// A modal window that does not close when asked (here every window of the
// toolkit: a stand-in of its close call, preloaded, does nothing) keeps
// the signalled program only a few seconds: it ends by the signal itself,
// its run folder removed first.
TEST_F(ProgramEnd, AWindowThatWillNotCloseKeepsTheProgramOnlyAFewSeconds)
{
    environment_["LD_PRELOAD"] = ProgramDir() + "/libwindows_stay_open.so";
    // A sanitized program wants its runtime first; the stand-in only
    // replaces one call.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    environment_["ASAN_OPTIONS"] = std::string(sanitizer ? sanitizer : "") + ":verify_asan_link_order=0";
    // A file named on the command line that is not there: its error box is
    // open when the signal comes.
    ASSERT_NO_FATAL_FAILURE(StartProgram({home_.File("not-there.qnr")}, "Error"));
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->WaitForEnd(30000)) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(program_->Status()) && WTERMSIG(program_->Status()) == SIGTERM)
        << program_->HowItEnded();
    EXPECT_FALSE(Exists(run_folder_)) << run_folder_;
}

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

// The roads to typing in a text window when the signal comes.
enum class TypingRoad {
    ListingOnTheCommandLine,     // queltan run.qnd, a key typed
    OutputWindowAfterCalculate,  // water.qnr calculated, a key typed in its output
    WithTheSaveQuestionOpen,     // run.qnd typed in, then File > Close asks
};
struct TypingAtTheEnd {
    const char* name;
    TypingRoad road;
};
void PrintTo(const TypingAtTheEnd& t, std::ostream* out) { *out << t.name; }

class ProgramEndWithTyping : public ProgramEnd, public ::testing::WithParamInterface<TypingAtTheEnd> {};

// A signal while a text window holds typing: the program asks nothing and
// ends in order at once; the typing is kept in a new file beside its
// listing, the listing is left as it was, and the next start says where
// the typing is.
TEST_P(ProgramEndWithTyping, AsksNothingKeepsTheTypingBesideTheListingAndSaysSoAtTheNextStart)
{
    const TypingAtTheEnd& t = GetParam();
    std::string listing, window;
    if (t.road == TypingRoad::OutputWindowAfterCalculate) {
        const std::string model = OwnCopy("water.qnr", "water.qnr");
        const std::string main_window = "QUELTAN \\[water\\.qnr\\]";
        ASSERT_NO_FATAL_FAILURE(StartProgram({model}, main_window));
        ASSERT_NO_FATAL_FAILURE(TypeInto(main_window, "space"));
        listing = home_.File("models/water.qnd");
        // Made once the run has ended, with its listing: the window takes
        // keys as it shows, while the program closes its progress window.
        window = "Queltan Output";
    } else {
        std::filesystem::create_directories(home_.File("models"));
        listing = home_.File("models/run.qnd");
        std::ofstream(listing) << "listing\n";
        window = "QUELTAN Text File: run\\.qnd";
        ASSERT_NO_FATAL_FAILURE(StartProgram({listing}, window));
    }
    ASSERT_NO_FATAL_FAILURE(TypeInto(window, "x"));
    // The window takes its keys in order: once the File menu opened after
    // the typing shows, the typing has reached the window.
    ASSERT_NO_FATAL_FAILURE(TypeInto(window, "alt+f"));
    ASSERT_TRUE(WaitFor([&] { return !Shown("queltan").empty(); }, 20000)) << "no File menu";
    if (t.road == TypingRoad::WithTheSaveQuestionOpen) {
        OutputOn(server_.Display(), "xdotool key c 2>/dev/null");
        ASSERT_TRUE(WaitFor([&] { return !Shown("Save changes to file:").empty(); }, 20000)) << "no question";
    } else {
        OutputOn(server_.Display(), "xdotool key Escape 2>/dev/null");
        ASSERT_TRUE(WaitFor([&] { return Shown("queltan").empty(); }, 20000)) << "the File menu stays";
    }
    const std::string before = ReadWholeFile(listing);
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->WaitForEnd(20000)) << "the program did not end";
    ExpectEndedInOrderBy(SIGTERM);
    EXPECT_EQ(ReadWholeFile(listing), before);
    EXPECT_EQ(ReadWholeFile(listing + ".unsaved"), "x" + before);
    EXPECT_NE(ReadWholeFile(home_.File(".QUELTAN")).find(listing + ".unsaved"), std::string::npos)
        << "nothing noted for the next start";

    // The next start names the file that holds the typing in a message box
    // (whose caption, "Message", the toolkit leaves off its title), once.
    const auto boxes_shown = [this] {
        int boxes = 0;
        for (const std::string& shown : FindWindows("--onlyvisible --name ''", server_.Display()))
            if (OutputOn(server_.Display(), "xprop -id " + shown + " _NET_WM_WINDOW_TYPE 2>/dev/null")
                    .find("_DIALOG") != std::string::npos)
                ++boxes;
        return boxes;
    };
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_TRUE(WaitFor([&] { return boxes_shown() == 1; }, 20000)) << "no message at the next start";
    program_->Signal(SIGTERM);
    ASSERT_TRUE(program_->WaitForEnd(20000));
    EXPECT_EQ(ReadWholeFile(home_.File(".QUELTAN")).find(listing + ".unsaved"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // A message of the start would stand before the start window takes
    // keys: once its File menu opens, none came.
    ASSERT_NO_FATAL_FAILURE(TypeInto("QUELTAN Startup Window", "alt+f"));
    EXPECT_TRUE(WaitFor([&] { return !Shown("queltan").empty(); }, 20000)) << "the start window takes no keys";
    EXPECT_EQ(boxes_shown(), 0);
    program_->Signal(SIGTERM);
    EXPECT_TRUE(program_->WaitForEnd(20000));
}

INSTANTIATE_TEST_SUITE_P(Roads, ProgramEndWithTyping,
                         ::testing::Values(TypingAtTheEnd{"ListingOnTheCommandLine", TypingRoad::ListingOnTheCommandLine},
                                           TypingAtTheEnd{"OutputWindowAfterCalculate",
                                                          TypingRoad::OutputWindowAfterCalculate},
                                           TypingAtTheEnd{"WithTheSaveQuestionOpen", TypingRoad::WithTheSaveQuestionOpen}),
                         [](const ::testing::TestParamInfo<TypingAtTheEnd>& info) {
                             return std::string(info.param.name);
                         });

// The test's own X server outlives the clients that come and go on it
// (the test's xdotool, before the program has connected): one that reset
// as its last client left would refuse the next client for a moment, and
// the program started then would end at once ("Unable to initialize
// GTK+"). A reset drops what the clients left on the root window.
TEST(PrivateXServerOfATest, StaysAsItsLastClientLeaves)
{
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "no private X server";
    OutputOn(server.Display(), "xprop -root -f QUELTAN_MARK 8s -set QUELTAN_MARK kept 2>&1");
    EXPECT_NE(OutputOn(server.Display(), "xprop -root QUELTAN_MARK 2>&1").find("\"kept\""), std::string::npos)
        << "the server reset as its last client left";
}

// The test's own X server repeats no key: the release of a key a test
// types may come a moment late on a busy machine, and the repeats would go
// on into the window shown meanwhile (the output window after Calculate).
TEST(PrivateXServerOfATest, RepeatsNoKeyHeldDown)
{
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "no private X server";
    const std::string settings = OutputOn(server.Display(), "xset q 2>&1");
    EXPECT_NE(settings.find("auto repeat:  off"), std::string::npos) << settings;
}

// The tests' window search finds a window that shows also while another
// client of the display makes and destroys windows (as the program closes
// its progress window while its Output window shows): xdotool, which ends
// at the first window that goes while it looks, is asked again.
TEST(WindowSearchOfATest, FindsAShownWindowWhileOthersComeAndGo)
{
    PrivateXServer server;
    ASSERT_FALSE(server.Display().empty()) << "no private X server";
    SpawnedProcess churn({ProgramDir() + "/window_churn", "Stays"}, {{"DISPLAY", server.Display()}});
    ASSERT_TRUE(churn.Started());
    const std::string stays = "--onlyvisible --name '^Stays$'";
    ASSERT_TRUE(WaitFor([&] { return !FindWindows(stays, server.Display()).empty() || churn.WaitForEnd(0); }, 20000))
        << "the window did not show";
    ASSERT_FALSE(churn.Ended()) << churn.HowItEnded();
    int missed = 0;
    for (int search = 0; search < 20; ++search)
        if (FindWindows(stays, server.Display()).size() != 1)
            ++missed;
    EXPECT_EQ(missed, 0) << "searches of 20 that did not find the window";
}

// The test's own X server, ended with the test or taken away from the
// program, leaves no socket in /tmp/.X11-unix (unless another server has
// taken its display since and answers there).
TEST(PrivateXServerOfATest, LeavesNoSocketBehind)
{
    for (const bool taken_away : {false, true}) {
        SCOPED_TRACE(taken_away ? "taken away" : "ended with the test");
        std::string display, socket;
        {
            PrivateXServer server;
            ASSERT_FALSE(server.Display().empty()) << "no private X server";
            display = server.Display();
            socket = "/tmp/.X11-unix/X" + display.substr(1);
            EXPECT_TRUE(std::filesystem::exists(socket)) << socket;
            if (taken_away) server.TakeAway();
        }
        EXPECT_TRUE(!std::filesystem::exists(socket) ||
                    OutputOn(display, "xprop -root >/dev/null 2>&1 && echo answers") == "answers")
            << socket;
    }
}

} // namespace
