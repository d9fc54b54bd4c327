// A number field of an import file that holds no number refuses the
// import: each reader's input, with each of its number fields in turn
// given each of the words that are no number, is refused with one message
// that names the file, the line and the field, and the model the user had
// open stays as it was (its saved file keeps its bytes). So is a name (a
// label, an element symbol, a type) that holds a control character: it is
// read whole, never taken without the character or up to it. A coordinate or a
// cell value, which the model keeps, is refused so too when it is unknown
// ("?"), larger than a data file holds (1e13) or a number of 5000 digits
// (written past its columns where the format has columns): never an Error
// followed by a model taken. The inputs as they stand import. A cell
// value its field takes but no calculation can use, and an atom count
// beyond what an import holds, are refused once too, at the line of the
// value.
#include "app/document_commands.h"
#include "base/app_globals.h"
#include "base/utilities.h"
#include "document/data_file.h"
#include "document/model_reset.h"
#include "import/import_dispatch.h"
#include "import/import_formats.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "import/siesta_settings.h"
#include "model/model_settings.h"
#include "support/import_script.h"
#include "support/recorder.h"
#include "support/saved_globals.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A number field of an input: a blank-separated word of a line (what
// stands before the number in the word kept), or fixed columns.
struct NumberField {
    int line;             // from 1
    int word;             // from 0; -1: the columns
    int first, last;      // columns from 1, when word is -1
    const char* name;     // how the refusal names the field
    const char* prefix;   // kept before the number in its word
    bool commas_separate; // "1,5" is two fields in the format
    // How the refusal starts, caption first; null: "[Error] File read
    // error: " and the start of the line.
    const char* refusal;
    // A coordinate or a cell value, a value the model keeps: given the
    // kept words (KeptWords) besides.
    bool kept = false;
    // A name: given the names with a control character (ControlNames)
    // instead of the words that are no number.
    bool name_field = false;
};

NumberField Kept(NumberField field)
{
    field.kept = true;
    return field;
}

NumberField Name(NumberField field)
{
    field.name_field = true;
    return field;
}

NumberField Word(int line, int word, const char* name, const char* prefix = "")
{
    return {line, word, 0, 0, name, prefix, false, nullptr};
}
// A word of a format whose fields commas separate too.
NumberField Token(int line, int word, const char* name) { return {line, word, 0, 0, name, "", true, nullptr}; }
NumberField Columns(int line, int first, int last, const char* name)
{
    return {line, -1, first, last, name, "", false, nullptr};
}
// A field of a card read by FORMAT, whose reader refuses it with its own
// message followed by the place.
NumberField Card(int line, int first, int last, const char* name, const char* refusal)
{
    return {line, -1, first, last, name, "", false, refusal};
}

struct ReaderInput {
    const char* reader;
    int format;
    std::string text;
    std::vector<NumberField> fields;
};

// A word that is no number of a field, and how the refusal quotes it:
// blanks and tabs alone separate the fields of a line, so a control
// character inside a number (a NUL, a form feed) makes the word no number,
// and the refusal shows that character by its name.
struct BadWord {
    std::string word;
    std::string shown;
    std::string name;   // in the case's name
};

const std::vector<BadWord>& NoNumbers()
{
    static const std::vector<BadWord> words = {
        {"abc", "abc", "abc"},
        {"nan", "nan", "nan"},
        {"inf", "inf", "inf"},
        {"1e", "1e", "1e"},
        {"-", "-", "-"},
        {"0x10", "0x10", "0x10"},
        {"1,5", "1,5", "1,5"},
        {"1.2.3", "1.2.3", "1.2.3"},
        {std::string("0\0.5", 4), "0<NUL>.5", "NUL inside"},
        {"0\f.5", "0<FF>.5", "form feed inside"},
    };
    return words;
}

// Names that hold a control character, among them the bytes of the page
// break (a form feed or vertical tab is no page break inside a word).
const std::vector<BadWord>& ControlNames()
{
    static const std::vector<BadWord> words = {
        {std::string("T\0i", 3), "T<NUL>i", "NUL inside"},
        {"O\x1b" "1", "O<ESC>1", "ESC inside"},
        {"S\vi", "S<VT>i", "vertical tab inside"},
        {"C\f1", "C<FF>1", "form feed inside"},
        {"C\x7f", "C<DEL>", "DEL at its end"},
    };
    return words;
}

// Words no kept value takes besides: an unknown value, a number no data
// file holds, a word of 5000 digits.
const std::vector<BadWord>& KeptWords()
{
    static const std::vector<BadWord> words = {{"?", "?", "question mark"},
                                               {"1e13", "1e13", "1e13"},
                                               {std::string(5000, '1'), std::string(5000, '1'), "5000 digits"}};
    return words;
}

// A word as the refusal quotes it: a long one is cut.
std::string Quoted(const std::string& word)
{
    return "\"" + (word.size() > 24 ? word.substr(0, 24) + "..." : word) + "\"";
}

