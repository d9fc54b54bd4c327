// The PostScript line writer and its primitives: the exact lines, the view
// transform of model points, the grey transfer, the page set-up and the
// prolog.
#include "output/postscript.h"

#include "output/output_settings.h"
#include "output/output_state.h"
#include "support/postscript_capture.h"
#include "support/recorder.h"
#include "view/atom_plot_params.h"
#include "view/structure_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Captures what the writer produces and resets the global view and settings around each test. The
// test framework builds a new fixture for each test, so the capture starts out empty.
class PostScriptWriter : public ::testing::Test {
protected:
    // Scale and aspect of 1 with zero offsets and centre make the view transform neutral, so a
    // test sets just the values it is about.
    void SetUp() override
    {
        PostScriptSettings = PostScriptOutputSettings{};
        output_portrait = 1;
        output_scale = 1.0;
        output_aspect = 1.0;
        output_center_x = output_center_y = 0.0;
        centering_offset_x = centering_offset_y = 0.0;
    }
    // The same defaults are restored afterwards, because other tests in the program read these
    // globals too.
    void TearDown() override { SetUp(); }

    PostScriptCapture page;
};

} // namespace

TEST_F(PostScriptWriter, EachPrimitiveWritesItsOneLine)
{
    // Coordinates are padded to five places, but a longer one such as 123456 is written in full
    // and widens the line. Line widths have one decimal, greys and colours three.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {"PsNewPath", [] { PsNewPath(); }, "n"},
        {"PsClosePath", [] { PsClosePath(); }, "c"},
        {"PsGsave", [] { PsGsave(); }, "v"},
        {"PsGrestore", [] { PsGrestore(); }, "r"},
        {"PsFill", [] { PsFill(); }, "f"},
        {"PsStroke", [] { PsStroke(); }, "s"},
        {"PsMoveTo", [] { PsMoveTo(10, -20); }, "   10   -20 m"},
        {"PsLineTo", [] { PsLineTo(123456, 7); }, "123456     7 l"},
        {"PsSetLineWidth", [] { PsSetLineWidth(3.0); }, "  3.0 w"},
        {"PsSetLineWidth rounds", [] { PsSetLineWidth(1.8); }, "  1.8 w"},
        {"PsSetGray", [] { PsSetGray(2.0 / 3.0); }, "0.667 g"},
        {"PsSetRgbColor",
         [] {
             // PsSetRgbColor takes no arguments and reads this shared array, so it must be filled
             // first. 180 / 255 is 0.70588 and is written as 0.706.
             ps_rgb[0] = 1.0;
             ps_rgb[1] = 0.5;
             ps_rgb[2] = 180.0 / 255.0;
             PsSetRgbColor();
         },
         " 1.000 0.500 0.706 q"},
    };
    for (const Case& c : cases) {
        page.Clear();
        c.call();
        EXPECT_EQ(page.Lines(), Lines{c.line}) << c.name;
        // Lines() gives the text without its ending, so the raw text is compared as well to hold
        // the carriage return and line feed after each line.
        EXPECT_EQ(page.Raw(), std::string(c.line) + "\r\n") << c.name;
    }
}

TEST_F(PostScriptWriter, LinesOfAnyLengthAreWrittenWholeAndStringsEscaped)
{
    // Long enough to show up a fixed line buffer, which would cut the text or split it over two
    // lines.
    const std::string long_line(600, 'x');
    PsWriteLine(long_line);
    EXPECT_EQ(page.Lines(), Lines{long_line});
    // The backslash is doubled as well as the parentheses being escaped; left single, it would
    // join the next letter into an escape when the string is read.
    EXPECT_EQ(PsEscape("a(b)c\\d"), "a\\(b\\)c\\\\d");
    EXPECT_EQ(PsEscape("((("), "\\(\\(\\(");
    EXPECT_EQ(PsEscape("plain"), "plain");
}

