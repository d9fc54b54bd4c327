// The BMP, PCX and PNG files of the raster writer: headers, bands, trailers.
#include "output/raster_writer.h"

#include "base/program_identity.h"
#include "base/report.h"
#include "output/output_state.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

int StartTiff(RasterWriterState& state);   // raster_tiff.cpp

// Shows the message for the first failure of a state and keeps quiet on later ones, since
// failure_told stays set. The error number comes from the sink, or is 0 without one. The result is
// 1 on all paths, so a caller can return it directly as its own failure status.
int RasterFailure(RasterWriterState& state, const char* message)
{
    if (!state.failure_told)
        ShowMessage(OutputFailure(message, state.sink ? state.sink->Error() : 0), "Error");
    state.failure_told = true;
    return 1;
}

// True means written, the reverse of the int functions here, where 0 is success. A missing sink
// counts as a failed write.
bool WriteRasterBytes(RasterWriterState& state, const void* data, std::size_t bytes, const char* message)
{
    if (state.sink && state.sink->Write(data, bytes))
        return true;
    RasterFailure(state, message);
    return false;
}

int imgwrt(RasterWriterState& state, std::size_t byte_count)
{
    return WriteRasterBytes(state, state.band.data(), byte_count, "WriteFile error - imgwrt") ? 0 : 1;
}

// ---------------------------------------------------------------- BMP

