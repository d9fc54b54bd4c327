// The import dispatcher's stand-ins until the readers are written.
#include "import/import_dispatch.h"

#include <gtest/gtest.h>

TEST(ImportDispatch, MotionFilesAreNotReadYet) { EXPECT_FALSE(ImportMotionFile(true, false)); }
