// A record an import reader cannot read whole refuses the import: a record
// cut short, a value that is no number of its kind, a cosine or an operator
// that is not one, a file that ends before what the reader needs. One
// message names the file, the line and what is wrong there, and the model
// the user had open stays. Nor is a model taken after an error a reader
// went on from.
#include "fixed_layout_files.h"
#include "import_fixture.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One case of the tables below: the file to import and the one message that must refuse it.
struct RefusedFile {
    // TestName turns this into the name of the test. The names within one table have to differ,
    // because GoogleTest does not accept two equal ones.
    std::string name;
    // The number of the reader, passed on to ImportText.
    int format;
    std::string file;   // the name the file is written under
    std::string text;
    int line;   // the line the message names
    // Must follow directly after the file name and a colon in the message. Text after it is not
    // compared, so a problem may be given by its beginning.
    std::string problem;
};

// GoogleTest finds this function through the type of its argument and uses it to print the
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.name; }

std::string TestName(const std::string& text)
{
    // Signs and points stand for themselves in the words of a case.
    std::string name;
    // Letters and digits stay, a blank becomes an underscore, and any other character is written
    // as x and its two hexadecimal digits, so "-" gives x2D and "." gives x2E. Dropping such
    // characters would give the cases for the words "-" and "." the same name.
    for (char c : text) {
        // std::isalnum is defined for values of unsigned char; a plain char may be negative.
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == ' ')
            name += '_';
        else
            name += FormatString("x%02X", static_cast<unsigned char>(c));
    }
    return name;
}

// The text with its line `line` (from 1) replaced.
std::string WithLine(const std::string& text, int line, const std::string& replacement)
{
    std::size_t start = 0;
    // Steps over one newline per pass, line - 1 in all. The text must have that many lines.
    for (int n = 1; n < line; ++n)
        start = text.find('\n', start) + 1;
    // The old newline is kept, so the replacement is given without one. An empty replacement
    // leaves a blank line and the numbers of the following lines do not change. The line replaced
    // must itself end in a newline.
    return text.substr(0, start) + replacement + text.substr(text.find('\n', start));
}

