#include "support/test_helpers.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

std::map<std::string, int (*)()>& Helpers()
{
    static std::map<std::string, int (*)()> helpers;
    return helpers;
}

}  // namespace

std::string TestProgramPath()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

bool RegisterTestHelper(const char* name, int (*helper)())
{
    Helpers()[name] = helper;
    return true;
}

bool TestHelperRequested() { return std::getenv("QUELTAN_TEST_HELPER") != nullptr; }

bool RunRequestedTestHelper(int& exit_code)
{
    const char* name = std::getenv("QUELTAN_TEST_HELPER");
    if (!name) return false;
    const auto found = Helpers().find(name);
    if (found == Helpers().end()) {
        std::fprintf(stderr, "no test helper named %s\n", name);
        exit_code = 2;
    } else {
        exit_code = found->second();
    }
    return true;
}
