// Every road that writes a file of the user's anew: the listing saved from
// its text window, the data file, the force file, the Cartesian force file,
// the coordination and mean-square listings, a Calculate's listing, a whole
// file (the spectral text, Z-matrix and other exports), the force matrix an
// import writes, a screen copy, the two preference files and the
// configuration file the program writes at its end (~/.QUELTAN). Each
// refuses a file the user may not write with the system's reason and
// leaves it as it was, writes one in a folder the user may not write in
// place and refuses a new one there naming the folder, writes through a
// link to the file it ends at, keeps the file's mode and owner, and leaves
// the old file whole and nothing beside it when the write fails. In a
// folder where everybody may put files (/tmp), another user's link at the
// road's name is not followed, and another user's file there is written in
// place.
#include "app/file_commands.h"
#include "app/queltan_app_gui.h"
#include "base/app_globals.h"
#include "base/file_names.h"
#include "base/text_frame.h"
#include "base/text_view_gui.h"
#include "base/utilities.h"
#include "calc/calculation_driver.h"
#include "calc/coordination.h"
#include "document/data_file.h"
#include "document/preferences.h"
#include "engine/symmetry_coordinates.h"
#include "import/car_file_writer.h"
#include "import/import_model.h"
#include "model/force_file.h"
#include "output/graphics_output_gui.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "output/postscript.h"
#include "output/raster_writer.h"
#include "output/screen_copy.h"
#include "platform/run_folder.h"
#include "run/calc_settings.h"
#include "support/calc_fixture.h"
#include "support/failing_disk.h"
#include "support/gui_harness.h"
#include "support/modal_script.h"
#include "support/other_user.h"
#include "support/scoped_variable.h"
#include "support/test_paths.h"
#include "support/test_picture.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kOld = "the user's old file\n";

// The text window of the listing road, open between its open and close.
TextFrame* text_window = nullptr;
int text_window_geometry[5] = {10, 10, 600, 300, 0};
bool text_window_open = false;

struct Road {
    const char* name;
    // The file the road writes, in the test's folder (a road whose file has
    // a place of its own names that place: the run folder is the test's).
    const char* file;
    // The program's words that name the file it refuses.
    std::string (*refusal)(const std::string& path);
    // Writes the file at path; true when the road says it did.
    bool (*write)(const std::string& path);
    // Before and after the write, what the road needs around it.
    void (*open)(const std::string& path) = nullptr;
    void (*close)() = nullptr;
    // What the file holds before (null: kOld).
    const char* old = nullptr;
    // The file has its place in the run's folder, which is the user's own.
    bool in_run_folder = false;
};
std::string OldOf(const Road& road) { return road.old ? road.old : kOld; }
void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

std::string OpenFailed(const std::string& path) { return "File open failed: " + path; }

// The home folder while the configuration road runs: the folder of its file.
wxString saved_home;
bool had_home = false;

