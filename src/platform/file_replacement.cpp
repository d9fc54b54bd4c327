#include "platform/file_replacement.h"

#include "platform/kept_copies.h"
#include "platform/run_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/limits.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Where the kernel keeps a file's access list beyond its mode.
constexpr const char* kAccessList = "system.posix_acl_access";

// Whether the kernel's rule for links in shared folders lets the user
// follow the link of status in folder (empty: the working folder): in a
// folder with the sticky bit that everybody may write, only a link of the
// user's own or of the folder's owner is followed, since anybody could
// have put it there. The rule holds whether the system enforces it or not.
// False, errno set, when the folder cannot be looked at.
bool MayFollow(const std::string& folder, const struct stat& link, bool& allowed)
{
    struct stat status;
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0)
        return false;
    // The kernel asks for the user its file checks are made as.
    const uid_t user = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
    allowed = (status.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH) || link.st_uid == user ||
              link.st_uid == status.st_uid;
    return true;
}

// folder joined with name; folder is empty for the working folder.
std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder above folder, which holds no links: "" is the working folder.
// Above the root is the root, as the kernel has it: a relative path that
// climbs there goes on from "/", not one "../" longer at each step.
std::string Above(const std::string& folder)
{
    if (folder == "/")
        return folder;
    const std::size_t slash = folder.rfind('/');
    const std::string last = slash == std::string::npos ? folder : folder.substr(slash + 1);
    if (folder.empty() || last == "..") {
        const std::string above = Joined(folder, "..");
        struct stat reached, root;
        if (::stat(above.c_str(), &reached) == 0 && ::stat("/", &root) == 0 && reached.st_dev == root.st_dev &&
            reached.st_ino == root.st_ino)
            return "/";
        return above;
    }
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? "/" : folder.substr(0, slash);
}

// Pushes the names of path onto names, the first on top. A slash at the
// end is an empty last name: what it follows must be a folder.
void PushNames(const std::string& path, std::vector<std::string>& names)
{
    std::size_t end = path.size();
    if (end > 0 && path[end - 1] == '/' && path.find_first_not_of('/') != std::string::npos)
        names.emplace_back();
    while (end > 0) {
        const std::size_t slash = path.rfind('/', end - 1);
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        if (end > start)
            names.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        end = slash;
    }
}

// Whether names (the first on top) hold no name but the slashes at an end.
bool OnlySlashes(const std::vector<std::string>& names)
{
    return std::all_of(names.begin(), names.end(), [](const std::string& name) { return name.empty(); });
}

