#include "import/ccdc_fdat_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/fortran_unit.h"
#include "import/import_asker.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kUnit = 4;
// Items of one record of each repeated block.
constexpr int kOperatorsPerRecord = 5;
constexpr int kTextPerRecord = 80;
constexpr int kElementPairsPerRecord = 16;
constexpr int kAtomsPerRecord = 3;

int RecordsFor(int count, int per_record) { return count > 0 ? (count + per_record - 1) / per_record : 0; }

std::string FailureText(int step) { return FormatString("Read failed for FDAT file (%d)", step); }

// Whether the record of step just read failed, after the message naming
// its field, or where the file ends, before `what`.
bool Failed(int step, const std::string& what)
{
    if (!FortranRecordFailed(kUnit))
        return false;
    std::string place = FortranRecordPlace(kUnit);
    if (place.empty() && FortranStatus(kUnit) == kFortranEndOfFile)
        place = FileEndPlace(what);
    ShowError(FailureText(step) + place);
    return true;
}

// Whether the record just read ends before column `needed`, which holds
// `what`: the fields past its end would read as zeros. After the message.
bool CutShort(int step, std::size_t needed, const std::string& what)
{
    std::string record = FortranRecord(kUnit);
    DropLineEnd(record);
    // A blank line holds no column, as an empty one.
    if (IsBlankLine(record))
        record.clear();
    if (record.size() >= needed)
        return false;
    ShowError(FailureText(step) + FortranRecordPlace(kUnit, "the record ends at column " +
                                                               std::to_string(record.size()) + ", before " + what +
                                                               " (column " + std::to_string(needed) + ")"));
    return true;
}

// Whether the integer field of the record just read, `width` columns from
// column `first` (from 0), holds a blank after its first digit or sign,
// after the message. The file writes its integers right-justified: a blank
// inside or after one (read as a zero) is a record shifted by a column,
// whose values would be other numbers.
bool Shifted(int step, std::size_t first, std::size_t width, const std::string& what)
{
    std::string record = FortranRecord(kUnit);
    DropLineEnd(record);
    if (first >= record.size())
        return false;
    const std::string field = record.substr(first, width);
    const std::size_t start = field.find_first_not_of(" \t");
    if (start == std::string::npos || field.find_first_of(" \t", start) == std::string::npos)
        return false;
    ShowError(FailureText(step) + FortranRecordPlace(kUnit, what + " " + QuotedWord(field) + " (columns " +
                                                               std::to_string(first + 1) + "-" +
                                                               std::to_string(first + width) +
                                                               ") holds a blank after its first digit: the record "
                                                               "is shifted"));
    return true;
}

// Passes over records of a block that the model does not keep.
bool SkipRecords(int records, const char* format, int step, const char* what)
{
    for (int r = 0; r < records; ++r) {
        FortranRead(kUnit, format, "");
        if (Failed(step, what))
            return false;
    }
    return true;
}

bool IsEntryLine(const std::string& line) { return !line.empty() && line[0] == '#'; }

// Whether the line that comes next, where an entry's "#" stands, begins
// with a page break before other text (told). The line reader takes a
// page break at a line's start away, as it does before any record: the
// entry would go unnamed, its fields read a column early, or its lines
// passed over as another entry's. A page break before the "#", or on a
// line of its own, is no text of the line. The unit stays where it was.
bool PageBreakForMark(int step)
{
    FILE* file = FortranFile(kUnit);
    const long start = std::ftell(file);
    const int first = std::fgetc(file);
    if (first == EOF || !IsPageBreakChar(static_cast<char>(first))) {
        std::fseek(file, start, SEEK_SET);
        return false;
    }
    std::ungetc(first, file);
    std::string line;
    const bool mark_taken = ReadTextLine(line, file) && !IsBlankLine(line) && !IsEntryLine(line);
    if (mark_taken) {
        const std::string shown = QuotedWord(std::string(1, static_cast<char>(first)));
        ShowError(FailureText(step) + FortranRecordPlace(kUnit, "column 1 " + shown + " holds a control character"));
    }
    std::fseek(file, start, SEEK_SET);
    return mark_taken;
}

