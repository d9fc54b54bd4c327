// What the benchmarks measure of a process: times, the resident memory
// and its peak, and figures taken in a child process of their own (so that
// its peak holds only what it measured).
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

inline double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// A figure of /proc/self/status in MB ("VmHWM:" the peak resident memory
// since the last reset, "VmRSS:" the resident memory now).
inline double StatusMegabytes(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    double kb = 0.0;
    const std::size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, length) == 0) kb = std::atof(line + length);
    std::fclose(f);
    return kb / 1024.0;
}

// The peak resident memory since the last reset, in MB.
inline double PeakMegabytes() { return StatusMegabytes("VmHWM:"); }

// The peak from now on is measured from the memory held now.
inline void ResetPeak()
{
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return;
    std::fputs("5", f);
    std::fclose(f);
}

// Runs measure(fd) in a child process, which writes its Figures (a plain
// record with an int ok) to fd and ends itself with _exit; the figures it
// wrote, true when it wrote them whole and ok.
template <class Figures, class Measure>
bool FiguresFromChild(Figures& f, Measure measure)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        measure(pipe_ends[1]);
        _exit(3);
    }
    ::close(pipe_ends[1]);
    const bool read = child > 0 && ::read(pipe_ends[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::close(pipe_ends[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return read && f.ok;
}

}  // namespace bench