// path with its links followed, one name at a time, to the file they end
// at (which need not exist: writing through a dangling link makes its
// file), as the kernel walks it to open it for writing, making it where
// there is none: every name but the last must be a folder (ENOTDIR) that
// is there (ENOENT), and ".." goes up from the folder reached; a last name
// that is "." or "..", or that a slash follows, is refused as a folder
// (EISDIR), be it there or not, as is a last name that is a folder (target
// is then that folder). Each link on the way, in the folders above the
// file too, is followed only where the kernel would follow it (MayFollow);
// one that is not is refused_link, and the answer false with errno EACCES.
// False, errno set, too when a name cannot be looked at or the links go
// round.
bool FollowLinks(const std::string& path, std::string& target, std::string& refused_link)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::vector<std::string> names;
    PushNames(path, names);
    // The folder reached, which holds no links: "" is the working folder.
    std::string folder = path[0] == '/' ? "/" : "";
    int links = 0;
    while (!names.empty()) {
        const std::string name = names.back();
        names.pop_back();
        if (name.empty())
            continue;
        const bool last = OnlySlashes(names);
        if (last && (!names.empty() || name == "." || name == "..")) {
            errno = EISDIR;
            return false;
        }
        if (name == ".")
            continue;
        if (name == "..") {
            folder = Above(folder);
            continue;
        }
        const std::string at = Joined(folder, name);
        struct stat status;
        if (::lstat(at.c_str(), &status) != 0) {
            if (errno != ENOENT || !last)
                return false;
            // The file is not there yet: it is made.
            target = at;
            return true;
        }
        if (!S_ISLNK(status.st_mode)) {
            // A folder is not written as a file: refused before a byte is.
            if (last && S_ISDIR(status.st_mode)) {
                target = at;
                errno = EISDIR;
                return false;
            }
            if (last) {
                target = at;
                return true;
            }
            if (!S_ISDIR(status.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
            folder = at;
            continue;
        }
        if (++links > 40) {
            errno = ELOOP;
            return false;
        }
        bool allowed = false;
        if (!MayFollow(folder, status, allowed))
            return false;
        if (!allowed) {
            refused_link = at;
            errno = EACCES;
            return false;
        }
        // Read whole: the size a link shows may fall short of what it holds
        // (0 for those of /proc); one that fills the buffer may hold more.
        std::vector<char> buffer(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        ssize_t length = 0;
        while ((length = ::readlink(at.c_str(), buffer.data(), buffer.size())) >= 0 &&
               static_cast<std::size_t>(length) == buffer.size())
            buffer.resize(buffer.size() * 2);
        if (length < 0)
            return false;
        const std::string link(buffer.data(), static_cast<std::size_t>(length));
        if (link.empty()) {
            errno = ENOENT;
            return false;
        }
        if (link[0] == '/')
            folder = "/";
        PushNames(link, names);
    }
    // The path ends at a folder ("/", or a link to it).
    errno = EISDIR;
    return false;
}

// Whether error, met making or renaming a file in a folder, is the
// folder's refusal of any change (its permissions, a read-only file system).
bool RefusedByFolder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The extended attribute name of the file at path (a link not followed)
// or, path empty, of the one open at fd, read at once into room for the
// longest the kernel keeps. False, errno set (ENODATA: it has none), when
// it cannot be read.
bool ReadAttribute(const std::string& path, int fd, const char* name, std::string& value)
{
    value.resize(XATTR_SIZE_MAX);
    const ssize_t read = path.empty() ? ::fgetxattr(fd, name, value.data(), value.size())
                                      : ::lgetxattr(path.c_str(), name, value.data(), value.size());
    value.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    return read >= 0;
}

// Gives the new file open at fd the extended attributes of the file at
// path but its access list (which GiveAccess gives): the user's own notes
// ("user.*") and any other the system shows the user. False, errno set,
// when one cannot be read or given.
bool GiveAttributes(const std::string& path, int fd)
{
    std::string names(XATTR_LIST_MAX, '\0');
    const ssize_t listed = ::llistxattr(path.c_str(), names.data(), names.size());
    if (listed < 0)
        return errno == ENOTSUP;
    names.resize(static_cast<std::size_t>(listed));
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = std::min(names.find('\0', at), names.size());
        const std::string name = names.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == kAccessList)
            continue;
        std::string value, made;
        if (!ReadAttribute(path, -1, name.c_str(), value))
            return false;
        // One the new file has already (the system's own label, say) is
        // not set again: setting it may be refused though nothing changes.
        if (ReadAttribute(std::string(), fd, name.c_str(), made) && made == value)
            continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// Whether the new file open at fd has the owner, group and mode of the
// file of status, and its access list (access_list; empty: none).
bool HasAccessOf(int fd, const struct stat& status, const std::string& access_list)
{
    struct stat made;
    if (::fstat(fd, &made) != 0 || made.st_uid != status.st_uid || made.st_gid != status.st_gid ||
        (made.st_mode & 07777) != (status.st_mode & 07777))
        return false;
    std::string list;
    return access_list.empty() || (ReadAttribute(std::string(), fd, kAccessList, list) && list == access_list);
}

// The mode for a file meant to have mode, with an owner or a group it may
// not have been given. Its owner not the one meant: the group and the
// others get no more than the meant owner had (the meant owner is one of
// them now), and no set-user-id. Its group not the one meant: the group
// and the others each get only what both had (a member of either group is
// one of the others on one of the files), and no set-group-id.
unsigned NarrowedMode(unsigned mode, bool owner_given, bool group_given)
{
    mode &= 07777;
    if (!owner_given) {
        const unsigned owner_bits = (mode >> 6) & 07;
        mode &= ~(S_ISUID | ((~owner_bits & 07) << 3) | (~owner_bits & 07));
    }
    if (!group_given) {
        const unsigned both = (mode >> 3) & mode & 07;
        mode = (mode & ~(S_ISGID | 077u)) | (both << 3) | both;
    }
    return mode;
}

// Reads an access list whole with get(buffer, size), which answers as
// getxattr does; empty when there is none or the file system keeps none.
template <typename Get>
bool ReadList(Get get, std::string& list)
{
    list.clear();
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return errno == ENODATA || errno == ENOTSUP;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t read = get(list.data(), list.size());
        if (read >= 0) {
            list.resize(static_cast<std::size_t>(read));
            return true;
        }
        // It grew in between: asked again.
        if (errno != ERANGE)
            return false;
    }
}

// Whether error is a write's that found no room: a full disk or quota.
bool Full(int error) { return error == ENOSPC || error == EDQUOT; }

// The attributes of the file at path that refuse a change to it (an
// append-only or immutable file), in words; empty for none or where they
// cannot be read.
std::string AttributeRefusalOf(const std::string& path)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    int flags = 0;
    const bool read = fd.IsOpen() && ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) == 0;
    return read ? AttributeRefusal(path, static_cast<unsigned>(flags)) : std::string();
}

} // namespace

