// Entry point of the tests that need no display: wxBase is initialised so
// that strings, files and configuration work as in the program. Started as
// a helper process (support/test_helpers.h), the program runs that helper.
#include "support/test_helpers.h"

#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    // A helper part starts no test framework: registering the tests
    // builds their lists, which may read what the helper's user cannot.
    if (!TestHelperRequested()) ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    int helper_exit = 0;
    if (RunRequestedTestHelper(helper_exit))
        return helper_exit;
    return RUN_ALL_TESTS();
}
