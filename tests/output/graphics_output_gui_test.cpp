// The output commands under the X server: "Direct PostScript Output" (EPS
// files with and without their TIFF preview, the printer port), "Raster
// (Bitmap) File" and the print options with the printed page, on the test
// picture; the files read back by Ghostscript, libtiff's tiffinfo and
// Pillow.
#include "output/graphics_output_gui.h"

#include "base/app_globals.h"
#include "output/graphics_printout.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/postscript_settings_dialog.h"
#include "output/raster_writer.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/image_oracle.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/printer_device.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/test_picture.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/print.h>
#include <wx/radiobox.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace {

// The script finds a dialog by its caption, which ends in the window name handed to Run;
// RunPostScript passes "Spectra Window", so the two have to change together.
const char* const kPostScriptTitle = "Direct PostScript Output - Spectra Window";
const char* const kEpsChooser = "Write an EPS File";
const char* const kRasterChooser = "Write a raster file";

// Reads width bytes at position at, lowest byte first, as the EPS header stores its numbers: 1E 00
// 00 00 gives 30. There is no range check, so callers first assert that the file is long enough.
std::uint32_t Little(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    // The loop starts at the last byte, the highest one, and shifts it up as the others follow.
    // The cast to unsigned char matters where char is signed: 0xC5 would otherwise be widened with
    // all its upper bits set and spoil the sum.
    for (int k = width - 1; k >= 0; --k)
        value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

// A missing control, or one that is no radio box, gives a null cast and so the answer false.
bool ItemEnabled(wxWindow* dialog, int id, int item)
{
    auto* box = wxDynamicCast(dialog->FindWindow(id), wxRadioBox);
    return box && box->IsItemEnabled(item);
}

// The output code takes its settings from globals, so the fixture puts them back to known values
// before and after each test. The helpers then change only what a test is about and drive the real
// dialogs through a ModalScript, while messages gather in recorder_.
class OutputCommands : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    // The file is closed while the test's own values are still in place; the globals go back to
    // their defaults afterwards.
    void TearDown() override
    {
        CloseOutputFile();
        Reset();
    }
    static void Reset()
    {
        // Assigning a fresh object puts back each field of the settings at once, also one added
        // later.
        PostScriptSettings = PostScriptOutputSettings{};
        RasterSettings = RasterOutputSettings{};
        PrintSettings = PrintOutputSettings{};
        OutputSettings = GeneralOutputSettings{};
        output_error = 0;
        raster_into_eps = 0;
        // -1 lifts the limit on raster writing; a test that wants a write to fail sets a byte
        // count instead.
        raster_write_limit = -1;
        picture_title.clear();
        // Expected values in the tests rest on this: a preview of 2 x 1.5 in comes out at 192 x
        // 144 dots, and the raster dialog's label names 96 dots per "in.".
        output_dots_per_inch = 96.0;
        length_unit_factor = 1.0;
        length_unit_index = 1;
        length_unit_names[1] = "in.";
        graph_kind = 0;
    }
    // The PostScript dialog of the spectra window, worked by act, then OK.
    bool RunPostScript(const std::function<void(Cpostsc&)>& act, const std::string& eps_path = "")
    {
        ModalScript script(&recorder_);
        script.On(kPostScriptTitle, As<Cpostsc>([&](Cpostsc& d) {
            act(d);
            // An act may close the dialog itself; it is then no longer modal and OK is not pressed
            // a second time.
            if (d.IsModal())
                ClickButton(&d, wxID_OK);
        }));
        // A run that writes a file (destination 1) needs a path to answer the chooser. For the
        // printer the path stays empty and no chooser is scripted.
        if (!eps_path.empty())
            script.Answer(kEpsChooser, wxID_OK, GivePath(eps_path));
        Cpostsc dialog;
        // The second argument picks the picture: 1 is the spectra, 0 the structure.
        const bool ok = dialog.Run(3, 1, nullptr, "Spectra Window");
        EXPECT_TRUE(script.Done());
        return ok;
    }
    // An EPS file of the test picture, 2 x 1.5 in at 150 dpi.
    std::string WriteEps(const std::string& name, bool preview, bool colour = true)
    {
        // At 150 dots per inch the frame is 300 x 225 dots. These settings stay in force after the
        // call, so a test that goes on to the printer has to set the destination again.
        PostScriptSettings.dots_per_inch = 150;
        PostScriptSettings.frame_across = 2;
        PostScriptSettings.frame_down = 1.5;
        PostScriptSettings.destination = 1;
        PostScriptSettings.preview = preview;
        PostScriptSettings.black_and_white = colour ? 0 : 1;
        const std::string path = dir_.File(name);
        EXPECT_TRUE(RunPostScript([](Cpostsc&) {}, path));
        // A file that was not written comes back as an empty string, which is why callers check
        // the size before they read header fields.
        return wxFileExists(path) ? ReadWholeFile(path) : std::string();
    }

    TempDir dir_;
    ReportRecorder recorder_;
    TestPictureStandIn picture_;
};

} // namespace

