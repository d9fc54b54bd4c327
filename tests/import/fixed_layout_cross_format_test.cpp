// The fixed-layout program files checked against an independent reader:
// each structure written by hand as a CCDC FDAT entry, a DBWS and an LHPM
// control file, an ORTEP deck, an XTLVIEW data set and both PLEXO layouts
// imports to the model that gemmi reads from the same structure as a CIF.
// The groups include ones with far more than five operators.
#include "fixed_layout_files.h"
#include "import_fixture.h"

#include "support/gemmi_oracle.h"
#include "support/import_oracle.h"

#include <algorithm>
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
    const char* symbol;   // H-M symbol with blanks
    int system_code;      // the CCDC crystal-system code
    std::vector<Site> sites;
};

const std::vector<Structure>& Structures()
{
    static const std::vector<Structure> structures = {
        {"rocksalt", {5.64, 5.64, 5.64, 90, 90, 90}, "F m -3 m", 6, {{"Na1", "Na", 0, 0, 0}, {"Cl1", "Cl", 0.5, 0.5, 0.5}}},
        {"rutile", {4.594, 4.594, 2.959, 90, 90, 90}, "P 42/m n m", 4, {{"Ti1", "Ti", 0, 0, 0}, {"O1", "O", 0.3049, 0.3049, 0}}},
        {"pyrite", {5.417, 5.417, 5.417, 90, 90, 90}, "P a -3", 6, {{"Fe1", "Fe", 0, 0, 0}, {"S1", "S", 0.385, 0.385, 0.385}}},
        {"trigonal", {4.24, 4.24, 6.84, 90, 90, 120}, "P -3 m 1", 5, {{"Cd1", "Cd", 0, 0, 0}, {"I1", "I", 0, 0, 0.25}}},
        {"molecular",
         {7.1, 8.2, 9.3, 90, 104.5, 90},
         "P 1 21/c 1",
         2,
         {{"C1", "C", 0.1, 0.2, 0.3}, {"O1", "O", 0.25, 0.05, 0.4}, {"N1", "N", 0.4, 0.3, 0.12}}},
    };
    return structures;
}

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
    out << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n";
    for (const Site& site : s.sites)
        out << site.label << " " << site.element << " " << site.x << " " << site.y << " " << site.z << "\n";
    return out.str();
}

