// The five record layouts of ICSD text exports.
#include "import/icsd_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTitleLength = 75;
constexpr std::size_t kOperatorLength = 80;
constexpr std::size_t kSymbolLength = 39;
constexpr int kMaxListOperators = 96;

// Whether the line holds key from column first (from 1); letters compared
// without regard to case unless exact.
// Columns past the line end read as blanks (records of fixed width lose
// their trailing blanks in many editors).
bool KeyAt(const std::string& line, std::size_t first, const char* key, bool exact = false)
{
    const std::size_t length = std::strlen(key);
    for (std::size_t n = 0; n < length; ++n) {
        const char c = LineColumn(line, first + n);
        if (exact ? c != key[n]
                  : std::toupper(static_cast<unsigned char>(c)) != std::toupper(static_cast<unsigned char>(key[n])))
            return false;
    }
    return true;
}

bool ColumnsBlank(const std::string& line, std::size_t first, std::size_t last)
{
    for (std::size_t n = first; n <= last && n <= line.size(); ++n)
        if (!IsBlankChar(line[n - 1]))
            return false;
    return true;
}

// The text from column first (from 1), at most length characters.
std::string From(const std::string& line, std::size_t first, std::size_t length = std::string::npos)
{
    return line.size() >= first ? line.substr(first - 1, length) : std::string();
}

std::string CutAtParenthesis(const std::string& text)
{
    return text.substr(0, text.find('('));
}

// Refuses line when it holds fewer than names.size() words: the first
// missing one is named.
void RefuseShortLine(const std::string& line, const std::vector<std::string>& words,
                     const std::vector<const char*>& names)
{
    if (words.size() < names.size())
        RefuseOnProblem(line, std::string(names[words.size()]) + " is missing");
}

// Refuses line when word, of a field that holds letters (an element
// symbol, a Wyckoff letter), is a number: a word of the line is missing
// before it, and the values behind it would be read shifted.
void RefuseNumberWord(const std::string& line, const std::string& word, const std::string& field)
{
    std::string text = word;
    TrimBlanks(text, true, true, true);
    if (IsOneNumber(text))
        RefuseOnProblem(line, field + " " + QuotedWord(text) + " is a number: a word of the line is missing");
}

// Refuses line when the oxidation state, word, the first word from column
// first, is no number (the value is passed over). Where it begins in the
// columns before first (those of the atom number), it is quoted whole, as
// it stands on the line.
void RefuseBadOxidationState(const std::string& line, const std::string& word, std::size_t first)
{
    double value = 0;
    const std::string problem = ImportRealProblem(word, "oxidation state", value);
    if (problem.empty())
        return;
    std::size_t start = first;
    if (!IsBlankChar(LineColumn(line, first)))
        while (start > 1 && !IsBlankChar(LineColumn(line, start - 1)))
            --start;
    if (start < first) {
        std::size_t end = first;
        while (end < line.size() && !IsBlankChar(line[end]))
            ++end;
        const std::string whole = line.substr(start - 1, end - start + 1);
        // Joined to the atom number it may read as a number ("1" and
        // "e5"): the word of the field is no number all the same.
        const std::string whole_problem = ImportRealProblem(whole, "oxidation state", value);
        RefuseOnProblem(line, whole_problem.empty() ? problem : whole_problem);
    }
    RefuseOnProblem(line, problem);
}

struct Fraction {
    const char* word;
    double value;
};

const Fraction kFractions[] = {{"1/2", 0.5},
                               {"1/3", 0.333333333333},
                               {"2/3", 0.666666666667},
                               {"1/4", 0.25},
                               {"3/4", 0.75},
                               {"1/8", 0.125},
                               {"3/8", 0.375},
                               {"5/8", 0.625},
                               {"7/8", 0.875},
                               {"1/6", 0.166666666667},
                               {"5/6", 0.833333333333}};

// A coordinate word: a fraction word or a number, without its uncertainty;
// anything else refuses the import.
double CoordinateValue(const std::string& word, const char* field, const std::string& line)
{
    const std::string text = CutAtParenthesis(word);
    for (const Fraction& f : kFractions)
        if (text.compare(0, 3, f.word) == 0)
            return f.value;
    return RealOrRefuse(text, field, line, true);
}

