#include "import/dbws_lhpm_reader.h"

#include "base/file_fields.h"
#include "base/report.h"
#include "base/utilities.h"
#include "import/fortran_unit.h"
#include "import/import_asker.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <string>

namespace {

constexpr int kUnit = 4;
constexpr int kPhaseLimit = 10;

// The cell and symbol of the phases read (the last one stays), and the
// names of the phases.
struct Found {
    std::string title;
    std::string symbol;
    double cell[6] = {0, 0, 0, 0, 0, 0};
    bool cell_found = false;
    ValuePlace cell_place;   // the record that holds the cell
    ValuePlace title_place;  // the record that holds the title
    int phases = 0;   // on record 2
};

// One walk through the file from record 1. Records that fail set
// failed_record (the label the message names) and end the walk.
class ControlFileWalk {
public:
    ControlFileWalk(bool lhpm, bool first_attempt, int chosen) : lhpm_(lhpm), first_attempt_(first_attempt), chosen_(chosen)
    {
    }
    bool Run(Found& found);
    double failed_record = 0;
    std::string failed_place;   // the refused field of that record, if any
    // Whether the walk came to the records only the newer layout has: a
    // failure before them is the same in the older layout.
    bool reached_newer_records = false;
    // Record 2's I2: negative, the second attempt keeps the newer layout.
    int layout_code = 0;

private:
    // Reads the next record by format; false (and the label kept) when it
    // failed. The fields follow with Values.
    bool Record(double label, const char* format)
    {
        FortranRead(kUnit, format, "");
        return Check(label);
    }
    bool Check(double label)
    {
        if (!FortranRecordFailed(kUnit))
            return true;
        failed_record = label;
        failed_place = FortranRecordPlace(kUnit);
        if (failed_place.empty() && FortranStatus(kUnit) == kFortranEndOfFile)
            failed_place = FileEndPlace(FormatString("record %g", label));
        return false;
    }
    // A record read whole that the walk cannot take: problem at its place.
    bool Fail(double label, const std::string& problem)
    {
        failed_record = label;
        failed_place = FortranRecordPlace(kUnit, problem);
        return false;
    }
    // Whether the record just read reaches column `needed`, where `what`
    // ends: the fields past its end would read as zeros.
    bool Reaches(double label, std::size_t needed, const std::string& what)
    {
        std::string record = FortranRecord(kUnit);
        DropLineEnd(record);
        // A blank line holds no column, as an empty one.
        if (IsBlankLine(record))
            record.clear();
        return record.size() >= needed || Fail(label, "the record ends at column " + std::to_string(record.size()) +
                                                          ", before " + what + " (column " + std::to_string(needed) +
                                                          ")");
    }
    template <class... T>
    bool Values(double label, const char* format, const char* targets, T&&... args)
    {
        FortranRead(kUnit, format, targets, std::forward<T>(args)...);
        return Check(label);
    }
    bool Skip(double label, const char* format, long count = 1)
    {
        for (long i = 0; i < count; ++i)
            if (!Record(label, format))
                return false;
        return true;
    }
    bool Phase(int p, bool selected, Found& found);
    bool Atom(bool selected);

