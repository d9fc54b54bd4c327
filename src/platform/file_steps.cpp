/*
 * Small steps on files and folders over the kernel's own calls: splitting a path, making a new
 * file beside a target, copying, flushing, listing and reading. Those that can fail say so by
 * false or -1, and SyncFolder alone passes a failure over. MakeTemporary draws names from
 * TemporaryName until one is free, and FileDescriptor closes what the steps open for themselves.
 */
#include "platform/file_steps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

void FileDescriptor::Reset(int fd)
{
    // Setting the descriptor already held closes nothing, or the object would keep a closed
    // number. errno is carried over the close, so that a caller can still read why an earlier step
    // failed.
    if (fd_ >= 0 && fd_ != fd) {
        const int error = errno;
        ::close(fd_);
        errno = error;
    }
    fd_ = fd;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/d/a.qnr" gives "/d"; "/a.qnr" gives "/", where cutting at the slash would leave an empty
    // path.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryName(const std::string& target, std::size_t reserve)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t drawn = 0;
    // GRND_NONBLOCK makes the call fail rather than wait while the system's randomness is not
    // ready yet.
    if (::getrandom(&drawn, sizeof drawn, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof drawn)) {
        // Without the system's randomness the names still differ: one that
        // is taken is only drawn again.
        static std::atomic<std::uint64_t> count{0};
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        drawn = (static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec)) ^
                (static_cast<std::uint64_t>(::getpid()) << 32) ^ (++count * 0x9E3779B97F4A7C15u);
    }
    std::string suffix = ".";
    // sizeof counts the closing zero byte, so the divisor is 62; each turn takes one base-62 digit
    // of the drawn number.
    for (int i = 0; i < 6; ++i, drawn /= sizeof kLetters - 1)
        suffix += kLetters[drawn % (sizeof kLetters - 1)];
    suffix += '~';
    const std::size_t slash = target.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    // The suffix takes 8 bytes, so with NAME_MAX 255 and reserve 0 a name keeps at most 247 bytes.
    // The inner min stops a large reserve from wrapping the unsigned subtraction: room then
    // becomes 0.
    const std::size_t room = NAME_MAX - suffix.size() - std::min<std::size_t>(reserve, NAME_MAX - suffix.size());
    const std::size_t whole = target.size() - name_start;
    std::size_t name_length = std::min(whole, room);
    // A name is cut where a character starts: a UTF-8 name stays one.
    while (name_length > 0 && name_length < whole &&
           (static_cast<unsigned char>(target[name_start + name_length]) & 0xC0) == 0x80)
        --name_length;
    return target.substr(0, name_start + name_length) + suffix;
}

int MakeTemporary(const std::string& target, std::string& temporary, mode_t mode, std::size_t reserve)
{
    for (int tries = 0; tries < 100; ++tries) {
        temporary = TemporaryName(target, reserve);
        // O_EXCL makes the open fail with EEXIST where anything stands at the name, a link too,
        // and only that draws another name. Any other error returns at once with errno set;
        // temporary then still holds the name last tried.
        const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool CopyBytes(int from, int to, off_t& copied)
{
    std::vector<char> buffer(1 << 16);
    copied = 0;
    for (;;) {
        // Reads and writes give their offset, so neither descriptor's own position matters or
        // moves. 100000 bytes go as 65536 and then 34464; on failure copied counts only the blocks
        // written whole.
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), copied);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote = ::pwrite(to, buffer.data() + put, static_cast<std::size_t>(got - put), copied + put);
            if (wrote < 0 && errno != EINTR)
                return false;
            // A short write goes on from where it stopped; an interrupted one adds 0 and is tried
            // again.
            put += std::max<ssize_t>(wrote, 0);
        }
        copied += got;
    }
}

// EINVAL, a file system's answer where it cannot flush a folder, counts as done.
bool FlushFolder(int folder) { return ::fsync(folder) == 0 || errno == EINVAL; }

bool NamesInFolder(int folder, std::vector<std::string>& names)
{
    // The listing reads through a descriptor of its own, which it closes.
    FileDescriptor listed(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    DIR* listing = listed.IsOpen() ? ::fdopendir(listed.Get()) : nullptr;
    if (!listing)
        return false;
    // From here the listing owns the descriptor and closedir closes it; without the release it
    // would be closed twice.
    listed.Release();
    names.clear();
    // The names come in the folder's own order, "." and ".." among them.
    while (const dirent* entry = ::readdir(listing))
        names.emplace_back(entry->d_name);
    ::closedir(listing);
    return true;
}

bool ReadShortFile(int folder, const std::string& name, off_t longest, std::string& text)
{
    // O_NONBLOCK keeps a pipe at that name from holding up the open; the type is then checked on
    // the open file itself, not by name.
    const FileDescriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (!fd.IsOpen() || ::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > longest)
        return false;
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        // The length is checked again because the file may grow after fstat. On false, text may
        // hold the part read so far.
        if (got < 0 || static_cast<off_t>(text.size()) + got > longest)
            return false;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

void SyncFolder(const std::string& path)
{
    const FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen() && !FlushFolder(folder.Get())) {
        // A folder that cannot be flushed holds its names all the same
        // until a power cut; the write itself went through.
    }
}
