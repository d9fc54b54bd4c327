// The PostScript document writer: the page geometry, the form of files and
// of printer output, the destinations (EPS file, print spooler, device
// file) and their failures, and Ghostscript's reading of the pages of the
// test picture and of the structure picture.
#include "output/postscript.h"

#include "base/app_globals.h"
#include "base/program_identity.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "support/ghostscript.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/printer_device.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "support/test_picture.h"
#include "view/atom_plot_params.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

const char* const kChooser = "Write an EPS File";

std::vector<std::string> SplitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The page without its document comments (what printer output holds).
std::string WithoutComments(const std::string& page)
{
    std::string kept;
    for (const std::string& line : SplitCrLf(page))
        if (!StartsWith(line, "%%"))
            kept += line + "\r\n";
    return kept;
}

// A print spooler on the PATH that keeps its arguments and the page it
// reads, says words on its error output, and ends with status; one that
// refuses at once reads nothing of the page.
class StandInSpooler {
public:
    explicit StandInSpooler(int status = 0, const std::string& words = "", bool refuses_at_once = false)
    {
        const std::string say = words.empty() ? "" : "printf '%s\\n' '" + words + "' >&2\n";
        const std::string read = refuses_at_once ? "exec 0<&-\n" : "cat > '" + dir_.File("page") + "'\n";
        const std::string script = "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done > '" + dir_.File("arguments") +
                                   "'\n" + read + say + "exit " + std::to_string(status) + "\n";
        chmod(dir_.Write("lp", script).c_str(), 0755);
        const char* path = std::getenv("PATH");
        saved_path_ = path ? path : "";
        setenv("PATH", (dir_.path() + ":" + saved_path_).c_str(), 1);
    }
    ~StandInSpooler() { setenv("PATH", saved_path_.c_str(), 1); }
    std::string Arguments() const { return ReadWholeFile(dir_.File("arguments")); }
    std::string Page() const { return ReadWholeFile(dir_.File("page")); }
    bool Ran() const { return wxFileExists(dir_.File("page")); }

private:
    TempDir dir_;
    std::string saved_path_;
};

class PostScriptDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        PostScriptSettings = PostScriptOutputSettings{};
        AtomPlotParams = AtomPlotSettings{};
        output_error = 0;
        raster_into_eps = 0;
        picture_title.clear();
        version_text = "QUELTAN V0.905 ";
        release_date_text = "(12/12/2026)";
        data_folder = data_folder_string = dir_.path();
    }
    void TearDown() override
    {
        CloseOutputFile();
        PostScriptSettings = PostScriptOutputSettings{};
        AtomPlotParams = AtomPlotSettings{};
        output_error = 0;
        raster_into_eps = 0;
        output_device = kOutputScreen;
        output_portrait = 1;
    }

    // psout to an EPS file named name (in the test's folder unless it is a
    // full path), chosen in the file dialog; the file's bytes (empty when
    // there is none).
    std::string WriteFile(const std::string& name, double x, double y, double w, double h, int source = 0)
    {
        const std::string path = name[0] == '/' ? name : dir_.File(name);
        PostScriptSettings.destination = 1;
        ModalScript script(&recorder_);
        script.Answer(kChooser, wxID_OK, GivePath(path));
        psout(x, y, w, h, source);
        EXPECT_TRUE(script.Done());
        return wxFileExists(path) ? ReadWholeFile(path) : std::string();
    }
    // psout to the printer port.
    void WritePrinter(const std::string& port, double x, double y, double w, double h)
    {
        PostScriptSettings.destination = 0;
        PostScriptSettings.port = port;
        psout(x, y, w, h, 0);
    }

    TempDir dir_;
    ReportRecorder recorder_;
    TestPictureStandIn picture_;
};

} // namespace

