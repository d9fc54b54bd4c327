// Raster files of the test picture, written band by band through the
// raster hooks and read back by outside readers (Pillow, ImageMagick,
// netpbm, libtiff's and libpng's tools): every format and depth, in one
// band and in many; the headers; the TIFF preview inside another file; and
// the failures, which leave no file.
#include "output/raster_writer.h"

#include "base/program_identity.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "spectra/device_drawing_gui.h"
#include "spectra/settings/spectra_params.h"
#include "support/gui_harness.h"
#include "support/image_oracle.h"
#include "support/modal_script.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/test_picture.h"
#include "view/structure_model.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// At 203 pixels the row lengths come out uneven: 26 bytes at 1 bit with five spare bits, 609 bytes
// at 24 bits. Row padding and the last partial byte are thus put to the test.
constexpr int kWidth = 203, kHeight = 97, kTallHeight = 1200;

// The primaries stand in the right margin of the test picture.
constexpr int kPrimaries[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// Integer arithmetic fixes the boxes. At 203 by 97 they start at x 184, are 16 wide and 14 high,
// and stand at y 19, 38 and 58, so they never touch.
wxRect PrimaryBox(int k, int width, int height)
{
    return wxRect(width * 91 / 100, height * (20 + 20 * k) / 100, width * 8 / 100, height * 15 / 100);
}

// Matches the picture_stand_in hook, and Original calls it directly, so the files and their
// reference come from the same drawing code. The primaries are added only when there is a device
// context to draw on.
void DrawColouredPicture(int device, int width, int height)
{
    DrawTestPicture(device, width, height);
    if (device != kPlotDeviceContext || !current_dc)
        return;
    // Without a pen the rectangles have no outline, so a box is its pure colour right to the edge.
    current_dc->SetPen(*wxTRANSPARENT_PEN);
    for (int k = 0; k < 3; ++k) {
        current_dc->SetBrush(wxBrush(wxColour(kPrimaries[k][0], kPrimaries[k][1], kPrimaries[k][2])));
        current_dc->DrawRectangle(PrimaryBox(k, width, height));
    }
}

// The picture drawn at once on white, as the writer's 24-bit original.
RgbPixels Original(int width, int height)
{
    wxBitmap bitmap(width, height, 24);
    {
        // The inner block ends the memory DC before the bitmap is converted, which releases the
        // bitmap from it. current_dc only borrows this local object and must be null again before
        // the object goes.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        current_dc = &dc;
        DrawColouredPicture(kPlotDeviceContext, width, height);
        current_dc = nullptr;
    }
    const wxImage image = bitmap.ConvertToImage();
    RgbPixels pixels;
    pixels.width = width;
    pixels.height = height;
    // wxImage keeps packed red, green, blue bytes without row padding, so three bytes per pixel
    // cover the whole picture.
    pixels.rgb.assign(image.GetData(), image.GetData() + 3 * width * height);
    return pixels;
}

// The copy trusts pixels.rgb to hold exactly 3 * width * height bytes, as the image buffer is
// sized from width and height alone.
void SaveDecoded(const RgbPixels& pixels, const std::string& name)
{
    wxImage image(pixels.width, pixels.height);
    std::copy(pixels.rgb.begin(), pixels.rgb.end(), image.GetData());
    SaveBitmapPicture(wxBitmap(image), name);
}

// Pixels that differ by more than tolerance in a component.
int Differing(const RgbPixels& a, const RgbPixels& b, int tolerance = 0)
{
    // Unequal sizes give -1, which fails a comparison with 0 just as differing pixels do, and
    // keeps the loop from running past the smaller picture.
    if (a.width != b.width || a.height != b.height)
        return -1;
    int count = 0;
    for (std::size_t k = 0; k < a.rgb.size(); k += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a.rgb[k + c] - b.rgb[k + c]) > tolerance) {
                ++count;
                // One component is enough: the pixel counts once, however many of its components
                // differ.
                break;
            }
    return count;
}

// Builds the number from the highest byte down: the bytes 2C 01 give 0x012C, or 300. at() throws
// past the end of the data, so a truncated file fails the test and is not read out of bounds.
std::uint32_t Little(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(bytes.at(at + k));
    return v;
}

