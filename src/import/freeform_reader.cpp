#include "import/freeform_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/cif_reader.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "symmetry/operators.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLayoutTokens = 30;
constexpr std::size_t kLabelLength = 6;
constexpr std::size_t kTitleLength = 75;
constexpr std::size_t kSymbolLength = 24;
constexpr std::size_t kOperatorLength = 39;

// The field codes of an atom line, in the order of their numbers.
enum Field { kDum, kLab, kCoo, kTyp, kRad, kRmc, kFlc, kRmp, kFlp, kPen, kFieldCodes };
const char* const kFieldNames[kFieldCodes] = {"DUM", "LAB", "COO", "TYP", "RAD", "RMC", "FLC", "RMP", "FLP", "PEN"};

// The line that follows every atom line, when the layout asks for one.
enum class ExtraLine { None, TemperatureFactors, Vector };

struct Token {
    std::size_t end;   // the column after its last character (0-based)
    std::string text;
};

// Blanks, commas, tabs and line ends separate the tokens; any other control
// character (a NUL among them) stands in its token, so that a number
// holding one is no number and the tokens after it keep their places.
bool IsTokenSeparator(char c) { return c == ',' || IsFieldSeparator(c); }

std::vector<Token> TokensOf(const std::string& line)
{
    std::vector<Token> tokens;
    for (std::size_t at = NextFieldStart(line, 0, IsTokenSeparator); at < line.size();
         at = NextFieldStart(line, at, IsTokenSeparator)) {
        const std::size_t first = at;
        at = FieldEnd(line, at, IsTokenSeparator);
        tokens.push_back({at, line.substr(first, at - first)});
    }
    return tokens;
}

// The line from its column `from` (0-based), at most length characters.
std::string LineFrom(const std::string& line, std::size_t from, std::size_t length)
{
    return from < line.size() ? line.substr(from, length) : std::string();
}

// What the reading of an atom line ends with.
enum class AtomEnd { Add, Skip, Stop };

class FreeFormReader {
public:
    explicit FreeFormReader(ImportHeader& header) : header_(header) {}

    // Reads the file; false when a line cannot be read (told: the import
    // is refused) or the model could not take an atom.
    bool Read()
    {
        if (!Header())
            return false;
        bool current_unused = true;
        for (;;) {
            ++atom_line_;
            if (!current_unused && !NextLine())
                return true;
            current_unused = false;
            if (tokens_.empty())
                return Refuse("No fields found", "the line holds no fields");
            if (StartsWithNoCase(tokens_[0].text, "FIELDS")) {
                if (!Layout())
                    return false;
                if (!NextLine())
                    return true;
            }
            if (tokens_.empty())
                return Refuse("No fields found in first line", "the line holds no fields");
            if (StartsWithNoCase(tokens_[0].text, "DEFAULT")) {
                if (!Defaults() || !NextLine())
                    return true;
            }
            ImportAtom atom;
            const AtomEnd end = AtomLine(atom);
            if (end == AtomEnd::Add && !AddInputAtom(atom, atom.label))
                return false;
            if (end == AtomEnd::Stop || at_end_)
                return true;
        }
    }

private:
    // A number field of the current line, with or without its uncertainty
    // in parentheses; anything else refuses the import, and so does a
    // number no data file holds where the model keeps it (kept).
    double Number(const std::string& text, const std::string& field, bool kept = false) const
    {
        double value = 0.0;
        RefuseOnProblem(line_, CifNumberProblem(text, field, value, kept));
        return value;
    }
    int Integer(const std::string& text, const std::string& field) const
    {
        int value = 0;
        RefuseOnProblem(line_, CifIntegerProblem(text, field, value));
        return value;
    }

    // The reader's message about the current line, with its place and
    // problem; false, for the reader to return (the import is refused).
    bool Refuse(const std::string& message, const std::string& problem) const
    {
        ShowMessage(message + ImportLinePlace(problem), "Error");
        return false;
    }

    // The next line that is not blank (IsBlankLine), whole (a number is
    // never cut into two) and in upper case; false at the end of the file.
    bool NextLine()
    {
        std::string line;
        while (ReadTextLine(line, import_file)) {
            const std::size_t end = line.find_first_of("\r\n");
            if (end != std::string::npos)
                line.erase(end);
            if (IsBlankLine(line))
                continue;
            for (char& c : line)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            line_ = line;
            tokens_ = TokensOf(line_);
            return true;
        }
        at_end_ = true;
        return false;
    }

    // The keyword lines before the atoms. True when the current line is the
    // first atom line; false when a line cannot be read (told).
    bool Header()
    {
        for (;;) {
            if (!NextLine()) {
                ShowMessage("Input error reading first line" + FileEndPlace("an atom line"), "Error");
                return false;
            }
            if (tokens_.empty())
                return Refuse("No fields found in first line", "the line holds no fields");
            bool keyword = false;
            if (!HeaderLine(keyword))
                return false;
            if (!keyword)
                return true;
        }
    }