    bool lhpm_;
    bool first_attempt_;
    bool newer_ = false;   // DBWS with records 11.93 to 11.96
    int chosen_;
    int i_[6] = {};
};

bool ControlFileWalk::Atom(bool selected)
{
    std::string text;
    if (!Values(11.41, "(A80)", "%s", &text) || !Reaches(11.41, 40, "the end of z"))
        return false;
    std::string label, type;
    double v[5] = {};
    // Two layouts of the atom record: without the integer between label
    // and type (column 9 and columns 11 to 14 blank) and with it. The
    // fields are cut from the whole record, so that a number written past
    // its columns is seen as such.
    const bool plain = LineColumn(text, 9) == ' ' && LineColumns(text, 11, 14) == "    ";
    const std::string record = FortranRecord(kUnit);
    if (plain) {
        FortranReadString(record, record.size(), "(2A4,8X,5F8.0)");
        FortranReread(kUnit, "%s %s %Af", &label, &type, 5, v);
    } else {
        int unused = 0;
        FortranReadString(record, record.size(), "(A4,1X,I4,1X,A4,2X,5F8.0)");
        FortranReread(kUnit, "%s %d %s %Af", &label, &unused, &type, 5, v);
    }
    if (!Check(11.41))
        return false;
    for (const std::string* name : {&label, &type}) {
        const std::string problem = TextFieldProblem(*name, name == &label ? "label" : "type");
        if (!problem.empty())
            return Fail(11.41, problem);
    }
    if (!lhpm_ && !Skip(11.42, "(16X,5F8.0)"))
        return false;
    if (!Skip(11.43, "(6F8.0)"))
        return false;
    if (!lhpm_ && !Skip(11.44, "(6F8.0)"))
        return false;
    if (!selected)
        return true;
    TrimBlanks(label, true, true, true);
    TrimBlanks(type, true, true, true);
    ImportAtom atom;
    atom.label = label;
    atom.x = v[0];
    atom.y = v[1];
    atom.z = v[2];
    if (!AddInputAtom(atom, type)) {
        failed_record = -1;
        return false;
    }
    return true;
}

bool ControlFileWalk::Phase(int p, bool selected, Found& found)
{
    std::string name, symbol;
    int atoms = 0;
    if (!Values(11.1, "(A60)", "%s", &name))
        return false;
    DropLineEnd(name);
    TrimBlanks(name, true, true);
    AddDataSetName(name, p);
    found.title = name;
    found.title_place = FortranRecordLine(kUnit);
    if (!Values(11.2, "(I4)", "%d", &atoms))
        return false;
    if (atoms < 0)
        atoms = 0;
    if (selected && atoms == 0)
        return Fail(11.2, "the phase has no atoms");
    if (!Values(11.3, "(A20)", "%s", &symbol))
        return false;
    DropLineEnd(symbol);
    const std::string symbol_problem = TextFieldProblem(symbol, "space-group symbol");
    if (!symbol_problem.empty())
        return Fail(11.3, symbol_problem);
    found.symbol = symbol;
    if (selected && !AllocInputAtoms(RoomForAtoms(atoms))) {
        failed_record = -1;
        return false;
    }
    for (int n = 0; n < atoms; ++n)
        if (!Atom(selected))
            return false;
    const bool dbws = !lhpm_;
    if (!Skip(11.51, "(2F8.0)") || (dbws && !Skip(11.52, "(2F8.0)")))
        return false;
    if (!Skip(11.61, "(6F8.0)") || (dbws && !Skip(11.62, "(6F8.0)")))
        return false;
    double cell[6] = {};
    if (!Values(11.71, "(6F8.0)", "%Af", 6, cell) || !Reaches(11.71, 48, "the end of gamma"))
        return false;
    for (int i = 0; i < 6; ++i)
        found.cell[i] = cell[i];
    found.cell_found = true;
    found.cell_place = FortranRecordLine(kUnit);
    if (dbws && !Skip(11.72, "(6F8.0)"))
        return false;
    if (!Skip(11.81, "(3F8.0)") || (dbws && !Skip(11.82, "(3F8.0)")))
        return false;
    if (!Skip(11.91, "(3F8.0)") || (dbws && !Skip(11.92, "(3F8.0)")))
        return false;
    if (dbws && newer_) {
        reached_newer_records = true;
        const double labels[] = {11.93, 11.94, 11.95, 11.96};
        for (double label : labels)
            if (!Skip(label, "(3F8.0)"))
                return false;
    }
    if (lhpm_ && i_[0] <= 2) {
        for (int n = 0; n < atoms; ++n)
            if (!Skip(111.11, "(5F8.0)") || !Skip(111.12, "(6F8.0)"))
                return false;
        if (!Skip(111.11, "(F8.0)") || !Skip(111.12, "(F8.0)") || !Skip(111.13, "(6F8.0)") ||
            !Skip(111.14, "(3F8.0)") || !Skip(111.15, "(3F8.0)"))
            return false;
    }
    return true;
}

bool ControlFileWalk::Run(Found& found)
{
    std::string title;
    if (!Values(1, "(A80)", "%s", &title))
        return false;
    DropLineEnd(title);
    TrimBlanks(title, true, true);
    found.title = title;
    found.title_place = FortranRecordLine(kUnit);
    if (!Values(2, "(6I4)", "%Ad", 6, i_))
        return false;
    layout_code = i_[1];
    // A blank or short record 2 reads as zeros: no phase to import.
    if (i_[2] < 1)
        return Fail(2, "the number of phases (field 3) is " + std::to_string(i_[2]) + ", not 1 or more");
    found.phases = i_[2];
    // A warning: the phases offered are read whole, only the others cannot
    // be chosen (an error refuses the import).
    if (chosen_ == 0 && i_[2] > kPhaseLimit)
        ShowMessage(FormatString(" Number of phases larger than %d - excess ignored", kPhaseLimit), "Warning");
    newer_ = !lhpm_ && (first_attempt_ || i_[1] < 0);
    const int i1 = i_[0], i4 = i_[3], i5 = i_[4], i6 = i_[5];
    if (i4 == -1 && !Skip(2.1, "(I1)"))
        return false;
    if (!Skip(3, "(I1)") || !Skip(4, "(F8.0)") || !Skip(5, "(I4)"))
        return false;
    if (i4 >= 2 && !Skip(6, "(F8.2)", i4))
        return false;
    if (i5 > 0 && !Skip(7, "(F8.2)", i5))
        return false;
    for (int block = 0; block < i6; ++block) {
        if (!Skip(8.1, "(A4)"))
            return false;
        if (i1 == 0 || i1 == 2) {
            double v[3] = {};
            do {
                v[0] = v[1] = v[2] = 0;
                if (!Values(8.2, "(3F8.0)", "%Af", 3, v))
                    return false;
            } while (v[2] == 0 && v[0] != -100);
        }
    }
    if (!Skip(9, "(I8)"))
        return false;
    std::string background;
    if (!Values(10.1, "(A32)", "%s", &background))
        return false;
    DropLineEnd(background);
    if (!lhpm_ && LineColumns(background, 17, 32).find_first_not_of(' ') != std::string::npos && !Skip(10.1, "(A32)"))
        return false;
    if (i4 == 0 && (!Skip(10.2, "(G12.6)") || !Skip(10.2, "(G12.2)")))
        return false;
    int phases = i_[2] > kPhaseLimit ? kPhaseLimit : i_[2];
    if (chosen_ > 0)
        phases = chosen_;
    for (int p = 1; p <= phases; ++p) {
        const bool selected = (i_[2] == 1 && chosen_ == 0) || p == chosen_;
        if (!Phase(p, selected, found))
            return false;
    }
    return true;
}

} // namespace