// Names the entries as data sets; false when the user cancels the choice,
// the chosen entry is not found or a line is refused (told). The unit is
// left at the start of the entry to read.
bool PositionAtEntry()
{
    FILE* file = FortranFile(kUnit);
    std::string line;
    int entries = 0;
    while (ReadTextLine(line, file)) {
        // A control character where an entry's "#" stands may be that
        // "#": the entry would go unnamed, its lines read as another's.
        if (!line.empty() && IsControlCharacter(line[0])) {
            ShowError(FailureText(1) + FortranRecordPlace(kUnit, TextFieldProblem(line.substr(0, 1), "column 1")));
            return false;
        }
        if (!IsEntryLine(line))
            continue;
        DropLineEnd(line);
        std::string name = line.substr(0, 9);
        name[0] = ' ';
        if (!AddDataSetName(name, entries + 1))
            break;
        ++entries;
    }
    FortranRewind(kUnit);
    if (entries == 0)
        return true;
    const int chosen = entries >= 2 ? ChooseImportDataSet() : 1;
    if (chosen < 1)
        return false;
    // The chosen entry by its place in the file: reference codes that
    // differ only in their last characters stay apart. Lines before the
    // first entry are passed over.
    int seen = 0;
    for (long start = std::ftell(file); ReadTextLine(line, file); start = std::ftell(file)) {
        if (IsEntryLine(line) && ++seen == chosen) {
            std::fseek(file, start, SEEK_SET);
            return true;
        }
    }
    ShowMessage("Error reading file - data set not found" + FileEndPlace("entry " + std::to_string(chosen)),
                "Error");
    return false;
}

// The program's crystal system for the file's code c and the symbol.
void SetCrystalSystem(int code, ImportHeader& header)
{
    const std::string& symbol = header.hm_symbol;
    switch (code) {
    case 4: header.crystal_system = 5; break;
    case 6: header.crystal_system = 7; break;
    case 5: {
        // The main axis of "3m", "-3m" or, after the lattice letter, "P-3m1".
        std::size_t at = !symbol.empty() && std::isalpha(static_cast<unsigned char>(symbol[0])) ? 1 : 0;
        if (at < symbol.size() && symbol[at] == '-')
            ++at;
        const char axis = at < symbol.size() ? symbol[at] : ' ';
        header.crystal_system = axis == '3' ? 4 : axis == '6' ? 6 : 5;
        break;
    }
    case 7:
        header.crystal_system = 4;
        header.rhombohedral_setting = !symbol.empty() && (symbol.back() == 'r' || symbol.back() == 'R') ? 2 : 1;
        break;
    default: header.crystal_system = code; break;
    }
}

// The unique axis of a monoclinic symbol, read after its lattice letter:
// "1121" c, "121" b, "2111" a.
int UniqueAxis(const std::string& symbol)
{
    const std::string axes = symbol.size() > 1 ? symbol.substr(1) : std::string();
    if (axes.compare(0, 2, "11") == 0)
        return 2;
    if (axes.compare(0, 1, "1") == 0)
        return 0;
    const std::size_t at = axes.find("11");
    return at != std::string::npos && at >= 1 && at <= 7 ? 1 : 0;
}

bool ReadOperators(int count, ImportHeader& header)
{
    for (int r = 0; r < RecordsFor(count, kOperatorsPerRecord); ++r) {
        int digits[60] = {};
        FortranRead(kUnit, "(5(3i1,i2,3i1,i2,3i1,i2),5x)", "%Ad", 60, digits);
        if (Failed(4, "the symmetry records"))
            return false;
        for (int k = 0; k < kOperatorsPerRecord && r * kOperatorsPerRecord + k < count; ++k) {
            const int number = r * kOperatorsPerRecord + k + 1;
            if (CutShort(4, static_cast<std::size_t>(15 * (k + 1)), "the end of operator " + std::to_string(number)))
                return false;
            double op[3][4];
            for (int row = 0; row < 3; ++row) {
                const int* d = digits + 12 * k + 4 * row;
                for (int col = 0; col < 3; ++col)
                    op[row][col] = d[col] - 1;
                op[row][3] = d[3] / 12.0;
            }
            const std::string problem = SymmetryMatrixProblem(op);
            if (!problem.empty()) {
                ShowError(FailureText(4) +
                          FortranRecordPlace(kUnit, "operator " + std::to_string(number) + ": " + problem));
                return false;
            }
            if (SymmetryMatrixToText(op))
                header.symmetry_found = true;
        }
    }
    return true;
}

} // namespace

