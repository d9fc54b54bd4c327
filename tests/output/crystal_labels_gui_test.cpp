// Crystals in black and white at the default frame of every output road
// (1-bit PNG, WMF and EMF files, the EPS file, the printed pages as
// PostScript and PDF): quartz and calcite imported from CIF text written
// here (published structures), and a rock-salt block of two by two by two
// cells, whose atoms stand behind one another in columns. No label's box
// meets another's: read from where the draw put each box (BoxedLabelPlaces)
// and, in the enhanced metafile, from the white rectangles the file
// records. Every quartz atom keeps its label; an atom of the others left
// without one stands where labels crowd, or behind another.
#include "black_and_white_structure.h"
#include "drawn_labels.h"
#include "document/data_file.h"
#include "import/import_dispatch.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "model/force_specs.h"
#include "output/graphics_output_gui.h"
#include "output/output_settings.h"
#include "output/output_state.h"
#include "salt_block.h"
#include "small_picture_sample.h"
#include "support/gui_harness.h"
#include "support/import_script.h"
#include "symmetry/crystal_system.h"
#include "symmetry/species.h"
#include "symmetry/state.h"
#include "view/structure_plot.h"
#include "view/structure_renderer_gui.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Crystal { kQuartz, kCalcite, kSaltBlock };

struct Case {
    StructureRoadCase road;
    Crystal crystal;
    const char* crystal_name;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.road.name << "_" << c.crystal_name; }

const StructureRoadCase kRoads[] = {
    {"png", StructureRoad::kRaster, 3, ".png"},
    {"wmf", StructureRoad::kMetafile, 1, ".wmf"},
    {"emf", StructureRoad::kMetafile, 2, ".emf"},
    {"eps", StructureRoad::kEps, 0, ".eps"},
    {"printed_postscript", StructureRoad::kPrint, 0, ".ps"},
    {"printed_pdf", StructureRoad::kPrint, 1, ".pdf"},
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const StructureRoadCase& r : kRoads)
        for (const auto& c : {std::pair<Crystal, const char*>{Crystal::kQuartz, "quartz"},
                              std::pair<Crystal, const char*>{Crystal::kCalcite, "calcite"},
                              std::pair<Crystal, const char*>{Crystal::kSaltBlock, "salt_block"}})
            cases.push_back({r, c.first, c.second});
    return cases;
}

// Alpha quartz (P3221) and calcite (R-3c in hexagonal axes) as published,
// cells and sites rounded.
const char kQuartz[] = "data_quartz\n_cell_length_a 4.9134\n_cell_length_b 4.9134\n_cell_length_c 5.4052\n"
                       "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
                       "_symmetry_space_group_name_H-M 'P 32 2 1'\n_symmetry_Int_Tables_number 154\n"
                       "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                       "_atom_site_fract_z\nSi1 Si 0.4697 0 0\nO1 O 0.4135 0.2669 0.1191\n";
const char kCalcite[] = "data_calcite\n_cell_length_a 4.988\n_cell_length_b 4.988\n_cell_length_c 17.061\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n"
                        "_symmetry_space_group_name_H-M 'R -3 c:H'\n_symmetry_Int_Tables_number 167\n"
                        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                        "_atom_site_fract_z\nCa1 Ca 0 0 0\nC1 C 0 0 0.25\nO1 O 0.2578 0 0.25\n";

// A bond specification between two atom types (atomic numbers) up to a
// distance.
struct BondKind {
    int type1, type2;
    double d_max;
};

void AddBondKinds(const std::vector<BondKind>& kinds)
{
    for (const BondKind& k : kinds) {
        ASSERT_TRUE(GrowArray(bond_specs, bond_specs.count + 1));
        BondSpec& b = bond_specs[bond_specs.count++];
        b = BondSpec{};
        ASSERT_TRUE(GrowArray(b.pairs, 1));
        b.pairs[b.pairs.count++] = {k.type1, k.type2};
        b.force = 1.0;
        b.polarizability = 1.0;
        b.d_min = 0.5;
        b.d_max = k.d_max;
    }
}

