// A test's own run folder in place of the process's private folder, given
// back when the test ends: the test sees which files a command leaves there.
#pragma once

#include "platform/run_folder.h"
#include "support/test_paths.h"

#include <string>

class ScopedRunFolder {
public:
    ScopedRunFolder() : path_(dir_.path()) { SetRunFolderForTests(path_); }
    // folder, which need not exist (or be a folder), in place of the run's.
    explicit ScopedRunFolder(const std::string& folder) : path_(folder) { SetRunFolderForTests(path_); }
    ~ScopedRunFolder() { SetRunFolderForTests(""); }
    ScopedRunFolder(const ScopedRunFolder&) = delete;
    ScopedRunFolder& operator=(const ScopedRunFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    TempDir dir_;
    std::string path_;
};
