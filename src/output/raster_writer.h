// The raster image writer: a picture drawn in bands of rows, within a memory
// budget, and written as a BMP, PCX, TIFF or PNG file (or as the TIFF
// preview inside an EPS file).
//
// Every band lies in RasterWriterState::band bottom-up: its first row_stride
// bytes are the band's bottom row, and the picture rows band_first_row ..
// band_last_row occupy the bottom band_last_index + 1 rows (picture row r is
// memory row band_last_row - r). The format writers rely on that layout.
#pragma once

#include "platform/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

enum RasterFileType { kRasterBmp = 1, kRasterPcx = 2, kRasterTiff = 3, kRasterPng = 4 };

// Where the writers put their bytes: positions count from the start of the
// file (an EPS preview starts further in).
class RasterSink {
public:
    virtual ~RasterSink() = default;
    virtual bool Write(const void* data, std::size_t bytes) = 0;
    virtual bool Seek(long position) = 0;
    virtual long Tell() = 0;
    // The system's reason (an errno value) for the last failure; 0 when
    // none is known.
    virtual int Error() const { return 0; }
};

// A sink on an open stream.
class FileRasterSink : public RasterSink {
public:
    explicit FileRasterSink(FILE* file) : file_(file) {}
    bool Write(const void* data, std::size_t bytes) override;
    bool Seek(long position) override;
    long Tell() override;
    int Error() const override { return error_; }

private:
    FILE* file_;
    int error_ = 0;
};

// The colour table of 4- and 8-bit output (and black and white for 1 bit):
// 256 entries of blue, green, red, 0.
extern unsigned char raster_palette[256][4];
// Fills raster_palette for a depth: 1 bit black and white; 4 bits the 16
// standard colours; 8 bits a 6 x 6 x 6 colour cube (index 36 r + 6 g + b)
// followed by 40 greys. Other depths leave it as it is.
void FillRasterPalette(int bits_per_pixel);
// The palette entry (of the table FillRasterPalette made) nearest to a
// colour.
int NearestPaletteIndex(int bits_per_pixel, int red, int green, int blue);

// The 30-byte binary header of an EPS file with a preview: the EPS road puts
// the TIFF offset at byte 20 before it calls imgout; the TIFF writer fills
// the fixed fields and the TIFF length (byte 24).
extern unsigned char eps_binary_header[30];

// Sizes of a picture of frame_width x frame_height dots.
struct RasterGeometry {
    int last_column = 0;   // W: the picture has W + 1 columns
    int last_row = 0;      // H: and H + 1 rows
    int row_bytes = 0;     // a row as the file stores it
    int row_stride = 0;    // a row of the drawing surface (multiple of 4)
    long long bytes_required = 0;
};
RasterGeometry RasterGeometryOf(int file_type, int bits_per_pixel, double frame_width, double frame_height);

// How the picture is cut into bands for a memory budget in bytes.
struct RasterBandPlan {
    int band_height = 0;
    int band_count = 0;
    int strip_count = 1;      // TIFF strips in all
    int rows_per_strip = 0;   // TIFF
};
RasterBandPlan PlanRasterBands(int file_type, int row_stride, int rows, long long budget);

// The picture rows of each band in the order they are drawn and written:
// BMP from the bottom of the picture up, the other types from the top down.
struct RasterBand {
    int first_row;
    int last_row;
};
std::vector<RasterBand> RasterBandOrder(int file_type, int rows, int band_height);

struct PngWriting;
struct PngWritingDelete {
    void operator()(PngWriting* png) const;
};

// The working state of one raster output.
struct RasterWriterState {
    RasterSink* sink = nullptr;
    int file_type = kRasterBmp;
    int bits_per_pixel = 24;
    bool compress = false;
    int last_column = 0;   // W
    int last_row = 0;      // H
    int resolution = 0;    // pixels per metre (BMP) or dots per inch
    // The current band, bottom-up, band height x row_stride bytes.
    std::vector<unsigned char> band;
    int row_bytes = 0;
    int row_stride = 0;
    int band_first_row = 0;
    int band_last_row = 0;
    int band_last_index = 0;
    unsigned char palette_scratch[1024] = {};
    // BMP: run-length codes of the current band and their sum over the bands.
    std::vector<unsigned char> coded;
    long long coded_total = 0;
    // TIFF.
    bool tiff_in_eps = false;
    long tiff_offset = 0;          // start of the TIFF image in the file
    long tiff_position = 220;      // next data, from the TIFF image's start
    long strip_bytes = 0;
    int strip_count = 1;
    int rows_per_strip = 0;
    std::vector<std::uint32_t> strip_offsets;
    std::vector<std::uint32_t> strip_byte_counts;
    unsigned char tiff_header[194] = {};
    std::uint16_t tiff_colour_map[768] = {};
    // Room for one strip (plain) or one coded row (PackBits); 0 sizes it to
    // the strip.
    std::size_t strip_buffer_bytes = 0;
    std::vector<unsigned char> strip_buffer;
    // PNG.
    std::unique_ptr<PngWriting, PngWritingDelete> png;
    // Scratch for the coders.
    std::vector<unsigned char> scratch;
    // A writer has told its failure: the one message of it.
    bool failure_told = false;
};

