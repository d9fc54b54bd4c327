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
#include <mutex>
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
    if (!full.load())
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
    return full_target.empty() || stem_path == full_target || (!full_in_place.empty() && stem_path == full_in_place);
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

// The system's functions, but for a new file that finds the disk full, and
// a file whose write fails midway (the program's pwrite() is pwrite64(),
// its offsets being 64 bits).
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
    if (FailsMidway(fd, size, offset))
        return -1;
    if (FindsTheDiskFull(fd)) {
        errno = ENOSPC;
        return -1;
    }
    return ::syscall(SYS_pwrite64, fd, bytes, size, offset);
}

} // extern "C"
