// The raster writer's sizes, bands, palettes and row conversions.
#include "output/raster_writer.h"

#include "base/utilities.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Each entry is blue, green, red and 0. FillRasterPalette sets only as many entries as the depth
// uses, so the others keep what an earlier run left.
unsigned char raster_palette[256][4] = {};
// Shared between the files: WriteRasterImage reads the TIFF offset from byte 20, StartTiff sets
// the opening and closing fields, and tifend sets the length at byte 24.
unsigned char eps_binary_header[30] = {};
// A negative value means no limit; otherwise no write may end beyond this file position.
long long raster_write_limit = -1;
RasterOutputTimes raster_output_times;

bool FileRasterSink::Write(const void* data, std::size_t bytes)
{
    // Tested before anything is written, so a refused block leaves no part of itself in the file.
    // With a limit of 1000 and the file at 990, 10 bytes pass and 20 fail as if the disk were
    // full.
    if (raster_write_limit >= 0) {
        const long at = std::ftell(file_);
        if (at < 0 || static_cast<long long>(at) + static_cast<long long>(bytes) > raster_write_limit) {
            error_ = ENOSPC;
            return false;
        }
    }
    // Cleared first, so that a short write which sets no reason does not report an older one.
    errno = 0;
    if (bytes == 0 || std::fwrite(data, 1, bytes, file_) == bytes)
        return true;
    error_ = errno;
    return false;
}

bool FileRasterSink::Seek(long position)
{
    if (std::fseek(file_, position, SEEK_SET) == 0)
        return true;
    error_ = errno;
    return false;
}

// The result is -1 on failure, which tifend tests.
long FileRasterSink::Tell() { return std::ftell(file_); }

