// The CIF reader: numbers with standard uncertainties, loops (unknown
// columns, rows over lines, quoted values, text fields), the data blocks and
// the choice among them, the shapes of real files (text fields, values on
// the next line, empty loops, the current space-group names), macromolecular
// files with Cartesian coordinates, the CSD and disorder rules, and known
// structures written by gemmi imported to gemmi's reading of them.
#include "import_fixture.h"

#include "base/utilities.h"
#include "import/cif_reader.h"
#include "support/gemmi_oracle.h"
#include "support/import_oracle.h"
#include "symmetry/operators.h"
#include "run/generated_atoms.h"

#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// The options dialog answered OK with "Import as" at "Molecule".
class MoleculeScript : public ImportScript {
public:
    bool AskImportOptions() override
    {
        import_as_molecule = 1;
        return ImportScript::AskImportOptions();
    }
};

class CifTest : public ImportTest {
protected:
    // Imports text as a CIF file; data_set answers the data-set chooser.
    bool ImportCif(const std::string& text, int data_set = 0) { return ImportText(3, "import.cif", text, data_set); }
};

const char kCell[] = "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                     "_cell_angle_beta 90\n_cell_angle_gamma 90\n";
const char kSiteLoop[] = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";

using Texts = std::vector<std::string>;

// The text of a literal whole, the NULs in it too.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

} // namespace

TEST(CifNumbers, UncertaintiesAreDroppedAndTextReadsAsZero)
{
    struct Case {
        const char* text;
        double number;
        int integer;
    } cases[] = {
        {"10.234(5)", 10.234, 10}, {"-0.25", -0.25, 0}, {"+3", 3, 3},         {"1.5e2", 150, 1},
        {"12(3)", 12, 12},         {"?", 0, 0},         {".", 0, 0},          {"abc", 0, 0},
        {"", 0, 0},                {"nan", 0, 0},       {"1e999", 0, 1},      {"99999999999", 99999999999.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CifNumber(c.text), c.number) << c.text;
        EXPECT_EQ(CifInteger(c.text), c.integer) << c.text;
    }
}

// The strict reading of a number value: a number with or without its
// standard uncertainty is read; any other text is told with the field.
TEST(CifNumbers, AStrictReadingTakesUncertaintiesAndToldTheRest)
{
    const struct {
        const char* text;
        double number;
    } numbers[] = {{"10.234(5)", 10.234}, {"12(3)", 12}, {"-0.25", -0.25}, {"+3", 3}, {"1.5e2", 150}, {".5", 0.5}};
    for (const auto& c : numbers) {
        double value = -1;
        EXPECT_EQ(CifNumberProblem(c.text, "x", value), "") << c.text;
        EXPECT_DOUBLE_EQ(value, c.number) << c.text;
    }
    for (const char* text : {"abc", "nan", "inf", "1e", "-", "0x10", "1,5", "1.2.3", "1.2(3", "1.2(a)", "1.2(3)4",
                             "(3)", "1.2()", "?", "."}) {
        double value = -1;
        EXPECT_EQ(CifNumberProblem(text, "_atom_site_fract_x", value),
                  "_atom_site_fract_x \"" + std::string(text) + "\" is not a number")
            << text;
        EXPECT_EQ(value, -1) << text;
    }
    int integer = -1;
    EXPECT_EQ(CifIntegerProblem("14(1)", "n", integer), "");
    EXPECT_EQ(integer, 14);
    EXPECT_EQ(CifIntegerProblem("1.5", "n", integer), "n \"1.5\" is not a whole number");
    EXPECT_EQ(integer, 14);
}

TEST_F(CifTest, LoopsAndValues)
{
    struct Case {
        const char* name;
        std::string text;
        std::function<void()> check;
    } cases[] = {
        {"a standard uncertainty is dropped", "data_x\n_cell_length_a 10.234(5)\n_cell_length_b 6\n_cell_length_c 7\n",
         [] { EXPECT_DOUBLE_EQ(cell_a, 10.234); }},
        {"a fifth tag not in the table is read and ignored",
         std::string("data_x\n") + kCell + kSiteLoop + "_atom_site_calc_flag\nC1 0.1 0.2 0.3 d\nO1 0.4 0.5 0.6 d\n",
         [&] {
             ASSERT_EQ(Labels(), (Texts{"C1", "O1"}));
             EXPECT_DOUBLE_EQ(input_atoms[1].x, 0.4);
             EXPECT_DOUBLE_EQ(input_atoms[1].z, 0.6);
         }},
        {"a row over two lines is one row", std::string("data_x\n") + kCell + kSiteLoop + "C1 0.1\n  0.2 0.3\nO1 0.4 0.5 0.6\n",
         [&] {
             ASSERT_EQ(Labels(), (Texts{"C1", "O1"}));
             EXPECT_DOUBLE_EQ(input_atoms[0].y, 0.2);
             EXPECT_DOUBLE_EQ(input_atoms[0].z, 0.3);
         }},
        {"two rows on one line are two rows", std::string("data_x\n") + kCell + kSiteLoop + "C1 0.1 0.2 0.3 O1 0.4 0.5 0.6\n",
         [&] {
             ASSERT_EQ(Labels(), (Texts{"C1", "O1"}));
             EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.5);
         }},
        {"a quoted operator followed by another column keeps both",
         std::string("data_x\n") + kCell +
             "loop_\n_symmetry_equiv_pos_as_xyz\n_symmetry_equiv_pos_site_id\n'x, y, z' 1\n'-x, y+1/2, -z' 2\n" +
             kSiteLoop + "C1 0.1 0.2 0.3\n",
         [&] {
             EXPECT_EQ(Operators(), (Texts{"x,y,z", "-x,y+1/2,-z"}));
             EXPECT_EQ(space_group_number, 4);
         }},
        {"lengths in nm and pm convert",
         "data_x\n_cell_length_a_nm 0.5\n_cell_length_b_pm 600\n_cell_length_c 7\n_cell_angle_alpha 90\n"
         "_cell_angle_beta 90\n_cell_angle_gamma 90\n",
         [] {
             EXPECT_DOUBLE_EQ(cell_a, 5.0);
             EXPECT_DOUBLE_EQ(cell_b, 6.0);
         }},
        {"quoted values, primes in names and comments",
         std::string("data_x\n") + kCell +
             "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
             "_atom_site_fract_z\n\"O5'\" O 0.1 0.2 0.3 # a comment\n'C 1' C 0.4 0.5 0.6\n",
         [&] {
             ASSERT_EQ(Labels(), (Texts{"O5'", "C1"}));
             EXPECT_DOUBLE_EQ(input_atoms[1].z, 0.6);
         }},
        {"a tag matched whole, not by its beginning",
         std::string("data_x\n") + kCell + "_cell_length_a_esd ?\n_cell_angle_beta_esd 3\n",
         [] {
             EXPECT_DOUBLE_EQ(cell_a, 5.0);
             EXPECT_NEAR(cell_beta, M_PI / 2, 1e-9);
         }},
    };
    import_symmetry_from_symbol = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportCif(c.text)) << recorder.All();
        c.check();
    }
}