// The entries of a little-endian TIFF's first directory: tag -> (type,
// count, value or offset).
struct TiffEntry {
    // value is the entry's last four bytes. Data that fit in them stand there directly; longer
    // data stand elsewhere in the file and value is their offset.
    std::uint32_t type, count, value;
};
// The header's bytes 4 to 7 give the directory's offset; there a 2-byte count is followed by
// entries of 12 bytes. A tag that occurred twice would leave one map entry, so the tests' size
// checks would notice it.
std::map<int, TiffEntry> TiffDirectory(const std::string& bytes)
{
    std::map<int, TiffEntry> entries;
    const std::uint32_t ifd = Little(bytes, 4, 4);
    const int n = static_cast<int>(Little(bytes, ifd, 2));
    for (int k = 0; k < n; ++k) {
        const std::size_t at = ifd + 2 + 12 * k;
        const std::uint32_t type = Little(bytes, at + 2, 2), count = Little(bytes, at + 4, 4);
        // Type 3 is a 16-bit number. A single one fills only the first two bytes of the field, so
        // the other two are not read.
        const std::uint32_t value = type == 3 && count == 1 ? Little(bytes, at + 8, 2) : Little(bytes, at + 8, 4);
        entries[static_cast<int>(Little(bytes, at, 2))] = {type, count, value};
    }
    return entries;
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// imgout takes its settings from globals and reports through output_error. The fixture sets these
// globals to a known state, Write fills in one case, and TearDown puts the defaults back for the
// next test.
class RasterOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture_stand_in = DrawColouredPicture;
        recorder.SetDefaultAnswer(wxOK);   // the band question
        RasterSettings = RasterOutputSettings{};
        RasterSettings.dots_per_inch = 300;
        // With a limit of 0 the picture is written in one band and no band question appears; the
        // tests use 1 or 2 KB to force bands.
        OutputSettings.memory_limit_kb = 0;
        raster_into_eps = 0;
        output_error = 0;
    }
    void TearDown() override
    {
        picture_stand_in = nullptr;
        // -1 means no limit here. A test that leaves early by a failed ASSERT still passes through
        // TearDown, so its settings do not reach the next one.
        raster_write_limit = -1;
        OutputSettings = GeneralOutputSettings{};
        RasterSettings = RasterOutputSettings{};
    }

    // Writes the picture to name with the settings; returns the path.
    std::string Write(const std::string& name, int type, int bits, bool compress, int memory_kb,
                      int width = kWidth, int height = kHeight)
    {
        RasterSettings.file_type = type;
        RasterSettings.bits_per_pixel = bits;
        RasterSettings.compress = compress;
        OutputSettings.memory_limit_kb = memory_kb;
        const std::string path = dir.File(name);
        // The script must be alive while imgout runs, since it answers the file chooser with OK
        // and this path. The band question goes to the recorder instead.
        ModalScript script(&recorder);
        script.Answer("Write a raster file", wxID_OK, GivePath(path));
        // Cleared just before the call, so that what the caller reads afterwards belongs to this
        // write. The path is returned even if the write failed, and callers must check
        // output_error first.
        output_error = 0;
        imgout(0, width, height);
        return path;
    }

    TempDir dir;
    ReportRecorder recorder;
};

// type is the number for RasterSettings.file_type, which Extension turns into a suffix; reader is
// the name DecodeImage takes.
struct FormatCase {
    const char* name;
    int type, bits;
    bool compress;
    const char* reader;
};

const char* Extension(int type) { return type == 1 ? ".bmp" : type == 2 ? ".pcx" : type == 3 ? ".tif" : ".png"; }

} // namespace