// Adds the atom of element and number at the three coordinate words of
// line; a word without a number refuses the import.
void AddAtomAt(const std::string& element, const std::string& number, const std::string* xyz, const std::string& line)
{
    RefuseOnProblem(line, TextFieldProblem(element, "element"));
    RefuseOnProblem(line, TextFieldProblem(number, "atom number"));
    RefuseNumberWord(line, element, "element");
    ImportAtom atom;
    atom.x = CoordinateValue(xyz[0], "x", line);
    atom.y = CoordinateValue(xyz[1], "y", line);
    atom.z = CoordinateValue(xyz[2], "z", line);
    atom.label = element + number;
    TrimBlanks(atom.label, true, true, true);
    std::string type = element;
    TrimBlanks(type, true, true, true);
    AddInputAtom(atom, type);
}

// A mineral name wins over any chemical name; the first chemical name
// stands until a mineral name comes.
struct TitleRule {
    bool mineral = false;
    bool chemical = false;
    void Take(ImportHeader& header, const std::string& line, std::size_t column, bool is_mineral)
    {
        if (is_mineral ? mineral : (mineral || chemical)) {
            return;
        }
        (is_mineral ? mineral : chemical) = true;
        header.title = From(line, column, kTitleLength);
        TrimBlanks(header.title, true, true);
        header.title_place = LastLinePlace(line);
    }
};

// The refusal of a symbol longer than the model's field, on line number:
// cut, it could name another group.
[[noreturn]] void RefuseLongSymbol(const std::string& symbol, long number)
{
    throw ImportFieldRefused("Space group symbol too long: " + QuotedWord(symbol) +
                             ImportLinePlace(number,
                                             "the symbol runs past its " + std::to_string(kSymbolLength) +
                                                 " characters",
                                             import_file_name));
}

// The H-M symbol of line, the line read last; an "R" after the lattice
// letter means rhombohedral axes.
void TakeSymbol(ImportHeader& header, std::string symbol, const std::string& line)
{
    TrimBlanks(symbol, true, true);
    RefuseOnProblem(line, TextFieldProblem(symbol, "space-group symbol"));
    if (symbol.size() > kSymbolLength)
        RefuseLongSymbol(symbol, ImportLineNumber());
    header.hm_symbol = symbol;
    if (symbol.size() > 2 && symbol.find_first_of("Rr", 2) != std::string::npos)
        header.rhombohedral_setting = 2;
}

// An operator the model cannot take refuses the file: the symmetry would
// not be the file's.
void TakeOperator(ImportHeader& header, const std::string& line, std::size_t column)
{
    std::string text = From(line, column, kOperatorLength);
    TrimBlanks(text, true, true, true);
    RefuseOnProblem(line, SymmetryLineProblem(text));
    AddSymmetryLine(text);
    header.symmetry_found = true;
}

const char* const kCellNames[] = {"a", "b", "c", "alpha", "beta", "gamma"};

// The six cell values of words of line; a value without a number refuses
// the import.
void TakeCellValues(ImportHeader& header, const std::vector<std::string>& values, const std::string& line)
{
    double cell[6];
    for (int i = 0; i < 6; ++i) {
        const std::string number = CutAtParenthesis(values[static_cast<std::size_t>(i)]);
        // A value that is not there is missing, not a word that holds no
        // number.
        if (number.empty())
            RefuseOnProblem(line, std::string(kCellNames[i]) + " is missing");
        cell[i] = RealOrRefuse(number, kCellNames[i], line, true);
    }
    for (int i = 0; i < 6; ++i)
        header.cell[i] = cell[i];
    header.cell_found = true;
    header.NoteCellPlace(0, 6, LastLinePlace(line));
}

// The CELL line of kinds 1, 2 and 4 (line without its first character);
// after_equals: each value is the text after its "=" (kind 2), otherwise
// the word without its first two characters.
void TakeCellLine(ImportHeader& header, const std::string& text, bool after_equals)
{
    const std::vector<std::string> words = SplitWords(text);
    RefuseShortLine(text, words, {"CELL", "a", "b", "c", "alpha", "beta", "gamma"});
    std::vector<std::string> values;
    for (std::size_t n = 1; n <= 6; ++n) {
        const std::string& word = words[n];
        const std::size_t equals = word.find('=');
        if (after_equals)
            values.push_back(equals == std::string::npos ? std::string() : word.substr(equals + 1));
        else
            values.push_back(word.size() > 2 ? word.substr(2) : std::string());
    }
    TakeCellValues(header, values, text);
}

// The symbol of an SGR line: columns 7 to 19, cut at the first "(".
void TakeSgrLine(ImportHeader& header, const std::string& line)
{
    TakeSymbol(header, CutAtParenthesis(LineColumns(line, 7, 19)), line);
}