// The number (from 1) of the line of text that holds part.
int LineOf(const std::string& text, const std::string& part)
{
    const std::size_t at = text.find(part);
    // A part that is not in the text is reported here with its words, as the line number would
    // then mean nothing.
    EXPECT_NE(at, std::string::npos) << part;
    // The newlines before the place, plus one: a part found in the first line has none before it
    // and gives 1.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The text up to the end of its line `line`.
std::string Lines(const std::string& text, int lines)
{
    // End of the piece kept so far, just behind a newline. The text must have at least as many
    // lines as are asked for.
    std::size_t end = 0;
    for (int n = 0; n < lines; ++n)
        end = text.find('\n', end) + 1;
    // The last newline is included, so the cut falls between two records and not inside one.
    return text.substr(0, end);
}

// ---- ICSD --------------------------------------------------------------------------
const std::string kCol = " COL  Collection Code 1\n NAME Test\n SGR  P m m m\n";
const std::string kCubicCell = " CELL a=4.000 b=5.000 c=6.000 A=90.0 B=90.0 G=90.0\n";
const std::string kDated = " COL  ICSD Collection Code 1  DATE=1-1-2000\n SGR  P m -3 m\n";
const std::string kColl = " **** COLL ICSD CODE 1\n SGR  P m -3 m\n CELL A=4 B=4 C=4 ALP=90 BET=90 GAM=90\n At\n";
const std::string kIdHead = "ID: 1\nNA: Test\n";
const std::string kIdAtom = "AT COORDS:\n           Cu1    0.0 0.0 0.0\n";
const std::string kDataForHead = "*data for ICSD #1\nColl Code 1\nChem Name   Test\nUnit Cell   4.0 4.0 4.0 90 90 90\n"
                                 "Space Group P m -3 m\n";

// Words that are no oxidation state, each read by the other readers as a
// number or dropped before.
const char* const kNoNumbers[] = {"abc", "-", ".", "1e", "7b", "0x10", "1,5", "inf", "nan"};

// ---- XTLVIEW -----------------------------------------------------------------------
const std::string kXtlHead = "titanium\nremark\nSPACE GROUP P1\n";

// ---- FDAT --------------------------------------------------------------------------
FdatEntry Fdat(const std::vector<std::string>& operators)
{
    FdatEntry e;
    e.refcode = "CUTAA01";
    e.operators = operators;
    // Three atoms fill one record, and their coordinates differ, so a shift of columns turns up
    // between known digits.
    e.atoms = {{"C1", 10000, 20000, 30000}, {"O1", 40000, 50000, 60000}, {"N1", 70000, 80000, 90000}};
    return e;
}

// ---- DBWS --------------------------------------------------------------------------
std::string Dbws()
{
    // One phase with one atom: small enough for the place of each record to be known, while still
    // a complete control file.
    return ControlFileText(false, {{"phase", "P 21/c", {5, 6, 7, 90, 100, 90}, {{"C1", "C", 0.1, 0.2, 0.3}}}});
}
// Line of the text from Dbws() that holds the first record of atom C1. The cases replace this line
// or count from it, so it has to change together with what ControlFileText writes.
constexpr int kDbwsAtomLine = 11;

// ---- FreeForm ----------------------------------------------------------------------
const std::string kFreeFormHead = "CELL 5 6 7 80 85 95\nSPGP P 1\n";

// ---- SHELX -------------------------------------------------------------------------
const std::string kShelxHead = "TITL t\nCELL 0.71 5 6 7 90 90 90\nLATT 1\nSFAC C\n";

// ---- ORTEP -------------------------------------------------------------------------
// A deck whose operator cards never end before the model is full.
std::string EndlessOperatorCards()
{
    // The deck opens with two lines, the title and the cell card, so symmetry card n stands on
    // line n + 2.
    std::string text = "deck\n   5.0000   6.0000   7.0000  90.0000  90.0000  90.0000\n";
    for (int n = 0; n < 192; ++n)
        text += "0   0.000000000  1  0  0    0.000000000  0  1  0    0.000000000  0  0  1\n";
    // A complete atom follows, so that the absent end flag is what the deck is refused for and not
    // an early end of the file.
    return text + "C1        0.000000 0.000000 0.100000 0.200000 0.300000      0.0\n"
                  "10.010000 0.010000 0.010000 0.000000 0.000000 0.000000      0.0\n";
}

// ---- PLEXO -------------------------------------------------------------------------
const std::string kPlexoHead = "PXUNIV2\nVERS  2.0\nTITL   copper\nGNIN1  0 0 2 0 0 0 0 0 0 0\n"
                               "GNFP1  5.0 6.0 7.0 90.0 95.0 90.0\nSYMI   0 0 0 1 1 0 0 P 0\nCSPGP  P 1 21/c 1\n";
// The record that adds the atom of the PXBAS1 record before it. Cases leave it out or repeat it to
// break that pairing.
const std::string kPxbas2 = "PXBAS2 0 0 0 0 0 0 0.0 0 0 0 0 0 0\n";

// Collects the cases in groups, one list appended to another. Each text is sound up to one fault,
// and the line given is the one on which the reader must place it.
std::vector<RefusedFile> RefusedFiles()
{
    std::vector<RefusedFile> cases = {
        // ICSD, the five layouts.
        {"ICSD kind 1 cell line of five values", 6, "import.ret",
         kCol + " CELL a=5.64 b=5.64 c=5.64 A=90 B=90\n PARM\n      Cu 1 0 1a 0 0 0\n", 4, "gamma is missing"},
        {"ICSD kind 1 cell value that is not there", 6, "import.ret",
         kCol + " CELL a=5.64 b= c=5.64 A=90 B=90 G=90\n PARM\n      Cu 1 0 1a 0 0 0\n", 4, "b is missing"},
        {"ICSD kind 1 atom line cut short", 6, "import.ret",
         kCol + kCubicCell + " PARM\n      Cu 1 0 1a 0 0 0\n      Cu 2 0 1a 0 0\n", 7, "z is missing"},
        {"ICSD kind 4 atom line cut short", 6, "import.ret",
         kDated + kCubicCell + " PARM\n      Cu    1 0 1a 0 0\n", 5, "z is missing"},
        {"ICSD kind 2 atom line cut short", 6, "import.ret",
         kColl + " Cu    1  0 1a 0 0 0\n Cu    2  0 1a 0\n REM\n", 6, "y is missing"},
        {"ICSD kind 3 coordinate line of two numbers", 6, "import.ret",
         kIdHead + "CE: A=4.0 SYS=CUB SPGR=PM-3M\n   \nAT COORDS:\n           Cu1    0.0 0.0 0.0\n"
                   "           Cu2    0.5 0.5\n---\n",
         7, "coordinate field 3 is missing"},
        {"ICSD kind 3 cell fault on the CE line", 6, "import.ret",
         kIdHead + "CE: A=4.x SYS=CUB SPGR=PM-3M\n   \n" + kIdAtom + "---\n", 3, "a \"4.x\" is not a number"},
        {"ICSD kind 3 cell fault on the continuation line", 6, "import.ret",
         kIdHead + "CE: A=3.0 B=4.0 C=5.0\n   ALPHA=90 BETA=1OO GAMMA=90 SYS=MON SPGR=P121/C1\n" + kIdAtom + "---\n",
         4, "beta \"1OO\" is not a number"},
        {"ICSD kind 5 atom line cut short", 6, "import.ret",
         kDataForHead + "Atom  #   SITE x y z\n Cu 1 1 a 0 0 0\n Cu 2 1 a 0 0\n*end\n", 8, "z is missing"},
        {"ICSD kind 5 oxidation state two", 6, "import.ret",
         kDataForHead + "Atom  #   OX  SITE x y z\n Cu 1 2.0 1 a 0 0.5 0\n Cu 2 two 1 a 0 0 0\n*end\n", 8,
         "oxidation state \"two\" is not a number"},
        {"ICSD kind 5 unit cell line cut short", 6, "import.ret",
         "*data for ICSD #1\nSpace Group P 1\nUnit Cell   4.0 4.0 4.0 90 90\nAtom  #   SITE x y z\n Cu 1 1 a 0 0 0\n"
         "*end\n",
         3, "gamma is missing"},
        // XTLVIEW.
        {"XTLVIEW cell line without its symmetry code", 10, "import.xtl",
         kXtlHead + "5 6 7 90 95 90\n1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0\nTi1\n0.1 0.2 0.3\nEND\n", 4,
         "field 7 is missing"},
        {"XTLVIEW more operator rows than counted", 10, "import.xtl",
         kXtlHead + "5 6 7 90 95 90 0\n1\n-1 0 0 0\n0 1 0 0.5\n0 0 -1 0.5\n1 0 0 0.5\n0 -1 0 0\n0 0 1 0\n0 0 0\n"
                    "C1\n0.1 0.2 0.3\nEND\n",
         9, "the line holds more than the three numbers of a centring vector: more symmetry operators than the 1 counted"},
        {"XTLVIEW operator row cut short", 10, "import.xtl",
         kXtlHead + "5 6 7 90 95 90 0\n1\n-1 0 0 0\n0 1\n0 0 -1 0.5\n0 0 0\nC1\n0.1 0.2 0.3\nEND\n", 7,
         "field 3 is missing"},
        {"XTLVIEW position line of one number", 10, "import.xtl", kXtlHead + "5 6 7 90 95 90 1\nC1\n0.1\nEND\n", 6,
         "field 2 is missing"},
        {"XTLVIEW anisotropic position line cut short", 10, "import.xtl",
         kXtlHead + "5 6 7 90 95 90 1\nANISOU\nC1\n0.1 0.2 0.3 0.01 0.01\nEND\n", 7, "field 6 is missing"},
        {"XTLVIEW file cut before the cell line", 10, "import.xtl", kXtlHead, 4, "the file ends before the cell line"},
        {"XTLVIEW file cut before a position", 10, "import.xtl", kXtlHead + "5 6 7 90 95 90 1\nC1\n", 6,
         "the file ends before the position of atom C1"},
        {"XTLVIEW rotation entry 2", 10, "import.xtl",
         kXtlHead + "5 6 7 90 95 90 0\n1\n2 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0\nC1\n0.1 0.2 0.3\nEND\n", 6,
         "rotation entry 1 of row 1 is 2, not -1, 0 or 1"},
        {"XTLVIEW origin shift beyond a data file", 10, "import.xtl",
         kXtlHead + "5 6 7 90 95 90 -1\n0 1e13 0\n1 0 0\n0 1 0\n0 0 1\nC1\n0.1 0.2 0.3\nEND\n", 5,
         "field 2 \"1e13\" is out of range (-1e12 to 1e12)"},
        // RIETAN.
        {"RIETAN atom line cut short", 11, "import.xyz",
         "title\nENDCON1\n20\nSi1      1.0  0.1  0.2  0.3  0.5\nO1       1.0  0.4  0.0\n", 5, "number 4 is missing"},
        // ORTEP.
        {"ORTEP deck cut after the operator cards", 9, "import.ort",
         "deck\n   5.0000   6.0000   7.0000   0.5000   0.0000   0.0000\n"
         "1   0.000000000  1  0  0    0.000000000  0  1  0    0.000000000  0  0  1\n",
         4, "the file ends before the first card of atom 1 - nothing is imported"},
        {"ORTEP rotation entry 2", 9, "import.ort",
         "deck\n   5.0000   6.0000   7.0000   0.5000   0.0000   0.0000\n"
         "1   0.000000000  2  0  0    0.000000000  0  1  0    0.000000000  0  0  1\n"
         "C1        0.000000 0.000000 0.100000 0.200000 0.300000      0.0\n"
         "10.010000 0.010000 0.010000 0.000000 0.000000 0.000000      0.0\n",
         3, "rotation entry 1 of row 1 is 2, not -1, 0 or 1"},
        {"ORTEP cosine outside -1 to 1", 9, "import.ort",
         "deck\n   5.0000   6.0000   7.0000   0.5000   1.5000   0.0000\n"
         "1   0.000000000  1  0  0    0.000000000  0  1  0    0.000000000  0  0  1\n"
         "C1        0.000000 0.000000 0.100000 0.200000 0.300000      0.0\n"
         "10.010000 0.010000 0.010000 0.000000 0.000000 0.000000      0.0\n",
         2, "field 5 \"1.5\" is an angle's cosine outside -1 to 1"},
        // FDAT.
        {"FDAT blank entry record", 1, "import.fdt", WithLine(FdatText(Fdat({})), 1, ""), 1,
         "the record ends at column 0, before its centrosymmetry digit (column 60)"},
        {"FDAT entry record cut short", 1, "import.fdt",
         WithLine(FdatText(Fdat({})), 1, FdatText(Fdat({})).substr(0, 50)), 1,
         "the record ends at column 50, before its centrosymmetry digit (column 60)"},
        {"FDAT atom record cut short", 1, "import.fdt",
         WithLine(FdatText(Fdat({})), 3, "C1     10000  20000  30000 O1   "), 3,
         "the record ends at column 32, before the z of atom 2 (column 53)"},
        {"FDAT operator record cut short", 1, "import.fdt", WithLine(FdatText(Fdat({"x,y,z", "-x,-y,-z"})), 3,
                                                                     "211 0121 0112 0 "),
         3, "the record ends at column 16, before the end of operator 2 (column 30)"},
        {"FDAT rotation digit 3", 1, "import.fdt",
         WithLine(FdatText(Fdat({"x,y,z"})), 3, "311 0121 0112 0     "), 3,
         "operator 1: rotation entry 1 of row 1 is 2, not -1, 0 or 1"},
        // DBWS.
        {"DBWS lone point in an F field", 4, "import.dbw",
         WithLine(Dbws(), kDbwsAtomLine, "C1  C                  . 0.20000 0.30000  0.5000  1.0000"), kDbwsAtomLine,
         "field 3 \".\" is not a number"},
        {"DBWS blank control record", 4, "import.dbw", WithLine(Dbws(), 2, ""), 2,
         "the number of phases (field 3) is 0, not 1 or more"},
        {"DBWS atom record cut short", 4, "import.dbw",
         WithLine(Dbws(), kDbwsAtomLine, "C1  C            0.10000 0.20000"), kDbwsAtomLine,
         "the record ends at column 32, before the end of z (column 40)"},
        {"DBWS file cut before its cell", 4, "import.dbw", Lines(Dbws(), kDbwsAtomLine + 5), kDbwsAtomLine + 6,
         "the file ends before record 11.61"},
        // PLEXO.
        {"PLEXO PXBAS1 without coordinates", 16, "import.str",
         kPlexoHead + "PXBAS1 O1 8\n" + kPxbas2 + "PXVEC 0.0 0.0 0.0 0.0\n", 8, "field 3 is missing"},
        {"PLEXO missing PXBAS1", 16, "import.str",
         kPlexoHead + "PXBAS1 C1 6 0.1 0.2 0.3 0 0\n" + kPxbas2 + kPxbas2, 10,
         "a PXBAS2 record without the PXBAS1 record of its atom before it"},
        {"PLEXO atom that no record adds", 16, "import.str",
         kPlexoHead + "PXBAS1 C1 6 0.1 0.2 0.3 0 0\nPXBAS1 O1 8 0.4 0.5 0.6 0 0\n" + kPxbas2, 8,
         "the atom of this PXBAS1 record has no PXBAS2, PXTFS or PXVEC record that adds it"},
        {"PLEXO cell record cut short", 16, "import.str",
         WithLine(kPlexoHead, 5, "GNFP1  5.0 6.0 7.0 90.0 95.0") + "PXBAS1 C1 6 0.1 0.2 0.3 0 0\n" + kPxbas2, 5,
         "field 6 is missing"},
        // A record a reader once reported and went on from.
        {"ICSD kind 5 symbol longer than the symbol field", 6, "import.ret",
         "*data for ICSD #1\nUnit Cell   4.0 4.0 4.0 90 90 90\nSpace Group P m -3 m" + std::string(40, ' ') +
             "x\nAtom  #   SITE x y z\n Cu 1 1 a 0 0 0 1.0\n*end\n",
         3, "the symbol runs past its 39 characters"},
        {"XAFS atom line cut short", 20, "import.inp", "space P m -3 m\na = 4\natom\n Co 0 0 0 Co1\n O 0.5 0.5\n", 5,
         "field 4 is missing"},
        {"FreeForm FACTOR line without its factor", 0, "import.inp", kFreeFormHead + "FACTOR\nC1 0.5 0.5 0.5\n", 3,
         "the factor is missing"},
        {"FreeForm CELL line cut short", 0, "import.inp", "CELL 5 6 7\nC1 0.5 0.5 0.5\n", 1, "field 5 is missing"},
        {"FreeForm HALL line without its symbol", 0, "import.inp", kFreeFormHead + "HALL\nC1 0.5 0.5 0.5\n", 3,
         "the Hall symbol is missing"},
        {"FreeForm LATT line cut short", 0, "import.inp", kFreeFormHead + "LATT P\nC1 0.5 0.5 0.5\n", 3,
         "field 3 is missing"},
        {"FreeForm unknown field code", 0, "import.inp", kFreeFormHead + "FIELDS LAB XYZ COO\nC1 junk 0.1 0.2 0.3\n", 3,
         "field code 2 \"XYZ\" is none the reader knows"},
        {"FreeForm layout without coordinates", 0, "import.inp", kFreeFormHead + "FIELDS LAB TYP\nC1 0.1 0.2 0.3\n", 3,
         "the line holds no COO code"},
        {"FreeForm vectors after temperature factors", 0, "import.inp",
         kFreeFormHead + "FIELDS LAB COO TFU VEC\nC1 0.1 0.2 0.3\n1 0 0 0.5\n", 3,
         "field code 4 \"VEC\" follows a temperature-factor code"},
        {"SHELX file without END", 2, "import.ins", kShelxHead + "C1 1 0.1 0.2 0.3\n", 6,
         "the file ends before an END or HKLF line"},
        {"SHELX include file that cannot be read", 2, "import.ins",
         kShelxHead + "+missing.ins\nC1 1 0.1 0.2 0.3\nEND\n", 5, "the file cannot be read"},
        {"XTLVIEW unknown axis transposition", 10, "import.xtl",
         kXtlHead + "5 6 7 90 95 90 -1\n0 0 0\n0 1 0\n1 0 0\n1 0 0\nC1\n0.1 0.2 0.3\nEND\n", 8,
         "the axis matrix that ends on this line is no axis transposition the reader knows"},
        {"ORTEP cell card without its edges", 9, "import.ort",
         "deck\n   5.0000\n1   0.000000000  1  0  0    0.000000000  0  1  0    0.000000000  0  0  1\n"
         "C1        0.000000 0.000000 0.100000 0.200000 0.300000      2.0\n"
         "10.010000 0.010000 0.010000 0.000000 0.000000 0.000000      0.0\n",
         2, "field 2, a cell edge, is 0, not above 0"},
        {"ORTEP operator cards past the model's", 9, "import.ort", EndlessOperatorCards(), 194,
         "symmetry card 192 has no end flag: the deck holds more than 192 symmetry cards"},
    };
    // A cell value or a coordinate beyond what a data file keeps, in each
    // ICSD layout.
    const std::string too_large = "\"1e13\" is out of range (-1e12 to 1e12)";
    // 1e13 is a proper number, so these cases test the range and not the reading of digits: it
    // lies ten times beyond the limit of 1e12. The name of the field in front of too_large shows
    // that the right field is blamed.
    const std::vector<RefusedFile> beyond = {
        {"ICSD kind 1 cell value beyond a data file", 6, "import.ret",
         kCol + " CELL a=4.0 b=5.0 c=1e13 A=90.0 B=90.0 G=90.0\n PARM\n      Cu 1 0 1a 0 0 0\n", 4, "c " + too_large},
        {"ICSD kind 4 coordinate beyond a data file", 6, "import.ret",
         kDated + kCubicCell + " PARM\n      Cu    1 0 1a 0 1e13 0\n", 5, "y " + too_large},
        {"ICSD kind 2 cell value beyond a data file", 6, "import.ret",
         " **** COLL ICSD CODE 1\n SGR  P m -3 m\n CELL A=4 B=1e13 C=4 ALP=90 BET=90 GAM=90\n At\n"
         " Cu    1  0 1a 0 0 0\n REM\n",
         3, "b " + too_large},
        {"ICSD kind 2 coordinate beyond a data file", 6, "import.ret", kColl + " Cu    1  0 1a 1e13 0 0\n REM\n", 5,
         "x " + too_large},
        {"ICSD kind 3 cell value beyond a data file", 6, "import.ret",
         kIdHead + "CE: A=1e13 SYS=CUB SPGR=PM-3M\n   \n" + kIdAtom + "---\n", 3, "a " + too_large},
        {"ICSD kind 3 coordinate beyond a data file", 6, "import.ret",
         kIdHead + "CE: A=4.0 SYS=CUB SPGR=PM-3M\n   \nAT COORDS:\n           Cu1    0.0 0.0 1e13\n---\n", 6,
         "coordinate field 3 " + too_large},
        {"ICSD kind 5 cell value beyond a data file", 6, "import.ret",
         "*data for ICSD #1\nColl Code 1\nUnit Cell   4.0 4.0 4.0 90 90 1e13\nSpace Group P m -3 m\n"
         "Atom  #   SITE x y z\n Cu 1 1 a 0 0 0\n*end\n",
         3, "gamma " + too_large},
        {"ICSD kind 5 coordinate beyond a data file", 6, "import.ret",
         kDataForHead + "Atom  #   SITE x y z\n Cu 1 1 a 1e13 0 0\n*end\n", 7, "x " + too_large},
    };
    cases.insert(cases.end(), beyond.begin(), beyond.end());
    // An operator the model cannot take (not understood, longer than it
    // keeps), in every reader that stores the file's operators: the
    // symmetry would not be the file's.
    const std::string not_understood = " is not understood";
    // The FDAT record gives each rotation entry as a digit one higher than its value, so 000
    // stands for -1 -1 -1, and a translation in twelfths, so 1 is .0833. Three rows of
    // ".0833-X-Y-Z" with two commas make 35 characters, above the 31 allowed. The message quotes
    // the first 24 characters and then three points.
    const std::string one_twelfth_rows = "symmetry operator \".0833-X-Y-Z,.0833-X-Y-Z,...\" is longer than 31 characters";
    PlexoStructure plexo;
    // One line with two operators: the first is good and the second holds a Q. The message must
    // quote the second alone, so the line has to be split at the semicolons before its pieces are
    // judged.
    plexo.operator_lines = {"X,Y,Z;-X,Y,Q;"};
    plexo.atoms = {{"C1", 6, 0.1, 0.2, 0.3}};
    // The same structure in the two text forms the reader takes. The place of the operator depends
    // on what the two writers put before it, so LineOf looks it up in the finished text.
    const std::string plexo_v3 = PlexoV3Text(plexo), plexo_keywords = PlexoKeywordText(plexo);
    const std::string rietan =
        "title\nNBEAM = 0\nENDCON1\n10\nSi1      1.0  0.1  0.2  0.3  0.5\nafter\n0\n  5.0  5.0  6.0  0.0  0.0  -0.5\n"
        "x\nx\n     0.1234 1 0     0.0000 2 0     0.0000 3 0\nsecond\nENDSYM\n";
    // The operators are quoted without their blanks and otherwise as the file has them: "-X,
    // 1/2+Y, -Q" becomes "-X,1/2+Y,-Q", and the CIF one stays in small letters. Where the file
    // gives numbers in rows, as in XTLVIEW or ORTEP, the quote is the operator built from them,
    // such as ".1234+X,+Y,+Z;".
    const std::vector<RefusedFile> operators = {
        {"ICSD kind 1 operator not understood", 6, "import.ret",
         kCol + kCubicCell + " SYM  X,Y,Q\n PARM\n      Cu 1 0 1a 0 0 0\n", 5,
         "symmetry operator \"X,Y,Q\"" + not_understood},
        {"ICSD kind 2 operator not understood", 6, "import.ret",
         " **** COLL ICSD CODE 1\n SGR  P m -3 m\n SYM  X,Y,Q\n CELL A=4 B=4 C=4 ALP=90 BET=90 GAM=90\n At\n"
         " Cu    1  0 1a 0 0 0\n REM\n",
         3, "symmetry operator \"X,Y,Q\"" + not_understood},
        {"ICSD kind 5 operator not understood", 6, "import.ret",
         kDataForHead + "Symmetry                 X,Y,Z\n                         -X,Y,Q\n"
                        "Atom  #   SITE x y z\n Cu 1 1 a 0 0 0\n*end\n",
         7, "symmetry operator \"-X,Y,Q\"" + not_understood},
        {"SHELX operator not understood", 2, "import.ins",
         "TITL x\nCELL 0.71 5 6 7 90 100 90\nLATT -1\nSYMM -X, 1/2+Y, -Q\nFVAR 1.0\nSFAC C\n"
         "C1 1 0.1 0.2 0.3 11.0 0.05\nEND\n",
         4, "symmetry operator \"-X,1/2+Y,-Q\"" + not_understood},
        {"FreeForm operator not understood", 0, "import.inp", "CELL 5 6 7 90 95 90\nSYMM X,Y,Q\nCU1 0.1 0.2 0.3\n", 2,
         "symmetry operator \"X,Y,Q\"" + not_understood},
        {"FreeForm operator longer than the model keeps", 0, "import.inp",
         "CELL 5 5 5 90 90 90\nSYMM X+1/2+1/2+1/2, Y+1/2+1/2+1/2, Z+1/2+1/2\nC1 0 0 0\n", 2,
         "symmetry operator \"X+1/2+1/2+1/2,Y+1/2+1/2+...\" is longer than 31 characters"},
        {"PLEXO operator line piece not understood", 16, "import.str", plexo_v3, LineOf(plexo_v3, "X,Y,Z;-X,Y,Q;"),
         "symmetry operator \"-X,Y,Q\"" + not_understood},
        {"PLEXO SYMXYZ record not understood", 16, "import.str", plexo_keywords,
         LineOf(plexo_keywords, "SYMXYZ -X,Y,Q"), "symmetry operator \"-X,Y,Q\"" + not_understood},
        {"CIF operator not understood", 3, "import.cif",
         "data_CuO\n_cell_length_a 5.0\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_beta 100\n"
         "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y, q'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
         "_atom_site_fract_y\n_atom_site_fract_z\nCu1 0.1 0.2 0.3\n",
         9, "symmetry operator \"-x,y,q\"" + not_understood},
        {"XTLVIEW operator with a translation not in twelfths", 10, "import.xtl",
         kXtlHead + "5 6 7 90 95 90 0\n1\n1 0 0 0.1234\n0 1 0 0\n0 0 1 0\n0 0 0\nC1\n0.1 0.2 0.3\nEND\n", 6,
         "symmetry operator \".1234+X,+Y,+Z;\"" + not_understood},
        {"ORTEP operator with a translation not in twelfths", 9, "import.ort",
         "deck\n   5.0000   6.0000   7.0000   0.5000   0.0000   0.0000\n"
         "1   0.123400000  1  0  0    0.000000000  0  1  0    0.000000000  0  0  1\n"
         "C1        0.000000 0.000000 0.100000 0.200000 0.300000      0.0\n"
         "10.010000 0.010000 0.010000 0.000000 0.000000 0.000000      0.0\n",
         3, "symmetry operator \".1234+X,+Y,+Z;\"" + not_understood},
        {"FDAT operator longer than the model keeps", 1, "import.fdt",
         WithLine(FdatText(Fdat({"x,y,z"})), 3, "000 1000 1000 1     "), 3, "operator 1: " + one_twelfth_rows},
        {"RIETAN operator with a translation not in twelfths", 11, "import.xyz", rietan, 11,
         "symmetry operator \".1234+X,+Y,+Z;\"" + not_understood},
    };
    cases.insert(cases.end(), operators.begin(), operators.end());
    // Displacement lines, which the model does not keep, read whole all
    // the same: a line cut short or a field without its number is no such
    // line.
    const std::vector<RefusedFile> displacements = {
        {"ICSD kind 1 ITF line cut short", 6, "import.ret",
         kCol + kCubicCell + " PARM\n      Cu 1 0 1a 0 0 0\n ITF  Cu 1\n", 7, "field 4 is missing"},
        {"ICSD kind 4 isotropic displacement line cut short", 6, "import.ret",
         kDated + kCubicCell + " PARM\n      Cu    1 0 1a 0 0 0\n RVAL 0.05\n Cu 1\n", 7, "field 3 is missing"},
        {"ICSD kind 2 anisotropic displacement field without a number", 6, "import.ret",
         kColl + " Cu    1  0 1a 0 0 0\n Atom U11\n"
                 " Cu   1   0.01      0.01      0.01      0.0       0.0       zero\n REM\n",
         7, "displacement value 6 \"zero\" is not a number"},
        {"ICSD kind 2 anisotropic displacement field blank", 6, "import.ret",
         kColl + " Cu    1  0 1a 0 0 0\n Atom U11\n Cu   1   0.01                0.01      0.0       0.0       0.0\n REM\n",
         7, "displacement value 2 is missing"},
        {"ICSD kind 2 isotropic displacement line without its value", 6, "import.ret",
         kColl + " Cu    1  0 1a 0 0 0\n REM\n Cu 1 B=\n", 7, "the value after B= is missing"},
        {"ICSD kind 3 anisotropic displacement field without a number", 6, "import.ret",
         kIdHead + "CE: A=4.0 SYS=CUB SPGR=PM-3M\n   \n" + kIdAtom +
             "ANISOTROPIC TEMPERATURE FACTORS\nCu1 0.01        0.01        0.01        0.0         zero        0.0\n"
             "---\n",
         8, "displacement value 5 \"zero\" is not a number"},
    };
    // In the fixed-column lines of layout 2 a blank field counts as missing, neither as 0 nor as
    // filled by the next one: with the second value left out the message names value 2, although
    // enough numbers follow it.
    cases.insert(cases.end(), displacements.begin(), displacements.end());
    // An oxidation state that begins in the atom number's columns is
    // quoted as it stands on the line.
    cases.push_back({"ICSD kind 4 oxidation state begun in the atom number's columns", 6, "import.ret",
                     kDated + kCubicCell + " PARM\n      Cu  1 abc 1a 0 0 0\n", 5,
                     "oxidation state \"abc\" is not a number"});
    // Behind the leading blank, four columns hold the element and three the number. In " Cu  1
    // abc" those three are "1 a", so the word begins inside them; the message must still quote
    // "abc" and not the "bc" that is left.
    cases.push_back({"ICSD kind 2 oxidation state begun in the atom number's columns", 6, "import.ret",
                     kColl + " Cu  1 abc 1a 0 0 0\n REM\n", 5, "oxidation state \"abc\" is not a number"});
    // Oxidation states that are no number, in the layouts that read one.
    for (const char* word : kNoNumbers) {
        // A std::string, so that the literals around it can be joined with +.
        const std::string w = word;
        // The word is quoted whole. Some of the words begin with a valid number: a reader that
        // stopped at the first bad character would take 1 from "1e" or 7 from "7b". The C
        // library's number conversion would even accept "0x10", "inf" and "nan".
        const std::string problem = "oxidation state \"" + w + "\" is not a number";
        cases.push_back({"ICSD kind 1 oxidation state " + w, 6, "import.ret",
                         kCol + kCubicCell + " PARM\n      Cu 1 " + w + " 1a 0 0 0\n", 6, problem});
        cases.push_back({"ICSD kind 4 oxidation state " + w, 6, "import.ret",
                         kDated + kCubicCell + " PARM\n      Cu    1 " + w + " 1a 0 0 0\n", 5, problem});
        cases.push_back({"ICSD kind 2 oxidation state " + w, 6, "import.ret",
                         kColl + " Cu    1  " + w + " 1a 0 0 0\n REM\n", 5, problem});
        cases.push_back({"ICSD kind 5 oxidation state " + w, 6, "import.ret",
                         kDataForHead + "Atom  #   OX  SITE x y z\n Cu 1 " + w + " 1 a 0 0.5 0\n*end\n", 7, problem});
    }
    // The nine words in four layouts add 36 cases. Layout 3 has none, since its atom lines hold a
    // label and three coordinates.
    return cases;
}

// A record with a word missing or a column shifted is refused at its line:
// its values are never read into the fields beside them (a number taken
// for a type or a site, the occupancy for z, a digit moved into the next
// fixed-column field).
std::vector<RefusedFile> ShiftedRecords()
{
    const std::string pcr =
        "COMM t\n   1   5   1   0   0   0   0   1   0   0   1   0   0   0   0   0   0   1   1\n"
        "   0   0   1   0   1   0   4   0   0   3  10   1   1  -2   0   0   0\n"
        " 1.494000 1.494000  0.00000   60.000  5.0000  0.0000  0.0000  160.00    0.5000  0.0000\n"
        " 50  0.02  0.10  0.10  0.10  0.10     10.3000   0.050018   164.8500   0.000  30.000\n"
        "       0    !Number of refined parameters\n"
        "  0.62250    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\n"
        "rutile\n   1   0   0 0.0 0.0 1.0   0   0   0   0   0   245.167   0   7   0\nP 42/m n m\n";
    // What follows the atom line, from the second line of the atom to the cell and the last
    // profile lines. With it the file is complete, and the atom line is left as the one fault.
    const std::string pcr_tail = "    0.00     0.00     0.00     0.00      0.00\n  9.0976 0 0 0 0 0 0\n 0 0 0 0 0 0\n"
                                 " 0.08 -0.1 0.1 0 0.08 0 0 0\n 0 0 0 0 0 0 0\n 4.594 4.594 2.959 90 90 90\n"
                                 " 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n";
    const std::string fdat = FdatText(Fdat({}));
    const std::string fdat_atoms = "C1     10000  20000  30000 O1     40000  50000  60000 N1     70000  80000  90000";
    // Ties the copy typed above to the text the writer produces. If the two came to differ, the
    // shifted cases would no longer be shifts of the real record.
    EXPECT_EQ(LineOf(fdat, fdat_atoms), 3);
    // The common ending of the messages for a number found where a word belongs, which is the mark
    // of a word left out further to the left.
    const std::string wrong_word = " is a number: a word of the line is missing";
    // In the FDAT record x fills columns 6 to 12 and y columns 13 to 19. Moved one column to the
    // right, 10000 loses its last digit: x reads as a plausible 1000, and the fault shows in y,
    // which holds "0  2000". Moved to the left, x holds " 10000 " with a blank behind its digits.
    // In the other formats a lost word makes the next number slide into a place for words, as 0.1
    // does for the Wyckoff letter.
    return {
        {"FullProf atom without its type word", 14, "import.pcr",
         pcr + "Ti1  0.0 0.0 0.0 0.5 1.0 0 0 0 0\n" + pcr_tail, 11,
         "type \"0.0\" is a number: the label or the type is missing"},
        {"FullProf atom without its label", 14, "import.pcr", pcr + "TI 0.3 0.3 0.0 0.5 1.0 0 0 0 0\n" + pcr_tail, 11,
         "type \"0.3\" is a number: the label or the type is missing"},
        {"ICSD FINDIT atom without its element", 19, "import.txt",
         kDataForHead + "Atom  #   OX  SITE x y z\n O 1 -2.0 6 e 0.3 0 0.25 1.0\n 1 -2.0 6 e 0.3 0 0.25 1.0\n*end\n", 8,
         "element \"1\"" + wrong_word},
        {"ICSD FINDIT atom without its Wyckoff letter", 19, "import.txt",
         kDataForHead + "Atom  #   SITE x y z\n Cu 1 4 0.1 0.2 0.3 1.0\n*end\n", 7,
         "Wyckoff letter \"0.1\"" + wrong_word},
        {"ICSD kind 1 atom without its site", 6, "import.ret",
         kCol + kCubicCell + " PARM\n      Cu 1 0 0.1 0.2 0.3 1.0\n", 6, "site \"0.1\"" + wrong_word},
        {"ICSD kind 2 atom without its site", 6, "import.ret", kColl + " Cu    1  0 0.1 0.2 0.3 1.0\n REM\n", 5,
         "site \"0.1\"" + wrong_word},
        // (Two atoms of three: the whole record shifted runs past its 80
        // columns, which is refused already.)
        {"FDAT atom record shifted to the right", 1, "import.fdt", WithLine(fdat, 3, " " + fdat_atoms.substr(0, 53)), 3,
         "y of atom 1 \"0  2000\" (columns 13-19) holds a blank after its first digit: the record is shifted"},
        {"FDAT atom record shifted to the left", 1, "import.fdt", WithLine(fdat, 3, fdat_atoms.substr(1)), 3,
         "x of atom 1 \" 10000 \" (columns 6-12) holds a blank after its first digit: the record is shifted"},
    };
}

// The three tables of this file run through the one test of this fixture, so a new case needs a
// row and no code.
class CutRecord : public ImportTest, public ::testing::WithParamInterface<RefusedFile> {};

// Imports a good file, then the refused one, and checks three things: the result is false, exactly
// one message is shown with its place and its reason, and the model is still that of the good
// file.
TEST_P(CutRecord, IsRefusedOnceWithItsPlaceAndTheModelStays)
{
    const RefusedFile& c = GetParam();
    recorder.SetDefaultAnswer(wxOK);
    // Gives the user's open model: one silicon atom, read by the XTLVIEW reader. It is asserted,
    // because without it the comparison at the end would mean little.
    ASSERT_TRUE(ImportText(10, "before.xtl", kXtlHead + "5 6 7 90 95 90 1\nSi1\n0.1 0.2 0.3\nEND\n"))
        << recorder.All();
    const ModelPicture before;
    // Drops whatever the first import showed, so that the count below is that of the refused file.
    recorder.Clear();
    EXPECT_FALSE(ImportText(c.format, c.file, c.text)) << c.text;
    const std::vector<std::string> shown = recorder.Shown();
    // An assertion and not an expectation, since shown[0] is used next and must exist.
    ASSERT_EQ(shown.size(), 1u) << recorder.All();
    // rfind with position 0 looks at the beginning alone, so the message has to start with the tag
    // and not merely contain it.
    EXPECT_EQ(shown[0].rfind("[Error] ", 0), 0u) << shown[0];
    // Line, file and problem are searched as one connected piece. The wording before "line" is
    // left open, because it may differ from reader to reader.
    EXPECT_NE(shown[0].find("line " + std::to_string(c.line) + " of " + dir.File(c.file) + ": " + c.problem),
              std::string::npos)
        << shown[0];
    // The refused file must not have changed the model in part, for instance by its cell when the
    // fault lies in a later atom.
    EXPECT_TRUE(ModelPicture() == before);
}

INSTANTIATE_TEST_SUITE_P(Readers, CutRecord, ::testing::ValuesIn(RefusedFiles()),
                         [](const ::testing::TestParamInfo<RefusedFile>& info) { return TestName(info.param.name); });

// A second table for the same test. Its prefix keeps its tests apart from those of the first one,
// so names have to be unique within a table and not across tables.
INSTANTIATE_TEST_SUITE_P(ShiftedRecords, CutRecord, ::testing::ValuesIn(ShiftedRecords()),
                         [](const ::testing::TestParamInfo<RefusedFile>& info) { return TestName(info.param.name); });

// A file that ends before what the reader needs is refused as a record cut
// short is: one message naming the file, where it ends and what it lacks;
// an empty model is no result of it.
const RefusedFile kCutFiles[] = {
    {"FreeForm empty file", 0, "import.inp", "", 1, "the file ends before an atom line"},
    {"IZA page without atom list", 22, "import.iza",
     "NAC\nMaterial name: rock salt\nCrystal data:  Space group: Fm-3m (# 225)\n  a = 5.64 A   b = 5.64 A   c = 5.64 A\n"
     "  alpha = 90.0  beta = 90.0  gamma = 90.0\n",
     6, "the file ends before the atom list (\"Atomic coordinates\")"},
    {"IZA page that ends after crystal data", 22, "import.iza", "NAC\nCrystal data: Space group: Fm-3m (# 225)\n", 3,
     "the file ends before the a, b, c line"},
    {"XAFS file without atom list", 20, "import.inp", "title nothing\nspace P m -3 m\na = 4\n", 4,
     "the file ends before the atom list (a line that begins with \"atom\")"},
};

INSTANTIATE_TEST_SUITE_P(CutFiles, CutRecord, ::testing::ValuesIn(kCutFiles),
                         [](const ::testing::TestParamInfo<RefusedFile>& info) { return TestName(info.param.name); });

// A reader that shows an error and goes on reading gives no model, however
// many atoms it collected: the last message says that nothing was
// imported, and the model the user had open stays.
TEST_F(ImportTest, AnErrorAReaderWentOnFromImportsNothing)
{
    // Sets the answer wxOK as the recorder's default before the first import.
    recorder.SetDefaultAnswer(wxOK);
    ASSERT_TRUE(ImportText(10, "before.xtl", kXtlHead + "5 6 7 90 95 90 1\nSi1\n0.1 0.2 0.3\nEND\n"))
        << recorder.All();
    const ModelPicture before;
    // One text has good atoms on both sides of the bad line, the other has none. Both must end
    // alike, so the refusal depends on the error and not on the number of atoms collected.
    for (const char* text : {"CELL 5 6 7 90 90 90\nATOM C1 0.1 0.2 0.3\nBOGUS\nATOM O1 0.4 0.5 0.6\n",
                             "CELL 5 6 7 90 90 90\nBOGUS\n"}) {
        SCOPED_TRACE(text);
        // The list is compared whole for each text, so the messages of the one before have to go.
        recorder.Clear();
        EXPECT_FALSE(Import(text));
        // The order counts: first the reader's own message, whose newline is part of the text,
        // then the one that says the file was not imported.
        EXPECT_EQ(recorder.Shown(), (std::vector<std::string>{"[Error] Error reading line: BOGUS\n",
                                                              "[Error] File not imported after the error above: " +
                                                                  dir.File("import.txt")}));
        // In the first text a cell and two atoms were read before the end; none of this may reach
        // the model.
        EXPECT_TRUE(ModelPicture() == before);
    }
}

// Without an error a file of no atoms still imports, with the warning: a
// structure whose atoms the user adds later.
TEST_F(ImportTest, AFileOfNoAtomsWithoutAnErrorStillImports)
{
    recorder.SetDefaultAnswer(wxOK);
    // The heading, the cell and END are all there, so the file is whole and merely holds no atoms.
    EXPECT_TRUE(ImportText(10, "empty.xtl", kXtlHead + "5 6 7 90 95 90 1\nEND\n")) << recorder.All();
    EXPECT_TRUE(recorder.Saw("No atoms found in import file")) << recorder.All();
    // The warning may come with other messages, but none of them may be an error, which would have
    // refused the file.
    EXPECT_EQ(recorder.All().find("[Error]"), std::string::npos) << recorder.All();
    EXPECT_EQ(input_atom_count, 0);
    // The cell of the file, 5 6 7, has been taken over although there are no atoms, so the import
    // did set up the structure.
    EXPECT_DOUBLE_EQ(cell_b, 6.0);
}

} // namespace
