/*
 * Takes snapshots of a file's stat fields, with or without a digest of its bytes, and compares
 * later snapshots with them. A comparison goes from cheap to costly: device, inode, size and time
 * of writing first, then the change time, and the bytes are read only when the change time alone
 * differs. A digest has two levels: the blocks are hashed one by one, then the list of their
 * digests is hashed. Functions given a descriptor leave it open with its offset unmoved; those
 * given a path close what they open.
 */
#include "platform/file_identity.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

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

// The same file, of the same size and time of writing.
bool SameWrite(const FileIdentity& a, const FileIdentity& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && SameTime(a.modified, b.modified);
}

// The digest of the bytes of the file open as fd, read to its end; false
// when a read fails or the file does not end at size.
bool DigestOfOpenFile(int fd, off_t size, std::uint64_t* digest)
{
    std::vector<char> block(kDigestBlockSize);
    std::vector<std::uint64_t> blocks;
    off_t at = 0;
    for (;;) {
        int error = 0;
        const std::size_t length = ReadFileAt(fd, block.data(), block.size(), at, &error);
        if (error != 0)
            return false;
        if (length == 0)
            break;
        blocks.push_back(BlockDigest(block.data(), length));
        at += static_cast<off_t>(length);
        // A short block is the file's end. A file of 65536 bytes fills its first block, so a
        // second read follows: it gets 0 bytes, or, where the file has grown, takes the count past
        // size. That ends the loop, so a file that keeps growing cannot hold it.
        if (length < block.size() || at > size)
            break;
    }
    if (at != size)
        return false;
    *digest = FileDigest(blocks);
    return true;
}

} // namespace

FileIdentity IdentityAndDigestOfOpenFile(int fd)
{
    FileIdentity identity = IdentityOfOpenFile(fd);
    std::uint64_t digest = 0;
    if (!identity.known || !DigestOfOpenFile(fd, identity.size, &digest))
        return identity;
    // Bytes written meanwhile change the file's change time.
    const FileIdentity after = IdentityOfOpenFile(fd);
    if (after.known && SameWrite(after, identity) && SameTime(after.changed, identity.changed)) {
        identity.digest_known = true;
        identity.digest = digest;
    }
    return identity;
}

FileIdentity WithDigestOfFileAt(const std::string& path, const FileIdentity& seen)
{
    if (!seen.known)
        return seen;
    // O_NONBLOCK keeps the open from waiting for a writer when a named pipe stands at path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return seen;
    const FileIdentity now = IdentityAndDigestOfOpenFile(fd);
    ::close(fd);
    // The change time must match too: otherwise the digest could be of bytes written after seen
    // was taken, and would hide that write from later comparisons.
    if (!now.digest_known || !SameWrite(now, seen) || !SameTime(now.changed, seen.changed))
        return seen;
    FileIdentity identity = seen;
    identity.digest_known = true;
    identity.digest = now.digest;
    return identity;
}

bool OtherFileAt(const std::string& path, const FileIdentity& seen)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    if (!seen.known)
        return true;
    const FileIdentity now = IdentityOf(status);
    if (!SameWrite(now, seen))
        return true;
    if (SameTime(now.changed, seen.changed))
        return false;
    // Its mode or its names changed, or its bytes with its time of writing
    // put back: its bytes tell. Not a regular file, it is another (and a
    // named pipe is not waited on).
    if (!seen.digest_known || !S_ISREG(status.st_mode))
        return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // What cannot be read cannot be shown to be unchanged, so it counts as another file.
    if (fd < 0)
        return true;
    // The open file is looked at afresh, so one put at path after the stat above is judged as
    // well.
    const bool written = WrittenSince(fd, seen);
    ::close(fd);
    return written;
}

bool WrittenSince(int fd, const FileIdentity& seen)
{
    const FileIdentity now = IdentityOfOpenFile(fd);
    if (!now.known || !SameWrite(now, seen))
        return true;
    if (SameTime(now.changed, seen.changed))
        return false;
    if (!seen.digest_known)
        return true;
    const FileIdentity read = IdentityAndDigestOfOpenFile(fd);
    // The change time is left out here, since it is already known to differ. Bytes that could not
    // be digested count as written.
    return !read.digest_known || !SameWrite(read, seen) || read.digest != seen.digest;
}

std::size_t ReadFileAt(int fd, void* out, std::size_t n, off_t at, int* error)
{
    *error = 0;
    std::size_t length = 0;
    while (length < n) {
        // pread may give fewer bytes than asked before the end, so the loop goes on from at +
        // length until n bytes are in or it gets 0.
        const ssize_t got = ::pread(fd, static_cast<char*>(out) + length, n - length, at + static_cast<off_t>(length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = errno;
            break;
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    return length;
}

// ---- digests ----

namespace {

// The multipliers and the final mix of a fast hash of 64-bit words.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;

// r must be from 1 to 63: 0 would shift by 64, which is undefined.
inline std::uint64_t RotateLeft(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline std::uint64_t Word(const unsigned char* p)
{
    std::uint64_t w;
    // Copied because p need not be aligned for a 64-bit read. The word has the machine's byte
    // order, so digests agree only between machines of the same order.
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline std::uint64_t Round(std::uint64_t lane, std::uint64_t word)
{
    return RotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

inline std::uint64_t Avalanche(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace

std::uint64_t BlockDigest(const void* bytes, std::size_t n)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    const std::size_t total = n;
    // Four lanes, each a word of every 32 bytes, go on side by side.
    std::uint64_t a = kPrime1 + kPrime2;
    std::uint64_t b = kPrime2;
    std::uint64_t c = 0;
    std::uint64_t d = 0 - kPrime1;
    // Of 100 bytes, three turns here take 96, the loop of 8-byte words takes none and the last
    // loop takes 4 single bytes.
    for (; n >= 32; p += 32, n -= 32) {
        a = Round(a, Word(p));
        b = Round(b, Word(p + 8));
        c = Round(c, Word(p + 16));
        d = Round(d, Word(p + 24));
    }
    // Different rotations make it matter which lane a word went through, and total brings the
    // length into the digest.
    std::uint64_t h = RotateLeft(a, 1) + RotateLeft(b, 7) + RotateLeft(c, 12) + RotateLeft(d, 18) + total;
    for (; n >= 8; p += 8, n -= 8)
        h = RotateLeft(h ^ Round(0, Word(p)), 27) * kPrime1 + kPrime3;
    for (; n > 0; ++p, --n)
        h = RotateLeft(h ^ (*p * kPrime3), 11) * kPrime1;
    return Avalanche(h);
}

std::uint64_t FileDigest(const std::vector<std::uint64_t>& blocks)
{
    // The order of the blocks counts. An empty file has no blocks: n is then 0 and the pointer,
    // which may be null, is not read.
    return BlockDigest(blocks.data(), blocks.size() * sizeof(std::uint64_t));
}
