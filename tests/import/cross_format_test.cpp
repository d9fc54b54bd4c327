// Imports checked against an independent reader: the same structure written
// in the made-up format and as a CIF imports to the model that gemmi reads
// from the CIF, by either symmetry source; and the mmCIF conversion of
// Cartesian coordinates gives gemmi's fractional coordinates and cell.
#include "import_fixture.h"

#include "support/gemmi_oracle.h"
#include "support/import_oracle.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <vector>

namespace {

// The label must begin with the element symbol, as in "Na1" with "Na": the ICSD writer cuts the
// symbol off by its length to get the atom number. The coordinates are fractional.
struct Site {
    const char* label;
    const char* element;
    double x, y, z;
};

// One crystal that every writer below turns into its own file text. The texts are held as plain
// pointers, so they have to outlive the structure; the string literals used here do.
struct Structure {
    const char* name;
    // The order is a, b, c, then alpha, beta, gamma in degrees. Writers index the edges as 0 to 2
    // and the angles as 3 to 5, so the order must not change.
    double cell[6];
    const char* symbol;              // H-M symbol, as both files write it
    std::vector<const char*> operators;   // operator texts, empty: by symbol only
    std::vector<Site> sites;
};

// gemmi reads this text as the reference, so what is written here decides what every other format
// is compared with.
std::string CifOf(const Structure& s)
{
    std::ostringstream out;
    // Ten significant digits instead of the stream's default six, so that a longer cell edge or
    // coordinate added later is not rounded differently in the reference and in the tested file.
    out.precision(10);
    out << "data_" << s.name << "\n";
    const char* tags[] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                          "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    for (int i = 0; i < 6; ++i)
        out << tags[i] << " " << s.cell[i] << "\n";
    // The quotes are needed because the symbol contains blanks, which would otherwise end the CIF
    // value after its first letter.
    out << "_symmetry_space_group_name_H-M '" << s.symbol << "'\n";
    // Without operators the loop is left out altogether, since a loop header with no values is not
    // valid CIF. The symbol is then the only symmetry in the file.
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

// The same cell, symbol, operators and sites as in the CIF, so any difference in the model comes
// from the reading and not from the data.
std::string MadeUpOf(const Structure& s)
{
    std::ostringstream out;
    out.precision(10);
    out << "TITLE " << s.name << "\nCELL";
    for (double v : s.cell)
        out << " " << v;
    out << "\nSPGR " << s.symbol << "\n";
    // Goes with the operators only. The list is written out in full, the inversion -x,-y,-z of the
    // molecular structure included.
    if (!s.operators.empty())
        out << "ACENTRIC 1\n";
    for (const char* op : s.operators)
        out << "SYMM " << op << "\n";
    for (const Site& site : s.sites)
        out << "ATOM " << site.label << " " << site.x << " " << site.y << " " << site.z << " " << site.element << "\n";
    return out.str();
}

std::string FreeFormOf(const Structure& s)
{
    std::ostringstream out;
    out.precision(10);
    out << "TITL " << s.name << "\nCELL";
    for (double v : s.cell)
        out << " " << v;
    out << "\nSPGP " << s.symbol << "\n";
    for (const char* op : s.operators)
        out << "SYMM " << op << "\n";
    // This names the order of the columns that follow: coordinates first, then the label. No
    // element is written, so the label is the reader's only source for it.
    out << "FIELDS COO LAB\n";
    for (const Site& site : s.sites)
        out << site.x << ", " << site.y << ", " << site.z << ", " << site.label << "\n";
    return out.str();
}

// A zeolite page: the symbol is one word there.
std::string IzaOf(const Structure& s)
{
    std::string symbol = s.symbol;
    // Removes every blank, so "P 42/m n m" becomes "P42/mnm". The number written after it is 0,
    // which names no space group, as they run from 1 to 230; the symbol has to decide.
    symbol.erase(std::remove(symbol.begin(), symbol.end(), ' '), symbol.end());
    std::ostringstream out;
    out.precision(10);
    out << s.name << "\nCrystal data:  Space group: " << symbol << " (# 0)\n";
    out << "a = " << s.cell[0] << " A  b = " << s.cell[1] << " A  c = " << s.cell[2] << "\n";
    out << "alpha = " << s.cell[3] << " deg  beta = " << s.cell[4] << " deg  gamma = " << s.cell[5] << "\n";
    // The header names the columns, so the two closing ones in each atom line are the occupancy 1
    // and the B value 1. Operators are not written on this page at all.
    out << "Atomic coordinates\nAtom type x y z occupancy B\n";
    for (const Site& site : s.sites)
        out << site.label << " " << site.element << " " << site.x << " " << site.y << " " << site.z << " 1 1\n";
    return out.str();
}

// Built once and returned by reference, so the loops of several tests share one list that lives
// until the program ends.
const std::vector<Structure>& Structures()
{
    // The three differ in what they exercise: a centred cubic lattice, a tetragonal group with an
    // atom at x,x,0, and a monoclinic cell with atoms in general positions. Only the last carries
    // operators, so only it gets the operator pass in the first test.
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
        // The reference is read once per structure, outside the inner loop, so both symmetry
        // sources are measured against the same model.
        const GemmiStructure gemmi = ReadCifWithGemmi(dir.Write(std::string(s.name) + ".cif", CifOf(s)));
        for (int from_symbol : {1, 0}) {
            // With no operators in the file there is nothing for the operator pass to read, so
            // rocksalt and rutile run by symbol only.
            if (from_symbol == 0 && s.operators.empty())
                continue;
            const std::string what = std::string(s.name) + (from_symbol ? " by symbol" : " by operators");
            import_symmetry_from_symbol = from_symbol;
            // The recorder starts afresh for each pass and then gets its default answer again, so
            // messages printed with a failure belong to the pass that failed.
            recorder.Clear();
            recorder.SetDefaultAnswer(wxOK);   // the setting checks may offer a rotation
            ASSERT_TRUE(Import(MadeUpOf(s))) << what << recorder.All();
            ExpectModelMatchesGemmi(gemmi, what);
        }
    }
}

// gemmi supplies both the matrix and the expected fractions. The file gets the matrix and the
// Cartesian positions, and the importer has to arrive at the fractions and the cell by itself.
TEST_F(ImportTest, MmcifCartesianCoordinatesConvertAsGemmiFractionalizes)
{
    // gemmi's fractionalisation matrix of a monoclinic cell, and its
    // fractional coordinates of a few Cartesian positions.
    const double cell[6] = {10.0, 11.0, 12.0, 90, 104.5, 90};
    const std::vector<Xyz> positions = {{1.0, 2.0, 3.0}, {-4.5, 7.25, 0.5}, {9.0, -1.0, 11.0}};
    const GemmiFractions gemmi = FractionalizeWithGemmi(cell, positions);
    ASSERT_TRUE(gemmi.ok) << "python3-gemmi is needed";
    std::ostringstream text;
    // Seventeen digits bring a double back exactly from text, so rounding in the file takes up
    // none of the 1e-5 tolerance used below.
    text.precision(17);
    text << "MOLECULE\nSPGR P 1 21 1\nFRAC";
    // Each row of the matrix is followed by a fourth number, 0, so the file describes a conversion
    // without a shift of origin.
    for (const auto& row : gemmi.matrix)
        text << " " << row[0] << " " << row[1] << " " << row[2] << " 0";
    text << "\n";
    for (std::size_t n = 0; n < positions.size(); ++n)
        text << "ATOM C" << n + 1 << " " << positions[n][0] << " " << positions[n][1] << " " << positions[n][2] << "\n";
    // The first question gets the yes that starts the conversion; whatever is asked after it gets
    // OK. The order matters, as the conversion question must come first.
    recorder.Answer(wxYES);
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(Import(text.str(), 3)) << recorder.All();
    EXPECT_TRUE(recorder.Saw("This file appears to be an mmCIF file with Cartesian coordinates\nConvert back to "
                             "crystal (fractional) coordinates?"));
    // The text has no CELL line, so the cell compared here can only have been worked out from the
    // matrix.
    ExpectConvertedAsGemmi(gemmi, cell, 1e-5);
    // A crystal in the file's group.
    EXPECT_EQ(space_group_number, 4);
}

TEST_F(ImportTest, FreeFormAndZeolitePagesImportAsGemmiReadsTheCif)
{
    // Pairs each writer with the number of the reader that understands its text, so both formats
    // run through one loop.
    const struct {
        const char* name;
        int format;
        std::string (*write)(const Structure&);
    } writers[] = {{"free format", 0, &FreeFormOf}, {"zeolite page", 22, &IzaOf}};
    for (const Structure& s : Structures()) {
        const GemmiStructure gemmi = ReadCifWithGemmi(dir.Write(std::string(s.name) + ".cif", CifOf(s)));
        // The free format is read in upper case.
        GemmiStructure upper = gemmi;
        // Only the labels are changed, for example "Na1" to "NA1"; the rest of the expected model
        // stays as gemmi gave it. The cast to unsigned char is needed because toupper is undefined
        // for negative values.
        for (GemmiSite& site : upper.sites)
            for (char& c : site.label)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const auto& writer : writers) {
            // Unlike the first test, nothing is skipped here. A file that carries only a symbol,
            // as each zeolite page does, must import to the same model even when the setting asks
            // for operators.
            for (int from_symbol : {1, 0}) {
                const std::string what =
                    std::string(s.name) + " as " + writer.name + (from_symbol ? " by symbol" : " by operators");
                import_symmetry_from_symbol = from_symbol;
                recorder.Clear();
                recorder.SetDefaultAnswer(wxOK);
                ASSERT_TRUE(ImportWithReader(writer.format, writer.write(s))) << what << recorder.All();
                ExpectModelMatchesGemmi(writer.format == 0 ? upper : gemmi, what);
            }
        }
    }
}

