#include "platform/run_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct State {
    std::string folder;    // the folder made, empty when none
    std::string failure;   // why none could be made
    pid_t owner = 0;       // the process that made it (0: not asked yet)
    std::string for_tests;
    bool removal_registered = false;
};

State& TheState()
{
    static State state;
    return state;
}

// The runtime folder of the session is used only when it is what it is
// meant to be: an absolute folder of the user's own that nobody else can
// enter.
bool PrivateRuntimeFolder(const char* path)
{
    if (!path || path[0] != '/') return false;
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (info.st_uid != getuid() || (info.st_mode & 077) != 0) return false;
    return access(path, W_OK | X_OK) == 0;
}

void RemoveFolderAtExit() { RemoveRunFolder(); }

const char kProcessFile[] = "pid";
const char kFolderPrefix[] = "queltan-";
const std::size_t kFolderNameLength = sizeof kFolderPrefix - 1 + 6;   // mkdtemp's XXXXXX

// The process id that the folder name inside parent records; 0 when it
// records none that can be read (a run of another kind, or one that is
// being made this moment and has not written it yet). Neither the folder
// nor the file is reached through a symbolic link.
pid_t RecordedProcess(int parent, const char* name)
{
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return 0;
    const int file = openat(folder, kProcessFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    close(folder);
    if (file < 0) return 0;
    char text[24] = {};
    const ssize_t n = read(file, text, sizeof text - 1);
    close(file);
    if (n < 2 || text[n - 1] != '\n') return 0;
    long pid = 0;
    for (ssize_t i = 0; i + 1 < n; ++i) {
        if (text[i] < '0' || text[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (text[i] - '0');
    }
    return static_cast<pid_t>(pid);
}

// Removes from parent the run folders of the user's programs that are gone
// (ended by SIGKILL or a crash, which leave their folder behind). Only
// real folders of the user's own with mode 0700 whose recorded process no
// longer exists are removed; a symbolic link is never followed, and a
// folder whose process cannot be told is left alone.
void RemoveFoldersOfEndedRuns(const std::string& parent)
{
    DIR* listing = opendir(parent.c_str());
    if (!listing) return;
    const int parent_fd = dirfd(listing);
    std::vector<std::string> ended;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != kFolderNameLength || name.compare(0, sizeof kFolderPrefix - 1, kFolderPrefix) != 0)
            continue;
        struct stat info {};
        if (fstatat(parent_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 07777) != 0700) continue;
        const pid_t pid = RecordedProcess(parent_fd, name.c_str());
        if (pid <= 0 || pid == getpid()) continue;
        // EPERM: the process exists (another user's now): it stays.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        ended.push_back(parent + "/" + name);
    }
    closedir(listing);
    for (const std::string& folder : ended) {
        // remove_all removes a symbolic link inside, never what it points to.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

// Writes the process id into the new folder, for the start of a later run
// to tell whether this one is still there.
void RecordProcess(const std::string& folder)
{
    const std::string path = folder + "/" + kProcessFile;
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return;
    const std::string text = std::to_string(getpid()) + "\n";
    if (write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        // A folder without a readable record is only never removed by
        // another start; this run removes it at its end all the same.
    }
    close(file);
}

void MakeFolder(State& s)
{
    std::vector<std::string> parents;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (PrivateRuntimeFolder(runtime)) parents.push_back(runtime);
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir && *tmpdir) parents.push_back(tmpdir);
    parents.push_back("/tmp");

    s.folder.clear();
    s.failure.clear();
    s.owner = getpid();
    for (const std::string& parent : parents) RemoveFoldersOfEndedRuns(parent);
    for (const std::string& parent : parents) {
        std::string name = parent + "/queltan-XXXXXX";
        // mkdtemp makes the folder with mode 0700.
        if (mkdtemp(name.data())) {
            s.folder = name;
            s.failure.clear();
            RecordProcess(name);
            break;
        }
        if (!s.failure.empty()) s.failure += "; ";
        s.failure += parent + ": " + std::strerror(errno);
    }
    if (!s.folder.empty() && !s.removal_registered) {
        s.removal_registered = std::atexit(RemoveFolderAtExit) == 0;
    }
}

}  // namespace

const std::string& RunFolder()
{
    State& s = TheState();
    if (!s.for_tests.empty()) return s.for_tests;
    // Made once per process: a child made by fork makes its own.
    if (s.owner != getpid()) MakeFolder(s);
    return s.folder;
}

std::string RunFilePath(const std::string& name)
{
    const std::string& folder = RunFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

const std::string& RunFolderFailure()
{
    return TheState().failure;
}

void RemoveRunFolder()
{
    State& s = TheState();
    // A child made by fork inherits the exit handler: it leaves its
    // parent's folder alone.
    if (s.folder.empty() || s.owner != getpid()) return;
    std::error_code ignored;
    std::filesystem::remove_all(s.folder, ignored);
    s.folder.clear();
}

void SetRunFolderForTests(const std::string& folder) { TheState().for_tests = folder; }
