// The file chooser's filters and the folder it starts in.
#include "base/app_globals.h"
#include "base/file_chooser.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

TEST(FileChooser, FiltersAndTheSamplesFallback)
{
    EXPECT_EQ(ChooserWildcard(kChooseWrite, "bmp", "Windows bitmap files"),
              "Windows bitmap files (*.bmp)|*.bmp;*.BMP");
    EXPECT_EQ(ChooserWildcard(kChooseRead, "frc", "Force Files"),
              "Force Files (*.frc)|*.frc;*.FRC|All files (*.*)|*");
    // Several extensions of one kind of file.
    EXPECT_EQ(ChooserWildcard(kChooseRead, "fch;fchk", "GAUSSIAN .FCHK files"),
              "GAUSSIAN .FCHK files (*.fch;*.fchk)|*.fch;*.FCH;*.fchk;*.FCHK|All files (*.*)|*");

    TempDir dir;
    char start[4096];
    ASSERT_TRUE(getcwd(start, sizeof start));
    std::string saved_program = program_folder;
    program_folder = dir.path();
    ASSERT_EQ(mkdir(dir.File("samples").c_str(), 0755), 0);

    // A missing remembered folder (or none) falls back to the samples.
    for (const std::string& remembered : {std::string(), dir.File("gone")}) {
        data_folder = remembered;
        data_folder_string = remembered;
        EnterDataFolder();
        EXPECT_EQ(data_folder, dir.File("samples"));
        EXPECT_EQ(data_folder_string, dir.File("samples"));
    }
    // One that exists is used unchanged.
    ASSERT_EQ(mkdir(dir.File("mine").c_str(), 0755), 0);
    data_folder = dir.File("mine");
    data_folder_string = "other";
    EnterDataFolder();
    EXPECT_EQ(data_folder, dir.File("mine"));
    EXPECT_EQ(data_folder_string, "other");
    char now[4096];
    ASSERT_TRUE(getcwd(now, sizeof now));
    EXPECT_EQ(std::string(now), dir.File("mine"));

    ASSERT_EQ(chdir(start), 0);
    program_folder = saved_program;
    data_folder.clear();
    data_folder_string.clear();
}