const ReaderInput kInputs[] = {
    {"CIF", 3,
     "data_CuO\n_cell_length_a 5.0\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_beta 100\n"
     "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n"
     "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
     "_atom_site_fract_z\n_atom_site_disorder_group\nCu1 Cu 0.1 0.2 0.3 1\n",
     {Kept(Word(2, 1, "_cell_length_a")), Kept(Word(5, 1, "_cell_angle_beta")), Kept(Word(16, 2, "_atom_site_fract_x")),
      Kept(Word(16, 4, "_atom_site_fract_z")), Word(16, 5, "_atom_site_disorder_group"),
      Name(Word(16, 0, "_atom_site_label")), Name(Word(16, 1, "_atom_site_type_symbol"))}},
    {"SHELX", 2,
     "TITL copper oxide\nCELL 0.71 5 6 7 90 100 90\nLATT -1\nSYMM -X, 1/2+Y, -Z\nFVAR 1.0\nSFAC C\n"
     "C1 1 0.1 0.2 0.3 11.0 0.05\nEND\n",
     {Kept(Word(2, 2, "CELL number 2")), Kept(Word(2, 7, "CELL number 7")), Word(3, 1, "LATT number 1"),
      Word(5, 1, "FVAR number 1"), Kept(Word(7, 2, "x")), Kept(Word(7, 4, "z")), Name(Word(6, 1, "SFAC element 1")),
      Name(Word(7, 0, "label"))}},
    {"IZA", 22,
     "NAC\nMaterial name: rock salt\nCrystal data:  Space group: Fm-3m (# 225)\n"
     "  a = 5.64 A   b = 5.64 A   c = 5.64 A\n  alpha = 90.0  beta = 90.0  gamma = 90.0\n"
     "Atomic coordinates\n  Na1 Na 0.1 0.2 0.3 1 1\n",
     {Kept(Word(4, 2, "a")), Kept(Word(4, 10, "c")), Kept(Word(5, 5, "beta")), Kept(Word(7, 2, "field 3")),
      Kept(Word(7, 4, "field 5")), Name(Word(7, 0, "field 1")), Name(Word(7, 1, "field 2"))}},
    {"XAFS", 20, "title LaCoO3\nspace P m -3 m\na = 4  c = 5\natom\n Co 0.1 0.2 0.3 Co1\n-----\n",
     {Kept(Word(3, 2, "a")), Kept(Word(3, 5, "c")), Kept(Word(5, 1, "field 2")), Kept(Word(5, 3, "field 4")),
      Name(Word(5, 0, "field 1")), Name(Word(5, 4, "field 5"))}},
    {"FreeForm", 0, "FACTOR 1\nTITL copper oxide\nCELL 5 6 7 90 95 90\nSYMM X,Y,Z\nCU1 0.1 0.2 0.3\n",
     {Token(1, 1, "FACTOR"), Kept(Word(3, 1, "field 2")), Kept(Word(3, 5, "field 6")), Kept(Token(5, 1, "x")),
      Kept(Token(5, 3, "z")), Name(Word(5, 0, "label"))}},
    {"GSAS", 12,
     "CRS1    PNAM  alpha\nCRS1   NATOM    1\nCRS1  ABC     5.64 5.64 5.64\nCRS1  ANGLES   90.0 90.0 90.0\n"
     "CRS1  AT  1A  NA        0.100000  0.200000  0.300000  1.000000NA1\nCRS1  SG SYM  P 1\n",
     {Word(2, 2, "NATOM number 1"), Kept(Word(3, 2, "ABC number 1")), Kept(Word(4, 4, "ANGLES number 3")),
      Kept(Word(5, 4, "atom record field 2")), Kept(Word(5, 6, "atom record field 4")),
      Name(Word(5, 3, "atom record field 1"))}},
    {"ICSD", 6,
     " COL  Collection Code 11\n NAME Copper\n CELL a=3.61 b=3.61 c=3.61 A=90.0 B=90.0 G=90.0\n"
     " SGR  P 1        (1)\n SYM  X,Y,Z\n PARM Atom__No OxStat Wyck\n      Cu 1 0 1a 0.1 0.2 0.3\n",
     {Word(1, 3, "collection code"), Kept(Word(3, 1, "a", "a=")), Kept(Word(3, 6, "gamma", "G=")), Kept(Word(7, 4, "x")),
      Kept(Word(7, 6, "z")), Name(Word(7, 0, "element")), Name(Word(7, 1, "atom number"))}},
    {"PDB", 15,
     "CRYST1    9.643    9.609   19.029  90.00 101.22  90.00 P 1 21 1      2          \n"
     "SCALE1      0.103702  0.000000  0.020480        0.00000                         \n"
     "SCALE2      0.000000  0.104069  0.000000        0.00000                         \n"
     "SCALE3      0.000000  0.000000  0.053566        0.00000                         \n"
     "ATOM      1  N   LEU A   1       6.078  -0.306  -5.753  1.00  0.00           N  \n",
     {Kept(Columns(1, 7, 15, "a")), Kept(Columns(1, 48, 54, "gamma")), Kept(Word(2, 1, "SCALE1 number 1")),
      Kept(Word(4, 4, "SCALE3 number 4")), Kept(Columns(5, 31, 38, "coordinate 1")),
      Kept(Columns(5, 47, 54, "coordinate 3")), Name(Columns(5, 13, 16, "atom name")),
      Name(Columns(5, 77, 78, "element symbol"))}},
    {"PLEXO", 16,
     "PXUNIV2\nVERS  2.0\nTITL   copper\nGNIN1  0 0 2 0 0 0 0 0 0 0\nGNFP1  5.0 6.0 7.0 90.0 95.0 90.0\n"
     "SYMI   0 0 0 1 1 0 0 P 0\nCSPGP  P 1 21/c 1\nPXBAS1 C1 6 0.1 0.2 0.3 0 0\nPXVEC 0.0 0.0 0.0 0.0\n",
     {Word(4, 3, "field 3"), Kept(Word(5, 1, "field 1")), Kept(Word(5, 6, "field 6")), Word(6, 4, "field 4"),
      Word(8, 2, "field 2"), Kept(Word(8, 3, "field 3")), Kept(Word(8, 5, "field 5")), Word(9, 1, "field 1"),
      Name(Word(8, 1, "field 1"))}},
    {"PLEXO fixed layout", 16,
     "PXUNIV V3.0\ncopper\n5.0000\n1 0 0 0 0 0 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0 2 0 0 0 0 0 0 0 0\n"
     "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\n"
     "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
     "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
     "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n1 1\n5.000000 6.000000 7.000000 90.000000 100.000000 90.000000\n"
     "            P P 1 21/c 1\nno symmetry file\nX,Y,Z;-X,1/2+Y,1/2-Z;\n0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0\n"
     "C1 1 6 0.100000 0.200000 0.300000 0.5 0 0 0 0 0 0 0 0 0 1.0 0 0 1.0\n"
     "0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
     "0\n0 0 0 0 0 0 0 0 0 0 0\n0.0 0.0 0 0 0 0 0 0\nskipped line\n0 0\n0 0\n P 1\n14\n0 0 0 0 0\n",
     {Word(4, 1, "whole-number value"), Kept(Word(16, 0, "value")), Kept(Word(16, 4, "value")),
      Kept(Word(22, 3, "value")), Word(22, 6, "value")}},
    {"RIETAN", 11,
     "title\nNBEAM = 0\nENDCON1\n35\nSi1   a  1.0  0.1  0.2  0.3  0.5\n"
     "O 1      1.0  0.4  0.0  0.25 0.1 0.1 0.1 0.0 0.0 0.0\nO2LONGER 1.0  0.2  0.7  0.1  0.5\nafter\n2\nx\nx\n"
     "  5.0  5.0  6.0  0.0  0.0  -0.5\nx\nx\n     0.0000 1 0     0.0000 2 0     0.0000 3 0\nsecond\nENDSYM\n",
     {Word(4, 0, "count 1"), Kept(Word(5, 3, "number 2")), Word(9, 0, "count 1"), Kept(Word(12, 0, "cell number 1")),
      Kept(Word(12, 5, "cell number 6")), Columns(15, 1, 11, "translation of row 1"),
      Columns(15, 42, 43, "first axis code of row 3"), Name(Columns(5, 1, 9, "label"))}},
    {"WIEN2K", 21,
     "seed structure\nP   LATTICE,NONEQUIV.ATOMS:  1  1_P1\nMODE OF CALC=RELA unit=bohr\n"
     " 10.000000 11.000000 12.000000 90.000000 90.000000 90.000000\n"
     "ATOM  -1: X=0.10000000 Y=0.20000000 Z=0.30000000\n          MULT= 1          ISPLIT= 8\n"
     "Cu1        NPT=  781  R0=0.00010000 RMT=    2.5000   Z:  29.00000\n"
     "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n                     0.0000000 1.0000000 0.0000000\n"
     "                     0.0000000 0.0000000 1.0000000\n   1      NUMBER OF SYMMETRY OPERATIONS\n"
     " 1 0 0 0.00000000\n 0 1 0 0.00000000\n 0 0 1 0.00000000\n       1\n",
     {Columns(2, 28, 30, "NONEQUIV.ATOMS"), Kept(Columns(4, 1, 10, "a")), Kept(Columns(4, 51, 60, "gamma")),
      Kept(Columns(5, 13, 22, "X")), Kept(Columns(5, 39, 48, "Z")), Columns(6, 16, 21, "MULT"), Columns(7, 56, 65, "Z"),
      Columns(11, 1, 4, "number of symmetry operations"), Columns(13, 8, 17, "translation"),
      Name(Columns(7, 1, 6, "atom name"))}},
    {"American Mineralogist", 13,
     "Diamond\n Smith J (2000)\n 3.567 3.567 3.567 90 90 90 *P1\n 0.0 0.0 0.0\natom        x        y        z\n"
     "  C    0.1000   0.2000   0.3000\n<END>\n",
     {Kept(Word(4, 0, "origin offset 1")), Kept(Word(4, 2, "origin offset 3")), Kept(Columns(6, 8, 13, "x")),
      Kept(Columns(6, 26, 31, "z")), Name(Columns(6, 1, 4, "atom"))}},
    {"XTLVIEW", 10, "first\nremark\nSPACE GROUP = P1\n5 6 7 90 95 90 0\n0\nISO\nC1\n0.1 0.2 0.3\nEND\n",
     {Kept(Word(4, 0, "field 1")), Word(4, 6, "field 7"), Word(5, 0, "field 1"), Kept(Word(8, 0, "field 1")),
      Kept(Word(8, 2, "field 3")), Name(Word(7, 0, "label"))}},
    {"XTLVIEW operators", 10,
     "first\nremark\nSPACE GROUP = P1\n5 6 7 90 95 90 0\n1\n-1 0 0 0\n0 -1 0 0\n0 0 1 0.5\n0 0 0\nISO\nC1\n"
     "0.1 0.2 0.3\nEND\n",
     {Word(6, 0, "field 1"), Word(8, 3, "field 4"), Word(9, 1, "field 2")}},
    {"FullProf", 14,
     "COMM  q\n   1   5   1   2   1   0   0   1   0   0   1   0   0   0   0   0   0   1   1\n"
     "   0   0   1   0   1   0   4   0   0   3  10   1   1  -2   0   0   0\n"
     " 1.494000 1.494000  0.00000   60.000  5.0000  0.0000  0.0000  160.00    0.5000  0.0000\n"
     " 50  0.02  0.10  0.10  0.10  0.10     10.3000   0.050018   164.8500   0.000  30.000\n"
     "        10.0000       174.3000          0.00\n       165.0000       171.1000          0.00\n"
     "        0.00       10.00\n       0    !Number of refined parameters\n"
     "  0.62250    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\nq\n"
     "   1   0   0 0.0 0.0 1.0   0   0   1   0   0        245.167   0   7   0\n"
     "P 1                      <--Space group symbol\n   0   2   0   0\n"
     "Ti     TI      0.10000  0.20000  0.30000  0.50000   0.12500   0   0   0    0\n"
     "                  0.00     0.00     0.00     0.00      0.00\n"
     "  9.097600       0.00000   0.00000   0.00000   0.00000   0.00000       0\n"
     "       0.00000     0.000     0.000     0.000     0.000     0.000\n"
     "     0.083400    -0.116800     0.123000     0.000000     0.079700     0.000000     0.000000       0\n"
     "         0.00         0.00         0.00         0.00         0.00         0.00         0.00\n"
     "   3.785   3.785   9.514  90.000000  90.000000  90.000000\n"
     "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n",
     {Word(2, 0, "number 1"), Word(12, 0, "number 1"), Word(14, 1, "number 2"), Kept(Word(15, 2, "number 1")),
      Kept(Word(15, 4, "number 3")), Kept(Word(21, 0, "number 1")), Kept(Word(21, 5, "number 6")),
      Name(Word(15, 0, "label")), Name(Word(15, 1, "type"))}},
    {"GAUSSIAN checkpoint", 23,
     "water\nFreq      RB3LYP       STO-3G\nNumber of atoms                         I                1\n"
     "Atomic numbers                          I   N=           1\n           8\n"
     "Current cartesian coordinates           R   N=           3\n"
     "  0.00000000E+00  0.00000000E+00  2.20000000E-01\n",
     {Word(3, 4, "Number of atoms"), Word(5, 0, "atomic number"), Kept(Word(7, 0, "coordinate")),
      Kept(Word(7, 2, "coordinate"))}},
    {"GAUSSIAN listing", 24,
     " Stoichiometry    H2O\n                          Input orientation:\n"
     " ---------------------------------------------------------------------\n"
     " Center     Atomic      Atomic             Coordinates (Angstroms)\n"
     " Number     Number       Type             X           Y           Z\n"
     " ---------------------------------------------------------------------\n"
     "      1          8           0        0.000000    0.000000    0.117300\n"
     "      2          1           0        0.000000    0.757200   -0.469200\n"
     " ---------------------------------------------------------------------\n",
     {Word(7, 0, "field 1"), Word(7, 1, "field 2"), Kept(Word(7, 3, "field 4")), Kept(Word(8, 5, "field 6"))}},
    {"SIESTA", kSiestaFormatId,
     "   10.0   0.0   0.0   0.0 0.0 0.0\n   0.0  10.0   0.0   0.0 0.0 0.0\n   0.0   0.0  10.0   0.0 0.0 0.0\n"
     "   2\n   1  8   1.0  2.0  3.0   0.0 0.0 0.0\n   2  1   3.0  2.0  1.0   0.0 0.0 0.0\n",
     {Kept(Word(1, 0, "field 1")), Kept(Word(3, 2, "field 3")), Word(4, 0, "field 1"), Word(5, 1, "field 2"),
      Kept(Word(6, 4, "field 5"))}},
    {"CCDC FDAT", 1,
     "#TESTAA0170     0        0100  0  0  0  6 18  3  1  0  01002000000000000000000 0\n"
     "500000600000700000  9000  9000  9000555222                    1R-3r    \n"
     "tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt\ntttttttttttttttttttt\n"
     "211 0121 0112 0011 01213011030011 0101 0110 0211 01013011230211 0121 0112 0     \n"
     "011 0101 0110 0     \n"
     "C   1C   2C   3C   4C   5C   6C   7C   8C   9C  10C  11C  12C  13C  14C  15C  16\nC  17C  18\n"
     "C1    123456 -12345  50000 O1         1      2      3 N1         4      5      6\n"
     "C2         7      8      9\n",
     {Card(1, 10, 10, "field 3", "[Error] Read failed for FDAT file (1) - "),
      Card(1, 12, 17, "field 5", "[Error] Read failed for FDAT file (1) - "),
      Kept(Card(2, 1, 6, "field 1", "[Error] Read failed for FDAT file (2) - ")),
      Card(2, 43, 44, "field 13", "[Error] Read failed for FDAT file (2) - "),
      Card(5, 4, 5, "field 4", "[Error] Read failed for FDAT file (4) - "),
      Kept(Card(9, 6, 12, "field 2", "[Error] Read failed for FDAT file (6) - ")),
      Kept(Card(9, 47, 53, "field 8", "[Error] Read failed for FDAT file (6) - ")),
      Kept(Card(10, 20, 26, "field 4", "[Error] Read failed for FDAT file (6) - ")),
      Name(Card(9, 1, 5, "field 1", "[Error] Read failed for FDAT file (6) - ")),
      Name(Card(9, 28, 32, "field 5", "[Error] Read failed for FDAT file (6) - "))}},
    {"DBWS", 4,
     "control file title\n   0   0   1   1   0   0\n0\n     0.0\n   0\n       0\nbackground\n"
     "phase one\n   2\nP 21/c\nC1  C            0.10000 0.20000 0.30000  0.5000  1.0000\n"
     "                     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "O12     1 O      0.40000 0.50000 0.60000  0.5000  1.0000\n"
     "                     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "  5.0000  6.0000  7.0000 90.0000100.0000 90.0000\n     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0\n     0.0     0.0     0.0\n     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0\n     0.0     0.0     0.0\n     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0\n     0.0     0.0     0.0\n",
     {Card(2, 9, 12, "field 3", "[Error] Error reading file - line: 2 - "),
      Card(9, 1, 4, "field 1", "[Error] Error reading file - line: 11.2 - "),
      Kept(Card(11, 17, 24, "field 3", "[Error] Error reading file - line: 11.41 - ")),
      Card(11, 49, 56, "field 7", "[Error] Error reading file - line: 11.41 - "),
      Card(15, 6, 9, "field 2", "[Error] Error reading file - line: 11.41 - "),
      Kept(Card(15, 33, 40, "field 6", "[Error] Error reading file - line: 11.41 - ")),
      Kept(Card(23, 41, 48, "field 6", "[Error] Error reading file - line: 11.71 - ")),
      Name(Card(11, 1, 4, "label", "[Error] Error reading file - line: 11.41 - ")),
      Name(Card(11, 5, 8, "type", "[Error] Error reading file - line: 11.41 - "))}},
    {"LHPM", 5,
     "control file title\n   0   0   1   1   0   0\n0\n     0.0\n   0\n       0\nbackground\n"
     "phase one\n   2\nP 21/c\nC1  C            0.10000 0.20000 0.30000  0.5000  1.0000\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "O12     1 O      0.40000 0.50000 0.60000  0.5000  1.0000\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "  5.0000  6.0000  7.0000 90.0000100.0000 90.0000\n     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0\n     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0     0.0     0.0     0.0\n     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0\n     0.0     0.0     0.0     0.0     0.0     0.0\n"
     "     0.0     0.0     0.0\n     0.0     0.0     0.0\n",
     {Card(2, 1, 4, "field 1", "[Error] Error reading file - line: 2 - "),
      Kept(Card(11, 25, 32, "field 4", "[Error] Error reading file - line: 11.41 - ")),
      Card(13, 6, 9, "field 2", "[Error] Error reading file - line: 11.41 - "),
      Kept(Card(17, 1, 8, "field 1", "[Error] Error reading file - line: 11.71 - ")),
      Name(Card(11, 1, 4, "label", "[Error] Error reading file - line: 11.41 - "))}},
    {"ORTEP", 9,
     "deck\n   5.0000   6.0000   7.0000   0.5000   0.0000   0.0000\n"
     "0   0.000000000  1  0  0    0.000000000  0  1  0    0.000000000  0  0  1\n"
     "1   0.000000000 -1  0  0    2.500000000  0  1  0    2.500000000  0  0 -1\n"
     "C1        0.000000 0.000000 0.100000 0.200000 0.300000      0.0\n"
     "00.010000 0.010000 0.010000 0.000000 0.000000 0.000000      0.0\n"
     "O 1       0.000000 0.000000 2.500000 3.000000 1.000000      1.0\n"
     "10.010000 0.010000 0.010000 0.000000 0.000000 0.000000      0.0\n",
     {Kept(Card(2, 1, 9, "field 1", "[Error] Error reading ORTEP file - ")),
      Kept(Card(2, 28, 36, "field 4", "[Error] Error reading ORTEP file - ")),
      Card(3, 1, 1, "field 1", "[Error] Error reading ORTEP file - "),
      Card(3, 2, 15, "field 2", "[Error] Error reading ORTEP file - "),
      Card(4, 43, 45, "field 8", "[Error] Error reading ORTEP file - "),
      Kept(Card(5, 28, 36, "field 4", "[Error] EOF or other error reading coordinates - ")),
      Card(7, 46, 54, "field 6", "[Error] EOF or other error reading coordinates - "),
      Card(7, 55, 63, "field 7", "[Error] EOF or other error reading coordinates - "),
      Card(6, 1, 1, "field 1", "[Error] Error reading ORTEP file - "),
      Card(8, 19, 27, "field 4", "[Error] Error reading ORTEP file - "),
      Name(Card(5, 1, 6, "field 1", "[Error] EOF or other error reading coordinates - "))}},
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Where a blank-separated word of a line starts and ends.
bool WordAt(const std::string& line, int word, std::size_t& first, std::size_t& end)
{
    std::size_t at = 0;
    for (int n = 0;; ++n) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at >= line.size())
            return false;
        first = at;
        while (at < line.size() && line[at] != ' ')
            ++at;
        end = at;
        if (n == word)
            return true;
    }
}

