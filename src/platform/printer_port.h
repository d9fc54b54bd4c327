// The printer that PostScript goes to straight, named by a port: "LPT1"
// (the name of the first printer port where the program comes from) stands
// for the print spooler's default queue, a name beginning with "/" is a
// device file, and any other word is a queue of the spooler. The spooler is
// "lp", started with an argument vector (no shell), reading the page from
// its standard input.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

// The spooler's argument vector for port ("lp", or "lp -d NAME"); empty
// for a device file.
std::vector<std::string> SpoolerArguments(const std::string& port);

class PrinterPort {
public:
    PrinterPort() = default;
    ~PrinterPort();
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    // Starts the spooler with its standard input on a pipe, or opens the
    // device file for writing (it must exist, and be a device or a named
    // pipe: a plain file or a folder is refused). False, with nothing open,
    // when the spooler cannot be started or the file not opened; Failure()
    // then says why.
    bool Open(const std::string& port);
    // Why the last Open failed, in words for the user: "the print command
    // 'lp' was not found (install the Debian package cups-client)", or the
    // device and the system's reason. Empty after an Open that worked.
    const std::string& Failure() const { return failure_; }
    bool IsOpen() const { return stream_ != nullptr; }
    // The stream of the page (the pipe or the device file).
    FILE* Stream() const { return stream_; }
    // Closes the stream and waits for the spooler: 0 when everything was
    // written and the spooler ended well, otherwise the spooler's exit
    // status, or -1 (the close failed or the spooler ended on a signal).
    int Close();
    // Stops the spooler before it has the end of the page, so that nothing
    // is printed, and closes; the spooler's exit status as Close gives it
    // (a spooler that had already ended keeps its own status).
    int Abandon();
    // What the spooler wrote to its error output by the time it ended (its
    // reason for refusing a page: "lp: Error - No default destination."),
    // without the last line end; empty for a device file and while it runs.
    const std::string& SpoolerWords() const { return words_; }

private:
    int Finish(bool abandon);
    // Reads the spooler's words and closes their file.
    void CloseWords();

    FILE* stream_ = nullptr;
    pid_t spooler_ = -1;
    // The spooler's error output: a file in memory, read when it has ended
    // (a pipe could fill up while the page is being written).
    int words_fd_ = -1;
    std::string words_;
    std::string failure_;
    // While the spooler's pipe is open, a spooler that ends early makes the
    // next write fail instead of ending the program.
    struct sigaction previous_pipe_action_ {};
};
