// What tells the file a program read or wrote at a path from another one
// put there since, or from the same file written over since: the file
// itself (device and inode), its size, the time of its last write to the
// nanosecond, and its bytes. A copy of the same size over it, one that
// keeps the copied file's time (cp -p), and a rename of another file over
// it each differ from what was seen. Its names and its mode are not its
// bytes: a rename, a name given or taken (a hard link) and a change of
// mode change the file's change time and nothing else, and the file is
// still the one seen. Where the change time differs and nothing else does,
// only the bytes tell whether it was written meanwhile (its time of
// writing put back, as touch -r and rsync -t put it back): a digest of them
// taken when the file was seen is compared with one of the bytes there now.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

struct FileIdentity {
    bool known = false;   // false: no file was seen (or none could be looked at)
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
    // The digest of the file's bytes as seen (FileDigest); where it is not
    // known, a change time that differs counts as a change.
    bool digest_known = false;
    std::uint64_t digest = 0;
};

// The identity of the file status describes (its digest not known).
FileIdentity IdentityOf(const struct stat& status);
// The identity of the file open as fd; not known when it cannot be looked
// at. Its digest is not known.
FileIdentity IdentityOfOpenFile(int fd);
// The same with the digest of the file's bytes, read from fd (its offset
// stays where it was); the digest not known where the bytes cannot all be
// read, or the file changed while they were.
FileIdentity IdentityAndDigestOfOpenFile(int fd);
// seen with the digest of the bytes of the file at path, where path still
// names the file seen, as it was seen; otherwise seen as it is.
FileIdentity WithDigestOfFileAt(const std::string& path, const FileIdentity& seen);

// True when a file stands at path (its links followed) that is not the one
// seen: another file, or the one seen written since (its size or its time
// of writing differ, or its change time differs and so do its bytes from
// the digest seen, or no digest was seen). A file standing where none was
// seen counts as another. False when nothing stands there, or when the
// path cannot be looked at (the write that follows tells why).
bool OtherFileAt(const std::string& path, const FileIdentity& seen);
// True when the file open as fd is not the one seen, or is that one
// written since (as OtherFileAt judges it).
bool WrittenSince(int fd, const FileIdentity& seen);

// Bytes are judged a block at a time: a block is this many bytes at an
// offset that is a multiple of it (the last of a file shorter).
constexpr std::size_t kDigestBlockSize = 64 * 1024;
// A digest of n bytes (not a cryptographic one: it tells bytes another
// program wrote from those read, not bytes made to look alike).
std::uint64_t BlockDigest(const void* bytes, std::size_t n);
// The digest of a file of the blocks with these digests, in order.
std::uint64_t FileDigest(const std::vector<std::uint64_t>& blocks);

// Reads n bytes of the file open as fd at offset at into out, as many as
// it has there (fewer at its end): their count. error gets the errno of a
// read that failed (the bytes before it counted), else 0.
std::size_t ReadFileAt(int fd, void* out, std::size_t n, off_t at, int* error);
