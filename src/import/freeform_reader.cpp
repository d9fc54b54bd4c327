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

// Only the first 127 columns of a line are looked at.
constexpr std::size_t kLineColumns = 127;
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

bool IsTokenSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

std::vector<Token> TokensOf(const std::string& line)
{
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsTokenSeparator(line[at]))
            ++at;
        const std::size_t first = at;
        while (at < line.size() && !IsTokenSeparator(line[at]))
            ++at;
        if (at > first)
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

    // Reads the file; false only when the model could not take an atom.
    bool Read()
    {
        if (!Header())
            return true;
        bool current_unused = true;
        for (;;) {
            ++atom_line_;
            if (!current_unused && !NextLine())
                return true;
            current_unused = false;
            if (tokens_.empty()) {
                ShowMessage("No fields found", "Error");
            } else if (StartsWithNoCase(tokens_[0].text, "FIELDS")) {
                Layout();
                if (!NextLine())
                    return true;
            }
            if (tokens_.empty()) {
                ShowMessage("No fields found in first line", "Error");
            } else if (StartsWithNoCase(tokens_[0].text, "DEFAULT")) {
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

    // The next line that holds more than blanks, cut to its first columns
    // and in upper case; false at the end of the file.
    bool NextLine()
    {
        std::string line;
        while (ReadTextLine(line, import_file)) {
            const std::size_t end = line.find_first_of("\r\n");
            if (end != std::string::npos)
                line.erase(end);
            if (line.size() > kLineColumns)
                line.erase(kLineColumns);
            if (line.find_first_not_of(' ') == std::string::npos)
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
    // first atom line.
    bool Header()
    {
        for (;;) {
            if (!NextLine()) {
                ShowMessage("Input error reading first line", "Error");
                return false;
            }
            if (tokens_.empty()) {
                ShowMessage("No fields found in first line", "Error");
                return false;
            }
            if (!HeaderLine())
                return true;
        }
    }

    // One keyword line; false when the line is no keyword line.
    bool HeaderLine()
    {
        const std::string& key = tokens_[0].text;
        double values[6];
        int integer = 0;
        if (StartsWithNoCase(key, "FACTOR")) {
            if (tokens_.size() < 2)
                ShowMessage("Error in FACTOR line - line will be ignored", "Warning");
            else
                factor_ = Number(tokens_[1].text, "FACTOR");
        } else if (StartsWithNoCase(key, "TITL")) {
            std::string title = LineFrom(line_, tokens_[0].end, std::string::npos);
            TrimBlanks(title, true, false);
            title = title.substr(0, kTitleLength);
            TrimBlanks(title, false, true);
            header_.title = title;
        } else if (StartsWithNoCase(key, "CELL")) {
            std::string word;
            const FieldScan scan = ScanFields(line_, "%s %f %f %f %f %f %f", &word, &values[0], &values[1],
                                              &values[2], &values[3], &values[4], &values[5]);
            RefuseOnProblem(line_, scan.problem);
            if (scan.count < 7) {
                ShowMessage("Error in CELL line - line will be ignored", "Error");
            } else {
                for (int i = 0; i < 6; ++i)
                    header_.cell[i] = values[i];
                header_.cell_found = true;
            }
        } else if (StartsWithNoCase(key, "SPGP")) {
            std::string symbol = LineFrom(line_, 5, kSymbolLength);
            TrimBlanks(symbol, true, true);
            header_.hm_symbol = symbol;
        } else if (StartsWithNoCase(key, "HALL")) {
            // A Hall symbol is written with blanks: the rest of the line.
            std::string symbol = LineFrom(line_, tokens_[0].end, std::string::npos);
            TrimBlanks(symbol, true, true);
            if (symbol.empty())
                ShowMessage("Error in SPGP line - line will be ignored", "Error");
            else
                header_.hall_symbol = symbol;
        } else if (StartsWithNoCase(key, "SYMM")) {
            std::string text = LineFrom(line_, 5, kOperatorLength);
            TrimBlanks(text, false, false, true);
            // An operator the model cannot take refuses the file.
            RefuseOnProblem(line_, SymmetryLineProblem(text));
            if (AddSymmetryLine(text))
                header_.symmetry_found = true;
        } else if (StartsWithNoCase(key, "LATT")) {
            if (tokens_.size() >= 3)
                integer = Integer(tokens_[2].text, "LATT centrosymmetry");
            if (tokens_.size() < 3) {
                ShowMessage("Error in LATT line - line will be ignored", "Error");
            } else {
                // The letter decides the centring also when the operators
                // are the symmetry source: they list no centring.
                header_.lattice_letter = tokens_[1].text.substr(0, 1);
                header_.lattice_centring = LatticeCodeFromLetter(header_.lattice_letter.c_str());
                header_.acentric = integer != 0 ? 1 : 0;
            }
        } else if (StartsWithNoCase(key, "FORM")) {
            for (std::size_t i = 1; i < tokens_.size() && i <= 4; ++i)
                Number(tokens_[i].text, "FORM number " + std::to_string(i));
            if (tokens_.size() < 5)
                ShowMessage("Error in FORM line - line will be ignored", "Error");
        } else {
            return false;
        }
        return true;
    }

    // A FIELDS line: the codes of the atom lines that follow.
    void Layout()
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
                    ShowMessage("Temp. factors not allowed with vectors - Temp. factors will not be read", "Error");
                extra_ = ExtraLine::Vector;
            } else {
                ShowMessage("Unrecognized field in FIELDS line - this field will be read as DUM", "Error");
                layout_.push_back(kDum);
                extra_ = ExtraLine::None;
            }
        }
        if (!coordinates) {
            ShowMessage("LAB or COO field not found in FIELDS line - fields will be:  LAB COO", "Error");
            layout_ = {kLab, kCoo};
        }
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
