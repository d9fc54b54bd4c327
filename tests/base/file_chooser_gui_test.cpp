// The file chooser: its filters, the proposed name, the folder it starts
// in, and the output state it keeps across the dialog.
#include "base/app_globals.h"
#include "base/file_chooser.h"
#include "output/output_state.h"
#include "support/file_dialog_answer.h"
#include "support/test_paths.h"
#include "view/structure_view.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// These tests run ChooseFile without a user: wxTEST_DIALOG hands the file dialog to a
// FileDialogAnswer, whose callback looks at the dialog or changes globals before the prepared path
// or a cancel is returned. Checks then compare the returned path, the remembered folder and the
// output settings. The output settings, data_folder, program_folder and the current directory are
// shared by the whole process, so a test that changes them affects those run after it.
void DisturbOutputState()
{
    // These values differ from the ones the write test sets (300 dots per inch, 600 by 300, centre
    // 123), so a setting that is not put back shows in the checks.
    output_device = kOutputScreen;
    output_dots_per_inch = 96;
    output_dpi_x = output_dpi_y = 96;
    plot_centre_x = 1;
}

} // namespace

TEST(FileChooser, WriteProposesUntitledAndRestoresTheOutputState)
{
    TempDir dir;
    data_folder_string = dir.path();
    output_device = kOutputRaster;
    output_dots_per_inch = 300;
    // The two resolutions differ on purpose: restoring one into the other would go unnoticed if
    // both were 600.
    output_dpi_x = 600;
    output_dpi_y = 300;
    plot_centre_x = 123;
    std::string path;
    wxString wildcard, name;
    bool chosen = false;
    wxTEST_DIALOG(chosen = ChooseFile(kChooseWrite, "Write a Picture", "bmp", "Windows bitmap files", path),
                  FileDialogAnswer(wxString::FromUTF8(dir.File("pic.bmp")), [&](wxFileDialog* d) {
                      // The dialog can be questioned only while it is open, so its filter and name
                      // are copied out here. At this point it still holds the proposal,
                      // untitled.bmp, and not the answer pic.bmp.
                      wildcard = d->GetWildcard();
                      name = d->GetFilename();
                      DisturbOutputState();
                  }));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, dir.File("pic.bmp"));
    EXPECT_EQ(wildcard, "Windows bitmap files (*.bmp)|*.bmp;*.BMP");
    // No name was passed to ChooseFile, so the proposal is "untitled" plus the extension "bmp".
    EXPECT_EQ(name, "untitled.bmp");
    EXPECT_EQ(output_device, kOutputRaster);
    EXPECT_DOUBLE_EQ(output_dots_per_inch, 300);
    EXPECT_DOUBLE_EQ(output_dpi_x, 600);
    EXPECT_DOUBLE_EQ(output_dpi_y, 300);
    EXPECT_DOUBLE_EQ(plot_centre_x, 123);

    // A cancelled choice keeps it too.
    wxTEST_DIALOG(chosen = ChooseFile(kChooseWrite, "Write a Picture", "bmp", "Windows bitmap files", path),
                  FileDialogAnswer(
                      wxString::FromUTF8(dir.File("pic.bmp")), [&](wxFileDialog*) { DisturbOutputState(); },
                      wxID_CANCEL));
    // The first round put the settings back, so this round starts from the same 600 and 123 and
    // needs no new setup.
    EXPECT_FALSE(chosen);
    EXPECT_EQ(output_device, kOutputRaster);
    EXPECT_DOUBLE_EQ(output_dpi_x, 600);
    EXPECT_DOUBLE_EQ(plot_centre_x, 123);
    output_device = kOutputScreen;
    output_dots_per_inch = 96;
    output_dpi_x = output_dpi_y = 0;
}