const Road kRoads[] = {
    {"ListingSavedFromItsWindow", "water.qnd",
     [](const std::string& path) { return "Cannot write the file " + path; },
     [](const std::string&) {
         wxCommandEvent save(wxEVT_MENU, ID_TEXT_SAVE);
         text_window->ProcessWindowEvent(save);
         return !text_window->TextField()->IsModified();
     },
     [](const std::string& path) {
         text_window = new TextFrame(text_window_geometry, &text_window_open, path, nullptr, wxID_ANY, "Output");
         text_window->TextField()->SetInsertionPointEnd();
         text_window->TextField()->WriteText("typed\n");
         text_window->TextField()->MarkDirty();
     },
     [] {
         text_window->TextField()->Revert();
         text_window->Close();
         PumpEvents();
         text_window = nullptr;
     }},
    {"DataFile", "water.qnr", OpenFailed, [](const std::string& path) { return WriteDataFile(path); }},
    {"ForceFile", "water.qnf", OpenFailed, WriteForceFileNamed},
    {"CartesianForceFile", "water.car", OpenFailed, WriteCartesianForceFile},
    {"CoordinationListing", "BONDS.QND", OpenFailed, [](const std::string&) { return ListAtomCoordination(1); },
     nullptr, nullptr, nullptr, true},
    {"CalculationListing", "model.qnd",
     [](const std::string& path) { return "Output file open failed: " + path; },
     [](const std::string&) {
         std::string listing;
         return RunCalculation(listing);
     }},
    {"MeanSquareListing", "MNSQ.QND", OpenFailed, WriteMeanSquareListing,
     [](const std::string&) {
         std::string listing;
         EXPECT_TRUE(RunCalculation(listing));
         MeanSquareParams.atom = 1;
     }},
    {"WholeFile", "water.spt", OpenFailed,
     [](const std::string& path) {
         return WriteFileWhole(path, [](FILE* f) { std::fputs("new contents\n", f); }, OpenFailed(path),
                               "File write failed: " + path);
     }},
    {"ImportedForceMatrix", "water.car", OpenFailed,
     [](const std::string& path) {
         BeginImportSession();
         CarFileWriter car(CarFileWriter::Layout::kRowPerLine, 1);
         if (!car.Open(path)) return false;
         car.Put(4.5);
         return car.Finish() && EndImportSession(true);
     }},
    {"ScrptrFile", "SCRPTR", [](const std::string& path) { return "Failed to open SCRPTR file " + path; },
     [](const std::string&) { return WriteScrptrFile(); }},
    {"DefaultsFile", "DEFAULTS",
     [](const std::string& path) { return "Failed to open DEFAULTS file for write: " + path; },
     [](const std::string&) { return WriteDefaultsFile(); }},
    {"ScreenCopy", "picture.bmp", [](const std::string& path) { return "Error in CreateFile: " + path; },
     [](const std::string& path) {
         const unsigned char rgb[3] = {255, 0, 0};
         const auto dib = PackDib(1, 1, 24, rgb);
         return saveDIB(dib.get(), path) == 0;
     }},
    // The configuration in the home folder, written as the program ends.
    {"ConfigurationAtExit", ".QUELTAN",
     [](const std::string& path) { return "Cannot write the configuration file " + path; },
     [](const std::string&) {
         config = CreateConfiguration();
         std::vector<ReportRecorder::Entry> told;
         {
             ReportRecorder at_exit;
             ShutDown();
             told = at_exit.entries;
         }
         for (const ReportRecorder::Entry& e : told) ShowMessage(e.text, e.caption);
         return told.empty();
     },
     [](const std::string& path) {
         had_home = wxGetEnv("HOME", &saved_home);
         wxSetEnv("HOME", FromPath(FolderPart(path)));
     },
     [] {
         if (had_home)
             wxSetEnv("HOME", saved_home);
         else
             wxUnsetEnv("HOME");
     },
     "[kept]\nentry=the user's old file\n"},
};

// Rock salt, its coordination, a run of its symmetry and a Cartesian
// force matrix: every road has something to write.
class RoadsFolder : public CalcTest {
protected:
    void SetUp() override
    {
        CalcTest::SetUp();
        kept_.Keep(cartesian_coordinate_count, cartesian_force_matrix, CoordinationParams, MeanSquareParams,
                    data_folder);
        saved_cwd_ = getcwd(cwd_, sizeof cwd_) ? cwd_ : "";
        data_folder = dir.path();
        input_atoms.Free();
        CoordinationParams = CoordinationSettings();
        CoordinationParams.use_radii = 0;
        SetCell(5.64, 5.64, 5.64, 90, 90, 90);
        AddType(11, 22.99);
        AddType(17, 35.45);
        AddAtom("Na", 11, 0, 0, 0);
        AddAtom("Cl", 17, 0.5, 0.5, 0.5);
        ASSERT_TRUE(UseSpaceGroup("F m -3 m"));
        symops_parsed = 0;
        cartesian_coordinate_count = 2;
        cartesian_force_matrix = {1.5, -0.5, 2.5};
        recorder.Clear();
    }
    void TearDown() override
    {
        if (!saved_cwd_.empty() && chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cwd";
        input_atoms.Free();
        CalcTest::TearDown();
    }

    // The names in folder but for the files a calculation keeps in its run
    // folder: its scratch file and the modes of a model without a data
    // file.
    static std::vector<std::string> NamesButTheRunsOwn(const std::string& folder)
    {
        std::vector<std::string> names = NamesIn(folder);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& name) { return name == "QLTSCR" || name == "untitled.mds"; }),
                    names.end());
        return names;
    }
    // The names in the test's folder (the run folder too) that were not
    // there before, but for the run's own.
    std::vector<std::string> AddedSince(const std::vector<std::string>& before) const
    {
        const std::vector<std::string> now = NamesButTheRunsOwn(dir.path());
        std::vector<std::string> added;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(added));
        return added;
    }
    static unsigned ModeOf(const std::string& path)
    {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }

    SavedGlobals kept_;
    char cwd_[4096];
    std::string saved_cwd_;
};

