#include "platform/run_folder.h"

#include "platform/file_steps.h"

#include <cerrno>
#include <climits>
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

// The first line of a small file, without its end; empty when it cannot
// be read.
std::string FirstLine(const char* path)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return std::string();
    char text[128] = {};
    const ssize_t n = read(file, text, sizeof text - 1);
    close(file);
    if (n <= 0) return std::string();
    const std::string line(text, static_cast<std::size_t>(n));
    return line.substr(0, line.find('\n'));
}

// Where a process id means a process: the boot of the machine (two
// machines sharing a folder over the network, or one machine after a
// restart, differ in it) and the process namespace (a container or sandbox
// on the same machine numbers its processes apart). Each part is empty
// when the system does not tell it.
struct ProcessPlace {
    std::string boot;
    std::string pid_namespace;
};

const ProcessPlace& ThisPlace()
{
    static const ProcessPlace place = [] {
        ProcessPlace p;
        p.boot = FirstLine("/proc/sys/kernel/random/boot_id");
        struct stat info {};
        if (stat("/proc/self/ns/pid", &info) == 0) p.pid_namespace = std::to_string(info.st_ino);
        return p;
    }();
    return place;
}

// The record of a run: its process id and where that id means it, one
// line each ("1234", the boot id, the namespace's number).
std::string RunRecord(pid_t pid, const ProcessPlace& place)
{
    return std::to_string(pid) + "\n" + place.boot + "\n" + place.pid_namespace + "\n";
}

// The process id that the folder name inside parent records, when the
// record names this machine's boot and this process namespace; 0 when it
// does not, or records nothing that can be read (a run of another kind,
// one that is being made this moment and has not written it yet, or one of
// an older version, which recorded the process id alone and could be of
// another machine). Neither the folder nor the file is reached through a
// symbolic link.
pid_t RecordedProcessHere(int parent, const char* name)
{
    const ProcessPlace& here = ThisPlace();
    if (here.boot.empty() || here.pid_namespace.empty()) return 0;
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return 0;
    const int file = openat(folder, kProcessFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    close(folder);
    if (file < 0) return 0;
    char text[128] = {};
    const ssize_t n = read(file, text, sizeof text - 1);
    close(file);
    if (n < 2) return 0;
    const std::string record(text, static_cast<std::size_t>(n));
    const std::size_t end = record.find('\n');
    if (end == 0 || end == std::string::npos || end > 9) return 0;
    long pid = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (record[i] < '0' || record[i] > '9') return 0;
        pid = pid * 10 + (record[i] - '0');
    }
    if (record != RunRecord(static_cast<pid_t>(pid), here)) return 0;
    return static_cast<pid_t>(pid);
}

// The start of the name of a record of a file of the run's outside its
// folder (RunFileRecord); the most such a record holds: a path the system
// opens, its end, the device and inode numbers.
const char kRecordStart[] = "outside-";
constexpr off_t kLongestRecord = PATH_MAX + 64;

// Removes the files that the records in the run folder at folder name,
// each only where the file at its name is still the one recorded. A record
// is read only where it is a short file of its own: a FIFO would hold the
// start.
void RemoveRecordedFiles(const std::string& folder)
{
    const FileDescriptor at(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<std::string> names;
    if (!at.IsOpen() || !NamesInFolder(at.Get(), names)) return;
    for (const std::string& name : names) {
        std::string record;
        if (name.compare(0, sizeof kRecordStart - 1, kRecordStart) != 0 ||
            !ReadShortFile(at.Get(), name, kLongestRecord, record))
            continue;
        // The path, its end, then "device inode".
        const std::size_t end = record.find('\0');
        if (end == std::string::npos || end == 0) continue;
        char* after = nullptr;
        const unsigned long long device = std::strtoull(record.c_str() + end + 1, &after, 10);
        const unsigned long long inode = std::strtoull(after, nullptr, 10);
        const std::string path = record.substr(0, end);
        struct stat info {};
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == device && info.st_ino == inode)
            unlink(path.c_str());
    }
}

// Removes the run folder at folder, with the files recorded in it. A
// symbolic link inside is removed, never what it points to.
void RemoveFolder(const std::string& folder)
{
    RemoveRecordedFiles(folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Removes from parent the run folders of the user's programs that are gone
// (ended by SIGKILL or a crash, which leave their folder behind). Only
// real folders of the user's own with mode 0700 whose recorded process, of
// this machine's boot and this process namespace, no longer exists are
// removed; a symbolic link is never followed, and a folder whose process
// cannot be told is left alone.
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
        const pid_t pid = RecordedProcessHere(parent_fd, name.c_str());
        if (pid <= 0 || pid == getpid()) continue;
        // EPERM: the process exists (another user's now): it stays.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        ended.push_back(parent + "/" + name);
    }
    closedir(listing);
    for (const std::string& folder : ended) RemoveFolder(folder);
}

// Writes the run's record into the new folder, for the start of a later
// run to tell whether this one is still there.
void RecordProcess(const std::string& folder)
{
    const std::string path = folder + "/" + kProcessFile;
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return;
    const std::string text = RunRecord(getpid(), ThisPlace());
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
    RemoveFolder(s.folder);
    s.folder.clear();
}

void RunFileRecord::Record(const std::string& path, int fd)
{
    Forget();
    struct stat info {};
    const std::string& folder = RunFolder();
    if (folder.empty() || path.empty() || fstat(fd, &info) != 0) return;
    // Another start reads it from a working folder of its own.
    std::string whole = path;
    if (path[0] != '/') {
        char* working = getcwd(nullptr, 0);
        if (!working) return;
        whole = std::string(working) + "/" + path;
        std::free(working);
    }
    std::string name = folder + "/" + kRecordStart + "XXXXXX";
    const FileDescriptor file(mkostemp(name.data(), O_CLOEXEC));
    if (!file.IsOpen()) return;
    const std::string text = whole + '\0' + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + "\n";
    if (write(file.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()))
        record_ = name;
    else
        unlink(name.c_str());
}

void RunFileRecord::Forget()
{
    if (record_.empty()) return;
    const int error = errno;
    unlink(record_.c_str());
    errno = error;
    record_.clear();
}

void SetRunFolderForTests(const std::string& folder) { TheState().for_tests = folder; }
