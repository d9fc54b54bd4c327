// The temporary folder of one input of a fuzz target: made under TMPDIR
// (else /tmp) when the input is taken, removed with everything in it when
// the input is done. A folder made for each input, not one for the whole
// run, is what leaves nothing behind: libFuzzer may end a run without
// destroying the statics. A target that cannot make it stops at once:
// falling back on a shared folder would let its clean-up remove other
// programs' files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <stdlib.h>

class FuzzFolder {
public:
    // prefix: the folder's name before its random part ("queltan-fuzz-sym").
    explicit FuzzFolder(const std::string& prefix)
    {
        const char* tmpdir = std::getenv("TMPDIR");
        std::string name = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/" + prefix + "-XXXXXX";
        if (!mkdtemp(name.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = name;
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const std::string& path() const { return path_; }

    // Writes bytes as the file name in the folder; returns its path.
    std::string Write(const std::string& name, const std::uint8_t* data, std::size_t size) const
    {
        const std::string file = path_ + "/" + name;
        if (FILE* out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(data, 1, size, out);
            std::fclose(out);
        }
        return file;
    }

private:
    std::string path_;
};
