// The small steps of writing a file anew that the save road
// (file_replacement.h) and its kept copies of old contents
// (kept_copies.h) share: a descriptor that closes itself, a new file under
// a name no other file has, a copy of a file's bytes, a folder flushed to
// the disk.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// An open file descriptor, closed when its owner goes (errno kept).
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // The descriptor, no longer closed by this owner.
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the one held (errno kept) and holds fd.
    void Reset(int fd = -1);
    void Close() { Reset(); }

private:
    int fd_ = -1;
};

// The folder of path ("." for a bare name, "/" for a name at the root).
std::string FolderOf(const std::string& path);
// The last name of path.
std::string NameOf(const std::string& path);

// A name in target's folder that no file has yet: the target's name (cut
// where a character starts, where it would make the name too long with
// reserve bytes more after it) with six letters or digits drawn at random
// and a "~".
std::string TemporaryName(const std::string& target, std::size_t reserve = 0);

// The file made new beside target under such a name (temporary), with mode
// as open() gives it there: nothing that stands at another name is
// followed or emptied. Read and written, for a writer that reads back what
// it wrote. -1, errno set, when none can be made.
int MakeTemporary(const std::string& target, std::string& temporary, mode_t mode, std::size_t reserve = 0);

// Copies the file open at from into the one open at to, from the start of
// each, over what stands there; copied: how many bytes. False, errno set,
// when a read or a write fails.
bool CopyBytes(int from, int to, off_t& copied);

// Flushes the folder open at folder to the disk: what was renamed, made or
// removed in it stays so after a power cut. True too where the file system
// keeps no such flush (EINVAL): it holds its names anyway. False, errno
// set, when the flush fails.
bool FlushFolder(int folder);

// The names in the folder open at folder ("." and ".." among them). False
// when they cannot be read.
bool NamesInFolder(int folder, std::vector<std::string>& names);

// The file named name in the folder open at folder, read to its end, where
// it is a regular file of its own of at most longest bytes (not a link,
// nor a FIFO, which would hold the reader). False where it is not, or
// cannot be opened or read whole.
bool ReadShortFile(int folder, const std::string& name, off_t longest, std::string& text);

// FlushFolder for the folder at path, which is passed over where it cannot
// be opened or flushed.
void SyncFolder(const std::string& path);
