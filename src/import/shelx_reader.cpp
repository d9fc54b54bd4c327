#include "import/shelx_reader.h"

#include "base/report.h"
#include "base/file_fields.h"
#include "base/utilities.h"
#include "base/validators.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "import/shelx_keywords.h"
#include "platform/system_reason.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kIncludeLimit = 4;     // include files open at a time
constexpr int kExyzLimit = 10;
constexpr std::size_t kTitleLength = 75;
// Numbers of an atom line: the scattering-factor number, x, y, z, the
// occupancy and up to six displacement parameters.
constexpr std::size_t kAtomLineNumbers = 11;

// The command word itself: word followed by a blank or the end.
bool IsCommand(const std::string& text, const char* word)
{
    const std::size_t n = std::char_traits<char>::length(word);
    return StartsWithNoCase(text, word) && (text.size() == n || static_cast<unsigned char>(text[n]) <= ' ');
}

bool IsBlankText(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// An open include file and the folder its own includes are found in.
struct Include {
    FILE* file;
    std::string folder;
    std::string path;
    long line = 0;   // the number of the line read last
};

class ShelxReader {
public:
    ShelxReader() : main_folder_(FolderPart(import_file_name)) {}
    ~ShelxReader()
    {
        for (Include& include : includes_)
            std::fclose(include.file);
    }
    ShelxReader(const ShelxReader&) = delete;
    ShelxReader& operator=(const ShelxReader&) = delete;

    // False when the user abandoned the import or a line refused it.
    bool Read();
    ImportHeader header;

private:
    FILE* Current() const { return includes_.empty() ? import_file : includes_.back().file; }
    const std::string& CurrentFolder() const { return includes_.empty() ? main_folder_ : includes_.back().folder; }
    // False when the file cannot be opened (told: the import is refused).
    bool OpenInclude(const std::string& line);
    void CloseInclude()
    {
        std::fclose(includes_.back().file);
        includes_.pop_back();
    }
    // False when a number field is not a number (the import refused).
    bool Cell(const std::string& text);
    bool Latt(const std::string& text);
    // False when an element holds a control character (the import refused).
    bool Sfac(const std::string& text);
    // No when the line is no atom line, Refused when a coordinate is not a
    // number (the import refused).
    enum class AtomLine { Yes, No, Refused };
    AtomLine Atom(const std::string& text);
    // Where the line read last of the current file stands, with problem.
    std::string Place(const std::string& problem) const
    {
        if (includes_.empty())
            return ImportLinePlace(main_line_, problem, import_file_name);
        return ImportLinePlace(includes_.back().line, problem, includes_.back().path);
    }
    // Refuses the import for the line read last of the current file.
    bool Refuse(const std::string& text, const std::string& problem) const
    {
        if (includes_.empty())
            return RefuseImportLine(text, main_line_, problem);
        return RefuseImportLine(text, includes_.back().line, problem, includes_.back().path);
    }
    // The line read last of the current file, holding text.
    ValuePlace Here(const std::string& text) const
    {
        if (includes_.empty())
            return LinePlace(text, main_line_);
        return {text, includes_.back().line, includes_.back().path};
    }
    // False when the user abandons the import.
    bool AskAboutLine(const std::string& text);

    std::string main_folder_;
    std::vector<Include> includes_;
    long main_line_ = 0;   // the number of the main file's line read last
    std::vector<double> free_variables_;
    std::vector<std::string> elements_;
    bool latt_seen_ = false;
    int exyz_count_ = 0;
};

bool ShelxReader::OpenInclude(const std::string& line)
{
    if (static_cast<int>(includes_.size()) >= kIncludeLimit) {
        WarnLimitReached(kIncludeLimit + 1, "nested include files");
        return true;
    }
    const std::vector<std::string> words = SplitWords(line.substr(1));
    const std::string name = words.empty() ? std::string() : words[0];
    // A relative name is found beside the file that names it.
    std::string path = name;
    if (!name.empty() && name[0] != '/' && !CurrentFolder().empty())
        path = CurrentFolder() + "/" + name;
    // Only a plain file: a device or a pipe named in a file would never end.
    std::error_code error;
    const bool plain = !name.empty() && std::filesystem::is_regular_file(path, error);
    FILE* file = plain ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!file) {
        // What the file holds would be missing from the model: the import
        // is refused at the line that names it.
        const std::string failed = "Open failed for include file \"" + name + "\"" + Place("the file cannot be read");
        if (plain)
            ShowMessage(WithSystemReason(failed, errno), "Error");
        else if (error)
            ShowMessage(WithSystemReason(failed, error.value()), "Error");
        else
            ShowMessage(failed + (name.empty() ? " (no name)" : " (not a plain file)"), "Error");
        return false;
    }
    includes_.push_back({file, FolderPart(path), path});
    return true;
}

