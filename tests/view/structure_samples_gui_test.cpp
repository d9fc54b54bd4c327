// Pictures of the shipped samples after a calculation, to look at: a
// molecule (water) and a crystal (rock salt, with its cell), in colour and in
// both black-and-white series, and the crystal's PostScript page as
// Ghostscript renders it. Look for round atoms in their colours, nearer
// atoms in front, bonds from rim to rim, displacement lines leaving the rims,
// the cell box, centred labels and the caption at the bottom left.
#include "view/structure_renderer_gui.h"

#include "calc/calculation_driver.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "output/output_hooks.h"
#include "run/result_files.h"
#include "spectra/device_drawing_gui.h"
#include "support/gui_harness.h"
#include "support/postscript_capture.h"
#include "support/recorder.h"
#include "support/test_paths.h"
#include "view/structure_model.h"
#include "view/structure_picture.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

class CalculatedSample : public ::testing::Test {
protected:
    void SetUp() override
    {
        structure_model::Clear();
        saved_folder_ = program_folder;
        saved_path_ = current_file_path;
    }
    void TearDown() override
    {
        FreeCalculationResults();
        ClearModelForLoad();
        structure_model::Clear();
        program_folder = saved_folder_;
        current_file_path = saved_path_;
    }

    // Reads and calculates a sample in a folder of its own, and selects its
    // mode of the highest frequency.
    void Calculate(const std::string& name)
    {
        const std::string path = dir_.Write(name, ReadWholeFile(SourcePath("data/samples/" + name)));
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(path)) << rec_.All();
        current_file_path = path;
        program_folder = dir_.path();
        std::string listing;
        ASSERT_TRUE(RunCalculation(listing)) << rec_.All();
        ASSERT_GT(mode_counts[0], 0);
        int highest = 0;
        for (int m = 1; m < mode_counts[0]; ++m)
            if (mode_frequencies[0][static_cast<size_t>(m)] > mode_frequencies[0][static_cast<size_t>(highest)])
                highest = m;
        LoadMode(highest + 1);
        plot_window_painted = 1;
        SetIdentity3x3(view_orientation);
        output_dots_per_inch = 96.0;
    }

    // The displacements of mode m from the modes file, secondary atoms
    // taking their primary atom's.
    static void LoadMode(int m)
    {
        ASSERT_TRUE(modes_file_open);
        const int n = primary_atom_count;
        ASSERT_EQ(std::fseek(modes_file, static_cast<long>(mode_record_positions[static_cast<size_t>(m - 1)] + 48),
                             SEEK_SET),
                  0);
        mode_vectors.assign(4 * static_cast<size_t>(genat_count), 0.0);
        ASSERT_EQ(std::fread(mode_vectors.data(), sizeof(double), 4 * static_cast<size_t>(n), modes_file),
                  4 * static_cast<size_t>(n));
        for (int s = 0; s < genat_count - n; ++s)
            for (int k = 0; k < 4; ++k)
                mode_vectors[4 * static_cast<size_t>(n + s) + k] = mode_vectors[4 * static_cast<size_t>(iprim[s] - 1) + k];
        selected_mode = m;
    }

    // The distinct colours of a picture.
    static std::set<std::uint32_t> Colours(const wxBitmap& bitmap)
    {
        const wxImage image = bitmap.ConvertToImage();
        std::set<std::uint32_t> colours;
        const unsigned char* p = image.GetData();
        for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
            colours.insert(PackRgb(p[0], p[1], p[2]));
        return colours;
    }

    // Each series of a picture: colour, fine and coarse stipples.
    void SaveSeries(const std::string& name)
    {
        const wxBitmap colour = DrawStructurePicture(640, 480);
        SaveBitmapPicture(colour, "structure_" + name + "_colour");
        const std::set<std::uint32_t> colours = Colours(colour);
        for (int t = 0; t < atom_type_count; ++t) {
            const AtomType& type = atom_types[t];
            bool used = false;
            for (int j = 0; j < genat_count; ++j)
                used = used || genat[j].type_index == t + 1;
            if (used) {
                EXPECT_TRUE(colours.count(PackRgb(type.red, type.green, type.blue))) << name << ", type " << t + 1;
            }
        }
        EXPECT_TRUE(colours.count(PackRgb(255, 0, 0))) << name << ": the displacement lines";
        output_monochrome = 1;
        for (int series : {0, 32}) {
            OutputSettings.pattern_series = series;
            SaveBitmapPicture(DrawStructurePicture(640, 480), "structure_" + name + (series ? "_coarse" : "_fine"));
        }
        output_monochrome = 0;
        OutputSettings.pattern_series = 0;
    }

    TempDir dir_;
    ReportRecorder rec_;
    std::string saved_folder_, saved_path_;
};

} // namespace

TEST_F(CalculatedSample, MoleculePictures)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("water.qnr"));
    arrow_scale = 15.0;
    SaveSeries("water");
}

TEST_F(CalculatedSample, CrystalPicturesAndItsPostScriptPage)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("rock_salt.qnr"));
    AtomPlotParams.show_unit_cell = 1;
    arrow_scale = 15.0;
    // A little off the cube's axes, so that the atoms behind show.
    const double turned[9] = {0.866, 0.25, 0.433, -0.5, 0.433, 0.75, 0.0, -0.866, 0.5};
    // p := turned * p for a point whose components lie stride apart.
    auto turn = [&turned](double* p, int stride) {
        const double x = p[0], y = p[stride], z = p[2 * stride];
        for (int i = 0; i < 3; ++i)
            p[i * stride] = turned[3 * i] * x + turned[3 * i + 1] * y + turned[3 * i + 2] * z;
    };
    for (int j = 0; j < genat_count; ++j)
        turn(genat[j].coordinates, 1);
    for (int v = 0; v < 3; ++v)
        turn(&primitive_cell_vectors[0][0] + v, 3);
    turn(atom_centroid, 1);
    // The view's orientation follows the turn (rows: where the axes went).
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            view_orientation[3 * k + i] = turned[3 * i + k];
    SaveSeries("rock_salt");

    PostScriptSettings.dots_per_inch = 300;
    PostScriptSettings.background = 1;
    const std::string png = ScreenshotFolder() + "/structure_rock_salt_postscript.png";
    std::string messages;
    EXPECT_TRUE(RenderWithGhostscript(StructurePostScriptPage(2400, 3000), png, messages)) << messages;
    EXPECT_EQ(messages, "");
}
