#include "import/cif_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "base/validators.h"
#include "import/import_asker.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// What a tag means to the reader. The items before kLoopItems are taken
// from loop columns; operators, the fractionalisation matrix and vector
// also from single tag lines, like every item from kLoopItems on.
enum Item {
    kLabel,
    kType,
    kFractX,
    kFractY,
    kFractZ,
    kDisorderGroup,
    kMmLabel,
    kMmType,
    kCartnX,
    kCartnY,
    kCartnZ,
    kMmMarker,   // a residue or serial-number column: the file is macromolecular
    kOperator,
    kMatrix11,   // the nine matrix elements by rows, then the vector
    kVector1 = kMatrix11 + 9,
    kLoopItems = kVector1 + 3,
    kCellA = kLoopItems,   // a, b, c in Angstrom, then in nm, then in pm
    kCellANm = kCellA + 3,
    kCellAPm = kCellANm + 3,
    kAlpha = kCellAPm + 3,
    kCellSetting = kAlpha + 3,
    kHall,
    kHermannMauguin,
    kNumber,
    kItemCount
};

struct Tag {
    const char* name;   // lower case
    int item;
};

// Tags are matched whole, ignoring case; the core dictionary's current
// names and the macromolecular dotted names stand beside the older ones.
const Tag kTags[] = {
    {"_atom_site_label", kLabel},
    {"_atom_site_type_symbol", kType},
    {"_atom_site_fract_x", kFractX},
    {"_atom_site_fract_y", kFractY},
    {"_atom_site_fract_z", kFractZ},
    {"_atom_site_disorder_group", kDisorderGroup},
    {"_atom_site.label_atom_id", kMmLabel},
    {"_atom_site.type_symbol", kMmType},
    {"_atom_site.cartn_x", kCartnX},
    {"_atom_site.cartn_y", kCartnY},
    {"_atom_site.cartn_z", kCartnZ},
    {"_atom_site.group_pdb", kMmMarker},
    {"_atom_site.label_comp_id", kMmMarker},
    {"_atom_site.label_asym_id", kMmMarker},
    {"_atom_site.auth_seq_id", kMmMarker},
    {"_atom_site.label_seq_id", kMmMarker},
    {"_atom_site.id", kMmMarker},
    {"_symmetry_equiv_pos_as_xyz", kOperator},
    {"_space_group_symop_operation_xyz", kOperator},
    {"_symmetry_equiv.pos_as_xyz", kOperator},
    {"_space_group_symop.operation_xyz", kOperator},
    {"_atom_sites.fract_transf_matrix[1][1]", kMatrix11},
    {"_atom_sites.fract_transf_matrix[1][2]", kMatrix11 + 1},
    {"_atom_sites.fract_transf_matrix[1][3]", kMatrix11 + 2},
    {"_atom_sites.fract_transf_matrix[2][1]", kMatrix11 + 3},
    {"_atom_sites.fract_transf_matrix[2][2]", kMatrix11 + 4},
    {"_atom_sites.fract_transf_matrix[2][3]", kMatrix11 + 5},
    {"_atom_sites.fract_transf_matrix[3][1]", kMatrix11 + 6},
    {"_atom_sites.fract_transf_matrix[3][2]", kMatrix11 + 7},
    {"_atom_sites.fract_transf_matrix[3][3]", kMatrix11 + 8},
    {"_atom_sites.fract_transf_vector[1]", kVector1},
    {"_atom_sites.fract_transf_vector[2]", kVector1 + 1},
    {"_atom_sites.fract_transf_vector[3]", kVector1 + 2},
    {"_cell_length_a", kCellA},
    {"_cell_length_b", kCellA + 1},
    {"_cell_length_c", kCellA + 2},
    {"_cell.length_a", kCellA},
    {"_cell.length_b", kCellA + 1},
    {"_cell.length_c", kCellA + 2},
    {"_cell_length_a_nm", kCellANm},
    {"_cell_length_b_nm", kCellANm + 1},
    {"_cell_length_c_nm", kCellANm + 2},
    {"_cell_length_a_pm", kCellAPm},
    {"_cell_length_b_pm", kCellAPm + 1},
    {"_cell_length_c_pm", kCellAPm + 2},
    {"_cell_angle_alpha", kAlpha},
    {"_cell_angle_beta", kAlpha + 1},
    {"_cell_angle_gamma", kAlpha + 2},
    {"_cell.angle_alpha", kAlpha},
    {"_cell.angle_beta", kAlpha + 1},
    {"_cell.angle_gamma", kAlpha + 2},
    {"_symmetry_cell_setting", kCellSetting},
    {"_symmetry_space_group_name_hall", kHall},
    {"_symmetry.space_group_name_hall", kHall},
    {"_space_group_name_hall", kHall},
    {"_space_group.name_hall", kHall},
    {"_symmetry_space_group_name_h-m", kHermannMauguin},
    {"_symmetry.space_group_name_h-m", kHermannMauguin},
    {"_space_group_name_h-m_alt", kHermannMauguin},
    {"_space_group.name_h-m_alt", kHermannMauguin},
    {"_symmetry_int_tables_number", kNumber},
    {"_symmetry.int_tables_number", kNumber},
    {"_space_group_it_number", kNumber},
    {"_space_group.it_number", kNumber},
};

