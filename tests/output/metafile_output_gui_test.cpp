// "Windows Metafile - <window>": standard, placeable and enhanced metafiles
// of the test picture written to files and to the clipboard, checked byte
// by byte, converted by libwmf's wmf2svg and by LibreOffice, and read back
// from the X clipboard with xclip; the dialog's units and resolutions; and
// the write failures, which leave no file.
#include "output/graphics_output_gui.h"

#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/image_oracle.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/test_picture.h"
#include "support/x_clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

const char* const kSpectraTitle = "Windows Metafile - Spectra Window";
const char* const kAtomsTitle = "Windows Metafile - Atoms Window";
const char* const kWmfChooser = "Write a Windows Metafile";
const char* const kEmfChooser = "Write a Windows (Enhanced) Metafile";

std::uint32_t Little(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(k)));
    return v;
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The parameters of the first record with a function in a standard
// metafile that starts at offset start; npos when there is none.
std::size_t FindWmfRecord(const std::string& bytes, std::size_t start, unsigned function)
{
    std::size_t at = start + 18;
    while (at + 6 <= bytes.size()) {
        const std::uint32_t words = Little(bytes, at, 4);
        if (Little(bytes, at + 4, 2) == function)
            return at + 6;
        if (words < 3)
            break;
        at += 2 * static_cast<std::size_t>(words);
    }
    return std::string::npos;
}

// LibreOffice turns a picture into a PNG file beside it.
bool ConvertWithLibreOffice(const std::string& path, const std::string& folder, RgbPixels& image, std::string& messages)
{
    const std::string profile = folder + "/lo-profile";
    const ToolRun run = RunTool("soffice -env:UserInstallation=file://" + profile +
                                    " --headless --convert-to png --outdir " + Quoted(folder) + " " + Quoted(path),
                                path + ".soffice.log");
    messages = run.output;
    const std::string png = path.substr(0, path.rfind('.')) + ".png";
    return run.status == 0 && DecodeImage("pillow", png, image, messages);
}

struct Settings {
    int type = 1;          // 0 standard, 1 placeable, 2 enhanced
    int colour = 1;        // 0 black and white
    int scaling = 1;       // 0 isotropic
    int destination = 0;   // 1 clipboard
};

class MetafileOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        picture_stand_in = DrawTestPicture;
        Cmetafile::fixed_screen_dpi = 96.0;
    }
    void TearDown() override
    {
        picture_stand_in = nullptr;
        Cmetafile::fixed_screen_dpi = 0.0;
        output_write_limit = -1;
        Reset();
    }
    static void Reset()
    {
        MetafileSettings = MetafileOutputSettings{};
        OutputSettings = GeneralOutputSettings{};
        MetafileSettings.frame_across = 3.0;
        MetafileSettings.frame_down = 2.0;
    }

    // Runs the dialog with the settings chosen in it and the file (if any)
    // given to the chooser; the result of Run.
    bool Write(const Settings& s, const std::string& path, int kind = 1)
    {
        ModalScript script(&recorder_);
        script.On(kind ? kSpectraTitle : kAtomsTitle, [s](wxDialog& d) {
            SelectRadioItem(&d, Cmetafile::ID_TYPE, s.type);
            SelectRadioItem(&d, Cmetafile::ID_COLOR, s.colour);
            SelectRadioItem(&d, Cmetafile::ID_SCALING, s.scaling);
            SelectRadioItem(&d, Cmetafile::ID_DESTINATION, s.destination);
            ClickButton(&d, wxID_OK);
        });
        if (!s.destination)
            script.Answer(s.type == 2 ? kEmfChooser : kWmfChooser, wxID_OK, GivePath(path));
        Cmetafile dialog;
        const bool made = dialog.Run(kind, nullptr, kind ? "Spectra Window" : "Atoms Window");
        EXPECT_TRUE(script.Done());
        return made;
    }

    TempDir dir_;
    ReportRecorder recorder_;
};

} // namespace

