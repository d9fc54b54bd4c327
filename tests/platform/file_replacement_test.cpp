// The one way a file of the user's is written anew: through its links (but
// not another user's in a shared folder), with its mode and owner, which
// the new file has before it holds a byte, refused when the user may not
// write it, and whole or not at all.
#include "platform/file_replacement.h"
#include "platform/kept_copies.h"

#include "support/failing_disk.h"
#include "support/other_user.h"
#include "support/scoped_run_folder.h"
#include "support/scoped_variable.h"
#include "support/test_paths.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <map>
#include <random>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes text through a replacement of path; false with the error when
// any step fails.
bool Replace(const std::string& path, const std::string& text, int& error)
{
    FileReplacement replacement(path);
    std::FILE* out = replacement.Stream();
    if (out) std::fputs(text.c_str(), out);
    const bool placed = out && replacement.Place();
    error = replacement.Error();
    return placed;
}

std::vector<std::string> Names(const std::string& folder) { return NamesIn(folder); }

unsigned ModeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// A link at "folder/list.qnd" (the name the user gave) that ends at
// "data/real.qnd".
struct LinkCase {
    const char* name;
    // Each link and what it holds ("@" stands for the test's folder).
    std::vector<std::pair<std::string, std::string>> links;
    bool target_exists;
};

std::string Held(const TempDir& dir, const std::string& text)
{
    return text[0] == '@' ? dir.path() + text.substr(1) : text;
}
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class Links : public ::testing::TestWithParam<LinkCase> {};

// The file the links end at is written, the links stay as they were, and
// no temporary file is left in either folder.
TEST_P(Links, AreWrittenThroughToTheFileTheyEndAt)
{
    const LinkCase& c = GetParam();
    TempDir dir;
    fs::create_directories(dir.File("folder"));
    fs::create_directories(dir.File("data"));
    if (c.target_exists) dir.Write("data/real.qnd", "old listing\n");
    for (const auto& link : c.links)
        ASSERT_EQ(::symlink(Held(dir, link.second).c_str(), dir.File(link.first).c_str()), 0);
    int error = 0;
    ASSERT_TRUE(Replace(dir.File("folder/list.qnd"), "new listing\n", error)) << std::strerror(error);
    EXPECT_EQ(ReadWholeFile(dir.File("data/real.qnd")), "new listing\n");
    for (const auto& link : c.links) {
        const std::string at = dir.File(link.first);
        ASSERT_TRUE(fs::is_symlink(at)) << at;
        EXPECT_EQ(fs::read_symlink(at).string(), Held(dir, link.second));
    }
    EXPECT_EQ(Names(dir.File("data")), std::vector<std::string>{"real.qnd"});
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Links,
    ::testing::Values(LinkCase{"Absolute", {{"folder/list.qnd", "@/data/real.qnd"}}, true},
                      LinkCase{"Relative", {{"folder/list.qnd", "../data/real.qnd"}}, true},
                      LinkCase{"LinkToALink",
                               {{"folder/list.qnd", "step.qnd"}, {"folder/step.qnd", "../data/real.qnd"}},
                               true},
                      LinkCase{"ToAFileNotYetMade", {{"folder/list.qnd", "../data/real.qnd"}}, false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// Links in a folder where everybody may put links (mode 1777, /tmp): one
// another user owns is not followed, anywhere on the way to the file (as
// the kernel's rule for such folders has it), and the file it would lead
// to is neither written nor made; the user's own, the folder owner's, and
// any link in a folder that is not so shared are followed.
struct SharedCase {
    const char* name;
    unsigned shared_mode;
    // Each link in the test's folder, what it holds ("@": the test's
    // folder), and whether another user owns it.
    std::vector<std::tuple<std::string, std::string, bool>> links;
    const char* written;   // the name the user gives
    bool target_exists;    // data/real.qnd
    bool followed;
    const char* refused;   // the link named when not followed
    bool as_other = false; // written by the other user (root owns the links)
};

TEST(FileReplacement, ALinkAnotherUserPutInASharedFolderIsNotFollowed)
{
    const bool as_root = ::geteuid() == 0;
    const SharedCase cases[] = {
        {"another user's link", 01777, {{"shared/list.qnd", "@/data/real.qnd", true}}, "shared/list.qnd", true,
         false, "shared/list.qnd"},
        {"another user's dangling link", 01777, {{"shared/list.qnd", "../data/real.qnd", true}}, "shared/list.qnd",
         false, false, "shared/list.qnd"},
        {"another user's link after the user's own", 01777,
         {{"shared/list.qnd", "step.qnd", false}, {"shared/step.qnd", "../data/real.qnd", true}}, "shared/list.qnd",
         true, false, "shared/step.qnd"},
        {"another user's link to a folder on the way", 01777, {{"shared/sub", "../data", true}}, "shared/sub/real.qnd",
         true, false, "shared/sub"},
        {"the user's own link", 01777, {{"shared/list.qnd", "../data/real.qnd", false}}, "shared/list.qnd", true, true,
         ""},
        {"the user's own dangling link", 01777, {{"shared/list.qnd", "../data/real.qnd", false}}, "shared/list.qnd",
         false, true, ""},
        {"the folder owner's link", 01777, {{"shared/list.qnd", "../data/real.qnd", false}}, "shared/list.qnd", true,
         true, "", true},
        {"another user's link in a folder without the sticky bit", 0777,
         {{"shared/list.qnd", "../data/real.qnd", true}}, "shared/list.qnd", true, true, ""},
        {"another user's link in a sticky folder others may not write", 01775,
         {{"shared/list.qnd", "../data/real.qnd", true}}, "shared/list.qnd", true, true, ""},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool others_link = std::any_of(c.links.begin(), c.links.end(), [](const auto& l) { return std::get<2>(l); });
        if ((others_link || c.as_other) && !as_root) continue;   // only root may give a link away
        TempDir dir;
        fs::create_directories(dir.File("shared"));
        fs::create_directories(dir.File("data"));
        if (c.target_exists) dir.Write("data/real.qnd", "old listing\n");
        for (const auto& [at, holds, others] : c.links) {
            ASSERT_EQ(::symlink(Held(dir, holds).c_str(), dir.File(at).c_str()), 0);
            if (others) {
                ASSERT_EQ(::lchown(dir.File(at).c_str(), 65534, 65534), 0);
            }
        }
        ASSERT_EQ(::chmod(dir.File("shared").c_str(), c.shared_mode), 0);
        int error = 0;
        bool written = false;
        std::string failure;
        {
            std::unique_ptr<ActingAsUser> other;
            if (c.as_other) {
                ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
                for (const std::string& given : {dir.File("data"), dir.File("data/real.qnd")})
                    ASSERT_EQ(::chown(given.c_str(), 65534, 65534), 0);
                other = std::make_unique<ActingAsUser>();
            }
            FileReplacement replacement(dir.File(c.written));
            std::FILE* out = replacement.Stream();
            if (out) std::fputs("new listing\n", out);
            written = out && replacement.Place();
            error = replacement.Error();
            failure = replacement.Failure("File open failed: " + dir.File(c.written));
        }
        if (c.followed) {
            EXPECT_TRUE(written) << failure;
            EXPECT_EQ(ReadWholeFile(dir.File("data/real.qnd")), "new listing\n");
        } else {
            EXPECT_FALSE(written);
            EXPECT_EQ(error, EACCES);
            EXPECT_EQ(failure, "File open failed: " + dir.File(c.written) + " (the link " + dir.File(c.refused) +
                                   " is not followed: it is another user's, in a folder where everybody may put links)");
            if (c.target_exists) {
                EXPECT_EQ(ReadWholeFile(dir.File("data/real.qnd")), "old listing\n");
            }
            EXPECT_EQ(Names(dir.File("data")),
                      c.target_exists ? std::vector<std::string>{"real.qnd"} : std::vector<std::string>{});
        }
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(dir.File(std::get<0>(link))));
        EXPECT_EQ(Names(dir.File("shared")).size(), c.links.size());
    }
}

// The replaced file keeps its mode, and its owner where the user may give
// it (as root: a file of nobody's stays nobody's); a new file takes the
// mode the umask leaves.
TEST(FileReplacement, TheFileKeepsItsModeAndOwner)
{
    TempDir dir;
    for (unsigned mode : {0640u, 0600u, 0755u, 0604u}) {
        SCOPED_TRACE(mode);
        const std::string path = dir.Write("kept.qnr", "old\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const bool as_root = ::geteuid() == 0;
        if (as_root) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        int error = 0;
        ASSERT_TRUE(Replace(path, "new\n", error)) << std::strerror(error);
        EXPECT_EQ(ReadWholeFile(path), "new\n");
        EXPECT_EQ(ModeOf(path), mode);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, as_root ? 65534u : ::geteuid());
        if (as_root) {
            EXPECT_EQ(status.st_gid, 65534u);
        }
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"kept.qnr"});
        fs::remove(path);
    }
    const mode_t mask = ::umask(027);
    int error = 0;
    EXPECT_TRUE(Replace(dir.File("made.qnr"), "new\n", error)) << std::strerror(error);
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir.File("made.qnr")), 0640u);
}

