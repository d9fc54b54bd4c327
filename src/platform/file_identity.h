// What tells the file a program read or wrote at a path from another one
// put there since, or from the same file written over since: the file
// itself (device and inode), its size, and the times of its last write and
// last change, to the nanosecond. A copy of the same size over it, one that
// keeps the copied file's time (cp -p), and a rename of another file over
// it each differ from what was seen.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

struct FileIdentity {
    bool known = false;   // false: no file was seen (or none could be looked at)
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
};

// The identity of the file status describes.
FileIdentity IdentityOf(const struct stat& status);
// The identity of the file open as fd; not known when it cannot be looked at.
FileIdentity IdentityOfOpenFile(int fd);

// True when a file stands at path (its links followed) that is not the one
// seen: another file, or the one seen written or changed since. A file
// standing where none was seen counts as another. False when nothing
// stands there, or when the path cannot be looked at (the write that
// follows tells why).
bool OtherFileAt(const std::string& path, const FileIdentity& seen);
