// A disk that is full while a file is written anew (FileReplacement): while
// one of these stands, every write of a new file's contents fails as on a
// full disk (ENOSPC), from the first byte. The temporary file is made
// beside its target and given its access as always, so a test sees what a
// failure leaves there. The test program's own fdopen(), write() and
// pwrite() stand in for the system's to do it (a stream of the new file
// writes to /dev/full): nothing of the program's knows.
#pragma once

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