std::string Compact(const char* symbol)
{
    std::string text = symbol;
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// gemmi's view of the group: every operator, the proper rotations without
// centring, the centring letter, whether it is centric, its number and
// Hall symbol.
struct Group {
    std::vector<std::string> all, proper;
    char centring = 'P';
    bool centric = false;
    int number = 0;
    std::string hall;
};

Group GroupOf(const char* symbol)
{
    Group g;
    std::istringstream lines(RunGemmi(std::string("g = gemmi.SpaceGroup('") + symbol + "')\n"
                                      "print('kind', g.centring_type(), int(g.is_centrosymmetric()), g.number)\n"
                                      "print('hall', g.hall.replace(' ', '_'))\n"
                                      "for op in g.operations():\n"
                                      "    print('all', op.triplet())\n"
                                      "for op in g.operations().sym_ops:\n"
                                      "    if op.det_rot() > 0 and op.triplet() != 'x,y,z':\n"
                                      "        print('proper', op.triplet())\n"));
    std::string key, value;
    while (lines >> key >> value) {
        if (key == "kind") {
            g.centring = value[0];
            int centric = 0;
            lines >> centric >> g.number;
            g.centric = centric != 0;
        } else if (key == "hall") {
            std::replace(value.begin(), value.end(), '_', ' ');
            g.hall = value;
        } else {
            (key == "all" ? g.all : g.proper).push_back(value);
        }
    }
    return g;
}

long Scaled(double v, double factor) { return std::lround(v * factor); }

std::string FdatOf(const Structure& s, const Group& g)
{
    FdatEntry e;
    e.refcode = s.name;
    e.system_code = s.system_code;
    for (int i = 0; i < 6; ++i) {
        e.places[i] = i < 3 ? 4 : 2;
        e.cell[i] = Scaled(s.cell[i], i < 3 ? 1e4 : 1e2);
    }
    e.sg_number = g.number;
    e.symbol = Compact(s.symbol);
    e.operators = g.all;
    e.text_length = 150;
    e.element_pairs = 20;
    for (const Site& site : s.sites)
        e.atoms.push_back({site.label, Scaled(site.x, 1e5), Scaled(site.y, 1e5), Scaled(site.z, 1e5)});
    return FdatText(e);
}

std::string ControlOf(const Structure& s, bool lhpm)
{
    RietveldPhase p;
    p.name = s.name;
    p.symbol = s.symbol;
    std::copy(s.cell, s.cell + 6, p.cell);
    for (const Site& site : s.sites)
        p.atoms.push_back({site.label, site.element, site.x, site.y, site.z});
    return ControlFileText(lhpm, {p});
}

std::string OrtepOf(const Structure& s, const Group& g)
{
    std::vector<OrtepAtom> atoms;
    for (const Site& site : s.sites)
        atoms.push_back({site.label, site.x, site.y, site.z, 0});
    return OrtepText(s.name, s.cell, g.all, atoms);
}

// By symbol (code 1) or by operators (code 0): the proper rotations, the
// centre of inversion and the centring vectors.
std::string XtlviewOf(const Structure& s, const Group& g, bool operators)
{
    std::ostringstream out;
    out.precision(10);
    out << s.name << "\nremark\nSPACE GROUP = " << s.symbol << "\n";
    for (double v : s.cell)
        out << v << " ";
    out << (operators ? 0 : 1) << "\n";
    if (operators) {
        std::vector<std::string> ops = g.proper;
        if (g.centric)
            ops.push_back("-x,-y,-z");
        out << ops.size() << "\n";
        for (const std::string& triplet : ops) {
            const OperatorRows op = RowsOfTriplet(triplet);
            for (int row = 0; row < 3; ++row)
                out << op.rotation[row][0] << " " << op.rotation[row][1] << " " << op.rotation[row][2] << " "
                    << op.translation[row] << "\n";
        }
        const std::string vectors = g.centring == 'F' ? "0 0.5 0.5\n0.5 0 0.5\n0.5 0.5 0\n"
                                    : g.centring == 'I' ? "0.5 0.5 0.5\n"
                                    : g.centring == 'C' ? "0.5 0.5 0\n"
                                                        : "";
        out << vectors << "0 0 0\n";
    }
    for (const Site& site : s.sites)
        out << site.label << "\n" << site.x << " " << site.y << " " << site.z << "\n";
    out << "END\n";
    return out.str();
}

PlexoStructure PlexoOf(const Structure& s, const Group& g, double version)
{
    PlexoStructure p;
    p.title = s.name;
    p.version = version;
    std::copy(s.cell, s.cell + 6, p.cell);
    p.acentric = g.centric ? 0 : 1;
    p.letter = g.centring;
    p.centring = static_cast<int>(std::string("PABCFIR").find(g.centring)) + 1;
    p.symbol = s.symbol;
    p.hall = g.hall;
    for (const Site& site : s.sites)
        p.atoms.push_back({site.label, 0, site.x, site.y, site.z});
    return p;
}

} // namespace

TEST_F(ImportTest, FixedLayoutProgramFilesImportAsGemmiReadsTheCif)
{
    for (const Structure& s : Structures()) {
        const GemmiStructure gemmi = ReadCifWithGemmi(dir.Write(std::string(s.name) + ".cif", CifOf(s)));
        const Group g = GroupOf(s.symbol);
        ASSERT_FALSE(g.all.empty()) << s.name;
        struct Road {
            const char* format;
            int id;
            std::string text;
            int from_symbol;
        } roads[] = {
            {"FDAT by symbol", 1, FdatOf(s, g), 1},
            {"FDAT by operators", 1, FdatOf(s, g), 0},
            {"DBWS", 4, ControlOf(s, false), 1},
            {"LHPM", 5, ControlOf(s, true), 1},
            {"ORTEP", 9, OrtepOf(s, g), 1},
            {"XTLVIEW by symbol", 10, XtlviewOf(s, g, false), 1},
            {"XTLVIEW by operators", 10, XtlviewOf(s, g, true), 0},
            {"PLEXO 4.3", 16, PlexoV3Text(PlexoOf(s, g, 4.3)), 1},
            {"PLEXO 4.95 by Hall symbol", 16, PlexoV3Text(PlexoOf(s, g, 4.95)), 1},
            {"PLEXO keywords", 16, PlexoKeywordText(PlexoOf(s, g, 2.0)), 1},
        };
        for (const Road& road : roads) {
            const std::string what = std::string(s.name) + " as " + road.format;
            import_symmetry_from_symbol = road.from_symbol;
            recorder.Clear();
            recorder.SetDefaultAnswer(wxOK);
            script.File(dir.Write(std::string(s.name) + ".in", road.text));
            ASSERT_TRUE(ImportStructureFile(road.id)) << what << recorder.All();
            ExpectModelMatchesGemmi(gemmi, what);
        }
    }
}
