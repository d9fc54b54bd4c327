#include "symmetry/sym_file.h"

#include "base/app_globals.h"
#include "base/exception_report.h"
#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "symmetry/species.h"
#include "symmetry/state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

std::string symmetry_file_name;
int point_group_choice = 0;
double cartesian_symop_matrices[192][3][3] = {};

namespace {

SymFileBrowser sym_file_browser = nullptr;

// The items of the body, read one word at a time: each integer or real
// field holds one number of its kind, and a field that does not is told
// with its line and place ("field 2 "0x10" is not a number").
class BodyWords {
public:
    BodyWords(FileWords& words, const std::string& path, const std::string& unreadable)
        : words_(words), path_(path), unreadable_(unreadable) {}

    // False at the end of the file (problem stays empty) or when the word is
    // no number of its kind (problem says which).
    bool Integer(int& value) { return Next() && Told(IntegerFieldProblem(words_.word(), words_.field(), value)); }
    bool Real(double& value) { return Next() && Told(RealFieldProblem(words_.word(), words_.field(), value)); }
    bool Text(std::string& value)
    {
        if (!Next() || !Told(TextFieldProblem(words_.word(), words_.field()))) return false;
        value = words_.word();
        return true;
    }
    // The message of the word that did not read, or empty.
    const std::string& problem() const { return problem_; }
    // A message of the body at the line of the word read last.
    std::string At(const std::string& why) const
    {
        return unreadable_ + " - line " + std::to_string(words_.line()) + " of " + path_ + ": " + why;
    }
    FileWords& words() { return words_; }

private:
    bool Next() { return words_.Next(); }
    bool Told(const std::string& why)
    {
        if (why.empty()) return true;
        problem_ = At(why);
        return false;
    }

    FileWords& words_;
    const std::string& path_;
    const std::string& unreadable_;
    std::string problem_;
};

// Reads one species record; false when an item is missing, holds no
// number (in.problem() says which) or a limit of the species record is
// exceeded (why says which).
bool ReadSpecies(BodyWords& in, SpeciesRecord& s, std::string& why) {
    std::string name;
    int degeneracy = 0, functions = 0, terms = 0;
    if (!in.Text(name) || !in.Integer(degeneracy) || !in.Integer(functions) || !in.Integer(terms)) return false;
    const auto outside = [&why](const char* what, int value, int low, int high) {
        why = std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
              std::to_string(high);
        return false;
    };
    // No irreducible representation of a point group is more than fivefold
    // (H of I and Ih); the degeneracy counts the partners a mode is summed over.
    if (name.size() > 7) {
        why = "the name " + QuotedWord(name) + " is longer than 7 characters";
        return false;
    }
    if (degeneracy < 1 || degeneracy > kMaxSpeciesFunctions)
        return outside("the degeneracy", degeneracy, 1, kMaxSpeciesFunctions);
    if (functions < 1 || functions > kMaxSpeciesFunctions)
        return outside("the number of functions", functions, 1, kMaxSpeciesFunctions);
    if (terms < 1 || terms > kMaxSpeciesTerms) return outside("the number of terms", terms, 1, kMaxSpeciesTerms);
    if (functions > terms) {
        why = "the number of functions " + std::to_string(functions) + " is more than the number of terms " +
              std::to_string(terms);
        return false;
    }
    int rigid[6];
    for (int& r : rigid)
        if (!in.Integer(r)) return false;
    int ex[kMaxSpeciesTerms], ey[kMaxSpeciesTerms], ez[kMaxSpeciesTerms];
    for (int t = 0; t < terms; ++t) {
        if (!in.Integer(ex[t]) || !in.Integer(ey[t]) || !in.Integer(ez[t])) return false;
        // Summed wide: the exponents are checked only below.
        const long long degree = static_cast<long long>(ex[t]) + ey[t] + ez[t];
        if (ex[t] < 0 || ey[t] < 0 || ez[t] < 0 || ex[t] > kMaxBasisDegree || ey[t] > kMaxBasisDegree ||
            ez[t] > kMaxBasisDegree || degree < 1 || degree > kMaxBasisDegree) {
            why = "term " + std::to_string(t + 1) + " has the exponents " + std::to_string(ex[t]) + " " +
                  std::to_string(ey[t]) + " " + std::to_string(ez[t]) + " (each 0 to " +
                  std::to_string(kMaxBasisDegree) + ", together 1 to " + std::to_string(kMaxBasisDegree) + ")";
            return false;
        }
    }
    double k[kMaxSpeciesTerms][kMaxSpeciesFunctions] = {};
    for (int f = 0; f < functions; ++f)
        for (int t = 0; t < terms; ++t)
            if (!in.Real(k[t][f])) return false;

    s.name = name;
    s.degeneracy = degeneracy;
    s.function_count = functions;
    s.term_count = terms;
    for (int i = 0; i < 6; ++i) s.rigid_motions[i] = rigid[i] ? 1 : 0;
    for (int t = 0; t < kMaxSpeciesTerms; ++t) {
        s.exponent_x[t] = t < terms ? ex[t] : 0;
        s.exponent_y[t] = t < terms ? ey[t] : 0;
        s.exponent_z[t] = t < terms ? ez[t] : 0;
        for (int f = 0; f < kMaxSpeciesFunctions; ++f) s.coefficients[t][f] = k[t][f];
    }
    s.table_row = 0;
    return true;
}

}  // namespace

