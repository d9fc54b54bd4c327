// The raster writer's arithmetic and coders: row sizes, bands and strips
// for a memory budget, the order of the bands, the PCX, PackBits and BMP
// run-length codes, the palettes and the row conversions.
#include "output/raster_writer.h"

#include "support/image_oracle.h"
#include "support/recorder.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Gives each byte as two upper-case hex digits and parts them with single blanks, so {5, 7} reads
// "05 07" and a mismatch shows the codes as text. No bytes give an empty string.
std::string Hex(const Bytes& bytes)
{
    std::string text;
    // Two digits, the blank and the closing zero fill the four chars exactly.
    char part[4];
    for (unsigned char b : bytes) {
        std::snprintf(part, sizeof part, "%02X ", b);
        text += part;
    }
    // The loop leaves a blank after the last byte; the check keeps pop_back off an empty string,
    // where it is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

Bytes Repeat(int count, unsigned char b) { return Bytes(static_cast<std::size_t>(count), b); }

} // namespace

// The byte count of a row varies with the file type, while the stride is a multiple of four
// throughout. 1001 pixels at 24 bits are 3003 bytes: TIFF and PNG keep 3003, BMP takes the padded
// 3004. PCX rows of 303 and 3 bytes come out even, as 304 and 4, but 7 pixels at 8 bits stay at 7.
TEST(RasterGeometry, RowSizesByTypeAndDepth)
{
    struct Case {
        const char* name;
        int type, bits;
        double width;
        int row_bytes, row_stride;
    } cases[] = {
        {"24-bit TIFF 1001 wide", kRasterTiff, 24, 1001, 3003, 3004},
        {"24-bit PNG 1001 wide", kRasterPng, 24, 1001, 3003, 3004},
        {"24-bit BMP 1001 wide", kRasterBmp, 24, 1001, 3004, 3004},
        {"1-bit BMP 10 wide", kRasterBmp, 1, 10, 4, 4},
        {"1-bit PCX 10 wide", kRasterPcx, 1, 10, 2, 4},
        {"1-bit PCX 8 wide", kRasterPcx, 1, 8, 1, 4},
        {"24-bit PCX 101 wide", kRasterPcx, 24, 101, 304, 304},
        {"4-bit PCX 5 wide", kRasterPcx, 4, 5, 4, 4},
        {"4-bit TIFF 5 wide", kRasterTiff, 4, 5, 3, 4},
        {"8-bit PCX 7 wide", kRasterPcx, 8, 7, 7, 8},
        {"16-bit BMP 3 wide", kRasterBmp, 16, 3, 8, 8},
        {"width rounded half away", kRasterPng, 8, 9.5, 10, 12},
    };
    for (const Case& c : cases) {
        const RasterGeometry g = RasterGeometryOf(c.type, c.bits, c.width, 10);
        EXPECT_EQ(g.row_bytes, c.row_bytes) << c.name;
        EXPECT_EQ(g.row_stride, c.row_stride) << c.name;
        EXPECT_EQ(g.last_row, 9) << c.name;
        // The size counts padded rows, so 10 rows of 3004 bytes need 30040.
        EXPECT_EQ(g.bytes_required, 10LL * c.row_stride) << c.name;
    }
}

TEST(RasterBands, HeightCountAndOrder)
{
    // 97 rows of 20 bytes in 1024 bytes: 51 rows fit, bands of 48.
    const RasterBandPlan plan = PlanRasterBands(kRasterPcx, 20, 97, 1024);
    // When the picture needs several bands, a height of 8 or more is cut to a multiple of 8: 1024
    // / 20 = 51 becomes 48, and 97 rows make bands of 48, 48 and 1.
    EXPECT_EQ(plan.band_height, 48);
    EXPECT_EQ(plan.band_count, 3);
    auto rows_of = [](const std::vector<RasterBand>& bands) {
        std::string text;
        for (const RasterBand& b : bands)
            text += std::to_string(b.first_row) + "-" + std::to_string(b.last_row) + " ";
        return text;
    };
    // A BMP file holds its bottom row first, so its bands start at row 96 and the short one, row
    // 0, comes last.
    EXPECT_EQ(rows_of(RasterBandOrder(kRasterBmp, 97, 48)), "49-96 1-48 0-0 ");
    for (int type : {kRasterPcx, kRasterTiff, kRasterPng})
        EXPECT_EQ(rows_of(RasterBandOrder(type, 97, 48)), "0-47 48-95 96-96 ") << "type " << type;

    // A budget for the whole picture, or more, gives one band.
    EXPECT_EQ(PlanRasterBands(kRasterBmp, 20, 97, 97 * 20).band_count, 1);
    // A single band keeps its 97 rows; cutting to a multiple of 8 would leave one row for a second
    // band.
    EXPECT_EQ(PlanRasterBands(kRasterBmp, 20, 97, 97 * 20).band_height, 97);
    // Fewer than 8 rows, or less than one row, still make bands of a row
    // or more.
    const RasterBandPlan small = PlanRasterBands(kRasterBmp, 100, 50, 300);
    // 300 / 100 gives 3 rows, too few to round, and 50 rows need 16 full bands and one of 2 rows.
    EXPECT_EQ(small.band_height, 3);
    EXPECT_EQ(small.band_count, 17);
    const RasterBandPlan tiny = PlanRasterBands(kRasterPng, 100, 50, 10);
    // 10 / 100 is zero rows, and bands of no rows could not cover the picture, so the height is
    // raised to 1.
    EXPECT_EQ(tiny.band_height, 1);
    EXPECT_EQ(tiny.band_count, 50);
    const RasterBandPlan tiny_tiff = PlanRasterBands(kRasterTiff, 10000, 50, 10);
    EXPECT_EQ(tiny_tiff.band_height, 1);
    EXPECT_EQ(tiny_tiff.strip_count, 50);
}

