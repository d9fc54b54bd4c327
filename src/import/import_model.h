// The import model builder: every reader builds the model through these
// operations. A reader resets the import, appends the atoms and operator
// texts it finds, names the data sets of a file that holds several, and
// ends with FinishImport, which checks what was found, tells the user what
// is missing, decides between molecule and crystal, converts units and
// assigns the symmetry.
//
// Until FinishImport the atoms and operator texts are only collected: the
// user's model is untouched, so a reader that fails or is cancelled before
// it finishes leaves the model exactly as it was. FinishImport replaces the
// model's atoms, operator texts, cell, title and symmetry (and the element
// atom types) in one step.
//
// A reader in short (see import/import_dispatch.h for how it is called):
//
//     bool ReadExample()                 // import_file is open
//     {
//         ResetImportModel(0);
//         ImportHeader header;
//         std::string line;
//         while (ReadNextImportLine(line)) {
//             ... header.cell, header.hm_symbol, header.cell_found ...
//             AddSymmetryLine("-X,1/2+Y,-Z");
//             ImportAtom atom;           // x, y, z, type_number, label
//             if (!AddInputAtom(atom, "O"))
//                 return false;          // nothing of the model changed
//         }
//         return FinishImport(0, header);
//     }
#pragma once

#include "import/import_lines.h"
#include "platform/file_replacement.h"

#include <memory>
#include <string>
#include <vector>

// One atom as a reader found it.
struct ImportAtom {
    double x = 0.0, y = 0.0, z = 0.0;   // as the file gives them (fractions for crystals)
    int type_number = 0;                // atomic number; below 1 asks for a lookup
    std::string label;
};