// The input with the field given `value`; false when the value does not
// fit the field's columns.
bool WithField(const ReaderInput& input, const NumberField& field, const std::string& value, std::string& text)
{
    std::vector<std::string> lines = Lines(input.text);
    std::string& line = lines.at(static_cast<std::size_t>(field.line - 1));
    if (field.word >= 0) {
        std::size_t first = 0, end = 0;
        if (!WordAt(line, field.word, first, end))
            return false;
        line.replace(first, end - first, field.prefix + value);
    } else {
        const std::size_t width = static_cast<std::size_t>(field.last - field.first + 1);
        if (line.size() < static_cast<std::size_t>(field.last))
            line.resize(static_cast<std::size_t>(field.last), ' ');
        const std::size_t first = static_cast<std::size_t>(field.first - 1);
        if (value.size() > width) {
            // A kept value too long for its columns is written from where
            // the field's number starts, on past its columns.
            if (!field.kept)
                return false;
            const std::size_t start = line.find_first_not_of(' ', first);
            const std::size_t at = start < first + width ? start : first;
            line.replace(at, first + width - at, value);
        } else {
            line.replace(first, width, std::string(width - value.size(), ' ') + value);
        }
    }
    text = Joined(lines);
    return true;
}

struct FieldCase {
    std::string name;
    const ReaderInput* input;
    const NumberField* field;
    BadWord value;
    bool kept_word;   // one of KeptWords
    std::string text;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

std::string TestName(const std::string& text)
{
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::vector<FieldCase> FieldCases()
{
    std::vector<FieldCase> cases;
    for (const ReaderInput& input : kInputs)
        for (const NumberField& field : input.fields) {
            std::vector<BadWord> values = field.name_field ? ControlNames() : NoNumbers();
            if (field.kept)
                values.insert(values.end(), KeptWords().begin(), KeptWords().end());
            for (std::size_t k = 0; k < values.size(); ++k) {
                const BadWord& value = values[k];
                if (field.commas_separate && value.word.find(',') != std::string::npos)
                    continue;
                const std::string place =
                    field.word >= 0 ? "word " + std::to_string(field.word) : "column " + std::to_string(field.first);
                FieldCase c{std::string(input.reader) + " line " + std::to_string(field.line) + " " + place + " " +
                                field.name + " " + value.name,
                            &input, &field, value, !field.name_field && k >= NoNumbers().size(), std::string()};
                if (WithField(input, field, value.word, c.text))
                    cases.push_back(c);
            }
        }
    return cases;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class ImportNumberFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_program_folder_ = program_folder;
        saved_.Keep(data_state, siesta_asker, siesta_no_translation[0], siesta_no_translation[1],
                    siesta_no_translation[2], siesta_read_force_matrix);
        data_state = 1;
        ASSERT_TRUE(ReadyImportTables(ProgramDir()));
        recorder.SetDefaultAnswer(wxYES);
        OpenUserModel();
    }
    // The model the user has open: water, edited.
    void OpenUserModel()
    {
        ClearModelForLoad();
        ASSERT_TRUE(ReadDataFile(SourcePath("data/samples/water.qnr"))) << recorder.All();
        SetCurrentDocument(dir.File("water.qnr"));
        model_title += " (edited)";
        data_modified = true;
        recorder.Clear();
    }
    void TearDown() override
    {
        ClearModelForLoad();
        program_folder = saved_program_folder_;
    }

    std::string Saved(const std::string& name)
    {
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteDataFile(path));
        return ReadWholeFile(path);
    }

