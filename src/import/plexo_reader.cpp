#include "import/plexo_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLineLength = 127;

// A line without its line end, cut to length; false at the end of the file.
bool Line(FILE* file, std::string& line, std::size_t length = kLineLength)
{
    if (!ReadTextLine(line, file))
        return false;
    DropLineEnd(line);
    if (line.size() > length)
        line.resize(length);
    return true;
}

// The next blank-separated word of the file (line ends count as blanks); a
// control character stands in its word: a NUL would cut it short. False at
// the end of the file.
bool NextWord(FILE* file, std::string& word)
{
    FileWords words(file);
    if (!words.Next())
        return false;
    word = words.word();
    return true;
}

std::string Trimmed(std::string text, std::size_t length)
{
    TrimBlanks(text, true, true);
    if (text.size() > length)
        text.resize(length);
    return text;
}

// ---------------------------------------------------------------------------
// The V3.0 layout: free-format numbers in a fixed order.
// ---------------------------------------------------------------------------

class FixedLayout {
public:
    FixedLayout(FILE* file, ImportHeader& header) : file_(file), h_(header) {}
    // False after its message; the header is then not to be applied.
    bool Read();
    // Whether the failure has shown its own message.
    bool Reported() const { return reported_; }

private:
    // count values into out (or dropped when out is null); false when one
    // is missing. A word that is not a number of its kind refuses the
    // import, and so does a value the model keeps (kept) that no data file
    // holds.
    template <class T>
    bool Values(long count, T* out, bool kept = false)
    {
        for (long i = 0; i < count; ++i) {
            std::string word;
            if (!NextWord(file_, word))
                return false;
            last_value_end_ = std::ftell(file_);
            last_word_ = word;
            T v = 0;
            const std::string problem = FieldProblem(word, v, kept);
            if (!problem.empty()) {
                const long at = std::ftell(file_);
                RefuseOnProblem(word, ImportLineNumberAt(at), problem);
            }
            if (out)
                out[i] = v;
        }
        return true;
    }
    static std::string FieldProblem(const std::string& word, int& v, bool)
    {
        return IntegerFieldProblem(word, "whole-number value", v);
    }
    static std::string FieldProblem(const std::string& word, double& v, bool kept)
    {
        return ImportRealProblem(word, "value", v, kept);
    }
    bool Ints(long count, int* out = nullptr) { return Values(count, out); }
    bool Reals(long count, double* out = nullptr) { return Values(count, out); }
    // Values the model keeps: coordinates and the cell.
    bool KeptReals(long count, double* out) { return Values(count, out, true); }
    bool SkipLine()
    {
        std::string line;
        return ReadTextLine(line, file_);
    }
    // A count that sizes a table or steers what is skipped: every counted
    // item takes at least two characters of the file. at: where the count
    // ends in the file (the value read last when not given).
    bool Count(const char* name, int value, long at = -1)
    {
        if (value >= 0 && static_cast<long>(value) * 2 <= file_size_)
            return true;
        if (at < 0)
            at = last_value_end_;
        ShowMessage(FormatString("Invalid count in PLEXO file: %s = %d", name, value) +
                        ImportLinePlace(ImportLineNumberAt(at),
                                        FormatString("the count %d is below 0 or more than the file holds", value),
                                        import_file_name),
                    "Error");
        reported_ = true;
        return false;
    }
    bool Atom();
    bool Tail();

    FILE* file_;
    ImportHeader& h_;
    long file_size_ = 0;
    long last_value_end_ = 0;   // where the value read last ends in the file
    std::string last_word_;     // the value read last
    bool reported_ = false;
    double v_ = 0;
    int n_ = 0, k2_ = 0, k3_ = 0, k4_ = 0, k5_ = 0, k6_ = 0, s_ = 0, k8_ = 0, k9_ = 0, k10_ = 0, w_ = 0;
    int e_ = 0, y_ = 0, p_ = 0, q_ = 0, f_ = 0;
};

