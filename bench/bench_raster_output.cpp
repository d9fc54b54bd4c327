// links: output_gui
// The raster writer on a 4000 x 4000 picture (frames, diagonals, filled
// boxes of several colours and text) at 24 and at 8 bits in each format,
// with the default memory limit of 4000 kB, written to /tmp:
//   drawing_s     drawing the bands through the raster hook and fetching
//                 their pixels from the bitmaps
//   conversion_s  turning the pixels into the file's rows (palette lookup
//                 at 8 bits)
//   writing_s     the format code: headers, coders, writes, trailers
//   format/draw   (conversion_s + writing_s) / drawing_s, the figure to
//                 watch (below 1 for BMP, PCX and TIFF; PNG is bounded by
//                 zlib)
//   MB            the size of the file
//
//   build/bin/bench_raster_output
#include "base/report.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/raster_writer.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/init.h>
#include <wx/pen.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kSide = 4000;

// Says OK to the band question.
class AnswerOk : public Reporter {
public:
    int Report(const std::string&, const std::string&, long) override { return wxOK; }
};

void DrawPicture(int, int width, int height)
{
    wxDC* dc = current_dc;
    if (!dc)
        return;
    dc->SetPen(wxPen(*wxBLACK, 12));
    dc->SetBrush(*wxTRANSPARENT_BRUSH);
    for (int k = 1; k <= 8; ++k)
        dc->DrawRectangle(width * k / 20, height * k / 20, width - width * k / 10, height - height * k / 10);
    dc->DrawLine(0, 0, width, height);
    dc->DrawLine(width, 0, 0, height);
    const wxColour colours[] = {wxColour(255, 0, 0), wxColour(0, 153, 255), wxColour(40, 160, 40), wxColour(200, 200, 200)};
    dc->SetPen(*wxTRANSPARENT_PEN);
    for (int k = 0; k < 16; ++k) {
        dc->SetBrush(wxBrush(colours[k % 4]));
        dc->DrawRectangle(width * (k % 4) / 4 + width / 16, height * (k / 4) / 4 + height / 16, width / 8, height / 8);
    }
    dc->SetFont(wxFont(wxFontInfo(wxSize(0, height / 20)).Family(wxFONTFAMILY_SWISS)));
    dc->SetTextForeground(*wxBLACK);
    for (int k = 0; k < 10; ++k)
        dc->DrawText("Raster picture line " + std::to_string(k), width / 10, height * k / 10 + height / 40);
}

void BM_RasterFile(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const int bits = static_cast<int>(state.range(1));
    AnswerOk ok;
    Reporter* previous = SetReporter(&ok);
    picture_stand_in = DrawPicture;
    OutputSettings.memory_limit_kb = 4000;
    RasterSettings.file_type = type;
    RasterSettings.bits_per_pixel = bits;
    RasterSettings.dots_per_inch = 300;
    RasterSettings.compress = 0;
    const char* extension[] = {"", "bmp", "pcx", "tif", "png"};
    const std::string path = std::string("/tmp/queltan_bench_raster.") + extension[type];
    RasterOutputTimes sum;
    int runs = 0;
    for (auto _ : state) {
        output_error = 0;
        WriteRasterImage(0, kSide, kSide, path);
        sum.drawing += raster_output_times.drawing;
        sum.conversion += raster_output_times.conversion;
        sum.writing += raster_output_times.writing;
        ++runs;
    }
    struct stat info {};
    stat(path.c_str(), &info);
    std::remove(path.c_str());
    picture_stand_in = nullptr;
    SetReporter(previous);
    if (output_error)
        state.SkipWithError("the raster file failed");
    state.counters["drawing_s"] = sum.drawing / runs;
    state.counters["conversion_s"] = sum.conversion / runs;
    state.counters["writing_s"] = sum.writing / runs;
    state.counters["format/draw"] = (sum.conversion + sum.writing) / sum.drawing;
    state.counters["MB"] = info.st_size / 1e6;
    state.SetLabel(std::string(extension[type]) + " " + std::to_string(bits) + " bits");
}
BENCHMARK(BM_RasterFile)
    ->ArgsProduct({{kRasterBmp, kRasterPcx, kRasterTiff, kRasterPng}, {24, 8}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
