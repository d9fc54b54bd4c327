#include "support/failing_disk.h"

#include "platform/run_folder.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> full{false};
std::mutex guard;
// The file whose new contents find no room (its links followed); empty:
// every file. Written in place, its new contents wait in the run's folder
// under its name (full_in_place).
std::string full_target;
std::string full_in_place;
// The folder whose new files find no room (FolderFullFor); empty: none.
std::atomic<bool> folder_full{false};
std::string full_folder;

// The file a write fails midway into, and how: its identity, the bytes
// that go in before the failure, the failure; failed once it came.
std::atomic<bool> midway{false};
dev_t midway_device = 0;
ino_t midway_inode = 0;
long long midway_room = 0;
int midway_error = 0;
bool midway_failed = false;

// path with its links followed; where the file is not there yet, its
// folder's.
std::string Followed(const std::string& path)
{
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string followed(real);
        std::free(real);
        return followed;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real)
        return path;
    std::string followed(real);
    std::free(real);
    return (followed == "/" ? "" : followed) + "/" + name;
}

// Whether the file open at fd is the temporary file of a replacement that
// finds the disk full: the target's name, a dot, six letters or digits and
// a "~".
bool FindsTheDiskFull(int fd)
{
    if (!full.load() && !folder_full.load())
        return false;
    char name[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), name, PATH_MAX);
    if (length < 9)
        return false;
    const std::string path(name, static_cast<std::size_t>(length));
    const std::size_t stem = path.size() - 8;
    if (path[stem] != '.' || path.back() != '~')
        return false;
    for (std::size_t i = stem + 1; i < path.size() - 1; ++i)
        if (!std::isalnum(static_cast<unsigned char>(path[i])))
            return false;
    const std::lock_guard<std::mutex> lock(guard);
    const std::string stem_path = path.substr(0, stem);
    if (folder_full.load() && path.compare(0, full_folder.size() + 1, full_folder + "/") == 0)
        return true;
    return full.load() && (full_target.empty() || stem_path == full_target ||
                           (!full_in_place.empty() && stem_path == full_in_place));
}

// The step a test acts at (AtDiskStep): which, the file's identity, the
// action; taken once it ran.
std::atomic<bool> step_armed{false};
AtDiskStep::Step step_kind = AtDiskStep::AfterFlush;
dev_t step_device = 0;
ino_t step_inode = 0;
std::function<void()> step_action;

// The action of the step of kind at the file open at fd, taken (it runs
// once); empty when that is not the step.
std::function<void()> TakeStep(AtDiskStep::Step kind, int fd)
{
    if (!step_armed.load())
        return {};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    const std::lock_guard<std::mutex> lock(guard);
    if (!step_action || step_kind != kind || status.st_dev != step_device || status.st_ino != step_inode)
        return {};
    std::function<void()> action;
    action.swap(step_action);
    return action;
}

// Runs the action of the write step at fd, errno kept.
void BeforeWriteInto(int fd)
{
    const int error = errno;
    if (const std::function<void()> action = TakeStep(AtDiskStep::BeforeWrite, fd))
        action();
    errno = error;
}

// The flushes of folders (FolderFlushes): refused, and the folders asked.
std::atomic<bool> flushes_watched{false};
bool flushes_refused = false;
std::vector<std::string> flushes_asked;

// The path of the file open at fd, as /proc names it.
std::string PathOf(int fd)
{
    char name[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), name, PATH_MAX);
    return length < 0 ? std::string() : std::string(name, static_cast<std::size_t>(length));
}

// Whether the flush of the folder open at fd is refused; noted.
bool FolderFlushRefused(int fd)
{
    struct stat status {};
    if (!flushes_watched.load() || ::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    const std::string path = PathOf(fd);
    const std::lock_guard<std::mutex> lock(guard);
    flushes_asked.push_back(path);
    return flushes_refused;
}

// Whether the write of size bytes at offset (negative: where fd stands)
// into the file open at fd is the one that fails midway.
bool FailsMidway(int fd, std::size_t size, long long offset)
{
    if (!midway.load())
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    const std::lock_guard<std::mutex> lock(guard);
    if (midway_failed || status.st_dev != midway_device || status.st_ino != midway_inode)
        return false;
    if (offset < 0)
        offset = ::lseek(fd, 0, SEEK_CUR);
    if (offset + static_cast<long long>(size) <= midway_room)
        return false;
    midway_failed = true;
    if (midway_error == 0)
        ::kill(::getpid(), SIGKILL);
    errno = midway_error;
    return true;
}

} // namespace