// The structure description a reader fills and hands to FinishImport.
// Texts longer than the model's fields are cut there.
struct ImportHeader {
    std::string hm_symbol;        // Hermann-Mauguin symbol with setting extension
    std::string hall_symbol;
    std::string number_text;      // space-group number with setting extension
    std::string pg_schoenflies;   // point-group symbols
    std::string pg_hm;
    std::string lattice_letter;
    std::string title;            // one line of at most kImportTitleLength characters is used
    // The line of the title, at which a title holding a control character
    // (TitleProblem) is refused (number 0: not noted).
    ValuePlace title_place;
    int sg_number = 0;            // 0: none given
    int crystal_system = 0;       // 1 triclinic ... 7 cubic; 0: from the cell
    int acentric = 1;             // 1: no centre of inversion
    int rhombohedral_setting = 0; // 0 not stated, 1 hexagonal axes, 2 rhombohedral axes
    int lattice_centring = 0;     // 1 P ... 7 R; below 1: from the symbol
    int inversion_off_origin = 0;
    int unique_axis = 0;          // monoclinic: 0 b, 1 a, 2 c
    int point_group = 0;          // crystallographic point group 1-32
    double cell[6] = {0, 0, 0, 0, 0, 0};   // a, b, c (Angstrom); alpha, beta, gamma (degrees)
    bool cell_found = false;
    bool symmetry_found = false;  // operator texts were added
    bool fract_matrix_found = false;
    int structure_kind = 0;       // 6: polymer or molecule
    int cartesian_symmetry = 0;   // nonzero: Cartesian point symmetry from symmetry_file
    int no_translation[3] = {0, 0, 0};
    std::string symmetry_file;
    // mmCIF and PDB (its SCALE records): fractional = fract_matrix *
    // Cartesian + fract_vector; element [i][j] is the file's element [i][j].
    // For these two formats a matrix whose diagonal is not 1 offers the
    // conversion back to the crystal.
    double fract_matrix[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double fract_vector[3] = {0, 0, 0};
    // The cell that fract_matrix stands for, where the file states it more
    // exactly than the matrix's decimals (PDB CRYST1): the conversion takes
    // it instead of the cell of the matrix's inverse. Degrees.
    double fract_cell[6] = {0, 0, 0, 0, 0, 0};
    bool fract_cell_found = false;
    // The cell keeps the orientation of its vectors (SIESTA): the
    // translation flags are taken without a question.
    int fixed_orientation = 0;
    // Where each cell value (a, b, c, alpha, beta, gamma) stands in the
    // file, so that a cell no calculation can use is refused at the line of
    // the value (number 0: not noted). With fract_cell, those of fract_cell,
    // which the conversion takes.
    ValuePlace cell_places[6];
    // Notes place for the cell values first to first + count - 1.
    void NoteCellPlace(int first, int count, const ValuePlace& place);
};

constexpr int kImportTitleLength = 81;
constexpr int kImportDataSetNameLength = 31;
constexpr int kImportDataSetCapacity = 100;
constexpr int kImportSymopLength = 31;
// Atoms one import may hold.
constexpr int kMaxImportAtoms = 1000000;

// ---- data sets ----------------------------------------------------------------
// Names of the data sets of a multi-set file, numbered from 1; the count is
// the number stored last. import_data_set_limit is 100 (set at start-up).
extern int import_data_set_count;
extern int import_data_set_limit;

// Stores the name of data set number (from 1), cut to 31 characters, and
// makes number the count. A number above the limit shows "More than 100
// data sets: remainder ignored" (caption "Warning") and gives false.
bool AddDataSetName(const std::string& name, int number);
// The stored name of data set number (from 1); empty when there is none.
std::string GetDataSetName(int number);

// ---- building -------------------------------------------------------------------
// Starts the import over: no atoms, no operator texts. mode 1 or more makes
// the symmetry option custom operators; mode 2 or more also stores the one
// operator text "X,Y,Z;". Readers pass 0; the SHELX, RIETAN and IZA readers
// 2; the GAUSSIAN readers their format number.
void ResetImportModel(int mode);

// Room for count atoms; false after "New allocation for input atoms failed
// - PATH: an import holds at most 1000000 atoms" (caption "Error") for a
// count no import can hold.
bool AllocInputAtoms(int count);
// The room a file's atom count asks for: count + 10, or -1 (which
// AllocInputAtoms refuses) for a count no import can hold.
int RoomForAtoms(double count);

// Appends one atom. Blanks inside the label are removed and the label is
// cut to the model's label length. A type number below 1 is looked up in
// the element table from the first two letters of type_text (option "Get
// atom type numbers from" at "Type" and type_text not empty) or of the
// label. False after "New allocation for input atoms failed - PATH: an
// import holds at most 1000000 atoms" when the import holds as many atoms
// as it can, after a message naming the atom and the file when a
// coordinate is not a number, and after "Atom label "O<ESC>1" holds a
// control character - PATH is not imported" (or "Atom type ...") for a
// name the reader took with such a character (readers refuse it at its
// field before): the import is refused.
bool AddInputAtom(const ImportAtom& atom, const std::string& type_text = std::string());

// Appends one operator text ("-X,1/2+Y,-Z;"; blanks and control
// characters are removed). Refused
// with a message naming it when it is longer than 31 characters or is not
// an operator; the 193rd is refused with "More than 192 symmetry lines"
// (caption "Error"). True when stored.
bool AddSymmetryLine(const std::string& text);

// The text of an operator given as three rows of rotation (x, y, z) and
// translation, appended like AddSymmetryLine. The translation is taken
// modulo 1: within 0.01 of 1/2, 1/3, 2/3, 1/4, 3/4, 1/6 or 5/6 it is
// written as that fraction, near 0 not at all, otherwise as a decimal. A
// rotation entry other than -1, 0 or 1 refuses the operator with a message.
bool SymmetryMatrixToText(const double op[3][4]);
// What keeps op from being an operator, for a reader that refuses the file
// at the operator's place: "rotation entry 3 of row 1 is 2, not -1, 0 or
// 1" (its row, from 0, in row when given); empty when every entry is one of
// those.
std::string OperatorRotationProblem(const double op[3][4], int* row = nullptr);
// What keeps AddSymmetryLine from storing an operator text a file gives,
// for the reader to refuse the file at the operator's place: "symmetry
// operator "X,Y,Q;" is not understood", or "... is longer than 31
// characters"; empty when it would store it (the number of texts aside).
std::string SymmetryLineProblem(const std::string& text);
// The same for an operator given as a matrix (SymmetryMatrixToText): a
// rotation entry other than -1, 0 or 1 (its row in row, as for
// OperatorRotationProblem), or a text AddSymmetryLine would not store.
std::string SymmetryMatrixProblem(const double op[3][4], int* row = nullptr);
// The text alone ("1/2-Y,X,Z;"); empty when a rotation entry is not -1, 0
// or 1.
std::string OperatorText(const double op[3][4]);

// The atoms and operator texts collected so far.
std::vector<ImportAtom>& ImportedAtoms();
const std::vector<std::string>& ImportedOperators();

// ---- finishing --------------------------------------------------------------------
// Completes the header's cell from its crystal_system (angles in degrees):
// monoclinic takes a non-right alpha or gamma as beta and sets the unique
// axis, rhombohedral, tetragonal, hexagonal and cubic cells take the edges
// (and angles) their system implies. A value taken from another keeps that
// value's place.
void NormalizeCellForSystem(ImportHeader& header);

// Inverts a 3 x 3 matrix in place; false, with the matrix unchanged, when
// it is singular.
bool InvertCellMatrix(double matrix[3][3]);

// Puts the collected structure into the model and completes it from
// header. force_operators nonzero makes the operator texts the symmetry
// source whatever the option says (the SHELX, ORTEP, RIETAN, IZA, GAUSSIAN
// checkpoint and SIESTA readers). No atom collected is warned of ("No atoms
// found in import file"). False too when the model could not take the
// atoms (after "New allocation for input atoms failed"). A file after
// whose reading an error was shown gives no model (RefuseImportAfterError):
// false, with the model untouched. Nor does a file whose group the
// space-group builder refuses ("Space-group assignment failed"): false
// after that text, the model replaced, which the caller puts back; the
// builder leaves no symbol or symbol kind of its own behind. The errors
// the completion tells besides (the builder's objection to the cell of a
// group it built, "This file uses Cartesian point symmetry", a
// fractionalisation matrix that cannot be inverted) are told of a file read
// whole, whose model is taken as they say.
bool FinishImport(int force_operators, ImportHeader header);

// The imported model's cell as a calculation needs it (CheckModelCell): a
// cell refused is told once, at the line of the file that holds the value
// refused where the reader noted it (ImportHeader::cell_places). False when
// refused.
bool CheckImportedCell();

// Whether an error (a message captioned "Error") was shown since the import
// in progress began, outside the completion of FinishImport: a file that
// brought one was not read whole, and no model is taken from it. True after
// "File not imported after the error above: PATH" (caption "Error").
bool RefuseImportAfterError();
// The errors shown so far refuse no import: they were the program's element
// table's, with whose defaults the import goes on (the user chose so, where
// asked).
void AcceptShownErrors();

// ---- the import in progress (used by the dispatcher) ------------------------------
// Forgets what an earlier import collected.
void BeginImportSession();
// True once FinishImport has changed the user's model.
bool ImportChangedModel();
// A file a reader wrote beside the import: written to its replacement, it
// takes the place of final_path only when the import succeeds and is
// removed otherwise.
void AddImportOutputFile(std::unique_ptr<FileReplacement> file, const std::string& final_path);
// Puts in place (success) or removes the files of AddImportOutputFile.
// False after a message when a file could not be put in its place.
bool EndImportSession(bool success);