namespace {

// Four bytes for each colour: 2, 16 or 256 colours. Other depths have no palette.
int BmpPaletteBytes(int bits) { return bits == 1 ? 8 : bits == 4 ? 64 : bits == 8 ? 1024 : 0; }

bool CodedBmp(const RasterWriterState& s) { return s.compress && (s.bits_per_pixel == 4 || s.bits_per_pixel == 8); }

// The 54 header bytes; image_bytes < 0 for the plain rows.
void BuildBmpHeader(const RasterWriterState& s, long long coded_bytes, unsigned char* h)
{
    std::memset(h, 0, 54);
    const int palette = BmpPaletteBytes(s.bits_per_pixel);
    const long long image = coded_bytes >= 0 ? coded_bytes : static_cast<long long>(s.row_bytes) * (s.last_row + 1);
    h[0] = 'B';
    h[1] = 'M';
    PutLittle32(h + 2, static_cast<std::uint32_t>(54 + palette + image));
    PutLittle32(h + 10, static_cast<std::uint32_t>(54 + palette));
    PutLittle32(h + 14, 40);
    PutLittle32(h + 18, static_cast<std::uint32_t>(s.last_column + 1));
    // A positive height tells readers that the bottom row comes first, which is why WriteBmpBand
    // goes up from row 0 of the band while the PCX and PNG writers start at its last row.
    PutLittle32(h + 22, static_cast<std::uint32_t>(s.last_row + 1));
    PutLittle16(h + 26, 1);
    PutLittle16(h + 28, static_cast<unsigned>(s.bits_per_pixel));
    if (coded_bytes >= 0) {
        PutLittle32(h + 30, s.bits_per_pixel == 4 ? 2 : 1);
        PutLittle32(h + 34, static_cast<std::uint32_t>(coded_bytes));
    }
    PutLittle32(h + 38, static_cast<std::uint32_t>(s.resolution));
    PutLittle32(h + 42, static_cast<std::uint32_t>(s.resolution));
}

// Even when the rows will be coded, this header describes plain ones, because the coded length is
// not known yet. FinishCodedBmp later writes over these 54 bytes and leaves the palette behind
// them alone.
int WriteBmpHeader(RasterWriterState& s)
{
    unsigned char header[54];
    BuildBmpHeader(s, -1, header);
    if (!WriteRasterBytes(s, header, sizeof header, "WriteFile error - .BMP header"))
        return 1;
    const int palette = BmpPaletteBytes(s.bits_per_pixel);
    if (palette == 0)
        return 0;
    std::memcpy(s.palette_scratch, raster_palette, palette);
    return WriteRasterBytes(s, s.palette_scratch, palette, "WriteFile error - .BMP palette") ? 0 : 1;
}

// Pixel k of a 4- or 8-bit row.
inline int PixelAt(const unsigned char* row, int k, bool four)
{
    // The high half of a byte is the left pixel: 0xA3 holds pixel 0 = 10 and pixel 1 = 3.
    return four ? ((k & 1) ? row[k >> 1] & 0x0F : row[k >> 1] >> 4) : row[k];
}

// Equal pixels from k on, at most 255.
inline int RunAt(const unsigned char* row, int k, int pixels, bool four)
{
    // k must lie inside the row. The limit comes from the one-byte count: 300 equal pixels become
    // runs of 255 and 45.
    const int p = PixelAt(row, k, four);
    int n = 1;
    while (k + n < pixels && n < 255 && PixelAt(row, k + n, four) == p)
        ++n;
    return n;
}

// Runs of two or more equal pixels are coded as count and pixel; stretches
// of three or more others go in absolute mode (padded to whole 16-bit
// words); shorter stretches as runs of one.
void AppendBmpRleRow(const unsigned char* row, int pixels, bool last_row, bool four, std::vector<unsigned char>& out)
{
    // For the 8-bit row 5 5 5 7 8 9 the run gives 03 05, the rest goes out as 00 03 07 08 09 with
    // a 00 to pad, and the row ends in 00 00.
    int k = 0;
    while (k < pixels) {
        const int run = RunAt(row, k, pixels, four);
        if (run >= 2) {
            const int p = PixelAt(row, k, four);
            out.push_back(static_cast<unsigned char>(run));
            out.push_back(static_cast<unsigned char>(four ? (p << 4 | p) : p));
            k += run;
            continue;
        }
        // A stretch of pixels until a run of three begins.
        int end = k + 1;
        // A pair inside the stretch does not end it, but three equal pixels do: 1 2 2 3 goes out
        // whole at 8 bits, as 00 04 01 02 02 03.
        while (end < pixels && end - k < 255 && !(end + 2 < pixels && RunAt(row, end, pixels, four) >= 3))
            ++end;
        // Four-bit stretches in absolute mode hold whole bytes: not every
        // reader takes an odd count there.
        if (four && (end - k) % 2 == 1 && end - k > 3)
            --end;
        else if (four && end - k == 3)
            end = k + 2;
        const int n = end - k;
        // After a zero byte the counts 0, 1 and 2 mean end of row, end of image and a jump, so
        // absolute mode cannot carry fewer than three pixels.
        if (n < 3) {
            for (int j = k; j < end; ++j) {
                out.push_back(1);
                const int p = PixelAt(row, j, four);
                out.push_back(static_cast<unsigned char>(four ? p << 4 : p));
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<unsigned char>(n));
            std::size_t bytes = 0;
            if (four) {
                for (int j = k; j < end; j += 2) {
                    const int hi = PixelAt(row, j, true), lo = j + 1 < end ? PixelAt(row, j + 1, true) : 0;
                    out.push_back(static_cast<unsigned char>(hi << 4 | lo));
                    ++bytes;
                }
            } else {
                out.insert(out.end(), row + k, row + end);
                bytes = static_cast<std::size_t>(n);
            }
            // Three pixel bytes, from 3 pixels at 8 bits or 6 at 4 bits, get one zero byte behind
            // them, which the count n leaves out.
            if (bytes & 1)
                out.push_back(0);
        }
        k = end;
    }
    out.push_back(0);
    // A 1 closes the whole image, a 0 just the row; a 1 too early would make readers drop the rows
    // that follow.
    out.push_back(last_row ? 1 : 0);
}

} // namespace

void AppendBmpRle8Row(const unsigned char* row, int pixels, bool last_row, std::vector<unsigned char>& out)
{
    AppendBmpRleRow(row, pixels, last_row, false, out);
}

void AppendBmpRle4Row(const unsigned char* row, int pixels, bool last_row, std::vector<unsigned char>& out)
{
    AppendBmpRleRow(row, pixels, last_row, true, out);
}

int WriteBmpBand(RasterWriterState& s, bool last_band)
{
    const int rows = s.band_last_index + 1;
    if (!CodedBmp(s))
        return imgwrt(s, static_cast<std::size_t>(rows) * s.row_stride);
    s.coded.clear();
    const bool four = s.bits_per_pixel == 4;
    for (int m = 0; m < rows; ++m) {
        const unsigned char* row = s.band.data() + static_cast<std::size_t>(m) * s.row_stride;
        AppendBmpRleRow(row, s.last_column + 1, last_band && m + 1 == rows, four, s.coded);
    }
    // The final header needs the sum over the bands, so the total must start at 0 for a new file.
    s.coded_total += static_cast<long long>(s.coded.size());
    return WriteRasterBytes(s, s.coded.data(), s.coded.size(), "WriteFile error - imgwrt") ? 0 : 1;
}