constexpr int kNoItem = -1;
// The value of a tag the model does not take (pending after its tag): it is
// passed over, but read whole.
constexpr int kPassedOver = kItemCount;

// Blanks, tabs and line ends separate the values of a line; any other
// control character stands in its value (a number holding one is no
// number), a page break between values aside.
bool IsSeparator(char c) { return IsFieldSeparator(c); }

// What the lenient number reading passes over before a number.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

bool IsQuote(char c) { return c == '\'' || c == '"'; }

std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int ItemOfTag(const std::string& tag)
{
    const std::string lower = Lower(tag);
    for (const Tag& t : kTags)
        if (lower == t.name)
            return t.item;
    return kNoItem;
}

// The next line of the file without its line end, and without the form
// feeds and vertical tabs that open it: how printers and Fortran programs
// mark a new page, no part of the line. False at the end.
bool NextLine(std::string& line)
{
    if (!ReadBareImportLine(line))
        return false;
    line.erase(0, line.find_first_not_of("\f\v"));
    return true;
}

// A text field opens at a line beginning with ";" and runs to the next
// such line; its text is the rest of the first line and the lines between.
bool OpensTextField(const std::string& line) { return !line.empty() && line[0] == ';'; }

std::string ReadTextField(const std::string& first)
{
    std::string text = first.substr(1);
    std::string line;
    while (NextLine(line) && !OpensTextField(line)) {
        text += '\n';
        text += line;
    }
    return text;
}

// The line without blanks and tabs at either end; false when nothing is
// left or the line is a comment. Any other control character at an end
// belongs to the value there, which is then refused: "9<NUL>" is no angle
// of 9 degrees.
bool Content(std::string& line)
{
    TrimSeparators(line);
    // Page breaks among blanks are blank too.
    return line.find_first_not_of(" \t\f\v") != std::string::npos && line[0] != '#';
}

// Where the value that starts at text[at] ends, and the value itself: a
// quoted value runs to its closing quote that is followed by a blank or the
// line's end (so a prime inside a name, "O5'", stays in it), an unquoted
// one to the next blank.
std::size_t ValueAt(const std::string& text, std::size_t at, std::string* value)
{
    const char quote = text[at];
    if (IsQuote(quote)) {
        for (std::size_t k = at + 1; k < text.size(); ++k) {
            if (text[k] == quote && (k + 1 == text.size() || IsSeparator(text[k + 1]))) {
                if (value)
                    *value = text.substr(at + 1, k - at - 1);
                return k + 1;
            }
        }
        if (value)
            *value = text.substr(at + 1);
        return text.size();
    }
    std::size_t end = at;
    while (end < text.size() && !IsSeparator(text[end]))
        ++end;
    if (value)
        *value = text.substr(at, end - at);
    return end;
}