bool ImportDbwsLhpmFile(bool lhpm)
{
    if (!OpenFortranImportFile(kUnit))
        return false;
    FortranUnitCloser closer(kUnit);
    ResetImportModel(0);
    bool asked = false;
    int chosen = 0;
    Found found;
    for (;;) {
        ControlFileWalk walk(lhpm, !asked, chosen);
        found = Found();
        if (walk.Run(found)) {
            if (chosen > 0 || found.phases <= 1)
                break;
            chosen = ChooseImportDataSet();
            if (chosen < 1)
                return false;
            FortranRewind(kUnit);
            continue;
        }
        if (walk.failed_record < 0)
            return false;   // the atom table said why
        // The older DBWS layout is worth one more attempt where the layouts
        // part (records 11.93 to 11.96) and the second attempt reads the
        // older one; otherwise, and after it, the same records would fail
        // again.
        if (lhpm || asked || !walk.reached_newer_records || walk.layout_code < 0) {
            ShowMessage(FormatString("Error reading file - line: %g", walk.failed_record) + walk.failed_place,
                        "Error");
            return false;
        }
        asked = true;
        if (AskQuestion(FormatString("Error reading file - line: %g", walk.failed_record) + walk.failed_place +
                            " - do you want to try again assuming old (9002) format?",
                        "", wxOK | wxCANCEL) != wxOK)
            return false;
        chosen = 0;
        FortranRewind(kUnit);
        ResetImportModel(0);
    }
    FortranClose(kUnit);
    ImportHeader header;
    header.hm_symbol = found.symbol;
    TrimBlanks(header.hm_symbol, true, true);
    header.title = found.title;
    header.title_place = found.title_place;
    for (int i = 0; i < 6; ++i)
        header.cell[i] = found.cell[i];
    header.cell_found = found.cell_found;
    header.NoteCellPlace(0, 6, found.cell_place);
    return FinishImport(0, header);
}

bool ImportDbwsFile() { return ImportDbwsLhpmFile(false); }
bool ImportLhpmFile() { return ImportDbwsLhpmFile(true); }
