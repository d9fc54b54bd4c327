// Imports checked against an independent reader: the same structure written
// in the made-up format and as a CIF imports to the model that gemmi reads
// from the CIF, by either symmetry source; and the mmCIF conversion of
// Cartesian coordinates gives gemmi's fractional coordinates and cell.
#include "import_fixture.h"

#include "support/gemmi_oracle.h"
#include "support/import_oracle.h"

#include <sstream>
#include <vector>

namespace {

struct Site {
    const char* label;
    const char* element;
    double x, y, z;
};

struct Structure {
    const char* name;
    double cell[6];
    const char* symbol;              // H-M symbol, as both files write it
    std::vector<const char*> operators;   // operator texts, empty: by symbol only
    std::vector<Site> sites;
};

std::string CifOf(const Structure& s)
{
    std::ostringstream out;
    out.precision(10);
    out << "data_" << s.name << "\n";
    const char* tags[] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                          "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    for (int i = 0; i < 6; ++i)
        out << tags[i] << " " << s.cell[i] << "\n";
    out << "_symmetry_space_group_name_H-M '" << s.symbol << "'\n";
    if (!s.operators.empty()) {
        out << "loop_\n_symmetry_equiv_pos_as_xyz\n";
        for (const char* op : s.operators)
            out << "'" << op << "'\n";
    }
    out << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n";
    for (const Site& site : s.sites)
        out << site.label << " " << site.element << " " << site.x << " " << site.y << " " << site.z << "\n";
    return out.str();
}

std::string MadeUpOf(const Structure& s)
{
    std::ostringstream out;
    out.precision(10);
    out << "TITLE " << s.name << "\nCELL";
    for (double v : s.cell)
        out << " " << v;
    out << "\nSPGR " << s.symbol << "\n";
    if (!s.operators.empty())
        out << "ACENTRIC 1\n";
    for (const char* op : s.operators)
        out << "SYMM " << op << "\n";
    for (const Site& site : s.sites)
        out << "ATOM " << site.label << " " << site.x << " " << site.y << " " << site.z << " " << site.element << "\n";
    return out.str();
}

const std::vector<Structure>& Structures()
{
    static const std::vector<Structure> structures = {
        {"rocksalt", {5.64, 5.64, 5.64, 90, 90, 90}, "F m -3 m", {}, {{"Na1", "Na", 0, 0, 0}, {"Cl1", "Cl", 0.5, 0.5, 0.5}}},
        {"rutile",
         {4.594, 4.594, 2.959, 90, 90, 90},
         "P 42/m n m",
         {},
         {{"Ti1", "Ti", 0, 0, 0}, {"O1", "O", 0.3049, 0.3049, 0}}},
        {"molecular",
         {7.1, 8.2, 9.3, 90, 104.5, 90},
         "P 1 21/c 1",
         {"x,y,z", "-x,1/2+y,1/2-z", "-x,-y,-z", "x,1/2-y,1/2+z"},
         {{"C1", "C", 0.1, 0.2, 0.3}, {"O1", "O", 0.25, 0.05, 0.4}, {"N1", "N", 0.4, 0.3, 0.12}}},
    };
    return structures;
}

} // namespace

TEST_F(ImportTest, StructuresImportAsGemmiReadsThemAsCif)
{
    for (const Structure& s : Structures()) {
        const GemmiStructure gemmi = ReadCifWithGemmi(dir.Write(std::string(s.name) + ".cif", CifOf(s)));
        for (int from_symbol : {1, 0}) {
            if (from_symbol == 0 && s.operators.empty())
                continue;
            const std::string what = std::string(s.name) + (from_symbol ? " by symbol" : " by operators");
            import_symmetry_from_symbol = from_symbol;
            recorder.Clear();
            recorder.SetDefaultAnswer(wxOK);   // the setting checks may offer a rotation
            ASSERT_TRUE(Import(MadeUpOf(s))) << what << recorder.All();
            ExpectModelMatchesGemmi(gemmi, what);
        }
    }
}

TEST_F(ImportTest, MmcifCartesianCoordinatesConvertAsGemmiFractionalizes)
{
    // gemmi's fractionalisation matrix of a monoclinic cell, and its
    // fractional coordinates of a few Cartesian positions.
    const double cell[6] = {10.0, 11.0, 12.0, 90, 104.5, 90};
    const std::vector<Xyz> positions = {{1.0, 2.0, 3.0}, {-4.5, 7.25, 0.5}, {9.0, -1.0, 11.0}};
    const GemmiFractions gemmi = FractionalizeWithGemmi(cell, positions);
    ASSERT_TRUE(gemmi.ok) << "python3-gemmi is needed";
    std::ostringstream text;
    text.precision(17);
    text << "MOLECULE\nSPGR P 1 21 1\nFRAC";
    for (const auto& row : gemmi.matrix)
        text << " " << row[0] << " " << row[1] << " " << row[2] << " 0";
    text << "\n";
    for (std::size_t n = 0; n < positions.size(); ++n)
        text << "ATOM C" << n + 1 << " " << positions[n][0] << " " << positions[n][1] << " " << positions[n][2] << "\n";
    recorder.Answer(wxYES);
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(Import(text.str(), 3)) << recorder.All();
    EXPECT_TRUE(recorder.Saw("This file appears to be an mmCIF file with Cartesian coordinates\nConvert back to "
                             "crystal (fractional) coordinates?"));
    ExpectConvertedAsGemmi(gemmi, cell, 1e-5);
    // A crystal in the file's group.
    EXPECT_EQ(space_group_number, 4);
}
