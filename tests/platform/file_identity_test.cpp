#include "platform/file_identity.h"

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What another program does to a file after it was seen, and whether a file
// other than the one seen then stands at its name: judged with a digest of
// its bytes taken when it was seen, and without one.
struct Change {
    const char* name;
    void (*change)(const std::string& path, const std::string& bytes);
    bool other_with_digest;
    bool other_without_digest;
};
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

// bytes with the byte at at changed.
std::string OneByteOther(std::string bytes, std::size_t at)
{
    bytes[at] = bytes[at] == 'x' ? 'y' : 'x';
    return bytes;
}

const Change kChanges[] = {
    {"Unchanged", [](const std::string&, const std::string&) {}, false, false},
    {"GivenAnotherMode", [](const std::string& path, const std::string&) { ASSERT_EQ(::chmod(path.c_str(), 0640), 0); },
     false, true},
    {"GivenASecondName",
     [](const std::string& path, const std::string&) { ASSERT_EQ(::link(path.c_str(), (path + ".2").c_str()), 0); },
     false, true},
    // Nothing stands at the name: a save makes a new file there.
    {"RenamedAway",
     [](const std::string& path, const std::string&) {
         ASSERT_EQ(std::rename(path.c_str(), (path + ".moved").c_str()), 0);
     },
     false, false},
    {"AnotherFileOfTheSameBytesRenamedIntoItsPlace",
     [](const std::string& path, const std::string& bytes) {
         std::FILE* f = std::fopen((path + ".new").c_str(), "wb");
         ASSERT_NE(f, nullptr);
         std::fwrite(bytes.data(), 1, bytes.size(), f);
         std::fclose(f);
         ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
     },
     true, true},
    // Written in place at the same size, its time of writing put back
    // (touch -r, rsync --inplace -t): one byte differs, in the first block,
    // in one inside, or the last byte of the last, shorter block.
    {"ItsFirstByteRewrittenWithItsTimesPutBack",
     [](const std::string& path, const std::string& bytes) { RewriteKeepingTimes(path, OneByteOther(bytes, 0)); },
     true, true},
    {"AByteInsideRewrittenWithItsTimesPutBack",
     [](const std::string& path, const std::string& bytes) {
         RewriteKeepingTimes(path, OneByteOther(bytes, 2 * kDigestBlockSize + 17));
     },
     true, true},
    {"ItsLastByteRewrittenWithItsTimesPutBack",
     [](const std::string& path, const std::string& bytes) {
         RewriteKeepingTimes(path, OneByteOther(bytes, bytes.size() - 1));
     },
     true, true},
    {"TheSameBytesWrittenWithItsTimesPutBack",
     [](const std::string& path, const std::string& bytes) { RewriteKeepingTimes(path, bytes); }, false, true},
};

class FileChangedAfterItWasSeen : public ::testing::TestWithParam<Change> {};

// A file of three blocks and a part, seen open; then the change, once the
// file system's clock has moved on (so that it changes the file's change
// time).
TEST_P(FileChangedAfterItWasSeen, IsAnotherFileOnlyWhereItsBytesDiffer)
{
    TempDir dir;
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * kDigestBlockSize + 1000; ++i)
        bytes += "line " + std::to_string(i) + "\n";
    const std::string path = dir.Write("water.qnr", bytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const FileIdentity seen = IdentityAndDigestOfOpenFile(fd);
    ::close(fd);
    ASSERT_TRUE(seen.digest_known);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    const FileIdentity bare = IdentityOf(status);
    const FileIdentity read_back = WithDigestOfFileAt(path, bare);
    ASSERT_TRUE(read_back.digest_known) << "the file at the name is the one seen";
    EXPECT_EQ(read_back.digest, seen.digest);
    WaitPastChangeTime(path);

    GetParam().change(path, bytes);
    EXPECT_EQ(OtherFileAt(path, seen), GetParam().other_with_digest);
    EXPECT_EQ(OtherFileAt(path, bare), GetParam().other_without_digest);
}

INSTANTIATE_TEST_SUITE_P(Ways, FileChangedAfterItWasSeen, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// A digest is taken of the file seen only: one that changed since (its
// mode, or its bytes) gets none, and the change time still counts.
TEST(FileIdentity, NoDigestIsTakenOfAFileChangedSinceItWasSeen)
{
    TempDir dir;
    const std::string path = dir.Write("water.qnr", "ATOM 1\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    const FileIdentity seen = IdentityOf(status);
    WaitPastChangeTime(path);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const FileIdentity after = WithDigestOfFileAt(path, seen);
    EXPECT_FALSE(after.digest_known);
    EXPECT_TRUE(OtherFileAt(path, after));
    EXPECT_FALSE(WithDigestOfFileAt(dir.File("missing.qnr"), seen).digest_known);
}

} // namespace
