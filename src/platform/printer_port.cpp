#include "platform/printer_port.h"

#include "platform/system_reason.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool IsDefaultPort(const std::string& port)
{
    if (port.empty())
        return true;
    std::string upper = port;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "LPT1";
}

// A printer named by a file name: a device, or a named pipe.
bool PrinterKind(const struct stat& status)
{
    return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode);
}

std::string NotAPrinter(const std::string& port)
{
    return port + " is not a printer: a printer port names a device or a named pipe";
}

} // namespace

std::vector<std::string> SpoolerArguments(const std::string& port)
{
    if (!port.empty() && port[0] == '/')
        return {};
    if (IsDefaultPort(port))
        return {"lp"};
    return {"lp", "-d", port};
}

PrinterPort::~PrinterPort()
{
    if (IsOpen())
        Abandon();
}

bool PrinterPort::Open(const std::string& port)
{
    if (IsOpen())
        Abandon();
    failure_.clear();
    words_.clear();
    const std::vector<std::string> arguments = SpoolerArguments(port);
    if (arguments.empty()) {
        // An existing device (or a pipe to a printing program), never a
        // file: the page would be written over the file's first bytes and
        // leave the rest. A file is the EPS output's, with its own chooser.
        struct stat status {};
        if (::stat(port.c_str(), &status) == 0 && !PrinterKind(status)) {
            failure_ = NotAPrinter(port);
            return false;
        }
        const int fd = ::open(port.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            failure_ = WithSystemReason(port, errno);
            return false;
        }
        // What was opened is what is written to, whatever stood there when
        // it was looked at.
        if (::fstat(fd, &status) != 0 || !PrinterKind(status)) {
            failure_ = NotAPrinter(port);
            ::close(fd);
            return false;
        }
        stream_ = fdopen(fd, "wb");
        if (!stream_) {
            failure_ = WithSystemReason(port, errno);
            ::close(fd);
            return false;
        }
        return true;
    }

    const std::string command = "the print command '" + arguments[0] + "'";
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = WithSystemReason(command + " could not be started", errno);
        return false;
    }
    // Without a file for its words the spooler still prints; they go to
    // the program's own error output then.
    words_fd_ = memfd_create("spooler-words", MFD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    if (words_fd_ >= 0)
        posix_spawn_file_actions_adddup2(&actions, words_fd_, STDERR_FILENO);
    std::vector<char*> argv;
    std::vector<std::string> words = arguments;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (failed != 0) {
        ::close(ends[1]);
        CloseWords();
        // A machine without a print system lacks the command altogether.
        failure_ = failed == ENOENT ? command + " was not found (install the Debian package cups-client)"
                                    : WithSystemReason(command + " could not be started", failed);
        return false;
    }
    stream_ = fdopen(ends[1], "wb");
    if (!stream_) {
        failure_ = WithSystemReason(command + " could not be started", errno);
        ::close(ends[1]);
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        CloseWords();
        return false;
    }
    spooler_ = child;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_pipe_action_);
    return true;
}

int PrinterPort::Close() { return Finish(false); }

int PrinterPort::Abandon() { return Finish(true); }

void PrinterPort::CloseWords()
{
    if (words_fd_ < 0)
        return;
    char buffer[4096];
    words_.clear();
    ssize_t got;
    off_t at = 0;
    // The first lines are the reason; a spooler that writes pages of it is
    // cut.
    while (words_.size() < 2000 && (got = ::pread(words_fd_, buffer, sizeof buffer, at)) > 0) {
        words_.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    while (!words_.empty() && (words_.back() == '\n' || words_.back() == '\r' || words_.back() == ' '))
        words_.pop_back();
    ::close(words_fd_);
    words_fd_ = -1;
}

int PrinterPort::Finish(bool abandon)
{
    if (!stream_)
        return -1;
    if (abandon && spooler_ > 0) {
        // A spooler that stopped reading (a write failed on its pipe) ends
        // by itself with its own status; one still reading is stopped
        // before it sees the end of the page. The pipe stays open till then.
        int status = 0;
        for (int wait = 0; wait < 40; ++wait) {
            const pid_t ended = ::waitpid(spooler_, &status, WNOHANG);
            if (ended == spooler_) {
                std::fclose(stream_);
                stream_ = nullptr;
                spooler_ = -1;
                sigaction(SIGPIPE, &previous_pipe_action_, nullptr);
                CloseWords();
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (ended < 0 && errno != EINTR)
                break;
            ::usleep(50000);
        }
        ::kill(spooler_, SIGTERM);
    }
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (spooler_ <= 0)
        return closed ? 0 : -1;
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(spooler_, &status, 0);
    } while (waited < 0 && errno == EINTR);
    spooler_ = -1;
    sigaction(SIGPIPE, &previous_pipe_action_, nullptr);
    CloseWords();
    if (waited < 0 || !WIFEXITED(status))
        return -1;
    if (WEXITSTATUS(status) != 0)
        return WEXITSTATUS(status);
    return closed ? 0 : -1;
}