bool ReadAccessList(const std::string& path, std::string& list)
{
    return ReadList([&](char* bytes, std::size_t size) { return ::lgetxattr(path.c_str(), kAccessList, bytes, size); },
                    list);
}

bool ModeWithinAccessList(int fd, unsigned& mode)
{
    struct stat status;
    std::string list;
    if (::fstat(fd, &status) != 0 ||
        !ReadList([&](char* bytes, std::size_t size) { return ::fgetxattr(fd, kAccessList, bytes, size); }, list))
        return false;
    mode = status.st_mode & 07777;
    // The list as the kernel keeps it: a version, then entries of a tag,
    // permissions and an id (2, 2 and 4 bytes, least significant first).
    auto at = [&](std::size_t offset, std::size_t bytes) {
        unsigned value = 0;
        for (std::size_t i = bytes; i-- > 0;)
            value = (value << 8) | static_cast<unsigned char>(list[offset + i]);
        return value;
    };
    unsigned owning_group = (mode >> 3) & 07, mask = 07, others = mode & 07;
    // The least that a user, and a group, the list names may do.
    unsigned users = 07, groups = 07;
    bool names_users = false, names_groups = false;
    for (std::size_t entry = 4; entry + 8 <= list.size(); entry += 8) {
        const unsigned tag = at(entry, 2), permissions = at(entry + 2, 2) & 07;
        if (tag == 0x04) {
            owning_group = permissions;
        } else if (tag == 0x10) {
            mask = permissions;
        } else if (tag == 0x20) {
            others = permissions;
        } else if (tag == 0x02) {
            users &= permissions;
            names_users = true;
        } else if (tag == 0x08) {
            groups &= permissions;
            names_groups = true;
        }
    }
    // Without the list a user it names is of the owning group or of the
    // others, and a member of a group it names one of the others: neither
    // may do more than the list let them (under its mask).
    const unsigned user_floor = names_users ? users & mask : 07;
    const unsigned group_floor = names_groups ? groups & mask : 07;
    mode = (mode & ~077u) | ((owning_group & mask & user_floor) << 3) | (others & user_floor & group_floor);
    return true;
}

bool GiveAccess(int fd, unsigned owner, unsigned group, unsigned mode, const std::string& access_list)
{
    struct stat made;
    if (::fstat(fd, &made) != 0)
        return false;
    if (made.st_uid != owner || made.st_gid != group) {
        // The owner and group before the mode: their change drops the
        // set-id bits. A user who may not give the file away gives it the
        // group where the user is one of it.
        if (::fchown(fd, owner, group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), group) != 0) {
            // It stays the user's, and the mode narrows to match.
        }
        if (::fstat(fd, &made) != 0)
            return false;
    }
    const bool owner_given = made.st_uid == owner;
    const bool group_given = made.st_gid == group;
    // The list speaks of the owner and the group by the file's own: it
    // holds only where both are the old file's. Its mask is the mode's group
    // bits, so the mode after it changes nothing it says.
    if (!access_list.empty() && owner_given && group_given &&
        ::fsetxattr(fd, kAccessList, access_list.data(), access_list.size(), 0) == 0)
        return ::fchmod(fd, mode & 07777) == 0;
    // No list but the mode's: one the folder gave the new file by default
    // would grant its users what the mode's group bits let them.
    if (::fremovexattr(fd, kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP)
        return false;
    unsigned given = NarrowedMode(mode, owner_given, group_given);
    // A list that cannot be given: the mode alone would let in a user or a
    // group it shut out, so the file is its owner's alone.
    if (!access_list.empty())
        given &= ~077u;
    return ::fchmod(fd, given) == 0;
}