    // One keyword line: keyword tells whether it is one. False when the
    // line cannot be read (told).
    bool HeaderLine(bool& keyword)
    {
        const std::string& key = tokens_[0].text;
        double values[6];
        int integer = 0;
        keyword = true;
        if (StartsWithNoCase(key, "FACTOR")) {
            // A factor left out would leave every coordinate unscaled.
            if (tokens_.size() < 2)
                return Refuse("Error in FACTOR line", "the factor is missing");
            factor_ = Number(tokens_[1].text, "FACTOR");
        } else if (StartsWithNoCase(key, "TITL")) {
            std::string title = LineFrom(line_, tokens_[0].end, std::string::npos);
            TrimBlanks(title, true, false);
            title = title.substr(0, kTitleLength);
            TrimBlanks(title, false, true);
            header_.title = title;
            header_.title_place = LastLinePlace(line_);
        } else if (StartsWithNoCase(key, "CELL")) {
            std::string word;
            const FieldScan scan = ScanFields(line_, "%s %f %f %f %f %f %f", &word, &values[0], &values[1],
                                              &values[2], &values[3], &values[4], &values[5]);
            RefuseOnProblem(line_, scan.problem);
            if (scan.count < 7)
                return Refuse("Error in CELL line", "field " + std::to_string(scan.count + 1) + " is missing");
            for (int i = 0; i < 6; ++i)
                header_.cell[i] = values[i];
            header_.cell_found = true;
            header_.NoteCellPlace(0, 6, LastLinePlace(line_));
        } else if (StartsWithNoCase(key, "SPGP")) {
            std::string symbol = LineFrom(line_, 5, kSymbolLength);
            TrimBlanks(symbol, true, true);
            RefuseOnProblem(line_, TextFieldProblem(symbol, "space-group symbol"));
            header_.hm_symbol = symbol;
        } else if (StartsWithNoCase(key, "HALL")) {
            // A Hall symbol is written with blanks: the rest of the line.
            std::string symbol = LineFrom(line_, tokens_[0].end, std::string::npos);
            TrimBlanks(symbol, true, true);
            if (symbol.empty())
                return Refuse("Error in SPGP line", "the Hall symbol is missing");
            RefuseOnProblem(line_, TextFieldProblem(symbol, "Hall symbol"));
            header_.hall_symbol = symbol;
        } else if (StartsWithNoCase(key, "SYMM")) {
            std::string text = LineFrom(line_, 5, kOperatorLength);
            TrimBlanks(text, false, false, true);
            // An operator the model cannot take refuses the file.
            RefuseOnProblem(line_, SymmetryLineProblem(text));
            if (AddSymmetryLine(text))
                header_.symmetry_found = true;
        } else if (StartsWithNoCase(key, "LATT")) {
            if (tokens_.size() < 3)
                return Refuse("Error in LATT line", "field " + std::to_string(tokens_.size() + 1) + " is missing");
            integer = Integer(tokens_[2].text, "LATT centrosymmetry");
            // The letter decides the centring also when the operators are
            // the symmetry source: they list no centring.
            header_.lattice_letter = tokens_[1].text.substr(0, 1);
            header_.lattice_centring = LatticeCodeFromLetter(header_.lattice_letter.c_str());
            header_.acentric = integer != 0 ? 1 : 0;
        } else if (StartsWithNoCase(key, "FORM")) {
            for (std::size_t i = 1; i < tokens_.size() && i <= 4; ++i)
                Number(tokens_[i].text, "FORM number " + std::to_string(i));
            // The model keeps no form factors: a line cut short changes
            // nothing of it, and is only told.
            if (tokens_.size() < 5)
                ShowMessage("Error in FORM line - line will be ignored", "Warning");
        } else {
            keyword = false;
        }
        return true;
    }

    // A FIELDS line: the codes of the atom lines that follow. False when a
    // code is not one the reader knows, or the codes leave the atom lines
    // unread (told): the lines would be read as what they are not.
    bool Layout()
    {
        layout_.clear();
        bool coordinates = false;
        for (std::size_t i = 1; i < tokens_.size() && i <= kLayoutTokens; ++i) {
            const std::string code = tokens_[i].text.substr(0, 3);
            int field = kFieldCodes;
            for (int f = 0; f < kFieldCodes; ++f)
                if (code == kFieldNames[f])
                    field = f;
            if (field < kFieldCodes) {
                layout_.push_back(field);
                coordinates = coordinates || field == kCoo;
            } else if (code == "TFB" || code == "TFU") {
                extra_ = ExtraLine::TemperatureFactors;
            } else if (code == "VEC") {
                if (extra_ != ExtraLine::None)
                    return Refuse("Temp. factors not allowed with vectors",
                                  "field code " + std::to_string(i) + " \"VEC\" follows a temperature-factor code");
                extra_ = ExtraLine::Vector;
            } else {
                return Refuse("Unrecognized field in FIELDS line", "field code " + std::to_string(i) + " " +
                                                                       QuotedWord(tokens_[i].text) +
                                                                       " is none the reader knows");
            }
        }
        if (!coordinates)
            return Refuse("LAB or COO field not found in FIELDS line", "the line holds no COO code");
        return true;
    }

