// Faces the settings name from other systems stand in as installed faces of
// their kind: fixed pitch for Courier, serif for Times New Roman, sans for
// Arial. The oracle is fontconfig's own choice for the requested name
// (fc-match, whose rules put metric-compatible faces first): the stand-in
// must have its text widths. Metafiles name the face each font was made
// for, read back from their font records.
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
#include <ostream>
#include <string>
#include <vector>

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

// The faces of the font records of a standard metafile, in order: each
// record (after the 18-byte header) is its size in 16-bit words, its
// function, its parameters; a font record (0x02FB) holds an 18-byte LOGFONT
// head and then the face, up to 32 bytes ending in a NUL.
std::vector<std::string> FontRecordFaces(const std::vector<unsigned char>& bytes)
{
    constexpr unsigned kCreateFont = 0x02FB;
    std::vector<std::string> faces;
    std::size_t at = 18;
    while (at + 6 <= bytes.size()) {
        const std::size_t words = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                  static_cast<std::size_t>(bytes[at + 3]) << 24;
        const unsigned function = bytes[at + 4] | bytes[at + 5] << 8;
        if (words < 3 || at + 2 * words > bytes.size())
            break;
        if (function == kCreateFont) {
            std::string face;
            for (std::size_t k = at + 6 + 18; k < at + 6 + 18 + 32 && bytes[k] != 0; ++k)
                face += static_cast<char>(bytes[k]);
            faces.push_back(face);
        }
        at += 2 * words;
    }
    return faces;
}

// The face records of a metafile with a word drawn in each font in turn.
std::vector<std::string> FacesDrawn(const std::vector<const wxFont*>& fonts)
{
    MetafileDC dc(MetafileFormat::kWindows, 200, 100, 96.0);
    for (const wxFont* font : fonts) {
        dc.SetFont(*font);
        dc.DrawText("Raman", 10, 10);
    }
    return FontRecordFaces(dc.Recorder().StandardBytes());
}

// Two fonts made one after the other, each for its face (nullptr: the
// installed face that stands in for Times New Roman and for Times).
struct TwoFontsCase {
    const char* name;
    const char* first;
    const char* second;
};
inline void PrintTo(const TwoFontsCase& c, std::ostream* os) { *os << c.name; }

class MetafileFace : public ::testing::TestWithParam<TwoFontsCase> {};

TEST_P(MetafileFace, IsTheFaceEachFontWasMadeForWhateverWasMadeLater)
{
    const TwoFontsCase& c = GetParam();
    const wxString serif = InstalledFaceName("Times New Roman");
    // One stand-in for both names, so only the font can tell them apart.
    ASSERT_FALSE(wxFontEnumerator::IsValidFacename("Times New Roman"));
    ASSERT_FALSE(wxFontEnumerator::IsValidFacename("Times"));
    ASSERT_EQ(InstalledFaceName("Times"), serif);
    const wxString first = c.first ? wxString(c.first) : serif;
    const wxString second = c.second ? wxString(c.second) : serif;
    const FaceFont made_first(wxFont(wxFontInfo(12)), first);
    const FaceFont made_second(wxFont(wxFontInfo(12)), second);
    EXPECT_EQ(made_first.GetFaceName(), serif);
    EXPECT_EQ(made_second.GetFaceName(), serif);
    EXPECT_EQ(FacesDrawn({&made_first, &made_second, &made_first}),
              (std::vector<std::string>{first.ToStdString(), second.ToStdString(), first.ToStdString()}));
}

INSTANTIATE_TEST_SUITE_P(FontsMadeInTurn, MetafileFace,
                         ::testing::Values(TwoFontsCase{"TimesNewRomanThenTimes", "Times New Roman", "Times"},
                                           TwoFontsCase{"TimesThenTimesNewRoman", "Times", "Times New Roman"},
                                           TwoFontsCase{"TimesNewRomanThenItsStandIn", "Times New Roman", nullptr},
                                           TwoFontsCase{"TheStandInThenTimesNewRoman", nullptr, "Times New Roman"}),
                         [](const ::testing::TestParamInfo<TwoFontsCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(InstalledFaces, AFontKeepsTheFaceItWasMadeForThroughCopiesAndResizing)
{
    const wxString serif = InstalledFaceName("Times New Roman");
    ASSERT_NE(serif, "Times New Roman");
    const FaceFont made(wxFont(wxFontInfo(12)), "Times New Roman");
    FaceFont copy = made;
    copy.SetPointSize(30);
    // A font of an installed face, made as any other font, names that face.
    const wxFont plain{wxFontInfo(12).FaceName(serif)};
    // A plain font copied from one made for a face has only the face drawn.
    const wxFont sliced = made;
    // Given another face, a font names the face it has.
    FaceFont changed(wxFont(wxFontInfo(12)), "Times New Roman");
    const wxString sans = InstalledFaceName("Arial");
    ASSERT_NE(sans, serif);
    ASSERT_TRUE(changed.SetFaceName(sans));
    EXPECT_EQ(RequestedFaceName(made), "Times New Roman");
    EXPECT_EQ(RequestedFaceName(copy), "Times New Roman");
    EXPECT_EQ(RequestedFaceName(plain), serif);
    EXPECT_EQ(RequestedFaceName(sliced), serif);
    EXPECT_EQ(RequestedFaceName(changed), sans);
    EXPECT_EQ(RequestedFaceName(wxFont()), "");
    EXPECT_EQ(FacesDrawn({&copy, &plain, &changed}),
              (std::vector<std::string>{"Times New Roman", serif.ToStdString(), sans.ToStdString()}));
}

}  // namespace
