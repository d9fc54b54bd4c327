// Starting an outside program and waiting for it: the program is found on
// PATH and started with an argument vector (never through a shell), in a
// working folder of its own, with its standard input and output on files;
// the caller's own working folder never changes. While it runs the caller
// is polled, and may end it.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ChildProcessRequest {
    std::vector<std::string> arguments;   // arguments[0] is the program, looked up on PATH
    std::string working_folder;           // empty: the caller's
    std::string input_path;               // standard input; empty: /dev/null
    std::string output_path;              // standard output and error; empty: /dev/null
};

struct ChildProcessResult {
    enum class Outcome {
        Exited,        // ended by itself; exit_code holds its code
        StartFailed,   // could not be started (not found, input or output not opened)
        Stopped,       // ended by the caller's poll, or by a signal
    };
    Outcome outcome = Outcome::StartFailed;
    int exit_code = -1;
    int error = 0;       // errno of a failed start
    long process_id = 0; // of the child, once started
};

// Starts the program and waits until it ends. keep_waiting (when set) is
// called every poll_milliseconds while the child runs; when it returns false
// the child is killed by its process id and reaped. True only when the child
// ran and exited with code 0.
ChildProcessResult RunChildProcess(const ChildProcessRequest& request, const std::function<bool()>& keep_waiting,
                                   int poll_milliseconds = 20);

inline bool Succeeded(const ChildProcessResult& r)
{
    return r.outcome == ChildProcessResult::Outcome::Exited && r.exit_code == 0;
}
