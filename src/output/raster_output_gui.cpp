// The raster writer's road: the file, the bands drawn through the raster
// hooks on a memory device context, their rows in the file's depth and the
// format writers.
#include "output/raster_writer.h"

#include "base/busy_state.h"
#include "base/file_chooser.h"
#include "base/report.h"
#include "base/utilities.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <new>

namespace {

struct FileKind {
    const char* extension;
    const char* description;
};

// A type outside the three cases gets the BMP names. Both strings are literals, so the returned
// pointers stay valid for the whole run.
FileKind KindOf(int file_type)
{
    switch (file_type) {
    case kRasterPcx: return {"pcx", "PC Paintbrush file"};
    case kRasterTiff: return {"tif", "TIFF File"};
    case kRasterPng: return {"png", "PNG File"};
    default: return {"bmp", "Windows bitmap file"};
    }
}

// The depths that can be kept as set. WriteRasterImage narrows this further, since 16 bits stays
// only for BMP, and turns every refused depth into 24.
bool ServedDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24; }

// The band buffer and the drawing surface of one band height; false when
// either cannot be had.
bool Allocate(RasterWriterState& state, int band_height, wxBitmap& surface)
{
    // The height is widened to size_t before the multiplication, so a large band cannot overflow
    // an int. A refused allocation is caught here so that the caller can try again with a smaller
    // band.
    try {
        state.band.assign(static_cast<std::size_t>(band_height) * state.row_stride, 0);
    } catch (const std::bad_alloc&) {
        state.band.clear();
        return false;
    }
    // The surface is 24 bits deep whatever the file's depth; ConvertRasterBand reduces the colours
    // afterwards.
    surface = wxBitmap(state.last_column + 1, band_height, 24);
    if (surface.IsOk())
        return true;
    // clear alone keeps the capacity, so shrink_to_fit asks for the memory back before the caller
    // tries a smaller plan.
    state.band.clear();
    state.band.shrink_to_fit();
    return false;
}

// Reads four bytes, lowest first, whatever the machine's own byte order: 1E 00 00 00 gives 30. The
// top byte is made unsigned before the shift, because a value of 128 or more would otherwise run
// into the sign bit of an int.
std::uint32_t LittleAt(const unsigned char* at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

} // namespace

// Settles only the name and leaves the rest to WriteRasterImage. When the picture goes into an EPS
// file no name is asked for and the path stays empty, as output_file_handle must then be open
// already.
void imgout(int kind, double frame_width, double frame_height)
{
    // 1. The file.
    std::string path;
    if (!raster_into_eps) {
        const FileKind file = KindOf(RasterSettings.file_type);
        if (!ChooseFile(kChooseWrite, "Write a raster file", file.extension, file.description, path) || path.empty()) {
            // A cancelled choice and an empty name end the same way, before any file or drawing
            // state is touched.
            output_error = 1;
            return;
        }
    }
    WriteRasterImage(kind, frame_width, frame_height, path);
}