class FileRoads : public RoadsFolder, public ::testing::WithParamInterface<Road> {
protected:
    // Writes the road's file at path with its open and close around it;
    // added_ is what the write (not the open or close) left in the folder.
    bool Write(const std::string& path)
    {
        const Road& road = GetParam();
        if (road.open) road.open(path);
        const std::vector<std::string> before = NamesIn(dir.path());
        const bool written = road.write(path);
        added_ = AddedSince(before);
        if (road.close) road.close();
        return written;
    }
    std::string Path() const { return dir.File(GetParam().file); }

    // The road's old file at path, of file_mode, written by the road as the
    // user while the folder has folder_mode; whether the road says it wrote.
    // As root, the file and its folder are the user's before the road reads
    // the file: a change of owner later would be a change of the file. The
    // run's folder is the user's own, apart (but where the road's file has
    // its place there). Without old_file, the file is gone (after the
    // road's open) when the road writes it.
    bool WriteAsTheUser(const std::string& path, unsigned file_mode, unsigned folder_mode, bool old_file = true)
    {
        const Road& road = GetParam();
        dir.Write(road.file, OldOf(road));
        EXPECT_EQ(::chmod(path.c_str(), file_mode), 0);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
            EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        if (road.open) road.open(path);
        if (!old_file) {
            EXPECT_EQ(::unlink(path.c_str()), 0);
        }
        const std::vector<std::string> before = NamesIn(dir.path());
        bool written = true;
        TempDir run;
        if (!road.in_run_folder) SetRunFolderForTests(run.path());
        {
            ActingAsUser user({dir.path(), run.path()});
            EXPECT_EQ(::chmod(dir.path().c_str(), folder_mode), 0);
            written = road.write(path);
            ::chmod(dir.path().c_str(), 0700);
        }
        SetRunFolderForTests(dir.path());
        added_ = AddedSince(before);
        // What the road left in the run's folder, but for a calculation's
        // own files.
        left_in_run_ = NamesButTheRunsOwn(run.path());
        if (road.close) road.close();
        return written;
    }

    std::vector<std::string> added_;
    std::vector<std::string> left_in_run_;
};

// As a user (root writes any file), a file of mode 444 is refused with the
// system's reason naming it, and keeps its bytes.
TEST_P(FileRoads, AFileTheUserMayNotWriteIsRefusedAndKept)
{
    const Road& road = GetParam();
    const std::string path = Path();
    EXPECT_FALSE(WriteAsTheUser(path, 0444, 0700));
    EXPECT_TRUE(recorder.Saw(road.refusal(path) + " (Permission denied)")) << recorder.All();
    EXPECT_EQ(ReadWholeFile(path), OldOf(road));
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(added_, std::vector<std::string>{});
}

