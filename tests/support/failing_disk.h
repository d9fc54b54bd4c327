// A disk that fails a file written anew (FileReplacement). While a
// DiskFullFor stands, every write of a new file's contents fails as on a
// full disk (ENOSPC), from the first byte. The temporary file is made
// beside its target, or in the run's folder for a file written in place,
// and given its access as always, so a test sees what a failure leaves
// there. While a DiskFailsMidway stands, a write into the file itself, on
// the road that writes it in place, fails once partway. The test program's
// own fdopen(), write() and pwrite() stand in for the system's to do it (a
// stream of the new file writes to /dev/full): nothing of the program's
// knows.
#pragma once

#include <cerrno>
#include <string>

class DiskFullFor {
public:
    // Every file written anew, or only the one at target (its links
    // followed) when that is not empty.
    explicit DiskFullFor(const std::string& target = std::string());
    ~DiskFullFor();
    DiskFullFor(const DiskFullFor&) = delete;
    DiskFullFor& operator=(const DiskFullFor&) = delete;
};

class DiskFailsMidway {
public:
    // The first write into the file at target (the file that stands there
    // now, whatever name it is reached by) that would take it beyond its
    // first room bytes fails with error; the writes after it go through.
    // Error 0: the process is killed there instead (SIGKILL), as a crash or
    // a lost power ends it.
    DiskFailsMidway(const std::string& target, long long room, int error = EIO);
    ~DiskFailsMidway();
    DiskFailsMidway(const DiskFailsMidway&) = delete;
    DiskFailsMidway& operator=(const DiskFailsMidway&) = delete;
};