// The values of a line of loop rows; a "#" that starts a value starts a
// comment.
void SplitValues(const std::string& text, std::vector<std::string>& values)
{
    values.clear();
    std::size_t at = 0;
    for (;;) {
        at = NextFieldStart(text, at, IsSeparator);
        if (at >= text.size() || text[at] == '#')
            return;
        values.emplace_back();
        at = ValueAt(text, at, &values.back());
    }
}

// The text without a trailing comment, trimmed.
std::string WithoutComment(const std::string& text)
{
    std::size_t at = 0;
    std::size_t end = 0;
    for (;;) {
        at = NextFieldStart(text, at, IsSeparator);
        if (at >= text.size() || text[at] == '#')
            break;
        at = ValueAt(text, at, nullptr);
        end = at;
    }
    std::string out = text.substr(0, end);
    TrimSeparators(out);
    return out;
}

// The value of a single tag line from the text after the tag: between the
// first quote that has a later partner of its kind and the last partner,
// else the whole text. A control character outside the quotes (a page
// break touching a quote: no blank ends the value there) is no text to
// drop: the whole text is then the value, refused for that character.
std::string TagLineValue(const std::string& rest)
{
    const std::string text = WithoutComment(rest);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsQuote(text[i]))
            continue;
        const std::size_t last = text.find_last_of(text[i]);
        if (last > i) {
            if (HoldsControlCharacter(text.substr(0, i)) || HoldsControlCharacter(text.substr(last + 1)))
                return text;
            std::string value = text.substr(i + 1, last - i - 1);
            TrimSeparators(value);
            return value;
        }
    }
    return text;
}

bool Unknown(const std::string& value) { return value == "?" || value == "."; }

// The name of an item's tag, for a message.
const char* TagOfItem(int item)
{
    for (const Tag& t : kTags)
        if (t.item == item)
            return t.name;
    return "value";
}

// Where a value stands: the end of its line in the file, and the line,
// shared by the values that stand on it (a loop written on one line holds
// them all: a copy each would make its reading quadratic).
struct Place {
    long end = 0;
    std::shared_ptr<const std::string> line = std::make_shared<const std::string>();
};

// The number of the line at place, found in the file when it is needed.
long LineNumberOf(const Place& place) { return ImportLineNumberAt(place.end); }

// Refuses the import for the value of item that stands at place when
// problem tells one. The line is counted only then: a block of many
// values reads in time linear in its size.
void RefuseAt(const Place& place, const std::string& problem)
{
    if (!problem.empty())
        RefuseOnProblem(*place.line, LineNumberOf(place), problem);
}

// A value the model keeps (a coordinate, a cell value, the
// fractionalisation): a number a data file holds; "?" and "." are not
// known and refuse the import, as any other text does, with the place of
// the value.
double KeptNumberAt(const std::string& value, int item, const Place& place)
{
    if (Unknown(value))
        RefuseAt(place, std::string(TagOfItem(item)) + " " + QuotedWord(value) +
                            " is an unknown value where the model needs one");
    double v = 0;
    RefuseAt(place, CifNumberProblem(value, TagOfItem(item), v, true));
    return v;
}

// A number value ("?" and "." are unknown: 0); any other text refuses the
// import with the place of the value.
template <class T>
T NumberAt(const std::string& value, int item, const Place& place)
{
    T v = 0;
    if (Unknown(value))
        return v;
    std::string problem;
    if constexpr (std::is_same<T, int>::value)
        problem = CifIntegerProblem(value, TagOfItem(item), v);
    else
        problem = CifNumberProblem(value, TagOfItem(item), v);
    RefuseAt(place, problem);
    return v;
}

