// The temporary folder of one fuzz target: made under /tmp when the target
// starts, removed with everything in it when the target ends. A target that
// cannot make it stops at once: falling back on a shared folder would let
// its clean-up remove other programs' files.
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
        std::string name = "/tmp/" + prefix + "-XXXXXX";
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

    // Removes everything in the folder; the folder stays.
    void Empty() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::string path_;
};
