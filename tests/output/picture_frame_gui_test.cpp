// The smallest frame a refusal names holds the picture as the user types
// it (in hundredths of an inch), for every kind of picture and device, in
// black and white and in colour, at the resolutions of screens, printers
// and metafiles; and it is the smallest such frame, named alike whatever
// frame was asked: a hundredth of an inch less is refused.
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
// in black and white, without a caption (no calculated mode): refused at
// 3 x 3 and at 1 x 1 inches, on the devices' resolutions (metafile files,
// printers and PostScript, raster files), the refusals name one frame,
// which holds the picture, and a frame a hundredth of an inch smaller
// across and down does not.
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
        double named[2][2] = {};
        for (int i = 0; i < 2; ++i) {
            const double side = i == 0 ? 3.0 : 1.0;
            rec_.Clear();
            EXPECT_FALSE(FrameHoldsPicture(0, d.device, side * d.dpi, side * d.dpi, d.dpi, true)) << d.name;
            const std::vector<std::string> shown = rec_.Shown();
            ASSERT_EQ(shown.size(), 1u) << d.name << ": " << rec_.All();
            ASSERT_TRUE(NamedFrame(shown[0], named[i][0], named[i][1])) << shown[0];
        }
        std::printf("%s: %.2f x %.2f in. from 3 x 3, %.2f x %.2f in. from 1 x 1\n", d.name, named[0][0], named[0][1],
                    named[1][0], named[1][1]);
        EXPECT_EQ(named[0][0], named[1][0]) << d.name;
        EXPECT_EQ(named[0][1], named[1][1]) << d.name;
        const double across = named[0][0], down = named[0][1];
        EXPECT_TRUE(PictureHolds(0, d.device, across * d.dpi, down * d.dpi, d.dpi, true)) << d.name;
        EXPECT_FALSE(PictureHolds(0, d.device, (across - 0.01) * d.dpi, (down - 0.01) * d.dpi, d.dpi, true))
            << d.name << ": " << across - 0.01 << " x " << down - 0.01 << " in.";
    }
}

} // namespace