// Converts the rows of a band drawn top-down as RGB (3 bytes a pixel,
// W + 1 pixels a row, surface_rows rows) into state.band at the state's
// depth: 1 bit white (set bit) for the white ground only, any ink black, 4 and 8
// bits the nearest palette entry, 16 bits 5-5-5, 24 bits blue, green, red.
// Only the band's own rows (the bottom band_last_index + 1) are converted.
void ConvertRasterBand(const unsigned char* rgb, int surface_rows, RasterWriterState& state);

// The format writers. Each returns nonzero (status 1) on failure, except
// WritePngHeader, which returns false; the failure of a write or a move in
// the file is told by the writer (RasterFailure), the PNG writer's by its
// caller.
int imgset(RasterWriterState& state);
int imgwrt(RasterWriterState& state, std::size_t byte_count);
// Writes bytes to the sink; on failure tells it (RasterFailure).
bool WriteRasterBytes(RasterWriterState& state, const void* data, std::size_t bytes, const char* message);
// Tells a failed write or move in the file (caption "Error"): message with
// the file and the system's reason, once (failure_told); returns 1.
int RasterFailure(RasterWriterState& state, const char* message);
// BMP: the band's rows as they stand, or run-length coded.
int WriteBmpBand(RasterWriterState& state, bool last_band);
// Rewrites the header of a run-length coded BMP with the summed sizes.
int FinishCodedBmp(RasterWriterState& state);
int WritePcxLines(RasterWriterState& state);
int WritePcxPalette(RasterWriterState& state);
bool WritePngHeader(RasterWriterState& state, const std::string& title, const std::string& software);
int WritePngRows(RasterWriterState& state);
int FinishPng(RasterWriterState& state);
int WriteTiffStrip(RasterWriterState& state);
int tifend(RasterWriterState& state);

// The coders, on their own.
// PCX run-length code of a row's plane bytes.
void AppendPcxCode(const unsigned char* bytes, std::size_t count, std::vector<unsigned char>& out);
// PackBits code of one row into out (capacity bytes); the coded length, or
// 0 when it would not fit.
std::size_t PackBitsRow(const unsigned char* row, std::size_t count, unsigned char* out, std::size_t capacity);
// BMP run-length codes of one row of pixels (8 bits: one index a byte; 4
// bits: two a byte, the left one in the high nibble), ending with the end
// of line, or of the bitmap.
void AppendBmpRle8Row(const unsigned char* row, int pixels, bool last_row, std::vector<unsigned char>& out);
void AppendBmpRle4Row(const unsigned char* row, int pixels, bool last_row, std::vector<unsigned char>& out);

// Where the last imgout spent its time, in seconds: drawing the bands and
// fetching their pixels, turning them into the file's rows, and the format
// code (coders and writes).
struct RasterOutputTimes {
    double drawing = 0.0;
    double conversion = 0.0;
    double writing = 0.0;
};
extern RasterOutputTimes raster_output_times;

// Tests make the raster writer's file fail: writes that would take the file
// beyond this many bytes fail as on a full disk (negative: never).
extern long long raster_write_limit;

// Writes the picture of the atoms window (kind 0) or of the spectra window
// (kind 1) as a raster file of frame_width x frame_height dots, with the
// type, depth, resolution and compression of RasterSettings; asks for the
// file unless raster_into_eps is set (then the TIFF preview goes into
// output_file_handle at the TIFF offset of eps_binary_header). Sets
// output_error on failure or cancellation, and leaves no file behind then.
void imgout(int kind, double frame_width, double frame_height);
// The same once the file is known (path is not used for an EPS preview).
void WriteRasterImage(int kind, double frame_width, double frame_height, const std::string& path);