// A file the user may not write (as a user, not root) is refused with the
// system's reason before anything is made; the file keeps its bytes, and
// so does the file a link to it ends at.
TEST(FileReplacement, AFileTheUserMayNotWriteIsRefused)
{
    TempDir dir;
    const std::string path = dir.Write("locked.qnd", "old listing\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::symlink("locked.qnd", dir.File("link.qnd").c_str()), 0);
    {
        ActingAsUser user({dir.path()});
        for (const std::string& name : {path, dir.File("link.qnd")}) {
            FileReplacement replacement(name);
            EXPECT_FALSE(replacement.Ready()) << name;
            EXPECT_EQ(replacement.Error(), EACCES) << name;
            EXPECT_EQ(replacement.Stream(), nullptr);
            EXPECT_FALSE(replacement.Place());
        }
    }
    EXPECT_EQ(ReadWholeFile(path), "old listing\n");
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"link.qnd", "locked.qnd"}));
}

// A write that fails (the disk is full from the first byte), a replacement
// given up, and one that cannot take the place of a folder all leave the
// old file whole and no temporary file.
TEST(FileReplacement, AFailedWriteLeavesTheOldFileWholeAndNothingBeside)
{
    TempDir dir;
    const std::string path = dir.Write("data.qnr", "old\n");
    int error = 0;
    {
        DiskFullFor full;
        EXPECT_FALSE(Replace(path, std::string(10000, 'x'), error));
    }
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(ReadWholeFile(path), "old\n");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"data.qnr"});

    {
        FileReplacement replacement(path);
        ASSERT_TRUE(replacement.Ready());
        std::fputs("half", replacement.Stream());
    }
    EXPECT_EQ(ReadWholeFile(path), "old\n");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"data.qnr"});

    fs::create_directories(dir.File("folder.qnr"));
    EXPECT_FALSE(Replace(dir.File("folder.qnr"), "new\n", error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"data.qnr", "folder.qnr"}));
}

// A file the user keeps, and a link another user put, at the name an
// earlier save wrote its new contents under are both left as they stand:
// the link is not written through, the file is not emptied or moved, and
// the saved file ends a plain file of its own holding the new contents.
TEST(FileReplacement, WhatStandsAtTheOldTemporaryNameIsLeftAlone)
{
    TempDir dir;
    const std::string victim = dir.Write("victim.txt", "keep\n");
    const std::string kept = dir.Write("kept.qnr", "old\n");
    dir.Write("kept.qnr.tmp~", "the user's own\n");
    const std::string linked = dir.Write("linked.qnr", "old\n");
    ASSERT_EQ(::symlink("victim.txt", dir.File("linked.qnr.tmp~").c_str()), 0);
    for (const std::string& path : {kept, linked}) {
        SCOPED_TRACE(path);
        int error = 0;
        ASSERT_TRUE(Replace(path, "the model\n", error)) << std::strerror(error);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_EQ(ReadWholeFile(path), "the model\n");
    }
    EXPECT_EQ(ReadWholeFile(dir.File("kept.qnr.tmp~")), "the user's own\n");
    ASSERT_TRUE(fs::is_symlink(dir.File("linked.qnr.tmp~")));
    EXPECT_EQ(fs::read_symlink(dir.File("linked.qnr.tmp~")).string(), "victim.txt");
    EXPECT_EQ(ReadWholeFile(victim), "keep\n");
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{"kept.qnr", "kept.qnr.tmp~", "linked.qnr", "linked.qnr.tmp~", "victim.txt"}));
}

// Two replacements of one file at once each write a new file of their own:
// neither empties or moves the other's, and each is placed whole.
TEST(FileReplacement, TwoReplacementsOfOneFileEachWriteTheirOwn)
{
    TempDir dir;
    const std::string path = dir.Write("data.qnr", "old\n");
    FileReplacement first(path);
    ASSERT_TRUE(first.Ready());
    std::fputs("first\n", first.Stream());
    std::fflush(first.Stream());
    FileReplacement second(path);
    ASSERT_TRUE(second.Ready());
    std::fputs("second\n", second.Stream());
    ASSERT_TRUE(first.Place()) << std::strerror(first.Error());
    EXPECT_EQ(ReadWholeFile(path), "first\n");
    ASSERT_TRUE(second.Place()) << std::strerror(second.Error());
    EXPECT_EQ(ReadWholeFile(path), "second\n");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"data.qnr"});
}

// A UTF-8 name's bytes from its first byte to the end are whole characters.
bool WholeCharacters(const std::string& name)
{
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char lead = static_cast<unsigned char>(name[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > name.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// A file whose name is as long as the system allows is replaced all the
// same, by rename or (with another name) in place: the temporary file's
// name, and those of the copy of the old contents and its record, are cut
// to fit, where a character starts, so that a UTF-8 name stays one.
TEST(FileReplacement, AFileWithTheLongestNameIsReplaced)
{
    const struct {
        const char* name;
        std::string character;
    } cases[] = {{"ASCII", "n"}, {"two bytes", "\u00e9"}, {"three bytes", "\u20ac"}, {"four bytes", "\U0001d11e"}};
    for (bool two_names : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(two_names ? "in place" : "renamed over");
            TempDir dir, data;
            ScopedVariable data_home("XDG_DATA_HOME", data.path());
            ScopedRunFolder run;
            std::string name;
            while (name.size() + c.character.size() <= NAME_MAX - 4) name += c.character;
            name = std::string(NAME_MAX - 4 - name.size(), 'n') + name + ".qnr";
            ASSERT_EQ(name.size(), std::size_t{NAME_MAX});
            const std::string path = dir.Write(name, "old\n");
            if (two_names) {
                ASSERT_EQ(::link(path.c_str(), dir.File("other.qnr").c_str()), 0);
            }
            FileReplacement replacement(path);
            ASSERT_TRUE(replacement.Ready()) << std::strerror(replacement.Error());
            const std::string temporary = fs::path(replacement.TemporaryPath()).filename().string();
            EXPECT_LE(temporary.size(), std::size_t{NAME_MAX});
            EXPECT_TRUE(WholeCharacters(temporary)) << temporary;
            std::fputs("new\n", replacement.Stream());
            ASSERT_TRUE(replacement.Place()) << replacement.Failure("Cannot write the file");
            EXPECT_EQ(ReadWholeFile(path), "new\n");
            std::vector<std::string> names{name};
            if (two_names) names.push_back("other.qnr");
            std::sort(names.begin(), names.end());
            EXPECT_EQ(Names(dir.path()), names);
            EXPECT_EQ(Names(run.path()), std::vector<std::string>{});
        }
    }
}

// What the new file grants, by name (its owner and group, as root nobody's).
struct Access {
    unsigned mode, owner, group;
};
Access AccessOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return {status.st_mode & 07777, status.st_uid, status.st_gid};
}

// The new file grants nobody more than the old one at any time: from the
// moment it is made (before it holds a byte), while it is written, and as a
// save killed on the way leaves it. Beside a file of mode 600 the group and
// others may not read it; a file whose group the user may not give the new
// one is written in place, its new contents waiting in the run's folder
// (here the test's), where their group reads nothing. A new file has the
// mode any new file gets.
TEST(FileReplacement, TheNewFileGrantsNoMoreThanTheOldOneWhileWrittenAndAfterACrash)
{
    const bool as_root = ::geteuid() == 0;
    const unsigned user = as_root ? 65534u : ::geteuid();
    const unsigned group = as_root ? 65534u : ::getegid();
    const struct {
        const char* name;
        bool old_file;
        unsigned mode;       // of the old file
        unsigned old_group;  // of the old file
        Access expected;     // of the new file
    } cases[] = {
        {"private", true, 0600, group, {0600, user, group}},
        {"the group reads", true, 0640, group, {0640, user, group}},
        {"only others read", true, 0604, group, {0604, user, group}},
        // The user (nobody) is not one of root's group: the new file stays
        // in the user's group, which reads nothing.
        {"a group the user may not give", true, 0640, 0, {0600, user, group}},
        {"no old file", false, 0, group, {0640, user, group}},
    };
    const mode_t mask = ::umask(027);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.old_group != group && !as_root) continue;   // only root can give another group's file
        TempDir dir;
        const std::string path = dir.File("big.qnd");
        if (c.old_file) {
            dir.Write("big.qnd", "old\n");
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
            if (as_root) {
                ASSERT_EQ(::chown(path.c_str(), 65534, c.old_group), 0);
            }
        }
        ScopedRunFolder run(dir.path());
        // The folder is the user's (its file keeps its group).
        if (as_root) {
            ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
        }
        auto expect_granted = [&](const std::string& file) {
            const Access access = AccessOf(file);
            EXPECT_EQ(access.mode, c.expected.mode) << file;
            EXPECT_EQ(access.owner, c.expected.owner) << file;
            EXPECT_EQ(access.group, c.expected.group) << file;
        };
        {
            ActingAsUser acting;
            FileReplacement replacement(path);
            ASSERT_TRUE(replacement.Ready()) << std::strerror(replacement.Error());
            const std::string temporary = replacement.TemporaryPath();
            expect_granted(temporary);
            const std::string contents(1 << 20, 'x');
            std::fwrite(contents.data(), 1, contents.size(), replacement.Stream());
            std::fflush(replacement.Stream());
            expect_granted(temporary);
        }
        EXPECT_EQ(Names(dir.path()), (c.old_file ? std::vector<std::string>{"big.qnd"} : std::vector<std::string>{}));

        // A save killed while it writes.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ActingAsUser acting;
            FileReplacement replacement(path);
            std::fputs("half a listing", replacement.Stream());
            std::fflush(replacement.Stream());
            ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // The new file it left (the run's record of it, in the run's folder,
        // which is the test's here, aside).
        std::vector<std::string> left = Names(dir.path());
        left.erase(std::remove_if(left.begin(), left.end(),
                                  [](const std::string& name) { return name == "big.qnd" || name.back() != '~'; }),
                   left.end());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(ReadWholeFile(dir.File(left[0])), "half a listing");
        expect_granted(dir.File(left[0]));
    }
    ::umask(mask);
}