// Widths from the advance widths of Times-Roman's font metrics: digits 500
// thousandths of the size, H 722, g 500, parentheses 333, the blank 250,
// the apostrophe (quotesingle) 180; of Latin-1: e acute 444, the degree
// sign 400.
TEST(PostScriptTextWidth, SumsTheFontsAdvanceWidths)
{
    EXPECT_STREQ(kPsTextFont, "Times-Roman");
    EXPECT_STREQ(kPsPageFont, "Times-Roman-Latin1");
    // The expected widths are sums written out by hand: "Hg" at size 10 is 7.22 + 5.00 = 12.22.
    // Two control bytes at size 20 give 20 + 20 = 40, and an empty text gives 0.
    const struct {
        const char* text;
        double size, width;
    } cases[] = {
        {"0", 1000.0, 500.0},
        {"1000", 41.666667, 4 * 0.5 * 41.666667},
        {"Hg", 10.0, 12.22},
        {"(x) ~", 100.0, 33.3 + 50.0 + 33.3 + 25.0 + 54.1},
        {"", 12.0, 0.0},
        {"it's", 100.0, 27.8 + 27.8 + 18.0 + 38.9},
        {"Caf\xe9 25 \xb0" "C", 10.0, 6.67 + 4.44 + 3.33 + 4.44 + 2.5 + 5.0 + 5.0 + 2.5 + 4.0 + 6.67},
        {"\x85\x1f", 20.0, 40.0},   // control bytes: as wide as the size
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PsTextWidth(c.text, c.size), c.width, 1e-9 * c.size) << c.text;
}

TEST_F(PostScriptWriter, TheFirstFailedWriteIsReportedOnceAndStopsThePage)
{
    // With the capture's sink removed, lines go to output_file_handle, the path on which a write
    // can fail.
    postscript_sink = nullptr;
    FILE* saved = output_file_handle;
    output_error = 0;
    // A device that takes nothing.
    output_file_handle = std::fopen("/dev/full", "wb");
    ASSERT_NE(output_file_handle, nullptr);
    // Without buffering the first line reaches the device at once and fails inside PsStroke. A
    // buffered stream could hold the lines back until it is closed, where the writer would not see
    // the error. The mode has to be set before anything is written.
    std::setvbuf(output_file_handle, nullptr, _IONBF, 0);
    ReportRecorder recorder;
    // The second stroke and the whole prolog follow the failure; were each line tried and
    // reported, there would be dozens of entries in place of one.
    PsStroke();
    PsStroke();
    WritePsProlog();
    std::fclose(output_file_handle);
    // Restored before the first ASSERT, which leaves the test at once when it fails and would keep
    // the global on a closed stream.
    output_file_handle = saved;
    ASSERT_EQ(recorder.entries.size(), 1u) << recorder.All();
    const std::string& text = recorder.entries[0].text;
    // Searching backwards from position 0 can match at the very start alone, so this tests the
    // beginning of the message.
    EXPECT_EQ(text.rfind("WriteFile error - psopt", 0), 0u) << text;
    // The system's own reason must end the message. The size is compared first because the
    // subtraction is unsigned and would wrap around for a text that is too short.
    const std::string reason = " (No space left on device)";
    EXPECT_TRUE(text.size() > reason.size() && text.compare(text.size() - reason.size(), reason.size(), reason) == 0)
        << text;
    EXPECT_EQ(recorder.entries[0].caption, "Error");
    EXPECT_EQ(output_error, 1);
    // The flag stops later output, so it is cleared for the tests that follow.
    output_error = 0;
}