// A symbol value; one that holds a control character refuses the import
// with the place of the value.
std::string SymbolAt(const std::string& value, int item, const Place& place)
{
    RefuseAt(place, TextFieldProblem(value, TagOfItem(item)));
    return value;
}

// Reads the chosen block into the header and the model builder.
class BlockReader {
public:
    BlockReader(ImportHeader& header, bool csd) : header_(header), csd_(csd) {}

    // One content line of the block; false when the import must stop.
    bool Line(const std::string& line)
    {
        line_ = std::make_shared<const std::string>(line);
        // A tag or keyword is read whole: one that holds a control
        // character names nothing the reader knows, and would be passed
        // over with what it gives.
        const bool tag = line[0] == '_';
        if (tag || StartsWithNoCase(line, "loop_") || (state_ == State::Items && pending_ == kNoItem))
            RefuseAt(Here(), TextFieldProblem(line.substr(0, FieldEnd(line, 0, IsSeparator)), tag ? "tag" : "keyword"));
        if (StartsWithNoCase(line, "loop_")) {
            EndLoop();
            state_ = State::Header;
            pending_ = kNoItem;
            return true;
        }
        if (pending_ != kNoItem) {
            const int item = pending_;
            pending_ = kNoItem;
            if (line[0] != '_') {
                Apply(item, TagLineValue(line), Here());
                return true;
            }
        }
        if (state_ == State::Header) {
            if (line[0] == '_') {
                std::string tag, rest;
                SplitTag(line, tag, rest);
                if (WithoutComment(rest).empty()) {
                    AddColumn(tag);
                    return true;
                }
                // A tag with its value: the loop had no rows.
                EndLoop();
                return SingleTag(line);
            }
            state_ = State::Rows;
        }
        if (state_ == State::Rows) {
            if (line[0] == '_') {
                EndLoop();
                return SingleTag(line);
            }
            SplitValues(line, values_);
            const Place here = Here();
            for (std::string& value : values_)
                if (!AddValue(std::move(value), here))
                    return false;
            return true;
        }
        if (line[0] == '_')
            return SingleTag(line);
        return true;
    }

    // A text field: one value of a row, or the value of the tag before it;
    // opened: where the file stood after its first line, which names it.
    bool TextField(const std::string& text, long opened)
    {
        line_ = std::make_shared<const std::string>(";" + text.substr(0, text.find('\n')));
        const Place here{opened, line_};
        if (pending_ != kNoItem) {
            std::string value = text;
            for (char& c : value)
                if (IsSeparator(c))
                    c = ' ';
            TrimSeparators(value);
            const int item = pending_;
            pending_ = kNoItem;
            Apply(item, value, here);
            return true;
        }
        if (state_ == State::Header)
            state_ = State::Rows;
        if (state_ == State::Rows)
            return AddValue(text, here);
        return true;
    }

    bool InLoop() const { return state_ != State::Items; }

    // A loop read for the model ends with its last row whole: a row cut
    // short would leave out an atom or an operator.
    void EndLoop()
    {
        if (!row_.empty() && ReadForTheModel()) {
            // A row cut short by a control character between two values
            // ("0.3<FF>0.3" is one value) is refused for that character.
            for (std::size_t k = 0; k < row_.size(); ++k)
                RefuseAt(places_[k], TextFieldProblem(row_[k], ColumnName(static_cast<int>(k) + 1)));
            RefuseAt(places_.front(), "the last row of the loop holds " + std::to_string(row_.size()) + " of the " +
                                          std::to_string(columns_) + " values its tags name");
        }
        state_ = State::Items;
        columns_ = 0;
        read_column_.clear();
        column_tags_.clear();
        for (int& c : column_)
            c = 0;
        row_.clear();
        places_.clear();
    }

    bool cartesian() const { return cartesian_; }

