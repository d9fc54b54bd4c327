#include "support/test_helpers.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

std::map<std::string, int (*)()>& Helpers()
{
    static std::map<std::string, int (*)()> helpers;
    return helpers;
}

}  // namespace

bool RegisterTestHelper(const char* name, int (*helper)())
{
    Helpers()[name] = helper;
    return true;
}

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
