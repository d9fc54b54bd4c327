#include "import/fullprof_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_asker.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "symmetry/spacegroup_builder.h"
#include "symmetry/spacegroup_kit.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPhaseLimit = 8;
constexpr std::size_t kTitleLength = 69;
constexpr std::size_t kPhaseNameLength = 31;
constexpr std::size_t kSymbolLength = 19;

// The values of a line: the text before a trailing "!" or "#" remark.
std::string Values(const std::string& line) { return line.substr(0, line.find_first_of("!#")); }

// A line of numbers only (a remark after them does not count).
bool NumbersOnly(const std::string& line)
{
    const std::vector<std::string> words = SplitWords(Values(line));
    if (words.empty())
        return false;
    for (const std::string& word : words) {
        double v = 0;
        if (ReadFreeNumbers(word, &v, 1) != 1)
            return false;
        // The whole word must be the number ("2-line" is a name).
        std::size_t end = word.find_first_not_of("+-.0123456789eEdD");
        if (end != std::string::npos)
            return false;
    }
    return true;
}

// The refinement commands that automatic mode allows among the lines.
bool IsCommandLine(const std::string& line)
{
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty())
        return false;
    std::string word = words[0];
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word == "VARY" || word == "FIX" || word == "GVARY" || word == "GFIX";
}

int Integer(double v)
{
    if (!(std::fabs(v) < 1e9))
        return 0;
    return static_cast<int>(v);
}

struct PcrPhase {
    std::string name;
    std::string symbol;
    long symbol_line = 0;   // the line of the file that holds it
    int acentric = 1;
    bool has_operators = false;
    int jbt = 0;
    std::vector<ImportAtom> atoms;
    std::vector<std::string> types;
    std::vector<PcrSite> sites;
    double cell[6] = {0, 0, 0, 0, 0, 0};
    bool cell_found = false;
    ValuePlace cell_place;   // the line that holds the cell
};

// One walk through the file. In the first pass (taken 0) it collects the
// phase names; in the second it takes phase `taken` and stops there.
class PcrWalk {
public:
    explicit PcrWalk(int taken) : taken_(taken) {}
    // False after a message when the file ends early or a line cannot be
    // read; the operators of the taken phase have been added.
    bool Run();

    std::string title;
    ValuePlace title_place;
    int phase_count = 0;   // walked (first pass: the phases of line 2, at most 8)
    PcrPhase phase;        // the taken phase

private:
    // The next line, numbered number for the messages.
    bool Next(double number, std::string& line, bool commands_allowed = true);
    // The same where what the line holds tells which line it is (numbers
    // only or not): a control character in one of its words would make it
    // another, and every line after it another line of the layout, so it
    // refuses the import at its line.
    bool NextTold(double number, std::string& line);
    bool Skip(double number, long count = 1)
    {
        std::string line;
        for (long i = 0; i < count; ++i)
            if (!Next(number, line))
                return false;
        return true;
    }
    // At least needed numbers of the next line into values.
    // kept: values the model keeps (the cell), numbers a data file holds.
    bool Numbers(double number, double* values, int count, int needed, bool kept = false);
    ValuePlace numbers_place_;   // the line Numbers read last
    // Refuses the import at PCR line number, place telling where in the
    // file and why (FileEndPlace, ImportLinePlace).
    static bool Refuse(double number, const std::string& place)
    {
        ShowMessage(FormatString("Error reading file - line: %g", number) + place, "Error");
        return false;
    }
    static bool RefuseMissing(double number, int read, const std::string& name = "number")
    {
        return Refuse(number, ImportLinePlace(name + " " + std::to_string(read + 1) + " is missing"));
    }
    // Passes over the numbers-only lines up to the next line of another kind.
    bool SkipNumberLines(double number);
    bool Phase(int j);
    bool Atoms(int nat, int jbt, bool take);

    int taken_;
    bool time_of_flight_ = false;
    bool held_ = false;
    std::string held_line_;
};