// The placeable header states the box in the units of the records that
// follow it: the window of 7620 x 5080 at 2540 units per inch, whatever
// the screen's resolution.
TEST_F(MetafileOutput, PlaceableFileOfThreeByTwoInchesStatesItsBoxInTheRecordsUnits)
{
    const std::string path = dir_.File("placeable.wmf");
    ASSERT_TRUE(Write(Settings{}, path));
    EXPECT_EQ(recorder_.All(), "");
    const std::string b = ReadWholeFile(path);
    ASSERT_GT(b.size(), 40u);
    EXPECT_EQ(Little(b, 0, 4), 0x9AC6CDD7u);
    EXPECT_EQ(Little(b, 6, 4), 0u) << "left and top";
    EXPECT_EQ(Little(b, 10, 2), 7620u);
    EXPECT_EQ(Little(b, 12, 2), 5080u);
    EXPECT_EQ(Little(b, 14, 2), 2540u);
    std::uint32_t checksum = 0;
    for (std::size_t at = 0; at < 20; at += 2)
        checksum ^= Little(b, at, 2);
    EXPECT_EQ(Little(b, 20, 2), checksum);
    // The standard metafile follows: its size in words covers the rest.
    EXPECT_EQ(2 * Little(b, 22 + 6, 4), b.size() - 22);
    const std::size_t map_mode = FindWmfRecord(b, 22, 0x0103);
    ASSERT_NE(map_mode, std::string::npos);
    EXPECT_EQ(Little(b, map_mode, 2), 8u) << "anisotropic";
    const std::size_t extent = FindWmfRecord(b, 22, 0x020C);
    ASSERT_NE(extent, std::string::npos);
    EXPECT_EQ(Little(b, extent, 2), 5080u);
    EXPECT_EQ(Little(b, extent + 2, 2), 7620u);
    EXPECT_EQ(MetafileSettings.dots_per_inch, 2540.0);
}

TEST_F(MetafileOutput, EnhancedFileHasTheFrameAndTheReferenceDeviceOfItsResolution)
{
    const std::string path = dir_.File("picture.emf");
    Settings s;
    s.type = 2;
    ASSERT_TRUE(Write(s, path));
    EXPECT_EQ(recorder_.All(), "");
    const std::string b = ReadWholeFile(path);
    ASSERT_GT(b.size(), 128u);
    EXPECT_EQ(Little(b, 0, 4), 1u);
    EXPECT_EQ(b.substr(40, 4), " EMF");
    EXPECT_EQ(Little(b, 48, 4), b.size());
    const std::uint32_t frame[4] = {Little(b, 24, 4), Little(b, 28, 4), Little(b, 32, 4), Little(b, 36, 4)};
    EXPECT_EQ(frame[0], 0u);
    EXPECT_EQ(frame[1], 0u);
    EXPECT_EQ(frame[2], 7620u);
    EXPECT_EQ(frame[3], 5080u);
    EXPECT_EQ(Little(b, 72, 4), 100000u);
    EXPECT_EQ(Little(b, 76, 4), 100000u);
    EXPECT_EQ(Little(b, 80, 4), 1000u);
    EXPECT_EQ(Little(b, 84, 4), 1000u);
    std::size_t at = 0, last = 0;
    std::uint32_t records = 0;
    while (at + 8 <= b.size() && Little(b, at + 4, 4) >= 8) {
        last = at;
        at += Little(b, at + 4, 4);
        ++records;
    }
    EXPECT_EQ(at, b.size()) << "the record sizes add up to the file";
    EXPECT_EQ(Little(b, last, 4), 14u) << "the last record ends the file";
    EXPECT_EQ(Little(b, 52, 4), records);
}