TEST_F(CifTest, TheChosenBlockIsImported)
{
    const std::string atoms_a = kSiteLoop + std::string("A1 0.1 0.1 0.1\n");
    const std::string atoms_b = kSiteLoop + std::string("B1 0.2 0.2 0.2\nB2 0.3 0.3 0.3\n");
    struct Case {
        const char* name;
        std::string text;
        int choice;
        Texts offered;
        Texts atoms;
    } cases[] = {
        {"data_a and data_b", "data_a\n" + std::string(kCell) + atoms_a + "data_b\n" + kCell + atoms_b, 2,
         {"a", "b"}, {"B1", "B2"}},
        {"a name that begins another", "data_phase10\n" + std::string(kCell) + atoms_a + "data_phase1\n" + kCell + atoms_b,
         2, {"phase10", "phase1"}, {"B1", "B2"}},
        {"two blocks named alike", " data_global\n" + std::string(kCell) + atoms_a + "data_global\n" + kCell + atoms_b,
         2, {"global", "global"}, {"B1", "B2"}},
        {"the first of two blocks named alike", "data_global\n" + std::string(kCell) + atoms_a + "DATA_global\n" + kCell + atoms_b,
         1, {"global", "global"}, {"A1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        script.asked.clear();
        ASSERT_TRUE(ImportCif(c.text, c.choice)) << recorder.All();
        EXPECT_EQ(script.asked, (Texts{"options", "file", "data set"}));
        ASSERT_EQ(import_data_set_count, static_cast<int>(c.offered.size()));
        for (std::size_t i = 0; i < c.offered.size(); ++i)
            EXPECT_EQ(GetDataSetName(static_cast<int>(i) + 1), c.offered[i]);
        EXPECT_EQ(Labels(), c.atoms);
        EXPECT_EQ(model_title, c.offered[static_cast<std::size_t>(c.choice - 1)]);
    }
}

TEST_F(CifTest, CancelInTheBlockChoiceOrNoBlockImportsNothing)
{
    const std::string text = "data_a\n" + std::string(kCell) + kSiteLoop + "A1 0 0 0\ndata_b\n";
    EXPECT_FALSE(ImportCif(text));   // the chooser is cancelled
    EXPECT_EQ(script.asked, (Texts{"options", "file", "data set"}));
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();

    EXPECT_FALSE(ImportCif(std::string(kCell) + kSiteLoop + "A1 0 0 0\n"));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].text, "No data_ line found in " + dir.File("import.cif"));
    EXPECT_EQ(recorder.entries[0].caption, "Error");
}

TEST_F(CifTest, TextFieldsAreValuesAndNothingElse)
{
    // A text field holding a block start, a loop and a cell tag changes
    // nothing; as a loop value it is one column; after a tag it is that
    // tag's value.
    const std::string text = "data_only\n" + std::string(kCell) +
                             "_publ_section_title\n;\ndata_x\nloop_\n_cell_length_a 99\n;\n" + kSiteLoop +
                             "C1 0.1 0.2 0.3\n" +
                             "loop_\n_atom_site_label\n_atom_site_note\n_atom_site_fract_x\n_atom_site_fract_y\n"
                             "_atom_site_fract_z\nN1\n;\nloop_ _atom_site_label\n;\n0.4 0.5 0.6\n"
                             "_symmetry_space_group_name_H-M\n;\nP 1 21 1\n;\n";
    import_symmetry_from_symbol = 1;
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportCif(text)) << recorder.All();
    EXPECT_TRUE(script.asked == (Texts{"options", "file"}));   // one block: no choice
    EXPECT_DOUBLE_EQ(cell_a, 5.0);
    ASSERT_EQ(Labels(), (Texts{"C1", "N1"}));
    EXPECT_DOUBLE_EQ(input_atoms[1].x, 0.4);
    EXPECT_EQ(space_group_number, 4);
}