void SetSymFileBrowser(SymFileBrowser browser) { sym_file_browser = browser; }

std::string CartesianCountsRefusal(int matrices, bool acentric, int per_pass, const std::string& where)
{
    if (matrices < 1 || matrices > kMaxSymops)
        return "Invalid number of symmetry matrices (" + std::to_string(matrices) + ") in " + where + " - from 1 to " +
               std::to_string(kMaxSymops);
    if (!acentric && 2 * matrices > kMaxSymops)
        return "Too many symmetry matrices (" + std::to_string(matrices) + ") in " + where +
               " for a centrosymmetric group - at most " + std::to_string(kMaxSymops / 2);
    // The count is compared before it is doubled: a damaged count would
    // overflow the product.
    if (per_pass < 1 || per_pass > kMaxSpecies / (acentric ? 1 : 2))
        return "Invalid number of species (" + std::to_string(per_pass) + ") in " + where +
               (per_pass < 1 ? std::string(" - at least 1") : " - at most " + std::to_string(kMaxSpecies) + " in all");
    return std::string();
}

namespace {

// The body. Every
// refusal is told once: a count or the species by their own message naming
// `where` (".sym file", "CFTT record"), an item that cannot be read by
// `unreadable` with its line of path. The model's symmetry changes only
// when true is returned.
bool ParseBody(FileWords& words, const std::string& path, const std::string& where, const std::string& unreadable,
               const std::string& cut) {
    const int matrices = parsed_symop_count;
    const int centric = acentric_group ? 0 : 1;
    const int per_pass = species_per_pass;
    const std::string refusal = CartesianCountsRefusal(matrices, acentric_group != 0, per_pass, where);
    if (!refusal.empty()) {
        ShowError(refusal);
        return false;
    }

    // Everything is read into local copies first: a broken body leaves the
    // model's symmetry as it was.
    std::vector<double> m(static_cast<size_t>(matrices) * 9);
    BodyWords in(words, path, unreadable);
    auto refuse = [&in, &cut] {
        ShowError(!in.problem().empty() ? in.problem() : cut.empty() ? in.At("the file ends inside the block") : cut);
        return false;
    };
    for (double& v : m)
        if (!in.Real(v)) return refuse();
    int ir[3][2], raman[6][2];
    for (auto& pair : ir)
        if (!in.Integer(pair[0]) || !in.Integer(pair[1])) return refuse();
    for (auto& pair : raman)
        if (!in.Integer(pair[0]) || !in.Integer(pair[1])) return refuse();

    const int records = (1 + centric) * per_pass;
    std::vector<SpeciesRecord> read(static_cast<size_t>(records));
    int complete = 0;
    std::string why;
    while (complete < records && ReadSpecies(in, read[complete], why)) ++complete;
    // A field that holds no number refuses the block.
    if (!in.problem().empty()) return refuse();
    // So does a species record cut short or outside the record's limits: the
    // group would have species its file does not give.
    if (complete < records) {
        if (why.empty())
            why = "the file ends inside the record";
        ShowError("Invalid species data in " + where + " - line " + std::to_string(words.line()) + " of " + path +
                  ": species record " + std::to_string(complete + 1) + " of " + std::to_string(records) + ": " + why);
        return false;
    }
    {
        // A further species record whole is one the counts do not take: the
        // file is not the one its counts describe.
        FILE* const file = words.file();
        const long at = std::ftell(file);
        const FileWords before = words;
        SpeciesRecord extra;
        BodyWords more(words, path, unreadable);
        std::string name;
        const long line = more.Text(name) ? words.line() : 0;   // where the record starts
        std::fseek(file, at, SEEK_SET);
        words = before;
        std::string ignored;
        const bool follows = ReadSpecies(more, extra, ignored);
        std::fseek(file, at, SEEK_SET);
        words = before;
        if (follows) {
            ShowError("Invalid species data in " + where + " - line " + std::to_string(line) + " of " + path +
                      ": more species records follow than the " + std::to_string(records) + " counted");
            return false;
        }
    }

    // The group is read: it replaces the symmetry of the model.
    symop_count = matrices;
    for (int i = 0; i < matrices; ++i) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const double v = m[static_cast<size_t>(i) * 9 + 3 * r + c];
                cartesian_symop_matrices[i][r][c] = v;
                symop_rotation[i].m[r][c] = v;
            }
        for (int axis = 0; axis < 3; ++axis) symop_translation[axis][i] = 0.0;
    }
    if (centric) {
        for (int i = 0; i < matrices; ++i) {
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    cartesian_symop_matrices[i + matrices][r][c] = -cartesian_symop_matrices[i][r][c];
                    symop_rotation[i + matrices].m[r][c] = -symop_rotation[i].m[r][c];
                }
            for (int axis = 0; axis < 3; ++axis) symop_translation[axis][i + matrices] = 0.0;
        }
        symop_count = 2 * matrices;
    }
    point_group_number = 1;
    space_group_hm[0] = '\0';
    space_group_hall[0] = '\0';
    point_group_hm[0] = '\0';
    space_group_number_text[0] = '\0';
    space_group_number = 0;
    symop_text_count = 0;
    std::memcpy(cartesian_ir_activity, ir, sizeof ir);
    std::memcpy(cartesian_raman_activity, raman, sizeof raman);

    // The g species, then the u species of the same numbers.
    species_count = (1 + centric) * per_pass;
    max_species_functions = 1;
    for (int pass = 0; pass <= centric; ++pass)
        for (int k = 0; k < per_pass; ++k) {
            SpeciesRecord& target = species_table[pass * per_pass + k + 1];
            const SpeciesRecord& source = read[static_cast<size_t>(pass * per_pass + k)];
            target.table_row = 0;
            target.degeneracy = source.degeneracy;
            target.name = source.name;
            target.function_count = source.function_count;
            target.term_count = source.term_count;
            std::memcpy(target.rigid_motions, source.rigid_motions, sizeof target.rigid_motions);
            std::memcpy(target.exponent_x, source.exponent_x, sizeof target.exponent_x);
            std::memcpy(target.exponent_y, source.exponent_y, sizeof target.exponent_y);
            std::memcpy(target.exponent_z, source.exponent_z, sizeof target.exponent_z);
            std::memcpy(target.coefficients, source.coefficients, sizeof target.coefficients);
            if (source.function_count > max_species_functions) max_species_functions = source.function_count;
        }
    return true;
}

}  // namespace