namespace {

// The 16 standard colours, red, green, blue.
constexpr unsigned char kSixteenColours[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Six levels a component, 0 to 5 times 51, reach exactly 255.
constexpr int kCubeStep = 51;
// The brightness (in thousandths of a component's 255) from which a pixel
// of a 1-bit picture is white: a pixel a fifth covered by ink is black.
constexpr int kOneBitWhite = 200000;
// Six levels in three components give 216 colours; with the 40 greys they fill the 256 entries.
constexpr int kCubeColours = 216;
constexpr int kGreys = 40;

// Dividing by 41 leaves out black and white, which the cube already has: the greys run from 6 to
// 249.
int GreyLevel(int i) { return RoundHalfAway(255.0 * i / (kGreys + 1)); }   // i = 1 .. kGreys

// Takes red, green, blue and stores them in reverse order.
void SetEntry(int index, int red, int green, int blue)
{
    raster_palette[index][0] = static_cast<unsigned char>(blue);
    raster_palette[index][1] = static_cast<unsigned char>(green);
    raster_palette[index][2] = static_cast<unsigned char>(red);
    raster_palette[index][3] = 0;
}

int Square(int v) { return v * v; }

// Compares squared distances and keeps the first of equals. The grey 160 is as far from 192 as
// from 128, and gets index 7, the 192, because it comes first in the table.
int NearestOfSixteen(int red, int green, int blue)
{
    int best = 0, best_distance = 1 << 30;
    for (int k = 0; k < 16; ++k) {
        const int d = Square(red - kSixteenColours[k][0]) + Square(green - kSixteenColours[k][1]) +
                      Square(blue - kSixteenColours[k][2]);
        if (d < best_distance) {
            best_distance = d;
            best = k;
        }
    }
    return best;
}

// The nearest cube colour is found per component; the nearest grey is the
// one nearest to the mean, as the distance to a grey grows with the square
// of its distance from the mean.
int NearestOfCubeAndGreys(int red, int green, int blue)
{
    // Half a step is added before the division, so each component goes to its nearest level: 76
    // gives level 1, or 51, and 77 gives level 2, or 102.
    const int qr = (red + kCubeStep / 2) / kCubeStep, qg = (green + kCubeStep / 2) / kCubeStep,
              qb = (blue + kCubeStep / 2) / kCubeStep;
    const int cube = 36 * qr + 6 * qg + qb;
    const int cube_distance =
        Square(red - qr * kCubeStep) + Square(green - qg * kCubeStep) + Square(blue - qb * kCubeStep);
    if (cube_distance == 0)
        return cube;
    const int sum = red + green + blue;
    // Estimates the grey's number from the mean, and the loop tries its neighbours too, since
    // rounding can shift the nearest one. For 100, 100, 100 the guess is 16, whose level is 100;
    // it beats the cube's 102 and gives index 231. On a tie the cube colour stays.
    const int guess = sum * (kGreys + 1) / (3 * 255);
    int best = cube, best_distance = cube_distance;
    for (int i = std::max(1, guess - 1); i <= std::min(kGreys, guess + 2); ++i) {
        const int g = GreyLevel(i);
        const int d = Square(red - g) + Square(green - g) + Square(blue - g);
        if (d < best_distance) {
            best_distance = d;
            best = kCubeColours + i - 1;
        }
    }
    return best;
}

} // namespace

void FillRasterPalette(int bits_per_pixel)
{
    // Entry 1 is white because ConvertRasterBand sets a bit for a white pixel.
    if (bits_per_pixel == 1) {
        SetEntry(0, 0, 0, 0);
        SetEntry(1, 255, 255, 255);
    } else if (bits_per_pixel == 4) {
        for (int k = 0; k < 16; ++k)
            SetEntry(k, kSixteenColours[k][0], kSixteenColours[k][1], kSixteenColours[k][2]);
    } else if (bits_per_pixel == 8) {
        // The order must match the index 36 * r + 6 * g + b that NearestOfCubeAndGreys computes;
        // the greys follow from 216.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    SetEntry(36 * r + 6 * g + b, r * kCubeStep, g * kCubeStep, b * kCubeStep);
        for (int i = 1; i <= kGreys; ++i)
            SetEntry(kCubeColours + i - 1, GreyLevel(i), GreyLevel(i), GreyLevel(i));
    }
}

// Serves the 4-bit and 8-bit depths only; any value other than 4 is matched against the 8-bit
// palette.
int NearestPaletteIndex(int bits_per_pixel, int red, int green, int blue)
{
    return bits_per_pixel == 4 ? NearestOfSixteen(red, green, blue) : NearestOfCubeAndGreys(red, green, blue);
}

// Gives last indices, so a size that rounds to 0 comes out as -1 and has to be refused by the
// caller.
RasterGeometry RasterGeometryOf(int file_type, int bits_per_pixel, double frame_width, double frame_height)
{
    RasterGeometry g;
    g.last_column = RoundHalfAway(frame_width) - 1;
    g.last_row = RoundHalfAway(frame_height) - 1;
    const int w = g.last_column;
    switch (bits_per_pixel) {
    case 1: g.row_bytes = w / 8 + 1; break;
    case 4: g.row_bytes = w / 2 + 1; break;
    case 8: g.row_bytes = w + 1; break;
    case 16: g.row_bytes = 2 * (w + 1); break;
    case 32: g.row_bytes = 4 * (w + 1); break;
    default: g.row_bytes = 3 * (w + 1); break;
    }
    // Rounds up to a multiple of 4: ten pixels at 24 bits take 30 bytes and a stride of 32.
    g.row_stride = ((g.row_bytes - 1) / 4) * 4 + 4;
    // For these files the padding is part of the row as written; the others keep the net length.
    if (file_type == kRasterBmp || (file_type == kRasterPcx && (bits_per_pixel == 4 || bits_per_pixel == 24)))
        g.row_bytes = g.row_stride;
    g.bytes_required = static_cast<long long>(g.last_row + 1) * g.row_stride;
    return g;
}

// Turns the budget into whole rows, and into multiples of 8 where more than 8 fit. It divides by
// row_stride, which must not be 0.
RasterBandPlan PlanRasterBands(int file_type, int row_stride, int rows, long long budget)
{
    RasterBandPlan plan;
    const long long fit = budget / row_stride;
    const long long fit8 = fit / 8 * 8;
    // However small the budget, a band holds at least one row.
    const int least = static_cast<int>(fit8 > 0 ? fit8 : std::max<long long>(1, fit));
    if (file_type == kRasterTiff) {
        // Strips aim at 32768 bytes, in multiples of 8 rows but never under 4 rows: a stride of
        // 3000 gives 8 rows, one of 5000 gives 4.
        const int rows_per_strip = std::max(4, (32768 / row_stride) / 8 * 8);
        const int strips = (rows - 1) / rows_per_strip + 1;
        if (fit >= rows) {
            plan = {rows, 1, strips, rows_per_strip};
        } else if (rows <= rows_per_strip) {
            plan = {rows, 1, 1, rows};
        } else if (fit8 <= rows_per_strip) {
            // The budget holds no more than a strip, so each band becomes a strip of its own.
            const int bands = (rows - 1) / least + 1;
            plan = {least, bands, bands, least};
        } else {
            // A band holds whole strips, so that no strip crosses from one band to the next. With
            // 100 rows, a stride of 3000 and a budget of 60000, 20 rows fit; the height becomes
            // 16, giving 7 bands and 13 strips of 8 rows.
            const int height = static_cast<int>(fit8 / rows_per_strip) * rows_per_strip;
            plan = {height, (rows - 1) / height + 1, strips, rows_per_strip};
        }
        return plan;
    }
    if (fit >= rows)
        return {rows, 1, 1, rows};
    return {least, (rows - 1) / least + 1, 1, least};
}

std::vector<RasterBand> RasterBandOrder(int file_type, int rows, int band_height)
{
    std::vector<RasterBand> bands;
    const int last = rows - 1;
    // BMP rows are stored from the bottom up, so the bands start at the last picture row and a
    // short band comes at the top. The other types run downwards and end with the short one.
    if (file_type == kRasterBmp) {
        for (int top = last; top >= 0; top -= band_height)
            bands.push_back({std::max(0, top - band_height + 1), top});
    } else {
        for (int first = 0; first <= last; first += band_height)
            bands.push_back({first, std::min(first + band_height - 1, last)});
    }
    return bands;
}

void ConvertRasterBand(const unsigned char* rgb, int surface_rows, RasterWriterState& state)
{
    const int pixels = state.last_column + 1;
    const int bits = state.bits_per_pixel;
    // The nearest entry is remembered for the last colour: pictures are
    // mostly runs of one colour.
    int last_colour = -1, last_index = 0;
    for (int m = 0; m <= state.band_last_index; ++m) {
        // Reads from the bottom of the surface upwards, so memory row 0 is the band's last picture
        // row. In a short band the unused rows at the top of the surface are never read.
        const unsigned char* from = rgb + static_cast<std::size_t>(surface_rows - 1 - m) * pixels * 3;
        unsigned char* to = state.band.data() + static_cast<std::size_t>(m) * state.row_stride;
        // The 1-bit and 4-bit cases only add bits to a byte, and the padding may go into the file,
        // so old contents must be cleared.
        std::memset(to, 0, state.row_stride);
        switch (bits) {
        // The weights add up to 1000, so a grey of 200 just counts as white and 199 is black. The
        // leftmost pixel takes the highest bit: pixel 10 sets 20 hex in byte 1.
        case 1:
            // The picture is drawn smoothed: a thin stroke or a small
            // letter is grey at its edges and often grey all through, and a
            // cut at half the brightness breaks it up. Only the ground and
            // the faintest fringe stay white; ink is black.
            for (int x = 0; x < pixels; ++x, from += 3)
                if (299 * from[0] + 587 * from[1] + 114 * from[2] >= kOneBitWhite)
                    to[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
            break;
        case 4:
        case 8:
            for (int x = 0; x < pixels; ++x, from += 3) {
                const int colour = from[0] << 16 | from[1] << 8 | from[2];
                if (colour != last_colour) {
                    last_colour = colour;
                    last_index = NearestPaletteIndex(bits, from[0], from[1], from[2]);
                }
                // At 4 bits the even pixel takes the upper half of the byte: indices 9 and 10 make
                // 9A.
                if (bits == 8)
                    to[x] = static_cast<unsigned char>(last_index);
                else
                    to[x >> 1] |= static_cast<unsigned char>((x & 1) ? last_index : last_index << 4);
            }
            break;
        case 16:
            for (int x = 0; x < pixels; ++x, from += 3) {
                // Five bits a component with red on top, low byte first: full red is 7C00 and is
                // stored as 00 7C.
                const unsigned v = (from[0] >> 3) << 10 | (from[1] >> 3) << 5 | (from[2] >> 3);
                to[2 * x] = static_cast<unsigned char>(v & 0xFF);
                to[2 * x + 1] = static_cast<unsigned char>(v >> 8);
            }
            break;
        default:
            // Stored blue first; PrepareRow turns the order round again for TIFF.
            for (int x = 0; x < pixels; ++x, from += 3, to += 3) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
            break;
        }
    }
}