// The header of an enhanced metafile as the published layout reads it
// (record type, size, bounds, frame, signature, version, bytes, records,
// handles, description, palette entries, then the reference device in
// pixels and in millimetres, the pixel-format and OpenGL words and the
// device in micrometres), for the file and for the copy on the clipboard:
// each field agrees with the others and with the picture. The records are
// drawn in the units of the destination's resolution, 2540 dots an inch
// for a file and the screen's 96 for the clipboard; the reference device
// states that resolution in its pixels a millimetre, its micrometres are
// its millimetres, the frame in hundredths of a millimetre is the
// picture's 3 x 2 inches and the bounds of what is drawn lie within it.
TEST_F(MetafileOutput, EnhancedHeaderAgreesWithItselfOnFileAndClipboard)
{
    const ClipboardTurn turn;
    for (const bool clipboard : {false, true}) {
        SCOPED_TRACE(clipboard ? "clipboard" : "file");
        Settings s;
        s.type = 2;
        s.destination = clipboard ? 1 : 0;
        const std::string path = dir_.File(clipboard ? "header_clipboard.emf" : "header_file.emf");
        ASSERT_TRUE(Write(s, clipboard ? std::string() : path));
        EXPECT_EQ(recorder_.All(), "");
        if (clipboard) {
            ASSERT_EQ(ReadClipboardTarget("image/x-emf", path).status, 0);
        }
        const std::string b = ReadWholeFile(path);
        ASSERT_GT(b.size(), 108u);
        const auto u32 = [&b](std::size_t at) { return Little(b, at, 4); };
        const auto i32 = [&b](std::size_t at) { return static_cast<std::int32_t>(Little(b, at, 4)); };
        const double dots_per_inch = clipboard ? 96.0 : 2540.0;
        const double width = 3.0 * dots_per_inch, height = 2.0 * dots_per_inch;

        EXPECT_EQ(u32(0), 1u) << "EMR_HEADER";
        const std::uint32_t header_size = u32(4);
        EXPECT_GE(header_size, 108u) << "with both extensions";
        EXPECT_EQ(header_size % 4, 0u);
        EXPECT_EQ(b.substr(40, 4), " EMF");
        EXPECT_EQ(u32(44), 0x10000u) << "version";
        EXPECT_EQ(u32(48), b.size()) << "bytes";
        // The records: their sizes add up to the file, the last ends it.
        std::size_t at = 0, last = 0;
        std::uint32_t records = 0;
        while (at + 8 <= b.size() && u32(at + 4) >= 8 && u32(at + 4) % 4 == 0) {
            last = at;
            at += u32(at + 4);
            ++records;
        }
        EXPECT_EQ(at, b.size());
        EXPECT_EQ(u32(52), records) << "records";
        EXPECT_EQ(u32(last), 14u) << "EMR_EOF last";
        EXPECT_EQ(u32(last + 4), 20u);
        EXPECT_EQ(u32(last + 16), 20u) << "the end record's own size at its end";
        EXPECT_GE(Little(b, 56, 2), 1u) << "handles, the zeroth included";
        EXPECT_EQ(Little(b, 58, 2), 0u);
        // The description lies within the header, two strings ending in a
        // terminator each.
        const std::uint32_t description_chars = u32(60), description_at = u32(64);
        EXPECT_GE(description_at, 108u);
        EXPECT_LE(description_at + 2 * description_chars, header_size);
        if (description_chars >= 2 && description_at + 2 * description_chars <= b.size()) {
            EXPECT_EQ(Little(b, description_at + 2 * description_chars - 2, 2), 0u);
        }
        EXPECT_EQ(u32(68), 0u) << "palette entries";
        // The reference device.
        const double pixels_x = u32(72), pixels_y = u32(76), mm_x = u32(80), mm_y = u32(84);
        ASSERT_GT(mm_x * mm_y, 0.0);
        EXPECT_NEAR(pixels_x / mm_x, dots_per_inch / 25.4, 0.001 * dots_per_inch / 25.4) << pixels_x << " / " << mm_x;
        EXPECT_NEAR(pixels_y / mm_y, dots_per_inch / 25.4, 0.001 * dots_per_inch / 25.4) << pixels_y << " / " << mm_y;
        EXPECT_EQ(u32(88), 0u) << "no pixel format";
        EXPECT_EQ(u32(92), 0u);
        EXPECT_EQ(u32(96), 0u) << "no OpenGL";
        EXPECT_EQ(u32(100), u32(80) * 1000u) << "micrometres across";
        EXPECT_EQ(u32(104), u32(84) * 1000u) << "micrometres down";
        // The frame in hundredths of a millimetre, and in the device's
        // pixels the picture's size.
        EXPECT_EQ(i32(24), 0);
        EXPECT_EQ(i32(28), 0);
        EXPECT_EQ(i32(32), 7620);
        EXPECT_EQ(i32(36), 5080);
        EXPECT_NEAR(i32(32) / 100.0 * pixels_x / mm_x, width, 1.0);
        EXPECT_NEAR(i32(36) / 100.0 * pixels_y / mm_y, height, 1.0);
        // The bounds (inclusive) of what is drawn: the test picture's frame
        // lines, within the picture.
        const TestPictureLayout layout(static_cast<int>(width), static_cast<int>(height));
        EXPECT_LE(i32(8), layout.left);
        EXPECT_LE(i32(12), layout.top);
        EXPECT_GE(i32(16), layout.right);
        EXPECT_GE(i32(20), layout.bottom);
        EXPECT_GE(i32(8), 0);
        EXPECT_GE(i32(12), 0);
        EXPECT_LT(i32(16), static_cast<int>(width));
        EXPECT_LT(i32(20), static_cast<int>(height));
    }
}

