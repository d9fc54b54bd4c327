/*
 * Finds the folder of the running executable by cutting the path behind /proc/self/exe at its last
 * slash.
 */
#include "platform/program_path.h"

#include <unistd.h>

#include <vector>

std::string ExecutableFolder()
{
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        // readlink gives no sign of cutting a path, so a full buffer may hold only part and is
        // doubled.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(n));
            std::size_t cut = path.find_last_of('/');
            if (cut == std::string::npos)
                return std::string();
            return cut == 0 ? std::string("/") : path.substr(0, cut);
        }
        buffer.resize(buffer.size() * 2);
    }
}
