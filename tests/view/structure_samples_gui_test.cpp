// Pictures of the shipped samples after a calculation, to look at: a
// molecule (water) and a crystal (rock salt, with its cell), in colour and in
// both black-and-white series, and the crystal's PostScript page as
// Ghostscript renders it. Look for round atoms in their colours, nearer
// atoms in front, bonds from rim to rim, displacement lines leaving the rims,
// the cell box, centred labels and the caption at the bottom left.
#include "view/structure_renderer_gui.h"

#include "output/graphics_output_gui.h"
#include "output/output_hooks.h"
#include "output/output_settings.h"
#include "support/ghostscript.h"
#include "support/image_oracle.h"
#include "support/modal_script.h"
#include "spectra/device_drawing_gui.h"
#include "support/gui_harness.h"
#include "support/postscript_capture.h"
#include "view/calculated_sample.h"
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

class SamplePictures : public CalculatedSample {
protected:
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
};

} // namespace

TEST_F(SamplePictures, MoleculePictures)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("water.qnr"));
    arrow_scale = 15.0;
    SaveSeries("water");
}

TEST_F(SamplePictures, CrystalPicturesAndItsPostScriptPage)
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

// The output commands on a calculated sample: a PNG raster file and an EPS
// file with its preview, each read by an independent reader.
TEST_F(SamplePictures, OutputCommandsWriteTheCalculatedStructure)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("water.qnr"));
    ASSERT_FALSE(picture_stand_in);
    graph_kind = 0;
    const RasterOutputSettings saved_raster = RasterSettings;
    const PostScriptOutputSettings saved_postscript = PostScriptSettings;

    const std::string png = dir_.File("water.png");
    {
        ModalScript script(&rec_);
        script.On("Raster (Bitmap) File - Atoms Window", [](wxDialog& d) {
            SelectRadioItem(&d, Craster::ID_FILE_TYPE, 3);
            SelectRadioItem(&d, Craster::ID_PIXEL_SIZE, 3);
            SelectRadioItem(&d, Craster::ID_UNITS, 1);
            SetFieldText(&d, Craster::ID_ACROSS, "3");
            SetFieldText(&d, Craster::ID_DOWN, "2");
            SetFieldText(&d, Craster::ID_DOTS_PER_UNIT, "100");
            ClickButton(&d, wxID_OK);
        });
        script.Answer("Write a raster file", wxID_OK, GivePath(png));
        Craster dialog;
        EXPECT_TRUE(dialog.Run(0, nullptr, "Atoms Window"));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_NE(PillowInfo(png).find("PNG RGB (300, 200)"), std::string::npos) << PillowInfo(png);
    RgbPixels image;
    std::string messages;
    ASSERT_TRUE(DecodeImage("pillow", png, image, messages)) << messages;
    int marked = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            marked += p[0] < 200 || p[1] < 200 || p[2] < 200;
        }
    EXPECT_GT(marked, 100) << "the atoms are drawn";

    PostScriptSettings.dots_per_inch = 150;
    PostScriptSettings.frame_across = 3;
    PostScriptSettings.frame_down = 2;
    PostScriptSettings.destination = 1;
    PostScriptSettings.preview = 1;
    const std::string eps = dir_.File("water.eps");
    {
        ModalScript script(&rec_);
        script.On("Direct PostScript Output - Atoms Window", Press(wxID_OK));
        script.Answer("Write an EPS File", wxID_OK, GivePath(eps));
        Cpostsc dialog;
        EXPECT_TRUE(dialog.Run(3, 0, nullptr, "Atoms Window"));
        EXPECT_TRUE(script.Done());
    }
    const std::string bytes = ReadWholeFile(eps);
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xC5);   // the binary EPS header
    double box[4];
    EXPECT_TRUE(MarkedBox(eps, box, messages)) << messages;
    EXPECT_GT(box[2] - box[0], 10.0);
    EXPECT_GT(box[3] - box[1], 10.0);
    RasterSettings = saved_raster;
    PostScriptSettings = saved_postscript;
}

// The Metafile command on a calculated sample: a placeable metafile of the
// structure that libwmf reads, with a disc for each atom.
TEST_F(SamplePictures, MetafileCommandWritesTheCalculatedStructure)
{
    ASSERT_NO_FATAL_FAILURE(Calculate("water.qnr"));
    ASSERT_FALSE(picture_stand_in);
    const MetafileOutputSettings saved = MetafileSettings;
    MetafileSettings.frame_across = 3.0;
    MetafileSettings.frame_down = 2.0;
    MetafileSettings.type = 1;
    MetafileSettings.to_clipboard = 0;
    const std::string wmf = dir_.File("water.wmf");
    {
        ModalScript script(&rec_);
        script.On("Windows Metafile - Atoms Window", Press(wxID_OK));
        script.Answer("Write a Windows Metafile", wxID_OK, GivePath(wmf));
        Cmetafile dialog;
        EXPECT_TRUE(dialog.Run(0, nullptr, "Atoms Window"));
        EXPECT_TRUE(script.Done());
    }
    const std::string svg = dir_.File("water.svg");
    const ToolRun run = RunTool("wmf2svg -o " + Quoted(svg) + " " + Quoted(wmf), wmf + ".log");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string text = ReadWholeFile(svg);
    std::size_t discs = 0;
    for (std::size_t at = text.find("<ellipse"); at != std::string::npos; at = text.find("<ellipse", at + 1))
        ++discs;
    EXPECT_GE(discs, 3u) << "an oxygen and two hydrogens";
    MetafileSettings = saved;
}