// Belongs after the last band. It needs a sink and leaves the write position just behind the
// header, so a later write would land on the palette.
int FinishCodedBmp(RasterWriterState& s)
{
    if (!CodedBmp(s))
        return 0;
    unsigned char header[54];
    BuildBmpHeader(s, s.coded_total, header);
    if (!s.sink->Seek(0)) {
        RasterFailure(s, "SetFilePointer failure - .BMP header - end");
        return 1;
    }
    return WriteRasterBytes(s, header, sizeof header, "WriteFile error - .BMP header - end") ? 0 : 1;
}

// ---------------------------------------------------------------- PCX

namespace {

// The PCX code of count bytes at out, which has room for 2 count bytes;
// returns the end of the code.
unsigned char* PcxCode(const unsigned char* bytes, std::size_t count, unsigned char* out)
{
    if (count == 0)
        return out;
    // n counts the pending byte b; 0 means that b can go out bare. A byte of 64 or more starts at
    // 1 and gets a count even when alone, which covers the values from 192 up that a reader would
    // take for a count. Example: 05 05 05 C8 becomes C3 05 C1 C8.
    unsigned char b = bytes[0];
    int n = b >= 64 ? 1 : 0;
    for (std::size_t i = 1; i < count; ++i) {
        const unsigned char c = bytes[i];
        if (n == 0) {
            if (c == b) {
                n = 2;
                continue;
            }
            *out++ = b;
        } else {
            // The count has six bits, so 63 is the longest run; one more equal byte starts a new
            // one.
            if (n < 63 && c == b) {
                ++n;
                continue;
            }
            *out++ = static_cast<unsigned char>(0xC0 + n);
            *out++ = b;
        }
        b = c;
        n = c >= 64 ? 1 : 0;
    }
    if (n >= 1)
        *out++ = static_cast<unsigned char>(0xC0 + n);
    *out++ = b;
    return out;
}

} // namespace

void AppendPcxCode(const unsigned char* bytes, std::size_t count, std::vector<unsigned char>& out)
{
    const std::size_t start = out.size();
    // Makes room for the worst case, then cuts off what the coder did not use. Earlier content of
    // out is kept.
    out.resize(start + 2 * count);
    out.resize(static_cast<std::size_t>(PcxCode(bytes, count, out.data() + start) - out.data()));
}