// The size fields are converted from the stored inches whenever the unit changes. The radio items
// are 0 dots, 1 inches and 2 centimetres; the stored frame_units is one higher, so 2 means inches.
TEST_F(OutputCommands, PostScriptDialogShowsTheSettingsAndConvertsItsUnits)
{
    PostScriptSettings.destination = 2;
    ModalScript script(&recorder_);
    script.On(kPostScriptTitle, As<Cpostsc>([](Cpostsc& d) {
        EXPECT_EQ(d.HelpPage(), "hidd_output_postscript.htm");
        EXPECT_EQ(ControlSelection(&d, Cpostsc::ID_DESTINATION), 0) << "a stored 2 opens as Printer";
        EXPECT_EQ(ControlSelection(&d, Cpostsc::ID_UNITS), 1);
        EXPECT_EQ(ControlText(&d, Cpostsc::ID_SIZE_ACROSS), "4");
        // 4 in at 300 dots per inch are 1200 dots.
        SelectRadioItem(&d, Cpostsc::ID_UNITS, 0);
        EXPECT_EQ(ControlText(&d, Cpostsc::ID_SIZE_ACROSS), "1200");
        EXPECT_EQ(ControlText(&d, Cpostsc::ID_SIZE_DOWN), "1200");
        // 4 in times 2.54 are 10.16 cm.
        SelectRadioItem(&d, Cpostsc::ID_UNITS, 2);
        EXPECT_EQ(ControlText(&d, Cpostsc::ID_SIZE_ACROSS), "10.16");
        SaveScreenshotAtOrigin(&d, "postscript_output");
        ClickButton(&d, wxID_CANCEL);
    }));
    Cpostsc dialog;
    EXPECT_FALSE(dialog.Run(3, 1, nullptr, "Spectra Window"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(PostScriptSettings.frame_across, 4.0) << "Cancel stores nothing";
    // The dialog was left showing centimetres, which would be stored as 3; after Cancel the 2 for
    // inches has to stand.
    EXPECT_EQ(OutputSettings.frame_units, 2);
}

// With dots as the unit, the number typed is what the user means, so a new resolution changes the
// inches behind it. The 4 in frame shows 1200 dots at 300 dots per inch; at 600 the same 1200 dots
// are 2 in.
TEST_F(OutputCommands, DotsStayAsShownWhenTheResolutionChanges)
{
    // The page goes to a device standing in for the printer.
    PrinterDevice printer(dir_.File("printer"));
    ASSERT_TRUE(printer.Made());
    PostScriptSettings.port = printer.Path();
    PostScriptSettings.destination = 0;
    OutputSettings.frame_units = 1;
    ModalScript script(&recorder_);
    script.On(kPostScriptTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cpostsc::ID_SIZE_ACROSS), "1200");
        // This click opens the settings dialog, whose own script entry below runs before the click
        // returns; the next line therefore sees the field after the resolution has changed.
        ClickButton(&d, Cpostsc::ID_SETTINGS);
        EXPECT_EQ(ControlText(&d, Cpostsc::ID_SIZE_ACROSS), "1200");
        ClickButton(&d, wxID_OK);
    });
    script.On("PostScript Settings", [](wxDialog& d) {
        SetFieldText(&d, Cpsset::ID_DPI, "600");
        ClickButton(&d, wxID_OK);
    });
    Cpostsc dialog;
    EXPECT_TRUE(dialog.Run(3, 1, nullptr, "Spectra Window"));
    EXPECT_TRUE(script.Done());
    // 1200 dots / 600 dots per inch = 2 in.
    EXPECT_EQ(PostScriptSettings.frame_across, 2.0);
    EXPECT_EQ(OutputSettings.frame_units, 1);
    // rfind with position 0 looks at the start of the text alone, so this asks whether the page
    // begins with the PostScript header.
    EXPECT_EQ(printer.Printed().rfind("%!PS-Adobe-3.0 EPSF-3.0\r\n", 0), 0u);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(OutputCommands, FullLandscapePageGoesAlongThePaper)
{
    // Without a frame the picture takes the printable page, and the orientation decides which
    // paper side its width runs along.
    PostScriptSettings.use_frame = 0;
    PostScriptSettings.portrait = 0;
    PostScriptSettings.destination = 1;
    const std::string path = dir_.File("landscape.eps");
    EXPECT_TRUE(RunPostScript([](Cpostsc& d) { EXPECT_EQ(ControlSelection(&d, Cpostsc::ID_ORIENTATION), 1); }, path));
    EXPECT_EQ(PostScriptSettings.printable_width, 8.0);
    EXPECT_EQ(PostScriptSettings.printable_height, 10.0);
    // A frame of 3000 x 2400 dots reaches the writer as 2400 across and
    // 3000 down the paper: the page less the margins, in points.
    const std::string page = ReadWholeFile(path);
    // The box is 594 - 18 = 576 points wide, or 8 in, and 756 - 36 = 720 points high, or 10 in:
    // the printable width and height checked above.
    EXPECT_NE(page.find("%%BoundingBox: 18 36 594 756\r\n"), std::string::npos) << page.substr(0, 200);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// Checks that the 30-byte header describes what follows it: the PostScript section, a filler byte
// if that ends at an odd position, then the TIFF preview to the end of the file. Both sections are
// cut out by the header's own numbers and handed to outside readers, so a wrong offset or length
// shows up there too.
TEST_F(OutputCommands, EpsPreviewSitsBehindTheBinaryHeader)
{
    struct Case {
        const char* name;
        bool colour;
        // 1 asks for a one-bit preview even when the PostScript page itself is in colour.
        int preview_mono;
        int title_length;
        const char* bits;   // tiffinfo's words
    };
    // The first two cases differ by one title letter, which shifts the end of the PostScript
    // section so that an odd position turns up among the cases. The last two reach a one-bit
    // preview by different ways: the preview's own setting, and a page without colour.
    const Case cases[] = {
        {"screen colour", true, 0, 64, "Bits/Sample: 8"},
        {"screen colour, one more title letter", true, 0, 65, "Bits/Sample: 8"},
        {"b/w preview", true, 1, 64, "Bits/Sample: 1"},
        {"no colour", false, 0, 64, "Bits/Sample: 1"},
    };
    bool odd_seen = false;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostScriptSettings.preview_mono = c.preview_mono;
        picture_title = std::string(c.title_length, 'x');
        // A name of its own for each case keeps the files cut out of one from being taken for
        // those of another.
        const std::string name = "preview" + std::to_string(index++) + ".eps";
        const std::string bytes = WriteEps(name, true, c.colour);
        ASSERT_GT(bytes.size(), 30u) << recorder_.All();
        // The four signature bytes of an EPS file with a binary header.
        EXPECT_EQ(bytes.substr(0, 4), "\xC5\xD0\xD3\xC6");
        // The PostScript section starts right behind the header.
        EXPECT_EQ(Little(bytes, 4, 4), 30u);
        const std::uint32_t ps_length = Little(bytes, 8, 4);
        const std::uint32_t ps_end = 30 + ps_length;
        // Offset and length of a metafile preview; both are 0 because the preview here is a TIFF.
        EXPECT_EQ(Little(bytes, 12, 4), 0u);
        EXPECT_EQ(Little(bytes, 16, 4), 0u);
        const std::uint32_t tiff_offset = Little(bytes, 20, 4);
        // The TIFF has to begin at an even position: a section ending at 1001 puts it at 1002, one
        // ending at 1000 leaves it at 1000.
        EXPECT_EQ(tiff_offset, ps_end + (ps_end & 1));
        odd_seen = odd_seen || (ps_end & 1);
        EXPECT_EQ(Little(bytes, 24, 4), bytes.size() - tiff_offset);
        // 0xFFFF in the checksum field says that no checksum is given.
        EXPECT_EQ(Little(bytes, 28, 2), 0xFFFFu);
        EXPECT_EQ(bytes.substr(30, 11), "%!PS-Adobe-");
        // The 14 characters are the page's last line with its line end. Finding them here shows
        // that the stored length leaves out the filler byte.
        EXPECT_EQ(bytes.substr(ps_end - 14, 14), "end showpage\r\n");

        const std::string ps = dir_.Write(name + ".ps", bytes.substr(30, ps_length));
        double box[4];
        std::string messages;
        EXPECT_TRUE(MarkedBox(ps, box, messages)) << messages;
        // Offsets inside a TIFF count from its own first byte, so the section has to be readable
        // as a file by itself.
        const std::string tif = dir_.Write(name + ".tif", bytes.substr(tiff_offset));
        const ToolRun info = RunTool("tiffinfo " + Quoted(tif), tif + ".log");
        EXPECT_EQ(info.status, 0) << info.output;
        EXPECT_NE(info.output.find(c.bits), std::string::npos) << info.output;
        // 2 x 1.5 in at the screen's 96 dots per inch.
        EXPECT_NE(info.output.find("Image Width: 192 Image Length: 144"), std::string::npos) << info.output;
        EXPECT_NE(PillowInfo(dir_.File(name)).find("EPS"), std::string::npos) << PillowInfo(dir_.File(name));
    }
    // Without this check the filler byte could go untested if all the pages happened to end at
    // even positions.
    EXPECT_TRUE(odd_seen) << "one of the pages ends at an odd position";
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// The binary header and preview belong to files alone: a printer would not understand them, so the
// preview setting is passed over when the page goes to the port.
TEST_F(OutputCommands, PrinterPagesAndPlainFilesHaveNoPreview)
{
    const std::string plain = WriteEps("plain.eps", false);
    EXPECT_EQ(plain.rfind("%!PS-Adobe-3.0 EPSF-3.0\r\n", 0), 0u);
    PrinterDevice printer(dir_.File("printer"));
    ASSERT_TRUE(printer.Made());
    PostScriptSettings.port = printer.Path();
    PostScriptSettings.preview = 1;
    // WriteEps left the destination at 1, a file; it has to be 0 before the second run, which
    // scripts no chooser.
    PostScriptSettings.destination = 0;
    EXPECT_TRUE(RunPostScript([](Cpostsc&) {}));
    const std::string printed = printer.Printed();
    EXPECT_EQ(printed.rfind("%!PS-Adobe-3.0 EPSF-3.0\r\n", 0), 0u);
    // "II*" opens a little-endian TIFF, so its absence shows that no preview was sent along.
    EXPECT_EQ(printed.find("II*"), std::string::npos);
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// When the preview cannot be written, the PostScript page must survive. The first run finds the
// section's length; the second, with the same settings, runs into a write limit placed just behind
// it.
TEST_F(OutputCommands, AFailedPreviewLeavesAPlainEpsSection)
{
    const std::string whole = WriteEps("whole.eps", true);
    ASSERT_GT(whole.size(), 30u);
    const std::uint32_t ps_length = Little(whole, 8, 4);
    // The raster writer's first strip cannot be written.
    raster_write_limit = 30 + ps_length + 240;
    const std::string bytes = WriteEps("failed.eps", true);
    raster_write_limit = -1;
    EXPECT_NE(recorder_.All().find("[Error] Error in imgout"), std::string::npos) << recorder_.All();
    // The size leaves no room for a filler byte or for part of a TIFF: the file ends where the
    // PostScript section does.
    ASSERT_EQ(bytes.size(), 30u + ps_length);
    EXPECT_EQ(bytes.substr(0, 4), "\xC5\xD0\xD3\xC6");
    EXPECT_EQ(Little(bytes, 8, 4), ps_length);
    // Offset and length of the preview are back at 0, so a reader of the header does not go
    // looking for one.
    EXPECT_EQ(Little(bytes, 20, 4), 0u);
    EXPECT_EQ(Little(bytes, 24, 4), 0u);
    EXPECT_EQ(Little(bytes, 28, 2), 0xFFFFu);
    double box[4];
    std::string messages;
    EXPECT_TRUE(MarkedBox(dir_.Write("failed.ps", bytes.substr(30)), box, messages)) << messages;
}

// Sizes are kept in inches and shown in the chosen unit, and the resolution is shown as dots per
// that unit. The stored unit 3 opens the dialog in centimetres.
TEST_F(OutputCommands, RasterDialogConvertsItsUnitsAndKeepsTheTypedResolution)
{
    OutputSettings.frame_units = 3;
    RasterSettings.frame_across = 2;
    RasterSettings.frame_down = 1;
    RasterSettings.dots_per_inch = 300;
    ModalScript script(&recorder_);
    script.On("Raster (Bitmap) File - Atoms Window", As<Craster>([](Craster& d) {
        EXPECT_EQ(d.HelpPage(), "hidd_output_raster.htm");
        EXPECT_EQ(ControlText(&d, Craster::ID_RESOLUTION_LABEL), "Current screen resolution (dots per in.): 96");
        // 2 in times 2.54.
        EXPECT_EQ(ControlText(&d, Craster::ID_ACROSS), "5.08");
        EXPECT_EQ(ControlText(&d, Craster::ID_DOWN), "2.54");
        // 300 dots per inch / 2.54 = 118.11 dots per centimetre.
        EXPECT_EQ(ControlText(&d, Craster::ID_DOTS_PER_UNIT), "118.11");
        EXPECT_TRUE(ItemEnabled(&d, Craster::ID_PIXEL_SIZE, 2));
        SelectRadioItem(&d, Craster::ID_UNITS, 0);
        // 2 in at 300 dots per inch; with dots as the unit there is 1 dot per unit.
        EXPECT_EQ(ControlText(&d, Craster::ID_ACROSS), "600");
        EXPECT_EQ(ControlText(&d, Craster::ID_DOWN), "300");
        EXPECT_EQ(ControlText(&d, Craster::ID_DOTS_PER_UNIT), "1");
        SelectRadioItem(&d, Craster::ID_UNITS, 1);
        EXPECT_EQ(ControlText(&d, Craster::ID_ACROSS), "2");
        EXPECT_EQ(ControlText(&d, Craster::ID_DOWN), "1");
        EXPECT_EQ(ControlText(&d, Craster::ID_DOTS_PER_UNIT), "300");
        SaveScreenshotAtOrigin(&d, "raster_output");
        // A resolution typed before a unit change is kept, also on Cancel.
        SetFieldText(&d, Craster::ID_DOTS_PER_UNIT, "200");
        SelectRadioItem(&d, Craster::ID_UNITS, 0);
        // 2 in at the 200 dots per inch just typed; the old 300 would give 600.
        EXPECT_EQ(ControlText(&d, Craster::ID_ACROSS), "400");
        ClickButton(&d, wxID_CANCEL);
    }));
    Craster dialog;
    EXPECT_FALSE(dialog.Run(0, nullptr, "Atoms Window"));
    EXPECT_TRUE(script.Done());
    // The resolution went into the settings with the unit change, so Cancel does not take it back.
    // The frame and the unit below are as they were before the dialog opened.
    EXPECT_EQ(RasterSettings.dots_per_inch, 200.0);
    EXPECT_EQ(RasterSettings.frame_across, 2.0);
    EXPECT_EQ(RasterSettings.frame_down, 1.0);
    EXPECT_EQ(OutputSettings.frame_units, 3);

    // 16 bits only for .BMP.
    RasterSettings.file_type = kRasterPng;
    script.On("Raster (Bitmap) File - Atoms Window", [](wxDialog& d) {
        EXPECT_FALSE(ItemEnabled(&d, Craster::ID_PIXEL_SIZE, 2));
        ClickButton(&d, wxID_CANCEL);
    });
    // A dialog object runs once, as the commands use it.
    Craster again;
    EXPECT_FALSE(again.Run(0, nullptr, "Atoms Window"));
}

// The typed frame of 2 x 1.5 in at 50 dots per inch has to give 100 x 75 dots in each format. The
// pixel-size items 0 to 3 are 1, 8, 16 and 24 bits.
TEST_F(OutputCommands, RasterFilesHaveTheFrameTimesTheResolution)
{
    struct Case {
        const char* name;
        int type_index;
        int size_index;
        const char* pillow;   // format, mode and size as Pillow reports them
    };
    const Case cases[] = {
        {"r.png", 3, 3, "PNG RGB (100, 75)"},
        {"r.bmp", 0, 1, "BMP P (100, 75)"},
        {"r.tif", 2, 0, "TIFF 1 (100, 75)"},
        {"r.pcx", 1, 3, "PCX RGB (100, 75)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.File(c.name);
        ModalScript script(&recorder_);
        script.On("Raster (Bitmap) File - Spectra Window", [&](wxDialog& d) {
            // The type comes first, since it decides whether the 16-bit item can be chosen.
            SelectRadioItem(&d, Craster::ID_FILE_TYPE, c.type_index);
            SelectRadioItem(&d, Craster::ID_PIXEL_SIZE, c.size_index);
            SetFieldText(&d, Craster::ID_ACROSS, "2");
            SetFieldText(&d, Craster::ID_DOWN, "1.5");
            SetFieldText(&d, Craster::ID_DOTS_PER_UNIT, "50");
            ClickButton(&d, wxID_OK);
        });
        script.Answer(kRasterChooser, wxID_OK, GivePath(path));
        Craster dialog;
        EXPECT_TRUE(dialog.Run(1, nullptr, "Spectra Window"));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(RasterSettings.dots_per_inch, 50.0);
        // Pillow's mode stands for the depth: "1" is one bit, "P" a palette of 8 bits and "RGB" 24
        // bits.
        EXPECT_NE(PillowInfo(path).find(c.pillow), std::string::npos) << PillowInfo(path);
    }
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// The bits a pixel of a written raster file, as outside readers find them:
// Pillow's mode (1 bit "1", a palette or grey "P" or "L" 8 bits, "RGB" 24
// bits), and for a BMP file, where Pillow reads 16 bits as "RGB" too,
// libmagic's word on its header ("... x 16"); 0 when neither reads it.
int WrittenDepth(const std::string& path, int type)
{
    // type is the stored file type, one above the index of the dialog's radio item.
    if (type == kRasterBmp) {
        const ToolRun run = RunTool("file -b " + Quoted(path), path + ".file.log");
        // The " x " before and the comma after the number keep it from matching elsewhere: in "100
        // x 75 x 24," the height is followed by a blank, and " x 1," does not match " x 16,".
        for (int bits : {1, 8, 16, 24})
            if (run.output.find(" x " + std::to_string(bits) + ",") != std::string::npos)
                return bits;
        return 0;
    }
    const std::string info = PillowInfo(path);
    // The blanks around each mode keep the letters of a format name such as "PNG" and the numbers
    // of the size from being taken for it.
    if (info.find(" RGB ") != std::string::npos)
        return 24;
    if (info.find(" P ") != std::string::npos || info.find(" L ") != std::string::npos)
        return 8;
    if (info.find(" 1 ") != std::string::npos)
        return 1;
    return 0;
}

// The pixel-size choice as a user has it: a click on a disabled choice
// does nothing.
void ClickPixelSize(wxWindow* dialog, int item)
{
    // The item is set from code and not by a mouse click, so the enabled state is asked here
    // first.
    if (ItemEnabled(dialog, Craster::ID_PIXEL_SIZE, item))
        SelectRadioItem(dialog, Craster::ID_PIXEL_SIZE, item);
}

// -1 stands for no such radio box; callers have to rule it out before they use the result as an
// index.
int ShownPixelSize(wxWindow* dialog)
{
    auto* box = wxDynamicCast(dialog->FindWindow(Craster::ID_PIXEL_SIZE), wxRadioBox);
    return box ? box->GetSelection() : -1;
}

// Opens the dialog with each of the four types and with 16 and 24 bits stored, also in pairs that
// do not fit together, such as .PNG with 16. The 16-bit item may be enabled for .BMP alone, and
// the selection has to move to 24 when it is not.
TEST_F(OutputCommands, TheSixteenBitChoiceFollowsTheFileTypeFromEveryTypeTheDialogRemembers)
{
    const char* const types[] = {".BMP", ".PCX", ".TIF", ".PNG"};
    for (int remembered = 0; remembered < 4; ++remembered)
        for (int remembered_bits : {16, 24}) {
            // Stored types count from 1, the radio items from 0.
            RasterSettings.file_type = remembered + 1;
            RasterSettings.bits_per_pixel = remembered_bits;
            ModalScript script(&recorder_);
            script.On("Raster (Bitmap) File - Atoms Window", [&](wxDialog& d) {
                const std::string opened = std::string("opened with ") + types[remembered] + " at " +
                                           std::to_string(remembered_bits) + " bits";
                EXPECT_EQ(ItemEnabled(&d, Craster::ID_PIXEL_SIZE, 2), remembered == 0) << opened;
                // A stored 16 is shown as item 2 only when the type is .BMP; with another type the
                // dialog opens on item 3, 24 bits.
                EXPECT_EQ(ShownPixelSize(&d), remembered == 0 && remembered_bits == 16 ? 2 : 3) << opened;
                // Every type in turn, and back: the choice follows each.
                for (int type : {0, 1, 2, 3, 0, 3, 0, 1}) {
                    SelectRadioItem(&d, Craster::ID_FILE_TYPE, type);
                    EXPECT_EQ(ItemEnabled(&d, Craster::ID_PIXEL_SIZE, 2), type == 0) << opened << ", then " << types[type];
                    // On .BMP this chooses 16 bits, so that the next change of type starts from a
                    // choice the new type cannot have. On the other types the click does nothing
                    // and 24 stays.
                    ClickPixelSize(&d, 2);
                    EXPECT_EQ(ShownPixelSize(&d), type == 0 ? 2 : 3) << opened << ", then " << types[type];
                }
                ClickButton(&d, wxID_CANCEL);
            });
            Craster dialog;
            EXPECT_FALSE(dialog.Run(0, nullptr, "Atoms Window"));
            EXPECT_TRUE(script.Done());
        }
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// Writes all sixteen pairs of type and pixel size and compares three things: what the dialog
// showed, what an outside reader finds in the file, and what the settings remember.
TEST_F(OutputCommands, EveryRasterFileHasTheDepthTheDialogShowedOnOk)
{
    const char* const extensions[] = {"bmp", "pcx", "tif", "png"};
    const int depths[] = {1, 8, 16, 24};
    for (int type = 0; type < 4; ++type)
        for (int size = 0; size < 4; ++size) {
            const std::string name = std::string("d") + std::to_string(depths[size]) + "." + extensions[type];
            SCOPED_TRACE(name);
            // The dialog remembers another type, and 16 bits where it may.
            RasterSettings.file_type = (type + 1) % 4 + 1;
            // For a .PNG file, type 3, the remembered type is (3 + 1) % 4 + 1 = 1, .BMP. The
            // dialog thus opens at 16 bits and has to give them up when .PNG is selected.
            RasterSettings.bits_per_pixel = RasterSettings.file_type == kRasterBmp ? 16 : 24;
            const std::string path = dir_.File(name);
            int shown = -1;
            ModalScript script(&recorder_);
            script.On("Raster (Bitmap) File - Spectra Window", [&](wxDialog& d) {
                SelectRadioItem(&d, Craster::ID_FILE_TYPE, type);
                ClickPixelSize(&d, size);
                // Read before OK, while the dialog still stands as the user would see it.
                shown = ShownPixelSize(&d);
                SetFieldText(&d, Craster::ID_ACROSS, "1.5");
                SetFieldText(&d, Craster::ID_DOWN, "1");
                SetFieldText(&d, Craster::ID_DOTS_PER_UNIT, "40");
                ClickButton(&d, wxID_OK);
            });
            script.Answer(kRasterChooser, wxID_OK, GivePath(path));
            Craster dialog;
            EXPECT_TRUE(dialog.Run(1, nullptr, "Spectra Window"));
            EXPECT_TRUE(script.Done());
            // shown is used as an index into depths below, so a radio box that was not found has
            // to end the test here.
            ASSERT_GE(shown, 0);
            // 16 bits is there for BMP only; elsewhere the click leaves 24.
            EXPECT_EQ(depths[shown], type != 0 && size == 2 ? 24 : depths[size]);
            // type + 1 turns the radio index into the stored file type that WrittenDepth expects.
            EXPECT_EQ(WrittenDepth(path, type + 1), depths[shown]) << PillowInfo(path);
            EXPECT_EQ(RasterSettings.bits_per_pixel, depths[shown]);
        }
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// OK has to leave the dialog open as long as a field is out of range. No chooser is scripted,
// because the run must not get as far as asking for a file.
TEST_F(OutputCommands, RasterDialogRefusesFramesOfNoSize)
{
    const std::string path = dir_.File("never.png");
    ModalScript script(&recorder_);
    script.On("Raster (Bitmap) File - Atoms Window", [](wxDialog& d) {
        for (int id : {Craster::ID_ACROSS, Craster::ID_DOWN, Craster::ID_DOTS_PER_UNIT}) {
            // The good text is put back after each field, so that just one field at a time is
            // wrong and each message can be laid to it.
            const std::string kept = ControlText(&d, id);
            for (const char* text : {"0", "-1", ""}) {
                SetFieldText(&d, id, text);
                ClickButton(&d, wxID_OK);
                EXPECT_TRUE(d.IsModal()) << "field " << id << " took '" << text << "'";
            }
            SetFieldText(&d, id, kept);
        }
        // At 96 dots per inch the limit of 333.333 in is 32000 dots; 1000 in would be 96000.
        SetFieldText(&d, Craster::ID_ACROSS, "1000");
        ClickButton(&d, wxID_OK);
        EXPECT_TRUE(d.IsModal()) << "96000 dots across";
        ClickButton(&d, wxID_CANCEL);
    });
    Craster dialog;
    EXPECT_FALSE(dialog.Run(0, nullptr, "Atoms Window"));
    EXPECT_TRUE(script.Done());
    const Lines shown = recorder_.Shown();
    // Three fields with three texts each make 9 messages, and the frame that is too wide makes the
    // tenth.
    ASSERT_EQ(shown.size(), 10u) << recorder_.All();
    EXPECT_EQ(shown[0], "[Error retrieving number from input box] Value of 0 is lower than limit of 0.001: Across takes a number of 0.001 or more");
    EXPECT_EQ(shown[1], "[Error retrieving number from input box] Value of -1 is lower than limit of 0.001: Across takes a number of 0.001 or more");
    EXPECT_EQ(shown[9], "[Error retrieving number from input box] Value of 1000 is higher than limit of 333.333: Across takes a number of 333.333 or less");
    EXPECT_FALSE(wxFileExists(path));
}

// This dialog offers inches (item 0) and centimetres (item 1) but no dots, so its items lie two
// below the stored frame_units. graph_kind decides which of the two captions it carries.
TEST_F(OutputCommands, PrintOptionsConvertAndStoreInches)
{
    struct Case {
        int kind;
        const char* title;
    };
    for (const Case& c : {Case{0, "Print Structure Image"}, Case{3, "Print Vibrational Spectra"}}) {
        graph_kind = c.kind;
        ModalScript script(&recorder_);
        script.On(c.title, As<Cgprint>([](Cgprint& d) {
            EXPECT_EQ(d.HelpPage(), "hidd_printgraph.htm");
            EXPECT_EQ(ControlText(&d, Cgprint::ID_USE_PATTERNS), "Use QUELTAN b/w patterns:");
            EXPECT_EQ(ControlText(&d, Cgprint::ID_SIZE_ACROSS), "4");
            SelectRadioItem(&d, Cgprint::ID_UNITS, 1);
            EXPECT_EQ(ControlText(&d, Cgprint::ID_SIZE_ACROSS), "10.16");
            SaveScreenshotAtOrigin(&d, "print_options");
            ClickButton(&d, wxID_OK);
        }));
        Cgprint dialog;
        EXPECT_TRUE(dialog.Run(nullptr));
        EXPECT_TRUE(script.Done());
        // The field showed 10.16 cm when OK was pressed; what is stored is 10.16 / 2.54 = 4 in.
        EXPECT_EQ(PrintSettings.frame_across, 4.0);
        EXPECT_EQ(OutputSettings.frame_units, 3);
        // The centimetres just stored would open the next dialog at 10.16 and not at 4.
        OutputSettings.frame_units = 2;
    }

    // Dots open as inches; the memory limit lies in 0 ... 32000.
    OutputSettings.frame_units = 1;
    ModalScript script(&recorder_);
    script.On("Print Vibrational Spectra", [](wxDialog& d) {
        // The stored unit 1, dots, has no item here and opens as inches; OK then stores 2.
        EXPECT_EQ(ControlSelection(&d, Cgprint::ID_UNITS), 0);
        for (const char* refused : {"32001", "-1"}) {
            SetFieldText(&d, Cgprint::ID_MEMORY, refused);
            ClickButton(&d, wxID_OK);
            EXPECT_TRUE(d.IsModal()) << refused;
        }
        SetFieldText(&d, Cgprint::ID_MEMORY, "32000");
        ClickButton(&d, wxID_OK);
    });
    Cgprint dialog;
    EXPECT_TRUE(dialog.Run(nullptr));
    EXPECT_EQ(OutputSettings.frame_units, 2);
    EXPECT_EQ(OutputSettings.memory_limit_kb, 32000);
    // One message for each of the two refused limits; the runs in the loop above add none.
    EXPECT_EQ(recorder_.Shown().size(), 2u) << recorder_.All();

    MyPrintout printout("My printout");
    int from = 0, to = 0, first = 0, last = 0;
    printout.GetPageInfo(&from, &to, &first, &last);
    // The printout has a single page, so the range to print and the range that exists are both 1
    // to 1.
    EXPECT_EQ((std::vector<int>{from, to, first, last}), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(2));
}

TEST_F(OutputCommands, PrintedFramesUseEachDirectionsResolution)
{
    // 600 dots per inch across and 300 down: a 4 x 4 in frame stays square.
    PrintFrame frame = PrintFrameOf(600, 300, 5100, 3300);
    // 4 in x 600 = 2400 dots across and 4 in x 300 = 1200 down: unequal counts, equal lengths on
    // paper.
    EXPECT_EQ(frame.width, 2400);
    EXPECT_EQ(frame.height, 1200);
    PrintSettings.frame_offset_across = 0.5;
    PrintSettings.frame_offset_down = 0.5;
    frame = PrintFrameOf(600, 300, 5100, 3300);
    // Half an inch is 300 dots across but 150 down.
    EXPECT_EQ(frame.x, 300);
    EXPECT_EQ(frame.y, 150);
    PrintSettings.use_frame = 0;
    // Reset does not cover page_margins, so the old values are copied out here and put back at the
    // end.
    double saved_margins[4];
    std::copy(page_margins, page_margins + 4, saved_margins);
    page_margins[0] = page_margins[3] = 0.5;
    page_margins[1] = 0.25;   // left
    page_margins[2] = 1.0;    // top
    frame = PrintFrameOf(600, 300, 5100, 3300);
    // 5100 - (0.25 + 0.5) x 600 = 4650 across, and below 3300 - (1.0 + 0.5) x 300 = 2850 down.
    EXPECT_EQ(frame.width, 4650);
    EXPECT_EQ(frame.height, 2850);
    // Inside the margins.
    EXPECT_EQ(frame.x, 150);
    // The top margin of 1 in is 300 dots. The frame offsets of half an inch are still set, but a
    // full page takes its corner from the margins alone.
    EXPECT_EQ(frame.y, 300);
    std::copy(saved_margins, saved_margins + 4, page_margins);
}

// Prints the test picture through the PostScript back end (600 dots per
// inch) into a file; Ghostscript's box of what the page marks is the
// picture's outline where the frame puts it on letter paper: a frame at the
// top left, a full page inside the margins of half an inch. The picture
// is drawn black and white when Color is off.
TEST_F(OutputCommands, PrintedPageHoldsTheFrameAtTheTopLeft)
{
    struct Case {
        const char* name;
        int use_frame;
        int colour;
        int width, height;   // the frame in dots
        int x, y;            // its corner
    };
    page_margins[0] = page_margins[1] = page_margins[2] = page_margins[3] = 0.5;
    // At 600 dots per inch a 4 in frame is 2400 dots. Letter paper is 5100 x 6600 dots, and less
    // half an inch, 300 dots, on each side that leaves 4500 x 6000 from the corner (300, 300).
    const Case cases[] = {
        {"frame", 1, 1, 2400, 2400, 0, 0},
        {"full_page", 0, 1, 4500, 6000, 300, 300},
        {"black_and_white", 1, 0, 2400, 2400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintSettings.use_frame = c.use_frame;
        PrintSettings.colour = c.colour;
        // Stays at -1 if the picture is never drawn, which matches neither expected value.
        int monochrome = -1;
        // output_monochrome is noted at the moment of drawing, since that is when the picture
        // depends on it. The function refers to a local of this pass, so each pass sets a new one.
        picture_stand_in = [&](int device, int width, int height) {
            monochrome = output_monochrome;
            DrawTestPicture(device, width, height);
        };
        const TestPictureLayout at(c.width, c.height);
        // One dot is 0.12 point. A line reaches half its width to either side of its path, so the
        // marked box is that much larger than the outline.
        const double point = 72.0 / 600.0, half = at.line_width / 2.0;
        // The order is left, bottom, right, top. Dots count down from the top of the page and
        // points up from its bottom, hence the subtraction from 792, the height of letter paper:
        // 300 dots down is 792 - 36 = 756.
        const double expected[4] = {(c.x + at.left - half) * point, 792 - (c.y + at.bottom + half) * point,
                                    (c.x + at.right + half) * point, 792 - (c.y + at.top - half) * point};
        const std::string ps_path = dir_.File(std::string(c.name) + ".ps");
        // Has to stand before the print data and the printer, because wxWidgets takes their back
        // end from the print factory in force when they are made.
        ScopedPostScriptPrinting postscript;
        wxPrintData data;
        data.SetPaperId(wxPAPER_LETTER);
        data.SetColour(PrintSettings.colour != 0);
        data.SetFilename(wxString::FromUTF8(ps_path));
        data.SetPrintMode(wxPRINT_MODE_FILE);
        wxPrintDialogData dialog_data(data);
        wxPrinter printer(&dialog_data);
        MyPrintout printout("My printout");
        // The last argument, false, prints without showing the print dialog, so no script is
        // needed here.
        EXPECT_TRUE(printer.Print(nullptr, &printout, false));
        EXPECT_EQ(monochrome, c.colour ? 0 : 1);
        double box[4];
        std::string messages;
        ASSERT_TRUE(MarkedBox(ps_path, box, messages)) << messages;
        // The tolerance is one hundredth of the frame's width: 2.88 points for 2400 dots, 5.4 for
        // the full page.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(box[k], expected[k], 0.01 * c.width * point) << "side " << k;

    }
    // Takes out the function of the last pass, whose local variable is gone by now.
    picture_stand_in = DrawTestPicture;
}

// The picture's name stands in the raster and metafile dialogs' captions
// with every character it has (a caption holds any); none is emptied.
TEST_F(OutputCommands, TheDialogsCaptionsKeepEveryCharacterOfThePicturesName)
{
    // The Greek letter and the long dash lie outside Latin-1, so a conversion to a narrow
    // character set on the way to the caption would lose them.
    const wxString picture = wxString::FromUTF8("water\u03b1 \u2014 Atoms Window");
    ModalScript script(&recorder_);
    script.On("Raster (Bitmap) File - " + picture.utf8_string(), Press(wxID_CANCEL));
    script.On("Windows Metafile - " + picture.utf8_string(), Press(wxID_CANCEL));
    Craster raster;
    EXPECT_FALSE(raster.Run(0, nullptr, picture));
    Cmetafile metafile;
    EXPECT_FALSE(metafile.Run(0, nullptr, picture));
    // Compares the captions of the dialogs seen, in order, with the full text.
    EXPECT_EQ(script.Dialogs(), (Lines{"Raster (Bitmap) File - " + picture.utf8_string(),
                                       "Windows Metafile - " + picture.utf8_string()}));
}
