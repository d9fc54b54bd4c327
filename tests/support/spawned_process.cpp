#include "support/spawned_process.h"

#include "support/wait_for.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

SpawnedProcess::SpawnedProcess(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment, const std::string& output_path)
{
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    for (const auto& [name, value] : environment) {
        if (value.empty())
            variables.erase(name);
        else
            variables[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = output_path.empty() ? "/dev/null" : output_path;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) sigaddset(&defaults, s);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

SpawnedProcess::~SpawnedProcess()
{
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        WaitForEnd(10000);
    }
}

void SpawnedProcess::Signal(int signal_number) const
{
    if (pid_ > 0 && !ended_) kill(pid_, signal_number);
}

bool SpawnedProcess::WaitForEnd(int milliseconds)
{
    if (pid_ <= 0) return true;
    return WaitFor(
        [this] {
            if (ended_) return true;
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                ended_ = true;
                status_ = status;
            }
            return ended_;
        },
        milliseconds);
}

std::string SpawnedProcess::HowItEnded() const
{
    if (!ended_) return "still running";
    if (WIFEXITED(status_)) return "exited with " + std::to_string(WEXITSTATUS(status_));
    if (WIFSIGNALED(status_)) return "ended by signal " + std::to_string(WTERMSIG(status_));
    return "status " + std::to_string(status_);
}

PrivateXServer::PrivateXServer()
{
    int ends[2];
    if (pipe(ends) != 0) return;
    // -noreset: a server that resets as its last client leaves (a test's
    // xdotool, before the program has connected) refuses the next one for
    // a moment. -r: a key typed by a test's xdotool that a busy machine
    // holds down for a moment is typed once, not repeated into whatever
    // window comes up meanwhile.
    server_ = std::make_unique<SpawnedProcess>(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp", "-noreset", "-r"},
        std::map<std::string, std::string>{});
    close(ends[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    char c;
    while (read(ends[0], &c, 1) == 1 && c != '\n') number += c;
    close(ends[0]);
    if (!number.empty()) display_ = ":" + number;
}

PrivateXServer::~PrivateXServer() { TakeAway(); }

namespace {

// True when a server answers on the Unix socket at path.
bool Answers(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

}  // namespace

void PrivateXServer::TakeAway()
{
    if (!server_ || server_->Ended()) return;
    // Ended as a session's end ends it, the server closes its clients'
    // connections and removes its own socket.
    server_->Signal(SIGTERM);
    if (server_->WaitForEnd(10000)) return;
    server_->Signal(SIGKILL);
    server_->WaitForEnd(10000);
    // A killed server leaves its socket: removed unless another server has
    // taken the display since.
    if (display_.empty()) return;
    const std::string socket_path = "/tmp/.X11-unix/X" + display_.substr(1);
    if (!Answers(socket_path)) std::remove(socket_path.c_str());
}

namespace {

// What a shell command prints on its standard output, whole.
std::string Printed(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

}  // namespace

std::string OutputOn(const std::string& display, const std::string& command)
{
    std::string output = Printed("DISPLAY=" + display + " " + command);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

std::string XdotoolSearch(const std::string& arguments, const std::string& display)
{
    const std::string command =
        (display.empty() ? std::string() : "DISPLAY=" + display + " ") + "xdotool search " + arguments + " 2>&1";
    std::string said;
    for (int tries = 0; tries < 100; ++tries) {
        said = Printed(command);
        if (said.find("X Error of failed request") == std::string::npos) break;
    }
    return said;
}

std::vector<std::string> FindWindows(const std::string& criteria, const std::string& display)
{
    std::vector<std::string> ids;
    std::istringstream lines(XdotoolSearch(criteria, display));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) ids.push_back(line);
    return ids;
}