TEST_F(CifTest, ShapesOfRealFiles)
{
    // An empty loop ended by a tag with its value, values on the line after
    // their tags, a blank before "data_", comments after values, CR LF.
    const std::string fullprof =
        "# written by a refinement program\r\n data_global\r\n_audit_creation_method  \"Program\"\r\n"
        "_publ_contact_author_address    # comment only\r\n; ?\r\n;\r\n"
        "data_phase\r\nloop_\r\n    _atom_type_symbol\r\n    _atom_type_scat_source\r\n \r\n"
        "_symmetry_cell_setting                Hexagonal\r\n_symmetry_space_group_name_H-M\r\n'P 63/m'\r\n"
        "_symmetry_space_group_name_Hall      '-P 6c'\r\n"
        "_cell_length_a                       7.60537(15)\r\n_cell_length_b\r\n 7.60537(15)\r\n"
        "_cell_length_c                       2.90707(10)  # measured\r\n_cell_angle_alpha 90\r\n"
        "_cell_angle_beta 90\r\n_cell_angle_gamma 120.000\r\n"
        "loop_\r\n    _atom_site_label\r\n    _atom_site_fract_x\r\n    _atom_site_fract_y\r\n"
        "    _atom_site_fract_z\r\n    _atom_site_type_symbol\r\n"
        " Si  0.1752(9)  0.7698(11)  0.25000 Si\r\n N1  0.3313(8)  0.0312(5)  0.25000 N\r\n";
    import_symmetry_from_symbol = 1;
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportCif(fullprof, 2)) << recorder.All();
    EXPECT_EQ(space_group_number, 176) << recorder.All();
    EXPECT_DOUBLE_EQ(cell_b, 7.60537);
    EXPECT_DOUBLE_EQ(cell_c, 2.90707);
    EXPECT_EQ(Labels(), (Texts{"Si", "N1"}));
    EXPECT_EQ(input_atoms[0].type, 14);
    EXPECT_DOUBLE_EQ(input_atoms[1].y, 0.0312);

    // Only the current space-group names and a text field before them; by
    // the symbol, the group comes from "_space_group_name_H-M_alt".
    const std::string shelx = "data_Cu4I4\n_shelx_res_file\n;\nTITL data_x in P-421c\nCELL 0.71 5 5 5 90 90 90\n;\n" +
                              std::string("_space_group_crystal_system 'tetragonal'\n_space_group_IT_number 114\n") +
                              "_space_group_name_H-M_alt 'P -4 21 c'\n_space_group_name_Hall 'P -4 2n'\n"
                              "loop_\n  _space_group_symop_operation_xyz\n 'x, y, z'\n '-x, -y, z'\n 'y, -x, -z'\n"
                              " '-y, x, -z'\n '-x+1/2, y+1/2, -z+1/2'\n 'x+1/2, -y+1/2, -z+1/2'\n"
                              " '-y+1/2, -x+1/2, z+1/2'\n 'y+1/2, x+1/2, z+1/2'\n"
                              "_cell_length_a 12.0\n_cell_length_b 12.0\n_cell_length_c 8.0\n_cell_angle_alpha 90\n"
                              "_cell_angle_beta 90\n_cell_angle_gamma 90\n" +
                              kSiteLoop + "Cu1 0.1 0.2 0.3\n";
    for (int from_symbol : {1, 0}) {
        recorder.Clear();
        import_symmetry_from_symbol = from_symbol;
        ASSERT_TRUE(ImportCif(shelx)) << recorder.All();
        EXPECT_EQ(space_group_number, 114) << from_symbol << recorder.All();
        EXPECT_EQ(jsymop, from_symbol ? 1 : 4) << from_symbol;
        EXPECT_EQ(model_title, "Cu4I4");
    }
}

TEST_F(CifTest, OperatorsDefineTheGroupWhenNoSymbolNamesIt)
{
    const std::string text = "data_x\n" + std::string(kCell) +
                             "loop_\n_space_group_symop_operation_xyz\nx,y,z\n-x,-y,-z\n-x,1/2+y,1/2-z\nx,1/2-y,1/2+z\n" +
                             kSiteLoop + "C1 0.1 0.2 0.3\n";
    import_symmetry_from_symbol = 1;
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportCif(text)) << recorder.All();
    EXPECT_FALSE(recorder.Saw("default P-1"));
    EXPECT_EQ(space_group_number, 14);
    EXPECT_EQ(jsymop, 4);
}

TEST_F(CifTest, ManyBlocksWideLoopsAndLongValues)
{
    // 101 blocks: the first 100 are offered, with the builder's warning,
    // and the hundredth is the hundredth.
    std::string text;
    for (int b = 1; b <= 101; ++b)
        text += "data_block" + std::to_string(b) + "\n" + kCell + kSiteLoop + "X" + std::to_string(b) + " 0 0 0\n";
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportCif(text, 100)) << recorder.All();
    EXPECT_EQ(recorder.Count("More than 100 data sets: remainder ignored"), 1);
    EXPECT_EQ(import_data_set_count, 100);
    EXPECT_EQ(Labels(), (Texts{"X100"}));

    // A loop of 60 columns with the atom's columns at the end, and values
    // longer than any line the reader once held.
    std::ostringstream wide;
    wide << "data_wide\n" << kCell << "loop_\n";
    for (int c = 0; c < 56; ++c)
        wide << "_atom_site_extra_" << c << "\n";
    wide << "_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    for (int row = 0; row < 2; ++row) {
        for (int c = 0; c < 56; ++c)
            wide << "'" << std::string(200, 'v') << "' ";
        wide << "W" << row + 1 << " 0." << row + 1 << " 0.25 0.75\n";
    }
    recorder.Clear();
    ASSERT_TRUE(ImportCif(wide.str())) << recorder.All();
    ASSERT_EQ(Labels(), (Texts{"W1", "W2"}));
    EXPECT_DOUBLE_EQ(input_atoms[1].x, 0.2);
    EXPECT_DOUBLE_EQ(input_atoms[1].z, 0.75);
}

TEST_F(CifTest, MacromolecularAtomSitesMakeAMolecule)
{
    const std::string text = "data_1ABC\n_cell.length_a 10.0\n_cell.length_a_esd ?\n_cell.length_b 11.0\n"
                             "_cell.length_c 12.0\n_symmetry.space_group_name_H-M 'P 1 21 1'\n"
                             "_symmetry.space_group_name_Hall ?\n"
                             "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
                             "_atom_site.label_atom_id\n_atom_site.label_comp_id\n_atom_site.Cartn_x\n"
                             "_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
                             "ATOM 1 N N GLY 1.0 2.0 3.0\nATOM 2 C CA GLY 1.5 2.5 3.5\n"
                             "ATOM 3 C C GLY 2.0 2.0 3.0\nHETATM 4 O \"O5'\" HOH 5.0 6.0 7.0\n"
                             "ATOM 5 SE SE MSE -1.0 -2.0 -3.0\n";
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportCif(text)) << recorder.All();
    EXPECT_TRUE(recorder.entries.empty()) << recorder.All();   // no matrix: no question
    EXPECT_EQ(Labels(), (Texts{"N", "CA", "C", "O5'", "SE"}));
    EXPECT_EQ(input_atoms[1].type, 6);
    EXPECT_EQ(input_atoms[4].type, 34);
    EXPECT_DOUBLE_EQ(input_atoms[3].z, 7.0);
    EXPECT_EQ(jsymop, 5);   // a molecule
    EXPECT_EQ(no_translation_a + no_translation_b + no_translation_c, 3);

    // Cartesian columns without residue columns: the options decide.
    const std::string plain = "data_c\nloop_\n_atom_site.label_atom_id\n_atom_site.type_symbol\n_atom_site.Cartn_x\n"
                              "_atom_site.Cartn_y\n_atom_site.Cartn_z\nC1 C 0 0 0\nO1 O 1.2 0 0\n";
    recorder.Clear();
    ASSERT_TRUE(ImportCif(plain)) << recorder.All();
    EXPECT_EQ(input_atom_count, 2);
    EXPECT_NE(jsymop, 5);   // kept a crystal, as the options said
    EXPECT_DOUBLE_EQ(cell_a, 1.0);
}

