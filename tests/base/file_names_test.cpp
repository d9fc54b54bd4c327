// File names between the program's bytes and the toolkit's strings: every
// name the system can hold goes to the toolkit and back unchanged, and the
// toolkit finds the file by it; texts shown to the user read file names as
// UTF-8 and the rest as 8-bit text.
#include "base/file_names.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <fstream>
#include <string>

namespace {

struct NameCase {
    const char* name;
    std::string file;        // the file's name as the system holds it
    std::wstring shown;      // as the toolkit shows it
};

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, GoToTheToolkitAndBackUnchangedAndFindTheFile)
{
    const NameCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.Write(c.file, "x");
    const wxString shown = FromPath(path);
    EXPECT_EQ(shown, FromPath(dir.path()) + "/" + wxString(c.shown));
    EXPECT_EQ(ToPath(shown), path);
    EXPECT_TRUE(wxFileName::FileExists(shown));
    // The toolkit's own listing names it so.
    wxDir listing(FromPath(dir.path()));
    wxString found;
    ASSERT_TRUE(listing.GetFirst(&found));
    EXPECT_EQ(found, wxString(c.shown));
    EXPECT_EQ(ToPath(found), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNames,
    ::testing::Values(NameCase{"Ascii", "water.qnr", L"water.qnr"},
                      NameCase{"Umlauts", "w\xc3\xa4sser.qnr", L"w\u00e4sser.qnr"},
                      NameCase{"Chinese", "\xe6\x95\xb0\xe6\x8d\xae.qnr", L"\u6570\u636e.qnr"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(ShownText, FileNamesReadAsUtf8AndOtherTextAs8Bit)
{
    EXPECT_EQ(FromShownBytes("File open failed: /home/u/M\xc3\xb6" "bel/w\xc3\xa4sser.qnr"),
              wxString(L"File open failed: /home/u/M\u00f6bel/w\u00e4sser.qnr"));
    // A title of a data file in an 8-bit code: one character per byte.
    EXPECT_EQ(FromShownBytes("Wasser \xb0" "C"), wxString(L"Wasser \u00b0C"));
    EXPECT_EQ(FromShownBytes(""), wxString());
}

} // namespace
