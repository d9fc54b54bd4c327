// The helper start of the test programs under the X server, whose helper
// opens the test's display.
#include "support/helper_start_check.h"

namespace helper_start {

TEST_P(HelperStart, ComesBeforeTheTestListsAreBuilt) { ExpectHelperStarts(false); }

INSTANTIATE_TEST_SUITE_P(OfItsProgram, HelperStart, ::testing::ValuesIn(ListedFiles()));

}  // namespace helper_start
