// What a file written anew (FileReplacement) is given goes elsewhere while
// one of these stands: "/dev/full" fills as a full disk does, a folder
// cannot be opened and so refuses the new file. The temporary file is made
// beside its target as always, so a test sees what a failure leaves there.
#pragma once

#include "platform/file_replacement.h"

#include <string>
#include <utility>

class ReplacementContentsTo {
public:
    // Every file written anew, or only the one at target (its links
    // followed) when that is not empty.
    explicit ReplacementContentsTo(std::string path, std::string target = std::string())
        : path_(std::move(path)), target_(std::move(target)), saved_path_(replacement_contents_path),
          saved_target_(replacement_contents_target)
    {
        replacement_contents_path = path_.c_str();
        replacement_contents_target = target_.empty() ? nullptr : target_.c_str();
    }
    ~ReplacementContentsTo()
    {
        replacement_contents_path = saved_path_;
        replacement_contents_target = saved_target_;
    }
    ReplacementContentsTo(const ReplacementContentsTo&) = delete;
    ReplacementContentsTo& operator=(const ReplacementContentsTo&) = delete;

private:
    std::string path_;
    std::string target_;
    const char* saved_path_;
    const char* saved_target_;
};
