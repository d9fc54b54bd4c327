// The folder of the running program, from the executable's real path.
#pragma once

#include <string>

// The folder (no trailing '/') of /proc/self/exe; empty when it cannot be
// read.
std::string ExecutableFolder();
