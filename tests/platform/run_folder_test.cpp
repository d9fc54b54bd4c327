// The run's private folder: each program started (a process of this test
// program started afresh) gets one of its own, private to the user, in the
// session's runtime folder when that is the user's own, else in TMPDIR,
// else /tmp; it is gone when the program ends.
#include "platform/run_folder.h"

#include "platform/child_process.h"
#include "support/other_user.h"
#include "support/scoped_variable.h"
#include "support/spawned_process.h"
#include "support/test_helpers.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program of its own: tells its process id, its folder and whether it could write there,
// then, when RUN_FOLDER_HOLD names a file, stays until that file exists.
int ReportFolderHelper()
{
    const std::string path = RunFilePath("untitled.mds");
    const bool written = !path.empty() && static_cast<bool>(std::ofstream(path) << "modes");
    std::cout << "pid=" << getpid() << "\nfolder=" << RunFolder() << "\nwritten=" << written << "\nfailure=" << RunFolderFailure()
              << std::endl;
    if (const char* hold = std::getenv("RUN_FOLDER_HOLD"))
        for (int waited = 0; access(hold, F_OK) != 0 && waited < 1000; ++waited)
            usleep(10000);
    return 0;
}
const bool report_registered = RegisterTestHelper("run-folder-report", ReportFolderHelper);

