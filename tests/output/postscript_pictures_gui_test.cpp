// The pages of the real pictures, the atoms window's structure and the
// spectra window's plot, as the PostScript writer frames them: Ghostscript
// reads each, in portrait and landscape, and the structure's atoms show in
// their colours. The test picture of the output roads on a device context.
#include "output/postscript.h"

#include "base/app_globals.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "spectra/settings/spectra_params.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/test_picture.h"
#include "view/structure_model.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace structure_model;

namespace {

// Counts exact matches on all three channels, so edge pixels blended with the paper by smoothing
// do not count. A count above zero therefore comes from solidly filled areas; each true comparison
// adds 1.
int PixelsOf(const wxImage& image, const wxColour& colour)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                     image.GetBlue(x, y) == colour.Blue();
    return count;
}

} // namespace

// Runs psout four times, with source 0 and 1 in each orientation, and makes three checks on each
// file: the marks stay within the declared bounding box, Ghostscript can render the page, and a
// structure shows red and blue.
TEST(PostScriptPictures, GhostscriptReadsThePagesOfBothWindows)
{
    // The model, the settings and the title are globals that outlive a test, so the test clears
    // the model before filling it and again at the end.
    Clear();
    TwoAtoms();
    AddBondSpecs(1, 0);
    AddBond(1, 2, 1);
    SetOneMode("A1", 1234.56, 12.3, 4.5, 0.75);
    SetDisplacement(1, 0, 0.3, 0.4);
    arrow_scale = 1.0;
    SpectraPlotParams.font.point_size = 10;   // as the program starts with
    // In a PostScript string a backslash starts an escape and parentheses must balance. Written
    // unescaped, this title would swallow the code after it and Ghostscript would stop with an
    // error.
    model_title = "A (title) with \\ and ( unbalanced";
    TempDir dir;
    data_folder = data_folder_string = dir.path();
    ReportRecorder recorder;
    // Gives the passes picture0.eps to picture3.eps, so a pass that wrote nothing cannot be judged
    // by the file of the pass before it.
    int index = 0;
    for (int portrait : {1, 0})
        for (int source : {0, 1}) {
            SCOPED_TRACE(std::string(portrait ? "portrait" : "landscape") + (source ? " spectra" : " structure"));
            // Starts each pass from the defaults, because psout itself may change the record, for
            // example when it replaces a page width it cannot use.
            PostScriptSettings = PostScriptOutputSettings{};
            PostScriptSettings.portrait = portrait;
            PostScriptSettings.destination = 1;
            const std::string path = dir.File("picture" + std::to_string(index++) + ".eps");
            {
                // With destination 1 psout asks for the file name in a modal dialog, which would
                // wait for a user. The answer has to be registered before the call.
                ModalScript script(&recorder);
                script.Answer("Write an EPS File", wxID_OK, GivePath(path));
                psout(150, 150, 1500, 1200, source);
            }
            EXPECT_EQ(output_error, 0);
            const std::string page = ReadWholeFile(path);
            double declared[4];
            const std::size_t at = page.find("%%BoundingBox:");
            // Must be fatal: npos added to the text's address below would point outside the
            // string.
            ASSERT_NE(at, std::string::npos);
            // In a scanf format %% stands for one percent sign, so four of them match the two in
            // the file. The numbers follow as left, bottom, right and top.
            ASSERT_EQ(std::sscanf(page.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &declared[0], &declared[1],
                                  &declared[2], &declared[3]),
                      4);
            double marked[4];
            std::string messages;
            ASSERT_TRUE(MarkedBox(path, marked, messages)) << messages;
            // A page that marks something has a box of positive width, and each of its sides may
            // pass the declared one by at most 0.5. With a declared right side of 400, a mark at
            // 400.4 passes and one at 400.6 fails.
            if (marked[2] > marked[0]) {
                EXPECT_GE(marked[0], declared[0] - 0.5);
                EXPECT_GE(marked[1], declared[1] - 0.5);
                EXPECT_LE(marked[2], declared[2] + 0.5);
                EXPECT_LE(marked[3], declared[3] + 0.5);
            } else {
                // Only a plot without spectra marks nothing.
                EXPECT_EQ(source, 1) << messages;
            }
            const wxImage image = RenderCropped(path, dir.File("picture.png"), 150, messages);
            ASSERT_TRUE(image.IsOk()) << messages;
            // The colours are checked for the structure alone. The picture saved afterwards is for
            // viewing, and the result of saving it is not tested.
            if (source == 0) {
                EXPECT_GT(PixelsOf(image, wxColour(255, 0, 0)), 100);
                EXPECT_GT(PixelsOf(image, wxColour(0, 0, 255)), 100);
                image.SaveFile(wxString::FromUTF8(ScreenshotFolder() + "/postscript_structure_" +
                                                  (portrait ? "portrait" : "landscape") + ".png"),
                               wxBITMAP_TYPE_PNG);
            }
        }
    // Anything reported during the four passes fails the test, even if the files came out well.
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    PostScriptSettings = PostScriptOutputSettings{};
    // The last pass was landscape, so the shared orientation flag is put back to portrait for the
    // tests that follow.
    output_portrait = 1;
    Clear();
}

