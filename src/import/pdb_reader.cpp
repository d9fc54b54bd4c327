#include "import/pdb_reader.h"

#include "base/report.h"
#include "base/utilities.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "model/elements.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

bool IsRecord(const std::string& record, const char* name)
{
    for (std::size_t i = 0; name[i] != '\0'; ++i)
        if (std::toupper(static_cast<unsigned char>(LineColumn(record, i + 1))) != name[i])
            return false;
    return true;
}

// The two characters as the element table holds a symbol (upper case, a
// one-letter symbol right-aligned), when they are an element of the table.
bool KnownElement(const std::string& two, std::string& symbol)
{
    std::string s = two;
    TrimBlanks(s, true, true);
    if (s.empty() || s.size() > 2)
        return false;
    for (char& c : s) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (s.size() == 1)
        s.insert(s.begin(), ' ');
    for (int i = 1; i <= element_count && i <= kElementCapacity; ++i) {
        if (element_symbols[i] == s) {
            symbol = s;
            return true;
        }
    }
    return false;
}

// The SCALE records: the matrix S by rows and its translation t.
struct Scale {
    double s[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double t[3] = {0, 0, 0};
    bool read[3] = {false, false, false};
};

} // namespace

std::string PdbElementLabel(const std::string& record)
{
    std::string symbol;
    if (KnownElement(LineColumns(record, 77, 78), symbol))
        return symbol;
    if (LineColumn(record, 14) == 'H' && LineColumn(record, 13) != 'R' && LineColumn(record, 13) != 'T')
        return "H";
    if (LineColumn(record, 13) == ' ')
        return std::string(1, LineColumn(record, 14));
    if (LineColumns(record, 18, 20) == "NAD")
        return LineColumns(record, 14, 16);
    return LineColumns(record, 13, 16);
}

bool ImportPdbFile()
{
    ResetImportModel(0);
    const bool table = LoadElementTable();
    if (!table && AskQuestion("Error in file ELEMENTS - standard defaults will be used", "", wxOK | wxCANCEL) ==
                      wxCANCEL)
        return false;
    if (!AllocInputAtoms(200))
        return false;

    ImportHeader header;
    Scale scale;
    char accepted = ' ';   // the alternate location taken, once one was met
    std::string record;
    while (ReadTextLine(record, import_file)) {
        if (!record.empty() && record.back() == '\n')
            record.pop_back();
        if (IsRecord(record, "HEADER")) {
            header.title = LineColumns(record, 63, 66) + " " + LineColumns(record, 11, 63);
            TrimBlanks(header.title, false, true);
        } else if (IsRecord(record, "CRYST1")) {
            header.hm_symbol = LineColumns(record, 56, 66);
            TrimBlanks(header.hm_symbol, true, true);
        } else if (IsRecord(record, "SCALE1") || IsRecord(record, "SCALE2") || IsRecord(record, "SCALE3")) {
            const int row = LineColumn(record, 6) - '1';
            double v[4];
            if (ReadFreeNumbers(record.size() > 7 ? record.substr(7) : std::string(), v, 4) < 4) {
                ShowMessage("Error reading SCALE" + std::to_string(row + 1) + " line", "Error");
                continue;
            }
            for (int k = 0; k < 3; ++k)
                scale.s[row][k] = v[k];
            scale.t[row] = v[3];
            scale.read[row] = true;
        } else if (IsRecord(record, "ATOM") || IsRecord(record, "HETATM")) {
            const char location = LineColumn(record, 17);
            if (location != ' ') {
                if (accepted == ' ')
                    accepted = location;
                else if (location != accepted)
                    continue;
            }
            ImportAtom atom;
            atom.type_number = table ? LookupElement(PdbElementLabel(record)) : 1;
            atom.label = LineColumns(record, 13, 16);
            double xyz[3];
            if (ReadFreeNumbers(LineColumns(record, 31, 54), xyz, 3) < 3) {
                ShowMessage("Error reading atom coordinate line", "Error");
                continue;
            }
            atom.x = xyz[0];
            atom.y = xyz[1];
            atom.z = xyz[2];
            if (!AddInputAtom(atom))
                return false;
        }
    }
    CloseImportFile();
    if (accepted != ' ')
        ShowMessage(FormatString("Atoms in alternate locations found - accepted only those designated '%c'", accepted),
                    "Warning");

    // A molecule in Cartesian coordinates; the builder offers the crystal
    // when the SCALE matrix is not the identity.
    const double unit_cell[6] = {1, 1, 1, 90, 90, 90};
    for (int i = 0; i < 6; ++i)
        header.cell[i] = unit_cell[i];
    header.cell_found = true;
    if (scale.read[0] && scale.read[1] && scale.read[2]) {
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k)
                header.fract_matrix[i][k] = scale.s[i][k];
            header.fract_vector[i] = scale.t[i];
        }
        header.fract_matrix_found = true;
    }
    return FinishImport(0, header);
}
