// Helper processes of a test program. A test may start its own program
// again to play a part beside the test (a stand-in server, say): the part
// is registered here under a name, and the test starts /proc/self/exe with
// that name in the environment variable QUELTAN_TEST_HELPER. The main
// function of the test program then runs the part instead of the tests.
// A helper is no test: neither the test list nor ctest sees it.
#pragma once

#include <string>

// The path of the running test program, which a test starts again as a
// helper.
std::string TestProgramPath();

// Registers helper under name (at static initialisation); returns true.
bool RegisterTestHelper(const char* name, int (*helper)());

// True when the program is started as a helper (QUELTAN_TEST_HELPER is
// set). Decided before the test framework starts: a helper builds no test
// list, whose making may read files that the helper's user cannot reach (a
// checkout in a folder closed to others).
bool TestHelperRequested();

// Runs the helper that QUELTAN_TEST_HELPER names and sets exit_code to
// its result (2 when no helper has that name). False when the variable is
// not set: the program runs its tests.
bool RunRequestedTestHelper(int& exit_code);
