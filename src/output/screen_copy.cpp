/*
 * Builds a packed bitmap in memory and writes one out as a .bmp file. PackDib lays the header,
 * colour table and rows end to end in one byte vector; saveDIB takes such a vector, settles the
 * image size from its header and puts a 14-byte file header in front. Both get the colour table's
 * length through DibColorCount, so the header must be filled in before that is called. The output
 * file is shared state, opened and closed through calls that take no handle, and a failed check or
 * write while it is open abandons it.
 */
#include "output/screen_copy.h"

#include "base/report.h"
#include "output/output_state.h"
#include "output/raster_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int save_graphics_destination = 0;

namespace {

constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;
constexpr int kFileHeaderSize = 14;

// Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes hold 15 bytes of pixels.
int RowBytes(int bit_count, int width) { return (bit_count * width + 31) / 32 * 4; }

// Fails the write (caption "Error"): the file is closed and removed.
int Failed(const char* message)
{
    ShowMessage(message, "Error");
    AbandonOutputFile();
    return 1;
}

// A write that failed, told with the file and the system's reason.
int WriteFailed(const char* message)
{
    // errno is kept first, since the calls below may change it.
    const int error = errno;
    ShowMessage(OutputFailure(message, error), "Error");
    AbandonOutputFile();
    return 1;
}

} // namespace

int DibColorCount(const unsigned char* header)
{
    const std::uint32_t size = GetLittle32(header);
    int bits = 0;
    // The 12-byte header has its depth at byte 10 and no colours-used field, so byte 32 is read
    // only for the longer header.
    if (size == kCoreHeaderSize) {
        bits = static_cast<int>(GetLittle16(header + 10));
    } else {
        const std::uint32_t used = GetLittle32(header + 32);
        if (used != 0)
            return static_cast<int>(used);
        bits = static_cast<int>(GetLittle16(header + 14));
    }
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

int DibPaletteSize(const unsigned char* header)
{
    return DibColorCount(header) * (GetLittle32(header) == kCoreHeaderSize ? 3 : 4);
}

std::unique_ptr<PackedDib> PackDib(int width, int height, int bit_count, const unsigned char* rgb)
{
    if (width <= 0 || height <= 0 || !rgb)
        return nullptr;
    // Depths in between round up, and everything above 8 becomes 24, so a 16- or 32-bit picture is
    // stored without a colour table.
    const int bits = bit_count <= 1 ? 1 : bit_count <= 4 ? 4 : bit_count <= 8 ? 8 : 24;
    const int row_bytes = RowBytes(bits, width);
    auto dib = std::make_unique<PackedDib>(kInfoHeaderSize, 0);
    unsigned char* h = dib->data();
    PutLittle32(h, kInfoHeaderSize);
    PutLittle32(h + 4, static_cast<std::uint32_t>(width));
    PutLittle32(h + 8, static_cast<std::uint32_t>(height));
    PutLittle16(h + 12, 1);
    PutLittle16(h + 14, static_cast<unsigned>(bits));
    PutLittle32(h + 20, static_cast<std::uint32_t>(row_bytes) * static_cast<std::uint32_t>(height));
    // The colours-used field is still zero here, so the count follows from the depth just stored.
    const int colours = DibColorCount(h);
    if (colours > 0) {
        // This refills the shared raster_palette; the copy in the bitmap must come from the same
        // table that NearestPaletteIndex searches below, or the indexes would name other colours.
        FillRasterPalette(bits);
        const unsigned char* table = &raster_palette[0][0];
        dib->insert(dib->end(), table, table + 4 * colours);
    }
    const std::size_t image_at = dib->size();
    dib->resize(image_at + static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = rgb + 3 * static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // The rows are turned over: with height 3, input row 0 lands in memory row 2.
        unsigned char* out = dib->data() + image_at + static_cast<std::size_t>(height - 1 - y) * row_bytes;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = in + 3 * x;
            if (bits == 24) {
                out[3 * x] = p[2];
                out[3 * x + 1] = p[1];
                out[3 * x + 2] = p[0];
                continue;
            }
            const int index = NearestPaletteIndex(bits, p[0], p[1], p[2]);
            // Below 8 bits the pixels are ORed into bytes that resize set to zero, the leftmost in
            // the high bits. At 4 bits, indexes 3 and 10 make 0x3A; at 1 bit, pixel 9 sets 0x40 in
            // byte 1.
            if (bits == 8)
                out[x] = static_cast<unsigned char>(index);
            else if (bits == 4)
                out[x / 2] |= static_cast<unsigned char>(x % 2 ? index : index << 4);
            else if (index)
                out[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    return dib;
}

int saveDIB(const PackedDib* dib, const std::string& path)
{
    if (!dib) {
        ShowMessage("Null DIB handle", "Error");
        return 1;
    }
    CloseOutputFile();
    if (!CreateOutputFile(path)) {
        ShowMessage("Error in CreateFile: " + OutputOpenFailure(), "Error");
        return 1;
    }
    if (dib->size() < kInfoHeaderSize)
        return Failed("Invalid DIB handle");
    if (GetLittle32(dib->data()) != kInfoHeaderSize)
        return Failed("Invalid DIB BITMAPINFOHEADER");
    // The size field may be rewritten below, so the work is done on a copy and the caller's bitmap
    // stays unchanged.
    PackedDib bitmap = *dib;
    unsigned char* h = bitmap.data();
    const std::uint32_t compression = GetLittle32(h + 16);
    const std::uint32_t palette = static_cast<std::uint32_t>(DibPaletteSize(h));
    std::uint32_t image = GetLittle32(h + 20);
    // Compression 1 and 2 are run-length codes, whose length can't be derived from width and
    // height, so the header's own size is kept. Otherwise it is computed, with abs because a
    // negative height marks a top-down bitmap.
    if (compression != 1 && compression != 2) {
        const int width = static_cast<int>(GetLittle32(h + 4));
        const int height = static_cast<int>(GetLittle32(h + 8));
        image = static_cast<std::uint32_t>(RowBytes(GetLittle16(h + 14), width)) *
                static_cast<std::uint32_t>(std::abs(height));
        PutLittle32(h + 20, image);
    }
    // For 10 x 10 pixels at 8 bits the image is 12 * 10 = 120 bytes and the table 1024, so
    // bitmap_size is 1184, the file size 1198 and the pixel offset 1078.
    const std::uint32_t bitmap_size = kInfoHeaderSize + palette + image;
    if (bitmap.size() < bitmap_size)
        return Failed("Invalid DIB handle");
    unsigned char file_header[kFileHeaderSize] = {'B', 'M'};
    PutLittle32(file_header + 2, kFileHeaderSize + bitmap_size);
    PutLittle32(file_header + 10, kFileHeaderSize + kInfoHeaderSize + palette);
    if (!WriteOutputBytes(file_header, sizeof file_header))
        return WriteFailed("WriteFile error - saveDIB1");
    if (!WriteOutputBytes(bitmap.data(), bitmap_size))
        return WriteFailed("WriteFile error - saveDIB2");
    // Buffered bytes may fail to reach the disk only at the close, so success is returned after
    // it.
    if (CloseOutputFile() != 0) {
        ShowMessage(OutputFailure("WriteFile error - saveDIB2", errno), "Error");
        return 1;
    }
    return 0;
}