    // An OK / Cancel question about line atom_line_; true on Cancel.
    bool Cancelled(const char* format, int first) const
    {
        return AskQuestion(FormatString(format, first, atom_line_), "", wxOK | wxCANCEL) == wxCANCEL;
    }
    bool Cancelled(const char* format) const
    {
        return AskQuestion(FormatString(format, atom_line_), "", wxOK | wxCANCEL) == wxCANCEL;
    }

    // A DEFAULT line: values for every atom that follows. False when the
    // user stops the reading.
    bool Defaults()
    {
        default_type_given_ = false;
        for (std::size_t i = 1; i < tokens_.size(); ++i) {
            const std::string& token = tokens_[i].text;
            const std::string key = token.substr(0, 4);
            if (key == "TYP=") {
                default_type_ = Integer(token.substr(4), "TYP");
                default_type_given_ = true;
            } else if (key == "RMC=" || key == "FLC=") {
                // Three colour components: the other two in the next tokens.
                if (i + 2 >= tokens_.size())
                    return !Cancelled("Error reading DEFAULT line - line %d");
                i += 2;
            }
            // RAD=, RMP=, FLP= and PEN= hold drawing values the model keeps
            // nowhere.
        }
        return true;
    }

    // The atom of the current line.
    AtomEnd AtomLine(ImportAtom& atom)
    {
        std::size_t next = 0;
        bool labelled = false;
        bool placed = false;
        for (std::size_t k = 0; k < layout_.size(); ++k) {
            if (next >= tokens_.size()) {
                if (Cancelled("Field %d in line %d not found", static_cast<int>(k + 1)))
                    return AtomEnd::Stop;
                // What was read is kept, but no coordinate is made up.
                if (!placed)
                    return AtomEnd::Skip;
                if (labelled)
                    ApplyDefaults(atom);
                return AtomEnd::Add;
            }
            const std::string& text = tokens_[next++].text;
            switch (layout_[k]) {
            case kLab:
                RefuseOnProblem(line_, TextFieldProblem(text, "label"));
                atom.label = text.substr(0, kLabelLength);
                labelled = true;
                break;
            case kCoo: {
                atom.x = Number(text, "x", true);
                if (next >= tokens_.size())
                    return Cancelled("2nd fractional coordinate field not found in line %d") ? AtomEnd::Stop
                                                                                            : AtomEnd::Skip;
                atom.y = Number(tokens_[next++].text, "y", true);
                if (next >= tokens_.size())
                    return Cancelled("3rd fractional coordinate field not found in line %d") ? AtomEnd::Stop
                                                                                            : AtomEnd::Skip;
                atom.z = Number(tokens_[next++].text, "z", true);
                atom.x *= factor_;
                atom.y *= factor_;
                atom.z *= factor_;
                placed = true;
                break;
            }
            case kTyp:
                atom.type_number = Integer(text, "TYP");
                break;
            case kRmc:
            case kFlc: {
                const bool rim = layout_[k] == kRmc;
                const char* const missing[2] = {
                    rim ? "Green rim color component field not found in line %d"
                        : "Green fill color component field not found in line %d",
                    rim ? "Blue rim color component field not found in line %d"
                        : "Blue fill color component field not found in line %d"};
                for (const char* message : missing) {
                    if (next < tokens_.size())
                        ++next;
                    else if (Cancelled(message))
                        return AtomEnd::Stop;
                }
                break;
            }
            default:   // DUM, RAD, RMP, FLP, PEN: read, not kept
                break;
            }
        }
        if (extra_ != ExtraLine::None && !NextLine()) {
            const bool cancelled = Cancelled(extra_ == ExtraLine::Vector ? "Error reading vector line %d"
                                                                         : "Error reading temperature factor line %d");
            return cancelled ? AtomEnd::Stop : AtomEnd::Add;
        }
        ApplyDefaults(atom);
        return AtomEnd::Add;
    }

    void ApplyDefaults(ImportAtom& atom) const
    {
        if (default_type_given_)
            atom.type_number = default_type_;
    }

    ImportHeader& header_;
    std::string line_;
    std::vector<Token> tokens_;
    bool at_end_ = false;
    std::vector<int> layout_ = {kLab, kCoo};
    ExtraLine extra_ = ExtraLine::None;
    bool default_type_given_ = false;
    int default_type_ = 0;
    double factor_ = 1.0;
    int atom_line_ = 0;
};

} // namespace

bool ImportFreeFormFile()
{
    ResetImportModel(0);
    ImportHeader header;
    FreeFormReader reader(header);
    if (!reader.Read())
        return false;
    return FinishImport(0, header);
}