// Expected values stand in the order band height, bands, strips, rows per strip. With 24 rows to a
// band the strip shrinks from 32 to 24 rows; with room for 200 the band falls to 192, six whole
// strips, so that no strip is split between bands. The 20 rows stay in one band though their 20000
// bytes exceed the budget of 10000.
TEST(RasterBands, TiffStrips)
{
    // Rows of 1000 bytes: 32 rows a strip.
    struct Case {
        const char* name;
        int rows;
        long long budget;
        RasterBandPlan expected;
    } cases[] = {
        {"all fit", 100, 1000000, {100, 1, 4, 32}},
        {"fewer rows than a strip", 20, 10000, {20, 1, 1, 20}},
        {"bands smaller than a strip", 100, 24000, {24, 5, 5, 24}},
        {"bands of whole strips", 1000, 200000, {192, 6, 32, 32}},
    };
    for (const Case& c : cases) {
        const RasterBandPlan plan = PlanRasterBands(kRasterTiff, 1000, c.rows, c.budget);
        EXPECT_EQ(plan.band_height, c.expected.band_height) << c.name;
        EXPECT_EQ(plan.band_count, c.expected.band_count) << c.name;
        EXPECT_EQ(plan.strip_count, c.expected.strip_count) << c.name;
        EXPECT_EQ(plan.rows_per_strip, c.expected.rows_per_strip) << c.name;
    }
    // Rows too long for the strip rule still give strips of 4 rows.
    EXPECT_EQ(PlanRasterBands(kRasterTiff, 12000, 4000, 4000 * 1024LL).rows_per_strip, 4);
}

// A count byte is 0xC0 plus a length of up to 63, followed by the value, so 64 zeros split into FF
// 00 and a lone 00. A lone byte of 0xC0 or more needs the count C1, or a reader would take it for
// a count itself. Here 0x41 gets one too, which decodes to the same byte.
TEST(RasterCoders, PcxRuns)
{
    struct Case {
        const char* name;
        Bytes in;
        const char* out;
    } cases[] = {
        {"run of three then a byte", {5, 5, 5, 7}, "C3 05 07"},
        {"one byte of 64 or more", {0x41}, "C1 41"},
        {"64 zeros", Repeat(64, 0), "FF 00 00"},
        {"two equal bytes", {3, 3}, "C2 03"},
        {"plain bytes", {1, 2, 3}, "01 02 03"},
        {"high bytes one by one", {0xC0, 0xFF}, "C1 C0 C1 FF"},
        {"126 equal high bytes", Repeat(126, 0x80), "FF 80 FF 80"},
    };
    for (const Case& c : cases) {
        Bytes out;
        AppendPcxCode(c.in.data(), c.in.size(), out);
        EXPECT_EQ(Hex(out), c.out) << c.name;
    }
}