namespace {

// The group's operators as gemmi lists them: "all" every one (centring
// included), "cards" the proper rotations without centring (what SHELX
// lists when the lattice and the centre of inversion at the origin are
// given by LATT), then the centring letter and whether it is centric.
struct GroupOperators {
    // The RIETAN writer takes "all", since its text has no other symmetry; the SHELX writer takes
    // "cards" with the centring and the centre of inversion.
    std::vector<std::string> all, cards;
    char centring = 'P';
    bool centric = false;
};

// Runs a short Python script and reads its lines back. Dropping the improper operations loses
// nothing for the groups used here: the centric ones get them back through the inversion, and P 1
// has none.
GroupOperators GemmiOperators(const char* symbol)
{
    GroupOperators g;
    std::istringstream lines(RunGemmi(std::string("g = gemmi.SpaceGroup('") + symbol + "')\n"
                                      "print('kind', g.centring_type(), int(g.is_centrosymmetric()))\n"
                                      "for op in g.operations():\n"
                                      "    print('all', op.triplet())\n"
                                      "for op in g.operations().sym_ops:\n"
                                      "    if op.det_rot() > 0 and op.triplet() != 'x,y,z':\n"
                                      "        print('card', op.triplet())\n"));
    std::string key, value;
    // A triplet such as "-x,y+1/2,z" has no blanks, so it is read as one word. If the script
    // printed nothing, both lists stay empty.
    while (lines >> key >> value) {
        if (key == "kind") {
            g.centring = value[0];
            int centric = 0;
            // The "kind" line has a third word, 0 or 1. It must be taken here, or the next key
            // would be read one word too early and all later pairs would be out of step.
            lines >> centric;
            g.centric = centric != 0;
        } else {
            (key == "all" ? g.all : g.cards).push_back(value);
        }
    }
    return g;
}

// Symmetry goes in as LATT and SYMM cards; the symbol itself is not written, so the reader has to
// rebuild the group from the operators.
std::string ShelxOf(const Structure& s, const GroupOperators& g)
{
    std::ostringstream out;
    out.precision(10);
    // On a SHELX CELL card the wavelength stands before the edges, so the cell begins with the
    // second number.
    out << "TITL " << s.name << "\nCELL 0.71073";
    for (double v : s.cell)
        out << " " << v;
    // The place in this string is the SHELX lattice number less one: P is 1, R is 3, F is 4. A
    // negative number means no centre of inversion, so rocksalt gives LATT 4, calcite LATT 3 and P
    // 1 gives LATT -1.
    const std::string letters = "PIRFABC";
    const int latt = static_cast<int>(letters.find(g.centring)) + 1;
    out << "\nLATT " << (g.centric ? latt : -latt) << "\n";
    for (const std::string& card : g.cards)
        out << "SYMM " << card << "\n";
    // One entry per site, in the order of the sites, even if an element were to occur twice. Atom
    // n can then refer to its element simply as number n + 1 below.
    out << "SFAC";
    for (const Site& site : s.sites)
        out << " " << site.element;
    out << "\n";
    // In SHELX a parameter with 10 added is held fixed, so 11.0 is a fixed occupancy of 1. The
    // number after it is the displacement parameter U.
    for (std::size_t n = 0; n < s.sites.size(); ++n)
        out << s.sites[n].label << " " << n + 1 << " " << s.sites[n].x << " " << s.sites[n].y << " " << s.sites[n].z
            << " 11.0 0.02\n";
    return out.str() + "HKLF 4\nEND\n";
}

std::string GsasOf(const Structure& s)
{
    // Pads each record with blanks to 80 columns. Longer text would be cut there without notice,
    // so a long structure name could lose its end.
    auto record = [](const std::string& text) {
        std::string line = text;
        line.resize(80, ' ');
        return line + "\n";
    };
    // The atom record is the longest, 76 characters with a three-digit atom number, so the buffer
    // has room to spare.
    char text[96];
    std::string out = record(std::string("CRS1    PNAM  ") + s.name);
    std::snprintf(text, sizeof text, "CRS1  ABC   %10.6f%10.6f%10.6f", s.cell[0], s.cell[1], s.cell[2]);
    out += record(text);
    std::snprintf(text, sizeof text, "CRS1  ANGLES%10.4f%10.4f%10.4f", s.cell[3], s.cell[4], s.cell[5]);
    out += record(text);
    for (std::size_t n = 0; n < s.sites.size(); ++n) {
        const Site& a = s.sites[n];
        // The fields are found by column: the element fills eight columns before the coordinates
        // and the label eight after the occupancy. A change of any width here moves everything
        // behind it.
        std::snprintf(text, sizeof text, "CRS1  AT%3zuA  %-8s%10.6f%10.6f%10.6f  1.000000%-8s 1 000", n + 1,
                      a.element, a.x, a.y, a.z, a.label);
        out += record(text);
    }
    // The symbol record comes after the atoms, so the reader cannot count on knowing the group
    // when it meets the first atom.
    return out + record(std::string("CRS1  SG SYM  ") + s.symbol);
}

std::string FullprofOf(const Structure& s)
{
    std::ostringstream out;
    out.precision(10);
    // These control lines are the same for every structure. Only the name, the number of sites and
    // the symbol vary, and the number of sites must match the atom records that follow.
    out << "COMM " << s.name << "\n"
        << "   1   5   1   0   0   0   0   1   0   0   1   0   0   0   0   0   0   1   1\n"
        << "   0   0   1   0   1   0   4   0   0   3  10   1   1  -2   0   0   0\n"
        << " 1.494000 1.494000  0.00000   60.000  5.0000  0.0000  0.0000  160.00    0.5000  0.0000\n"
        << " 50  0.02  0.10  0.10  0.10  0.10     10.3000   0.050018   164.8500   0.000  30.000\n"
        << "       0    !Number of refined parameters\n"
        << "  0.62250    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\n"
        << s.name << "\n   " << s.sites.size() << "   0   0 0.0 0.0 1.0   0   0   0   0   0   245.167   0   7   0\n"
        << s.symbol << "\n";
    // Every atom takes two lines, the second without anything the comparison needs. Leaving it out
    // would put the reader out of step from the second atom on.
    for (const Site& a : s.sites)
        out << a.label << " " << a.element << " " << a.x << " " << a.y << " " << a.z << " 0.5 1.0 0 0 0 0\n"
            << "    0.00     0.00     0.00     0.00      0.00\n";
    out << "  9.0976 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0.08 -0.1 0.1 0 0.08 0 0 0\n 0 0 0 0 0 0 0\n";
    // The cell stands after the atoms and the profile lines, with no keyword in front of it. The
    // lines written between must therefore keep their number.
    for (double v : s.cell)
        out << " " << v;
    return out.str() + "\n 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n";
}

// The operator rows of a triplet: translation and two axis codes each.
std::string RietanOperator(const std::string& triplet)
{
    std::string out;
    std::istringstream rows(triplet);
    std::string row;
    while (std::getline(rows, row, ',')) {
        // There is room for two axis letters in a row, as in "x-y", which gives the codes 1 and
        // -2. An unused place stays 0.
        int codes[2] = {0, 0};
        int found = 0;
        double translation = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const char c = row[i];
            if (c == 'x' || c == 'y' || c == 'z') {
                const int axis = c - 'x' + 1;
                // Only the character just before the letter decides the sign: "-x" gives -1, while
                // "x" and "+x" give 1.
                codes[found++] = i > 0 && row[i - 1] == '-' ? -axis : axis;
            } else if (c == '/') {
                // The numerator runs from the last sign before the slash, or from the start of the
                // row if there is none. In "y+1/2" it is "+1", divided by 2 it gives 0.5, and with
                // code 2 for y the row is written as "   0.500000 2 0".
                const std::size_t start = row.find_last_of("+-", i) == std::string::npos ? 0 : row.find_last_of("+-", i);
                translation = std::stod(row.substr(start, i - start)) / std::stod(row.substr(i + 1));
            }
        }
        char text[24];
        std::snprintf(text, sizeof text, "%11.6f%2d%2d", translation, codes[0], codes[1]);
        out += text;
    }
    return out + "\n";
}