    // The import was refused: one message, naming the place (where) and
    // showing the NUL, and the model open before (before) is kept.
    void ExpectRefusedOnceShowingTheByte(const std::string& where, const std::string& before)
    {
        const std::vector<std::string> shown = recorder.Shown();
        ASSERT_EQ(shown.size(), 1u) << recorder.All();
        EXPECT_NE(shown[0].find(where), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find("<NUL>"), std::string::npos) << shown[0];
        EXPECT_EQ(Saved("after.qnr"), before);
    }

    // Imports text as file path with the reader of format through the
    // Import command.
    bool Import(int format, const std::string& path)
    {
        if (format == kSiestaFormatId) {
            siesta_asker.options = [] {
                siesta_no_translation[0] = siesta_no_translation[1] = siesta_no_translation[2] = 0;
                siesta_read_force_matrix = 0;
                return true;
            };
            siesta_asker.choose_file = [path](const std::string&, const std::string&, const std::string&,
                                              std::string& chosen) {
                chosen = path;
                return true;
            };
        } else {
            script.File(path);
        }
        return ImportKeepingModel([format] { return ImportStructureFile(format); });
    }

    ReportRecorder recorder;
    ImportScript script;
    TempDir dir;
    SavedGlobals saved_;

private:
    std::string saved_program_folder_;
};