    // Whether the cell value k (a, b, c, alpha, beta, gamma) was given.
    bool CellGiven(int k) const { return cell_[k].given; }

    // The cell values given, as the model takes them: an unknown one, an
    // edge of 0.01 A or less and an angle outside 0 to 180 degrees refuse
    // the import with their place, which the header keeps for the model's
    // own check of the cell. A Cartesian file uses no cell.
    void CheckCell()
    {
        if (cartesian_)
            return;
        for (int k = 0; k < 6; ++k) {
            const CellValue& c = cell_[k];
            if (!c.given)
                continue;
            const std::string field = std::string(TagOfItem(c.item)) + " " + QuotedWord(c.text);
            if (Unknown(c.text))
                RefuseAt(c.place, field + " is an unknown value where the model needs one");
            if (k < 3 && !(header_.cell[k] > kShortestEdge))
                RefuseAt(c.place, field + " is not a cell edge (longer than 0.01 A)");
            if (k >= 3 && !(header_.cell[k] > 0.0 && header_.cell[k] < 180.0))
                RefuseAt(c.place, field + " is not a cell angle (between 0 and 180 degrees)");
            header_.NoteCellPlace(k, 1, LinePlace(*c.place.line, LineNumberOf(c.place)));
        }
    }

private:
    static constexpr double kShortestEdge = 0.01;   // Angstrom

    // A cell value as the block gave it.
    struct CellValue {
        bool given = false;
        int item = 0;
        std::string text;
        Place place;
    };

    // The tag of column (from 1) of the current loop as a message names it.
    std::string ColumnName(int column) const
    {
        for (int item = 0; item < kLoopItems; ++item)
            if (column_[item] == column)
                return TagOfItem(item);
        return "value " + std::to_string(column) + " of the row";
    }

    // Whether the current loop holds a column the reader takes.
    bool ReadForTheModel() const
    {
        for (int c : column_)
            if (c > 0)
                return true;
        return false;
    }

    enum class State { Items, Header, Rows };

    static void SplitTag(const std::string& line, std::string& tag, std::string& rest)
    {
        std::size_t end = 0;
        while (end < line.size() && !IsSeparator(line[end]))
            ++end;
        tag = line.substr(0, end);
        rest = line.substr(end);
    }

    void AddColumn(const std::string& tag)
    {
        ++columns_;
        const int item = ItemOfTag(tag);
        if (item != kNoItem && item < kLoopItems)
            column_[item] = columns_;
        read_column_.push_back(item != kNoItem && item < kLoopItems);
        column_tags_.push_back(tag);
        if (item == kMmMarker)
            mm_marker_ = true;
    }

    Place Here() const { return {ImportLineEnd(), line_}; }

    bool AddValue(std::string value, const Place& place)
    {
        if (columns_ == 0)
            return true;
        // A value of a column the model does not read is passed over, but
        // read whole: a control character in it refuses the file, as in
        // any value.
        if (!read_column_[row_.size()])
            RefuseAt(place, TextFieldProblem(value, column_tags_[row_.size()]));
        row_.push_back(std::move(value));
        places_.push_back(place);
        if (static_cast<int>(row_.size()) < columns_)
            return true;
        const bool ok = Row();
        row_.clear();
        places_.clear();
        return ok;
    }

    const Place& PlaceOf(int item) const { return places_[static_cast<std::size_t>(column_[item] - 1)]; }

    const std::string* Value(int item) const
    {
        const int c = column_[item];
        return c > 0 ? &row_[static_cast<std::size_t>(c - 1)] : nullptr;
    }

    bool SingleTag(const std::string& line)
    {
        std::string tag, rest;
        SplitTag(line, tag, rest);
        int item = ItemOfTag(tag);
        const bool single = item == kOperator || (item >= kMatrix11 && item < kLoopItems) || item >= kLoopItems;
        const std::string value = TagLineValue(rest);
        if (item == kNoItem || !single) {
            passed_over_tag_ = tag;
            item = kPassedOver;
        }
        if (value.empty())
            pending_ = item;   // the value follows on the next line
        else
            Apply(item, value, Here());
        return true;
    }