// Neither the symbol nor a lattice type is written, so the operators alone must carry the
// symmetry, centring included.
std::string RietanOf(const Structure& s, const GroupOperators& g)
{
    std::ostringstream out;
    out.precision(10);
    out << s.name << "\nNBEAM = 0\nENDCON1\n" << s.sites.size() * 10 << "\n";
    for (const Site& a : s.sites) {
        char label[16];
        // The label is padded to nine columns, so the numbers begin at the same column whatever
        // its length.
        std::snprintf(label, sizeof label, "%-9s", a.label);
        out << label << " 1.0 " << a.x << " " << a.y << " " << a.z << " 0.5\n";
    }
    out << "passed over\n0\n";
    for (int i = 0; i < 3; ++i)
        out << s.cell[i] << " ";
    // The angles go in as cosines, not degrees: 104.5 becomes about -0.2504. For 90 the result is
    // not exactly 0 but about 6e-17, written with an exponent, which the reader has to take as a
    // right angle.
    for (int i = 3; i < 6; ++i)
        out << std::cos(s.cell[i] * M_PI / 180) << " ";
    out << "\npassed over\npassed over\n";
    // Each operator takes two lines, the second a filler, and ENDSYM closes the list. Rocksalt has
    // 192 of them, 48 for each of its four lattice points.
    for (const std::string& op : g.all)
        out << RietanOperator(op) << "second line\n";
    return out.str() + "ENDSYM\n";
}

} // namespace

