// The file choosers of the picture roads (EPS, raster file, metafile, screen
// copy): each starts in the folder of the data file, and Cancel there is
// the user's choice, said nothing about, with nothing written. The printer
// dialog's file printer ("Print to File") of the pictures and the text
// windows proposes its file there too.
#include "output/graphics_output_gui.h"

#include "base/app_globals.h"
#include "base/file_names.h"
#include "base/text_frame.h"
#include "document/defaults.h"
#include "output/graphics_printout.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "output/raster_writer.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/print_backends.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"
#include "support/test_picture.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/filedlg.h>
#include <wx/filesys.h>
#include <wx/menu.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct PictureRoad {
    const char* name;
    const char* options;   // the road's dialog before its chooser, or none
    const char* chooser;
    std::function<void()> run;
};

void PrintTo(const PictureRoad& road, std::ostream* out) { *out << road.name; }

void EpsFile()
{
    PostScriptSettings.destination = 1;
    psout(0, 0, 600, 600, 0);
}

void RasterFile() { imgout(0, 300, 200); }

void Metafile()
{
    Cmetafile metafile;
    EXPECT_FALSE(metafile.Run(1, nullptr, "Spectra Window")) << "the chooser was cancelled";
}

void ScreenCopy()
{
    wxBitmap kept(40, 30, 24);
    CopyScreenToDib(nullptr, 0, &kept);
}

// The data file lies in a folder of the user's own; the working folder is
// elsewhere (the program's, as at start-up). The globals that say so are
// put back after the test.
template <class Param>
class DataFileOfItsOwnFolder : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        saved_.Keep(data_folder, data_folder_string, current_file_path);
        std::filesystem::create_directories(folder_.File(OwnFolder()));
        data_folder = data_folder_string = folder_.File(OwnFolder());
        current_file_path = folder_.File(OwnFolder() + "/water.qnr");
    }
    void TearDown() override { saved_.Restore(); }
    // The name of the data file's folder.
    virtual std::string OwnFolder() const { return "mine"; }

    TempDir folder_;
    ReportRecorder recorder_;
    SavedGlobals saved_;
};

class PictureChoosers : public DataFileOfItsOwnFolder<PictureRoad> {
protected:
    void SetUp() override
    {
        DataFileOfItsOwnFolder::SetUp();
        saved_.Keep(PostScriptSettings, RasterSettings, MetafileSettings, output_error, raster_into_eps,
                    output_device);
        PostScriptSettings = PostScriptOutputSettings{};
        RasterSettings = RasterOutputSettings{};
        MetafileSettings = MetafileOutputSettings{};
        MetafileSettings.frame_across = 3.0;
        MetafileSettings.frame_down = 2.0;
        output_error = 0;
        raster_into_eps = 0;
        picture_stand_in = DrawTestPicture;
        Cmetafile::fixed_screen_dpi = 96.0;
    }
    void TearDown() override
    {
        picture_stand_in = nullptr;
        Cmetafile::fixed_screen_dpi = 0.0;
        CloseOutputFile();
        DataFileOfItsOwnFolder::TearDown();
    }
};

} // namespace

TEST_P(PictureChoosers, StartInTheDataFilesFolderAndCancelSilently)
{
    const PictureRoad& road = GetParam();
    std::string shown_folder;
    {
        ModalScript script(&recorder_);
        if (road.options)
            script.On(road.options, Press(wxID_OK));
        script.Answer(road.chooser, wxID_CANCEL, [&shown_folder](wxDialog& d) {
            if (auto* chooser = dynamic_cast<wxFileDialog*>(&d))
                shown_folder = chooser->GetDirectory().utf8_string();
        });
        road.run();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(shown_folder, folder_.File("mine"));
    EXPECT_EQ(recorder_.Shown(), Lines{});
    EXPECT_EQ(output_file_handle, nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(folder_.File("mine")));
}

INSTANTIATE_TEST_SUITE_P(EveryRoad, PictureChoosers,
                         ::testing::Values(PictureRoad{"EpsFile", nullptr, "Write an EPS File", EpsFile},
                                           PictureRoad{"RasterFile", nullptr, "Write a raster file", RasterFile},
                                           PictureRoad{"Metafile", "Windows Metafile - Spectra Window",
                                                       "Write a Windows Metafile", Metafile},
                                           PictureRoad{"ScreenCopy", nullptr, "Copy Screen to .bmp File", ScreenCopy}),
                         [](const ::testing::TestParamInfo<PictureRoad>& info) { return std::string(info.param.name); });

namespace {

struct PrintRoadCase {
    const char* name;
    const char* options;   // the print options before the printer's dialog, or none
    std::function<void(const std::string& folder)> print;
};

void PrintTo(const PrintRoadCase& road, std::ostream* out) { *out << road.name; }

void PrintPicture(const std::string&) { PrintWindowPicture(nullptr, 0); }

void PrintListing(const std::string& folder)
{
    int geometry[5] = {10, 10, 600, 300, 0};
    bool open = false;
    auto* frame = new TextFrame(geometry, &open, folder + "/water.qnd", nullptr, wxID_ANY, "Output");
    wxCommandEvent print(wxEVT_MENU, ID_TEXT_PRINT);
    frame->GetEventHandler()->ProcessEvent(print);
    frame->Close();
    PumpEvents();
}

// The data file's folder: a plain name, and names beyond ASCII (UTF-8, as
// the system holds them).
struct FolderCase {
    const char* name;
    const char* folder;
};
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class FilePrinter : public DataFileOfItsOwnFolder<std::tuple<PrintRoadCase, FolderCase>> {
protected:
    void SetUp() override
    {
        DataFileOfItsOwnFolder::SetUp();
        UseToolkitPrinting();
        folder_.Write(OwnFolder() + "/water.qnd", "listing\n");
    }
    std::string OwnFolder() const override { return std::get<1>(GetParam()).folder; }
};

} // namespace

// Without a folder of its own the file printer proposes the user's
// documents folder or the working folder, the program's. The file is
// written where it was proposed, whatever the folder's name, and nothing is
// said.
TEST_P(FilePrinter, ProposesAFileInTheDataFilesFolderAndWritesItThere)
{
    const PrintRoadCase& road = std::get<0>(GetParam());
    const std::string folder = folder_.File(OwnFolder());
    ModalScript script(&recorder_);
    if (road.options)
        script.On(road.options, Press(wxID_OK));
    script.On("Print");   // GTK's dialog, answered below
    GtkPrinterDialogAnswer answer(true, "Print to File");
    road.print(folder);
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(answer.printer(), "Print to File");
    const std::string proposed = answer.proposed_file();
    const std::string proposed_path = ToPath(wxFileSystem::URLToFileName(wxString::FromUTF8(proposed)).GetFullPath());
    EXPECT_EQ(proposed_path.substr(0, proposed_path.rfind('/') + 1), folder + "/") << proposed;
    EXPECT_EQ(ReadWholeFile(proposed_path).rfind("%PDF", 0), 0u) << proposed_path;
    EXPECT_EQ(recorder_.Shown(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(EveryPrint, FilePrinter,
                         ::testing::Combine(::testing::Values(PrintRoadCase{"Picture", "Print Structure Image",
                                                                            PrintPicture},
                                                              PrintRoadCase{"Listing", nullptr, PrintListing}),
                                            ::testing::Values(FolderCase{"Plain", "mine"},
                                                              FolderCase{"Latin", "M\xC3\xB6" "bel"},
                                                              FolderCase{"Chinese", "\xE6\x95\xB0\xE6\x8D\xAE"})),
                         [](const ::testing::TestParamInfo<std::tuple<PrintRoadCase, FolderCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