class CrystalLabels : public SmallPictureSample, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        SmallPictureSample::SetUp();
        saved_.Keep(import_symmetry_from_symbol, import_types_from_label, import_as_molecule);
    }

    // A CIF file imported as the Import command reads it, saved as a data
    // file, given its bonds and calculated.
    void CalculateImported(const std::string& name, const std::string& cif, const std::vector<BondKind>& bonds)
    {
        ClearModelForLoad();
        FreeForceConstantSpecs();
        ResetSymmetryState();
        program_folder = ProgramDir();
        InitImportTablesAndConstants();
        ASSERT_TRUE(LoadElementTable());
        import_symmetry_from_symbol = 1;
        import_types_from_label = 0;
        import_as_molecule = 0;
        {
            ImportScript script;
            script.File(dir_.Write(name + ".cif", cif));
            ASSERT_TRUE(ImportStructureFile(3)) << rec_.All();
        }
        SetPointGroupSymbols();
        DetermineCrystalSystem();
        SetupSpeciesList();
        TrimSymmetryTexts();
        // The save drops the element types no atom uses; the run offers a
        // turn of a trigonal setting, declined.
        const std::string path = dir_.File(name + ".qnr");
        rec_.Answer(wxOK);
        ASSERT_TRUE(WriteDataFile(path)) << rec_.All();
        EXPECT_TRUE(rec_.Saw("Not all atom types in the list are used")) << rec_.All();
        rec_.Clear();
        rec_.Answer(wxNO);
        ASSERT_NO_FATAL_FAILURE(CalculateFile(path, [&bonds] { AddBondKinds(bonds); }));
        EXPECT_EQ(rec_.Shown(), (std::vector<std::string>{"[] Structures in this space group should be rotated 30 "
                                                          "degrees on z for proper symmetry analysis - do you want "
                                                          "to set this rotation?"}));
        rec_.Clear();
    }

    void CalculateCrystal()
    {
        switch (GetParam().crystal) {
        case Crystal::kQuartz:
            CalculateImported("quartz", kQuartz, {{14, 8, 1.8}});
            break;
        case Crystal::kCalcite:
            CalculateImported("calcite", kCalcite, {{6, 8, 1.4}, {20, 8, 2.5}});
            break;
        case Crystal::kSaltBlock:
            Calculate("rock_salt.qnr", [] { SaltBlock(2); });
            break;
        }
    }

    // The structure in black and white through the road at its default
    // frame; the file's path.
    std::string Write()
    {
        const StructureRoadCase& road = GetParam().road;
        const std::string path = dir_.File(std::string(GetParam().crystal_name) + road.extension);
        WriteBlackAndWhiteStructure(rec_, road, path);
        if (road.road == StructureRoad::kRaster) {
            const wxImage image = PillowDecoded(path);
            if (image.IsOk())
                SaveBitmapPicture(wxBitmap(image), std::string("crystal_labels_") + GetParam().crystal_name);
        }
        return path;
    }
};