bool FixedLayout::Atom()
{
    ImportAtom atom;
    std::string word;
    if (!NextWord(file_, word))
        return false;
    const std::string label_problem = TextFieldProblem(word, "label");
    if (!label_problem.empty()) {
        const long at = std::ftell(file_);
        RefuseOnProblem(word, ImportLineNumberAt(at), label_problem);
    }
    if (!Ints(1) || !Ints(1, &atom.type_number))
        return false;
    atom.label = word;
    double xyz[3] = {};
    if (!KeptReals(3, xyz) || !Reals(1) || !Ints(3) || !Ints(6))
        return false;
    atom.x = xyz[0], atom.y = xyz[1], atom.z = xyz[2];
    if (v_ > 4.8101 && !Reals(1))
        return false;
    if (v_ > 4.9401 && (!Ints(2) || !Reals(1)))
        return false;
    if (e_ != 0 && ((h_.structure_kind != 3 && !Reals(k5_)) || !Reals(1)))
        return false;
    if ((f_ & 3) != 0 && w_ <= 1) {
        if (q_ != 0 ? !Reals(12) : (!Ints(1) || !Reals(6)))
            return false;
    }
    if (AddInputAtom(atom))
        return true;
    reported_ = true;
    return false;
}

// The tail: mostly passed over; it may end early at the places that say so.
bool FixedLayout::Tail()
{
    int c1 = 0;
    if (!Ints(1, &c1))
        return true;
    if (!Count("C1", c1) || !Ints(c1))
        return false;
    int eleven[11];
    for (int i = 0; i < 11; ++i)
        if (!Ints(1, &eleven[i]))
            return true;
    if (!Reals(2) || !Ints(6))
        return false;
    if (!SkipLine() || !SkipLine())
        return false;
    int two[2];
    if (!Ints(1, &two[0]) || !Ints(1, &two[1]))
        return true;
    if (v_ < 4.499)
        return true;
    int c2 = 0, c3 = 0;
    if (!Ints(1, &c2) || !Count("C2", c2) || !Reals(c2) || !Ints(1, &c3) || !Count("C3", c3) || !Reals(c3))
        return false;
    std::string hall, number;
    if (!SkipLine() || !Line(file_, hall))
        return false;
    h_.hall_symbol = Trimmed(hall.substr(0, 39), 39);
    RefuseOnProblem(hall, TextFieldProblem(h_.hall_symbol, "Hall symbol"));
    if (!Line(file_, number))
        return false;
    h_.number_text = Trimmed(number.substr(0, 31), 31);
    RefuseOnProblem(number, TextFieldProblem(h_.number_text, "space-group number"));
    int d[5] = {};
    if (!Ints(5, d))
        return false;
    if (d[1] != 0 && (!Ints(18) || !Ints(5) || !Reals(2) || !Ints(6) || !Ints(k8_)))
        return false;
    if (v_ > 4.701 && (d[1] != 0 || d[4] != 0) && !Ints(n_))
        return false;
    if (d[2] != 0) {
        if (!Ints(4) || !Reals(4) || !Ints(6))
            return false;
        for (int i = 0; i < n_; ++i)
            if (!Ints(v_ >= 4.799 ? 1 : 2) || !Reals(4))
                return false;
    }
    return true;
}

