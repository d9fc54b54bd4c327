/*
 * Gives tests their folders and controls what a file's status shows them. Status reads go through
 * StatusOrThrow, so a missing file throws instead of yielding zero times. A file shared by tests
 * running at once takes two steps: the caller writes it under the name from OwnTwin, then hands
 * both names to PutInPlace.
 */
#include "support/test_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

std::string SourcePath(const std::string& relative) { return std::string(QUELTAN_SOURCE_DIR) + "/" + relative; }

std::string ProgramDir() { return QUELTAN_BIN_DIR; }

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "queltan-test-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in pattern itself, so the buffer must be
    // writable and is stored only after the call.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // With ec a failed removal is reported there and not thrown; an exception leaving a destructor
    // would end the program.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const
{
    std::string p = File(name);
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return p;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

struct stat StatusOrThrow(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot look at " + path);
    return status;
}

} // namespace

void WaitPastChangeTime(const std::string& path)
{
    const struct timespec before = StatusOrThrow(path).st_ctim;
    // The probe stands beside path, so both files take their times from the same file system.
    const std::string probe = path + ".clock";
    for (int wait = 0; wait < 10000; ++wait) {
        // The temporary stream closes at the end of this statement, so the bytes have reached the
        // file before its status is read.
        std::ofstream(probe) << wait;
        const struct timespec now = StatusOrThrow(probe).st_ctim;
        if (now.tv_sec != before.tv_sec || now.tv_nsec != before.tv_nsec)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::filesystem::remove(probe);
}

void RewriteKeepingTimes(const std::string& path, const std::string& bytes)
{
    // Taken before the open below, whose truncation already changes the time of writing.
    const struct stat before = StatusOrThrow(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0)
        ::close(fd);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    if (!written || ::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot write " + path + " anew");
}

std::string OwnTwin(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: for process 123, out.d/page becomes
    // out.d/page.partial-123, while out/page.png becomes out/page.partial-123.png.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = path.size();
    return path.substr(0, dot) + ".partial-" + std::to_string(getpid()) + path.substr(dot);
}

bool PutInPlace(const std::string& twin, const std::string& path)
{
    // rename replaces an existing file in one step, but only within one file system, which a twin
    // beside path ensures.
    if (std::rename(twin.c_str(), path.c_str()) == 0)
        return true;
    std::remove(twin.c_str());
    return false;
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int OpenFileDescriptorCount()
{
    int n = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        // Counts "." and ".." and the descriptor opendir itself holds too; this constant surplus
        // cancels when two counts are compared.
        while (readdir(dir))
            ++n;
        closedir(dir);
    }
    return n;
}