TEST_F(CifTest, MacromolecularCoordinatesConvertAsGemmiFractionalizes)
{
    const double cell[6] = {29.46, 10.51, 29.71, 90, 111.98, 90};
    const std::vector<Xyz> positions = {{1.0, 2.0, 3.0}, {-4.5, 7.25, 0.5}, {19.0, -1.0, 11.0}};
    const GemmiFractions gemmi = FractionalizeWithGemmi(cell, positions);
    ASSERT_TRUE(gemmi.ok) << "python3-gemmi is needed";
    std::ostringstream cif;
    cif.precision(17);
    cif << "data_5ABC\n_cell.length_a 29.46\n_cell.length_b 10.51\n_cell.length_c 29.71\n_cell.angle_alpha 90\n"
           "_cell.angle_beta 111.98\n_cell.angle_gamma 90\n_symmetry.space_group_name_H-M 'P 1 21 1'\n";
    for (int i = 0; i < 9; ++i)
        cif << "_atom_sites.fract_transf_matrix[" << i / 3 + 1 << "][" << i % 3 + 1 << "] " << gemmi.matrix[i / 3][i % 3]
            << "\n";
    for (int i = 1; i <= 3; ++i)
        cif << "_atom_sites.fract_transf_vector[" << i << "] 0.00000\n";
    cif << "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
           "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n";
    for (std::size_t n = 0; n < positions.size(); ++n)
        cif << "ATOM " << n + 1 << " C C" << n + 1 << " " << positions[n][0] << " " << positions[n][1] << " "
            << positions[n][2] << "\n";
    recorder.Answer(wxYES);
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportCif(cif.str())) << recorder.All();
    EXPECT_TRUE(recorder.Saw("This file appears to be an mmCIF file with Cartesian coordinates\nConvert back to "
                             "crystal (fractional) coordinates?"));
    ExpectConvertedAsGemmi(gemmi, cell, 1e-5);
    EXPECT_EQ(space_group_number, 4);
}

TEST_F(CifTest, CsdLabelsDisorderAndAMissingCell)
{
    const std::string csd = "data_CSD_CIF_ABCDEF\n" + std::string(kCell) +
                            "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                            "_atom_site_disorder_group\nC1 0.1 0.1 0.1 .\nC1A 0.2 0.2 0.2 .\nC2? 0.3 0.3 0.3 1\n"
                            "C3 0.4 0.4 0.4 2\n";
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportCif(csd)) << recorder.All();
    EXPECT_EQ(Labels(), (Texts{"C1", "C2?"}));
    {
        MoleculeScript molecule;
        molecule.File(dir.Write("molecule.cif", csd));
        ASSERT_TRUE(ImportStructureFile(3)) << recorder.All();
        EXPECT_EQ(Labels(), (Texts{"C1", "C1A", "C2?"}));
    }
    // The same label outside a CSD block is kept.
    ASSERT_TRUE(ImportCif("data_ABCDEF\n" + csd.substr(csd.find('\n') + 1))) << recorder.All();
    EXPECT_EQ(Labels(), (Texts{"C1", "C1A", "C2?"}));

    recorder.Clear();
    ASSERT_TRUE(ImportCif("data_nocell\n_cell_length_a 5\n" + std::string(kSiteLoop) + "C1 0 0 0\n"));
    ASSERT_GE(recorder.entries.size(), 2u) << recorder.All();
    EXPECT_EQ(recorder.entries[0].text, " Cell dimension(s) missing!");
    EXPECT_EQ(recorder.entries[0].caption, "Warning");
    EXPECT_EQ(recorder.entries[1].text, "Unit-cell not found - Cartesian axes will be used");
}