FileReplacement::FileReplacement(const std::string& path)
{
    if (!FollowLinks(path, target_, refused_link_)) {
        error_ = errno;
        return;
    }
    struct stat status;
    bool had_file = false;
    if (::stat(target_.c_str(), &status) == 0) {
        // Refused as the system would refuse opening it for writing, before
        // anything is made.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
            NoteWhy(errno, std::string());
            return;
        }
        had_file = true;
    } else if (errno != ENOENT) {
        error_ = errno;
        return;
    }
    std::string access_list;
    if (had_file && !ReadAccessList(target_, access_list)) {
        error_ = errno;
        return;
    }
    // A file with other names stays one file under all of them: it is
    // written in place.
    const bool regular = had_file && S_ISREG(status.st_mode);
    if (regular && status.st_nlink > 1) {
        KeepInPlace();
        return;
    }
    // A new file is made as any file made there is (the umask, or the
    // folder's default access list, applied), which is what it keeps;
    // one that replaces a file is private until it is given that file's
    // access.
    fd_.Reset(MakeTemporary(target_, temporary_, had_file ? 0600 : 0666));
    if (!fd_.IsOpen()) {
        error_ = errno;
        folder_refused_ = RefusedByFolder(error_);
        temporary_.clear();
        // A folder that takes no new file still lets the file be written.
        if (regular && folder_refused_)
            KeepInPlace();
        return;
    }
    // A run killed while it writes leaves the file to the next start.
    beside_.Record(temporary_, fd_.Get());
    if (!had_file)
        return;
    // The file grants what the old one did before it holds a byte: nobody
    // reads more of it than of the old one, during the write or from what
    // a crash leaves.
    const bool given = (!regular || GiveAttributes(target_, fd_.Get())) &&
                       GiveAccess(fd_.Get(), status.st_uid, status.st_gid, status.st_mode, access_list);
    if (!regular) {
        if (!given)
            Fail(errno);
        return;
    }
    // Where the new file cannot be all the old one was to its users (its
    // owner, group, mode, access list and attributes: another member of the
    // file's group saves it), the old file is kept and written in place.
    if (!given || !HasAccessOf(fd_.Get(), status, access_list))
        KeepInPlace();
}

std::string FileReplacement::WriteReason(int error) const
{
    if (Full(error) && !waiting_folder_.empty())
        return "the folder " + waiting_folder_ + " is full: " + std::strerror(error);
    return error == 0 ? std::string() : std::strerror(error);
}

std::string FileReplacement::WriteFailure(const std::string& text, int error) const
{
    const std::string reason = WriteReason(error);
    return reason.empty() ? text : text + " (" + reason + ")";
}

void FileReplacement::NoteWhy(int error, const std::string& folder)
{
    error_ = error;
    if (Full(error) && !folder.empty())
        reason_ = "the folder " + folder + " is full: " + std::strerror(error);
    else if (error == EPERM)
        reason_ = AttributeRefusalOf(target_);
}