// libwmf reads every standard and placeable metafile; the SVG holds the
// picture's frame corners at their places, scaled, and its label.
TEST_F(MetafileOutput, LibwmfConvertsEveryStandardAndPlaceableFile)
{
    struct Case {
        const char* name;
        int kind, type, colour, scaling;
    } const cases[] = {
        {"spectra_placeable_colour_anisotropic", 1, 1, 1, 1}, {"spectra_placeable_bw_isotropic", 1, 1, 0, 0},
        {"spectra_standard_colour_isotropic", 1, 0, 1, 0},    {"spectra_standard_bw_anisotropic", 1, 0, 0, 1},
        {"atoms_placeable_colour_isotropic", 0, 1, 1, 0},     {"atoms_placeable_bw_anisotropic", 0, 1, 0, 1},
        {"atoms_standard_colour_anisotropic", 0, 0, 1, 1},    {"atoms_standard_bw_isotropic", 0, 0, 0, 0},
    };
    const TestPictureLayout at(7620, 5080);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.Clear();
        Settings s;
        s.type = c.type;
        s.colour = c.colour;
        s.scaling = c.scaling;
        const std::string wmf = dir_.File(std::string(c.name) + ".wmf");
        const std::string svg = dir_.File(std::string(c.name) + ".svg");
        ASSERT_TRUE(Write(s, wmf, c.kind));
        const ToolRun run = RunTool("wmf2svg -o " + Quoted(svg) + " " + Quoted(wmf), wmf + ".log");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
        const std::string text = ReadWholeFile(svg);
        EXPECT_NE(text.find("Label (1) \\ end"), std::string::npos) << "the label";
        // libwmf scales the picture by its own rule: the background, the
        // first rectangle, covers the picture's 7620 x 5080 units.
        const std::regex rect_pattern("<rect x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" width=\"([0-9.]+)\" "
                                      "height=\"([0-9.]+)\"[^>]*fill:([a-z0-9#]+)");
        std::vector<std::smatch> rects;
        for (std::sregex_iterator it(text.begin(), text.end(), rect_pattern), end; it != end; ++it)
            rects.push_back(*it);
        ASSERT_EQ(rects.size(), 2u) << text;
        EXPECT_EQ(rects[0][5], "white");
        const double sx = std::stod(rects[0][3]) / 7620.0, sy = std::stod(rects[0][4]) / 5080.0;
        ASSERT_GT(sx, 0.0);
        ASSERT_GT(sy, 0.0);
        auto near = [&](const std::string& value, double units, double scale) {
            return std::abs(std::stod(value) - units * scale) <= 0.01 * 7620 * scale;
        };
        // The box at its place, in a colour.
        EXPECT_TRUE(near(rects[1][1], at.box_left, sx) && near(rects[1][2], at.box_top, sy) &&
                    near(rects[1][3], at.box_right - at.box_left, sx) && near(rects[1][4], at.box_bottom - at.box_top, sy))
            << rects[1].str();
        EXPECT_NE(rects[1][5], "white");
        // The frame's four sides and the diagonal.
        const std::regex line_pattern("<line x1=\"([-0-9.]+)\" y1=\"([-0-9.]+)\" x2=\"([-0-9.]+)\" y2=\"([-0-9.]+)\"");
        std::vector<std::smatch> lines;
        for (std::sregex_iterator it(text.begin(), text.end(), line_pattern), end; it != end; ++it)
            lines.push_back(*it);
        ASSERT_EQ(lines.size(), 5u);
        const int ends[5][4] = {{at.left, at.top, at.right, at.top},
                                {at.right, at.top, at.right, at.bottom},
                                {at.right, at.bottom, at.left, at.bottom},
                                {at.left, at.bottom, at.left, at.top},
                                {at.left, at.top, at.right, at.bottom}};
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(near(lines[k][1], ends[k][0], sx) && near(lines[k][2], ends[k][1], sy) &&
                        near(lines[k][3], ends[k][2], sx) && near(lines[k][4], ends[k][3], sy))
                << lines[k].str();
    }
}