class NoNumber : public ImportNumberFields, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(NoNumber, IsRefusedNamingTheFileTheLineAndTheFieldAndChangesNothing)
{
    const FieldCase& c = GetParam();
    const std::string before = Saved("before.qnr");
    const std::string path = dir.Write("import.txt", c.text);
    EXPECT_FALSE(Import(c.input->format, path)) << c.text;
    const std::vector<std::string> shown = recorder.Shown();
    ASSERT_EQ(shown.size(), 1u) << recorder.All();
    const std::string message = Lower(shown[0]);
    const std::string start = c.field->refusal ? c.field->refusal : "[Error] File read error: ";
    EXPECT_EQ(message.rfind(Lower(start), 0), 0u) << shown[0];
    EXPECT_NE(message.find(Lower(" - line " + std::to_string(c.field->line) + " of " + path + ": ")), std::string::npos)
        << shown[0];
    // A word that is no number is told so; a kept value may be refused for
    // what it is (unknown, out of range, written past its columns).
    const char* told = c.field->name_field ? " holds a control character" : c.kept_word ? " " : " is not a";
    EXPECT_NE(message.find(Lower(": " + std::string(c.field->name) + " " + Quoted(c.value.shown) + told)),
              std::string::npos)
        << shown[0];
    // A control character of the file is shown by its name: none ends the
    // message early.
    EXPECT_EQ(std::count_if(shown[0].begin(), shown[0].end(),
                            [](char ch) { return (static_cast<unsigned char>(ch) < 0x20 && ch != '\n') || ch == 0x7f; }),
              0)
        << shown[0];
    EXPECT_EQ(Saved("after.qnr"), before);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, NoNumber, ::testing::ValuesIn(FieldCases()),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return TestName(info.param.name); });

void PrintTo(const ReaderInput& input, std::ostream* os) { *os << input.reader; }

class AsItStands : public ImportNumberFields, public ::testing::WithParamInterface<ReaderInput> {};

// The inputs the refusals start from are imports that succeed.
TEST_P(AsItStands, Imports)
{
    const ReaderInput& input = GetParam();
    EXPECT_TRUE(Import(input.format, dir.Write("import.txt", input.text))) << recorder.All();
    EXPECT_GT(input_atom_count, 0);
    for (const std::string& line : recorder.Shown())
        EXPECT_EQ(line.find("File read error"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(EveryReader, AsItStands, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<ReaderInput>& info) { return TestName(info.param.reader); });

// A control character inside a number, wherever the number stands: each
// number of each input in turn (a word of two or more digits, points,
// signs and exponent letters, or such a value after a word's "=") with a
// NUL in place of its middle character, the columns kept. Where the reader reads the
// number, the input is refused once, at the line of the byte, and the
// refusal shows the byte; a number that the reader passes over (a line it
// skips, a value it does not keep) may stay there, and the model taken is
// then the model of the input without the byte, with the same messages,
// and that of the input with another digit in its place. Numbers of a
// space-group symbol ("P 1 21 1") are among them.
struct ByteCase {
    std::string name;
    const ReaderInput* input;
    int line;
    std::string text;
    std::string other_digit;   // the input with another digit in its place
};

void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

bool IsNumberWord(const std::string& word)
{
    return !word.empty() && word.find_first_not_of("0123456789.+-eEdD") == std::string::npos &&
           word.find_first_of("0123456789") != std::string::npos;
}

std::vector<ByteCase> ByteCases()
{
    std::vector<ByteCase> cases;
    for (const ReaderInput& input : kInputs) {
        const std::vector<std::string> lines = Lines(input.text);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            std::size_t first = 0, end = 0;
            for (int word = 0; WordAt(lines[n], word, first, end); ++word) {
                const std::string text = lines[n].substr(first, end - first);
                const std::size_t equals = text.rfind('=');
                const std::size_t start = first + (equals == std::string::npos ? 0 : equals + 1);
                if (end - start < 2 || !IsNumberWord(lines[n].substr(start, end - start)))
                    continue;
                const std::size_t at = start + (end - start) / 2;
                std::vector<std::string> changed = lines;
                changed[n][at] = '\0';
                std::vector<std::string> other = lines;
                other[n][at] = lines[n][at] == '7' ? '3' : '7';
                cases.push_back({std::string(input.reader) + " line " + std::to_string(n + 1) + " word " +
                                     std::to_string(word),
                                 &input, static_cast<int>(n) + 1, Joined(changed), Joined(other)});
            }
        }
    }
    return cases;
}

class ByteInANumber : public ImportNumberFields, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(ByteInANumber, IsRefusedOnceAtItsLineShowingTheByteOrChangesNothing)
{
    const ByteCase& c = GetParam();
    const std::string before = Saved("before.qnr");
    const std::string path = dir.Write("import.txt", c.text);
    if (!Import(c.input->format, path))
        return ExpectRefusedOnceShowingTheByte(" - line " + std::to_string(c.line) + " of " + path + ": ", before);
    // Taken: the number is one the reader passes over.
    const std::vector<std::string> shown = recorder.Shown();
    const std::string taken = Saved("taken.qnr");
    for (const std::string& text : {c.input->text, c.other_digit}) {
        OpenUserModel();
        ASSERT_TRUE(Import(c.input->format, dir.Write("import.txt", text))) << recorder.All() << text;
        EXPECT_EQ(recorder.Shown(), shown);
        EXPECT_EQ(Saved("without.qnr"), taken) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, ByteInANumber, ::testing::ValuesIn(ByteCases()),
                         [](const ::testing::TestParamInfo<ByteCase>& info) { return TestName(info.param.name); });

// A control character in the word a line starts with (a record name, a
// keyword, a tag: "A<NUL>OM", "_c<NUL>ell_length_a", "loop<NUL>_"), or in
// the keyword that follows a record name ("CRS1  A<NUL>  1A"), makes no
// other record of the line: each input with a NUL in place of the
// second character of such a word (after a one-character word) is refused
// once, at the line of the byte, showing it; or, where the reader passes
// the line over (a remark), taken as the input without the byte is, with
// the same messages. Never a record dropped, nor a keyword's values left
// out, in silence.
std::vector<ByteCase> RecordNameCases()
{
    std::vector<ByteCase> cases;
    for (const ReaderInput& input : kInputs) {
        const std::vector<std::string> lines = Lines(input.text);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            std::size_t first = 0, end = 0;
            const int words = std::string(input.reader) == "GSAS" ? 2 : 1;
            for (int word = 0; word < words && WordAt(lines[n], word, first, end); ++word) {
                const std::string text = lines[n].substr(first, end - first);
                if (IsNumberWord(text) || std::isdigit(static_cast<unsigned char>(text[0])))
                    continue;
                std::vector<std::string> changed = lines;
                // After a one-character word, in place of the blank that
                // follows it: the columns stay.
                if (text.size() >= 2)
                    changed[n][first + 1] = '\0';
                else if (end < changed[n].size())
                    changed[n][end] = '\0';
                else
                    changed[n].push_back('\0');
                cases.push_back({std::string(input.reader) + " line " + std::to_string(n + 1) + " word " +
                                     std::to_string(word) + " " + text,
                                 &input, static_cast<int>(n) + 1, Joined(changed), std::string()});
            }
        }
    }
    return cases;
}

class ByteInARecordName : public ImportNumberFields, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(ByteInARecordName, IsRefusedOnceAtItsLineShowingTheByteOrChangesNothing)
{
    const ByteCase& c = GetParam();
    const std::string before = Saved("before.qnr");
    const std::string path = dir.Write("import.txt", c.text);
    if (!Import(c.input->format, path))
        return ExpectRefusedOnceShowingTheByte(" - line " + std::to_string(c.line) + " of " + path + ": ", before);
    // Taken: the line is one the reader passes over.
    const std::vector<std::string> shown = recorder.Shown();
    const std::string taken = Saved("taken.qnr");
    OpenUserModel();
    ASSERT_TRUE(Import(c.input->format, dir.Write("import.txt", c.input->text))) << recorder.All();
    EXPECT_EQ(shown, recorder.Shown());
    EXPECT_EQ(taken, Saved("without.qnr"));
}

INSTANTIATE_TEST_SUITE_P(EveryReader, ByteInARecordName, ::testing::ValuesIn(RecordNameCases()),
                         [](const ::testing::TestParamInfo<ByteCase>& info) { return TestName(info.param.name); });

} // namespace