namespace {

int WritePcxHeader(RasterWriterState& s)
{
    unsigned char h[128] = {};
    const int bits = s.bits_per_pixel;
    h[0] = 10;
    h[1] = bits == 1 ? 3 : bits == 4 ? 2 : 5;
    h[2] = 1;
    h[3] = bits == 1 || bits == 4 ? 1 : 8;
    PutLittle16(h + 8, static_cast<unsigned>(s.last_column));
    PutLittle16(h + 10, static_cast<unsigned>(s.last_row));
    PutLittle16(h + 12, static_cast<unsigned>(s.resolution));
    PutLittle16(h + 14, static_cast<unsigned>(s.resolution));
    if (bits == 4)
        for (int k = 0; k < 16; ++k)
            for (int c = 0; c < 3; ++c)
                h[16 + 3 * k + c] = raster_palette[k][2 - c];
    h[65] = bits == 4 ? 4 : bits == 24 ? 3 : 1;
    // Bytes of one plane's line. PcxPlaneBytes lays out the rows with the same formulas; change
    // both together, or readers lose their place in the rows.
    const int line = bits == 4 ? s.row_stride / 4 : bits == 24 ? s.row_stride / 3 : s.row_bytes;
    PutLittle16(h + 66, static_cast<unsigned>(line));
    PutLittle16(h + 68, 1);
    // These colours go at the end of the file. They wait in palette_scratch until WritePcxPalette,
    // so nothing may overwrite it in between.
    if (bits == 8)
        for (int k = 0; k < 256; ++k)
            for (int c = 0; c < 3; ++c)
                s.palette_scratch[3 * k + c] = raster_palette[k][2 - c];
    return WriteRasterBytes(s, h, sizeof h, "WriteFile error - .PCX header") ? 0 : 1;
}

// The plane lines of one row, one after another, as the coder reads them;
// planes has room for row_stride bytes. Returns their count.
std::size_t PcxPlaneBytes(const RasterWriterState& s, const unsigned char* row, unsigned char* planes)
{
    unsigned char* to = planes;
    switch (s.bits_per_pixel) {
    case 4: {
        const int line = s.row_stride / 4;
        for (int p = 0; p < 4; ++p)
            for (int j = 0; j < line; ++j) {
                // Gathers bit p of eight pixels, held in four row bytes, into one plane byte. Row
                // bytes 31 00 00 00, which start with pixels 3 and 1, give C0 in plane 0 and 80 in
                // plane 1.
                unsigned v = 0;
                for (int k = 0; k < 4; ++k) {
                    const unsigned b = row[4 * j + k];
                    v = v << 1 | ((b >> (4 + p)) & 1);
                    v = v << 1 | ((b >> p) & 1);
                }
                *to++ = static_cast<unsigned char>(v);
            }
        break;
    }
    case 24: {
        const int line = s.row_stride / 3;
        for (int p = 0; p < 3; ++p)
            for (int j = 0; j < line; ++j)
                *to++ = row[2 - p + 3 * j];
        break;
    }
    default:
        std::memcpy(to, row, s.row_bytes);
        to += s.row_bytes;
        break;
    }
    return static_cast<std::size_t>(to - planes);
}

} // namespace

int WritePcxLines(RasterWriterState& s)
{
    // Resized, not just reserved, because PcxPlaneBytes and PcxCode write through raw pointers.
    s.scratch.resize(s.row_stride);
    s.coded.resize(2 * static_cast<std::size_t>(s.row_stride));
    for (int m = s.band_last_index; m >= 0; --m) {
        const std::size_t count =
            PcxPlaneBytes(s, s.band.data() + static_cast<std::size_t>(m) * s.row_stride, s.scratch.data());
        const unsigned char* end = PcxCode(s.scratch.data(), count, s.coded.data());
        if (!WriteRasterBytes(s, s.coded.data(), static_cast<std::size_t>(end - s.coded.data()),
                              "WriteFile error - .PCX lines"))
            return 1;
    }
    return 0;
}

int WritePcxPalette(RasterWriterState& s)
{
    // Announces the 256 colours of three bytes. Readers look for the mark at the end of the file,
    // so this comes after the last lines, and WritePcxHeader must have filled palette_scratch,
    // which it does at 8 bits.
    const unsigned char mark = 12;
    if (!s.sink || !s.sink->Write(&mark, 1) || !s.sink->Write(s.palette_scratch, 768))
        return RasterFailure(s, "WriteFile error - .PCX big palette");
    return 0;
}

// ---------------------------------------------------------------- PNG

// libpng reports its errors by a long jump to the return point that each
// function calling it sets in its own frame; nothing with a destructor lives
// in those frames between the return point and the calls.
struct PngWriting {
    png_structp png = nullptr;
    png_infop info = nullptr;
    RasterSink* sink = nullptr;
    png_color palette[256] = {};
    // The entries of text point into these two strings, so neither may change once WritePngHeader
    // has set the pointers.
    std::string title;
    std::string software;
    png_text text[2] = {};
};

void PngWritingDelete::operator()(PngWriting* w) const
{
    // Also disposes of a half-built object: png is null when libpng could not create it, info when
    // the second step failed.
    if (w->png)
        png_destroy_write_struct(&w->png, w->info ? &w->info : nullptr);
    delete w;
}

namespace {

void PngWriteBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* w = static_cast<PngWriting*>(png_get_io_ptr(png));
    // A failed write leaves through png_error and the long jump in PngError, and comes out as
    // false from the function that set the return point.
    if (!w->sink->Write(data, length))
        png_error(png, "write failed");
}

// Empty but not null: for null libpng would install its own flush, which takes the io pointer for
// a FILE.
void PngFlush(png_structp) {}

// An error handler of libpng must not return. The 1 makes setjmp take its failure branch.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngWarning(png_structp, png_const_charp) {}

