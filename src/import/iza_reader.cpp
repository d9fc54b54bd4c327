#include "import/iza_reader.h"

#include "base/report.h"
#include "base/utilities.h"
#include "import/cif_reader.h"
#include "import/import_lines.h"
#include "import/import_model.h"
#include "import/import_state.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTitleLength = 75;
constexpr std::size_t kMaterialLength = 60;
constexpr std::size_t kLabelLength = 7;
constexpr std::size_t kTypeLength = 3;
constexpr int kInitialAtoms = 20;

std::string Content(const std::string& line)
{
    std::string text = line.substr(0, line.find_first_of("\r\n"));
    TrimBlanks(text, false, true);
    return text;
}

class IzaReader {
public:
    explicit IzaReader(ImportHeader& header) : header_(header) {}

    // False only when the model could not take an atom.
    bool Read()
    {
        std::string line;
        bool titled = false;
        bool atoms = false;
        while (ReadNextNonBlankLine(line)) {
            line = Content(line);
            if (!titled) {
                header_.title = line.substr(0, kTitleLength);
                titled = true;
            } else if (atoms) {
                if (!AtomLine(line))
                    return false;
            } else if (StartsWithNoCase(line, "Material name:")) {
                header_.title += "-" + (line.size() > 15 ? line.substr(15, kMaterialLength) : std::string());
            } else if (StartsWithNoCase(line, "Crystal data:")) {
                CrystalData(line);
            } else if (StartsWithNoCase(line, "Atomic coordinates")) {
                atoms = true;
            }
        }
        if (!atoms)
            ShowMessage("End of file or read error", "Error");
        return true;
    }

private:
    // The group from the words of the line, the cell from the two lines
    // after it; the cell counts as found only when both were read whole.
    void CrystalData(const std::string& line)
    {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        header_.hall_symbol.clear();
        header_.lattice_letter.clear();
        header_.lattice_centring = 0;   // from the symbol
        header_.hm_symbol = words.size() >= 5 ? words[4] : std::string();
        header_.number_text = words.size() >= 7 ? words[6].substr(0, words[6].size() - 1) : std::string();
        header_.sg_number = CifInteger(header_.number_text);
        double lengths[3], angles[3];
        if (!CellLine("a, b, c", lengths) || !CellLine("alpha, beta, gamma", angles))
            return;
        for (int i = 0; i < 3; ++i) {
            header_.cell[i] = lengths[i];
            header_.cell[3 + i] = angles[i];
        }
        header_.cell_found = true;
    }

    // "a = 24.555 A  b = ..." : three numbers after two, three and three
    // words.
    static bool CellLine(const std::string& name, double values[3])
    {
        std::string line;
        if (!ReadNextNonBlankLine(line)) {
            ShowMessage(name + " line not found", "Error");
            return false;
        }
        std::string w[8];
        if (ScanString(line, "%s %s %f %s %s %s %f %s %s %s %f", &w[0], &w[1], &values[0], &w[2], &w[3], &w[4],
                       &values[1], &w[5], &w[6], &w[7], &values[2]) < 11) {
            ShowMessage("Error reading " + name + " line", "Error");
            return false;
        }
        return true;
    }

    // Label, type, x, y, z (occupancy and B follow); a line without them
    // adds nothing.
    static bool AtomLine(const std::string& line)
    {
        std::string label, type;
        ImportAtom atom;
        if (ScanString(line, "%s %s %f %f %f", &label, &type, &atom.x, &atom.y, &atom.z) < 5)
            return true;
        TrimBlanks(label, false, false, true);
        atom.label = label.substr(0, kLabelLength);
        return AddInputAtom(atom, type.substr(0, kTypeLength));
    }

    ImportHeader& header_;
};

} // namespace

bool ImportIzaFile()
{
    ResetImportModel(2);
    if (!AllocInputAtoms(kInitialAtoms))
        return false;
    // P-1 until "Crystal data:" names the group.
    ImportHeader header;
    header.hall_symbol = "-P 1";
    header.number_text = "2";
    header.pg_schoenflies = "i";
    header.pg_hm = "B1";
    header.lattice_letter = "P";
    header.sg_number = 2;
    header.acentric = 0;
    header.lattice_centring = 1;
    header.unique_axis = 1;
    IzaReader reader(header);
    if (!reader.Read())
        return false;
    return FinishImport(1, header);
}