void FileReplacement::KeepInPlace()
{
    Abandon();
    error_ = 0;
    folder_refused_ = false;
    // Opened now, for reading too: a file the user may not write this way
    // is refused before anything is written.
    in_place_.Reset(::open(target_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (!in_place_.IsOpen() || ::fstat(in_place_.Get(), &status) != 0) {
        NoteWhy(errno, std::string());
        in_place_.Close();
        return;
    }
    in_place_device_ = status.st_dev;
    in_place_inode_ = status.st_ino;
    // The new contents wait in the run's private folder, where nobody else
    // reads them.
    const std::string& folder = RunFolder();
    if (folder.empty()) {
        error_ = ENOENT;
        reason_ = "no private folder of the program's own takes the new contents: " + RunFolderFailure();
    } else {
        fd_.Reset(MakeTemporary(folder + "/" + NameOf(target_), temporary_, 0600));
        if (!fd_.IsOpen())
            error_ = errno;
        else
            waiting_folder_ = FolderOf(temporary_);
    }
    if (!fd_.IsOpen()) {
        temporary_.clear();
        in_place_.Close();
    }
}

std::string FileReplacement::Reason() const
{
    if (!refused_link_.empty())
        return "the link " + refused_link_ +
               " is not followed: it is another user's, in a folder where everybody may put links";
    if (!reason_.empty())
        return reason_;
    if (error_ == 0)
        return std::string();
    // The file itself could be written: what stops the write is its folder,
    // where the new file is made first, or which refuses it the old one's
    // place.
    const std::string why = std::strerror(error_);
    if (!folder_refused_)
        return why;
    return (placing_ ? "the folder " + FolderOf(target_) + " does not let the file be replaced"
                     : "a new file cannot be made in the folder " + FolderOf(target_)) +
           ": " + why;
}

std::string FileReplacement::Failure(const std::string& text) const
{
    const std::string reason = Reason();
    return reason.empty() ? text : text + " (" + reason + ")";
}

FileReplacement::~FileReplacement() { Abandon(); }

std::FILE* FileReplacement::Stream()
{
    if (!stream_ && fd_.IsOpen()) {
        stream_ = ::fdopen(fd_.Get(), "wb");
        if (stream_)
            fd_.Release();
        else
            error_ = errno;
    }
    return stream_;
}

int FileReplacement::NewDescriptor()
{
    const int from = stream_ ? ::fileno(stream_) : fd_.Get();
    if (from < 0)
        return -1;
    const int fd = ::fcntl(from, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        error_ = errno;
    return fd;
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
        fd_.Reset(::fcntl(::fileno(stream_), F_DUPFD_CLOEXEC, 0));
        const bool closed = std::fclose(stream_) == 0;
        stream_ = nullptr;
        if (!flushed || !closed) {
            // The new contents of a file written in place wait in the run's
            // folder, not on the file's disk: that is the folder full.
            NoteWhy(!flushed ? error : errno, waiting_folder_);
            return Fail(error_);
        }
    }
    // The descriptor kept since the file was made (or one of the stream's)
    // flushes it; failing those, the file is opened again.
    if (!fd_.IsOpen())
        fd_.Reset(::open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd_.IsOpen())
        return Fail(errno);
    if (in_place_.IsOpen())
        return WriteInPlace();
    if (::fsync(fd_.Get()) != 0)
        return Fail(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        // The folder that took the new file may still refuse it the old
        // one's place: one with the sticky bit, where the old file is
        // another user's; or the old file itself may refuse to go.
        const int error = errno;
        NoteWhy(error, std::string());
        folder_refused_ = reason_.empty() && RefusedByFolder(error);
        placing_ = true;
        return Fail(error);
    }
    beside_.Forget();
    // The new name on the disk too: a power cut would bring back the old.
    SyncFolder(FolderOf(target_));
    // As it stands in its place: the rename changed it.
    placed_ = IdentityOfOpenFile(fd_.Get());
    fd_.Close();
    temporary_.clear();
    return true;
}

bool FileReplacement::StillAtTheName() const
{
    struct stat now;
    return ::lstat(target_.c_str(), &now) == 0 && now.st_dev == in_place_device_ && now.st_ino == in_place_inode_;
}

bool FileReplacement::WriteInPlace()
{
    // Held until the write is over: another program that saves the file in
    // place waits, and neither keeps as old contents the other's half
    // written ones nor writes between them. A file system that keeps no
    // locks writes all the same.
    while (::flock(in_place_.Get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    // The file decided on, or nothing: another may have put a file of its
    // own at the name since (a rename during a long calculation), and may
    // do so while the old contents are kept; then, nothing was written.
    const auto replaced = [&] {
        reason_ = "the file " + target_ + " was replaced by another since the save began: nothing was written";
        return Fail(ESTALE);
    };
    if (!StillAtTheName())
        return replaced();
    struct stat made, old;
    if (::fstat(fd_.Get(), &made) != 0 || ::fstat(in_place_.Get(), &old) != 0)
        return Fail(errno);
    // The old contents first, on the disk where a crash, a logout and the
    // next start leave them, until the new ones are whole on the disk: a
    // data folder that cannot take them refuses the save before anything of
    // the file changes, its times too.
    KeptCopy kept;
    off_t old_size = 0, new_size = 0;
    if (!kept.Make(in_place_.Get(), target_, old_size)) {
        const int error = errno;
        NoteWhy(error, kept.Folder());
        if (reason_.empty())
            reason_ = std::string("its old contents cannot be kept in ") +
                      (kept.Folder().empty() ? "a folder of the user's own" : kept.Folder()) + ": " +
                      std::strerror(error);
        return Fail(error);
    }
    if (!StillAtTheName()) {
        kept.Remove();
        return replaced();
    }
    // Then room for the new contents: a full disk refuses them before a
    // byte of the file changes. Any step that fails gives the room back.
    const bool reserved = made.st_size > old.st_size &&
                          ::fallocate(in_place_.Get(), FALLOC_FL_KEEP_SIZE, 0, made.st_size) == 0;
    if (made.st_size > old.st_size && !reserved && errno != EOPNOTSUPP) {
        kept.Remove();
        return Fail(errno);
    }
    // The old contents written back where the new ones went, the room given
    // back (a cut to the file's own length frees what lies beyond it on
    // most file systems; a hole punched there, on the others), and the copy
    // removed. False, errno set, when they cannot be: the copy stays.
    const auto write_back = [&] {
        off_t back = 0;
        if (!CopyBytes(kept.Descriptor(), in_place_.Get(), back) || ::ftruncate(in_place_.Get(), old_size) != 0 ||
            ::fsync(in_place_.Get()) != 0)
            return false;
        if (reserved && (::ftruncate(in_place_.Get(), old.st_size) != 0 ||
                         ::fallocate(in_place_.Get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, old.st_size,
                                     made.st_size - old.st_size) != 0)) {
            // The file is whole all the same; only room stays taken.
        }
        kept.Remove();
        return true;
    };
    if (!CopyBytes(fd_.Get(), in_place_.Get(), new_size) || ::ftruncate(in_place_.Get(), new_size) != 0 ||
        ::fsync(in_place_.Get()) != 0) {
        const int error = errno;
        if (!write_back()) {
            const int back_error = errno;
            reason_ = std::string(std::strerror(error)) + "; the old contents could not be written back (" +
                      std::strerror(back_error) + ") and are kept in " + kept.Keep();
        }
        return Fail(error);
    }
    // A file put at the name while the new contents were written: they
    // went into the file that was there (reached by its other names), which
    // gets its own back.
    if (!StillAtTheName()) {
        if (write_back()) {
            reason_ = "the file " + target_ +
                      " was replaced by another during the save: nothing was saved, and the file that was there "
                      "has its old contents back";
        } else {
            const int back_error = errno;
            reason_ = "the file " + target_ +
                      " was replaced by another during the save; the old contents of the file that was there could "
                      "not be written back into it (" +
                      std::string(std::strerror(back_error)) + ") and are kept in " + kept.Keep();
        }
        return Fail(ESTALE);
    }
    kept.Remove();
    placed_ = IdentityOfOpenFile(in_place_.Get());
    Abandon();
    return true;
}

void FileReplacement::Abandon()
{
    if (stream_)
        std::fclose(stream_);
    stream_ = nullptr;
    fd_.Close();
    in_place_.Close();
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    beside_.Forget();
}

std::string AttributeRefusal(const std::string& path, unsigned flags)
{
    if (flags & FS_IMMUTABLE_FL)
        return "the file " + path + " may not be changed: it has the immutable attribute (chattr +i)";
    if (flags & FS_APPEND_FL)
        return "the file " + path + " may only be appended to: it has the append-only attribute (chattr +a)";
    return std::string();
}
