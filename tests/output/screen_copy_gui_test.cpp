// "Save Graphics Window": the kept bitmap of a window as a .bmp file (read
// back by Pillow) or on the clipboard (read back with xclip), the colour
// tables of packed bitmaps, the destination dialog and the failures.
#include "output/graphics_output_gui.h"

#include "output/output_state.h"
#include "output/screen_copy.h"
#include "support/gui_harness.h"
#include "support/image_oracle.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/x_clipboard.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// The scripts pick the window to answer by these titles, and Trail gives them back in the order
// shown.
const char* const kDialog = "Save Graphics Window";
const char* const kChooser = "Copy Screen to .bmp File";

// Reads a number stored low byte first by starting at its highest byte: 96 3B gives 0x3B96 =
// 15254. A read past the end makes at() throw instead of giving a chance value.
std::uint32_t Little(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(k)));
    return v;
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A kept bitmap with a picture in it: coloured bands, a white ground and a
// black diagonal.
wxBitmap KeptBitmap(int width, int height)
{
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // Without a pen the rectangles have no outline, so the diagonal is the black in the picture.
    // The two colours stand in opposite corners, which makes a flipped picture or swapped red and
    // blue compare unequal.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(200, 30, 60)));
    dc.DrawRectangle(0, 0, width / 3, height / 2);
    dc.SetBrush(wxBrush(wxColour(10, 180, 90)));
    dc.DrawRectangle(width / 2, height / 2, width / 2, height / 2);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawLine(0, 0, width, height);
    return bitmap;
}

RgbPixels PixelsOf(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    RgbPixels pixels;
    pixels.width = image.GetWidth();
    pixels.height = image.GetHeight();
    // wxImage keeps three bytes a pixel, top row first and without row padding, so one copy takes
    // the whole picture.
    pixels.rgb.assign(image.GetData(), image.GetData() + 3 * pixels.width * pixels.height);
    return pixels;
}

// The destination and the write limit are globals. They are put back after each test, even one
// that an ASSERT ended early, so that a leftover limit cannot make the next test's writing fail.
class ScreenCopy : public ::testing::Test {
protected:
    void SetUp() override { save_graphics_destination = 0; }
    void TearDown() override
    {
        output_write_limit = -1;
        save_graphics_destination = 0;
    }
    TempDir dir_;
    ReportRecorder recorder_;
};

} // namespace

