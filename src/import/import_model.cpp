#include "import/import_model.h"

#include "base/app_globals.h"
#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_state.h"
#include "model/elements.h"
#include "model/model_settings.h"
#include "model/tables.h"
#include "platform/file_replacement.h"
#include "run/calc_settings.h"
#include "symmetry/cell_check.h"
#include "symmetry/crystal_system.h"
#include "symmetry/operators.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/spacegroup_kit.h"
#include "symmetry/state.h"
#include "symmetry/sym_file.h"
#include "symmetry/symmetry_options.h"
#include "view/atom_plot_params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

int import_data_set_count = 0;
int import_data_set_limit = kImportDataSetCapacity;

namespace {

constexpr int kCifFormat = 3;
constexpr int kPdbFormat = 15;

// What the reader has collected; the model takes it in FinishImport.
struct Collected {
    int reset_mode = 0;
    std::vector<ImportAtom> atoms;
    std::vector<std::string> operators;
};

Collected collected;
std::vector<std::string> data_set_names(kImportDataSetCapacity);
bool model_changed = false;
// Where the values of the cell the import put into the model stand in the
// file (ImportHeader::cell_places).
ValuePlace finished_cell_places[6];
// The errors shown before the import in progress began.
long errors_at_session_start = 0;
std::vector<std::pair<std::unique_ptr<FileReplacement>, std::string>> output_files;

// The text without its closing ";" characters, as the operator parser takes it.
std::string OperatorBody(const std::string& text)
{
    std::string body = text;
    while (!body.empty() && body.back() == ';')
        body.pop_back();
    return body;
}

void ReportOperator(const char* what, const std::string& text)
{
    ShowMessage(std::string(what) + text, "Error");
}

// ---- operator texts ------------------------------------------------------------

// -1, 0 or 1 for an entry that is one of them (to rounding), otherwise 2.
int UnitEntry(double value)
{
    for (int unit = -1; unit <= 1; ++unit)
        if (std::fabs(value - unit) < 1e-6)
            return unit;
    return 2;
}

// The translation of one row as the program writes it: a listed fraction,
// nothing near a whole number, else a decimal that reads back to the value.
std::string TranslationText(double t)
{
    if (!std::isfinite(t))
        return "NaN";   // the operator parser refuses it
    t -= std::floor(t);
    struct Fraction {
        double value;
        const char* text;
    };
    static const Fraction kFractions[] = {{1.0 / 2, "1/2"}, {1.0 / 3, "1/3"}, {2.0 / 3, "2/3"}, {1.0 / 4, "1/4"},
                                          {3.0 / 4, "3/4"}, {1.0 / 6, "1/6"}, {5.0 / 6, "5/6"}};
    for (const Fraction& f : kFractions)
        if (std::fabs(t - f.value) <= 0.01)
            return f.text;
    if (t <= 0.01 || t >= 0.99)
        return "";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", t);
    std::string text = buffer;   // "0.0833": the leading zero is left out
    if (text.size() > 1 && text[0] == '0')
        text.erase(0, 1);
    while (text.size() > 2 && text.back() == '0')
        text.pop_back();
    return text;
}

// ---- the model's side --------------------------------------------------------

void SetModelCell(const double cell[6])
{
    cell_a = cell[0];
    cell_b = cell[1];
    cell_c = cell[2];
    cell_alpha = cell[3];
    cell_beta = cell[4];
    cell_gamma = cell[5];
}

// With the factor of the cell editor, so that an imported angle equals the
// same angle typed in.
void CellAnglesToRadians()
{
    cell_alpha *= deg_to_rad;
    cell_beta *= deg_to_rad;
    cell_gamma *= deg_to_rad;
}

// The model as an import starts it, with the collected atoms and operator
// texts in place of the user's. The cell angles are in degrees until
// FinishImport converts them.
bool CommitCollected()
{
    model_changed = true;
    cartesian_force_mode = 0;
    cartesian_force_file.clear();

    jsymop = collected.reset_mode >= 1 ? 4 : 0;
    acentric_group = 1;
    CopyStateText(lattice_letter, sizeof lattice_letter, "P");
    lattice_centring = 1;
    rhombohedral_axes = 0;
    const double unit_cell[6] = {1, 1, 1, 90, 90, 90};
    SetModelCell(unit_cell);
    crystal_system = 0;
    monoclinic_unique_axis = 0;
    space_group_symbol_kind = 0;
    siesta_fixed_orientation = 0;
    ForgetPickedAtoms();

    input_atoms.Free();
    const int count = static_cast<int>(collected.atoms.size());
    if (count > 0 && !GrowArray(input_atoms, count, "input atoms"))
        return false;
    for (int i = 0; i < count; ++i) {
        const ImportAtom& from = collected.atoms[static_cast<std::size_t>(i)];
        InputAtom& to = input_atoms[i];   // fresh from the growth: zero
        to.x = from.x;
        to.y = from.y;
        to.z = from.z;
        to.type = from.type_number;
        to.label = from.label;
    }
    input_atom_count = count;

    symop_text_count = 0;
    for (const std::string& text : collected.operators)
        CopyStateText(symop_text[symop_text_count++].text, kSymopTextWidth, text);
    parsed_symop_count = 0;
    symop_count = 0;
    symops_parsed = 0;

    ReadElementsFile();
    return true;
}

void CopyHeaderToModel(const ImportHeader& h)
{
    CopyStateText(space_group_hm, sizeof space_group_hm, h.hm_symbol);
    CopyStateText(space_group_hall, sizeof space_group_hall, h.hall_symbol);
    CopyStateText(space_group_number_text, sizeof space_group_number_text, h.number_text);
    CopyStateText(point_group_schoenflies, sizeof point_group_schoenflies, h.pg_schoenflies);
    CopyStateText(point_group_hm, sizeof point_group_hm, h.pg_hm);
    std::string letter = h.lattice_letter;
    if (letter.empty() && h.lattice_centring >= 1 && h.lattice_centring <= 7)
        letter = std::string(1, "PABCFIR"[h.lattice_centring - 1]);
    CopyStateText(lattice_letter, sizeof lattice_letter, letter);
    // As the data file will read it back.
    model_title = OneLineTitle(h.title, kImportTitleLength);
    space_group_number = h.sg_number;
    acentric_group = h.acentric;
    rhombohedral_axes = h.rhombohedral_setting;
    lattice_centring = h.lattice_centring;
    inversion_off_origin = h.inversion_off_origin;
    monoclinic_unique_axis = h.unique_axis;
    selected_point_group = h.point_group;
    saved_symmetry_word = h.cartesian_symmetry;
    symmetry_file_name = h.symmetry_file;
}

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double AngleDegrees(const double u[3], const double v[3])
{
    double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (Length(u) * Length(v));
    c = std::max(-1.0, std::min(1.0, c));
    return std::acos(c) / deg_to_rad;
}

// mmCIF atoms in Cartesian coordinates back to the crystal: r -> M r + v,
// the cell from the columns of M's inverse. False when M is singular.
bool ConvertToFractional(ImportHeader& h)
{
    double inverse[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inverse[i][j] = h.fract_matrix[i][j];
    if (!InvertCellMatrix(inverse)) {
        // The model is taken as the message says: a warning, not an error.
        ShowMessage("The fractionalisation matrix of this file cannot be inverted - the atoms are kept as a molecule",
                    "Warning");
        return false;
    }
    for (int n = 0; n < input_atom_count; ++n) {
        InputAtom& atom = input_atoms[n];
        const double r[3] = {atom.x, atom.y, atom.z};
        double f[3];
        for (int i = 0; i < 3; ++i)
            f[i] = h.fract_matrix[i][0] * r[0] + h.fract_matrix[i][1] * r[1] + h.fract_matrix[i][2] * r[2] +
                   h.fract_vector[i];
        atom.x = f[0];
        atom.y = f[1];
        atom.z = f[2];
    }
    double column[3][3];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            column[k][i] = inverse[i][k];
    const double cell[6] = {Length(column[0]), Length(column[1]), Length(column[2]),
                            AngleDegrees(column[1], column[2]), AngleDegrees(column[0], column[2]),
                            AngleDegrees(column[0], column[1])};
    SetModelCell(h.fract_cell_found ? h.fract_cell : cell);
    // A cell of the matrix stands on no one line.
    if (!h.fract_cell_found)
        for (ValuePlace& place : h.cell_places)
            place = ValuePlace();
    for (int& flag : h.no_translation)
        flag = 0;
    space_group_symbol_kind = 0;
    jsymop = 1;
    CopyStateText(space_group_hm, sizeof space_group_hm, h.hm_symbol);
    CopyStateText(space_group_hall, sizeof space_group_hall, "");
    CopyStateText(space_group_number_text, sizeof space_group_number_text, "");
    DetermineCrystalSystem();
    return true;
}

void FinishAsMolecule()
{
    CellAnglesToRadians();
    no_translation_a = no_translation_b = no_translation_c = 1;
    ApplyNoSymmetryState();   // P1, "X,Y,Z;", lattice P, option 5
    CopyStateText(space_group_hall, sizeof space_group_hall, "P 1");
    CopyStateText(space_group_number_text, sizeof space_group_number_text, "1");
    space_group_number = 1;
    rhombohedral_axes = 0;
}

void SymmetryFromOperators()
{
    jsymop = 4;
    parsed_symop_count = 0;
    // A file's list that holds an inversion gives every operator: nothing
    // is added to it, in the derivation or after it (the list is whole by
    // its texts), whatever the derivation found (it may keep the list as it
    // stands).
    ParseSymmetryOperators();
    const bool derived = DeriveSpaceGroupFromOperators();
    if (OperatorListWhole()) {
        acentric_group = 0;
        // Where the group is not found, the centre is read off the texts.
        if (!derived)
            inversion_off_origin = OperatorTextsCentreOffOrigin() ? 1 : 0;
    }
    point_group_choice = ChoiceOfPointGroup(point_group_number);
}

// False when the builder refused the group (the user has been told).
bool SymmetryFromSymbol(int number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", number);
    CopyStateText(space_group_number_text, sizeof space_group_number_text, text);
    int kind = -1;
    if (space_group_hall[0] != '\0')
        kind = 1;
    else if (space_group_hm[0] != '\0')
        kind = 0;
    else if (number >= 1 && number <= 232)
        kind = 2;
    if (kind < 0) {
        ShowMessage("Insufficient information to assign symmetry - default P-1 will be used", "Warning");
        // The group the message promises: the identity and the centre of
        // inversion at the origin.
        symop_text_count = 0;
        CopyStateText(symop_text[symop_text_count++].text, kSymopTextWidth, "X,Y,Z;");
        acentric_group = 0;
        inversion_off_origin = 0;
        lattice_centring = 1;
        CopyStateText(lattice_letter, sizeof lattice_letter, "P");
        SymmetryFromOperators();
        return true;
    }
    return AssignSpaceGroup(kind);
}

} // namespace

// ---------------------------------------------------------------------------
// Data sets
// ---------------------------------------------------------------------------

bool AddDataSetName(const std::string& name, int number)
{
    if (number < 1)
        return false;
    if (number > import_data_set_limit || number > kImportDataSetCapacity) {
        ShowMessage("More than 100 data sets: remainder ignored", "Warning");
        return false;
    }
    data_set_names[static_cast<std::size_t>(number - 1)] = name.substr(0, kImportDataSetNameLength);
    import_data_set_count = number;
    return true;
}

std::string GetDataSetName(int number)
{
    if (number < 1 || number > kImportDataSetCapacity)
        return {};
    return data_set_names[static_cast<std::size_t>(number - 1)];
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

void ResetImportModel(int mode)
{
    collected = Collected{};
    collected.reset_mode = mode;
    if (mode >= 2)
        AddSymmetryLine("X,Y,Z;");
}

namespace {

// The refusal of atoms beyond what an import holds, naming the file for the
// user to know which one is too large.
void ShowImportFull()
{
    ShowMessage("New allocation for input atoms failed - " + import_file_name + ": an import holds at most " +
                    std::to_string(kMaxImportAtoms) + " atoms",
                "Error");
}

} // namespace

bool AllocInputAtoms(int count)
{
    if (count < 0 || count > kMaxImportAtoms) {
        ShowImportFull();
        return false;
    }
    // A count from a file is a hint: the room grows with the atoms read.
    collected.atoms.reserve(static_cast<std::size_t>(std::min(count, 4096)));
    return true;
}

int RoomForAtoms(double count)
{
    const double room = count + 10;
    return room >= 0 && room <= kMaxImportAtoms ? static_cast<int>(room) : -1;
}

bool AddInputAtom(const ImportAtom& atom, const std::string& type_text)
{
    if (static_cast<int>(collected.atoms.size()) >= kMaxImportAtoms) {
        ShowImportFull();
        return false;
    }
    // (A name the reader did not refuse at its field.) Its control
    // character dropped, or the element read up to it, the atom would be
    // another.
    for (const std::string* name : {&atom.label, &type_text})
        if (HoldsControlCharacter(*name)) {
            ShowMessage(TextFieldProblem(*name, name == &atom.label ? "Atom label" : "Atom type") + " - " +
                            import_file_name + " is not imported",
                        "Error");
            return false;
        }
    ImportAtom added = atom;
    added.label = KeptAtomLabel(atom.label);
    // (A coordinate the reader derived: one it read is refused where it
    // stands.) Left out, the atom would be missing from a model taken.
    if (!std::isfinite(atom.x) || !std::isfinite(atom.y) || !std::isfinite(atom.z)) {
        ShowMessage("Atom " + added.label + " has a coordinate that is not a number - " + import_file_name +
                        " is not imported",
                    "Error");
        return false;
    }
    if (added.type_number < 1) {
        const bool from_type = import_types_from_label == 0 && !type_text.empty();
        added.type_number = LookupElement(from_type ? type_text : atom.label);
    }
    collected.atoms.push_back(std::move(added));
    return true;
}

namespace {

enum class OperatorFault { None, ControlCharacter, TooLong, NotUnderstood };

// Whether a word of an operator text holds a control character (a page
// break between its words aside). Dropped, the character would leave
// another operator ("0<NUL>5-Y" read as "05-Y"), or one the file never gave.
bool OperatorHoldsControlCharacter(const std::string& text)
{
    for (const std::string& word : FieldWords(text))
        if (HoldsControlCharacter(word))
            return true;
    return false;
}

// The operator text as a message quotes it: blanks and tabs at its ends
// dropped, each control character by its name (a form feed that ends it
// too: it is the character refused).
std::string ShownOperator(std::string text)
{
    TrimSeparators(text);
    return VisibleText(text);
}

// What keeps an operator text, as the model keeps it, from being stored.
OperatorFault FaultOf(const std::string& text, const std::string& compact)
{
    if (OperatorHoldsControlCharacter(text))
        return OperatorFault::ControlCharacter;
    if (compact.size() > static_cast<std::size_t>(kImportSymopLength))
        return OperatorFault::TooLong;
    SeitzMx op;
    return ParseSymXYZ(OperatorBody(compact).c_str(), &op, 12) != 0 ? OperatorFault::NotUnderstood
                                                                    : OperatorFault::None;
}

} // namespace

bool AddSymmetryLine(const std::string& text)
{
    const int capacity = std::min(symop_capacity, kMaxSymops);
    if (static_cast<int>(collected.operators.size()) >= capacity) {
        ShowMessage("More than 192 symmetry lines", "Error");
        return false;
    }
    const std::string compact = KeptOperatorText(text);
    switch (FaultOf(text, compact)) {
    case OperatorFault::ControlCharacter:
        ReportOperator("Symmetry operator holds a control character - it is left out: ", ShownOperator(text));
        return false;
    case OperatorFault::TooLong: ReportOperator("Symmetry operator too long - it is left out: ", compact); return false;
    case OperatorFault::NotUnderstood:
        ReportOperator("Symmetry operator not understood - it is left out: ", compact);
        return false;
    case OperatorFault::None: break;
    }
    collected.operators.push_back(compact);
    return true;
}

std::string SymmetryLineProblem(const std::string& text)
{
    const std::string compact = KeptOperatorText(text);
    switch (FaultOf(text, compact)) {
    case OperatorFault::ControlCharacter:
        return "symmetry operator \"" + ShownOperator(text) + "\" holds a control character";
    case OperatorFault::TooLong:
        return "symmetry operator " + QuotedWord(compact) + " is longer than " + std::to_string(kImportSymopLength) +
               " characters";
    case OperatorFault::NotUnderstood: return "symmetry operator \"" + compact + "\" is not understood";
    case OperatorFault::None: break;
    }
    return std::string();
}

std::string SymmetryMatrixProblem(const double op[3][4], int* row)
{
    const std::string rotation = OperatorRotationProblem(op, row);
    if (!rotation.empty())
        return rotation;
    if (row)
        *row = 0;
    return SymmetryLineProblem(OperatorText(op));
}

std::string OperatorText(const double op[3][4])
{
    static const char* const kPlus[3] = {"+X", "+Y", "+Z"};
    static const char* const kMinus[3] = {"-X", "-Y", "-Z"};
    std::string text;
    for (int row = 0; row < 3; ++row) {
        text += TranslationText(op[row][3]);
        for (int k = 0; k < 3; ++k) {
            const int unit = UnitEntry(op[row][k]);
            if (unit == 2)
                return {};
            if (unit == 1)
                text += kPlus[k];
            else if (unit == -1)
                text += kMinus[k];
        }
        text += row < 2 ? "," : ";";
    }
    return text;
}

bool SymmetryMatrixToText(const double op[3][4])
{
    const std::string text = OperatorText(op);
    if (text.empty()) {
        char rows[160];
        std::snprintf(rows, sizeof rows, "(%g %g %g | %g %g %g | %g %g %g)", op[0][0], op[0][1], op[0][2], op[1][0],
                      op[1][1], op[1][2], op[2][0], op[2][1], op[2][2]);
        ReportOperator("Symmetry operator with a rotation entry other than -1, 0 or 1 - it is left out: ", rows);
        return false;
    }
    return AddSymmetryLine(text);
}

std::string OperatorRotationProblem(const double op[3][4], int* row_found)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (UnitEntry(op[row][col]) == 2) {
                if (row_found)
                    *row_found = row;
                return "rotation entry " + std::to_string(col + 1) + " of row " + std::to_string(row + 1) + " is " +
                       FormatString("%g", op[row][col]) + ", not -1, 0 or 1";
            }
    return std::string();
}

std::vector<ImportAtom>& ImportedAtoms() { return collected.atoms; }
const std::vector<std::string>& ImportedOperators() { return collected.operators; }

// ---------------------------------------------------------------------------
// Finishing
// ---------------------------------------------------------------------------

void ImportHeader::NoteCellPlace(int first, int count, const ValuePlace& place)
{
    for (int k = first; k < first + count && k < 6; ++k)
        cell_places[k] = place;
}

void NormalizeCellForSystem(ImportHeader& header)
{
    double* c = header.cell;
    ValuePlace* at = header.cell_places;
    // Value `to` becomes value `from`, or the fixed value (no place).
    const auto take = [c, at](int to, int from) {
        c[to] = c[from];
        at[to] = at[from];
    };
    const auto fix = [c, at](int to, double value) {
        c[to] = value;
        at[to] = ValuePlace();
    };
    switch (header.crystal_system) {
    case 2:
        header.unique_axis = 0;
        if (c[3] != 90.0) {
            take(4, 3);
            fix(3, 90.0);
            header.unique_axis = 1;
        } else if (c[5] != 90.0) {
            take(4, 5);
            fix(5, 90.0);
            header.unique_axis = 2;
        }
        break;
    case 4:
        if (header.rhombohedral_setting != 0) {
            take(1, 0);
            take(2, 0);
            take(4, 3);
            take(5, 3);
        } else {
            take(1, 0);
            fix(5, 120.0);
        }
        break;
    case 5: take(1, 0); break;
    case 6:
        take(1, 0);
        fix(5, 120.0);
        break;
    case 7:
        take(1, 0);
        take(2, 0);
        break;
    default: break;
    }
}

bool InvertCellMatrix(double matrix[3][3])
{
    // The inverse of the transpose is the transpose of the inverse: the
    // column-major inversion works on the rows as they stand.
    double work[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (!std::isfinite(matrix[i][j]))
                return false;
            work[3 * i + j] = matrix[i][j];
        }
    double determinant = 0.0;
    InvertMatrix(work, 3, determinant);
    if (determinant == 0.0 || !std::isfinite(determinant))
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            matrix[i][j] = work[3 * i + j];
    return true;
}

bool FinishImport(int force_operators, ImportHeader header)
{
    // The symbols as the data file keeps them, and so as the builder and
    // the lattice letter below take them.
    header.hm_symbol = KeptSymbolText(header.hm_symbol);
    header.hall_symbol = KeptSymbolText(header.hall_symbol);
    header.lattice_letter = KeptSymbolText(header.lattice_letter);
    // 1. A file that brought an error was not read whole: what was
    // collected is no result of it, and the open model stays.
    if (RefuseImportAfterError())
        return false;
    // A page break in the title reads as a blank (OneLineTitle); any other
    // control character is refused at the title's line, as in every field,
    // never dropped from it.
    const std::string title_problem = TitleProblem(header.title);
    if (!title_problem.empty()) {
        if (header.title_place.number > 0)
            RefuseImportLine(header.title_place, title_problem);
        else
            ShowError("File read error: " + VisibleText(title_problem) + " - file not imported: " + import_file_name);
        return false;
    }
    const bool empty = collected.atoms.empty();
    if (!CommitCollected())
        return false;
    // An element file that cannot be read is the program's, not the import
    // file's: the types go on from the defaults.
    AcceptShownErrors();
    if (empty)
        ShowMessage("No atoms found in import file", "Warning");
    else
        RemoveDuplicateAtoms();
    // 2, 3.
    for (double& angle : pre_rotation_angles)
        angle = 0.0;
    CopyHeaderToModel(header);
    // 4.
    if (header.cell_found)
        SetModelCell(header.cell);
    else
        ShowMessage("Unit-cell not found - Cartesian axes will be used", "Warning");
    if (!header.cell_found)
        for (ValuePlace& place : header.cell_places)
            place = ValuePlace();
    // 5.
    DetermineCrystalSystem();
    if (header.crystal_system > 0)
        crystal_system = header.crystal_system;
    if (header.rhombohedral_setting > 0)
        rhombohedral_axes = header.rhombohedral_setting - 1;
    // 6.
    if (header.lattice_centring < 1) {
        // A file that names its group by the Hall symbol alone has the
        // letter there, after the sign of a centric group.
        char letter = 'P';
        if (!header.hm_symbol.empty())
            letter = header.hm_symbol[0];
        else if (HallLatticeLetter(header.hall_symbol.c_str()) != '\0')
            letter = HallLatticeLetter(header.hall_symbol.c_str());
        const char text[2] = {letter, '\0'};
        CopyStateText(lattice_letter, sizeof lattice_letter, text);
        lattice_centring = LatticeCodeFromLetter(text);
    }
    // 7.
    // The model is taken, its symmetry to be chosen again: a warning.
    if (header.cartesian_symmetry != 0)
        ShowMessage("This file uses Cartesian point symmetry in the file " + header.symmetry_file +
                        " - symmetry may need to be reselected",
                    "Warning");
    // 8, 9.
    bool molecule = import_as_molecule != 0;
    if ((import_format == kCifFormat || import_format == kPdbFormat) && header.fract_matrix_found &&
        std::fabs(header.fract_matrix[0][0] - 1.0) > 0.0005 && std::fabs(header.fract_matrix[1][1] - 1.0) > 0.0005 &&
        std::fabs(header.fract_matrix[2][2] - 1.0) > 0.0005 &&
        AskQuestion(import_format == kPdbFormat ? "Convert back to crystal (fractional) coordinates?"
                                                : "This file appears to be an mmCIF file with Cartesian coordinates\n"
                                                  "Convert back to crystal (fractional) coordinates?",
                    "", wxYES_NO) == wxYES &&
        ConvertToFractional(header))
        molecule = false;
    for (int k = 0; k < 6; ++k)
        finished_cell_places[k] = header.cell_places[k];
    if (molecule) {
        // 10.
        FinishAsMolecule();
    } else {
        // 11.
        point_group_number = 1;
        acentric_group = header.acentric;
        no_translation_a = no_translation_b = no_translation_c = 0;
        const bool periodic_gaps = header.no_translation[0] || header.no_translation[1] ||
                                   header.no_translation[2] || header.structure_kind == 6;
        bool keep_flags = header.fixed_orientation != 0;
        if (!keep_flags && periodic_gaps)
            keep_flags = AskQuestion("This file is a polymer or molecule - do you want to keep the translation "
                                     "select flags?",
                                     "", wxYES_NO) == wxYES;
        if (keep_flags) {
            no_translation_a = header.no_translation[0];
            no_translation_b = header.no_translation[1];
            no_translation_c = header.no_translation[2];
        }
        siesta_fixed_orientation = header.fixed_orientation;
        if (rhombohedral_axes) {
            CopyStateText(lattice_letter, sizeof lattice_letter, "P");
            lattice_centring = 1;
        }
        CellAnglesToRadians();
        // 12, 13. A group the builder builds but objects to on the file's
        // cell (rhombohedral axes or not) is no model of the file: the
        // import is refused with that one reason, without the warnings of
        // the build, which are shown of a model taken.
        HeldCellNotes notes;
        if ((import_symmetry_from_symbol == 0 || force_operators != 0) && header.symmetry_found) {
            SymmetryFromOperators();
        } else if (!SymmetryFromSymbol(header.sg_number)) {
            // The builder refused the group (and said so): a model without
            // it is not the file's structure, and the caller puts the
            // user's model back.
            RefuseImportAfterError();
            return false;
        }
        if (!notes.objection().empty()) {
            ShowError(notes.objection() + " - file not imported: " + import_file_name);
            return false;
        }
        notes.ShowWarnings();
    }
    // No error stands beside a model taken: one the completion told (the
    // symmetry derived from the operators refused, say) refuses the file.
    // What it tells besides are warnings of a model taken as they say.
    return !RefuseImportAfterError();
}

// ---------------------------------------------------------------------------
// The import in progress
// ---------------------------------------------------------------------------

void BeginImportSession()
{
    collected = Collected{};
    import_data_set_count = 0;
    model_changed = false;
    output_files.clear();
    for (ValuePlace& place : finished_cell_places)
        place = ValuePlace();
    if (element_count == 0)
        LoadElementTable();
    // An element table that cannot be read is the program's, not the
    // import file's: the lookups go on with the defaults.
    errors_at_session_start = ShownErrorCount();
}

bool ImportChangedModel() { return model_changed; }

void AcceptShownErrors() { errors_at_session_start = ShownErrorCount(); }

bool CheckImportedCell()
{
    int value = -1;
    const std::string problem = CellProblem(ModelCell(), value);
    if (problem.empty())
        return true;
    // Three angles that close no cell: the line of the last of them that
    // the file gives (all three, where they stand on one line).
    if (value == kCellAnglesTogether) {
        value = 5;
        while (value > 3 && finished_cell_places[value].number < 1)
            --value;
    }
    if (value >= 0 && value < 6 && finished_cell_places[value].number > 0)
        return RefuseImportLine(finished_cell_places[value], problem);
    ShowError(problem);
    return false;
}

bool RefuseImportAfterError()
{
    if (ShownErrorCount() == errors_at_session_start)
        return false;
    ShowError("File not imported after the error above: " + import_file_name);
    return true;
}

void AddImportOutputFile(std::unique_ptr<FileReplacement> file, const std::string& final_path)
{
    output_files.emplace_back(std::move(file), final_path);
}

bool EndImportSession(bool success)
{
    bool renamed = true;
    for (auto& file : output_files) {
        if (success && renamed) {
            if (!file.first->Place()) {
                ShowMessage(file.first->Failure("File rename failed: " + file.second), "Error");
                renamed = false;
            }
        } else {
            file.first->Abandon();
        }
    }
    output_files.clear();
    collected = Collected{};
    return renamed;
}