TEST_F(ImportTest, RefinementProgramFilesImportAsGemmiReadsTheCif)
{
    for (const Structure& s : Structures()) {
        const GemmiStructure gemmi = ReadCifWithGemmi(dir.Write(std::string(s.name) + ".cif", CifOf(s)));
        const GroupOperators g = GemmiOperators(s.symbol);
        // Without operators the SHELX and RIETAN texts would have no symmetry, and the failure
        // would look like a fault of the readers.
        ASSERT_FALSE(g.all.empty()) << s.name;
        struct Road {
            const char* format;
            int id;
            std::string text;
        } roads[] = {
            {"SHELX", 2, ShelxOf(s, g)},
            {"GSAS", 12, GsasOf(s)},
            {"FullProf", 14, FullprofOf(s)},
            {"RIETAN", 11, RietanOf(s, g)},
        };
        for (const Road& road : roads) {
            const std::string what = std::string(s.name) + " as " + road.format;
            import_symmetry_from_symbol = 1;
            recorder.Clear();
            recorder.SetDefaultAnswer(wxOK);
            // The path is handed to the script first, because the import that follows asks for its
            // file instead of taking one as an argument.
            script.File(dir.Write(std::string(s.name) + "." + road.format, road.text));
            ASSERT_TRUE(ImportStructureFile(road.id)) << what << recorder.All();
            ExpectModelMatchesGemmi(gemmi, what);
        }
    }
}