// A run of n equal bytes is coded as 257 - n and the value, a literal block as n - 1 and its
// bytes. Runs are cut at 63: 64 times AB gives C2 AB, as 257 - 63 = 194 = C2, and the byte left
// over becomes the literal 00 AB.
TEST(RasterCoders, PackBits)
{
    Bytes many = Repeat(64, 0xAB);
    Bytes mixed;
    for (int k = 0; k < 70; ++k)
        mixed.push_back(static_cast<unsigned char>(k));
    struct Case {
        const char* name;
        Bytes in;
        const char* out;
    } cases[] = {
        {"run of three then a byte", {5, 5, 5, 7}, "FE 05 00 07"},
        {"64 equal bytes", many, "C2 AB 00 AB"},
        {"one byte", {9}, "00 09"},
        {"run at the end", {1, 2, 2}, "00 01 FF 02"},
    };
    for (const Case& c : cases) {
        Bytes out(200);
        // The buffer's size is the room offered to the coder; the returned length then cuts the
        // buffer to the code.
        out.resize(PackBitsRow(c.in.data(), c.in.size(), out.data(), out.size()));
        EXPECT_EQ(Hex(out), c.out) << c.name;
    }
    // Literal blocks hold at most 63 bytes.
    Bytes out(200);
    out.resize(PackBitsRow(mixed.data(), mixed.size(), out.data(), out.size()));
    // 70 different bytes make blocks of 63 and 7, so 1 + 63 + 1 + 7 = 72. A shorter code stops the
    // test here, before out[64] could be read past the end.
    ASSERT_EQ(out.size(), 72u);
    EXPECT_EQ(out[0], 62);
    EXPECT_EQ(out[64], 6);
    // A code that does not fit is refused.
    EXPECT_EQ(PackBitsRow(mixed.data(), mixed.size(), out.data(), 10), 0u);
}

TEST(RasterCoders, BmpRunLengthEndsRowsAndBitmap)
{
    Bytes out;
    const Bytes row = {7, 7, 7, 1, 2, 3, 4};
    AppendBmpRle8Row(row.data(), 7, false, out);
    EXPECT_EQ(Hex(out), "03 07 00 04 01 02 03 04 00 00");
    out.clear();
    AppendBmpRle8Row(row.data(), 5, true, out);
    // After the run, 1 and 2 are left. One or two pixels cannot form an absolute stretch, since 00
    // 01 and 00 02 are codes of their own, so they go out as runs of one.
    EXPECT_EQ(Hex(out), "03 07 01 01 01 02 00 01");
    out.clear();
    const Bytes nibbles = {0x55, 0x51, 0x23, 0x46};   // 5 5 5 1 2 3 4 6
    AppendBmpRle4Row(nibbles.data(), 7, false, out);
    // A data byte holds two pixels, the left one in the high half: 1 2 3 4 take the bytes 12 34.
    EXPECT_EQ(Hex(out), "03 55 00 04 12 34 00 00");
    // Absolute stretches hold an even count of pixels.
    out.clear();
    AppendBmpRle4Row(nibbles.data(), 8, false, out);
    EXPECT_EQ(Hex(out), "03 55 00 04 12 34 01 60 00 00");
    out.clear();
    AppendBmpRle4Row(nibbles.data(), 6, false, out);
    // Three pixels follow the run; an even stretch of two would read as the code 00 02, so they
    // too become runs of one.
    EXPECT_EQ(Hex(out), "03 55 01 10 01 20 01 30 00 00");
}

