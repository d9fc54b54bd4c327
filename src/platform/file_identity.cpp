#include "platform/file_identity.h"

#include <cerrno>

FileIdentity IdentityOf(const struct stat& status)
{
    FileIdentity identity;
    identity.known = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modified = status.st_mtim;
    identity.changed = status.st_ctim;
    return identity;
}

FileIdentity IdentityOfOpenFile(int fd)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return FileIdentity();
    return IdentityOf(status);
}

namespace {

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool OtherFileAt(const std::string& path, const FileIdentity& seen)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    if (!seen.known)
        return true;
    const FileIdentity now = IdentityOf(status);
    return now.device != seen.device || now.inode != seen.inode || now.size != seen.size ||
           !SameTime(now.modified, seen.modified) || !SameTime(now.changed, seen.changed);
}