bool ImportCcdcFdatFile()
{
    if (!OpenFortranImportFile(kUnit))
        return false;
    FortranUnitCloser closer(kUnit);
    ResetImportModel(0);
    const bool molecule = GetImportAsMolecule() != 0;
    ImportHeader header;
    if (!PositionAtEntry() || PageBreakForMark(1))
        return false;

    // The entry record.
    std::string hash, refcode;
    int system_code = 0, unused = 0, unused6 = 0, counts[11] = {}, flags[22] = {}, last = 0;
    FortranRead(kUnit, "(1a,a8,2i1,i6,6x,11i3,22i1,i2)", "%s %s %d %d %d %Ad %Ad %d", &hash, &refcode,
                &system_code, &unused, &unused6, 11, counts, 22, flags, &last);
    if (Failed(1, "the entry record") || CutShort(1, 60, "its centrosymmetry digit"))
        return false;
    DropLineEnd(refcode);
    TrimBlanks(refcode, true, true);
    header.title = refcode;
    header.title_place = FortranRecordLine(kUnit);
    header.acentric = flags[3] == 1 ? 0 : 1;
    const int text_length = counts[1] + counts[2] + counts[3] + counts[4];
    const int operator_count = counts[5];
    const int element_pairs = counts[6];
    const int atom_count = counts[7] > 0 ? counts[7] : 0;
    const int further_count = counts[8] > 0 ? counts[8] : 0;
    const int taken = atom_count + (molecule ? further_count : 0);
    if (!AllocInputAtoms(RoomForAtoms(taken)))
        return false;

    // The cell record.
    if (flags[0] != 0) {
        int values[6] = {}, places[6] = {}, skipped[6] = {}, skipped3[2] = {}, number = 0;
        std::string symbol;
        FortranRead(kUnit, "(6i6,6i1,6i2,2i3,i3,a8)", "%Ad %Ad %Ad %Ad %d %s", 6, values, 6, places, 6, skipped, 2,
                    skipped3, &number, &symbol);
        if (Failed(2, "the cell record") || CutShort(2, 63, "its space-group number"))
            return false;
        static const char* const kCellNames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
        for (std::size_t i = 0; i < 6; ++i)
            if (Shifted(2, 6 * i, 6, kCellNames[i]))
                return false;
        for (int i = 0; i < 6; ++i)
            header.cell[i] = values[i] / std::pow(10.0, places[i]);
        header.cell_found = true;
        header.NoteCellPlace(0, 6, FortranRecordLine(kUnit));
        header.sg_number = number;
        DropLineEnd(symbol);
        TrimBlanks(symbol, true, true);
        const std::string problem = TextFieldProblem(symbol, "space-group symbol");
        if (!problem.empty()) {
            ShowError(FailureText(2) + FortranRecordPlace(kUnit, problem));
            return false;
        }
        header.hm_symbol = symbol;
        SetCrystalSystem(system_code, header);
    }

    if (!SkipRecords(RecordsFor(text_length, kTextPerRecord), "(80a1)", 3, "the text records"))
        return false;
    if (!ReadOperators(operator_count, header))
        return false;
    if (!SkipRecords(RecordsFor(element_pairs, kElementPairsPerRecord), "(16(a2,i3))", 5, "the element records"))
        return false;

    // The atoms, three to a record; the symmetry-generated ones after them
    // are read and kept only for a molecule.
    const int total = atom_count + further_count;
    for (int r = 0; r < RecordsFor(total, kAtomsPerRecord); ++r) {
        std::string labels[3];
        int xyz[3][3] = {};
        FortranRead(kUnit, "(a5,3i7,1x,a5,3i7,1x,a5,3i7)", "%s %Ad %s %Ad %s %Ad", &labels[0], 3, xyz[0], &labels[1],
                    3, xyz[1], &labels[2], 3, xyz[2]);
        if (Failed(6, "atom " + std::to_string(r * kAtomsPerRecord + 1)))
            return false;
        for (int k = 0; k < kAtomsPerRecord; ++k) {
            if (r * kAtomsPerRecord + k >= taken)
                break;
            if (CutShort(6, static_cast<std::size_t>(26 + 27 * k),
                         "the z of atom " + std::to_string(r * kAtomsPerRecord + k + 1)))
                return false;
            for (std::size_t i = 0; i < 3; ++i)
                if (Shifted(6, static_cast<std::size_t>(27 * k + 5) + 7 * i, 7,
                            std::string(1, static_cast<char>('x' + i)) + " of atom " +
                                std::to_string(r * kAtomsPerRecord + k + 1)))
                    return false;
            const std::string label_problem = TextFieldProblem(labels[k], 1 + 4 * k);
            if (!label_problem.empty()) {
                ShowError(FailureText(6) + FortranRecordPlace(kUnit, label_problem));
                return false;
            }
            ImportAtom atom;
            double* c[3] = {&atom.x, &atom.y, &atom.z};
            for (int i = 0; i < 3; ++i) {
                double v = xyz[k][i] / 100000.0;
                if (!molecule) {
                    if (v > 1)
                        v -= 1;
                    if (v < -1)
                        v += 1;
                }
                *c[i] = v;
            }
            atom.label = labels[k];
            TrimBlanks(atom.label, true, true, true);
            if (!AddInputAtom(atom))
                return false;
        }
    }
    // The next entry's mark, which the entries named did not see.
    if (PageBreakForMark(1))
        return false;
    FortranClose(kUnit);
    if (header.crystal_system == 2)
        header.unique_axis = UniqueAxis(header.hm_symbol);
    header.lattice_letter = "P";
    header.lattice_centring = 1;
    return FinishImport(0, header);
}