TEST(RasterPalette, NearestEntryIsTheNearestOfTheWholeTable)
{
    // The fixed seed lets a failing colour come up again on the next run.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> component(0, 255);
    for (int bits : {4, 8}) {
        // Both depths share one table, so it must be filled for this depth before the search.
        FillRasterPalette(bits);
        const int entries = bits == 4 ? 16 : 256;
        for (int k = 0; k < 3000; ++k) {
            const int r = component(random), g = component(random), b = component(random);
            auto distance = [&](int e) {
                // Entries are stored blue, green, red, hence red against [2]. The largest sum, 3 x
                // 255 x 255 = 195075, fits an int.
                const int dr = r - raster_palette[e][2], dg = g - raster_palette[e][1], db = b - raster_palette[e][0];
                return dr * dr + dg * dg + db * db;
            };
            int best = 0;
            for (int e = 1; e < entries; ++e)
                if (distance(e) < distance(best))
                    best = e;
            const int chosen = NearestPaletteIndex(bits, r, g, b);
            // Distances are compared and not indices, since two entries may lie equally far from a
            // colour.
            ASSERT_EQ(distance(chosen), distance(best)) << bits << " bits, colour " << r << " " << g << " " << b;
        }
        // Black, white and the primaries are entries of their own.
        const int pure[5][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (const auto& c : pure) {
            const int e = NearestPaletteIndex(bits, c[0], c[1], c[2]);
            EXPECT_EQ(raster_palette[e][2], c[0]) << bits << " bits";
            EXPECT_EQ(raster_palette[e][1], c[1]) << bits << " bits";
            EXPECT_EQ(raster_palette[e][0], c[2]) << bits << " bits";
        }
    }
}

namespace {

// A picture of rows x 8 pixels at 24 bits in one band, a colour of its own
// for every pixel, written as a TIFF of one strip per row.
struct TallTiff {
    explicit TallTiff(int rows)
    {
        state.file_type = kRasterTiff;
        state.bits_per_pixel = 24;
        state.last_column = 7;
        state.last_row = rows - 1;
        state.row_bytes = 24;
        state.row_stride = 24;
        state.resolution = 72;
        state.strip_count = rows;
        state.rows_per_strip = 1;
        state.band_first_row = 0;
        state.band_last_row = rows - 1;
        state.band_last_index = rows - 1;
        state.band.resize(24 * static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < 8; ++x) {
                // The band holds the bottom row first: row 0 of 1100 lies at byte 24 x 1099 =
                // 26376.
                unsigned char* p = &state.band[24 * static_cast<std::size_t>(rows - 1 - r) + 3 * x];
                p[0] = Blue(r, x);
                p[1] = Green(r, x);
                p[2] = Red(r, x);
            }
    }
    static unsigned char Red(int r, int) { return static_cast<unsigned char>(r % 256); }
    // Green tells the column by its multiple of 30 and, with red, the row: row 600, column 3 has
    // red 88 and green 90 + 2 = 92. At 1100 rows the largest value is 210 + 4, so the cast cuts
    // nothing off.
    static unsigned char Green(int r, int x) { return static_cast<unsigned char>(x * 30 + r / 256); }
    static unsigned char Blue(int r, int x) { return static_cast<unsigned char>((r * 7 + x) % 256); }

    // Writes the file; the statuses of the three steps.
    std::string Write(const std::string& path)
    {
        FILE* file = std::fopen(path.c_str(), "wb+");
        FileRasterSink sink(file);
        state.sink = &sink;
        // The later steps run even when an earlier one fails, so the text has a status from each.
        std::string statuses = std::to_string(imgset(state));
        statuses += std::to_string(WriteTiffStrip(state));
        statuses += std::to_string(tifend(state));
        std::fclose(file);
        // The sink lives on this function's stack, so the state must not keep its address.
        state.sink = nullptr;
        return statuses;
    }

    RasterWriterState state;
};

} // namespace

TEST(TiffWriter, StripTablesGrowBeyond1024Strips)
{
    TempDir dir;
    ReportRecorder recorder;
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "PackBits" : "plain");
        TallTiff tall(1100);
        tall.state.compress = packed;
        const std::string path = dir.File(packed ? "packed.tif" : "plain.tif");
        EXPECT_EQ(tall.Write(path), "000");
        EXPECT_TRUE(recorder.entries.empty()) << recorder.All();
        RgbPixels decoded;
        std::string messages;
        ASSERT_TRUE(DecodeImage("pillow", path, decoded, messages)) << messages;
        ASSERT_EQ(decoded.width, 8);
        ASSERT_EQ(decoded.height, 1100);
        int wrong = 0;
        for (int r = 0; r < 1100; ++r)
            for (int x = 0; x < 8; ++x) {
                const unsigned char* p = decoded.At(x, r);
                // Counting the wrong pixels gives one failure per file in place of up to 8800.
                wrong += p[0] != TallTiff::Red(r, x) || p[1] != TallTiff::Green(r, x) || p[2] != TallTiff::Blue(r, x);
            }
        EXPECT_EQ(wrong, 0);
        const ToolRun info = RunTool("tiffinfo -D " + Quoted(path), path + ".log");
        EXPECT_EQ(info.status, 0) << info.output;
        // Without its first letter the word matches both "Error" and "error".
        EXPECT_EQ(info.output.find("rror"), std::string::npos) << info.output;
    }
}

TEST(TiffWriter, StripsThatDoNotFitStopTheOutput)
{
    TempDir dir;
    struct Case {
        bool packed;
        const char* message;
    } cases[] = {{false, "[Error] Nopack - buffer overflow"}, {true, "[Error] Row too wide"}};
    for (const Case& c : cases) {
        ReportRecorder recorder;
        TallTiff tall(20);
        tall.state.compress = c.packed;
        // Ten bytes cannot hold even one row of 24, so the first strip fails with or without
        // packing.
        tall.state.strip_buffer_bytes = 10;
        // The first two statuses must be 0 and 1: the start succeeds and the strip fails. The
        // status of tifend is left open.
        EXPECT_EQ(tall.Write(dir.File("small.tif")).substr(0, 2), "01") << c.message;
        EXPECT_EQ(recorder.Shown(), std::vector<std::string>{c.message});
    }
}
