/*
 * Lets tests meet the file permissions of an ordinary user even when they run as root, by
 * switching to the user nobody; without root both classes keep the current user. UnprivilegedRun
 * starts a separate program: it copies it to an open temporary folder, puts setpriv before the
 * command and collects the output. ActingAsUser switches the test process itself for as long as
 * the object lives. Whatever nobody must write has to be handed over first, while the process is
 * still root.
 */
#include "support/other_user.h"

#include "support/spawned_process.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
}  // namespace

UnprivilegedRun::UnprivilegedRun(const std::string& program) : as_root_(geteuid() == 0), program_(program)
{
    // mkdtemp replaces the six X in place, so it needs a writable string, which then holds the
    // folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "queltan-user-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    if (!as_root_) return;
    // The test's own folders (a build folder under /root, say) may be
    // closed to nobody: the copy sits where nobody may run it.
    chmod(folder_.c_str(), 0755);
    program_ = folder_ + "/" + std::filesystem::path(program).filename().string();
    std::filesystem::copy_file(program, program_);
    chmod(program_.c_str(), 0755);
}

UnprivilegedRun::~UnprivilegedRun()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> UnprivilegedRun::Command(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command;
    if (as_root_)
        command = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNoGroup),
                   "--clear-groups", "--"};
    command.push_back(program_);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

void UnprivilegedRun::GiveToUser(const std::string& path) const
{
    // lchown changes a symbolic link itself and not the file it points to.
    if (as_root_ && lchown(path.c_str(), kNobody, kNoGroup) != 0) ADD_FAILURE() << "cannot give " << path << " to nobody";
}

std::string UnprivilegedRun::OwnFolder(const std::string& name) const
{
    const std::string path = folder_ + "/" + name;
    if (mkdir(path.c_str(), 0700) != 0) ADD_FAILURE() << "cannot make " << path;
    GiveToUser(path);
    return path;
}

std::string UnprivilegedRun::Run(const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environment, int& exit_status) const
{
    const std::string output = folder_ + "/output.txt";
    SpawnedProcess process(Command(arguments), environment, output);
    // Stays -1 when the program does not start or is not finished within 60000 ms; the output
    // written so far is returned all the same.
    exit_status = -1;
    if (process.Started() && process.WaitForEnd(60000)) exit_status = process.Status();
    const std::string text = ReadWholeFile(output);
    std::remove(output.c_str());
    return text;
}

namespace {

// Gives path to nobody. What is nobody's already is left alone: a change of
// owner is a change of the file (its change time), which a window that
// read the file would take for another file put there.
void GiveToNobody(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && status.st_uid == kNobody && status.st_gid == kNoGroup) return;
    if (lchown(path.c_str(), kNobody, kNoGroup) != 0) ADD_FAILURE() << "cannot give " << path << " to nobody";
}

}  // namespace

ActingAsUser::ActingAsUser(const std::vector<std::string>& give) : as_root_(geteuid() == 0)
{
    if (!as_root_) return;
    for (const std::string& path : give) {
        GiveToNobody(path);
        std::error_code ignored;
        if (!std::filesystem::is_directory(path, ignored)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) GiveToNobody(entry.path());
    }
    // Root's own groups go too: a group of root's may write where nobody may not.
    const int count = getgroups(0, nullptr);
    // The first call only asks for the number of groups, the second fills the list.
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0 && getgroups(count, groups.data()) == count) groups_.assign(groups.begin(), groups.end());
    group_ = getegid();
    // Root's data folder is closed to nobody.
    std::string pattern = (std::filesystem::temp_directory_path() / "queltan-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    data_folder_ = pattern;
    GiveToNobody(data_folder_);
    if (const char* home = getenv("XDG_DATA_HOME")) {
        had_data_home_ = true;
        data_home_ = home;
    }
    setenv("XDG_DATA_HOME", data_folder_.c_str(), 1);
    // The user goes last: once the effective user is nobody, the process may no longer change its
    // groups.
    if (setgroups(0, nullptr) != 0 || setegid(kNoGroup) != 0 || seteuid(kNobody) != 0)
        throw std::runtime_error("cannot act as nobody");
}

ActingAsUser::~ActingAsUser()
{
    if (!as_root_) return;
    const std::vector<gid_t> groups(groups_.begin(), groups_.end());
    // The reverse order: root must be back first to be allowed the rest. A destructor cannot
    // report failure by throwing, and later tests would run as the wrong user, so the program
    // ends.
    if (seteuid(0) != 0 || setegid(group_) != 0 || setgroups(groups.size(), groups.data()) != 0) std::abort();
    // A variable that was unset is removed again, not left empty.
    if (had_data_home_)
        setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(data_folder_, ignored);
}
