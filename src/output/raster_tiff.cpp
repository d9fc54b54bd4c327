// The TIFF files of the raster writer: a little-endian baseline image in
// strips, plain or PackBits, on its own or as the preview inside an EPS file
// (then every offset counts from the TIFF image's own start).
#include "output/raster_writer.h"

#include "base/report.h"

#include <algorithm>
#include <cstring>

namespace {

// Strip data starts here, counted from the start of the TIFF image. The space before it is left
// for the header, whose last fields end at byte 193.
constexpr long kFirstStrip = 220;
constexpr int kShort = 3, kLong = 4, kRational = 5;

// Directory entries in their order: tag and type.
constexpr int kEntries[13][2] = {{256, kLong},  {257, kLong},     {258, kShort},    {259, kShort}, {262, kShort},
                                 {273, kLong},  {277, kShort},    {278, kLong},     {279, kLong},  {282, kRational},
                                 {283, kRational}, {296, kShort}, {320, kShort}};

// The directory starts at byte 10 with a two-byte count, so entry k lies at 12 + 12 * k: tag 273
// is the sixth in the table and lies at byte 72. The callers use the result without a test, so
// they may pass only tags from kEntries.
unsigned char* Entry(RasterWriterState& s, int tag)
{
    for (int k = 0; k < 13; ++k)
        if (kEntries[k][0] == tag)
            return s.tiff_header + 12 + 12 * k;
    return nullptr;
}

// Changes only the count and the value, at bytes 4 and 8 of the entry; StartTiff has already
// written the tag and type.
void SetEntry(RasterWriterState& s, int tag, std::uint32_t count, std::uint32_t value)
{
    unsigned char* e = Entry(s, tag);
    PutLittle32(e + 4, count);
    PutLittle32(e + 8, value);
}

// Writing 32 bits serves the short entries too: in little-endian order the low two bytes come
// first, which is where a short value is read.
void SetValue(RasterWriterState& s, int tag, std::uint32_t value) { PutLittle32(Entry(s, tag) + 8, value); }

void SetCount(RasterWriterState& s, int tag, std::uint32_t count) { PutLittle32(Entry(s, tag) + 4, count); }

// A failure that is not the file's, told once.
int Fail(RasterWriterState& s, const char* message)
{
    if (!s.failure_told)
        ShowMessage(message, "Error");
    s.failure_told = true;
    return 1;
}

// Zero means that the depth has no palette, and tifend then writes no colour map.
int ColourCount(const RasterWriterState& s) { return s.bits_per_pixel == 4 ? 16 : s.bits_per_pixel == 8 ? 256 : 0; }

// Turns a row of the band into the file's form, in place: red, green, blue
// for 24 bits; set bits black for 1 bit.
void PrepareRow(const RasterWriterState& s, unsigned char* row)
{
    // ConvertRasterBand leaves blue first, so the outer two bytes of each pixel change places. As
    // this works in place, a second call on the same row would undo the first; each row must pass
    // through here once.
    if (s.bits_per_pixel == 24) {
        for (int x = 0; x <= s.last_column; ++x)
            std::swap(row[3 * x], row[3 * x + 2]);
    } else if (s.bits_per_pixel == 1) {
        // In the band a set bit is white. The byte F0, four white pixels and then four black ones,
        // becomes 0F.
        for (int k = 0; k < s.row_bytes; ++k)
            row[k] = static_cast<unsigned char>(~row[k]);
    }
}

// Rows lie row_stride apart, though only their first row_bytes go into the file. Memory row 0 is
// the lowest picture row of the band.
unsigned char* MemoryRow(RasterWriterState& s, int m) { return s.band.data() + static_cast<std::size_t>(m) * s.row_stride; }

// The strip of memory rows top down to bottom (top >= bottom), plain.
int nopack(RasterWriterState& s, int top, int bottom)
{
    // Counted in row_bytes, so the padding at the end of each memory row is left out of the strip.
    const std::size_t bytes = static_cast<std::size_t>(top - bottom + 1) * s.row_bytes;
    // A strip_buffer_bytes of 0 sets no limit of its own: the room then grows with the strip, and
    // the test below can fail only when a size was given.
    const std::size_t room = s.strip_buffer_bytes ? s.strip_buffer_bytes : std::max<std::size_t>(32768, bytes);
    if (bytes > room)
        return Fail(s, "Nopack - buffer overflow");
    s.strip_buffer.resize(bytes);
    unsigned char* to = s.strip_buffer.data();
    // The band is stored bottom row first while the strip needs its top row first, so the memory
    // index runs downwards.
    for (int m = top; m >= bottom; --m, to += s.row_bytes) {
        unsigned char* row = MemoryRow(s, m);
        PrepareRow(s, row);
        std::memcpy(to, row, s.row_bytes);
    }
    if (!s.sink || !s.sink->Write(s.strip_buffer.data(), bytes))
        return RasterFailure(s, "WriteFile error - nopack");
    // Both coders leave the length here, and WriteTiffStrip uses it to advance the file position.
    s.strip_bytes = static_cast<long>(bytes);
    return 0;
}

// The same, each row PackBits-coded on its own.
int packbits(RasterWriterState& s, int top, int bottom)
{
    const std::size_t worst = static_cast<std::size_t>(s.row_bytes) + s.row_bytes / 63 + 2;
    const std::size_t room = s.strip_buffer_bytes ? s.strip_buffer_bytes : std::max<std::size_t>(32768, worst);
    // The buffer holds one coded row, not the strip, because each row is written as soon as it is
    // coded.
    s.strip_buffer.resize(room);
    s.strip_bytes = 0;
    for (int m = top; m >= bottom; --m) {
        unsigned char* row = MemoryRow(s, m);
        PrepareRow(s, row);
        // A result of 0 means that the coded row did not fit; a row that holds a byte codes to at
        // least two.
        const std::size_t coded = PackBitsRow(row, s.row_bytes, s.strip_buffer.data(), room);
        if (coded == 0)
            return Fail(s, "Row too wide");
        if (!s.sink || !s.sink->Write(s.strip_buffer.data(), coded))
            return RasterFailure(s, "WriteFile error - packbits");
        // The coded length differs from row to row, so the strip's size is known only as this sum.
        s.strip_bytes += static_cast<long>(coded);
    }
    return 0;
}

int CodeStrip(RasterWriterState& s, int top, int bottom)
{
    return s.compress ? packbits(s, top, bottom) : nopack(s, top, bottom);
}

bool WriteLongs(RasterWriterState& s, const std::vector<std::uint32_t>& values)
{
    // The bytes are laid out one by one, so the list is little-endian on any machine.
    std::vector<unsigned char> bytes(4 * values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        PutLittle32(&bytes[4 * k], values[k]);
    return s.sink->Write(bytes.data(), bytes.size());
}

} // namespace

// Equal neighbours become a control byte and one value; the bytes between such runs become literal
// blocks with a length byte in front. The row 5 5 5 7 8 gives FE 05 for the run of three, then 01
// 07 08 for the two literals. The result is the coded length, or 0 when it exceeds the capacity.
std::size_t PackBitsRow(const unsigned char* row, std::size_t count, unsigned char* out, std::size_t capacity)
{
    std::size_t length = 0;
    bool fits = true;
    // Past the capacity nothing is stored, but the coding runs on to its end and the result
    // becomes 0.
    auto put = [&](unsigned char byte) {
        if (length < capacity)
            out[length] = byte;
        else
            fits = false;
        ++length;
    };
    std::size_t literal = 0;   // start of the open literal block
    // Writes the open bytes up to end in blocks of at most 63, each led by its length less one,
    // and moves the start of the literal on to end. With nothing open it does nothing.
    auto close_literal = [&](std::size_t end) {
        while (literal < end) {
            const std::size_t n = std::min<std::size_t>(63, end - literal);
            put(static_cast<unsigned char>(n - 1));
            for (std::size_t j = 0; j < n; ++j)
                put(row[literal + j]);
            literal += n;
        }
    };
    std::size_t i = 0;
    while (i < count) {
        std::size_t j = i + 1;
        // A run stops at 63, so 100 equal bytes become one run of 63 and one of 37.
        while (j < count && row[j] == row[i] && j - i < 63)
            ++j;
        const std::size_t run = j - i;
        if (run >= 2) {
            close_literal(i);
            // The control byte is 1 less the run length, as a signed byte: -1 for two bytes, -62
            // or C2 for 63.
            put(static_cast<unsigned char>(1 - static_cast<int>(run)));
            put(row[i]);
            i = literal = j;
        } else {
            ++i;
            if (i - literal == 63)
                close_literal(i);
        }
    }
    close_literal(count);
    return fits ? length : 0;
}

// Builds the header in memory only. The file is moved to the first strip, and tifend writes the
// header at the end, when the offsets and sizes are known.
int StartTiff(RasterWriterState& s)
{
    unsigned char* h = s.tiff_header;
    std::memset(h, 0, sizeof s.tiff_header);
    h[0] = h[1] = 'I';
    PutLittle16(h + 2, 42);
    PutLittle32(h + 4, 10);
    // A provisional count, leaving out the colour map; tifend sets it again and makes it 13 when
    // there is a palette.
    PutLittle16(h + 10, 12);
    for (int k = 0; k < 13; ++k) {
        PutLittle16(h + 12 + 12 * k, kEntries[k][0]);
        PutLittle16(h + 14 + 12 * k, kEntries[k][1]);
        PutLittle32(h + 16 + 12 * k, 1);
    }
    // Both resolutions are fractions with the denominator 1, kept outside the directory; entries
    // 282 and 283 point to bytes 172 and 180.
    PutLittle32(h + 172, static_cast<std::uint32_t>(s.resolution));
    PutLittle32(h + 176, 1);
    PutLittle32(h + 180, static_cast<std::uint32_t>(s.resolution));
    PutLittle32(h + 184, 1);
    PutLittle16(h + 188, 8);
    PutLittle16(h + 190, 8);
    PutLittle16(h + 192, 8);
    SetValue(s, 256, static_cast<std::uint32_t>(s.last_column + 1));
    SetValue(s, 257, static_cast<std::uint32_t>(s.last_row + 1));
    SetValue(s, 258, static_cast<std::uint32_t>(s.bits_per_pixel));
    SetValue(s, 259, s.compress ? 32773 : 1);
    // Only the counts of the two strip entries are known here; their values stay 0 until the
    // strips are written.
    SetCount(s, 273, static_cast<std::uint32_t>(s.strip_count));
    SetValue(s, 278, static_cast<std::uint32_t>(s.rows_per_strip));
    SetCount(s, 279, static_cast<std::uint32_t>(s.strip_count));
    SetValue(s, 282, 172);
    SetValue(s, 283, 180);
    // The unit is the inch, which matches a resolution taken straight from the dots per inch for
    // this type.
    SetValue(s, 296, 2);
    if (s.tiff_in_eps) {
        const unsigned char magic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
        std::memcpy(eps_binary_header, magic, 4);
        PutLittle32(eps_binary_header + 4, 30);
        PutLittle16(eps_binary_header + 28, 0xFFFF);
    }
    // Counted from the start of the TIFF image, so the seek below adds tiff_offset while the
    // directory takes the value as it is.
    s.tiff_position = kFirstStrip;
    s.strip_offsets.clear();
    s.strip_byte_counts.clear();
    if (!s.sink || !s.sink->Seek(s.tiff_offset + kFirstStrip))
        return RasterFailure(s, "SetFilePointer failure - imgset");
    const int colours = ColourCount(s);
    // The map holds all reds, then all greens, then all blues, whereas the palette stores blue
    // first, hence 2 - c. With 256 colours the green of entry 5 goes to place 261. The scale is
    // cut to a whole number, and 65535.99 makes 255 come out as 65535; 128 gives 32896.
    for (int k = 0; k < colours; ++k)
        for (int c = 0; c < 3; ++c)
            s.tiff_colour_map[c * colours + k] =
                static_cast<std::uint16_t>(raster_palette[k][2 - c] * 65535.99 / 255.0);
    return 0;
}

int WriteTiffStrip(RasterWriterState& s)
{
    // A single offset and length fit into the directory entries themselves, so no lists are kept
    // and tifend writes none.
    if (s.strip_count == 1) {
        if (CodeStrip(s, s.band_last_index, 0))
            return 1;
        SetValue(s, 279, static_cast<std::uint32_t>(s.strip_bytes));
        SetValue(s, 273, static_cast<std::uint32_t>(s.tiff_position));
        s.tiff_position += s.strip_bytes;
        return 0;
    }
    // With 20 rows in the band and 8 rows per strip, the memory rows go out as 19 to 12, 11 to 4
    // and 3 to 0. The offset is noted before the strip is coded, because the position moves on
    // afterwards.
    for (int top = s.band_last_index; top >= 0; top -= s.rows_per_strip) {
        const int bottom = std::max(0, top - s.rows_per_strip + 1);
        s.strip_offsets.push_back(static_cast<std::uint32_t>(s.tiff_position));
        if (CodeStrip(s, top, bottom))
            return 1;
        s.tiff_position += s.strip_bytes;
        s.strip_byte_counts.push_back(static_cast<std::uint32_t>(s.strip_bytes));
    }
    return 0;
}

// Appends the colour map and the strip lists after the last strip, entering each position in the
// directory first, and then goes back to write the finished header. The appended parts rely on the
// file standing at tiff_position, so their order must match the order of the additions.
int tifend(RasterWriterState& s)
{
    unsigned char* h = s.tiff_header;
    PutLittle16(h + 10, 12);
    SetValue(s, 277, 1);
    SetCount(s, 258, 1);
    const int colours = ColourCount(s);
    unsigned char* map_entry = Entry(s, 320);
    if (colours) {
        PutLittle16(h + 10, 13);
        SetValue(s, 262, 3);
        PutLittle16(map_entry, 320);
        PutLittle16(map_entry + 2, kShort);
        SetCount(s, 320, static_cast<std::uint32_t>(3 * colours));
    } else {
        SetValue(s, 262, s.bits_per_pixel == 1 ? 0 : 2);
        // With 12 entries the directory ends at byte 156, just where the entry for tag 320 begins.
        // Those four bytes are then read as the offset of a next directory and must be 0.
        std::memset(map_entry, 0, 4);
        if (s.bits_per_pixel == 24) {
            SetValue(s, 277, 3);
            // Three short values need six bytes, more than the entry's four, so the entry holds
            // their place at byte 188.
            SetEntry(s, 258, 3, 188);
            PutLittle16(h + 188, 8);
            PutLittle16(h + 190, 8);
            PutLittle16(h + 192, 8);
        }
    }
    if (colours) {
        SetValue(s, 320, static_cast<std::uint32_t>(s.tiff_position));
        std::vector<unsigned char> bytes(6 * colours);
        for (int k = 0; k < 3 * colours; ++k)
            PutLittle16(&bytes[2 * k], s.tiff_colour_map[k]);
        if (!s.sink->Write(bytes.data(), bytes.size()))
            return RasterFailure(s, "WriteFile error - end of .TIF");
        s.tiff_position += static_cast<long>(bytes.size());
    }
    if (s.strip_count > 1) {
        const std::uint32_t strips = static_cast<std::uint32_t>(s.strip_offsets.size());
        SetEntry(s, 273, strips, static_cast<std::uint32_t>(s.tiff_position));
        if (!WriteLongs(s, s.strip_offsets))
            return RasterFailure(s, "WriteFile error - .TIF offsets");
        s.tiff_position += 4 * static_cast<long>(strips);
        SetEntry(s, 279, strips, static_cast<std::uint32_t>(s.tiff_position));
        if (!WriteLongs(s, s.strip_byte_counts))
            return RasterFailure(s, "WriteFile error - .TIF strip counts");
        s.tiff_position += 4 * static_cast<long>(strips);
    }
    // The length is measured before the seek back to the start, while the file still stands at its
    // end. It goes into the EPS header in memory, not into the file.
    if (s.tiff_in_eps) {
        const long end = s.sink->Tell();
        if (end < 0)
            return RasterFailure(s, "SetFilePointer failure - tifend1");
        PutLittle32(eps_binary_header + 24, static_cast<std::uint32_t>(end - s.tiff_offset));
    }
    if (!s.sink->Seek(s.tiff_offset))
        return RasterFailure(s, "SetFilePointer failure - tifend2");
    if (!s.sink->Write(h, sizeof s.tiff_header))
        return RasterFailure(s, "WriteFile error - end of .TIF file");
    return 0;
}
