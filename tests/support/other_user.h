// The permission cases of a test: what a user who is not root meets. As
// root every access check passes, so a test run as root starts the program
// or helper that meets them as the user "nobody" (setpriv), from a copy in
// a folder of its own that nobody may enter; a test run by another user
// starts it as that user. A test that needs no process of its own acts as
// that user for a while (ActingAsUser).
#pragma once

#include <map>
#include <string>
#include <vector>

class UnprivilegedRun {
public:
    // program: the path of the program to run (copied when the test runs
    // as root).
    explicit UnprivilegedRun(const std::string& program);
    ~UnprivilegedRun();
    UnprivilegedRun(const UnprivilegedRun&) = delete;
    UnprivilegedRun& operator=(const UnprivilegedRun&) = delete;

    // True when the test runs as root (and the program as nobody).
    bool AsRoot() const { return as_root_; }
    // The command line that runs the program with arguments as the user.
    std::vector<std::string> Command(const std::vector<std::string>& arguments = {}) const;
    // Makes path the user's own (nothing when the test is that user).
    void GiveToUser(const std::string& path) const;
    // A folder of the user's own, mode 0700, made for the run (its home or
    // TMPDIR, say), inside the run's folder.
    std::string OwnFolder(const std::string& name) const;
    // Runs the program with arguments and the test's environment changed
    // by environment; its standard output and error, and exit_status the
    // wait status.
    std::string Run(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                    int& exit_status) const;

private:
    bool as_root_ = false;
    std::string folder_;    // the run's folder, which the user may enter
    std::string program_;
};

// The test process itself as the user for the life of the object: as root,
// it takes nobody's effective ids (every thread), after giving nobody the
// files and folders of give (their contents too; what is nobody's already
// is not touched), with a data folder of nobody's own (XDG_DATA_HOME, where
// a save in place keeps old contents); a test run by another
// user stays that user.
class ActingAsUser {
public:
    explicit ActingAsUser(const std::vector<std::string>& give = {});
    ~ActingAsUser();
    ActingAsUser(const ActingAsUser&) = delete;
    ActingAsUser& operator=(const ActingAsUser&) = delete;

private:
    bool as_root_ = false;
    unsigned group_ = 0;
    std::vector<unsigned> groups_;
    std::string data_folder_;
    bool had_data_home_ = false;
    std::string data_home_;
};