namespace {

// The structure as a data set of ICSD text export layout kind (1..5).
std::string IcsdOf(const Structure& s, int kind)
{
    std::ostringstream out;
    out.precision(10);
    std::string symbol = s.symbol;
    std::string packed;
    // Blanks go and letters become capitals, so "P 1 21/c 1" turns into "P121/C1". Only layout 3
    // uses this form; the others keep the symbol as it is.
    for (char c : symbol)
        if (c != ' ')
            packed += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // In layouts 1 and 4 only the case of the letter separates the edge "a=" from the angle "A=",
    // so the two must not be folded together. Layouts 2 and 3 spell the angles out.
    const char* names[] = {"a=", "b=", "c=", "A=", "B=", "G="};
    const char* id_names[] = {"A=", "B=", "C=", "ALPHA=", "BETA=", "GAMMA="};
    switch (kind) {
    case 1:
    case 4:
    case 2:
        out << (kind == 1 ? " COL  Collection Code 7\n"
                          : kind == 4 ? " COL  ICSD Collection Code 7  DATE=1-1-2000\n" : " **** COLL ICSD CODE 7\n")
            << " NAME " << s.name << "\n CELL";
        for (int i = 0; i < 6; ++i)
            out << " " << (kind == 2 ? id_names[i] : names[i]) << s.cell[i];
        out << "\n SGR  " << symbol << "\n" << (kind == 2 ? " At   OxSt Wyck\n" : " PARM\n");
        for (const Site& site : s.sites) {
            // What is left of the label after the element: "Cl1" gives "1". A label shorter than
            // its element would throw here.
            const std::string number = std::string(site.label).substr(std::strlen(site.element));
            // Layout 1 separates element and number by a blank; layouts 4 and 2 give them four and
            // three columns and differ in the indent. "1a" is written for every atom, although the
            // titanium of rutile, for one, stands on 2a.
            if (kind == 1)
                out << "      " << site.element << " " << number << " 0 1a ";
            else if (kind == 4)
                out << "      " << std::left << std::setw(4) << site.element << std::right << std::setw(3) << number
                    << " 0 1a ";
            else
                out << " " << std::left << std::setw(4) << site.element << std::right << std::setw(3) << number
                    << " 0 1a ";
            out << site.x << " " << site.y << " " << site.z << "\n";
        }
        break;
    case 3:
        out << "ID: 7\nNA: " << s.name << "\nCE:";
        for (int i = 0; i < 6; ++i)
            out << " " << id_names[i] << s.cell[i];
        out << " SPGR=" << packed << "\n   \nAT COORDS:\n";
        // The label stays whole in this layout, and std::right is set again because the alignment,
        // unlike the width, persists in the stream.
        for (const Site& site : s.sites)
            out << "           " << std::left << std::setw(6) << site.label << std::right << site.x << " " << site.y
                << " " << site.z << "\n";
        out << "---\n";
        break;
    // Layout 5 arrives here, as would any other number. Element, number, multiplicity and Wyckoff
    // letter are separate words, and an occupancy of 1.0 closes the line.
    default:
        out << "*data for ICSD #7\nColl Code 7\nChem Name   " << s.name << "\nUnit Cell  ";
        for (double v : s.cell)
            out << " " << v;
        out << "\nSpace Group " << symbol << "\nAtom  #   SITE x y z SOF\n";
        for (const Site& site : s.sites)
            out << " " << site.element << " " << std::string(site.label).substr(std::strlen(site.element)) << " 1 a "
                << site.x << " " << site.y << " " << site.z << " 1.0\n";
        out << "*end\n";
        break;
    }
    return out.str();
}

// The structure as an American Mineralogist database file.
std::string AmcOf(const Structure& s)
{
    std::ostringstream out;
    out.precision(10);
    std::string symbol = s.symbol;
    // The symbol shares its line with the cell, so its blanks become underscores to keep it one
    // word: "P 42/m n m" is written as "P_42/m_n_m".
    for (char& c : symbol)
        if (c == ' ')
            c = '_';
    out << "A description line\n" << s.name << "\n";
    for (double v : s.cell)
        out << " " << v;
    out << " " << symbol << "\n" << std::right << "atom" << std::setw(16) << "x" << std::setw(16) << "y"
        << std::setw(16) << "z" << "\n";
    // Four columns for the label and sixteen for each coordinate, in line with the header. A label
    // of more than four characters would push the coordinates out of their columns.
    for (const Site& site : s.sites)
        out << std::setw(4) << site.label << std::setw(16) << site.x << std::setw(16) << site.y << std::setw(16)
            << site.z << "\n";
    return out.str();
}

} // namespace