bool PcrWalk::Next(double number, std::string& line, bool commands_allowed)
{
    for (;;) {
        if (held_) {
            held_ = false;
            line = held_line_;
        } else if (!ReadNextImportLine(line)) {
            return Refuse(number, FileEndPlace(FormatString("PCR line %g", number)));
        }
        DropLineEnd(line);
        if (commands_allowed && IsCommandLine(line))
            continue;
        return true;
    }
}

bool PcrWalk::NextTold(double number, std::string& line)
{
    if (!Next(number, line))
        return false;
    const std::string problem = ControlCharacterProblem(Values(line));
    return problem.empty() || RefuseImportLine(line, problem);
}

bool PcrWalk::Numbers(double number, double* values, int count, int needed, bool kept)
{
    std::string line;
    if (!Next(number, line))
        return false;
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    std::string problem;
    const int read = ReadFreeNumberFields(Values(line), values, count, problem, std::string(), kept);
    if (!problem.empty())
        return RefuseImportLine(line, problem);
    if (read < needed)
        return RefuseMissing(number, read);
    numbers_place_ = LastLinePlace(line);
    return true;
}

bool PcrWalk::SkipNumberLines(double number)
{
    std::string line;
    do {
        if (!NextTold(number, line))
            return false;
    } while (NumbersOnly(line));
    held_ = true;
    held_line_ = line;
    return true;
}