// Runs in two halves. Until the file is open, each problem returns at once, as there is nothing to
// undo. From then on a problem only sets failed, so that control still reaches the common end,
// where the output is closed down, the file is kept or abandoned and the busy state is taken back.
void WriteRasterImage(int kind, double frame_width, double frame_height, const std::string& path)
{
    // This is a reference, so a depth corrected below is written back to RasterSettings and still
    // holds on the next run.
    RasterOutputSettings& settings = RasterSettings;
    const bool into_eps = raster_into_eps != 0;
    const int type = settings.file_type;

    // 3. Depths: 16 bits only for BMP; a depth the writers do not serve is
    // written as 24 bits.
    if (!ServedDepth(settings.bits_per_pixel) || (settings.bits_per_pixel == 16 && type != kRasterBmp))
        settings.bits_per_pixel = 24;
    const int bits = settings.bits_per_pixel;
    output_monochrome = bits == 1 ? 1 : 0;

    // 4. Geometry.
    output_center_y = frame_height / 2.0;
    output_center_x = frame_width / 2.0;
    BeginRasterFrame();
    const RasterGeometry geometry = RasterGeometryOf(type, bits, frame_width, frame_height);
    // The geometry holds last indices, not counts: a width or height that rounds to 0 gives -1 and
    // stops here, before it can reach the band division or the bitmap.
    if (geometry.last_column < 0 || geometry.last_row < 0) {
        ShowMessage("The raster frame holds no pixel - raster file aborted", "Error");
        output_error = 1;
        return;
    }
    RasterWriterState state;
    state.file_type = type;
    state.bits_per_pixel = bits;
    state.compress = settings.compress != 0;
    state.last_column = geometry.last_column;
    state.last_row = geometry.last_row;
    state.row_bytes = geometry.row_bytes;
    state.row_stride = geometry.row_stride;
    const int rows = geometry.last_row + 1;
    // Only the byte figure shown in the question about bands depends on this; the band buffer is
    // allocated alike for each type.
    const bool separate_buffer = type == kRasterBmp && (bits == 4 || bits == 8);

    // 5.-8. The budget, the bands, the memory.
    long long budget = geometry.bytes_required;
    // A limit of 0 means no limit. The product is taken in 64 bits; 512 KB gives 524288 bytes.
    if (OutputSettings.memory_limit_kb != 0 && budget > OutputSettings.memory_limit_kb * 1024LL)
        budget = OutputSettings.memory_limit_kb * 1024LL;
    RasterBandPlan plan;
    wxBitmap surface;
    // Each refused allocation lowers the budget to a smaller share of the full need, and the plan
    // is made anew because band height and strips follow from it. With 6,000,000 bytes required,
    // the second try gets 3,000,008 and the third 2,000,008.
    for (int attempt = 1;; ++attempt) {
        plan = PlanRasterBands(type, state.row_stride, rows, budget);
        if (Allocate(state, plan.band_height, surface))
            break;
        budget = geometry.bytes_required / (attempt + 1) + 8;
        // This ends the retries. It is tested only after a refusal, so a picture that needs less
        // than 1024 bytes is still written when its first allocation succeeds.
        if (budget < 1024) {
            ShowMessage("Less than 1K of memory available - raster file aborted", "Error");
            output_error = 1;
            BeepDefault();
            SetBusyState(0);
            return;
        }
    }
    // Taken from the plan whose allocation succeeded; StartTiff puts both values into the
    // directory.
    state.strip_count = plan.strip_count;
    state.rows_per_strip = plan.rows_per_strip;

    // 2., 9. The memory device context with the surface.
    wxMemoryDC dc;
    // A trial selection, made before the file exists, so that a failure leaves no file behind. The
    // bitmap is taken out again because each band selects it afresh.
    dc.SelectObject(surface);
    if (!dc.IsOk()) {
        ShowMessage("DIB DC creation failed", "Error");
        output_error = 1;
        return;
    }
    dc.SelectObject(wxNullBitmap);

    // 10.
    if (plan.band_count > 1) {
        const long long available = separate_buffer ? budget + 1028 : budget;
        const std::string question =
            FormatString("Writing raster file - %lld bytes required, %lld bytes available - will use %d bands",
                         geometry.bytes_required, available, plan.band_count);
        // Only a picture split into several bands asks. Any answer but OK counts as a failure,
        // with no file made yet.
        if (AskQuestion(question, "", wxOK | wxCANCEL) != wxOK) {
            output_error = 1;
            BeepDefault();
            SetBusyState(0);
            return;
        }
    }

    // 11.-12. The file, made only now.
    output_device = kOutputRaster;
    // Inside an EPS file the handle must be open already; otherwise the file is created here. The
    // system's reason is added to the message only in the second case, since the first tried no
    // opening.
    if (into_eps ? !output_file_handle : !CreateOutputFile(path)) {
        const std::string words = type == kRasterPng ? "Error in fopen" : "Error in CreateFile";
        ShowMessage(into_eps ? words : words + ": " + OutputOpenFailure(), "Error");
        output_error = 1;
        BeepDefault();
        SetBusyState(0);
        return;
    }
    FileRasterSink sink(output_file_handle);
    state.sink = &sink;
    if (into_eps) {
        state.tiff_in_eps = true;
        // Bytes 20 to 23 of the EPS header must hold the start of the TIFF image by now, as the
        // TIFF seeks add this offset.
        state.tiff_offset = static_cast<long>(LittleAt(eps_binary_header + 20));
    }

    // 13.
    bool end_flag = false;
    BeginRasterImage(kind, &end_flag, nullptr);
    BeepInfo();
    SetBusyState(1);
    output_aspect = 1.0;

    // 14.-16.
    state.resolution = RoundHalfAway(type == kRasterBmp ? settings.dots_per_inch * 39.37 : settings.dots_per_inch);
    // The palette has to be filled before the writer starts: StartTiff copies it into the TIFF
    // colour map.
    FillRasterPalette(bits);
    bool failed = false;
    // A failure the writer did not tell itself (the PNG writer's) is told
    // here, once, with the file and the system's reason.
    auto tell = [&](const char* message, const char* caption) {
        if (!state.failure_told)
            ShowMessage(OutputFailure(message, sink.Error()), caption);
        state.failure_told = true;
    };
    if (imgset(state) != 0) {
        tell("Error in imgset", "Message");
        failed = true;
    }

    // 17. The bands.
    raster_output_times = RasterOutputTimes{};
    using Clock = std::chrono::steady_clock;
    auto seconds_since = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // After a failed start the list is empty, so the loop is skipped and control goes on to the
    // cleanup.
    const std::vector<RasterBand> bands = failed ? std::vector<RasterBand>() : RasterBandOrder(type, rows, plan.band_height);
    for (std::size_t b = 0; b < bands.size(); ++b) {
        state.band_first_row = bands[b].first_row;
        state.band_last_row = bands[b].last_row;
        state.band_last_index = state.band_last_row - state.band_first_row;
        // The picture row that falls on the top row of the surface. The band's last row thus lies
        // on the bottom row of the surface, where ConvertRasterBand starts reading, even in a
        // short band. For rows 0 to 19 and a band height of 40 the offset is -20, and the band
        // fills surface rows 20 to 39.
        const int offset = state.band_last_row - plan.band_height + 1;
        output_center_y = frame_height / 2.0 - offset;
        raster_band_line_count = state.band_last_index + 1;

        Clock::time_point start = Clock::now();
        dc.SelectObject(surface);
        // A fresh surface holds anything; the hook's fill leaves the
        // antialiased corners of its outline.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetClippingRegion(0, 0, state.last_column + 1, plan.band_height);
        // The shared output_hdc points to this local context only during the drawing call, and the
        // earlier value is put back before the context can go away.
        wxDC* previous = output_hdc;
        output_hdc = &dc;
        DrawRasterImage(kind, frame_height, frame_width, offset);
        output_hdc = previous;
        dc.DestroyClippingRegion();
        // The bitmap must be out of the context before its pixels are read by ConvertToImage.
        dc.SelectObject(wxNullBitmap);

        const wxImage image = surface.ConvertToImage();
        // ConvertRasterBand counts its rows from the bottom of the surface, so a different height
        // would make it read the wrong rows or go past the data.
        if (!image.IsOk() || image.GetHeight() != plan.band_height) {
            ShowMessage("GetDIBits failed", "Error");
            failed = true;
            break;
        }
        raster_output_times.drawing += seconds_since(start);
        start = Clock::now();
        ConvertRasterBand(image.GetData(), plan.band_height, state);
        raster_output_times.conversion += seconds_since(start);
        EndRasterImage();
        start = Clock::now();

        int status = 0;
        switch (type) {
        case kRasterBmp: status = WriteBmpBand(state, b + 1 == bands.size()); break;
        case kRasterPcx: status = WritePcxLines(state); break;
        case kRasterTiff: status = WriteTiffStrip(state); break;
        default: status = WritePngRows(state); break;
        }
        raster_output_times.writing += seconds_since(start);
        if (status != 0) {
            tell("Error - writing bitmap data", "Error");
            failed = true;
            break;
        }
    }

    // 18. The trailer.
    const Clock::time_point trailer_start = Clock::now();
    if (!failed) {
        int status = 0;
        if (type == kRasterPcx && bits == 8)
            status = WritePcxPalette(state);
        else if (type == kRasterTiff)
            status = tifend(state);
        else if (type == kRasterPng)
            status = FinishPng(state);
        if (status != 0) {
            tell("Error writing file trailer", "Error");
            failed = true;
        } else if (type == kRasterBmp && FinishCodedBmp(state) != 0) {
            failed = true;
        }
    }
    // Released while the sink still exists: sink is declared after state and would be destroyed
    // before it.
    state.png.reset();
    raster_output_times.writing += seconds_since(trailer_start);

    // 19.-20. A file that failed is not left behind; the EPS file belongs
    // to the EPS road.
    output_aspect = 1.0;
    EndRasterOutput();
    if (failed)
        output_error = 1;
    // Closing can fail as well, since buffered bytes may reach the disk only then; that too sets
    // output_error.
    if (!into_eps) {
        if (failed) {
            AbandonOutputFile();
        } else if (CloseOutputFile() != 0) {
            ShowMessage(OutputFailure("Error - writing bitmap data", errno), "Error");
            output_error = 1;
        }
    }
    BeepDefault();
    SetBusyState(0);
}
