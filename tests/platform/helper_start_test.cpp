// The helper start of the test programs without a display.
#include "support/helper_start_check.h"

namespace helper_start {

TEST_P(HelperStart, ComesBeforeTheTestListsAreBuilt) { ExpectHelperStarts(true); }

INSTANTIATE_TEST_SUITE_P(OfItsProgram, HelperStart, ::testing::ValuesIn(ListedFiles()));

}  // namespace helper_start