// As a user, a file the user may write in a folder the user may not is
// written in place: it holds the new contents and stays the same file, and
// nothing is left beside it or in the run's folder. A file that is not
// there cannot be made there: the road refuses it, naming the folder as
// the cause. (The run's folder, the place of some roads' files, is the
// user's own: the user may always make a file there.)
TEST_P(FileRoads, InAFolderTheUserMayNotWriteAFileIsWrittenInPlaceAndANewOneRefused)
{
    const Road& road = GetParam();
    const std::string path = Path();
    if (!road.in_run_folder) {
        SCOPED_TRACE("the file there");
        EXPECT_TRUE(WriteAsTheUser(path, 0644, 0555)) << recorder.All();
        const std::string written = ReadWholeFile(path);
        EXPECT_NE(written, OldOf(road));
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(ModeOf(path), 0644u);
        EXPECT_EQ(added_, std::vector<std::string>{});
        EXPECT_EQ(left_in_run_, std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("a new file");
        recorder.Clear();
        EXPECT_FALSE(WriteAsTheUser(path, 0644, 0555, false));
        EXPECT_TRUE(recorder.Saw(road.refusal(path) + " (a new file cannot be made in the folder " + dir.path() +
                                 ": Permission denied)"))
            << recorder.All();
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(added_, std::vector<std::string>{});
    }
}

// A link is written through: the file it ends at (in another folder) holds
// the new contents, the link stays, nothing is left beside either.
TEST_P(FileRoads, ALinkIsWrittenThroughToItsFile)
{
    fs::create_directories(dir.File("project"));
    const std::string target = dir.Write(std::string("project/") + GetParam().file, OldOf(GetParam()));
    const std::string path = Path();
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    EXPECT_TRUE(Write(path)) << recorder.All();
    ASSERT_TRUE(fs::is_symlink(path)) << "the link is replaced by a plain file";
    EXPECT_EQ(fs::read_symlink(path).string(), target);
    const std::string written = ReadWholeFile(target);
    EXPECT_NE(written, OldOf(GetParam())) << "the file the link ends at is not written";
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(added_, std::vector<std::string>{});
    EXPECT_EQ(NamesIn(dir.File("project")), std::vector<std::string>{GetParam().file});
}

// The file keeps its mode, and (as root) its owner.
TEST_P(FileRoads, TheFileKeepsItsModeAndOwner)
{
    const bool as_root = ::geteuid() == 0;
    for (unsigned mode : {0640u, 0600u}) {
        SCOPED_TRACE(mode);
        const std::string path = dir.Write(GetParam().file, OldOf(GetParam()));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        if (as_root) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        EXPECT_TRUE(Write(path)) << recorder.All();
        EXPECT_NE(ReadWholeFile(path), OldOf(GetParam()));
        EXPECT_EQ(ModeOf(path), mode);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, as_root ? 65534u : ::geteuid());
        fs::remove(path);
    }
}

// A write that fails (the disk is full from the new file's first byte) is
// reported and leaves the old file whole and no temporary file.
TEST_P(FileRoads, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string path = dir.Write(GetParam().file, OldOf(GetParam()));
    {
        DiskFullFor full(path);
        EXPECT_FALSE(Write(path)) << recorder.All();
    }
    EXPECT_FALSE(recorder.entries.empty()) << "the failure is not told";
    EXPECT_EQ(ReadWholeFile(path), OldOf(GetParam()));
    EXPECT_EQ(added_, std::vector<std::string>{});
}

// A file written in place (it has a second name) whose new contents find
// the run's folder, where they wait, full: the message names that
// folder, not the file's disk, which has room, and the file keeps its
// bytes. The old file is large, so that a writer's own copy of it (the
// text window's) fails before its end, not where it is put in place.
TEST_P(FileRoads, AFullRunFolderIsNamedWhenAFileWrittenInPlaceFails)
{
    const Road& road = GetParam();
    TempDir data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    std::string old = OldOf(road);
    if (!road.old) {
        for (int i = 0; i < 12; ++i)
            old += old;
    }
    const std::string path = dir.Write(road.file, old);
    const std::string second = dir.File("second-name");
    ASSERT_EQ(::link(path.c_str(), second.c_str()), 0);
    {
        DiskFullFor full(path);
        EXPECT_FALSE(Write(path)) << recorder.All();
    }
    EXPECT_EQ(recorder.Count("(the folder " + RunFolder() + " is full: No space left on device)"), 1)
        << recorder.All();
    EXPECT_EQ(recorder.Count("(No space left on device)"), 0) << recorder.All();
    EXPECT_TRUE(ReadWholeFile(path) == old);
    EXPECT_EQ(added_, std::vector<std::string>{});
    fs::remove(second);
}

// A file the user keeps, and a link another user put, at the name an
// earlier version wrote the new contents under are left as they stand: the
// link is not written through, the file is neither emptied nor put in the
// road's file's place, which ends a plain file holding the new contents.
TEST_P(FileRoads, WhatStandsAtTheOldTemporaryNameIsLeftAlone)
{
    const Road& road = GetParam();
    const std::string path = Path();
    const std::string beside = path + ".tmp~";
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a file");
        dir.Write(road.file, OldOf(road));
        const std::string victim = dir.Write("victim.txt", "keep\n");
        if (link)
            ASSERT_EQ(::symlink("victim.txt", beside.c_str()), 0);
        else
            dir.Write(std::string(road.file) + ".tmp~", "the user's own\n");
        EXPECT_TRUE(Write(path)) << recorder.All();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        const std::string written = ReadWholeFile(path);
        EXPECT_NE(written, OldOf(road));
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(ReadWholeFile(victim), "keep\n");
        if (link) {
            ASSERT_TRUE(fs::is_symlink(beside));
            EXPECT_EQ(fs::read_symlink(beside).string(), "victim.txt");
        } else {
            EXPECT_EQ(ReadWholeFile(beside), "the user's own\n");
        }
        fs::remove(beside);
        fs::remove(victim);
    }
}