    // One value of a single tag line (or of a row's operator, matrix or
    // vector column) into the header.
    void Apply(int item, const std::string& value, const Place& place)
    {
        // A value the model does not take is passed over, but read whole:
        // a control character in it refuses the file, as in any value.
        if (item == kPassedOver)
            return RefuseAt(place, TextFieldProblem(value, passed_over_tag_));
        const auto number = [&] { return KeptNumberAt(value, item, place); };
        if (item >= kCellA && item < kCellSetting && !value.empty()) {
            // Told at the end of the block, where it is known whether the
            // model takes a cell.
            const int k = item < kAlpha ? (item - kCellA) % 3 : 3 + item - kAlpha;
            cell_[k] = {true, item, value, place};
            if (Unknown(value))
                return;
        }
        if (value.empty() || Unknown(value))
            return;
        if (item == kOperator) {
            // An operator the model cannot take refuses the file.
            const std::string problem = SymmetryLineProblem(value);
            if (!problem.empty())
                RefuseAt(place, problem);
            if (AddSymmetryLine(value))
                header_.symmetry_found = true;
        } else if (item >= kMatrix11 && item < kVector1) {
            const int k = item - kMatrix11;
            header_.fract_matrix[k / 3][k % 3] = number();
            if (k == 0)
                header_.fract_matrix_found = true;
        } else if (item >= kVector1 && item < kLoopItems) {
            header_.fract_vector[item - kVector1] = number();
        } else if (item >= kCellA && item < kCellANm) {
            header_.cell[item - kCellA] = number();
        } else if (item >= kCellANm && item < kCellAPm) {
            header_.cell[item - kCellANm] = number() * 10.0;
        } else if (item >= kCellAPm && item < kAlpha) {
            header_.cell[item - kCellAPm] = number() / 100.0;
        } else if (item >= kAlpha && item < kCellSetting) {
            header_.cell[3 + item - kAlpha] = number();
        } else if (item == kCellSetting) {
            static const char* const kSystems[] = {"triclinic", "monoclinic", "orthorhombic", "trigonal",
                                                   "tetragonal", "hexagonal",  "cubic"};
            const std::string lower = Lower(SymbolAt(value, item, place));
            for (int s = 0; s < 7; ++s)
                if (lower == kSystems[s])
                    header_.crystal_system = s + 1;
            if (lower == "rhombohedral")
                header_.crystal_system = 4;
        } else if (item == kHall) {
            header_.hall_symbol = SymbolAt(value, item, place);
        } else if (item == kHermannMauguin) {
            header_.hm_symbol = SymbolAt(value, item, place);
        } else if (item == kNumber) {
            header_.sg_number = NumberAt<int>(value, item, place);
        }
    }