// The value of "key=" in a helper's output.
std::string Value(const std::string& output, const std::string& key)
{
    const std::string start = key + "=";
    const std::size_t at = output.find(start);
    if (at == std::string::npos) return "<no " + key + ">";
    const std::size_t end = output.find('\n', at);
    return output.substr(at + start.size(), end - at - start.size());
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Runs the helper as another program; its output.
std::string RunProgram(const std::string& output_path)
{
    ScopedVariable helper("QUELTAN_TEST_HELPER", "run-folder-report");
    ChildProcessRequest request;
    request.arguments = {TestProgramPath()};
    request.output_path = output_path;
    EXPECT_TRUE(Succeeded(RunChildProcess(request, {})));
    return ReadWholeFile(output_path);
}

TEST(RunFolder, TwoProgramsRunningAtOnceNeverShareTheirFolder)
{
    TempDir dir;
    ScopedVariable hold("RUN_FOLDER_HOLD", dir.File("release"));
    std::string outputs[2];
    std::thread programs[2];
    for (int k = 0; k < 2; ++k)
        programs[k] = std::thread([&, k] { outputs[k] = RunProgram(dir.File("out" + std::to_string(k))); });
    // Both have made their folders and wait.
    const bool both_started = WaitFor(
        [&] {
            return ReadWholeFile(dir.File("out0")).find("failure=") != std::string::npos &&
                   ReadWholeFile(dir.File("out1")).find("failure=") != std::string::npos;
        },
        10000);
    std::string folders[2];
    for (int k = 0; k < 2; ++k) {
        const std::string text = ReadWholeFile(dir.File("out" + std::to_string(k)));
        folders[k] = Value(text, "folder");
        EXPECT_EQ(Value(text, "written"), "1") << text;
        struct stat info {};
        ASSERT_EQ(stat(folders[k].c_str(), &info), 0) << folders[k];
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folders[k];
        EXPECT_EQ(info.st_uid, getuid());
        EXPECT_EQ(ReadWholeFile(folders[k] + "/untitled.mds"), "modes");
    }
    EXPECT_TRUE(both_started);
    EXPECT_NE(folders[0], folders[1]);
    // Nor is either this test program's own.
    EXPECT_NE(folders[0], RunFolder());
    EXPECT_NE(folders[1], RunFolder());
    std::ofstream(dir.File("release")) << "go";
    for (std::thread& t : programs) t.join();
    // Each program took its folder away when it ended.
    for (const std::string& folder : folders) EXPECT_FALSE(Exists(folder)) << folder;
}

bool IsLink(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The process id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The first line of a file of the system.
std::string SystemLine(const std::string& path)
{
    const std::string text = ReadWholeFile(path);
    return text.substr(0, text.find('\n'));
}

// Where this test's process ids mean its processes: the machine's boot and
// the process namespace (its number, the inode of /proc/self/ns/pid).
std::string ThisBoot() { return SystemLine("/proc/sys/kernel/random/boot_id"); }
std::string ThisPidNamespace()
{
    struct stat info {};
    return stat("/proc/self/ns/pid", &info) == 0 ? std::to_string(info.st_ino) : std::string();
}

// A run's record: its process id, the boot id and the namespace, a line each.
std::string Record(pid_t pid, const std::string& boot, const std::string& pid_namespace)
{
    return std::to_string(pid) + "\n" + boot + "\n" + pid_namespace + "\n";
}

// What a run folder left in the runtime folder looks like, made by hand: a
// folder of the user's own, mode 0700, that records the process id of a
// run, the boot and the process namespace. Each case changes one thing.
struct LeftFolder {
    const char* name;         // in the runtime folder (the length of a run's)
    // The content of its "pid" file: "ended" the record of an ended process
    // here; "ended-..." the same changed as named; "self" this test's
    // record; "other-process..." a process that runs and is not the run's;
    // anything else as it stands; null: none.
    const char* recorded;
    mode_t mode;
    bool link;                // a symbolic link to such a folder elsewhere
    bool removed;
};

// The content of a left folder's "pid" file.
std::string RecordText(const std::string& kind, pid_t ended, pid_t other)
{
    const std::string boot = ThisBoot(), pid_namespace = ThisPidNamespace();
    if (kind == "ended") return Record(ended, boot, pid_namespace);
    if (kind == "ended-without-newline") {
        const std::string r = Record(ended, boot, pid_namespace);
        return r.substr(0, r.size() - 1);
    }
    // An older version recorded the process id alone: its machine and
    // namespace cannot be told.
    if (kind == "ended-id-only") return std::to_string(ended) + "\n";
    // A run of another machine sharing the folder (or of this one before a
    // restart): another boot id.
    if (kind == "ended-other-boot") return Record(ended, "00000000-1111-2222-3333-444444444444", pid_namespace);
    // A run in a container or sandbox of this machine.
    if (kind == "ended-other-namespace") return Record(ended, boot, "4026530000");
    if (kind == "ended-more-lines") return Record(ended, boot, pid_namespace) + "more\n";
    if (kind == "self") return Record(getpid(), boot, pid_namespace);
    // What a run outside sees of a run in a namespace of its own, and the
    // other way round: the recorded process id names a process here that is
    // not the run's (one started after it, another program's).
    if (kind == "other-process-other-namespace") return Record(other, boot, "4026530000");
    // A run's process id taken again by another program after the run was
    // killed: it cannot be told from the run, so its folder stays.
    if (kind == "other-process") return Record(other, boot, pid_namespace);
    return kind;
}

// A start removes the folders of the user's runs that are gone (killed,
// so they could not remove them) and nothing else: a running program's
// folder stays, and so does whatever is not plainly such a folder.
TEST(RunFolder, AStartRemovesTheFoldersOfTheUsersRunsThatAreGone)
{
    TempDir dir;
    const std::string runtime = dir.File("runtime");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    const std::map<std::string, std::string> environment = {{"QUELTAN_TEST_HELPER", "run-folder-report"},
                                                             {"XDG_RUNTIME_DIR", runtime},
                                                             {"RUN_FOLDER_HOLD", dir.File("release")}};
    // Two runs at once; one of them is killed.
    SpawnedProcess running({TestProgramPath()}, environment, dir.File("running.txt"));
    SpawnedProcess killed({TestProgramPath()}, environment, dir.File("killed.txt"));
    ASSERT_TRUE(WaitFor(
        [&] {
            return ReadWholeFile(dir.File("running.txt")).find("failure=") != std::string::npos &&
                   ReadWholeFile(dir.File("killed.txt")).find("failure=") != std::string::npos;
        },
        10000));
    const std::string running_folder = Value(ReadWholeFile(dir.File("running.txt")), "folder");
    const std::string killed_folder = Value(ReadWholeFile(dir.File("killed.txt")), "folder");
    EXPECT_EQ(Value(ReadWholeFile(dir.File("killed.txt")), "pid"), std::to_string(killed.pid()));
    // Each run records its process id, the machine's boot and its process
    // namespace.
    EXPECT_EQ(ReadWholeFile(running_folder + "/pid"), Record(running.pid(), ThisBoot(), ThisPidNamespace()));
    killed.Signal(SIGKILL);
    ASSERT_TRUE(killed.WaitForEnd(10000));
    ASSERT_TRUE(Exists(killed_folder)) << "a killed run leaves its folder";

    ASSERT_FALSE(ThisBoot().empty());
    ASSERT_FALSE(ThisPidNamespace().empty());
    const LeftFolder left[] = {
        {"queltan-ended1", "ended", 0700, false, true},
        {"queltan-nopid1", nullptr, 0700, false, false},
        {"queltan-badpid", "12x\n", 0700, false, false},
        {"queltan-nonewl", "ended-without-newline", 0700, false, false},
        {"queltan-idonly", "ended-id-only", 0700, false, false},
        {"queltan-otboot", "ended-other-boot", 0700, false, false},
        {"queltan-othrns", "ended-other-namespace", 0700, false, false},
        {"queltan-morels", "ended-more-lines", 0700, false, false},
        {"queltan-shared", "ended", 0755, false, false},
        {"queltan-linked", "ended", 0700, true, false},
        {"queltan-itself", "self", 0700, false, false},
        {"queltan-othpid", "other-process", 0700, false, false},
        {"queltan-othpns", "other-process-other-namespace", 0700, false, false},
    };
    const pid_t ended = EndedProcess();
    // A process that runs all along and is no run of the program.
    SpawnedProcess other({"/bin/sleep", "60"}, {});
    ASSERT_TRUE(other.Started());
    for (const LeftFolder& f : left) {
        const std::string folder = f.link ? dir.File(std::string(f.name) + "-elsewhere") : runtime + "/" + f.name;
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chmod(folder.c_str(), f.mode), 0);
        std::ofstream(folder + "/work") << "work";
        if (f.recorded) std::ofstream(folder + "/pid") << RecordText(f.recorded, ended, other.pid());
        if (f.link) {
            ASSERT_EQ(symlink(folder.c_str(), (runtime + "/" + f.name).c_str()), 0);
        }
    }

    // The next start, which does not wait.
    ScopedVariable runtime_variable("XDG_RUNTIME_DIR", runtime);
    const std::string output = RunProgram(dir.File("next.txt"));
    EXPECT_EQ(ParentOf(Value(output, "folder")), runtime) << output;

    EXPECT_FALSE(Exists(killed_folder)) << "the killed run's folder is still there";
    EXPECT_TRUE(Exists(running_folder) && Exists(running_folder + "/untitled.mds"))
        << "the running program's folder was removed";
    for (const LeftFolder& f : left) {
        SCOPED_TRACE(f.name);
        const std::string path = runtime + "/" + f.name;
        EXPECT_EQ(!Exists(path), f.removed);
        if (f.link) {
            EXPECT_TRUE(IsLink(path));
            EXPECT_TRUE(Exists(dir.File(std::string(f.name) + "-elsewhere/work"))) << "the link was followed";
        }
    }
    std::ofstream(dir.File("release")) << "go";
    EXPECT_TRUE(running.WaitForEnd(10000));
    EXPECT_FALSE(Exists(running_folder));
}

// Why the system refuses to start a program by command (unshare's own
// words); empty when it starts one.
std::string NamespaceRefusal(std::vector<std::string> command, const std::string& output_path)
{
    command.push_back("/bin/true");
    SpawnedProcess probe(command, {}, output_path);
    if (!probe.WaitForEnd(20000)) return "unshare did not end within 20 s";
    if (WIFEXITED(probe.Status()) && WEXITSTATUS(probe.Status()) == 0) return std::string();
    std::string words = ReadWholeFile(output_path);
    while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
    return words.empty() ? "unshare " + probe.HowItEnded() : words;
}

// A run started in a process namespace of its own (a container, a
// sandbox) with the same runtime folder cannot see the runs outside it:
// their process ids name no process, or another one, inside. Its start
// leaves their folders alone.
TEST(RunFolder, AStartInAnotherProcessNamespaceLeavesTheFoldersOfRunsOutside)
{
    TempDir dir;
    // unshare makes the namespace; a user that is not root needs a user
    // namespace of its own for it. A chroot or a container without extra
    // privileges cannot make one: the rule itself is held without one by
    // the records of another namespace in the test above.
    std::vector<std::string> command = {"/usr/bin/unshare", "--pid", "--fork", "--mount-proc"};
    if (geteuid() != 0) command.push_back("--map-root-user");
    const std::string refusal = NamespaceRefusal(command, dir.File("probe.txt"));
    if (!refusal.empty()) GTEST_SKIP() << "A process namespace cannot be made here: " << refusal;

    const std::string runtime = dir.File("runtime");
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    std::map<std::string, std::string> environment = {{"QUELTAN_TEST_HELPER", "run-folder-report"},
                                                      {"XDG_RUNTIME_DIR", runtime},
                                                      {"RUN_FOLDER_HOLD", dir.File("release")}};
    SpawnedProcess outside({TestProgramPath()}, environment, dir.File("outside.txt"));
    ASSERT_TRUE(WaitFor([&] { return ReadWholeFile(dir.File("outside.txt")).find("failure=") != std::string::npos; },
                        10000));
    const std::string outside_folder = Value(ReadWholeFile(dir.File("outside.txt")), "folder");
    ASSERT_TRUE(Exists(outside_folder));

    command.push_back(TestProgramPath());
    environment["RUN_FOLDER_HOLD"] = "";
    SpawnedProcess inside(command, environment, dir.File("inside.txt"));
    ASSERT_TRUE(inside.WaitForEnd(20000));
    const std::string output = ReadWholeFile(dir.File("inside.txt"));
    EXPECT_TRUE(WIFEXITED(inside.Status()) && WEXITSTATUS(inside.Status()) == 0) << inside.HowItEnded() << ": " << output;
    // The first process of its namespace.
    EXPECT_EQ(Value(output, "pid"), "1") << output;
    EXPECT_EQ(ParentOf(Value(output, "folder")), runtime) << output;
    EXPECT_EQ(Value(output, "written"), "1") << output;

    EXPECT_TRUE(Exists(outside_folder) && Exists(outside_folder + "/untitled.mds"))
        << "the start inside the namespace removed the folder of a run outside it";
    std::ofstream(dir.File("release")) << "go";
    EXPECT_TRUE(outside.WaitForEnd(10000));
    EXPECT_FALSE(Exists(outside_folder));
}

// Another user's runs: a start leaves their folders alone, also where a
// recorded process no longer runs, and a folder whose recorded process
// runs as another user stays (the system only says it cannot be
// signalled). Root, whom no permission stops, removes none of another
// user's folders; a user who is not root (nobody, when the test runs as
// root) cannot tell whose a process is, only that it runs.
TEST(RunFolder, AStartLeavesTheFoldersOfOtherUsersAndOfTheirRunningProcesses)
{
    UnprivilegedRun user(TestProgramPath());
    TempDir dir;
    const pid_t ended = EndedProcess();
    const std::string here_boot = ThisBoot(), here_namespace = ThisPidNamespace();
    const auto left = [&](const std::string& runtime, const std::string& name, pid_t pid) {
        const std::string folder = runtime + "/" + name;
        EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
        std::ofstream(folder + "/pid") << Record(pid, here_boot, here_namespace);
        return folder;
    };

    if (user.AsRoot()) {
        // The start as root: nobody's folder of an ended run.
        const std::string runtime = dir.File("runtime");
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        const std::string of_nobody = left(runtime, "queltan-nobody", ended);
        user.GiveToUser(of_nobody);
        user.GiveToUser(of_nobody + "/pid");
        const std::string own = left(runtime, "queltan-ownend", ended);
        ScopedVariable runtime_variable("XDG_RUNTIME_DIR", runtime);
        const std::string output = RunProgram(dir.File("as-root.txt"));
        EXPECT_EQ(ParentOf(Value(output, "folder")), runtime) << output;
        EXPECT_TRUE(Exists(of_nobody + "/pid")) << "root removed another user's run folder";
        EXPECT_FALSE(Exists(own)) << "root's own folder of an ended run is still there";
    }

    // The start as a user who is not root: the user's folder that records
    // a process running as another user (root's, this test's when it runs
    // as root), beside one of an ended run.
    const pid_t of_another_user = user.AsRoot() ? getpid() : 1;
    struct stat process {};
    ASSERT_EQ(stat(("/proc/" + std::to_string(of_another_user)).c_str(), &process), 0);
    ASSERT_NE(process.st_uid, user.AsRoot() ? 65534u : getuid()) << "process " << of_another_user << " is the user's";
    const std::string runtime = user.OwnFolder("runtime");
    const std::string running = left(runtime, "queltan-runnin", of_another_user);
    const std::string gone = left(runtime, "queltan-gone01", ended);
    for (const std::string& path : {running, running + "/pid", gone, gone + "/pid"}) user.GiveToUser(path);
    int status = 0;
    const std::string output = user.Run({}, {{"QUELTAN_TEST_HELPER", "run-folder-report"},
                                             {"XDG_RUNTIME_DIR", runtime},
                                             {"HOME", user.OwnFolder("home")},
                                             {"TMPDIR", user.OwnFolder("tmp")}},
                                        status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(ParentOf(Value(output, "folder")), runtime) << output;
    EXPECT_EQ(Value(output, "written"), "1") << output;
    EXPECT_TRUE(Exists(running + "/pid")) << "the folder of a running process of another user was removed";
    EXPECT_FALSE(Exists(gone)) << "the user's folder of an ended run is still there";
}

struct Place {
    const char* name;
    // The environment of the program: "" leaves a variable unset; "private"
    // and "shared" name a folder of the test with mode 0700 or 0755;
    // anything else is used as it stands.
    const char* runtime;
    const char* tmpdir;
    const char* expected;   // "runtime", "tmpdir" or "/tmp"
};
void PrintTo(const Place& p, std::ostream* out) { *out << p.name; }

class RunFolderPlace : public ::testing::TestWithParam<Place> {};

TEST_P(RunFolderPlace, IsMadeInTheFirstUsableFolder)
{
    const Place& p = GetParam();
    TempDir dir;
    const auto folder = [&](const char* kind, const std::string& name) -> std::string {
        const std::string k = kind;
        if (k == "private" || k == "shared") {
            const std::string path = dir.File(name);
            EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
            EXPECT_EQ(chmod(path.c_str(), k == "private" ? 0700 : 0755), 0);
            return path;
        }
        return k;
    };
    const std::string runtime = folder(p.runtime, "runtime");
    const std::string tmpdir = folder(p.tmpdir, "tmp");
    ScopedVariable runtime_variable("XDG_RUNTIME_DIR", runtime);
    ScopedVariable tmpdir_variable("TMPDIR", tmpdir);
    if (runtime.empty()) unsetenv("XDG_RUNTIME_DIR");
    if (tmpdir.empty()) unsetenv("TMPDIR");

    const std::string output = RunProgram(dir.File("out"));
    const std::string made = Value(output, "folder");
    const std::string expected = std::string(p.expected) == "runtime" ? runtime
                                 : std::string(p.expected) == "tmpdir" ? tmpdir
                                                                       : std::string(p.expected);
    EXPECT_EQ(ParentOf(made), expected) << output;
    EXPECT_EQ(Value(output, "written"), "1") << output;
    EXPECT_EQ(Value(output, "failure"), "") << output;
    EXPECT_FALSE(Exists(made)) << made;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, RunFolderPlace,
    ::testing::Values(Place{"RuntimeFolderOfTheUser", "private", "private", "runtime"},
                      Place{"RuntimeFolderOthersCanEnter", "shared", "private", "tmpdir"},
                      Place{"RuntimeFolderNamedRelatively", "relative/folder", "private", "tmpdir"},
                      Place{"RuntimeFolderThatIsNotThere", "/nonexistent-runtime", "private", "tmpdir"},
                      Place{"NoRuntimeFolder", "", "private", "tmpdir"},
                      Place{"TmpdirThatIsNotThere", "", "/nonexistent-tmp", "/tmp"},
                      Place{"NeitherSet", "", "", "/tmp"}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

TEST(RunFolder, FilesAreNamedInsideIt)
{
    const std::string& folder = RunFolder();
    ASSERT_FALSE(folder.empty()) << RunFolderFailure();
    EXPECT_EQ(RunFilePath("QLTSCR"), folder + "/QLTSCR");
    // Asked again, the same folder.
    EXPECT_EQ(RunFolder(), folder);

    SetRunFolderForTests("/some/where");
    EXPECT_EQ(RunFilePath("QLTSCR"), "/some/where/QLTSCR");
    SetRunFolderForTests("");
    EXPECT_EQ(RunFolder(), folder);
}

}  // namespace
