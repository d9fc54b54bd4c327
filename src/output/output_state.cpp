#include "output/output_state.h"

#include "base/utilities.h"
#include "platform/file_replacement.h"
#include "platform/printer_port.h"
#include "platform/system_reason.h"
#include "view/structure_view.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

int output_device = kOutputScreen;
int output_monochrome = 0;
int output_in_progress = 0;
double output_dots_per_inch = 96.0;
double metafile_dash_length = 0.0;
double output_dpi_x = 0.0;
double output_dpi_y = 0.0;
int output_error = 0;
unsigned long output_bytes_written = 0;
int raster_into_eps = 0;
std::string picture_title;
wxDC* current_dc = nullptr;
wxDC* output_hdc = nullptr;
double output_center_x = 0.0;
double output_center_y = 0.0;
int output_portrait = 1;
double output_aspect = 1.0;
double output_scale = 1.0;
std::uint32_t output_background_colour = 0;
FILE* output_file_handle = nullptr;
int graph_kind = 0;
RasterOutputSettings RasterSettings;
unsigned int raster_background_rgb = 0;
MetafileOutputSettings MetafileSettings;
int raster_band_line_count = 0;

SavedOutputState SaveOutputState()
{
    return {output_device, output_monochrome, output_in_progress, output_dots_per_inch,
            output_dpi_x, output_dpi_y, metafile_dash_length, plot_centre_x, plot_centre_y};
}

void RestoreOutputState(const SavedOutputState& saved)
{
    output_device = saved.device;
    output_monochrome = saved.monochrome;
    output_in_progress = saved.in_progress;
    output_dots_per_inch = saved.dots_per_inch;
    output_dpi_x = saved.dpi_x;
    output_dpi_y = saved.dpi_y;
    metafile_dash_length = saved.dash_length;
    plot_centre_x = saved.centre_x;
    plot_centre_y = saved.centre_y;
}

namespace {

// What output_file_handle is: the printer, or the file at output_path.
PrinterPort output_printer;
std::string output_path;
// The file or device the last output was opened on, named when it fails
// (also after it was closed).
std::string output_destination;
// The file being written, which takes the place of the one at output_path
// when it is closed whole.
std::unique_ptr<FileReplacement> output_file;
// The last file closed or given up, kept (holding no file) to tell why its
// writing failed.
std::unique_ptr<FileReplacement> closed_output_file;
std::string output_open_failure;
// Why the last file closed could not be put in its place (a folder that
// refuses it the old file's place, say); empty when it was.
std::string output_place_failure;
// The destination is the print spooler (not a file or a device), and the
// status of its last close.
bool output_to_spooler = false;
int spooler_status = 0;

// Every write goes to the system at once: a failure shows at the line that
// failed, and a spooler sees the page as it is written.
void Unbuffered(FILE* file) { std::setvbuf(file, nullptr, _IONBF, 0); }

} // namespace

bool OpenOutputPrinter(const std::string& port)
{
    CloseOutputFile();
    output_open_failure.clear();
    output_place_failure.clear();
    closed_output_file.reset();
    output_destination = port;
    output_to_spooler = !SpoolerArguments(port).empty();
    if (!output_printer.Open(port)) {
        output_open_failure = output_printer.Failure();
        return false;
    }
    output_file_handle = output_printer.Stream();
    Unbuffered(output_file_handle);
    return true;
}

bool CreateOutputFile(const std::string& path)
{
    CloseOutputFile();
    output_open_failure.clear();
    output_place_failure.clear();
    closed_output_file.reset();
    output_destination = path;
    output_to_spooler = false;
    auto file = std::make_unique<FileReplacement>(path);
    output_file_handle = file->Stream();
    if (!output_file_handle) {
        output_open_failure = file->Failure(path);
        return false;
    }
    output_file = std::move(file);
    Unbuffered(output_file_handle);
    output_path = path;
    return true;
}

const std::string& OutputOpenFailure() { return output_open_failure; }

int CloseOutputFile()
{
    if (!output_file_handle)
        return 0;
    FILE* file = output_file_handle;
    output_file_handle = nullptr;
    output_path.clear();
    if (output_printer.IsOpen() && output_printer.Stream() == file)
        return spooler_status = output_printer.Close();
    if (output_file) {
        const bool placed = output_file->Place();
        const int error = output_file->Error();
        if (!placed)
            output_place_failure = output_file->Reason();
        closed_output_file = std::move(output_file);
        if (placed)
            return 0;
        errno = error;
        return -1;
    }
    return std::fclose(file) == 0 ? 0 : -1;
}

std::string OutputFailure(const std::string& message, int error)
{
    if (!output_to_spooler) {
        const std::string text = output_destination.empty() ? message : message + ": " + output_destination;
        if (!output_place_failure.empty())
            return text + " (" + output_place_failure + ")";
        // The file's own words for a write of it that failed: a full run
        // folder, where the new contents of a file written in place wait,
        // is named.
        const FileReplacement* file = output_file ? output_file.get() : closed_output_file.get();
        return file ? file->WriteFailure(text, error) : WithSystemReason(text, error);
    }
    if (output_file_handle && output_printer.IsOpen() && output_printer.Stream() == output_file_handle) {
        // A write failed: the spooler stopped reading.
        spooler_status = output_printer.Abandon();
        output_file_handle = nullptr;
        output_path.clear();
    }
    const std::string text = FormatString("The print spooler did not take the page (status %d)", spooler_status);
    const std::string& words = output_printer.SpoolerWords();
    return words.empty() ? text : text + ":\n" + words;
}

long long output_write_limit = -1;

bool WriteOutputBytes(const void* data, std::size_t bytes)
{
    if (!output_file_handle)
        return false;
    if (output_write_limit >= 0) {
        const long at = std::ftell(output_file_handle);
        if (at < 0 || static_cast<long long>(at) + static_cast<long long>(bytes) > output_write_limit) {
            errno = ENOSPC;
            return false;
        }
    }
    return std::fwrite(data, 1, bytes, output_file_handle) == bytes;
}

bool TruncateOutputFile(long length)
{
    if (!output_file_handle || output_path.empty() || std::fflush(output_file_handle) != 0)
        return false;
    return ::ftruncate(::fileno(output_file_handle), length) == 0 && std::fseek(output_file_handle, length, SEEK_SET) == 0;
}

void AbandonOutputFile()
{
    if (!output_file_handle)
        return;
    if (output_printer.IsOpen() && output_printer.Stream() == output_file_handle) {
        output_printer.Abandon();
    } else if (output_file) {
        output_file->Abandon();
        closed_output_file = std::move(output_file);
    } else {
        std::fclose(output_file_handle);
    }
    output_file_handle = nullptr;
    output_path.clear();
}