// A value the model needs that the block does not give, or gives as no
// value the model can take, refuses the import with one message naming the
// file, the line and the tag: a coordinate or a cell value unknown ("?",
// "."), a column of the coordinates missing, a loop row cut short, an edge
// of no length and an angle of no cell. The model stays.
TEST_F(CifTest, AValueTheModelNeedsAndCannotTakeRefusesTheImport)
{
    const std::string sites = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                              "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n";
    const std::string good = "C1 C 0.1 0.2 0.3 1.0\n";
    ASSERT_TRUE(ImportCif("data_x\n" + std::string(kCell) + sites + good)) << recorder.All();
    const ModelPicture before;
    struct Case {
        const char* name;
        std::string text;   // after "data_x" and the cell
        const char* line;   // the start of the line refused
        int number;         // its number, "data_x" line 1
        const char* reason;
        std::string cell = kCell;
    } cases[] = {
        {"an unknown x", sites + good + "O1 O ? 0.30478(6) 0.00000 1.0\n", "O1 O ? 0.30478(6) 0.", 16,
         "_atom_site_fract_x \"?\" is an unknown value where the model needs one"},
        {"an inapplicable z", sites + "O1 O 0.1 0.30478(6)\n . 1.0\n", ". 1.0", 16,
         "_atom_site_fract_z \".\" is an unknown value where the model needs one"},
        {"no column for z",
         "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\nC1 0.1 0.2\n", "C1 0.1 0.2", 12,
         "the loop holds no _atom_site_fract_z, which the atom C1 needs"},
        {"a coordinate of 1e13", sites + "O1 O 0.1 1e13 0.3 1.0\n", "O1 O 0.1 1e13 0.3 1.", 15,
         "_atom_site_fract_y \"1e13\" is out of range (-1e12 to 1e12)"},
        {"a row cut short", sites + good + "O1 O 0.1 0.2 0.3\n", "O1 O 0.1 0.2 0.3", 16,
         "the last row of the loop holds 5 of the 6 values its tags name"},
        {"a row cut short before the next loop",
         sites + good + "O1 O 0.1\nloop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n", "O1 O 0.1", 16,
         "the last row of the loop holds 3 of the 6 values its tags name"},
        {"an operator row cut short",
         "loop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n1 'x, y, z'\n2\n" + sites + good, "2", 12,
         "the last row of the loop holds 1 of the 2 values its tags name"},
        {"an unknown edge", sites + good, "_cell_length_a ?", 2,
         "_cell_length_a \"?\" is an unknown value where the model needs one",
         "_cell_length_a ?\n_cell_length_b 6\n_cell_length_c 7\n"},
        {"an unknown angle", sites + good, "_cell_angle_beta .", 5,
         "_cell_angle_beta \".\" is an unknown value where the model needs one",
         "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_beta .\n"},
        {"an edge of 0", sites + good, "_cell_length_b 0", 3,
         "_cell_length_b \"0\" is not a cell edge (longer than 0.01 A)",
         "_cell_length_a 5\n_cell_length_b 0\n_cell_length_c 7\n"},
        {"an edge of 1e-320", sites + good, "_cell_length_a 1e-32", 2,
         "_cell_length_a \"1e-320\" is not a cell edge (longer than 0.01 A)",
         "_cell_length_a 1e-320\n_cell_length_b 6\n_cell_length_c 7\n"},
        {"a negative edge", sites + good, "_cell_length_c -7", 4,
         "_cell_length_c \"-7\" is not a cell edge (longer than 0.01 A)",
         "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c -7\n"},
        {"an edge of 1e13", sites + good, "_cell_length_a 1e13", 2,
         "_cell_length_a \"1e13\" is out of range (-1e12 to 1e12)",
         "_cell_length_a 1e13\n_cell_length_b 6\n_cell_length_c 7\n"},
        {"an angle of 0", sites + good, "_cell_angle_gamma 0", 5,
         "_cell_angle_gamma \"0\" is not a cell angle (between 0 and 180 degrees)",
         "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_gamma 0\n"},
        // A name is read whole: its control character is no character to
        // drop, nor one the element symbol ends at.
        {"a NUL in an element symbol", sites + good + Bytes("Ti1 T\0i 0 0 0 1.0\n"), "Ti1 T<NUL>i 0 0 0 1.0", 16,
         "_atom_site_type_symbol \"T<NUL>i\" holds a control character"},
        {"a NUL in a label", sites + Bytes("O\0" "1 O 0.1 0.2 0.3 1.0\n") + good, "O<NUL>1 O 0.1 0.2 0.3 1.", 15,
         "_atom_site_label \"O<NUL>1\" holds a control character"},
        {"an ESC in a macromolecular atom name",
         "loop_\n_atom_site.group_PDB\n_atom_site.label_atom_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
         "_atom_site.Cartn_z\nATOM C\x1b" "1 1.0 2.0 3.0\n",
         "ATOM C<ESC>1 1.0 2.0 3.0", 14, "_atom_site.label_atom_id \"C<ESC>1\" holds a control character"},
        // Only blanks and tabs end a line: any other control character
        // there belongs to the value it follows or leads.
        {"a NUL after an angle", sites + good, "_cell_angle_alpha 9<NUL>", 5,
         "_cell_angle_alpha \"9<NUL>\" is not a number",
         Bytes("_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 9\0\n")},
        {"an ESC after an edge", sites + good, "_cell_length_a 4.593", 2,
         "_cell_length_a \"4.5937<ESC>\" is not a number",
         "_cell_length_a 4.5937\x1b \t\n_cell_length_b 6\n_cell_length_c 7\n"},
        {"a BEL after the last value of a row", kSiteLoop + std::string("O1 0.1 0.2 0.5\a\n"),
         "O1 0.1 0.2 0.5<BEL>", 13, "_atom_site_fract_z \"0.5<BEL>\" is not a number"},
        {"an SOH before a label", sites + "\x01O1 O 0.1 0.2 0.3 1.0\n", "<SOH>O1 O 0.1 0.2 0.3 1.", 15,
         "_atom_site_label \"<SOH>O1\" holds a control character"},
        // A page break is no blank at a value's edge either, on any road a
        // value takes: a tag's value, a quoted value, a loop value.
        {"a page break after an edge", sites + good, "_cell_length_a 4.6", 2,
         "_cell_length_a \"4.6<FF>\" is not a number", "_cell_length_a 4.6\f\n_cell_length_b 6\n_cell_length_c 7\n"},
        {"a page break closing a quoted symbol", sites + good, "_symmetry_space_grou", 8,
         "_symmetry_space_group_name_h-m \"P 42/m n m<FF>\" holds a control character",
         kCell + std::string("_symmetry_space_group_name_H-M 'P 42/m n m\f'\n")},
        {"a page break after a loop value", sites + good + "O1 O 0.1 0.2 0.00000\f 1.0\n", "O1 O 0.1 0.2 0.00000", 16,
         "_atom_site_fract_z \"0.00000<FF>\" is not a number"},
        {"a page break between two values of the last row", sites + good + "O1 O 0.1 0.30478(6)\f0.30478(6) 1.0\n",
         "O1 O 0.1 0.30478(6)", 16, "_atom_site_fract_y \"0.30478(6)<FF>0.30478(6)\" holds a control character"},
        // A column the model does not read is passed over, not its bytes.
        {"an SOH in a column the model does not read",
         sites + "_atom_site_calc_flag\n" + "C1 C 0.1 0.2 0.3 1.0 d\n" + "O1 O 0.1 0.2 0.3 1.0 c\x01" "alc\n",
         "O1 O 0.1 0.2 0.3 1.0", 17, "_atom_site_calc_flag \"c<SOH>alc\" holds a control character"},
        // A text field's value is named by the line that opens the field.
        {"a value in a text field", sites + good + "O1 O 0.1\n;1e13\n;\n0.3 1.0\n", ";1e13", 17,
         "_atom_site_fract_y \"1e13\" is out of range (-1e12 to 1e12)"},
        {"a tag's value in a text field", sites + good, ";?", 4,
         "_cell_length_b \"?\" is an unknown value where the model needs one",
         "_cell_length_a 5\n_cell_length_b\n;?\n;\n_cell_length_c 7\n"},
    };
    // Lines are numbered whatever ends them: LF, CR alone (old Macintosh
    // files), CR LF, LF CR.
    for (const char* end : {"\n", "\r", "\r\n", "\n\r"})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + testing::PrintToString(std::string(end)));
            std::string text;
            for (char b : "data_x\n" + c.cell + c.text)
                text += b == '\n' ? std::string(end) : std::string(1, b);
            recorder.Clear();
            EXPECT_FALSE(ImportCif(text));
            EXPECT_EQ(recorder.Shown(), Texts{"[Error] File read error: " + std::string(c.line) + " - line " +
                                              std::to_string(c.number) + " of " + dir.File("import.cif") + ": " +
                                              c.reason});
            EXPECT_TRUE(ModelPicture() == before);
        }
}