bool PcrWalk::Atoms(int nat, int jbt, bool take)
{
    const int kind = std::abs(jbt);
    for (int n = 0; n < nat; ++n) {
        std::string line;
        if (!Next(11.41, line, false))
            return false;
        const std::vector<std::string> words = SplitWords(Values(line));
        double v[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        std::string rest;
        if (words.size() >= 2) {
            const std::size_t at = line.find(words[1], line.find(words[0]) + words[0].size());
            rest = Values(line.substr(at + words[1].size()));
        }
        // x, y, z, occupancy and N at their places in the layout of Jbt.
        int ix = 0, occupancy_at = 4, n_at = 7, needed = 8;
        if (kind == 10) {
            ix = 2, occupancy_at = 6, n_at = 7, needed = 8;
        } else if (kind != 0 && kind != 4) {
            ix = 2, occupancy_at = 6, n_at = -1, needed = 10;
        }
        std::string problem;
        // The coordinates are kept: numbers a data file holds.
        const int read = words.size() < 2 ? 0 : ReadFreeNumberFields(rest, v, 10, problem, std::string(), true);
        for (std::size_t k = 0; k < 2 && k < words.size() && problem.empty(); ++k)
            problem = TextFieldProblem(words[k], k == 0 ? "label" : "type");
        // A type is a chemical symbol, never a number: a number there is a
        // word missing before it, and the values behind would be read
        // shifted.
        if (problem.empty() && words.size() >= 2 && IsOneNumber(words[1]))
            problem = "type " + QuotedWord(words[1]) + " is a number: the label or the type is missing";
        if (!problem.empty())
            return RefuseImportLine(line, problem);
        if (read < needed)
            return RefuseMissing(11.41, read);
        const int nt = n_at >= 0 ? Integer(v[n_at]) : 0;
        if (take) {
            ImportAtom atom;
            atom.label = words[0];
            atom.x = v[ix];
            atom.y = v[ix + 1];
            atom.z = v[ix + 2];
            phase.atoms.push_back(atom);
            phase.types.push_back(words[1]);
            phase.sites.push_back({{atom.x, atom.y, atom.z}, v[occupancy_at]});
        }
        if (!Skip(11.42))
            return false;
        if (kind == 0) {
            if (std::abs(nt) == 2 && (!Skip(11.43) || !Skip(11.44)))
                return false;
            if (std::abs(nt) == 4 && (!Skip(11.43) || !Skip(11.44) || !Skip(11.45) || !Skip(11.46)))
                return false;
        } else if (kind == 10) {
            if ((nt == 1 || nt == 3) && (!Skip(11.43) || !Skip(11.44)))
                return false;
            if ((nt == 2 || nt == 3) && (!Skip(11.45) || !Skip(11.46)))
                return false;
            if (nt == 4 && (!Skip(11.43) || !Skip(11.44) || !Skip(11.45) || !Skip(11.46)))
                return false;
        } else if (!Skip(11.43) || !Skip(11.44)) {
            return false;
        }
    }
    return true;
}

bool PcrWalk::Phase(int j)
{
    const bool take = j == taken_;
    std::string line;
    if (!Next(11.1, line, false))
        return false;
    if (taken_ == 0) {
        std::string name = line.substr(0, kPhaseNameLength);
        TrimBlanks(name, true, true);
        AddDataSetName(name, j);
    }
    double v[15];
    if (!Numbers(11.2, v, 15, 14))
        return false;
    const int nat = Integer(v[0]), dis = Integer(v[1]), ang = Integer(v[2]);
    const int jbt = Integer(v[6]), isy = Integer(v[8]);
    const int more = Integer(v[14]);
    (void)dis;
    (void)ang;
    if (nat < 0 || nat > kMaxImportAtoms)
        return Refuse(11.2, ImportLinePlace("the atom count (number 1) " + std::to_string(nat) +
                                            " is below 0 or more than an import holds"));
    if (more != 0 && !Skip(11.21))
        return false;
    // The distance and angle limits that a distance calculation adds stand
    // where the symbol is expected: numbers only.
    do {
        if (!NextTold(11.3, line))
            return false;
    } while (NumbersOnly(line));
    if (take) {
        phase.name = GetDataSetName(j);
        phase.symbol = line.substr(0, kSymbolLength);
        TrimBlanks(phase.symbol, true, true);
        phase.symbol_line = ImportLineNumber();
        phase.jbt = jbt;
    }
    if (std::abs(jbt) == 10) {
        std::string upper = line.size() > kSymbolLength ? line.substr(kSymbolLength, 42) : std::string();
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.find("MAG") != std::string::npos && !Skip(11.3))
            return false;
    }
    if (isy != 0) {
        double s[4];
        if (!Numbers(11.31, s, 4, 2))
            return false;
        const long nsym = std::labs(static_cast<long>(Integer(s[0])));
        const long magmat = Integer(s[3]) > 0 ? Integer(s[3]) : 0;
        if (take)
            phase.acentric = Integer(s[1]) == 1 ? 1 : 0;
        for (long k = 0; k < nsym; ++k) {
            if (!Next(11.32, line))
                return false;
            if (take) {
                if (isy == 1) {
                    double m[12];
                    std::string problem;
                    const int read = ReadFreeNumberFields(Values(line), m, 12, problem, "matrix number");
                    if (!problem.empty())
                        return RefuseImportLine(line, problem);
                    if (read < 12)
                        return RefuseMissing(11.32, read, "matrix number");
                    const double op[3][4] = {{m[0], m[1], m[2], m[3]}, {m[4], m[5], m[6], m[7]},
                                             {m[8], m[9], m[10], m[11]}};
                    // An operator the model cannot take refuses the file.
                    const std::string matrix_problem = SymmetryMatrixProblem(op);
                    if (!matrix_problem.empty())
                        return RefuseImportLine(line, matrix_problem);
                    if (SymmetryMatrixToText(op))
                        phase.has_operators = true;
                } else {
                    std::string text = line.size() > 5 ? line.substr(5, 75) : std::string();
                    TrimBlanks(text, true, true, true);
                    const std::string text_problem = SymmetryLineProblem(text);
                    if (!text_problem.empty())
                        return RefuseImportLine(line, text_problem);
                    if (AddSymmetryLine(text))
                        phase.has_operators = true;
                }
            }
            if (!Skip(11.32, magmat))
                return false;
        }
    }
    if (std::abs(jbt) != 2 && std::abs(jbt) != 3 && !Atoms(nat, jbt, take))
        return false;
    if (take && jbt == 4)
        ShowMessage("User supplied non-magnetic format used - atom parameters may be incorrect", "Warning");
    if (take && jbt == 5)
        ShowMessage("User supplied magnetic format used - atom parameters may be incorrect", "Warning");
    const int npr = Integer(v[13]);
    if (!Skip(11.51) || !Skip(11.52) || !Skip(11.61) || !Skip(11.62))
        return false;
    if ((time_of_flight_ || npr == 11) && (!Skip(11.63) || !Skip(11.64)))
        return false;
    double cell[6];
    if (!Numbers(11.71, cell, 6, 6, true))
        return false;
    if (take) {
        for (int i = 0; i < 6; ++i)
            phase.cell[i] = cell[i];
        phase.cell_found = true;
        phase.cell_place = numbers_place_;
        return true;
    }
    // What follows the cell up to the next phase is numbers only; its
    // lines depend on more settings than the walk needs.
    return j == phase_count || SkipNumberLines(11.72);
}