TEST_F(RasterOutput, EveryFormatAndDepthInOneBandAndInManyDecodesToThePicture)
{
    const FormatCase cases[] = {
        {"bmp1", 1, 1, false, "pillow"},       {"bmp4", 1, 4, false, "pillow"},     {"bmp4rle", 1, 4, true, "pillow"},
        {"bmp8", 1, 8, false, "pillow"},       {"bmp8rle", 1, 8, true, "pillow"},   {"bmp16", 1, 16, false, "pillow"},
        {"bmp24", 1, 24, false, "pillow"},     {"pcx1", 2, 1, false, "pillow"},     {"pcx4", 2, 4, false, "pcxtoppm"},
        {"pcx8", 2, 8, false, "pillow"},       {"pcx24", 2, 24, false, "pillow"},   {"tif1", 3, 1, false, "pillow"},
        {"tif1pack", 3, 1, true, "pillow"},    {"tif4", 3, 4, false, "pillow"},     {"tif8", 3, 8, false, "pillow"},
        {"tif8pack", 3, 8, true, "pillow"},    {"tif24", 3, 24, false, "pillow"},   {"tif24pack", 3, 24, true, "pillow"},
        {"png1", 4, 1, false, "pillow"},       {"png4", 4, 4, false, "pillow"},     {"png8", 4, 8, false, "pillow"},
        {"png24", 4, 24, false, "pillow"},
    };
    const RgbPixels original = Original(kWidth, kHeight);
    const RgbPixels tall_original = Original(kWidth, kTallHeight);
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // TIFF strips are long: one band takes a short picture whole.
        const bool tall = c.type == kRasterTiff && c.bits != 24;
        const int height = tall ? kTallHeight : kHeight;
        recorder.Clear();
        const std::string whole = Write(std::string(c.name) + Extension(c.type), c.type, c.bits, c.compress, 0, kWidth, height);
        ASSERT_EQ(output_error, 0) << recorder.All();
        // The two counts prove that the first file really was written whole and the second in
        // bands. Without them, two files written the same way would agree and show nothing. The
        // recorder is not cleared in between, so 1 is the total of both runs.
        EXPECT_EQ(recorder.Count("Writing raster file"), 0);
        const std::string banded = Write(std::string(c.name) + "_bands" + Extension(c.type), c.type, c.bits, c.compress, 1, kWidth, height);
        ASSERT_EQ(output_error, 0) << recorder.All();
        EXPECT_EQ(recorder.Count("Writing raster file"), 1);

        RgbPixels one, many;
        std::string messages;
        ASSERT_TRUE(DecodeImage(c.reader, whole, one, messages)) << messages;
        ASSERT_TRUE(DecodeImage(c.reader, banded, many, messages)) << messages;
        EXPECT_EQ(Differing(one, many), 0) << "bands differ from one band";
        SaveDecoded(many, std::string("raster_") + c.name);

        // Against the original: exact at 24 bits, within the 5-bit step at
        // 16 bits, the nearest palette colour at 4 and 8 bits, the
        // brightness threshold at 1 bit (ink darker than 4/5 white is black).
        ASSERT_EQ(one.width, kWidth);
        ASSERT_EQ(one.height, height);
        // Refills the global raster_palette for this depth; the nearest-colour check below reads
        // it at 4 and 8 bits.
        FillRasterPalette(c.bits);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* o = (tall ? tall_original : original).At(x, y);
                const unsigned char* d = one.At(x, y);
                bool ok = true;
                if (c.bits == 24) {
                    ok = o[0] == d[0] && o[1] == d[1] && o[2] == d[2];
                } else if (c.bits == 16) {
                    for (int k = 0; k < 3; ++k)
                        ok = ok && std::abs(o[k] - d[k]) <= 8;
                } else if (c.bits == 1) {
                    // The weights add up to 1000, so white gives 255000. A grey of 200 gives
                    // exactly 200000 and must be white, 199 must be black; pure green gives 149685
                    // and is black too.
                    const int brightness = 299 * o[0] + 587 * o[1] + 114 * o[2];
                    const int expected = brightness >= 200000 ? 255 : 0;
                    ok = d[0] == expected && d[1] == expected && d[2] == expected;
                } else {
                    // The decoded colour is as near to the original as any
                    // entry of the palette.
                    auto distance = [&](int r, int g, int b) {
                        // Squared distance, so no roots are needed. Comparing distances and not
                        // palette indexes lets either of two equally near entries pass.
                        return (o[0] - r) * (o[0] - r) + (o[1] - g) * (o[1] - g) + (o[2] - b) * (o[2] - b);
                    };
                    // Starts above the largest possible distance, 3 * 255 * 255 = 195075. The
                    // palette is stored blue, green, red, hence the index 2 for red.
                    int best = 1 << 30;
                    for (int e = 0; e < (c.bits == 4 ? 16 : 256); ++e)
                        best = std::min(best, distance(raster_palette[e][2], raster_palette[e][1], raster_palette[e][0]));
                    ok = distance(d[0], d[1], d[2]) == best;
                    // Being nearest is not enough at 8 bits: a palette with gaps would pass that
                    // too. No component may be off by more than 26.
                    if (c.bits == 8)
                        for (int k = 0; k < 3; ++k)
                            ok = ok && std::abs(o[k] - d[k]) <= 26;
                }
                // Wrong pixels are summed and checked once, so a broken format gives one failure
                // and not thousands.
                wrong += !ok;
            }
        EXPECT_EQ(wrong, 0);
        // Pure colours come out exact at every depth but 1 bit.
        if (c.bits != 1)
            for (int k = 0; k < 3; ++k) {
                // Samples the middle of each box, at 203 by 97 the point (192, 26) for red. This
                // is stricter than the tolerance of 8 above: at 16 bits a full component must come
                // back as 255, not 248.
                const wxRect box = PrimaryBox(k, kWidth, height);
                const unsigned char* d = one.At(box.x + box.width / 2, box.y + box.height / 2);
                EXPECT_EQ(d[0], kPrimaries[k][0]);
                EXPECT_EQ(d[1], kPrimaries[k][1]);
                EXPECT_EQ(d[2], kPrimaries[k][2]);
            }
    }
}

