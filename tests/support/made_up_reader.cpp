#include "support/made_up_reader.h"

#include "base/report.h"
#include "base/utilities.h"
#include "import/import_asker.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// The rest of the line after its keyword, without the line end.
std::string Rest(const std::string& line, const std::string& keyword)
{
    std::size_t at = line.find(keyword);
    std::string rest = at == std::string::npos ? std::string() : line.substr(at + keyword.size());
    TrimBlanks(rest, true, true);
    return rest;
}

// Numbers from words[first ...]; false when one is missing or not a number.
bool Numbers(const std::vector<std::string>& words, std::size_t first, double* out, std::size_t count)
{
    if (words.size() < first + count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (ScanString(words[first + i], "%lf", &out[i]) != 1)
            return false;
    }
    return true;
}

int Integer(const std::vector<std::string>& words, std::size_t at)
{
    int value = 0;
    if (words.size() > at)
        ScanString(words[at], "%d", &value);
    return value;
}

} // namespace

bool ReadMadeUpFile()
{
    // First pass: the data sets.
    std::string line;
    int sets = 0;
    while (ReadNextImportLine(line)) {
        std::vector<std::string> words = Words(line);
        if (!words.empty() && words[0] == "DATA")
            AddDataSetName(Rest(line, "DATA"), ++sets);
    }
    int chosen = 0;
    if (sets > 1) {
        chosen = ChooseImportDataSet();
        if (chosen == 0)
            return false;
    } else if (sets == 1) {
        chosen = 1;
    }
    std::rewind(import_file);

    ResetImportModel(0);
    AllocInputAtoms(20);
    ImportHeader header;
    int force = 0;
    bool normalize = false;
    int set = 0;
    while (ReadNextImportLine(line)) {
        std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        const std::string& key = words[0];
        if (key == "DATA") {
            ++set;
            continue;
        }
        if (chosen != 0 && set != chosen)
            continue;
        double v[12];
        if (key == "TITLE") {
            header.title = Rest(line, "TITLE");
        } else if (key == "CELL" && Numbers(words, 1, v, 6)) {
            for (int i = 0; i < 6; ++i)
                header.cell[i] = v[i];
            header.cell_found = true;
        } else if (key == "SYSTEM") {
            header.crystal_system = Integer(words, 1);
        } else if (key == "SETTING") {
            header.rhombohedral_setting = Integer(words, 1);
        } else if (key == "SPGR") {
            header.hm_symbol = Rest(line, "SPGR");
        } else if (key == "HALL") {
            header.hall_symbol = Rest(line, "HALL");
        } else if (key == "NUMBER") {
            header.sg_number = Integer(words, 1);
        } else if (key == "CENTRING") {
            header.lattice_centring = Integer(words, 1);
        } else if (key == "ACENTRIC") {
            header.acentric = Integer(words, 1);
        } else if (key == "NOTRANS") {
            for (int i = 0; i < 3; ++i)
                header.no_translation[i] = Integer(words, 1 + static_cast<std::size_t>(i));
        } else if (key == "KIND") {
            header.structure_kind = Integer(words, 1);
        } else if (key == "CARTSYM") {
            header.cartesian_symmetry = 1;
            header.symmetry_file = Rest(line, "CARTSYM");
        } else if (key == "SYMM") {
            if (AddSymmetryLine(Rest(line, "SYMM")))
                header.symmetry_found = true;
        } else if (key == "MATRIX" && Numbers(words, 1, v, 12)) {
            const double op[3][4] = {{v[0], v[1], v[2], v[3]}, {v[4], v[5], v[6], v[7]}, {v[8], v[9], v[10], v[11]}};
            if (SymmetryMatrixToText(op))
                header.symmetry_found = true;
        } else if (key == "FRAC" && Numbers(words, 1, v, 12)) {
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j)
                    header.fract_matrix[i][j] = v[4 * i + j];
                header.fract_vector[i] = v[4 * i + 3];
            }
            header.fract_matrix_found = true;
        } else if (key == "ATOM" && Numbers(words, 2, v, 3)) {
            ImportAtom atom;
            atom.label = words[1];
            atom.x = v[0];
            atom.y = v[1];
            atom.z = v[2];
            atom.type_number = Integer(words, 6);
            if (!AddInputAtom(atom, words.size() > 5 ? words[5] : std::string()))
                return false;
        } else if (key == "RESET") {
            ResetImportModel(Integer(words, 1));
        } else if (key == "MOLECULE") {
            SetImportAsMolecule();
        } else if (key == "FORCE") {
            force = 1;
        } else if (key == "NORMALIZE") {
            normalize = true;
        } else if (key == "ASK") {
            if (AskQuestion(Rest(line, "ASK"), "Message", wxOK | wxCANCEL) == wxCANCEL)
                return false;
        } else if (key == "FAIL") {
            return false;
        } else {
            ShowMessage("Error reading line: " + line, "Error");
        }
    }
    if (normalize)
        NormalizeCellForSystem(header);
    return FinishImport(force, header);
}

MadeUpReaderSlot::MadeUpReaderSlot(int format_id, ImportAsking asking)
    : format_id_(format_id), saved_(import_readers[format_id])
{
    import_readers[format_id] = ImportReaderEntry{&ReadMadeUpFile, asking};
}

MadeUpReaderSlot::~MadeUpReaderSlot() { import_readers[format_id_] = saved_; }
