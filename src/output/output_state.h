// The state of the output in progress (screen, printer, PostScript, raster
// and metafile output), read by the drawing code, the file chooser and the
// text printout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class wxDC;

// The device the renderers draw for.
enum OutputDevice {
    kOutputScreen = 0,
    kOutputPrinter = 1,
    kOutputPostScript = 2,
    kOutputPenPlotter = 3,
    kOutputRaster = 4,
    kOutputMetafile = 5,
};

extern int output_device;             // OutputDevice
extern int output_monochrome;         // the current output is black and white
extern int output_in_progress;        // 0 none, 1 printer or raster file, 2 PostScript
extern double output_dots_per_inch;   // 96.0 at start-up
extern double metafile_dash_length;   // dash period in device dots
// Resolution of the current device in dots per inch, across and down.
extern double output_dpi_x;
extern double output_dpi_y;
// Set when a step of the current output failed or was cancelled; a road
// clears it before the step whose failure it checks.
extern int output_error;
// The byte count of the last raw write of a writer.
extern unsigned long output_bytes_written;
// Where the raster writer writes: 0 a file of its own, 1 the preview
// appended to the open EPS file.
extern int raster_into_eps;
// Title of the exported picture (the EPS title comment, the PNG title).
extern std::string picture_title;

// The device context all plot code draws on, and the one of the current
// output (a raster band), owned by the output code.
extern wxDC* current_dc;
extern wxDC* output_hdc;
// Centre of the output frame in device dots.
extern double output_center_x;
extern double output_center_y;
// The view transform of PostScript output: 1 upright page, 0 landscape;
// the factor on the horizontal coordinate; device dots per Angstrom.
extern int output_portrait;
extern double output_aspect;
extern double output_scale;
// Packed page background (red in the low byte) of the current output.
extern std::uint32_t output_background_colour;
// The open output (a PostScript, EPS or raster file, or the printer), null
// when none.
extern FILE* output_file_handle;
// Opens the printer named port (see platform/printer_port.h) as
// output_file_handle; false when it cannot be opened.
bool OpenOutputPrinter(const std::string& port);
// Opens a file that takes the place of path when it is closed whole
// (platform/file_replacement.h) as output_file_handle; false when path may
// not be written or the file cannot be created.
bool CreateOutputFile(const std::string& path);
// Why the last OpenOutputPrinter or CreateOutputFile failed, for the
// message after the program's own words: the path and the system's reason,
// or what the printer lacks ("the print command 'lp' was not found ...").
const std::string& OutputOpenFailure();
// Closes output_file_handle, if open: 0 when everything reached the file or
// the printer, otherwise the print spooler's exit status or -1 (errno then
// the system's reason).
int CloseOutputFile();
// The message of a page that did not reach its destination: for a file or
// a device, message with the file (or device) and the system's reason for
// error (an errno value; 0 adds none): "WriteFile error - psopt:
// /home/u/a.eps (No space left on device)"; for the print spooler, which
// then ends (or has ended), "The print spooler did not take the page
// (status N)" with the spooler's own words, which would otherwise reach a
// terminal at most. A file that CloseOutputFile could not put in its
// place gives that reason instead ("(the folder /tmp does not let the file
// be replaced: Operation not permitted)").
std::string OutputFailure(const std::string& message, int error);
// Writes bytes to output_file_handle; false, errno set, when they did not
// all reach it.
bool WriteOutputBytes(const void* data, std::size_t bytes);
// Tests make WriteOutputBytes fail: writes that would take the file beyond
// this many bytes fail as on a full disk (negative: never).
extern long long output_write_limit;
// Cuts the open file output_file_handle after its first length bytes; false
// when it cannot (the printer, or a failing file system).
bool TruncateOutputFile(long length);
// Closes output_file_handle and throws its content away: a file is
// removed (the one it was to replace stays), the print spooler stopped
// before it prints.
void AbandonOutputFile();
// The picture being output: 0 structure, 3 vibrational spectra.
extern int graph_kind;

struct RasterOutputSettings {
    double dots_per_inch = 96.0;
    int bits_per_pixel = 2;
    int file_type = 1;
    double frame_across = 3.0;   // inches
    double frame_down = 3.0;
    int compress = 0;   // BMP 4- and 8-bit run-length codes, TIFF PackBits; not kept
};
struct MetafileOutputSettings {
    double dots_per_inch = 96.0;
    double frame_across = 3.0;   // inches
    double frame_down = 3.0;
    int black_and_white = 0;
    int background = 1;
    int anisotropic = 1;
    int to_clipboard = 0;
    int type = 1;
    int use_palette = 0;   // the dialog's box; not kept
};
extern RasterOutputSettings RasterSettings;
// Packed background colour of raster output.
extern unsigned int raster_background_rgb;
extern MetafileOutputSettings MetafileSettings;

// A copy of the output state that a modal dialog may disturb through repaints.
struct SavedOutputState {
    int device;
    int monochrome;
    int in_progress;
    double dots_per_inch;
    double dpi_x;
    double dpi_y;
    double dash_length;
    double centre_x;
    double centre_y;
};
SavedOutputState SaveOutputState();
void RestoreOutputState(const SavedOutputState& saved);

// Lines of the current raster band (set by the raster writer).
extern int raster_band_line_count;