TEST_F(PostScriptWriter, ViewPointsGoThroughScaleOffsetsCentreAndOrientation)
{
    output_scale = 2.0;
    centering_offset_x = 0.5;
    centering_offset_y = -1.0;
    output_center_x = 100.0;
    output_center_y = 200.0;
    output_aspect = 1.5;
    struct Case {
        int portrait;
        double y, z;
    } cases[] = {{1, 3.0, 4.0}, {0, 3.0, 4.0}, {1, -3.25, 0.0}, {0, -0.25, -7.1}};
    for (const Case& c : cases) {
        output_portrait = c.portrait;
        // Across and up in dots from the model point.
        const double u = (c.y + 0.5) * 2.0, v = (c.z - 1.0) * 2.0;
        // In portrait, height is subtracted because y runs down the page; in landscape, height
        // goes across and the other coordinate down. Aspect stretches the across direction alone.
        // For 3, 4 the dots are u = 7 and v = 6, so portrait gives 110.5 and 194 and landscape 109
        // and 207.
        const double x = c.portrait ? u * 1.5 + 100.0 : v * 1.5 + 100.0;
        const double y = c.portrait ? 200.0 - v : u + 200.0;
        // A cast to int drops the fraction, so half is added away from zero beforehand: 110.5
        // becomes 111, and -2.5 goes through ceil(-3.0) to -3.
        auto rnd = [](double t) { return static_cast<int>(t < 0 ? std::ceil(t - 0.5) : std::floor(t + 0.5)); };
        char move[40], line[40];
        std::snprintf(move, sizeof move, "%5d %5d m", rnd(x), rnd(y));
        std::snprintf(line, sizeof line, "%5d %5d l", rnd(x), rnd(y));
        page.Clear();
        PsMoveToView(c.y, c.z);
        PsLineToView(c.y, c.z);
        EXPECT_EQ(page.Lines(), (Lines{move, line})) << "portrait " << c.portrait << " at " << c.y << ", " << c.z;
    }
    // Halves go away from zero.
    output_scale = 1.0;
    centering_offset_x = centering_offset_y = 0.0;
    output_center_x = output_center_y = 0.0;
    output_aspect = 1.0;
    output_portrait = 1;
    page.Clear();
    PsMoveToView(-2.5, 2.5);
    PsMoveToView(2.5, -2.5);
    // Both numbers of a point come out with the same sign because the height is subtracted: 2.5 up
    // becomes -2.5 and then -3.
    EXPECT_EQ(page.Lines(), (Lines{"   -3    -3 m", "    3     3 m"}));
}

TEST_F(PostScriptWriter, GreyGoesThroughTheTransferTableWhenItIsOn)
{
    // Levels outside black ... white are black or white, whatever the table.
    struct Case {
        int custom;
        // The other entries lie on a straight line, so a level that meets neither changed entry
        // nor its neighbourhood must come out as it went in, as 0.37 does.
        double t5;    // entries 5 and 10 of a table that is otherwise k / 10
        double t10;
        double grey;
        const char* line;
    } cases[] = {
        {0, 0.5, 1.0, 0.5, "0.500 g"},   {0, 0.5, 1.0, 1.2, "1.000 g"},   {0, 0.5, 1.0, -0.05, "0.000 g"},
        {1, 0.5, 1.0, 0.37, "0.370 g"},  {1, 0.5, 1.0, 0.0, "0.000 g"},   {1, 0.5, 1.0, 1.0, "1.000 g"},
        {1, 0.8, 1.0, 0.5, "0.800 g"},   {1, 0.8, 1.0, 0.45, "0.600 g"},  {1, 0.8, 1.0, 0.55, "0.700 g"},
        {1, 0.5, 1.0, 1.2, "1.000 g"},   {1, 0.5, 0.9, 1.2, "0.900 g"},   {1, 0.5, 1.0, -0.05, "0.000 g"},
        {1, 0.5, 0.8, 0.95, "0.850 g"},
    };
    // Levels between two entries are interpolated: with entry 5 at 0.8, 0.45 lies halfway from 0.4
    // to 0.8 and gives 0.600. A level beyond the range is held to 0 or 1 first and then looked up,
    // so 1.2 with entry 10 at 0.9 gives 0.900.
    for (const Case& c : cases) {
        PostScriptSettings.custom_transfer = c.custom;
        // Rebuilds the whole table for each case, so changed entries do not carry over into the
        // next.
        for (int k = 0; k < kPostScriptTransferPoints; ++k)
            PostScriptSettings.transfer[k] = k / 10.0;
        PostScriptSettings.transfer[5] = c.t5;
        PostScriptSettings.transfer[10] = c.t10;
        page.Clear();
        PsSetGray(c.grey);
        EXPECT_EQ(page.Lines(), Lines{c.line})
            << "custom " << c.custom << ", T[5] " << c.t5 << ", T[10] " << c.t10 << ", grey " << c.grey;
    }
}