// LibreOffice draws the standard, placeable and enhanced files: the box in
// its colour, black lines and a white ground where the picture has them.
TEST_F(MetafileOutput, LibreOfficeDrawsTheMetafilesWhereThePictureIs)
{
    const struct {
        const char* name;
        int type;
    } cases[] = {{"lo_placeable.wmf", 1}, {"lo_enhanced.emf", 2}, {"lo_standard.wmf", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings s;
        s.type = c.type;
        const std::string path = dir_.File(c.name);
        ASSERT_TRUE(Write(s, path));
        RgbPixels image;
        std::string messages;
        ASSERT_TRUE(ConvertWithLibreOffice(path, dir_.File(""), image, messages)) << messages;
        wxImage shown(image.width, image.height);
        std::copy(image.rgb.begin(), image.rgb.end(), shown.GetData());
        SaveBitmapPicture(wxBitmap(shown), std::string("metafile_") + c.name);
        // LibreOffice puts the picture on a page: the black frame, the
        // outermost dark pixels, tells where and how large it is.
        int left = image.width, top = image.height, right = -1, bottom = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const unsigned char* p = image.At(x, y);
                if (p[0] + p[1] + p[2] < 150) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_GT(right - left, 100);
        ASSERT_GT(bottom - top, 60);
        // The frame spans 80 % of the picture each way; the picture is 3 x 2.
        const double width = (right - left) / 0.8, height = (bottom - top) / 0.8;
        EXPECT_NEAR(width / height, 1.5, 0.03);
        const double x0 = left - 0.1 * width, y0 = top - 0.1 * height;
        auto at = [&](double fx, double fy) {
            return image.At(static_cast<int>(x0 + fx * width), static_cast<int>(y0 + fy * height));
        };
        const unsigned char* box = at(0.675, 0.25);
        EXPECT_LT(box[0], 40);
        EXPECT_NEAR(box[1], 153, 30);
        EXPECT_GT(box[2], 215);
        const unsigned char* ground = at(0.5, 0.2);
        EXPECT_GT(ground[0] + ground[1] + ground[2], 3 * 230) << "white beside the box";
        // The label darkens its line below the diagonal.
        int dark = 0;
        for (double fx = 0.15; fx < 0.35; fx += 0.002)
            for (double fy = 0.80; fy < 0.84; fy += 0.002)
                dark += at(fx, fy)[0] < 100;
        EXPECT_GT(dark, 20) << "the label";
    }
}

// LibreOffice draws a placeable or enhanced metafile, from a file or from
// the clipboard, at the frame's size: converted to PDF, the box of what its
// page marks (Ghostscript's bbox device) is the test picture's black frame,
// 80 % of the picture's size each way and a line wide, in points. Frames
// of 3 x 2 and 4 x 4 inches at the files' 2540 dots an inch and the
// clipboard's screen resolution.
TEST_F(MetafileOutput, LibreOfficeDrawsTheFileAtTheFramesSize)
{
    const ClipboardTurn turn;
    const struct {
        const char* name;
        int type;
        double across, down;
        bool clipboard;
    } cases[] = {{"size_placeable_3x2.wmf", 1, 3.0, 2.0, false},
                 {"size_placeable_4x4.wmf", 1, 4.0, 4.0, false},
                 {"size_enhanced_3x2.emf", 2, 3.0, 2.0, false},
                 {"size_clipboard_standard_3x2.wmf", 0, 3.0, 2.0, true},
                 {"size_clipboard_placeable_4x4.wmf", 1, 4.0, 4.0, true},
                 {"size_clipboard_enhanced_4x4.emf", 2, 4.0, 4.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MetafileSettings.frame_across = c.across;
        MetafileSettings.frame_down = c.down;
        Settings s;
        s.type = c.type;
        s.destination = c.clipboard ? 1 : 0;
        const std::string path = dir_.File(c.name);
        ASSERT_TRUE(Write(s, c.clipboard ? std::string() : path));
        if (c.clipboard) {
            // What another program pastes.
            ASSERT_EQ(ReadClipboardTarget(c.type == 2 ? "image/x-emf" : "image/x-wmf", path).status, 0);
        }
        const double dots_per_inch = c.clipboard ? 96.0 : 2540.0;
        // Each conversion with a profile of its own, so that tests may run
        // side by side.
        const std::string base = path.substr(0, path.rfind('.'));
        const ToolRun convert = RunTool("soffice -env:UserInstallation=file://" + base + "-profile" +
                                            " --headless --convert-to pdf --outdir " + Quoted(dir_.File("")) + " " +
                                            Quoted(path),
                                        path + ".soffice.log");
        ASSERT_EQ(convert.status, 0) << convert.output;
        double box[4];
        std::string messages;
        ASSERT_TRUE(MarkedBox(base + ".pdf", box, messages)) << messages;
        const TestPictureLayout at(static_cast<int>(c.across * dots_per_inch), static_cast<int>(c.down * dots_per_inch));
        const double across = (at.right - at.left + at.line_width) / dots_per_inch;
        const double down = (at.bottom - at.top + at.line_width) / dots_per_inch;
        EXPECT_NEAR((box[2] - box[0]) / 72.0, across, 0.02 * across);
        EXPECT_NEAR((box[3] - box[1]) / 72.0, down, 0.02 * down);
    }
}

TEST_F(MetafileOutput, DialogConvertsTheFrameForTheDestinationAndCancelWritesNothing)
{
    OutputSettings.frame_units = 1;   // dots
    ModalScript script(&recorder_);
    script.On(kSpectraTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_RESOLUTION_LABEL), "Resolution - dots/unit: 1000/cm or 2540/inch");
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_ACROSS), "7620");
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_DOWN), "5080");
        EXPECT_EQ(ControlSelection(&d, Cmetafile::ID_UNITS), 0);
        EXPECT_EQ(ControlSelection(&d, Cmetafile::ID_TYPE), 1);
        SelectRadioItem(&d, Cmetafile::ID_DESTINATION, 1);
        // 7620 / 2540 x 96
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_ACROSS), "288");
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_DOWN), "192");
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_RESOLUTION_LABEL), "Resolution = screen resolution =  96.0 dpi");
        SelectRadioItem(&d, Cmetafile::ID_UNITS, 2);
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_ACROSS), "7.62");
        SelectRadioItem(&d, Cmetafile::ID_DESTINATION, 0);
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_ACROSS), "7.62");
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_RESOLUTION_LABEL), "Resolution - dots/unit: 1000/cm or 2540/inch");
        SelectRadioItem(&d, Cmetafile::ID_DESTINATION, 1);
        SaveWholeScreen("metafile_dialog");
        ClickButton(&d, wxID_CANCEL);
    });
    Cmetafile dialog;
    EXPECT_FALSE(dialog.Run(1, nullptr, "Spectra Window"));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Trail(), (Lines{kSpectraTitle}));
    // Cancel keeps the settings but the resolution of the last destination.
    EXPECT_EQ(MetafileSettings.to_clipboard, 0);
    EXPECT_EQ(MetafileSettings.frame_across, 3.0);
    EXPECT_EQ(OutputSettings.frame_units, 1);
    EXPECT_EQ(MetafileSettings.dots_per_inch, 96.0);
}