TEST_F(PostScriptDocument, PageGeometry)
{
    struct Case {
        const char* name;
        int portrait;
        double dpi, page_width, page_height;
        double x, y, w, h;
        const char* box;
        const char* scale;
        const char* translate;
        double stored_dpi, stored_width, stored_height;
    } cases[] = {
        {"portrait frame", 1, 300, 8.5, 11, 0, 0, 2400, 2400, "%%BoundingBox: 18 180 594 756", " 0.2400 -0.2400 scale",
         "     75.00  -3150.00 translate", 300, 8.5, 11},
        {"portrait full page", 1, 300, 8.5, 11, 0, 0, 2400, 3000, "%%BoundingBox: 18 36 594 756",
         " 0.2400 -0.2400 scale", "     75.00  -3150.00 translate", 300, 8.5, 11},
        {"landscape full page", 0, 300, 8.5, 11, 0, 0, 2400, 3000, "%%BoundingBox: 18 36 594 756",
         " 0.2400 -0.2400 scale", "     75.00  -3150.00 translate", 300, 8.5, 11},
        {"portrait frame x 300", 1, 300, 8.5, 11, 300, 0, 2400, 2400, "%%BoundingBox: 90 180 666 756",
         " 0.2400 -0.2400 scale", "    375.00  -3150.00 translate", 300, 8.5, 11},
        {"landscape frame x 300", 0, 300, 8.5, 11, 300, 0, 2400, 2400, "%%BoundingBox: -54 180 522 756",
         " 0.2400 -0.2400 scale", "   -225.00  -3150.00 translate", 300, 8.5, 11},
        {"portrait frame y 150", 1, 300, 8.5, 11, 0, 150, 2400, 2400, "%%BoundingBox: 18 144 594 720",
         " 0.2400 -0.2400 scale", "     75.00  -3000.00 translate", 300, 8.5, 11},
        {"resolution 20 becomes 300", 1, 20, 8.5, 11, 0, 0, 2400, 2400, "%%BoundingBox: 18 180 594 756",
         " 0.2400 -0.2400 scale", "     75.00  -3150.00 translate", 300, 8.5, 11},
        {"resolution 30 stays", 1, 30, 8.5, 11, 0, 0, 240, 240, "%%BoundingBox: 18 180 594 756",
         " 2.4000 -2.4000 scale", "      7.50   -315.00 translate", 30, 8.5, 11},
        {"page below an inch becomes letter", 1, 300, 0.5, 0.9, 0, 0, 2400, 2400, "%%BoundingBox: 18 180 594 756",
         " 0.2400 -0.2400 scale", "     75.00  -3150.00 translate", 300, 8.5, 11},
        {"A4 landscape at 600 dpi", 0, 600, 8.27, 11.69, 600, 300, 3000, 1200, "%%BoundingBox: 145 626 505 770",
         " 0.1200 -0.1200 scale", "   1212.00  -6414.00 translate", 600, 8.27, 11.69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostScriptSettings.portrait = c.portrait;
        PostScriptSettings.dots_per_inch = c.dpi;
        PostScriptSettings.page_width = c.page_width;
        PostScriptSettings.page_height = c.page_height;
        const std::vector<std::string> lines = SplitCrLf(WriteFile("geometry.eps", c.x, c.y, c.w, c.h));
        ASSERT_GT(lines.size(), 50u) << recorder_.All();
        EXPECT_EQ(lines[1], c.box);
        const int prolog_end = 6 + 40;   // header, four comments, setstrokeadjust, prolog
        EXPECT_EQ(lines[prolog_end], c.scale);
        EXPECT_EQ(lines[prolog_end + 1], c.translate);
        EXPECT_EQ(PostScriptSettings.dots_per_inch, c.stored_dpi);
        EXPECT_EQ(PostScriptSettings.page_width, c.stored_width);
        EXPECT_EQ(PostScriptSettings.page_height, c.stored_height);
        EXPECT_EQ(output_portrait, c.portrait);
        EXPECT_EQ(output_device, kOutputPostScript);
        EXPECT_EQ(output_error, 0);
        EXPECT_EQ(output_file_handle, nullptr) << "the file is closed";
    }
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(PostScriptDocument, FileForm)
{
    picture_title = "Title (with a\r\nline break)";
    const std::string page = WriteFile("form.eps", 0, 0, 1200, 900);
    ASSERT_FALSE(page.empty());
    // Every line ends CR LF: no line feed without its carriage return.
    for (std::size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && page[at - 1] == '\r') << "bare line feed at byte " << at;
    const std::vector<std::string> lines = SplitCrLf(page);
    ASSERT_GT(lines.size(), 50u);
    EXPECT_EQ(lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
    EXPECT_TRUE(StartsWith(lines[1], "%%BoundingBox: ")) << lines[1];
    EXPECT_EQ(lines[2], "%%Creator: QUELTAN V0.905 (12/12/2026)");
    // " MM/DD/YY" and " HH:MM:SS", right-aligned in nine.
    ASSERT_EQ(lines[3].size(), std::string("%%CreationDate:  01/02/03  Time:  04:05:06").size()) << lines[3];
    EXPECT_TRUE(StartsWith(lines[3], "%%CreationDate:  ")) << lines[3];
    EXPECT_EQ(lines[3].substr(19, 1) + lines[3].substr(22, 1), "//") << lines[3];
    EXPECT_EQ(lines[3].substr(25, 9), "  Time:  ") << lines[3];
    EXPECT_EQ(lines[3].substr(36, 1) + lines[3].substr(39, 1), "::") << lines[3];
    // The title on its one line, padded to 63.
    EXPECT_EQ(lines[4], "%%Title: " + std::string("Title (with a  line break)") + std::string(63 - 26, ' '));
    EXPECT_EQ(lines[5], "true setstrokeadjust");
    EXPECT_EQ(lines[6], "/atdict 20 dict def");
    EXPECT_EQ(lines.back(), "end showpage");
    // No other document comments.
    int comments = 0;
    for (const std::string& line : lines)
        comments += StartsWith(line, "%%");
    EXPECT_EQ(comments, 4);

    // A title of any length is written whole; the empty one is 63 blanks.
    picture_title = std::string(300, 'T');
    EXPECT_EQ(SplitCrLf(WriteFile("long.eps", 0, 0, 1200, 900))[4], "%%Title: " + picture_title);
    picture_title.clear();
    EXPECT_EQ(SplitCrLf(WriteFile("plain.eps", 0, 0, 1200, 900))[4], "%%Title: " + std::string(63, ' '));
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(PostScriptDocument, PrinterOutputIsTheFileWithoutItsComments)
{
    struct Case {
        const char* port;
        const char* arguments;
    } cases[] = {{"LPT1", ""}, {"lpt1", ""}, {"office-laser-on-the-second-floor", "-d\noffice-laser-on-the-second-floor\n"}};
    for (int portrait : {1, 0}) {
        PostScriptSettings.portrait = portrait;
        const std::string file = WriteFile("same.eps", 150, 75, 1800, 1500);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.port) + (portrait ? " portrait" : " landscape"));
            StandInSpooler spooler;
            WritePrinter(c.port, 150, 75, 1800, 1500);
            EXPECT_EQ(output_error, 0);
            EXPECT_EQ(output_file_handle, nullptr);
            EXPECT_EQ(spooler.Arguments(), c.arguments);
            const std::string page = spooler.Page();
            EXPECT_EQ(SplitCrLf(page)[1], "true setstrokeadjust");
            EXPECT_EQ(page, WithoutComments(file));
        }
    }
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

TEST_F(PostScriptDocument, DeviceFilePort)
{
    // A device (here a named pipe a printing program reads) is written.
    PrinterDevice printer(dir_.File("device"));
    ASSERT_TRUE(printer.Made());
    WritePrinter(printer.Path(), 0, 0, 600, 600);
    const std::string page = printer.Printed();
    EXPECT_EQ(output_error, 0) << recorder_.All();
    EXPECT_TRUE(StartsWith(page, "%!PS-Adobe-3.0 EPSF-3.0\r\ntrue setstrokeadjust\r\n"));
    EXPECT_EQ(SplitCrLf(page).back(), "end showpage");

    // A plain file of the user's is no printer: refused, left whole.
    std::string bytes(100 * 1024, 'x');
    const std::string file = dir_.Write("notes.txt", bytes);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    recorder_.Clear();
    WritePrinter(file, 0, 0, 600, 600);
    EXPECT_EQ(output_error, 1);
    EXPECT_EQ(recorder_.Shown(), (Lines{"[Error] Error in CreateFile: " + file +
                                        " is not a printer: a printer port names a device or a named pipe"}));
    EXPECT_EQ(ReadWholeFile(file), bytes);

    // A missing one is not created.
    recorder_.Clear();
    const std::string missing = dir_.File("no-such-device");
    WritePrinter(missing, 0, 0, 600, 600);
    EXPECT_FALSE(wxFileExists(missing));
    EXPECT_EQ(recorder_.Shown(), (Lines{"[Error] Error in CreateFile: " + missing + " (No such file or directory)"}));
    EXPECT_EQ(output_error, 1);
}

TEST_F(PostScriptDocument, FailuresAreShownAndLeaveNoPage)
{
    // No file chosen: Cancel is the user's choice, and nothing is said.
    {
        ModalScript script(&recorder_);
        script.Answer(kChooser, wxID_CANCEL);
        PostScriptSettings.destination = 1;
        psout(0, 0, 600, 600, 0);
        EXPECT_EQ(output_error, 1);
        EXPECT_EQ(recorder_.Shown(), Lines{});
    }
    // A file that cannot be created (not even by the superuser).
    recorder_.entries.clear();
    EXPECT_EQ(WriteFile("/proc/page.eps", 0, 0, 600, 600), "");
    EXPECT_EQ(output_error, 1);
    EXPECT_EQ(recorder_.Shown(), (Lines{"[Error] Error in CreateFile: /proc/page.eps (No such file or directory)"}));
    // No spooler at all: the missing command is named, with its package.
    recorder_.entries.clear();
    {
        const char* path = std::getenv("PATH");
        const std::string saved = path ? path : "";
        setenv("PATH", dir_.path().c_str(), 1);
        WritePrinter("LPT1", 0, 0, 600, 600);
        setenv("PATH", saved.c_str(), 1);
        EXPECT_EQ(output_error, 1);
        EXPECT_EQ(recorder_.Shown(), (Lines{"[Error] Error in CreateFile: the print command 'lp' was not found "
                                            "(install the Debian package cups-client)"}));
    }
    // A spooler that refuses the page.
    recorder_.entries.clear();
    {
        StandInSpooler spooler(3);
        WritePrinter("LPT1", 0, 0, 600, 600);
        EXPECT_EQ(output_error, 1);
        EXPECT_EQ(recorder_.Shown(), (Lines{"[Error] The print spooler did not take the page (status 3)"}));
    }
    // A device that takes nothing: one message, the page stops.
    recorder_.entries.clear();
    WritePrinter("/dev/full", 0, 0, 600, 600);
    EXPECT_EQ(output_error, 1);
    EXPECT_EQ(recorder_.Shown(), (Lines{"[Error] WriteFile error - psopt: /dev/full (No space left on device)"}));
    EXPECT_EQ(output_file_handle, nullptr);
}

// A spooler that refuses the page says why on its error output; the
// message shows its words whether it refused after reading the page or
// before (the next write then fails).
TEST_F(PostScriptDocument, TheSpoolersOwnWordsAreShown)
{
    const std::string words = "lp: Error - No default destination.";
    const Lines expected{"[Error] The print spooler did not take the page (status 1):\n" + words};
    {
        SCOPED_TRACE("after reading the page");
        StandInSpooler spooler(1, words);
        WritePrinter("LPT1", 0, 0, 600, 600);
        EXPECT_EQ(output_error, 1);
        EXPECT_EQ(recorder_.Shown(), expected);
    }
    recorder_.entries.clear();
    {
        SCOPED_TRACE("before reading it");
        StandInSpooler spooler(1, words, true);
        WritePrinter("LPT1", 0, 0, 600, 600);
        EXPECT_EQ(output_error, 1);
        EXPECT_EQ(recorder_.Shown(), expected);
        EXPECT_EQ(output_file_handle, nullptr);
    }
    recorder_.entries.clear();
    {
        // A page longer than the pipe holds meets the ended spooler in a
        // write, as a large spectrum does.
        SCOPED_TRACE("a long page");
        StandInSpooler spooler(1, words, true);
        output_device = kOutputPostScript;
        output_error = 0;
        ASSERT_TRUE(OpenOutputPrinter("LPT1"));
        for (int line = 0; line < 200000 && !output_error; ++line)
            PsWriteLine("% a line of the page that the spooler never reads");
        EXPECT_EQ(output_error, 1);
        EXPECT_EQ(recorder_.Shown(), expected);
        EXPECT_EQ(output_file_handle, nullptr);
    }
    // A file afterwards has no spooler's words.
    recorder_.entries.clear();
    WritePrinter("/dev/full", 0, 0, 600, 600);
    EXPECT_EQ(recorder_.Shown(), (Lines{"[Error] WriteFile error - psopt: /dev/full (No space left on device)"}));
}

TEST_F(PostScriptDocument, AFileThatCannotBeWrittenToItsEndIsRemoved)
{
    // The file system takes the first 600 bytes of a file and no more.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 600;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string page = WriteFile("partial.eps", 0, 0, 2400, 2400);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(page, "") << "the partial file is removed";
    EXPECT_EQ(output_error, 1);
    EXPECT_EQ(recorder_.Shown(), (Lines{"[Error] WriteFile error - psopt: " + dir_.File("partial.eps") +
                                        " (File too large)"}));
    EXPECT_EQ(output_file_handle, nullptr);
}

TEST_F(PostScriptDocument, APageForAPreviewStaysOpenBehindThirtyBytes)
{
    raster_into_eps = 1;
    const std::string path = dir_.File("preview.eps");
    PostScriptSettings.destination = 1;
    {
        ModalScript script(&recorder_);
        script.Answer(kChooser, wxID_OK, GivePath(path));
        psout(0, 0, 900, 600, 0);
    }
    ASSERT_NE(output_file_handle, nullptr) << "left open for the preview";
    EXPECT_EQ(CloseOutputFile(), 0);
    const std::string bytes = ReadWholeFile(path);
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 30), std::string(30, '\0'));
    EXPECT_TRUE(StartsWith(bytes.substr(30), "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: "));
    EXPECT_TRUE(recorder_.entries.empty()) << recorder_.All();
}