// Searching for the chosen data set and ending the reading at its end.
struct DataSetWalk {
    bool searching;
    bool inside;
    int code;
    DataSetWalk(bool chosen, int chosen_code) : searching(chosen), inside(chosen), code(chosen_code) {}
    // While searching every line is skipped (true); a search line with the
    // chosen code (word code_word, 0: the word after "Code") ends the
    // search, and the reading begins with the next line.
    bool Skips(const std::string& line, bool search_line, std::size_t code_word)
    {
        if (!searching)
            return false;
        if (search_line && IcsdCollectionCode(line, code_word) == code)
            searching = false;
        return true;
    }
};

// Kinds 1 and 4 share their keyword lines.
enum class ColLayout { Plain, Dated };

bool ReadColLayout(bool chosen, int chosen_code, ColLayout layout)
{
    const bool dated = layout == ColLayout::Dated;
    ImportHeader header;
    TitleRule title;
    DataSetWalk walk(chosen, chosen_code);
    bool atoms = false;
    bool displacements = false;
    bool isotropic = false;
    std::string line;
    while (ReadBareImportLine(line)) {
        // The keyword of a record stands in columns 2 to 5 (the atom lines
        // leave them blank): one that holds a control character is no
        // record to pass over ("PA<NUL>M" may open the atoms).
        RefuseOnProblem(line, TextFieldProblem(LineColumns(line, 1, 5), "keyword"));
        const bool col = KeyAt(line, 2, "COL");
        if (walk.Skips(line, col, 0))
            continue;
        if (walk.inside && col)
            break;
        const std::string body = From(line, 2);
        if (KeyAt(line, 2, "PARM")) {
            atoms = true;
            displacements = false;
            continue;
        }
        if (!dated && KeyAt(line, 2, "TF  ")) {
            displacements = true;
            atoms = false;
            continue;
        }
        if (KeyAt(line, 2, "MINR") || KeyAt(line, 2, "NAME")) {
            title.Take(header, line, 7, KeyAt(line, 2, "MINR"));
            continue;
        }
        if (dated && KeyAt(line, 2, "RVAL")) {
            isotropic = true;
            continue;
        }
        if (atoms) {
            if (!ColumnsBlank(line, 2, dated ? 5 : 6)) {
                atoms = false;
            } else if (dated && KeyAt(line, 7, "Atom")) {
                atoms = false;
                displacements = true;
                continue;
            } else if (line.find("Atoms not located") != std::string::npos) {
                continue;
            } else {
                // element, number, oxidation state, site, x, y, z [, occupancy]
                // A line of blanks holds no atom; one cut short is refused.
                if (SplitWords(body).empty())
                    continue;
                std::string element;
                std::string number;
                std::vector<std::string> words;
                if (dated) {
                    element = LineColumns(line, 7, 10);
                    number = LineColumns(line, 11, 13);
                    words = SplitWords(From(line, 14));
                    words.insert(words.begin(), 2, std::string());
                } else {
                    words = SplitWords(body);
                    element = words[0];
                    number = words.size() >= 2 ? words[1] : std::string();
                }
                RefuseShortLine(line, words, {"element", "atom number", "oxidation state", "site", "x", "y", "z"});
                if (dated)
                    RefuseBadOxidationState(line, words[2], 14);
                else
                    RealOrRefuse(words[2], "oxidation state", line);
                RefuseNumberWord(line, words[3], "site");
                AddAtomAt(element, number, &words[4], line);
                continue;
            }
        }
        if (displacements) {
            if (!ColumnsBlank(line, 2, 6))
                displacements = false;
            else
                continue;   // a displacement line, or a blank one
        }
        if (isotropic) {
            if (KeyAt(line, 2, "TEST") || KeyAt(line, 2, "RVAL") || KeyAt(line, 2, "REM"))
                continue;
            // A line of three words or more is an isotropic displacement
            // line, passed over. A blank line holds none, and a line of the
            // records below is that record; any other is a displacement
            // line cut short.
            const std::vector<std::string> words = SplitWords(body);
            if (words.size() >= 3)
                continue;
            if (!words.empty() && !KeyAt(line, 2, "SGR") && !KeyAt(line, 2, "CELL") && !KeyAt(line, 2, "SYM"))
                RefuseShortLine(line, words, {"field 1", "field 2", "field 3"});
        }
        if (!dated && KeyAt(line, 2, "ITF ")) {
            // Passed over, but read whole: a line cut short is no ITF line.
            RefuseShortLine(line, SplitWords(body), {"ITF", "field 2", "field 3", "field 4"});
        } else if (KeyAt(line, 2, "SGR")) {
            TakeSgrLine(header, line);
        } else if (KeyAt(line, 2, "CELL")) {
            TakeCellLine(header, body, false);
        } else if (KeyAt(line, 2, "SYM")) {
            TakeOperator(header, line, 7);
        }
    }
    return FinishImport(0, header);
}