bool ShelxReader::Cell(const std::string& text)
{
    double v[7];
    std::string problem;
    const int read = ReadFreeNumberFields(text.substr(4), v, 7, problem, "CELL number", true);
    if (!problem.empty())
        return Refuse(text, problem);
    // A cell line cut short is no cell: the model would take the
    // coordinates as Angstrom along Cartesian axes.
    if (read < 7)
        return Refuse(text, "CELL number " + std::to_string(read + 1) +
                                " is missing (the wavelength and six cell values)");
    for (int i = 0; i < 6; ++i)
        header.cell[i] = v[i + 1];
    header.cell_found = true;
    header.NoteCellPlace(0, 6, Here(text));
    return true;
}

bool ShelxReader::Latt(const std::string& text)
{
    latt_seen_ = true;
    double n = 1;
    std::string problem;
    const int read = ReadFreeNumberFields(text.substr(4), &n, 1, problem, "LATT number");
    if (!problem.empty())
        return Refuse(text, problem);
    if (read < 1)
        return true;   // SHELX's own default, LATT 1
    // Any other number would leave the lattice as it was, in silence.
    if (!(std::fabs(n) >= 1 && std::fabs(n) <= 7 && n == std::floor(n)))
        return Refuse(text, "LATT number 1 " + QuotedWord(SplitWords(text.substr(4)).front()) +
                                " is not a lattice type (a whole number from -7 to 7 but 0)");
    header.acentric = n < 0 ? 1 : 0;
    struct Lattice {
        const char* letter;
        int code;
    };
    static const Lattice lattices[] = {{"P", 1}, {"I", 6}, {"R", 7}, {"F", 5}, {"A", 2}, {"B", 3}, {"C", 4}};
    const Lattice& l = lattices[static_cast<int>(std::fabs(n)) - 1];
    header.lattice_letter = l.letter;
    header.lattice_centring = l.code;
    return true;
}

bool ShelxReader::Sfac(const std::string& text)
{
    const std::vector<std::string> words = SplitWords(text.substr(4));
    if (words.empty())
        return true;
    double number = 0;
    // Long form: one element and its scattering-factor coefficients.
    const bool long_form = words.size() >= 2 && FiniteFieldProblem(words[1], "", number).empty();
    for (std::size_t k = 0; k < (long_form ? 1 : words.size()); ++k) {
        const std::string problem = TextFieldProblem(words[k], "SFAC element " + std::to_string(k + 1));
        if (!problem.empty())
            return Refuse(text, problem);
    }
    if (long_form)
        elements_.push_back(words[0]);
    else
        elements_ = words;
    return true;
}

bool HasAtomShape(const std::string& text)
{
    const std::vector<std::string> words = SplitWords(text);
    if (words.size() < 5)
        return false;
    // A command whose first value is a real number with a fraction (ANSC
    // 0.1 ...) is no atom line. One whose value is whole ("2.0", "1e13") is
    // an atom line whose scattering-factor number is not written as one.
    double value = 0;
    const std::string& sfac = words[1];
    if (FiniteFieldProblem(sfac, "", value).empty() && value != std::floor(value))
        return false;
    int numbers = 0;
    for (std::size_t k = 1; k < words.size(); ++k)
        if (FiniteFieldProblem(words[k], "", value).empty())
            ++numbers;
    return numbers >= 4;
}