// What getfacl shows of path's access (its mode and any list beyond it),
// numbers for names.
std::string AccessListShown(const std::string& path)
{
    std::string shown;
    if (std::FILE* out = ::popen(("getfacl -c -n -p -- '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, out)) > 0) shown.append(buffer, read);
        EXPECT_EQ(::pclose(out), 0) << shown;
    }
    return shown;
}

void SetAccessList(const std::string& arguments, const std::string& path)
{
    ASSERT_EQ(std::system(("setfacl " + arguments + " -- '" + path + "'").c_str()), 0) << arguments << " " << path;
}

// Whether nobody (as root acting as that user, who is then one of the
// group nogroup) may read path.
bool NobodyReads(const std::string& path)
{
    ActingAsUser acting;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

// A file keeps the access list beyond its mode through a save, the
// temporary file has it before it holds a byte, and nobody gains or loses
// access: a user the list names keeps what it gives, a member of the
// file's group it shuts out stays shut out (the mode's group bits are the
// list's mask, which alone would let them read). A file with no list keeps
// none, though its folder gives new files one by default.
TEST(FileReplacement, TheFileKeepsItsAccessList)
{
    const bool as_root = ::geteuid() == 0;
    const struct {
        const char* name;
        unsigned mode;
        const char* list;          // setfacl -m, beyond the mode
        const char* folder_list;   // setfacl -d -m on the folder
        bool nobody_reads;
    } cases[] = {
        {"the group shut out", 0640, "u:4242:r,g::-", nullptr, false},
        {"a user let in", 0600, "u:65534:r", nullptr, true},
        {"no list, in a folder that gives one", 0600, nullptr, "u:65534:r", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        if (c.folder_list) SetAccessList(std::string("-d -m ") + c.folder_list, dir.path());
        const std::string path = dir.Write("g.qnr", "old\n");
        SetAccessList("-b", path);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        // Its group is nobody's: a member of it is shut out by the list.
        if (as_root) {
            ASSERT_EQ(::chown(path.c_str(), 0, 65534), 0);
        }
        if (c.list) SetAccessList(std::string("-m ") + c.list, path);
        const std::string before = AccessListShown(path);
        ASSERT_EQ(before.find("user:4242") != std::string::npos || before.find("user:65534") != std::string::npos,
                  c.list != nullptr)
            << before;
        if (as_root) {
            ASSERT_EQ(NobodyReads(path), c.nobody_reads);
        }
        {
            FileReplacement replacement(path);
            ASSERT_TRUE(replacement.Ready()) << std::strerror(replacement.Error());
            EXPECT_EQ(AccessListShown(replacement.TemporaryPath()), before);
            std::fputs("new\n", replacement.Stream());
            ASSERT_TRUE(replacement.Place()) << std::strerror(replacement.Error());
        }
        EXPECT_EQ(ReadWholeFile(path), "new\n");
        EXPECT_EQ(AccessListShown(path), before);
        if (as_root) {
            EXPECT_EQ(NobodyReads(path), c.nobody_reads);
        }
    }
}

// A list that cannot be given, since the file cannot be given its owner,
// is not given at all, and the file grants only what its owner's bits do:
// the mode alone would let in the group the list shut out.
TEST(FileReplacement, AnAccessListThatCannotBeGivenLeavesTheFileTheOwners)
{
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string listed = dir.Write("listed.qnr", "old\n");
    ASSERT_EQ(::chmod(listed.c_str(), 0660), 0);
    SetAccessList("-m u:4242:r,g::-", listed);
    std::string list;
    ASSERT_TRUE(ReadAccessList(listed, list)) << std::strerror(errno);
    ASSERT_FALSE(list.empty());
    const std::string made = dir.File("made.qnr");
    {
        ActingAsUser acting;
        const int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        struct stat status {};
        ASSERT_EQ(::fstat(fd, &status), 0);
        EXPECT_TRUE(GiveAccess(fd, 4242, status.st_gid, 0660, list)) << std::strerror(errno);
        ::close(fd);
    }
    EXPECT_EQ(ModeOf(made), 0600u);
    EXPECT_EQ(AccessListShown(made).find("4242"), std::string::npos) << AccessListShown(made);
}

// Whether the user uid, of the one group gid, may open path with flags, as
// the kernel answers a process of that user's.
bool OpensAs(unsigned uid, unsigned gid, const std::string& path, int flags)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
        ::_exit(::open(path.c_str(), flags | O_CLOEXEC) >= 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct SharedFileCase {
    const char* name;
    const char* list;   // setfacl -m, beyond the mode (null: none)
};
void PrintTo(const SharedFileCase& c, std::ostream* out) { *out << c.name; }

class AnotherMemberOfTheGroup : public ::testing::TestWithParam<SharedFileCase> {};

// Two users of one group: A (4242) keeps a file of the group (nobody's
// group, mode 664) in a folder of the group that its members may write
// (2775), and B (nobody) saves it. A save that fails midway (the disk fails
// once partway through the file) leaves A's bytes as they were; a save
// that goes through leaves the file A's own, with its group, mode and
// access list, the same file: A still reads and writes it.
TEST_P(AnotherMemberOfTheGroup, SavesTheFileAndItStaysTheOwners)
{
    if (::geteuid() != 0) return;   // only root makes another user's file
    const SharedFileCase& c = GetParam();
    TempDir dir;
    ScopedRunFolder run;   // B's private folder
    ASSERT_EQ(::chown(run.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.File("group");
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), 4242, 65534), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    std::string old;
    for (int line = 0; old.size() < 200000; ++line) old += "A's model, line " + std::to_string(line) + "\n";
    const std::string path = dir.Write("group/shared.qnr", old);
    ASSERT_EQ(::chown(path.c_str(), 4242, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    if (c.list) SetAccessList(std::string("-m ") + c.list, path);
    const std::string access = AccessListShown(path);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    auto expect_as_it_was = [&] {
        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        EXPECT_EQ(now.st_uid, 4242u);
        EXPECT_EQ(now.st_gid, 65534u);
        EXPECT_EQ(now.st_mode & 07777, 0664u);
        EXPECT_EQ(now.st_ino, before.st_ino);
        EXPECT_EQ(AccessListShown(path), access);
        EXPECT_TRUE(OpensAs(4242, 65534, path, O_RDWR));
        EXPECT_EQ(Names(folder), std::vector<std::string>{"shared.qnr"});
        EXPECT_EQ(Names(run.path()), std::vector<std::string>{});
    };
    int error = 0;
    {
        SCOPED_TRACE("failing midway");
        {
            DiskFailsMidway failing(path, 100000);
            ActingAsUser b;
            EXPECT_FALSE(Replace(path, std::string(300000, 'B'), error));
        }
        EXPECT_EQ(error, EIO) << std::strerror(error);
        EXPECT_TRUE(ReadWholeFile(path) == old) << "A's bytes are not whole";
        expect_as_it_was();
    }
    {
        SCOPED_TRACE("going through");
        {
            ActingAsUser b;
            EXPECT_TRUE(Replace(path, "B's model\n", error)) << std::strerror(error);
        }
        EXPECT_EQ(ReadWholeFile(path), "B's model\n");
        expect_as_it_was();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AnotherMemberOfTheGroup,
                         ::testing::Values(SharedFileCase{"NoAccessList", nullptr},
                                           SharedFileCase{"AnAccessList", "u:4343:r"}),
                         [](const ::testing::TestParamInfo<SharedFileCase>& info) {
                             return std::string(info.param.name);
                         });

// Writes text into the replacement's temporary file through a descriptor
// of its own, as a writer that writes with pwrite does, and places it.
bool ReplaceThroughDescriptor(const std::string& path, const std::string& text, int& error)
{
    FileReplacement replacement(path);
    const int fd = replacement.NewDescriptor();
    const bool written = fd >= 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    const bool placed = written && replacement.Place();
    error = replacement.Error();
    return placed;
}

// A file the user may write in a folder that takes no new file of the
// user's (another user's, 755) or that lets the user replace no other
// user's file (one everybody may write, with the sticky bit: 1777) is
// written in place, through a stream or a descriptor: it holds the new
// contents, stays the same file with its owner and mode, and nothing is
// left beside it.
TEST(FileReplacement, AFileTheUserMayWriteInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    if (::geteuid() != 0) return;   // only root keeps a folder and a file from the user
    for (unsigned folder_mode : {0755u, 01777u}) {
        SCOPED_TRACE(folder_mode);
        TempDir dir;
        ScopedRunFolder run;
        ASSERT_EQ(::chown(run.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        const std::string folder = dir.File("theirs");
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), folder_mode), 0);
        const std::string path = dir.Write("theirs/open.qnr", "old\n");
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        for (auto replace : {Replace, ReplaceThroughDescriptor}) {
            const std::string text = replace == Replace ? "through a stream\n" : "through a descriptor\n";
            SCOPED_TRACE(text);
            int error = 0;
            {
                ActingAsUser user;
                EXPECT_TRUE(replace(path, text, error)) << std::strerror(error);
            }
            EXPECT_EQ(ReadWholeFile(path), text);
            const Access access = AccessOf(path);
            EXPECT_EQ(access.mode, 0666u);
            EXPECT_EQ(access.owner, 0u);
            struct stat now {};
            ASSERT_EQ(::stat(path.c_str(), &now), 0);
            EXPECT_EQ(now.st_ino, before.st_ino);
            EXPECT_EQ(Names(folder), std::vector<std::string>{"open.qnr"});
            EXPECT_EQ(Names(run.path()), std::vector<std::string>{});
        }
    }
}

// A file with two names (a hard link) saved through one of them stays one
// file: both names show the new contents.
TEST(FileReplacement, AFileWithTwoNamesIsSavedUnderBoth)
{
    TempDir dir;
    ScopedRunFolder run;
    const std::string first = dir.Write("a.qnr", "old\n");
    const std::string second = dir.File("b.qnr");
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    int error = 0;
    ASSERT_TRUE(Replace(first, "new\n", error)) << std::strerror(error);
    EXPECT_EQ(ReadWholeFile(first), "new\n");
    EXPECT_EQ(ReadWholeFile(second), "new\n");
    struct stat a {}, b {};
    ASSERT_EQ(::stat(first.c_str(), &a), 0);
    ASSERT_EQ(::stat(second.c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.qnr", "b.qnr"}));
    EXPECT_EQ(Names(run.path()), std::vector<std::string>{});
}

// The lines of a model some 200 KB long.
std::string Model(const std::string& whose)
{
    std::string text;
    for (int line = 0; text.size() < 200000; ++line) text += whose + " model, line " + std::to_string(line) + "\n";
    return text;
}

// Waits for the process made by fork to end; its wait status.
int WaitForChild(pid_t child)
{
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return status;
}

// A save in place of path (with another name) killed as its second 64 KiB
// go into the file, writing text.
void KillASaveInPlace(const std::string& path, const std::string& text)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DiskFailsMidway killed(path, 100000, 0);
        int error = 0;
        Replace(path, text, error);
        ::_exit(3);
    }
    const int status = WaitForChild(child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

// A save in place (of a file with two names) that the program is killed in
// the middle of, between its first and its last write into the file, leaves
// the old contents on the disk in the user's data folder; the next start
// names the file and where they are, once, and they stay there. A save
// that goes through leaves nothing there.
TEST(FileReplacement, ASaveInPlaceCutShortKeepsTheOldContentsAndTheNextStartTellsWhere)
{
    TempDir dir, data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    ScopedRunFolder run;
    const std::string old = Model("A's");
    const std::string path = dir.Write("a.qnr", old);
    ASSERT_EQ(::link(path.c_str(), dir.File("b.qnr").c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(KillASaveInPlace(path, std::string(300000, 'B')));
    const std::string cut = ReadWholeFile(path);
    ASSERT_EQ(cut.size(), old.size());
    EXPECT_EQ(cut.substr(0, 65536), std::string(65536, 'B'));
    EXPECT_EQ(cut.substr(65536), old.substr(65536));

    // The next start.
    const std::vector<UnfinishedSave> saves = TakeUnfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].file, fs::canonical(path).string());
    const std::string folder = data.path() + "/queltan/old-contents";
    EXPECT_EQ(saves[0].kept.substr(0, folder.size() + 1), folder + "/");
    EXPECT_TRUE(ReadWholeFile(saves[0].kept) == old) << "the old contents are not whole";
    EXPECT_EQ(UnfinishedSavesText(saves), "The save of \"" + saves[0].file +
                                              "\" did not finish when the program ended: its old contents are kept "
                                              "in \"" +
                                              saves[0].kept + "\".");
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_TRUE(TakeUnfinishedSaves().empty());
    EXPECT_TRUE(ReadWholeFile(saves[0].kept) == old);

    int error = 0;
    EXPECT_TRUE(Replace(path, "B's model\n", error)) << std::strerror(error);
    EXPECT_EQ(ReadWholeFile(dir.File("b.qnr")), "B's model\n");
    EXPECT_EQ(Names(folder), std::vector<std::string>{fs::path(saves[0].kept).filename().string()});
}

// A file written in place that another file took the name of after the
// save began (renamed over it, as another program saves, during a long
// calculation) is not written: Place() refuses, naming the file, the file
// at the name keeps the other program's bytes and the file decided on its
// own.
TEST(FileReplacement, AFileRenamedOverBeforeItIsPlacedIsRefused)
{
    TempDir dir, data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    ScopedRunFolder run;
    const std::string path = dir.Write("listing.qnd", "the listing\n");
    ASSERT_EQ(::link(path.c_str(), dir.File("second.qnd").c_str()), 0);
    FileReplacement replacement(path);
    std::FILE* out = replacement.Stream();
    ASSERT_TRUE(out);
    std::fputs("the new listing\n", out);
    const std::string other = dir.Write("other", "another program's bytes\n");
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    EXPECT_FALSE(replacement.Place());
    EXPECT_EQ(replacement.Failure("File write failed: " + path),
              "File write failed: " + path + " (the file " + replacement.Target() +
                  " was replaced by another since the save began: nothing was written)");
    EXPECT_EQ(ReadWholeFile(path), "another program's bytes\n");
    EXPECT_EQ(ReadWholeFile(dir.File("second.qnd")), "the listing\n");
    EXPECT_EQ(Names(run.path()), std::vector<std::string>{});
}

// A save in place whose new contents find the run's folder full names that
// folder, not the file's disk; one that fails midway gives back the room
// it took on the file's disk.
TEST(FileReplacement, AFailedSaveInPlaceNamesAFullRunFolderAndGivesBackTheRoomItTook)
{
    TempDir dir, data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    ScopedRunFolder run;
    const std::string path = dir.Write("two.qnd", std::string(2 << 20, 'o'));
    ASSERT_EQ(::link(path.c_str(), dir.File("one.qnd").c_str()), 0);
    {
        DiskFullFor full(path);
        FileReplacement replacement(path);
        std::FILE* out = replacement.Stream();
        ASSERT_TRUE(out);
        std::fputs("new\n", out);
        EXPECT_FALSE(replacement.Place());
        const std::string named = "Cannot write the file " + path + " (the folder " + run.path() +
                                  " is full: No space left on device)";
        EXPECT_EQ(replacement.Failure("Cannot write the file " + path), named);
        // A writer's own write that failed is told alike.
        EXPECT_EQ(replacement.WriteFailure("Cannot write the file " + path, ENOSPC), named);
    }
    ::sync();
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    int error = 0;
    {
        DiskFailsMidway failing(path, 1 << 20);
        EXPECT_FALSE(Replace(path, std::string(6 << 20, 'n'), error));
    }
    EXPECT_EQ(error, EIO);
    EXPECT_TRUE(ReadWholeFile(path) == std::string(2 << 20, 'o'));
    ::sync();
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_LE(after.st_blocks, before.st_blocks);
    EXPECT_EQ(Names(run.path()), std::vector<std::string>{});
}

// A file of the user's own that its attributes keep from being changed
// (append-only, immutable: chattr +a, +i) is refused naming the attribute,
// not its folder, on either road: one name (renamed over) or two (written
// in place). Where the attribute cannot be given here, the words for it.
TEST(FileReplacement, AFileItsAttributeKeepsFromChangeIsRefusedNamingIt)
{
    TempDir dir, data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    ScopedRunFolder run;
    struct AttributeCase {
        int flag;
        const char* words;
    };
    for (const AttributeCase c :
         {AttributeCase{FS_APPEND_FL, "may only be appended to: it has the append-only attribute (chattr +a)"},
          AttributeCase{FS_IMMUTABLE_FL, "may not be changed: it has the immutable attribute (chattr +i)"}}) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(AttributeRefusal("/d/a.qnr", static_cast<unsigned>(c.flag)),
                  std::string("the file /d/a.qnr ") + c.words);
        for (bool two_names : {false, true}) {
            SCOPED_TRACE(two_names ? "in place" : "renamed over");
            const std::string path = dir.Write("kept.qnr", "old\n");
            if (two_names) {
                ASSERT_EQ(::link(path.c_str(), dir.File("also.qnr").c_str()), 0);
            }
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            int flags = 0;
            const bool given = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                               (flags |= c.flag, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
            FileReplacement replacement(path);
            std::FILE* out = replacement.Stream();
            if (out) std::fputs("new\n", out);
            const bool placed = out && replacement.Place();
            const std::string failure = replacement.Failure("File write failed: " + path);
            if (given) {
                flags &= ~c.flag;
                EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
                EXPECT_FALSE(placed);
                EXPECT_EQ(failure, "File write failed: " + path + " (the file " + replacement.Target() + " " +
                                       c.words + ")");
                EXPECT_EQ(ReadWholeFile(path), "old\n");
            }
            ::close(fd);
            std::remove(dir.File("also.qnr").c_str());
            std::remove(path.c_str());
        }
    }
}

// The file's own extended attributes ("user.*", as setfattr sets them)
// are kept through a save: a file of one name is replaced by one given
// them, one of two names keeps its own.
TEST(FileReplacement, TheFileKeepsItsAttributes)
{
    for (bool two_names : {false, true}) {
        SCOPED_TRACE(two_names ? "two names" : "one name");
        TempDir dir;
        ScopedRunFolder run;
        const std::string path = dir.Write("noted.qnr", "old\n");
        if (::setxattr(path.c_str(), "user.note", "keep", 4, 0) != 0) {
            ASSERT_EQ(errno, ENOTSUP) << std::strerror(errno);
            return;   // a file system that keeps no attributes of the user's
        }
        ASSERT_EQ(::setxattr(path.c_str(), "user.empty", "", 0, 0), 0) << std::strerror(errno);
        if (two_names) {
            ASSERT_EQ(::link(path.c_str(), dir.File("other.qnr").c_str()), 0);
        }
        int error = 0;
        ASSERT_TRUE(Replace(path, "new\n", error)) << std::strerror(error);
        EXPECT_EQ(ReadWholeFile(path), "new\n");
        char value[16] = {};
        EXPECT_EQ(::getxattr(path.c_str(), "user.note", value, sizeof value), 4) << std::strerror(errno);
        EXPECT_EQ(std::string(value), "keep");
        EXPECT_EQ(::getxattr(path.c_str(), "user.empty", value, sizeof value), 0) << std::strerror(errno);
    }
}

// A new file in a folder with a default access list is made as the kernel
// makes any file there (open(..., O_CREAT, 0666): the list applies, the
// umask does not), and grants no more while it is written.
TEST(FileReplacement, ANewFileGetsWhatItsFolderGivesANewFile)
{
    const mode_t mask = ::umask(022);
    for (const char* folder_list : {"u::rw,g::-,o::-", "u::rw,u:4242:rw,g::r,o::-"}) {
        SCOPED_TRACE(folder_list);
        TempDir dir;
        SetAccessList(std::string("-d -m ") + folder_list, dir.path());
        const int fd = ::open(dir.File("shell.qnr").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(fd, 0);
        ::close(fd);
        const std::string made = AccessListShown(dir.File("shell.qnr"));
        const unsigned mode = ModeOf(dir.File("shell.qnr"));
        {
            FileReplacement replacement(dir.File("prog.qnr"));
            ASSERT_TRUE(replacement.Ready()) << std::strerror(replacement.Error());
            EXPECT_EQ(AccessListShown(replacement.TemporaryPath()), made);
            std::fputs("new\n", replacement.Stream());
            std::fflush(replacement.Stream());
            EXPECT_EQ(ModeOf(replacement.TemporaryPath()), mode);
            ASSERT_TRUE(replacement.Place()) << std::strerror(replacement.Error());
        }
        EXPECT_EQ(ReadWholeFile(dir.File("prog.qnr")), "new\n");
        EXPECT_EQ(AccessListShown(dir.File("prog.qnr")), made);
        EXPECT_EQ(ModeOf(dir.File("prog.qnr")), mode);
    }
    ::umask(mask);
}

// The mode that stands in for an access list (as a folder's default list
// gives one to a new file) lets nobody do more than the list: a user or a
// group the list shuts out, one of the owning group or of the others
// without it, reads no more than with it.
TEST(AccessList, TheModeWithinItGrantsNobodyMore)
{
    const bool as_root = ::geteuid() == 0;
    const struct {
        const char* name;
        const char* list;       // setfacl --set
        bool nobodys_group;     // the file's group is nobody's (else root's)
        unsigned mode;
    } cases[] = {
        {"the owning group shut out under a mask that lets it in", "u::rw,g::-,m::r,o::-", true, 0600},
        {"a user shut out, the others let in", "u::rw,u:65534:-,g::r,m::r,o::r", false, 0600},
        {"a group shut out, the others let in", "u::rw,g::r,g:65534:-,m::r,o::r", false, 0640},
        {"the owning group let in under a wider mask", "u::rw,g::r,m::rw,o::r", true, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        const std::string path = dir.Write("listed.qnr", "old\n");
        if (as_root) {
            ASSERT_EQ(::chown(path.c_str(), 0, c.nobodys_group ? 65534 : 0), 0);
        }
        SetAccessList(std::string("--set ") + c.list, path);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        unsigned mode = 0;
        EXPECT_TRUE(ModeWithinAccessList(fd, mode)) << std::strerror(errno);
        ::close(fd);
        EXPECT_EQ(mode, c.mode);
        if (!as_root)
            continue;
        const bool with_list = NobodyReads(path);
        SetAccessList("-b", path);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_FALSE(NobodyReads(path) && !with_list);
    }
}

// What stands in a folder, all the way down: each name with "file:" and
// its bytes, "folder", or "link:" and what the link holds.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().string().substr(folder.size() + 1);
        if (entry.is_symlink())
            tree[name] = "link:" + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[name] = "folder";
        else
            tree[name] = "file:" + ReadWholeFile(entry.path().string());
    }
    return tree;
}

// A small tree of a file, folders and links, each link to a path the
// kernel walks its own way.
void MakeTree(const std::string& root)
{
    fs::create_directories(root + "/d");
    fs::create_directories(root + "/a");
    std::FILE* f = std::fopen((root + "/f").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("old\n", f);
    std::fclose(f);
    for (const auto& link : std::vector<std::pair<const char*, const char*>>{{"lf", "f/"},
                                                                              {"lfb", "f/../b"},
                                                                              {"lab", "a/../b"},
                                                                              {"lnew", "new/"},
                                                                              {"ld", "d"},
                                                                              {"ldd", "d/.."},
                                                                              {"lff", "lf/."}})
        ASSERT_EQ(::symlink(link.second, (root + "/" + link.first).c_str()), 0);
}

// Opens path as open(path, O_WRONLY | O_CREAT) and writes "new\n" into
// it: the errno of a refusal, 0 when written.
int KernelWrite(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    EXPECT_EQ(::write(fd, "new\n", 4), 4);
    ::close(fd);
    return 0;
}

// A write of "new\n" through a replacement of path.
struct ProgramWrite {
    bool placed;
    int error;
    bool ready;   // the replacement took the write (a temporary file made)
};
ProgramWrite WriteThroughReplacement(const std::string& path)
{
    FileReplacement replacement(path);
    const bool ready = replacement.Ready();
    std::FILE* out = replacement.Stream();
    if (out) std::fputs("new\n", out);
    const bool placed = out && replacement.Place();
    return {placed, replacement.Error(), ready};
}

// The program writes path where the kernel does (kernel_error 0), or
// refuses it with the kernel's reason before it takes a byte to write.
void ExpectWrittenAsTheKernelWrites(const ProgramWrite& program, int kernel_error)
{
    EXPECT_EQ(program.placed, kernel_error == 0) << std::strerror(program.error);
    EXPECT_EQ(program.error, kernel_error) << std::strerror(program.error) << " / " << std::strerror(kernel_error);
    EXPECT_EQ(program.ready, kernel_error == 0) << "refused only after the whole file was written";
}

struct WalkCase {
    const char* name;
    const char* path;   // in the tree
};
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.path; }

class KernelWalks : public ::testing::TestWithParam<WalkCase> {};

// A path is refused where open(path, O_WRONLY | O_CREAT) refuses it, with
// the kernel's reason and before a byte is written, and otherwise written
// where the kernel writes it: the two trees end alike.
TEST_P(KernelWalks, ThePathAsOpenWalksIt)
{
    TempDir dir;
    const std::string kernel = dir.File("kernel"), program = dir.File("program");
    MakeTree(kernel);
    MakeTree(program);
    const std::string path = GetParam().path;
    const int kernel_error = KernelWrite(kernel + "/" + path);
    ExpectWrittenAsTheKernelWrites(WriteThroughReplacement(program + "/" + path), kernel_error);
    EXPECT_EQ(Tree(program), Tree(kernel));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KernelWalks,
    ::testing::Values(WalkCase{"FileSlash", "f/"}, WalkCase{"FileSlashDot", "f/."}, WalkCase{"NewSlash", "new/"},
                      WalkCase{"FileUpAndOn", "f/../g"}, WalkCase{"LinkToFileSlash", "lf"},
                      WalkCase{"LinkThroughFileUp", "lfb"}, WalkCase{"LinkThroughFolderUp", "lab"},
                      WalkCase{"LinkToNewSlash", "lnew"}, WalkCase{"LinkToLinkSlashDot", "lff"},
                      WalkCase{"LinkToFolderUp", "ldd"}, WalkCase{"LinkSlash", "lab/"},
                      WalkCase{"File", "f"}, WalkCase{"New", "new"}, WalkCase{"Folder", "d"},
                      WalkCase{"FolderSlash", "d/"}, WalkCase{"FolderDot", "d/."}, WalkCase{"FolderUp", "d/.."},
                      WalkCase{"NewInFolder", "d/new"}, WalkCase{"InNewFolder", "new/x"},
                      WalkCase{"NewFolderUp", "new/../g"}, WalkCase{"FolderUpAndOn", "a/../b2"},
                      WalkCase{"FileUp", "f/.."}, WalkCase{"FolderLinkUpAndOn", "ld/../c"},
                      WalkCase{"InFolderLink", "ld/x"}, WalkCase{"LinkToFolder", "ld"},
                      WalkCase{"DotFile", "./f"},
                      WalkCase{"DoubledSlash", "d//x"}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// Small trees drawn at random (always the same draw) of files, folders and
// links to paths with slashes at the end, "." and "..": each path drawn is
// written where open(path, O_WRONLY | O_CREAT) writes it, or refused with
// its reason. Each is tried on a tree made afresh in the same place, deep
// enough that ".." stays inside the test's folder.
TEST(KernelWalk, RandomTreesEndAsTheKernelLeavesThem)
{
    std::mt19937 draw(122);
    const std::vector<std::string> names = {"a", "b", "c"};
    const std::vector<std::string> bodies = {"a", "b/", "c/.", "a/../b", "../a", "b/c", "./c/", "c/..", "a/b/"};
    const std::vector<std::string> steps = {"a", "b", "c", "a", "b", "c", ".", ".."};
    auto pick = [&](const std::vector<std::string>& from) { return from[draw() % from.size()]; };
    TempDir dir;
    const std::string top = dir.File("w1/w2/w3/top");
    for (int tree = 0; tree < 100; ++tree) {
        // What stands where: "f", "d", or "l" and what the link holds.
        std::vector<std::pair<std::string, std::string>> made;
        for (const std::string& name : names) {
            const unsigned kind = draw() % 4;
            if (kind == 0) made.push_back({name, "f"});
            if (kind == 1) made.push_back({name, "d"});
            if (kind == 2) made.push_back({name, "l" + pick(bodies)});
            if (kind != 1) continue;
            for (const std::string& inner : names) {
                const unsigned inner_kind = draw() % 4;
                if (inner_kind == 0) made.push_back({name + "/" + inner, "f"});
                if (inner_kind == 2) made.push_back({name + "/" + inner, "l" + pick(bodies)});
            }
        }
        std::string path = pick(steps);
        for (unsigned more = draw() % 3; more > 0; --more) path += "/" + pick(steps);
        if (draw() % 3 == 0) path += "/";
        SCOPED_TRACE(path);
        auto make = [&] {
            fs::remove_all(dir.File("w1"));
            fs::create_directories(top);
            for (const auto& [name, what] : made) {
                const std::string at = top + "/" + name;
                if (what == "f") {
                    std::FILE* f = std::fopen(at.c_str(), "wb");
                    ASSERT_NE(f, nullptr);
                    std::fputs("old\n", f);
                    std::fclose(f);
                } else if (what == "d") {
                    fs::create_directories(at);
                } else {
                    ASSERT_EQ(::symlink(what.substr(1).c_str(), at.c_str()), 0);
                }
            }
        };
        make();
        const int kernel_error = KernelWrite(top + "/" + path);
        const auto kernel = Tree(dir.path());
        make();
        ExpectWrittenAsTheKernelWrites(WriteThroughReplacement(top + "/" + path), kernel_error);
        EXPECT_EQ(Tree(dir.path()), kernel);
    }
}

// The working folder, changed for the life of the object.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path before_;
};

// Links that take the walk far, from a folder whose path is longer than
// 256 bytes: a relative one that climbs above the root and down again,
// twice, from a path relative to the working folder (above the root the
// kernel stays at the root), and one of /proc, whose size lstat shows as
// 0, to the working folder. A path through either is written where
// open(path, O_WRONLY | O_CREAT) writes it.
TEST(KernelWalk, FarLinksEndAsTheKernelLeavesThem)
{
    TempDir dir;
    const std::string deep = dir.File(std::string(200, 'a') + "/" + std::string(200, 'b'));
    fs::create_directories(deep);
    std::string climb;
    for (int i = 0; i < 1000; ++i)
        climb += "../";
    ASSERT_EQ(::symlink((climb + deep.substr(1)).c_str(), (deep + "/up").c_str()), 0);
    WorkingFolder working(deep);
    for (const char* path : {"up/up/f", "/proc/self/cwd/f"}) {
        SCOPED_TRACE(path);
        const int kernel_error = KernelWrite(path);
        EXPECT_EQ(kernel_error, 0) << std::strerror(kernel_error);
        EXPECT_EQ(ReadWholeFile(deep + "/f"), "new\n");
        ASSERT_TRUE(fs::remove(deep + "/f"));
        ExpectWrittenAsTheKernelWrites(WriteThroughReplacement(path), kernel_error);
        EXPECT_EQ(ReadWholeFile(deep + "/f"), "new\n");
        EXPECT_EQ(Names(deep), (std::vector<std::string>{"f", "up"}));
        fs::remove(deep + "/f");
    }
}

// The status of path, its links followed.
struct stat StatusOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

bool SameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Where a save in place keeps the old contents of a file, in the data
// folder data.
std::string KeptFolderIn(const std::string& data) { return data + "/queltan/old-contents"; }

// A data folder that cannot keep the old contents of a file saved in place:
// made under the test's folder dir (root's, as root) by make, which gives
// the user (nobody) what is meant to be the user's; the data folder's path.
struct UnkeepingCase {
    const char* name;
    std::string (*make)(const TempDir& dir);
    bool full;   // the kept folder is full; else it cannot be made or used
};
void PrintTo(const UnkeepingCase& c, std::ostream* out) { *out << c.name; }

void GiveToNobody(const std::string& path) { ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path; }

const UnkeepingCase kUnkeepingCases[] = {
    {"AFolderTheUserMayNotWrite",
     [](const TempDir& dir) {
         fs::create_directories(dir.File("data"));
         GiveToNobody(dir.File("data"));
         ::chmod(dir.File("data").c_str(), 0500);
         return dir.File("data");
     },
     false},
    {"AFolderThatIsNotThereAndCannotBeMade",
     [](const TempDir& dir) {
         fs::create_directories(dir.File("roots"));
         ::chmod(dir.File("roots").c_str(), 0755);
         return dir.File("roots/data");
     },
     false},
    {"AnotherUsersFolder",
     [](const TempDir& dir) {
         fs::create_directories(KeptFolderIn(dir.File("data")));
         for (const std::string& folder : {dir.File("data"), dir.File("data/queltan")}) {
             GiveToNobody(folder);
             ::chmod(folder.c_str(), 0700);
         }
         ::chmod(KeptFolderIn(dir.File("data")).c_str(), 0700);
         return dir.File("data");
     },
     false},
    {"AFullFolder",
     [](const TempDir& dir) {
         fs::create_directories(KeptFolderIn(dir.File("data")));
         for (const std::string& folder :
              {dir.File("data"), dir.File("data/queltan"), KeptFolderIn(dir.File("data"))}) {
             GiveToNobody(folder);
             ::chmod(folder.c_str(), 0700);
         }
         return dir.File("data");
     },
     true},
};

class DataFolderThatCannotKeepTheOldContents : public ::testing::TestWithParam<UnkeepingCase> {};

// Another user's file the user may write (0666) in a folder that takes no
// new file of the user's (755) is saved in place, its old contents kept in
// the user's data folder first: where that folder cannot take them (the
// user may not write it, it is not there and cannot be made, it is another
// user's, it is full), the save is refused naming that folder, before a
// byte of the file changes: the file keeps its bytes, its size and its
// times of writing and of change, and nothing is left in the run's folder.
TEST_P(DataFolderThatCannotKeepTheOldContents, RefusesTheSaveAndLeavesTheFileAsItWas)
{
    if (::geteuid() != 0) return;   // only root keeps a folder and a file from the user
    const UnkeepingCase& c = GetParam();
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ScopedRunFolder run;
    GiveToNobody(run.path());
    fs::create_directories(dir.File("theirs"));
    ASSERT_EQ(::chmod(dir.File("theirs").c_str(), 0755), 0);
    const std::string old = Model("A's");
    const std::string path = dir.Write("theirs/listing.qnd", old);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    // Written an hour ago: a write now changes its time, however coarse the
    // file system's clock.
    struct timespec earlier = StatusOf(path).st_mtim;
    earlier.tv_sec -= 3600;
    const struct timespec times[2] = {{0, UTIME_OMIT}, earlier};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const std::string data = c.make(dir);
    const struct stat before = StatusOf(path);
    std::string failure, target;
    bool placed = true;
    {
        ActingAsUser user;
        ScopedVariable data_home("XDG_DATA_HOME", data);
        std::unique_ptr<FolderFullFor> full;
        if (c.full) full = std::make_unique<FolderFullFor>(KeptFolderIn(data));
        FileReplacement replacement(path);
        std::FILE* out = replacement.Stream();
        ASSERT_TRUE(out) << std::strerror(replacement.Error());
        std::fputs(("X" + old).c_str(), out);
        placed = replacement.Place();
        failure = replacement.Failure("Cannot write the file " + path);
        target = replacement.Target();
    }
    EXPECT_FALSE(placed);
    EXPECT_EQ(failure, "Cannot write the file " + path + " (" +
                           (c.full ? "the folder " + KeptFolderIn(data) + " is full: No space left on device"
                                   : "its old contents cannot be kept in " + KeptFolderIn(data) +
                                         ": Permission denied") +
                           ")");
    const struct stat after = StatusOf(path);
    EXPECT_TRUE(ReadWholeFile(path) == old) << "the file's bytes changed";
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(SameTime(after.st_mtim, before.st_mtim)) << "its time of writing changed";
    EXPECT_TRUE(SameTime(after.st_ctim, before.st_ctim)) << "its time of change changed";
    EXPECT_EQ(Names(dir.File("theirs")), std::vector<std::string>{"listing.qnd"});
    EXPECT_EQ(Names(run.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Folders, DataFolderThatCannotKeepTheOldContents, ::testing::ValuesIn(kUnkeepingCases),
                         [](const ::testing::TestParamInfo<UnkeepingCase>& info) {
                             return std::string(info.param.name);
                         });

// The moment another program renames its file over the one a save writes
// in place (as it saves by rename), after that save has checked the name.
struct RenamedOverCase {
    const char* name;
    AtDiskStep::Step step;
    bool at_kept_folder;   // the step is the kept folder's, else the file's
    const char* reason;    // after "the file <target> "
};
void PrintTo(const RenamedOverCase& c, std::ostream* out) { *out << c.name; }

class RenamedOverDuringASaveInPlace : public ::testing::TestWithParam<RenamedOverCase> {};

// A file written in place that another program renames its own file over
// while the save goes on: once the old contents are kept (before a byte of
// the file is written), and as the first new bytes go into the file. The
// save is refused, saying so; the other program's file stays at the name
// with its bytes, and the file renamed away (still reached by its other
// name) keeps its own, written back where they were written over. Nothing
// is left in the kept folder or the run's.
TEST_P(RenamedOverDuringASaveInPlace, IsRefusedAndTheFileRenamedAwayKeepsItsBytes)
{
    const RenamedOverCase& c = GetParam();
    TempDir dir, data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    ScopedRunFolder run;
    const std::string old = Model("A's");
    const std::string path = dir.Write("listing.qnd", old);
    ASSERT_EQ(::link(path.c_str(), dir.File("second.qnd").c_str()), 0);
    const std::string other = dir.Write("other", "another program's bytes\n");
    std::string kept;
    ASSERT_TRUE(KeptContentsFolder(kept)) << std::strerror(errno);
    FileReplacement replacement(path);
    std::FILE* out = replacement.Stream();
    ASSERT_TRUE(out);
    std::fputs(std::string(300000, 'B').c_str(), out);
    int renamed = -1;
    {
        AtDiskStep step(c.step, c.at_kept_folder ? kept : path,
                        [&] { renamed = ::rename(other.c_str(), path.c_str()); });
        EXPECT_FALSE(replacement.Place());
    }
    ASSERT_EQ(renamed, 0) << "the other program's file was not renamed over it then";
    EXPECT_EQ(replacement.Error(), ESTALE);
    EXPECT_EQ(replacement.Failure("Cannot write the file " + path),
              "Cannot write the file " + path + " (the file " + replacement.Target() + " " + c.reason + ")");
    EXPECT_EQ(ReadWholeFile(path), "another program's bytes\n");
    EXPECT_TRUE(ReadWholeFile(dir.File("second.qnd")) == old) << "the file renamed away lost its bytes";
    EXPECT_EQ(Names(kept), std::vector<std::string>{});
    EXPECT_EQ(Names(run.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Moments, RenamedOverDuringASaveInPlace,
    ::testing::Values(
        RenamedOverCase{"OnceTheOldContentsAreKept", AtDiskStep::AfterFlush, true,
                        "was replaced by another since the save began: nothing was written"},
        RenamedOverCase{"AsTheFirstBytesGoIn", AtDiskStep::BeforeWrite, false,
                        "was replaced by another during the save: nothing was saved, and the file that was there "
                        "has its old contents back"}),
    [](const ::testing::TestParamInfo<RenamedOverCase>& info) { return std::string(info.param.name); });

// The names in folder that start with start.
std::vector<std::string> NamesStarting(const std::string& folder, const std::string& start)
{
    std::vector<std::string> names = Names(folder);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& name) { return name.compare(0, start.size(), start) != 0; }),
                names.end());
    return names;
}

// A save by rename that the program is killed in the middle of leaves its
// new file beside the old one; the next start (which clears away what the
// runs that are gone left) removes it, the old file untouched, and leaves
// the new file of a save that goes on in a running program. A program
// that ends in the middle of a save takes its new file away as it ends.
TEST(FileReplacement, ASaveByRenameKilledLeavesNoTemporaryAfterTheNextStart)
{
    TempDir dir, runtime;
    ScopedVariable runtime_variable("XDG_RUNTIME_DIR", runtime.path());
    const std::string path = dir.Write("a.qnr", "old\n");
    FileReplacement running(dir.File("b.qnr"));
    ASSERT_TRUE(running.Ready()) << std::strerror(running.Error());
    const std::string running_name = fs::path(running.TemporaryPath()).filename().string();
    // A save of path half written, then the program's end by end.
    const auto save_half_and = [&](void (*end)()) {
        FileReplacement replacement(path);
        std::FILE* out = replacement.Stream();
        if (!out) ::_exit(2);
        std::fputs(std::string(1 << 20, 'n').c_str(), out);
        std::fflush(out);
        if (::access(replacement.TemporaryPath().c_str(), F_OK) != 0) ::_exit(2);
        end();
        ::_exit(1);
    };

    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) save_half_and([] { ::raise(SIGKILL); });
    const int status = WaitForChild(killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_EQ(NamesStarting(dir.path(), "a.qnr.").size(), 1u) << "the killed save left nothing to clear away";

    // The next start.
    const pid_t next = ::fork();
    ASSERT_GE(next, 0);
    if (next == 0) ::_exit(RunFolder().empty() ? 1 : 0);
    EXPECT_EQ(WaitForChild(next), 0);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.qnr", running_name}));
    EXPECT_EQ(ReadWholeFile(path), "old\n");

    // A program that ends (its run's folder removed) in the middle of a save.
    const pid_t ending = ::fork();
    ASSERT_GE(ending, 0);
    if (ending == 0) save_half_and([] {
        RemoveRunFolder();
        ::_exit(0);
    });
    EXPECT_EQ(WaitForChild(ending), 0);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.qnr", running_name}));

    std::fputs("new\n", running.Stream());
    ASSERT_TRUE(running.Place()) << std::strerror(running.Error());
    EXPECT_EQ(ReadWholeFile(dir.File("b.qnr")), "new\n");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.qnr", "b.qnr"}));
}

// text as the words of a warning show a name: a line feed by its name.
std::string ShownName(const std::string& text)
{
    std::string shown;
    for (char c : text) shown += c == '\n' ? std::string("<LF>") : std::string(1, c);
    return shown;
}

// A kept copy whose told name (and each name with a number after it) is
// taken keeps its "~" name and its record: each start tells of it again,
// and it stays, until a name is free; then it takes that name, told once
// more, and is told no more. A file name with a line feed in it is quoted
// in the words, the line feed shown by its name: it starts no line.
TEST(FileReplacement, AKeptCopyWhoseToldNameCannotBeGivenSurvivesTwoStarts)
{
    TempDir dir, data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    ScopedRunFolder run;
    const std::string old = Model("A's");
    const std::string path = dir.Write("two\nlines.qnr", old);
    ASSERT_EQ(::link(path.c_str(), dir.File("other.qnr").c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(KillASaveInPlace(path, std::string(300000, 'B')));
    const std::string kept = KeptFolderIn(data.path());
    std::vector<std::string> copies = Names(kept);
    copies.erase(std::remove_if(copies.begin(), copies.end(), [](const std::string& n) { return n.back() != '~'; }),
                 copies.end());
    ASSERT_EQ(copies.size(), 1u);
    const std::string copy = kept + "/" + copies[0];
    const std::string told = copy.substr(0, copy.size() - 1);
    dir.Write("taken", "taken\n");
    for (int n = 0; n < 100; ++n) {
        const std::string name = n == 0 ? told : told + "." + std::to_string(n);
        ASSERT_EQ(::link(dir.File("taken").c_str(), name.c_str()), 0) << name;
    }
    const std::string file = fs::canonical(path).string();
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(start);
        const std::vector<UnfinishedSave> saves = TakeUnfinishedSaves();
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(saves[0].file, file);
        EXPECT_EQ(saves[0].kept, copy);
        EXPECT_TRUE(ReadWholeFile(copy) == old) << "the old contents are not kept whole";
        EXPECT_EQ(UnfinishedSavesText(saves), "The save of \"" + ShownName(file) +
                                                  "\" did not finish when the program ended: its old contents are "
                                                  "kept in \"" +
                                                  ShownName(copy) + "\".");
    }
    ASSERT_EQ(std::remove(told.c_str()), 0);
    const std::vector<UnfinishedSave> saves = TakeUnfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].kept, told);
    EXPECT_TRUE(ReadWholeFile(told) == old);
    EXPECT_TRUE(TakeUnfinishedSaves().empty());
    EXPECT_TRUE(ReadWholeFile(told) == old);
}

// What stands at the record of a kept copy ("<copy>.file") that is not a
// short file of the user's read to its end.
struct RecordCase {
    const char* name;
    void (*make)(const std::string& record, const std::string& file);
};
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

const RecordCase kRecordCases[] = {
    {"Unreadable",
     [](const std::string& record, const std::string& file) {
         std::ofstream(record, std::ios::binary) << file << '\0';
         ::chmod(record.c_str(), 0);
     }},
    {"AFifo", [](const std::string& record, const std::string&) { ::mkfifo(record.c_str(), 0600); }},
    {"ALink",
     [](const std::string& record, const std::string& file) {
         std::ofstream(record + "-linked", std::ios::binary) << file << '\0';
         ::symlink((record + "-linked").c_str(), record.c_str());
     }},
    {"Oversized",
     [](const std::string& record, const std::string& file) {
         std::ofstream(record, std::ios::binary) << file << '\0';
         fs::resize_file(record, 64 << 20);
     }},
};

class RecordOfAKeptCopy : public ::testing::TestWithParam<RecordCase> {};

// A start that cannot read the record of a kept copy whole (the user may
// not read it; a FIFO, which holds nothing; a link; one far longer than
// any record) takes it neither for a record cut short nor for one of its
// own: the copy and what stands at the record stay, told of by no one, and
// the start goes on (a FIFO does not hold it).
TEST_P(RecordOfAKeptCopy, ThatCannotBeReadWholeLeavesTheCopy)
{
    TempDir data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    std::string kept;
    ASSERT_TRUE(KeptContentsFolder(kept)) << std::strerror(errno);
    const std::string copy = kept + "/a.qnr.AbCdEf~";
    std::ofstream(copy, std::ios::binary) << "old\n";
    GetParam().make(copy + ".file", "/d/a.qnr");
    // A start that a FIFO held is woken (the open fails with EINTR).
    struct sigaction wake {}, before {};
    wake.sa_handler = [](int) {};
    sigemptyset(&wake.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &wake, &before), 0);
    ::alarm(20);
    std::vector<UnfinishedSave> saves;
    {
        ActingAsUser user({data.path()});
        ScopedVariable user_data_home("XDG_DATA_HOME", data.path());
        saves = TakeUnfinishedSaves();
    }
    ::alarm(0);
    ::sigaction(SIGALRM, &before, nullptr);
    EXPECT_TRUE(saves.empty()) << saves[0].file;
    EXPECT_EQ(ReadWholeFile(copy), "old\n");
    struct stat record {};
    EXPECT_EQ(::lstat((copy + ".file").c_str(), &record), 0) << "the record went";
}

INSTANTIATE_TEST_SUITE_P(Records, RecordOfAKeptCopy, ::testing::ValuesIn(kRecordCases),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// Whether the process pid waits for a lock on a file (as /proc/locks shows
// a lock asked for and not given: "->").
bool WaitsForALock(pid_t pid)
{
    std::istringstream locks(ReadWholeFile("/proc/locks"));
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        std::vector<std::string> word{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        const auto arrow = std::find(word.begin(), word.end(), "->");
        if (arrow != word.end() && word.end() - arrow > 4 && arrow[4] == std::to_string(pid)) return true;
    }
    return false;
}

// Two programs that save one file in place at once take turns: the second
// waits while the first writes (its old contents kept, its first new bytes
// about to go in), and copies the first one's whole new contents as the
// old ones it keeps, never half of them.
TEST(FileReplacement, TwoSavesInPlaceOfOneFileAtOnceTakeTurns)
{
    TempDir dir, data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    ScopedRunFolder run;
    const std::string path = dir.Write("shared.qnr", Model("the old"));
    ASSERT_EQ(::link(path.c_str(), dir.File("also.qnr").c_str()), 0);
    const std::string first = Model("the first program's");
    int to_test[2], to_first[2];
    ASSERT_EQ(::pipe(to_test), 0);
    ASSERT_EQ(::pipe(to_first), 0);
    const pid_t saving = ::fork();
    ASSERT_GE(saving, 0);
    if (saving == 0) {
        AtDiskStep paused(AtDiskStep::BeforeWrite, path, [&] {
            char go = 'w';
            if (::write(to_test[1], &go, 1) != 1 || ::read(to_first[0], &go, 1) != 1) ::_exit(4);
        });
        int error = 0;
        ::_exit(Replace(path, first, error) ? 0 : 1);
    }
    char at = 0;
    ASSERT_EQ(::read(to_test[0], &at, 1), 1) << "the first save did not come to its first write";
    // The second, killed as its first byte goes into the file.
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        DiskFailsMidway killed(path, 0, 0);
        int error = 0;
        Replace(path, "the second program's model\n", error);
        ::_exit(3);
    }
    EXPECT_TRUE(WaitFor([&] { return WaitsForALock(second); }, 20000)) << "the second save did not wait";
    ASSERT_EQ(::write(to_first[1], "g", 1), 1);
    const int first_status = WaitForChild(saving);
    EXPECT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0) << first_status;
    const int second_status = WaitForChild(second);
    EXPECT_TRUE(WIFSIGNALED(second_status) && WTERMSIG(second_status) == SIGKILL) << second_status;
    for (int fd : {to_test[0], to_test[1], to_first[0], to_first[1]}) ::close(fd);
    EXPECT_TRUE(ReadWholeFile(path) == first) << "the first save is not whole";
    const std::vector<UnfinishedSave> saves = TakeUnfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(ReadWholeFile(saves[0].kept) == first) << "the second save kept other old contents";
}

// The folders the kept copies need are flushed to the disk into the folder
// above each once made; where the file system keeps no flush of a folder
// (EINVAL), a save in place goes through all the same.
TEST(FileReplacement, TheFoldersOfKeptCopiesAreFlushedWhereTheFileSystemCan)
{
    TempDir dir, data;
    ScopedVariable data_home("XDG_DATA_HOME", data.File("new"));
    ScopedRunFolder run;
    {
        FolderFlushes flushes(false);
        std::string kept;
        ASSERT_TRUE(KeptContentsFolder(kept)) << std::strerror(errno);
        const std::vector<std::string> asked = flushes.Asked();
        for (const std::string& folder : {data.path(), data.File("new"), data.File("new/queltan")})
            EXPECT_NE(std::find(asked.begin(), asked.end(), fs::canonical(folder).string()), asked.end()) << folder;
    }
    const std::string path = dir.Write("a.qnr", "old\n");
    ASSERT_EQ(::link(path.c_str(), dir.File("b.qnr").c_str()), 0);
    int error = 0;
    {
        FolderFlushes refused(true);
        EXPECT_TRUE(Replace(path, "new\n", error)) << std::strerror(error);
    }
    EXPECT_EQ(ReadWholeFile(dir.File("b.qnr")), "new\n");
}

}  // namespace