TEST(FileChooser, ReadStartsInTheSamplesFolderTheFirstTime)
{
    TempDir dir;
    char start[4096];
    ASSERT_TRUE(getcwd(start, sizeof start));
    std::string saved = program_folder;
    // The samples folder is looked for under program_folder, so pointing that at the temporary
    // folder keeps the test independent of any installed samples.
    program_folder = dir.path();
    ASSERT_EQ(mkdir(dir.File("samples").c_str(), 0755), 0);
    data_folder.clear();
    data_folder_string.clear();
    // Both path and chosen start with the opposite of what is expected, so a call that left either
    // untouched would fail.
    std::string path = "stale";
    wxString folder;
    bool chosen = true;
    wxTEST_DIALOG(chosen = ChooseFile(kChooseRead, "Read a Force File", "frc", "Force Files", path),
                  FileDialogAnswer(
                      wxString::FromUTF8(dir.File("samples/none.frc")),
                      [&](wxFileDialog* d) { folder = d->GetDirectory(); }, wxID_CANCEL));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(path, "");   // cleared before the dialog
    // The fallback is remembered although the choice was cancelled: both folder strings, empty
    // before, now name the samples folder.
    EXPECT_EQ(data_folder, dir.File("samples"));
    EXPECT_EQ(data_folder_string, dir.File("samples"));
    EXPECT_EQ(folder.utf8_string(), dir.File("samples"));

    // A confirmed choice gives its path.
    dir.Write("samples/new.frc", "FFLG\n");
    // This round no longer tests the first start, since data_folder already names the samples
    // folder. The file now exists and the dialog is confirmed.
    wxTEST_DIALOG(chosen = ChooseFile(kChooseRead, "Read a Force File", "frc", "Force Files", path),
                  FileDialogAnswer(wxString::FromUTF8(dir.File("samples/new.frc")), [](wxFileDialog*) {}));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, dir.File("samples/new.frc"));
    // The way back uses the absolute path taken at the start, and is done while the temporary
    // folder still exists.
    ASSERT_EQ(chdir(start), 0);
    program_folder = saved;
    data_folder.clear();
    data_folder_string.clear();
}

// Folders and files whose names are not ASCII (the system's UTF-8): the
// chooser starts in the folder, proposes the name, and gives back the path
// the system holds, for reading and for writing.
struct ChooserFolderCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    int mode;
    // UTF-8 bytes. The literals for this field are split after \xb6 because the following "be" are
    // hexadecimal digits and would be read as part of the escape.
    std::string folder;
    std::string file;
};

void PrintTo(const ChooserFolderCase& c, std::ostream* out) { *out << c.name; }

class ChooserFolders : public ::testing::TestWithParam<ChooserFolderCase> {};

TEST_P(ChooserFolders, StartInTheFolderAndGiveBackTheSystemsName)
{
    const ChooserFolderCase& c = GetParam();
    TempDir dir;
    char start[4096];
    ASSERT_TRUE(getcwd(start, sizeof start));
    const std::string folder = dir.File(c.folder);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // The file is created for the write cases too, so there the choice names a file that already
    // exists.
    const std::string path = dir.Write(c.folder + "/" + c.file, "FFLG\n");
    const std::string saved_folder = data_folder, saved_string = data_folder_string;
    // The folder exists, so the fallback to the samples does not come into play.
    data_folder = data_folder_string = folder;
    std::string chosen_path;
    wxString shown_folder, proposed;
    bool chosen = false;
    // Title and filter are the same for reading and writing; only the mode differs. The last
    // argument is the name to propose, in place of the untitled default.
    wxTEST_DIALOG(chosen = ChooseFile(c.mode, "Read a Force File", "frc", "Force Files", chosen_path, c.file),
                  FileDialogAnswer(wxString::FromUTF8(path), [&](wxFileDialog* d) {
                      shown_folder = d->GetDirectory();
                      proposed = d->GetFilename();
                  }));
    EXPECT_TRUE(chosen);
    // Compared byte for byte: "wässer.frc" has 10 characters but 11 bytes, so a conversion through
    // another encoding would show here.
    EXPECT_EQ(chosen_path, path);
    EXPECT_EQ(shown_folder, wxString::FromUTF8(folder));
    // The proposed name is checked for writing only; reading makes no promise about it here.
    if (c.mode == kChooseWrite) {
        EXPECT_EQ(proposed, wxString::FromUTF8(c.file));
    }
    EXPECT_EQ(data_folder, folder);
    ASSERT_EQ(chdir(start), 0);
    data_folder = saved_folder;
    data_folder_string = saved_string;
}

INSTANTIATE_TEST_SUITE_P(
    NamesBeyondAscii, ChooserFolders,
    ::testing::Values(
        ChooserFolderCase{"ReadUmlauts", kChooseRead, "M\xc3\xb6" "bel", "w\xc3\xa4sser.frc"},
        ChooserFolderCase{"WriteUmlauts", kChooseWrite, "M\xc3\xb6" "bel", "w\xc3\xa4sser.frc"},
        ChooserFolderCase{"ReadChinese", kChooseRead, "\xe6\x95\xb0\xe6\x8d\xae", "saved.frc"},
        ChooserFolderCase{"WriteChinese", kChooseWrite, "\xe6\x95\xb0\xe6\x8d\xae", "\xe6\x95\xb0.frc"}),
    [](const ::testing::TestParamInfo<ChooserFolderCase>& info) { return std::string(info.param.name); });