    // One complete loop row: an atom and any operator or matrix values.
    bool Row()
    {
        const std::string* label = Value(kLabel) ? Value(kLabel) : Value(kMmLabel);
        const std::string* type = Value(kType) ? Value(kType) : Value(kMmType);
        // A name is taken whole, or the row refused.
        for (int item : {kLabel, kMmLabel, kType, kMmType})
            if (const std::string* name = Value(item))
                RefuseAt(PlaceOf(item), TextFieldProblem(*name, TagOfItem(item)));
        ImportAtom atom;
        const bool cartesian_row = Value(kCartnX) || Value(kCartnY) || Value(kCartnZ);
        if (cartesian_row)
            cartesian_ = true;
        // A word that is no number refuses the row, an unknown value only
        // the row of an atom.
        const int first = cartesian_row ? kCartnX : kFractX;
        double* const xyz[3] = {&atom.x, &atom.y, &atom.z};
        for (int k = 0; k < 3; ++k)
            if (const std::string* v = Value(first + k))
                if (!Unknown(*v))
                    *xyz[k] = KeptNumberAt(*v, first + k, PlaceOf(first + k));
        if (const std::string* group = Value(kDisorderGroup))
            if (NumberAt<int>(*group, kDisorderGroup, PlaceOf(kDisorderGroup)) > 1)
                return true;
        if (mm_marker_ && !macromolecular_) {
            macromolecular_ = true;
            SetImportAsMolecule();
            AllocInputAtoms(50);
        }
        if (const std::string* op = Value(kOperator))
            Apply(kOperator, *op, PlaceOf(kOperator));
        for (int item = kMatrix11; item < kLoopItems; ++item)
            if (const std::string* v = Value(item))
                Apply(item, *v, PlaceOf(item));
        if (!label)
            return true;
        if (csd_ && !cartesian_ && !label->empty() && GetImportAsMolecule() == 0) {
            const char last = label->back();
            if (!std::isdigit(static_cast<unsigned char>(last)) && last != '?')
                return true;
        }
        const int label_item = Value(kLabel) ? kLabel : kMmLabel;
        for (int k = 0; k < 3; ++k) {
            if (!Value(first + k))
                RefuseAt(PlaceOf(label_item), std::string("the loop holds no ") + TagOfItem(first + k) +
                                                  ", which the atom " + *label + " needs");
            else if (Unknown(*Value(first + k)))
                KeptNumberAt(*Value(first + k), first + k, PlaceOf(first + k));
        }
        atom.label = *label;
        return AddInputAtom(atom, type ? *type : *label);
    }

    ImportHeader& header_;
    bool csd_;
    State state_ = State::Items;
    int pending_ = kNoItem;
    std::string passed_over_tag_;   // the tag of a value kPassedOver stands for
    int columns_ = 0;
    std::vector<bool> read_column_;   // whether the model reads each column
    std::vector<std::string> column_tags_;
    int column_[kLoopItems] = {};
    bool mm_marker_ = false;
    bool macromolecular_ = false;
    bool cartesian_ = false;
    std::vector<std::string> row_;
    std::vector<Place> places_;   // where each value of row_ stands
    std::vector<std::string> values_;
    std::shared_ptr<const std::string> line_ = std::make_shared<const std::string>();   // the line read last
    CellValue cell_[6];
};

bool IsDataLine(const std::string& content) { return StartsWithNoCase(content, "data_"); }

// First pass: every data block becomes a data set, named by the rest of
// its "data_" line; the number stored.
int CollectBlocks()
{
    int count = 0;
    std::string line;
    while (NextLine(line)) {
        if (OpensTextField(line)) {
            ReadTextField(line);
            continue;
        }
        if (!Content(line))
            continue;
        // Only comments stand before the first block: a word there that
        // holds a control character may be the "data_" that opens it.
        if (count == 0)
            RefuseOnProblem(line, TextFieldProblem(line.substr(0, FieldEnd(line, 0, IsSeparator)), "keyword"));
        if (!IsDataLine(line))
            continue;
        // The block's name is its title.
        RefuseOnProblem(line, TextFieldProblem(line.substr(0, FieldEnd(line, 0, IsSeparator)), "data block name"));
        if (!AddDataSetName(line.substr(5), count + 1))
            break;
        ++count;
    }
    return count;
}

// Second pass: the block with ordinal number chosen, counted as the first
// pass counted.
bool ReadBlock(int chosen, BlockReader& reader)
{
    int block = 0;
    bool inside = false;
    std::string line;
    while (NextLine(line)) {
        if (OpensTextField(line)) {
            const long opened = ImportLineEnd();
            const std::string text = ReadTextField(line);
            if (inside && !reader.TextField(text, opened))
                return false;
            continue;
        }
        if (!Content(line)) {
            if (inside && reader.InLoop() && StartsWithNoCase(line, "#end"))
                break;
            continue;
        }
        if (IsDataLine(line)) {
            if (inside)
                break;
            inside = ++block == chosen;
            continue;
        }
        if (inside && !reader.Line(line))
            return false;
    }
    reader.EndLoop();
    return true;
}

} // namespace

