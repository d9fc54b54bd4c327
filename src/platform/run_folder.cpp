#include "platform/run_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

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

void RemoveFolderAtExit()
{
    State& s = TheState();
    // A child made by fork inherits this handler: it leaves its parent's
    // folder alone.
    if (s.folder.empty() || s.owner != getpid()) return;
    std::error_code ignored;
    std::filesystem::remove_all(s.folder, ignored);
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
    for (const std::string& parent : parents) {
        std::string name = parent + "/queltan-XXXXXX";
        // mkdtemp makes the folder with mode 0700.
        if (mkdtemp(name.data())) {
            s.folder = name;
            s.failure.clear();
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

void SetRunFolderForTests(const std::string& folder) { TheState().for_tests = folder; }