namespace {

// A cell value that its field takes but that no calculation can use (an
// edge beyond 1e6 A, an angle of 180 degrees, angles that close no cell)
// is refused by the check of the imported cell: one error, naming the file
// and the line of the value, and the model the user had open stays.
struct CellCase {
    std::string name;
    int format;
    std::string text;
    int line;
    std::string problem;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

const ReaderInput& InputOf(const std::string& reader)
{
    for (const ReaderInput& input : kInputs)
        if (reader == input.reader)
            return input;
    throw std::runtime_error("no input of " + reader);
}

// The input of reader with field given value.
std::string Changed(const std::string& reader, const NumberField& field, const std::string& value)
{
    std::string text;
    if (!WithField(InputOf(reader), field, value, text))
        throw std::runtime_error(reader + ": " + value + " does not fit its field");
    return text;
}

// The input of reader with the text from replaced by to.
std::string Replaced(const std::string& reader, const std::string& from, const std::string& to)
{
    std::string text = InputOf(reader).text;
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error(reader + ": no " + from);
    return text.replace(at, from.size(), to);
}

const char kLongEdge[] = "Cell edge a = 2e+06 is longer than 1e+06 A";

std::vector<CellCase> CellCases()
{
    return {
        {"CIF", 3, Changed("CIF", Word(2, 1, ""), "2e6"), 2, kLongEdge},
        {"SHELX", 2, Changed("SHELX", Word(2, 2, ""), "2e6"), 2, kLongEdge},
        {"IZA", 22, Replaced("IZA", "a = 5.64 A   b = 5.64 A   c = 5.64 A", "a = 2e6 A   b = 2e6 A   c = 2e6 A"), 4,
         "Cell edge a = 2e+06 is longer than 1e+06 A"},
        {"IZA angle", 22, Replaced("IZA", "alpha = 90.0", "alpha = 180"), 5,
         "Cell angle alpha = 180 is not between 0 and 180 degrees"},
        // b and c take a's value.
        {"XAFS", 20, Replaced("XAFS", "a = 4  c = 5", "a = 4  c = 5\nb = 2e6"), 4,
         "Cell edge b = 2e+06 is longer than 1e+06 A"},
        {"FreeForm", 0, Changed("FreeForm", Word(3, 1, ""), "2e6"), 3, kLongEdge},
        {"GSAS edge", 12, Changed("GSAS", Word(3, 2, ""), "2e6"), 3, kLongEdge},
        {"GSAS angle", 12, Changed("GSAS", Word(4, 4, ""), "180"), 4,
         "Cell angle gamma = 180 is not between 0 and 180 degrees"},
        {"GSAS angles that close no cell", 12, Replaced("GSAS", "ANGLES   90.0 90.0 90.0", "ANGLES   100 100 170"), 4,
         "Cell angles alpha = 100, beta = 100, gamma = 170 give no real cell"},
        {"ICSD kind 1", 6, Changed("ICSD", Word(3, 1, "", "a="), "2e6"), 3, kLongEdge},
        // b and c take a's value from the line after the cell line.
        {"ICSD kind 3 continued", 6,
         "ID: 1\nNA: Test\nCE: SYS=CUB SPGR=P1\n   A=2E6\nAT COORDS:\n           Cu1    0.0 0.0 0.0\n---\n", 4,
         kLongEdge},
        {"ICSD kind 5", 6,
         "*data for ICSD #1\nColl Code 1\nChem Name   Test\nUnit Cell   4.0 4.0 4.0 90 90 180\nSpace Group P 1\n"
         "Atom  #   OX  SITE x y z\n Cu 1 0 1 a 0 0.5 0\n*end\n",
         4, "Cell angle gamma = 180 is not between 0 and 180 degrees"},
        {"PLEXO keyword layout", 16, Changed("PLEXO", Word(5, 1, ""), "2e6"), 5, kLongEdge},
        {"RIETAN", 11, Changed("RIETAN", Word(12, 0, ""), "2e6"), 12, kLongEdge},
        // 2e6 bohr are 1.058354e6 A.
        {"WIEN2K", 21, Changed("WIEN2K", Columns(4, 1, 10, ""), "2000000.0"), 4,
         "Cell edge a = 1.05835e+06 is longer than 1e+06 A"},
        {"American Mineralogist", 13, Changed("American Mineralogist", Word(3, 0, ""), "2e6"), 3, kLongEdge},
        {"XTLVIEW", 10, Changed("XTLVIEW", Word(4, 0, ""), "2e6"), 4, kLongEdge},
        {"FullProf", 14, Changed("FullProf", Word(21, 0, ""), "2e6"), 21, kLongEdge},
        // 3e6 bohr are 1.587532e6 A.
        {"SIESTA", kSiestaFormatId, Changed("SIESTA", Word(1, 0, ""), "3e6"), 1,
         "Cell edge a = 1.58753e+06 is longer than 1e+06 A"},
        // -50000 with five decimal digits.
        {"CCDC FDAT", 1, Changed("CCDC FDAT", Columns(2, 1, 6, ""), "-50000"), 2,
         "Cell edge a = -0.5 is not a positive length"},
        {"DBWS", 4, Changed("DBWS", Columns(23, 1, 8, ""), "2000000."), 23, kLongEdge},
        {"LHPM", 5, Changed("LHPM", Columns(17, 1, 8, ""), "2000000."), 17, kLongEdge},
        {"ORTEP", 9, Changed("ORTEP", Columns(2, 1, 9, ""), "2000000.0"), 2, kLongEdge},
    };
}

class RefusedCell : public ImportNumberFields, public ::testing::WithParamInterface<CellCase> {};

TEST_P(RefusedCell, IsRefusedOnceAtTheLineOfTheValue)
{
    const CellCase& c = GetParam();
    const std::string before = Saved("before.qnr");
    const std::string path = dir.Write("import.txt", c.text);
    EXPECT_FALSE(Import(c.format, path)) << c.text;
    std::vector<std::string> errors;
    for (const std::string& shown : recorder.Shown())
        if (shown.rfind("[Error] ", 0) == 0)
            errors.push_back(shown);
    ASSERT_EQ(errors.size(), 1u) << recorder.All();
    EXPECT_EQ(errors[0].rfind("[Error] File read error: ", 0), 0u) << errors[0];
    const std::string place = " - line " + std::to_string(c.line) + " of " + path + ": " + c.problem;
    EXPECT_EQ(errors[0].substr(errors[0].size() - std::min(errors[0].size(), place.size())), place) << errors[0];
    EXPECT_EQ(Saved("after.qnr"), before);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, RefusedCell, ::testing::ValuesIn(CellCases()),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return TestName(info.param.name); });

// The text with each "@" a NUL.
std::string WithNul(std::string text)
{
    std::replace(text.begin(), text.end(), '@', '\0');
    return text;
}

// A symbol of the group (a space-group symbol, a Hall symbol, a group
// number, a lattice letter) that holds a control character is refused once,
// at its line, naming the symbol's field and showing the byte: it is
// neither taken without the byte nor sought as it stands.
TEST_F(ImportNumberFields, ASymbolHoldingAControlCharacterIsRefusedOnceAtItsLine)
{
    const struct {
        const char* name;
        int format;
        std::string text;
        int line;
        const char* field;
    } cases[] = {
        {"CIF", 3,
         Replaced("CIF", "loop_\n_symmetry", WithNul("_symmetry_space_group_name_H-M 'P 1 2@ 1'\nloop_\n_symmetry")), 6,
         "_symmetry_space_group_name_h-m"},
        {"FreeForm", 0, Replaced("FreeForm", "SYMM X,Y,Z\n", WithNul("SPGP P 2@/c\n")), 4, "space-group symbol"},
        {"FreeForm Hall", 0, Replaced("FreeForm", "SYMM X,Y,Z\n", WithNul("HALL -P 2@bc\n")), 4, "Hall symbol"},
        {"IZA", 22, Replaced("IZA", "Fm-3m", WithNul("Fm-@m")), 3, "space-group symbol"},
        {"XAFS", 20, Replaced("XAFS", "P m -3 m", WithNul("P m -@ m")), 2, "space-group symbol"},
        {"GSAS", 12, Replaced("GSAS", "SYM  P 1", WithNul("SYM  P@1")), 6, "space-group symbol"},
        {"ICSD", 6, Replaced("ICSD", "SGR  P 1 ", WithNul("SGR  P@1 ")), 4, "space-group symbol"},
        {"PDB", 15, Replaced("PDB", "P 1 21 1", WithNul("P 1 2@ 1")), 1, "space-group symbol"},
        {"PLEXO", 16, Replaced("PLEXO", "P 1 21/c 1", WithNul("P 1 2@/c 1")), 7, "space-group symbol"},
        {"PLEXO letter", 16, Replaced("PLEXO", "0 0 P 0", WithNul("0 0 @ 0")), 6, "field 8"},
        {"PLEXO fixed layout", 16, Replaced("PLEXO fixed layout", "P 1 21/c 1", WithNul("P 1 2@/c 1")), 17,
         "space-group symbol"},
        {"PLEXO fixed layout Hall", 16, Replaced("PLEXO fixed layout", "\n P 1\n", WithNul("\n P @\n")), 30,
         "Hall symbol"},
        {"PLEXO fixed layout number", 16, Replaced("PLEXO fixed layout", "\n14\n", WithNul("\n1@\n")), 31,
         "space-group number"},
        {"WIEN2K", 21, Replaced("WIEN2K", "1_P1", WithNul("1_P@")), 2, "space-group symbol"},
        {"American Mineralogist", 13, Replaced("American Mineralogist", "*P1", WithNul("*P@")), 3,
         "space-group symbol"},
        {"XTLVIEW", 10, Replaced("XTLVIEW", "= P1", WithNul("= P@")), 3, "field 4"},
        {"FullProf", 14, Replaced("FullProf", "P 1  ", WithNul("P@1  ")), 13, "field 1"},
        {"CCDC FDAT", 1, Replaced("CCDC FDAT", "R-3r", WithNul("R-@r")), 2, "space-group symbol"},
        {"DBWS", 4, Replaced("DBWS", "P 21/c", WithNul("P 2@/c")), 10, "space-group symbol"},
        {"LHPM", 5, Replaced("LHPM", "P 21/c", WithNul("P 2@/c")), 10, "space-group symbol"},
    };
    const std::string before = Saved("before.qnr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        const std::string path = dir.Write("import.txt", c.text);
        EXPECT_FALSE(Import(c.format, path));
        const std::vector<std::string> shown = recorder.Shown();
        EXPECT_EQ(shown.size(), 1u) << recorder.All();
        if (shown.size() != 1)
            continue;
        EXPECT_NE(shown[0].find(" - line " + std::to_string(c.line) + " of " + path + ": " + c.field + " \""),
                  std::string::npos)
            << shown[0];
        EXPECT_NE(shown[0].find("<NUL>"), std::string::npos) << shown[0];
        EXPECT_EQ(Saved("after.qnr"), before);
    }
}

// A title that holds a control character is refused once, at its line,
// showing the byte: never taken with the byte dropped. A page break in a
// title separates its words as a blank does: the file imports as it does
// with a blank in its place.
TEST_F(ImportNumberFields, ATitleHoldingAControlCharacterIsRefusedAtItsLineAndAPageBreakIsABlank)
{
    const struct {
        const char* reader;
        const char* from;
        const char* to;   // "@" the byte, in place of one character
        int line;
    } cases[] = {
        {"SHELX", "copper", "cop@er", 1},
        {"IZA", "NAC", "N@C", 1},
        {"IZA", "rock salt", "rock@salt", 2},
        {"XAFS", "LaCoO3", "La@oO3", 1},
        {"FreeForm", "copper", "cop@er", 2},
        {"GSAS", "alpha", "al@ha", 1},
        {"ICSD", "Copper", "Cop@er", 2},
        {"PDB", "CRYST1", "HEADER    COP@ER OXIDE\nCRYST1", 1},
        {"PLEXO", "copper", "cop@er", 3},
        {"PLEXO fixed layout", "copper", "cop@er", 2},
        {"RIETAN", "title", "ti@le", 1},
        {"WIEN2K", "seed structure", "seed@structure", 1},
        {"American Mineralogist", "Smith", "Sm@th", 2},
        {"XTLVIEW", "first", "fi@st", 1},
        {"FullProf", "COMM  q\n", "COMM  q@q\n", 1},
        {"GAUSSIAN checkpoint", "water", "wa@er", 1},
        {"GAUSSIAN listing", "H2O", "H@O", 1},
        {"CCDC FDAT", "#TESTAA", "#TE@TAA", 1},
        {"DBWS", "phase one", "phase@one", 8},
        {"LHPM", "phase one", "phase@one", 8},
        {"ORTEP", "deck", "de@k", 1},
    };
    const std::string before = Saved("before.qnr");
    for (const auto& c : cases) {
        const ReaderInput& input = InputOf(c.reader);
        const auto with = [&](char byte) {
            std::string to = c.to;
            std::replace(to.begin(), to.end(), '@', byte);
            return Replaced(c.reader, c.from, to);
        };
        for (const char byte : {'\0', '\x1b', '\x7f'}) {
            SCOPED_TRACE(std::string(c.reader) + " " + c.to + " " + VisibleText(std::string(1, byte)));
            OpenUserModel();
            const std::string path = dir.Write("import.txt", with(byte));
            EXPECT_FALSE(Import(input.format, path));
            const std::vector<std::string> shown = recorder.Shown();
            ASSERT_EQ(shown.size(), 1u) << recorder.All();
            EXPECT_NE(shown[0].find(" - line " + std::to_string(c.line) + " of " + path + ": title \""),
                      std::string::npos)
                << shown[0];
            EXPECT_NE(shown[0].find(VisibleText(std::string(1, byte))), std::string::npos) << shown[0];
            EXPECT_NE(shown[0].find("\" holds a control character"), std::string::npos) << shown[0];
            EXPECT_EQ(Saved("after.qnr"), before);
        }
        SCOPED_TRACE(std::string(c.reader) + " " + c.to + " page break");
        OpenUserModel();
        ASSERT_TRUE(Import(input.format, dir.Write("import.txt", with(' ')))) << recorder.All();
        const std::vector<std::string> shown = recorder.Shown();
        const std::string with_blank = Saved("blank.qnr");
        for (const char byte : {'\f', '\v'}) {
            OpenUserModel();
            EXPECT_TRUE(Import(input.format, dir.Write("import.txt", with(byte)))) << recorder.All();
            EXPECT_EQ(recorder.Shown(), shown);
            EXPECT_EQ(Saved("page_break.qnr"), with_blank);
        }
    }
}

// A tab after a number of fixed columns separates it from what follows as
// the blank it stands for does: the input imports as it does with the
// blank, and is not refused as a number that runs past its columns.
TEST_F(ImportNumberFields, ATabAfterAFixedColumnNumberIsABlank)
{
    const struct {
        const char* reader;
        const char* blank;
        const char* tab;
    } cases[] = {
        {"PDB", "9.643    9.609", "9.643\t   9.609"},
        {"PDB", "-5.753  1.00", "-5.753\t 1.00"},
        {"WIEN2K", "X=0.10000000 Y=", "X=0.10000000\tY="},
        {"American Mineralogist", "0.1000   0.2000", "0.1000\t  0.2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        const ReaderInput& input = InputOf(c.reader);
        OpenUserModel();
        ASSERT_TRUE(Import(input.format, dir.Write("import.txt", input.text))) << recorder.All();
        const std::vector<std::string> shown = recorder.Shown();
        const std::string with_blank = Saved("blank.qnr");
        OpenUserModel();
        EXPECT_TRUE(Import(input.format, dir.Write("import.txt", Replaced(c.reader, c.blank, c.tab))))
            << recorder.All();
        EXPECT_EQ(recorder.Shown(), shown);
        EXPECT_EQ(Saved("tab.qnr"), with_blank);
    }
}

// A line of an XAFS atom list that begins with a control character is an
// atom line, not a comment: its atom is never left out in silence.
TEST_F(ImportNumberFields, AnXafsAtomLineBeginningWithAControlCharacterIsNoComment)
{
    if (Import(20, dir.Write("import.txt", Replaced("XAFS", " Co 0.1", WithNul("@Co 0.1"))))) {
        EXPECT_EQ(input_atom_count, 1) << recorder.All();
    }
}

// A control byte beside a record's name, or where a record's mark
// stands, is refused once at its line, showing it: the name (a cell
// value's, a unit, a word of a heading) or the mark (the "#" of an FDAT
// entry, of the first entry or a later one) is read whole, never passed
// over with the record read as if the byte were not there or as another
// record's line. A refused line indented by 20 blanks or more is quoted
// from its text. The model the user had open stays.
struct RefusedLineCase {
    std::string name;
    int format;
    std::string text;
    std::string message;   // "@": the path
};

void PrintTo(const RefusedLineCase& c, std::ostream* os) { *os << c.name; }

// The input of reader with the text from replaced by to, each "@" of to a
// NUL and each "^" an SOH.
std::string WithByte(const std::string& reader, const std::string& from, std::string to)
{
    std::replace(to.begin(), to.end(), '@', '\0');
    std::replace(to.begin(), to.end(), '^', '\x01');
    return Replaced(reader, from, to);
}

std::vector<RefusedLineCase> RefusedLineCases()
{
    const std::string fdat = InputOf("CCDC FDAT").text;
    std::string second_entry = fdat;
    second_entry[0] = '\0';
    std::string paged_entry = fdat;
    paged_entry[0] = '\f';
    return {
        {"IZA a byte after the name of an edge", 22, WithByte("IZA", "a = 5.64", "a^ = 5.64"),
         "[Error] File read error:   a<SOH> = 5.64 A   b = - line 4 of @: field 1 \"a<SOH>\" holds a control character"},
        {"IZA a byte after the name of an angle", 22, WithByte("IZA", "alpha = 90.0", "alpha^ = 90.0"),
         "[Error] File read error:   alpha<SOH> = 90.0  bet - line 5 of @: field 1 \"alpha<SOH>\" holds a control "
         "character"},
        {"IZA a byte after a unit", 22, WithByte("IZA", "5.64 A   b", "5.64 A@   b"),
         "[Error] File read error:   a = 5.64 A<NUL>   b = - line 4 of @: field 4 \"A<NUL>\" holds a control character"},
        {"IZA a byte after a word of the crystal data", 22, WithByte("IZA", "Space group:", "Space^ group:"),
         "[Error] File read error: Crystal data:  Space - line 3 of @: field 3 \"Space<SOH>\" holds a control "
         "character"},
        {"CCDC FDAT a NUL for the mark of the entry", 1, WithByte("CCDC FDAT", "#TESTAA", "@TESTAA"),
         "[Error] Read failed for FDAT file (1) - line 1 of @: column 1 \"<NUL>\" holds a control character"},
        {"CCDC FDAT an SOH for the mark of the entry", 1, WithByte("CCDC FDAT", "#TESTAA", "^TESTAA"),
         "[Error] Read failed for FDAT file (1) - line 1 of @: column 1 \"<SOH>\" holds a control character"},
        {"CCDC FDAT a NUL for the mark of a second entry", 1, fdat + second_entry,
         "[Error] Read failed for FDAT file (1) - line 11 of @: column 1 \"<NUL>\" holds a control character"},
        // A page break, which a line may begin with, is no mark either.
        {"CCDC FDAT a page break for the mark of the entry", 1, paged_entry,
         "[Error] Read failed for FDAT file (1) - line 1 of @: column 1 \"<FF>\" holds a control character"},
        {"CCDC FDAT a page break for the mark of a second entry", 1, fdat + paged_entry,
         "[Error] Read failed for FDAT file (1) - line 11 of @: column 1 \"<FF>\" holds a control character"},
        {"GAUSSIAN listing a heading indented by 26 blanks", 24,
         WithByte("GAUSSIAN listing", "Input orientation", "I@put orientation"),
         "[Error] File read error: I<NUL>put orientation: - line 2 of @: field 1 \"I<NUL>put\" holds a control "
         "character"},
        {"IZA an atom line indented by 22 blanks", 22, InputOf("IZA").text + std::string(22, ' ') + "Na2 Na 0.25\n",
         "[Error] File read error: Na2 Na 0.25 - line 8 of @: field 4 is missing"},
    };
}

class RefusedLine : public ImportNumberFields, public ::testing::WithParamInterface<RefusedLineCase> {};

TEST_P(RefusedLine, IsRefusedOnceAtItsLineShowingTheByte)
{
    const RefusedLineCase& c = GetParam();
    const std::string before = Saved("before.qnr");
    const std::string path = dir.Write("import.txt", c.text);
    EXPECT_FALSE(Import(c.format, path));
    std::string message = c.message;
    message.replace(message.find('@'), 1, path);
    EXPECT_EQ(recorder.Shown(), std::vector<std::string>{message});
    EXPECT_EQ(Saved("after.qnr"), before);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, RefusedLine, ::testing::ValuesIn(RefusedLineCases()),
                         [](const ::testing::TestParamInfo<RefusedLineCase>& info) { return TestName(info.param.name); });

// A count of atoms no import can hold is refused at its line, as a field
// is, not as an allocation that failed.
TEST_F(ImportNumberFields, AnAtomCountBeyondAnImportIsRefusedAtItsLine)
{
    const struct {
        const char* name;
        int format;
        std::string text;
        int line;
        std::string problem;
    } cases[] = {
        {"GSAS NATOM", 12, Changed("GSAS", Word(2, 2, ""), "99999999"), 2,
         "NATOM number 1 \"99999999\" is below 0 or more than an import holds"},
        // The count is ten times the atoms.
        {"RIETAN count", 11, Changed("RIETAN", Word(4, 0, ""), "20000000"), 4,
         "count 1 \"20000000\" gives 2000000 atoms, more than an import holds"},
    };
    const std::string before = Saved("before.qnr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        const std::string path = dir.Write("import.txt", c.text);
        EXPECT_FALSE(Import(c.format, path));
        const std::vector<std::string> shown = recorder.Shown();
        ASSERT_EQ(shown.size(), 1u) << recorder.All();
        EXPECT_EQ(shown[0].rfind("[Error] File read error: ", 0), 0u) << shown[0];
        const std::string place = " - line " + std::to_string(c.line) + " of " + path + ": " + c.problem;
        EXPECT_EQ(shown[0].substr(shown[0].size() - std::min(shown[0].size(), place.size())), place) << shown[0];
        EXPECT_EQ(Saved("after.qnr"), before);
    }
}

} // namespace
