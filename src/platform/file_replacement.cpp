#include "platform/file_replacement.h"

#include "platform/system_reason.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// path with its links followed to the file they end at (which need not
// exist: writing through a dangling link makes its file). False, errno set,
// when a link cannot be read or the links go round.
bool FollowLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (::lstat(target.c_str(), &status) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(status.st_mode))
            return true;
        std::vector<char> buffer(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        const ssize_t length = ::readlink(target.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return false;
        const std::string link(buffer.data(), static_cast<std::size_t>(length));
        if (link.empty()) {
            errno = ENOENT;
            return false;
        }
        target = link[0] == '/' ? link : FolderOf(target) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// Whether error, met making or renaming a file in a folder, is the
// folder's refusal of any change (its permissions, a read-only file system).
bool RefusedByFolder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The temporary file beside the target: made, or emptied when a failed
// save left it (0666 less the umask when made).
int MakeTemporary(const std::string& target, std::string& temporary)
{
    temporary = target + ".tmp~";
    return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

} // namespace

FileReplacement::FileReplacement(const std::string& path)
{
    if (!FollowLinks(path, target_)) {
        error_ = errno;
        return;
    }
    struct stat status;
    if (::stat(target_.c_str(), &status) == 0) {
        // Refused as the system would refuse opening it for writing, before
        // anything is made.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            error_ = errno;
            return;
        }
        had_file_ = true;
        mode_ = status.st_mode & 07777;
        owner_ = status.st_uid;
        group_ = status.st_gid;
    } else if (errno != ENOENT) {
        error_ = errno;
        return;
    }
    fd_ = MakeTemporary(target_, temporary_);
    if (fd_ < 0) {
        error_ = errno;
        folder_refused_ = RefusedByFolder(error_);
        temporary_.clear();
    }
}

std::string FileReplacement::Failure(const std::string& text) const
{
    // The file itself could be written: what stops the write is its folder,
    // where the new file is made first.
    if (folder_refused_ && error_ != 0)
        return text + " (a new file cannot be made in the folder " + FolderOf(target_) + ": " +
               std::strerror(error_) + ")";
    return WithSystemReason(text, error_);
}

FileReplacement::~FileReplacement() { Abandon(); }

std::FILE* FileReplacement::Stream()
{
    if (!stream_ && fd_ >= 0) {
        stream_ = ::fdopen(fd_, "wb");
        if (stream_)
            fd_ = -1;
        else
            error_ = errno;
    }
    return stream_;
}

bool FileReplacement::Fail(int error)
{
    error_ = error;
    Abandon();
    return false;
}

bool FileReplacement::Place()
{
    if (!Ready())
        return false;
    if (stream_) {
        // A write that failed before left its reason in errno.
        const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
        const int error = errno;
        fd_ = ::dup(::fileno(stream_));
        const bool closed = std::fclose(stream_) == 0;
        stream_ = nullptr;
        if (!flushed || !closed)
            return Fail(!flushed ? error : errno);
    }
    // The descriptor kept since the file was made (or one of the stream's)
    // flushes it; failing those, the file is opened again.
    if (fd_ < 0)
        fd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return Fail(errno);
    if (::fsync(fd_) != 0)
        return Fail(errno);
    struct stat written;
    if (had_file_ && ::fstat(fd_, &written) == 0 && S_ISREG(written.st_mode)) {
        // The owner first: a change of owner drops the set-id bits of the mode.
        if ((owner_ != ::geteuid() || group_ != ::getegid()) && ::fchown(fd_, owner_, group_) != 0 &&
            ::fchown(fd_, static_cast<uid_t>(-1), group_) != 0) {
            // The user may not give the file away: it stays the user's.
        }
        if (::fchmod(fd_, mode_) != 0)
            return Fail(errno);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        // A temporary file left by an earlier save may stand in a folder
        // that no longer takes changes.
        folder_refused_ = RefusedByFolder(errno);
        return Fail(errno);
    }
    // As it stands in its place: the rename changed it.
    placed_ = IdentityOfOpenFile(fd_);
    ::close(fd_);
    fd_ = -1;
    temporary_.clear();
    return true;
}

void FileReplacement::Abandon()
{
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}