// 101 pixels take 303 bytes, padded to 304, and 50 rows make 15200. With the 14-byte file header
// and the 40-byte bitmap header before them, the pixels start at 54 and the file is 15254 bytes
// long.
TEST_F(ScreenCopy, TwentyFourBitFileOfTheKeptBitmapReadsBackInPillow)
{
    const wxBitmap bitmap = KeptBitmap(101, 50);
    wxBitmap kept = bitmap;
    const std::string path = dir_.File("window.bmp");
    ModalScript script(&recorder_);
    // The answers are set up before SaveGraphicsWindow is called, because the dialog is modal: the
    // click at the end of this handler is what lets the call go on to the file chooser.
    script.On(kDialog, [](wxDialog& d) {
        EXPECT_EQ(ControlSelection(&d, kSaveGraphicsDestinationId), 0);
        SaveWholeScreen("save_graphics_window");
        ClickButton(&d, wxID_OK);
    });
    script.Answer(kChooser, wxID_OK, GivePath(path));
    SaveGraphicsWindow(nullptr, &kept);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(recorder_.All(), "");

    const std::string b = ReadWholeFile(path);
    ASSERT_EQ(b.size(), 15254u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(Little(b, 2, 4), 15254u);
    EXPECT_EQ(Little(b, 10, 4), 54u);
    EXPECT_EQ(Little(b, 14, 4), 40u);
    EXPECT_EQ(Little(b, 18, 4), 101u);
    EXPECT_EQ(Little(b, 22, 4), 50u);
    EXPECT_EQ(Little(b, 28, 2), 24u);
    EXPECT_EQ(Little(b, 34, 4), 15200u);   // 50 rows of 304 bytes
    RgbPixels read;
    std::string messages;
    ASSERT_TRUE(DecodeImage("pillow", path, read, messages)) << messages;
    const RgbPixels expected = PixelsOf(bitmap);
    ASSERT_EQ(read.width, expected.width);
    ASSERT_EQ(read.height, expected.height);
    EXPECT_TRUE(read.rgb == expected.rgb);
}

TEST_F(ScreenCopy, EightBitPackedBitmapHasItsColourTableInTheFile)
{
    // 256 colours, 7 x 3 pixels: rows of 8 bytes.
    const int width = 7, height = 3;
    // The header starts as zeros, so the count of colours used and the image size stay 0: the
    // table's 256 entries must follow from the depth, and saveDIB has to work out the size itself.
    PackedDib dib(40, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            dib[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
    };
    put32(0, 40);
    put32(4, width);
    put32(8, height);
    dib[12] = 1;
    dib[14] = 8;
    for (int k = 0; k < 256; ++k) {
        const unsigned char entry[4] = {static_cast<unsigned char>(k), static_cast<unsigned char>(255 - k), 7, 0};
        dib.insert(dib.end(), entry, entry + 4);
    }
    // The eighth byte of a row is padding. It gets the index that would come next, so a reader
    // that took it for a pixel would show a wrong colour.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < 8; ++x)
            dib.push_back(static_cast<unsigned char>(row * 50 + x));
    EXPECT_EQ(DibColorCount(dib.data()), 256);
    EXPECT_EQ(DibPaletteSize(dib.data()), 1024);

    const std::string path = dir_.File("eight.bmp");
    EXPECT_EQ(saveDIB(&dib, path), 0);
    const std::string b = ReadWholeFile(path);
    // 14 + 40 + 1024 bytes of headers and table put the pixels at 1078.
    EXPECT_EQ(Little(b, 10, 4), 1078u);
    EXPECT_EQ(Little(b, 2, 4), 1078u + 24u);
    EXPECT_EQ(b.size(), 1078u + 24u);
    EXPECT_EQ(Little(b, 34, 4), 24u) << "the image size is filled in";
    RgbPixels read;
    std::string messages;
    ASSERT_TRUE(DecodeImage("pillow", path, read, messages)) << messages;
    // The bottom row (stored first) is indices 0..6: blue k, green 255 - k, red 7.
    const unsigned char* p = read.At(3, height - 1);
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(p[1], 252);
    EXPECT_EQ(p[2], 3);
}

// The 40-byte header has table entries of 4 bytes, the 12-byte header entries of 3, so 16 colours
// take 64 or 48 bytes. A count of used colours, 17, goes before the 256 of the depth, and 24 bits
// have no table.
TEST(PackedBitmap, ColourCountsByHeaderAndDepth)
{
    struct Case {
        int header, bits, used, colours, bytes;
    } const cases[] = {
        {40, 1, 0, 2, 8},     {40, 4, 0, 16, 64},  {40, 8, 0, 256, 1024}, {40, 24, 0, 0, 0},
        {40, 8, 17, 17, 68},  {12, 1, 0, 2, 6},    {12, 4, 0, 16, 48},    {12, 8, 0, 256, 768},
        {12, 24, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.header) + "-byte header, " + std::to_string(c.bits) + " bits");
        unsigned char h[40] = {};
        h[0] = static_cast<unsigned char>(c.header);
        // The short header has its depth at byte 10 and no count of used colours; the long one has
        // them at 14 and 32.
        if (c.header == 12) {
            h[10] = static_cast<unsigned char>(c.bits);
        } else {
            h[14] = static_cast<unsigned char>(c.bits);
            h[32] = static_cast<unsigned char>(c.used);
        }
        EXPECT_EQ(DibColorCount(h), c.colours);
        EXPECT_EQ(DibPaletteSize(h), c.bytes);
    }
}

TEST_F(ScreenCopy, DestinationIsStoredOnOkOnlyAndAChooserCancelWritesNothing)
{
    wxBitmap kept = KeptBitmap(20, 10);
    {
        ModalScript script(&recorder_);
        script.On(kDialog, [](wxDialog& d) {
            SelectRadioItem(&d, kSaveGraphicsDestinationId, 1);
            ClickButton(&d, wxID_CANCEL);
        });
        SaveGraphicsWindow(nullptr, &kept);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(save_graphics_destination, 0);
    // Starting from 1 shows that the dialog opens on the stored choice, and that OK stores the new
    // one even though the file chooser is then cancelled.
    save_graphics_destination = 1;
    {
        ModalScript script(&recorder_);
        script.On(kDialog, [](wxDialog& d) {
            EXPECT_EQ(ControlSelection(&d, kSaveGraphicsDestinationId), 1);
            SelectRadioItem(&d, kSaveGraphicsDestinationId, 0);
            ClickButton(&d, wxID_OK);
        });
        script.Answer(kChooser, wxID_CANCEL);
        SaveGraphicsWindow(nullptr, &kept);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Trail(), (Lines{kDialog, kChooser}));
    }
    EXPECT_EQ(save_graphics_destination, 0);
    EXPECT_EQ(recorder_.All(), "");
}

TEST_F(ScreenCopy, FailuresShowTheirMessageAndLeaveNoFile)
{
    // A null bitmap and an invalid one are refused alike, on the way to the file (0) and to the
    // clipboard (1), with one message for each call.
    CopyScreenToDib(nullptr, 0, nullptr);
    wxBitmap empty;
    CopyScreenToDib(nullptr, 1, &empty);
    EXPECT_EQ(recorder_.All(), "[Error] BitmapToDIB failed\n[Error] BitmapToDIB failed\n");

    recorder_.Clear();
    wxBitmap kept = KeptBitmap(101, 50);
    // The limits pick the write that fails: 5 bytes end inside the 14-byte file header, 1000 end
    // among the pixels, after the 54 bytes of both headers.
    const struct {
        long long limit;
        const char* message;
    } cases[] = {{5, "[Error] WriteFile error - saveDIB1"}, {1000, "[Error] WriteFile error - saveDIB2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        recorder_.Clear();
        output_write_limit = c.limit;
        const std::string path = dir_.File("failed.bmp");
        ModalScript script(&recorder_);
        script.Answer(kChooser, wxID_OK, GivePath(path));
        CopyScreenToDib(nullptr, 0, &kept);
        EXPECT_EQ(recorder_.All(), std::string(c.message) + ": " + path + " (No space left on device)\n");
        // By then part of the picture may have been written, so the failed save must take its file
        // away again.
        EXPECT_FALSE(Exists(path));
    }
    output_write_limit = -1;
    recorder_.Clear();
    EXPECT_EQ(saveDIB(nullptr, dir_.File("none.bmp")), 1);
    EXPECT_EQ(recorder_.All(), "[Error] Null DIB handle\n");
}

TEST_F(ScreenCopy, ClipboardCopyDecodesToTheKeptBitmap)
{
    const ClipboardTurn turn;
    wxBitmap kept = KeptBitmap(101, 50);
    CopyScreenToDib(nullptr, 1, &kept);
    EXPECT_EQ(recorder_.All(), "");
    const std::string png = dir_.File("clipboard.png");
    const ToolRun run = ReadClipboardTarget("image/png", png);
    ASSERT_EQ(run.status, 0) << run.output;
    RgbPixels read;
    std::string messages;
    ASSERT_TRUE(DecodeImage("pillow", png, read, messages)) << messages;
    const RgbPixels expected = PixelsOf(kept);
    ASSERT_EQ(read.width, 101);
    ASSERT_EQ(read.height, 50);
    // PNG loses nothing, so the picture from the clipboard must match byte for byte, although it
    // was read in another format than a bitmap file.
    EXPECT_TRUE(read.rgb == expected.rgb);
}