// Fills the PNG header parts; false when libpng failed.
bool SetUpPng(PngWriting* w, const RasterWriterState& s)
{
    // Must stand before the libpng calls below; a jump into a frame that has already returned
    // would be undefined.
    if (setjmp(png_jmpbuf(w->png)))
        return false;
    png_set_write_fn(w->png, w, PngWriteBytes, PngFlush);
    // PNG counts dots per metre: 300 per inch gives 11811.03, and adding 0.5 before the cast
    // rounds it to 11811.
    const png_uint_32 ppm = static_cast<png_uint_32>(s.resolution * 39.3700887 + 0.5);
    png_set_pHYs(w->png, w->info, ppm, ppm, PNG_RESOLUTION_METER);
    const int bits = s.bits_per_pixel;
    const int depth = bits == 1 ? 1 : bits == 4 ? 4 : 8;
    const int colour = bits == 1 ? PNG_COLOR_TYPE_GRAY : (bits == 4 || bits == 8) ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(s.last_column + 1), static_cast<png_uint_32>(s.last_row + 1),
                 depth, colour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(w->png, w->info, w->palette, bits == 4 ? 16 : 256);
    png_set_text(w->png, w->info, w->text, 2);
    png_write_info(w->png, w->info);
    // The rows hold blue first. The swap acts on 24-bit rows; palette indexes pass unchanged.
    if (bits != 1)
        png_set_bgr(w->png);
    return true;
}

bool WritePngRowsOf(PngWriting* w, const RasterWriterState& s)
{
    if (setjmp(png_jmpbuf(w->png)))
        return false;
    // libpng takes rows from the top down, so the bands must arrive top first.
    for (int m = s.band_last_index; m >= 0; --m)
        png_write_row(w->png, s.band.data() + static_cast<std::size_t>(m) * s.row_stride);
    return true;
}

bool EndPng(PngWriting* w)
{
    if (setjmp(png_jmpbuf(w->png)))
        return false;
    png_write_end(w->png, nullptr);
    return true;
}

} // namespace

// Builds the libpng state in s.png and writes what precedes the pixels. On failure s.png is empty
// again, which makes WritePngRows and FinishPng return 1.
bool WritePngHeader(RasterWriterState& s, const std::string& title, const std::string& software)
{
    s.png.reset(new PngWriting);
    PngWriting* w = s.png.get();
    w->sink = s.sink;
    w->title = title;
    w->software = software;
    for (int k = 0; k < 256; ++k)
        w->palette[k] = {raster_palette[k][2], raster_palette[k][1], raster_palette[k][0]};
    static char title_key[] = "Title", software_key[] = "Software";
    w->text[0].compression = w->text[1].compression = PNG_TEXT_COMPRESSION_NONE;
    w->text[0].key = title_key;
    w->text[0].text = &w->title[0];
    w->text[0].text_length = w->title.size();
    w->text[1].key = software_key;
    w->text[1].text = &w->software[0];
    w->text[1].text_length = w->software.size();
    w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w, PngError, PngWarning);
    if (w->png)
        w->info = png_create_info_struct(w->png);
    if (!w->png || !w->info || !SetUpPng(w, s)) {
        s.png.reset();
        return false;
    }
    return true;
}

int WritePngRows(RasterWriterState& s)
{
    if (!s.png)
        return 1;
    if (WritePngRowsOf(s.png.get(), s))
        return 0;
    // After an error the libpng state cannot be used further, so it is dropped, and later calls
    // fail at the test for it.
    s.png.reset();
    return 1;
}

int FinishPng(RasterWriterState& s)
{
    if (!s.png)
        return 1;
    const bool ok = EndPng(s.png.get());
    s.png.reset();
    return ok ? 0 : 1;
}

// ---------------------------------------------------------------- headers

int imgset(RasterWriterState& s)
{
    // A type other than the three named is written as PNG, so a new format needs a case of its
    // own. 0 means the header was written.
    switch (s.file_type) {
    case kRasterBmp: return WriteBmpHeader(s);
    case kRasterPcx: return WritePcxHeader(s);
    case kRasterTiff: return StartTiff(s);
    default: return WritePngHeader(s, picture_title, version_text) ? 0 : 1;
    }
}