TEST_F(ImportTest, DatabaseExportsImportAsGemmiReadsTheCif)
{
    for (const Structure& s : Structures()) {
        const GemmiStructure gemmi = ReadCifWithGemmi(dir.Write(std::string(s.name) + ".cif", CifOf(s)));
        struct Road {
            // A string and not a pointer, unlike in the test above: the layout names are put
            // together in the loop, and a pointer to such a temporary would be left dangling.
            std::string format;
            int id;
            std::string text;
        };
        std::vector<Road> roads;
        for (int kind = 1; kind <= 5; ++kind)
            roads.push_back({"ICSD layout " + std::to_string(kind), 6, IcsdOf(s, kind)});
        roads.push_back({"Am Mineral", 13, AmcOf(s)});
        for (const Road& road : roads) {
            const std::string what = std::string(s.name) + " as " + road.format;
            import_symmetry_from_symbol = 1;
            recorder.Clear();
            recorder.SetDefaultAnswer(wxOK);
            // Every format is written to the same .txt name in turn, so the ending tells the
            // importer nothing and the reader number decides.
            script.File(dir.Write(std::string(s.name) + ".txt", road.text));
            ASSERT_TRUE(ImportStructureFile(road.id)) << what << recorder.All();
            ExpectModelMatchesGemmi(gemmi, what);
        }
    }
}