// Ghostscript reads every page of the table: the marked box lies inside
// the declared one; rendered at 300 dpi and cropped to the declared box,
// the lines lie where the page transform puts them, the box has its colour
// (black without colour), the background fills the frame only with colour
// and background on, and the label reads as typed.
TEST_F(PostScriptDocument, GhostscriptReadsEveryPage)
{
    constexpr int kRender = 300;
    AtomPlotParams.background_rgb[0] = 255;
    AtomPlotParams.background_rgb[1] = 255;
    AtomPlotParams.background_rgb[2] = 160;
    PostScriptSettings.dots_per_inch = 200;
    PostScriptSettings.page_width = 8.5;
    PostScriptSettings.page_height = 11;
    PostScriptSettings.margin_across = 0.25;
    PostScriptSettings.margin_down = 0.5;
    const double dpi = 200, mx = 0.25, my = 0.5, W = 8.5, H = 11;
    int index = 0;
    for (int portrait : {1, 0})
        for (int full : {0, 1})
            for (int black_and_white : {0, 1})
                for (int background : {0, 1}) {
                    const std::string name = std::string(portrait ? "portrait" : "landscape") +
                                             (full ? " full page" : " frame") + (black_and_white ? " b/w" : " colour") +
                                             (background ? " background" : "");
                    SCOPED_TRACE(name);
                    PostScriptSettings.portrait = portrait;
                    PostScriptSettings.black_and_white = black_and_white;
                    PostScriptSettings.background = background;
                    // The frame along the paper, in dots.
                    double x = 100, y = 60, across = 900, down = 700;
                    if (full) {
                        x = y = 0;
                        across = (W - 2 * mx) * dpi;
                        down = (H - 2 * my) * dpi;
                    }
                    const std::string file = "page" + std::to_string(index++) + ".eps";
                    const std::string page = WriteFile(file, x, y, across, down);
                    ASSERT_FALSE(page.empty()) << recorder_.All();
                    const bool filled = background && !black_and_white;
                    EXPECT_EQ(page.find(" clippath\r\n") != std::string::npos, filled);

                    double declared[4];
                    ASSERT_EQ(std::sscanf(SplitCrLf(page)[1].c_str(), "%%%%BoundingBox: %lf %lf %lf %lf", &declared[0],
                                          &declared[1], &declared[2], &declared[3]),
                              4);
                    double marked[4];
                    std::string messages;
                    ASSERT_TRUE(MarkedBox(dir_.File(file), marked, messages)) << messages;
                    EXPECT_GE(marked[0], declared[0] - 0.5) << messages;
                    EXPECT_GE(marked[1], declared[1] - 0.5) << messages;
                    EXPECT_LE(marked[2], declared[2] + 0.5) << messages;
                    EXPECT_LE(marked[3], declared[3] + 0.5) << messages;

                    const wxImage image = RenderCropped(dir_.File(file), dir_.File("page.png"), kRender, messages);
                    ASSERT_TRUE(image.IsOk()) << messages;
                    // A picture point (dots of the picture's own
                    // orientation) as a pixel of the cropped rendering.
                    const double picture_width = portrait ? across : down;
                    auto pixel = [&](double px, double py, int& col, int& row) {
                        double X = px, Y = py;   // dots of the frame along the paper
                        if (!portrait) {
                            X = across - py;
                            Y = px;
                        }
                        const double left_inch = portrait ? mx + x / dpi : W - mx - (x + across) / dpi;
                        const double page_x = 72.0 * (left_inch + X / dpi);
                        const double page_y = 72.0 * (H - my - (y + Y) / dpi);
                        col = static_cast<int>(std::lround((page_x - declared[0]) * kRender / 72.0));
                        row = static_cast<int>(std::lround((declared[3] - page_y) * kRender / 72.0));
                    };
                    auto dark = [&](int col, int row) {
                        return col >= 0 && row >= 0 && col < image.GetWidth() && row < image.GetHeight() &&
                               image.GetRed(col, row) < 80 && image.GetGreen(col, row) < 80 &&
                               image.GetBlue(col, row) < 80;
                    };
                    // The centre of the dark run across a line through the
                    // expected pixel, looked for within 20 pixels.
                    auto line_centre = [&](int col, int row, bool along_rows) {
                        int first = 1000, last = -1000;
                        for (int d = -20; d <= 20; ++d)
                            if (along_rows ? dark(col + d, row) : dark(col, row + d)) {
                                first = std::min(first, d);
                                last = std::max(last, d);
                            }
                        return last < first ? 1000.0 : (first + last) / 2.0;
                    };
                    const TestPictureLayout at(static_cast<int>(std::lround(picture_width)),
                                               static_cast<int>(std::lround(portrait ? down : across)));
                    const int mid_x = (at.left + at.right) / 2, mid_y = (at.top + at.bottom) / 2;
                    struct Mark {
                        const char* what;
                        int px, py;
                        bool horizontal;   // in the picture
                    } marks[] = {{"top", mid_x, at.top, true},     {"bottom", mid_x, at.bottom, true},
                                 {"left", at.left, mid_y, false},   {"right", at.right, mid_y, false},
                                 {"diagonal", mid_x, mid_y, true}};
                    for (const Mark& m : marks) {
                        int col, row;
                        pixel(m.px, m.py, col, row);
                        // Across the line: down the page for a horizontal line
                        // of an upright picture, and across it when turned.
                        const bool along_rows = m.horizontal != (portrait != 0);
                        EXPECT_LE(std::abs(line_centre(col, row, along_rows)), 2.0)
                            << m.what << " line expected at pixel " << col << ", " << row;
                    }
                    int col, row;
                    pixel((at.box_left + at.box_right) / 2.0, (at.box_top + at.box_bottom) / 2.0, col, row);
                    const wxColour box = black_and_white ? *wxBLACK
                                                         : wxColour(kTestPictureBox[0], kTestPictureBox[1], kTestPictureBox[2]);
                    EXPECT_EQ(wxColour(image.GetRed(col, row), image.GetGreen(col, row), image.GetBlue(col, row)), box);
                    // Between the frame of the picture and the page frame.
                    pixel(at.left / 2.0, mid_y, col, row);
                    const wxColour ground = filled ? wxColour(255, 255, 160) : *wxWHITE;
                    EXPECT_EQ(wxColour(image.GetRed(col, row), image.GetGreen(col, row), image.GetBlue(col, row)), ground);
                    if (!black_and_white && background)
                        image.SaveFile(wxString::FromUTF8(ScreenshotFolder() + "/postscript_page_" +
                                                          std::to_string(index) + ".png"),
                                       wxBITMAP_TYPE_PNG);

                    const std::string text = ShownText(dir_.File(file), messages);
                    EXPECT_NE(text.find(kTestPictureLabel), std::string::npos) << text << messages;
                }
}
