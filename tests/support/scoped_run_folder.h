// A test's own run folder in place of the process's private folder, given
// back when the test ends: the test sees which files a command leaves there.
#pragma once

#include "platform/run_folder.h"
#include "support/test_paths.h"

#include <string>

class ScopedRunFolder {
public:
    ScopedRunFolder() { SetRunFolderForTests(dir_.path()); }
    ~ScopedRunFolder() { SetRunFolderForTests(""); }
    ScopedRunFolder(const ScopedRunFolder&) = delete;
    ScopedRunFolder& operator=(const ScopedRunFolder&) = delete;

    const std::string& path() const { return dir_.path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }

private:
    TempDir dir_;
};