// A box of a label, in whatever units its reader gives.
struct Box {
    double left, top, right, bottom;
};
bool Overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The white rectangles an enhanced metafile records that are smaller than
// half the picture: the label boxes (the background fills the picture).
std::vector<Box> WhiteBoxesOfEnhancedMetafile(const std::string& bytes, int picture_width)
{
    const auto at = [&](std::size_t k) {
        std::uint32_t v = 0;
        for (int b = 3; b >= 0; --b)
            v = v << 8 | static_cast<unsigned char>(bytes.at(k + static_cast<std::size_t>(b)));
        return v;
    };
    const auto value = [&](std::size_t k) { return static_cast<double>(static_cast<std::int32_t>(at(k))); };
    std::vector<Box> boxes;
    // The brushes by their object handle (a handle is free again once its
    // object is deleted); the stock white brush.
    std::map<std::uint32_t, std::uint32_t> brushes = {{0x80000000u, 0xFFFFFFu}};
    std::uint32_t brush = 0;
    for (std::size_t k = 0; k + 8 <= bytes.size();) {
        const std::uint32_t type = at(k), size = at(k + 4);
        if (size < 8 || k + size > bytes.size())
            break;
        if (type == 39) {   // EMR_CREATEBRUSHINDIRECT: handle, style, colour
            brushes[at(k + 8)] = at(k + 16);
        } else if (type == 38 || type == 40) {   // EMR_CREATEPEN, EMR_DELETEOBJECT
            brushes.erase(at(k + 8));
        } else if (type == 37) {   // EMR_SELECTOBJECT
            const auto found = brushes.find(at(k + 8));
            if (found != brushes.end())
                brush = found->second;
        } else if (type == 43) {   // EMR_RECTANGLE: the box, inclusive-exclusive
            const Box b{value(k + 8), value(k + 12), value(k + 16), value(k + 20)};
            if ((brush & 0xFFFFFF) == 0xFFFFFF && b.right - b.left < picture_width / 2.0)
                boxes.push_back(b);
        }
        k += size;
    }
    return boxes;
}

TEST_P(CrystalLabels, NoLabelBoxMeetsAnotherAtTheDefaultFrame)
{
    ASSERT_NO_FATAL_FAILURE(CalculateCrystal());
    const std::string path = Write();
    EXPECT_EQ(rec_.All(), "");
    const auto& places = BoxedLabelPlaces();
    ASSERT_FALSE(places.empty());
    const int atoms = PlottedAtomCount();
    std::vector<std::pair<int, Box>> boxes;
    for (const auto& place : places) {
        const BoxedLabelPlace& p = place.second;
        EXPECT_GT(p.half_width, 0.0);
        EXPECT_GT(p.half_height, 0.0);
        boxes.push_back({place.first, {p.y - p.half_width, p.z - p.half_height, p.y + p.half_width,
                                       p.z + p.half_height}});
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t k = i + 1; k < boxes.size(); ++k)
            EXPECT_FALSE(Overlap(boxes[i].second, boxes[k].second))
                << AtomLabelText(boxes[i].first) << " (atom " << boxes[i].first << ") and "
                << AtomLabelText(boxes[k].first) << " (atom " << boxes[k].first << ")";
    if (GetParam().crystal == Crystal::kQuartz) {
        EXPECT_EQ(static_cast<int>(places.size()), atoms) << "every quartz atom keeps its label";
    } else {
        // Most atoms that can be seen keep their labels; one left out
        // stands where others crowd. An atom behind another has none.
        int seen = 0;
        for (const ViewDisc& v : ViewDiscs()) {
            seen += v.shown > 0.5;
            if (v.shown == 0.0) {
                EXPECT_EQ(places.count(v.atom), 0u) << AtomLabelText(v.atom) << " (atom " << v.atom << ") is hidden";
            }
        }
        EXPECT_GE(static_cast<int>(places.size()), seen / 3) << seen << " atoms seen";
    }
    if (GetParam().road.road == StructureRoad::kMetafile && GetParam().road.type == 2) {
        const std::vector<Box> drawn = WhiteBoxesOfEnhancedMetafile(
            ReadWholeFile(path), static_cast<int>(MetafileSettings.frame_across * MetafileSettings.dots_per_inch));
        EXPECT_EQ(drawn.size(), places.size());
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t k = i + 1; k < drawn.size(); ++k)
                EXPECT_FALSE(Overlap(drawn[i], drawn[k]))
                    << "boxes " << i << " and " << k << " of the file: (" << drawn[i].left << ", " << drawn[i].top
                    << ") and (" << drawn[k].left << ", " << drawn[k].top << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultFrames, CrystalLabels, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.road.name) + "_" + info.param.crystal_name;
                         });

} // namespace