// A page break (a form feed) that touches a quoted value, before its
// opening quote or after its closing one, is no blank that ends the value:
// the value holds it and is refused at its line, the byte shown by its name
// (gemmi refuses these files too), whether the model reads the tag (a
// group symbol, an operator, the cell setting) or passes it over (a mineral
// name: read whole all the same), on the tag's line or the next. The model
// stays.
struct PageBreakCase {
    const char* name;
    std::string lines;   // after "data_x" and the cell (lines 2 to 7)
    int number;          // the line refused
    const char* start;   // its start as the refusal quotes it
    const char* reason;
};

void PrintTo(const PageBreakCase& c, std::ostream* os) { *os << c.name; }

const PageBreakCase kPageBreakCases[] = {
    {"after a quoted symbol", "_symmetry_space_group_name_H-M 'P 42/m n m'\f\n", 8, "_symmetry_space_grou",
     "_symmetry_space_group_name_h-m \"'P 42/m n m'<FF>\" holds a control character"},
    {"before a quoted symbol", "_symmetry_space_group_name_H-M \f'P 42/m n m'\n", 8, "_symmetry_space_grou",
     "_symmetry_space_group_name_h-m \"<FF>'P 42/m n m'\" holds a control character"},
    {"after a double-quoted symbol", "_symmetry_space_group_name_H-M \"P 42/m n m\"\f\n", 8, "_symmetry_space_grou",
     "_symmetry_space_group_name_h-m \"\"P 42/m n m\"<FF>\" holds a control character"},
    {"before a double-quoted symbol", "_symmetry_space_group_name_H-M \f\"P 42/m n m\"\n", 8, "_symmetry_space_grou",
     "_symmetry_space_group_name_h-m \"<FF>\"P 42/m n m\"\" holds a control character"},
    {"after a quoted name the model passes over", "_chemical_name_mineral 'Rutile'\f\n", 8, "_chemical_name_miner",
     "_chemical_name_mineral \"'Rutile'<FF>\" holds a control character"},
    {"before a quoted name the model passes over", "_chemical_name_mineral \f'Rutile'\n", 8, "_chemical_name_miner",
     "_chemical_name_mineral \"<FF>'Rutile'\" holds a control character"},
    {"after a double-quoted name the model passes over", "_chemical_name_mineral \"Rutile\"\f\n", 8,
     "_chemical_name_miner", "_chemical_name_mineral \"\"Rutile\"<FF>\" holds a control character"},
    {"before a double-quoted name the model passes over", "_chemical_name_mineral \f\"Rutile\"\n", 8,
     "_chemical_name_miner", "_chemical_name_mineral \"<FF>\"Rutile\"\" holds a control character"},
    {"after an unquoted name the model passes over", "_chemical_name_mineral Rutile\f\n", 8, "_chemical_name_miner",
     "_chemical_name_mineral \"Rutile<FF>\" holds a control character"},
    {"after a quoted name on the line after its tag", "_chemical_name_mineral\n'Rutile of Ti'\f\n", 9,
     "'Rutile of Ti'", "_chemical_name_mineral \"'Rutile of Ti'<FF>\" holds a control character"},
    {"after a quoted cell setting", "_symmetry_cell_setting 'tetragonal'\f\n", 8, "_symmetry_cell_setti",
     "_symmetry_cell_setting \"'tetragonal'<FF>\" holds a control character"},
    {"after a quoted operator of a loop", "loop_\n_symmetry_equiv_pos_as_xyz\n'-x,-y,z'\f\n", 10, "'-x,-y,z'",
     "symmetry operator \"-x,-y,z'<FF>\" holds a control character"},
    {"after a quoted operator on its tag's line", "_symmetry_equiv_pos_as_xyz '-x,-y,z'\f\n", 8,
     "_symmetry_equiv_pos_", "symmetry operator \"'-x,-y,z'<FF>\" holds a control character"},
};

// The file of case c.
std::string PageBreakFile(const PageBreakCase& c)
{
    return "data_x\n" + std::string(kCell) + c.lines + kSiteLoop + "C1 0.1 0.2 0.3\n";
}

// What gemmi makes of the file of the case named name ("read" or
// "refused"); gemmi is asked once for every case.
std::string GemmiVerdict(const std::string& name)
{
    static const std::vector<std::string> verdicts = [] {
        std::string script = "for text in [";
        for (const PageBreakCase& c : kPageBreakCases) {
            script += "b'";
            for (unsigned char b : PageBreakFile(c))
                script += FormatString("\\x%02x", b);
            script += "',";
        }
        script += "]:\n    try:\n        gemmi.cif.read_string(text.decode('latin-1'))\n        print('read')\n"
                  "    except Exception:\n        print('refused')\n";
        std::vector<std::string> lines;
        std::istringstream out(RunGemmi(script));
        for (std::string line; std::getline(out, line);)
            lines.push_back(line);
        return lines;
    }();
    for (std::size_t k = 0; k < std::size(kPageBreakCases) && k < verdicts.size(); ++k)
        if (name == kPageBreakCases[k].name)
            return verdicts[k];
    return "no verdict";
}