// Refuses line unless each of its six displacement fields of `width`
// columns from column first, cut at its first "(", holds a number: the
// values are passed over, but a line that does not hold them is no
// displacement line.
void RefuseDisplacementFields(const std::string& line, std::size_t first, std::size_t width)
{
    for (std::size_t k = 0; k < 6; ++k) {
        const std::size_t start = first + k * width;
        std::string text = CutAtParenthesis(LineColumns(line, start, start + width - 1));
        TrimBlanks(text, true, true);
        const std::string field = "displacement value " + std::to_string(k + 1);
        double ignored = 0;
        RefuseOnProblem(line, text.empty() ? field + " is missing" : ImportRealProblem(text, field, ignored));
    }
}

} // namespace

bool ReadIcsdColFormat(bool chosen, int code) { return ReadColLayout(chosen, code, ColLayout::Plain); }

bool ReadIcsdColDateFormat(bool chosen, int code) { return ReadColLayout(chosen, code, ColLayout::Dated); }

bool ReadIcsdCollFormat(bool chosen, int chosen_code)
{
    ImportHeader header;
    TitleRule title;
    DataSetWalk walk(chosen, chosen_code);
    bool atoms = false;
    bool displacements = false;
    std::string line;
    while (ReadBareImportLine(line)) {
        const bool marker = KeyAt(line, 2, "**** COLL");
        if (walk.Skips(line, marker, 5))
            continue;
        if (walk.inside && marker)
            break;
        const std::string body = From(line, 2);
        if (KeyAt(line, 2, "At  ")) {
            atoms = true;
            displacements = false;
            continue;
        }
        if (KeyAt(line, 2, "Atom")) {
            displacements = true;
            atoms = false;
            continue;
        }
        if (KeyAt(line, 2, "MINR") || KeyAt(line, 2, "NAME")) {
            title.Take(header, line, 7, KeyAt(line, 2, "MINR"));
            continue;
        }
        const bool remark = KeyAt(line, 2, "REM", true) || KeyAt(line, 2, "RVAL", true);
        if (atoms) {
            if (remark || line.size() <= 1 || IsBlankLine(line)) {
                atoms = false;
                continue;
            }
            if (line.find("Atoms not located") != std::string::npos || ColumnsBlank(line, 2, 5))
                continue;
            std::vector<std::string> words = SplitWords(From(line, 9));
            RefuseShortLine(line, words, {"oxidation state", "site", "x", "y", "z"});
            RefuseBadOxidationState(line, words[0], 9);
            RefuseNumberWord(line, words[1], "site");
            AddAtomAt(LineColumns(line, 2, 5), LineColumns(line, 6, 8), &words[2], line);
            continue;
        }
        if (displacements) {
            if (remark) {
                displacements = false;
                continue;
            }
            if (SplitWords(LineColumns(line, 2, 7)).size() == 2)
                RefuseDisplacementFields(line, 11, 10);
            continue;
        }
        // A keyword that holds a control character is no record to pass
        // over.
        RefuseOnProblem(line, TextFieldProblem(LineColumns(line, 1, 5), "keyword"));
        const std::vector<std::string> words = SplitWords(body);
        if (words.size() >= 3 && (KeyAt(words[2], 1, "B=") || KeyAt(words[2], 1, "U=")) && words[2].size() == 2) {
            // An isotropic displacement line, passed over; without its
            // value it is cut short.
            if (words.size() >= 4)
                continue;
            RefuseOnProblem(line, "the value after " + words[2] + " is missing");
        }
        if (KeyAt(line, 2, "SGR"))
            TakeSgrLine(header, line);
        else if (KeyAt(line, 2, "CELL"))
            TakeCellLine(header, body, true);
        else if (KeyAt(line, 2, "SYM"))
            TakeOperator(header, line, 7);
    }
    return FinishImport(0, header);
}

