// Faces the settings name from other systems stand in as installed faces of
// their kind: fixed pitch for Courier, serif for Times New Roman, sans for
// Arial. The oracle is fontconfig's own choice for the requested name
// (fc-match, whose rules put metric-compatible faces first): the stand-in
// must have its text widths. Metafiles name the face that was asked for.
#include "platform/installed_faces.h"
#include "platform/metafile_dc.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/fontenum.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <ostream>

namespace {

// fontconfig's family for a requested name, read from fc-match.
std::string FontconfigFamily(const std::string& requested)
{
    const std::string command = "fc-match -f '%{family[0]}' '" + requested + "' 2>/dev/null";
    std::string family;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            family += buffer;
        pclose(pipe);
    }
    return family;
}

wxFont FontOfFace(const wxString& face)
{
    wxFont font{wxFontInfo(20)};
    EXPECT_TRUE(font.SetFaceName(face)) << face;
    return font;
}

int TextWidth(const wxFont& font, const wxString& text)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetTextExtent(text).GetWidth();
}

struct FaceCase {
    const char* name;        // test name
    const char* requested;   // a face of another system
    bool fixed_pitch;
};
// Case names in the test list, not byte dumps.
inline void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class StandInFace : public ::testing::TestWithParam<FaceCase> {};

TEST_P(StandInFace, IsInstalledOfItsKindWithTheWidthsOfFontconfigsChoice)
{
    const FaceCase& c = GetParam();
    ASSERT_FALSE(wxFontEnumerator::IsValidFacename(c.requested)) << "the system has " << c.requested;
    const wxString face = InstalledFaceName(c.requested);
    ASSERT_FALSE(face.empty());
    EXPECT_TRUE(wxFontEnumerator::IsValidFacename(face)) << face;

    wxFont font{wxFontInfo(20)};
    SetInstalledFace(font, c.requested);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetFaceName(), face);
    EXPECT_EQ(font.IsFixedWidth(), c.fixed_pitch) << face;
    const int narrow = TextWidth(font, "iiii");
    const int wide = TextWidth(font, "MMMM");
    if (c.fixed_pitch)
        EXPECT_EQ(narrow, wide) << face;
    else
        EXPECT_LT(narrow, wide) << face;

    const std::string oracle = FontconfigFamily(c.requested);
    ASSERT_FALSE(oracle.empty()) << "fc-match gave nothing for " << c.requested;
    const wxString sample = "Hamburgefonstiv 0123456789";
    const int ours = TextWidth(font, sample);
    const int theirs = TextWidth(FontOfFace(wxString::FromUTF8(oracle)), sample);
    EXPECT_NEAR(ours, theirs, 0.03 * theirs) << face << " against " << oracle;
}

INSTANTIATE_TEST_SUITE_P(
    FacesOfOtherSystems, StandInFace,
    ::testing::Values(FaceCase{"Courier", "Courier", true}, FaceCase{"CourierNew", "Courier New", true},
                      FaceCase{"Consolas", "Consolas", true},
                      FaceCase{"TimesNewRoman", "Times New Roman", false}, FaceCase{"Times", "Times", false},
                      FaceCase{"Arial", "Arial", false}, FaceCase{"Helvetica", "Helvetica", false}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

TEST(InstalledFaces, AnInstalledFaceIsItselfAndNothingIsNothing)
{
    const wxArrayString installed = wxFontEnumerator::GetFacenames();
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(InstalledFaceName(installed[0]), installed[0]);
    EXPECT_EQ(InstalledFaceName(""), "");

    wxFont font{wxFontInfo(11).FaceName(installed[0])};
    SetInstalledFace(font, "");
    EXPECT_EQ(font.GetFaceName(), installed[0]);
}

TEST(InstalledFaces, OnlyAStandInForCourierHasASmallestSize)
{
    ASSERT_FALSE(wxFontEnumerator::IsValidFacename("Courier"));
    EXPECT_EQ(SmallestPointSize("Courier"), 10);
    EXPECT_EQ(SmallestPointSize("courier"), 10);
    EXPECT_EQ(SmallestPointSize("Courier New"), 0);
    EXPECT_EQ(SmallestPointSize("Times New Roman"), 0);
    EXPECT_EQ(SmallestPointSize(""), 0);
}

TEST(InstalledFaces, AStandInGivesBackTheFaceItWasAskedForUntilItIsAskedForItself)
{
    const wxString serif = InstalledFaceName("Times New Roman");
    EXPECT_EQ(RequestedFaceName(serif), "Times New Roman");
    EXPECT_EQ(RequestedFaceName("Queltan No Such Face"), "Queltan No Such Face");
    EXPECT_EQ(InstalledFaceName(serif), serif);
    EXPECT_EQ(RequestedFaceName(serif), serif);
}

TEST(InstalledFaces, AMetafileNamesTheFaceThePictureAskedFor)
{
    MetafileDC dc(MetafileFormat::kWindows, 200, 100, 96.0);
    wxFont font{wxFontInfo(12)};
    SetInstalledFace(font, "Times New Roman");
    dc.SetFont(font);
    dc.DrawText("Raman", 10, 10);
    const std::vector<unsigned char> bytes = dc.Recorder().StandardBytes();
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Times New Roman"), std::string::npos);
    EXPECT_EQ(text.find(font.GetFaceName().ToStdString()), std::string::npos) << font.GetFaceName();
}

}  // namespace
