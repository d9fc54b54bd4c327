// A disk that fails a file written anew (FileReplacement). While a
// DiskFullFor stands, every write of a new file's contents fails as on a
// full disk (ENOSPC), from the first byte. The temporary file is made
// beside its target, or in the run's folder for a file written in place,
// and given its access as always, so a test sees what a failure leaves
// there. While a DiskFailsMidway stands, a write into the file itself, on
// the road that writes it in place, fails once partway. The test program's
// own fdopen(), write(), pwrite() and fsync() stand in for the system's to
// do it (a stream of the new file writes to /dev/full): nothing of the
// program's knows. The same stand-ins let a test act at a step of a save,
// as another program would at that moment (AtDiskStep), and see or refuse
// the flushes of folders (FolderFlushes).
#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

class DiskFullFor {
public:
    // Every file written anew, or only the one at target (its links
    // followed) when that is not empty.
    explicit DiskFullFor(const std::string& target = std::string());
    ~DiskFullFor();
    DiskFullFor(const DiskFullFor&) = delete;
    DiskFullFor& operator=(const DiskFullFor&) = delete;
};

// While one stands, every file written anew in folder (its links followed)
// under a temporary file's name (a name, a dot, six letters or digits and a
// "~") finds the disk full from its first byte: a full folder that a save
// keeps the old contents of a file in.
class FolderFullFor {
public:
    explicit FolderFullFor(const std::string& folder);
    ~FolderFullFor();
    FolderFullFor(const FolderFullFor&) = delete;
    FolderFullFor& operator=(const FolderFullFor&) = delete;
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

// While one stands, action runs once, in the thread that writes, at a step
// of the writing of the file or folder at path (the one that stands there
// now, whatever name it is reached by later): once its first flush
// (fsync) to the disk is done (AfterFlush), or before the first write into
// it (BeforeWrite).
class AtDiskStep {
public:
    enum Step { AfterFlush, BeforeWrite };
    AtDiskStep(Step step, const std::string& path, std::function<void()> action);
    ~AtDiskStep();
    AtDiskStep(const AtDiskStep&) = delete;
    AtDiskStep& operator=(const AtDiskStep&) = delete;
};

// The flushes (fsync) of folders while one stands: refused as a file system
// that keeps no such flush refuses them (EINVAL) where refuse is set, and
// each folder asked to be flushed noted (its path).
class FolderFlushes {
public:
    explicit FolderFlushes(bool refuse);
    ~FolderFlushes();
    FolderFlushes(const FolderFlushes&) = delete;
    FolderFlushes& operator=(const FolderFlushes&) = delete;

    std::vector<std::string> Asked() const;
};