TEST_F(MetafileOutput, OkStoresTheChoicesAndTheFrameInInches)
{
    OutputSettings.frame_units = 3;
    ModalScript script(&recorder_);
    script.On(kAtomsTitle, [](wxDialog& d) {
        EXPECT_EQ(ControlText(&d, Cmetafile::ID_ACROSS), "7.62");
        SetFieldText(&d, Cmetafile::ID_ACROSS, "5.08");
        SelectRadioItem(&d, Cmetafile::ID_COLOR, 0);
        SelectRadioItem(&d, Cmetafile::ID_SCALING, 0);
        SelectRadioItem(&d, Cmetafile::ID_TYPE, 0);
        TickBox(&d, Cmetafile::ID_USE_PALETTE, true);
        TickBox(&d, Cmetafile::ID_BACKGROUND, false);
        ClickButton(&d, wxID_OK);
    });
    script.Answer(kWmfChooser, wxID_CANCEL);
    Cmetafile dialog;
    EXPECT_FALSE(dialog.Run(0, nullptr, "Atoms Window")) << "the chooser was cancelled";
    EXPECT_TRUE(script.Done());
    EXPECT_DOUBLE_EQ(MetafileSettings.frame_across, 2.0);
    EXPECT_DOUBLE_EQ(MetafileSettings.frame_down, 2.0);
    EXPECT_EQ(MetafileSettings.black_and_white, 1);
    EXPECT_EQ(MetafileSettings.anisotropic, 0);
    EXPECT_EQ(MetafileSettings.type, 0);
    EXPECT_EQ(MetafileSettings.use_palette, 1);
    EXPECT_EQ(MetafileSettings.background, 0);
    EXPECT_EQ(OutputSettings.frame_units, 3);
}