bool ParseSymFileBody(FileWords& words, const std::string& path, const std::string& where,
                      const std::string& unreadable) {
    // A block cut short is told at its record.
    return ParseBody(words, path, where, unreadable, unreadable + " - the file ends inside " + where);
}

namespace {

// The counts the body reads from the globals, put back when no group was
// read.
struct SymFileCounts {
    int acentric = acentric_group, matrices = parsed_symop_count, per_pass = species_per_pass,
        species = species_count;
    void PutBack() const
    {
        acentric_group = acentric;
        parsed_symop_count = matrices;
        species_per_pass = per_pass;
        species_count = species;
    }
};

// ReadSymFile up to its result; path follows the file the user browsed to.
int ReadSymFileAt(std::string& path, const SymFileCounts& saved) {
    FILE* file = nullptr;
    for (;;) {
        file = path.empty() || !CheckPathLength(path, "Cartesian symmetry file") ? nullptr
                                                                                  : std::fopen(path.c_str(), "rb");
        if (file) break;
        const std::string named = path.empty() ? std::string() : " " + path;
        if (AskQuestion("Error opening Cartesian symmetry file" + named + " - browse to find file?", "", wxOK | wxCANCEL) !=
            wxOK)
            return 0;
        path = sym_file_browser ? sym_file_browser() : std::string();
        if (path.empty()) return 0;
    }
    FileCloser closer{file};

    std::string name;
    int acentric = 0, matrices = 0, per_pass = 0;
    // The counts are the body's to check, each refused with its value.
    const std::string unreadable = "Error reading Cartesian symmetry file";
    FileWords words(file);
    BodyWords header(words, path, unreadable);
    if (!header.Text(name) || !header.Integer(acentric) || !header.Integer(matrices) || !header.Integer(per_pass) ||
        (acentric != 0 && acentric != 1)) {
        ShowError(!header.problem().empty()
                      ? header.problem()
                      : header.At("the header holds the group, the inversion flag (0 or 1) and two counts"));
        return 0;
    }
    // The body reads the counts from the globals; they are put back when the
    // body is refused. More matrices than the tables hold are refused with
    // the counts: the first of them alone would be no group.
    acentric_group = acentric;
    parsed_symop_count = matrices;
    species_per_pass = per_pass;
    // species_count is set by the body once the count is known to fit.
    if (!ParseBody(words, path, ".sym file", unreadable, std::string())) {
        saved.PutBack();
        return 0;
    }
    std::snprintf(point_group_schoenflies, sizeof point_group_schoenflies, "%s", name.c_str());
    return 1;
}

}  // namespace

int ReadSymFile() {
    std::string path = point_group_choice >= 57 ? symmetry_file_name
                                                : program_folder + "/SYM/" + symmetry_file_name;
    const SymFileCounts saved;
    try {
        return ReadSymFileAt(path, saved);
    } catch (...) {
        // The body is read whole before the group changes: what escaped
        // the read is told, and the counts go back.
        saved.PutBack();
        ReportCurrentException("Reading " + (path.empty() ? std::string("the Cartesian symmetry file") : path) +
                               " failed");
        return 0;
    }
}