bool FixedLayout::Read()
{
    const long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    file_size_ = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);

    std::string title;
    if (!Line(file_, title, 1 << 20))
        return false;
    h_.title = Trimmed(title.substr(0, 80), 80);
    h_.title_place = LastLinePlace(title);
    int row[10] = {};
    if (!Reals(1, &v_) || !Ints(9, row))
        return false;
    const long first_row = last_value_end_;
    n_ = row[0], k2_ = row[1], k3_ = row[2], k4_ = row[3], k5_ = row[4], k6_ = row[5], s_ = row[6], k8_ = row[7],
    k9_ = row[8];
    if (!Ints(10, row))
        return false;
    w_ = row[4], k10_ = row[9];
    if (!Count("N", n_, first_row) || !Count("K2", k2_, first_row) || !Count("K3", k3_, first_row) ||
        !Count("K4", k4_, first_row) || !Count("K5", k5_, first_row) || !Count("K6", k6_, first_row) ||
        !Count("S", s_, first_row) || !Count("K8", k8_, first_row) || !Count("K9", k9_, first_row) ||
        !Count("K10", k10_) || !Count("W", w_))
        return false;
    if (!Ints(10, row))
        return false;
    h_.crystal_system = row[1];
    e_ = row[2];
    h_.structure_kind = row[4] >= 0 && row[4] <= 7 ? row[4] : 0;
    h_.rhombohedral_setting = row[6];
    if (!Ints(10, row))
        return false;
    y_ = row[3];
    h_.cartesian_symmetry = row[4];
    if (!Ints(10, row))
        return false;
    p_ = row[7];
    if (!Ints(10, row))
        return false;
    q_ = row[4], f_ = row[5];
    // The atom count makes room for the atoms: one no import can hold is
    // refused at its place, not as a failed allocation.
    if (RoomForAtoms(n_) < 0) {
        ShowMessage(FormatString("Invalid count in PLEXO file: N = %d", n_) +
                        ImportLinePlace(ImportLineNumberAt(first_row),
                                        FormatString("the count %d is more than an import holds", n_),
                                        import_file_name),
                    "Error");
        reported_ = true;
        return false;
    }
    if (!AllocInputAtoms(RoomForAtoms(n_))) {
        reported_ = true;
        return false;
    }
    if (!Reals(9) || !Reals(30) || !Ints(18))
        return false;
    if (!Ints(1, &h_.acentric) || !Ints(1, &h_.lattice_centring))
        return false;
    // The cell values, each at its place: the word, as the line of a
    // stream of values is not kept.
    for (int i = 0; i < 6; ++i) {
        if (!KeptReals(1, &h_.cell[i]))
            return false;
        h_.NoteCellPlace(i, 1, LinePlace(last_word_, ImportLineNumberAt(last_value_end_)));
    }
    h_.cell_found = true;
    std::string symbol_line;
    if (!SkipLine() || !Line(file_, symbol_line))
        return false;
    const char letter = LineColumn(symbol_line, 13);
    RefuseOnProblem(symbol_line, TextFieldProblem(std::string(1, letter), "lattice letter"));
    if (letter != ' ')
        h_.lattice_letter = std::string(1, letter);
    h_.hm_symbol = Trimmed(LineColumns(symbol_line, 15, 53), 39);
    RefuseOnProblem(symbol_line, TextFieldProblem(h_.hm_symbol, "space-group symbol"));
    std::string symmetry_file;
    if (!Line(file_, symmetry_file))
        return false;
    h_.symmetry_file = Trimmed(symmetry_file, 127);
    for (int i = 0; i < s_; ++i) {
        std::string line;
        if (!Line(file_, line))
            return false;
        // The pieces that end in ';'; text after the last one is dropped.
        // A piece the model cannot take as an operator refuses the file.
        for (std::size_t start = 0, end; (end = line.find(';', start)) != std::string::npos; start = end + 1) {
            const std::string piece = line.substr(start, end - start);
            RefuseOnProblem(line, SymmetryLineProblem(piece));
            if (AddSymmetryLine(piece))
                h_.symmetry_found = true;
        }
    }
    if (p_ == 2 && !SkipLine())
        return false;
    if (!Ints(k9_) || !Ints(3, h_.no_translation) || !Ints(12))
        return false;
    if (h_.structure_kind == 3 && (!Ints(6) || !Reals(5)))
        return false;
    for (int i = 0; i < k6_; ++i)
        if (!Ints(5))
            return false;
    for (int i = 0; i < k5_; ++i)
        if (!Ints(4) || !Reals(1))
            return false;
    if (y_ != 0)
        for (int i = 0; i < k4_; ++i)
            if (!Ints(4) || !Reals(1))
                return false;
    for (int i = 0; i < n_; ++i)
        if (!Atom())
            return false;
    for (int i = 0; i < k3_; ++i) {
        if (!Ints(10) || !Reals(1) || !Ints(9) || (v_ > 4.8101 && !Reals(1)) ||
            (v_ > 4.9201 && (!Ints(2) || !Reals(1))))
            return false;
    }
    for (int i = 0; i < k2_; ++i)
        if (!Ints(3) || !Reals(3) || !Ints(9) || (v_ > 4.8101 && (!Ints(1) || !Reals(1))))
            return false;
    if (!Reals(18) || (h_.structure_kind == 6 && q_ != 0 && !Reals(9)))
        return false;
    for (int i = 0; i < k10_; ++i)
        if (!Ints(v_ >= 4.099 ? 3 : 2))
            return false;
    if (h_.structure_kind == 6) {
        if (!SkipLine())
            return false;
        for (int i = 0; i < w_; ++i)
            if (!SkipLine() || !Ints(2) || !Reals(36))
                return false;
    }
    return Tail();
}