bool PcrWalk::Run()
{
    std::rewind(import_file);
    std::string line;
    if (!ReadTextLine(line, import_file))
        return Refuse(1, FileEndPlace("PCR line 1"));
    DropLineEnd(line);
    std::size_t start = 0;
    if (line.compare(0, 4, "COMM") == 0 || line.compare(0, 4, "FREE") == 0) {
        start = 4;
        if (line.size() > 4 && line[4] == ' ')
            start = 5;
        if (line.size() > 5 && line[4] == ' ' && line[5] == ' ')
            start = 6;
    }
    title = line.size() > start ? line.substr(start, kTitleLength) : std::string();
    TrimBlanks(title, false, true);
    title_place = LinePlace(line, 1);

    double v[19];
    if (!Numbers(2, v, 19, 15))
        return false;
    const int job = Integer(v[0]);
    int nph = Integer(v[2]);
    const int nba = Integer(v[3]);
    const int nex = Integer(v[4]);
    const int nsc = std::abs(Integer(v[5]));
    const int res = Integer(v[11]);
    const int cry = Integer(v[14]);
    if (nph <= 0)
        nph = 1;
    if (nph > kPhaseLimit) {
        // A warning: the phases offered are read whole, only the others
        // cannot be chosen (an error refuses the import).
        if (taken_ == 0)
            ShowMessage(FormatString(" Number of phases larger than %d - excess ignored", kPhaseLimit), "Warning");
        nph = kPhaseLimit;
    }
    phase_count = taken_ == 0 ? nph : taken_;
    time_of_flight_ = job < 0;
    // The resolution file of the pattern.
    if (res != 0 && !Skip(2.1))
        return false;
    if (!Skip(3))
        return false;
    if (cry == 0 && !Skip(4))
        return false;
    if (!Skip(5))
        return false;
    if (cry == 0) {
        // Background points (the other kinds of background follow line 10).
        if (nba >= 2 && !Skip(6, nba))
            return false;
        if (nex > 0 && !Skip(7, nex))
            return false;
    }
    for (int k = 0; k < nsc; ++k) {
        if (!Skip(8.1))
            return false;
        double first = 0;
        do {
            if (!NextTold(8.2, line))
                return false;
        } while (ReadFreeNumbers(line, &first, 1) < 1 || first != -100);
    }
    if (!Skip(9))
        return false;
    // Line 10 and the background coefficients, up to the first phase.
    if (!SkipNumberLines(10))
        return false;
    for (int j = 1; j <= phase_count; ++j)
        if (!Phase(j))
            return false;
    return true;
}

// The operators of the group of symbol; empty when it is not in the table.
std::vector<SeitzMx> GroupOperators(const std::string& symbol)
{
    SymmetryStateGuard guard;
    SgInfo sg;
    const bool ok = SetupSpaceGroup(&sg, symbol.c_str(), 0, 0) == 0;
    ClearSgError();
    guard.Restore();
    return ok ? ExpandSgInfo(sg) : std::vector<SeitzMx>();
}

