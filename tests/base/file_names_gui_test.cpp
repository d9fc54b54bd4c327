// File names that are not UTF-8 in the running program, where the toolkit
// has chosen its file-name conversion.
#include "base/file_names.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

// A name that is not UTF-8 (a byte of an older 8-bit system) still opens:
// the toolkit keeps the byte as a character of its own.
TEST(FileNames, ANameThatIsNoUtf8ComesBackAsItsBytes)
{
    TempDir dir;
    const std::string path = dir.Write("M\xf6" "bel.qnr", "x");
    EXPECT_EQ(ToPath(FromPath(path)), path);
    EXPECT_TRUE(wxFileName::FileExists(FromPath(path)));
    EXPECT_EQ(ToPath(wxString()), "");
}
