// The built-in pictures: their sizes and colours, and nothing for a kind
// that does not exist.
#include "editors/forces/diagram_pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>

namespace {

// Each case is one picture: DiagramPicture is called with kind, and the result has to match the
// size and the colour rule given beside it.
struct PictureCase {
    const char* name;
    int kind;
    int width, height;
    bool black_on_white;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class DiagramPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DiagramPictures, HaveTheirSizeAndColours)
{
    const PictureCase& c = GetParam();
    const PixelPicture picture = DiagramPicture(c.kind);
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    // Checked with ASSERT before the loops, because Colour is then called for width times height
    // positions.
    ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(c.width * c.height));
    std::set<std::array<unsigned char, 3>> colours;
    int black = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            colours.insert(picture.Colour(x, y));
            black += picture.Colour(x, y) == std::array<unsigned char, 3>{0, 0, 0};
        }
    const std::array<unsigned char, 3> white{255, 255, 255};
    EXPECT_TRUE(colours.count(white));
    EXPECT_GT(black, 100);
    // White is known to be there and black has been counted, so exactly two colours means black
    // and white and nothing between. The other picture may use up to twelve.
    if (c.black_on_white)
        EXPECT_EQ(colours.size(), 2u);
    else
        EXPECT_LE(colours.size(), 12u);
    // A white frame: nothing is cut at the edges.
    for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(picture.Colour(x, 0), white) << x;
        EXPECT_EQ(picture.Colour(x, c.height - 1), white) << x;
    }
    for (int y = 0; y < c.height; ++y) {
        EXPECT_EQ(picture.Colour(0, y), white) << y;
        EXPECT_EQ(picture.Colour(c.width - 1, y), white) << y;
    }
}

// The framework builds test names from this, so the names have to be unique and free of blanks and
// punctuation.
std::string PictureName(const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, DiagramPictures,
                         ::testing::Values(PictureCase{"Psi", kPsiDiagram, 52, 47, true},
                                           PictureCase{"Tau", kTauDiagram, 65, 45, false},
                                           PictureCase{"Interactions", kInteractionDiagram, 447, 164, true}),
                         PictureName);

TEST(DiagramPictures, OtherKindsHaveNoPicture)
{
    // The values lie just below, just above and far outside the three kinds.
    for (int kind : {-1, 3, 99}) {
        EXPECT_TRUE(DiagramPicture(kind).Empty()) << kind;
        EXPECT_TRUE(DiagramPicture(kind).pixels.empty()) << kind;
    }
}

} // namespace