// Labels and a title holding letters beyond ASCII ("\xe9" and "\xb0" of
// Latin-1) in a black-and-white EPS file, in portrait and landscape:
// Ghostscript reads back the texts as typed, and each label's letters
// stand within its white box.
TEST(PostScriptPictures, LettersBeyondAsciiAreDrawnAsTypedWithinTheirBoxes)
{
    Clear();
    // AddType returns the index that AddAtom takes below, so the types have to be made before the
    // atoms.
    const int blue = AddType(0, 0, 255, 5);
    const int red = AddType(255, 0, 0, 15);
    AddAtom(0, -1.3, 0, blue, "C\xe9");
    // The literal is split because a hex escape takes in every hex digit that follows: "\xb0C"
    // would be read as one number and not as the degree sign and a C.
    AddAtom(0, 1.3, 0, red, "O\xb0" "C");
    SetOneMode("A1", 1234.56, 12.3, 4.5, 0.75);
    model_title = "Caf\xe9 at 25 \xb0" "C";
    TempDir dir;
    data_folder = data_folder_string = dir.path();
    // Ghostscript reports each white fill (a label's box) and the outline
    // box of each text shown, in device space, with the text's codes.
    const std::string reporter = dir.Write(
        "report.ps",
        "/queltan_fill /fill load def /queltan_show /show load def\n"
        "/queltan_print { 30 string cvs print ( ) print } bind def\n"
        "/queltan_corners { transform 4 2 roll transform 4 { queltan_print } repeat } bind def\n"
        "/fill { currentgray 1 eq { (BOX ) print gsave flattenpath pathbbox grestore queltan_corners (\\n) print }"
        " if queltan_fill } def\n"
        "/show { (INK ) print gsave currentpoint newpath moveto dup false charpath 0.01 setflat flattenpath pathbbox"
        " grestore queltan_corners dup { queltan_print } forall (\\n) print queltan_show } def\n");
    ReportRecorder recorder;
    for (int portrait : {1, 0}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        AtomPlotParams.label_mode = 1;
        AtomPlotParams.show_title = 1;
        plot_window_painted = 1;
        PostScriptSettings = PostScriptOutputSettings{};
        PostScriptSettings.portrait = portrait;
        PostScriptSettings.black_and_white = 1;
        PostScriptSettings.destination = 1;
        const std::string path = dir.File(std::string("letters") + (portrait ? "1" : "0") + ".eps");
        {
            ModalScript script(&recorder);
            script.Answer("Write an EPS File", wxID_OK, GivePath(path));
            psout(150, 150, 1500, 1200, 0);
        }
        ASSERT_EQ(output_error, 0);
        std::string messages;
        const std::string shown = ShownText(path, messages);
        // The model holds Latin-1 bytes while these literals spell the same letters as Unicode
        // characters, so the search also covers the way back from the page's codes to text.
        for (const char* text : {"C\u00e9", "O\u00b0C", "Caf\u00e9 at 25 \u00b0C"})
            EXPECT_NE(shown.find(text), std::string::npos) << text << " in\n" << shown << messages;
        // The reporter comes first on the command line: its fill and show must be in force before
        // the page's prolog is read. As they are then procedures and not operators, bind leaves
        // the names to be looked up at run time. At 300 dots per inch, one device unit is 1/300
        // inch.
        const GhostscriptRun run = RunGhostscript("-sDEVICE=nullpage -r300 " + reporter + " " + path);
        ASSERT_TRUE(run.ok) << run.messages;
        // Each box takes the text shown next after it.
        std::istringstream lines(run.messages);
        std::string line;
        double box[4] = {};
        // True from a small white fill until the next text. A later fill replaces an earlier one,
        // and a text with no box of its own before it, such as the title, is passed over.
        bool boxed = false;
        int labels = 0;
        while (std::getline(lines, line)) {
            double v[4];
            int used = 0;
            if (std::sscanf(line.c_str(), "BOX %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) == 4) {
                // A white fill larger than an inch is the background.
                boxed = std::fabs(v[2] - v[0]) < 300.0 && std::fabs(v[3] - v[1]) < 300.0;
                // The corners are printed from the top of the stack, so each pair has the device y
                // before x; fills and texts share that order and can be compared index by index.
                // Sorting with min and max is needed because a flipped or turned page can put the
                // lower left corner at the larger device coordinate.
                box[0] = std::min(v[0], v[2]), box[1] = std::min(v[1], v[3]);
                box[2] = std::max(v[0], v[2]), box[3] = std::max(v[1], v[3]);
            } else if (boxed && std::sscanf(line.c_str(), "INK %lf %lf %lf %lf %n", &v[0], &v[1], &v[2], &v[3],
                                            &used) == 4) {
                // The text's bytes, by their codes.
                std::istringstream codes(line.substr(static_cast<std::size_t>(used)));
                std::string text;
                // Ends when no number is left on the line. The codes 67 and 233, for instance,
                // become "C\xe9", the bytes given to AddAtom.
                for (int code = 0; codes >> code;)
                    text += static_cast<char>(code);
                EXPECT_TRUE(text == "C\xe9" || text == "O\xb0" "C") << line;
                ++labels;
                EXPECT_GE(std::min(v[0], v[2]), box[0] - 0.5) << text;
                EXPECT_GE(std::min(v[1], v[3]), box[1] - 0.5) << text;
                EXPECT_LE(std::max(v[0], v[2]), box[2] + 0.5) << text;
                EXPECT_LE(std::max(v[1], v[3]), box[3] + 0.5) << text;
                // The box is used up, so a second text cannot be measured against it.
                boxed = false;
            }
        }
        // Without this count the test would pass even if no line had matched and no box had been
        // compared.
        EXPECT_EQ(labels, 2) << run.messages;
    }
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
    PostScriptSettings = PostScriptOutputSettings{};
    output_portrait = 1;
    plot_window_painted = 0;
    Clear();
}

// The widths and letter boxes the writer reckons with against
// Ghostscript's own, in the page's font as the prolog defines it: the width
// of every printable character of ASCII and Latin-1 and of the axis labels,
// and each character's outline within the box reckoned for it.
TEST(PostScriptPictures, TextWidthsAndLetterBoxesAreGhostscripts)
{
    // These texts are measured first and the single letters after them. The results are read back
    // in the same order, with nothing but position to tell them apart.
    std::vector<std::string> texts = {"0", "500", "1000", "3500", "Frequency: 12.5 (cm-1)", "25 \xb0" "C, caf\xe9"};
    std::vector<std::string> letters;
    // The range covers 32 to 126 and 160 to 255, which is 95 + 96 = 191 characters, and skips the
    // control codes between. The counter is an int because an 8-bit one could never reach 256 and
    // end the loop.
    for (int c = 32; c < 256; ++c)
        if (c <= 126 || c >= 160)
            letters.push_back(std::string(1, static_cast<char>(c)));
    std::string program;
    {
        // The capture collects what WritePsProlog writes, so the measuring program runs with the
        // very font definition that the pages use.
        PostScriptCapture page;
        WritePsProlog();
        program = page.Raw();
    }
    // At size 1000 the results are in thousandths of the font size, so the tolerance of 0.5 below
    // is half of one such unit.
    program += std::string("/") + kPsPageFont + " findfont 1000 scalefont setfont\n";
    for (const std::string& text : texts)
        program += "(" + PsEscape(text) + ") stringwidth pop ==\n";
    // Each letter's outline box, flattened finely; 0 0 0 0 for none.
    for (const std::string& letter : letters)
        program += "(" + PsEscape(letter) + ") dup stringwidth pop == newpath 0 0 moveto true charpath "
                   "0.01 setflat flattenpath {pathbbox} stopped {0 0 0 0} if 4 {==} repeat\n";
    TempDir dir;
    const GhostscriptRun run = RunGhostscript("-sDEVICE=nullpage " + dir.Write("widths.ps", program));
    ASSERT_TRUE(run.ok) << run.messages;
    std::istringstream read(run.messages);
    for (const std::string& text : texts) {
        double width = -1.0;
        ASSERT_TRUE(read >> width) << text << "\n" << run.messages;
        EXPECT_NEAR(PsTextWidth(text, 1000.0), width, 0.5) << "(" << text << ")";
    }
    for (const std::string& letter : letters) {
        // The cast matters where char is signed: byte 0xe9 would otherwise show as -23 and not as
        // 233.
        const int code = static_cast<unsigned char>(letter[0]);
        double width = -1.0, top = 0.0, right = 0.0, bottom = 0.0, left = 0.0;
        ASSERT_TRUE(read >> width >> top >> right >> bottom >> left) << code << "\n" << run.messages;
        EXPECT_NEAR(PsTextWidth(letter, 1000.0), width, 0.5) << "character " << code;
        const PsTextInk ink = PsTextInkBox(letter, 1000.0);
        // An outline less than one unit wide or high counts as none, as for the blank, and the
        // writer must then reckon a box of no width.
        if (right - left < 1.0 || top - bottom < 1.0) {
            EXPECT_EQ(ink.right - ink.left, 0.0) << "character " << code << " draws nothing";
            continue;
        }
        EXPECT_GT(right - left + top - bottom, 50.0) << "character " << code << " draws a letter";
        // These checks are one-sided: the reckoned box may be larger than the outline but must not
        // cut into it by more than 0.5. A box too small would let a letter stick out of its white
        // label box.
        EXPECT_LE(ink.left, left + 0.5) << "character " << code;
        EXPECT_LE(ink.bottom, bottom + 0.5) << "character " << code;
        EXPECT_GE(ink.right, right - 0.5) << "character " << code;
        EXPECT_GE(ink.top, top - 0.5) << "character " << code;
    }
}

TEST(TestPicture, OnADeviceContext)
{
    constexpr int kWidth = 600, kHeight = 400;
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        // The inner block ends the device context before the bitmap is read, since a bitmap should
        // not be converted while it is still selected into one.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        current_dc = &dc;
        DrawTestPicture(kPlotDeviceContext, kWidth, kHeight);
        // The global would otherwise keep pointing at a local object that ends with this block.
        current_dc = nullptr;
    }
    SaveBitmapPicture(bitmap, "test_picture");
    const wxImage image = bitmap.ConvertToImage();
    // Built from the same size as the drawing, so the positions tested below follow the layout and
    // need no fixed pixel numbers.
    const TestPictureLayout at(kWidth, kHeight);
    auto colour = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    const wxColour box(kTestPictureBox[0], kTestPictureBox[1], kTestPictureBox[2]);
    EXPECT_EQ(colour((at.box_left + at.box_right) / 2, (at.box_top + at.box_bottom) / 2), box);
    const int mid_x = (at.left + at.right) / 2, mid_y = (at.top + at.bottom) / 2;
    // Takes the middle of each side of the frame and the middle of the picture, and expects black
    // at all five points.
    for (const wxPoint& p : {wxPoint(mid_x, at.top), wxPoint(mid_x, at.bottom), wxPoint(at.left, mid_y),
                             wxPoint(at.right, mid_y), wxPoint(mid_x, mid_y)})
        EXPECT_EQ(colour(p.x, p.y), *wxBLACK) << "line at " << p.x << ", " << p.y;
    EXPECT_EQ(colour(at.left / 2, mid_y), *wxWHITE);
    // The label darkens its line.
    int dark = 0;
    // Requires both red and blue to be below 100, so a pixel strong in either does not pass for
    // dark.
    for (int x = at.label_x; x < at.label_x + 200; ++x)
        for (int y = at.label_y; y < at.label_y + at.font_height; ++y)
            dark += image.GetRed(x, y) < 100 && image.GetBlue(x, y) < 100;
    EXPECT_GT(dark, 50);
}
