// The smallest frame a refusal names holds the picture as the user types
// it (in hundredths of an inch), for every kind of picture and device, in
// black and white and in colour, at the resolutions of screens, printers
// and metafiles; and neither of its sides can be a hundredth of an inch
// smaller, the same frame named whatever smaller frame was asked.
#include "output/picture_frame.h"
#include "salt_block.h"
#include "small_picture_sample.h"
#include "support/recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class PictureFrameTest : public SmallPictureSample {};

// The frame a refusal names, in inches; false when it names none.
bool NamedFrame(const std::string& message, double& across, double& down)
{
    const std::string lead = "the smallest frame that holds them is ";
    const std::size_t at = message.find(lead);
    return at != std::string::npos &&
           std::sscanf(message.c_str() + at + lead.size(), "%lf x %lf in.", &across, &down) == 2;
}

TEST_F(PictureFrameTest, TheNamedSmallestFrameHoldsThePictureAsTyped)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("iron_tetrachloride.qnr"));
    const struct {
        double across, down;
    } frames[] = {{0.3, 0.3}, {0.7, 0.5}, {1.1, 0.4}, {0.45, 1.3}, {1.0, 1.0}, {1.6, 0.9}};
    int refused = 0;
    for (int kind : {0, 1})
        for (int device : {0, 2})
            for (double dpi : {72.0, 96.0, 150.0, 300.0, 600.0, 2540.0})
                for (const auto& f : frames)
                    for (bool monochrome : {false, true}) {
                        const std::string what = std::string(kind == 0 ? "structure" : "spectra") + " on device " +
                                                 std::to_string(device) + " at " + std::to_string(dpi) + " dpi, " +
                                                 std::to_string(f.across) + " x " + std::to_string(f.down) + " in" +
                                                 (monochrome ? ", black and white" : ", colour");
                        rec_.Clear();
                        if (FrameHoldsPicture(kind, device, f.across * dpi, f.down * dpi, dpi, monochrome)) {
                            EXPECT_EQ(rec_.All(), "") << what;
                            continue;
                        }
                        ++refused;
                        const std::vector<std::string> shown = rec_.Shown();
                        ASSERT_EQ(shown.size(), 1u) << what << ": " << rec_.All();
                        double across = 0.0, down = 0.0;
                        ASSERT_TRUE(NamedFrame(shown[0], across, down)) << shown[0];
                        EXPECT_GE(across, f.across - 1e-9) << what;
                        EXPECT_GE(down, f.down - 1e-9) << what;
                        EXPECT_TRUE(PictureHolds(kind, device, across * dpi, down * dpi, dpi, monochrome))
                            << what << ": the frame named, " << across << " x " << down << " in, is refused";
                    }
    EXPECT_GT(refused, 80) << "most of these frames are too small";
}

// Rock salt as a block of 5 x 5 x 5 cells (a = 5.64 A) with the atoms of
// its faces, 1331 atoms, each labelled on its own, seen along a cube axis,
// in black and white, without a caption (no calculated mode), on the
// devices' resolutions (metafile files, printers and PostScript, raster
// files). Asked at 1 x 1 and at 2 x 2 inches, the refusals name one frame,
// W x H, which holds the picture while W - 0.01 x H and W x H - 0.01 do
// not; asked at each of those two, the refusal names W x H again. Asked
// half an inch wider than W and an inch high, the frame named is as wide
// as asked, says so, holds the picture, and is refused a hundredth lower
// while a hundredth narrower holds it.
TEST_F(PictureFrameTest, TheSmallestFrameIsNamedAlikeFromEveryFrameAskedToTheHundredth)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr", [] { SaltBlock(5); }));
    const struct {
        const char* name;
        int device;
        double dpi;
    } devices[] = {{"metafile file", 0, 2540.0}, {"printer", 0, 300.0}, {"postscript", 2, 300.0},
                   {"raster", 0, 96.0}};
    for (const auto& d : devices) {
        // The refusal of across x down inches: the frame it names, and its
        // text.
        const auto refused = [&](double across, double down, double named[2], std::string& text) {
            rec_.Clear();
            const bool held = FrameHoldsPicture(0, d.device, across * d.dpi, down * d.dpi, d.dpi, true);
            const std::vector<std::string> shown = rec_.Shown();
            text = shown.empty() ? std::string() : shown[0];
            return !held && shown.size() == 1u && NamedFrame(text, named[0], named[1]);
        };
        const auto holds = [&](double across, double down) {
            return PictureHolds(0, d.device, across * d.dpi, down * d.dpi, d.dpi, true);
        };
        double first[2] = {};
        std::string text;
        ASSERT_TRUE(refused(1.0, 1.0, first, text)) << d.name << ": " << rec_.All();
        const double across = first[0], down = first[1];
        std::printf("%s: %.2f x %.2f in.\n", d.name, across, down);
        EXPECT_TRUE(holds(across, down)) << d.name;
        EXPECT_FALSE(holds(across - 0.01, down)) << d.name << ": " << across - 0.01 << " x " << down << " in.";
        EXPECT_FALSE(holds(across, down - 0.01)) << d.name << ": " << across << " x " << down - 0.01 << " in.";
        EXPECT_EQ(text.find("kept"), std::string::npos) << text;
        const struct {
            double across, down;
        } asks[] = {{2.0, 2.0}, {across - 0.01, down}, {across, down - 0.01}};
        for (const auto& ask : asks) {
            double named[2] = {};
            ASSERT_TRUE(refused(ask.across, ask.down, named, text))
                << d.name << " at " << ask.across << " x " << ask.down << ": " << rec_.All();
            EXPECT_EQ(named[0], across) << d.name << " at " << ask.across << " x " << ask.down << ": " << text;
            EXPECT_EQ(named[1], down) << d.name << " at " << ask.across << " x " << ask.down << ": " << text;
            EXPECT_EQ(text.find("kept"), std::string::npos) << text;
        }
        double wide[2] = {};
        ASSERT_TRUE(refused(across + 0.5, 1.0, wide, text)) << d.name << ": " << rec_.All();
        EXPECT_NEAR(wide[0], across + 0.5, 1e-9) << text;
        EXPECT_NE(text.find("(the width kept from the frame asked)"), std::string::npos) << text;
        EXPECT_TRUE(holds(wide[0], wide[1])) << text;
        EXPECT_TRUE(holds(wide[0] - 0.01, wide[1])) << text;
        EXPECT_FALSE(holds(wide[0], wide[1] - 0.01)) << text;
    }
}

} // namespace
