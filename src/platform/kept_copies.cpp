#include "platform/kept_copies.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The record beside a kept copy of old contents: the copy's name and this.
constexpr const char* kRecordEnd = ".file";
// The most a record holds: a path the system opens, and its end.
constexpr off_t kLongestRecord = PATH_MAX + 1;

// Whether name ends with end.
bool EndsWith(const std::string& name, const std::string& end)
{
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// Where KeptContentsFolder() is: false where the user has no data folder.
bool KeptContentsPath(std::string& folder)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if (data && data[0] == '/')
        base = data;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.local/share";
    folder = base.empty() ? std::string("~/.local/share/queltan/old-contents") : base + "/queltan/old-contents";
    if (base.empty())
        errno = ENOENT;
    return !base.empty();
}

// Gives the unfinished copy named copy in the folder open at folder the
// name the user is told (without its "~"; with a number after it where
// that is taken), and then removes its record: it is told of now. The name
// it has after; copy itself, its record kept, where none could be given.
std::string KeepTold(int folder, const std::string& copy)
{
    const std::string stem = copy.substr(0, copy.size() - 1);
    for (int n = 0; n < 100; ++n) {
        const std::string name = n == 0 ? stem : stem + "." + std::to_string(n);
        // Where the file system cannot rename without replacing, a second
        // name that is not taken, and the first goes.
        if (::renameat2(folder, copy.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0 ||
            ((errno == EINVAL || errno == ENOSYS) && ::linkat(folder, copy.c_str(), folder, name.c_str(), 0) == 0 &&
             ::unlinkat(folder, copy.c_str(), 0) == 0)) {
            ::unlinkat(folder, (copy + kRecordEnd).c_str(), 0);
            FlushFolder(folder);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    return copy;
}

// name in double quotes for the words to the user: a line feed in it by
// its name, so that it starts no line of them.
std::string Quoted(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '\n' ? std::string("<LF>") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

bool KeptContentsFolder(std::string& folder)
{
    if (!KeptContentsPath(folder))
        return false;
    // Each folder that is not there is made, private to the user, and
    // flushed into the one above it: a power cut keeps the way to a copy.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) == 0) {
            const FileDescriptor above(::open(FolderOf(part).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (above.IsOpen() && !FlushFolder(above.Get()))
                return false;
        } else if (errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    struct stat status;
    if (::lstat(folder.c_str(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        errno = S_ISDIR(status.st_mode) ? EACCES : ENOTDIR;
        return false;
    }
    return (status.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

bool KeptCopy::Make(int from, const std::string& target, off_t& size)
{
    if (!KeptContentsFolder(where_))
        return false;
    folder_.Reset(::open(where_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder_.IsOpen() || ::flock(folder_.Get(), LOCK_SH) != 0)
        return false;
    // Room in the name for the record's end (and for a number after the
    // name the user is told).
    std::string path;
    copy_.Reset(MakeTemporary(where_ + "/" + NameOf(target), path, 0600, std::strlen(kRecordEnd)));
    if (!copy_.IsOpen())
        return false;
    name_ = NameOf(path);
    const auto failed = [&] {
        Remove();
        return false;
    };
    if (!CopyBytes(from, copy_.Get(), size) || ::fsync(copy_.Get()) != 0)
        return failed();
    const std::string text = target + '\0';
    const FileDescriptor record(::openat(folder_.Get(), (name_ + kRecordEnd).c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!record.IsOpen() || ::write(record.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        ::fsync(record.Get()) != 0 || !FlushFolder(folder_.Get()))
        return failed();
    return true;
}

void KeptCopy::Remove()
{
    if (name_.empty())
        return;
    const int error = errno;
    ::unlinkat(folder_.Get(), (name_ + kRecordEnd).c_str(), 0);
    ::unlinkat(folder_.Get(), name_.c_str(), 0);
    name_.clear();
    errno = error;
}

std::string KeptCopy::Keep()
{
    const std::string kept = where_ + "/" + KeepTold(folder_.Get(), name_);
    name_.clear();
    return kept;
}

std::vector<UnfinishedSave> TakeUnfinishedSaves()
{
    std::vector<UnfinishedSave> saves;
    std::string where;
    // A user who never saved in place has no such folder: none is made.
    struct stat there;
    if (!KeptContentsPath(where) || ::lstat(where.c_str(), &there) != 0 || !KeptContentsFolder(where))
        return saves;
    const FileDescriptor folder(::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // A run that is saving in place now holds the folder: its copy is not
    // one of a save that did not finish.
    if (!folder.IsOpen() || ::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0)
        return saves;
    std::vector<std::string> names;
    if (!NamesInFolder(folder.Get(), names))
        return saves;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!EndsWith(name, kRecordEnd))
            continue;
        const std::string copy = name.substr(0, name.size() - std::strlen(kRecordEnd));
        std::string record;
        // One that cannot be read whole (a short file of its own) says
        // nothing of its copy: both stay.
        if (!ReadShortFile(folder.Get(), name, kLongestRecord, record))
            continue;
        struct stat status;
        const std::size_t end = record.find('\0');
        if (end != std::string::npos && end > 0 && EndsWith(copy, "~") &&
            ::fstatat(folder.Get(), copy.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)) {
            saves.push_back({record.substr(0, end), where + "/" + KeepTold(folder.Get(), copy)});
        } else {
            // Recorded before its copy was whole: the file was not touched.
            if (EndsWith(copy, "~"))
                ::unlinkat(folder.Get(), copy.c_str(), 0);
            ::unlinkat(folder.Get(), name.c_str(), 0);
        }
    }
    // A copy without a record was not whole yet when its save ended, and
    // the file is as it was: it goes.
    for (const std::string& name : names)
        if (EndsWith(name, "~") && std::find(names.begin(), names.end(), name + kRecordEnd) == names.end())
            ::unlinkat(folder.Get(), name.c_str(), 0);
    return saves;
}

std::string UnfinishedSavesText(const std::vector<UnfinishedSave>& saves)
{
    std::string text;
    for (const UnfinishedSave& save : saves)
        text += (text.empty() ? "" : "\n") + std::string("The save of ") + Quoted(save.file) +
                " did not finish when the program ended: its old contents are kept in " + Quoted(save.kept) + ".";
    return text;
}