class PageBreakBesideAQuotedValue : public CifTest, public ::testing::WithParamInterface<PageBreakCase> {};

TEST_P(PageBreakBesideAQuotedValue, IsRefusedAtItsLineNamingTheByte)
{
    ASSERT_TRUE(ImportCif("data_x\n" + std::string(kCell) + kSiteLoop + "C1 0.1 0.2 0.3\n")) << recorder.All();
    const ModelPicture before;
    const PageBreakCase& c = GetParam();
    EXPECT_EQ(GemmiVerdict(c.name), "refused");
    recorder.Clear();
    EXPECT_FALSE(ImportCif(PageBreakFile(c)));
    EXPECT_EQ(recorder.Shown(), Texts{"[Error] File read error: " + std::string(c.start) + " - line " +
                                      std::to_string(c.number) + " of " + dir.File("import.cif") + ": " + c.reason});
    EXPECT_TRUE(ModelPicture() == before);
}

INSTANTIATE_TEST_SUITE_P(Cif, PageBreakBesideAQuotedValue, ::testing::ValuesIn(kPageBreakCases),
                         [](const ::testing::TestParamInfo<PageBreakCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Form feeds and vertical tabs that open a line (how printers and Fortran
// programs mark a new page) are passed over, and a line of them among
// blanks and tabs is blank: the file imports as it does without them.
TEST_F(CifTest, APageBreakOpeningALineIsPassedOver)
{
    const std::string sites = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                              "_atom_site_fract_y\n_atom_site_fract_z\n";
    const std::string rows = "O1 O 0.1 0.2 0.3\nC1 C 0.4 0.5 0.6\n";
    ASSERT_TRUE(ImportCif("data_x\n" + std::string(kCell) + sites + rows)) << recorder.All();
    const ModelPicture plain;
    const Texts labels = Labels();
    const double z = input_atoms[1].z;
    const std::string broken = "\fdata_x\n\f\v" + std::string(kCell) + "\f\n \v\t\f \n" + sites + "\f" +
                               rows.substr(0, rows.find('\n') + 1) + "\v\f" + rows.substr(rows.find('\n') + 1);
    recorder.Clear();
    ASSERT_TRUE(ImportCif(broken)) << recorder.All();
    EXPECT_FALSE(recorder.Saw("[Error]")) << recorder.All();
    EXPECT_TRUE(ModelPicture() == plain);
    EXPECT_EQ(Labels(), labels);
    EXPECT_DOUBLE_EQ(input_atoms[1].z, z);
}

// A loop whose last row is cut short is no loop gemmi reads either; a
// coordinate left unknown is no number to gemmi.
TEST_F(CifTest, ACutRowAndAnUnknownCoordinateAreNoModelToGemmiEither)
{
    const std::string cut = dir.Write("cut.cif", "data_x\n" + std::string(kCell) + kSiteLoop + "C1 0.1 0.2 0.3\nO1 0.1 0.2\n");
    const std::string unknown = dir.Write("unknown.cif", "data_x\n" + std::string(kCell) + kSiteLoop + "O1 ? 0.2 0.3\n");
    EXPECT_EQ(RunGemmi("try:\n    gemmi.cif.read_file('" + cut + "')\n    print('read')\nexcept Exception:\n"
                       "    print('refused')\n"
                       "s = gemmi.make_small_structure_from_block(gemmi.cif.read_file('" + unknown + "').sole_block())\n"
                       "import math\nprint(math.isnan(s.sites[0].fract.x))\n"),
              "refused\nTrue\n");
    for (const std::string& path : {cut, unknown}) {
        recorder.Clear();
        script.File(path);
        EXPECT_FALSE(ImportStructureFile(3)) << path;
        EXPECT_EQ(recorder.Count("File read error"), 1) << recorder.All();
    }
}

// Where the model does not need a value, the block may leave it unknown: a
// disorder group, the coordinates of a row that is dropped, the cell of a
// Cartesian block, the angles it leaves out; and a loop the reader takes
// nothing from may end as it likes.
TEST_F(CifTest, UnknownValuesWhereTheModelNeedsNone)
{
    recorder.SetDefaultAnswer(wxNO);
    ASSERT_TRUE(ImportCif("data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n" + std::string(kSiteLoop) +
                          "_atom_site_disorder_group\nC1 0.1 0.2 0.3 ?\nC2 0.2 0.3 0.4 .\nC3 ? ? ? 2\n"
                          "loop_\n_refln_index_h\n_refln_index_k\n1 2 3\n"))
        << recorder.All();
    EXPECT_EQ(Labels(), (Texts{"C1", "C2"}));
    EXPECT_NEAR(Degrees(cell_beta), 90.0, 1e-9);
    EXPECT_FALSE(recorder.Saw("File read error")) << recorder.All();

    ASSERT_TRUE(ImportCif("data_m\n_cell.length_a ?\n_cell.length_b .\nloop_\n_atom_site.group_PDB\n"
                          "_atom_site.label_atom_id\n_atom_site.type_symbol\n_atom_site.Cartn_x\n"
                          "_atom_site.Cartn_y\n_atom_site.Cartn_z\nATOM N N 1.0 2.0 3.0\n"))
        << recorder.All();
    EXPECT_EQ(Labels(), (Texts{"N"}));
    EXPECT_FALSE(recorder.Saw("File read error")) << recorder.All();
}

// Known structures written as CIF by gemmi, with the operators of gemmi's
// group, import to gemmi's reading of the same file by either symmetry
// source.
TEST_F(CifTest, StructuresWrittenByGemmiImportAsGemmiReadsThem)
{
    const std::string listing = RunGemmi("DIR = r'''" + dir.path() + R"('''
def q(s):
    return gemmi.cif.quote(s)
structures = [
  ('rocksalt', (5.64, 5.64, 5.64, 90, 90, 90), 'F m -3 m', 'old',
   [('Na1', 'Na', 0, 0, 0), ('Cl1', 'Cl', 0.5, 0.5, 0.5)]),
  ('rutile', (4.594, 4.594, 2.959, 90, 90, 90), 'P 42/m n m', 'new',
   [('Ti1', 'Ti', 0, 0, 0), ('O1', 'O', 0.3049, 0.3049, 0)]),
  ('calcite', (4.988, 4.988, 17.061, 90, 90, 120), 'R -3 c:H', 'new',
   [('Ca1', 'Ca', 0, 0, 0), ('C1', 'C', 0, 0, 0.25), ('O1', 'O', 0.2578, 0, 0.25)]),
  ('molecular', (7.1, 8.2, 9.3, 90, 104.5, 90), 'P 1 21/c 1', 'old',
   [('C1', 'C', 0.1, 0.2, 0.3), ('O1', 'O', 0.25, 0.05, 0.4), ('N1', 'N', 0.4, 0.3, 0.12),
    ('H1', 'H', 0.05, 0.33, 0.21)]),
  ('anatase', (3.785, 3.785, 9.514, 90, 90, 90), 'I 41/a m d:2', 'hall',
   [('Ti1', 'Ti', 0, 0.75, 0.125), ('O1', 'O', 0, 0.25, 0.0833)]),
  ('zincblende', (5.41, 5.41, 5.41, 90, 90, 90), 'F -4 3 m', 'old',
   [('Zn1', 'Zn', 0, 0, 0), ('S1', 'S', 0.25, 0.25, 0.25)]),
]
for name, cell, symbol, style, sites in structures:
    sg = gemmi.SpaceGroup(symbol)
    doc = gemmi.cif.Document()
    b = doc.add_new_block(name)
    for k, v in zip(['length_a', 'length_b', 'length_c', 'angle_alpha', 'angle_beta', 'angle_gamma'], cell):
        b.set_pair('_cell_' + k, repr(v))
    if style == 'old':
        b.set_pair('_symmetry_space_group_name_H-M', q(sg.xhm()))
        b.set_pair('_symmetry_Int_Tables_number', str(sg.number))
        ops = b.init_loop('_symmetry_equiv_pos_', ['as_xyz'])
    elif style == 'new':
        b.set_pair('_space_group_name_H-M_alt', q(sg.xhm()))
        b.set_pair('_space_group_IT_number', str(sg.number))
        ops = b.init_loop('_space_group_symop_', ['operation_xyz'])
    else:
        b.set_pair('_space_group_name_Hall', q(sg.hall))
        ops = b.init_loop('_space_group_symop_', ['operation_xyz'])
    for op in sg.operations():
        ops.add_row([q(op.triplet())])
    atoms = b.init_loop('_atom_site_', ['label', 'type_symbol', 'fract_x', 'fract_y', 'fract_z'])
    for s in sites:
        atoms.add_row([s[0], s[1]] + [repr(float(x)) for x in s[2:]])
    path = DIR + '/' + name + '.cif'
    doc.write_file(path)
    print(name, path)
)");
    ASSERT_FALSE(listing.empty()) << "python3-gemmi is needed";
    std::istringstream lines(listing);
    std::string name, path;
    int structures = 0;
    while (lines >> name >> path) {
        ++structures;
        const GemmiStructure gemmi = ReadCifWithGemmi(path);
        for (int from_symbol : {1, 0}) {
            const std::string what = name + (from_symbol ? " by symbol" : " by operators");
            import_symmetry_from_symbol = from_symbol;
            recorder.Clear();
            recorder.SetDefaultAnswer(wxOK);   // the setting checks may offer a rotation
            script.File(path);
            ASSERT_TRUE(ImportStructureFile(3)) << what << recorder.All();
            // The program's table keeps a blank where a centric group's
            // symbol has its sign.
            std::string hall = space_group_hall;
            TrimBlanks(hall, true, true);
            EXPECT_EQ(hall, gemmi.hall) << what;
            ExpectModelMatchesGemmi(gemmi, what);
        }
    }
    EXPECT_EQ(structures, 6);
}
TEST_F(CifTest, CentredOperatorsKeepTheirCentring)
{
    // C 2/c given by its eight operators alone: the group, its centring and
    // the atoms it generates (a general position: four per primitive cell).
    const std::string text = "data_x\n_cell_length_a 10\n_cell_length_b 6\n_cell_length_c 8\n_cell_angle_beta 110\n"
                             "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,y,1/2-z\n1/2+x,1/2+y,z\n1/2-x,1/2+y,1/2-z\n"
                             "-x,-y,-z\nx,-y,1/2+z\n1/2-x,1/2-y,-z\n1/2+x,1/2-y,1/2+z\n" +
                             std::string(kSiteLoop) + "C1 0.11 0.23 0.37\n";
    for (int from_symbol : {0, 1}) {
        import_symmetry_from_symbol = from_symbol;
        recorder.Clear();
        recorder.SetDefaultAnswer(wxOK);
        ASSERT_TRUE(ImportCif(text)) << recorder.All();
        EXPECT_EQ(space_group_number, 15) << recorder.All();
        EXPECT_EQ(lattice_centring, 4);
        ASSERT_TRUE(ParseSymmetryOperators());
        double lattice[3][3];
        ASSERT_TRUE(GenerateAtoms(0, lattice));
        EXPECT_EQ(primary_atom_count, 4) << from_symbol;
    }
}

// What the format allows in its number values imports: standard
// uncertainties, and "." and "?" for values that are not known, as gemmi
// reads the file.
TEST_F(CifTest, UncertaintiesAndUnknownValuesImportAsGemmiReadsThem)
{
    const std::string text = "data_su\n_cell_length_a 5.4307(2)\n_cell_length_b 6.1(1)\n_cell_length_c 7.25(12)\n"
                             "_cell_angle_alpha 90\n_cell_angle_beta 100.5(3)\n_cell_angle_gamma 90\n"
                             "_symmetry_space_group_name_H-M 'P 1 21/c 1'\n_symmetry_int_tables_number 14\n"
                             "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                             "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_disorder_group\n"
                             "Cu1 Cu 0.1234(5) 0.25 0.3(1) .\nO1 O 0.5 0.4321(12) 0.125 ?\n";
    const GemmiStructure gemmi = ReadCifWithGemmi(dir.Write("gemmi.cif", text));
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportCif(text)) << recorder.All();
    EXPECT_FALSE(recorder.Saw("File read error")) << recorder.All();
    ExpectModelMatchesGemmi(gemmi, "uncertainties");
}