namespace {

// A word of a kind-3 cell line, with the line it stands on.
struct PlacedWord {
    std::string word;
    const std::string* line;
    long number;
};

// A kind-3 cell line and its continuation, their words in turn; a value
// that cannot be read is refused at its own line.
void TakeIdCell(ImportHeader& header, const std::vector<PlacedWord>& placed)
{
    header.cell_found = true;
    header.cell[3] = header.cell[4] = header.cell[5] = 90.0;
    std::vector<std::string> words;
    for (const PlacedWord& p : placed)
        words.push_back(p.word);
    if (words.size() > 11)
        words.resize(11);
    static const char* const kCellKeys[] = {"A=", "B=", "C=", "ALPHA=", "BETA=", "GAMMA="};
    for (std::size_t n = 1; n < words.size(); ++n) {
        const std::string word = CutAtParenthesis(words[n]);
        const PlacedWord& at = placed[n];
        bool cell_value = false;
        for (int i = 0; i < 6; ++i)
            if (KeyAt(word, 1, kCellKeys[i])) {
                cell_value = true;
                // A value without its number is missing, not that of
                // another parameter.
                const std::string number = word.substr(std::strlen(kCellKeys[i]));
                if (number.empty())
                    RefuseOnProblem(*at.line, at.number, std::string(kCellNames[i]) + " is missing");
                double value = 0;
                RefuseOnProblem(*at.line, at.number, ImportRealProblem(number, kCellNames[i], value, true));
                header.cell[i] = value;
                header.NoteCellPlace(i, 1, LinePlace(*at.line, at.number));
                break;
            }
        if (cell_value)
            continue;
        if (KeyAt(word, 1, "SYS=")) {
            RefuseOnProblem(*at.line, at.number, TextFieldProblem(word.substr(4), "crystal system"));
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(LineColumns(word, 5, 5)[0])));
            static const char kSystems[] = "AMORTHC";
            const char* at = std::strchr(kSystems, letter);
            header.crystal_system = (at && letter != '\0') ? static_cast<int>(at - kSystems) + 1 : 1;
            header.rhombohedral_setting = letter == 'R' ? 0 : 1;
        } else if (KeyAt(word, 1, "SPGR=")) {
            std::string symbol = words[n].substr(5);
            RefuseOnProblem(*at.line, at.number, TextFieldProblem(symbol, "space-group symbol"));
            if (symbol.size() > kSymbolLength)
                RefuseLongSymbol(symbol, at.number);
            const char last = symbol.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(symbol.back())));
            if (last == 'R') {
                symbol.pop_back();
                header.rhombohedral_setting = 2;
            } else if (last == 'H') {
                symbol.pop_back();
                header.rhombohedral_setting = 0;
            }
            header.hm_symbol = symbol;
        }
    }
}

} // namespace

bool ReadIcsdIdFormat(bool chosen, int chosen_code)
{
    ImportHeader header;
    DataSetWalk walk(chosen, chosen_code);
    bool coordinates = false;
    bool anisotropic = false;
    std::string line;
    while (ReadBareImportLine(line)) {
        if (walk.Skips(line, KeyAt(line, 1, "ID:"), 2))
            continue;
        if (KeyAt(line, 1, "---"))
            break;
        if (anisotropic) {
            RefuseDisplacementFields(line, 5, 12);
        } else if (KeyAt(line, 1, "NA:") || KeyAt(line, 1, "MN:")) {
            header.title = From(line, 5, kTitleLength);
            TrimBlanks(header.title, true, true);
            header.title_place = LastLinePlace(line);
        } else if (KeyAt(line, 1, "CE:")) {
            const long number = ImportLineNumber();
            std::string next;
            if (!ReadBareImportLine(next))
                break;
            std::vector<PlacedWord> placed;
            for (const std::string& word : SplitWords(line))
                placed.push_back({word, &line, number});
            if (KeyAt(next, 1, "   "))
                for (const std::string& word : SplitWords(next))
                    placed.push_back({word, &next, number + 1});
            TakeIdCell(header, placed);
        } else if (KeyAt(line, 1, "AT COORDS:")) {
            coordinates = true;
        } else if (KeyAt(line, 1, "ANISOTROPIC TEMPERATURE FACTORS")) {
            anisotropic = true;
            coordinates = false;
        } else if (coordinates) {
            if (!ColumnsBlank(line, 1, 5)) {
                coordinates = false;
            } else {
                ImportAtom atom;
                const FieldScan scan = ScanFields(From(line, 17, 62), "%f %f %f", &atom.x, &atom.y, &atom.z);
                RefuseOnProblem(line, scan.problem.empty() ? scan.problem : "coordinate " + scan.problem);
                if (scan.count < 3)
                    RefuseOnProblem(line, "coordinate field " + std::to_string(scan.count + 1) + " is missing");
                atom.label = LineColumns(line, 12, 17);
                RefuseOnProblem(line, TextFieldProblem(atom.label, "label"));
                TrimBlanks(atom.label, true, true, true);
                std::string element = LineColumns(line, 12, 13);
                TrimBlanks(element, true, true, true);
                AddInputAtom(atom, element);
            }
        }
    }
    NormalizeCellForSystem(header);
    return FinishImport(0, header);
}

