/*
 * Starts a program with posix_spawnp and polls it until it ends or the caller gives up.
 * RunChildProcess opens the files, queues what the child does to its descriptors and folder,
 * spawns it, then alternates a non-blocking wait, the caller's callback and a short sleep.
 * Descriptor and FileActions release their resources on every return path.
 */
#include "platform/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0) close(fd);
    }
};

// Spawn file actions freed however the start ends.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// nanosleep writes the time left back into t, so a signal doesn't lengthen the pause. 1500 ms
// becomes 1 s and 500000000 ns.
void Sleep(int milliseconds)
{
    timespec t{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Retries when a signal interrupts the wait. With WNOHANG, 0 means the child is still running.
int WaitFor(pid_t pid, int* status, int options)
{
    int r;
    do
        r = waitpid(pid, status, options);
    while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace

ChildProcessResult RunChildProcess(const ChildProcessRequest& request, const std::function<bool()>& keep_waiting,
                                   int poll_milliseconds)
{
    // The outcome starts as StartFailed, so the early returns need to set only the error.
    ChildProcessResult result;
    if (request.arguments.empty() || request.arguments[0].empty()) {
        result.error = EINVAL;
        return result;
    }
    // The files are opened here, by their full paths, so that nothing in
    // them passes through a command line.
    Descriptor input, output;
    // Both files are opened before the child changes folder, so relative paths count from the
    // caller's folder.
    input.fd = open(request.input_path.empty() ? "/dev/null" : request.input_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (input.fd < 0) {
        result.error = errno;
        return result;
    }
    output.fd = open(request.output_path.empty() ? "/dev/null" : request.output_path.c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output.fd < 0) {
        result.error = errno;
        return result;
    }

    FileActions files;
    // The copies on 0, 1 and 2 survive the exec although the originals are close-on-exec. They
    // must be queued before descriptors from 3 up are closed. Output and error share one file
    // position, so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&files.actions, input.fd, 0);
    posix_spawn_file_actions_adddup2(&files.actions, output.fd, 1);
    posix_spawn_file_actions_adddup2(&files.actions, output.fd, 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors the program holds without close-on-exec stay behind.
    posix_spawn_file_actions_addclosefrom_np(&files.actions, 3);
#endif
    if (!request.working_folder.empty())
        posix_spawn_file_actions_addchdir_np(&files.actions, request.working_folder.c_str());

    // The pointers refer to the request's own strings, and the list must end with a null.
    std::vector<char*> argv;
    for (const std::string& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report through errno.
    const int started = posix_spawnp(&pid, argv[0], &files.actions, nullptr, argv.data(), environ);
    if (started != 0) {
        result.error = started;
        return result;
    }
    result.process_id = pid;

    int status = 0;
    for (;;) {
        // The exit is checked before the callback, so a child already found finished is not
        // reported as stopped.
        const int r = WaitFor(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0) {
            result.error = errno;
            result.outcome = ChildProcessResult::Outcome::Stopped;
            return result;
        }
        if (keep_waiting && !keep_waiting()) {
            // The child has not been reaped yet, so its process id can't have passed to another
            // process. The blocking wait afterwards keeps it from staying a zombie.
            kill(pid, SIGKILL);
            WaitFor(pid, &status, 0);
            result.outcome = ChildProcessResult::Outcome::Stopped;
            return result;
        }
        Sleep(poll_milliseconds);
    }
    if (WIFEXITED(status)) {
        result.outcome = ChildProcessResult::Outcome::Exited;
        result.exit_code = WEXITSTATUS(status);
    } else {
        // Ended by a signal: there is no exit code, and exit_code stays -1.
        result.outcome = ChildProcessResult::Outcome::Stopped;
    }
    return result;
}