namespace {

// An XAFS input file: the cell as the a and alpha lines of one line each.
std::string XafsOf(const Structure& s)
{
    std::ostringstream out;
    out.precision(10);
    out << "title " << s.name << "\nspace " << s.symbol << "\n";
    out << "a = " << s.cell[0] << " b = " << s.cell[1] << " c = " << s.cell[2] << "\n";
    out << "alpha = " << s.cell[3] << " beta = " << s.cell[4] << " gamma = " << s.cell[5] << "\n";
    out << "atom\n";
    // The element comes first and the label last, so the label is not mistaken for the element
    // even though both begin with the same letters.
    for (const Site& site : s.sites)
        out << "  " << site.element << " " << site.x << " " << site.y << " " << site.z << " " << site.label << "\n";
    return out.str();
}

} // namespace

// A triclinic group takes any cell, the primitive cell of a face-centred
// lattice (equal edges, equal angles of 60 degrees) among them; and a
// rhombohedral group is on the axes the file gives: R -3 c with its
// hexagonal cell written out whole (alpha 90, gamma 120) is calcite on
// hexagonal axes. Every reader that takes a symbol and a cell opens them.
TEST_F(ImportTest, TheFilesAxesStandWhateverTheirEdgesAndAngles)
{
    const Structure structures[] = {
        {"p1_fcc", {5, 5, 5, 60, 60, 60}, "P 1", {}, {{"Si1", "Si", 0, 0, 0}, {"O1", "O", 0.1, 0.2, 0.3}}},
        {"pbar1_equal", {5, 5, 5, 80, 80, 80}, "P -1", {}, {{"Si1", "Si", 0, 0, 0}, {"O1", "O", 0.1, 0.2, 0.3}}},
        {"calcite",
         {4.9896, 4.9896, 17.061, 90, 90, 120},
         "R -3 c",
         {},
         {{"Ca1", "Ca", 0, 0, 0}, {"C1", "C", 0, 0, 0.25}, {"O1", "O", 0.2578, 0, 0.25}}},
    };
    for (const Structure& s : structures) {
        const GemmiStructure gemmi = ReadCifWithGemmi(dir.Write(std::string(s.name) + ".cif", CifOf(s)));
        // gemmi's whole cell, counted by hand: calcite holds 6 CaCO3; in
        // P -1 the Si at the centre of inversion stands once.
        const std::string name = s.name;
        // P 1 repeats nothing, so its two sites give 2 atoms. P -1 doubles only the oxygen, 1 + 2
        // = 3. Calcite has 6 Ca, 6 C and 18 O, which makes 30. This checks the reference before
        // any reader is compared with it.
        EXPECT_EQ(gemmi.atoms_in_cell, name == "calcite" ? 30 : name == "p1_fcc" ? 2 : 3) << name;
        struct Road {
            const char* format;
            int id;
            std::string text;
        } roads[] = {
            {"CIF", 3, CifOf(s)},
            {"XAFS", 20, XafsOf(s)},
            {"ICSD", 6, IcsdOf(s, 1)},
            {"Am Mineral", 13, AmcOf(s)},
            {"free format", 0, FreeFormOf(s)},
            {"zeolite page", 22, IzaOf(s)},
            {"GSAS", 12, GsasOf(s)},
            {"FullProf", 14, FullprofOf(s)},
            {"SHELX", 2, ShelxOf(s, GemmiOperators(s.symbol))},
        };
        for (const Road& road : roads) {
            const std::string what = std::string(s.name) + " as " + road.format;
            import_symmetry_from_symbol = 1;
            recorder.Clear();
            recorder.SetDefaultAnswer(wxOK);
            script.File(dir.Write(std::string(s.name) + ".txt", road.text));
            ASSERT_TRUE(ImportStructureFile(road.id)) << what << recorder.All();
            // An import can report success and still have shown an error on the way, so the
            // messages are checked as well as the result.
            EXPECT_FALSE(recorder.Saw("Error")) << what << recorder.All();
            // A fresh copy for each format, so that the capitals needed for the free format do not
            // carry over to the others.
            GemmiStructure expected = gemmi;
            if (road.id == 0)   // the free format is read in upper case
                for (GemmiSite& site : expected.sites)
                    for (char& c : site.label)
                        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ExpectModelMatchesGemmi(expected, what);
        }
    }
}