bool ReadIcsdDataForFormat(bool chosen, int chosen_code)
{
    ImportHeader header;
    TitleRule title;
    DataSetWalk walk(chosen, chosen_code);
    bool atoms = false;
    bool oxidation_column = false;
    bool displacements = false;
    std::string line;
    bool reading = ReadBareImportLine(line);
    while (reading) {
        if (walk.Skips(line, KeyAt(line, 1, "Coll Code"), 3)) {
            reading = ReadBareImportLine(line);
            continue;
        }
        if (walk.inside && KeyAt(line, 1, "*data for"))
            break;
        bool next_read = false;
        if (KeyAt(line, 1, "Atom  #")) {
            atoms = true;
            displacements = false;
            oxidation_column = line.find("OX") != std::string::npos;
        } else if (KeyAt(line, 1, "Lbl  Type")) {
            displacements = true;
            atoms = false;
            const std::vector<std::string> words = SplitWords(line);
            const std::string third = words.size() >= 3 ? words[2] : std::string();
            // The block is passed over whatever its values: the model is
            // the file's all the same.
            if (!KeyAt(third, 1, "U11") && !KeyAt(third, 1, "B11") && !KeyAt(third, 1, "Beta11"))
                ShowMessage("Unknown anisotropic temperature factor type", "Warning");
        } else if (KeyAt(line, 1, "Min Name") || KeyAt(line, 1, "Chem Name")) {
            title.Take(header, line, 13, KeyAt(line, 1, "Min Name"));
        } else if (atoms && IsBlankLine(line)) {
            // A blank line holds no atom and does not end the block: the
            // atom lines after it are the block's too.
        } else if (atoms && (KeyAt(line, 1, "*end") || !IsBlankChar(line[0]))) {
            atoms = false;
            if (!KeyAt(line, 1, "*end"))
                continue;   // the line goes on to the tests below
        } else if (atoms) {
            if (line.find("Atoms not located") == std::string::npos) {
                const std::vector<std::string> words = SplitWords(line);
                if (oxidation_column) {
                    RefuseShortLine(line, words,
                                    {"element", "atom number", "oxidation state", "first site word",
                                     "second site word", "x", "y", "z"});
                    RealOrRefuse(words[2], "oxidation state", line);
                } else {
                    RefuseShortLine(line, words,
                                    {"element", "atom number", "first site word", "second site word", "x", "y", "z"});
                }
                RefuseNumberWord(line, words[0], "element");
                RefuseNumberWord(line, words[oxidation_column ? 4 : 3], "Wyckoff letter");
                AddAtomAt(words[0], words[1], &words[oxidation_column ? 5 : 4], line);
            }
        } else if (displacements) {
            if (KeyAt(line, 1, "*end"))
                displacements = false;
        } else if (KeyAt(line, 1, "Space Group")) {
            TakeSymbol(header, From(line, 13), line);
        } else if (KeyAt(line, 1, "Unit Cell")) {
            const std::vector<std::string> words = SplitWords(line);
            RefuseShortLine(line, words, {"Unit", "Cell", "a", "b", "c", "alpha", "beta", "gamma"});
            TakeCellValues(header, std::vector<std::string>(words.begin() + 2, words.begin() + 8), line);
        } else if (KeyAt(line, 1, "Symmetry")) {
            TakeOperator(header, line, 26);
            int taken = 1;
            while ((reading = ReadBareImportLine(line)) && KeyAt(line, 1, "            ") && taken < kMaxListOperators) {
                TakeOperator(header, line, 26);
                ++taken;
            }
            // The line that ended the list (a 97th operator too) is skipped.
            next_read = true;
            if (reading)
                reading = ReadBareImportLine(line);
        }
        if (!next_read)
            reading = ReadBareImportLine(line);
    }
    return FinishImport(0, header);
}
