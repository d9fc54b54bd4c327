// The PostScript document writer: destination, header and comments, prolog,
// page transform, the picture through the drawing hook, trailer.
#include "output/postscript.h"

#include "base/app_globals.h"
#include "base/busy_state.h"
#include "base/file_chooser.h"
#include "base/program_identity.h"
#include "base/report.h"
#include "base/utilities.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

constexpr int kEpsHeaderBytes = 30;

// The numbers of the page pass through single precision, as every number
// the writer formats.
double Single(double value) { return static_cast<double>(static_cast<float>(value)); }

// A comment holds one line: line breaks and other control characters of
// the text become blanks.
std::string CommentText(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

// The document comments of a file: the bounding box in points, the
// program, the date and time, the title.
void WriteDocumentComments(double x, double y, double w, double h)
{
    const PostScriptOutputSettings& ps = PostScriptSettings;
    const double dpi = ps.dots_per_inch;
    const double mx = ps.margin_across, my = ps.margin_down;
    const double lly = 72.0 * (ps.page_height - my - (y + h) / dpi);
    const double ury = 72.0 * (ps.page_height - my - y / dpi);
    double llx, urx;
    if (ps.portrait) {
        llx = 72.0 * (mx + x / dpi);
        urx = 72.0 * (mx + (x + w) / dpi);
    } else {
        llx = 72.0 * (ps.page_width - mx - (x + w) / dpi);
        urx = 72.0 * (ps.page_width - mx - x / dpi);
    }
    PsWriteLine(FormatString("%%%%BoundingBox: %d %d %d %d", RoundHalfAway(llx), RoundHalfAway(lly),
                             RoundHalfAway(urx), RoundHalfAway(ury)));
    PsWriteLine("%%Creator: " + CommentText(version_text + release_date_text));
    std::string time_text, date_text;
    GetDateTimeStrings(time_text, date_text);
    PsWriteLine(FormatString("%%%%CreationDate: %9s  Time: %9s", date_text.c_str(), time_text.c_str()));
    PsWriteLine(FormatString("%%%%Title: %-63s", CommentText(picture_title).c_str()));
}

// Opens the destination as output_file_handle; false with output_error set
// when there is none: a cancelled chooser in silence, a failure with its
// reason.
bool OpenDestination()
{
    if (PostScriptSettings.destination == 0) {
        if (OpenOutputPrinter(PostScriptSettings.port))
            return true;
        output_error = 1;
        ShowMessage("Error in CreateFile: " + OutputOpenFailure(), "Error");
        return false;
    }
    std::string path;
    if (!ChooseFile(kChooseWrite, "Write an EPS File", "eps", "EPS files", path) || path.empty()) {
        // Cancel is the user's choice: nothing is written, nothing said.
        output_error = 1;
        return false;
    }
    if (CreateOutputFile(path))
        return true;
    output_error = 1;
    ShowMessage("Error in CreateFile: " + OutputOpenFailure(), "Error");
    return false;
}

// Closes the page: a page that failed is thrown away (no partial file, no
// print); a spooler that fails to take the page is reported.
void FinishDestination(bool keep_open)
{
    if (output_error) {
        AbandonOutputFile();
        return;
    }
    if (keep_open)
        return;
    const int status = CloseOutputFile();
    if (status != 0) {
        const int error = errno;
        output_error = 1;
        ShowMessage(OutputFailure("WriteFile error - psopt", error), "Error");
    }
}

} // namespace

void psout(double frame_x, double frame_y, double frame_width, double frame_height, int source)
{
    PostScriptOutputSettings& ps = PostScriptSettings;
    // 1. Settings no page can have are corrected for good.
    if (ps.dots_per_inch < 30.0)
        ps.dots_per_inch = 300.0;
    if (ps.page_width < 1.0)
        ps.page_width = 8.5;
    if (ps.page_height < 1.0)
        ps.page_height = 11.0;

    // 2. The frame in whole dots.
    output_error = 0;
    const int ix = RoundHalfAway(frame_x);
    const int iy = RoundHalfAway(frame_y);
    const int iw = RoundHalfAway(frame_width);
    output_device = kOutputPostScript;
    CloseOutputFile();

    // 3. The destination.
    if (!OpenDestination())
        return;
    const bool to_file = ps.destination != 0;

    // 4.
    SetBusyState(0);
    BeepInfo();

    // 5. Room for the binary header of a preview, filled in afterwards.
    if (raster_into_eps) {
        const char zeros[kEpsHeaderBytes] = {};
        if (std::fwrite(zeros, 1, kEpsHeaderBytes, output_file_handle) != kEpsHeaderBytes) {
            const int error = errno;
            output_error = 1;
            ShowMessage(OutputFailure("WriteFile error - psout", error), "Error");
        }
    }

    if (!output_error) {
        // 6.-8. Header, comments of a file, prolog.
        PsWriteLine("%!PS-Adobe-3.0 EPSF-3.0");
        if (to_file)
            WriteDocumentComments(frame_x, frame_y, frame_width, frame_height);
        PsWriteLine("true setstrokeadjust");
        WritePsProlog();

        // 9.-10. One unit one dot, the origin at the frame's top-left
        // corner, y down.
        const double dpi = ps.dots_per_inch;
        const double s = 72.0 / dpi;
        PsWriteLine(FormatString("%7.4f %7.4f scale", Single(s), Single(-s)));
        const double tx = ps.portrait ? dpi * ps.margin_across + ix : (ps.page_width - ps.margin_across) * dpi - (ix + iw);
        const double ty = -((ps.page_height - ps.margin_down) * dpi - iy);
        PsWriteLine(FormatString("%10.2f%10.2f translate", Single(tx), Single(ty)));

        // 11.
        output_portrait = ps.portrait;
        AdjustPostScriptFrame();
    }

    // 12. The picture.
    if (!output_error) {
        DrawPostScriptImage(source, frame_x, frame_y, frame_width, frame_height);
        DrawPageOverlay();
        PsWriteLine("end showpage");
    }
    FinishDestination(raster_into_eps != 0);

    // 13.
    BeepDefault();
    SetBusyState(0);
}