bool IsHallSymbol(const std::string& symbol)
{
    SymmetryStateGuard guard;
    SgInfo sg;
    const bool ok = SetupSpaceGroup(&sg, symbol.c_str(), 1, 0) == 0;
    ClearSgError();
    guard.Restore();
    return ok;
}

// The symbol of the taken phase as the model builder reads it. False when
// the symbol gives the group and is none the builder knows (told, with its
// place: the import is refused); where the phase's operators give the
// group, such a symbol is left out.
bool SetSymbol(const PcrPhase& phase, ImportHeader& header)
{
    const std::string& symbol = phase.symbol;
    if (symbol.empty())
        return true;
    if (!LookupSpaceGroupSymbol(symbol.c_str(), "A")) {
        // Not one of the table's settings: a Hall symbol ("C 1") names its
        // group as well.
        if (IsHallSymbol(symbol)) {
            header.hall_symbol = symbol;
            return true;
        }
        if (phase.has_operators && import_symmetry_from_symbol == 0)
            return true;
        ShowMessage("Space-group symbol \"" + symbol + "\" of phase \"" + phase.name + "\" is not known" +
                        ImportLinePlace(phase.symbol_line, "the symbol (PCR line 11.3) names no group",
                                        import_file_name),
                    "Error");
        return false;
    }
    header.hm_symbol = symbol;
    if (symbol.find(':') != std::string::npos || !LookupSpaceGroupSymbol((symbol + ":1").c_str(), "A") ||
        !LookupSpaceGroupSymbol((symbol + ":2").c_str(), "A"))
        return true;
    int origin = OriginChoiceOfSites(symbol, phase.sites);
    if (origin == 0) {
        origin = 2;
        ShowMessage("The occupancies do not tell which origin of space group \"" + symbol +
                        "\" is meant - origin choice 2 is taken",
                    "Warning");
    }
    header.hm_symbol = symbol + (origin == 1 ? ":1" : ":2");
    return true;
}

} // namespace

int OriginChoiceOfSites(const std::string& symbol, const std::vector<PcrSite>& sites)
{
    constexpr double kTolerance = 0.01;
    bool possible[2] = {true, true};
    int full[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        const std::vector<SeitzMx> ops = GroupOperators(symbol + (c == 0 ? ":1" : ":2"));
        if (ops.empty())
            return 0;
        for (const PcrSite& site : sites) {
            const double chemical =
                site.occupancy * static_cast<double>(ops.size()) / SiteMultiplicity(ops, site.xyz);
            if (chemical > 1 + kTolerance)
                possible[c] = false;
            if (std::fabs(chemical - 1) <= kTolerance)
                ++full[c];
        }
    }
    if (possible[0] && (!possible[1] || full[0] > full[1]))
        return 1;
    if (possible[1] && (!possible[0] || full[1] > full[0]))
        return 2;
    return 0;
}

bool ImportFullprofFile()
{
    ResetImportModel(0);
    PcrWalk first(0);
    if (!first.Run())
        return false;
    int taken = 1;
    if (first.phase_count > 1) {
        taken = ChooseImportDataSet();
        if (taken < 1 || taken > first.phase_count)
            return false;
    }
    PcrWalk second(taken);
    if (!second.Run())
        return false;
    CloseImportFile();
    const PcrPhase& phase = second.phase;
    ImportHeader header;
    header.title = second.title;
    header.title_place = second.title_place;
    header.acentric = phase.acentric;
    header.symmetry_found = phase.has_operators;
    if (phase.cell_found) {
        for (int i = 0; i < 6; ++i)
            header.cell[i] = phase.cell[i];
        header.cell_found = true;
        header.NoteCellPlace(0, 6, phase.cell_place);
    }
    if (!SetSymbol(phase, header))
        return false;
    if (!AllocInputAtoms(RoomForAtoms(static_cast<double>(phase.atoms.size()))))
        return false;
    for (std::size_t n = 0; n < phase.atoms.size(); ++n)
        if (!AddInputAtom(phase.atoms[n], phase.types[n]))
            return false;
    return FinishImport(0, header);
}