double CifNumber(const std::string& text)
{
    double value = 0.0;
    if (!ReadDoubleText(text.substr(0, text.find('(')), value))
        return 0.0;
    return value;
}

int CifInteger(const std::string& text)
{
    const std::string number = text.substr(0, text.find('('));
    const char* first = number.data();
    const char* last = first + number.size();
    while (first < last && IsBlankOrControl(*first))
        ++first;
    if (first < last && *first == '+')
        ++first;
    long long value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || value > std::numeric_limits<int>::max() ||
        value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value);
}

namespace {

// The number part of a value and whether what follows it is a standard
// uncertainty: "(", digits and ")" ending the text.
bool SplitUncertainty(const std::string& text, std::string& number)
{
    const std::size_t open = text.find('(');
    number = text.substr(0, open);
    if (open == std::string::npos)
        return true;
    if (text.size() < open + 3 || text.back() != ')')
        return false;
    for (std::size_t k = open + 1; k + 1 < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k])))
            return false;
    return true;
}

} // namespace

std::string CifNumberProblem(const std::string& text, const std::string& field, double& value, bool kept)
{
    std::string number;
    double v = 0.0;
    if (SplitUncertainty(text, number) && FiniteFieldProblem(number, field, v).empty()) {
        if (kept) {
            const std::string problem = RealFieldProblem(number, field, v);
            if (!problem.empty())
                return problem;
        }
        value = v;
        return std::string();
    }
    return FiniteFieldProblem(text, field, v);   // the whole value told
}

std::string CifIntegerProblem(const std::string& text, const std::string& field, int& value)
{
    std::string number;
    int v = 0;
    if (SplitUncertainty(text, number) && IntegerFieldProblem(number, field, v).empty()) {
        value = v;
        return std::string();
    }
    return IntegerFieldProblem(text, field, v);
}

bool ImportCifFile()
{
    ResetImportModel(0);
    AllocInputAtoms(20);

    const int blocks = CollectBlocks();
    if (blocks == 0) {
        ShowMessage("No data_ line found in " + import_file_name, "Error");
        return false;
    }
    int chosen = 1;
    if (blocks > 1) {
        chosen = ChooseImportDataSet();
        if (chosen < 1 || chosen > blocks)
            return false;
    }
    std::rewind(import_file);

    ImportHeader header;
    header.title = GetDataSetName(chosen);
    const bool csd = header.title.compare(0, 8, "CSD_CIF_") == 0;
    BlockReader reader(header, csd);
    if (!ReadBlock(chosen, reader))
        return false;
    CloseImportFile();

    reader.CheckCell();
    if (reader.cartesian()) {
        const double unit_cell[6] = {1, 1, 1, 90, 90, 90};
        for (int i = 0; i < 6; ++i)
            header.cell[i] = unit_cell[i];
        header.cell_found = true;
        header.crystal_system = 8;
    } else if (reader.CellGiven(0) && reader.CellGiven(1) && reader.CellGiven(2)) {
        header.cell_found = true;
        // Right angles are sometimes left out.
        for (int i = 3; i < 6; ++i)
            if (!reader.CellGiven(i))
                header.cell[i] = 90.0;
    } else {
        ShowMessage(" Cell dimension(s) missing!", "Warning");
    }
    // A block that names no group but lists its operators has its group in
    // them, whichever source the user chose.
    const bool named = !header.hall_symbol.empty() || !header.hm_symbol.empty() ||
                       (header.sg_number >= 1 && header.sg_number <= 232);
    const int force_operators = header.symmetry_found && !named ? 1 : 0;
    return FinishImport(force_operators, header);
}