// The clipboard carries the metafile under its MIME type: a standard or
// placeable one as placeable, its box in the records' units at the
// screen's resolution (3 x 2 inches of 96 dots); an enhanced one with the
// screen as its reference device.
TEST_F(MetafileOutput, ClipboardCarriesTheMetafileUnderItsMimeType)
{
    const ClipboardTurn turn;
    Settings s;
    s.destination = 1;
    ASSERT_TRUE(Write(s, ""));
    EXPECT_EQ(recorder_.All(), "");
    EXPECT_EQ(MetafileSettings.dots_per_inch, 96.0);
    const std::string targets = dir_.File("targets.txt");
    EXPECT_EQ(ReadClipboardTarget("TARGETS", targets).status, 0);
    EXPECT_NE(ReadWholeFile(targets).find("image/x-wmf"), std::string::npos) << ReadWholeFile(targets);
    const std::string wmf = dir_.File("clipboard.wmf");
    {
        const ToolRun read = ReadClipboardTarget("image/x-wmf", wmf);
        EXPECT_EQ(read.status, 0) << read.output;
    }
    const std::string b = ReadWholeFile(wmf);
    ASSERT_GT(b.size(), 40u);
    EXPECT_EQ(Little(b, 0, 4), 0x9AC6CDD7u);
    EXPECT_EQ(Little(b, 10, 2), 288u);
    EXPECT_EQ(Little(b, 12, 2), 192u);
    EXPECT_EQ(Little(b, 14, 2), 96u);
    EXPECT_EQ(FindWmfRecord(b, 22, 0x0103), std::string::npos) << "no mapping mode";
    const std::size_t extent = FindWmfRecord(b, 22, 0x020C);
    ASSERT_NE(extent, std::string::npos);
    EXPECT_EQ(Little(b, extent, 2), 192u);
    EXPECT_EQ(Little(b, extent + 2, 2), 288u);
    const ToolRun run = RunTool("wmf2svg -o " + Quoted(wmf + ".svg") + " " + Quoted(wmf), wmf + ".log");
    EXPECT_EQ(run.status, 0) << run.output;

    s.type = 2;
    ASSERT_TRUE(Write(s, ""));
    const std::string emf = dir_.File("clipboard.emf");
    {
        const ToolRun read = ReadClipboardTarget("image/x-emf", emf);
        EXPECT_EQ(read.status, 0) << read.output;
    }
    const std::string e = ReadWholeFile(emf);
    ASSERT_GT(e.size(), 108u);
    EXPECT_EQ(e.substr(40, 4), " EMF");
    EXPECT_EQ(Little(e, 48, 4), e.size());
    // 288 x 192 dots of 2540 / 96 hundredths of a millimetre.
    EXPECT_EQ(Little(e, 32, 4), 7620u);
    EXPECT_EQ(Little(e, 36, 4), 5080u);
}

TEST_F(MetafileOutput, AFailedWriteIsReportedAndLeavesNoFile)
{
    const struct {
        int type;
        long long limit;
        const char* message;
    } cases[] = {{1, 10, "[Error] WriteFile error - header"},
                 {1, 40, "[Error] WriteFile error - metafile"},
                 {0, 40, "[Error] Metafile handle creation failed"},
                 {2, 40, "[Error] Enhanced Metafile handle creation failed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        recorder_.Clear();
        output_write_limit = c.limit;
        const std::string path = dir_.File(c.type == 2 ? "failed.emf" : "failed.wmf");
        Settings s;
        s.type = c.type;
        EXPECT_FALSE(Write(s, path));
        // Named with the file and the reason (the limit stands for a full
        // disk).
        EXPECT_EQ(recorder_.All(), std::string(c.message) + ": " + path + " (No space left on device)\n");
        EXPECT_FALSE(Exists(path));
    }
    output_write_limit = -1;
}