// In a folder where everybody may put files and links (mode 1777, as
// /tmp): a link another user put at the road's name is not followed (as
// the kernel's rule for such folders has it): the road names the link and
// says why, and writes nothing, neither the file the link leads to nor
// anything beside. A file another user keeps there (which the user may
// write), which the folder does not let the user replace, is written in
// place: it stays theirs, with its mode. The user's own link is written
// through.
TEST_P(FileRoads, InASharedFolderAnotherUsersLinkIsLeftAloneAndTheirFileWrittenInPlace)
{
    const Road& road = GetParam();
    const std::string path = Path();
    const bool as_root = ::geteuid() == 0;
    fs::create_directories(dir.File("project"));
    const std::string target = dir.File(std::string("project/") + road.file);
    const struct {
        const char* name;
        bool link;             // a link to project/<file>, else a plain file
        bool others;           // another user's
        const char* told;      // what the road says after its own words (null: it writes)
    } cases[] = {
        {"another user's link", true, true, " is not followed: it is another user's, in a folder where everybody may put links)"},
        {"another user's file", false, true, nullptr},
        {"the user's own link", true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.others && !as_root) continue;   // only root may give a file away
        recorder.Clear();
        dir.Write(std::string("project/") + road.file, OldOf(road));
        if (c.link) {
            ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
            if (c.others) {
                ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
            }
        } else {
            dir.Write(road.file, OldOf(road));
            ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
        bool written = false;
        if (c.link) {
            written = Write(path);
        } else {
            // The file is root's: the user (nobody) writes it.
            if (road.open) road.open(path);
            const std::vector<std::string> before = NamesIn(dir.path());
            {
                ActingAsUser user;
                written = road.write(path);
            }
            added_ = AddedSince(before);
            if (road.close) road.close();
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
        EXPECT_EQ(added_, std::vector<std::string>{});
        if (!c.told) {
            EXPECT_TRUE(written) << recorder.All();
            EXPECT_NE(ReadWholeFile(c.link ? target : path), OldOf(road));
        } else {
            EXPECT_FALSE(written);
            EXPECT_TRUE(recorder.Saw(road.refusal(path) + " (the link " + path + c.told)) << recorder.All();
            EXPECT_EQ(ReadWholeFile(target), OldOf(road));
        }
        if (!c.link) {
            struct stat status {};
            ASSERT_EQ(::stat(path.c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, 0u);
            EXPECT_EQ(status.st_mode & 07777, 0666u);
        }
        if (c.link) {
            ASSERT_TRUE(fs::is_symlink(path));
            EXPECT_EQ(fs::read_symlink(path).string(), target);
        }
        EXPECT_EQ(NamesIn(dir.File("project")), std::vector<std::string>{road.file});
        fs::remove(path);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, FileRoads, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// A full disk under the writers of a run's listing and of the pictures
// ---------------------------------------------------------------------------

struct FullDisk {
    const char* name;
    const char* file;
    // The writer's own words, which its one message starts with.
    const char* words;
    // The disk is full after this many bytes of the new file (negative:
    // from its first byte).
    long long room;
    // Writes the file at path through its road; script answers its
    // dialogs and choosers.
    void (*write)(const std::string& path, ModalScript& script);
};
void PrintTo(const FullDisk& c, std::ostream* out) { *out << c.name; }

void WriteRaster(const std::string& path, ModalScript& script, int type)
{
    RasterSettings.file_type = type;
    RasterSettings.bits_per_pixel = 24;
    script.Answer("Write a raster file", wxID_OK, GivePath(path));
    output_error = 0;
    imgout(0, 120, 90);
}

const FullDisk kFullDisks[] = {
    {"CalculationListing", "model.qnd", "File write failed", -1,
     [](const std::string&, ModalScript&) {
         std::string listing;
         RunCalculation(listing);
     }},
    {"BitmapHeader", "picture.bmp", "WriteFile error - .BMP header", -1,
     [](const std::string& path, ModalScript& script) { WriteRaster(path, script, kRasterBmp); }},
    {"BitmapRows", "picture.bmp", "WriteFile error - imgwrt", 3000,
     [](const std::string& path, ModalScript& script) { WriteRaster(path, script, kRasterBmp); }},
    {"PngRows", "picture.png", "Error - writing bitmap data", 200,
     [](const std::string& path, ModalScript& script) { WriteRaster(path, script, kRasterPng); }},
    {"EnhancedMetafile", "picture.emf", "Enhanced Metafile handle creation failed", -1,
     [](const std::string& path, ModalScript& script) {
         script.On("Windows Metafile - Atoms Window", [](wxDialog& d) {
             SelectRadioItem(&d, Cmetafile::ID_TYPE, 2);
             ClickButton(&d, wxID_OK);
         });
         script.Answer("Write a Windows (Enhanced) Metafile", wxID_OK, GivePath(path));
         Cmetafile dialog;
         dialog.Run(0, nullptr, "Atoms Window");
     }},
    {"EpsFile", "picture.eps", "WriteFile error - psopt", -1,
     [](const std::string& path, ModalScript& script) {
         PostScriptSettings.destination = 1;
         script.Answer("Write an EPS File", wxID_OK, GivePath(path));
         psout(0, 0, 600, 600, 0);
     }},
    {"ScreenCopy", "screen.bmp", "WriteFile error - saveDIB1", -1,
     [](const std::string& path, ModalScript&) {
         const unsigned char rgb[3] = {255, 0, 0};
         const auto dib = PackDib(1, 1, 24, rgb);
         saveDIB(dib.get(), path);
     }},
};

class FullDisks : public RoadsFolder, public ::testing::WithParamInterface<FullDisk> {
protected:
    void SetUp() override
    {
        RoadsFolder::SetUp();
        kept_.Keep(RasterSettings, OutputSettings, MetafileSettings, PostScriptSettings, output_error,
                   output_device, raster_into_eps);
        picture_stand_in = DrawTestPicture;
        Cmetafile::fixed_screen_dpi = 96.0;
        OutputSettings.memory_limit_kb = 0;
        MetafileSettings.frame_across = 3.0;
        MetafileSettings.frame_down = 2.0;
        raster_into_eps = 0;
    }
    void TearDown() override
    {
        output_write_limit = raster_write_limit = -1;
        picture_stand_in = nullptr;
        Cmetafile::fixed_screen_dpi = 0.0;
        CloseOutputFile();
        RoadsFolder::TearDown();
    }
};

// A disk that fills while a listing or a picture is written: one message,
// the writer's own words with the file and the system's reason; the old file
// stays whole and nothing is left beside it. Where the file is written in
// place (it has a second name), the new contents wait in the run's folder,
// and that is the folder named full.
TEST_P(FullDisks, TellTheSystemsReasonOnceAndLeaveTheOldFileWhole)
{
    const FullDisk& c = GetParam();
    TempDir data;
    ScopedVariable data_home("XDG_DATA_HOME", data.path());
    for (bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "written in place" : "renamed over");
        const std::string path = dir.Write(c.file, kOld);
        const std::string second = dir.File("second-name");
        if (in_place) {
            ASSERT_EQ(::link(path.c_str(), second.c_str()), 0);
        }
        const std::vector<std::string> before = NamesIn(dir.path());
        output_write_limit = raster_write_limit = c.room;
        recorder.Clear();
        {
            // A disk full from the file's first byte.
            std::unique_ptr<DiskFullFor> full;
            if (c.room < 0) full = std::make_unique<DiskFullFor>(path);
            ModalScript script(&recorder);
            c.write(path, script);
            EXPECT_TRUE(script.Done());
        }
        output_write_limit = raster_write_limit = -1;
        const std::string reason = in_place ? "the folder " + RunFolder() + " is full: No space left on device"
                                            : "No space left on device";
        EXPECT_EQ(recorder.Shown(),
                  (std::vector<std::string>{"[Error] " + std::string(c.words) + ": " + path + " (" + reason + ")"}));
        EXPECT_EQ(ReadWholeFile(path), kOld);
        EXPECT_EQ(AddedSince(before), std::vector<std::string>{});
        fs::remove(second);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDisks, ::testing::ValuesIn(kFullDisks),
                         [](const ::testing::TestParamInfo<FullDisk>& info) { return std::string(info.param.name); });

}  // namespace