TEST_F(PostScriptWriter, PageSetUpClipsTheRoundedFrameAndFillsTheBackgroundOnlyInColour)
{
    // Written as fractions of 255, these become 1.000, 0.200 and 0.000 in the fill's colour line.
    AtomPlotParams.background_rgb[0] = 255;
    AtomPlotParams.background_rgb[1] = 51;
    AtomPlotParams.background_rgb[2] = 0;
    // The size is rounded before use: 2400.5 across becomes 2401 and 2999.6 down becomes 3000.
    // Clipping leaves the path in place, so the last n is needed to keep the frame out of the next
    // drawing.
    const Lines frame = {"1 setlinecap 1 setlinejoin",
                         "n",
                         "    0     0 m",
                         " 2401     0 l",
                         " 2401  3000 l",
                         "    0  3000 l",
                         "    0     0 l",
                         "clip",
                         "n"};
    struct Case {
        int background, black_and_white;
        // A fill needs the background switched on and black-and-white off; the four cases cover
        // every combination.
        bool filled;
    } cases[] = {{0, 0, false}, {1, 0, true}, {1, 1, false}, {0, 1, false}};
    for (const Case& c : cases) {
        PostScriptSettings.background = c.background;
        PostScriptSettings.black_and_white = c.black_and_white;
        page.Clear();
        double down = 2999.6, across = 2400.5;
        SetupPsPage(down, across);
        Lines expected = frame;
        // The fill comes after the clip, as clippath takes its area from the frame that was just
        // set.
        if (c.filled)
            expected.insert(expected.end(), {"n", " clippath", " 1.000 0.200 0.000 q", "f"});
        EXPECT_EQ(page.Lines(), expected) << "background " << c.background << ", b/w " << c.black_and_white;
    }
    // The fixture does not reset these parameters, so the changed background is undone here.
    AtomPlotParams = AtomPlotSettings{};
}

TEST_F(PostScriptWriter, PrologDefinesTheProceduresAndTheLabelOfTheOrientation)
{
    for (int portrait : {1, 0}) {
        PostScriptSettings.portrait = portrait;
        page.Clear();
        WritePsProlog();
        Lines lines = page.Lines();
        // Fatal on a mismatch, because the fixed indices below would read past the end of a
        // shorter prolog.
        ASSERT_EQ(lines.size(), 40u);
        EXPECT_EQ(lines[0], "/atdict 20 dict def");
        EXPECT_EQ(lines[15], "0 0 1 4 index 4 index arc ");
        EXPECT_EQ(lines[30], "/q {setrgbcolor} bind def");
        // The page's font: Times-Roman set as Latin-1.
        EXPECT_EQ(lines[31], "/Times-Roman findfont dup length dict begin");
        EXPECT_EQ(lines[36], "currentdict end /Times-Roman-Latin1 exch definefont pop");
        // Removes the six font lines, 31 to 36, after the first and last of them are checked. What
        // stood at 37 to 39 moves to 31 to 33, where the label procedures are looked up.
        lines.erase(lines.begin() + 31, lines.begin() + 37);
        EXPECT_EQ(lines[31], "/blab {n 3 index 3 index m 1 index 3 index l 1 index 1 index l 3 index 1 index l c f "
                             "pop pop pop pop} bind def");
        EXPECT_EQ(lines[32], "/lab {2 index stringwidth pop 2 div");
        // Half the text's width is taken off to centre it: off x in portrait, where exch puts the
        // shifted number first, and off y in landscape, where the text runs down the page. The
        // flip by 1 -1 keeps letters from being mirrored on a page whose y runs down, and the
        // second one undoes it.
        EXPECT_EQ(lines[33], portrait ? "sub exch moveto 1 -1 scale show 1 -1 scale} bind def"
                                      : "sub moveto 1 -1 scale -90 rotate show 90 rotate 1 -1 scale} bind def");
    }
}