DiskFullFor::DiskFullFor(const std::string& target)
{
    const std::string run = target.empty() ? std::string() : RunFolder();
    const std::lock_guard<std::mutex> lock(guard);
    full_target = target.empty() ? std::string() : Followed(target);
    full_in_place.clear();
    if (!full_target.empty() && !run.empty())
        full_in_place = Followed(run) + full_target.substr(full_target.rfind('/'));
    full = true;
}

DiskFullFor::~DiskFullFor()
{
    const std::lock_guard<std::mutex> lock(guard);
    full = false;
    full_target.clear();
    full_in_place.clear();
}

FolderFullFor::FolderFullFor(const std::string& folder)
{
    const std::lock_guard<std::mutex> lock(guard);
    full_folder = Followed(folder);
    folder_full = true;
}

FolderFullFor::~FolderFullFor()
{
    const std::lock_guard<std::mutex> lock(guard);
    folder_full = false;
    full_folder.clear();
}

AtDiskStep::AtDiskStep(Step step, const std::string& path, std::function<void()> action)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return;
    const std::lock_guard<std::mutex> lock(guard);
    step_kind = step;
    step_device = status.st_dev;
    step_inode = status.st_ino;
    step_action = std::move(action);
    step_armed = true;
}

AtDiskStep::~AtDiskStep()
{
    const std::lock_guard<std::mutex> lock(guard);
    step_armed = false;
    step_action = nullptr;
}

FolderFlushes::FolderFlushes(bool refuse)
{
    const std::lock_guard<std::mutex> lock(guard);
    flushes_refused = refuse;
    flushes_asked.clear();
    flushes_watched = true;
}

FolderFlushes::~FolderFlushes()
{
    const std::lock_guard<std::mutex> lock(guard);
    flushes_watched = false;
    flushes_refused = false;
    flushes_asked.clear();
}

std::vector<std::string> FolderFlushes::Asked() const
{
    const std::lock_guard<std::mutex> lock(guard);
    return flushes_asked;
}

DiskFailsMidway::DiskFailsMidway(const std::string& target, long long room, int error)
{
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return;
    const std::lock_guard<std::mutex> lock(guard);
    midway_device = status.st_dev;
    midway_inode = status.st_ino;
    midway_room = room;
    midway_error = error;
    midway_failed = false;
    midway = true;
}

DiskFailsMidway::~DiskFailsMidway() { midway = false; }

// The system's functions, but for a new file that finds the disk full, a
// file whose write fails midway, a step a test acts at and a flush of a
// folder refused (the program's pwrite() is pwrite64(), its offsets being
// 64 bits).
extern "C" {

// A stream of its own writes to /dev/full: the stream's writes are the C
// library's own, which nothing outside it sees.
FILE* fdopen(int fd, const char* mode)
{
    using Fdopen = FILE* (*)(int, const char*);
    static const auto system_fdopen = reinterpret_cast<Fdopen>(::dlsym(RTLD_NEXT, "fdopen"));
    if (FindsTheDiskFull(fd)) {
        const int device = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, "/dev/full", O_RDWR | O_CLOEXEC));
        if (device < 0)
            return nullptr;
        const bool taken = ::dup3(device, fd, O_CLOEXEC) >= 0;
        ::close(device);
        if (!taken)
            return nullptr;
    }
    return system_fdopen(fd, mode);
}

ssize_t write(int fd, const void* bytes, size_t size)
{
    BeforeWriteInto(fd);
    if (FailsMidway(fd, size, -1))
        return -1;
    if (FindsTheDiskFull(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return ::syscall(SYS_write, fd, bytes, size);
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off64_t offset)
{
    BeforeWriteInto(fd);
    if (FailsMidway(fd, size, offset))
        return -1;
    if (FindsTheDiskFull(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return ::syscall(SYS_pwrite64, fd, bytes, size, offset);
}

int fsync(int fd)
{
    if (FolderFlushRefused(fd)) {
        errno = EINVAL;
        return -1;
    }
    const int flushed = static_cast<int>(::syscall(SYS_fsync, fd));
    const int error = errno;
    if (const std::function<void()> action = TakeStep(AtDiskStep::AfterFlush, fd))
        action();
    errno = error;
    return flushed;
}

} // extern "C"