ShelxReader::AtomLine ShelxReader::Atom(const std::string& text)
{
    if (!HasAtomShape(text))
        return AtomLine::No;
    const std::vector<std::string> words = SplitWords(text);
    // A label and four numbers or more: an atom line, each of whose fields
    // is a number.
    const std::string label_problem = TextFieldProblem(words[0], "label");
    if (!label_problem.empty()) {
        Refuse(text, label_problem);
        return AtomLine::Refused;
    }
    int sfac = 0;
    const std::string sfac_problem = ImportIntegerProblem(words[1], "scattering-factor number", sfac);
    if (!sfac_problem.empty()) {
        Refuse(text, sfac_problem);
        return AtomLine::Refused;
    }
    static const char* const kCoordinates[] = {"x", "y", "z"};
    double coded[3];
    for (int k = 0; k < 3; ++k) {
        const std::string problem = RealFieldProblem(words[2 + k], kCoordinates[k], coded[k]);
        if (!problem.empty()) {
            Refuse(text, problem);
            return AtomLine::Refused;
        }
    }
    // The occupancy and the displacement parameters are read, not kept.
    for (std::size_t k = 5; k < words.size() && k < kAtomLineNumbers + 1; ++k) {
        double value = 0;
        const std::string field = k == 5 ? std::string("occupancy") : "displacement parameter " + std::to_string(k - 5);
        const std::string problem = ImportRealProblem(words[k], field, value);
        if (!problem.empty()) {
            Refuse(text, problem);
            return AtomLine::Refused;
        }
    }
    ImportAtom atom;
    double* xyz[3] = {&atom.x, &atom.y, &atom.z};
    for (int k = 0; k < 3; ++k) {
        if (!DecodeShelxCoordinate(coded[k], free_variables_, *xyz[k])) {
            char number[32];
            std::snprintf(number, sizeof number, "%.0f", std::floor(std::fabs(coded[k]) / 10 + 0.5));
            Refuse(text, std::string(kCoordinates[k]) + " " + QuotedWord(words[2 + k]) + " names free variable " +
                             number + ", which no FVAR line gives");
            return AtomLine::Refused;
        }
    }
    atom.label = words[0];
    std::string type_text;
    if (sfac >= 1 && sfac <= static_cast<int>(elements_.size()))
        type_text = elements_[static_cast<std::size_t>(sfac) - 1];
    else
        ShowMessage("Scattering-factor number " + std::to_string(sfac) + " names no SFAC element: \"" + text + "\"",
                    "Warning");
    if (!AddInputAtom(atom, type_text))
        return AtomLine::Refused;
    return AtomLine::Yes;
}

bool ShelxReader::AskAboutLine(const std::string& text)
{
    // The command word, at most four characters.
    std::string word = text.substr(0, kShelxKeywordLength);
    const std::size_t blank = word.find_first_of(" \t");
    if (blank != std::string::npos)
        word.resize(blank);
    const int answer = AskQuestion("The line \"" + text + "\" - cannot be interpreted - do you want to add \"" + word +
                                       "\" to the list of commands to be ignored ?",
                                   "", wxYES_NO | wxCANCEL);
    if (answer == wxYES) {
        if (!AddShelxKeyword(word))
            ShowMessage("The list of commands to be ignored is full (" + std::to_string(kShelxKeywordSlots) +
                            ") - \"" + word + "\" is not added",
                        "Warning");
    } else if (answer == wxCANCEL) {
        if (AskQuestion("Do you really want to abort input?", "", wxYES_NO) == wxYES)
            return false;
    }
    return true;
}