// Compares two readers on the same banded file, not with the original, which the test before does.
// A file that one reader merely tolerates would show here as a difference or a failed decode.
TEST_F(RasterOutput, OtherReadersAgree)
{
    const FormatCase cases[] = {
        {"bmp1", 1, 1, false, "imagemagick"},    {"bmp4rle", 1, 4, true, "imagemagick"},
        {"bmp4rle_netpbm", 1, 4, true, "bmptoppm"},
        {"bmp8", 1, 8, false, "imagemagick"},    {"bmp8rle", 1, 8, true, "bmptoppm"},
        {"bmp16", 1, 16, false, "imagemagick"},  {"bmp24", 1, 24, false, "bmptoppm"},
        {"pcx1", 2, 1, false, "pcxtoppm"},       {"pcx4", 2, 4, false, "imagemagick"},
        {"pcx8", 2, 8, false, "pcxtoppm"},       {"pcx24", 2, 24, false, "pcxtoppm"},
        {"pcx8im", 2, 8, false, "imagemagick"},  {"pcx24im", 2, 24, false, "imagemagick"},
        {"tif8pack", 3, 8, true, "imagemagick"}, {"png8", 4, 8, false, "pngtopnm"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(std::string(c.name) + Extension(c.type), c.type, c.bits, c.compress, 1);
        ASSERT_EQ(output_error, 0) << recorder.All();
        RgbPixels theirs, pillow;
        std::string messages;
        ASSERT_TRUE(DecodeImage(c.reader, path, theirs, messages)) << messages;
        // For 4-bit PCX the second reader is pcxtoppm, so the variable pillow then holds its
        // result.
        ASSERT_TRUE(DecodeImage(c.type == 2 && c.bits == 4 ? "pcxtoppm" : "pillow", path, pillow, messages)) << messages;
        // Readers widen 5-bit components by their own rounding.
        EXPECT_EQ(Differing(theirs, pillow, c.bits == 16 ? 1 : 0), 0);
    }
}

TEST_F(RasterOutput, BmpHeaders)
{
    // The pixel data start after 14 + 40 header bytes and a palette of 4 bytes per entry: 54 + 2 *
    // 4 = 62, 54 + 16 * 4 = 118, 54 + 256 * 4 = 1078. Compression 1 is run-length coding at 8
    // bits, 2 at 4 bits.
    struct Case {
        int bits;
        bool compress;
        std::uint32_t offset, compression;
    } cases[] = {{1, false, 62, 0}, {4, false, 118, 0}, {8, false, 1078, 0}, {16, false, 54, 0},
                 {24, false, 54, 0}, {4, true, 118, 2}, {8, true, 1078, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + (c.compress ? " bits coded" : " bits"));
        const std::string bytes = ReadWholeFile(Write("header.bmp", kRasterBmp, c.bits, c.compress, 1, 10, 37));
        ASSERT_EQ(output_error, 0);
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        // Byte positions in the BMP header: file size at 2, start of the pixel data at 10, width
        // at 18, height at 22, depth at 28, compression at 30, size of the pixel data at 34,
        // pixels per metre across at 38.
        EXPECT_EQ(Little(bytes, 2, 4), bytes.size());
        EXPECT_EQ(Little(bytes, 10, 4), c.offset);
        EXPECT_EQ(Little(bytes, 18, 4), 10u);
        EXPECT_EQ(Little(bytes, 22, 4), 37u);
        EXPECT_EQ(Little(bytes, 28, 2), static_cast<std::uint32_t>(c.bits));
        EXPECT_EQ(Little(bytes, 30, 4), c.compression);
        // 300 / 0.0254 is 11811.02 pixels per metre, stored as a whole number.
        EXPECT_EQ(Little(bytes, 38, 4), 11811u);   // 300 dpi
        if (c.compress) {
            EXPECT_EQ(Little(bytes, 34, 4), bytes.size() - c.offset);   // the bands' codes summed
        }
        if (c.bits == 1) {
            // Ten pixels take 2 bytes, padded to 4 because BMP rows end on a 4-byte boundary; with
            // 37 rows the file has 62 + 148 = 210 bytes.
            EXPECT_EQ(bytes.size(), 62u + 4 * 37);
        }
        const ToolRun identify = RunTool("identify " + Quoted(dir.File("header.bmp")), dir.File("identify.log"));
        EXPECT_EQ(identify.status, 0) << identify.output;
    }
}

TEST_F(RasterOutput, PcxPaletteTrailerAndPng)
{
    const std::string pcx = ReadWholeFile(Write("trailer.pcx", kRasterPcx, 8, false, 0));
    ASSERT_GT(pcx.size(), 128u + 769u);
    // An 8-bit PCX ends in a marker byte of 12 and 256 colours of three bytes, so the marker is
    // 769 bytes from the end. The file stores red first and raster_palette blue first, hence 2 -
    // c.
    EXPECT_EQ(static_cast<unsigned char>(pcx[pcx.size() - 769]), 12);
    FillRasterPalette(8);
    for (int e : {0, 5, 215, 255})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(static_cast<unsigned char>(pcx[pcx.size() - 768 + 3 * e + c]), raster_palette[e][2 - c]) << e;

    // A 16-bit request writes 24 bits and leaves the setting at 24.
    const std::string kept_version = version_text;
    version_text = "QUELTAN V9.876 ";
    const std::string png = Write("picture.png", kRasterPng, 16, false, 1);
    // Put back before the next ASSERT, which would leave the test at once and keep the changed
    // text for later tests.
    version_text = kept_version;
    ASSERT_EQ(output_error, 0);
    EXPECT_EQ(RasterSettings.bits_per_pixel, 24);
    const ToolRun check = RunTool("pngcheck -vt " + Quoted(png), dir.File("pngcheck.log"));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("11811x11811 pixels/meter (300 dpi)"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("24-bit RGB"), std::string::npos) << check.output;
    // The blank at the end of the version text must survive in the file.
    EXPECT_NE(check.output.find("keyword: Software\n    QUELTAN V9.876 \n"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("keyword: Title"), std::string::npos) << check.output;
    const std::string info = PillowInfo(png);
    EXPECT_NE(info.find("PNG RGB (203, 97)"), std::string::npos) << info;
}

TEST_F(RasterOutput, TiffDirectories)
{
    // A small 1-bit picture: one strip at 220.
    {
        const std::string path = Write("one.tif", kRasterTiff, 1, false, 0, 40, 30);
        const std::string bytes = ReadWholeFile(path);
        auto d = TiffDirectory(bytes);
        // The size is checked first, since d[...] on a missing tag would add an entry of zeros and
        // change the count.
        EXPECT_EQ(d.size(), 12u);
        EXPECT_EQ(d[273].value, 220u);
        // 40 pixels at 1 bit are 5 bytes, and TIFF rows are padded only to whole bytes: 30 rows
        // make 150. The strip starts at 220 and ends the file, which gives 370 bytes.
        EXPECT_EQ(d[279].value, 30u * 5);
        // Photometric value 0 means that a 0 bit is white; below, 3 stands for palette colours and
        // 2 for RGB.
        EXPECT_EQ(d[262].value, 0u);
        EXPECT_EQ(bytes.size(), 220u + 150);
        const ToolRun info = RunTool("tiffinfo -D " + Quoted(path), dir.File("tiffinfo.log"));
        EXPECT_EQ(info.status, 0) << info.output;
        EXPECT_EQ(info.output.find("rror"), std::string::npos) << info.output;
    }
    // 4 and 8 bits: 13 entries, a colour map.
    for (int bits : {4, 8}) {
        const std::string bytes = ReadWholeFile(Write("map.tif", kRasterTiff, bits, false, 0, 40, 30));
        auto d = TiffDirectory(bytes);
        const int n = bits == 4 ? 16 : 256;
        EXPECT_EQ(d.size(), 13u);
        EXPECT_EQ(d[262].value, 3u);
        EXPECT_EQ(d[320].count, 3u * n);
        ASSERT_LE(d[320].value + 6 * n, bytes.size());
        FillRasterPalette(bits);
        for (int e = 0; e < n; ++e)
            for (int c = 0; c < 3; ++c) {
                // The map holds all reds, then all greens, then all blues, two bytes each. Green
                // of entry 5 at 4 bits is number 16 + 5 = 21, so it stands 42 bytes into the map.
                const std::uint32_t v = Little(bytes, d[320].value + 2 * (c * n + e), 2);
                const int component = raster_palette[e][2 - c];
                if (component == 255) {
                    EXPECT_EQ(v, 65535u);
                }
                if (component == 128) {
                    EXPECT_EQ(v, 32896u);
                }
                // Components are widened by 257: 128 becomes 32896 and 255 becomes 65535. The
                // division drops a remainder, so a slightly larger value would pass here; the two
                // checks above pin their values exactly.
                EXPECT_EQ(v / 257, static_cast<std::uint32_t>(component));
            }
    }
    // 24 bits: 12 entries, 8, 8, 8 at 188.
    {
        const std::string bytes = ReadWholeFile(Write("rgb.tif", kRasterTiff, 24, false, 0, 40, 30));
        auto d = TiffDirectory(bytes);
        EXPECT_EQ(d.size(), 12u);
        EXPECT_EQ(d[258].count, 3u);
        EXPECT_EQ(d[258].value, 188u);
        // Three 16-bit depths need 6 bytes and do not fit in the entry, so they stand at 188, 190
        // and 192; the first and last are read.
        EXPECT_EQ(Little(bytes, 188, 2), 8u);
        EXPECT_EQ(Little(bytes, 192, 2), 8u);
        EXPECT_EQ(d[262].value, 2u);
        EXPECT_EQ(d[277].value, 3u);
    }
    // A tall picture at a small memory limit has strip tables; packed and
    // plain compare equal.
    {
        const std::string plain = Write("tall.tif", kRasterTiff, 24, false, 1, 30, 400);
        const std::string packed = Write("tall_packed.tif", kRasterTiff, 24, true, 1, 30, 400);
        auto d = TiffDirectory(ReadWholeFile(plain));
        // With more than one strip, tags 273 and 279 point to tables of offsets and byte counts,
        // which must be equally long. Compression 32773 is PackBits.
        EXPECT_GT(d[273].count, 1u);
        EXPECT_EQ(d[273].count, d[279].count);
        EXPECT_EQ(TiffDirectory(ReadWholeFile(packed))[259].value, 32773u);
        // tiffcmp names the tags that differ and fails on pixels that do.
        const ToolRun compare = RunTool("tiffcmp " + Quoted(plain) + " " + Quoted(packed), dir.File("tiffcmp.log"));
        EXPECT_EQ(compare.status, 0) << compare.output;
        EXPECT_EQ(compare.output.find("Scanline"), std::string::npos) << compare.output;
        // The whole output is compared, so compression is the only difference tiffcmp may report.
        EXPECT_EQ(compare.output, "Compression: 1 32773\n");
        for (const std::string& p : {plain, packed}) {
            const ToolRun info = RunTool("tiffinfo -D " + Quoted(p), dir.File("tiffinfo2.log"));
            EXPECT_EQ(info.status, 0) << info.output;
            EXPECT_EQ(info.output.find("rror"), std::string::npos) << info.output;
        }
    }
}

TEST_F(RasterOutput, TiffPreviewInsideAnotherFile)
{
    // The same picture as a file of its own, the reference for the preview's pixels.
    const std::string alone = Write("alone.tif", kRasterTiff, 8, true, 1);
    ASSERT_EQ(output_error, 0);

    // The preview goes after 31 bytes of another content, at 32.
    const std::string path = dir.File("preview.eps");
    ASSERT_TRUE(CreateOutputFile(path));
    ASSERT_EQ(std::fwrite("0123456789012345678901234567890", 1, 31, output_file_handle), 31u);
    std::fill(std::begin(eps_binary_header), std::end(eps_binary_header), 0);
    // In the binary EPS header, bytes 20 to 23 give the start of the TIFF part and 24 to 27 its
    // length. The start must be set before imgout runs; the length is read back afterwards.
    PutLittle32(eps_binary_header + 20, 32);
    raster_into_eps = 1;
    RasterSettings.file_type = kRasterTiff;
    RasterSettings.bits_per_pixel = 8;
    RasterSettings.compress = 1;
    OutputSettings.memory_limit_kb = 1;
    // No chooser is scripted: with raster_into_eps set the picture goes into the output file
    // already open. That file stays open afterwards, and the test closes it itself before reading
    // it.
    imgout(0, kWidth, kHeight);
    raster_into_eps = 0;
    EXPECT_EQ(output_error, 0) << recorder.All();
    ASSERT_EQ(CloseOutputFile(), 0);

    const std::string bytes = ReadWholeFile(path);
    EXPECT_EQ(bytes.substr(0, 31), "0123456789012345678901234567890");   // the EPS road's part
    EXPECT_EQ(static_cast<unsigned char>(eps_binary_header[0]), 0xC5);
    // The PostScript part starts at 30, directly after the 30-byte header.
    EXPECT_EQ(Little(std::string(reinterpret_cast<const char*>(eps_binary_header), 30), 4, 4), 30u);
    const std::uint32_t length = Little(std::string(reinterpret_cast<const char*>(eps_binary_header), 30), 24, 4);
    EXPECT_EQ(length, bytes.size() - 32);
    // Cut out, the preview must stand as a complete TIFF. Its offsets therefore have to count from
    // its own first byte; counted from the start of the outer file they would be 32 too large and
    // the readers would go astray.
    const std::string cut = dir.Write("cut.tif", bytes.substr(32, length));
    const ToolRun info = RunTool("tiffinfo -D " + Quoted(cut), dir.File("cut.log"));
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_EQ(info.output.find("rror"), std::string::npos) << info.output;
    RgbPixels preview, own;
    std::string messages;
    ASSERT_TRUE(DecodeImage("pillow", cut, preview, messages)) << messages;
    ASSERT_TRUE(DecodeImage("pillow", alone, own, messages)) << messages;
    EXPECT_EQ(Differing(preview, own), 0);
}

TEST_F(RasterOutput, FailuresLeaveNoFile)
{
    // A file that stops taking bytes part-way, as on a full disk: one
    // message, naming the file and the reason.
    struct Case {
        const char* name;
        int type;
        // Bytes the file takes before writing fails. 10 ends inside the 54-byte BMP header; 3000
        // falls into the pixel data, for BMP in the fifth row, as 54 + 4 * 612 = 2502.
        long long limit;
        const char* message;
    } cases[] = {
        {"bmp header", kRasterBmp, 10, "[Error] WriteFile error - .BMP header"},
        {"bmp band", kRasterBmp, 3000, "[Error] WriteFile error - imgwrt"},
        {"pcx lines", kRasterPcx, 3000, "[Error] WriteFile error - .PCX lines"},
        {"tif strip", kRasterTiff, 3000, "[Error] WriteFile error - nopack"},
        {"png after the header", kRasterPng, 200, "[Error] Error - writing bitmap data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        raster_write_limit = c.limit;
        const std::string path = Write(std::string("failed") + Extension(c.type), c.type, 24, false, 1);
        // Lifted straight after the write, so that it cannot affect the next one.
        raster_write_limit = -1;
        EXPECT_EQ(output_error, 1);
        EXPECT_FALSE(Exists(path));
        std::vector<std::string> shown = recorder.Shown();
        // At 1 KB the band question comes before the failure, so it is taken out; what remains
        // must be exactly the one error message.
        shown.erase(std::remove_if(shown.begin(), shown.end(),
                                   [](const std::string& s) { return s.find("Writing raster file") != std::string::npos; }),
                    shown.end());
        EXPECT_EQ(shown, std::vector<std::string>{std::string(c.message) + ": " + path + " (No space left on device)"});
    }

    // A PNG whose end cannot be written.
    recorder.Clear();
    const std::string whole = Write("whole.png", kRasterPng, 24, false, 0);
    const long long size = static_cast<long long>(ReadWholeFile(whole).size());
    // A PNG ends in a 12-byte IEND chunk, so stopping 5 bytes short cuts into it after all picture
    // data. The error may come up under either of two messages, and both are accepted.
    raster_write_limit = size - 5;
    const std::string cut = Write("cut.png", kRasterPng, 24, false, 0);
    raster_write_limit = -1;
    EXPECT_EQ(output_error, 1);
    EXPECT_FALSE(Exists(cut));
    EXPECT_TRUE(recorder.Saw("Error writing file trailer") || recorder.Saw("Error - writing bitmap data"))
        << recorder.All();

    // Cancel on the band question: no file.
    recorder.Clear();
    // Takes the place of the default OK for the band question. The chooser is still answered with
    // OK, so the path is known but no file may appear there.
    recorder.Answer(wxCANCEL);
    const std::string cancelled = Write("cancelled.bmp", kRasterBmp, 24, false, 1);
    EXPECT_EQ(output_error, 1);
    EXPECT_FALSE(Exists(cancelled));
    // A row is 203 * 3 = 609 bytes, padded to 612, and 97 rows need 59364. Only one such row fits
    // in 1024 bytes, hence 97 bands.
    EXPECT_EQ(recorder.Shown(),
              (std::vector<std::string>{"[] Writing raster file - 59364 bytes required, 1024 bytes available - will use 97 bands"}));

    // Cancel in the file chooser: nothing at all.
    recorder.Clear();
    {
        ModalScript script(&recorder);
        // Scripted here because Write answers OK. The recorder must stay empty: after a cancelled
        // chooser not even the band question is asked.
        script.Answer("Write a raster file", wxID_CANCEL);
        output_error = 0;
        imgout(0, kWidth, kHeight);
    }
    EXPECT_EQ(output_error, 1);
    EXPECT_TRUE(recorder.entries.empty());
}

TEST_F(RasterOutput, RealPicturesComeOutTheSameInEveryBand)
{
    using namespace structure_model;
    Clear();
    TwoAtoms();
    AddBondSpecs(1, 0);
    AddBond(1, 2, 1);
    SetOneMode("A1", 1234.56, 12.3, 4.5, 0.75);
    SetDisplacement(1, 0, 0.3, 0.4);
    arrow_scale = 1.0;
    SpectraPlotParams.font.point_size = 10;
    picture_stand_in = nullptr;
    RasterSettings.file_type = kRasterPng;
    RasterSettings.bits_per_pixel = 24;
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind ? "spectra" : "structure");
        RgbPixels one, many;
        std::string messages;
        // 0 writes the picture whole, 2 in bands: a 24-bit row of 300 pixels is 900 bytes, so 2048
        // bytes hold only two rows.
        for (int memory_kb : {0, 2}) {
            OutputSettings.memory_limit_kb = memory_kb;
            const std::string path = dir.File("real" + std::to_string(kind) + "_" + std::to_string(memory_kb) + ".png");
            {
                ModalScript script(&recorder);
                script.Answer("Write a raster file", wxID_OK, GivePath(path));
                output_error = 0;
                imgout(kind, 300, 200);
            }
            ASSERT_EQ(output_error, 0) << recorder.All();
            ASSERT_TRUE(DecodeImage("pillow", path, memory_kb ? many : one, messages)) << messages;
        }
        // The same place in every band; cairo may shade an edge that meets
        // a band's first row one level apart.
        EXPECT_EQ(Differing(one, many, 1), 0);
        SaveDecoded(many, kind ? "raster_spectra_bands" : "raster_structure_bands");
        // Two blank pictures would also agree with each other. Counting red and dark pixels shows
        // that something was really drawn.
        int red = 0, dark = 0;
        for (int y = 0; y < one.height; ++y)
            for (int x = 0; x < one.width; ++x) {
                const unsigned char* p = one.At(x, y);
                red += p[0] == 255 && p[1] == 0 && p[2] == 0;
                dark += p[0] < 100 && p[1] < 100 && p[2] < 100;
            }
        if (kind == 0)
            EXPECT_GT(red, 50);   // the first atom
        else
            EXPECT_GT(dark, 50);   // the axes
    }
    // The model is global, so it is emptied for the tests that follow.
    Clear();
}
