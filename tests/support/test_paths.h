// Paths for tests: the source tree, the built program folder, and
// temporary folders that are removed when the test ends.
#pragma once

#include <string>
#include <vector>

std::string SourcePath(const std::string& relative);   // under the repository
std::string ProgramDir();                              // build/bin, with data beside it

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to name and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

std::string ReadWholeFile(const std::string& path);

// Waits until the file system's clock (coarser than its nanoseconds) has
// stepped past the change time of the file at path: a change of the file
// from then on (its mode, its names, its bytes) gives it another.
void WaitPastChangeTime(const std::string& path);

// Writes bytes over the file at path in place (the same file, truncated and
// written anew, as another program's "> path" does) and gives it back its
// time of writing, as touch -r and rsync -t do: only its change time and
// its bytes differ from before.
void RewriteKeepingTimes(const std::string& path, const std::string& bytes);

// A file that tests running at once may each write (a screenshot, a page
// rendered into build/screenshots: a test alone and in its program's whole
// run) is written under the name OwnTwin gives, this process's own beside
// it with the same extension, and then put at its name at once
// (PutInPlace): no test reads a file that another is writing.
std::string OwnTwin(const std::string& path);
// Renames twin to path; false when that fails (twin is then removed).
bool PutInPlace(const std::string& twin, const std::string& path);

// The names of what stands in folder (files, folders, links), sorted.
std::vector<std::string> NamesIn(const std::string& folder);

// The files this process holds open.
int OpenFileDescriptorCount();