bool ShelxReader::Read()
{
    std::string pending;
    bool continued = false;
    bool in_fragment = false;
    for (;;) {
        std::string raw;
        const bool at_end = !ReadTextLine(raw, Current());
        if (!at_end)
            ++(includes_.empty() ? main_line_ : includes_.back().line);
        if (at_end) {
            // An include file ends where its text ends; the file itself
            // ends with END or HKLF, and one cut before is not read whole.
            if (includes_.empty()) {
                ShowMessage("End of file or read error" + FileEndPlace("an END or HKLF line"), "Error");
                return false;
            }
            raw = "END";
            continued = false;
        }
        DropLineEnd(raw);
        if (!at_end && !raw.empty() && raw[0] == '+') {
            if (!OpenInclude(raw))
                return false;
            continue;
        }
        const std::string line = continued ? pending + raw : raw;
        continued = false;
        pending.clear();
        if (StartsWithNoCase(line, "TITL")) {
            std::string title = line.size() > 5 ? line.substr(5, kTitleLength) : std::string();
            title = title.substr(0, title.find('!'));
            TrimBlanks(title, false, true);
            header.title = title;
            header.title_place = Here(line);
            continue;
        }
        if (IsCommand(line, "REM"))
            continue;   // a comment, whatever follows
        const std::size_t cut = line.find_first_of("!=");
        const std::string text = line.substr(0, cut);
        if (cut != std::string::npos && line[cut] == '=') {
            pending = text;
            continued = true;
            continue;
        }
        if (IsBlankText(text) || text.compare(0, 4, "    ") == 0 || text[0] == '+')
            continue;
        if (StartsWithNoCase(text, "HKLF") || StartsWithNoCase(text, "END")) {
            if (includes_.empty())
                break;
            CloseInclude();
            continue;
        }
        if (StartsWithNoCase(text, "CELL")) {
            if (!Cell(text))
                return false;
        } else if (StartsWithNoCase(text, "FVAR")) {
            double values[10];
            std::string problem;
            const int n = ReadFreeNumberFields(text.substr(4), values, 10, problem, "FVAR number");
            if (!problem.empty())
                return Refuse(text, problem);
            free_variables_.insert(free_variables_.end(), values, values + n);
        } else if (StartsWithNoCase(text, "LATT")) {
            if (!Latt(text))
                return false;
        } else if (StartsWithNoCase(text, "SYMM")) {
            std::string op = text.size() > 5 ? text.substr(5) : std::string();
            TrimBlanks(op, true, true, true);
            // An operator the model cannot take refuses the file.
            const std::string problem = SymmetryLineProblem(op);
            if (!problem.empty())
                return Refuse(text, problem);
            if (AddSymmetryLine(op))
                header.symmetry_found = true;
        } else if (StartsWithNoCase(text, "FRAG")) {
            in_fragment = true;
        } else if (StartsWithNoCase(text, "FEND")) {
            in_fragment = false;
        } else if (StartsWithNoCase(text, "SFAC")) {
            if (!Sfac(text))
                return false;
        } else if (StartsWithNoCase(text, "EXYZ")) {
            if (++exyz_count_ > kExyzLimit)
                WarnLimitReached(kExyzLimit, "EXYZ commands (multi-atom positions)");
        } else if (in_fragment || (IsShelxKeyword(text) && (IsDefaultShelxKeyword(text) || !HasAtomShape(text)))) {
            // A word the user added to the table never hides an atom line:
            // the table outlives the file in which the word was met.
            continue;
        } else {
            const AtomLine atom = Atom(text);
            if (atom == AtomLine::Refused)
                return false;
            if (atom == AtomLine::No) {
                // A control character inside a word is no command the user
                // could name: it may be a number cut in two.
                const std::string problem = ControlCharacterProblem(text);
                if (!problem.empty())
                    return Refuse(text, problem);
                if (!AskAboutLine(text))
                    return false;
            }
        }
    }
    if (!latt_seen_)
        ShowMessage("LATT command not found - centric P lattice will be assumed", "Warning");
    if (!header.symmetry_found) {
        if (header.lattice_centring == 1) {
            header.hm_symbol = header.acentric ? "P1" : "P-1";
            // By its Hall symbol, which names the group on any axes (a cell
            // of rhombohedral shape would send the H-M symbol to its
            // rhombohedral setting, which P1 has not).
            header.hall_symbol = header.acentric ? "P 1" : "-P 1";
            header.sg_number = header.acentric ? 1 : 2;
        } else {
            // A centred cell without further symmetry: the identity with
            // the centring (and the centre of inversion) of the LATT line.
            header.symmetry_found = true;
        }
    }
    return true;
}

} // namespace

bool DecodeShelxCoordinate(double v, const std::vector<double>& fv, double& coordinate)
{
    const double magnitude = std::fabs(v);
    const double sign = v < 0 ? -1.0 : 1.0;
    if (!(magnitude > 8)) {
        coordinate = v;
        return true;
    }
    if (magnitude < 17) {
        coordinate = v - 10 * sign;
        return true;
    }
    const double m = sign * std::floor(magnitude / 10 + 0.5);
    const double p = v - 10 * m;
    const double index = std::fabs(m);
    if (index > static_cast<double>(fv.size()))
        return false;
    const double value = fv[static_cast<std::size_t>(index) - 1];
    coordinate = m > 0 ? p * value : p * (value - 1);
    return true;
}

bool ImportShelxFile()
{
    ResetImportModel(2);
    if (!AllocInputAtoms(20))
        return false;
    ShelxReader reader;
    reader.header.lattice_letter = "P";
    reader.header.lattice_centring = 1;
    reader.header.acentric = 0;
    if (!reader.Read())
        return false;
    return FinishImport(1, reader.header);
}
