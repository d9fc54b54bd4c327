#include "import/pdb_reader.h"

#include "base/report.h"
#include "base/utilities.h"
#include "import/import_model.h"
#include "import/import_state.h"
#include "model/elements.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

namespace {

// Column n (from 1) of a record; a blank past its end.
char Column(const std::string& record, std::size_t n) { return n <= record.size() ? record[n - 1] : ' '; }

// Columns first to last (from 1) of a record, blanks past its end.
std::string Columns(const std::string& record, std::size_t first, std::size_t last)
{
    std::string out;
    for (std::size_t n = first; n <= last; ++n)
        out.push_back(Column(record, n));
    return out;
}

bool IsRecord(const std::string& record, const char* name)
{
    for (std::size_t i = 0; name[i] != '\0'; ++i)
        if (std::toupper(static_cast<unsigned char>(Column(record, i + 1))) != name[i])
            return false;
    return true;
}

// Up to count numbers from text, separated by blanks (or by nothing where
// a sign starts the next one); the number read.
int ReadNumbers(const std::string& text, double* out, int count)
{
    const char* p = text.data();
    const char* end = p + text.size();
    int read = 0;
    while (read < count) {
        while (p < end && static_cast<unsigned char>(*p) <= ' ')
            ++p;
        if (p < end && *p == '+')
            ++p;
        const auto result = std::from_chars(p, end, out[read], std::chars_format::general);
        if (result.ec != std::errc() || result.ptr == p)
            break;
        p = result.ptr;
        ++read;
    }
    return read;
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
    if (KnownElement(Columns(record, 77, 78), symbol))
        return symbol;
    if (Column(record, 14) == 'H' && Column(record, 13) != 'R' && Column(record, 13) != 'T')
        return "H";
    if (Column(record, 13) == ' ')
        return std::string(1, Column(record, 14));
    if (Columns(record, 18, 20) == "NAD")
        return Columns(record, 14, 16);
    return Columns(record, 13, 16);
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
            header.title = Columns(record, 63, 66) + " " + Columns(record, 11, 63);
            TrimBlanks(header.title, false, true);
        } else if (IsRecord(record, "CRYST1")) {
            header.hm_symbol = Columns(record, 56, 66);
            TrimBlanks(header.hm_symbol, true, true);
        } else if (IsRecord(record, "SCALE1") || IsRecord(record, "SCALE2") || IsRecord(record, "SCALE3")) {
            const int row = Column(record, 6) - '1';
            double v[4];
            if (ReadNumbers(record.size() > 7 ? record.substr(7) : std::string(), v, 4) < 4) {
                ShowMessage("Error reading SCALE" + std::to_string(row + 1) + " line", "Error");
                continue;
            }
            for (int k = 0; k < 3; ++k)
                scale.s[row][k] = v[k];
            scale.t[row] = v[3];
            scale.read[row] = true;
        } else if (IsRecord(record, "ATOM") || IsRecord(record, "HETATM")) {
            const char location = Column(record, 17);
            if (location != ' ') {
                if (accepted == ' ')
                    accepted = location;
                else if (location != accepted)
                    continue;
            }
            ImportAtom atom;
            atom.type_number = table ? LookupElement(PdbElementLabel(record)) : 1;
            atom.label = Columns(record, 13, 16);
            double xyz[3];
            if (ReadNumbers(Columns(record, 31, 54), xyz, 3) < 3) {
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