// ---------------------------------------------------------------------------
// The keyword layout
// ---------------------------------------------------------------------------

bool Keyword(const std::string& line, const char* word) { return line.compare(0, 6, word) == 0; }

} // namespace

bool ReadPlexoKeywordFile(FILE* file, ImportHeader& header)
{
    int g7 = 0, g8 = 0, g10 = 0;
    ImportAtom atom;
    bool pending = false;   // the atom of the last "PXBAS1", not added yet
    bool based = false;     // a "PXBAS1" since the last "PXBAS2"
    std::string pending_line;
    long pending_number = 0;
    auto add = [&]() {
        if (!pending)
            return true;
        pending = false;
        return AddInputAtom(atom);
    };
    // An atom that no record added would be lost.
    const auto refuse_pending = [&]() {
        if (pending)
            RefuseOnProblem(pending_line, pending_number,
                            "the atom of this PXBAS1 record has no PXBAS2, PXTFS or PXVEC record that adds it");
    };
    std::string line;
    long number = 1;   // the first line was read before
    // The values of a record read strictly: one that is not a number of
    // its kind refuses the import, and so does a record without the first
    // `needed` of them.
    const auto scanned = [&line, &number](const FieldScan& scan, int needed) {
        RefuseOnProblem(line, number, scan.problem);
        if (scan.count < needed)
            RefuseOnProblem(line, number, "field " + std::to_string(scan.count + 1) + " is missing");
    };
    // Lines are read whole: a number is never cut into two.
    while (Line(file, line, std::string::npos)) {
        ++number;
        // The keyword of a record fills its first six columns: one that
        // holds a control character names no record to pass over.
        RefuseOnProblem(line, number, TextFieldProblem(line.substr(0, 6), "keyword"));
        const std::string text = Trimmed(line.size() > 7 ? line.substr(7) : std::string(), 254);
        const std::string values = line.size() > 6 ? line.substr(6) : std::string();
        if (line.compare(0, 4, "VERS") == 0) {
        } else if (Keyword(line, "TITL  ")) {
            header.title = Trimmed(text, 79);
            header.title_place = LinePlace(line, number);
        } else if (Keyword(line, "GNIN1 ")) {
            int g[10] = {};
            scanned(ScanFiniteFields(values, "%d %d %d %d %d %d %d %d %d %d",
                                               &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7], &g[8],
                                               &g[9]),
                           10);
            header.structure_kind = g[0];
            header.crystal_system = g[2];
            for (int i = 0; i < 3; ++i)
                header.no_translation[i] = g[3 + i];
            g7 = g[6], g8 = g[7], g10 = g[9];
        } else if (Keyword(line, "GNFP1 ")) {
            double cell[6] = {};
            scanned(ScanFields(values, "%f %f %f %f %f %f", &cell[0], &cell[1], &cell[2], &cell[3], &cell[4],
                               &cell[5]),
                    6);
            for (int i = 0; i < 6; ++i)
                header.cell[i] = cell[i];
            header.cell_found = true;
            header.NoteCellPlace(0, 6, LinePlace(line, number));
        } else if (Keyword(line, "SYMI  ")) {
            int s[8] = {};
            std::string letter;
            scanned(ScanFiniteFields(values, "%d %d %d %d %d %d %d %s %d",
                                               &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &letter, &s[7]),
                           9);
            header.rhombohedral_setting = s[0];
            header.cartesian_symmetry = s[2];
            header.acentric = s[3];
            header.lattice_centring = s[4];
            header.sg_number = s[5];
            header.unique_axis = s[6];
            if (!letter.empty())
                header.lattice_letter = letter.substr(0, 1);
            header.point_group = s[7];
            RefuseOnProblem(line, number, TextFieldProblem(letter, "lattice letter"));
        } else if (Keyword(line, "CSPGP ")) {
            RefuseOnProblem(line, number, TextFieldProblem(text, "space-group symbol"));
            header.hm_symbol = text;
        } else if (Keyword(line, "CNSPG ")) {
            RefuseOnProblem(line, number, TextFieldProblem(text, "space-group number"));
            header.number_text = text;
        } else if (Keyword(line, "HALL  ")) {
            RefuseOnProblem(line, number, TextFieldProblem(text, "Hall symbol"));
            header.hall_symbol = text;
        } else if (Keyword(line, "CPTGPI")) {
            RefuseOnProblem(line, number, TextFieldProblem(text, "point-group symbol"));
            header.pg_hm = text;
        } else if (Keyword(line, "CPTGPS")) {
            RefuseOnProblem(line, number, TextFieldProblem(text, "point-group symbol"));
            header.pg_schoenflies = text;
        } else if (Keyword(line, "SYMXYZ")) {
            RefuseOnProblem(line, number, SymmetryLineProblem(text.substr(0, 31)));
            if (AddSymmetryLine(text.substr(0, 31)))
                header.symmetry_found = true;
        } else if (Keyword(line, "CFTIT ")) {
            header.symmetry_file = Trimmed(text, 127);
        } else if (Keyword(line, "PXBAS1")) {
            // A new atom; one still pending was never completed by a record
            // that adds it. Its label, type and position must be there.
            refuse_pending();
            atom = ImportAtom();
            double v[5] = {};
            // The position is kept by the model, the values after it not.
            scanned(ScanFields(values, "%s %d %f %f %f", &atom.label, &atom.type_number, &v[0], &v[1], &v[2]), 5);
            scanned(ScanFiniteFields(values, "%s %d %f %f %f %f %f", &atom.label, &atom.type_number, &v[0], &v[1],
                                     &v[2], &v[3], &v[4]),
                    5);
            if (atom.label == "*")
                atom.label.clear();
            atom.x = v[0], atom.y = v[1], atom.z = v[2];
            pending = based = true;
            pending_line = line;
            pending_number = number;
        } else if (Keyword(line, "PXBAS2")) {
            int a[12] = {};
            double b = 0;
            scanned(ScanFiniteFields(values, "%d %d %d %d %d %d %f %d %d %d %d %d %d",
                                               &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &b, &a[6], &a[7], &a[8],
                                               &a[9], &a[10], &a[11]),
                           1);
            // Each atom's records open with its PXBAS1: without it these
            // would add nothing and the atom would be lost.
            if (!based)
                RefuseOnProblem(line, number, "a PXBAS2 record without the PXBAS1 record of its atom before it");
            based = false;
            if (!(g8 != 0 && g7 == 0) && !add())
                return false;
        } else if (Keyword(line, "PXTFS ")) {
            int type = 0;
            double t[6] = {};
            scanned(ScanFiniteFields(values, "%d %f %f %f %f %f %f",
                                               &type, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]),
                           1);
            if (g8 != 0 && g7 == 0 && g10 == 0 && !add())
                return false;
        } else if (Keyword(line, "PXVEC ")) {
            double v[4] = {};
            scanned(ScanFiniteFields(values, "%f %f %f %f",
                                               &v[0], &v[1], &v[2], &v[3]),
                           1);
            if (!add())
                return false;
        }
    }
    if (std::ferror(file)) {
        ShowMessage("File read error: " + line.substr(0, 20) + " - " + import_file_name, "Error");
        return false;
    }
    refuse_pending();
    return true;
}

bool ImportPlexoFile()
{
    ResetImportModel(0);
    std::string first;
    if (!Line(import_file, first)) {
        ShowMessage("Error reading file" + FileEndPlace("its first line"), "Error");
        return false;
    }
    if (first.compare(0, 6, "PXUNIV") != 0) {
        // A keyword that holds a control character is told so.
        const std::string problem = TextFieldProblem(first.substr(0, 6), "keyword");
        ShowMessage("Only V3.0 or later PLEXO files can be read" +
                        ImportLinePlace(1, problem.empty() ? "the line does not begin with \"PXUNIV\"" : problem,
                                        import_file_name),
                    "Error");
        return false;
    }
    ImportHeader header;
    if (first.compare(0, 7, "PXUNIV2") == 0) {
        if (!ReadPlexoKeywordFile(import_file, header))
            return false;
    } else {
        FixedLayout layout(import_file, header);
        if (!layout.Read()) {
            // What is not reported was the end of the file.
            if (!layout.Reported())
                ShowMessage("Error reading file" + FileEndPlace("the structure is read whole"), "Error");
            return false;
        }
    }
    CloseImportFile();
    return FinishImport(0, header);
}
