#include "editors/structure/atom_list_file.h"

#include "base/exception_report.h"
#include "base/file_fields.h"
#include "base/growable_table.h"
#include "base/report.h"
#include "base/utilities.h"
#include "base/validators.h"
#include "model/elements.h"
#include "model/tables.h"
#include "platform/system_reason.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

std::string atom_file_name;

namespace {

// Words of a line that count.
constexpr std::size_t kMaxWords = 20;

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words = FieldWords(line);
    if (words.size() > kMaxWords)
        words.resize(kMaxWords);
    return words;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool BeginsWith(const std::string& name, const char* prefix) { return Lower(name).rfind(prefix, 0) == 0; }

// Words that a field takes: three for the coordinates, one for any other.
std::size_t WordsOfField(const std::string& name) { return BeginsWith(name, "coo") ? 3 : 1; }

std::size_t WordsNeeded(const std::vector<std::string>& fields)
{
    std::size_t needed = 0;
    for (const std::string& f : fields)
        needed += WordsOfField(f);
    return needed;
}

// The coordinate of word number `field` (from 1): one number, which may be
// followed by its uncertainty in parentheses ("0.1234(5)"); what is wrong
// with it otherwise (RealFieldProblem), empty when it read.
std::string CoordinateProblem(const std::string& word, int field, double& value)
{
    std::string number = word;
    const std::size_t open = word.find('(');
    if (open != std::string::npos && open > 0 && word.size() > open + 2 && word.back() == ')' &&
        word.find_first_not_of("0123456789", open + 1) == word.size() - 1)
        number = word.substr(0, open);
    std::string problem = RealFieldProblem(number, field, value);
    if (!problem.empty() && number != word) problem = RealFieldProblem(word, field, value);
    return problem;
}

// Applies the fields to the words (there are enough of them); type_read
// tells whether a "typ" field gave the type. False, with problem saying
// which word, when a word gives no number where its field needs one or a
// coordinate the data file cannot keep.
bool ApplyFields(const std::vector<std::string>& fields, const std::vector<std::string>& words, InputAtom& atom,
                 bool& type_read, std::string& problem)
{
    type_read = false;
    std::size_t w = 0;
    for (const std::string& field : fields) {
        const int number = static_cast<int>(w) + 1;
        if (BeginsWith(field, "lab")) {
            problem = TextFieldProblem(words[w], number);
            if (!problem.empty()) return false;
            atom.label = KeptAtomLabel(words[w]);
        } else if (BeginsWith(field, "coo")) {
            problem = CoordinateProblem(words[w], number, atom.x);
            if (problem.empty()) problem = CoordinateProblem(words[w + 1], number + 1, atom.y);
            if (problem.empty()) problem = CoordinateProblem(words[w + 2], number + 2, atom.z);
            if (!problem.empty()) return false;
        } else if (Lower(field) == "typ") {
            problem = IntegerFieldProblem(words[w], number, atom.type);
            if (!problem.empty()) return false;
            type_read = true;
        }
        w += WordsOfField(field);
    }
    return true;
}

// The read itself (ReadAtomListFile).
bool ReadAtomListFileWhole(const std::string& path, const std::string& field_string)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ShowError(WithSystemReason("File open failed: " + path, errno));
        return false;
    }
    FileCloser closer(file);

    GrowableTable<InputAtom> atoms;
    if (!GrowArray(atoms, 20, "input atoms"))
        return false;
    const std::vector<std::string> dialog_fields = SplitWords(field_string);
    std::vector<std::string> file_fields;
    bool fields_line_seen = false;
    bool types_read = false;
    int short_lines = 0;
    int first_short_line = 0;
    int line_number = 0;
    // Lines are read whole: a long word cut off would make two lines of one.
    for (std::string line; ReadTextLine(line, file);) {
        ++line_number;
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty())
            continue;
        if (!fields_line_seen && Lower(words[0]) == "fields") {
            file_fields.assign(words.begin() + 1, words.end());
            fields_line_seen = true;
            continue;
        }
        const std::vector<std::string>& fields = fields_line_seen ? file_fields : dialog_fields;
        if (fields.empty()) {
            ShowError("No FIELDS line detected, either in the dialog or the file - reading aborted");
            return false;
        }
        if (words.size() < WordsNeeded(fields)) {
            if (short_lines++ == 0)
                first_short_line = line_number;
            continue;
        }
        if (atoms.full() && !GrowArray(atoms, 0, "input atoms"))
            return false;
        InputAtom& atom = atoms[atoms.count];
        atom = InputAtom{};
        bool type_read = false;
        std::string problem;
        if (!ApplyFields(fields, words, atom, type_read, problem)) {
            // The list is read whole or not at all: the atoms stay as they were.
            ShowError(ReadErrorText(line, line_number, path, problem));
            return false;
        }
        types_read = types_read || type_read;
        ++atoms.count;
    }
    if (std::ferror(file)) {
        ShowError("Error reading file " + path);
        return false;
    }
    if (short_lines > 0)
        ShowWarning(FormatString("Atom list: line %d has fewer words than its fields need - %d such line%s skipped",
                                 first_short_line, short_lines, short_lines == 1 ? "" : "s"));

    if (!types_read && atoms.count > 0) {
        if (LoadElementTable()) {
            for (InputAtom& atom : atoms)
                atom.type = LookupElement(atom.label);
        } else {
            const bool defaults = AskQuestion("Error in file ELEMENTS - standard defaults will be used", "",
                                              wxOK | wxCANCEL) == wxOK;
            for (InputAtom& atom : atoms)
                atom.type = defaults ? 1 : 0;
        }
    }
    input_atoms = std::move(atoms);
    return true;
}

}  // namespace

bool ReadAtomListFile(const std::string& path, const std::string& field_string)
{
    // The list is read into a table of its own: whatever escapes the read
    // leaves the input atoms as they were.
    return RunReportingExceptions("Reading " + path + " failed",
                                  [&] { return ReadAtomListFileWhole(path, field_string); });
}
